#pragma once

// Puts this library's screens into the destination table (and its hosted pages into the
// page table), over the placeholders. The application calls it once at start-up.
void registerDocumentScreens();

// The document editor and the template chooser.
void registerEditorScreens();
// The invoice and estimate lists, the preview and the PDF views.
void registerListPreviewScreens();
