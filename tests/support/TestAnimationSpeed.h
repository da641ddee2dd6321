#pragma once

// Stops every animation where it is while alive (time stands still for them), so a test can
// act in the middle of one however slow the machine is; on leaving, they run on at the
// test speed.
//
// Given a slowdown (at most 16), each step of the timer moves them by 16 / slowdown ms
// instead, however late the step comes: a test can wait for a point in the middle of one
// that no step on a loaded machine jumps over.
class AnimationsHeld
{
public:
    explicit AnimationsHeld(double slowdown = 0);
    ~AnimationsHeld();
    AnimationsHeld(const AnimationsHeld &) = delete;
    AnimationsHeld &operator=(const AnimationsHeld &) = delete;
};
