#pragma once
// What the couplings' benchmarks share: the process's resident memory, a
// setting of area 1 on the benchmark database, and the undoing of what a
// benchmark changed there.
#include <QString>
#include <fstream>
#include <string>
#include <vector>

#include "BenchDatabase.h"
#include "qvdblib.h"
#include "uZavDatabase.h"

namespace benchcouplings {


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

// The settings of area 1 one benchmark writes, each put back as it was
// (its value, or no row for the area, or no setting at all) when the
// benchmark ends, so the benchmarks after it find the database as before.
class TBenchSettings {
 public:
  TBenchSettings() = default;
  TBenchSettings(const TBenchSettings&) = delete;
  TBenchSettings& operator=(const TBenchSettings&) = delete;
  ~TBenchSettings() {
    TZavDatabase& db = *ZavDatabase;
    for (auto it = FOld.rbegin(); it != FOld.rend(); ++it) {
      const int instelling = db.GetInteger(
          QStringLiteral("select instellingid from instelling where naam = '%1'").arg(SqlEscape(it->Naam)), -1);
      db.ExecuteSQLStatement(
          QStringLiteral("delete from gebiedinst where gebiednr = 1 and instellingnr = %1").arg(instelling));
      if (it->Instelling == -1) {
        db.ExecuteSQLStatement(QStringLiteral("delete from instelling where instellingid = %1").arg(instelling));
        continue;
      }
      for (const auto& [id, waarde] : it->Rows)
        db.ExecuteSQLStatement(QStringLiteral("insert into gebiedinst (gebiedinstid, gebiednr, instellingnr, waarde) "
                                              "values (%1, 1, %2, %3)")
                                   .arg(id)
                                   .arg(instelling)
                                   .arg(waarde.isNull() ? QStringLiteral("null")
                                                        : QLatin1Char('\'') + SqlEscape(waarde) + QLatin1Char('\'')));
    }
    db.CommitRetaining();
  }
  void Set(const QString& Naam, const QString& Waarde) {
    bool known = false;
    for (const TOld& old : FOld) known = known || old.Naam == Naam;
    if (!known) {
      TZavDatabase& db = *ZavDatabase;
      TOld old{Naam, db.GetInteger(QStringLiteral("select instellingid from instelling where naam = '%1'")
                                       .arg(SqlEscape(Naam)),
                                   -1),
               {}};
      TDataSetPtr rows = db.OpenQuery(QStringLiteral("select gebiedinstid, waarde from gebiedinst where gebiednr = 1 "
                                                     "and instellingnr = %1")
                                          .arg(old.Instelling));
      for (; !rows->Eof(); rows->Next()) {
        // A value of null comes back as null.
        const QString waarde = FieldText(*rows, QStringLiteral("WAARDE"));
        old.Rows.emplace_back(FieldText(*rows, QStringLiteral("GEBIEDINSTID")).toInt(),
                              rows->FieldByName(QStringLiteral("WAARDE")).IsNull()
                                  ? QString()
                                  : (waarde.isNull() ? QStringLiteral("") : waarde));
      }
      FOld.push_back(std::move(old));
    }
    SetSetting(Naam, Waarde);
  }

 private:
  struct TOld {
    QString Naam;
    int Instelling;
    std::vector<std::pair<int, QString>> Rows;
  };
  std::vector<TOld> FOld;
};

// What one benchmark adds to the database and the settings it writes,
// undone when it ends; declare it before what the benchmark sets up.
struct TBenchScope {
  TBenchRows Rows;
  TBenchSettings Settings;
  void Set(const QString& Naam, const QString& Waarde) { Settings.Set(Naam, Waarde); }
};

}  // namespace benchcouplings
