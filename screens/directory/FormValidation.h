#pragma once

#include "AlertModel.h"

#include <QString>

// The checks the directory's forms share (the business profile, the client and the item
// or service): a required row, a name, an e-mail address and a phone number. Every check
// reads the text as typed, nothing trimmed.
class FormValidation
{
public:
    // A required row is missing when its text has no character at all; blanks count.
    static bool isRequiredTextMissing(const QString &text);

    // True when every character is Unicode punctuation or white space (line breaks
    // included), so the text says nothing; the empty text counts as such. Letters and
    // digits of any script, symbols (+, currency signs) and emoji are not punctuation.
    static bool isPunctuationOrSpacingOnly(const QString &text);

    // A name passes unless it is made only of punctuation and spacing.
    static bool isValidName(const QString &text) { return !isPunctuationOrSpacingOnly(text); }

    // The e-mail rule of the whole program (EmailAddress::isValid).
    static bool isValidEmail(const QString &text);

    // A phone number passes unless it is made only of punctuation and spacing; a lone
    // plus sign or letters pass.
    static bool isValidPhoneNumber(const QString &text)
    {
        return !isPunctuationOrSpacingOnly(text);
    }

    // The alerts of the failed checks.
    static AlertModel invalidNameAlert();
    static AlertModel invalidEmailAlert();
    static AlertModel invalidPhoneNumberAlert();
};
