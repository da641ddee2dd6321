#pragma once

// Registers this library's screens with the destination table (and its hosted pages with the
// page table), replacing a factory registered before for the same id. The application calls
// it once at start-up.
void registerDirectoryScreens();

// The business profile with its logo editor, and the clients.
void registerProfileClientScreens();
// The items and services.
void registerCatalogueScreens();
