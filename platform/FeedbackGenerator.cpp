/*
 * Plays tap impacts through an owned generator, readied once when made; the shared one holds a
 * soft-style desktop generator that only counts them.
 */
#include "FeedbackGenerator.h"

#include <QtGlobal>

#include <cmath>

FeedbackGenerator::FeedbackGenerator(std::unique_ptr<ImpactFeedbackGenerator> generator,
                                     QObject *parent)
    : QObject(parent), m_feedbackGenerator(std::move(generator))
{
    m_feedbackGenerator->prepare();
}

FeedbackGenerator &FeedbackGenerator::shared()
{
    static FeedbackGenerator instance(
        std::make_unique<DesktopImpactFeedbackGenerator>(ImpactFeedbackGenerator::Style::soft));
    return instance;
}

void FeedbackGenerator::impactOccurred(qreal intensity)
{
    // NaN plays nothing; other values are clamped, so 1.7 plays at 1.
    if (std::isnan(intensity))
        return;
    m_feedbackGenerator->impactOccurred(qBound(0.0, intensity, 1.0));
}
