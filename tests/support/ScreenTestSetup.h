#pragma once

#include "KeyboardFocus.h"
#include "QuorvelFonts.h"

#include <QCoreApplication>
#include <QDir>
#include <QGuiApplication>
#include <QQmlContext>
#include <QQmlEngine>
#include <QQuickStyle>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtQuickTest>

#include <functional>

// What a screen test's QML reads through the context property "screenTest".
class ScreenTestSupport : public QObject
{
    Q_OBJECT
    Q_PROPERTY(QString artifactsDir READ artifactsDir CONSTANT)
    Q_PROPERTY(QString dataDir READ dataDir CONSTANT)

public:
    explicit ScreenTestSupport(QString artifactsSubfolder, QObject *parent = nullptr)
        : QObject(parent), m_subfolder(std::move(artifactsSubfolder))
    {}

    QString artifactsDir() const
    {
        return QStringLiteral(QUORVEL_ARTIFACTS_DIR) + QLatin1Char('/') + m_subfolder;
    }
    // The application's data folder for this run (a temporary folder).
    QString dataDir() const
    {
        return QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
    }

private:
    QString m_subfolder;
};

// The set-up every screen test shares: the application's name, its data and settings in a
// temporary folder (so the process-wide store opens there), the fonts and the style, the
// resource import path and the "screenTest" context property. A test passes its artifacts
// subfolder and, optionally, what to do before the first QML file loads (registering the
// screens, context properties of its own).
class ScreenTestSetup : public QObject
{
    Q_OBJECT

public:
    explicit ScreenTestSetup(QString artifactsSubfolder,
                             std::function<void(QQmlEngine *)> prepare = {})
        : m_support(std::move(artifactsSubfolder)), m_prepare(std::move(prepare))
    {}

public slots:
    void applicationAvailable()
    {
        qputenv("XDG_DATA_HOME", m_home.filePath(QStringLiteral("data")).toUtf8());
        qputenv("XDG_CONFIG_HOME", m_home.filePath(QStringLiteral("config")).toUtf8());
        QCoreApplication::setOrganizationName(QStringLiteral("Quorvel"));
        QCoreApplication::setApplicationName(QStringLiteral("Quorvel"));
        QGuiApplication::setApplicationDisplayName(QStringLiteral("Quorvel"));
        QuorvelFonts::load();
        QGuiApplication::setFont(QFont(QuorvelFonts::family()));
        QQuickStyle::setStyle(QStringLiteral("Basic"));
        KeyboardFocus::install();
        QDir().mkpath(m_support.artifactsDir());
    }

    void qmlEngineAvailable(QQmlEngine *engine)
    {
        engine->addImportPath(QStringLiteral("qrc:/qt/qml"));
        engine->rootContext()->setContextProperty(QStringLiteral("screenTest"), &m_support);
        if (m_prepare)
            m_prepare(engine);
    }

private:
    QTemporaryDir m_home;
    ScreenTestSupport m_support;
    std::function<void(QQmlEngine *)> m_prepare;
};
