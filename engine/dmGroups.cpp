/*
 * Owns the groups of the model and finds, creates, binds and deletes them and their interfaces. A
 * group owns its interfaces, while the caches FDataList and FInterfaceList hold plain pointers at
 * matching positions and must be changed together. LoadDataCache takes a snapshot of the bound
 * interfaces, and removal by item works from that snapshot, so it has to be rebuilt after
 * interfaces are added or bound. LoadData moves an interface between iterations by its stored
 * graph, node and data indexes, and FindInterfaces picks the generator that will handle it.
 */
#include "dmGroups.h"

#include <QSet>

#include "uDataCase.h"
#include "uEngineErrors.h"
#include "uEngineUI.h"
#include "uSourceTree.h"
#include "uVarModel.h"

namespace {

// The name of the graph that types a dataset variable, from its declaration
// "name : type" in the tree; the item's own dataset name when the tree says
// nothing.
QString DatasetTypeName(const TData* data, const TSourceTreeNodes* tree) {
  // An index outside the tree is not an error: the function then falls through to the item's
  // dataset name.
  const int index = data->Index();
  if (index >= 0 && index < tree->Count()) {
    const TSourceTreeNode* declaration = tree->GetItem(index);
    // The index may point at a child of the declaration instead of the declaration itself, so one
    // step up is tried, and no more than one.
    if (declaration->NodeType() != snGraph_typed_var && declaration->Parent() &&
        declaration->Parent()->NodeType() == snGraph_typed_var)
      declaration = declaration->Parent();
    if (declaration->NodeType() == snGraph_typed_var) {
      // The second child holds the type. Following first children down to a leaf reaches the node
      // whose text is the type name, also when the type is wrapped in further nodes.
      const TSourceTreeNode* type = declaration->GetItem(1);
      while (type && type->Count() > 0) type = type->GetItem(0);
      if (type && !type->AText().isEmpty()) return type->AText();
    }
  }
  return data->DatasetName();
}

}  // namespace

TmodGroups::TmodGroups() = default;

TmodGroups::~TmodGroups() {
  ClearCache();
  FInterfacesTypeGenerators.Clear();
}

TInterfaceTypeGenerator* TmodGroups::FindInterfaces(const TInterface* AInterface) const {
  return AInterface ? FindInterfaces(AInterface->InterfaceType(), AInterface->InterfaceComp()) : nullptr;
}

// The component must match as well as the type, and registration order decides between several
// fits. A win32 interface therefore gets an "html" generator of its component if that one was
// registered before the win32 one.
TInterfaceTypeGenerator* TmodGroups::FindInterfaces(TInterfaceType AType, const QString& AComp) const {
  const QString typeName = InterfaceTypeName(AType);
  for (int i = 0; i < FInterfacesTypeGenerators.Count(); ++i) {
    const QString& name = FInterfacesTypeGenerators.Strings(i);
    // An "html" generator also serves win32 interfaces.
    const bool typeFits = name == typeName || (name == QLatin1String("html") && AType == itWin32);
    TInterfaceTypeGenerator* generator = FInterfacesTypeGenerators.Objects(i);
    if (typeFits && generator->InterfaceComp() == AComp) return generator;
  }
  return nullptr;
}

// Rebinds by index rather than by pointer, because each iteration of a graph has its own items. A
// look-up that fails leaves the former item in place, so a caller that needs this iteration has to
// compare Data()->Iteration() itself, as TmodInterfaces::GetData does.
void TmodGroups::LoadData(TDataCase* DataCase, TInterface* AInterface, int NeededIteration) {
  if (!DataCase || !AInterface || AInterface->DataIndex() == -1) return;
  // Already bound to this iteration, so the three look-ups can be skipped.
  if (AInterface->Data() && AInterface->Data()->Iteration() == NeededIteration) return;
  if (!DataCase->HasGraphByIndex(AInterface->GraphIndex(), NeededIteration)) return;
  TGraph* graph = DataCase->GetGraphByIndex(AInterface->GraphIndex(), NeededIteration);
  TNode* node = graph ? graph->GetNodeByIndex(AInterface->NodeIndex()) : nullptr;
  TData* data = node ? node->GetDataByIndex(AInterface->DataIndex()) : nullptr;
  if (data) AInterface->SetData(data);
}

// Index is the position in the list here, whereas GetGroupByIndex looks for the group's own id.
// The two differ as soon as ids do not follow the list, which deleting a group is enough to cause.
TGroup* TmodGroups::GetGroup(int Index) const {
  if (Index < 0 || Index >= GroupCount())
    RaiseEngineError(TEngineError::E2001, Index, QStringLiteral("TmodGroups.GetGroup"));
  return FGroupList[Index].get();
}

TGroup* TmodGroups::GetGroupByData(const TData* DataNode) const {
  if (!DataNode) return nullptr;
  for (const auto& group : FGroupList)
    if (group->HasData(DataNode)) return group.get();
  return nullptr;
}

// Matches on the item's index instead of the item itself, so an item from another iteration with
// the same index leads to the same group.
TGroup* TmodGroups::GetGroupByDataIndex(const TData* DataNode) const {
  if (!DataNode) return nullptr;
  for (const auto& group : FGroupList)
    if (group->GetInterfaceByDataIndex(DataNode->Index())) return group.get();
  return nullptr;
}

// Tries the node's items in order; the first one that has an interface in some group decides.
TGroup* TmodGroups::GetGroupByNode(const TNode* Node) const {
  if (!Node) return nullptr;
  for (int d = 0; d < Node->DataCount(); ++d)
    if (TGroup* group = GetGroupByDataIndex(Node->GetData(d))) return group;
  return nullptr;
}

TGroup* TmodGroups::GetGroupByName(const QString& Name) const {
  for (const auto& group : FGroupList)
    if (group->Name() == Name) return group.get();
  return nullptr;
}

TGroup* TmodGroups::GetGroupByIndex(int Index) const {
  for (const auto& group : FGroupList)
    if (group->Index() == Index) return group.get();
  return nullptr;
}

TGroup* TmodGroups::GetGroupByInterface(const TInterface* AInterface) const {
  return AInterface ? GetGroupByInterfaceIndex(AInterface->Index()) : nullptr;
}

// The interfaces of a group are keyed by the decimal text of their id, hence the conversion before
// the search.
TGroup* TmodGroups::GetGroupByInterfaceIndex(int AInterfaceIndex) const {
  const QString key = QString::number(AInterfaceIndex);
  for (const auto& group : FGroupList)
    if (group->Interfaces().contains(key)) return group.get();
  return nullptr;
}

// AGroup is overwritten in all cases and becomes nullptr when no group has this id.
void TmodGroups::OnGetGroupByIndexEvent(void* /*Sender*/, int GroupIndex, TGroup*& AGroup) const {
  AGroup = GetGroupByIndex(GroupIndex);
}

// Takes ownership and returns a plain pointer, which stays valid when the list grows because only
// the owning pointers move.
TGroup* TmodGroups::AddGroup(std::unique_ptr<TGroup> AGroup) {
  if (!AGroup) return nullptr;
  // Keeps new ids clear of loaded ones. With the counter at 1, adding a group with id 7 sets it to
  // 8, and the next NewGroup gets 9 because GenerateGroupID increments before it returns.
  if (AGroup->Index() >= FNewGroupId) FNewGroupId = AGroup->Index() + 1;
  FGroupList.push_back(std::move(AGroup));
  return FGroupList.back().get();
}

TGroup* TmodGroups::NewGroup(TData* DataNode, TScreenMode ScreenMode) {
  if (!DataNode) throw Exception(QStringLiteral("DataNode not assigned"));
  auto group = std::make_unique<TGroup>();
  TNode* node = DataNode->Node();
  TGraph* graph = node ? node->Graph() : nullptr;
  // A missing graph or node leaves its half of the name empty, but the dot remains.
  group->SetName((graph ? graph->Name() : QString()) + QLatin1Char('.') + (node ? node->Name() : QString()));
  group->SetGraph(graph);
  group->SetInterfaceTypes(FInterfaceTypes);
  group->SetIndex(GenerateGroupID());
  group->SetScreenmode(ScreenMode);
  FGroupList.push_back(std::move(group));
  return FGroupList.back().get();
}

TInterface* TmodGroups::NewInterface(TInterfaceType InterfaceType, TData* AData, TGroup* AGroup,
                                     bool /*IsDataSet*/) {
  std::unique_ptr<TInterface> created = TGroup::NewInterface(InterfaceType);
  if (!created) return nullptr;
  const QString typeName = InterfaceTypeName(InterfaceType);
  for (int i = 0; i < FInterfacesTypeGenerators.Count(); ++i)
    if (FInterfacesTypeGenerators.Strings(i) == typeName) {
      // The type name must be equal here; the "html" for win32 substitution of FindInterfaces does
      // not apply. Without a match the interface keeps the component it was created with.
      created->SetInterfaceComp(FInterfacesTypeGenerators.Objects(i)->InterfaceComp());
      break;
    }
  if (AData) {
    created->SetDataIndex(AData->Index());
    created->SetData(AData);
    created->SetName(AData->Name());
    if (TNode* node = AData->Node()) {
      created->SetNodeIndex(node->Index());
      if (node->Graph()) created->SetGraphIndex(node->Graph()->Index());
    }
  }
  created->SetIndex(GenerateInterfaceID());
  created->SetPreference(0);
  // Copies the environments known at this moment; those added to the model later do not reach this
  // interface.
  for (const QString& environment : FEnvironmentlist) created->AddEnvironment(environment);
  if (!AGroup) return nullptr;  // an interface needs a group to own it
  TInterface* result = created.get();
  AGroup->AddInterface(std::move(created));
  return result;
}

int TmodGroups::IndexOfGroup(const TGroup* AGroup) const {
  for (int i = 0; i < GroupCount(); ++i)
    if (FGroupList[i].get() == AGroup) return i;
  return -1;
}

// Walks backwards so that a removal does not shift the positions still to be visited.
void TmodGroups::ForgetGroupInterfaces(const TGroup* AGroup) {
  for (int i = FInterfaceList.size() - 1; i >= 0; --i)
    if (AGroup->IndexOfInterface(FInterfaceList.at(i)) >= 0) {
      FInterfaceList.removeAt(i);
      FDataList.removeAt(i);
    }
}

void TmodGroups::DeleteGroup(TGroup* AGroup) {
  const int position = IndexOfGroup(AGroup);
  if (position < 0) return;
  // The handler runs while the group and its interfaces still exist, so it can read them.
  if (FOnDeleteGroup) FOnDeleteGroup(this, AGroup);
  // Must come before the erase, which frees the group: its interfaces are needed to recognise the
  // cache entries, and these would otherwise point at freed objects.
  ForgetGroupInterfaces(AGroup);
  FGroupList.erase(FGroupList.begin() + position);
}

// Frees the groups without calling FOnDeleteGroup, unlike DeleteGroup. The lists are emptied as
// well because their pointers refer to the groups' interfaces and items.
void TmodGroups::ClearCache() {
  FGroupList.clear();
  FDataList.clear();
  FInterfaceList.clear();
}

// An item appears once for each interface bound to it, so the same pointer can occur several times
// in FDataList.
void TmodGroups::LoadDataCache() {
  FDataList.clear();
  FInterfaceList.clear();
  for (const auto& group : FGroupList)
    for (int i = 0; i < group->InterfaceCount(); ++i) {
      TInterface* member = group->GetInterface(i);
      if (!member->Data()) continue;
      FDataList.append(member->Data());
      FInterfaceList.append(member);
    }
}

void TmodGroups::RemoveInterfacesByDataIndex(TData* Data, QStringList* DeletedInterfaces) {
  // Searches from the start each time, because DeleteGroup may have dropped more cache entries and
  // made earlier positions meaningless.
  for (int i = FDataList.indexOf(Data); i >= 0; i = FDataList.indexOf(Data)) {
    TInterface* member = FInterfaceList.at(i);
    if (DeletedInterfaces) {
      const TNode* node = Data->Node();
      const TGraph* graph = node ? node->Graph() : nullptr;
      DeletedInterfaces->append((graph ? graph->Name() : QString()) + QLatin1Char('/') +
                                (node ? node->Name() : QString()) + QLatin1Char('/') + Data->Name());
    }
    // Both entries go before the interface is deleted, so the cache does not keep a pointer to it.
    FDataList.removeAt(i);
    FInterfaceList.removeAt(i);
    for (const auto& group : FGroupList) {
      if (group->IndexOfInterface(member) < 0) continue;
      TGroup* owner = group.get();
      owner->DeleteInterface(member->Index());
      if (owner->DataInterfaceCount() == 0) DeleteGroup(owner);
      // DeleteGroup may just have erased an element of the list being looped over, so the loop
      // must be left at once.
      break;
    }
  }
}

// Copies from item to interface, the reverse of LoadData. Interfaces without an item keep their
// old index.
void TmodGroups::ResetDataIndex() {
  for (const auto& group : FGroupList)
    for (int i = 0; i < group->InterfaceCount(); ++i) {
      TInterface* member = group->GetInterface(i);
      if (member->Data()) member->SetDataIndex(member->Data()->Index());
    }
}

// Duplicates are ignored and the order is kept, which matters because
// TmodInterfaces::SelectEnvironment falls back on the first entry.
void TmodGroups::AddEnvironment(const QString& Environment) {
  if (!FEnvironmentlist.contains(Environment)) FEnvironmentlist.append(Environment);
}

void TmodGroups::AddHasEnvironment(const QString& Environment) {
  if (!FHasEnvironmentlist.contains(Environment)) FHasEnvironmentlist.append(Environment);
}

// Name and component must both match, so a source with the same name under another component is
// left alone.
void TmodGroups::RenameDBDataSource(const QString& OldDataSourceName, const QString& NewDataSourceName,
                                    const QString& OldComp, const QString& NewComp) {
  for (const auto& group : FGroupList)
    for (int i = 0; i < group->InterfaceCount(); ++i) {
      auto* db = dynamic_cast<TDBInterface*>(group->GetInterface(i));
      if (db && db->DBConnection() == OldDataSourceName && db->InterfaceComp() == OldComp) {
        db->SetDBConnection(NewDataSourceName);
        db->SetInterfaceComp(NewComp);
      }
    }
}

bool TmodGroups::HasDBDataSource(const QString& DataSourceName, const QString& DataSourceType) const {
  for (const auto& group : FGroupList)
    for (int i = 0; i < group->InterfaceCount(); ++i) {
      const auto* db = dynamic_cast<const TDBInterface*>(group->GetInterface(i));
      if (db && db->DBConnection() == DataSourceName && db->InterfaceComp() == DataSourceType) return true;
    }
  return false;
}

TFontX* TmodGroups::StandardTitle() const {
  for (TFontX* style : FStyles)
    if (style && style->Caption() == QLatin1String("Standard title")) return style;
  return nullptr;
}

TFontX* TmodGroups::StandardText() const {
  for (TFontX* style : FStyles)
    if (style && style->Caption() == QLatin1String("Standard text")) return style;
  return nullptr;
}

// Does not stop at the first duplicate, so one call reports them all. A code used three times
// gives two messages, since the first use is accepted.
bool TmodGroups::CheckWorkflowIntegrity() const {
  bool ok = true;
  QSet<QString> stepCodes;
  QSet<QString> edgeCodes;
  for (const auto& group : FGroupList)
    for (int i = 0; i < group->InterfaceCount(); ++i) {
      const auto* step = dynamic_cast<const TWorkFlowInterface*>(group->GetInterface(i));
      if (!step) continue;
      if (stepCodes.contains(step->Code())) {
        EngineUI().ShowError(QStringLiteral("Duplicate stepcode %1").arg(step->Code()));
        ok = false;
      }
      for (int e = 0; e < step->Count(); ++e) {
        const QString& edge = step->GetEdges(e)->Code();
        // Edge codes must be unique over all steps, not just within one. If steps A and B both
        // have an edge "ok", the message names step B.
        if (edgeCodes.contains(edge)) {
          EngineUI().ShowError(QStringLiteral("Duplicate edgecode %1 in step %2").arg(edge, step->Code()));
          ok = false;
        }
        edgeCodes.insert(edge);
      }
      stepCodes.insert(step->Code());
    }
  return ok;
}

void TmodGroups::ResetDataSetInterfaces(TDataCase* DataCase, TSourceTreeNodes* SourceTree) {
  if (!DataCase) throw Exception(QStringLiteral("Datacase not assigned"));
  if (!SourceTree) throw Exception(QStringLiteral("SourceTree not assigned"));
  for (const auto& group : FGroupList) {
    bool hasScreen = false;
    for (int i = 0; i < group->InterfaceCount(); ++i) {
      TInterface* member = group->GetInterface(i);
      const TInterfaceType type = member->InterfaceType();
      // Noted before the type filter below, since screen interfaces themselves are skipped by it.
      if (type == itWin32 || type == itHTML) hasScreen = true;
      if (type != itFixed && type != itSOAP && type != itSOAPServer) continue;
      TData* data = member->Data();
      const bool isDataset =
          data && ((data->Description() && data->Description()->BaseType() == dtGraph) || !data->DatasetName().isEmpty());
      if (!isDataset) continue;
      // An interface whose Bron contains a dot keeps its elements untouched.
      if (member->Bron().contains(QLatin1Char('.'))) continue;
      // A fresh layout is built from the type graph, so elements follow changes in that graph.
      // When none can be made, the existing elements stay.
      auto layout = CaseGraphToVarModel(DataCase, DatasetTypeName(data, SourceTree), 0);
      if (!layout) continue;
      // Keep what the model filled in, cell by cell, on the current layout.
      if (const auto elements = TextToVarModel(member->Elements())) {
        for (const TGraphRec& row : elements->Graphs())
          for (const TNodeRec& node : row.Nodes)
            for (const TDataRec& cell : node.Datas)
              if (!cell.Value.isEmpty()) layout->SetData(row.Name, node.Name, cell.Name, cell.Value);
      }
      member->SetElements(VarModelToText(layout.get()));
    }
    if (!hasScreen) group->SetScreenmode(smClear);
  }
}

void TmodGroups::SetInterfaceTypes(TInterfaceTypes value) {
  // Both forms are set together, because IntDataTypes returns the stored number without computing
  // it.
  FInterfaceTypes = value;
  FIntInterfaceTypes = InterfaceTypesToInt(value);
}
