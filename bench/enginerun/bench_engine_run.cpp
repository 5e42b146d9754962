// Running an interview: a model of 200 questions on 20 screens run to its
// end in default-answer mode, the way the jump list is built before the
// first screen is shown. Reports the time per step of the run loop (one
// screen's group answered). And opening a case of that model answered to
// its end under version 1.0 when the model is at 2.0: the start replays
// every answer (target: under a second).
#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QFile>
#include <memory>
#include <QTemporaryDir>

#include "dmGroups.h"
#include "uDataCase.h"
#include "uLog.h"
#include "uModelCompiler.h"
#include "uQvEngine.h"
#include "uScriptedGenerator.h"
#include "uUserManagement.h"

namespace {

constexpr int kScreens = 20;
constexpr int kQuestionsPerScreen = 10;

// One node per screen: ten questions on one screen, a few computations and
// a jump to the next node.
void MakeModel(QStringList& source, QString& groups) {
  source << "model Groot;" << "graph hoofd;" << "begin";
  for (int s = 0; s < kScreens; ++s) {
    QStringList variables;
    for (int q = 0; q < kQuestionsPerScreen; ++q) variables << QStringLiteral("v%1").arg(q);
    source << QStringLiteral("  node n%1;").arg(s) << QStringLiteral("  var %1, som, tekst;").arg(variables.join(", "))
           << "  begin";
    for (int q = 0; q < kQuestionsPerScreen; ++q) source << QStringLiteral("    ask v%1;").arg(q);
    source << "    som := v1 + v2 * 3;" << "    if som > 10 then tekst := 'groot' + v3 else tekst := 'klein';";
    source << (s + 1 < kScreens ? QStringLiteral("    goto n%1").arg(s + 1) : QStringLiteral("    tekst := tekst + som"));
    source << "  end;";
    groups += QStringLiteral("group Scherm%1 node=hoofd.n%1 description=\"Scherm %1\"\n").arg(s);
    for (int q = 0; q < kQuestionsPerScreen; ++q)
      groups += QStringLiteral("  edit v%1 top=%2\n  label text=\"Vraag %1\" top=%2\n").arg(q).arg(30 * q);
  }
  source << "end.";
}

void CompileModel(const QString& FileName, const QString& Version) {
  QStringList source;
  QString groups;
  MakeModel(source, groups);
  TModelCompiler compiler;
  if (!compiler.Compile(source, QStringLiteral("version ") + Version + QLatin1Char('\n') + groups))
    qFatal("%s", qPrintable(compiler.Errors().join('\n')));
  compiler.Save(FileName);
}

struct TModelFolder {
  TModelFolder() { CompileModel(Dir.filePath(QStringLiteral("groot.mdl")), QStringLiteral("1.0")); }
  QTemporaryDir Dir;
};

void QuietLog() {
  GlobalLog->SetLogToFile(false);
  GlobalLog->SetLogTypes({});
  GlobalLog->SetShutUp(true);
}

void SetBigModel(TModelInfo& Model, const QString& Folder) {
  Model.SetDirectory(Folder);
  Model.SetModelName(QStringLiteral("groot"));
  Model.SetEnvironment(QStringLiteral("default"));
}

// The case "zaak" answered to its end under version 1.0; the model file is
// then at version 2.0. Holds the old case file's bytes.
struct TUpgradeFolder {
  TUpgradeFolder() {
    const QString modelFile = Dir.filePath(QStringLiteral("groot.mdl"));
    CompileModel(modelFile, QStringLiteral("1.0"));
    auto script = std::make_shared<TScriptedAnswers>();
    for (int s = 0; s < kScreens; ++s)
      for (int q = 0; q < kQuestionsPerScreen; ++q) script->Add(QStringLiteral("v%1").arg(q), QString::number(s + q));
    TModelInfo model;
    SetBigModel(model, Dir.path());
    TQvEngine engine;
    RegisterScriptedGenerators(engine.InterfacesTypeGenerators(), script);
    TQvEngine::AddMethods(engine.modEngine());
    engine.SetSaveOnExit(true);
    if (!engine.Start(&model, QStringLiteral("zaak"), QString(), 96, false, false)) qFatal("start failed");
    for (int s = 0; s < kScreens && engine.HasNext(); ++s) engine.Next();
    if (engine.HasNext()) qFatal("the case was not answered to its end");
    engine.Stop();
    QFile file(CaseFile());
    if (!file.open(QIODevice::ReadOnly)) qFatal("no case file");
    Case = file.readAll();
    CompileModel(modelFile, QStringLiteral("2.0"));
  }
  QString CaseFile() const { return Dir.filePath(QStringLiteral("groot.zaak.cas")); }
  void RestoreCase() const {
    QFile file(CaseFile());
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(Case) != Case.size())
      qFatal("cannot restore the case file");
  }
  QTemporaryDir Dir;
  QByteArray Case;
};

void BM_DefaultAnswerRun(benchmark::State& state) {
  static TModelFolder folder;
  QuietLog();
  auto script = std::make_shared<TScriptedAnswers>();
  TModelInfo model;
  SetBigModel(model, folder.Dir.path());
  int screens = 0;
  for (auto _ : state) {
    state.PauseTiming();
    TQvEngine engine;
    RegisterScriptedGenerators(engine.InterfacesTypeGenerators(), script);
    engine.SetSaveOnExit(false);
    engine.SetGenerateJumpList(true);
    if (!engine.Start(&model, QString(), QString(), 96, true, false)) {
      state.SkipWithError(engine.LastError().toUtf8().constData());
      break;
    }
    state.ResumeTiming();
    engine.Continue();
    state.PauseTiming();
    screens = engine.DataCase()->JumpListPersistent().Count();
    engine.Stop(true);
    state.ResumeTiming();
  }
  if (screens != kScreens) state.SkipWithError("the jump list does not hold every screen");
  state.counters["steps"] = screens;
  // Seconds per step of the run loop.
  state.counters["per_step"] = benchmark::Counter(double(kScreens), benchmark::Counter::kIsIterationInvariantRate |
                                                                     benchmark::Counter::kInvert);
}
BENCHMARK(BM_DefaultAnswerRun)->Unit(benchmark::kMillisecond);

void BM_StartWithUpgrade(benchmark::State& state) {
  state.counters["goal_ms"] = 1000;
  QuietLog();
  static TUpgradeFolder folder;
  auto script = std::make_shared<TScriptedAnswers>();
  for (auto _ : state) {
    state.PauseTiming();
    folder.RestoreCase();
    TModelInfo model;
  SetBigModel(model, folder.Dir.path());
    TQvEngine engine;
    RegisterScriptedGenerators(engine.InterfacesTypeGenerators(), script);
    TQvEngine::AddMethods(engine.modEngine());
    engine.SetSaveOnExit(false);
    state.ResumeTiming();
    const bool started = engine.Start(&model, QStringLiteral("zaak"), QString(), 96, false, false);
    state.PauseTiming();
    if (!started) {
      state.SkipWithError(engine.LastError().toUtf8().constData());
      break;
    }
    // Every answer came back: the model stands at its last screen.
    if (engine.DataCase()->JumpList().Count() != kScreens) {
      state.SkipWithError("the replay did not reach the last screen");
      break;
    }
    engine.Stop(true);
    state.ResumeTiming();
  }
}
BENCHMARK(BM_StartWithUpgrade)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
