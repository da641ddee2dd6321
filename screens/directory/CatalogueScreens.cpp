#include "DirectoryScreens.h"

#include "DestinationTable.h"

// The destinations of the items and services.
void registerCatalogueScreens()
{
}
