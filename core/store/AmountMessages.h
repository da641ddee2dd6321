#pragma once

#include <QString>
#include <QStringView>

namespace Amounts {

// What a form says when it refuses a typed amount it cannot read: the field by name
// ("price", "tax") and an example of what it takes ("1234.56", "5 or 7.5").
inline QString unreadableMessage(QStringView field, QStringView example)
{
    return QStringLiteral("The %1 could not be read as a number. Please enter it in digits, "
                          "such as %2.")
        .arg(field, example);
}

} // namespace Amounts
