/*
 * Lets a test decide how each fetch ends. Its public fields set the status, error and
 * remote_config value that are handed back, count the fetches and record the last minimum
 * interval. fetchAndActivate stores a single pending completion that replaces any earlier one, and
 * release() runs it at most once.
 */
#pragma once

#include "RemoteConfigClient.h"

#include <QTimer>

// A remote-configuration client whose next fetch ends as told: at once (on the next turn
// of the event loop) or, when held, only on release().
class FakeRemoteConfigClient : public RemoteConfigClient
{
public:
    void setConfigSettings(const RemoteConfigSettings &settings) override
    {
        minimumFetchInterval = settings.minimumFetchInterval;
    }

    void fetchAndActivate(QObject *context, Completion completion) override
    {
        ++fetches;
        // A null context is never checked. A given context is watched through QPointer, so a
        // completion whose context was deleted is dropped.
        m_pending = [this, alive = QPointer<QObject>(context), guarded = context != nullptr,
                     completion] {
            if (guarded && alive.isNull())
                return;
            // status and error are read when the completion runs, not when the fetch starts, so a
            // test may change them while a fetch is held.
            completion(status, error);
        };
        if (!hold)
            QTimer::singleShot(0, this, [this] { release(); });
    }

    QByteArray configValue(const QString &key) const override
    {
        return key == QLatin1String("remote_config") ? value : QByteArray();
    }

    void release()
    {
        // std::exchange clears the pending call before running it, so a completion that starts
        // another fetch keeps its new pending call.
        if (auto pending = std::exchange(m_pending, {}))
            pending();
    }
    bool isPending() const { return bool(m_pending); }

    FetchStatus status = FetchStatus::successFetchedFromRemote;
    std::optional<QString> error;
    QByteArray value;
    bool hold = false;
    int fetches = 0;
    // Stays -1 until setConfigSettings is called.
    int minimumFetchInterval = -1;

private:
    std::function<void()> m_pending;
};
