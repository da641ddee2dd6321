// Every test program that navigates starts with a stand-in screen for every destination and
// page the screen libraries register: the real screens a test registers (or QuorvelApp does)
// take their places again.
#include "StubScreens.h"
#include "DirectoryScreens.h"
#include "DocumentScreens.h"
#include "ShellScreens.h"

#include <QCoreApplication>

namespace {

void registerStubs()
{
    registerDirectoryScreens();
    registerDocumentScreens();
    registerShellScreens();
    registerStubScreens(DestinationTable::ids());
    registerStubPages(DestinationTable::pageIds());
}

} // namespace

Q_COREAPP_STARTUP_FUNCTION(registerStubs)
