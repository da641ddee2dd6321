// Every test program runs its animations faster than the application does, by the factor in
// QUORVEL_TEST_ANIMATION_SPEED (set for each test by ctest; unset or 1: real time). The tests
// wait on the state an animation ends in, never on its duration, so only the waiting gets
// shorter. Timers (QTimer, QML Timer) are not affected: those that matter have test hooks.
#include <QCoreApplication>
#include <QtCore/private/qabstractanimation_p.h>

namespace {

void speedUpAnimations()
{
    bool ok = false;
    const double speed = qEnvironmentVariable("QUORVEL_TEST_ANIMATION_SPEED").toDouble(&ok);
    if (!ok || speed <= 1)
        return;
    QUnifiedTimer *timer = QUnifiedTimer::instance();
    timer->setSlowdownFactor(1 / speed);
    timer->setSlowModeEnabled(true);
}

} // namespace

Q_COREAPP_STARTUP_FUNCTION(speedUpAnimations)
