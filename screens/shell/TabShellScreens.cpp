#include "ShellScreens.h"

#include "DestinationTable.h"

// The destinations of the tab shell, onboarding and settings.
void registerTabShellScreens()
{
}
