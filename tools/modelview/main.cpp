// modelview <model .mdl> [--environment <name>] [--save] [--editor <program>]
//           [--editor-arguments <words>] [--save-dir <folder>]
// Runs a compiled model in a window on the real interview screens. At the
// end the case's values are printed as modelrun prints them; the case is
// saved beside the model only with --save. The data inspector ("debug")
// opens values in the value window, or, with --editor, saves them in the
// --save-dir folder and starts the editor on them. Exits with 1 when the
// model cannot be started.
#include <QApplication>
#include <QStringList>
#include <cstdio>

#include "uLog.h"
#include "uDataInspector.h"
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
  QString editor, editorArguments, saveDir;
  QStringList files;
  for (int i = 0; i < args.size(); ++i) {
    if (args[i] == QLatin1String("--environment") && i + 1 < args.size())
      environment = args[++i];
    else if (args[i] == QLatin1String("--editor") && i + 1 < args.size())
      editor = args[++i];
    else if (args[i] == QLatin1String("--editor-arguments") && i + 1 < args.size())
      editorArguments = args[++i];
    else if (args[i] == QLatin1String("--save-dir") && i + 1 < args.size())
      saveDir = args[++i];
    else if (args[i] == QLatin1String("--save"))
      save = true;
    else
      files << args[i];
  }
  if (files.size() != 1) {
    std::fprintf(stderr,
                 "usage: modelview <model .mdl> [--environment <name>] [--save] [--editor <program>] "
                 "[--editor-arguments <words>] [--save-dir <folder>]\n");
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
    window.DataInspector()->SetEditor(editor);
    window.DataInspector()->SetArguments(editorArguments);
    window.DataInspector()->SetSaveDir(saveDir);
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
