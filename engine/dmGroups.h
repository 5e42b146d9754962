#pragma once
// The interface groups of the loaded model, the environments it defines and
// the registry of interface type generators through which interfaces are
// shown or answered; also the maintenance operations a model editor needs.
#include <QList>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>
#include <vector>

#include "uInterface.h"
#include "uInterfacesClass.h"

class TDataCase;
class TSourceTreeNodes;
class TmodGroups;

// Raised with the module and the group before a group is freed.
using TNotifyDeleteGroup = std::function<void(TmodGroups* Sender, TGroup* AGroup)>;

class TmodGroups {
 public:
  TmodGroups();
  ~TmodGroups();
  TmodGroups(const TmodGroups&) = delete;
  TmodGroups& operator=(const TmodGroups&) = delete;

  // --- Generators ---
  TInterfacesTypeGenerators& InterfacesTypeGenerators() { return FInterfacesTypeGenerators; }
  // The first generator registered under the interface's type name (or as
  // "html" for a win32 interface) whose component name is exactly the
  // interface's; nullptr when none.
  TInterfaceTypeGenerator* FindInterfaces(const TInterface* AInterface) const;
  TInterfaceTypeGenerator* FindInterfaces(TInterfaceType AType, const QString& AComp) const;
  // Binds the interface to its data item in that iteration, when the case
  // has that iteration of its graph; otherwise leaves it as it was.
  void LoadData(TDataCase* DataCase, TInterface* AInterface, int NeededIteration);

  // --- Groups (look-ups give nullptr when nothing matches) ---
  int GroupCount() const { return static_cast<int>(FGroupList.size()); }
  // Raises error 2001 outside 0..GroupCount-1.
  TGroup* GetGroup(int Index) const;
  TGroup* GetGroupByData(const TData* DataNode) const;
  TGroup* GetGroupByDataIndex(const TData* DataNode) const;
  TGroup* GetGroupByNode(const TNode* Node) const;
  TGroup* GetGroupByName(const QString& Name) const;
  TGroup* GetGroupByIndex(int Index) const;
  TGroup* GetGroupByInterface(const TInterface* AInterface) const;
  TGroup* GetGroupByInterfaceIndex(int AInterfaceIndex) const;
  void OnGetGroupByIndexEvent(void* Sender, int GroupIndex, TGroup*& AGroup) const;

  // Appends a group; NewGroupId moves past its Index.
  TGroup* AddGroup(std::unique_ptr<TGroup> AGroup);
  // A new group "graph.node" for the item's node, with the module's
  // interface types, a new id and the screen mode.
  TGroup* NewGroup(TData* DataNode, TScreenMode ScreenMode);
  // A new interface of that type in the group, bound to AData, with the
  // component of the first generator of its type and a new id.
  TInterface* NewInterface(TInterfaceType InterfaceType, TData* AData, TGroup* AGroup, bool IsDataSet = false);
  int GenerateGroupID() { return ++FNewGroupId; }
  int GenerateInterfaceID() { return ++FNewInterfaceID; }
  void DeleteGroup(TGroup* AGroup);
  // Frees every group.
  void ClearCache();
  // Rebuilds the list of bound interfaces and their items.
  void LoadDataCache();
  // Deletes every interface bound to the item (and groups left without data
  // interfaces); names them "graph/node/data" in DeletedInterfaces.
  void RemoveInterfacesByDataIndex(TData* Data, QStringList* DeletedInterfaces = nullptr);
  // Every bound interface takes its item's source index as data index.
  void ResetDataIndex();

  // --- Environments ---
  void AddEnvironment(const QString& Environment);
  void AddHasEnvironment(const QString& Environment);
  bool EnvironmentExists(const QString& Environment) const { return FEnvironmentlist.contains(Environment); }
  bool HasEnvironmentExists(const QString& Environment) const { return FHasEnvironmentlist.contains(Environment); }
  QStringList& Environmentlist() { return FEnvironmentlist; }
  QStringList& HasEnvironmentlist() { return FHasEnvironmentlist; }

  // --- Database sources ---
  void RenameDBDataSource(const QString& OldDataSourceName, const QString& NewDataSourceName, const QString& OldComp,
                          const QString& NewComp);
  bool HasDBDataSource(const QString& DataSourceName, const QString& DataSourceType) const;

  // --- Styles of the model (not owned; set by the model loader) ---
  void SetStyles(const QList<TFontX*>& Styles) { FStyles = Styles; }
  TFontX* StandardTitle() const;
  TFontX* StandardText() const;

  // Shows every duplicate workflow step code and edge code in an error box;
  // true when there is none.
  bool CheckWorkflowIntegrity() const;
  // Gives the dataset elements of fixed and SOAP interfaces the layout of
  // their dataset's type graph; groups without screen interfaces clear the
  // screen.
  void ResetDataSetInterfaces(TDataCase* DataCase, TSourceTreeNodes* SourceTree);

  // --- Properties ---
  TInterfaceTypes InterfaceTypes() const { return FInterfaceTypes; }
  void SetInterfaceTypes(TInterfaceTypes value);
  int IntDataTypes() const { return FIntInterfaceTypes; }
  bool IsEditor() const { return FIsEditor; }
  void SetIsEditor(bool value) { FIsEditor = value; }
  int NewInterfaceId() const { return FNewInterfaceID; }
  void SetNewInterfaceId(int value) { FNewInterfaceID = value; }
  int NewGroupId() const { return FNewGroupId; }
  void SetNewGroupId(int value) { FNewGroupId = value; }
  const TNotifyDeleteGroup& OnDeleteGroup() const { return FOnDeleteGroup; }
  void SetOnDeleteGroup(TNotifyDeleteGroup value) { FOnDeleteGroup = std::move(value); }
  const QList<TData*>& DataList() const { return FDataList; }
  const QList<TInterface*>& InterfaceList() const { return FInterfaceList; }

 private:
  int IndexOfGroup(const TGroup* AGroup) const;
  // Drops the cache entries of a group's interfaces.
  void ForgetGroupInterfaces(const TGroup* AGroup);

  QList<TData*> FDataList;
  QStringList FEnvironmentlist;
  std::vector<std::unique_ptr<TGroup>> FGroupList;
  QStringList FHasEnvironmentlist;
  QList<TInterface*> FInterfaceList;
  TInterfaceTypes FInterfaceTypes;
  TInterfacesTypeGenerators FInterfacesTypeGenerators;
  int FIntInterfaceTypes = 0;
  bool FIsEditor = false;
  int FNewInterfaceID = 1;
  int FNewGroupId = 1;
  TNotifyDeleteGroup FOnDeleteGroup;
  QList<TFontX*> FStyles;
};
