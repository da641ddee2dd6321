#pragma once

#include "FileManagerPDFService.h"

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QPointer>
#include <QString>
#include <QUrl>

#include <functional>
#include <memory>

#include <sys/types.h>

class CoreDataManager;
class InvoiceDataBaseService;
class InvoiceEntity;
class QObject;

// A document saved before PDF names carried the document's id keeps a file named "invoice_"
// or "estimate_", one UUID and ".pdf", which no reader takes as the document's own. This
// gives such a file, once, the name a save would give its document, in the same folder:
// the new name is made a second name of the file (a copy when the file system has no such
// names), the store is given the new location, and only then does the older name go. So a
// failure leaves everything as it was, and a stop between the steps loses nothing: the next
// run finishes the rename with the name such a stop left (a second name of the file, or a
// whole copy with the same bytes) rather than making one more, and removes any further ones.
// A copy is made a piece at a time, a few pieces per slice, and never of a file larger than
// maxCopyBytes.
//
// Only a regular file (not a link) right inside the document's own kind's folder is taken,
// and only by the document that alone names it; when several documents name the same file
// (their stored locations, or the file of the same name in their kind's folder, lead to it),
// it is the first stored one's, and the others get nothing. Documents whose location has any
// other name cost a look at that name.
class OlderPDFNames
{
public:
    OlderPDFNames(InvoiceDataBaseService *lists, FileManagerPDFService files);
    ~OlderPDFNames();
    OlderPDFNames(const OlderPDFNames &) = delete;
    OlderPDFNames &operator=(const OlderPDFNames &) = delete;

    // The largest file given its new name by a copy, where the file system has no second
    // names: far beyond any PDF the program writes (pages of text and one logo of at most
    // 2048 pixels a side). A larger file under an older name is no saved document, and a
    // copy of it would take that much of the disk again; it keeps its name.
    static constexpr qint64 maxCopyBytes = 256LL * 1024 * 1024;

    // Whether `fileName` is a name the saves of the kind gave before names carried the
    // document's id: the kind, "_", an upper-case UUID and ".pdf".
    static bool isOlderPDFFileName(const QString &fileName, bool isEstimate);

    // A slice of the work: a look at the stored locations of up to `count` documents, or
    // one document given its new name. True once everything is done.
    bool step(int count);
    // Everything at once.
    void run();
    // Everything, a slice at a time between the events of `context`'s thread; it ends with
    // `context`.
    static void runBetweenEvents(QObject *context, InvoiceDataBaseService *lists,
                                 FileManagerPDFService files);

    // How many documents were given their new name so far.
    int adoptedCount() const { return m_adopted; }

    // Makes `to` a second name of the file `from`, true when it did; ::link() unless
    // replaced (a file system without such names).
    void setLinkOperation(std::function<bool(const QString &from, const QString &to)> link)
    {
        m_link = std::move(link);
    }

private:
    struct Named
    {
        InvoiceEntity *document = nullptr;
        QUrl stored;
        // The entry as found (stored, or the same name in the kind's folder) and the file
        // it is, every link followed.
        QString entry;
        QString real;
        bool isEstimate = false;
        // A regular file itself, right inside the kind's folder: one the document may take.
        bool takeable = false;
        dev_t device = 0;
        ino_t inode = 0;
        qint64 size = 0;
    };
    // A name of the document's, in its kind's folder, that the store does not hold.
    struct Left
    {
        QString path;
        dev_t device = 0;
        ino_t inode = 0;
    };
    // A copy under way, with what is left of it.
    struct Copy;

    bool start();
    void look(InvoiceEntity *document);
    void choose();
    void adopt(const Named &named);
    // The names a rename of `named` that stopped halfway left: second names of the file
    // first, then whole copies of it.
    QList<Left> leftNames(const Named &named);
    void beginCopy(const Named &named, const QUrl &url);
    void continueCopy();
    // Gives the document `url` in the store; `made` when this run made the file there, which
    // then goes again if the store does not take it. Once it has, the older name goes, and
    // so do `extra` names of the file.
    void finish(const Named &named, const QUrl &url, bool made, const QList<Left> &extra);
    QString documentFolder(const QString &real) const;

    QPointer<InvoiceDataBaseService> m_lists;
    QPointer<CoreDataManager> m_store;
    FileManagerPDFService m_files;
    std::function<bool(const QString &, const QString &)> m_link;

    enum class Phase { start, looking, adopting, done };
    Phase m_phase = Phase::start;
    QList<InvoiceEntity *> m_documents;
    qsizetype m_next = 0;
    // The kinds' folders as the PDF service names them, and their real locations [estimate?].
    QString m_folder[2];
    QString m_realFolder[2];
    QList<Named> m_named;
    QList<Named> m_chosen;
    // The names in each kind's folder carrying a document's id, by that id, once listed.
    QHash<QString, QStringList> m_newNames[2];
    bool m_listed[2] = {false, false};
    std::unique_ptr<Copy> m_copy;
    QByteArray m_piece;
    int m_adopted = 0;
};
