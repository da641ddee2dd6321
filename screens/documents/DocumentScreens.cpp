/*
 * Registers the editor screens first, then the list, preview and PDF screens.
 */
#include "DocumentScreens.h"

void registerDocumentScreens()
{
    registerEditorScreens();
    registerListPreviewScreens();
}
