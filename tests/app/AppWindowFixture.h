#pragma once

#include "../services/FakeRemoteConfigClient.h"
#include "AppTestHome.h"
#include "ClientEntity.h"
#include "ClientInput.h"
#include "Coordinator.h"
#include "CoreDataManager.h"
#include "InvoiceDataBaseService.h"
#include "InvoiceEntity.h"
#include "InvoiceInput.h"
#include "QuorvelApp.h"

#include <QPointer>
#include <QQmlApplicationEngine>
#include <QQuickWindow>
#include <QTemporaryDir>
#include <QTest>
#include <QUuid>

#include <memory>

// The real application for a test of its window: started in a home of its own with the
// remote review flag off, its window shown with the tab shell on top; and the stored client
// and invoice that screens under test are pushed with, named "@client" and "@invoice" among
// a push's arguments.
class AppWindowFixture
{
public:
    // Empty once the window is up on the tab shell, else what failed.
    QString start()
    {
        if (!m_home.isValid())
            return QStringLiteral("no temporary home");
        startInOwnHome(m_home);
        m_remote.value = R"({"enabledAppRatingRequest": false})";
        RemoteConfigClient::setDefaultInstance(&m_remote);
        m_app = std::make_unique<QuorvelApp>(*qApp);
        if (!m_app->isLoaded())
            return QStringLiteral("the application did not load");
        m_window = qobject_cast<QQuickWindow *>(m_app->engine().rootObjects().value(0));
        if (!m_window || !QTest::qWaitForWindowExposed(m_window))
            return QStringLiteral("the window did not show");
        auto *coordinator = m_window->property("coordinator").value<Coordinator *>();
        if (!coordinator || !QTest::qWaitFor([&] {
                return coordinator->pathIds() == QStringList{Coordinator::tabBarViewId()};
            }))
            return QStringLiteral("the tab shell did not come up");
        return {};
    }

    void stop()
    {
        m_app.reset();
        m_window = nullptr;
        RemoteConfigClient::setDefaultInstance(nullptr);
    }

    // A client with an invoice of 120 USD, becoming "@client" and "@invoice"; empty once
    // stored, else what failed.
    QString storeClientAndInvoice()
    {
        CoreDataManager *store = CoreDataManager::shared();
        if (!store || !store->isOpen())
            return QStringLiteral("the store is not open");
        ClientInput client;
        client.clientName = QStringLiteral("Brightwater Cafe");
        client.email = QStringLiteral("accounts@brightwater.example");
        m_client = store->createClient(client);
        if (!m_client)
            return QStringLiteral("the client was not stored");
        InvoiceInput invoice;
        invoice.client = m_client;
        invoice.number = store->nextInvoiceNumber(true);
        invoice.invoiceDate = QDateTime(QDate(2026, 3, 2), QTime(9, 0));
        invoice.dueDate = invoice.invoiceDate.addDays(14);
        invoice.currency = QStringLiteral("USD");
        invoice.total = 120;
        m_invoice = store->createInvoice(invoice);
        return m_invoice ? QString() : QStringLiteral("the invoice was not stored");
    }

    // Two clients, Brightwater Cafe (becoming "@client") and Kestrel Books; empty once
    // stored, else what failed.
    QString storeTwoClients()
    {
        CoreDataManager *store = CoreDataManager::shared();
        if (!store || !store->isOpen())
            return QStringLiteral("the store is not open");
        for (const char *name : {"Brightwater Cafe", "Kestrel Books"}) {
            ClientInput client;
            client.clientName = QString::fromLatin1(name);
            client.email = QStringLiteral("accounts@example.org");
            ClientEntity *entity = store->createClient(client);
            if (!entity)
                return QStringLiteral("the client %1 was not stored").arg(client.clientName);
            if (!m_client)
                m_client = entity;
        }
        return {};
    }

    // An invoice of "@client" in USD, stored through the lists' service (so that the
    // document lists show it) and becoming "@invoice"; null when it was not stored.
    InvoiceEntity *storeListedInvoice(const QDateTime &invoiceDate, const QDateTime &dueDate,
                                      double total)
    {
        CoreDataManager *store = CoreDataManager::shared();
        if (!store || !store->isOpen())
            return nullptr;
        InvoiceInput invoice;
        invoice.id = QUuid::createUuid();
        invoice.client = m_client;
        invoice.number = store->nextInvoiceNumber(true);
        invoice.invoiceDate = invoiceDate;
        invoice.dueDate = dueDate;
        invoice.currency = QStringLiteral("USD");
        invoice.total = total;
        if (InvoiceEntity *stored = InvoiceDataBaseService::shared()->createInvoice(invoice))
            m_invoice = stored;
        else
            return nullptr;
        return m_invoice;
    }

    // The arguments with "@client" and "@invoice" standing for the entities.
    QVariantMap resolved(const QVariantMap &arguments) const
    {
        QVariantMap map = arguments;
        for (auto it = map.begin(); it != map.end(); ++it) {
            if (it.value() == QStringLiteral("@client"))
                it.value() = QVariant::fromValue<QObject *>(m_client.data());
            else if (it.value() == QStringLiteral("@invoice"))
                it.value() = QVariant::fromValue<QObject *>(m_invoice.data());
        }
        return map;
    }

    QQuickWindow *window() const { return m_window; }
    ClientEntity *client() const { return m_client; }
    InvoiceEntity *invoice() const { return m_invoice; }
    void setClient(ClientEntity *client) { m_client = client; }
    void setInvoice(InvoiceEntity *invoice) { m_invoice = invoice; }

private:
    QTemporaryDir m_home;
    FakeRemoteConfigClient m_remote;
    std::unique_ptr<QuorvelApp> m_app;
    QQuickWindow *m_window = nullptr;
    QPointer<ClientEntity> m_client;
    QPointer<InvoiceEntity> m_invoice;
};
