/*
 * Drives the QML FileChooserDialog end to end, with the desktop QFileDialog it opens. Each test
 * builds a fresh phone-sized QML window in init. open() calls the window's start function and then
 * finds the dialog among the application's top-level widgets. The test types into the dialog's own
 * child widgets by their object names, accepts or cancels, and checks what the QML side reports:
 * the chosen URL, the dismissal count, and where active focus went. Screenshots are written to the
 * build's artifacts folder.
 */
#include "KeyboardFocus.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QDialogButtonBox>
#include <QDir>
#include <QFileDialog>
#include <QFileSystemModel>
#include <QLibraryInfo>
#include <QLineEdit>
#include <QPushButton>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickStyle>
#include <QQuickWindow>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QtQml/qqmlextensionplugin.h>

#include <memory>

// The Components and Services QML modules are linked in statically, so their plugins must be
// imported for the windowQml imports to resolve.
Q_IMPORT_QML_PLUGIN(Quorvel_ComponentsPlugin)
Q_IMPORT_QML_PLUGIN(Quorvel_ServicesPlugin)

namespace {

// A phone-sized window with a control that has active focus and the chooser it opens.
const char *const windowQml = R"(
import QtQuick
import Quorvel.Components

Window {
    id: window
    width: 390
    height: 844
    visible: true
    property alias chooser: chooser
    property alias opener: opener
    property url chosen
    property int dismissals: 0
    function start(folder) { chooser.start(folder, opener) }
    Item {
        id: opener
        objectName: "opener"
        anchors.fill: parent
        focus: true
    }
    FileChooserDialog {
        id: chooser
        objectName: "chooser"
        onFileChosen: file => window.chosen = file
        onDismissed: window.dismissals += 1
    }
}
)";

} // namespace

// The file dialog an owner sees in the application (a QApplication with Qt Labs Platform):
// Qt Widgets' dialog in a window of its own, at a desktop size, driven as the owner does it.
class tst_FileChooserDialog : public QObject
{
    Q_OBJECT

    QTemporaryDir m_home;
    // The engine and the window it creates are rebuilt for each test function. cleanup destroys
    // the window before the engine that created it.
    std::unique_ptr<QQmlEngine> m_engine;
    std::unique_ptr<QObject> m_window;

    QQuickWindow *window() const { return qobject_cast<QQuickWindow *>(m_window.get()); }
    QObject *chooser() const { return m_window->property("chooser").value<QObject *>(); }
    // The chooser's QFileDialog is a widget window of its own, outside the QML scene, so it is
    // found by scanning top-level widgets for a visible one.
    static QFileDialog *shownDialog()
    {
        for (QWidget *widget : QApplication::topLevelWidgets()) {
            if (auto *dialog = qobject_cast<QFileDialog *>(widget); dialog && dialog->isVisible())
                return dialog;
        }
        return nullptr;
    }
    static QString artifacts()
    {
        // The artifacts folder comes from a compile-time definition, and screenshots go to its
        // components subfolder.
        return QStringLiteral(QUORVEL_ARTIFACTS_DIR) + QStringLiteral("/components");
    }
    // Opens the chooser on `folder` and waits for the dialog.
    QFileDialog *open(const QString &folder)
    {
        // Calls the QML start function with the folder as a file URL; start hands the chooser the
        // opener item along with it.
        QMetaObject::invokeMethod(m_window.get(), "start",
                                  Q_ARG(QVariant, QUrl::fromLocalFile(folder)));
        QFileDialog *dialog = nullptr;
        // The dialog appears asynchronously, so this polls for up to 10 seconds and gives null on
        // timeout; callers check for that with QVERIFY.
        if (!QTest::qWaitFor([&] { return (dialog = shownDialog()) != nullptr; }, 10000))
            return nullptr;
        return dialog;
    }
    // The list the dialog shows its folder in (its list or its detail view).
    static QAbstractItemView *shownList(QFileDialog *dialog)
    {
        // QFileDialog keeps both a list view and a detail view under these object names, and shows
        // only the one that fits its current view mode.
        for (const char *name : {"listView", "treeView"}) {
            auto *view = dialog->findChild<QAbstractItemView *>(QLatin1String(name));
            if (view && view->isVisible())
                return view;
        }
        return nullptr;
    }
    // Waits until the dialog lists `name`, and gives its place in the list.
    static QModelIndex listed(QFileDialog *dialog, const QString &name)
    {
        QAbstractItemView *list = shownList(dialog);
        if (!list)
            return {};
        QModelIndex found;
        // The dialog's model fills its rows asynchronously, so the scan of the view's root folder
        // is repeated until a row with that exact name appears.
        const auto find = [&] {
            const QAbstractItemModel *model = list->model();
            for (int row = 0; row < model->rowCount(list->rootIndex()); ++row) {
                const QModelIndex at = model->index(row, 0, list->rootIndex());
                if (at.data().toString() == name)
                    found = at;
            }
            return found.isValid();
        };
        if (!QTest::qWaitFor(find, 10000))
            return {};
        return found;
    }
    // The field starts with a suggested name, so it is selected and erased first; otherwise the
    // typed text would be added to it.
    static void type(QLineEdit *field, const QString &text)
    {
        field->setFocus();
        field->selectAll();
        QTest::keyClick(field, Qt::Key_Backspace);
        QTest::keyClicks(field, text);
    }
    static bool wholeTextShows(const QLineEdit *field)
    {
        // The room QLineEdit gives its text: the contents less the frame and its margins.
        const int room = field->contentsRect().width() - field->textMargins().left() -
                         field->textMargins().right() - 8;
        // True when the text's pixel width fits the room, meaning no part of the name is scrolled
        // out of sight.
        return field->fontMetrics().horizontalAdvance(field->text()) <= room;
    }

private slots:
    void initTestCase()
    {
        // Settings, including each chooser's remembered folder, go to a temporary config folder
        // rather than the user's own.
        qputenv("XDG_CONFIG_HOME", m_home.filePath(QStringLiteral("config")).toUtf8());
        QCoreApplication::setOrganizationName(QStringLiteral("Quorvel"));
        QCoreApplication::setApplicationName(QStringLiteral("Quorvel"));
        QQuickStyle::setStyle(QStringLiteral("Basic"));
        KeyboardFocus::install();
        QDir().mkpath(artifacts());
        // The chooser reaches the widget dialog through Qt Labs Platform, so the test stops early
        // with a clear message when that module is not installed.
        QVERIFY2(QFileInfo::exists(QLibraryInfo::path(QLibraryInfo::QmlImportsPath) +
                                   QStringLiteral("/Qt/labs/platform/qmldir")),
                 "Qt Labs Platform is missing (scripts/bootstrap installs it)");
    }

    void init()
    {
        m_engine = std::make_unique<QQmlEngine>();
        m_engine->addImportPath(QStringLiteral("qrc:/qt/qml"));
        QQmlComponent component(m_engine.get());
        component.setData(windowQml, QUrl(QStringLiteral("qrc:/tst_filechooserdialog.qml")));
        m_window.reset(component.create());
        QVERIFY2(m_window, qPrintable(component.errorString()));
        QVERIFY(QTest::qWaitForWindowExposed(window()));
        // Waits until the opener holds active focus, so later checks that focus returned have a
        // known starting point.
        QTRY_COMPARE(window()->activeFocusItem(),
                     m_window->property("opener").value<QQuickItem *>());
    }

    void cleanup()
    {
        // A test that fails while its dialog is open would leave it on screen for the next test,
        // so it is rejected here.
        if (QFileDialog *dialog = shownDialog())
            dialog->reject();
        m_window.reset();
        m_engine.reset();
    }

    void savingTakesTheNameAsTyped_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("into");
        // written is the expected file relative to the temporary folder; a non-empty into means
        // the test first opens that subfolder.
        QTest::addColumn<QString>("written");
        QTest::newRow("a typed name") << "For the accountant.pdf"
                                      << ""
                                      << "For the accountant.pdf";
        // The escapes, # and ? must come back as literal characters of the name, never decoded or
        // read as URL parts.
        QTest::newRow("a name with %2F, %25, # and ?") << "a%2Fb 50%25 off #7?.pdf"
                                                       << ""
                                                       << "a%2Fb 50%25 off #7?.pdf";
        QTest::newRow("a typed path") << "Copies/For you.pdf"
                                      << ""
                                      << "Copies/For you.pdf";
        QTest::newRow("another folder keeps the typed name") << "Shelf for Brightwater.pdf"
                                                             << "Copies"
                                                             << "Copies/Shelf for Brightwater.pdf";
    }
    // A typed name, or a typed path, is where the copy goes, exactly as typed; the whole
    // name shows in its field; going into another folder keeps the typed name and Save.
    void savingTakesTheNameAsTyped()
    {
        QFETCH(QString, typed);
        QFETCH(QString, into);
        QFETCH(QString, written);
        QTemporaryDir folder;
        QVERIFY(QDir(folder.path()).mkdir(QStringLiteral("Copies")));
        QObject *chooser = this->chooser();
        chooser->setProperty("saveMode", true);
        chooser->setProperty("title", QStringLiteral("Save a copy"));
        chooser->setProperty("fileName",
                             QStringLiteral("Invoice-2024-05-7 for Nordlicht GmbH.pdf"));
        chooser->setProperty("nameFilters", QStringList{QStringLiteral("*.pdf")});

        QFileDialog *dialog = open(folder.path());
        QVERIFY(dialog);
        QCOMPARE(dialog->acceptMode(), QFileDialog::AcceptSave);
        // Asked once, by the program, when the chosen file is there.
        QVERIFY(dialog->testOption(QFileDialog::DontConfirmOverwrite));
        QCOMPARE(QDir(dialog->directory()).canonicalPath(), QDir(folder.path()).canonicalPath());
        // A window of its own, at a desktop size, beside the phone-sized one.
        QVERIFY2(dialog->width() >= 500 && dialog->height() >= 300,
                 qPrintable(QStringLiteral("%1x%2").arg(dialog->width()).arg(dialog->height())));
        // fileNameEdit is the object name of QFileDialog's name field, which the test drives
        // directly.
        auto *field = dialog->findChild<QLineEdit *>(QStringLiteral("fileNameEdit"));
        QVERIFY(field);
        QCOMPARE(field->text(), QStringLiteral("Invoice-2024-05-7 for Nordlicht GmbH.pdf"));
        QVERIFY(wholeTextShows(field));

        type(field, typed);
        QVERIFY(wholeTextShows(field));
        // Only one data row saves a screenshot, so each image is written once per run.
        if (QTest::currentDataTag() == QByteArray("a typed name"))
            QVERIFY(
                dialog->grab().save(artifacts() + QStringLiteral("/FileChooserDialog-save.png")));
        auto *buttons = dialog->findChild<QDialogButtonBox *>(QStringLiteral("buttonBox"));
        QVERIFY(buttons);
        QPushButton *save = buttons->button(QDialogButtonBox::Save);
        QVERIFY(save);
        if (!into.isEmpty()) {
            QAbstractItemView *list = shownList(dialog);
            QVERIFY(list);
            const QModelIndex entry = listed(dialog, into);
            QVERIFY(entry.isValid());
            // A folder opens on a double click.
            const QPoint at = list->visualRect(entry).center();
            // The single click selects the folder entry before the double click opens it.
            QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, at);
            QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, at);
            QTRY_COMPARE(QDir(dialog->directory()).canonicalPath(),
                         QDir(folder.filePath(into)).canonicalPath());
            // Changing folder must not replace the typed name with the folder's name.
            QCOMPARE(field->text(), typed);
            QVERIFY(save->isEnabled());
            QVERIFY(dialog->grab().save(artifacts() +
                                        QStringLiteral("/FileChooserDialog-another-folder.png")));
            QTest::mouseClick(save, Qt::LeftButton);
        } else {
            QVERIFY(save->isEnabled());
            // Return in the name field accepts the dialog, just as the Save button does.
            QTest::keyClick(field, Qt::Key_Return);
        }
        QTRY_VERIFY(!shownDialog());
        const QUrl chosen = m_window->property("chosen").toUrl();
        QVERIFY(chosen.isLocalFile());
        // Absolute paths are compared, so a typed path such as Copies/For you.pdf must resolve
        // against the folder the dialog was opened on.
        QCOMPARE(QFileInfo(chosen.toLocalFile()).absoluteFilePath(),
                 QFileInfo(QDir(folder.path()).filePath(written)).absoluteFilePath());
        // Active focus is back where it was.
        QTRY_COMPARE(window()->activeFocusItem(),
                     m_window->property("opener").value<QQuickItem *>());
    }

    // The logo picker: an existing picture, through the image filter; the folder it was
    // left in is where it starts next time; Back cancels it.
    void pickingAPictureStartsWhereItWasLeft()
    {
        QTemporaryDir pictures;
        QVERIFY(QDir(pictures.path()).mkdir(QStringLiteral("Logos")));
        const QString logo = pictures.filePath(QStringLiteral("Logos/brightwater.png"));
        // An existing file is required because the picker only accepts files that exist.
        QImage(8, 8, QImage::Format_RGB32).save(logo);
        QObject *chooser = this->chooser();
        chooser->setProperty("saveMode", false);
        chooser->setProperty("purpose", QStringLiteral("logo"));
        chooser->setProperty("nameFilters", QStringList{QStringLiteral("Images (*.png *.jpg)")});

        QFileDialog *dialog = open(pictures.path());
        QVERIFY(dialog);
        QCOMPARE(dialog->acceptMode(), QFileDialog::AcceptOpen);
        QCOMPARE(dialog->fileMode(), QFileDialog::ExistingFile);
        QCOMPARE(dialog->nameFilters(), QStringList{QStringLiteral("Images (*.png *.jpg)")});
        auto *field = dialog->findChild<QLineEdit *>(QStringLiteral("fileNameEdit"));
        QVERIFY(field);
        // A relative path typed into the name field resolves against the dialog's current folder.
        type(field, QStringLiteral("Logos/brightwater.png"));
        QTest::keyClick(field, Qt::Key_Return);
        QTRY_VERIFY(!shownDialog());
        QCOMPARE(m_window->property("chosen").toUrl(), QUrl::fromLocalFile(logo));

        // Started again from the pictures folder, it opens where the logo was.
        dialog = open(pictures.path());
        QVERIFY(dialog);
        QCOMPARE(QDir(dialog->directory()).canonicalPath(),
                 QDir(pictures.filePath(QStringLiteral("Logos"))).canonicalPath());
        // The desktop Back (through the window's modal overlays) cancels it.
        QVERIFY(QMetaObject::invokeMethod(chooser, "backPressed"));
        QTRY_VERIFY(!shownDialog());
        // Exactly one dismissal: the earlier pick was accepted, so only Back counted.
        QCOMPARE(m_window->property("dismissals").toInt(), 1);
        QTRY_COMPARE(window()->activeFocusItem(),
                     m_window->property("opener").value<QQuickItem *>());
    }
};

// QTEST_MAIN creates a full QApplication, which the widget-based dialog needs.
QTEST_MAIN(tst_FileChooserDialog)
#include "tst_filechooserdialog.moc"
