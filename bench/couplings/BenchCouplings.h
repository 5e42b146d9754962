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

inline void SetSetting(const QString& Naam, const QString& Waarde) {
  ZavDatabase->ExecuteSQLStatement(
      QStringLiteral("update gebiedinst set waarde = '%1' where gebiednr = 1 and instellingnr = "
                     "(select instellingid from instelling where naam = '%2')")
          .arg(SqlEscape(Waarde), SqlEscape(Naam)));
}

}  // namespace benchcouplings
