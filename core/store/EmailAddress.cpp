#include "EmailAddress.h"

#include <QRegularExpression>

bool EmailAddress::isValid(const QString &text)
{
    // \A and \z: a final line break must not slip in before the end, as it would with $.
    static const QRegularExpression address(
        QStringLiteral("\\A[A-Za-z0-9._%+-]+@[A-Za-z0-9.-]+\\.[A-Za-z]{2,64}\\z"));
    return address.match(text).hasMatch();
}
