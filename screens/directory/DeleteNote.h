#pragma once

#include <QString>

class ClientEntity;
class ItemServiceEntity;

// The sentence a delete confirmation adds when documents hold the record: it stays on them
// (and leaves the lists). Empty when none does.
QString deleteNote(const ClientEntity *client);
QString deleteNote(const ItemServiceEntity *line);
