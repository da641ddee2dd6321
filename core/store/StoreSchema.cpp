#include "StoreSchema.h"

namespace StoreInternals {

const QList<QStringList> &migrations()
{
    static const QList<QStringList> steps = {
        {
            QStringLiteral("CREATE TABLE business_profile ("
                           " pk INTEGER PRIMARY KEY CHECK (pk = 1),"
                           " owner_name TEXT, email TEXT, phone_number TEXT, bank_details TEXT,"
                           " country TEXT, city TEXT, street TEXT, apartment TEXT,"
                           " postal_code TEXT, image BLOB)"),
            QStringLiteral("CREATE TABLE client ("
                           " pk INTEGER PRIMARY KEY, id BLOB,"
                           " client_name TEXT, email TEXT, phone_number TEXT, fax TEXT,"
                           " bank_details TEXT, country TEXT, city TEXT, street TEXT,"
                           " apartment TEXT, postal_code TEXT)"),
            QStringLiteral("CREATE TABLE item_service ("
                           " pk INTEGER PRIMARY KEY, id BLOB, is_item INTEGER NOT NULL,"
                           " name TEXT, price TEXT, quantity TEXT, discount_type TEXT,"
                           " discount TEXT, tax TEXT, currency TEXT, total TEXT)"),
            QStringLiteral("CREATE TABLE invoice ("
                           " pk INTEGER PRIMARY KEY, id BLOB UNIQUE, invoice_number TEXT,"
                           " invoice_date INTEGER, due_date INTEGER, free_field TEXT,"
                           " currency TEXT, discount TEXT, tax TEXT,"
                           " total REAL NOT NULL DEFAULT 0, is_paid INTEGER NOT NULL DEFAULT 0,"
                           " is_invoice INTEGER NOT NULL DEFAULT 1, pdf_file_path TEXT, type TEXT,"
                           " client_pk INTEGER REFERENCES client(pk) ON DELETE SET NULL)"),
            // A document's lines, kept in the order they were chosen.
            QStringLiteral(
                "CREATE TABLE invoice_item ("
                " invoice_pk INTEGER NOT NULL REFERENCES invoice(pk) ON DELETE CASCADE,"
                " item_pk INTEGER NOT NULL REFERENCES item_service(pk) ON DELETE CASCADE,"
                " UNIQUE (invoice_pk, item_pk))"),
        },
        {
            QStringLiteral("CREATE INDEX invoice_client ON invoice(client_pk)"),
            QStringLiteral("CREATE INDEX invoice_item_item ON invoice_item(item_pk)"),
        },
    };
    return steps;
}

} // namespace StoreInternals
