/*
 * Checks how NotificationService delivers. Handlers are observed per AppNotification name, each
 * with a context object, and post() with that name calls them. A handler ends with its context,
 * postNamed() takes the name as a string, and a post from another thread runs the handler on the
 * context's thread. Each test's contexts are locals, so their handlers are gone before the next
 * test posts the same name.
 */
#include "ClientEntity.h"
#include "NotificationService.h"

#include <QTest>
#include <QThread>

class TestNotificationService : public QObject
{
    Q_OBJECT

private slots:
    void deliveryByName()
    {
        QObject first, second;
        QList<QString> calls;
        NotificationService::observe(
            AppNotification::selectedClient, &first,
            [&](const QVariant &object) { calls << "first:" + object.toString(); });
        NotificationService::observe(
            AppNotification::selectedClient, &second,
            [&](const QVariant &object) { calls << "second:" + object.toString(); });
        NotificationService::observe(AppNotification::updateClients, &second,
                                     [&](const QVariant &object) {
                                         // A post without a value hands over an invalid QVariant,
                                         // so isValid() is false and prints as 0.
                                         calls << QStringLiteral("update:%1").arg(object.isValid());
                                     });

        // Both handlers of selectedClient run, in the order they were observed.
        NotificationService::post(AppNotification::selectedClient, QStringLiteral("Fjord"));
        // Handlers ran before post() returned; a handler for another name did not.
        QCOMPARE(calls, QList<QString>({"first:Fjord", "second:Fjord"}));
        calls.clear();
        NotificationService::post(AppNotification::updateClients);
        QCOMPARE(calls, QList<QString>({"update:0"}));
    }

    void handlersGoWithTheirContext()
    {
        int calls = 0;
        {
            QObject viewModel;
            NotificationService::observe(AppNotification::hideCalendar, &viewModel,
                                         [&](const QVariant &) { ++calls; });
            // Counted once while viewModel lives; the post after the scope finds no handler.
            NotificationService::post(AppNotification::hideCalendar);
        }
        NotificationService::post(AppNotification::hideCalendar);
        QCOMPARE(calls, 1);
    }

    void postsByNameFromQml()
    {
        QObject context;
        QVariant received;
        NotificationService::observe(AppNotification::cretaeOrUpdateBusinessProfile, &context,
                                     [&](const QVariant &object) { received = object; });
        // postNamed returns true when the string names an AppNotification, and it delivers the
        // value.
        QVERIFY(NotificationService::instance()->postNamed(
            QStringLiteral("cretaeOrUpdateBusinessProfile"), 7));
        QCOMPARE(received.toInt(), 7);
        // A string that differs from the enumerator's spelling is refused with false.
        QVERIFY(!NotificationService::instance()->postNamed(
            QStringLiteral("createOrUpdateBusinessProfile")));
    }

    void postsFromAnotherThreadArriveOnTheContextThread()
    {
        QObject context;
        QThread *handlerThread = nullptr;
        NotificationService::observe(
            AppNotification::sentMailSuccessfully, &context,
            [&](const QVariant &) { handlerThread = QThread::currentThread(); });
        QThread *worker = QThread::create(
            [] { NotificationService::post(AppNotification::sentMailSuccessfully, true); });
        worker->start();
        // wait() makes sure the post has returned before the thread object is deleted.
        worker->wait();
        delete worker;
        // QTRY_COMPARE spins the event loop, which lets the queued delivery run on the test's
        // thread, where context lives.
        QTRY_COMPARE(handlerThread, QThread::currentThread());
    }
};

QTEST_GUILESS_MAIN(TestNotificationService)
#include "tst_notificationservice.moc"
