// The subject list of a work tray with 10,000 subjects: the time from the
// click on the tray button to the filled list (query, rows, sorting,
// status text). Target: under 300 ms.
//
// The search screen on the same subjects, each a company with three persons
// in a role (30,000 persons): a search by name, and one by street and
// citizen number, from the click to the filled list. Target: under 500 ms
// each. The street table's list of every street over 200,000 addresses:
// under 1 s.
//
// One pass of the main window's action availability with a row selected:
// every setting it depends on read once, the role of the department. Target:
// under 5 ms; the statements of one pass are reported as a counter.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QLineEdit>
#include <QPushButton>
#include <QFile>
#include <QTemporaryDir>
#include <functional>

#include "dmData.h"
#include "dmZAVIniFile.h"
#include "fmZoekScherm.h"
#include "uFbBaseDatabase.h"
#include "BenchDatabase.h"
#include "uFbEmbedded.h"
#include "uInlog.h"
#include "uMain.h"
#include "uNotify.h"
#include "uProgram.h"
#include "uStratenTabel.h"
#include "uZoeken.h"
#include "uSubjectListView.h"
#include "uZavDatabase.h"
#include "uZavFirstStart.h"

namespace {

constexpr int kSubjects = 10000;
constexpr int kAdressen = 200000;

QByteArray ReadFile(const QString& path) {
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) throw Exception(QStringLiteral("Cannot read %1").arg(path));
  return file.readAll();
}

// A new database with one tray edge and kSubjects companies standing in it,
// their deadlines spread over the alarm phases.
void MakeDatabase(const QString& path) {
  CreateFirebirdDatabase(path, QString(), QString());
  TFbBaseDatabase db;
  db.SetDatabaseName(QStringLiteral("benchSetup"));
  db.SetDatabaseString(path);
  db.Connect();
  const QString dbDir = DatabaseScriptFolder();
  ExecuteSqlScript(db, QString::fromUtf8(ReadFile(dbDir + QStringLiteral("/schema.sql"))));
  ExecuteSqlScript(db, QString::fromUtf8(ReadFile(dbDir + QStringLiteral("/initial-data.sql"))));
  db.ExecuteSQLStatement(QStringLiteral("insert into edge (edgeid, procestypenr, startstepnr, code) values (1, 1, "
                                        "null, 'edge_dh1_0')"));
  db.ExecuteSQLStatement(QStringLiteral("insert into edge (edgeid, procestypenr, startstepnr, code) values (20, 1, "
                                        "1, 'dh1_1a-1b')"));
  db.ExecuteSQLStatement(QStringLiteral("insert into edgestatelist (edgenr, statelistnr) values (20, 1)"));
  db.ExecuteSQLStatement(QStringLiteral(
      "execute block as declare i integer = 1; begin while (i <= %1) do begin "
      "insert into subject (subjectid, gebiednr, naam, straat, plaats, telefoonnummer, contactpersoon, "
      "subjecttypenr, subjectsoort, deleted, dddeadlinestep, dddeadlineend, eigenaar, isinaanvraag) values "
      "(:i, 1, 'Bedrijf ' || lpad(mod(:i * 7919, %1), 5, '0'), 'Dorpsstraat ' || mod(:i, 300), 'Dorp', '010-' || :i, "
      "'Contact ' || :i, 1 + mod(:i, 3), 'Horeca', 0, current_timestamp + mod(:i, 40) - 10, "
      "current_timestamp + mod(:i, 90) - 5, 'Beheerder', 0); "
      "insert into proces (procesid, subjectnr, produkttypenr, gebruikernr, locked_by) values (:i, :i, 1, 1, -1); "
      "insert into state (stateid, procesnr, edgenr, entity, deadline) values (:i, :i, 20, :i, current_timestamp + "
      "mod(:i, 20) - 10); "
      "i = i + 1; end end")
                             .arg(kSubjects));
  // Each subject a company at its street with three persons in a role.
  db.ExecuteSQLStatement(QStringLiteral(
      "execute block as declare i integer = 1; begin while (i <= %1) do begin "
      "insert into bedrijf (bedrijfid, subjectnr, naam, straat, plaats, postcode) values (:i, :i, 'Bedrijf ' || :i, "
      "'Dorpsstraat ' || mod(:i, 300), 'Dorp', lpad(1000 + mod(:i, 8000), 4, '0') || 'AB'); "
      "insert into persoon (persoonid, achternaam, sofinummer) values (3 * :i, 'Jansen ' || :i, lpad(:i * 3, 9, '0')); "
      "insert into persoon (persoonid, achternaam, sofinummer) values (3 * :i + 1, 'Bakker ' || :i, lpad(:i * 3 + 1, 9, "
      "'0')); "
      "insert into persoon (persoonid, achternaam, sofinummer) values (3 * :i + 2, 'Visser ' || :i, lpad(:i * 3 + 2, 9, "
      "'0')); "
      "insert into rolpersoon (persoonnr, subjectnr, produkttypenr, rolnr) values (3 * :i, :i, 1, 3); "
      "insert into rolpersoon (persoonnr, subjectnr, produkttypenr, rolnr) values (3 * :i + 1, :i, 1, 4); "
      "insert into rolpersoon (persoonnr, subjectnr, produkttypenr, rolnr) values (3 * :i + 2, :i, 1, 5); "
      "i = i + 1; end end")
                             .arg(kSubjects));
  // The address register: 2,000 streets of 100 addresses.
  db.ExecuteSQLStatement(QStringLiteral(
      "execute block as declare i integer = 1; begin while (i <= %1) do begin "
      "insert into brs_adres_object (adrs_id, str_naam_offi, str_naam_zoek, hsnr, post_cd, wijk, buurt, woonplaats) "
      "values (:i, 'Straat ' || (:i / 100), 'STRAAT ' || (:i / 100), mod(:i, 100) + 1, lpad(1000 + mod(:i / 100, "
      "8000), 4, '0') || 'AB', mod(:i / 5000, 40) || ': Wijk ' || mod(:i / 5000, 40), mod(:i / 500, 400) || ': Buurt', "
      "'Dorp'); "
      "i = i + 1; end end")
                             .arg(kAdressen));
  db.CommitRetaining();
  db.DisConnect();
}

// The program started and logged in as the administrator, the tray column
// shown.
struct TProgram {
  QTemporaryDir Folder;
  std::unique_ptr<TNotificationRecorder> Notes;
  std::unique_ptr<TProgramInstances> Instances;

  TProgram() {
    PrepareEmbeddedFirebird(Folder.filePath(QStringLiteral("fb")));
    const QString database = Folder.filePath(QStringLiteral("bench.fdb"));
    MakeDatabase(database);
    QFile ini(Folder.filePath(QStringLiteral("ktrw.ini")));
    if (!ini.open(QIODevice::WriteOnly)) throw Exception(QStringLiteral("Cannot write ktrw.ini"));
    ini.write(QStringLiteral("filename=%1\nusername=SYSDBA\n").arg(database).toUtf8());
    ini.close();
    TmodZavIniFile::SetProgramFolder(Folder.path());
    Notes = std::make_unique<TNotificationRecorder>();
    Instances = std::make_unique<TProgramInstances>(false);
    frmMain->SetCommandLine({QStringLiteral("calvane")});
    frmMain->Initialize();
    frmInlog->SetID(1);
    frmInlog->CheckRights();
    frmMain->ReadUserSettings(QStringLiteral("636307FN0OI0591201000951051020900902000011000000000000"));
    frmMain->SetActionsSuspended(false);
    frmMain->resize(1100, 700);
    frmMain->show();
  }

  ~TProgram() {
    frmMain->close();
    Instances.reset();
    FreeZavDatabase();
    ShutdownFirebird();
  }
};

void BM_ClickTrayFillsList(benchmark::State& state) {
  TTrayButton* tray = frmMain->TrayButton(1);
  for (auto _ : state) {
    tray->click();
    if (frmMain->lstvBak->Count() != kSubjects) state.SkipWithError("wrong row count");
  }
  state.SetItemsProcessed(state.iterations() * kSubjects);
}
BENCHMARK(BM_ClickTrayFillsList)->Unit(benchmark::kMillisecond)->MinTime(3.0);

// Its parts: the tray's query alone, and the filling from a fetched set.
void BM_TrayQuery(benchmark::State& state) {
  const QString sql = modData->ActivateBedrijfStatusList(1);
  for (auto _ : state) {
    TDataSetPtr query = ZavDatabase->OpenQuery(sql);
    benchmark::DoNotOptimize(query->RecordCount());
  }
}
BENCHMARK(BM_TrayQuery)->Unit(benchmark::kMillisecond);

void BM_FillFromDataset(benchmark::State& state) {
  TDataSetPtr query = ZavDatabase->OpenQuery(modData->ActivateBedrijfStatusList(1));
  for (auto _ : state) TfrmZoeken::VulLijstMetBedrijven(*query, *frmMain->lstvBak, true, false);
}
BENCHMARK(BM_FillFromDataset)->Unit(benchmark::kMillisecond);

// The search screen from the click on "&Zoek" to the filled list.
void Search(benchmark::State& state, const std::function<void(TsfmZoekScherm&)>& criteria, int expected) {
  frmZoeken->SetZoeken(true);
  frmZoeken->show();
  TsfmZoekScherm& frame = *frmZoeken->sfmZoekScherm1;
  frame.ClearValues();
  criteria(frame);
  for (auto _ : state) {
    frmZoeken->cmdZoek->click();
    if (frmZoeken->lstvBak->Count() != expected) state.SkipWithError("wrong row count");
  }
}

void BM_SearchByName(benchmark::State& state) {
  Search(state, [](TsfmZoekScherm& f) { f.txtNaam->setText(QStringLiteral("Bedrijf 04711")); }, 1);
}
BENCHMARK(BM_SearchByName)->Unit(benchmark::kMillisecond)->MinTime(2.0);

void BM_SearchByStreetAndBsn(benchmark::State& state) {
  Search(
      state,
      [](TsfmZoekScherm& f) {
        f.txtStraat->setText(QStringLiteral("Dorpsstraat 12"));
        f.txtBSN->setText(QStringLiteral("0000"));
      },
      // Streets "Dorpsstraat 12" and "Dorpsstraat 120" to "129" (subjects
      // i with i mod 300 in 12, 120..129), every one with a number holding
      // "0000" among its persons' (the first 3,333 subjects).
      [] {
        int count = 0;
        for (int i = 1; i <= kSubjects; ++i) {
          const int street = i % 300;
          const bool straat = street == 12 || (street >= 120 && street <= 129);
          bool bsn = false;
          for (int p = 3 * i; p <= 3 * i + 2; ++p) bsn = bsn || QString::number(p).rightJustified(9, QLatin1Char('0')).contains(QStringLiteral("0000"));
          if (straat && bsn) ++count;
        }
        return count;
      }());
}
BENCHMARK(BM_SearchByStreetAndBsn)->Unit(benchmark::kMillisecond)->MinTime(2.0);

void BM_StreetListOfEveryStreet(benchmark::State& state) {
  TfrmStratenTabel tabel;
  for (auto _ : state) {
    tabel.SetFilter(QString(), 0, false);
    if (tabel.DataSet()->RecordCount() < 2000) state.SkipWithError("too few streets");
  }
}
BENCHMARK(BM_StreetListOfEveryStreet)->Unit(benchmark::kMillisecond)->MinTime(3.0);

void BM_UpdateActions(benchmark::State& state) {
  frmMain->TrayButton(1)->click();
  frmMain->lstvBak->SetSelected(0);
  if (!frmMain->acAanpassen->isEnabled()) state.SkipWithError("no row selected");
  TStatementCounter counter;
  counter.Count([] { frmMain->UpdateActions(); });
  for (auto _ : state) frmMain->UpdateActions();
  state.counters["queries"] = counter.Queries + counter.Statements;
}
BENCHMARK(BM_UpdateActions)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  {
    TProgram program;
    benchmark::RunSpecifiedBenchmarks();
  }
  benchmark::Shutdown();
  return 0;
}
