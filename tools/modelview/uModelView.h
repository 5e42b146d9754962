#pragma once
// The interview window of the model tools: a compiled model run on the real
// interview screens, with the jump list, the information links of the screen
// (from the ".mdlis" file beside the model) and the buttons "Vorige",
// "Volgende", "Stop" and "debug" (the data inspector); Enter, Page Down and
// Page Up also run "Volgende". When the model ends, the case's values are
// reported as modelrun reports them and the window closes.
#include <QList>
#include <QMainWindow>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>

#include "uUserManagement.h"

class QListWidget;
class QPushButton;
class QScrollArea;
class TfrmDataInspector;
class TfrmValue;
class TJumpListItem;
class TQvEngine;

class TfrmModelView : public QMainWindow {
  Q_OBJECT

 public:
  // ModelFile is a compiled model (.mdl); the case is saved on stop only
  // with SaveOnExit.
  TfrmModelView(const QString& ModelFile, const QString& Environment, bool SaveOnExit, QWidget* parent = nullptr);
  ~TfrmModelView() override;

  // Starts the model at its first screen; false when it cannot be started
  // (the engine has shown why; the text is in LastError).
  bool Start();
  QString LastError() const { return FLastError; }

  // The commands of the buttons.
  void cmdVolgendeClick();
  void cmdVorigeClick();
  void cmdStopClick();
  void lbxJumpListClick(int Row);
  // Opens the information link of a row; an error is shown.
  void lbxInfoSourcesClick(int Row);
  // Shows the data inspector, or hides it when it is shown.
  void cmdDebugClick();

  TQvEngine* Engine() const { return FEngine.get(); }
  QScrollArea* boxMotorScreen;
  QListWidget* lbxJumpList;
  // The run list of the screen's information links.
  QListWidget* lbxInfoSources;
  QPushButton* cmdVorige;
  QPushButton* cmdVolgende;
  QPushButton* cmdStop;
  QPushButton* cmdDebug;
  // The window's own inspector and value window (Editor, Arguments and
  // SaveDir are set on the inspector).
  TfrmDataInspector* DataInspector() const { return FInspector.get(); }
  TfrmValue* ValueWindow() const { return FValue.get(); }

  // Receives the report lines when the run ends (default: standard output).
  std::function<void(const QStringList& Lines)> OnReport;
  // Whether the model ran to its end.
  bool Finished() const { return FFinished; }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;
  void closeEvent(QCloseEvent* event) override;

 private:
  // Runs a navigation command: an engine error is shown and the screen kept.
  void Navigate(const std::function<void()>& Command);
  void EnableNavigation(bool Enable);
  void UpdateJumpList();
  void UpdateInfoSources();
  void RefreshInspector();
  void FocusFirstControl();
  void EndRun(bool Finished);

  QString FModelFile;
  QString FEnvironment;
  bool FSaveOnExit;
  TModelInfo FModel;
  std::unique_ptr<TQvEngine> FEngine;
  QString FLastError;
  // The jump-list entries shown, row by row.
  QList<TJumpListItem*> FJumpItems;
  bool FFinished = false;
  bool FBusy = false;
  std::unique_ptr<TfrmValue> FValue;
  std::unique_ptr<TfrmDataInspector> FInspector;
};
