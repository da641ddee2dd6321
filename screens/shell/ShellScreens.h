#pragma once

// Registers this library's screens with the destination table (and its hosted pages with the
// page table), replacing a factory registered before for the same id. The application calls
// it once at start-up.
void registerShellScreens();

// The reports, their donut chart and client rows, and a client's documents.
void registerReportScreens();
// The tab shell, onboarding and settings.
void registerTabShellScreens();
