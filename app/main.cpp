#include "FontSetUp.h"
#include "ImageContent.h"
#include "InstanceLock.h"
#include "QuorvelApp.h"

#include <QApplication>
#include <QDir>
#include <QImageReader>
#include <QStandardPaths>

#include <cstdio>

int main(int argc, char *argv[])
{
    // Read beside everything below; the window waits for it before its first font.
    FontSetUp::start();
    QuorvelApp::describe();
    // A QApplication: where the platform has no file dialog of its own, Qt Widgets' file
    // dialog (through Qt Labs Platform) opens in a window of its own, at a desktop size.
    QApplication application(argc, argv);
    // No picture read anywhere in the program takes more memory than a logo may.
    QImageReader::setAllocationLimit(int(ImageContent::maxDecodingBytes / (1024 * 1024)));
    // A second Quorvel on the same data would keep its own copy of the documents and hand
    // out the same numbers as the first: it brings the first one's window to the front and
    // stops here instead.
    const QString folder = QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
    InstanceLock lock(folder);
    QString lockedFolder;
    switch (lock.acquire()) {
    case InstanceLock::Result::acquired:
        lockedFolder = folder;
        break;
    case InstanceLock::Result::heldByAnother:
        if (InstanceActivation::activateRunning(folder)) {
            std::printf("%s\n", qPrintable(InstanceLock::broughtToFrontMessage()));
            return 0;
        }
        std::fprintf(stderr, "%s\n", qPrintable(InstanceLock::alreadyRunningMessage()));
        return 1;
    case InstanceLock::Result::unavailable:
        std::fprintf(stderr, "%s\n",
                     qPrintable(QStringLiteral("Quorvel could not make its lock file %1; "
                                               "it runs without one.")
                                    .arg(QDir::toNativeSeparators(lock.filePath()))));
        break;
    }
    QuorvelApp app(application, lockedFolder);
    return app.exec();
}
