#include "DocumentScreens.h"

#include "DestinationTable.h"

// The destinations of the invoice and estimate lists, the preview and the PDF views.
void registerListPreviewScreens() {}
