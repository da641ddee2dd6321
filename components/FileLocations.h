#pragma once

#include <QObject>
#include <QString>
#include <QUrl>
#include <QtQml/qqmlregistration.h>

class QJSEngine;
class QQmlEngine;

// Where the file dialogs start: the user's documents or pictures folder when there is one,
// the home folder otherwise, and for a chooser that asks for it, the folder it was last
// left in (kept in the user's settings, so also after a restart, and used only while that
// folder still exists).
class FileLocations : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON

public:
    using QObject::QObject;

    static FileLocations &shared();
    static FileLocations *create(QQmlEngine *, QJSEngine *);

    Q_INVOKABLE static QUrl documentsFolder();
    Q_INVOKABLE static QUrl picturesFolder();
    // The folder the chooser named `purpose` was last left in; `fallback` before that or
    // when that folder is gone.
    Q_INVOKABLE QUrl lastFolder(const QString &purpose, const QUrl &fallback) const;
    Q_INVOKABLE void rememberFolder(const QString &purpose, const QUrl &folder);

    Q_INVOKABLE static bool isFolder(const QUrl &url);
    // The folder above `folder`; the folder itself at the top.
    Q_INVOKABLE static QUrl parentFolder(const QUrl &folder);
    // The file named `name` in `folder`.
    Q_INVOKABLE static QUrl fileIn(const QUrl &folder, const QString &name);
    // The file a file dialog accepted as a file URL: Qt's own Quick dialog (6.4) hands a
    // name typed when saving back as a bare path, with no scheme. A typed name is the
    // file's name as typed: nothing in it is percent-decoded.
    Q_INVOKABLE static QUrl acceptedFile(const QUrl &file);
    // Whether a file dialog in a window of its own can be had where the platform has none:
    // Qt Widgets' (through Qt Labs Platform), in an application made a QApplication.
    Q_INVOKABLE static bool windowedDialogs();
};
