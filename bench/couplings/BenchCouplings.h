#pragma once
// What the couplings' benchmarks share: the process's resident memory and
// a setting of area 1 on the benchmark database.
#include <QString>
#include <fstream>
#include <string>

#include "qvdblib.h"
#include "uZavDatabase.h"

namespace benchcouplings {

// Resident set size ("VmRSS") or its peak ("VmHWM") in kB.
inline long StatusKb(const char* Field) {
  std::ifstream status("/proc/self/status");
  std::string line;
  const std::string prefix = std::string(Field) + ":";
  while (std::getline(status, line))
    if (line.rfind(prefix, 0) == 0) return std::stol(line.substr(prefix.size()));
  return 0;
}

// Starts measuring the peak from the present size.
inline long ResetPeak() {
  std::ofstream("/proc/self/clear_refs") << "5";
  return StatusKb("VmRSS");
}

// Writes the setting for area 1, also when the database or the area has
// no row for it yet (an update alone would leave "doelbestanden" empty, and
// documents would land in the working directory).
inline void SetSetting(const QString& Naam, const QString& Waarde) {
  TZavDatabase& db = *ZavDatabase;
  int instelling =
      db.GetInteger(QStringLiteral("select instellingid from instelling where naam = '%1'").arg(SqlEscape(Naam)), -1);
  if (instelling == -1) {
    instelling = db.GetAnyID(QStringLiteral("GEN_INSTELLINGID"));
    db.ExecuteSQLStatement(
        QStringLiteral("insert into instelling (instellingid, papaid, naam, typewaarde) values (%1, -1, '%2', 'string')")
            .arg(instelling)
            .arg(SqlEscape(Naam)));
  }
  db.ExecuteSQLStatement(QStringLiteral("delete from gebiedinst where gebiednr = 1 and instellingnr = %1").arg(instelling));
  db.ExecuteSQLStatement(QStringLiteral("insert into gebiedinst (gebiedinstid, gebiednr, instellingnr, waarde) values "
                                        "(%1, 1, %2, '%3')")
                             .arg(db.GetAnyID(QStringLiteral("GEN_GEBIEDINSTID")))
                             .arg(instelling)
                             .arg(SqlEscape(Waarde)));
}

}  // namespace benchcouplings
