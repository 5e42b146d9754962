// What the bound of the database calls costs on the program's own actions,
// measured in turns against the program unbounded (BoundTurns.h), on the
// sample installation embedded and through the server (CALVANE_FB_SERVER
// and CALVANE_FB_PASSWORD; those runs are skipped without them):
//
// - BM_OpenSubject: the café's subject window opened from the main window,
//   filled with its lists (dossier and steps) as the program does;
// - BM_VolgendeRoad: three "Volgende" of a step's interview, over four
//   screens each after a read of the dossier (models/vierschermen), from
//   its first screen on; the interview is started anew before each road;
// - BM_SaveCompany: the company dialog on the café, saved with OK;
// - BM_ZsDmsFill: the fill of 1,000 stored messages of the case system,
//   each becoming a document of the case (on a database of its own); the
//   messages are stored anew before each fill.
//
// Each session connects the program's database anew, so that its
// connection's thread runs on the session's processor. "busy:1" runs the
// turns with every processor busy (its "ratio" is the wall time the bound
// costs then); "busy:0" gives the processor time ("cpu_ratio"); "busy:2"
// is the control, both turns unbounded. Goal for both ratios: 1.2.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <QTimer>
#include <functional>
#include <memory>

#include "BenchDatabase.h"
#include "BoundTurns.h"
#include "DbFixture.h"
#include "FillDatabase.h"
#include "TZsDmsStub.h"
#include "WindowWork.h"
#include "dmData.h"
#include "dmDataParent.h"
#include "dmZAVIniFile.h"
#include "fmBedrijfStappen.h"
#include "qvdblib.h"
#include "uCouplingRegistration.h"
#include "uEditBedrijf.h"
#include "uLog.h"
#include "uMain.h"
#include "uNotify.h"
#include "uProgram.h"
#include "uShellServices.h"
#include "uZavDatabase.h"

using namespace couplingtest;

namespace {

// The sample's café: its application waits on the judgement (edge 1002).
constexpr int kCafe = 1;
constexpr int kJudgementEdge = 1002;
constexpr int kVolgendeRoad = 3;
constexpr int kMessages = 1000;
const QString kUserSettings = QStringLiteral("636307FN0OI0591201000951051020900902000011000000000000");

void LetPendingWorkRun() { apptest::RunWindowWork(); }

bool NoServerFor(benchmark::State& State, bool Server) {
  if (!Server || testsupport::FbTestServer().Enabled()) return false;
  State.SkipWithError("CALVANE_FB_SERVER not set: no Firebird server to measure through");
  return true;
}

// The program's database connected anew: the connection's thread starts on
// the caller's processor with its first call.
void Reconnect() {
  ZavDatabase->DisConnect();
  ZavDatabase->Connect();
  ZavDatabase->GetInteger(QStringLiteral("select 1 from rdb$database"), 0);
}

// The program started on a copy of the sample installation, user 1 (the
// administrator) logged in; step 102, the judgement, asks the four screens.
class TProgram {
 public:
  explicit TProgram(bool Server) : FServer(Server) {
    FDb = std::make_unique<testsupport::TDbFixture>(testsupport::SampleDatabaseScript(), Server);
    for (const QString& folder : {testsupport::SampleModelFolder(), QStringLiteral(CALVANE_BENCH_MODELS)})
      for (const QString& name : QDir(folder).entryList({QStringLiteral("*.mdl")}))
        QFile::copy(QDir(folder).filePath(name), FModels.filePath(name));
    TFbBaseDatabase& db = FDb->Db();
    db.ExecuteSQLStatement(QStringLiteral("update step set model = 'vierschermen' where stepid = 102"));
    for (const char* table : {"instelling", "gebiedinst"})
      db.ExecuteSQLStatement(QStringLiteral("update %1 set waarde = '%2' where %3 = (select instellingid from "
                                            "instelling where naam = 'kennisbestanden')")
                                 .arg(QLatin1String(table), SqlEscape(FModels.path()),
                                      QLatin1String(table[0] == 'i' ? "instellingid" : "instellingnr")));
    db.CommitRetaining();
    // The program's connection is the only one while it runs.
    db.DisConnect();
    FMain = StartBenchMainWindow(FFolder.path(), FDb->DatabaseString(), kUserSettings,
                                 Server ? testsupport::FbTestServer().Password : QString());
    LetPendingWorkRun();
  }
  ~TProgram() {
    CloseSubjectWindows();
    frmMain->close();
    LetPendingWorkRun();
    FMain.Instances.reset();
    if (ZavDatabase->Connected()) ZavDatabase->DisConnect();
    FreeZavDatabase();
    FMain.Notes.reset();
    TmodZavIniFile::SetProgramFolder(QString());
  }
  bool Server() const { return FServer; }

  static void CloseSubjectWindows() {
    for (int i = 0; i < frmMain->SubjectFormCount(); ++i)
      if (!frmMain->SubjectForm(i)->OfficiallyDead()) frmMain->SubjectForm(i)->Widget()->close();
    LetPendingWorkRun();
    frmMain->tmrFreeBedrijfFormTimer();
  }
  // The café's window opened as a search or a case opens it; its step
  // frame, or null when no window was left open.
  static TsfmBedrijfStappen* OpenCafe() {
    frmMain->OpenSubject(kCafe, -1, QString());
    LetPendingWorkRun();
    for (int i = 0; i < frmMain->SubjectFormCount(); ++i) {
      ISubjectWindow* window = frmMain->SubjectForm(i);
      if (window->SubjectID() == kCafe && !window->OfficiallyDead() && window->Widget()->isVisible())
        return window->Widget()->findChild<TsfmBedrijfStappen*>();
    }
    return nullptr;
  }

 private:
  bool FServer;
  QTemporaryDir FFolder;
  QTemporaryDir FModels;
  std::unique_ptr<testsupport::TDbFixture> FDb;
  TBenchMainWindow FMain;
};

std::unique_ptr<TProgram> Program;

TProgram& ProgramOf(bool Server) {
  if (!Program || Program->Server() != Server) {
    Program.reset();
    Program = std::make_unique<TProgram>(Server);
  }
  return *Program;
}

// "busy" 1 is the busy measure, 2 the control (both turns unbounded).
TTurns KindOf(const benchmark::State& State) {
  return State.range(1) == 2 ? TTurns::kControl : State.range(1) != 0 ? TTurns::kBusy : TTurns::kBound;
}

// The statements ("statements") and queries ("queries") of one step of
// the action, counted after the turns.
void CountOne(benchmark::State& State, const std::function<void()>& Step) {
  TStatementCounter counter;
  counter.Count(Step);
  State.counters["statements"] = counter.Statements;
  State.counters["queries"] = counter.Queries;
}

void BM_OpenSubject(benchmark::State& State) {
  const bool server = State.range(0) != 0;
  if (NoServerFor(State, server)) return;
  ProgramOf(server);
  bool filled = true;
  InTurns(
      State, KindOf(State),
      [&] {
        TProgram::CloseSubjectWindows();
        Reconnect();
        // Once first, as a user who opened a company before.
        filled = TProgram::OpenCafe() && filled;
        return TTurnSession{[&] { filled = TProgram::OpenCafe() && filled; }, [] { TProgram::CloseSubjectWindows(); },
                            [] { TProgram::CloseSubjectWindows(); }};
      },
      {5, 8});
  CountOne(State, [&] { filled = TProgram::OpenCafe() && filled; });
  TProgram::CloseSubjectWindows();
  if (!filled) State.SkipWithError("the café's window was not left open");
}

void BM_VolgendeRoad(benchmark::State& State) {
  const bool server = State.range(0) != 0;
  if (NoServerFor(State, server)) return;
  ProgramOf(server);
  TsfmBedrijfStappen* frame = nullptr;
  bool walked = true;
  // The interview started anew on its first screen.
  const auto start = [&] {
    if (frame->Engine()) frame->cmdStopClick();
    LetPendingWorkRun();
    TLabelExtra* label = frame->FindStepLabel(kJudgementEdge);
    if (!label) {
      walked = false;
      return;
    }
    frame->StartKennisSysteem(label, 0);
    LetPendingWorkRun();
  };
  const auto road = [&] {
    for (int i = 0; i < kVolgendeRoad && frame->Engine(); ++i) {
      frame->cmdVolgendeClick();
      LetPendingWorkRun();
    }
    // On the last screen, the step not yet done.
    walked = walked && frame->Engine();
  };
  InTurns(
      State, KindOf(State),
      [&] {
        TProgram::CloseSubjectWindows();
        Reconnect();
        frame = TProgram::OpenCafe();
        if (!frame) walked = false;
        if (!walked) return TTurnSession{[] {}, [] {}, {}};
        start();
        road();
        return TTurnSession{road,
                            [&] {
                              if (frame->Engine()) frame->cmdStopClick();
                              TProgram::CloseSubjectWindows();
                            },
                            start};
      },
      {5, 8});
  frame = walked ? TProgram::OpenCafe() : nullptr;
  if (frame) {
    start();
    CountOne(State, road);
    frame->cmdStopClick();
  }
  TProgram::CloseSubjectWindows();
  if (!walked) State.SkipWithError("the interview did not reach its last screen");
}

void BM_SaveCompany(benchmark::State& State) {
  const bool server = State.range(0) != 0;
  if (NoServerFor(State, server)) return;
  ProgramOf(server);
  bool saved = true;
  const auto save = [&] {
    frmEditBedrijf->SetSubjectID(kCafe);
    frmEditBedrijf->SetBedrijfID(modDataParent->GetBedrijfIDFromSubjectID(kCafe));
    frmEditBedrijf->SetProcesID(-1);
    frmEditBedrijf->SetGebruikerID(1);
    QTimer::singleShot(0, frmEditBedrijf, [] { frmEditBedrijf->cmdOKClick(); });
    saved = frmEditBedrijf->Edit() == mrOk && saved;
  };
  InTurns(
      State, KindOf(State),
      [&] {
        Reconnect();
        save();
        return TTurnSession{save, [] {}, {}};
      },
      {5, 8});
  CountOne(State, save);
  if (!saved) State.SkipWithError("the company was not saved");
}

// A database of its own with a case "ZK-1" whose stored messages the fill
// makes into documents; the program's database is freed after it.
class TFill {
 public:
  explicit TFill(bool Server) : FDatabase(std::make_unique<TFillDatabase>(Server)) {
    TFillDatabase::Case();
    ZavDatabase->CommitRetaining();
    for (int i = 0; i < kMessages; ++i) FMessages << FDatabase->Message(i);
  }
  ~TFill() {
    FDatabase.reset();
    FreeZavDatabase();
  }

  // The documents of the last fill gone and the messages stored anew.
  void Messages() {
    TFillDatabase::Exec(QStringLiteral("delete from document"));
    QDir(FDatabase->Docs()).removeRecursively();
    for (int i = 0; i < kMessages; ++i) TFillDatabase::Store(i, FMessages[i]);
    ZavDatabase->CommitRetaining();
  }
  static bool Filled() { return TFillDatabase::Filled(kMessages); }

 private:
  std::unique_ptr<TFillDatabase> FDatabase;
  QList<QByteArray> FMessages;
};

void BM_ZsDmsFill(benchmark::State& State) {
  const bool server = State.range(0) != 0;
  if (NoServerFor(State, server)) return;
  Program.reset();
  TFill fill(server);
  bool filled = true;
  const auto step = [&] {
    modData->ProcessTabelZsDmsZaakHasDoc(1);
    filled = TFill::Filled() && filled;
  };
  InTurns(
      State, KindOf(State),
      [&] {
        Reconnect();
        return TTurnSession{step, [] {}, [&] { fill.Messages(); }};
      },
      {1, 4});
  fill.Messages();
  CountOne(State, step);
  if (!filled) State.SkipWithError("not every message became a document of its own");
}

// Embedded first, then through the server, so that each program starts
// once. The iterations are the rounds (two turns each, bounded and not),
// eight in each of eight sessions: a step's processor time varies with
// what the engine's own threads do meanwhile, so fewer rounds spread the
// ratio by more than the bound costs. A fill of 1,000 takes seconds, so it
// has two rounds in each of four sessions.
void Actions(benchmark::internal::Benchmark* B) {
  B->ArgNames({"server", "busy"})->Unit(benchmark::kMillisecond)->Iterations(64);
}
BENCHMARK(BM_OpenSubject)->Apply(Actions)->Args({0, 0})->Args({0, 1})->Args({0, 2});
BENCHMARK(BM_VolgendeRoad)->Apply(Actions)->Args({0, 0})->Args({0, 1})->Args({0, 2});
BENCHMARK(BM_SaveCompany)->Apply(Actions)->Args({0, 0})->Args({0, 1})->Args({0, 2});
BENCHMARK(BM_OpenSubject)->Apply(Actions)->Args({1, 0})->Args({1, 1});
BENCHMARK(BM_VolgendeRoad)->Apply(Actions)->Args({1, 0})->Args({1, 1});
BENCHMARK(BM_SaveCompany)->Apply(Actions)->Args({1, 0})->Args({1, 1});
BENCHMARK(BM_ZsDmsFill)
    ->ArgNames({"server", "busy"})
    ->Unit(benchmark::kMillisecond)
    ->Iterations(8)
    ->Args({0, 0})
    ->Args({0, 1})
    ->Args({1, 0})
    ->Args({1, 1})
    ->Args({1, 2});

}  // namespace

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  // The test support reads the database scripts and the sample's models
  // there.
  if (qEnvironmentVariableIsEmpty("CALVANE_SOURCE_DIR")) qputenv("CALVANE_SOURCE_DIR", CALVANE_BENCH_SOURCE_DIR);
  if (qEnvironmentVariableIsEmpty("CALVANE_BUILD_DIR")) qputenv("CALVANE_BUILD_DIR", CALVANE_BENCH_BUILD_DIR);
  QApplication app(argc, argv);
  GlobalLog->SetLogTypes({ltError});
  GlobalLog->SetLogToFile(false);
  testsupport::FirebirdDataFolder();
  RunBenchmarks(argc, argv);
  Program.reset();
  return 0;
}
