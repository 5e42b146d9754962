/*
 * Runs a model against one data case, from loading to saving. Start loads the source tree and the
 * case and hands both to the interpreter; RunToScreen then alternates between the interpreter and
 * the interface module until a group waits for the user or the model ends. Next, Prior and the
 * jump methods first hand in the current screen's answers, then move the position and enter that
 * loop again. FLastGroup, the group on screen, and FLastError link these steps. Stop collects the
 * last answers, saves if asked to, and releases the interpreter before the case it refers to.
 */
#include "uQvEngine.h"

#include <QDir>
#include <QFileInfo>
#include <QObject>
#include <QRegularExpression>
#include <QTimer>

#include "qvlib.h"
#include "qvlibFiles.h"
#include "qvlibWindows.h"
#include "dmUpgrade.h"
#include "uDataCase.h"
#include "uEngineErrors.h"
#include "uEngineLog.h"
#include "uEngineUI.h"
#include "uInformationSource.h"
#include "uSourceTree.h"
#include "uUserManagement.h"
#include "uVarPath.h"

namespace {

// GetRunParameters compares these with a lower-cased name, so an entry added here must be in lower
// case to have effect.
const QString kReservedRunParameters[] = {
    QStringLiteral("username"), QStringLiteral("password"), QStringLiteral("sessionid"),
    QStringLiteral("caseindex"), QStringLiteral("modelname"), QStringLiteral("dbname"),
    QStringLiteral("uniqueid"), QStringLiteral("fmt"), QStringLiteral("templateindex")};

// Clears a flag when the scope ends, also by an exception.
class TFlagScope {
 public:
  // The flag is cleared at the end and not put back to its former value, so an inner scope on the
  // same flag would clear it for the outer one too.
  explicit TFlagScope(bool& flag) : FFlag(flag) { FFlag = true; }
  ~TFlagScope() { FFlag = false; }
  TFlagScope(const TFlagScope&) = delete;
  TFlagScope& operator=(const TFlagScope&) = delete;

 private:
  bool& FFlag;
};

}  // namespace

TQvEngine::TQvEngine()
    : FModEngine(std::make_unique<TmodEngine>()),
      FModInterfaces(std::make_unique<TmodInterfaces>()),
      FModGroups(std::make_unique<TmodGroups>()),
      FModStateIO(std::make_unique<TStateIOStream>()),
      FIdleContext(std::make_unique<QObject>()) {
  // The modules get plain pointers to each other, while this object owns them all.
  FModInterfaces->SetmodGroups(FModGroups.get());
  FModEngine->SetModInterfaces(FModInterfaces.get());
}

TQvEngine::~TQvEngine() {
  // An exception must not leave a destructor, so everything runs inside a catch. When Stop fails,
  // the inner handler repeats its releases without another attempt to save, with the interpreter
  // again stopped before the case goes.
  try {
    GlobalLog->AddLog(ltStandard, QStringLiteral("Destroying Engine."));
    if (FDataCase) {
      try {
        Stop(false);
      } catch (...) {
        GlobalLog->AddLog(ltStandard, QStringLiteral("Stopping failed..."));
        FreeInfoSource();
        GlobalLog->AddLog(ltStandard, QStringLiteral("Stop: Freeing"));
        FModEngine->Stop();
        FDataCase.reset();
      }
    }
    // A set handed over for a start that failed.
    FreeInfoSource();
    // Deleting the context object also cancels a show still queued on it, so the timer's lambda
    // cannot run on a destroyed engine.
    FIdleContext.reset();
    FModGroups->ClearCache();
    GlobalLog->AddLog(ltStandard, QStringLiteral("Destroyed Engine."));
  } catch (...) {
    GlobalLog->AddLog(ltError, QStringLiteral("Really bad. engine destroy fails completely"));
  }
}

void TQvEngine::AddMethods(TmodEngine* AEngine) {
  if (AEngine) AddBuiltInMethods(AEngine->ExternalMethods());
}

// The name is kept twice, here for the existence tests and in the stream for loading and saving.
// Setting only one of them would make the two work on different files.
void TQvEngine::SetCasusFileName(const QString& value) {
  FCasusFileName = value;
  FModStateIO->SetCasusFileName(value);
}

QString TQvEngine::CasusID() const {
  // With no case this raises an error, whereas the getters below answer null.
  if (!FDataCase) RaiseEngineError(TEngineError::E1014);
  return FDataCase->Index();
}

TJumpList* TQvEngine::JumpList() const {
  if (!FDataCase) return nullptr;
  return FUsePersistentJumplist ? &FDataCase->JumpListPersistent() : &FDataCase->JumpList();
}

// The last screen has inputs too once the model has ended, so that would
// keep a next step open for ever; the end of the model decides.
bool TQvEngine::HasNext() const { return FHasNext; }

bool TQvEngine::HasPrevious() const { return FDataCase && FDataCase->HasPrevious(); }

TNode* TQvEngine::CurrentNode() const {
  TGraph* graph = FDataCase ? FDataCase->CurrentGraph() : nullptr;
  return graph ? graph->CurrentNode() : nullptr;
}

TData* TQvEngine::CurrentItem() const {
  TNode* node = CurrentNode();
  return node ? node->CurrentData() : nullptr;
}

// Reads the list of passed screens even when the persistent list is the one shown. The pointer
// belongs to the case and may go stale once the run moves on.
TJumpListItem* TQvEngine::LastJumpListItem() const {
  if (!FDataCase || FDataCase->JumpList().Count() == 0) return nullptr;
  return FDataCase->JumpList().Objects(FDataCase->JumpList().Count() - 1);
}

// --- Start -------------------------------------------------------------------------------

bool TQvEngine::Start(TModelInfo* Model, const QString& CaseID, const QString& CasusFileName, int DPI,
                      bool Suspended, bool IgnoreCasusIndexFile) {
  // The endless-loop guard outlives a single call of RunToScreen, so a new start has to clear what
  // an earlier run counted.
  FInfiniteLoopGroup = nullptr;
  FInfiniteLoopCounter = 0;
  FRunning = true;
  // These three flags steer the clean-up after a failure: treeIsNew says the tree was made by this
  // call, treeLoaded that it was read to the end, and started that the case was handed to the
  // interpreter.
  bool treeIsNew = false;
  bool treeLoaded = false;
  bool started = false;
  // A case that never started is not saved by Stop or the destructor: its
  // file on disk (damaged, of another version, locked) stays as it was.
  const auto dropCase = [this] {
    // The interpreter lets go of the case before it is deleted. An exception from that step is
    // only logged, as this also runs while another failure is being handled.
    try {
      FModEngine->Stop();
    } catch (...) {
      GlobalLog->AddLog(ltError, QStringLiteral("Start: stopping the interpreter failed"));
    }
    FDataCase.reset();
    FLastGroup = nullptr;
  };
  try {
    if (!Model) throw Exception(QStringLiteral("Start: no model given"));
    // A case of an earlier start goes first: the groups refer to its items.
    FModEngine->Stop();
    FSourceTree.reset();
    FDataCase.reset();
    FLastGroup = nullptr;
    FModGroups->ClearCache();
    FModStateIO->ClearCache();

    FDataCase = std::make_unique<TDataCase>();
    FDataCase->SetAOwner(this);
    // The parsed tree is kept in the model info and used again by later starts; only a start that
    // finds none, or one of another version, has to read the source.
    if (!Model->SourceTree()) {
      Model->SetSourceTree(std::make_shared<TSourceTreeNodes>());
      treeIsNew = true;
    }
    FModStateIO->SetDirectory(Model->Directory());
    FModStateIO->SetModuleName(Model->ModelName());
    FModuleName = Model->ModelName();
    FModStateIO->SetDPI(DPI);

    const QString caseId = CaseID.isEmpty() ? NewGuidNoBraces() : CaseID;
    FModStateIO->SetCasusID(caseId);
    FDataCase->SetIndex(caseId);

    const QString modelVersion = ReadModelVersion(*FModStateIO, FModStateIO->ModelFileName());
    // The tree is tied to the version in the model file: if it was read at version 3 and the file
    // now says 4, it is dropped and read anew. A tree created just above is still empty and needs
    // no such check.
    if (modelVersion != Model->Version() && !treeIsNew) {
      Model->TrashSourceTree();
      Model->SetSourceTree(std::make_shared<TSourceTreeNodes>());
      treeIsNew = true;
    }
    Model->SetVersion(modelVersion);

    // Without a given name the file lies beside the model: directory "/models", module "loan" and
    // id "ab12" give "/models/loan.ab12.cas".
    SetCasusFileName(!CasusFileName.isEmpty() ? CasusFileName
                                              : WithTrailingBackslash(Model->Directory()) + FModuleName +
                                                    QLatin1Char('.') + caseId + QStringLiteral(".cas"));
    CheckCachedCasusFile(modelVersion);
    // This has to be asked before CreateCaseFile below, which would make the file exist.
    FDataCase->SetFirstRunTime(!QFileInfo::exists(FCasusFileName));
    // With an accepted cached case, the ordinary case file is neither upgraded nor created.
    // Creating one also depends on FSaveOnExit.
    if (FModStateIO->CachedCasusFileName().isEmpty()) {
      if (QFileInfo::exists(FCasusFileName))
        UpgradeCaseIfNeeded();
      else if (FSaveOnExit)
        CreateCaseFile(caseId);
    }

    FSource.clear();
    // A new tree is filled during this load. With a tree already at hand the first two arguments
    // are null, and just the case and the groups are loaded.
    if (treeIsNew)
      FModStateIO->LoadModel(&FSource, Model->SourceTree(), FDataCase.get(), FModGroups.get());
    else
      FModStateIO->LoadModel(nullptr, nullptr, FDataCase.get(), FModGroups.get());
    treeLoaded = true;
    FDataCase->SetSourceTree(Model->SourceTree());
    FCasusFileName = FModStateIO->CasusFileName();
    FModStateIO->KoppelDataInterfaces(FDataCase.get(), FModGroups.get());

    // A locked case ends the start through FLastError alone, without the error display used for
    // exceptions. The loaded tree stays with the model.
    if (FDataCase->Locked()) {
      FLastError = QString::fromLatin1(SCaseLocked);
      dropCase();
      return false;
    }

    FDataCase->SetDateEnter(Now());
    // An existing case file keeps its own index, even if another CaseID was passed or a new one
    // was made above. IgnoreCasusIndexFile turns that round.
    if (QFileInfo::exists(FCasusFileName) && !IgnoreCasusIndexFile) {
      FModStateIO->SetCasusID(FDataCase->Index());
    } else {
      // The id the case file is named after.
      FModStateIO->SetCasusID(caseId);
      FDataCase->SetIndex(caseId);
    }
    FDataCase->SetDocumentFolder(FDataCase->PersistentDocGUID(), FPersistentFolder);
    FDataCase->SetRunParameters(GetRunParameters(FDataCase->RunParameters()));
    FModInterfaces->SelectEnvironment(Model->Environment());

    if (TGraph* graph = FDataCase->CurrentGraph()) graph->SetCurrentNode(graph->CurrentNode());
    FLastError.clear();
    // The host can refuse the start by putting a text into FLastError. A tree made by this call is
    // then taken from the model again, so the next start reads it anew.
    if (FOnBeforeStart) {
      FOnBeforeStart(this, FLastError);
      if (!FLastError.isEmpty()) {
        if (treeIsNew) {
          FDataCase->SetSourceTree(nullptr);
          Model->SetSourceTree(nullptr);
        }
        dropCase();
        return false;
      }
    }

    GlobalLog->AddLogFmt(ltDebug, QStringLiteral("Engine starting, %s version %s"),
                         {FDataCase->ModelName(), FDataCase->Version()});
    // Holding a share of its own keeps the tree alive for this run, even if the model info is
    // given another one meanwhile.
    FSourceTree = Model->SharedSourceTree();
    // From here on a failure no longer drops the case: an error in the first run leaves it for
    // Stop, which can still save it.
    started = true;
    FModEngine->Start(FSourceTree.get(), FDataCase.get());
    UpdateJumpListCaptions();
    FDataCase->SetGoingBack(false);
    // A suspended start leaves the first run to Continue, and so also leaves the first-run mark
    // for Continue to clear.
    if (!Suspended) {
      if (FGenerateJumpList)
        GenerateJumpListRun();
      else
        RunToScreen(false);
    }
    GlobalLog->AddLog(ltStandard, QStringLiteral("Engine ready"));
    if (!Suspended) FDataCase->SetFirstRunTime(false);
    return true;
  } catch (const std::exception& e) {
    FLastError = ExceptionMessage(e);
  } catch (...) {
    FLastError = QStringLiteral("Start: unknown error");
  }
  // A tree read only partly must not be taken for the model's next time.
  if (treeIsNew && !treeLoaded && Model) {
    if (FDataCase) FDataCase->SetSourceTree(nullptr);
    Model->SetSourceTree(nullptr);
  }
  if (!started) dropCase();
  GlobalLog->AddLog(ltError, QStringLiteral("Error: ") + FLastError);
  if (!GlobalLog->ShutUp()) EngineUI().ShowError(FLastError);
  return false;
}

void TQvEngine::CheckCachedCasusFile(const QString& ModelVersion) {
  const QString cached = FModStateIO->CachedCasusFileName();
  // An empty name means no cache is in use. When the version differs or the file is missing, the
  // name is cleared at the end, which sends Start to the ordinary case file and keeps Stop from
  // writing a cached one.
  if (cached.isEmpty()) return;
  bool keep = false;
  if (QFileInfo::exists(cached)) {
    // The model file beside the cached case, else the run's own model file.
    const QString besideModel =
        QFileInfo(cached).absolutePath() + QLatin1Char('/') + FModuleName + FModStateIO->GetModelExtension();
    const QString version = QFileInfo::exists(besideModel) ? ReadModelVersion(*FModStateIO, besideModel) : ModelVersion;
    QStringList meta;
    FModStateIO->LoadMetaData(meta, cached, false);
    keep = MetaDataValue(meta, QStringLiteral("version")) == version;
  }
  if (!keep) FModStateIO->SetCachedCasusFileName(QString());
}

void TQvEngine::UpgradeCaseIfNeeded() {
  QStringList modelMeta, caseMeta;
  FModStateIO->LoadMetaData(modelMeta, FModStateIO->ModelFileName(), true);
  FModStateIO->LoadMetaData(caseMeta, FCasusFileName, false);
  // The id comes from the case file itself, before the versions are compared, so it is set whether
  // or not an upgrade follows.
  FModStateIO->SetCasusID(MetaDataValue(caseMeta, QStringLiteral("index")));
  const QString modelVersion = MetaDataValue(modelMeta, QStringLiteral("version"));
  const QString caseVersion = MetaDataValue(caseMeta, QStringLiteral("version"));
  // The versions are compared as texts, not by size: any difference starts the upgrade, also when
  // the model is the older of the two.
  if (modelVersion == caseVersion) return;
  GlobalLog->AddLogFmt(ltImportant, QStringLiteral("Upgrading casus (software version %s tried to run on version %s)"),
                       {modelVersion, caseVersion});
  // No host object supplies a callback here: the replay runs without one.
  UpgradeCase(FPersistentFolder, nullptr, FModStateIO->Directory(), FModStateIO->ModuleName(), FCasusFileName,
              QStringLiteral("default"));
}

void TQvEngine::CreateCaseFile(const QString& CaseID) {
  // The model's own case, written as the new case file; a stream of its own
  // keeps the run's environment lists as they are.
  TStateIOStream stream;
  stream.SetDirectory(FModStateIO->Directory());
  stream.SetModuleName(FModStateIO->ModuleName());
  stream.SetDPI(FModStateIO->DPI());
  TDataCase fresh;
  // With no source, tree or groups passed, this load serves the case alone. The index is then
  // replaced by the new id, so that it agrees with the file made for it.
  stream.LoadModel(nullptr, nullptr, &fresh, nullptr);
  fresh.SetIndex(CaseID);
  fresh.SetDateCreate(Now());
  fresh.SetDateEnter(Now());
  stream.SaveCase(&fresh, FCasusFileName);
}

QString TQvEngine::GetRunParameters(const QString& RunParameters) {
  GlobalLog->AddLog(ltDebug, QStringLiteral("TQvEngine.GetRunParameters"));
  // Merges the host's parameters into those of the case, the host's winning. From "a=1" and "b=2"
  // in the case and "B=5" and "c" from the host comes "a=1", "B=5", "c=": names match in any case,
  // the host's spelling stays, and a missing value is empty.
  QStringList lines = RunParameters.split(QRegularExpression(QStringLiteral("\r?\n")), Qt::SkipEmptyParts);
  for (const QString& parameter : FParamList) {
    // The first "=" separates, so a value may itself contain that sign.
    const qsizetype equals = parameter.indexOf(QLatin1Char('='));
    const QString name = equals < 0 ? parameter : parameter.left(equals);
    const QString value = equals < 0 ? QString() : parameter.mid(equals + 1);
    GlobalLog->AddLog(ltDebug, QStringLiteral("looking at ") + name);
    // Reserved names are passed over, in whatever case they are written, unless the host has asked
    // for all parameters.
    if (!FUseAllRunParameters && std::find(std::begin(kReservedRunParameters), std::end(kReservedRunParameters),
                                           name.toLower()) != std::end(kReservedRunParameters))
      continue;
    GlobalLog->AddLog(ltDebug, QStringLiteral("Runparameter: ") + parameter);
    bool replaced = false;
    for (QString& line : lines) {
      const qsizetype at = line.indexOf(QLatin1Char('='));
      if ((at < 0 ? line : line.left(at)).compare(name, Qt::CaseInsensitive) != 0) continue;
      line = name + QLatin1Char('=') + value;
      replaced = true;
      break;
    }
    if (!replaced) lines.append(name + QLatin1Char('=') + value);
  }
  return lines.join(QLatin1Char('\n'));
}

// --- The run loop --------------------------------------------------------------------------

void TQvEngine::RunToScreen(bool Resume) {
  if (!FDataCase) return;
  TFlagScope looping(FLooping);
  TDataCase* dataCase = FDataCase.get();
  // On resuming, the case already stands at the item to show, so the first pass skips the
  // interpreter. Later passes run it in either case.
  bool runInterpreter = !Resume;
  bool ranGroup = false;
  TInterfaceRequest lastResult = irWait;
  int passesWithoutScreen = 0;
  bool ended = false;
  for (;;) {
    // Both values describe the state before this step and are needed if the model turns out to end
    // in it.
    TGroup* rememberedGroup = FLastGroup;
    const int pathLength = dataCase->PathCount();
    if (runInterpreter) FModEngine->Run();

    if (runInterpreter && FModEngine->RequestState() != erGetData) {
      // The model has ended: the last screen stays visible.
      ended = true;
      TGraph* graph = dataCase->CurrentGraph();
      TNode* node = graph ? graph->CurrentNode() : nullptr;
      if (!node || (!node->CurrentData() && !FLastGroup)) dataCase->Previous();
      // The last group is asked for again so that its screen stays, except when its most recent
      // answer in this call was irPass.
      if (!(ranGroup && lastResult == irPass)) {
        TGroup* group = FLastGroup;
        FModInterfaces->GetData(dataCase, nullptr, group);
        FLastGroup = group;
      }
      // If the end is reached with the same group still in place, the entries this last step added
      // are cut, so the path ends where it did before.
      if (FLastGroup == rememberedGroup && FModEngine->RequestState() == erEnd) dataCase->CutPathList(pathLength);
      break;
    }

    FModInterfaces->SetProceeding(FModEngine->IsProceeding());
    TNode* node = CurrentNode();
    TData* item = node ? node->CurrentData() : nullptr;
    // GetData may replace the group through its argument. Working on a local copy means FLastGroup
    // changes only after the call has returned normally.
    TGroup* group = FLastGroup;
    const TInterfaceRequest result = FModInterfaces->GetData(dataCase, item, group);
    FLastGroup = group;
    ranGroup = true;
    lastResult = result;
    bool stop = false;
    if (result == irWait || FModInterfaces->Proceeding()) {
      dataCase->AddMarkerToPadList(node, item, group);
      // A waiting group ends the loop only in an ordinary run. When defaults are returned or the
      // run is proceeding, the marker is still recorded and the loop goes on.
      stop = !FModInterfaces->ReturnDefaults() && !FModInterfaces->Proceeding();
    } else if (result == irFail) {
      RaiseEngineError(TEngineError::E1050);
    }
    if (node) {
      // The whole node goes into the path, not just the current item. Data the group has an
      // interface for is recorded under the group, with a status telling whether the group waited
      // or passed; other data keeps its own status.
      for (int i = 0; i < node->DataCount(); ++i) {
        TData* data = node->GetData(i);
        if (group && group->GetInterfaceByDataIndex(data->Index()))
          dataCase->AddToPathList(group, data, result != irWait ? dsInterfacedPass : dsInterfacedWait, data->Status(),
                                  data->Value());
        else
          dataCase->AddToPathList(data, data->Value(), data->Status(), data->Status());
      }
    }

    // The same group over and over: an endless loop of the model.
    if (FLastGroup == FInfiniteLoopGroup)
      ++FInfiniteLoopCounter;
    else
      FInfiniteLoopCounter = 0;
    // For the groups A, A, A, B the counter reads 0, 1, 2, 0. Another group or a new start sets it
    // back, while a new call of this method does not.
    if (FInfiniteLoopCounter > kMaxSameGroupPasses) RaiseEngineError(TEngineError::E1001, dataCase->CurrentRunningLoc());
    FInfiniteLoopGroup = FLastGroup;
    // Groups that take turns without ever waiting for the user: the same.
    if (!stop && ++passesWithoutScreen > kMaxPassesWithoutScreen)
      RaiseEngineError(TEngineError::E1001, dataCase->CurrentRunningLoc());
    if (stop) break;
    runInterpreter = true;
  }
  // This reflects the interpreter alone. Methods that move backwards set the flag to true after
  // this loop, since screens they left lie ahead again.
  FHasNext = FModEngine->RequestState() != erEnd;
  ScheduleShow();
  if (ended) GlobalLog->AddLog(ltStandard, QStringLiteral("Done"));
}

void TQvEngine::ScheduleShow() {
  FDoShow = true;
  // However many runs ask for a show before the event loop turns, one timer is queued; FDoShow was
  // already set above. Without the context object, nothing is queued.
  if (FShowQueued || !FIdleContext) return;
  FShowQueued = true;
  QTimer::singleShot(0, FIdleContext.get(), [this]() {
    FShowQueued = false;
    ApplicationEventsIdle();
  });
}

void TQvEngine::ApplicationEventsIdle() {
  if (!FDoShow) return;
  GlobalLog->AddLog(ltDebug, QStringLiteral("modMain: Calling onshow"));
  // The request is cleared before the handler is called, so a run started inside OnShow can ask
  // for a further show.
  FDoShow = false;
  if (FOnShow) FOnShow(this);
}

// --- Navigation ------------------------------------------------------------------------------

void TQvEngine::Next() {
  if (!FDataCase) return;
  GlobalLog->AddLog(ltStandard, QStringLiteral("Next: getting data"));
  FDataCase->SetGoingBack(false);
  // Entry and node are taken before anything moves. At the end they serve to rewrite the caption
  // of the screen just left, whose text may depend on the answers given there.
  TJumpListItem* remembered = LastJumpListItem();
  TNode* node = CurrentNode();
  FLastError = FModInterfaces->DataReady(FDataCase.get(), FLastGroup, false, false);
  // A text from DataReady means the answers were not accepted. The group's output is then cleared
  // and filled again, and the model does not move; FLastError keeps the reason for the caller.
  if (!FLastError.isEmpty()) {
    FModInterfaces->ClearOutput(FLastGroup);
    TGroup* group = FLastGroup;
    FModInterfaces->GetData(FDataCase.get(), CurrentItem(), group);
    FLastGroup = group;
    GlobalLog->AddLog(ltImportant,
                      FormatEngineError(TEngineError::E1015, {FDataCase->CurrentRunningLoc()}) + FLastError);
  } else {
    GlobalLog->AddLog(ltStandard, QStringLiteral("Next: Data set"));
    TGroup* group = FLastGroup;
    FModInterfaces->GetDataAfterWait(FDataCase.get(), CurrentItem(), group);
    GlobalLog->AddLog(ltStandard, QStringLiteral("Next: AfterWaitData set"));
    RunToScreen(false);
  }
  UpdateJumpListCaption(remembered, node);
}

// Goes back one screen without running the interpreter. UseForce skips the test for a previous
// screen, but not the one for a case.
void TQvEngine::Prior(bool UseForce) {
  if (!FDataCase) return;
  if (!UseForce && !HasPrevious()) {
    GlobalLog->AddLog(ltStandard, QStringLiteral("Prior: no previous"));
    return;
  }
  FDataCase->SetGoingBack(true);
  FLastError.clear();
  TGraph* graph = FDataCase->CurrentGraph();
  TNode* node = graph ? graph->CurrentNode() : nullptr;
  GlobalLog->AddLogFmt(ltStandard, QStringLiteral("Prior: getting data %s.%s"),
                       {graph ? graph->Name() : QString(), node ? node->Name() : QString()});
  // The result is not looked at, so answers that would stop Next do not keep the user from going
  // back.
  FModInterfaces->DataReady(FDataCase.get(), FLastGroup, true, false);
  FDataCase->Previous();
  RunToScreen(true);
  FHasNext = true;
}

// The entry need not belong to a list: JumpTo and GenerateJumpListRun pass a local one that
// carries just group and iteration. As in Prior, the answers of the screen being left are handed
// in first.
void TQvEngine::JumpBack(TJumpListItem* JumpListItem) {
  if (!FDataCase) return;
  GlobalLog->AddLog(ltStandard, QStringLiteral("Jumpback: getting data"));
  FLastError.clear();
  FDataCase->SetGoingBack(true);
  FModInterfaces->DataReady(FDataCase.get(), FLastGroup, true, false);
  FDataCase->JumpBack(JumpListItem);
  RunToScreen(true);
  FHasNext = true;
}

void TQvEngine::JumpTo(const TJumpListItem& Target) {
  bool passed = false;
  for (int i = 0; FDataCase && i < FDataCase->JumpList().Count() && !passed; ++i) {
    const TJumpListItem* entry = FDataCase->JumpList().Objects(i);
    // Group and iteration must both match. With A 1 and B 1 passed, a jump to B 1 goes back, while
    // B 2 goes forward. Without a case the loop does not run, and JumpForward returns at once.
    passed = entry->Group() == Target.Group() && entry->Iteration() == Target.Iteration();
  }
  TJumpListItem entry(Target.Group(), Target.Iteration());
  if (passed)
    JumpBack(&entry);
  else
    JumpForward(&entry);
}

void TQvEngine::JumpForward(TJumpListItem* JumpListItem) {
  if (!FDataCase || !JumpListItem) return;
  TJumpList& persistent = FDataCase->JumpListPersistent();
  TJumpListItem* target = nullptr;
  for (int i = 0; i < persistent.Count() && !target; ++i) {
    TJumpListItem* entry = persistent.Objects(i);
    if (entry->Group() == JumpListItem->Group() && entry->Iteration() == JumpListItem->Iteration()) target = entry;
  }
  // Only a screen known to the persistent list can be reached; for another one nothing moves.
  if (!target) return;
  // The entry may be replaced while the run passes it: keep what identifies it.
  TGroup* group = target->Group();
  const int iteration = target->Iteration();
  TJumpListItem* remembered = LastJumpListItem();
  TNode* node = CurrentNode();
  int steps = 0;
  for (;;) {
    // Each step is a full Next, so every screen on the way has to accept its answers. The shows
    // these steps request are merged by ScheduleShow.
    Next();
    // The step limit reports through FLastError, so the test below ends the loop in the same way
    // for this and for refused answers.
    if (++steps > kMaxJumpForwardSteps)
      FLastError = FormatEngineError(TEngineError::E1021JumpForwardLoop, {FDataCase->CurrentRunningLoc()});
    if (!FLastError.isEmpty()) {
      GlobalLog->AddLog(ltError, FLastError);
      break;
    }
    TGraph* graph = FDataCase->CurrentGraph();
    if (FLastGroup == group && graph && graph->Iteration() == iteration) break;
    // Once the target's entry has left the list the jump has lost its goal, and the run stays
    // where it is.
    if (persistent.IndexOfObject(target) < 0) break;
  }
  UpdateJumpListCaption(remembered, node);
}

void TQvEngine::RunTo(TNode* Anode) {
  if (!FDataCase) return;
  GlobalLog->AddLog(ltStandard, QStringLiteral("RunTo: getting data"));
  TJumpListItem* remembered = LastJumpListItem();
  TNode* node = CurrentNode();
  FModInterfaces->DataReady(FDataCase.get(), FLastGroup, true, false);
  GlobalLog->AddLog(ltStandard, QStringLiteral("RunTo: Data set, going to a da node"));
  FModEngine->Runto(Anode);
  FDataCase->SetGoingBack(false);
  // Runto has already moved the position, so the first pass shows what is there instead of running
  // the interpreter again.
  RunToScreen(true);
  FHasNext = true;
  UpdateJumpListCaption(remembered, node);
  GlobalLog->AddLog(ltStandard, QStringLiteral("RunTo: runto finished"));
}

// Does the first run that a suspended Start left out, with the same choice between building the
// jump list and running to a screen.
void TQvEngine::Continue() {
  if (!FDataCase) return;
  FDataCase->SetGoingBack(false);
  if (FGenerateJumpList)
    GenerateJumpListRun();
  else
    RunToScreen(false);
  FDataCase->SetFirstRunTime(false);
}

// Runs the model through with default answers, so that the groups on the way enter the jump list,
// and then returns to the place the user had reached.
void TQvEngine::GenerateJumpListRun() {
  FDataCase->SetGoingBack(false);
  // Where the user stood, by group and iteration (entries are replaced
  // while the list is built).
  TGroup* rememberedGroup = nullptr;
  int rememberedIteration = 0;
  if (FDataCase->JumpList().Count() >= 2) {
    TJumpListItem* last = LastJumpListItem();
    rememberedGroup = last->Group();
    rememberedIteration = last->Iteration();
  }
  // While this is set, RunToScreen does not stop at a waiting group. It must be off again before
  // any further run, also after an exception, or no screen would wait for the user.
  FModInterfaces->SetReturnDefaults(true);
  try {
    RunToScreen(false);
  } catch (...) {
    FModInterfaces->SetReturnDefaults(false);
    throw;
  }
  FModInterfaces->SetReturnDefaults(false);

  TJumpList& persistent = FDataCase->JumpListPersistent();
  // With no earlier place to return to, the first entry is chosen: a list of A, B and C leads back
  // to A, and a next step is then open.
  if (!rememberedGroup && persistent.Count() > 0) {
    rememberedGroup = persistent.Objects(0)->Group();
    rememberedIteration = persistent.Objects(0)->Iteration();
    FHasNext = true;
  }
  // With a single entry there is nothing to jump between, so the path is emptied and the model run
  // again, this time waiting at its screen.
  if (persistent.Count() == 1) {
    FDataCase->ClearPathList();
    RunToScreen(false);
  } else if (rememberedGroup) {
    TJumpListItem entry(rememberedGroup, rememberedIteration);
    JumpBack(&entry);
  }
}

// --- Stop ------------------------------------------------------------------------------------

void TQvEngine::Stop(bool FreeSource) {
  // Without a case there is nothing to save or free, so calling this again after a stop only
  // clears the running mark.
  if (!FDataCase) {
    FRunning = false;
    return;
  }
  GlobalLog->AddLog(ltStandard, QStringLiteral("Engine: stopping..."));
  GlobalLog->AddLog(ltStandard, QStringLiteral("Stop: getting data"));
  // The last answers are collected before write_on_stop and saving, so both see them. An error
  // text is kept in FLastError but does not hold up the stop.
  FLastError = FModInterfaces->DataReady(FDataCase.get(), FLastGroup, false, true);
  GlobalLog->AddLog(ltStandard, QStringLiteral("Stop: data done"));
  GlobalLog->AddLog(ltStandard, QStringLiteral("Stop: executing write_on_stop"));
  FModInterfaces->ExecuteWriteOnStop(FDataCase.get());
  FreeInfoSource();
  GlobalLog->AddLog(ltStandard, QStringLiteral("Stop: saving..."));
  // A failed save is shown and logged, and the stop carries on to release everything.
  const auto reportFailure = [](const std::exception& e) {
    const QString message = ExceptionMessage(e);
    EngineUI().ShowError(message);
    GlobalLog->AddLogFmt(ltError, QStringLiteral("Error! %s"), {message});
  };
  if (FSaveOnExit) {
    try {
      Save();
    } catch (const std::exception& e) {
      reportFailure(e);
    }
  }
  // The cached file is written in addition to the ordinary one when both apply. Only when neither
  // is wanted are the case's documents deleted, as no saved case will refer to them.
  if (!FModStateIO->CachedCasusFileName().isEmpty()) {
    try {
      FModStateIO->SaveCase(FDataCase.get(), FModStateIO->CachedCasusFileName());
    } catch (const std::exception& e) {
      reportFailure(e);
    }
  } else if (!FSaveOnExit) {
    DeleteDocumentsFolder();
  }
  GlobalLog->AddLog(ltStandard, QStringLiteral("Stop: jumplist saved"));
  GlobalLog->AddLog(ltStandard, QStringLiteral("Stop: Freeing"));
  // The interpreter stops first, then lets go of the tree if asked to, and the case goes last,
  // because the interpreter works on both.
  FModEngine->Stop();
  if (FreeSource) {
    FModEngine->SetSourceTree(nullptr);
    FSourceTree.reset();
  }
  FDataCase.reset();
  FLastGroup = nullptr;
  GlobalLog->AddLog(ltStandard, QStringLiteral("Stop: Freeing done"));
  GlobalLog->AddLog(ltStandard, QStringLiteral("Engine: stopped."));
  FRunning = false;
}

void TQvEngine::FreeInfoSource() {
  TQvInformationSource* source = FModInterfaces->InfoSource();
  if (!source) return;
  // The source is closed before it is detached. A later call finds null and returns, which allows
  // the destructor to call this after Stop has done so.
  source->Finalize(false);
  FModInterfaces->SetInfoSource(nullptr);
}

void TQvEngine::DeleteDocumentsFolder() {
  // Only the case's own folder "documents/<index>" below its directory:
  // never with an empty or path-like index, never through a link.
  const QString directory = FDataCase->Directory();
  const QString index = FDataCase->Index();
  if (directory.isEmpty() || index.isEmpty() || index.contains(QLatin1Char('/')) ||
      index.contains(QLatin1Char('\\')) || index.contains(QStringLiteral("..")) || index == QLatin1String("."))
    return;
  const QString documents = QDir::cleanPath(directory + QStringLiteral("/documents"));
  const QString folder = QDir::cleanPath(documents + QLatin1Char('/') + index);
  const QFileInfo info(folder);
  // Directory "/m" and index "ab12" give "/m/documents/ab12". After the path has been cleaned, its
  // parent must still be the documents folder and its last part the index itself, or nothing is
  // deleted.
  if (info.absolutePath() != QFileInfo(documents).absoluteFilePath() || info.fileName() != index) return;
  if (info.isSymLink() || !info.isDir()) return;
  DeleteFilesRecursive(folder, QStringLiteral("*"), true);
  // This removes only an empty folder, so one in which a file could not be deleted stays.
  QDir().rmdir(folder);
}

void TQvEngine::Reset(bool Started) {
  (void)Started;
  // Stopping comes first because it may still write the case file, which would otherwise reappear
  // after the deletion.
  Stop(true);
  if (!FCasusFileName.isEmpty() && QFileInfo::exists(FCasusFileName)) QFile::remove(FCasusFileName);
}

void TQvEngine::Save() {
  // No name is passed, so the stream saves under the one SetCasusFileName gave it.
  if (FDataCase) FModStateIO->SaveCase(FDataCase.get());
}

// --- Jump-list captions -------------------------------------------------------------------

QString TQvEngine::JumpListCaption(TJumpListItem* Item, TNode* Node) const {
  TGroup* group = Item ? Item->Group() : nullptr;
  if (!group) return QString();
  // Each menu level indents by three spaces, so a level of 2 puts six before the text. Variables
  // in the description are filled from the case as seen from the given node.
  return SpaceString(3 * group->MenuIndent()) + TranslateVariables(group->Description(), FDataCase.get(), false, Node);
}

void TQvEngine::UpdateJumpListCaptions() {
  if (!FDataCase) return;
  TJumpList& jumpList = FDataCase->JumpList();
  TJumpList& persistent = FDataCase->JumpListPersistent();
  for (int i = 0; i < jumpList.Count(); ++i) {
    TJumpListItem* item = jumpList.Objects(i);
    const QString caption = JumpListCaption(item, item->Node());
    jumpList.SetStrings(i, caption);
    // The two lists are matched by position, and the persistent one may be the shorter, hence the
    // test.
    if (i < persistent.Count()) persistent.SetStrings(i, caption);
  }
}

void TQvEngine::UpdateJumpListCaption(TJumpListItem* Item, TNode* Node) {
  if (!FDataCase || !Item) return;
  TJumpList& jumpList = FDataCase->JumpList();
  // The entry is looked up before anything is read from it. One that the run has taken out of the
  // list is not found, and the update ends there.
  const int position = jumpList.IndexOfObject(Item);
  if (position < 0) return;
  const QString caption = JumpListCaption(Item, Node);
  jumpList.SetStrings(position, caption);
  TJumpList& persistent = FDataCase->JumpListPersistent();
  if (position < persistent.Count()) persistent.SetStrings(position, caption);
}
