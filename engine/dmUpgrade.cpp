/*
 * Moves a saved case to the current model by running the engine on a fresh case and answering its
 * questions from the old one. The old case is loaded first, and its path and persistent jump
 * entries are taken out before the groups they name are dropped. Then the fresh case is loaded,
 * given the old state and run for as long as the old path can answer. FPathlist is the shared
 * state: ReplayPath and ConsumeNode take items off it, and their data pointers lead into the old
 * case, which must outlive the replay. A failed replay is still saved, after a backup.
 */
#include "dmUpgrade.h"

#include <QFile>
#include <QFileInfo>
#include <cstdio>

#include "dmEngine.h"
#include "dmGroups.h"
#include "dmInterfaces.h"
#include "uEngineErrors.h"
#include "uExceptions.h"
#include "uInterface.h"
#include "uLog.h"
#include "uQvEngine.h"
#include "uSourceTree.h"
#include "uStateIOStream.h"

namespace {

// The node of a path item: its own, else its data item's.
TNode* PathNode(const TPathItem* Item) {
  if (Item->Node()) return Item->Node();
  return Item->Data() ? Item->Data()->Node() : nullptr;
}

// Nodes of the two cases are the same node when graph, iteration and node
// names agree.
bool SameNode(const TNode* Old, const TNode* New) {
  // A missing node or graph on either side counts as different, so two nulls never match.
  if (!Old || !New || !Old->Graph() || !New->Graph()) return false;
  return Old->Name() == New->Name() && Old->Graph()->Name() == New->Graph()->Name() &&
         Old->Graph()->Iteration() == New->Graph()->Iteration();
}

bool SameItem(const TData* Old, const TData* New) {
  return Old && New && Old->Name() == New->Name() && SameNode(Old->Node(), New->Node());
}

// The old case's item "graph.node.data" in that iteration; nullptr. The
// case's own look-ups would make missing iterations, which must not happen
// to the old case.
TData* FindOldItem(TDataCase* OldCase, const TData* Data) {
  const TNode* node = Data->Node();
  const TGraph* graph = node ? node->Graph() : nullptr;
  if (!graph) return nullptr;
  for (const auto& old : OldCase->GraphList()) {
    // Name and iteration must both agree. The first graph that fits decides: when it lacks the
    // node, the search ends with nullptr.
    if (old->Name() != graph->Name() || old->Iteration() != graph->Iteration()) continue;
    TNode* oldNode = old->GetNodeByName(node->Name());
    return oldNode ? oldNode->GetDataByName(Data->Name()) : nullptr;
  }
  return nullptr;
}

// Both values come from the source's edited value; its plain value is not read. CopyCaseState, by
// contrast, copies the two separately.
void TakeAnswer(TData* Target, const TData* Source, TDataStatus Status) {
  Target->SetValue(Source->EditedValue());
  Target->SetEditedValue(Source->EditedValue());
  Target->SetStatus(Status);
}

bool HasWin32Interface(const TGroup* Group) {
  for (int i = 0; i < Group->InterfaceCount(); ++i)
    if (Group->GetInterface(i)->InterfaceType() == itWin32) return true;
  return false;
}

}  // namespace

QString MetaDataValue(const QStringList& List, const QString& Key) {
  // The "=" belongs to the prefix, so the key "version" matches neither "versions=2" nor
  // "technicalversion=2". The first matching line wins, and a value may hold "=" itself:
  // "version=a=b" gives "a=b".
  const QString prefix = Key + QLatin1Char('=');
  for (const QString& line : List)
    if (line.startsWith(prefix)) return line.mid(prefix.size());
  return QString();
}

QString ReadModelVersion(TStateIOStream& Stream, const QString& FileName) {
  QStringList meta;
  Stream.LoadMetaData(meta, FileName, true);
  // Checked before the version is read, so a caller never gets a version from a file with another
  // layout.
  if (MetaDataValue(meta, QStringLiteral("technicalversion")) != QLatin1String(kTechnicalVersion))
    throw Exception(QString::fromLatin1(SCannotConvertOldVersion));
  return MetaDataValue(meta, QStringLiteral("version"));
}

// --- TUpgradeEngine ------------------------------------------------------------------------

TUpgradeEngine::TUpgradeEngine()
    : FModInterfaces(std::make_unique<TmodInterfaces>()),
      FModEngine(std::make_unique<TmodEngine>()),
      FModGroups(std::make_unique<TmodGroups>()),
      FModStateIO(std::make_unique<TStateIOStream>()) {
  // The modules know each other through plain pointers, while the unique_ptr members of this
  // object own them.
  TQvEngine::AddMethods(FModEngine.get());
  FModInterfaces->SetmodGroups(FModGroups.get());
  FModEngine->SetModInterfaces(FModInterfaces.get());
}

TUpgradeEngine::~TUpgradeEngine() {
  // Runs while all the modules still exist, since the members are destroyed only after this body.
  FModGroups->ClearCache();
  FModStateIO->ClearCache();
}

void TUpgradeEngine::Upgrade(const QString& Directory, const QString& ModuleName, const QString& Environment,
                             const QString& CasusFileName) {
  // The stream must know all three names before UpgradeThroughStream, which loads from them and
  // reads the case file name back as its save target.
  FModStateIO->SetDirectory(Directory);
  FModStateIO->SetModuleName(ModuleName);
  FModStateIO->SetCasusFileName(CasusFileName);
  UpgradeThroughStream(Environment);
}

void TUpgradeEngine::UpgradeThroughStream(const QString& Environment) {
  auto newCase = std::make_unique<TDataCase>();
  auto tree = std::make_unique<TSourceTreeNodes>();
  QStringList source;
  auto oldCase = std::make_unique<TDataCase>();
  // Whatever happens, nothing may point into the cases and the tree once
  // they are gone.
  struct TCleanUp {
    // Declared after both cases and the tree, so its destructor runs before theirs on every way
    // out, including the early return and an exception.
    TUpgradeEngine* Self;
    ~TCleanUp() {
      Self->FModEngine->Stop();
      Self->FPathlist.clear();
      Self->FModGroups->ClearCache();
      Self->FDataCase = nullptr;
    }
  } cleanUp{this};

  // The old case as the case file holds it; its groups are the current
  // model's, found by their stored index.
  FModStateIO->LoadModel(nullptr, nullptr, oldCase.get(), FModGroups.get());
  // Must come before ClearCache: the carriers copy the group names as text, which is all that
  // survives of the old groups.
  const std::vector<TJumpListCarrier> carriers = PersistentCarriers(oldCase.get());
  FPathlist = oldCase->TakePathList();
  // The path items outlive the groups dropped on the next line, so their group pointers are
  // cleared first. The replay finds groups again through the data items.
  for (auto& item : FPathlist) item->SetGroup(nullptr);
  FModGroups->ClearCache();
  FModStateIO->ClearCache();

  // The current model's own fresh case.
  const QString casusFileName = FModStateIO->CasusFileName();
  const QString cachedFileName = FModStateIO->CachedCasusFileName();
  // Both names are blanked so that this load does not read the old case again. They are put back
  // on success and on failure alike, and a failure is passed on before anything is saved.
  FModStateIO->SetCasusFileName(QString());
  FModStateIO->SetCachedCasusFileName(QString());
  try {
    FModStateIO->LoadModel(&source, tree.get(), newCase.get(), FModGroups.get());
  } catch (...) {
    FModStateIO->SetCasusFileName(casusFileName);
    FModStateIO->SetCachedCasusFileName(cachedFileName);
    throw;
  }
  FModStateIO->SetCasusFileName(casusFileName);
  FModStateIO->SetCachedCasusFileName(cachedFileName);
  FDataCase = newCase.get();

  FDataCase->SetIndex(oldCase->Index());
  FDataCase->SetRunParameters(oldCase->RunParameters());
  FDataCase->SetDocumentFolder(FDataCase->PersistentDocGUID(), FPersistentDocumentFolder);
  // Set before the engine starts, because the built-in methods rely on this flag to leave out
  // their side effects during the replay.
  FDataCase->SetUpdating(true);
  FModInterfaces->SelectEnvironment(Environment);
  if (TGraph* graph = FDataCase->CurrentGraph()) graph->SetCurrentNode(graph->CurrentNode());
  FDataCase->SetOnMethodCallingHome(FOnMethodCallingHome);
  FModStateIO->KoppelDataInterfaces(FDataCase, FModGroups.get());

  GlobalLog->AddLogFmt(ltDebug, QStringLiteral("%s start upgrading"), {casusFileName});
  // When the start is refused, the upgrade returns here without reaching SaveCase, and no
  // exception is raised.
  if (!FModEngine->Start(tree.get(), FDataCase)) return;

  // The old values go in before the replay, so expressions evaluated on the way already find them.
  CopyCaseState(oldCase.get());
  GlobalLog->AddLog(ltStandard, QStringLiteral("Converting"));
  bool replayFailed = false;
  // Failures are caught here instead of being passed on, so that the answers replayed up to that
  // point can still be saved.
  try {
    ReplayPath();
    RebuildPersistentJumpList(carriers);
  } catch (const std::exception& e) {
    GlobalLog->AddLog(ltError, QStringLiteral("Engine failed.. ") + ExceptionMessage(e));
    replayFailed = true;
  } catch (...) {
    GlobalLog->AddLog(ltError, QStringLiteral("Engine failed.."));
    replayFailed = true;
  }

  const QString target = !casusFileName.isEmpty() ? casusFileName : cachedFileName;
  // Only part of the old answers made it: the old file is kept beside the
  // new one, so what lay beyond the failure is not lost.
  if (replayFailed) BackUpCaseFile(target);
  // After a failed replay this is reached only once the backup exists: BackUpCaseFile raises when
  // it cannot make one, and the old file is then not overwritten.
  FModStateIO->SaveCase(FDataCase, target);
  GlobalLog->AddLogFmt(ltStandard, QStringLiteral("%s upgraded"), {casusFileName});
}

std::vector<TJumpListCarrier> TUpgradeEngine::PersistentCarriers(TDataCase* OldCase) const {
  std::vector<TJumpListCarrier> carriers;
  TJumpList& persistent = OldCase->JumpListPersistent();
  for (int i = 0; i < persistent.Count(); ++i) {
    const TJumpListItem* item = persistent.Objects(i);
    TJumpListCarrier carrier;
    // Everything is copied by value, so a carrier does not depend on the old case or its groups.
    // An item without a group is logged but still gets a carrier.
    carrier.SetIteration(item->Iteration());
    if (item->Group())
      carrier.SetGroupName(item->Group()->Name());
    else
      GlobalLog->AddLog(ltError, QStringLiteral("TUpgradeEngine.GetPersistenList: olditem.Group = nil"));
    carrier.SetOrgJumplistText(item->OrgJumplistText());
    carrier.SetCaption(persistent.Strings(i));
    carriers.push_back(carrier);
  }
  return carriers;
}

void TUpgradeEngine::CopyCaseState(TDataCase* OldCase) {
  FDataCase->SetLocked(OldCase->Locked());
  FDataCase->SetUserName(OldCase->UserName());
  FDataCase->SetIndex(OldCase->Index());
  FDataCase->SetDateCreate(OldCase->DateCreate());
  FDataCase->SetDateEnter(OldCase->DateEnter());
  FDataCase->SetName(OldCase->Name());
  for (const auto& old : OldCase->GraphList()) {
    // Asked first because GetGraphByName would create a missing iteration. Iterations the fresh
    // case does not have are passed over.
    if (!FDataCase->HasGraphByName(old->Name(), old->Iteration())) continue;
    TGraph* graph = FDataCase->GetGraphByName(old->Name(), old->Iteration());
    graph->SetCalledFrom(old->CalledFrom());
    // Whatever the old status was, a graph that had been in the path becomes merely touched; the
    // replay decides what is in the path now.
    if (old->Status() != gsNotInPath) graph->SetStatus(gsTouched);
  }
  // Walks the new case and looks back into the old one, so items the model no longer has drop out
  // and new items keep the values they were loaded with.
  for (const auto& graph : FDataCase->GraphList())
    for (int n = 0; n < graph->NodeCount(); ++n) {
      TNode* node = graph->GetNode(n);
      for (int d = 0; d < node->DataCount(); ++d) {
        TData* data = node->GetData(d);
        const TData* old = FindOldItem(OldCase, data);
        if (!old || IsLabelItem(data)) continue;
        data->SetValue(old->Value());
        data->SetEditedValue(old->EditedValue());
        if (old->Status() != dsNotInPath) data->SetStatus(dsTouched);
      }
    }
}

bool TUpgradeEngine::IsLabelItem(const TData* Data) const {
  const TGroup* group = FModGroups->GetGroupByDataIndex(Data);
  if (!group) return false;
  for (int i = 0; i < group->InterfaceCount(); ++i) {
    const TInterface* face = group->GetInterface(i);
    // The first interface bound to this item decides; later ones for the same item are not looked
    // at.
    if (face->DataIndex() != Data->Index()) continue;
    return face->InterfaceType() == itWin32 && face->InterfaceComp() == QLatin1String("label");
  }
  return false;
}

void TUpgradeEngine::ReplayPath() {
  GlobalLog->AddLog(ltStandard, QStringLiteral("Upgrade GoIntoLoop"));
  // Every round takes at least one item off the old path, so the replay
  // ends when the path runs out at the latest.
  for (;;) {
    FModEngine->Run();
    // Only a request for data can be answered from the old path. Any other state, such as the end
    // of the run, stops the replay.
    if (FModEngine->RequestState() != erGetData) break;
    TGraph* graph = FDataCase->CurrentGraph();
    TNode* node = graph ? graph->CurrentNode() : nullptr;
    TData* asked = node ? node->CurrentData() : nullptr;
    if (!asked) break;
    GlobalLog->AddLogFmt(ltStandard, QStringLiteral("Engine is asking %s.%s.%s [%d]"),
                         {graph->Name(), node->Name(), asked->Name(), graph->Iteration()});

    // Takes the earliest matching path item, so an item that was answered several times is
    // replayed in the order of the old path.
    int found = -1;
    for (int i = 0; i < static_cast<int>(FPathlist.size()) && found < 0; ++i)
      if (SameItem(FPathlist[i]->Data(), asked)) found = i;
    if (found < 0) break;  // the case now stands at this question

    const TPathItem* item = FPathlist[found].get();
    const TData* old = item->Data();
    // The model now asks for a value that was inferred before, so it enters as an answer given
    // without waiting. Other statuses are kept.
    TakeAnswer(asked, old, old->Status() == dsInferred ? dsInterfacedPass : old->Status());
    GlobalLog->AddLogFmt(ltStandard, QStringLiteral("Engine got data; %s.%s [%d] (%s to %s) waarde = %s"),
                         {node->Name(), asked->Name(), graph->Iteration(), DataStatusName(item->OldStatus()),
                          DataStatusName(item->NewStatus()), item->OldValue()});
    // The item is destroyed here, so it must be logged before this. The data it pointed to belongs
    // to the old case and stays valid.
    FPathlist.erase(FPathlist.begin() + found);
    // Looks back for the nearest marked item, where the old screen of this answer began. With
    // marks at 1 and 4 and the answer found at 6, the marker is 4; without a mark before it, the
    // start of the path is used.
    int marker = 0;
    for (int i = found - 1; i >= 0; --i)
      if (FPathlist[i]->Mark()) {
        marker = i;
        break;
      }
    if (!ConsumeNode(node, asked, marker)) break;
  }
  GlobalLog->AddLog(ltStandard, QStringLiteral("End Upgrade GoIntoLoop"));
  // When ConsumeNode ended the loop, the last answer has been stored but the engine has not run
  // since. This run takes it onwards.
  FModEngine->Run();
}

bool TUpgradeEngine::ConsumeNode(TNode* Node, TData* Asked, int Marker) {
  if (TGroup* group = FModGroups->GetGroupByDataIndex(Asked)) {
    // The group's interfaces give the first guess: a group with a Win32 interface made the user
    // wait, one without it was passed.
    TDataStatus result = HasWin32Interface(group) ? dsInterfacedWait : dsInterfacedPass;
    // Starts at the marker itself and removes the items of this node, leaving those of other nodes
    // in place. After an erase the next item has moved to position i, so i grows only when an item
    // is kept.
    for (int i = Marker; i < static_cast<int>(FPathlist.size());) {
      const TPathItem* item = FPathlist[i].get();
      if (!SameNode(PathNode(item), Node)) {
        ++i;
        continue;
      }
      const TDataStatus status = item->NewStatus();
      // Only answers that came through an interface are taken over, and only when the new node
      // still has an item of that name. This may also replace the value just given to the asked
      // item.
      if (item->Data() && (status == dsInterfacedWait || status == dsInterfacedPass))
        if (TData* data = Node->GetDataByName(item->Data()->Name())) TakeAnswer(data, item->Data(), status);
      FPathlist.erase(FPathlist.begin() + i);
    }
    // The asked item's own status can still turn a pass into a wait, but not the other way round.
    if (Asked->Status() == dsInterfacedWait) result = dsInterfacedWait;
    // The marker goes in before the node's items, so that in the new path too it stands ahead of
    // the answers it introduces.
    if (result == dsInterfacedWait) FDataCase->AddMarkerToPadList(Node, Asked, group);
    for (int d = 0; d < Node->DataCount(); ++d) {
      TData* data = Node->GetData(d);
      FDataCase->AddToPathList(data, data->Value(), data->Status(), data->Status());
    }
  }
  // Ends the replay when the marker position is the last one left. With Marker 3 and four items
  // remaining (0 to 3) nothing follows it, so the result is false. A Marker of 0 never ends it.
  return !(Marker > 0 && static_cast<int>(FPathlist.size()) == Marker + 1);
}

// Restores the entries that lay beyond the point the replay reached. The jump list built by the
// replay covers the rest, and when it is empty nothing is restored.
void TUpgradeEngine::RebuildPersistentJumpList(const std::vector<TJumpListCarrier>& Carriers) {
  TJumpList& jumpList = FDataCase->JumpList();
  if (jumpList.Count() == 0) return;
  const TJumpListItem* last = jumpList.Objects(jumpList.Count() - 1);
  const QString lastGroup = last->Group() ? last->Group()->Name() : QString();
  size_t first = 0;
  // Finds where the replay's last entry stood in the old list and continues behind it. For
  // carriers A, B, C, D and a last entry B, first becomes 2 and C and D are added. Without a match
  // first stays 0 and all are candidates.
  for (size_t i = 0; i < Carriers.size(); ++i)
    if (Carriers[i].GroupName() == lastGroup && Carriers[i].Iteration() == last->Iteration()) {
      first = i + 1;
      break;
    }
  for (size_t i = first; i < Carriers.size(); ++i) {
    TGroup* group = FModGroups->GetGroupByName(Carriers[i].GroupName());
    // A group that the current model no longer has loses its entry.
    if (!group) continue;
    auto* entry = new TJumpListItem(group, Carriers[i].Iteration());
    entry->SetOrgJumplistText(Carriers[i].OrgJumplistText());
    FDataCase->JumpListPersistent().Add(Carriers[i].Caption(), entry);
  }
}

void TUpgradeEngine::BackUpCaseFile(const QString& FileName) const {
  const QString backup = FileName + QStringLiteral(".bak");
  const QString temp = backup + QStringLiteral(".tmp");
  // QFile::copy refuses to overwrite, so a temporary file left by an earlier run has to go first.
  QFile::remove(temp);
  // Copying to a temporary name keeps an older backup whole if the copy fails halfway.
  if (!QFile::copy(FileName, temp)) {
    GlobalLog->AddLogFmt(ltError, QStringLiteral("Upgrade: could not copy %s to %s"), {FileName, backup});
    throw Exception(QStringLiteral("Upgrade: could not copy \"%1\" to \"%2\"").arg(FileName, backup));
  }
  // Renaming replaces an older backup in one step.
  if (std::rename(QFile::encodeName(temp).constData(), QFile::encodeName(backup).constData()) != 0) {
    // The older backup was not replaced, so only the temporary copy is cleaned up before raising.
    QFile::remove(temp);
    GlobalLog->AddLogFmt(ltError, QStringLiteral("Upgrade: could not replace %s"), {backup});
    throw Exception(QStringLiteral("Upgrade: could not replace \"%1\"").arg(backup));
  }
  GlobalLog->AddLogFmt(ltImportant, QStringLiteral("Upgrade failed part way: the old case is kept as %s"), {backup});
}

// --- Entry point ----------------------------------------------------------------------------

void UpgradeCase(const QString& PersistentDocumentFolder, const TMethodCallingHomeEvent& OnMethodCallingHome,
                 const QString& Directory, const QString& ModuleName, const QString& CasusFileName,
                 const QString& Environment) {
  TUpgradeEngine upgrade;
  // Folder and callback must be set before Upgrade, which hands them to the new case before the
  // engine starts. The engine object and its caches end with this call.
  upgrade.SetPersistentDocumentFolder(PersistentDocumentFolder);
  upgrade.SetOnMethodCallingHome(OnMethodCallingHome);
  upgrade.Upgrade(Directory, ModuleName, Environment, CasusFileName);
}
