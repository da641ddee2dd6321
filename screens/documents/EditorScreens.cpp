#include "DocumentScreens.h"

#include "DestinationTable.h"

// The destinations of the document editor and the template chooser.
void registerEditorScreens()
{
}
