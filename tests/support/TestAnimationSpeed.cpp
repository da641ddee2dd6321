// Every test program runs its animations faster than the application does, by the factor in
// QUORVEL_TEST_ANIMATION_SPEED (set for each test by ctest; unset or 1: real time). The tests
// wait on the state an animation ends in, never on its duration, so only the waiting gets
// shorter. Timers (QTimer, QML Timer) are not affected: those that matter have test hooks.
#include "TestAnimationSpeed.h"

#include <QCoreApplication>
#include <QtCore/private/qabstractanimation_p.h>

namespace {

double testSpeed()
{
    bool ok = false;
    const double speed = qEnvironmentVariable("QUORVEL_TEST_ANIMATION_SPEED").toDouble(&ok);
    return ok && speed > 1 ? speed : 1;
}

void speedUpAnimations()
{
    const double speed = testSpeed();
    if (speed <= 1)
        return;
    QUnifiedTimer *timer = QUnifiedTimer::instance();
    timer->setSlowdownFactor(1 / speed);
    timer->setSlowModeEnabled(true);
}

} // namespace

AnimationsHeld::AnimationsHeld(double slowdown)
{
    // A slowdown of nothing: each step of the timer moves the animations by no time at all.
    QUnifiedTimer *timer = QUnifiedTimer::instance();
    timer->setSlowdownFactor(slowdown);
    timer->setSlowModeEnabled(true);
}

AnimationsHeld::~AnimationsHeld()
{
    QUnifiedTimer *timer = QUnifiedTimer::instance();
    const double speed = testSpeed();
    timer->setSlowdownFactor(1 / speed);
    timer->setSlowModeEnabled(speed > 1);
}

Q_COREAPP_STARTUP_FUNCTION(speedUpAnimations)
