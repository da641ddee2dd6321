/*
 * Registers the report screens, then the tab shell's screens.
 */
#include "ShellScreens.h"

void registerShellScreens()
{
    registerReportScreens();
    registerTabShellScreens();
}
