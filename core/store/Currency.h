#pragma once

#include "EnumCases.h"

// The 30 document currencies; each raw value is the ISO 4217 code.
enum class Currency {
    USD,
    EUR,
    GBP,
    JPY,
    CNY,
    CAD,
    HKD,
    AUD,
    SGD,
    CHF,
    SEK,
    PLN,
    NOK,
    DKK,
    NZD,
    ZAR,
    MXN,
    THB,
    HUF,
    MYR,
    KRW,
    INR,
    BRL,
    RUB,
    TWD,
    TRY,
    IDR,
    AED,
    SAR,
    COP,
};

template <> struct EnumCases<Currency>
{
    static constexpr std::array<Currency, 30> all = {
        Currency::USD, Currency::EUR, Currency::GBP, Currency::JPY, Currency::CNY, Currency::CAD,
        Currency::HKD, Currency::AUD, Currency::SGD, Currency::CHF, Currency::SEK, Currency::PLN,
        Currency::NOK, Currency::DKK, Currency::NZD, Currency::ZAR, Currency::MXN, Currency::THB,
        Currency::HUF, Currency::MYR, Currency::KRW, Currency::INR, Currency::BRL, Currency::RUB,
        Currency::TWD, Currency::TRY, Currency::IDR, Currency::AED, Currency::SAR, Currency::COP,
    };
};

QString rawValue(Currency currency);

// A stored code read back for a screen: a code outside the list (or in another letter
// case, or empty) is taken as USD.
Currency currencyOrUSD(QStringView code);
