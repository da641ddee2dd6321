#include "../platform/FakeMailProgram.h"
#include "../services/FakeRemoteConfigClient.h"
#include "AppDriver.h"
#include "AppStorage.h"
#include "ContactSheet.h"
#include "CoreDataManager.h"
#include "InstanceLock.h"
#include "KeyboardFocus.h"
#include "QuorvelApp.h"
#include "Styling.h"

#include <QColor>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QProcess>
#include <QQmlApplicationEngine>
#include <QSettings>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QUrl>

#include <algorithm>
#include <memory>

// An owner's first day with the real application, started by the same code as the program
// on empty data and settings folders: the onboarding, the business profile with a logo, a
// client, an item and a service, an invoice and an estimate, their previews, the paid flag,
// the conversion, the mail hand-off, the reports, a client's documents and the settings.
// Then the application is started again, in a process of its own, on what it stored.

namespace {

const QString artifactsDir = QStringLiteral(QUORVEL_ARTIFACTS_DIR "/walk");
const QString secondStartArgument = QStringLiteral("--second-start");

// What the owner types, and what the second start expects to find.
namespace Day {
const QString owner = QStringLiteral("Maren Holt");
const QString ownerMail = QStringLiteral("maren@holt-studio.example");
const QString ownerPhone = QStringLiteral("+44 20 7946 0958");
const QString client = QStringLiteral("Brightwater Cafe");
const QString clientMail = QStringLiteral("accounts@brightwater.example");
const QString item = QStringLiteral("Oak shelf");
const QString itemPrice = QStringLiteral("120");
const QString service = QStringLiteral("Fitting");
const QString servicePrice = QStringLiteral("45.50");
// A client typed with the keyboard alone.
const QString keyboardClient = QStringLiteral("Kestrel Books");
const QString keyboardClientMail = QStringLiteral("orders@kestrel.example");
const QString keyboardClientPhone = QStringLiteral("0161 496 0000");
} // namespace Day

// Starts the application as main() does: the lock on the data folder, then the app.
struct Start
{
    explicit Start(FakeRemoteConfigClient *remote)
        : lock(QStandardPaths::writableLocation(QStandardPaths::AppDataLocation))
    {
        RemoteConfigClient::setDefaultInstance(remote);
        lockResult = lock.acquire();
        app = std::make_unique<QuorvelApp>(*qApp);
    }
    ~Start()
    {
        app.reset();
        RemoteConfigClient::setDefaultInstance(nullptr);
    }
    QQuickWindow *window() const
    {
        const QList<QObject *> roots = app->engine().rootObjects();
        return roots.isEmpty() ? nullptr : qobject_cast<QQuickWindow *>(roots.first());
    }

    InstanceLock lock;
    InstanceLock::Result lockResult = InstanceLock::Result::unavailable;
    std::unique_ptr<QuorvelApp> app;
};

// A logo the owner picks: a small picture in a file of its own.
QString writeLogo(const QString &folder)
{
    QImage image(240, 240, QImage::Format_ARGB32);
    image.fill(QColor("#4663FF"));
    QPainter painter(&image);
    painter.setBrush(Qt::white);
    painter.setPen(Qt::NoPen);
    painter.drawEllipse(QRect(60, 60, 120, 120));
    painter.end();
    const QString path = folder + QStringLiteral("/logo.png");
    return image.save(path) ? path : QString();
}

// What the first day leaves for the second start to find.
QString expectationsFile()
{
    return qEnvironmentVariable("QUORVEL_WALK_HOME") + QStringLiteral("/expected.ini");
}

// The overlay of the kit (alert, sheet, menu, picker) holding the item, found through its
// content, which knows it; null for an item in no overlay.
QObject *overlayHolding(const QQuickItem *item)
{
    for (const QQuickItem *at = item; at; at = at->parentItem()) {
        auto *overlay = at->property("overlay").value<QObject *>();
        if (overlay && overlay->metaObject()->indexOfProperty("opened") >= 0)
            return overlay;
    }
    return nullptr;
}

// Whether the overlay is wholly open: it takes presses and keys only once its entrance has
// ended.
bool isOpened(const QObject *overlay)
{
    return overlay && overlay->property("opened").toBool();
}

// Qt's own Quick file dialog (offscreen there is no native one): the popup that shows.
QQuickItem *shownPopup(AppDriver &d)
{
    return d.find(
        [](QQuickItem *at) { return at->inherits("QQuickPopupItem") && AppDriver::isShown(at); });
}

QString pdfText(const QString &pdfPath)
{
    QProcess process;
    process.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), pdfPath, "-"});
    if (!process.waitForFinished(10000) || process.exitCode() != 0)
        return {};
    return QString::fromUtf8(process.readAllStandardOutput());
}

} // namespace

class WalkFirstDay : public QObject
{
    Q_OBJECT

public:
    explicit WalkFirstDay(QString home) : m_home(std::move(home)) {}

private slots:
    void initTestCase();
    void cleanupTestCase();
    // Each step starts where the one before it ended: after a failure the rest is skipped.
    void init()
    {
        if (m_failed)
            QSKIP("an earlier step of the walk failed");
    }
    void cleanup() { m_failed = m_failed || QTest::currentTestFailed(); }
    void onboarding();
    void businessProfileWithLogo();
    void settingsRows();
    void clientFromSettings();
    void itemAndServiceFromSettings();
    void invoiceInClassic();
    void desktopBackFromPreview();
    void markInvoicePaid();
    void copyUnderATypedNameInAnotherFolder();
    void estimateInAnotherTemplate();
    void convertAndSendEstimate();
    void reportsForThePeriod();
    void currencySheetTwiceOnTheReports();
    void clientDocuments();
    void profileFromSettings();
    void desktopBackAsksOnAChangedForm();
    void keyboardOnFormAndAlert();
    void dueDateWithTheWheel();
    void invoiceByKeyboardAlone();

private:
    // Picks a line of the catalogue from the editor's "Add item&service".
    void addLine(int segment, const QString &name);
    // Types the editor's client and lines; returns on the editor.
    void fillEditor();

    QString m_home;
    bool m_failed = false;
    // The path of the tab shell on the first day: the first screens stay under it.
    const QStringList m_shell{"OnboardingView", "BusinessProfileView", "TabBarView"};
    FakeRemoteConfigClient m_remote;
    FakeMailProgram m_mail;
    std::unique_ptr<Start> m_start;
    std::unique_ptr<AppDriver> m_d;
};

void WalkFirstDay::initTestCase()
{
    QVERIFY(!QFile::exists(QStandardPaths::writableLocation(QStandardPaths::AppDataLocation)));
    // The desktop's mail program, found on the path as the real one would be.
    QVERIFY(!m_mail.install(QStringLiteral("xdg-email")).isEmpty());
    qputenv("PATH", QFile::encodeName(m_mail.path()) + ':' + qgetenv("PATH"));
    QDir(artifactsDir).removeRecursively();
    m_remote.value = R"({"enabledAppRatingRequest": false})";
    m_start = std::make_unique<Start>(&m_remote);
    QCOMPARE(m_start->lockResult, InstanceLock::Result::acquired);
    QVERIFY(m_start->app->isLoaded());
    QQuickWindow *window = m_start->window();
    QVERIFY(window);
    QVERIFY(QTest::qWaitForWindowExposed(window));
    m_d = std::make_unique<AppDriver>(window, artifactsDir);
}

void WalkFirstDay::cleanupTestCase()
{
    m_d.reset();
    m_start.reset();
}

void WalkFirstDay::onboarding()
{
    AppDriver &d = *m_d;
    DRIVE(d, d.waitForPath({"OnboardingView"}));
    QVERIFY(!AppStorage::flag(AppStorage::isOnboardingCompletedKey()));
    QQuickItem *page = d.currentPage();
    const int slides = page->property("viewModel").value<QObject *>()->property("count").toInt();
    QVERIFY(slides >= 2);
    QStringList titles;
    for (int slide = 0; slide < slides; ++slide) {
        QQuickItem *title = d.named("slideTitle");
        QVERIFY(title);
        QTRY_VERIFY(!titles.contains(AppDriver::textOf(title)));
        titles << AppDriver::textOf(title);
        d.grab(QStringLiteral("onboarding-%1").arg(slide + 1));
        DRIVE(d, d.clickNamed("continueButton"));
    }
    DRIVE(d, d.waitForPath({"OnboardingView", "BusinessProfileView"}));
    QVERIFY(!d.coordinator()->canGoBack());
    QVERIFY(AppStorage::flag(AppStorage::isOnboardingCompletedKey()));
    QVERIFY(!AppStorage::flag(AppStorage::isCreatedBusinessProfileKey()));
}

void WalkFirstDay::businessProfileWithLogo()
{
    AppDriver &d = *m_d;
    QQuickItem *page = d.currentPage();
    QCOMPARE(page->objectName(), QStringLiteral("BusinessProfileView"));
    QVERIFY(d.named("skipButton"));
    QVERIFY(!d.findNamed("backButton"));
    d.grab("profile-empty");

    // The logo: the badge opens the picker on the folder holding the picture; choosing the
    // file opens the logo editor.
    const QString logo = writeLogo(m_home);
    QVERIFY(!logo.isEmpty());
    auto *picker = page->property("photoPicker").value<QObject *>();
    QVERIFY(picker);
    DRIVE(d, d.clickAccessible("Add a logo"));
    QTRY_VERIFY(picker->property("visible").toBool());
    // It opens on the pictures folder, or the home folder without one; the owner goes to
    // where the picture lies.
    QCOMPARE(
        picker->property("currentFolder").toUrl(),
        QUrl::fromLocalFile(
            QFileInfo(QStandardPaths::writableLocation(QStandardPaths::PicturesLocation)).isDir()
                ? QStandardPaths::writableLocation(QStandardPaths::PicturesLocation)
                : QDir::homePath()));
    picker->setProperty("currentFolder", QUrl::fromLocalFile(m_home));
    QQuickItem *dialog = shownPopup(d);
    QVERIFY(dialog);
    DRIVE(d, d.clickText("logo.png", dialog));
    d.grab("logo-picker");
    DRIVE(d, d.clickText("Open", dialog));
    DRIVE(d, d.waitForPath({"OnboardingView", "BusinessProfileView", "EditPhotoView"}));
    QVERIFY(d.named("picture"));
    d.grab("logo-editor");
    DRIVE(d, d.clickNamed("continueButton"));
    DRIVE(d, d.waitForPath({"OnboardingView", "BusinessProfileView"}));
    QVERIFY(d.accessible("Change the logo"));

    DRIVE(d, d.typeNamed("field:ownerName", Day::owner));
    DRIVE(d, d.typeNamed("field:mail", Day::ownerMail));
    DRIVE(d, d.typeNamed("field:phoneNumber", Day::ownerPhone));
    d.grab("profile-filled");
    DRIVE(d, d.clickNamed("mainButton"));
    DRIVE(d, d.waitForPath(m_shell));
    QVERIFY(AppStorage::flag(AppStorage::isCreatedBusinessProfileKey()));
    QVERIFY(!d.coordinator()->canGoBack());
    d.grab("invoices-empty");
}

void WalkFirstDay::settingsRows()
{
    AppDriver &d = *m_d;
    DRIVE(d, d.clickNamed("tab:Settings"));
    QQuickItem *settings = d.named("SettingsView");
    QVERIFY(settings);
    for (const char *row : {"Business profile", "Clients", "Items & services", "Rate app",
                            "Share app", "Contact us", "Terms of use"})
        QVERIFY2(d.accessible(QString::fromLatin1(row), settings), row);
    // The tab bar's capsule slides to the chosen tab first.
    DRIVE(d, d.waitForTabBar());
    d.grab("settings");
}

void WalkFirstDay::clientFromSettings()
{
    AppDriver &d = *m_d;
    const QStringList shell = m_shell;
    DRIVE(d, d.clickNamed("row:clients"));
    DRIVE(d, d.waitForPath(shell + QStringList{"ClientsListView"}));
    QVERIFY(d.named("emptyState"));
    d.grab("clients-empty");
    DRIVE(d, d.clickNamed("addNewClientButton"));
    DRIVE(d, d.waitForPath(shell + QStringList{"ClientsListView", "AddNewClientView"}));
    DRIVE(d, d.typeNamed("field:clientName", Day::client));
    DRIVE(d, d.typeNamed("field:email", Day::clientMail));
    d.grab("client-form");
    DRIVE(d, d.clickNamed("mainButton"));
    DRIVE(d, d.waitForPath(shell + QStringList{"ClientsListView"}));
    // The list shows the new client at once.
    QQuickItem *row = d.named("clientRow:0");
    QVERIFY(row);
    QVERIFY(d.withText(Day::client, row));
    QVERIFY(!d.findNamed("emptyState"));
    d.grab("clients");
    DRIVE(d, d.clickAccessible("Back"));
    DRIVE(d, d.waitForPath(shell));
    QVERIFY(d.named("SettingsView"));
}

void WalkFirstDay::itemAndServiceFromSettings()
{
    AppDriver &d = *m_d;
    const QStringList list = m_shell + QStringList{"ItemsServicesListView"};
    DRIVE(d, d.clickNamed("row:services"));
    DRIVE(d, d.waitForPath(list));
    QVERIFY(d.named("emptyState"));
    d.grab("catalogue-empty");

    const struct
    {
        int segment;
        QString name;
        QString price;
    } lines[] = {{0, Day::item, Day::itemPrice}, {1, Day::service, Day::servicePrice}};
    for (const auto &line : lines) {
        DRIVE(d, d.clickNamed(QStringLiteral("segment_%1").arg(line.segment)));
        DRIVE(d, d.clickNamed("addButton"));
        DRIVE(d, d.waitForPath(list + QStringList{"AddNewItemServiceView"}));
        DRIVE(d, d.typeNamed("nameField", line.name));
        DRIVE(d, d.typeNamed("priceField", line.price));
        d.grab(QStringLiteral("catalogue-form-%1").arg(line.segment + 1));
        DRIVE(d, d.clickNamed("mainButton"));
        DRIVE(d, d.waitForPath(list));
        QQuickItem *row = d.named("line_0");
        QVERIFY(row);
        QCOMPARE(AppDriver::accessibleName(row), line.name);
        d.grab(QStringLiteral("catalogue-%1").arg(line.segment + 1));
    }
    DRIVE(d, d.clickAccessible("Back"));
    DRIVE(d, d.waitForPath(m_shell));
}

void WalkFirstDay::addLine(int segment, const QString &name)
{
    AppDriver &d = *m_d;
    const QStringList editor = d.path();
    DRIVE(d, d.clickNamed("addItemButton"));
    DRIVE(d, d.waitForPath(editor + QStringList{"ItemsServicesListView"}));
    DRIVE(d, d.clickNamed(QStringLiteral("segment_%1").arg(segment)));
    DRIVE(d, d.clickAccessible(name));
    DRIVE(d, d.waitForPath(editor));
}

void WalkFirstDay::fillEditor()
{
    AppDriver &d = *m_d;
    const QStringList editor = d.path();
    DRIVE(d, d.clickNamed("billToRow"));
    DRIVE(d, d.waitForPath(editor + QStringList{"ClientsListView"}));
    d.grab("choose-client");
    DRIVE(d, d.clickNamed("clientRow:0"));
    DRIVE(d, d.waitForPath(editor));
    QVERIFY(d.withText(Day::client, d.named("billToRow")));
    addLine(0, Day::item);
    if (QTest::currentTestFailed())
        return;
    addLine(1, Day::service);
    if (QTest::currentTestFailed())
        return;
    QVERIFY(d.named("line_0"));
    QVERIFY(d.named("line_1"));
}

void WalkFirstDay::invoiceInClassic()
{
    AppDriver &d = *m_d;
    const QStringList shell = m_shell;
    DRIVE(d, d.clickNamed("tab:Invoices"));
    DRIVE(d, d.clickNamed("createInvoiceButton"));
    DRIVE(d, d.waitForPath(shell + QStringList{"CreateInvoiceView"}));
    d.grab("invoice-new");
    fillEditor();
    if (QTest::currentTestFailed())
        return;
    // 120 + 45.50
    QCOMPARE(AppDriver::textOf(d.named("totalAmount")).right(6), QStringLiteral("165.50"));
    d.grab("invoice-filled");
    DRIVE(d, d.clickNamed("createButton"));
    DRIVE(d, d.waitForPath(shell + QStringList{"CreateInvoiceView", "ChooseTemplateView"}));
    QObject *chooser = d.currentPage()->property("viewModel").value<QObject *>();
    QVERIFY(chooser);
    QQuickItem *carousel = d.named("carousel");
    for (int swipes = 0; swipes < 6 && chooser->property("templateType").toString() != "classic";
         ++swipes) {
        const QString before = chooser->property("templateType").toString();
        DRIVE(d, d.swipe(carousel, -carousel->width() * 0.6));
        // The next swipe starts once this one has come to rest on the next template.
        QTRY_VERIFY(chooser->property("templateType").toString() != before);
        QTRY_VERIFY(
            !carousel->property("contentItem").value<QQuickItem *>()->property("moving").toBool());
    }
    QCOMPARE(chooser->property("templateType").toString(), QStringLiteral("classic"));
    d.grab("template-classic");
    DRIVE(d, d.clickNamed("saveButton"));
    DRIVE(d, d.waitForPath(shell +
                           QStringList{"CreateInvoiceView", "ChooseTemplateView", "PreviewView"}));
    d.grab("invoice-preview");
}

void WalkFirstDay::desktopBackFromPreview()
{
    // The preview reached through the editor and the chooser: the desktop Back goes where
    // the preview's own back button goes, straight to the tab shell. Through the filled
    // editor, "Create Invoice" and "Save" would store the same invoice again.
    AppDriver &d = *m_d;
    QCOMPARE(d.path(),
             m_shell + QStringList({"CreateInvoiceView", "ChooseTemplateView", "PreviewView"}));
    QObject *preview = d.currentPage()->property("viewModel").value<QObject *>();
    const QString pdf = preview->property("pdfFilePath").toUrl().toLocalFile();
    QVERIFY2(QFile::exists(pdf), qPrintable(pdf));
    d.desktopBack(AppDriver::Back::altLeft);
    DRIVE(d, d.waitForPath(m_shell));
    QVERIFY(d.named("documentRow_0"));
    QVERIFY(!d.findNamed("documentRow_1"));
    QVERIFY(!d.grab("desktop-back-from-preview").isEmpty());
    QCOMPARE(CoreDataManager::shared()->fetchInvoices().size(), 1);
    QCOMPARE(QDir(QFileInfo(pdf).path()).entryList({"*.pdf"}, QDir::Files).size(), 1);

    // The walk goes on from the same invoice's preview.
    DRIVE(d, d.clickNamed("documentRow_0"));
    DRIVE(d, d.waitForPath(m_shell + QStringList{"PreviewView"}));
}

void WalkFirstDay::markInvoicePaid()
{
    AppDriver &d = *m_d;
    QObject *preview = d.currentPage()->property("viewModel").value<QObject *>();
    QVERIFY(preview);
    QVERIFY(!preview->property("isPaid").toBool());
    DRIVE(d, d.clickNamed("paidCapsule"));
    QTRY_VERIFY(isOpened(d.overlayNamed("paidMenu")));
    DRIVE(d, d.clickNamed("paidEntry"));
    QTRY_VERIFY(preview->property("isPaid").toBool());
    QVERIFY(d.accessible("Paid"));
    d.grab("invoice-paid");
    auto *invoice = preview->property("invoiceEntity").value<QObject *>();
    QSettings(expectationsFile(), QSettings::IniFormat)
        .setValue("paidNumber", invoice->property("invoiceNumber"));
    DRIVE(d, d.clickAccessible("Back"));
    DRIVE(d, d.waitForPath(m_shell));
    QVERIFY(d.named("documentRow_0"));
    d.grab("invoices");
}

// "Save a copy…" from the preview: the owner goes into another folder, types a name of
// their own without ".pdf", and the copy lands there under that name.
void WalkFirstDay::copyUnderATypedNameInAnotherFolder()
{
    AppDriver &d = *m_d;
    const QString folder = m_home + QStringLiteral("/Copies for the accountant");
    QVERIFY(QDir().mkpath(folder));
    DRIVE(d, d.clickNamed("documentRow_0"));
    DRIVE(d, d.waitForTop("PreviewView"));
    DRIVE(d, d.clickNamed("shareButton"));
    QTRY_VERIFY(isOpened(d.overlayNamed("shareMenu")));
    DRIVE(d, d.clickNamed("saveCopyEntry"));
    QObject *popup = d.currentPage()->findChild<QObject *>(QStringLiteral("saveCopyDialog"));
    QVERIFY(popup);
    QTRY_VERIFY(popup->property("visible").toBool());
    // Offscreen, Qt's own Quick file dialog. From the folder above it, the owner goes into
    // the folder.
    popup->setProperty("currentFolder", QUrl::fromLocalFile(m_home));
    QQuickItem *dialog = shownPopup(d);
    QVERIFY(dialog);
    QQuickItem *entry = d.withText(QStringLiteral("Copies for the accountant"), dialog);
    QVERIFY(!d.grab("copy-dialog-folders").isEmpty());
    // A folder opens on a double click.
    QTest::mouseDClick(entry->window(), Qt::LeftButton, {},
                       entry->mapToScene(entry->boundingRect().center()).toPoint());
    QTRY_COMPARE(popup->property("currentFolder").toUrl(), QUrl::fromLocalFile(folder));
    // In a folder with no file to preselect, Qt's Quick dialog takes the typed name with
    // Return, and only then enables Save.
    DRIVE(d, d.typeNamed("fileNameTextField", QStringLiteral("Shelf for Brightwater"), dialog));
    d.press(Qt::Key_Return);
    QVERIFY(!d.grab("copy-dialog").isEmpty());
    DRIVE(d, d.clickText(QStringLiteral("Save"), dialog));
    const QString copy = folder + QStringLiteral("/Shelf for Brightwater.pdf");
    QTRY_VERIFY(QFileInfo(copy).isFile());
    QVERIFY(pdfText(copy).contains(Day::client));
    QQuickItem *savedTitle = d.named("alertTitle");
    QVERIFY2(savedTitle, qPrintable(d.lastError()));
    QCOMPARE(AppDriver::textOf(savedTitle), QStringLiteral("Copy saved"));
    QTRY_VERIFY(isOpened(overlayHolding(savedTitle)));
    QVERIFY(!d.grab("copy-saved").isEmpty());
    DRIVE(d, d.clickNamed("alertOK"));
    DRIVE(d, d.clickAccessible("Back"));
    DRIVE(d, d.waitForPath(m_shell));
}

void WalkFirstDay::estimateInAnotherTemplate()
{
    AppDriver &d = *m_d;
    const QStringList shell = m_shell;
    DRIVE(d, d.clickNamed("tab:Estimates"));
    QVERIFY(d.named("estimatesEmpty"));
    DRIVE(d, d.clickNamed("createEstimateButton"));
    DRIVE(d, d.waitForPath(shell + QStringList{"CreateInvoiceView"}));
    fillEditor();
    if (QTest::currentTestFailed())
        return;
    d.grab("estimate-filled");
    DRIVE(d, d.clickNamed("createButton"));
    DRIVE(d, d.waitForPath(shell + QStringList{"CreateInvoiceView", "ChooseTemplateView"}));
    QObject *chooser = d.currentPage()->property("viewModel").value<QObject *>();
    QQuickItem *carousel = d.named("carousel");
    DRIVE(d, d.swipe(carousel, -carousel->width() * 0.6));
    QTRY_COMPARE(chooser->property("templateType").toString(), QStringLiteral("cleanWhite"));
    d.grab("template-estimate");
    DRIVE(d, d.clickNamed("saveButton"));
    DRIVE(d, d.waitForPath(shell +
                           QStringList{"CreateInvoiceView", "ChooseTemplateView", "PreviewView"}));
    QVERIFY(!d.findNamed("paidCapsule"));
    d.grab("estimate-preview");
}

void WalkFirstDay::convertAndSendEstimate()
{
    AppDriver &d = *m_d;
    const QStringList shell = m_shell;
    DRIVE(d, d.clickNamed("convertButton"));
    DRIVE(d, d.waitForTop("CreateInvoiceView"));
    d.grab("convert");
    DRIVE(d, d.clickNamed("createButton"));
    DRIVE(d, d.waitForTop("ChooseTemplateView"));
    DRIVE(d, d.clickNamed("saveButton"));
    DRIVE(d, d.waitForTop("PreviewView"));
    QObject *preview = d.currentPage()->property("viewModel").value<QObject *>();
    QVERIFY(preview->property("isInvoice").toBool());
    d.grab("converted-preview");
    QSettings(expectationsFile(), QSettings::IniFormat)
        .setValue("convertedNumber",
                  preview->property("invoiceEntity").value<QObject *>()->property("invoiceNumber"));

    QSignalSpy handedOff(ContactSheet::shared().composer(), &MailComposer::finished);
    DRIVE(d, d.clickNamed("sendButton"));
    QTRY_COMPARE_WITH_TIMEOUT(m_mail.recordedArguments().size(), 4, 5000);
    const QStringList args = m_mail.recordedArguments();
    QVERIFY(args.last().startsWith(QStringLiteral("mailto:") + Day::clientMail));
    const QString attachment = args.at(2);
    QVERIFY2(attachment.endsWith(".pdf"), qPrintable(attachment));
    QVERIFY(pdfText(attachment).contains(Day::client));
    // A hand-off cannot know that the mail went out: once the mail program has taken the
    // message, the preview stays, with no alert.
    QTRY_COMPARE_WITH_TIMEOUT(handedOff.count(), 1, 10000);
    QCOMPARE(handedOff.first().first().value<MailComposer::Result>(), MailComposer::Result::saved);
    QCoreApplication::processEvents();
    QCOMPARE(d.top(), QStringLiteral("PreviewView"));
    QVERIFY(!preview->property("shouldShowError").toBool());
    d.grab("sent");
    DRIVE(d, d.clickAccessible("Back"));
    DRIVE(d, d.waitForPath(shell));
    DRIVE(d, d.clickNamed("tab:Estimates"));
    QVERIFY(d.named("estimatesEmpty"));
    DRIVE(d, d.clickNamed("tab:Invoices"));
    QVERIFY(d.named("documentRow_1"));
    // The tab bar's capsule slides to the chosen tab first.
    DRIVE(d, d.waitForTabBar());
    d.grab("invoices-two");
}

void WalkFirstDay::reportsForThePeriod()
{
    AppDriver &d = *m_d;
    DRIVE(d, d.clickNamed("tab:Reports"));
    QQuickItem *reports = d.named("ReportsView");
    QVERIFY(reports);
    QVERIFY(d.named("clientRow_0", reports));
    QObject *model = reports->property("viewModel").value<QObject *>();
    QVERIFY(model);
    QTRY_COMPARE(model->property("totalInvoiceCount").toInt(), 2);
    // The tab bar's capsule slides to the chosen tab first.
    DRIVE(d, d.waitForTabBar());
    d.grab("reports");
    QSettings expected(expectationsFile(), QSettings::IniFormat);
    for (const char *key :
         {"formattedTotal", "formattedPaidTotal", "formattedUnpaidTotal", "dateRangeText"})
        expected.setValue(QLatin1String(key), model->property(key));
}

void WalkFirstDay::currencySheetTwiceOnTheReports()
{
    // The currency is changed, and then changed back through the same sheet: it comes up
    // whole each time.
    AppDriver &d = *m_d;
    QQuickItem *reports = d.named("ReportsView");
    QVERIFY(reports);
    QObject *model = reports->property("viewModel").value<QObject *>();
    const QString first = model->property("currency").toString();
    for (const QString &currency : {QStringLiteral("EUR"), first}) {
        DRIVE(d, d.clickNamed("currencyButton", reports));
        QObject *sheet = d.overlayNamed("currencySheet");
        QVERIFY2(sheet, qPrintable(d.lastError()));
        QTRY_VERIFY(sheet->property("opened").toBool());
        auto *content = sheet->property("contentItem").value<QQuickItem *>();
        const QRectF box = content->mapRectToScene(content->boundingRect());
        QVERIFY2(
            box.top() >= 0 && box.bottom() <= d.window()->height() + 1,
            qPrintable(
                QStringLiteral("the sheet lies at %1 to %2").arg(box.top()).arg(box.bottom())));
        QVERIFY(!d.grab(QStringLiteral("reports-currency-sheet-") + currency).isEmpty());
        DRIVE(d, d.clickNamed(QStringLiteral("currency_") + currency, content));
        QTRY_COMPARE(model->property("currency").toString(), currency);
        QTRY_VERIFY(!sheet->property("visible").toBool());
    }
    QCOMPARE(d.path(), m_shell);
}

void WalkFirstDay::clientDocuments()
{
    AppDriver &d = *m_d;
    DRIVE(d, d.clickNamed("clientRow_0"));
    DRIVE(d, d.waitForTop("ClientInvoicesListView"));
    QVERIFY(d.named("invoiceRow_0"));
    d.grab("client-documents");

    // With a row's paid menu open, either desktop Back closes the menu and the list stays.
    const QStringList documents = d.path();
    for (const AppDriver::Back how : {AppDriver::Back::mouseButton, AppDriver::Back::altLeft}) {
        DRIVE(d, d.clickNamed("status", d.named("invoiceRow_0")));
        QObject *menu = d.overlayNamed("statusMenu");
        QVERIFY2(menu, qPrintable(d.lastError()));
        QTRY_VERIFY(menu->property("opened").toBool());
        if (how == AppDriver::Back::mouseButton)
            QVERIFY(!d.grab("client-documents-row-menu").isEmpty());
        d.desktopBack(how);
        QTRY_VERIFY(!menu->property("visible").toBool());
        DRIVE(d, d.settle());
        QCOMPARE(d.path(), documents);
    }
    QVERIFY(!d.grab("client-documents-after-back").isEmpty());
    DRIVE(d, d.clickAccessible("Back"));
    DRIVE(d, d.waitForPath(m_shell));
}

void WalkFirstDay::profileFromSettings()
{
    AppDriver &d = *m_d;
    DRIVE(d, d.clickNamed("tab:Settings"));
    DRIVE(d, d.clickNamed("row:profile"));
    DRIVE(d, d.waitForTop("BusinessProfileView"));
    QVERIFY(d.accessible("Change the logo"));
    QCOMPARE(AppDriver::textOf(d.named("input", d.named("field:ownerName"))), Day::owner);
    d.grab("profile-editing");
    DRIVE(d, d.clickAccessible("Back"));
    DRIVE(d, d.waitForPath(m_shell));
}

void WalkFirstDay::desktopBackAsksOnAChangedForm()
{
    // A new client with its name and e-mail typed: the desktop Back asks first, as the
    // form's own back button does, and nothing is lost; while the alert is up, neither
    // desktop Back does anything.
    AppDriver &d = *m_d;
    const QStringList form = m_shell + QStringList{"ClientsListView", "AddNewClientView"};
    DRIVE(d, d.clickNamed("tab:Settings"));
    DRIVE(d, d.clickNamed("row:clients"));
    DRIVE(d, d.waitForPath(m_shell + QStringList{"ClientsListView"}));
    DRIVE(d, d.clickNamed("addNewClientButton"));
    DRIVE(d, d.waitForPath(form));
    DRIVE(d, d.typeNamed("field:clientName", Day::keyboardClient));
    DRIVE(d, d.typeNamed("field:email", Day::keyboardClientMail));

    d.desktopBack(AppDriver::Back::mouseButton);
    QObject *alert = d.overlayNamed("leaveAlert");
    QVERIFY(alert);
    QTRY_VERIFY(alert->property("shown").toBool());
    QTRY_COMPARE(alert->property("opacity").toReal(), 1.0);
    QTRY_VERIFY(isOpened(alert));
    QVERIFY(!d.grab("desktop-back-leave-alert").isEmpty());
    for (const AppDriver::Back how : {AppDriver::Back::altLeft, AppDriver::Back::mouseButton}) {
        d.desktopBack(how);
        DRIVE(d, d.settle());
        QCOMPARE(d.path(), form);
        QVERIFY(alert->property("shown").toBool());
    }
    QCOMPARE(AppDriver::textOf(d.named("input", d.named("field:clientName"))), Day::keyboardClient);
    QCOMPARE(AppDriver::textOf(d.named("input", d.named("field:email"))), Day::keyboardClientMail);
}

void WalkFirstDay::keyboardOnFormAndAlert()
{
    AppDriver &d = *m_d;
    const QStringList list = m_shell + QStringList{"ClientsListView"};
    const QStringList form = list + QStringList{"AddNewClientView"};
    QObject *alert = d.overlayNamed("leaveAlert");
    QVERIFY(alert);
    QVERIFY(alert->property("shown").toBool());
    // Escape closes the alert and keeps the form as it was.
    d.press(Qt::Key_Escape);
    QTRY_VERIFY(!alert->property("shown").toBool());
    QCOMPARE(d.path(), form);
    QCOMPARE(AppDriver::textOf(d.named("input", d.named("field:email"))), Day::keyboardClientMail);

    // Tab and Shift+Tab go from row to row, and the focus frame marks the row with active focus.
    DRIVE(d, d.click(d.named("input", d.named("field:clientName"))));
    d.press(Qt::Key_Tab);
    DRIVE(d, d.waitForActiveFocus(d.named("field:email")));
    d.press(Qt::Key_Tab);
    QQuickItem *phone = d.named("field:phoneNumber");
    DRIVE(d, d.waitForActiveFocus(phone));
    for (const QChar c : Day::keyboardClientPhone)
        QTest::keyClick(d.window(), c.toLatin1());
    QCOMPARE(AppDriver::textOf(d.named("input", phone)), Day::keyboardClientPhone);
    QCOMPARE(phone->property("borderColor").value<QColor>(), QColor("#4663FF"));
    QVERIFY(!d.grab("keyboard-tab-ring").isEmpty());
    d.press(Qt::Key_Backtab, Qt::ShiftModifier);
    DRIVE(d, d.waitForActiveFocus(d.named("field:email")));

    // Return on the alert is its default button: "Save", which stores the client.
    d.desktopBack(AppDriver::Back::altLeft);
    QTRY_VERIFY(alert->property("shown").toBool());
    QTRY_VERIFY(isOpened(alert));
    d.press(Qt::Key_Return);
    DRIVE(d, d.waitForPath(list));
    QVERIFY(d.withText(Day::keyboardClient));

    // Return in the form's last row shown is its main button.
    DRIVE(d, d.clickNamed("addNewClientButton"));
    DRIVE(d, d.waitForPath(form));
    DRIVE(d, d.typeNamed("field:clientName", Day::keyboardClient + QStringLiteral(" II")));
    DRIVE(d, d.typeNamed("field:email", Day::keyboardClientMail));
    DRIVE(d, d.click(d.named("input", d.named("field:bankDetails"))));
    d.press(Qt::Key_Return);
    DRIVE(d, d.waitForPath(list));
    QVERIFY(d.withText(Day::keyboardClient + QStringLiteral(" II")));
    QVERIFY(!d.grab("keyboard-clients").isEmpty());
    DRIVE(d, d.clickAccessible("Back"));
    DRIVE(d, d.waitForPath(m_shell));
}

void WalkFirstDay::dueDateWithTheWheel()
{
    // A new invoice's due date set with the mouse wheel alone: a notch down on the month
    // wheel and one on the year wheel make it a month and a year later, and the form under
    // the picker stays where it was. The editor is then left, storing nothing.
    AppDriver &d = *m_d;
    const int invoices = CoreDataManager::shared()->fetchInvoices().size();
    DRIVE(d, d.clickNamed("tab:Invoices"));
    DRIVE(d, d.clickNamed("createInvoiceButton"));
    DRIVE(d, d.waitForPath(m_shell + QStringList{"CreateInvoiceView"}));
    fillEditor();
    if (QTest::currentTestFailed())
        return;
    QObject *editor = d.currentPage()->property("viewModel").value<QObject *>();
    QVERIFY(editor);
    const QDate before = editor->property("dueDate").toDateTime().date();
    QQuickItem *form = d.named("form");
    QVERIFY(form);
    // The form can scroll, so a wheel let through would move it.
    QVERIFY(form->property("contentHeight").toReal() > form->height());
    DRIVE(d, d.clickNamed("dueDateRow"));
    QTRY_VERIFY(editor->property("showDueDatePicker").toBool());
    // The picker takes the wheel once it is wholly open.
    QTRY_VERIFY(isOpened(d.overlayNamed("dueDatePicker")));
    const qreal formAt = form->property("contentY").toReal();
    for (const char *name : {"monthWheel", "yearWheel"}) {
        QQuickItem *wheel = d.named(QLatin1String(name));
        QVERIFY(wheel);
        // The picker has grown to its full size and shows the date.
        QTRY_VERIFY(qAbs(wheel->mapToScene(QPointF(wheel->width(), 0)).x() -
                         wheel->mapToScene(QPointF(0, 0)).x() - wheel->width()) < 0.01);
        QTRY_VERIFY(wheel->parentItem()->parentItem()->property("ready").toBool());
        DRIVE(d, d.turnWheel(wheel, -120));
    }
    // The month wheel goes round within the year; a day the new month lacks becomes its last.
    const int month = before.month() % 12 + 1;
    const int year = before.year() + 1;
    const QDate expected(year, month,
                         std::min({before.day(), QDate(year - 1, month, 1).daysInMonth(),
                                   QDate(year, month, 1).daysInMonth()}));
    QCOMPARE(editor->property("dueDate").toDateTime().date(), expected);
    QCOMPARE(form->property("contentY").toReal(), formAt);
    // Each wheel has come to rest with its value on the band.
    for (const char *name : {"monthWheel", "dayWheel", "yearWheel"}) {
        QQuickItem *wheel = d.named(QLatin1String(name));
        QVERIFY(wheel);
        QTRY_VERIFY2(
            [wheel] {
                auto *current = wheel->property("currentItem").value<QQuickItem *>();
                return current &&
                       qAbs(current->mapToItem(wheel, QPointF(0, current->height() / 2)).y() -
                            wheel->height() / 2) < 2;
            }(),
            name);
    }
    QVERIFY(!d.grab("due-date-wheel").isEmpty());
    d.press(Qt::Key_Escape);
    QTRY_VERIFY(!editor->property("showDueDatePicker").toBool());
    QTRY_VERIFY(!d.findNamed(QStringLiteral("monthWheel")));
    QCOMPARE(AppDriver::textOf(d.named("dueDateRow")), DateFormatter::displayDate(expected));
    QVERIFY(!d.grab("due-date-set").isEmpty());
    DRIVE(d, d.clickAccessible("Back"));
    DRIVE(d, d.waitForPath(m_shell));
    QCOMPARE(CoreDataManager::shared()->fetchInvoices().size(), invoices);
}

// Counts the presses, clicks and turns of the mouse (and touches) the window gets.
class MouseCounter : public QObject
{
public:
    explicit MouseCounter(QObject *window) { window->installEventFilter(this); }
    int count = 0;

protected:
    bool eventFilter(QObject *, QEvent *event) override
    {
        switch (event->type()) {
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonRelease:
        case QEvent::MouseButtonDblClick:
        case QEvent::Wheel:
        case QEvent::TouchBegin:
        case QEvent::TabletPress:
            ++count;
            break;
        default:
            break;
        }
        return false;
    }
};

// An invoice made, saved, previewed, sent, marked paid and deleted with the keyboard alone:
// Tab to each control in turn, Return to press it, Up and Down in the lists, the menu and
// the sheet, the arrows on the date wheels. The window gets no mouse event on the way.
void WalkFirstDay::invoiceByKeyboardAlone()
{
    AppDriver &d = *m_d;
    const int invoices = CoreDataManager::shared()->fetchInvoices().size();
    QCOMPARE(d.path(), m_shell);
    MouseCounter mouse(d.window());

    DRIVE(d, d.keyToNamed("tab:Invoices"));
    d.press(Qt::Key_Return);
    DRIVE(d, d.waitForTabBar());
    DRIVE(d, d.keyToNamed("createInvoiceButton"));
    QVERIFY(!d.grab("keys-create-invoice").isEmpty());
    d.press(Qt::Key_Return);
    DRIVE(d, d.waitForPath(m_shell + QStringList{"CreateInvoiceView"}));
    const QStringList editorPath = d.path();
    QObject *editor = d.currentPage()->property("viewModel").value<QObject *>();
    QVERIFY(editor);

    // Both dates: Down turns the month wheel a month on, Right then Down the day wheel.
    const QDate invoiceDate = editor->property("invoiceDate").toDateTime().date();
    DRIVE(d, d.keyToNamed("invoiceDateRow"));
    d.press(Qt::Key_Return);
    QTRY_VERIFY(editor->property("showInvoiceDatePicker").toBool());
    QTRY_VERIFY(d.findNamed(QStringLiteral("wheels")) &&
                d.findNamed(QStringLiteral("wheels"))->property("ready").toBool());
    d.press(Qt::Key_Down);
    QTRY_COMPARE(editor->property("invoiceDate").toDateTime().date().month(),
                 invoiceDate.addMonths(1).month());
    QVERIFY(!d.grab("keys-invoice-date").isEmpty());
    d.press(Qt::Key_Return);
    QTRY_VERIFY(!editor->property("showInvoiceDatePicker").toBool());
    // Gone, the card restores focus to the row that opened it.
    DRIVE(d, d.waitForActiveFocus(d.named("invoiceDateRow")));

    const QDate dueDate = editor->property("dueDate").toDateTime().date();
    DRIVE(d, d.keyToNamed("dueDateRow", Qt::Key_Tab, 3));
    d.press(Qt::Key_Return);
    QTRY_VERIFY(editor->property("showDueDatePicker").toBool());
    QTRY_VERIFY(d.findNamed(QStringLiteral("wheels")) &&
                d.findNamed(QStringLiteral("wheels"))->property("ready").toBool());
    d.press(Qt::Key_Right);
    d.press(Qt::Key_Up);
    QTRY_VERIFY(editor->property("dueDate").toDateTime().date() != dueDate);
    QCOMPARE(editor->property("dueDate").toDateTime().date().month(), dueDate.month());
    d.press(Qt::Key_Return);
    QTRY_VERIFY(!editor->property("showDueDatePicker").toBool());
    DRIVE(d, d.waitForActiveFocus(d.named("dueDateRow")));

    // The currency: Down through the sheet's rows to EUR, Return chooses it.
    DRIVE(d, d.keyToNamed("currencyRow", Qt::Key_Tab, 3));
    d.press(Qt::Key_Return);
    QTRY_VERIFY(d.overlayNamed("currencySheet"));
    DRIVE(d, d.keyToNamed("currency_EUR", Qt::Key_Down, 200));
    QVERIFY(!d.grab("keys-currency-sheet").isEmpty());
    d.press(Qt::Key_Return);
    QTRY_COMPARE(editor->property("currency").toString(), QStringLiteral("EUR"));
    DRIVE(d, d.waitForActiveFocus(d.named("currencyRow")));
    // And back to the catalogue's currency: the sheet opens again, Up goes to USD.
    d.press(Qt::Key_Space);
    QTRY_VERIFY(d.overlayNamed("currencySheet"));
    QTRY_VERIFY(d.named("currency_EUR")->isEnabled());
    DRIVE(d, d.keyToNamed("currency_EUR", Qt::Key_Down, 200));
    DRIVE(d, d.keyToNamed("currency_USD", Qt::Key_Up, 3));
    d.press(Qt::Key_Enter);
    QTRY_COMPARE(editor->property("currency").toString(), QStringLiteral("USD"));
    DRIVE(d, d.waitForActiveFocus(d.named("currencyRow")));

    // A client or an item, from its list: Tab to the editor's row and Return open the list,
    // Tab enters it, Down goes from row to row to the one named, Return chooses it.
    const auto chooseFromList = [&](const QString &opener, int tabs, const QString &list,
                                    const QString &rowPrefix, const QString &name,
                                    const QString &grab) {
        if (!d.keyToNamed(opener, Qt::Key_Tab, tabs))
            return false;
        d.press(Qt::Key_Return);
        if (!d.waitForPath(editorPath + QStringList{list}) ||
            !d.keyTo([&](QQuickItem *item) { return item->objectName().startsWith(rowPrefix); },
                     QStringLiteral("a row of ") + list) ||
            !d.keyToAccessible(name, Qt::Key_Down, 20) || d.grab(grab).isEmpty())
            return false;
        d.press(Qt::Key_Return);
        return d.waitForPath(editorPath);
    };
    DRIVE(d, chooseFromList("billToRow", 6, "ClientsListView", "clientRow:", Day::client,
                            "keys-choose-client"));
    QTRY_VERIFY(d.withText(Day::client, d.named("billToRow")));
    DRIVE(d, chooseFromList("addItemButton", 10, "ItemsServicesListView", "line_", Day::item,
                            "keys-choose-item"));
    DRIVE(d, d.named("line_0"));
    QVERIFY(!d.grab("keys-editor-filled").isEmpty());

    // Saved from the template chooser, in the next template.
    DRIVE(d, d.keyToNamed("createButton"));
    d.press(Qt::Key_Return);
    DRIVE(d, d.waitForTop("ChooseTemplateView"));
    QObject *chooser = d.currentPage()->property("viewModel").value<QObject *>();
    const int templateIndex = chooser->property("templateIndex").toInt();
    DRIVE(d, d.keyToNamed("carousel"));
    d.press(Qt::Key_Right);
    QTRY_COMPARE(chooser->property("templateIndex").toInt(), templateIndex + 1);
    QVERIFY(!d.grab("keys-template").isEmpty());
    DRIVE(d, d.keyToNamed("saveButton"));
    d.press(Qt::Key_Return);
    DRIVE(d, d.waitForTop("PreviewView"));
    QTRY_COMPARE(CoreDataManager::shared()->fetchInvoices().size(), invoices + 1);
    QObject *preview = d.currentPage()->property("viewModel").value<QObject *>();
    QVERIFY(preview);
    auto *invoice = preview->property("invoiceEntity").value<QObject *>();
    QVERIFY(invoice);
    QCOMPARE(invoice->property("currency").toString(), QStringLiteral("USD"));
    QCOMPARE(invoice->property("invoiceDate").toDateTime().date(),
             editor->property("invoiceDate").toDateTime().date());
    QCOMPARE(invoice->property("dueDate").toDateTime().date(),
             editor->property("dueDate").toDateTime().date());
    QVERIFY(invoice->property("invoiceDate").toDateTime().date() != invoiceDate);

    // Sent: the mail program gets the message with the PDF.
    QSignalSpy handedOff(ContactSheet::shared().composer(), &MailComposer::finished);
    DRIVE(d, d.keyToNamed("sendButton"));
    d.press(Qt::Key_Return);
    QTRY_COMPARE_WITH_TIMEOUT(handedOff.count(), 1, 10000);
    QVERIFY(
        m_mail.recordedArguments().last().startsWith(QStringLiteral("mailto:") + Day::clientMail));
    QCOMPARE(d.top(), QStringLiteral("PreviewView"));

    // Marked paid through its menu: Down to "Paid", Return.
    QVERIFY(!preview->property("isPaid").toBool());
    DRIVE(d, d.keyToNamed("paidCapsule", Qt::Key_Backtab));
    d.press(Qt::Key_Return);
    QTRY_VERIFY(d.overlayNamed("paidMenu"));
    DRIVE(d, d.keyToNamed("paidEntry", Qt::Key_Down, 3));
    QVERIFY(!d.grab("keys-paid-menu").isEmpty());
    d.press(Qt::Key_Return);
    QTRY_VERIFY(preview->property("isPaid").toBool());

    // Deleted: the confirmation's default is Cancel, so Tab to "Delete" and press it.
    DRIVE(d, d.keyToNamed("deleteButton"));
    d.press(Qt::Key_Return);
    QTRY_VERIFY(preview->property("isShowDeleteAlert").toBool());
    DRIVE(d, d.keyToNamed("alertConfirm", Qt::Key_Tab, 4));
    QVERIFY(!d.grab("keys-delete").isEmpty());
    d.press(Qt::Key_Return);
    DRIVE(d, d.waitForPath(m_shell));
    QTRY_COMPARE(CoreDataManager::shared()->fetchInvoices().size(), invoices);
    QCOMPARE(mouse.count, 0);
}

// The second start: a fresh process on the same folders.
class WalkSecondStart : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void init()
    {
        if (m_failed)
            QSKIP("an earlier step of the second start failed");
    }
    void cleanup() { m_failed = m_failed || QTest::currentTestFailed(); }
    void startsOnTheTabShell();
    void invoicesOnScreenAtStart();
    void listsAsStored();
    void paidInvoiceWithItsPdf();
    void reportsAsBefore();
    void clientDocumentsAsBefore();
    void profileAsStored();

private:
    bool m_failed = false;
    QSettings m_expected{expectationsFile(), QSettings::IniFormat};
    FakeRemoteConfigClient m_remote;
    std::unique_ptr<Start> m_start;
    std::unique_ptr<AppDriver> m_d;
};

void WalkSecondStart::initTestCase()
{
    QVERIFY(QFile::exists(QStandardPaths::writableLocation(QStandardPaths::AppDataLocation)));
    m_remote.value = R"({"enabledAppRatingRequest": false})";
    m_start = std::make_unique<Start>(&m_remote);
    QCOMPARE(m_start->lockResult, InstanceLock::Result::acquired);
    QVERIFY(m_start->app->isLoaded());
    QQuickWindow *window = m_start->window();
    QVERIFY(QTest::qWaitForWindowExposed(window));
    m_d = std::make_unique<AppDriver>(window, artifactsDir);
    m_d->setGrabCount(50);
}

void WalkSecondStart::cleanupTestCase()
{
    m_d.reset();
    m_start.reset();
}

void WalkSecondStart::startsOnTheTabShell()
{
    AppDriver &d = *m_d;
    QVERIFY(AppStorage::flag(AppStorage::isOnboardingCompletedKey()));
    QVERIFY(AppStorage::flag(AppStorage::isCreatedBusinessProfileKey()));
    DRIVE(d, d.waitForPath({"TabBarView"}));
}

// The Invoices page as the start leaves it, before any other tab was opened: the segment
// control at the top of the page and the newest invoice's row drawn right under it.
void WalkSecondStart::invoicesOnScreenAtStart()
{
    AppDriver &d = *m_d;
    QQuickItem *page = d.named("InvoicesView");
    QVERIFY(page);
    QQuickItem *segments = d.named("invoiceSegments", page);
    QVERIFY(segments);
    // The row is shown once the lists are read, and fully once it has faded in.
    const auto shownOpacity = [](const QQuickItem *item) {
        qreal opacity = 1;
        for (const QQuickItem *at = item; at; at = at->parentItem())
            opacity *= at->isVisible() ? at->opacity() : 0;
        return opacity;
    };
    QQuickItem *row = nullptr;
    QTRY_VERIFY_WITH_TIMEOUT((row = d.findNamed("documentRow_0", page)) &&
                                 shownOpacity(row) > 0.99 && row->height() > 0,
                             5000);
    const QRectF pageBox = page->mapRectToScene(page->boundingRect());
    const QRectF segmentBox = segments->mapRectToScene(segments->boundingRect());
    const QRectF rowBox = row->mapRectToScene(row->boundingRect());
    // The segment control keeps its place at the top, 24 below the page's top edge.
    QCOMPARE(qRound(segmentBox.top() - pageBox.top()), 24);
    // The row starts under it, past the list's own top margin, and lies inside the page.
    QVERIFY2(rowBox.top() >= segmentBox.bottom() && rowBox.top() - segmentBox.bottom() <= 32,
             qPrintable(QStringLiteral("the row's top is %1 below the segments")
                            .arg(rowBox.top() - segmentBox.bottom())));
    QVERIFY(pageBox.contains(rowBox));
    QVERIFY(rowBox.height() >= 48);
    QQuickItem *title = d.findNamed("title", row);
    QVERIFY(title);
    QVERIFY(AppDriver::isShown(title));
    QCOMPARE(AppDriver::textOf(title), Day::client);
    QVERIFY(!d.grab("again-invoices-at-start").isEmpty());
}

void WalkSecondStart::listsAsStored()
{
    AppDriver &d = *m_d;
    DRIVE(d, d.clickNamed("tab:Invoices"));
    QVERIFY(d.named("documentRow_0"));
    QVERIFY(d.named("documentRow_1"));
    QVERIFY(!d.findNamed("documentRow_2"));
    // The tab bar's capsule slides to the chosen tab first.
    DRIVE(d, d.waitForTabBar());
    d.grab("again-invoices");
    // Paid, then unpaid: one each.
    const struct
    {
        int segment;
        const char *number;
    } segments[] = {{1, "paidNumber"}, {2, "convertedNumber"}};
    for (const auto &segment : segments) {
        DRIVE(d, d.clickNamed(QStringLiteral("segment_%1").arg(segment.segment),
                              d.named("InvoicesView")));
        const QString number = m_expected.value(segment.number).toString();
        QVERIFY(!number.isEmpty());
        // The list lays out its rows anew once it is next polished: until then the rows of
        // the segment before may still stand there.
        const auto firstNumber = [&d] {
            QQuickItem *row = d.findNamed("documentRow_0");
            auto *entity = row ? row->property("entity").value<QObject *>() : nullptr;
            return entity ? entity->property("invoiceNumber").toString() : QString();
        };
        QTRY_COMPARE(firstNumber(), number);
        QTRY_VERIFY(!d.findNamed("documentRow_1"));
        QCOMPARE(firstNumber(), number);
    }
    DRIVE(d, d.clickNamed("tab:Estimates"));
    QVERIFY(d.named("estimatesEmpty"));
    // The tab bar's capsule slides to the chosen tab first.
    DRIVE(d, d.waitForTabBar());
    d.grab("again-estimates");
}

void WalkSecondStart::paidInvoiceWithItsPdf()
{
    AppDriver &d = *m_d;
    DRIVE(d, d.clickNamed("tab:Invoices"));
    DRIVE(d, d.clickNamed("segment_1", d.named("InvoicesView")));
    DRIVE(d, d.clickNamed("documentRow_0"));
    DRIVE(d, d.waitForPath({"TabBarView", "PreviewView"}));
    QObject *preview = d.currentPage()->property("viewModel").value<QObject *>();
    QVERIFY(preview->property("isPaid").toBool());
    QVERIFY(d.accessible("Paid"));
    QTRY_VERIFY(preview->property("isPdfFound").toBool());
    const QString pdf = preview->property("pdfFilePath").toUrl().toLocalFile();
    QVERIFY2(QFile::exists(pdf), qPrintable(pdf));
    const QString text = pdfText(pdf);
    QVERIFY2(text.contains(Day::client), qPrintable(text));
    QVERIFY(text.contains(Day::item));
    QVERIFY(text.contains(Day::service));
    QVERIFY(text.contains(m_expected.value("paidNumber").toString()));
    d.grab("again-preview");
    DRIVE(d, d.clickAccessible("Back"));
    DRIVE(d, d.waitForPath({"TabBarView"}));
}

void WalkSecondStart::reportsAsBefore()
{
    AppDriver &d = *m_d;
    DRIVE(d, d.clickNamed("tab:Reports"));
    QQuickItem *reports = d.named("ReportsView");
    QVERIFY(reports);
    QObject *model = reports->property("viewModel").value<QObject *>();
    QTRY_COMPARE(model->property("totalInvoiceCount").toInt(), 2);
    for (const char *key :
         {"formattedTotal", "formattedPaidTotal", "formattedUnpaidTotal", "dateRangeText"})
        QCOMPARE(model->property(key).toString(), m_expected.value(QLatin1String(key)).toString());
    // The tab bar's capsule slides to the chosen tab first.
    DRIVE(d, d.waitForTabBar());
    d.grab("again-reports");
}

void WalkSecondStart::clientDocumentsAsBefore()
{
    AppDriver &d = *m_d;
    DRIVE(d, d.clickNamed("clientRow_0"));
    DRIVE(d, d.waitForPath({"TabBarView", "ClientInvoicesListView"}));
    QVERIFY(d.named("invoiceRow_0"));
    QVERIFY(d.named("invoiceRow_1"));
    d.grab("again-client-documents");
    DRIVE(d, d.clickAccessible("Back"));
    DRIVE(d, d.waitForPath({"TabBarView"}));
}

void WalkSecondStart::profileAsStored()
{
    AppDriver &d = *m_d;
    DRIVE(d, d.clickNamed("tab:Settings"));
    DRIVE(d, d.clickNamed("row:profile"));
    DRIVE(d, d.waitForPath({"TabBarView", "BusinessProfileView"}));
    QVERIFY(d.accessible("Change the logo"));
    QCOMPARE(AppDriver::textOf(d.named("input", d.named("field:ownerName"))), Day::owner);
    QCOMPARE(AppDriver::textOf(d.named("input", d.named("field:mail"))), Day::ownerMail);
    d.grab("again-profile");
    DRIVE(d, d.clickAccessible("Back"));
    DRIVE(d, d.waitForPath({"TabBarView"}));
}

int main(int argc, char *argv[])
{
    QStringList arguments;
    for (int i = 0; i < argc; ++i)
        arguments << QString::fromLocal8Bit(argv[i]);
    const bool second = arguments.removeAll(secondStartArgument) > 0;

    // The data and settings folders, set before anything reads them.
    std::unique_ptr<QTemporaryDir> home;
    if (!second) {
        home = std::make_unique<QTemporaryDir>();
        if (!home->isValid())
            return 2;
        qputenv("XDG_DATA_HOME", QFile::encodeName(home->filePath("data")));
        qputenv("XDG_CONFIG_HOME", QFile::encodeName(home->filePath("config")));
        qputenv("XDG_CACHE_HOME", QFile::encodeName(home->filePath("cache")));
        qputenv("QUORVEL_WALK_HOME", QFile::encodeName(home->path()));
    }
    qputenv("QT_QPA_PLATFORM", "offscreen");

    QuorvelApp::describe();
    QGuiApplication application(argc, argv);
    QDir().mkpath(artifactsDir);

    std::vector<QByteArray> storage;
    std::vector<char *> args;
    for (const QString &argument : std::as_const(arguments))
        storage.push_back(argument.toLocal8Bit());
    for (QByteArray &bytes : storage)
        args.push_back(bytes.data());

    if (second) {
        WalkSecondStart test;
        return QTest::qExec(&test, int(args.size()), args.data());
    }
    int result = 0;
    {
        WalkFirstDay test(home->path());
        result = QTest::qExec(&test, int(args.size()), args.data());
    }
    if (result != 0)
        return result;
    // The first start is gone (window, lock); the second runs in a process of its own, as
    // the program would, since the store lives as long as its process.
    QProcess again;
    again.setProcessChannelMode(QProcess::ForwardedChannels);
    again.start(QCoreApplication::applicationFilePath(), {secondStartArgument});
    if (!again.waitForFinished(60000))
        return 3;
    return again.exitStatus() == QProcess::NormalExit ? again.exitCode() : 4;
}

#include "tst_walk.moc"
