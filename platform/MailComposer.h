#pragma once

#include <QByteArray>
#include <QObject>
#include <QString>
#include <QStringList>

#include <optional>

class QProcess;

// The phone's mail composer, as the rest of the program sees it: a message with its
// recipients, subject and at most one attachment is handed over, and one result comes
// back later. The results keep the composer's numbering (cancelled 0, saved 1, sent 2,
// failed 3).
class MailComposer : public QObject
{
    Q_OBJECT

public:
    enum class Result { cancelled = 0, saved = 1, sent = 2, failed = 3 };
    Q_ENUM(Result)

    struct Attachment
    {
        QByteArray data;
        QString fileName;
        QString mimeType = QStringLiteral("application/pdf");
    };

    struct Message
    {
        QStringList toRecipients;
        QString subject;
        std::optional<Attachment> attachment;
    };

    using QObject::QObject;

    // Whether a message can be handed over at all on this machine.
    virtual bool canSendMail() const = 0;

    // Hands the message over. Emits finished() exactly once, never before compose()
    // has returned; a hand-off that fails at once reports failed with the reason.
    virtual void compose(const Message &message) = 0;

signals:
    void finished(MailComposer::Result result, const QString &errorText);
};

// The desktop composer: hands the message to the user's own mail program through
// xdg-email. Nothing here passes through a shell: the program gets an argument vector,
// the recipients and the subject travel percent-encoded inside one mailto: URL, and the
// attachment is a copy under a safe file name in a folder of our own. A hand-off cannot
// know whether the mail was sent, so success is reported as saved, never as sent.
class DesktopMailComposer : public MailComposer
{
    Q_OBJECT

public:
    explicit DesktopMailComposer(QObject *parent = nullptr);
    ~DesktopMailComposer() override;

    // The program to run: a name looked up on PATH ("xdg-email") or an absolute path.
    void setProgram(const QString &program);
    QString program() const { return m_program; }

    // Where attachment copies are written; defaults to a folder in the cache location.
    void setAttachmentFolder(const QString &folder);
    QString attachmentFolder() const { return m_attachmentFolder; }

    // How long the mail program may take to take the message over before the hand-off
    // counts as done (some programs keep running while their compose window is open).
    void setHandOffTimeout(int milliseconds) { m_handOffTimeout = milliseconds; }

    bool canSendMail() const override;
    void compose(const Message &message) override;

    // The pieces of the hand-off, public for the tests.
    static QString mailtoUrl(const QStringList &recipients, const QString &subject);
    // The name a file made from outside text gets: letters, digits, ".", "_", "-" and
    // blanks kept, everything else (separators, quotes, control characters, line breaks)
    // made "-", no leading dot, dash or blank, and shortened to fit (see fitFileName()).
    static QString safeAttachmentName(const QString &fileName);
    // `stem` shortened so that it and `suffix` make at most 100 characters and at most 255
    // bytes in UTF-8, what file systems take for a name; the suffix is kept whole.
    static QString fitFileName(const QString &stem, const QString &suffix);
    static QStringList arguments(const QString &mailtoUrl, const QString &attachmentPath);

private:
    QString resolvedProgram() const;
    void finish(Result result, const QString &errorText);
    // Removes the folders earlier hand-offs made in the attachment folder `attachments`
    // once they are a day old; nothing else there, and nothing through a link.
    static void removeStaleAttachments(const QString &attachments);

    QString m_program = QStringLiteral("xdg-email");
    QString m_attachmentFolder;
    int m_handOffTimeout = 15000;
    bool m_busy = false;
};
