#pragma once

#include "CustomCalendarRules.h"

#include <QObject>
#include <QString>
#include <QVariant>
#include <QtQml/qqmlregistration.h>

#include <functional>
#include <optional>

class FeedbackGenerator;
class RemoteConfigManager;
class ReviewRequester;

// The state of the tab shell: the shown tab, the "Invoice sent!" popup, the reports
// calendar shown over every tab, and the review request after a sent document. It listens
// for "sentMailSuccessfully" and "showCalendar" for as long as it lives, and posts
// "hideCalendar" with the chosen period when the calendar closes.
class TabBarViewModel : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Made by the tab shell's destination")

    Q_PROPERTY(
        int selectedIndex READ selectedIndex WRITE setSelectedIndex NOTIFY selectedIndexChanged)
    Q_PROPERTY(
        bool showSentPopup READ showSentPopup WRITE setShowSentPopup NOTIFY showSentPopupChanged)
    Q_PROPERTY(bool showCalendar READ showCalendar WRITE setShowCalendar NOTIFY showCalendarChanged)
    // The period the calendar shows and edits: {lower, upper}, or null for none.
    Q_PROPERTY(
        QVariant dateRange READ dateRangeVariant WRITE setDateRangeVariant NOTIFY dateRangeChanged)

public:
    using DateRange = CustomCalendarRules::DateRange;

    // What the shell needs of the process: the review prompt, the remote flag, the haptic,
    // the application's version, and where the version of the last request is kept.
    struct Services
    {
        ReviewRequester *reviewRequester = nullptr;
        RemoteConfigManager *remoteConfig = nullptr;
        FeedbackGenerator *feedbackGenerator = nullptr;
        std::function<QString()> currentVersion;
        std::function<QString()> lastReviewRequestVersion;
        std::function<void(const QString &)> setLastReviewRequestVersion;

        // The process-wide ones; the version is the application's and the stored one lives
        // in the user's settings under "lastReviewRequestVersion".
        static Services shared();
    };

    // How long after the popup closes the review prompt is asked for.
    static constexpr int reviewRequestDelayMs = 600;
    // The delay this shell waits (reviewRequestDelayMs unless a test shortens it).
    int reviewDelayMs() const { return m_reviewDelayMs; }
    void setReviewDelayMs(int ms) { m_reviewDelayMs = ms; }

    explicit TabBarViewModel(Services services, QObject *parent = nullptr);

    int selectedIndex() const { return m_selectedIndex; }
    void setSelectedIndex(int index);
    bool showSentPopup() const { return m_showSentPopup; }
    // Closing the popup (a change to false) runs the review rule.
    void setShowSentPopup(bool shown);
    bool showCalendar() const { return m_showCalendar; }
    // Closing the calendar (a change to false) hands the period back to the reports.
    void setShowCalendar(bool shown);
    const std::optional<DateRange> &dateRange() const { return m_dateRange; }
    void setDateRange(const std::optional<DateRange> &range);
    QVariant dateRangeVariant() const;
    void setDateRangeVariant(const QVariant &range);

    // A tap on the tab button of the index: the haptic, then the selection (also for the
    // tab already shown). An index that names no tab changes nothing.
    Q_INVOKABLE void selectTab(int index);
    // Posts "hideCalendar" with the period, or with no object when there is none.
    Q_INVOKABLE void closeCalendar();
    // Asks for a review when the remote flag allows it and this version has not asked yet;
    // the version is stored first, the prompt follows after the delay. Returns whether a
    // request was scheduled.
    bool requestReviewIfNeeded();

signals:
    void selectedIndexChanged();
    void showSentPopupChanged();
    void showCalendarChanged();
    void dateRangeChanged();
    // The prompt was asked for (after the delay).
    void reviewRequested();

private:
    Services m_services;
    int m_selectedIndex = 0;
    bool m_showSentPopup = false;
    int m_reviewDelayMs = reviewRequestDelayMs;
    bool m_showCalendar = false;
    std::optional<DateRange> m_dateRange;
};

// A new tab shell model over the process-wide services; one per shell.
TabBarViewModel *makeTabBarViewModel(QObject *parent = nullptr);
