#pragma once

#include "Currency.h"
#include "DiscountType.h"

#include <QString>
#include <QUuid>

// What the item-or-service form hands to the store; `id` is used by a creation only.
struct ItemServiceInput
{
    QUuid id;
    bool isItem = true;
    QString name;
    QString price;
    QString quantity;
    DiscountType discountType = DiscountType::none;
    QString discount;
    QString tax;
    Currency currency = Currency::USD;
    QString total;
};
