// Every test program that navigates starts with a stand-in screen for every destination, as
// a program without the real screens would have none: the real screens a test registers
// (or QuorvelApp does) take their places.
#include "StubScreens.h"

#include <QCoreApplication>

namespace {

void registerStubs()
{
    registerStubScreens(DestinationTable::ids());
    registerStubPages({QStringLiteral("InvoicesView"), QStringLiteral("EstimatesView"),
                       QStringLiteral("ReportsView"), QStringLiteral("SettingsView")});
}

} // namespace

Q_COREAPP_STARTUP_FUNCTION(registerStubs)
