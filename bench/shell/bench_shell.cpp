// The subject list of a work tray with 10,000 subjects: the time from the
// click on the tray button to the filled list (query, rows, sorting,
// status text). Target: under 300 ms.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include "dmData.h"
#include "dmZAVIniFile.h"
#include "uFbBaseDatabase.h"
#include "uFbEmbedded.h"
#include "uInlog.h"
#include "uMain.h"
#include "uNotify.h"
#include "uProgram.h"
#include "uZoeken.h"
#include "uSubjectListView.h"
#include "uZavDatabase.h"
#include "uZavFirstStart.h"

namespace {

constexpr int kSubjects = 10000;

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
