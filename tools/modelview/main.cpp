// modelview <model .mdl> [--environment <name>] [--save]
// Runs a compiled model in a window on the real interview screens. At the
// end the case's values are printed as modelrun prints them; the case is
// saved beside the model only with --save. Exits with 1 when the model
// cannot be started.
#include <QApplication>
#include <QStringList>
#include <cstdio>

#include "uLog.h"
#include "uModelView.h"
#include "uNotify.h"
#include "uQtEngineUI.h"
#include "uQtNotification.h"

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  QStringList args = app.arguments();
  args.removeFirst();
  QString environment = QStringLiteral("default");
  bool save = false;
  QStringList files;
  for (int i = 0; i < args.size(); ++i) {
    if (args[i] == QLatin1String("--environment") && i + 1 < args.size())
      environment = args[++i];
    else if (args[i] == QLatin1String("--save"))
      save = true;
    else
      files << args[i];
  }
  if (files.size() != 1) {
    std::fprintf(stderr, "usage: modelview <model .mdl> [--environment <name>] [--save]\n");
    return 2;
  }
  GlobalLog->SetLogToFile(false);
  GlobalLog->SetLogTypes({});
  TQtNotification notification;
  SetUserNotification(&notification);
  TQtEngineUI engineUI;
  SetEngineUI(&engineUI);

  int result = 1;
  {
    TfrmModelView window(files.first(), environment, save);
    if (window.Start()) {
      if (!window.Finished()) {
        window.show();
        app.exec();
      }
      result = 0;
    } else {
      std::fprintf(stderr, "%s\n", window.LastError().toUtf8().constData());
    }
  }
  SetEngineUI(nullptr);
  SetUserNotification(nullptr);
  return result;
}
