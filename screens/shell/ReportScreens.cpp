#include "ShellScreens.h"

#include "DestinationTable.h"

// The destinations of the reports, their ring and client rows, and a client's documents.
void registerReportScreens()
{
}
