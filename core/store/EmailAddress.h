#pragma once

#include <QString>

// The one rule for an e-mail address, shared by the forms that take one and the mail
// hand-off that sends to a stored one.
namespace EmailAddress {

// The whole text must be local@domain.label: the local part of ASCII letters, digits and
// . _ % + -, the domain of letters, digits, . and -, and a last label of 2 to 64 letters;
// case does not matter. Blanks, quotes, commas or line breaks anywhere fail, a trailing
// one too.
bool isValid(const QString &text);

} // namespace EmailAddress
