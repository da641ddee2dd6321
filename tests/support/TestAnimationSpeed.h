#pragma once

// Stops every animation where it is while alive (time stands still for them), so a test can
// act in the middle of one however slow the machine is; on leaving, they run on at the
// test speed.
class AnimationsHeld
{
public:
    AnimationsHeld();
    ~AnimationsHeld();
    AnimationsHeld(const AnimationsHeld &) = delete;
    AnimationsHeld &operator=(const AnimationsHeld &) = delete;
};
