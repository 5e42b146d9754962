#pragma once
// The first code letters of the intake edges of each product type in the
// intake fixtures' process models (empty for a type without intake).
#include <QString>

namespace apptest {
inline QString IntakeEdgePrefix(int ProduktType) {
  switch (ProduktType) {
    case 1: return QStringLiteral("iadr1");
    case 3: return QStringLiteral("iaex1");
    case 5: return QStringLiteral("iaau1");
    case 9: return QStringLiteral("iaa35");
    case 17: return QStringLiteral("bb1");
    case 22: return QStringLiteral("iaev1");
    case 23: return QStringLiteral("iavv1");
    case 24: return QStringLiteral("iavs1");
    case 26: return QStringLiteral("iaea1");
    case 29: return QStringLiteral("iaov1");
    case 32: return QStringLiteral("iacv1");
    default: return QString();
  }
}
}  // namespace apptest
