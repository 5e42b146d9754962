// modelrun <model .mdl> <answers> [--environment <name>] [--default-answers] [--log]
// Runs a compiled model to its end without a window: every question is
// answered from the answers file ("name=value" per line, taken in order per
// name; a question without an answer keeps its value), automatic sources
// likewise. Prints the case's values ("graph[iteration].node.data = value")
// and the screens passed; exits with 1 when the model cannot be run to its
// end.
#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QStringList>
#include <cstdio>

#include "dmGroups.h"
#include "uCaseReport.h"
#include "uExceptions.h"
#include "uLog.h"
#include "uQvEngine.h"
#include "uScriptedGenerator.h"
#include "uUserManagement.h"

namespace {

// More commands than any interview needs: a model that keeps asking is stuck.
constexpr int kMaxCommands = 100000;

void Print(FILE* stream, const QString& text) { std::fprintf(stream, "%s\n", text.toUtf8().constData()); }

int Fail(const QString& text) {
  Print(stderr, text);
  return 1;
}

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  QStringList args = app.arguments();
  args.removeFirst();
  QString environment = QStringLiteral("default");
  bool defaultAnswers = false;
  bool log = false;
  QStringList files;
  for (int i = 0; i < args.size(); ++i) {
    if (args[i] == QLatin1String("--environment") && i + 1 < args.size())
      environment = args[++i];
    else if (args[i] == QLatin1String("--default-answers"))
      defaultAnswers = true;
    else if (args[i] == QLatin1String("--log"))
      log = true;
    else
      files << args[i];
  }
  if (files.size() != 2) {
    std::fprintf(stderr,
                 "usage: modelrun <model .mdl> <answers> [--environment <name>] [--default-answers] [--log]\n");
    return 2;
  }
  GlobalLog->SetLogToFile(false);
  GlobalLog->SetLogTypes(log ? TLogTypes{ltStandard, ltError, ltEngine, ltImportant} : TLogTypes{});
  GlobalLog->SetShutUp(true);

  auto script = std::make_shared<TScriptedAnswers>();
  QFile answers(files[1]);
  if (!answers.open(QIODevice::ReadOnly)) return Fail(files[1] + QStringLiteral(": ") + answers.errorString());
  QString badLine;
  if (!script->AddLines(QString::fromUtf8(answers.readAll()).remove(QLatin1Char('\r')).split(QLatin1Char('\n')),
                        badLine))
    return Fail(QStringLiteral("%1: not a name=value line: %2").arg(files[1], badLine));

  const QFileInfo model(files[0]);
  TModelInfo info;
  info.SetDirectory(model.absolutePath());
  info.SetModelName(model.completeBaseName());
  info.SetEnvironment(environment);

  TQvEngine engine;
  RegisterScriptedGenerators(engine.InterfacesTypeGenerators(), script);
  TQvEngine::AddMethods(engine.modEngine());
  engine.SetSaveOnExit(false);
  engine.SetGenerateJumpList(defaultAnswers);
  if (!engine.Start(&info, QString(), QString(), 96, false, false)) return Fail(engine.LastError());
  try {
    int commands = 0;
    while (engine.HasNext()) {
      if (++commands > kMaxCommands) return Fail(QStringLiteral("the model does not end"));
      engine.Next();
      if (engine.LastError().isEmpty()) continue;
      Print(stderr, QStringLiteral("check failed:%1").arg(QString(engine.LastError()).replace(QLatin1Char('\n'), QStringLiteral(" "))));
      if (script->RemainingTotal() == 0) return Fail(QStringLiteral("no answer left that passes the checks"));
    }
    for (const QString& line : CaseReportLines(engine.DataCase())) Print(stdout, line);
    engine.Stop();
  } catch (const std::exception& e) {
    return Fail(ExceptionMessage(e));
  }
  return 0;
}
