/*
 * Runs the interfaces of a group to obtain or show data, and later collects the answers. GetData
 * chooses the group, gathers in FGrouplist the groups sharing its screen and passes them to
 * RunGroup, which hands each interface to its generator. If a generator waits, GetDataAfterWait
 * continues with the interfaces that were held back, and DataReady checks and stores the answers
 * and removes the controls. ExecuteWriteOnStop handles the writes left for the end of a run.
 * SelectEnvironment belongs before these calls, since interfaces outside FCurrentEnvironment are
 * not run. A generator serves many interfaces, so it is loaded with the right one before each use.
 */
#include "dmInterfaces.h"

#include <QSet>
#include <algorithm>

#include "dmGroups.h"
#include "uDataCase.h"
#include "uEngineErrors.h"
#include "uEngineLog.h"
#include "uInformationSource.h"

namespace {

// Points a group at the node of another iteration for as long as it lives.
class TGroupNodeSwitch {
 public:
  // The group stays on its own node when the case lacks that iteration or the graph has no
  // matching node there.
  TGroupNodeSwitch(TDataCase* DataCase, TGroup* Group, int Iteration) : FGroup(Group), FOriginal(Group->Node()) {
    TNode* node = Group->Node();
    if (!node || !node->Graph() || node->Iteration() == Iteration) return;
    if (!DataCase->HasGraphByIndex(node->Graph()->Index(), Iteration)) return;
    TGraph* graph = DataCase->GetGraphByIndex(node->Graph()->Index(), Iteration);
    // Nodes of different iterations are separate objects; the source tree index is what they have
    // in common.
    if (TNode* other = graph ? graph->GetNodeBySourceIndex(node->SourceTreeIndex()) : nullptr) Group->SetNode(other);
  }
  // Restoring in the destructor also covers early returns and exceptions during a run.
  ~TGroupNodeSwitch() { FGroup->SetNode(FOriginal); }
  TGroupNodeSwitch(const TGroupNodeSwitch&) = delete;
  TGroupNodeSwitch& operator=(const TGroupNodeSwitch&) = delete;

 private:
  TGroup* FGroup;
  TNode* FOriginal;
};

// Without a current graph the iteration counts as 0.
int CurrentIteration(TDataCase* DataCase) {
  TGraph* graph = DataCase->CurrentGraph();
  return graph ? graph->Iteration() : 0;
}

TData* CurrentItem(TDataCase* DataCase) {
  TGraph* graph = DataCase->CurrentGraph();
  TNode* node = graph ? graph->CurrentNode() : nullptr;
  return node ? node->CurrentData() : nullptr;
}

}  // namespace

TmodInterfaces::TmodInterfaces() = default;
TmodInterfaces::~TmodInterfaces() = default;

// An unknown name is not refused: the model's first environment replaces it, or "default" when the
// model defines none.
void TmodInterfaces::SelectEnvironment(const QString& Environment) {
  if (FModGroups && FModGroups->EnvironmentExists(Environment))
    FCurrentEnvironment = Environment;
  else if (!FModGroups || FModGroups->Environmentlist().isEmpty())
    FCurrentEnvironment = QStringLiteral("default");
  else
    FCurrentEnvironment = FModGroups->Environmentlist().first();
}

// Takes ownership and frees the former source. A null value turns the reporting off, as its uses
// are guarded.
void TmodInterfaces::SetInfoSource(std::unique_ptr<TQvInformationSource> value) { FInfoSource = std::move(value); }

bool TmodInterfaces::IsScreenType(TInterfaceType Type) { return Type == itWin32 || Type == itHTML || Type == itGrid; }

QString TmodInterfaces::Location(TDataCase* DataCase) const {
  return DataCase ? DataCase->CurrentRunningLoc() : QStringLiteral("unkown");
}

// Works out how much vertical room the group needs and places it in FGrouplist according to its
// screen mode.
void TmodInterfaces::AddExtender(TGroup* Group, int Iteration) {
  int height = 0;
  bool hasScreen = false;
  for (int i = 0; i < Group->InterfaceCount(); ++i) {
    const auto* ui = dynamic_cast<const TUIInterface*>(Group->GetInterface(i));
    if (!ui || !IsScreenType(ui->InterfaceType())) continue;
    hasScreen = true;
    // The lowest bottom edge counts, not the sum. Interfaces at top 10 with height 30 and top 50
    // with height 20 give 70, so the extender gets 91. A group without screen interfaces gets 0
    // and does not push others down.
    height = std::max(height, ui->Top() + ui->Height());
  }
  auto extender = std::make_unique<TGroupExtender>(Group, Iteration, hasScreen ? height + 21 : 0);
  switch (Group->Screenmode()) {
    case smClear:
      // A clearing group removes everything gathered before it.
      FGrouplist.clear();
      FGrouplist.push_back(std::move(extender));
      break;
    case smAddTop:
      // Placed in front, the group gets order 0 and no vertical offset in GetData, and the others
      // move down.
      FGrouplist.insert(FGrouplist.begin(), std::move(extender));
      break;
    default:
      FGrouplist.push_back(std::move(extender));
      break;
  }
  FScreenMode = Group->Screenmode();
}

// Group is both input and output. DataNode decides when given, then the passed group, then the
// current item of the case. The result is that of the chosen group alone, although the other
// groups on the screen are run too.
TInterfaceRequest TmodInterfaces::GetData(TDataCase* DataCase, TData* DataNode, TGroup*& Group) {
  if (!DataCase) throw Exception(QStringLiteral("Datacase not assigned"));
  FGrouplist.clear();
  GlobalLog->AddLog(ltDebug, QStringLiteral("DrawScreen: start"));
  if (FInfoSource) FInfoSource->ClearRunList();
  if (!FModGroups || FModGroups->GroupCount() == 0) RaiseEngineError(TEngineError::E2007);

  // Kept because Group is overwritten below, while the comparison with the caller's group is still
  // to come.
  TGroup* passed = Group;
  const int iteration = CurrentIteration(DataCase);
  TGroup* group = passed;
  if (DataNode) {
    group = FModGroups->GetGroupByDataIndex(DataNode);
    if (!group) RaiseEngineError(TEngineError::E2002, Location(DataCase), DataNode->Name(), DataNode->Index());
  } else if (!group) {
    if (TData* current = CurrentItem(DataCase)) group = FModGroups->GetGroupByDataIndex(current);
  }
  if (!group) {
    if (DataCase->FirstRunTime()) RaiseEngineError(TEngineError::E2008);
    RaiseEngineError(TEngineError::E2002, Location(DataCase), QStringLiteral("unknown"), -1);
  }
  Group = group;

  if (group == passed) {
    // The same group again: its answers of this iteration are open again.
    for (int i = 0; i < group->InterfaceCount(); ++i) {
      TInterface* face = group->GetInterface(i);
      FModGroups->LoadData(DataCase, face, iteration);
      // LoadData may have left an item of another iteration bound, and its status must not change.
      // A touched item is no longer dsNotInPath, so a read-once interface does not run again.
      if (TData* data = face->Data(); data && data->Iteration() == iteration) data->SetStatus(dsTouched);
    }
  }
  if (EngineLogOn(ltDebug))
    GlobalLog->AddLogFmt(ltDebug, QStringLiteral("Group has %d interfaces"), {group->InterfaceCount()});

  // The groups that share the screen with this one: the entries behind the
  // user back to the last one that clears the screen.
  if (!FModGroups->IsEditor()) {
    // The two lists are read side by side, so the shorter one sets the limit.
    TJumpList& jumpList = DataCase->JumpList();
    TJumpList& persistent = DataCase->JumpListPersistent();
    // With the modes clear, add, clear, add the search starts at position 3 and stops at 2, so
    // entries 2 and 3 are put on the screen. It also stops at an entry without a group and at
    // position 0.
    int position = std::min(jumpList.Count(), persistent.Count()) - 1;
    while (position > 0 && persistent.Objects(position)->Group() &&
           persistent.Objects(position)->Group()->Screenmode() != smClear)
      --position;
    // A group that clears the screen needs none of the earlier ones.
    if (group->Screenmode() != smClear && position >= 0)
      for (int i = position; i < std::min(jumpList.Count(), persistent.Count()); ++i)
        if (TJumpListItem* entry = persistent.Objects(i); entry->Group())
          AddExtender(entry->Group(), entry->Iteration());
  }
  // The last entry may already be this group in this iteration, and adding it again would draw it
  // twice.
  if (FGrouplist.empty() || FGrouplist.back()->Group() != group || FGrouplist.back()->Iteration() != iteration)
    AddExtender(group, iteration);

  TInterfaceRequest result = irPass;
  int delta = 0;
  for (size_t i = 0; i < FGrouplist.size(); ++i) {
    const TGroupExtender& extender = *FGrouplist[i];
    extender.Group()->SetOrder(int(i));
    // Each group starts below those before it: heights 91, 0 and 60 give offsets 0, 91 and 91.
    extender.Group()->SetVerticalDelta(delta);
    delta += extender.Height();
    // The same group can be listed for several iterations, so the group alone does not identify
    // the current entry.
    const bool current = extender.Group() == group && extender.Iteration() == iteration;
    const TInterfaceRequest request = RunGroup(DataCase, extender, current);
    if (current) result = request;
  }
  GlobalLog->AddLog(ltDebug, QStringLiteral("DrawScreen: end"));
  return result;
}

// When FJustUI is set, the type alone decides and the read and write mode is ignored. Otherwise a
// read-once interface runs as long as its item has not been in the path, and rwWriteOnStop runs
// here as well as in ExecuteWriteOnStop.
bool TmodInterfaces::NeedsToRun(const TInterface* AInterface) const {
  if (FJustUI) return IsScreenType(AInterface->InterfaceType());
  switch (AInterface->RWType()) {
    case rwWrite:
    case rwRead:
    case rwWriteOnStop:
      return true;
    case rwReadOnce:
      return AInterface->Data() && AInterface->Data()->Status() == dsNotInPath;
    case rwReadFirst:
    case rwWriteOnLock:
      return false;
  }
  return false;
}

// Gives irWait when at least one interface waits, irFail as soon as one fails and irPass
// otherwise. The proceeding and defaults modes settle the answer without running a generator.
TInterfaceRequest TmodInterfaces::RunGroup(TDataCase* DataCase, const TGroupExtender& Extender, bool IsCurrent) {
  FLastGroupHasInputs = false;
  TGroup* group = Extender.Group();
  group->SetIsCurrentGroup(IsCurrent);
  if (!group->Node() && !FModGroups->IsEditor()) {
    GlobalLog->AddLogFmt(ltError, QStringLiteral("RunGroup: Node not assigned of group %s, exiting"), {group->Name()});
    return irPass;
  }
  // From here on the generators see the node of the extender's iteration.
  const TGroupNodeSwitch nodeSwitch(DataCase, group, Extender.Iteration());

  // Determined over the whole group first, because an interface to be postponed may come before
  // the screen interface in the list.
  bool hasScreen = false;
  for (int i = 0; i < group->InterfaceCount(); ++i)
    if (IsScreenType(group->GetInterface(i)->InterfaceType())) hasScreen = true;

  const bool trace = EngineLogOn(ltDebug);
  TInterfaceRequest result = irPass;
  QSet<const TData*> waited;  // items an earlier waiting interface of this group handled
  for (int position = 0; position < group->InterfaceCount(); ++position) {
    TInterface* face = group->GetInterface(position);
    if (trace) {
      GlobalLog->AddLog(ltDebug, QStringLiteral("getting interface"));
      GlobalLog->AddLogFmt(ltDebug, QStringLiteral("De groep.interface.index %d"), {face->Index()});
    }
    face->SetIteration(Extender.Iteration());
    if (FInfoSource) FInfoSource->RunGroup(face->InformationSourceID(), face->Index(), IsCurrent);
    FModGroups->LoadData(DataCase, face, Extender.Iteration());
    TData* data = face->Data();

    if (!face->HasEnvironment(FCurrentEnvironment)) {
      // An interface of another environment: its item counts as answered.
      if (data && (data->Status() == dsNotInPath || data->Status() == dsTouched || data->Status() == dsInferred ||
                   data->Status() == dsInitialized)) {
        // Must precede the status change, since the old status is part of the path entry.
        if (IsCurrent && !FModGroups->IsEditor())
          DataCase->AddToPathList(group, data, dsInterfacedPass, data->Status(), data->Value());
        GlobalLog->AddLog(ltDebug,
                          QStringLiteral("modInterfaces: Box of Pandora (unused interface), setting data.valid = interfaced"));
        data->SetStatus(dsInterfacedPass);
      }
      continue;
    }

    TInterfaceTypeGenerator* generator = FModGroups->FindInterfaces(face);
    if (!generator) {
      GlobalLog->AddLog(ltError, FormatEngineError(TEngineError::E2003, {Location(DataCase),
                                                                        InterfaceTypeName(face->InterfaceType()),
                                                                        face->InterfaceComp()}));
      // A missing generator is logged and the item passed, so the rest of the group still runs.
      // GetDataAfterWait raises the same error instead.
      if (data) data->SetStatus(dsInterfacedPass);
      continue;
    }
    generator->SetDataCase(DataCase);
    generator->LoadInterfaceData(face);

    if (FProceeding) {
      result = irPass;
      if (data) {
        data->SetStatus(dsInterfacedPass);
        // Proceeding accepts the edited value as the answer.
        data->SetValue(data->EditedValue());
      }
      continue;
    }
    if (FReturnDefaults) {
      result = irWait;
      if (data) data->SetStatus(dsInterfacedWait);
      continue;
    }

    // An earlier interface is still waiting for this item. This one gets its turn in
    // GetDataAfterWait.
    if (data && waited.contains(data)) continue;
    // In the editor, interfaces with an item run only if they are of type win32 or grid.
    if (FModGroups->IsEditor() && data && face->InterfaceType() != itWin32 && face->InterfaceType() != itGrid) continue;
    if (!NeedsToRun(face)) continue;
    // With a screen in the group the interface is left to GetDataAfterWait. Without one there is
    // nothing to wait for, and it runs now.
    if (face->ExecuteAfterWait() && hasScreen) continue;
    // Groups that merely share the screen run just the generator types registered for repainting,
    // so their other interfaces are not executed again.
    if (!FScreenPaintAgain.Contains(generator->InterfaceType()) && !IsCurrent) continue;
    if (IsCurrent && generator->HasInput()) FLastGroupHasInputs = true;
    // Drawing with FJustUI does not use up the single read.
    const bool readOnce = face->RWType() == rwReadOnce && !FJustUI;
    switch (generator->Run(group)) {
      case irWait:
        if (data) {
          // Points at the next position, where GetDataAfterWait resumes. If position 0 waits, the
          // index becomes 1.
          data->SetCurrentInterfaceIndex(position + 1);
          waited.insert(data);
        }
        result = irWait;
        break;
      case irFail:
        // The remaining interfaces are not run, and nodeSwitch still restores the node.
        return irFail;
      case irPass:
        break;
    }
    // Leaves dsNotInPath behind, so NeedsToRun refuses this interface from now on.
    if (readOnce && data) data->SetStatus(dsInterfacedPass);
  }
  return result;
}

// Continues the group of DataNode after the user has answered, in the iteration of that item. The
// group found is returned in Group.
void TmodInterfaces::GetDataAfterWait(TDataCase* DataCase, TData* DataNode, TGroup*& Group) {
  if (!DataCase) throw Exception(QStringLiteral("Datacase not assigned"));
  if (!DataNode) RaiseEngineError(TEngineError::E2006, Location(DataCase));
  TGroup* group = FModGroups ? FModGroups->GetGroupByDataIndex(DataNode) : nullptr;
  if (!group) RaiseEngineError(TEngineError::E2005, Location(DataCase));
  Group = group;
  GlobalLog->AddLog(ltDebug, QStringLiteral("GetDataAfterWait: start"));
  if (EngineLogOn(ltDebug))
    GlobalLog->AddLogFmt(ltDebug, QStringLiteral("The group has %d interfaces"), {group->InterfaceCount()});
  group->SetIsCurrentGroup(true);
  for (int position = 0; position < group->InterfaceCount(); ++position) {
    TInterface* face = group->GetInterface(position);
    if (!face->HasEnvironment(FCurrentEnvironment)) continue;
    FModGroups->LoadData(DataCase, face, DataNode->Iteration());
    TData* data = face->Data();
    // Runs the interface whose turn it is for its item, plus those marked to execute after the
    // wait.
    if (!data || (position != data->CurrentInterfaceIndex() && !face->ExecuteAfterWait())) continue;
    TInterfaceTypeGenerator* generator = FModGroups->FindInterfaces(face);
    if (!generator)
      RaiseEngineError(TEngineError::E2003, Location(DataCase), InterfaceTypeName(face->InterfaceType()),
                       face->InterfaceComp());
    generator->SetDataCase(DataCase);
    generator->LoadInterfaceData(face);
    if (generator->Run(group) == irFail) throw EEngineError(QString::fromLatin1(SCannotContinue));
    // Advancing the index lets a chain continue within this loop. If positions 0, 1 and 2 share an
    // item and 0 waited, 1 runs, the index becomes 2, and then 2 runs.
    data->SetCurrentInterfaceIndex(position + 1);
  }
  GlobalLog->AddLog(ltDebug, QStringLiteral("GetDataAfterWait: end"));
}

// Returns the messages of the failed checks, each preceded by a line feed, or an empty string when
// there are none.
QString TmodInterfaces::DataReady(TDataCase* DataCase, TGroup* Group, bool GoingBack, bool IsStopping) {
  if (!DataCase) throw Exception(QStringLiteral("Datacase not assigned"));
  if (!Group || !FModGroups) return QString();
  const int iteration = CurrentIteration(DataCase);
  QString result;

  // 1. The checks.
  for (int i = 0; i < Group->InterfaceCount(); ++i) {
    TInterface* face = Group->GetInterface(i);
    if (!face->HasEnvironment(FCurrentEnvironment)) {
      GlobalLog->AddLogFmt(ltDebug, QStringLiteral("modInterfaces: Ignoring interface '%s', not in environment)"),
                           {face->Name()});
      continue;
    }
    TInterfaceTypeGenerator* generator = FModGroups->FindInterfaces(face);
    if (!generator) {
      GlobalLog->AddLogFmt(ltError, QStringLiteral("Forced exit, cannot find interface for %s"), {face->Name()});
      continue;
    }
    FModGroups->LoadData(DataCase, face, iteration);
    generator->SetDataCase(DataCase);
    generator->LoadInterfaceData(face);
    const QString message = generator->CheckData();
    // When going back, the check is still called but its message is dropped, so incomplete answers
    // do not hold the user.
    if (message.isEmpty() || GoingBack) continue;
    GlobalLog->AddLogFmt(ltImportant, QStringLiteral("modInterfaces: Error, checkdata says %s (interface '%s')"),
                         {message, face->Name()});
    result += QLatin1Char('\n') + message;
  }

  // With messages and neither flag set, nothing is stored and the controls stay for correction.
  // When stopping, the answers are stored despite the messages, which are still returned.
  if (!(IsStopping || result.isEmpty() || GoingBack)) return result;

  // 2. The answers are stored.
  for (int i = 0; i < Group->InterfaceCount(); ++i) {
    TInterface* face = Group->GetInterface(i);
    if (!face->HasEnvironment(FCurrentEnvironment)) continue;
    TInterfaceTypeGenerator* generator = FModGroups->FindInterfaces(face);
    if (!generator) continue;
    FModGroups->LoadData(DataCase, face, iteration);
    generator->SetDataCase(DataCase);
    // Loaded again because interfaces of the same type and component share a generator, and the
    // first pass left it on the last of them.
    generator->LoadInterfaceData(face);
    generator->SetData();
    TData* data = face->Data();
    if (EngineLogOn(ltDebug))
      GlobalLog->AddLogFmt(ltDebug, QStringLiteral("modInterfaces: I have set available data %s with value %s"),
                           {data ? data->Name() : QString(), data ? data->Value() : QString()});
    if (IsStopping && data) {
      GlobalLog->AddLog(ltDebug, QStringLiteral("modInterfaces: Stopping, setting data.valid = False"));
      // The value is kept, but the item counts as touched and not as answered.
      data->SetStatus(dsTouched);
    }
  }

  // 3. The screen's controls are removed.
  if (FIsWin32) {
    // Covers all groups on the screen and not just Group, each on the node and iteration it was
    // drawn with. The list itself is emptied by the next GetData.
    for (const auto& extender : FGrouplist) {
      TGroup* group = extender->Group();
      const TGroupNodeSwitch nodeSwitch(DataCase, group, extender->Iteration());
      for (int i = 0; i < group->InterfaceCount(); ++i) {
        TInterface* face = group->GetInterface(i);
        face->SetIteration(extender->Iteration());
        auto* generator = dynamic_cast<TInterfaceUITypeGenerator*>(FModGroups->FindInterfaces(face));
        if (!generator) continue;
        generator->SetDataCase(DataCase);
        generator->LoadInterfaceData(face);
        generator->DeleteInput();
      }
    }
  }
  return result;
}

// Runs the rwWriteOnStop interfaces of the groups the case passed through. A missing generator
// raises an error and ends the remaining writes.
void TmodInterfaces::ExecuteWriteOnStop(TDataCase* DataCase) {
  if (!DataCase || !FModGroups) return;
  QList<TGroup*> groups;
  // Each group is taken once, in order of first appearance: a path A, B, A gives A, B, so nothing
  // is written twice for A.
  for (const auto& item : DataCase->Pathlist())
    if (item->Group() && !groups.contains(item->Group())) groups.append(item->Group());
  for (TGroup* group : groups) {
    for (int i = 0; i < group->InterfaceCount(); ++i) {
      TInterface* face = group->GetInterface(i);
      if (face->RWType() != rwWriteOnStop || !face->HasEnvironment(FCurrentEnvironment)) continue;
      TInterfaceTypeGenerator* generator = FModGroups->FindInterfaces(face);
      if (!generator)
        RaiseEngineError(TEngineError::E2003, Location(DataCase), InterfaceTypeName(face->InterfaceType()),
                         face->InterfaceComp());
      generator->SetDataCase(DataCase);
      GlobalLog->AddLog(ltDebug, QStringLiteral("loading interface"));
      generator->LoadInterfaceData(face);
      GlobalLog->AddLog(ltDebug, QStringLiteral("running interface"));
      group->SetIsCurrentGroup(false);
      generator->Run(group);
    }
  }
}

// Clears through the first interface that has a user interface generator, then returns without
// visiting the others.
void TmodInterfaces::ClearOutput(TGroup* Group) {
  if (!Group || !FModGroups) return;
  for (int i = 0; i < Group->InterfaceCount(); ++i) {
    TInterface* face = Group->GetInterface(i);
    if (auto* generator = dynamic_cast<TInterfaceUITypeGenerator*>(FModGroups->FindInterfaces(face))) {
      generator->LoadInterfaceData(face);
      generator->ClearOutput();
      return;
    }
  }
}
