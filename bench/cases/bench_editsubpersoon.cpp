// The person subject dialog: a new person subject with all six process kinds
// ticked, saved and committed (target: under 300 ms).
#include <benchmark/benchmark.h>

#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTimer>

#include "AppModules.h"
#include "BenchDatabase.h"
#include "dmData.h"
#include "dmPersoonLib.h"
#include "dmProcesControl.h"
#include "uEditSubPersoon.h"
#include "uNotify.h"
#include "uZavDatabase.h"

namespace {

void Exec(const QString& sql) { ZavDatabase->ExecuteSQLStatement(sql); }

// A start edge for each kind and the dialog's page rights.
void Voorbereiden() {
  // The benchmark database's rows carry ids of their own: keys from here on
  // lie beyond them (and beyond the intake benchmark's).
  for (const char* generator : {"GEN_SUBJECTID", "GEN_SUBPERSOONID", "GEN_PERSOONID", "GEN_PROCESID", "GEN_ZAAKID",
                                "GEN_STATEID", "GEN_SIGNALID"})
    Exec(QStringLiteral("SET GENERATOR %1 TO 6000000").arg(QLatin1String(generator)));
  int edge = 91000;
  for (const TSubPersoonProcesSoort& soort : kSubPersoonProcesSoorten)
    Exec(QStringLiteral("insert into edge (edgeid, procestypenr, startstepnr, code) values (%1, %2, null, 'bench%2')")
             .arg(++edge)
             .arg(soort.ProduktType));
  for (int tag = 0; tag < 5; ++tag) {
    Exec(QStringLiteral("delete from gebruikerrechten where gebruikernr = %1 and onderdeelnr = 'pa%2'")
             .arg(modData->Gebruikernummer())
             .arg(tag));
    Exec(QStringLiteral("insert into gebruikerrechten (gebruikernr, onderdeelnr, status) values (%1, 'pa%2', 1)")
             .arg(modData->Gebruikernummer())
             .arg(tag));
  }
  ZavDatabase->CommitRetaining();
}

void BM_PersoonZesSoorten(benchmark::State& state) {
  state.counters["goal_ms"] = 300;
  // The edges and the persons saved go when the call ends.
  TBenchRows rows;
  TAppModules modules(TAppModules::amProcesControl | TAppModules::amPersoonLib);
  Voorbereiden();
  TNotificationRecorder meldingen;
  TfrmEditSubPersoon dialog;
  int nummer = 0;
  for (auto _ : state) {
    ++nummer;
    // Filled as soon as the dialog shows, then saved.
    QTimer::singleShot(0, &dialog, [&dialog, nummer] {
      dialog.txtVoornaam->setText(QStringLiteral("Jan"));
      dialog.txtAchternaam->setText(QStringLiteral("Bench %1").arg(nummer));
      for (int i = 0; i < dialog.lbProcessen->count(); ++i) dialog.lbProcessen->item(i)->setCheckState(Qt::Checked);
      dialog.cmdOpslaan->click();
    });
    dialog.SubjectID = -1;
    dialog.SubPersoonID = -1;
    if (dialog.Append() != QDialog::Accepted) {
      state.SkipWithError("the dialog was not saved");
      break;
    }
  }
  state.counters["processen"] = ZavDatabase->GetInteger(
      QStringLiteral("select count(*) from proces where subjectnr = %1").arg(dialog.SubjectID), 0);
  if (!meldingen.Messages.isEmpty()) state.SkipWithError(meldingen.Messages.first().Text.toStdString().c_str());
}

BENCHMARK(BM_PersoonZesSoorten)->Unit(benchmark::kMillisecond);

}  // namespace
