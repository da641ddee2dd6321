/*
 * Gives the catalogue line's text attributes as optionals, through one helper that turns a null
 * text into nullopt and keeps an empty one as a present value.
 */
#include "ItemServiceEntity.h"

namespace {
std::optional<QString> present(const QString &text)
{
    // The null check, not isEmpty(), is what tells absent from present-but-empty: "" stays a
    // value.
    return text.isNull() ? std::nullopt : std::optional<QString>(text);
}
} // namespace

ItemServiceEntity::ItemServiceEntity(QObject *parent) : QObject(parent) {}

std::optional<QString> ItemServiceEntity::name() const
{
    return present(m_name);
}

std::optional<QString> ItemServiceEntity::price() const
{
    return present(m_price);
}

std::optional<QString> ItemServiceEntity::quantity() const
{
    return present(m_quantity);
}

std::optional<QString> ItemServiceEntity::discountType() const
{
    return present(m_discountType);
}

std::optional<QString> ItemServiceEntity::discount() const
{
    return present(m_discount);
}

std::optional<QString> ItemServiceEntity::tax() const
{
    return present(m_tax);
}

std::optional<QString> ItemServiceEntity::currency() const
{
    return present(m_currency);
}

std::optional<QString> ItemServiceEntity::total() const
{
    return present(m_total);
}
