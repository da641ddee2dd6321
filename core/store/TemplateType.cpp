/*
 * Maps each template to its stored raw value, its case name.
 */
#include "TemplateType.h"

QString rawValue(TemplateType type)
{
    switch (type) {
    case TemplateType::topDark:
        return QStringLiteral("topDark");
    case TemplateType::cleanWhite:
        return QStringLiteral("cleanWhite");
    case TemplateType::minimal:
        return QStringLiteral("minimal");
    case TemplateType::classic:
        return QStringLiteral("classic");
    case TemplateType::corporate:
        return QStringLiteral("corporate");
    }
    // A value outside the five cases reaches here and yields a null text.
    return {};
}
