/*
 * Formats a client row's two lines from the client's optional name and e-mail; a null client gets
 * both fallback texts.
 */
#include "ClientViewCellFormat.h"

#include "ClientEntity.h"

QString ClientViewCellFormat::firstLine(ClientEntity *client)
{
    const std::optional<QString> name = client ? client->clientName() : std::nullopt;
    return name ? *name : tr("No name");
}

QString ClientViewCellFormat::secondLine(ClientEntity *client)
{
    const std::optional<QString> email = client ? client->email() : std::nullopt;
    return email ? *email : tr("No e-mail");
}
