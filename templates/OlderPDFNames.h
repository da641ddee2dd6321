#pragma once

#include "FileManagerPDFService.h"

#include <QList>
#include <QPointer>
#include <QString>
#include <QUrl>

#include <functional>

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
// failure leaves everything as it was, and a stop between the steps loses nothing.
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
    };

    bool start();
    void look(InvoiceEntity *document);
    void choose();
    void adopt(const Named &named);
    bool copy(const Named &named, const QString &to) const;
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
    int m_adopted = 0;
};
