/*
 * Tests FeedbackGenerator, which prepares the impact generator it is given once when it is built
 * and forwards each impact to it. Intensities are clamped to 0 to 1, and NaN is dropped. The
 * shared instance is a single soft-style desktop generator.
 */
#include "FeedbackGenerator.h"

#include <QtTest>

namespace {

// Lives in the test and is filled by the fake through a reference. Each test declares it before
// the generator, so it is destroyed after the generator that writes to it.
struct Counts
{
    int prepared = 0;
    QList<qreal> impacts;
};

class FakeImpactGenerator : public ImpactFeedbackGenerator
{
public:
    explicit FakeImpactGenerator(Counts &counts) : m_counts(counts) {}
    void prepare() override { ++m_counts.prepared; }
    void impactOccurred(qreal intensity) override { m_counts.impacts.append(intensity); }

private:
    Counts &m_counts;
};

} // namespace

// The shared soft haptic: prepared once, played through the same generator every time.
class FeedbackGeneratorTest : public QObject
{
    Q_OBJECT

private slots:
    void preparedOnceAndReused()
    {
        Counts counts;
        // The generator takes ownership of the fake; its constructor is where prepare() is
        // counted.
        FeedbackGenerator generator(std::make_unique<FakeImpactGenerator>(counts));
        QCOMPARE(counts.prepared, 1);
        ImpactFeedbackGenerator *first = &generator.feedbackGenerator();
        generator.impactOccurred(0.2);
        generator.impactOccurred(0.2);
        QCOMPARE(&generator.feedbackGenerator(), first);
        QCOMPARE(counts.prepared, 1);
        QCOMPARE(counts.impacts, (QList<qreal>{0.2, 0.2}));
    }

    void intensityStaysWithinItsRange()
    {
        Counts counts;
        FeedbackGenerator generator(std::make_unique<FakeImpactGenerator>(counts));
        // -1 is clamped to 0, 7 to 1, and NaN is not forwarded at all, so two impacts arrive.
        generator.impactOccurred(-1);
        generator.impactOccurred(7);
        generator.impactOccurred(qQNaN());
        QCOMPARE(counts.impacts, (QList<qreal>{0.0, 1.0}));
    }

    void sharedInstanceIsSoftAndSingle()
    {
        FeedbackGenerator &shared = FeedbackGenerator::shared();
        QCOMPARE(&FeedbackGenerator::shared(), &shared);
        auto *desktop = dynamic_cast<DesktopImpactFeedbackGenerator *>(&shared.feedbackGenerator());
        QVERIFY(desktop);
        QCOMPARE(desktop->style(), ImpactFeedbackGenerator::Style::soft);
        // shared() lives for the whole run, so only the change in the count is checked.
        const int before = desktop->impactCount();
        // The call by name only works if impactOccurred is invocable through the meta-object.
        QMetaObject::invokeMethod(&shared, "impactOccurred", Q_ARG(qreal, 0.2));
        QCOMPARE(desktop->impactCount(), before + 1);
    }
};

QTEST_GUILESS_MAIN(FeedbackGeneratorTest)
#include "tst_feedbackgenerator.moc"
