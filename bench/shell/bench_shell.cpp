// The subject list of a work tray of 1,000, 10,000, 30,000 and 100,000
// subjects: the time from the click on the tray button to the filled, sorted
// list (query, rows, sorting, status text). Targets: under 300 ms at 30,000,
// under 1 s at 100,000, and a cost per row at 100,000 within 1.2 times that
// at 1,000. At 100,000 the click takes at most 1.3 times a bare
// client-library loop that fetches the same statement's rows
// ("ratio_to_bare"). Its parts: the tray's statement alone and the filling
// from a fetched set. The 100,000 list is checked against the statement's
// rows.
//
// The first click on the tray of 100,000 after a login, in a program just
// started (a process of its own per iteration, as a workstation's first
// login): at most 1.2 times the clicks after it ("first_to_later"), and the
// process grown by it no more than by a later click ("rss_up_MB").
//
// The login of a user with such a tray, through the start sequence and its
// login dialog: from the dialog's OK to the first turn of the event loop
// after the start sequence, when the window takes input: under 1 s at
// 100,000. "menu_ms": until a menu opened then is shown; "tray_ms": until
// the first tray, read in the background, is in the list.
//
// A tray of 1,000 subjects of the user with 100,000 processes: under 100 ms,
// at most 1.3 times a bare loop over the statement without a forced plan
// ("ratio_to_bare"). The same 100,000 processes with a second state each,
// in a tray of its own: the click on the tray of 100,000 then.
//
// A user with 1,000 processes whose states stand behind the others' in the
// database of 142,000: the tray icons as after the login, and a switch of
// the fast filter (list, icons and title) with the tray of 1,000 open: under
// 100 ms each, with the ratio to bare loops over the same statements.
//
// The "peak_MB" counters are the highest resident size during an iteration
// less the size before it; "hwm_MB" is the process's highest resident size
// so far.
//
// The search screen on the 10,000 subjects of the administrator, each a
// company with three persons in a role (30,000 persons): a search by name,
// and one by street and citizen number, from the click to the filled list.
// Target: under 500 ms each. The street table's list of every street over
// 200,000 addresses: under 1 s.
//
// One pass of the main window's action availability with a row selected:
// the settings and the role come from what was read before. Target: under
// 5 ms, and no statement (counter "queries").
#include <benchmark/benchmark.h>
#include <firebird/Interface.h>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QMenu>
#include <QMenuBar>
#include <QTimer>
#include <QDir>
#include <QLineEdit>
#include <QPushButton>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QElapsedTimer>
#include <algorithm>
#include <cstdio>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "dmData.h"
#include "dmDataParent.h"
#include "dmProcesControl.h"
#include "dmZAVIniFile.h"
#include "fmZoekScherm.h"
#include "uFbBaseDatabase.h"
#include "BenchDatabase.h"
#include "BareConnection.h"
#include "uFbEmbedded.h"
#include "uInlog.h"
#include "uMain.h"
#include "uNotify.h"
#include "uProgram.h"
#include "uStratenTabel.h"
#include "uZoeken.h"
#include "uSubjectListView.h"
#include "uZavDatabase.h"

namespace {

// The administrator's 10,000 companies, which the search benchmarks use.
constexpr int kSubjects = 10000;
constexpr int kAdressen = 200000;
// The tray sizes, each the tray 1 of a user of its own: the administrator
// (user 1) for 10,000, users 2, 3 and 4 for the others.
constexpr int kSizes[] = {1000, 10000, 30000, 100000};

int UserOf(int Size) {
  switch (Size) {
    case 1000: return 2;
    case 30000: return 3;
    case 100000: return 4;
    default: return 1;
  }
}

// The user of a thousand processes created last, whose states stand behind
// everybody else's; user 4 has a tray 2 of a thousand subjects.
constexpr int kLateUser = 5;
constexpr int kLateUserProcesses = 1000;
constexpr int kSmallTray = 2;
constexpr int kSmallTraySize = 1000;

// A settings string that opens tray 1 with the tray column shown.
const QString kTrayUserSettings = QStringLiteral("636307FN0OI0591201000951051020900902000011000000000000");


// Starts measuring the peak from the present size.
long ResetPeak() {
  std::ofstream("/proc/self/clear_refs") << "5";
  return StatusKb("VmRSS");
}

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
  const QString dbDir = BenchScriptFolder();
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
  // The other trays: companies of users 2, 3 and 4 in mixed-case names
  // (some with an accent) in shuffled order, at streets of their own.
  int next = 2000001;
  for (const int size : kSizes) {
    if (UserOf(size) == 1) continue;
    db.ExecuteSQLStatement(
        QStringLiteral("insert into gebruiker (gebruikerid, naam, inlognaam, gebruikertype) values (%1, "
                       "'Behandelaar %1', 'beh%1', 0)")
            .arg(UserOf(size)));
    db.ExecuteSQLStatement(QStringLiteral(
        "execute block as declare i integer = 0; declare s integer; begin while (i < %1) do begin "
        "s = %2 + i; "
        "insert into subject (subjectid, gebiednr, naam, straat, plaats, telefoonnummer, contactpersoon, "
        "subjecttypenr, subjectsoort, deleted, dddeadlinestep, dddeadlineend, eigenaar, isinaanvraag) values "
        "(:s, 1, iif(mod(:i, 4) = 0, 'café ', iif(mod(:i, 4) = 1, 'zaak ', 'Zaak ')) || lpad(mod(:i * 7919, %1), 6, "
        "'0'), 'Laan ' || mod(:i, 500), 'Stad', '020-' || :i, 'Contact ' || :i, 1 + mod(:i, 3), 'Horeca', 0, "
        "current_timestamp + mod(:i, 40) - 10, current_timestamp + mod(:i, 90) - 5, 'Behandelaar', mod(:i, 2)); "
        "insert into proces (procesid, subjectnr, produkttypenr, gebruikernr, locked_by) values (:s, :s, 1, %3, -1); "
        "insert into state (stateid, procesnr, edgenr, entity, deadline) values (:s, :s, 20, :s, current_timestamp + "
        "mod(:i, 20) - 10); "
        "i = i + 1; end end")
                               .arg(size)
                               .arg(next)
                               .arg(UserOf(size)));
    next += size;
  }
  // Tray 2 (edge 21): a second state of the first thousand processes of
  // user 4. Tray 3 (edge 22) is for the benchmark of a second state of
  // every process.
  const int firstOfUser4 = 2000001 + 1000 + 10000 + 30000;
  db.ExecuteSQLStatement(QStringLiteral("insert into edge (edgeid, procestypenr, startstepnr, code) values (21, 1, "
                                        "1, 'dh1_1b-1c')"));
  db.ExecuteSQLStatement(QStringLiteral("insert into edge (edgeid, procestypenr, startstepnr, code) values (22, 1, "
                                        "1, 'dh1_1c-1d')"));
  db.ExecuteSQLStatement(QStringLiteral("insert into edgestatelist (edgenr, statelistnr) values (21, %1)").arg(kSmallTray));
  db.ExecuteSQLStatement(QStringLiteral("insert into edgestatelist (edgenr, statelistnr) values (22, 3)"));
  db.ExecuteSQLStatement(QStringLiteral(
      "execute block as declare i integer = 0; begin while (i < %1) do begin "
      "insert into state (stateid, procesnr, edgenr, entity, deadline) values (3000000 + :i, %2 + :i, 21, %2 + :i, "
      "current_timestamp + mod(:i, 20) - 10); "
      "i = i + 1; end end")
                             .arg(kSmallTraySize)
                             .arg(firstOfUser4));
  // The late user's companies in tray 1, after everybody else's.
  db.ExecuteSQLStatement(QStringLiteral("insert into gebruiker (gebruikerid, naam, inlognaam, gebruikertype) values "
                                        "(%1, 'Behandelaar %1', 'beh%1', 0)")
                             .arg(kLateUser));
  db.ExecuteSQLStatement(QStringLiteral(
      "execute block as declare i integer = 0; declare s integer; begin while (i < %1) do begin "
      "s = %2 + i; "
      "insert into subject (subjectid, gebiednr, naam, straat, plaats, telefoonnummer, contactpersoon, "
      "subjecttypenr, subjectsoort, deleted, dddeadlinestep, dddeadlineend, eigenaar, isinaanvraag) values "
      "(:s, 1, 'Laat ' || lpad(:i, 5, '0'), 'Laan ' || mod(:i, 500), 'Stad', '030-' || :i, 'Contact ' || :i, 1, "
      "'Horeca', 0, current_timestamp + mod(:i, 40) - 10, current_timestamp + mod(:i, 90) - 5, 'Behandelaar', 0); "
      "insert into proces (procesid, subjectnr, produkttypenr, gebruikernr, locked_by) values (:s, :s, 1, %3, -1); "
      "insert into state (stateid, procesnr, edgenr, entity, deadline) values (:s, :s, 20, :s, current_timestamp + "
      "mod(:i, 20) - 10); "
      "i = i + 1; end end")
                             .arg(kLateUserProcesses)
                             .arg(next)
                             .arg(kLateUser));
  // Every user's settings string opens tray 1 with the tray column shown.
  db.ExecuteSQLStatement(QStringLiteral("update gebruiker set instelling = '%1'").arg(kTrayUserSettings));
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
  TBenchMainWindow Main;

  TProgram() {
    PrepareEmbeddedFirebird(Folder.filePath(QStringLiteral("fb")));
    const QString database = Folder.filePath(QStringLiteral("bench.fdb"));
    // Making the rows takes minutes: BENCH_SHELL_DATABASE names a copy to
    // start from, made there when it is missing. The run works on a copy,
    // so every run starts from the same rows. Without it the copy is kept
    // beside the run's database, for the programs this run starts.
    if (qEnvironmentVariableIsEmpty("BENCH_SHELL_DATABASE"))
      qputenv("BENCH_SHELL_DATABASE", QFile::encodeName(Folder.filePath(QStringLiteral("kept.fdb"))));
    const QString kept = qEnvironmentVariable("BENCH_SHELL_DATABASE");
    if (kept.isEmpty()) {
      MakeDatabase(database);
    } else {
      if (!QFile::exists(kept)) {
        MakeDatabase(database);
        if (!QFile::copy(database, kept)) throw Exception(QStringLiteral("Cannot keep %1").arg(kept));
      } else if (!QFile::copy(kept, database)) {
        throw Exception(QStringLiteral("Cannot copy %1").arg(kept));
      }
    }
    Main = StartBenchMainWindow(Folder.path(), database, kTrayUserSettings);
  }

  ~TProgram() {
    frmMain->close();
    Main.Instances.reset();
    FreeZavDatabase();
    ShutdownFirebird();
  }
};

// The tray of Size subjects is the tray 1 of its user.
void SetUser(int Size) {
  modData->SetGebruikernummer(UserOf(Size));
  modDataParent->SetGebruikernummer(UserOf(Size));
}

// The statement's rows fetched by a bare client-library loop, on a
// connection of its own with the program's transaction parameters; the mean
// time of Runs runs in ms, -1 when a run gives another number of rows than
// Rows.
double BareFetchMs(const QString& Sql, int Runs, int Rows) {
  TBareConnection connection(ZavDatabase->DatabaseString());
  Firebird::ITransaction* transaction = connection.StartTransaction();
  const QByteArray sql = Sql.toUtf8();
  double total = 0;
  bool allRows = true;
  for (int run = 0; run < Runs; ++run) {
    QElapsedTimer clock;
    clock.start();
    const int rows = connection.FetchAll(transaction, sql);
    total += double(clock.nsecsElapsed()) / 1e6;
    allRows = allRows && rows == Rows;
  }
  transaction->commit(&connection.Status());
  return allRows ? total / Runs : -1;
}

// The cost per row of the click at 1,000, for the goal at 100,000.
double gMsPerRowAt1000 = 0;

void BM_ClickTrayFillsList(benchmark::State& state) {
  const int size = int(state.range(0));
  if (size == 30000) state.counters["goal_ms"] = 300;
  if (size == 100000) state.counters["goal_ms"] = 1000;
  SetUser(size);
  TTrayButton* tray = frmMain->TrayButton(1);
  long peak = 0;
  double clickMs = 0;
  for (auto _ : state) {
    const long before = ResetPeak();
    QElapsedTimer clock;
    clock.start();
    tray->click();
    clickMs += double(clock.nsecsElapsed()) / 1e6;
    peak = std::max(peak, StatusKb("VmHWM") - before);
    if (frmMain->lstvBak->Count() != size) state.SkipWithError("wrong row count");
  }
  if (size == 100000) {
    const double bare = BareFetchMs(modData->ActivateBedrijfStatusList(1), 5, size);
    if (bare <= 0) state.SkipWithError("the bare loop fetched another number of rows");
    state.counters["bare_ms"] = bare;
    state.counters["ratio_to_bare"] = clickMs / double(state.iterations()) / bare;
    state.counters["goal_ratio_to_bare"] = 1.3;
  }
  const double msPerRow = state.iterations() > 0 ? clickMs / double(state.iterations()) / size : 0;
  if (size == 1000) gMsPerRowAt1000 = msPerRow;
  // Stated only with the run at 1,000 measured (a filter may leave it out).
  if (size == 100000 && gMsPerRowAt1000 > 0) {
    state.counters["per_row_to_1000"] = msPerRow / gMsPerRowAt1000;
    state.counters["goal_per_row_to_1000"] = 1.2;
  }
  state.SetItemsProcessed(state.iterations() * size);
  state.counters["peak_MB"] = double(peak) / 1024.0;
  state.counters["hwm_MB"] = double(StatusKb("VmHWM")) / 1024.0;
  state.counters["us_per_row"] = benchmark::Counter(double(size) * 1e-6, benchmark::Counter::kIsIterationInvariantRate |
                                                                             benchmark::Counter::kInvert);
}
BENCHMARK(BM_ClickTrayFillsList)->Arg(1000)->Arg(10000)->Arg(30000)->Arg(100000)->Unit(benchmark::kMillisecond)->MinTime(3.0);

// A statement without the plan forced on it, if any.
QString WithoutPlan(QString Sql) {
  const qsizetype plan = Sql.indexOf(QLatin1String(" PLAN "));
  if (plan < 0) return Sql;
  const qsizetype end = Sql.indexOf(QLatin1String(") TRAY"), plan);
  return Sql.remove(plan, end - plan);
}

// The rows a statement gives (through the program's connection).
int RowsOf(const QString& Sql) {
  TDataSetPtr query = ZavDatabase->OpenQuery(Sql);
  int rows = 0;
  for (; !query->Eof(); query->Next()) ++rows;
  return rows;
}

void SetUserId(int User) {
  modData->SetGebruikernummer(User);
  modDataParent->SetGebruikernummer(User);
}

void BM_ClickSmallTrayOfLargeUser(benchmark::State& state) {
  state.counters["goal_ms"] = 100;
  state.counters["goal_ratio_to_bare"] = 1.3;
  SetUserId(UserOf(100000));
  TTrayButton* tray = frmMain->TrayButton(kSmallTray);
  double clickMs = 0;
  for (auto _ : state) {
    QElapsedTimer clock;
    clock.start();
    tray->click();
    clickMs += double(clock.nsecsElapsed()) / 1e6;
    if (frmMain->lstvBak->Count() != kSmallTraySize) state.SkipWithError("wrong row count");
  }
  const double bare = BareFetchMs(WithoutPlan(modData->ActivateBedrijfStatusList(kSmallTray)), 5, kSmallTraySize);
  if (bare <= 0) state.SkipWithError("the bare loop fetched another number of rows");
  state.counters["bare_ms"] = bare;
  state.counters["ratio_to_bare"] = clickMs / double(state.iterations()) / bare;
}
BENCHMARK(BM_ClickSmallTrayOfLargeUser)->Unit(benchmark::kMillisecond)->MinTime(2.0);

// Every process of the user of 100,000 with a second state, in tray 3 (the
// first thousand have their tray 2 state as well): the click on tray 1.
void BM_ClickTrayWithASecondStatePerProcess(benchmark::State& state) {
  state.counters["goal_ms"] = 1000;
  SetUserId(UserOf(100000));
  const int first = 2000001 + 1000 + 10000 + 30000;
  ZavDatabase->ExecuteSQLStatement(QStringLiteral(
      "execute block as declare i integer = 0; begin while (i < 100000) do begin "
      "insert into state (stateid, procesnr, edgenr, entity, deadline) values (4000000 + :i, %1 + :i, 22, %1 + :i, "
      "current_timestamp); i = i + 1; end end")
                                       .arg(first));
  ZavDatabase->CommitRetaining();
  TTrayButton* tray = frmMain->TrayButton(1);
  double clickMs = 0;
  for (auto _ : state) {
    QElapsedTimer clock;
    clock.start();
    tray->click();
    clickMs += double(clock.nsecsElapsed()) / 1e6;
    if (frmMain->lstvBak->Count() != 100000) state.SkipWithError("wrong row count");
  }
  const double bare = BareFetchMs(modData->ActivateBedrijfStatusList(1), 3, 100000);
  state.counters["bare_ms"] = bare;
  state.counters["ratio_to_bare"] = clickMs / double(state.iterations()) / bare;
  ZavDatabase->ExecuteSQLStatement(QStringLiteral("delete from state where stateid >= 4000000"));
  ZavDatabase->CommitRetaining();
  CollectGarbage({QStringLiteral("STATE")});
}
BENCHMARK(BM_ClickTrayWithASecondStatePerProcess)->Unit(benchmark::kMillisecond)->Iterations(3);

// The bare loops over the statements of the tray icons, in ms.
double BareTrayIconsMs() {
  const QString all = modProcesControl->GetSQLStateList(modData->Gebruikernummer());
  const QString due = modProcesControl->GetSQLStateListDeadline(modData->Gebruikernummer());
  return BareFetchMs(all, 5, RowsOf(all)) + BareFetchMs(due, 5, RowsOf(due));
}

void BM_TrayIconsOfALateUser(benchmark::State& state) {
  state.counters["goal_ms"] = 100;
  SetUserId(kLateUser);
  double ms = 0;
  for (auto _ : state) {
    QElapsedTimer clock;
    clock.start();
    frmMain->UpdateBakken();
    ms += double(clock.nsecsElapsed()) / 1e6;
  }
  // Tray 1 holds the user's states, some of them due later.
  if (frmMain->TrayButton(1)->ImageIndex() != 2) state.SkipWithError("tray 1 does not show the user's states");
  const double bare = BareTrayIconsMs();
  state.counters["bare_ms"] = bare;
  state.counters["ratio_to_bare"] = ms / double(state.iterations()) / bare;
}
BENCHMARK(BM_TrayIconsOfALateUser)->Unit(benchmark::kMillisecond)->MinTime(2.0);

// The fast filter switched on and off by turns, with the tray of the late
// user open.
void BM_FastFilterSwitchOfALateUser(benchmark::State& state) {
  state.counters["goal_ms"] = 100;
  SetUserId(kLateUser);
  frmMain->TrayButton(1)->click();
  if (frmMain->cbxFastFilter->count() < 2) state.SkipWithError("no fast filter");
  int index = 0;
  double ms = 0;
  for (auto _ : state) {
    index = 1 - index;
    QElapsedTimer clock;
    clock.start();
    frmMain->cbxFastFilter->setCurrentIndex(index);
    ms += double(clock.nsecsElapsed()) / 1e6;
    if (frmMain->lstvBak->Count() != kLateUserProcesses) state.SkipWithError("wrong row count");
  }
  frmMain->cbxFastFilter->setCurrentIndex(1);
  const QString tray = modData->ActivateBedrijfStatusList(1);
  const double bare = BareFetchMs(tray, 5, kLateUserProcesses) + BareTrayIconsMs();
  frmMain->cbxFastFilter->setCurrentIndex(0);
  state.counters["bare_ms"] = bare;
  state.counters["ratio_to_bare"] = ms / double(state.iterations()) / bare;
}
BENCHMARK(BM_FastFilterSwitchOfALateUser)->Unit(benchmark::kMillisecond)->MinTime(2.0);

// The list of the 100,000 against the statement's rows: the same subjects,
// ordered by name without regard to case, in the statement's order where
// the names are equal.
void BM_ListOf100000MatchesTheStatement(benchmark::State& state) {
  SetUser(100000);
  frmMain->SetKolom(-1);
  frmMain->lstvBak->SetSortType(TSubjectListView::stText);
  frmMain->TrayButton(1)->click();
  QStringList expected;
  {
    TDataSetPtr query = ZavDatabase->OpenQuery(modData->ActivateBedrijfStatusList(1));
    std::vector<std::pair<QString, QString>> rows;
    for (query->First(); !query->Eof(); query->Next())
      rows.emplace_back(query->FieldByName(QStringLiteral("NAAM")).AsString(),
                        query->FieldByName(QStringLiteral("SUBJECTID")).AsString());
    std::stable_sort(rows.begin(), rows.end(), [](const auto& a, const auto& b) {
      return QString::compare(a.first, b.first, Qt::CaseInsensitive) < 0;
    });
    for (const auto& row : rows) expected << row.first + QLatin1Char('|') + row.second;
  }
  QStringList listed;
  for (const TListRow& row : frmMain->lstvBak->Rows()) listed << row.Caption + QLatin1Char('|') + row.SubItem(4);
  if (expected.size() != 100000 || listed != expected) state.SkipWithError("the list differs from the statement");
  for (auto _ : state) benchmark::DoNotOptimize(listed.size());
}
BENCHMARK(BM_ListOf100000MatchesTheStatement)->Iterations(1);

// Its parts: the tray's query alone, and the filling from a fetched set.
void BM_TrayQuery(benchmark::State& state) {
  SetUser(int(state.range(0)));
  const QString sql = modData->ActivateBedrijfStatusList(1);
  for (auto _ : state) {
    TDataSetPtr query = ZavDatabase->OpenQuery(sql);
    benchmark::DoNotOptimize(query->RecordCount());
  }
}
BENCHMARK(BM_TrayQuery)->Arg(1000)->Arg(10000)->Arg(30000)->Arg(100000)->Unit(benchmark::kMillisecond);

void BM_FillFromDataset(benchmark::State& state) {
  SetUser(int(state.range(0)));
  TDataSetPtr query = ZavDatabase->OpenQuery(modData->ActivateBedrijfStatusList(1));
  for (auto _ : state) TfrmZoeken::VulLijstMetBedrijven(*query, *frmMain->lstvBak, true, false);
}
BENCHMARK(BM_FillFromDataset)->Arg(1000)->Arg(10000)->Arg(30000)->Arg(100000)->Unit(benchmark::kMillisecond);

// The start sequence with the login of the user of the tray of Size: the
// login dialog is answered as soon as it shows. Returns the times from its OK
// to the first turn of the event loop afterwards, to a menu shown then, and
// to the complete first tray, in ms.
struct TLoginTimes {
  double Turn = 0;
  double Menu = 0;
  double Tray = 0;
};

TLoginTimes LoginToWindow(int Size) {
  const QString naam = UserOf(Size) == 1 ? QStringLiteral("beheer") : QStringLiteral("beh%1").arg(UserOf(Size));
  QElapsedTimer clock;
  bool formShowEnded = false;
  TLoginTimes times;
  QMenu* bestand = frmMain->findChild<QMenu*>(QStringLiteral("mnuBestand"));
  const QMetaObject::Connection shown =
      QObject::connect(bestand, &QMenu::aboutToShow, [&] { times.Menu = double(clock.nsecsElapsed()) / 1e6; });
  // The first event-loop turn after the start sequence: a timer set at OK
  // that fires inside the dialog's own loop is set again.
  std::function<void()> turn = [&] {
    if (!formShowEnded) {
      QTimer::singleShot(0, frmMain, turn);
      return;
    }
    times.Turn = double(clock.nsecsElapsed()) / 1e6;
    // A click on the menu "Bestand" at that moment.
    frmMain->menuBar()->setActiveAction(bestand->menuAction());
  };
  QTimer driver;
  driver.setInterval(5);
  QObject::connect(&driver, &QTimer::timeout, [&] {
    if (!frmInlog->isVisible()) return;
    driver.stop();
    frmInlog->txtNaam->setEditText(naam);
    clock.start();
    QTimer::singleShot(0, frmMain, turn);
    frmInlog->cmdOK->click();
  });
  driver.start();
  frmMain->FormShow();
  formShowEnded = true;
  // The program's event loop, until the first tray is in the list.
  QTimer wake;
  wake.start(50);
  // (Without a login, nothing is waited for.)
  while ((clock.isValid() && times.Turn == 0) || frmMain->FirstListLoading())
    QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents);
  times.Tray = double(clock.nsecsElapsed()) / 1e6;
  bestand->close();
  QObject::disconnect(shown);
  return times;
}

void BM_LoginToWindow(benchmark::State& state) {
  if (state.range(0) == 100000) state.counters["goal_ms"] = 1000;
  const int size = int(state.range(0));
  double menuMs = 0;
  double trayMs = 0;
  long peak = 0;
  for (auto _ : state) {
    frmMain->lstvBak->Clear();
    const long before = ResetPeak();
    const TLoginTimes times = LoginToWindow(size);
    state.SetIterationTime(times.Turn / 1e3);
    menuMs += times.Menu;
    trayMs += times.Tray;
    peak = std::max(peak, StatusKb("VmHWM") - before);
    if (frmMain->Closing()) state.SkipWithError("the start failed");
    if (frmMain->lstvBak->Count() != size) state.SkipWithError("wrong row count");
  }
  state.counters["menu_ms"] = benchmark::Counter(menuMs, benchmark::Counter::kAvgIterations);
  state.counters["tray_ms"] = benchmark::Counter(trayMs, benchmark::Counter::kAvgIterations);
  state.counters["peak_MB"] = double(peak) / 1024.0;
}
BENCHMARK(BM_LoginToWindow)
    ->Arg(1000)
    ->Arg(10000)
    ->Arg(30000)
    ->Arg(100000)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->MinTime(2.0);

// What a program just started measures of its first clicks after the login
// (FirstClickProbe): the resident size before the first click in kB, then
// per click its ms and the resident size after it.
constexpr char kFirstClickArgument[] = "--first-click-after-login";
constexpr int kProbeClicks = 3;

// Run as a program of its own: the login of the user of the 100,000, the
// first list read as after every login, then clicks on the tray. Prints one
// line "clicks <kB> <ms> <kB> ..." and returns 0, or 1 when a list was wrong.
int FirstClickProbe() {
  TProgram program;
  LoginToWindow(100000);
  if (frmMain->Closing() || frmMain->lstvBak->Count() != 100000) return 1;
  TTrayButton* tray = frmMain->TrayButton(1);
  std::string line = "clicks " + std::to_string(StatusKb("VmRSS"));
  for (int i = 0; i < kProbeClicks; ++i) {
    QElapsedTimer clock;
    clock.start();
    tray->click();
    const double ms = double(clock.nsecsElapsed()) / 1e6;
    if (frmMain->lstvBak->Count() != 100000) return 1;
    line += " " + std::to_string(ms) + " " + std::to_string(StatusKb("VmRSS"));
  }
  std::printf("%s\n", line.c_str());
  std::fflush(stdout);
  return 0;
}

// The first click against the mean of the probe's later clicks, each
// iteration a new program; the iteration's time is the first click's.
// "rss_up_MB": how much the first click raised the resident size, which a
// later click leaves as it is ("rss_up_later_MB").
void BM_FirstClickAfterLogin(benchmark::State& state) {
  state.counters["goal_first_to_later"] = 1.2;
  state.counters["goal_rss_up_MB"] = 10;
  double first = 0;
  double later = 0;
  double rssUp = 0;
  double rssUpLater = 0;
  for (auto _ : state) {
    QProcess probe;
    probe.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    probe.start(QCoreApplication::applicationFilePath(), {QString::fromLatin1(kFirstClickArgument)});
    if (!probe.waitForFinished(15 * 60 * 1000) || probe.exitCode() != 0) {
      state.SkipWithError("the probe failed");
      break;
    }
    QStringList values;
    for (const QString& line : QString::fromUtf8(probe.readAllStandardOutput()).split(QLatin1Char('\n')))
      if (line.startsWith(QLatin1String("clicks "))) values = line.mid(7).split(QLatin1Char(' '));
    if (values.size() != 1 + 2 * kProbeClicks) {
      state.SkipWithError("the probe printed no clicks");
      break;
    }
    const auto ms = [&](int click) { return values[1 + 2 * click].toDouble(); };
    // After click n; after the login for n = -1.
    const auto kb = [&](int click) { return values[2 + 2 * click].toDouble(); };
    state.SetIterationTime(ms(0) / 1e3);
    first += ms(0);
    for (int click = 1; click < kProbeClicks; ++click) later += ms(click) / (kProbeClicks - 1);
    rssUp += (kb(0) - kb(-1)) / 1024.0;
    rssUpLater += (kb(kProbeClicks - 1) - kb(kProbeClicks - 2)) / 1024.0;
  }
  const double n = double(std::max<benchmark::IterationCount>(1, state.iterations()));
  state.counters["later_ms"] = later / n;
  state.counters["first_to_later"] = later > 0 ? first / later : 0;
  state.counters["rss_up_MB"] = rssUp / n;
  state.counters["rss_up_later_MB"] = rssUpLater / n;
}
BENCHMARK(BM_FirstClickAfterLogin)->UseManualTime()->Iterations(5)->Unit(benchmark::kMillisecond);

// The search screen from the click on "&Zoek" to the filled list.
void Search(benchmark::State& state, const std::function<void(TsfmZoekScherm&)>& criteria, int expected) {
  SetUser(kSubjects);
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
  state.counters["goal_ms"] = 500;
  Search(state, [](TsfmZoekScherm& f) { f.txtNaam->setText(QStringLiteral("Bedrijf 04711")); }, 1);
}
BENCHMARK(BM_SearchByName)->Unit(benchmark::kMillisecond)->MinTime(2.0);

void BM_SearchByStreetAndBsn(benchmark::State& state) {
  state.counters["goal_ms"] = 500;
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
  state.counters["goal_ms"] = 1000;
  TfrmStratenTabel tabel;
  for (auto _ : state) {
    tabel.SetFilter(QString(), 0, false);
    if (tabel.DataSet()->RecordCount() < 2000) state.SkipWithError("too few streets");
  }
}
BENCHMARK(BM_StreetListOfEveryStreet)->Unit(benchmark::kMillisecond)->MinTime(3.0);

void BM_UpdateActions(benchmark::State& state) {
  state.counters["goal_ms"] = 5;
  state.counters["goal_queries"] = 0;
  SetUser(kSubjects);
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
  // As the program does.
  KeepHeapForLongLists();
  QApplication app(argc, argv);
  if (argc == 2 && std::string(argv[1]) == kFirstClickArgument) {
    return FirstClickProbe();
  }
  benchmark::Initialize(&argc, argv);
  {
    TProgram program;
    benchmark::RunSpecifiedBenchmarks();
  }
  benchmark::Shutdown();
  return 0;
}
