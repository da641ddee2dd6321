// The tab shell's, the settings' and the onboarding's view models, without a window.
#include "../services/FakeRemoteConfigClient.h"
#include "../support/StubScreens.h"
#include "AppConstants.h"
#include "Coordinator.h"
#include "CustomCalendarRules.h"
#include "DestinationTable.h"
#include "FeedbackGenerator.h"
#include "NotificationService.h"
#include "OnboardingViewModel.h"
#include "RemoteConfigManager.h"
#include "ReviewRequester.h"
#include "SettingsViewModel.h"
#include "TabBarViewModel.h"

#include <QAbstractItemModelTester>
#include <QFile>
#include <QSettings>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

namespace {

// Counts review requests instead of showing a prompt, so a test can tell whether the model asked,
// and how often.
class CountingReviewRequester : public ReviewRequester
{
public:
    void requestReview() override { ++requests; }
    int requests = 0;
};

// Keeps a raw pointer to the impact source so the test can read how many impacts played through
// the generator. The generator owns the source after the move, so impacts stays valid only while
// generator lives.
struct Haptics
{
    DesktopImpactFeedbackGenerator *impacts = nullptr;
    std::unique_ptr<FeedbackGenerator> generator;

    Haptics()
    {
        auto source =
            std::make_unique<DesktopImpactFeedbackGenerator>(ImpactFeedbackGenerator::Style::soft);
        // The pointer is taken before the move, because after std::move the unique_ptr source is
        // empty and get() would return null.
        impacts = source.get();
        generator = std::make_unique<FeedbackGenerator>(std::move(source));
    }
    // Counts every impact that reached the source through the generator. A haptic played outside
    // this generator would not be counted.
    int count() const { return impacts->impactCount(); }
};

// A shell over fakes: the remote flag as told, the versions in memory.
struct Shell
{
    // The fake client must come before remoteConfig. Members are built in declaration order, and
    // remoteConfig is constructed with the client's address.
    FakeRemoteConfigClient client;
    RemoteConfigManager remoteConfig{&client};
    CountingReviewRequester requester;
    Haptics haptics;
    QString currentVersion = QStringLiteral("2.1");
    // Starts empty, the state of a first review request ever. Tests set it before posting
    // notifications.
    QString storedVersion;
    // Incremented by the setter in services(), so a test can tell whether the review rule stored a
    // version, separately from whether it prompted.
    int storeWrites = 0;
    // Built last, in the constructor, only after the remote config has been fetched and activated.
    std::unique_ptr<TabBarViewModel> model;

    explicit Shell(bool ratingEnabled)
    {
        // The rating flag reaches the model only through the fake client's JSON body. Fetching and
        // activating it is what lets the manager report it.
        client.value = ratingEnabled ? QByteArray(R"({"enabledAppRatingRequest": true})")
                                     : QByteArray(R"({"enabledAppRatingRequest": false})");
        bool fetched = false;
        // The callback sets a local flag. QTRY_VERIFY spins the event loop until the flag is set,
        // so the flag is active before the model is built and can read it.
        remoteConfig.fetchAndActivate(nullptr, [&fetched] { fetched = true; });
        QTRY_VERIFY(fetched);
        model = std::make_unique<TabBarViewModel>(services());
        // Without this the product's longer delay would apply, and the QTRY waits in the review
        // tests would time out.
        model->setReviewDelayMs(reviewDelayMs);
    }

    // The review delay of these tests, shortened from the product's.
    static constexpr int reviewDelayMs = 10;

    // Returns once every timer due within the review delay has fired: a timer started now
    // for a little longer fires after them.
    static void letTheDelayPass()
    {
        bool passed = false;
        // QTRY_VERIFY processes events while it polls. Every timer due before reviewDelayMs + 5 ms
        // therefore fires inside this wait, including any pending review prompt.
        QTimer::singleShot(reviewDelayMs + 5, [&passed] { passed = true; });
        QTRY_VERIFY(passed);
    }

    // Every callback captures this and reads the Shell's fields when it is called, not when it is
    // created. A test that changes currentVersion after construction is seen by the model. The
    // returned services are valid only while this Shell lives.
    TabBarViewModel::Services services()
    {
        TabBarViewModel::Services services;
        services.reviewRequester = &requester;
        services.remoteConfig = &remoteConfig;
        services.feedbackGenerator = haptics.generator.get();
        services.currentVersion = [this] { return currentVersion; };
        services.lastReviewRequestVersion = [this] { return storedVersion; };
        // Counts each store besides recording it. A rule that stores the same version twice would
        // show two writes.
        services.setLastReviewRequestVersion = [this](const QString &version) {
            storedVersion = version;
            ++storeWrites;
        };
        return services;
    }
};

using CustomCalendarRules::DateRange;

// Shorthand for the calendar rules' day range. It is used both to set the model's period and to
// build the expected values.
DateRange days(QDate first, QDate last)
{
    return CustomCalendarRules::dayRange(first, last);
}

// The variant form of a period, as a showCalendar notification carries it and as the model's
// variant setter accepts it.
QVariant rangeObject(QDate first, QDate last)
{
    return CustomCalendarSelection::toVariant(days(first, last));
}

} // namespace

class tst_TabShellModels : public QObject
{
    Q_OBJECT

private slots:
    // Runs once before every test function. The environment variable must be set before any
    // QSettings object is made.
    void initTestCase()
    {
        // The stored values go to a settings folder of this run, never the user's.
        QVERIFY(m_home.isValid());
        // On Linux, QSettings' native format keeps its files under XDG_CONFIG_HOME.
        // sharedServicesKeepTheVersionInTheSettings checks that the file ends up inside m_home.
        qputenv("XDG_CONFIG_HOME", m_home.filePath(QStringLiteral("config")).toUtf8());
    }

    // Each _data function feeds the rows of the test function of the same name. QFETCH reads the
    // row's columns by name.
    void sentMailNotification_data();
    void sentMailNotification();
    void reviewRule_data();
    void reviewRule();
    void reviewOncePerVersion();
    void reviewRequestDroppedWithTheShell();
    void showCalendarNotification_data();
    void showCalendarNotification();
    void closingTheCalendarPostsThePeriod();
    void closingWithoutAPeriodPostsNoObject();
    void handlersEndWithTheModel();
    void tabSelection();
    void sharedServicesKeepTheVersionInTheSettings();

    void settingsSections();
    void settingsRowActions_data();
    void settingsRowActions();
    void settingsLinks_data();
    void settingsLinks();
    void sharingSaysTheLinkWasCopied_data();
    void sharingSaysTheLinkWasCopied();

    void onboardingSlides();
    void onboardingWalksToTheProfileForm();

private:
    // Lives as long as the test object, so all test functions share one settings folder. It is
    // removed when the run ends.
    QTemporaryDir m_home;
};

// shownBefore is the popup state set before the post, object is the notification payload, and
// reviewChecks is the expected number of version stores.
void tst_TabShellModels::sentMailNotification_data()
{
    QTest::addColumn<bool>("shownBefore");
    QTest::addColumn<QVariant>("object");
    QTest::addColumn<bool>("shownAfter");
    QTest::addColumn<int>("reviewChecks");

    QTest::newRow("true shows it") << false << QVariant(true) << true << 0;
    QTest::newRow("true while shown changes nothing") << true << QVariant(true) << true << 0;
    // Only the change from shown to hidden runs the review rule, and only once per change.
    QTest::newRow("false while shown closes it, then the review rule")
        << true << QVariant(false) << false << 1;
    QTest::newRow("false while hidden changes nothing") << false << QVariant(false) << false << 0;
    // An invalid payload leaves the popup as it was, even while it is shown.
    QTest::newRow("no object") << true << QVariant() << true << 0;
    // Only a bool payload counts. The number 1 and the text "true" are ignored, although QVariant
    // could convert both to true.
    QTest::newRow("a number is no flag") << false << QVariant(1) << false << 0;
    QTest::newRow("a text is no flag") << false << QVariant(QStringLiteral("true")) << false << 0;
}

void tst_TabShellModels::sentMailNotification()
{
    QFETCH(bool, shownBefore);
    QFETCH(QVariant, object);
    QFETCH(bool, shownAfter);
    QFETCH(int, reviewChecks);

    Shell shell(true);
    // "1.0" differs from the current "2.1" and rating is enabled, so each run of the review rule
    // stores. storeWrites therefore equals the number of rule runs.
    shell.storedVersion = QStringLiteral("1.0");
    if (shownBefore)
        shell.model->setShowSentPopup(true);
    // The spy is made after the setup call, so it counts only changes caused by the notification.
    QSignalSpy changes(shell.model.get(), &TabBarViewModel::showSentPopupChanged);
    NotificationService::post(AppNotification::sentMailSuccessfully, object);
    QCOMPARE(shell.model->showSentPopup(), shownAfter);
    // Exactly one change signal when the state flips, and none when the payload leaves it as it
    // was.
    QCOMPARE(changes.size(), shownBefore == shownAfter ? 0 : 1);
    // The review rule ran exactly when the popup closed: it stores the new version.
    QCOMPARE(shell.storeWrites, reviewChecks);
}

void tst_TabShellModels::reviewRule_data()
{
    QTest::addColumn<bool>("ratingEnabled");
    QTest::addColumn<QString>("currentVersion");
    QTest::addColumn<QString>("storedVersion");
    // Whether the rule both stores the current version and later prompts. The two always go
    // together in these rows.
    QTest::addColumn<bool>("requests");

    QTest::newRow("new version asks") << true << "2.1"
                                      << "2.0" << true;
    QTest::newRow("first request ever asks") << true << "2.1"
                                             << "" << true;
    QTest::newRow("same version asks nothing") << true << "2.1"
                                               << "2.1" << false;
    // "2.1" and "2.1.0" are not parsed as versions. They differ as text, so the rule asks.
    QTest::newRow("compared as exact text") << true << "2.1"
                                            << "2.1.0" << true;
    // With the remote flag off, neither the version nor the prompt happens, whatever the versions
    // are.
    QTest::newRow("remote flag off never stores") << false << "2.1"
                                                  << "2.0" << false;
    // An empty current version never stores, even when the stored one differs, as in the next row.
    QTest::newRow("missing version asks nothing") << true << ""
                                                  << "" << false;
    QTest::newRow("missing version after a versioned one") << true << ""
                                                           << "2.0" << false;
}

void tst_TabShellModels::reviewRule()
{
    QFETCH(bool, ratingEnabled);
    QFETCH(QString, currentVersion);
    QFETCH(QString, storedVersion);
    QFETCH(bool, requests);

    Shell shell(ratingEnabled);
    shell.currentVersion = currentVersion;
    shell.storedVersion = storedVersion;
    QSignalSpy requested(shell.model.get(), &TabBarViewModel::reviewRequested);

    // Opening then closing the popup through notifications; only the close runs the review rule.
    NotificationService::post(AppNotification::sentMailSuccessfully, true);
    NotificationService::post(AppNotification::sentMailSuccessfully, false);

    // Stored before the prompt, which follows only after the delay.
    QCOMPARE(shell.storedVersion, requests ? currentVersion : storedVersion);
    QCOMPARE(shell.storeWrites, requests ? 1 : 0);
    // The version is stored at once on close, but the prompt waits for the delay timer, so nothing
    // has been requested yet.
    QCOMPARE(shell.requester.requests, 0);
    if (requests) {
        // Waits up to 5 s for the delayed signal. The requester is asked at the same time as the
        // signal is emitted.
        QTRY_COMPARE_WITH_TIMEOUT(requested.count(), 1, 5000);
        QCOMPARE(shell.requester.requests, 1);
    } else {
        // For rows that must not ask, the test waits out the whole delay, so that a late prompt
        // would still be caught.
        Shell::letTheDelayPass();
        QCOMPARE(requested.count(), 0);
        QCOMPARE(shell.requester.requests, 0);
    }
}

void tst_TabShellModels::reviewOncePerVersion()
{
    Shell shell(true);
    // Equal to the current "2.1", so the first open and close below stores nothing.
    shell.storedVersion = QStringLiteral("2.1");
    shell.model->setShowSentPopup(true);
    shell.model->setShowSentPopup(false);
    QCOMPARE(shell.storeWrites, 0);

    // After an update the first closed popup asks once; the next ones do not.
    shell.currentVersion = QStringLiteral("2.2");
    // Three popups after the update. The first stores "2.2". The next two find "2.2" already
    // stored and neither store nor prompt.
    for (int popup = 0; popup < 3; ++popup) {
        shell.model->setShowSentPopup(true);
        shell.model->setShowSentPopup(false);
    }
    // QTRY_COMPARE, because the one prompt arrives only after the delay.
    QTRY_COMPARE(shell.requester.requests, 1);
    QCOMPARE(shell.storedVersion, QStringLiteral("2.2"));
    QCOMPARE(shell.storeWrites, 1);
    // Waits again to show that no second prompt was merely late.
    Shell::letTheDelayPass();
    QCOMPARE(shell.requester.requests, 1);
}

void tst_TabShellModels::reviewRequestDroppedWithTheShell()
{
    Shell shell(true);
    shell.model->setShowSentPopup(true);
    shell.model->setShowSentPopup(false);
    // The store happens at close, before the delay, so the version is already "2.1" here.
    QCOMPARE(shell.storedVersion, QStringLiteral("2.1"));
    // The model is destroyed while its delayed prompt is pending. The next lines require that the
    // pending request dies with it.
    shell.model.reset();
    Shell::letTheDelayPass();
    QCOMPARE(shell.requester.requests, 0);
}

void tst_TabShellModels::showCalendarNotification_data()
{
    QTest::addColumn<QVariant>("object");
    QTest::addColumn<bool>("shows");

    QTest::newRow("a period") << rangeObject(QDate(2026, 3, 1), QDate(2026, 3, 31)) << true;
    QTest::newRow("one day") << rangeObject(QDate(2026, 3, 9), QDate(2026, 3, 9)) << true;
    QTest::newRow("no object") << QVariant() << false;
    // A null variant is rejected the same way as a missing object.
    QTest::newRow("null") << QVariant::fromValue(nullptr) << false;
    QTest::newRow("a date alone") << QVariant(QDateTime(QDate(2026, 3, 1), QTime(0, 0))) << false;
    QTest::newRow("a flag") << QVariant(true) << false;
    // A map with only a lower bound, and that bound a number, is no period.
    QTest::newRow("a map without bounds")
        << QVariant(QVariantMap{{QStringLiteral("lower"), 3}}) << false;
    // A lower bound after the upper one, here 9 March before 1 March, is rejected rather than
    // swapped.
    QTest::newRow("bounds reversed")
        << QVariant(
               QVariantMap{{QStringLiteral("lower"), QDateTime(QDate(2026, 3, 9), QTime(0, 0))},
                           {QStringLiteral("upper"), QDateTime(QDate(2026, 3, 1), QTime(0, 0))}})
        << false;
}

void tst_TabShellModels::showCalendarNotification()
{
    QFETCH(QVariant, object);
    QFETCH(bool, shows);

    // Rating is off, since only the calendar matters here.
    Shell shell(false);
    // A known earlier period, so that a rejected object can be seen to leave the model's period
    // unchanged.
    const DateRange before = days(QDate(2025, 1, 1), QDate(2025, 1, 2));
    shell.model->setDateRange(before);
    NotificationService::post(AppNotification::showCalendar, object);
    QCOMPARE(shell.model->showCalendar(), shows);
    // When shown, the model's period is exactly what fromVariant decodes from the payload.
    // Otherwise it is still the 2025 period.
    QCOMPARE(shell.model->dateRange(),
             shows ? CustomCalendarSelection::fromVariant(object) : std::optional(before));
}

void tst_TabShellModels::closingTheCalendarPostsThePeriod()
{
    Shell shell(false);
    // The spy records every post, including the test's own showCalendar post below. Hence the
    // filter on hideCalendar further down.
    QSignalSpy posts(NotificationService::instance(), &NotificationService::posted);
    NotificationService::post(AppNotification::showCalendar,
                              rangeObject(QDate(2026, 3, 1), QDate(2026, 3, 31)));
    // The calendar edits the period, then a tap beside it closes the overlay.
    const DateRange chosen = days(QDate(2026, 2, 10), QDate(2026, 2, 20));
    // Changes the period as the calendar view would, through the variant setter. The period goes
    // from March to 10–20 February.
    shell.model->setDateRangeVariant(CustomCalendarSelection::toVariant(chosen));
    shell.model->setShowCalendar(false);
    // The second close finds the calendar already hidden. The single hideCalendar post checked
    // below shows it posts nothing.
    shell.model->setShowCalendar(false);

    QList<QVariant> hides;
    // Each recorded post is its arguments: the notification kind at index 0 and the payload at 1.
    for (const QList<QVariant> &post : posts)
        if (post.at(0).value<AppNotification>() == AppNotification::hideCalendar)
            hides.append(post.at(1));
    QCOMPARE(hides.size(), 1);
    // The hide payload carries the edited February period, not the March one the calendar was
    // shown with.
    QCOMPARE(CustomCalendarSelection::fromVariant(hides.first()), std::optional(chosen));
    // The period stays for the next showing.
    QCOMPARE(shell.model->dateRange(), std::optional(chosen));
}

void tst_TabShellModels::closingWithoutAPeriodPostsNoObject()
{
    Shell shell(false);
    QSignalSpy posts(NotificationService::instance(), &NotificationService::posted);
    // Closing a model whose period was never set still posts one hideCalendar, with an invalid
    // payload rather than an empty period.
    shell.model->closeCalendar();
    QCOMPARE(posts.size(), 1);
    QCOMPARE(posts.first().at(0).value<AppNotification>(), AppNotification::hideCalendar);
    QVERIFY(!posts.first().at(1).isValid());
    QVERIFY(!shell.model->showCalendar());
}

void tst_TabShellModels::handlersEndWithTheModel()
{
    Shell shell(true);
    // The model is destroyed before any post. The notifications below must reach no handler of it.
    shell.model.reset();
    NotificationService::post(AppNotification::sentMailSuccessfully, true);
    NotificationService::post(AppNotification::sentMailSuccessfully, false);
    NotificationService::post(AppNotification::showCalendar,
                              rangeObject(QDate(2026, 3, 1), QDate(2026, 3, 2)));
    // The stored version is empty and the current one is "2.1", so a live sent-mail handler would
    // have stored. Zero writes shows the observers ended with the model.
    QCOMPARE(shell.storeWrites, 0);
}

void tst_TabShellModels::tabSelection()
{
    Shell shell(false);
    QCOMPARE(shell.model->selectedIndex(), 0);
    QSignalSpy changes(shell.model.get(), &TabBarViewModel::selectedIndexChanged);
    // Each step is the tapped index, the expected selection after it, and the running haptic
    // count.
    const struct
    {
        int tap;
        int selected;
        int haptics;
    } taps[] = {{2, 2, 1}, {2, 2, 2}, {3, 3, 3}, {4, 3, 3}, {-1, 3, 3}, {0, 0, 4}};
    for (const auto &step : taps) {
        shell.model->selectTab(step.tap);
        QCOMPARE(shell.model->selectedIndex(), step.selected);
        QCOMPARE(shell.haptics.count(), step.haptics);
    }
    // Three real changes: 0 to 2, 2 to 3 and 3 to 0. Repeated or ignored taps emit nothing.
    QCOMPARE(changes.size(), 3);
}

void tst_TabShellModels::sharedServicesKeepTheVersionInTheSettings()
{
    // Opens the native settings file that the shared services are expected to read, under the
    // temporary XDG folder.
    QSettings settings(QSettings::NativeFormat, QSettings::UserScope, "Quorvel", "Quorvel");
    settings.setValue(QStringLiteral("lastReviewRequestVersion"), QStringLiteral("0.9"));
    // Writes the value to disk before the services read it.
    settings.sync();
    TabBarViewModel::Services services = TabBarViewModel::Services::shared();
    QCOMPARE(services.lastReviewRequestVersion(), QStringLiteral("0.9"));
    services.setLastReviewRequestVersion(QStringLiteral("1.4"));
    // sync also rereads the file, so the value written by the services becomes visible to this
    // object.
    settings.sync();
    QCOMPARE(settings.value(QStringLiteral("lastReviewRequestVersion")).toString(),
             QStringLiteral("1.4"));
    // The file path proves the test wrote into m_home and not into the user's settings.
    QVERIFY(settings.fileName().startsWith(m_home.path()));
}

namespace {

// Records what the settings rows trigger: action calls counted by name in calls, and opened links
// in opened.
struct Settings
{
    Haptics haptics;
    Coordinator coordinator;
    QHash<QString, int> calls;
    QList<QUrl> opened;
    // Only the two link keys are present. Any other key gets an empty string from QHash::value.
    QHash<AppConstants::Key, QString> constants{
        {AppConstants::Key::termsUrl, QStringLiteral("https://quorvel.example/terms")},
        {AppConstants::Key::privacyUrl, QStringLiteral("https://quorvel.example/privacy")}};
    // What the share action reports back to the model, which decides whether linkShared is
    // emitted.
    bool shareSucceeds = true;
    std::unique_ptr<SettingsViewModel> model;

    Settings()
    {
        SettingsViewModel::Actions actions;
        // The comma operator increments the count and then returns true.
        actions.rateApp = [this] { return ++calls[QStringLiteral("rate")], true; };
        actions.shareApp = [this] { return ++calls[QStringLiteral("share")], shareSucceeds; };
        actions.presentSupportMail = [this] { ++calls[QStringLiteral("contact")]; };
        // Appends the link and reports success, so every link the model tries to open is recorded.
        actions.openInSafari = [this](const QUrl &url) { return opened.append(url), true; };
        actions.constant = [this](AppConstants::Key key) { return constants.value(key); };
        // The model gets raw pointers to the haptics and the coordinator. Declared last, it is
        // destroyed first, before either of them.
        model = std::make_unique<SettingsViewModel>(haptics.generator.get(), std::move(actions),
                                                    &coordinator);
    }
};

} // namespace

void tst_TabShellModels::settingsSections()
{
    Settings settings;
    SettingsSectionsModel *sections = settings.model->sections();
    QAbstractItemModelTester sectionsTester(sections);
    // Two sections, the first of which has no header.
    QCOMPARE(sections->rowCount(), 2);
    const auto header = [&](int row) {
        return sections->index(row).data(SettingsSectionsModel::headerRole).toString();
    };
    QCOMPARE(header(0), QString());
    QCOMPARE(header(1), QStringLiteral("General"));

    // Reads the nested rows model that a section exposes through its rows role. A null model
    // yields an empty list, because of the rows && guard.
    const auto titles = [&](int row) {
        auto *rows =
            sections->index(row).data(SettingsSectionsModel::rowsRole).value<SettingsRowsModel *>();
        QStringList list;
        for (int i = 0; rows && i < rows->rowCount(); ++i)
            list << rows->index(i).data(SettingsRowsModel::titleRole).toString();
        return list;
    };
    QCOMPARE(titles(0), (QStringList{"Business profile", "Clients", "Items & services"}));
    QCOMPARE(titles(1), (QStringList{"Rate app", "Share app", "Contact us", "Terms of use",
                                     "Privacy policy"}));

    // Every row's icon is an image of the catalogue.
    auto *general =
        sections->index(1).data(SettingsSectionsModel::rowsRole).value<SettingsRowsModel *>();
    // Checks that the nested rows model keeps Qt's item-model rules while it is read.
    QAbstractItemModelTester rowsTester(general);
    for (int i = 0; i < general->rowCount(); ++i) {
        const QUrl icon = general->index(i).data(SettingsRowsModel::iconRole).toUrl();
        // Resource files are found with a leading colon, so a URL like qrc:/a.png is checked as
        // :/a.png.
        QVERIFY2(QFile::exists(u':' + icon.path()), qPrintable(icon.toString()));
    }
}

void tst_TabShellModels::settingsRowActions_data()
{
    // The row is the SettingType value. call holds an action name or an opened link, and pushed
    // holds the destination id.
    QTest::addColumn<int>("row");
    QTest::addColumn<int>("haptics");
    QTest::addColumn<QString>("call");
    QTest::addColumn<QString>("pushed");
    QTest::addColumn<QVariantMap>("arguments");

    const auto row = [](SettingType type) { return int(type); };
    // The three navigation rows push a destination with its arguments and play no haptic.
    QTest::newRow("profile") << row(SettingType::profile) << 0 << QString() << "BusinessProfileView"
                             << QVariantMap{{"stateView", "editing"}};
    QTest::newRow("clients") << row(SettingType::clients) << 0 << QString() << "ClientsListView"
                             << QVariantMap{{"viewType", "editClient"}};
    QTest::newRow("services") << row(SettingType::services) << 0 << QString()
                              << "ItemsServicesListView"
                              << QVariantMap{{"viewType", "editItemsOrServices"}};
    // Rate calls its action but, unlike share and contact, plays no haptic.
    QTest::newRow("rate, without a haptic")
        << row(SettingType::rate) << 0 << "rate" << QString() << QVariantMap();
    QTest::newRow("share") << row(SettingType::share) << 1 << "share" << QString() << QVariantMap();
    QTest::newRow("contact") << row(SettingType::contact) << 1 << "contact" << QString()
                             << QVariantMap();
    // For the link rows the call column is the URL handed to openInSafari.
    QTest::newRow("terms") << row(SettingType::terms) << 1 << "https://quorvel.example/terms"
                           << QString() << QVariantMap();
    QTest::newRow("privacy") << row(SettingType::privacy) << 1 << "https://quorvel.example/privacy"
                             << QString() << QVariantMap();
    // An unknown row does nothing: no haptic, no call and no navigation.
    QTest::newRow("no such row") << 99 << 0 << QString() << QString() << QVariantMap();
}

void tst_TabShellModels::settingsRowActions()
{
    QFETCH(int, row);
    QFETCH(int, haptics);
    QFETCH(QString, call);
    QFETCH(QString, pushed);
    QFETCH(QVariantMap, arguments);

    Settings settings;
    QVariantMap seenArguments;
    // These builders replace the registered screens for this test and capture the arguments that
    // the pushed destination is built with.
    for (const QString &id :
         {QStringLiteral("BusinessProfileView"), QStringLiteral("ClientsListView"),
          QStringLiteral("ItemsServicesListView")})
        DestinationTable::registerDestination(
            id, [&seenArguments](const QVariantMap &args, NavigationPathItem *) {
                // Assigns to a local of this test function through a reference. The builders must
                // therefore not run after the function returns.
                seenArguments = args;
                return NavigationDestination{};
            });

    settings.model->tapRow(row);
    QCOMPARE(settings.haptics.count(), haptics);
    QStringList calls;
    // Flattens the counts into one name per call, then appends each opened link. One list can then
    // say exactly what happened, or that nothing did.
    for (auto it = settings.calls.cbegin(); it != settings.calls.cend(); ++it)
        for (int i = 0; i < it.value(); ++i)
            calls << it.key();
    for (const QUrl &url : settings.opened)
        calls << url.toString();
    QCOMPARE(calls, call.isEmpty() ? QStringList() : QStringList{call});
    QCOMPARE(settings.coordinator.pathIds(),
             pushed.isEmpty() ? QStringList() : QStringList{pushed});
    if (!pushed.isEmpty()) {
        // Building the pushed destination runs the capturing builder and fills seenArguments.
        settings.coordinator.path().first()->destination();
        QCOMPARE(seenArguments, arguments);
    }
    // Registers stub screens over the capturing builders, so that no later test calls a builder
    // holding a reference to this function's dead local.
    for (const QString &id :
         {QStringLiteral("BusinessProfileView"), QStringLiteral("ClientsListView"),
          QStringLiteral("ItemsServicesListView")})
        registerStubScreens({id});
}

void tst_TabShellModels::settingsLinks_data()
{
    QTest::addColumn<QString>("termsUrl");
    QTest::addColumn<QString>("opened");

    QTest::newRow("a web page") << "https://quorvel.example/terms"
                                << "https://quorvel.example/terms";
    // Surrounding blanks and the newline are trimmed before the text is used as a link.
    QTest::newRow("blanks around it") << "  https://quorvel.example/terms\n"
                                      << "https://quorvel.example/terms";
    QTest::newRow("empty") << ""
                           << "";
    QTest::newRow("words") << "see our terms"
                           << "";
    // A scheme without a host, a bare path and a broken percent escape are all refused as web
    // addresses.
    QTest::newRow("no host") << "https://"
                             << "";
    QTest::newRow("a path only") << "/terms.html"
                                 << "";
    QTest::newRow("broken escape") << "https://quorvel.example/%zz"
                                   << "";
}

void tst_TabShellModels::settingsLinks()
{
    QFETCH(QString, termsUrl);
    QFETCH(QString, opened);

    Settings settings;
    // Replaces the terms link before the tap; the constant is read when the row is tapped.
    settings.constants[AppConstants::Key::termsUrl] = termsUrl;
    settings.model->tapRow(int(SettingType::terms));
    // The haptic plays either way; a text that is no web address opens nothing.
    QCOMPARE(settings.haptics.count(), 1);
    QCOMPARE(settings.opened.size(), opened.isEmpty() ? 0 : 1);
    if (!opened.isEmpty())
        QCOMPARE(settings.opened.first(), QUrl(opened));
    // A link row never navigates, whether or not it opened anything.
    QVERIFY(settings.coordinator.pathIds().isEmpty());
}

void tst_TabShellModels::onboardingSlides()
{
    Coordinator coordinator;
    // An empty completion, since this test only reads the slides.
    OnboardingViewModel model(&coordinator, [] {});
    QAbstractItemModelTester tester(model.metaData());
    QCOMPARE(model.count(), 3);
    const QList<OnboardingModel> slides = model.metaData()->slides();
    QCOMPARE(slides.at(0).title, QStringLiteral("Create Invoices\nin Seconds"));
    QCOMPARE(slides.at(0).subtitle,
             QStringLiteral("Generate professional invoices with just\na "
                            "few taps \u2014 fast, simple, and error-free."));
    QCOMPARE(slides.at(1).title, QStringLiteral("Manage Clients\nEffortlessly"));
    QCOMPARE(slides.at(2).title, QStringLiteral("Stay Organized\n& In Control"));
    QCOMPARE(slides.at(2).subtitle,
             QStringLiteral("Track income, monitor status, and\nmanage your business like a pro."));
    // Each slide's image must exist in the resources, found by prefixing its URL path with a
    // colon.
    for (const OnboardingModel &slide : slides)
        QVERIFY2(QFile::exists(u':' + slide.image.path()), qPrintable(slide.image.toString()));
    // The model starts on slide 0, and its title follows the selected slide.
    QCOMPARE(model.tabSelection(), 0);
    QCOMPARE(model.title(), slides.at(0).title);
}

void tst_TabShellModels::onboardingWalksToTheProfileForm()
{
    Coordinator coordinator;
    int completions = 0;
    OnboardingViewModel model(&coordinator, [&completions] { ++completions; });
    QSignalSpy moves(&model, &OnboardingViewModel::tabSelectionChanged);

    // Two continues move the selection from 0 to 1 and then to 2, the last slide.
    model.continueAction();
    model.continueAction();
    QCOMPARE(model.tabSelection(), 2);
    QCOMPARE(model.image(), model.metaData()->slides().at(2).image);
    QCOMPARE(completions, 0);
    // Reaching the last slide neither completes onboarding nor navigates.
    QVERIFY(coordinator.pathIds().isEmpty());

    // Continue on the last slide leaves the selection at 2. It calls the completion once and
    // pushes the profile form.
    model.continueAction();
    QCOMPARE(model.tabSelection(), 2);
    // Only the two real moves emitted a selection change.
    QCOMPARE(moves.size(), 2);
    QCOMPARE(completions, 1);
    QCOMPARE(coordinator.pathIds(), QStringList{QStringLiteral("BusinessProfileView")});
    // The form's arguments are kept under the destination's "arguments" property, with the value
    // "createing" exactly as it stands.
    QCOMPARE(coordinator.path().first()->destination().properties.value("arguments").toMap(),
             (QVariantMap{{"stateView", "createing"}}));

    // A second tap while the form is open does not open another.
    model.continueAction();
    // The path still holds the single form pushed by the earlier tap.
    QCOMPARE(coordinator.pathIds(), QStringList{QStringLiteral("BusinessProfileView")});
}

void tst_TabShellModels::sharingSaysTheLinkWasCopied_data()
{
    // What the share action reports back: true when the link went to the clipboard.
    QTest::addColumn<bool>("handedOn");
    QTest::newRow("the link is on the clipboard") << true;
    QTest::newRow("the clipboard refused it") << false;
}

// "Share app" says that the link was copied, and only when it was.
void tst_TabShellModels::sharingSaysTheLinkWasCopied()
{
    QFETCH(bool, handedOn);
    Settings settings;
    settings.shareSucceeds = handedOn;
    QSignalSpy shared(settings.model.get(), &SettingsViewModel::linkShared);
    settings.model->tapRow(int(SettingType::share));
    // The share action is called once, whatever it reports.
    QCOMPARE(settings.calls.value(QStringLiteral("share")), 1);
    // linkShared is emitted only when the action reported success.
    QCOMPARE(shared.count(), handedOn ? 1 : 0);
    // No other row says so.
    settings.model->tapRow(int(SettingType::contact));
    QCOMPARE(shared.count(), handedOn ? 1 : 0);
}

// Runs without a GUI application object; only view models are driven here, with no window.
QTEST_GUILESS_MAIN(tst_TabShellModels)
#include "tst_tabshellmodels.moc"
