/*
 * Registers the profile and client screens, then the catalogue screens.
 */
#include "DirectoryScreens.h"

void registerDirectoryScreens()
{
    registerProfileClientScreens();
    registerCatalogueScreens();
}
