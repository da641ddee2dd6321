/*
 * Implements the forms' shared checks and their alert texts. Every text is translated under the
 * "FormValidation" context.
 */
#include "FormValidation.h"

#include "EmailAddress.h"

#include <QCoreApplication>
#include <QRegularExpression>

namespace {

QString trForm(const char *text)
{
    return QCoreApplication::translate("FormValidation", text);
}

} // namespace

bool FormValidation::isRequiredTextMissing(const QString &text)
{
    // A text of blanks such as " " is not missing; only the empty text is.
    return text.isEmpty();
}

bool FormValidation::isPunctuationOrSpacingOnly(const QString &text)
{
    // \p{P} is the Unicode punctuation category; with Unicode properties on, \s also
    // takes the wide and the no-break spaces of other scripts.
    static const QRegularExpression spacingOnly(QStringLiteral("\\A[\\p{P}\\s\\n\\r]*\\z"),
                                                QRegularExpression::UseUnicodePropertiesOption);
    return spacingOnly.match(text).hasMatch();
}

bool FormValidation::isValidEmail(const QString &text)
{
    // The rule itself lives in EmailAddress, so every form accepts the same addresses.
    return EmailAddress::isValid(text);
}

AlertModel FormValidation::invalidNameAlert()
{
    return {trForm("Invalid Name"),
            trForm("The name you entered contains only punctuation or spacing characters. "
                   "Please enter a valid name using letters or numbers.")};
}

AlertModel FormValidation::invalidEmailAlert()
{
    return {trForm("Invalid Email"),
            trForm("The email address you provided doesn't match the required format. Please "
                   "enter a valid email (e.g. name@example.com).")};
}

AlertModel FormValidation::invalidPhoneNumberAlert()
{
    return {trForm("Invalid Phone Number"),
            trForm("The phone number you entered contains only punctuation or empty "
                   "characters. Please provide a valid phone number with digits.")};
}
