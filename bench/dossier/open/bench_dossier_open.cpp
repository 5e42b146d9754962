// Opening a company from its tray, and cancelling "Toevoegen bedrijf", in a
// database of 1,000 subjects with 3,000 persons and in one of 100,000
// subjects with 300,000 persons (a large city: each company with its case,
// process, state, documents, a snapshot and three persons, one of them in
// two roles). The rows are made after the indexes, whose statistics stay
// those of the empty tables, as on a real installation.
//
// BM_OpenCompanyFromTray: from the double click on the tray row to the
// company window filled (dossier and steps). Targets: under 300 ms at
// 100,000, and the pages the program fetches for it at 100,000 within 1.5
// times those at 1,000 ("fetch_ratio"; the 1,000 run goes first). The
// fetches and record reads of one open are counted on the database's
// monitoring tables ("fetches", "reads"). Each benchmark does its work once
// before it measures, as a user who has opened a company before.
//
// BM_CancelToevoegenBedrijf: "Toevoegen bedrijf..." with the dialog
// cancelled at once, through the reload of the tray the main window does
// after it. "reload_ms" and "reload_fetches": the tray's reload alone (a
// click on the tray and its icons); what the cancel costs beyond it is
// "extra_ms" and "extra_fetches". Target: the extra fetches at 100,000
// within 1.5 times those at 1,000 ("extra_fetch_ratio").
//
// After a saved company and a saved person (the places of the company's
// persons, and the person's place, added to the place boxes' list as the
// saves do): BM_PlaceBoxAfterSave, the company dialog's place box filled;
// BM_ToevoegenPersoonAfterSave, "Toevoegen persoon..." cancelled at once,
// beyond the tray's reload that follows it ("extra_ms", "extra_fetches").
// BM_EDocsScreenOfOneSubject: the eDocs screen's batch over the opened
// company (its files are not on disk, so nothing is sent and every run
// reads the same rows). BM_KnownDocumentIds: the ids the Corsa and Verseon
// documents list knows of the company. Targets for each: time and fetches
// at 100,000 within 1.5 times those at 1,000 ("ms_ratio", "fetch_ratio").
// BM_PlaceBoxAfterSave also says what the run's first use of a place box
// costs, when every person's place is read once ("first_ms",
// "first_fetches").
//
// Making the 100,000 database takes minutes: BENCH_DOSSIER_OPEN_DATABASES
// names a folder where the made databases are kept and taken from (each
// run works on a copy).
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QLabel>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <tuple>

#include "BenchDatabase.h"
#include "dmData.h"
#include "dmDataParent.h"
#include "dmZAVIniFile.h"
#include "uDataSet.h"
#include "uDocumentenLijstDms.h"
#include "uEdocsScreen.h"
#include "uEditSubPersoon.h"
#include "uEditBedrijf.h"
#include "uFbBaseDatabase.h"
#include "uFbEmbedded.h"
#include "uInlog.h"
#include "uLog.h"
#include "uMain.h"
#include "uNotify.h"
#include "uProgram.h"
#include "uShellServices.h"
#include "uSubjectListView.h"
#include "uZavDatabase.h"

namespace {

// Every size's user 1 has a tray of this many companies, spread over the
// database; the others belong to user 2.
constexpr int kTraySize = 1000;
const QString kTrayUserSettings = QStringLiteral("636307FN0OI0591201000951051020900902000011000000000000");

QByteArray ReadFile(const QString& path) {
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) throw Exception(QStringLiteral("Cannot read %1").arg(path));
  return file.readAll();
}

// The company the benchmark opens: one of user 1's, in the middle.
int OpenedSubject(int Size) { return (Size / kTraySize) * (kTraySize / 2); }

void MakeDatabase(const QString& Path, int Size) {
  CreateFirebirdDatabase(Path, QString(), QString());
  TFbBaseDatabase db;
  db.SetDatabaseName(QStringLiteral("benchSetup"));
  db.SetDatabaseString(Path);
  db.Connect();
  const QString dbDir = BenchScriptFolder();
  ExecuteSqlScript(db, QString::fromUtf8(ReadFile(dbDir + QStringLiteral("/schema.sql"))));
  ExecuteSqlScript(db, QString::fromUtf8(ReadFile(dbDir + QStringLiteral("/initial-data.sql"))));
  const auto exec = [&db](const QString& sql) { db.ExecuteSQLStatement(sql); };
  // The tray's edge leads to a step, so that an opened process is offered
  // that step rather than reset.
  // The first step's model names the code its work asks, which user 1
  // holds: a process whose model names none is nobody's to put back.
  exec(QStringLiteral("insert into step (stepid, code, description, workflow) values (1, 'dh1_1a', 'Aanvraag', "
                      "'dh1.mdlwf')"));
  exec(QStringLiteral("insert into step (stepid, code, description) values (2, 'dh1_1b', 'Beoordeling')"));
  exec(QStringLiteral("insert into edge (edgeid, procestypenr, startstepnr, endstepnr, code) values (1, 1, null, 1, "
                      "'edge_dh1_0')"));
  exec(QStringLiteral("insert into edge (edgeid, procestypenr, startstepnr, endstepnr, code) values (20, 1, 1, 2, "
                      "'dh1_1a-1b')"));
  exec(QStringLiteral("insert into edgestatelist (edgenr, statelistnr) values (20, 1)"));
  exec(QStringLiteral("insert into gebruiker (gebruikerid, naam, inlognaam, gebruikertype) values (2, 'Behandelaar', "
                      "'beh2', 0)"));
  exec(QStringLiteral("update gebruiker set instelling = '%1'").arg(kTrayUserSettings));
  exec(QStringLiteral("update or insert into gebruikerrechten (gebruikernr, onderdeelnr, status) values (1, "
                      "'dh1.mdlwf', 1) matching (gebruikernr, onderdeelnr)"));
  // Subject i: a company with its case, process and state (in tray 1 of
  // user 1 for every (Size / 1,000)th), two documents, three persons
  // (person 3i in two roles, 3i + 2 a legal person) and a snapshot with
  // its roles, a person and an event permit of its own (valid for a few
  // more years or for a few past ones), two flags in the process history.
  exec(QStringLiteral(
           "execute block as declare i integer = 1; declare g integer; begin while (i <= %1) do begin "
           "g = iif(mod(i, %2) = 0, 1, 2); "
           "insert into subject (subjectid, gebiednr, naam, straat, plaats, telefoonnummer, contactpersoon, "
           "subjecttypenr, subjectsoort, deleted, rolgelijk, dddeadlinestep, dddeadlineend, eigenaar, isinaanvraag) "
           "values (:i, 1, 'Bedrijf ' || lpad(mod(:i * 7919, %1), 6, '0'), 'Dorpsstraat ' || mod(:i, 300), 'Dorp', "
           "'010-' || :i, 'Contact ' || :i, 1, 'Horeca', 0, 1, current_timestamp + mod(:i, 40) - 10, "
           "current_timestamp + mod(:i, 90) - 5, 'Beheerder', 0); "
           "insert into bedrijf (bedrijfid, subjectnr, naam, handelsnaam, straat, plaats, postcode, ondernemingsvormnr) "
           "values (:i, :i, 'Bedrijf ' || :i, 'Bedrijf ' || :i || ' B.V.', 'Dorpsstraat ' || mod(:i, 300), 'Dorp', "
           "lpad(1000 + mod(:i, 8000), 4, '0') || 'AB', 1); "
           "insert into zaak (zaakid, subjectnr, produkttypenr, registratienummer) values (:i, :i, 1, 'DH-' || :i); "
           "insert into proces (procesid, subjectnr, produkttypenr, groepnr, gebruikernr, locked_by, zaaknr) values "
           "(:i, :i, 1, 0, :g, -1, :i); "
           "insert into state (stateid, procesnr, edgenr, entity, deadline) values (:i, :i, 20, :i, current_timestamp + "
           "mod(:i, 20) - 10); "
           "insert into vlaghistorie (vlaghistorieid, procesnr, code, datum, beschrijving) values (2 * :i, :i, "
           "'dh1_1a-1b', timestamp '2024-01-01 10:00', 'Start'); "
           "insert into vlaghistorie (vlaghistorieid, procesnr, code, datum, beschrijving) values (2 * :i + 1, :i, "
           "'dh1_1b-1c', timestamp '2024-01-02 10:00', 'Stap'); "
           "insert into document (documentid, subjectnr, zaaknr, produkttypenr, naam, beschrijving, pad, externid) "
           "values (2 * :i, :i, :i, 1, 'aanvraag.pdf', 'Aanvraag', 'aanvraag.pdf', 'D-' || (2 * :i)); "
           "insert into document (documentid, subjectnr, zaaknr, produkttypenr, naam, beschrijving, pad) values (2 * :i "
           "+ 1, :i, :i, 1, 'besluit.docx', 'Besluit', 'besluit.docx'); "
           "insert into aanhangsel (aanhangselid, zaaknr, verg_zaaknr, pad) values (:i, :i, :i, 'bijlage.pdf'); "
           "insert into persoon (persoonid, achternaam, voornaam, isrechtspersoon, rechtspersoonnr, sofinummer, plaats) "
           "values (3 * :i, 'Jansen ' || :i, 'Jan', 0, -1, lpad(3 * :i, 9, '0'), 'Plaats ' || mod(:i, 400)); "
           "insert into persoon (persoonid, achternaam, voornaam, isrechtspersoon, rechtspersoonnr, sofinummer, plaats) "
           "values (3 * :i + 1, 'Bakker ' || :i, 'Piet', 0, -1, lpad(3 * :i + 1, 9, '0'), 'Plaats ' || mod(7 * :i, "
           "400)); "
           "insert into persoon (persoonid, naam, isrechtspersoon, rechtspersoonnr, plaats) values (3 * :i + 2, "
           "'Holding ' || :i, 1, -1, 'Plaats ' || mod(:i, 400)); "
           "insert into documentp (documentpid, persoonnr, naam, pad) values (:i, 3 * :i, 'paspoort', 'paspoort.pdf'); "
           "insert into ges_document (ges_documentid, ges_bedrijfnr, naam, externid) values (:i, :i, 'aanvraag.pdf', "
           "'C-' || :i); "
           "insert into rolpersoon (persoonnr, subjectnr, produkttypenr, rolnr) values (3 * :i, :i, 1, 0); "
           "insert into rolpersoon (persoonnr, subjectnr, produkttypenr, rolnr) values (3 * :i, :i, 1, 3); "
           "insert into rolpersoon (persoonnr, subjectnr, produkttypenr, rolnr) values (3 * :i + 1, :i, 1, 4); "
           "insert into rolpersoon (persoonnr, subjectnr, produkttypenr, rolnr) values (3 * :i + 2, :i, 0, 10); "
           "insert into ges_bedrijf (ges_bedrijfid, bedrijfnr, naam, snapshotdd, huidig) values (:i, :i, 'Bedrijf ' || "
           ":i, timestamp '2023-06-01 12:00', 0); "
           "insert into ges_rolpersoon (persoonnr, ges_bedrijfnr, bedrijfnr, produkttypenr, rolnr) values (3 * :i, :i, "
           ":i, 1, 3); "
           "insert into ges_rolpersoon (persoonnr, ges_bedrijfnr, bedrijfnr, produkttypenr, rolnr) values (3 * :i + 1, "
           ":i, :i, 1, 4); "
           "insert into ges_persoon (ges_persoonid, ges_bedrijfnr, persoonid, isrechtspersoon, achternaam, voornaam) "
           "values (:i, :i, -1, 0, 'Vroeger ' || :i, 'Kees'); "
           "insert into ges_vergunning (ges_vergunningid, ges_bedrijfnr, produkttype, zaaknr, verleningdatum, "
           "geldigheidsdatum, pad) values (:i, :i, 'Evenementenvergunning', :i, timestamp '2023-05-01 00:00', "
           "dateadd(mod(:i, 5) - 2 year to current_timestamp), 'docs/ev' || :i || '.pdf'); "
           "i = i + 1; end end")
           .arg(Size)
           .arg(Size / kTraySize));
  for (const auto& [generator, value] :
       std::map<QString, int>{{QStringLiteral("GEN_SUBJECTID"), Size},     {QStringLiteral("GEN_BEDRIJFID"), Size},
                              {QStringLiteral("GEN_ZAAKID"), Size},        {QStringLiteral("GEN_PROCESID"), Size},
                              {QStringLiteral("GEN_STATEID"), Size},       {QStringLiteral("GEN_VLAGHISTORIEID"), 2 * Size + 1},
                              {QStringLiteral("GEN_DOCUMENTID"), 2 * Size + 1}, {QStringLiteral("GEN_PERSOONID"), 3 * Size + 2},
                              {QStringLiteral("GEN_GESBEDRIJFID"), Size},  {QStringLiteral("GEN_AANHANGSELID"), Size},
                              {QStringLiteral("GEN_DOCUMENTPID"), Size},   {QStringLiteral("GEN_GESDOCUMENTID"), Size}})
    exec(QStringLiteral("set generator %1 to %2").arg(generator).arg(value));
  db.CommitRetaining();
  db.DisConnect();
}

// The pages fetched and records read by every connection to the database
// but the counter's own, from the monitoring tables.
class TWorkCounter {
 public:
  struct TWork {
    qint64 Fetches = 0;
    qint64 Reads = 0;
  };
  explicit TWorkCounter(const QString& Path) {
    FDb.SetDatabaseName(QStringLiteral("benchMonitor"));
    FDb.SetDatabaseString(Path);
    FDb.SetUserName(QStringLiteral("SYSDBA"));
    FDb.Connect();
  }
  ~TWorkCounter() { FDb.DisConnect(); }
  TWork Work() {
    // A transaction keeps the monitoring snapshot it took first.
    FDb.Refresh();
    const QString others = QStringLiteral(
        "from mon$attachments a where a.mon$attachment_id <> current_connection and a.mon$system_flag = 0");
    TWork work;
    work.Fetches = FDb.OpenQuery(QStringLiteral("select coalesce(sum(io.mon$page_fetches), 0) as n from mon$io_stats io "
                                                "where io.mon$stat_id in (select a.mon$stat_id %1)")
                                     .arg(others))
                       ->FieldByName(QStringLiteral("N"))
                       .AsLargeInt();
    // The system tables, which every statement's preparation reads, are
    // left out.
    work.Reads = FDb.OpenQuery(QStringLiteral("select coalesce(sum(r.mon$record_seq_reads + r.mon$record_idx_reads), 0) "
                                              "as n from mon$table_stats t join mon$record_stats r on r.mon$stat_id = "
                                              "t.mon$record_stat_id where t.mon$stat_group = 1 and t.mon$table_name not "
                                              "starting with 'RDB$' and t.mon$table_name not starting with 'MON$' and "
                                              "t.mon$stat_id in (select a.mon$stat_id %1)")
                                   .arg(others))
                     ->FieldByName(QStringLiteral("N"))
                     .AsLargeInt();
    return work;
  }

 private:
  TFbBaseDatabase FDb;
};

// The program started on the database of one size, logged in as the
// administrator with tray 1 shown.
class TProgram {
 public:
  explicit TProgram(int Size) : FSize(Size) {
    const QString kept = qEnvironmentVariable("BENCH_DOSSIER_OPEN_DATABASES");
    // Named by the rows it holds: a kept database of fewer kinds is made anew.
    const QString name = QStringLiteral("open-v2-%1.fdb").arg(Size);
    FDatabase = FFolder.filePath(name);
    if (kept.isEmpty()) {
      MakeDatabase(FDatabase, Size);
    } else {
      const QString copy = QDir(kept).filePath(name);
      if (!QFile::exists(copy)) {
        QDir().mkpath(kept);
        MakeDatabase(copy, Size);
      }
      if (!QFile::copy(copy, FDatabase)) throw Exception(QStringLiteral("Cannot copy %1").arg(copy));
    }
    FMain = StartBenchMainWindow(FFolder.path(), FDatabase, kTrayUserSettings);
    ReloadTray();
    FCounter = std::make_unique<TWorkCounter>(FDatabase);
  }

  ~TProgram() {
    FCounter.reset();
    frmMain->close();
    FMain.Instances.reset();
    if (ZavDatabase->Connected()) ZavDatabase->DisConnect();
    FreeZavDatabase();
    FMain.Notes.reset();
    TmodZavIniFile::SetProgramFolder(QString());
  }

  int Size() const { return FSize; }
  TWorkCounter& Counter() { return *FCounter; }
  // The reload of the tray that follows a change: the list and the icons.
  void ReloadTray() {
    frmMain->TrayButton(1)->click();
    frmMain->UpdateBakken();
  }
  int TrayRows() const { return frmMain->lstvBak->Count(); }

 private:
  int FSize;
  QTemporaryDir FFolder;
  QString FDatabase;
  TBenchMainWindow FMain;
  std::unique_ptr<TWorkCounter> FCounter;
};

std::unique_ptr<TProgram> Program;

// The program on the database of Size, started when another size ran last.
TProgram& ProgramOf(int Size) {
  if (!Program || Program->Size() != Size) {
    Program.reset();
    Program = std::make_unique<TProgram>(Size);
  }
  return *Program;
}

// The fetches of one open and what a cancel fetches beyond the tray's
// reload at 1,000, for the ratios at 100,000.
double FetchesAt1000 = 0;
double ExtraFetchesAt1000 = 0;

void CloseSubjectWindows() {
  for (int i = 0; i < frmMain->SubjectFormCount(); ++i)
    if (!frmMain->SubjectForm(i)->OfficiallyDead()) frmMain->SubjectForm(i)->Widget()->close();
  frmMain->tmrFreeBedrijfFormTimer();
}

// Opens the subject's row of the tray as a double click does; false when
// no company window was left open and filled.
bool OpenFromTray(int Subject) {
  int row = -1;
  for (int i = 0; i < frmMain->lstvBak->Count() && row < 0; ++i)
    if (frmMain->lstvBak->Item(i).SubItem(4) == QString::number(Subject)) row = i;
  if (row < 0) return false;
  frmMain->lstvBak->SetSelected(row);
  frmMain->lstvBakDblClick();
  if (frmMain->SubjectFormCount() != 1) return false;
  ISubjectWindow* window = frmMain->SubjectForm(0);
  if (window->OfficiallyDead() || !window->Widget()->isVisible()) return false;
  // Persons 3i, 3i + 1 and 3i + 2 are involved beside the applicant role.
  auto* betrokkenen = window->Widget()->findChild<QLabel*>(QStringLiteral("txtAantalBetrokkenen"));
  return betrokkenen && betrokkenen->text() == QStringLiteral("3");
}

void BM_OpenCompanyFromTray(benchmark::State& state) {
  const int size = int(state.range(0));
  if (size == 100000) state.counters["goal_ms"] = 300;
  TProgram& program = ProgramOf(size);
  if (program.TrayRows() != kTraySize) {
    state.SkipWithError("the tray lost a company");
    return;
  }
  const int subject = OpenedSubject(size);
  // Once first, so that every iteration finds the server's cache and the
  // program as a later open does.
  const bool warm = OpenFromTray(subject);
  CloseSubjectWindows();
  if (!warm) {
    state.SkipWithError("the company window was not filled");
    return;
  }
  qint64 fetches = 0;
  qint64 reads = 0;
  for (auto _ : state) {
    state.PauseTiming();
    const TWorkCounter::TWork before = program.Counter().Work();
    state.ResumeTiming();
    const bool opened = OpenFromTray(subject);
    state.PauseTiming();
    const TWorkCounter::TWork after = program.Counter().Work();
    fetches += after.Fetches - before.Fetches;
    reads += after.Reads - before.Reads;
    CloseSubjectWindows();
    if (!opened) state.SkipWithError("the company window was not filled");
    state.ResumeTiming();
  }
  const double n = double(std::max<benchmark::IterationCount>(1, state.iterations()));
  state.counters["fetches"] = double(fetches) / n;
  state.counters["reads"] = double(reads) / n;
  if (size == 1000) FetchesAt1000 = double(fetches) / n;
  if (size == 100000 && FetchesAt1000 > 0) {
    state.counters["fetch_ratio"] = double(fetches) / n / FetchesAt1000;
    state.counters["goal_fetch_ratio"] = 1.5;
  }
}

// "Toevoegen bedrijf..." cancelled as soon as its dialog shows.
void CancelToevoegen() {
  QTimer::singleShot(0, frmEditBedrijf, [] { frmEditBedrijf->cmdCancel->click(); });
  frmMain->acToevoegen->trigger();
}

void BM_CancelToevoegenBedrijf(benchmark::State& state) {
  const int size = int(state.range(0));
  TProgram& program = ProgramOf(size);
  const int subjects = ZavDatabase->GetInteger(QStringLiteral("select count(*) from subject"), -1);
  CancelToevoegen();
  double cancelMs = 0;
  qint64 cancelFetches = 0;
  for (auto _ : state) {
    state.PauseTiming();
    const TWorkCounter::TWork before = program.Counter().Work();
    QElapsedTimer clock;
    clock.start();
    state.ResumeTiming();
    CancelToevoegen();
    state.PauseTiming();
    cancelMs += double(clock.nsecsElapsed()) / 1e6;
    cancelFetches += program.Counter().Work().Fetches - before.Fetches;
    state.ResumeTiming();
  }
  // The reload alone, as often.
  double reloadMs = 0;
  qint64 reloadFetches = 0;
  for (benchmark::IterationCount i = 0; i < state.iterations(); ++i) {
    const TWorkCounter::TWork before = program.Counter().Work();
    QElapsedTimer clock;
    clock.start();
    program.ReloadTray();
    reloadMs += double(clock.nsecsElapsed()) / 1e6;
    reloadFetches += program.Counter().Work().Fetches - before.Fetches;
  }
  ZavDatabase->Refresh();
  if (ZavDatabase->GetInteger(QStringLiteral("select count(*) from subject"), -1) != subjects)
    state.SkipWithError("the cancelled company was left");
  if (program.TrayRows() != kTraySize) state.SkipWithError("the tray lost a company");
  const double n = double(std::max<benchmark::IterationCount>(1, state.iterations()));
  state.counters["fetches"] = double(cancelFetches) / n;
  state.counters["reload_ms"] = reloadMs / n;
  state.counters["reload_fetches"] = double(reloadFetches) / n;
  state.counters["extra_ms"] = (cancelMs - reloadMs) / n;
  state.counters["extra_fetches"] = double(cancelFetches - reloadFetches) / n;
  if (size == 1000) ExtraFetchesAt1000 = double(cancelFetches - reloadFetches) / n;
  if (size == 100000 && ExtraFetchesAt1000 > 0) {
    state.counters["extra_fetch_ratio"] = double(cancelFetches - reloadFetches) / n / ExtraFetchesAt1000;
    state.counters["goal_extra_fetch_ratio"] = 1.5;
  }
}
// The time and fetches of each measured work at 1,000, for the ratios at
// 100,000.
std::map<std::string, std::pair<double, double>> At1000;

// Sets "ms" and "fetches" (per run) and, at 100,000, their ratios to those
// at 1,000 with the goal of 1.5.
void Report(benchmark::State& state, const std::string& Key, double Ms, double Fetches, const char* Prefix = "") {
  const std::string prefix(Prefix);
  state.counters[prefix + "ms"] = Ms;
  state.counters[prefix + "fetches"] = Fetches;
  if (state.range(0) == 1000) At1000[Key] = {Ms, Fetches};
  if (state.range(0) != 100000) return;
  // Each ratio with its goal, named alike; without the run at 1,000 (a
  // filter left it out) neither.
  const auto base = At1000.find(Key);
  if (base == At1000.end()) return;
  for (const auto& [name, value, at1000] : {std::tuple{"ms_ratio", Ms, base->second.first},
                                            std::tuple{"fetch_ratio", Fetches, base->second.second}}) {
    if (at1000 <= 0) continue;
    state.counters[prefix + name] = value / at1000;
    state.counters["goal_" + prefix + name] = 1.5;
  }
}

// Runs Work once unmeasured, then once per iteration with its time and
// fetches summed; false from Work ends the benchmark with an error.
std::pair<double, double> Measure(benchmark::State& state, TProgram& program, const std::function<bool()>& Work) {
  if (!Work()) {
    state.SkipWithError("the work failed");
    return {0, 0};
  }
  double ms = 0;
  qint64 fetches = 0;
  for (auto _ : state) {
    state.PauseTiming();
    const TWorkCounter::TWork before = program.Counter().Work();
    QElapsedTimer clock;
    clock.start();
    state.ResumeTiming();
    const bool done = Work();
    state.PauseTiming();
    ms += double(clock.nsecsElapsed()) / 1e6;
    fetches += program.Counter().Work().Fetches - before.Fetches;
    if (!done) state.SkipWithError("the work failed");
    state.ResumeTiming();
  }
  const double n = double(std::max<benchmark::IterationCount>(1, state.iterations()));
  return {ms / n, double(fetches) / n};
}

// What a saved company and a saved person do to the place boxes' list: the
// places of the company's persons added, and the person's own.
void PlacesOfSaves(int Subject) {
  modData->PlaatsNamenAanvullen(Subject);
  modData->PlaatsNaamAanvullen(
      ZavDatabase->GetText(QStringLiteral("select plaats from persoon where persoonid = %1").arg(3 * Subject)));
}

void BM_PlaceBoxAfterSave(benchmark::State& state) {
  const int size = int(state.range(0));
  TProgram& program = ProgramOf(size);
  const int subject = OpenedSubject(size);
  const auto fill = [] {
    TStringObjectList places;
    modData->GetPlaatsNamen(places);
    QComboBox box;
    box.addItems(places.Texts());
    // Each person's place, 400 in all.
    return box.count() == 400;
  };
  // The run's first use reads every person's place.
  modData->ClearPlaatsNamen();
  const TWorkCounter::TWork before = program.Counter().Work();
  QElapsedTimer clock;
  clock.start();
  const bool first = fill();
  state.counters["first_ms"] = double(clock.nsecsElapsed()) / 1e6;
  state.counters["first_fetches"] = double(program.Counter().Work().Fetches - before.Fetches);
  if (!first) state.SkipWithError("the place box missed places");
  const auto [ms, fetches] = Measure(state, program, [&] {
    PlacesOfSaves(subject);
    return fill();
  });
  Report(state, "placebox", ms, fetches);
}

// "Toevoegen persoon..." cancelled as soon as its dialog shows.
void CancelToevoegenPersoon() {
  QTimer::singleShot(0, frmEditSubPersoon, [] { frmEditSubPersoon->cmdAnnuleren->click(); });
  frmMain->acToevoegenPersoon->trigger();
}

void BM_ToevoegenPersoonAfterSave(benchmark::State& state) {
  const int size = int(state.range(0));
  TProgram& program = ProgramOf(size);
  const int subject = OpenedSubject(size);
  const int subjects = ZavDatabase->GetInteger(QStringLiteral("select count(*) from subject"), -1);
  const auto [ms, fetches] = Measure(state, program, [&] {
    PlacesOfSaves(subject);
    CancelToevoegenPersoon();
    return true;
  });
  // The tray's reload that follows, alone.
  double reloadMs = 0;
  qint64 reloadFetches = 0;
  const int reloads = 5;
  for (int i = 0; i < reloads; ++i) {
    const TWorkCounter::TWork before = program.Counter().Work();
    QElapsedTimer clock;
    clock.start();
    program.ReloadTray();
    reloadMs += double(clock.nsecsElapsed()) / 1e6;
    reloadFetches += program.Counter().Work().Fetches - before.Fetches;
  }
  ZavDatabase->Refresh();
  if (ZavDatabase->GetInteger(QStringLiteral("select count(*) from subject"), -1) != subjects)
    state.SkipWithError("the cancelled person was left");
  state.counters["reload_ms"] = reloadMs / reloads;
  state.counters["reload_fetches"] = double(reloadFetches) / reloads;
  state.counters["total_ms"] = ms;
  state.counters["total_fetches"] = fetches;
  Report(state, "toevoegenpersoon", ms - reloadMs / reloads, fetches - double(reloadFetches) / reloads, "extra_");
}

void BM_EDocsScreenOfOneSubject(benchmark::State& state) {
  const int size = int(state.range(0));
  TProgram& program = ProgramOf(size);
  const int subject = OpenedSubject(size);
  TfrmEDocsScreen screen;
  const auto [ms, fetches] = Measure(state, program, [&] {
    screen.MoveAllToDms(subject);
    return !screen.isVisible();
  });
  Report(state, "edocs", ms, fetches);
}

void BM_KnownDocumentIds(benchmark::State& state) {
  const int size = int(state.range(0));
  TProgram& program = ProgramOf(size);
  const int subject = OpenedSubject(size);
  const auto [ms, fetches] = Measure(state, program, [&] {
    // The first document's id and the snapshot's.
    return TDocumentenLijstDms::BekendeIds(subject) ==
           QStringList{QStringLiteral("D-%1").arg(2 * subject), QStringLiteral("C-%1").arg(subject)};
  });
  Report(state, "knownids", ms, fetches);
}

// The open that meets a running case holding nothing: a second process of
// the opened company (product type 3, with a model) waits on an edge that
// offers nothing, so the open puts it back at its start and its bare case
// goes through the check of everything that names a case. Before each open
// (unmeasured) the process is stuck again with a new bare case.
void BM_OpenCompanyMeetingABareCase(benchmark::State& state) {
  const int size = int(state.range(0));
  if (size == 100000) state.counters["goal_ms"] = 300;
  TProgram& program = ProgramOf(size);
  const int subject = OpenedSubject(size);
  const auto exec = [](const QString& sql) { ZavDatabase->ExecuteSQLStatement(sql); };
  exec(QStringLiteral("update or insert into edge (edgeid, procestypenr, startstepnr, endstepnr, code) values (30, 3, "
                      "null, 1, 'edge_ex_0') matching (edgeid)"));
  const int proces = ZavDatabase->GetAnyID(QStringLiteral("GEN_PROCESID"));
  exec(QStringLiteral("insert into proces (procesid, subjectnr, produkttypenr, groepnr, gebruikernr, locked_by) values "
                      "(%1, %2, 3, 0, 1, -1)")
           .arg(proces)
           .arg(subject));
  ZavDatabase->CommitRetaining();
  int zaak = -1;
  const auto vastgelopen = [&] {
    zaak = ZavDatabase->GetAnyID(QStringLiteral("GEN_ZAAKID"));
    exec(QStringLiteral("insert into zaak (zaakid, subjectnr, procesnr, produkttypenr, registratienummer) values (%1, "
                        "%2, %3, 3, 'EX-%1')")
             .arg(zaak)
             .arg(subject)
             .arg(proces));
    exec(QStringLiteral("update proces set zaaknr = %1 where procesid = %2").arg(zaak).arg(proces));
    exec(QStringLiteral("delete from state where procesnr = %1").arg(proces));
    exec(QStringLiteral("insert into state (stateid, procesnr, edgenr, entity) values (gen_id(gen_stateid, 1), %1, 999, "
                        "%2)")
             .arg(proces)
             .arg(subject));
    ZavDatabase->CommitRetaining();
  };
  // The open met the case when it is gone.
  const auto ontmoet = [&] {
    return ZavDatabase->GetInteger(QStringLiteral("select count(*) from zaak where zaakid = %1").arg(zaak), -1) == 0;
  };
  vastgelopen();
  const bool warm = OpenFromTray(subject) && ontmoet();
  CloseSubjectWindows();
  double ms = 0;
  qint64 fetches = 0;
  if (!warm) state.SkipWithError("the open did not meet the bare case");
  for (auto _ : state) {
    if (!warm) break;
    state.PauseTiming();
    vastgelopen();
    const TWorkCounter::TWork before = program.Counter().Work();
    QElapsedTimer clock;
    clock.start();
    state.ResumeTiming();
    const bool opened = OpenFromTray(subject);
    state.PauseTiming();
    ms += double(clock.nsecsElapsed()) / 1e6;
    fetches += program.Counter().Work().Fetches - before.Fetches;
    const bool met = ontmoet();
    CloseSubjectWindows();
    if (!opened || !met) state.SkipWithError("the open did not meet the bare case");
    state.ResumeTiming();
  }
  // The other benchmarks find the database as it was.
  for (const QString& sql : {QStringLiteral("delete from state where procesnr = %1"),
                             QStringLiteral("delete from zaak where procesnr = %1"),
                             QStringLiteral("delete from proces where procesid = %1")})
    exec(sql.arg(proces));
  exec(QStringLiteral("delete from edge where edgeid = 30"));
  ZavDatabase->CommitRetaining();
  const double n = double(std::max<benchmark::IterationCount>(1, state.iterations()));
  Report(state, "kalezaak", ms / n, double(fetches) / n);
}

// Size by size, so that each database is made and the program started once.
BENCHMARK(BM_OpenCompanyFromTray)->Arg(1000)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(BM_OpenCompanyMeetingABareCase)->Arg(1000)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(BM_CancelToevoegenBedrijf)->Arg(1000)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(BM_PlaceBoxAfterSave)->Arg(1000)->Unit(benchmark::kMillisecond)->MinTime(1.0);
BENCHMARK(BM_ToevoegenPersoonAfterSave)->Arg(1000)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(BM_EDocsScreenOfOneSubject)->Arg(1000)->Unit(benchmark::kMillisecond)->MinTime(1.0);
BENCHMARK(BM_KnownDocumentIds)->Arg(1000)->Unit(benchmark::kMillisecond)->MinTime(1.0);
BENCHMARK(BM_OpenCompanyFromTray)->Arg(100000)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(BM_OpenCompanyMeetingABareCase)->Arg(100000)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(BM_CancelToevoegenBedrijf)->Arg(100000)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(BM_PlaceBoxAfterSave)->Arg(100000)->Unit(benchmark::kMillisecond)->MinTime(1.0);
BENCHMARK(BM_ToevoegenPersoonAfterSave)->Arg(100000)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(BM_EDocsScreenOfOneSubject)->Arg(100000)->Unit(benchmark::kMillisecond)->MinTime(1.0);
BENCHMARK(BM_KnownDocumentIds)->Arg(100000)->Unit(benchmark::kMillisecond)->MinTime(1.0);

}  // namespace

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  GlobalLog->SetLogTypes({ltError});
  GlobalLog->SetLogToFile(false);
  QTemporaryDir engine;
  PrepareEmbeddedFirebird(engine.filePath(QStringLiteral("fb")));
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  Program.reset();
  ShutdownFirebird();
  return 0;
}
