#pragma once

// Puts this library's screens into the destination table (and its hosted pages into the
// page table), over the placeholders. The application calls it once at start-up.
void registerDirectoryScreens();

// The business profile with its logo editor, and the clients.
void registerProfileClientScreens();
// The items and services.
void registerCatalogueScreens();
