#include "../support/AppDriver.h"
#include "../support/FakeMailComposer.h"
#include "../support/RecordingOpener.h"
#include "AppWindowFixture.h"
#include "BusinessProfileInput.h"
#include "ContactSheet.h"
#include "Coordinator.h"
#include "CoreDataManager.h"
#include "FileManagerPDFService.h"
#include "InvoiceDataBaseService.h"
#include "InvoiceEntity.h"
#include "InvoiceInput.h"
#include "ItemServiceEntity.h"
#include "ItemServiceInput.h"
#include "PreviewViewModel.h"
#include "UrlOpener.h"

#include <QDir>
#include <QGuiApplication>
#include <QQuickItem>
#include <QQuickWindow>
#include <QScopeGuard>
#include <QStyleHints>
#include <QTemporaryDir>
#include <QTest>

#include <algorithm>
#include <functional>

// A double- or triple-click on a command of the real window acts once: one mail, one link
// opened, one copy, one row stored, changed or deleted, one screen pushed; the later presses
// of the burst reach nothing else either. A control that counts clicks counts each, and a
// text field still selects a word or its line.

namespace {

// The desktop's mail program as the hand-off sees it: it takes the message over and is done
// at once (as xdg-email is), so the presenter is free for the next request straight away.
class HandingOffComposer : public FakeMailComposer
{
public:
    void compose(const Message &message) override
    {
        FakeMailComposer::compose(message);
        QMetaObject::invokeMethod(
            this, [this] { answer(Result::saved); }, Qt::QueuedConnection);
    }
};

// Another press `gap` ms after the one before by the events' clock (QTest moves its clock on
// by its own double-click interval after each release, so that clicks do not pair).
void clickAgain(QWindow *window, QPoint at, int gap)
{
    QTest::lastMouseTimestamp -= QTest::mouseDoubleClickInterval;
    QTest::mouseClick(window, Qt::LeftButton, {}, at, gap);
}

} // namespace

class tst_CommandBursts : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void oneActionPerBurst_data();
    void oneActionPerBurst();
    void countingControlCountsEachClick_data();
    void countingControlCountsEachClick();
    void textFieldSelects_data();
    void textFieldSelects();

public:
    // A command of the app: how the owner gets to it, and what it has done so far.
    struct Command
    {
        const char *tag;
        // Brings the screen up (with what the command needs opened) and returns the control;
        // null with the driver's error when it cannot.
        std::function<QQuickItem *(tst_CommandBursts &)> prepare;
        // A measure that each action of the command moves on by one (mails handed off, rows
        // stored, screens on the path); read once it is prepared, and after.
        std::function<int(tst_CommandBursts &)> measure;
        // Where on the control the owner clicks, when not in its middle: the point over which
        // `landsOn` comes once the first click has done its work, so that a later press that
        // got through would reach that command.
        std::function<QPoint(tst_CommandBursts &, QQuickItem *)> aim = {};
        // The command that lies under the pointer once the first click has come to rest (the
        // start of its object name); empty where nothing that acts comes there.
        const char *landsOn = "";
    };
    static const QList<Command> &commands();

    AppDriver &d() { return *m_d; }
    bool show(const QString &screen, const QVariantMap &arguments, const QString &tab = {});
    // Clicks through the object names, each once it has come to rest.
    bool clickThrough(const QStringList &names);
    // The preview of a document with a PDF of its own, its links counted by the stand-in.
    QQuickItem *preview(InvoiceEntity *document);
    InvoiceEntity *storeDocument(bool isInvoice);
    bool fillAndShow(const QString &form, const QList<std::pair<QString, QString>> &fields);
    // Whatever the first click set going has come to rest: the stack, the overlays, and a
    // mail hand-off.
    bool settle();
    QStringList shownOverlays() const;

    AppWindowFixture m_app;
    QQuickWindow *m_window = nullptr;
    std::unique_ptr<AppDriver> m_d;
    HandingOffComposer m_mail;
    RecordingOpener m_opener;
    QTemporaryDir m_copies;
    int m_copyNames = 0;
    QPointer<InvoiceEntity> m_document;
    QPointer<PreviewViewModel> m_preview;
};

void tst_CommandBursts::initTestCase()
{
    const QString failed = m_app.start();
    QVERIFY2(failed.isEmpty(), qPrintable(failed));
    m_window = m_app.window();
    m_d = std::make_unique<AppDriver>(m_window,
                                      QStringLiteral(QUORVEL_ARTIFACTS_DIR "/command-bursts"));
    DRIVE(*m_d, m_d->waitForPath({Coordinator::tabBarViewId()}));
    const QString notStored = m_app.storeClientAndInvoice();
    QVERIFY2(notStored.isEmpty(), qPrintable(notStored));
    // A business profile complete enough for an editor to create a document.
    BusinessProfileInput profile;
    profile.ownerName = QStringLiteral("Mara Quill");
    profile.email = QStringLiteral("mara@quill.example");
    QVERIFY(CoreDataManager::shared()->createOrUpdateBusinessProfile(profile));
    ContactSheet::shared().setComposer(&m_mail);
    UrlOpener::setShared(&m_opener);
    QVERIFY(m_copies.isValid());
}

void tst_CommandBursts::cleanupTestCase()
{
    ContactSheet::shared().setComposer(nullptr);
    UrlOpener::setShared(nullptr);
    m_d.reset();
    m_app.stop();
}

bool tst_CommandBursts::show(const QString &screen, const QVariantMap &arguments,
                             const QString &tab)
{
    return d().pushAndShow(screen, m_app.resolved(arguments), tab) && settle();
}

bool tst_CommandBursts::clickThrough(const QStringList &names)
{
    for (const QString &name : names) {
        if (!d().clickNamed(name) || !settle())
            return false;
    }
    return true;
}

InvoiceEntity *tst_CommandBursts::storeDocument(bool isInvoice)
{
    CoreDataManager *store = CoreDataManager::shared();
    ItemServiceInput line;
    line.id = QUuid::createUuid();
    line.name = QStringLiteral("Oak shelf");
    line.price = QStringLiteral("40");
    line.quantity = QStringLiteral("1");
    ItemServiceEntity *item = store->createItemService(line);
    if (!item)
        return nullptr;
    InvoiceInput input;
    input.id = QUuid::createUuid();
    input.client = m_app.client();
    input.number = store->nextInvoiceNumber(isInvoice);
    input.invoiceDate = QDateTime(QDate(2026, 3, 9), QTime(9, 0));
    input.dueDate = input.invoiceDate.addDays(14);
    input.currency = QStringLiteral("USD");
    input.total = 40;
    input.isInvoice = isInvoice;
    input.itemOrServices = {item};
    input.pdfFilePath = FileManagerPDFService().makePDFURL(input.id, !isInvoice);
    FileManagerPDFService::writeAtomically(input.pdfFilePath,
                                           QByteArrayLiteral("%PDF-1.4\n%%EOF\n"));
    return m_document = InvoiceDataBaseService::shared()->createInvoice(input);
}

QQuickItem *tst_CommandBursts::preview(InvoiceEntity *document)
{
    if (!document || !show(QStringLiteral("PreviewView"),
                           {{"invoice", QVariant::fromValue<QObject *>(document)}}))
        return nullptr;
    m_preview = qobject_cast<PreviewViewModel *>(d().viewModelOf({}));
    if (!m_preview)
        return nullptr;
    m_preview->setUrlOpener([this](const QUrl &url) { return m_opener.openUrl(url); });
    return d().currentPage();
}

bool tst_CommandBursts::fillAndShow(const QString &form,
                                    const QList<std::pair<QString, QString>> &fields)
{
    if (!d().waitForTop(form))
        return false;
    for (const auto &[field, text] : fields) {
        if (!d().typeNamed(field, text))
            return false;
    }
    return true;
}

bool tst_CommandBursts::settle()
{
    if (!d().settle() || !d().waitForOverlaysToCome())
        return false;
    return QTest::qWaitFor([] { return !ContactSheet::shared().isContactsShown(); });
}

QStringList tst_CommandBursts::shownOverlays() const
{
    QStringList names;
    m_d->find([&](QQuickItem *item) {
        auto *overlay = item->property("overlay").value<QObject *>();
        if (overlay && overlay->property("visible").toBool() &&
            !overlay->property("isGoing").toBool() && !names.contains(overlay->objectName()))
            names.append(overlay->objectName());
        return false;
    });
    if (m_d->find([](QQuickItem *item) {
            return item->objectName() == QLatin1String("fileDialogListView");
        }))
        names.append(QStringLiteral("file dialog"));
    names.sort();
    return names;
}

namespace {

int storedClients()
{
    return int(CoreDataManager::shared()->fetchClients().size());
}
int storedItems()
{
    return int(CoreDataManager::shared()->fetchItemServices().size());
}
int storedDocuments()
{
    return int(CoreDataManager::shared()->fetchInvoices().size());
}
// A converted estimate becomes an invoice.
int storedInvoices()
{
    const QList<InvoiceEntity *> documents = CoreDataManager::shared()->fetchInvoices();
    return int(std::count_if(documents.begin(), documents.end(),
                             [](const InvoiceEntity *document) { return document->isInvoice(); }));
}
int onPath(const AppDriver &d, const QString &screen)
{
    return int(d.path().count(screen));
}

} // namespace

const QList<tst_CommandBursts::Command> &tst_CommandBursts::commands()
{
    using T = tst_CommandBursts;
    const auto mails = [](T &t) { return int(t.m_mail.composed.size()); };
    const auto opened = [](T &t) { return int(t.m_opener.opened.size()); };
    const auto settingsRow = [](const char *row) {
        return [row](T &t) -> QQuickItem * {
            if (!t.show(Coordinator::tabBarViewId(), {}, QStringLiteral("tab:Settings")))
                return nullptr;
            return t.d().named(QString::fromLatin1(row));
        };
    };
    static const QList<Command> list = {
        {"Send invoice",
         [](T &t) {
             QQuickItem *page = t.preview(t.storeDocument(true));
             return page ? t.d().named(QStringLiteral("sendButton"), page) : nullptr;
         },
         mails},
        // The copy is written on the dialog's Save and the "Copy saved" alert comes at once
        // over the whole window: while it comes every press is held back, and once up its
        // shade takes every press outside its card, whose one button (OK, in the middle of the
        // window) lies some hundred pixels above the dialog's Save, far beyond the double-click
        // distance. No later press of the burst can reach a command here; the row holds that
        // the burst writes one copy and leaves the one alert up.
        {"Save a copy",
         [](T &t) -> QQuickItem * {
             QQuickItem *page = t.preview(t.storeDocument(true));
             if (!page || !t.clickThrough({"shareButton", "saveCopyEntry"}))
                 return nullptr;
             auto *dialog = page->findChild<QObject *>(QStringLiteral("saveCopyDialog"));
             if (!dialog || !QTest::qWaitFor([&] { return dialog->property("visible").toBool(); }))
                 return nullptr;
             dialog->setProperty("currentFolder", QUrl::fromLocalFile(t.m_copies.path()));
             QQuickItem *list = t.d().named(QStringLiteral("fileDialogListView"));
             QQuickItem *popup = list;
             while (popup && !popup->inherits("QQuickPopupItem"))
                 popup = popup->parentItem();
             if (!popup ||
                 !t.d().typeNamed(QStringLiteral("fileNameTextField"),
                                  QStringLiteral("Shelf copy %1").arg(++t.m_copyNames), popup))
                 return nullptr;
             t.d().press(Qt::Key_Return);
             return t.d().withText(QStringLiteral("Save"), popup);
         },
         [](T &t) {
             return int(QDir(t.m_copies.path()).entryList({"*.pdf"}, QDir::Files).size());
         }},
        {"Open in PDF viewer",
         [](T &t) -> QQuickItem * {
             if (!t.preview(t.storeDocument(true)) || !t.clickThrough({"shareButton"}))
                 return nullptr;
             return t.d().named(QStringLiteral("openViewerEntry"));
         },
         opened},
        {"Contact us", settingsRow("row:contact"), mails},
        {"Terms of use", settingsRow("row:terms"), opened},
        {"Privacy policy", settingsRow("row:privacy"), opened},
        {"Rate app", settingsRow("row:rate"), opened},
        {"client form, Add new client",
         [](T &t) -> QQuickItem * {
             if (!t.show(QStringLiteral("ClientsListView"), {{"viewType", "editClient"}}) ||
                 !t.clickThrough({"addNewClientButton"}) ||
                 !t.fillAndShow(QStringLiteral("AddNewClientView"),
                                {{"field:clientName", "Heron Mills"},
                                 {"field:email", "office@heron.example"}}))
                 return nullptr;
             return t.d().named(QStringLiteral("mainButton"), t.d().currentPage());
         },
         [](T &) { return storedClients(); }},
        {"item form, Add new item",
         [](T &t) -> QQuickItem * {
             if (!t.show(QStringLiteral("ItemsServicesListView"),
                         {{"viewType", "editItemsOrServices"}}) ||
                 !t.clickThrough({"addButton"}) ||
                 !t.fillAndShow(QStringLiteral("AddNewItemServiceView"),
                                {{"nameField", "Pine desk"}, {"priceField", "40"}}))
                 return nullptr;
             return t.d().named(QStringLiteral("mainButton"), t.d().currentPage());
         },
         [](T &) { return storedItems(); }},
        // Deleting pops back to the invoice list, whose rows come under the alert's button: a
        // later press would open another invoice.
        {"preview, Delete",
         [](T &t) -> QQuickItem * {
             if (!t.show(Coordinator::tabBarViewId(), {}, QStringLiteral("tab:Invoices")))
                 return nullptr;
             while (storedInvoices() < 8) {
                 if (!t.storeDocument(true))
                     return nullptr;
             }
             if (!t.preview(t.storeDocument(true)) || !t.clickThrough({"deleteButton"}))
                 return nullptr;
             return t.d().named(QStringLiteral("alertConfirm"));
         },
         [](T &) { return -storedDocuments(); },
         {},
         "documentRow_"},
        {"preview, Mark as paid",
         [](T &t) -> QQuickItem * {
             if (!t.preview(t.storeDocument(true)) || !t.clickThrough({"paidCapsule"}))
                 return nullptr;
             return t.d().named(QStringLiteral("paidEntry"));
         },
         [](T &t) { return t.m_document && t.m_document->isPaid() ? 1 : 0; },
         // The "Paid" entry reaches down over the Edit button, which the closed menu bares.
         [](T &t, QQuickItem *entry) {
             QQuickItem *edit = t.d().named(QStringLiteral("editButton"), t.d().currentPage());
             const QRectF over = edit ? entry->mapRectToScene(entry->boundingRect())
                                            .intersected(edit->mapRectToScene(edit->boundingRect()))
                                      : QRectF();
             return over.isEmpty() ? QPoint(-1, -1) : over.center().toPoint();
         },
         "editButton"},
        {"estimate preview, Convert",
         [](T &t) -> QQuickItem * {
             QQuickItem *page = t.preview(t.storeDocument(false));
             return page ? t.d().named(QStringLiteral("convertButton"), page) : nullptr;
         },
         [](T &t) { return onPath(t.d(), QStringLiteral("CreateInvoiceView")); },
         // Low on the button: the editor it opens has its Create Invoice there.
         [](T &, QQuickItem *button) {
             return button->mapToScene(QPointF(button->width() / 2, button->height() - 8))
                 .toPoint();
         },
         "createButton"},
        {"editor, Create Invoice to the chooser",
         [](T &t) -> QQuickItem * {
             if (!t.preview(t.storeDocument(false)) || !t.clickThrough({"convertButton"}) ||
                 !t.d().waitForTop(QStringLiteral("CreateInvoiceView")))
                 return nullptr;
             return t.d().named(QStringLiteral("createButton"), t.d().currentPage());
         },
         [](T &t) { return onPath(t.d(), QStringLiteral("ChooseTemplateView")); }},
        {"chooser, Save",
         [](T &t) -> QQuickItem * {
             if (!t.preview(t.storeDocument(false)) || !t.clickThrough({"convertButton"}) ||
                 !t.d().waitForTop(QStringLiteral("CreateInvoiceView")) ||
                 !t.d().clickNamed(QStringLiteral("createButton"), t.d().currentPage()) ||
                 !t.d().waitForTop(QStringLiteral("ChooseTemplateView")))
                 return nullptr;
             return t.d().named(QStringLiteral("saveButton"), t.d().currentPage());
         },
         [](T &) { return storedInvoices(); }},
    };
    return list;
}

void tst_CommandBursts::oneActionPerBurst_data()
{
    QTest::addColumn<int>("row");
    QTest::addColumn<int>("clicks");
    QTest::addColumn<int>("gap");
    for (int row = 0; row < commands().size(); ++row) {
        for (const int clicks : {2, 3}) {
            for (const int gap : {140, 340})
                QTest::addRow("%s, %s at %d ms", commands().at(row).tag,
                              clicks == 2 ? "double" : "triple", gap)
                    << row << clicks << gap;
        }
    }
}

// The first click of the burst acts; once what it set going has come to rest, each later
// press comes `gap` ms after the one before by the events' clock, at the same point: none
// acts again, and none reaches anything else (no mail, link, screen or overlay more), also
// where the first click has brought another command under the pointer.
void tst_CommandBursts::oneActionPerBurst()
{
    QFETCH(int, row);
    QFETCH(int, clicks);
    QFETCH(int, gap);
    QVERIFY(gap < QGuiApplication::styleHints()->mouseDoubleClickInterval());
    const Command &c = commands().at(row);
    const auto leave = qScopeGuard([&] {
        m_preview = nullptr;
        d().backToTheTabShell();
    });
    const qsizetype mailsBefore = m_mail.composed.size();
    const qsizetype opensBefore = m_opener.opened.size();
    QQuickItem *control = c.prepare(*this);
    QVERIFY2(control, qPrintable(d().lastError()));
    const int before = c.measure(*this);
    const auto actions = [&] { return c.measure(*this) - before; };

    QPoint at;
    if (c.aim) {
        // As the driver's click does: the control shown, fully up and not covered.
        QTRY_VERIFY(AppDriver::isShown(control) && AppDriver::overlayIsUp(control) &&
                    d().isReachable(control));
        at = c.aim(*this, control);
        QQuickItem *takes = d().receiverAt(at);
        while (takes && takes != control)
            takes = takes->parentItem();
        QVERIFY2(takes, qPrintable(AppDriver::describe(d().receiverAt(at))));
        QTest::mouseClick(m_window, Qt::LeftButton, {}, at);
    } else {
        DRIVE(d(), d().click(control));
        at = d().lastClickPoint();
    }
    QTRY_COMPARE(actions(), 1);
    DRIVE(d(), settle());
    if (*c.landsOn) {
        QQuickItem *under = d().receiverAt(at);
        while (under && !under->objectName().startsWith(QLatin1String(c.landsOn)))
            under = under->parentItem();
        QVERIFY2(under, qPrintable(QStringLiteral("%1 is under the pointer, not %2")
                                       .arg(AppDriver::describe(d().receiverAt(at)),
                                            QLatin1String(c.landsOn))));
    }
    const QStringList path = d().path();
    const QStringList overlays = shownOverlays();
    const qsizetype mails = m_mail.composed.size();
    const qsizetype opens = m_opener.opened.size();
    for (int click = 1; click < clicks; ++click) {
        clickAgain(m_window, at, gap);
        DRIVE(d(), settle());
    }
    QCOMPARE(actions(), 1);
    QCOMPARE(d().path(), path);
    QCOMPARE(shownOverlays(), overlays);
    QCOMPARE(m_mail.composed.size(), mails);
    QCOMPARE(m_opener.opened.size(), opens);
    QVERIFY(m_mail.composed.size() - mailsBefore + m_opener.opened.size() - opensBefore <= 1);
}

void tst_CommandBursts::countingControlCountsEachClick_data()
{
    QTest::addColumn<QString>("arrow");
    QTest::addColumn<int>("clicks");
    QTest::addColumn<int>("gap");
    for (const char *arrow : {"nextMonth", "previousMonth"}) {
        for (const int clicks : {2, 3})
            QTest::addRow("%s, %d clicks at 140 ms", arrow, clicks) << arrow << clicks << 140;
    }
}

// The calendar's month arrows count clicks: each click of a double- or triple-click steps a
// month.
void tst_CommandBursts::countingControlCountsEachClick()
{
    QFETCH(QString, arrow);
    QFETCH(int, clicks);
    QFETCH(int, gap);
    const auto leave = qScopeGuard([&] { d().backToTheTabShell(); });
    QVERIFY(show(Coordinator::tabBarViewId(), {}, QStringLiteral("tab:Reports")));
    DRIVE(d(), d().clickNamed(QStringLiteral("periodField")));
    QQuickItem *title = d().named(QStringLiteral("monthTitle"));
    QVERIFY2(title, qPrintable(d().lastError()));
    DRIVE(d(), settle());
    QQuickItem *button = d().named(arrow);
    QVERIFY2(button, qPrintable(d().lastError()));
    QStringList titles{AppDriver::textOf(title)};
    DRIVE(d(), d().click(button));
    const QPoint at = d().lastClickPoint();
    QTRY_VERIFY(AppDriver::textOf(title) != titles.last());
    titles.append(AppDriver::textOf(title));
    for (int click = 1; click < clicks; ++click) {
        clickAgain(m_window, at, gap);
        QTRY_VERIFY2(AppDriver::textOf(title) != titles.last(),
                     qPrintable(QStringLiteral("click %1 stepped no month").arg(click + 1)));
        titles.append(AppDriver::textOf(title));
    }
    QCOMPARE(titles.size(), clicks + 1);
    QCOMPARE(titles.removeDuplicates(), 0);
}

void tst_CommandBursts::textFieldSelects_data()
{
    QTest::addColumn<int>("clicks");
    QTest::addColumn<int>("gap");
    QTest::addColumn<QString>("selected");
    for (const int gap : {140, 340}) {
        QTest::addRow("double-click at %d ms, a word", gap) << 2 << gap << "Walnut";
        QTest::addRow("triple-click at %d ms, the line", gap) << 3 << gap << "Walnut side table";
    }
}

// In a text field the later presses of a burst are the field's own: a double-click selects a
// word, a triple-click the line.
void tst_CommandBursts::textFieldSelects()
{
    QFETCH(int, clicks);
    QFETCH(int, gap);
    QFETCH(QString, selected);
    const auto leave = qScopeGuard([&] { d().backToTheTabShell(); });
    QVERIFY2(show(QStringLiteral("AddNewItemServiceView"), {}), qPrintable(d().lastError()));
    DRIVE(d(), d().typeNamed(QStringLiteral("nameField"), QStringLiteral("Walnut side table")));
    QQuickItem *input = m_window->activeFocusItem();
    QVERIFY(input && input->inherits("QQuickTextInput"));
    QMetaObject::invokeMethod(input, "deselect");
    const QPoint at = input->mapToScene(QPointF(8, input->height() / 2)).toPoint();
    QTest::mouseClick(m_window, Qt::LeftButton, {}, at);
    for (int click = 1; click < clicks; ++click)
        clickAgain(m_window, at, gap);
    QTRY_COMPARE(input->property("selectedText").toString(), selected);
}

QTEST_MAIN(tst_CommandBursts)
#include "tst_commandbursts.moc"
