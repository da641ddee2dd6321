#pragma once

#include <QObject>
#include <QString>

#include <memory>

class QLocalServer;
class QLocalSocket;
class QLockFile;

// One running Quorvel per data folder: the first start holds a lock file there for as long
// as it runs, and a second start on the same folder finds it held. A lock left behind by a
// program that ended without removing it is taken over.
class InstanceLock
{
public:
    enum class Result {
        acquired,      // this process is the one running on the folder
        heldByAnother, // another running program holds the folder
        unavailable,   // the lock file cannot be made (a read-only folder)
    };

    explicit InstanceLock(QString folder);
    ~InstanceLock();
    InstanceLock(const InstanceLock &) = delete;
    InstanceLock &operator=(const InstanceLock &) = delete;

    Result acquire();
    QString filePath() const;

    static QString fileName() { return QStringLiteral("Quorvel.lock"); }
    static QString alreadyRunningMessage();
    static QString broughtToFrontMessage();

private:
    QString m_folder;
    std::unique_ptr<QLockFile> m_lock;
};

// How a later start on a data folder asks the program running on it to bring its window to
// the front: the holder of the folder's lock listens on a local socket of the user's own,
// named after the folder, and a later start sends it one fixed message and ends.
class InstanceActivation : public QObject
{
    Q_OBJECT

public:
    explicit InstanceActivation(QObject *parent = nullptr);
    ~InstanceActivation() override;

    // The socket's path: the same for every start of one user on one folder, however the
    // folder is written; empty when the user has no run-time folder of their own (see
    // runTimeFolder()), as then no socket is made and nobody is asked.
    static QString serverName(const QString &folder);
    // The user's run-time folder, links resolved, when it is a folder of this user's that
    // only they may enter; empty otherwise.
    static QString runTimeFolder();
    // How long a connection may stay without having sent the whole message.
    static constexpr int idleConnectionMs = 3000;
    // All a later start ever sends.
    static QByteArray message() { return QByteArrayLiteral("activate"); }

    // Only for the holder of the folder's lock: a socket left by a holder that ended is
    // removed first. Only this user can connect. False, with errorString(), when no socket
    // could be made (none is made outside a run-time folder of the user's own).
    bool listen(const QString &folder);
    bool isListening() const;
    QString fullServerName() const;
    QString errorString() const;

    // From a later start: asks the program running on the folder to come to the front,
    // waiting up to the time given for it to answer (it listens once its window is up).
    // False when none did.
    static bool activateRunning(const QString &folder, int waitMs = 5000);

signals:
    // A later start asked for the window: sent once per exact message.
    void activationRequested();

private:
    void accept();
    void read(QLocalSocket *socket);

    QLocalServer *m_server = nullptr;
    QString m_error;
};
