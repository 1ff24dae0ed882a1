#pragma once

#include <QString>

namespace morva {

// Upper case by the Unicode default rules, the same in every language:
// Turkish "Aktif" gives "AKTIF" and "Bildirimler" "BILDIRIMLER" (never the
// dotted capital İ), Russian "Активна" gives "АКТИВНА".
QString upperCaseInvariant(const QString &text);

} // namespace morva
