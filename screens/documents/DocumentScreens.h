#pragma once

// Registers this library's screens with the destination table (and its hosted pages with the
// page table), replacing a factory registered before for the same id. The application calls
// it once at start-up.
void registerDocumentScreens();

// The document editor and the template chooser.
void registerEditorScreens();
// The invoice and estimate lists, the preview and the PDF views.
void registerListPreviewScreens();
