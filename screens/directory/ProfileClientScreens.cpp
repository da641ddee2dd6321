#include "DirectoryScreens.h"

#include "DestinationTable.h"

// The destinations of the business profile with its logo editor, and the clients.
void registerProfileClientScreens()
{
}
