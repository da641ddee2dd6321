/*
 * Tests the client form view model and the client list view model against a real store from
 * StoreFixture, checking what each one stores, which notifications it posts and how it moves the
 * coordinator's stack. Each test builds a fresh fixture, often plants rows or triggers behind the
 * store's back through the fixture's side connection, then drives a model and reads the outcome
 * back through a reopened store. A Posts recorder logs the updateClients and selectedClient
 * notifications it sees, in order, so a test can compare the exact sequence. The refuse helper
 * makes the database abort one kind of write on the client table, which is how the failure paths
 * are reached.
 */
#include "AddNewClientViewModel.h"
#include "ClientViewCellFormat.h"
#include "ClientsListViewModel.h"
#include "Coordinator.h"
#include "NotificationService.h"
#include "StoreFixture.h"

#include <QAbstractItemModelTester>
#include <QSignalSpy>
#include <QTest>

#include <memory>

namespace {

// Every "updateClients" and "selectedClient" post, in order, as "name:object".
struct Posts
{
    // Entries in arrival order, such as "update:Dana" or "selected:Ada"; tests compare the whole
    // list, so both order and count matter.
    QStringList log;
    // Passed as the context of both observations below.
    QObject context;
    Posts()
    {
        // Only posts made after the recorder is built are logged; goneClientLeavesTheForm builds
        // it after deleteClient, so the delete's own post is not in its log.
        NotificationService::observe(AppNotification::updateClients, &context,
                                     [this](const QVariant &object) { record("update", object); });
        NotificationService::observe(
            AppNotification::selectedClient, &context,
            [this](const QVariant &object) { record("selected", object); });
    }
    // A ClientEntity is shown by its name and a QUuid by QUuid::toString, which gives the braced
    // form; anything else reads "none".
    void record(const char *name, const QVariant &object)
    {
        QString shown = QStringLiteral("none");
        // A variant holding a QUuid yields a null QObject pointer, so qobject_cast fails and the
        // uuid branch below is taken.
        if (auto *client = qobject_cast<ClientEntity *>(object.value<QObject *>()))
            shown = client->clientNameText();
        else if (object.metaType() == QMetaType::fromType<QUuid>())
            shown = object.toUuid().toString();
        log.append(QLatin1String(name) + QLatin1Char(':') + shown);
    }
};

// Adds a BEFORE trigger on client that aborts every statement of the given kind; the name follows
// the operation, so "DELETE" gives refuse_DELETE, the name deleteLeavesOnlyOnceStored drops to
// lift the refusal. The operation is spliced into the SQL text, so it must be INSERT, UPDATE or
// DELETE.
void refuse(StoreFixture &f, const char *operation)
{
    f.sideExec(QStringLiteral("CREATE TRIGGER refuse_%1 BEFORE %1 ON client "
                              "BEGIN SELECT RAISE(ABORT, 'read-only medium'); END")
                   .arg(QLatin1String(operation)));
}

// The names in model order, so a comparison checks both which clients are listed and where.
QStringList names(ClientListModel *model)
{
    QStringList list;
    for (ClientEntity *client : model->clients())
        list.append(client->clientNameText());
    return list;
}

} // namespace

// Each slot builds its own fixture, so no stored row or trigger carries over from one test to the
// next.
class TestClientViewModels : public QObject
{
    Q_OBJECT

private slots:
    // The client form's checks run in order; the first failure ends the save and nothing
    // is stored.
    void formValidation_data()
    {
        // flag names the field whose error flag must be set ("name", "email" or empty for
        // neither); alert is the expected alert title, empty when no alert is expected.
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("email");
        QTest::addColumn<QString>("flag");
        QTest::addColumn<QString>("alert");
        // An empty name is flagged before the e-mail is looked at: with both empty only the name
        // flag is set.
        QTest::newRow("both empty: the name only") << ""
                                                   << ""
                                                   << "name"
                                                   << "";
        QTest::newRow("e-mail empty") << "Anna"
                                      << ""
                                      << "email"
                                      << "";
        // A name of blanks is not treated as empty: it raises the Invalid Name alert instead of
        // the flag.
        QTest::newRow("name of blanks") << "  "
                                        << "a@b.no"
                                        << ""
                                        << "Invalid Name";
        // The name check runs before the e-mail check: with both bad, only Invalid Name is
        // reported.
        QTest::newRow("name of punctuation, bad e-mail") << "?!"
                                                         << "x"
                                                         << ""
                                                         << "Invalid Name";
        // This row and the next three reject an e-mail with a blank inside, a trailing blank, a
        // trailing line break, or a last label of one letter.
        QTest::newRow("e-mail with a blank") << "Anna"
                                             << "an na@b.no"
                                             << ""
                                             << "Invalid Email";
        QTest::newRow("e-mail with a trailing blank") << "Anna"
                                                      << "a@b.no "
                                                      << ""
                                                      << "Invalid Email";
        QTest::newRow("e-mail with a line break") << "Anna"
                                                  << "a@b.no\n"
                                                  << ""
                                                  << "Invalid Email";
        QTest::newRow("one-letter last label") << "Anna"
                                               << "a@b.c"
                                               << ""
                                               << "Invalid Email";
    }
    // Calls saveClient directly with a counting completion; the checks below expect the completion
    // never to run, nothing to be posted and the store to stay empty.
    void formValidation()
    {
        QFETCH(QString, name);
        QFETCH(QString, email);
        QFETCH(QString, flag);
        QFETCH(QString, alert);
        StoreFixture f;
        Posts posts;
        AddNewClientViewModel model(f.store.get(), AddNewClientViewModel::ViewState::initial());
        model.setClientName(name);
        model.setEmail(email);
        int completions = 0;
        model.saveClient([&] { ++completions; });
        QCOMPARE(model.nameError(), flag == QLatin1String("name"));
        QCOMPARE(model.eMailError(), flag == QLatin1String("email"));
        // An alert is shown exactly when the row expects a title.
        QCOMPARE(model.shouldShowAlert(), !alert.isEmpty());
        QCOMPARE(model.alert().title, alert);
        QCOMPARE(completions, 0);
        QVERIFY(posts.log.isEmpty());
        QVERIFY(f.store->fetchClients().isEmpty());
    }

    // The completion appends to the same log as the notifications, so the comparison proves the
    // update post comes before the completion.
    void creatingPostsTheNewClientBeforeTheCompletion()
    {
        StoreFixture f;
        Posts posts;
        AddNewClientViewModel model(f.store.get(), AddNewClientViewModel::ViewState::initial());
        QCOMPARE(model.title(), QStringLiteral("Add new client"));
        QCOMPARE(model.buttonTitle(), QStringLiteral("Add new client"));
        // Hebrew letters, an emoji outside the basic plane, a trailing blank and 10000 'x'
        // characters; the comparison after reopening expects all of it back unchanged.
        const QString name = QStringLiteral("\u05d3\u05e0\u05d4 \U0001F600 ") + QString(10000, 'x');
        model.setClientName(name);
        model.setEmail(QStringLiteral("DANA@EXAMPLE.ORG"));
        model.setCity(QStringLiteral("  Tel Aviv  "));
        model.saveClient([&] { posts.log.append(QStringLiteral("completion")); });
        QCOMPARE(posts.log,
                 QStringList({QStringLiteral("update:") + name, QStringLiteral("completion")}));
        // Reads the clients through the store returned by f.reopen().
        const QList<ClientEntity *> stored = f.reopen()->fetchClients();
        QCOMPARE(stored.size(), 1);
        // Stored exactly as typed; the rows left empty as empty texts.
        QCOMPARE(stored.first()->clientNameText(), name);
        // The city keeps its surrounding blanks: nothing is trimmed on save.
        QCOMPARE(stored.first()->city(), std::optional<QString>(QStringLiteral("  Tel Aviv  ")));
        // A field never set comes back present but empty, not absent.
        QCOMPARE(stored.first()->fax(), std::optional<QString>(QString()));
        QVERIFY(!stored.first()->id().isNull());
    }

    // Edits update the existing row under the same id, run the completion once, and post nothing.
    void editingUpdatesKeepsTheIdAndPostsNothing()
    {
        StoreFixture f;
        ClientEntity *client = f.store->createClient(StoreFixture::client(QStringLiteral("Bo")));
        const QUuid id = client->id();
        Posts posts;
        AddNewClientViewModel model(f.store.get(),
                                    AddNewClientViewModel::ViewState::editing(client));
        QCOMPARE(model.title(), QStringLiteral("Edit client"));
        QCOMPARE(model.buttonTitle(), QStringLiteral("Save"));
        QCOMPARE(model.clientName(), QStringLiteral("Bo"));
        // Unsaved changes are judged against the loaded values, not by whether a setter ran:
        // setting the phone and clearing it back to empty reads as unchanged again.
        QVERIFY(!model.hasUnsavedChanges());
        model.setPhoneNumber(QStringLiteral("+46 8 00"));
        QVERIFY(model.hasUnsavedChanges());
        model.setPhoneNumber(QString());
        QVERIFY(!model.hasUnsavedChanges());
        model.setClientName(QStringLiteral("Bo AB"));
        QVERIFY(model.hasUnsavedChanges());
        int completions = 0;
        model.saveClient([&] { ++completions; });
        QCOMPARE(completions, 1);
        QVERIFY(posts.log.isEmpty());
        ClientEntity *stored = f.reopen()->fetchClients().first();
        QCOMPARE(stored->id(), id);
        QCOMPARE(stored->clientNameText(), QStringLiteral("Bo AB"));
    }

    void absentAttributesReadAsEmptyAndSaveAsEmpty()
    {
        StoreFixture f;
        f.store->createClient(StoreFixture::client(QStringLiteral("Cy")));
        // Sets the columns to NULL directly, a state the form itself does not write.
        f.sideExec(QStringLiteral("UPDATE client SET fax = NULL, country = NULL"));
        ClientEntity *client = f.reopen()->fetchClients().first();
        QVERIFY(!client->fax().has_value());
        AddNewClientViewModel model(f.store.get(),
                                    AddNewClientViewModel::ViewState::editing(client));
        // An absent value is shown as empty text and counts as unchanged.
        QCOMPARE(model.fax(), QString());
        QVERIFY(!model.hasUnsavedChanges());
        model.saveClient({});
        // Saving writes the absent fax back as an empty text, so the NULL does not survive an
        // edit.
        QCOMPARE(f.reopen()->fetchClients().first()->fax(), std::optional<QString>(QString()));
    }

    void refusedSaveKeepsTheFormOpen_data()
    {
        QTest::addColumn<bool>("editing");
        QTest::newRow("create") << false;
        QTest::newRow("update") << true;
    }
    // The trigger refuses INSERT for a new client and UPDATE for an edit, so both save paths fail
    // inside the store.
    void refusedSaveKeepsTheFormOpen()
    {
        QFETCH(bool, editing);
        StoreFixture f;
        // Bo is created before the trigger, so this insert is not refused.
        ClientEntity *client = f.store->createClient(StoreFixture::client(QStringLiteral("Bo")));
        refuse(f, editing ? "UPDATE" : "INSERT");
        Posts posts;
        Coordinator coordinator;
        coordinator.push(QStringLiteral("AddNewClientView"));
        AddNewClientViewModel model(f.store.get(),
                                    editing ? AddNewClientViewModel::ViewState::editing(client)
                                            : AddNewClientViewModel::ViewState::initial(),
                                    &coordinator);
        model.setClientName(QStringLiteral("Dana"));
        model.setEmail(QStringLiteral("dana@example.org"));
        // save(), unlike saveClient, is the path that would pop the form; a depth still at 1 shows
        // it stayed open with the typed name kept.
        model.save();
        QVERIFY(model.shouldShowAlert());
        QCOMPARE(model.alert().title, QStringLiteral("Failed to Save Client"));
        QCOMPARE(
            model.alert().subtitle,
            QStringLiteral("An error occurred while saving your client. Please try again later."));
        QCOMPARE(coordinator.depth(), 1);
        QCOMPARE(model.clientName(), QStringLiteral("Dana"));
        QVERIFY(posts.log.isEmpty());
        const QList<ClientEntity *> stored = f.reopen()->fetchClients();
        QCOMPARE(stored.size(), 1);
        // The stored client is untouched: still one row, still named Bo.
        QCOMPARE(stored.first()->clientNameText(), QStringLiteral("Bo"));
    }

    // A client deleted while a document holds it is the document's alone: a form opened on
    // it before (or by an older row of the list) cannot change it; it shows the store's word
    // and goes back once that is read.
    void goneClientLeavesTheForm()
    {
        // Bo is put on a document first, so deleting it hides the row instead of removing it, as
        // the final count of hidden = 1 shows.
        StoreFixture f;
        ClientEntity *client = f.store->createClient(StoreFixture::client(QStringLiteral("Bo")));
        InvoiceInput document = StoreFixture::invoice(QStringLiteral("1"), StoreFixture::day(1));
        document.client = client;
        f.store->createInvoice(document);
        Coordinator coordinator;
        coordinator.push(QStringLiteral("ClientsListView"));
        coordinator.push(QStringLiteral("AddNewClientView"));
        AddNewClientViewModel model(
            f.store.get(), AddNewClientViewModel::ViewState::editing(client), &coordinator);
        f.store->deleteClient(client);
        Posts posts;
        model.setClientName(QStringLiteral("Dana"));
        model.save();
        QVERIFY(model.shouldShowAlert());
        QCOMPARE(model.alert().title, QStringLiteral("Failed to Save Client"));
        QCOMPARE(model.alert().subtitle,
                 QStringLiteral("It was deleted and is kept only for the documents that use it, "
                                "so it can no longer be changed. Nothing was changed."));
        // The alert is shown while the form is still on the stack; clearing it pops the form, from
        // 2 to 1.
        QCOMPARE(coordinator.depth(), 2);
        model.setShouldShowAlert(false);
        QCOMPARE(coordinator.depth(), 1);
        QVERIFY(posts.log.isEmpty());
        QCOMPARE(f.sideCount(QStringLiteral("client WHERE client_name = 'Bo' AND hidden = 1")), 1);
    }

    // The first confirmation is refused by the trigger: an alert, no pop, no post. After the
    // trigger is dropped, the same model's second confirmation deletes, pops and posts.
    void deleteLeavesOnlyOnceStored()
    {
        StoreFixture f;
        ClientEntity *client = f.store->createClient(StoreFixture::client(QStringLiteral("Bo")));
        const QUuid id = client->id();
        Coordinator coordinator;
        coordinator.push(QStringLiteral("ClientsListView"));
        coordinator.push(QStringLiteral("AddNewClientView"));
        Posts posts;
        {
            refuse(f, "DELETE");
            AddNewClientViewModel model(
                f.store.get(), AddNewClientViewModel::ViewState::editing(client), &coordinator);
            model.setIsShowDeleteAlert(true);
            model.confirmDelete();
            QVERIFY(model.shouldShowAlert());
            QCOMPARE(model.alert().title, QStringLiteral("Failed to Delete Client"));
            QCOMPARE(coordinator.depth(), 2);
            QVERIFY(posts.log.isEmpty());
            f.sideExec(QStringLiteral("DROP TRIGGER refuse_DELETE"));
            model.confirmDelete();
            QCOMPARE(coordinator.depth(), 1);
        }
        // An unreferenced client is removed outright and posted as its id, which the recorder
        // shows as the braced uuid, exactly once.
        QCOMPARE(posts.log, QStringList{QStringLiteral("update:") + id.toString()});
        QVERIFY(f.reopen()->fetchClients().isEmpty());
    }

    // Whether the back button asks first, by how the form was opened and what was typed.
    void leaving_data()
    {
        // Per these rows, a new form asks only when both name and e-mail are non-empty, while an
        // editing form asks on any difference from the stored client, case included.
        QTest::addColumn<bool>("editing");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("email");
        QTest::addColumn<bool>("asks");
        QTest::newRow("new, nothing typed") << false << ""
                                            << "" << false;
        QTest::newRow("new, only a name") << false << "Dana"
                                          << "" << false;
        QTest::newRow("new, name and e-mail") << false << "Dana"
                                              << "x" << true;
        QTest::newRow("editing, unchanged") << true << "Bo"
                                            << "bo@example.com" << false;
        QTest::newRow("editing, case changed") << true << "BO"
                                               << "bo@example.com" << true;
        QTest::newRow("editing, e-mail emptied") << true << "Bo"
                                                 << "" << true;
    }
    void leaving()
    {
        QFETCH(bool, editing);
        QFETCH(QString, name);
        QFETCH(QString, email);
        QFETCH(bool, asks);
        StoreFixture f;
        ClientEntity *client = f.store->createClient(StoreFixture::client(QStringLiteral("Bo")));
        Coordinator coordinator;
        coordinator.push(QStringLiteral("AddNewClientView"));
        AddNewClientViewModel model(f.store.get(),
                                    editing ? AddNewClientViewModel::ViewState::editing(client)
                                            : AddNewClientViewModel::ViewState::initial(),
                                    &coordinator);
        model.setClientName(name);
        model.setEmail(email);
        // Without the question back() pops at once to 0; with it the form stays at 1 until leave()
        // pops it, and leaving stores nothing, so the client is still Bo.
        model.back();
        QCOMPARE(model.showLeaveWithoutSavingAlert(), asks);
        QCOMPARE(coordinator.depth(), asks ? 1 : 0);
        if (asks) {
            model.leave();
            QCOMPARE(coordinator.depth(), 0);
            QCOMPARE(f.reopen()->fetchClients().first()->clientNameText(), QStringLiteral("Bo"));
        }
    }

    // The list model starts with the stored clients in creation order and then follows changes
    // made through the form.
    void listLoadsAndFollowsTheForm()
    {
        StoreFixture f;
        for (const char *name : {"Ada", "Bo", "Cy"})
            f.store->createClient(StoreFixture::client(QLatin1String(name)));
        ClientsListViewModel list(ClientViewType::editClient, nullptr, f.store.get());
        // The tester checks the model's signals and counts for consistency for as long as it
        // lives, covering the append and the reload below.
        QAbstractItemModelTester tester(list.clients());
        QCOMPARE(names(list.clients()), QStringList({"Ada", "Bo", "Cy"}));

        // A client created in the form is added at the end, without a reload.
        AddNewClientViewModel form(f.store.get(), AddNewClientViewModel::ViewState::initial());
        form.setClientName(QStringLiteral("Dana"));
        form.setEmail(QStringLiteral("dana@example.org"));
        form.saveClient({});
        // The form's save reaches the list, which shows the new client at the end.
        QCOMPARE(names(list.clients()), QStringList({"Ada", "Bo", "Cy", "Dana"}));

        // Deleting from the form posts the id; the list reloads.
        ClientEntity *bo = list.clients()->clientAt(1);
        AddNewClientViewModel editing(f.store.get(), AddNewClientViewModel::ViewState::editing(bo));
        QVERIFY(editing.deleteClient(bo));
        QCOMPARE(names(list.clients()), QStringList({"Ada", "Cy", "Dana"}));
    }

    // Deleting from the list goes through a pending client and a confirmation, and unlike the form
    // it posts nothing.
    void removingFromTheListPostsNothing()
    {
        StoreFixture f;
        for (const char *name : {"Ada", "Bo"})
            f.store->createClient(StoreFixture::client(QLatin1String(name)));
        Posts posts;
        ClientsListViewModel list(ClientViewType::editClient, nullptr, f.store.get());
        ClientEntity *ada = list.clients()->clientAt(0);
        list.deleteRequested(ada);
        QVERIFY(list.isShowDeleteAlert());
        QCOMPARE(list.clientToDelete(), ada);
        // Cancelling keeps the pending client; another row's delete replaces it.
        list.setIsShowDeleteAlert(false);
        ClientEntity *bo = list.clients()->clientAt(1);
        list.deleteRequested(bo);
        QCOMPARE(list.clientToDelete(), bo);
        // Only the last requested client, Bo, is deleted, and the pending client is cleared
        // afterwards.
        list.confirmDelete();
        QCOMPARE(names(list.clients()), QStringList{"Ada"});
        QVERIFY(!list.clientToDelete());
        QVERIFY(posts.log.isEmpty());
        // With nothing pending, the confirmation does nothing.
        list.confirmDelete();
        QCOMPARE(list.clients()->count(), 1);
    }

    // A refused delete shows its alert, keeps the row, and leaves the pending client set, so a
    // later confirmation acts on the same client.
    void refusedRemovalKeepsTheRow()
    {
        StoreFixture f;
        f.store->createClient(StoreFixture::client(QStringLiteral("Ada")));
        refuse(f, "DELETE");
        ClientsListViewModel list(ClientViewType::editClient, nullptr, f.store.get());
        ClientEntity *ada = list.clients()->clientAt(0);
        list.deleteRequested(ada);
        list.confirmDelete();
        QVERIFY(list.shouldShowAlert());
        QCOMPARE(list.alert().title, QStringLiteral("Failed to Delete Client"));
        QCOMPARE(list.alert().subtitle,
                 QStringLiteral("An error occurred while trying to delete the selected client."));
        QCOMPARE(list.clients()->count(), 1);
        QCOMPARE(list.clientToDelete(), ada);
        QCOMPARE(f.reopen()->fetchClients().size(), 1);
    }

    void failedLoadShowsItsAlert()
    {
        // A path under /dev/null cannot hold a file, so the store cannot open on such systems; the
        // list must still be built and report the failure.
        CoreDataManager unopened(QStringLiteral("/dev/null/CoreDataModel.sqlite"));
        ClientsListViewModel list(ClientViewType::editClient, nullptr, &unopened);
        QVERIFY(list.shouldShowAlert());
        QCOMPARE(list.alert().title, QStringLiteral("Failed to Fetch Clients"));
        QCOMPARE(list.alert().subtitle,
                 QStringLiteral("An error occurred while trying to load the client list."));
        QCOMPARE(list.clients()->count(), 0);
    }

    // In choosing mode a row is marked only for the client handed to the constructor; a tap posts
    // selectedClient with the tapped client and pops the list back to CreateInvoiceView.
    void choosingMarksTheCurrentClientAndHandsTheTapBack()
    {
        StoreFixture f;
        for (const char *name : {"Ada", "Bo"})
            f.store->createClient(StoreFixture::client(QLatin1String(name)));
        const QList<ClientEntity *> stored = f.store->fetchClients();
        Coordinator coordinator;
        coordinator.push(QStringLiteral("CreateInvoiceView"));
        coordinator.push(QStringLiteral("ClientsListView"));
        Posts posts;
        ClientsListViewModel list(ClientViewType::choiseClient, stored.at(1), f.store.get(),
                                  &coordinator);
        QVERIFY(!list.isSelected(stored.at(0)));
        QVERIFY(list.isSelected(stored.at(1)));
        list.rowTapped(stored.at(0));
        QCOMPARE(posts.log, QStringList{QStringLiteral("selected:Ada")});
        QCOMPARE(coordinator.pathIds(), QStringList{QStringLiteral("CreateInvoiceView")});
        // The tap does not change the list's own selection; it still holds Bo.
        QCOMPARE(list.selectedClient(), stored.at(1));

        // With no client handed in, no row is marked.
        ClientsListViewModel none(ClientViewType::choiseClient, nullptr, f.store.get());
        QVERIFY(!none.isSelected(stored.at(0)));
    }

    // In editing mode a tap pushes the form and posts nothing; addNewClient pushes one more, so
    // the stack reaches 3.
    void managingOpensTheForm()
    {
        StoreFixture f;
        ClientEntity *ada = f.store->createClient(StoreFixture::client(QStringLiteral("Ada")));
        Coordinator coordinator;
        coordinator.push(QStringLiteral("ClientsListView"));
        Posts posts;
        ClientsListViewModel list(ClientViewType::editClient, ada, f.store.get(), &coordinator);
        list.rowTapped(ada);
        QCOMPARE(coordinator.pathIds().last(), QStringLiteral("AddNewClientView"));
        QVERIFY(posts.log.isEmpty());
        list.addNewClient();
        QCOMPARE(coordinator.depth(), 3);
    }

    // A row acts only on a client the list shows: one deleted while a document bills it,
    // tapped through a row left from before, opens nothing.
    void rowsActOnListedClientsOnly()
    {
        StoreFixture f;
        ClientEntity *ada = f.store->createClient(StoreFixture::client(QStringLiteral("Ada")));
        InvoiceInput document = StoreFixture::invoice(QStringLiteral("1"), StoreFixture::day(1));
        document.client = ada;
        f.store->createInvoice(document);
        Coordinator coordinator;
        coordinator.push(QStringLiteral("ClientsListView"));
        ClientsListViewModel list(ClientViewType::editClient, nullptr, f.store.get(), &coordinator);
        // Ada is on a document, so confirming the delete hides her and drops her from the model.
        list.deleteRequested(ada);
        list.confirmDelete();
        QVERIFY(ada->isHidden());
        QCOMPARE(list.clients()->count(), 0);
        // The stale pointer no longer matches a listed client, so the tap pushes nothing and the
        // depth stays 1.
        list.rowTapped(ada);
        QCOMPARE(coordinator.depth(), 1);
    }

    void cellTexts()
    {
        StoreFixture f;
        f.store->createClient(StoreFixture::client(QStringLiteral("Ada")));
        f.store->createClient(StoreFixture::client(QStringLiteral("Bo")));
        // NULL name and e-mail are planted behind the store, a state the form does not write.
        f.sideExec(QStringLiteral("UPDATE client SET client_name = NULL, email = NULL "
                                  "WHERE client_name = 'Bo'"));
        const QList<ClientEntity *> stored = f.reopen()->fetchClients();
        QCOMPARE(ClientViewCellFormat::firstLine(stored.at(0)), QStringLiteral("Ada"));
        QCOMPARE(ClientViewCellFormat::secondLine(stored.at(0)), QStringLiteral("ada@example.com"));
        // Missing values are shown as fixed placeholder texts rather than as empty lines.
        QCOMPARE(ClientViewCellFormat::firstLine(stored.at(1)), QStringLiteral("No name"));
        QCOMPARE(ClientViewCellFormat::secondLine(stored.at(1)), QStringLiteral("No e-mail"));
    }
};

// Runs the tests under a QCoreApplication, with no GUI, since only view models and the store are
// exercised.
QTEST_GUILESS_MAIN(TestClientViewModels)
#include "tst_clientviewmodels.moc"
