/*
 * Runs the QML test files through Qt Quick Test, with the statically linked services plugin
 * imported and qrc:/qt/qml added as an import path.
 */
#include <QQmlEngine>
#include <QtPlugin>
#include <QtQml/qqmlextensionplugin.h>
#include <QtQuickTest/quicktest.h>

Q_IMPORT_QML_PLUGIN(Quorvel_ServicesPlugin)

class Setup : public QObject
{
    Q_OBJECT

public slots:
    void qmlEngineAvailable(QQmlEngine *engine) { engine->addImportPath("qrc:/qt/qml"); }
};

QUICK_TEST_MAIN_WITH_SETUP(tst_services_qml, Setup)
#include "tst_services_qml.moc"
