#pragma once

#include "EnumCases.h"

// The five document templates; the raw value (the case name) is what a stored document
// keeps as its template.
enum class TemplateType { topDark, cleanWhite, minimal, classic, corporate };

template <> struct EnumCases<TemplateType>
{
    static constexpr std::array<TemplateType, 5> all = {
        TemplateType::topDark, TemplateType::cleanWhite, TemplateType::minimal,
        TemplateType::classic, TemplateType::corporate};
};

QString rawValue(TemplateType type);
