#pragma once

#include "EnumCases.h"

#include <QColor>

// The six accent colours of the document templates; raw values are the case names.
enum class CustomColors { green, orange, blue, yellow, purple, mint };

template <> struct EnumCases<CustomColors>
{
    static constexpr std::array<CustomColors, 6> all = {
        CustomColors::green,  CustomColors::orange, CustomColors::blue,
        CustomColors::yellow, CustomColors::purple, CustomColors::mint,
    };
};

QString rawValue(CustomColors color);

struct RgbComponents
{
    double red;
    double green;
    double blue;
};

// The exact sRGB components of a case, opacity 1.
RgbComponents components(CustomColors color);

// The colour of a case, in sRGB with opacity 1.
QColor color(CustomColors color);
