#include "MailComposer.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QDirIterator>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QSaveFile>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTimer>
#include <QUrl>

#include <algorithm>
#include <memory>

#include <sys/stat.h>

namespace {

QString trMail(const char *text)
{
    return QCoreApplication::translate("MailComposer", text);
}

constexpr int maxAttachmentNameLength = 100;
// What a file system takes for one name, counted in UTF-8.
constexpr int maxFileNameBytes = 255;
constexpr qint64 attachmentLifetimeSeconds = 24 * 60 * 60;

// Whether the entry at `path` is itself a folder, not a link to one.
bool isRealFolder(const QString &path)
{
    struct stat status;
    return ::lstat(QFile::encodeName(path).constData(), &status) == 0 && S_ISDIR(status.st_mode);
}

} // namespace

DesktopMailComposer::DesktopMailComposer(QObject *parent) : MailComposer(parent)
{
    m_attachmentFolder = QStandardPaths::writableLocation(QStandardPaths::CacheLocation) +
                         QStringLiteral("/mail-attachments");
}

DesktopMailComposer::~DesktopMailComposer() = default;

void DesktopMailComposer::setProgram(const QString &program)
{
    m_program = program;
}

void DesktopMailComposer::setAttachmentFolder(const QString &folder)
{
    m_attachmentFolder = folder;
}

QString DesktopMailComposer::resolvedProgram() const
{
    if (m_program.isEmpty())
        return {};
    const QFileInfo info(m_program);
    if (info.isAbsolute())
        return info.isFile() && info.isExecutable() ? m_program : QString();
    return QStandardPaths::findExecutable(m_program);
}

bool DesktopMailComposer::canSendMail() const
{
    return !resolvedProgram().isEmpty();
}

QString DesktopMailComposer::mailtoUrl(const QStringList &recipients, const QString &subject)
{
    // Every character that could end the address, start a header or split the URL is
    // percent-encoded; only "@" is kept readable.
    QStringList encoded;
    for (const QString &recipient : recipients) {
        const QString trimmed = recipient.trimmed();
        if (!trimmed.isEmpty())
            encoded.append(QString::fromLatin1(QUrl::toPercentEncoding(trimmed, "@")));
    }
    QString url = QStringLiteral("mailto:") + encoded.join(u',');
    if (!subject.isEmpty())
        url += QStringLiteral("?subject=") + QString::fromLatin1(QUrl::toPercentEncoding(subject));
    return url;
}

QString DesktopMailComposer::safeAttachmentName(const QString &fileName)
{
    QString name;
    name.reserve(fileName.size());
    for (const QChar c : fileName) {
        if (c.isLetterOrNumber() || c == u'.' || c == u'_' || c == u'-' || c == u' ')
            name.append(c);
        else
            name.append(u'-');
    }
    // No hidden file, nothing that reads as an option, no "." or "..".
    qsizetype start = 0;
    while (start < name.size() &&
           (name[start] == u'.' || name[start] == u'-' || name[start] == u' '))
        ++start;
    name = name.mid(start).trimmed();
    const qsizetype dot = name.lastIndexOf(u'.');
    if (dot > 0 && name.size() - dot <= 10)
        name = fitFileName(name.left(dot), name.mid(dot));
    else
        name = fitFileName(name, QString());
    return name.isEmpty() ? QStringLiteral("attachment") : name;
}

QString DesktopMailComposer::fitFileName(const QString &stem, const QString &suffix)
{
    // Only the stem is shortened, the suffix is kept whole. A cleaned name holds no
    // surrogate pairs, so a character cut off is always a whole one.
    QString kept = stem.left(std::max<qsizetype>(0, maxAttachmentNameLength - suffix.size()));
    const qsizetype suffixBytes = suffix.toUtf8().size();
    while (!kept.isEmpty() && kept.toUtf8().size() + suffixBytes > maxFileNameBytes)
        kept.chop(1);
    if (kept.size() == stem.size())
        return stem + suffix;
    // A blank left at the cut goes too.
    return kept.trimmed() + suffix;
}

QStringList DesktopMailComposer::arguments(const QString &mailtoUrl, const QString &attachmentPath)
{
    QStringList args{QStringLiteral("--utf8")};
    if (!attachmentPath.isEmpty())
        args << QStringLiteral("--attach") << QFileInfo(attachmentPath).absoluteFilePath();
    args << mailtoUrl;
    return args;
}

void DesktopMailComposer::removeStaleAttachments(const QString &attachments)
{
    const QDateTime cutoff = QDateTime::currentDateTime().addSecs(-attachmentLifetimeSeconds);
    // Only what a hand-off made: a real folder named as QTemporaryDir names them. A link is
    // never followed nor removed, whatever its name: what it leads to is not ours.
    // \A and \z: "$" would also match before a final line break.
    static const QRegularExpression madeName(QStringLiteral("\\Amail-[A-Za-z0-9]{6}\\z"));
    const QFileInfoList entries =
        QDir(attachments)
            .entryInfoList({QStringLiteral("mail-*")},
                           QDir::Dirs | QDir::NoDotAndDotDot | QDir::NoSymLinks | QDir::Hidden);
    for (const QFileInfo &entry : entries) {
        if (entry.isSymLink() || !entry.isDir() || !madeName.match(entry.fileName()).hasMatch())
            continue;
        // Inside the folder, QDir removes links themselves, never what they lead to.
        if (entry.lastModified() < cutoff)
            QDir(entry.absoluteFilePath()).removeRecursively();
    }
}

void DesktopMailComposer::finish(Result result, const QString &errorText)
{
    m_busy = false;
    QMetaObject::invokeMethod(
        this, [this, result, errorText] { emit finished(result, errorText); },
        Qt::QueuedConnection);
}

void DesktopMailComposer::compose(const Message &message)
{
    if (m_busy) {
        QMetaObject::invokeMethod(
            this,
            [this] {
                emit finished(Result::failed,
                              trMail("Another message is still being handed to your mail "
                                     "program."));
            },
            Qt::QueuedConnection);
        return;
    }
    m_busy = true;

    const QString program = resolvedProgram();
    if (program.isEmpty()) {
        finish(Result::failed, trMail("No mail program was found on this computer (%1 is not "
                                      "installed).")
                                   .arg(m_program));
        return;
    }

    QString attachmentPath;
    if (message.attachment) {
        // The folder itself is ours only as a real folder: behind a link lies someone
        // else's, which is neither cleaned nor written into.
        const QString attachments = QDir::cleanPath(m_attachmentFolder);
        if (!QDir().mkpath(attachments) || !isRealFolder(attachments)) {
            finish(Result::failed, trMail("The attachment could not be prepared: the folder %1 "
                                          "cannot be created.")
                                       .arg(m_attachmentFolder));
            return;
        }
        removeStaleAttachments(attachments);
        QTemporaryDir folder(attachments + QStringLiteral("/mail-XXXXXX"));
        folder.setAutoRemove(false);
        QString name = safeAttachmentName(message.attachment->fileName);
        if (message.attachment->mimeType == u"application/pdf" &&
            !name.endsWith(QStringLiteral(".pdf"), Qt::CaseInsensitive))
            name += QStringLiteral(".pdf");
        QSaveFile file(folder.filePath(name));
        const bool written =
            folder.isValid() && file.open(QIODevice::WriteOnly) &&
            file.write(message.attachment->data) == message.attachment->data.size() &&
            file.commit();
        if (!written) {
            if (folder.isValid())
                QDir(folder.path()).removeRecursively();
            finish(Result::failed,
                   trMail("The attachment could not be prepared: %1").arg(file.errorString()));
            return;
        }
        attachmentPath = file.fileName();
    }

    auto *process = new QProcess(this);
    process->setProgram(program);
    process->setArguments(
        arguments(mailtoUrl(message.toRecipients, message.subject), attachmentPath));
    process->setStandardInputFile(QProcess::nullDevice());
    process->setStandardOutputFile(QProcess::nullDevice());
    process->setStandardErrorFile(QProcess::nullDevice());

    // One report per hand-off, whichever of the three ends comes first.
    auto reported = std::make_shared<bool>(false);
    auto *timer = new QTimer(process);
    timer->setSingleShot(true);
    auto report = [this, reported, timer](Result result, const QString &error) {
        if (*reported)
            return;
        *reported = true;
        timer->stop();
        finish(result, error);
    };

    connect(process, &QProcess::errorOccurred, this, [=, this](QProcess::ProcessError error) {
        if (error == QProcess::FailedToStart) {
            report(
                Result::failed,
                trMail("Your mail program could not be started: %1").arg(process->errorString()));
            process->deleteLater();
        }
    });
    connect(process, &QProcess::finished, this,
            [=, this](int exitCode, QProcess::ExitStatus status) {
                if (status == QProcess::NormalExit && exitCode == 0)
                    report(Result::saved, QString());
                else if (status == QProcess::CrashExit)
                    report(Result::failed, trMail("Your mail program stopped unexpectedly."));
                else
                    report(Result::failed,
                           trMail("Your mail program could not take the message (exit code %1).")
                               .arg(exitCode));
                process->deleteLater();
            });
    connect(timer, &QTimer::timeout, this, [=] { report(Result::saved, QString()); });

    process->start();
    timer->start(m_handOffTimeout);
}
