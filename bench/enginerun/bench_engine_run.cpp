// Running an interview: a model of 200 questions on 20 screens run to its
// end in default-answer mode, the way the jump list is built before the
// first screen is shown. Reports the time per step of the run loop (one
// screen's group answered).
#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QFile>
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

struct TModelFolder {
  TModelFolder() {
    QStringList source;
    QString groups;
    MakeModel(source, groups);
    TModelCompiler compiler;
    if (!compiler.Compile(source, groups)) qFatal("%s", qPrintable(compiler.Errors().join('\n')));
    compiler.Save(Dir.filePath(QStringLiteral("groot.mdl")));
  }
  QTemporaryDir Dir;
};

void BM_DefaultAnswerRun(benchmark::State& state) {
  static TModelFolder folder;
  GlobalLog->SetLogToFile(false);
  GlobalLog->SetLogTypes({});
  GlobalLog->SetShutUp(true);
  auto script = std::make_shared<TScriptedAnswers>();
  TModelInfo model;
  model.SetDirectory(folder.Dir.path());
  model.SetModelName(QStringLiteral("groot"));
  model.SetEnvironment(QStringLiteral("default"));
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

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
