/*
 * Holds the tab shell's state and links it to the reports through notifications. A "showCalendar"
 * post sets the period and then opens the calendar, and closing the calendar posts "hideCalendar"
 * with the period back. A mail-sent notification carrying a bool sets the popup, and closing the
 * popup runs the review rule, which stores the current version before it schedules the prompt on a
 * timer. Services come in as a struct whose members may be empty, and each member is checked
 * before use.
 */
#include "TabBarViewModel.h"

#include "AppStorage.h"
#include "FeedbackGenerator.h"
#include "NotificationService.h"
#include "RemoteConfigManager.h"
#include "ReviewRequester.h"
#include "TabBarItem.h"

#include <QCoreApplication>
#include <QPointer>
#include <QTimer>

TabBarViewModel::Services TabBarViewModel::Services::shared()
{
    Services services;
    services.reviewRequester = &ReviewRequester::shared();
    services.remoteConfig = RemoteConfigManager::shared();
    services.feedbackGenerator = &FeedbackGenerator::shared();
    // Both version lambdas read at call time, so the review rule always compares against the
    // latest stored value.
    services.currentVersion = [] { return QCoreApplication::applicationVersion(); };
    services.lastReviewRequestVersion = [] {
        return AppStorage::text(AppStorage::lastReviewRequestVersionKey());
    };
    services.setLastReviewRequestVersion = [](const QString &version) {
        AppStorage::setText(AppStorage::lastReviewRequestVersionKey(), version);
    };
    return services;
}

TabBarViewModel::TabBarViewModel(Services services, QObject *parent)
    : QObject(parent), m_services(std::move(services))
{
    // Both registrations end with this model.
    NotificationService::observe(AppNotification::sentMailSuccessfully, this,
                                 [this](const QVariant &object) {
                                     // Only a bool payload counts; false closes the popup and so
                                     // also runs the review rule.
                                     if (object.typeId() == QMetaType::Bool)
                                         setShowSentPopup(object.toBool());
                                 });
    NotificationService::observe(
        AppNotification::showCalendar, this, [this](const QVariant &object) {
            // fromVariant gives an empty optional for anything that is not a range, and this
            // handler then ignores it.
            const auto range = CustomCalendarSelection::fromVariant(object);
            // A closed range never runs backwards.
            if (!range || range->upper < range->lower)
                return;
            // The period first, so that the calendar opens on it.
            setDateRange(range);
            setShowCalendar(true);
        });
}

void TabBarViewModel::setSelectedIndex(int index)
{
    // An index that names no tab, or the one already shown, emits nothing.
    if (!tabBarItemFromIndex(index) || index == m_selectedIndex)
        return;
    m_selectedIndex = index;
    emit selectedIndexChanged();
}

void TabBarViewModel::setShowSentPopup(bool shown)
{
    if (shown == m_showSentPopup)
        return;
    m_showSentPopup = shown;
    emit showSentPopupChanged();
    // Only the change to false runs the rule; a second false returns early above, so a repeated
    // close never asks twice.
    if (!shown)
        requestReviewIfNeeded();
}

void TabBarViewModel::setShowCalendar(bool shown)
{
    if (shown == m_showCalendar)
        return;
    m_showCalendar = shown;
    emit showCalendarChanged();
    // Only the change to false posts the period back; opening the calendar posts nothing.
    if (!shown)
        closeCalendar();
}

void TabBarViewModel::setDateRange(const std::optional<DateRange> &range)
{
    // Two empty optionals, or two equal ranges, compare equal and emit nothing.
    if (range == m_dateRange)
        return;
    m_dateRange = range;
    emit dateRangeChanged();
}

QVariant TabBarViewModel::dateRangeVariant() const
{
    return CustomCalendarSelection::toVariant(m_dateRange);
}

void TabBarViewModel::setDateRangeVariant(const QVariant &range)
{
    // A value that is not a range clears the period.
    setDateRange(CustomCalendarSelection::fromVariant(range));
}

void TabBarViewModel::selectTab(int index)
{
    if (!tabBarItemFromIndex(index))
        return;
    // The haptic plays even for the tab already shown; setSelectedIndex then changes nothing.
    if (m_services.feedbackGenerator)
        m_services.feedbackGenerator->impactOccurred(0.2);
    setSelectedIndex(index);
}

void TabBarViewModel::closeCalendar()
{
    // No period travels as no object at all.
    NotificationService::post(AppNotification::hideCalendar,
                              m_dateRange ? dateRangeVariant() : QVariant());
}

bool TabBarViewModel::requestReviewIfNeeded()
{
    if (!m_services.remoteConfig || !m_services.remoteConfig->enabledAppRatingRequest())
        return false;
    const QString version = m_services.currentVersion ? m_services.currentVersion() : QString();
    // A build without a version never asks: the empty text is what "never asked" reads as.
    if (version.isEmpty())
        return false;
    const QString last =
        m_services.lastReviewRequestVersion ? m_services.lastReviewRequestVersion() : QString();
    // Example: with "2.1" stored and running, nothing happens; after an update to "2.2" the prompt
    // is asked for once and "2.2" is stored.
    if (version == last)
        return false;
    // The version is stored before the timer starts, so a second close during the delay finds it
    // equal and schedules nothing.
    if (m_services.setLastReviewRequestVersion)
        m_services.setLastReviewRequestVersion(version);
    // With this model as the timer's context, the lambda does not run if the model is destroyed
    // first; reviewRequested fires even without a requester.
    QTimer::singleShot(m_reviewDelayMs, this, [this] {
        if (m_services.reviewRequester)
            m_services.reviewRequester->requestReview();
        emit reviewRequested();
    });
    return true;
}

TabBarViewModel *makeTabBarViewModel(QObject *parent)
{
    return new TabBarViewModel(TabBarViewModel::Services::shared(), parent);
}
