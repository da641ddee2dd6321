/*
 * Builds the delete confirmation's note for a client or a catalogue line. The note depends on how
 * many entries the record's invoice list holds. A null or already deleted record gets the empty
 * text.
 */
#include "DeleteNote.h"

#include "ClientEntity.h"
#include "ItemServiceEntity.h"

#include <QCoreApplication>

namespace {

QString noteFor(qsizetype documents)
{
    // Zero or a negative count adds no note at all.
    if (documents <= 0)
        return QString();
    // No translation ships, so the singular has its own text.
    if (documents == 1)
        return QCoreApplication::translate("DeleteNote",
                                           "It stays on the invoice or estimate that uses it.");
    // %n is filled from the document count, narrowed to int.
    return QCoreApplication::translate("DeleteNote",
                                       "It stays on the %n invoices and estimates that use it.",
                                       nullptr, int(documents));
}

} // namespace

QString deleteNote(const ClientEntity *client)
{
    return client && !client->isDeleted() ? noteFor(client->invoice().size()) : QString();
}

QString deleteNote(const ItemServiceEntity *line)
{
    return line && !line->isDeleted() ? noteFor(line->invoice().size()) : QString();
}
