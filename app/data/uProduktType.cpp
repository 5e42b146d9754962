/*
 * Turns a process-model edge code into a product type number in two steps: the text is first
 * reduced to its process-type code and an apv flag, then the flag or the first matching prefix in
 * a fixed table decides.
 */
#include "uProduktType.h"

#include <array>
#include <utility>

#include "qvlib.h"
#include "uLog.h"
#include "uZavAssert.h"

QString GetProcesTypeCode(const QString& EdgeCode, bool& IsApv) {
  IsApv = false;
  QString code = EdgeCode;
  // Goes before the apv test, which looks only at the start: "edge_apv_x_1" must become "apv_x_1"
  // to be recognised.
  if (code.startsWith(QLatin1String("edge_")))
    code = ReplaceAllTextEx(code, QStringLiteral("edge_"), QString(), true);
  if (code.startsWith(QLatin1String("apv"))) {
    code = ReplaceAllTextEx(code, QStringLiteral("apv_"), QString(), true);
    IsApv = true;
  }
  const qsizetype underscore = code.indexOf(QLatin1Char('_'));
  const QString result = underscore < 0 ? QString() : code.left(underscore);
  GlobalLog->AddLogFmt(ltDebug, QStringLiteral("GetProcesTypeCode(EdgeCode: %s; out IsApv: %s): %s"),
                       {EdgeCode, BooleanToTrueFalse(IsApv), result});
  return result;
}

int GetProduktTypeNrFromEdgeCode(const QString& EdgeCode) {
  bool isApv = false;
  const QString code = GetProcesTypeCode(EdgeCode, isApv);
  // Decided before the table, so "apv_dh1_2" gives 20, not 1, and an apv edge never raises.
  if (isApv) return cpAPV;
  // Order matters: "dh15" (tap exemption) before "dh" (hospitality).
  static const std::array<std::pair<const char*, int>, 18> prefixes{{
      {"aw", cpAanwezigheid},     {"bb", cpBibob},        {"bz", cpBijzonderheid},
      {"cv", cpExploitatieCoffeeshop}, {"dh15", cpTapOntheffing}, {"dh", cpDrankHoreca},
      {"es", cpEscort},           {"ev", cpEvenementen},  {"ex", cpExploitatie},
      {"gs", cpExploitatieGrowshop}, {"hh", cpHandhaving}, {"os", cpNachtOntheffing},
      {"ov", cpOverigeVergunningen}, {"si", cpSeksInrichting}, {"sxo", cpDrankHoreca},
      {"vov", cpVoetbalVergunning}, {"vt", cpTerrasVergunning}, {"vv", cpVoorlopigeVergunning},
  }};
  // The first match wins, case-sensitively: "dh15_2" gives 9, "dh1_5a" gives 1. An empty code
  // matches nothing.
  for (const auto& [prefix, number] : prefixes)
    if (code.startsWith(QLatin1String(prefix))) return number;
  throw EAssertionFailed(Fmt("Geen produkttypenr gevonden bij edgecode %s.", EdgeCode));
}
