#include "InstanceLock.h"

#include <QCoreApplication>
#include <QDir>
#include <QLockFile>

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
