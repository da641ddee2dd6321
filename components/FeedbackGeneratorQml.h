/*
 * Gives QML the process-wide FeedbackGenerator instead of letting the engine create one;
 * CppOwnership keeps the JavaScript engine from deleting that shared object.
 */
#pragma once

#include "FeedbackGenerator.h"

#include <QJSEngine>
#include <QQmlEngine>
#include <QtQml/qqmlregistration.h>

// The shared haptic source for QML: FeedbackGenerator.impactOccurred(0.2).
struct FeedbackGeneratorQml
{
    Q_GADGET
    QML_FOREIGN(FeedbackGenerator)
    QML_NAMED_ELEMENT(FeedbackGenerator)
    QML_SINGLETON

public:
    static FeedbackGenerator *create(QQmlEngine *, QJSEngine *)
    {
        FeedbackGenerator *generator = &FeedbackGenerator::shared();
        QJSEngine::setObjectOwnership(generator, QJSEngine::CppOwnership);
        return generator;
    }
};
