#pragma once

#include <QList>
#include <QStringList>

namespace StoreInternals {

// Schema steps; step N brings a store from user_version N-1 to N.
const QList<QStringList> &migrations();

} // namespace StoreInternals
