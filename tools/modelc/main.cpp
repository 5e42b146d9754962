// modelc <model source> <groups text> <output .mdl>
// Compiles a model for the engine; prints the errors and exits with 1 when
// the model cannot be compiled or written.
#include <QCoreApplication>
#include <QStringList>
#include <cstdio>

#include "uExceptions.h"
#include "uLog.h"
#include "uModelCompiler.h"

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  GlobalLog->SetLogToFile(false);
  GlobalLog->SetLogTypes({});
  const QStringList args = app.arguments();
  if (args.size() != 4) {
    std::fprintf(stderr, "usage: modelc <model source> <groups text> <output .mdl>\n");
    return 2;
  }
  TModelCompiler compiler;
  const bool compiled = compiler.CompileFiles(args[1], args[2]);
  for (const QString& warning : compiler.Warnings()) std::fprintf(stderr, "%s\n", qPrintable(warning));
  if (!compiled) {
    for (const QString& error : compiler.Errors()) std::fprintf(stderr, "%s\n", qPrintable(error));
    return 1;
  }
  try {
    compiler.Save(args[3]);
  } catch (const Exception& e) {
    std::fprintf(stderr, "%s: %s\n", qPrintable(args[3]), qPrintable(e.Message()));
    return 1;
  }
  return 0;
}
