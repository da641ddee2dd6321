// Every test program runs its animations faster than the application does, by the factor in
// QUORVEL_TEST_ANIMATION_SPEED (set for each test by ctest; unset or 1: real time). The tests
// wait on the state an animation ends in, never on its duration, so only the waiting gets
// shorter. Timers (QTimer, QML Timer) are not affected: those that matter have test hooks.
//
// The animations' clock is an animation driver of its own (QAnimationDriver), which Qt's
// animations and Qt Quick's (outside a threaded render loop) go by.
#include "TestAnimationSpeed.h"

#include <QAbstractAnimation>
#include <QBasicTimer>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QPointer>
#include <QTimerEvent>

namespace {

double testSpeed()
{
    bool ok = false;
    const double speed = qEnvironmentVariable("QUORVEL_TEST_ANIMATION_SPEED").toDouble(&ok);
    return ok && speed > 1 ? speed : 1;
}

class TestAnimationDriver : public QAnimationDriver
{
public:
    explicit TestAnimationDriver(double speed, QObject *parent)
        : QAnimationDriver(parent), m_speed(speed)
    {
        m_clock.start();
    }

    qint64 elapsed() const override { return qint64(m_time); }

    // While held, each step moves the animations by `step` ms, however late it comes.
    void hold(double step)
    {
        m_held = true;
        m_step = step;
    }
    void release() { m_held = false; }

protected:
    void start() override
    {
        m_time = 0;
        m_last = m_clock.elapsed();
        m_steps.start(16, Qt::PreciseTimer, this);
        QAnimationDriver::start();
    }

    void stop() override
    {
        m_steps.stop();
        QAnimationDriver::stop();
    }

    void timerEvent(QTimerEvent *event) override
    {
        if (event->timerId() != m_steps.timerId()) {
            QAnimationDriver::timerEvent(event);
            return;
        }
        const qint64 now = m_clock.elapsed();
        m_time += m_held ? m_step : double(now - m_last) * m_speed;
        m_last = now;
        advance();
    }

private:
    const double m_speed;
    QElapsedTimer m_clock;
    QBasicTimer m_steps;
    double m_time = 0;
    qint64 m_last = 0;
    bool m_held = false;
    double m_step = 0;
};

QPointer<TestAnimationDriver> &driver()
{
    static QPointer<TestAnimationDriver> installed;
    return installed;
}

void installTestDriver()
{
    driver() = new TestAnimationDriver(testSpeed(), QCoreApplication::instance());
    driver()->install();
}

} // namespace

AnimationsHeld::AnimationsHeld(double slowdown)
{
    if (driver())
        driver()->hold(slowdown > 0 ? 16 / slowdown : 0);
}

AnimationsHeld::~AnimationsHeld()
{
    if (driver())
        driver()->release();
}

Q_COREAPP_STARTUP_FUNCTION(installTestDriver)
