#pragma once
// The engine's facade: the one object through which a host runs an
// interview model against one case. It loads the model and the case, runs
// the interpreter until the model needs an answer that only a screen can
// give, and moves through the interview on the host's commands (next,
// previous, jump back and forward, run to a node, stop).
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>

#include "dmEngine.h"
#include "dmGroups.h"
#include "dmInterfaces.h"
#include "uInterfacesClass.h"
#include "uStateIOStream.h"

class QObject;
class TDataCase;
class TGroup;
class TJumpList;
class TJumpListItem;
class TModelInfo;
class TNode;
class TQvEngine;
class TSourceTreeNodes;

// Called with the engine after a command produced a screen, once the
// command has returned.
using TEngineNotifyEvent = std::function<void(TQvEngine* Sender)>;
// Called just before the interpreter starts; a non-empty Error cancels.
using TNotifySuccessEvent = std::function<void(TQvEngine* Sender, QString& Error)>;

class TQvEngine {
 public:
  TQvEngine();
  // Stops a case that is still open (without freeing the tree) and frees
  // the modules; never raises.
  ~TQvEngine();
  TQvEngine(const TQvEngine&) = delete;
  TQvEngine& operator=(const TQvEngine&) = delete;

  // Loads model and case and, unless Suspended, runs to the first screen.
  // Never raises: false with LastError on failure (shown in an error box
  // unless the log is silenced; a locked case or a refused OnBeforeStart
  // show nothing).
  bool Start(TModelInfo* Model, const QString& CaseID, const QString& CasusFileName, int DPI, bool Suspended,
             bool IgnoreCasusIndexFile);
  // Takes the screen's answers and runs to the next screen; failed checks
  // leave the screen as it is with their text in LastError. Engine errors
  // reach the caller.
  void Next();
  // Back one screen (only when there is one, unless UseForce).
  void Prior(bool UseForce = false);
  // Back to the screen of a jump-list entry.
  void JumpBack(TJumpListItem* JumpListItem);
  // Runs on with Next until the entry's screen of the persistent jump list
  // is reached (or drops out of it); more than the limit of steps sets
  // error 1021 in LastError.
  void JumpForward(TJumpListItem* JumpListItem);
  // To the screen of a jump-list entry: back when the case has passed it,
  // else forward. Target is copied first, as the jump may replace the list
  // it stands in.
  void JumpTo(const TJumpListItem& Target);
  // Runs to a node: back to it when it lies behind, else on without screens.
  void RunTo(TNode* Anode);
  // Runs a suspended start on.
  void Continue();
  // Ends the run: answers stored, write-on-stop interfaces run, the case
  // saved (SaveOnExit) or its documents folder removed, the case freed.
  void Stop(bool FreeSource = false);
  // Stop, then the case file is deleted.
  void Reset(bool Started = false);
  // Writes the case file.
  void Save();

  bool HasNext() const;
  bool HasPrevious() const;
  // Registers the engine's built-in function classes with an interpreter.
  static void AddMethods(TmodEngine* AEngine);
  // The case's run parameters with ParamList merged in (reserved names only
  // with UseAllRunParameters).
  QString GetRunParameters(const QString& RunParameters);
  // Processes the pending screen announcement (the host's event loop does
  // this by itself once the command has returned).
  void ApplicationEventsIdle();

  // --- Properties ---
  TDataCase* DataCase() const { return FDataCase.get(); }
  TmodEngine* modEngine() const { return FModEngine.get(); }
  TmodInterfaces* modInterfaces() const { return FModInterfaces.get(); }
  TmodGroups* modGroups() const { return FModGroups.get(); }
  TStateIOStream* StateIO() const { return FModStateIO.get(); }
  TInterfacesTypeGenerators& InterfacesTypeGenerators() { return FModGroups->InterfacesTypeGenerators(); }
  TQvExternalMethods& ExternalMethods() { return FModEngine->ExternalMethods(); }
  const TEngineNotifyEvent& OnShow() const { return FOnShow; }
  void SetOnShow(TEngineNotifyEvent value) { FOnShow = std::move(value); }
  const TNotifySuccessEvent& OnBeforeStart() const { return FOnBeforeStart; }
  void SetOnBeforeStart(TNotifySuccessEvent value) { FOnBeforeStart = std::move(value); }
  const QString& ModuleName() const { return FModuleName; }
  bool Running() const { return FRunning; }
  TGroup* LastGroup() const { return FLastGroup; }
  bool Looping() const { return FLooping; }
  const QStringList& Source() const { return FSource; }
  bool SaveOnExit() const { return FSaveOnExit; }
  void SetSaveOnExit(bool value) { FSaveOnExit = value; }
  const QString& LastError() const { return FLastError; }
  bool GenerateJumpList() const { return FGenerateJumpList; }
  void SetGenerateJumpList(bool value) { FGenerateJumpList = value; }
  QStringList& ParamList() { return FParamList; }
  bool UsePersistentJumplist() const { return FUsePersistentJumplist; }
  void SetUsePersistentJumplist(bool value) { FUsePersistentJumplist = value; }
  const QString& CasusFileName() const { return FCasusFileName; }
  void SetCasusFileName(const QString& value);
  int ModelID() const { return FModelID; }
  void SetModelID(int value) { FModelID = value; }
  bool UseAllRunParameters() const { return FUseAllRunParameters; }
  void SetUseAllRunParameters(bool value) { FUseAllRunParameters = value; }
  const QString& PersistentFolder() const { return FPersistentFolder; }
  void SetPersistentFolder(const QString& value) { FPersistentFolder = value; }
  // The case's index; error 1014 without a case.
  QString CasusID() const;
  QString CachedCasusFileName() const { return FModStateIO->CachedCasusFileName(); }
  void SetCachedCasusFileName(const QString& value) { FModStateIO->SetCachedCasusFileName(value); }
  // nullptr without a case; the persistent list with UsePersistentJumplist.
  TJumpList* JumpList() const;

 private:
  // The run loop every navigation ends in.
  void RunToScreen(bool Resume);
  void GenerateJumpListRun();
  void CreateCaseFile(const QString& CaseID);
  void UpgradeCaseIfNeeded();
  void CheckCachedCasusFile(const QString& ModelVersion);
  void DeleteDocumentsFolder();
  // Finalizes and frees the dispatcher's information sources.
  void FreeInfoSource();
  void UpdateJumpListCaptions();
  void UpdateJumpListCaption(TJumpListItem* Item, TNode* Node);
  QString JumpListCaption(TJumpListItem* Item, TNode* Node) const;
  TNode* CurrentNode() const;
  TData* CurrentItem() const;
  TJumpListItem* LastJumpListItem() const;
  void ScheduleShow();

  std::unique_ptr<TDataCase> FDataCase;
  TEngineNotifyEvent FOnShow;
  bool FDoShow = false;
  QString FModuleName;
  bool FRunning = false;
  TGroup* FLastGroup = nullptr;
  TGroup* FInfiniteLoopGroup = nullptr;
  int FInfiniteLoopCounter = 0;
  bool FLooping = false;
  std::unique_ptr<TmodEngine> FModEngine;
  bool FHasNext = true;
  std::unique_ptr<TmodInterfaces> FModInterfaces;
  std::unique_ptr<TmodGroups> FModGroups;
  std::unique_ptr<TStateIOStream> FModStateIO;
  QStringList FSource;
  bool FSaveOnExit = true;
  TNotifySuccessEvent FOnBeforeStart;
  QString FLastError;
  bool FGenerateJumpList = false;
  // Receives the queued screen announcement; gone with the engine.
  std::unique_ptr<QObject> FIdleContext;
  bool FShowQueued = false;
  QStringList FParamList;
  bool FUsePersistentJumplist = false;
  QString FCasusFileName;
  int FModelID = 0;
  bool FUseAllRunParameters = false;
  QString FPersistentFolder;
  // The tree the run uses, shared with the model description.
  std::shared_ptr<TSourceTreeNodes> FSourceTree;
};
