#pragma once

#include <QString>

#include <memory>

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

private:
    QString m_folder;
    std::unique_ptr<QLockFile> m_lock;
};
