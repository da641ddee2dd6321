#pragma once

#include <QObject>

#include <memory>

// A source of haptic impacts, as the phone's impact generators offer them.
class ImpactFeedbackGenerator
{
public:
    enum class Style { light, medium, heavy, soft, rigid };

    virtual ~ImpactFeedbackGenerator() = default;
    // Readies the hardware so that the next impact plays without delay.
    virtual void prepare() = 0;
    // Plays one impact; intensity runs from 0 to 1.
    virtual void impactOccurred(qreal intensity) = 0;
};

// A desktop has no haptic hardware: the impacts are counted and otherwise ignored.
class DesktopImpactFeedbackGenerator : public ImpactFeedbackGenerator
{
public:
    explicit DesktopImpactFeedbackGenerator(Style style) : m_style(style) {}

    Style style() const { return m_style; }
    int impactCount() const { return m_impactCount; }

    void prepare() override {}
    void impactOccurred(qreal) override { ++m_impactCount; }

private:
    Style m_style;
    int m_impactCount = 0;
};

// The soft impact that screens play on taps. The process-wide instance is made on first
// use with a soft-style generator, prepared once and never again.
class FeedbackGenerator : public QObject
{
    Q_OBJECT

public:
    explicit FeedbackGenerator(std::unique_ptr<ImpactFeedbackGenerator> generator,
                               QObject *parent = nullptr);

    static FeedbackGenerator &shared();

    ImpactFeedbackGenerator &feedbackGenerator() { return *m_feedbackGenerator; }

    // Plays the impact; the intensity is kept within 0 to 1.
    Q_INVOKABLE void impactOccurred(qreal intensity);

private:
    std::unique_ptr<ImpactFeedbackGenerator> m_feedbackGenerator;
};
