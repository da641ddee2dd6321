// Every test program, also one started by hand outside ctest, runs the picture reader this
// build made, as QUORVEL_PICTURE_READER would name it. A test that sets the variable itself
// (also to nothing, for the lookup beside the program) keeps its own.
#include <QCoreApplication>

namespace {

void nameTheBuildsReader()
{
    if (!qEnvironmentVariableIsSet("QUORVEL_PICTURE_READER"))
        qputenv("QUORVEL_PICTURE_READER", QUORVEL_TEST_PICTURE_READER);
}

} // namespace

Q_COREAPP_STARTUP_FUNCTION(nameTheBuildsReader)
