#pragma once
// The engine's user interface in the program's windows: errors and
// information in the program's message boxes, longer texts in the engine's
// message window.
#include "uEngineUI.h"

class TQtEngineUI : public IEngineUI {
 public:
  TQtEngineUI();
  void ShowError(const QString& text) override;
  void ShowInformation(const QString& text) override;
  void ShowMessageLines(const QString& caption, const QStringList& lines) override;
};

// Font names that models and the message window use but this system lacks
// get a stand-in with the same metrics ("Segoe UI" becomes Liberation Sans;
// fontconfig serves Arial, Times New Roman and Courier New itself). Runs
// once; later calls do nothing.
void InstallEngineUIFonts();
