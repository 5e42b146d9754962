// The application intake: OK on a company of 100 rooms, 10 terraces and 50
// persons with three products ticked, written and committed as one unit
// (a receipt confirmation, so no letter is made).
#include <benchmark/benchmark.h>

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QRadioButton>

#include "AppModules.h"
#include "dmData.h"
#include "dmHistory.h"
#include "dmProcesControl.h"
#include "BenchDatabase.h"
#include "uAanvraag.h"
#include "uFbBaseDatabase.h"
#include "uNotify.h"
#include "uZavDatabase.h"

namespace {

void Exec(const QString& sql) { ZavDatabase->ExecuteSQLStatement(sql); }

// The start and data-entry edges of the three products.
void Edges() {
  // The other benchmarks' rows carry ids of their own: keys from here on
  // lie beyond them.
  for (const char* generator : {"GEN_SUBJECTID", "GEN_BEDRIJFID", "GEN_PERSOONID", "GEN_LOKALITEITID", "GEN_TERRASID",
                                "GEN_PROCESID", "GEN_ZAAKID", "GEN_STATEID", "GEN_SIGNALID"})
    Exec(QStringLiteral("SET GENERATOR %1 TO 5000000").arg(QLatin1String(generator)));
  ZavDatabase->CommitRetaining();
  int edge = 90000;
  for (const auto& [type, prefix] : {std::pair{1, "iadr1"}, std::pair{3, "iaex1"}, std::pair{5, "iaau1"}}) {
    Exec(QStringLiteral("insert into edge (edgeid, procestypenr, startstepnr, code) values (%1, %2, null, 'edge_%3_0')")
             .arg(++edge)
             .arg(type)
             .arg(QLatin1String(prefix)));
    Exec(QStringLiteral("insert into edge (edgeid, procestypenr, startstepnr, code) values (%1, %2, 1, '%3_0-1a')")
             .arg(++edge)
             .arg(type)
             .arg(QLatin1String(prefix)));
    Exec(QStringLiteral("insert into gebruikerrechten (gebruikernr, onderdeelnr, status) values (%1, '%2', 1)")
             .arg(modData->Gebruikernummer())
             .arg(QLatin1String(prefix)));
  }
}

// A company at "Benchstraat <nummer>" with its rooms, terraces and persons.
int Bedrijf(int nummer) {
  const int subject = ZavDatabase->GetAnyID(QStringLiteral("GEN_SUBJECTID"));
  const int bedrijf = ZavDatabase->GetAnyID(QStringLiteral("GEN_BEDRIJFID"));
  Exec(QStringLiteral("insert into subject (subjectid, naam, gebiednr, deleted, rolgelijk) values (%1, 'Bench', 1, 0, 1)")
           .arg(subject));
  Exec(QStringLiteral("insert into bedrijf (bedrijfid, subjectnr, naam, straatnaam, straatnummer) values (%1, %2, "
                      "'Bench', 'Benchstraat', %3)")
           .arg(bedrijf)
           .arg(subject)
           .arg(nummer));
  Exec(QStringLiteral(
           "execute block as declare i integer = 0; declare p integer; begin "
           "while (i < 100) do begin insert into lokaliteit (lokaliteitid, bedrijfnr) values (gen_id(gen_lokaliteitid, "
           "1), %1); i = i + 1; end i = 0; "
           "while (i < 10) do begin insert into terras (terrasid, bedrijfnr) values (gen_id(gen_terrasid, 1), %1); "
           "i = i + 1; end i = 0; "
           "while (i < 50) do begin p = gen_id(gen_persoonid, 1); insert into persoon (persoonid, voornaam, achternaam) "
           "values (:p, 'P', 'Persoon ' || :i); insert into rolpersoon (persoonnr, subjectnr, produkttypenr, rolnr) "
           "values (:p, %2, 1, 3); i = i + 1; end end")
           .arg(bedrijf)
           .arg(subject));
  ZavDatabase->CommitRetaining();
  return subject;
}

void BM_AanvraagDrieProducten(benchmark::State& state) {
  // The edges, rights, companies and intakes go when the call ends.
  TBenchRows rows;
  TAppModules modules(TAppModules::amProcesControl | TAppModules::amHistory);
  Edges();
  TNotificationRecorder meldingen;
  TfrmAanvraag form;
  int nummer = 0;
  for (auto _ : state) {
    state.PauseTiming();
    form.SubjectId = Bedrijf(++nummer);
    form.Initialize();
    form.rbOntvangsbevestiging->setChecked(true);
    form.cbxAanvraagAchternaam->setEditText(QStringLiteral("Dijk"));
    for (QCheckBox* box : {form.chkDH, form.chkExploitatie, form.chkAanwezigheid}) box->setChecked(true);
    state.ResumeTiming();
    form.cmdOKClick();
  }
  state.counters["processen"] = ZavDatabase->GetInteger(
      QStringLiteral("select count(*) from proces where subjectnr = %1").arg(form.SubjectId), 0);
  // An intake that failed says so instead of passing for a fast one.
  if (!meldingen.Messages.isEmpty()) state.SkipWithError(meldingen.Messages.first().Text.toStdString().c_str());
}

BENCHMARK(BM_AanvraagDrieProducten)->Unit(benchmark::kMillisecond);

}  // namespace
