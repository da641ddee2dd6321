#include "InstanceLock.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDeadlineTimer>
#include <QDir>
#include <QFileInfo>
#include <QLocalServer>
#include <QLocalSocket>
#include <QLockFile>
#include <QStandardPaths>
#include <QThread>
#include <QTimer>

#include <algorithm>

#include <sys/stat.h>
#include <unistd.h>

InstanceLock::InstanceLock(QString folder) : m_folder(std::move(folder)) {}

InstanceLock::~InstanceLock() = default;

QString InstanceLock::filePath() const
{
    return QDir(m_folder).filePath(fileName());
}

QString InstanceLock::alreadyRunningMessage()
{
    return QCoreApplication::translate("InstanceLock", "Quorvel is already running.");
}

QString InstanceLock::broughtToFrontMessage()
{
    return QCoreApplication::translate("InstanceLock",
                                       "Quorvel is already running; its window is brought to "
                                       "the front.");
}

InstanceLock::Result InstanceLock::acquire()
{
    if (m_lock && m_lock->isLocked())
        return Result::acquired;
    if (!QDir().mkpath(m_folder))
        return Result::unavailable;
    m_lock = std::make_unique<QLockFile>(filePath());
    // A running holder keeps the lock however long it runs; only a holder that no longer
    // runs leaves a stale lock.
    m_lock->setStaleLockTime(0);
    if (m_lock->tryLock(0))
        return Result::acquired;
    return m_lock->error() == QLockFile::LockFailedError ? Result::heldByAnother
                                                         : Result::unavailable;
}

InstanceActivation::InstanceActivation(QObject *parent) : QObject(parent) {}

InstanceActivation::~InstanceActivation() = default;

QString InstanceActivation::runTimeFolder()
{
    // Qt's run-time location is the one XDG_RUNTIME_DIR names, or one it makes in the
    // temporary folder; either is taken only as a real folder of this user's that nobody
    // else may enter, so that no other user can have made the socket first or reach it.
    const QString location = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
    if (location.isEmpty())
        return {};
    const QString folder = QFileInfo(location).canonicalFilePath();
    struct stat status;
    if (folder.isEmpty() || ::stat(QFile::encodeName(folder).constData(), &status) != 0 ||
        !S_ISDIR(status.st_mode) || status.st_uid != ::geteuid() ||
        (status.st_mode & (S_IRWXG | S_IRWXO)) != 0)
        return {};
    return folder;
}

QString InstanceActivation::serverName(const QString &folder)
{
    const QString runtime = runTimeFolder();
    if (runtime.isEmpty())
        return {};
    // The folder's own path (links resolved) stands for the folder, and the user's number
    // keeps two users of one folder apart.
    const QString canonical = QDir(folder).canonicalPath();
    QCryptographicHash hash(QCryptographicHash::Sha256);
    hash.addData(QByteArray::number(qulonglong(::getuid())));
    hash.addData(QByteArrayView("\0", 1));
    hash.addData(
        (canonical.isEmpty() ? QDir::cleanPath(QDir(folder).absolutePath()) : canonical).toUtf8());
    // In the user's own run-time folder, which only the user can enter and which goes at
    // the end of the session with a socket that a program killed left behind.
    return QDir(runtime).filePath(QStringLiteral("Quorvel-") +
                                  QString::fromLatin1(hash.result().toHex().left(32)));
}

bool InstanceActivation::listen(const QString &folder)
{
    if (isListening())
        return true;
    const QString name = serverName(folder);
    delete m_server;
    m_server = nullptr;
    if (name.isEmpty()) {
        m_error = QCoreApplication::translate("InstanceLock",
                                              "there is no run-time folder of this user's "
                                              "own (XDG_RUNTIME_DIR) for its socket, so a "
                                              "later start ends saying that Quorvel is "
                                              "already running.");
        return false;
    }
    m_error.clear();
    m_server = new QLocalServer(this);
    m_server->setSocketOptions(QLocalServer::UserAccessOption);
    connect(m_server, &QLocalServer::newConnection, this, &InstanceActivation::accept);
    // The caller holds the folder's lock, so a socket by this name is one a holder left
    // when it ended without closing it.
    QLocalServer::removeServer(name);
    return m_server->listen(name);
}

bool InstanceActivation::isListening() const
{
    return m_server && m_server->isListening();
}

QString InstanceActivation::fullServerName() const
{
    return m_server ? m_server->fullServerName() : QString();
}

QString InstanceActivation::errorString() const
{
    return m_server ? m_server->errorString() : m_error;
}

void InstanceActivation::accept()
{
    while (QLocalSocket *socket = m_server->nextPendingConnection()) {
        // One byte beyond the message is enough to tell that a sender sent more.
        socket->setReadBufferSize(message().size() + 1);
        connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
        connect(socket, &QLocalSocket::readyRead, this, [this, socket] { read(socket); });
        // A sender that says nothing, or not all, holds the connection no longer.
        QTimer::singleShot(idleConnectionMs, socket, [socket] {
            socket->abort();
            socket->deleteLater();
        });
        if (socket->bytesAvailable() > 0)
            read(socket);
    }
}

void InstanceActivation::read(QLocalSocket *socket)
{
    const QByteArray received = socket->peek(message().size() + 1);
    if (received.size() < message().size() && message().startsWith(received))
        return; // the rest is on its way
    const bool asked = received == message();
    // Whatever came, the sender has said all it may say.
    socket->disconnect(this);
    socket->abort();
    socket->deleteLater();
    if (asked)
        emit activationRequested();
}

bool InstanceActivation::activateRunning(const QString &folder, int waitMs)
{
    const QString name = serverName(folder);
    // Where the running program cannot listen, nobody is asked.
    if (name.isEmpty())
        return false;
    const QDeadlineTimer deadline(waitMs);
    // The running program listens once its window is up: a start just after it waits.
    for (;;) {
        QLocalSocket socket;
        socket.connectToServer(name);
        if (socket.waitForConnected(int(std::clamp<qint64>(deadline.remainingTime(), 1, 1000)))) {
            socket.write(message());
            const bool sent = socket.waitForBytesWritten(1000) || socket.bytesToWrite() == 0;
            socket.disconnectFromServer();
            if (socket.state() != QLocalSocket::UnconnectedState)
                socket.waitForDisconnected(1000);
            return sent;
        }
        if (deadline.hasExpired())
            return false;
        QThread::msleep(50);
    }
}
