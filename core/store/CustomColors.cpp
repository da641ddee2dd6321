/*
 * Gives each accent colour its stored name and fixed sRGB components, and builds the colour object
 * from those components.
 */
#include "CustomColors.h"

QString rawValue(CustomColors color)
{
    switch (color) {
    case CustomColors::green:
        return QStringLiteral("green");
    case CustomColors::orange:
        return QStringLiteral("orange");
    case CustomColors::blue:
        return QStringLiteral("blue");
    case CustomColors::yellow:
        return QStringLiteral("yellow");
    case CustomColors::purple:
        return QStringLiteral("purple");
    case CustomColors::mint:
        return QStringLiteral("mint");
    }
    // Only a value outside the six cases gets here, and it gets an empty name.
    return {};
}

RgbComponents components(CustomColors color)
{
    switch (color) {
    case CustomColors::green:
        return {0.79, 0.96, 0.70};
    case CustomColors::orange:
        return {0.97, 0.83, 0.66};
    case CustomColors::blue:
        return {0.85, 0.88, 1.0};
    case CustomColors::yellow:
        return {0.98, 0.97, 0.85};
    case CustomColors::purple:
        return {0.89, 0.83, 1.0};
    case CustomColors::mint:
        return {0.85, 0.98, 0.97};
    }
    // A value outside the cases is drawn white.
    return {1.0, 1.0, 1.0};
}

QColor color(CustomColors color)
{
    const RgbComponents c = components(color);
    // fromRgbF takes floats, so the double components are narrowed here, and opacity is always 1.
    return QColor::fromRgbF(float(c.red), float(c.green), float(c.blue), 1.0f);
}
