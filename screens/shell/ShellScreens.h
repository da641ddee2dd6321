#pragma once

// Puts this library's screens into the destination table (and its hosted pages into the
// page table), over the placeholders. The application calls it once at start-up.
void registerShellScreens();

// The reports, their donut chart and client rows, and a client's documents.
void registerReportScreens();
// The tab shell, onboarding and settings.
void registerTabShellScreens();
