#pragma once
// The description of one model the engine can run: its folder and name, the
// environment to start in, the version whose parsed syntax tree it caches,
// and the lists the registry of models and users keeps per model.
#include <QList>
#include <QString>
#include <QStringList>
#include <memory>
#include <mutex>
#include <vector>

class TCasusInfo;
class TSourceTreeNodes;
class TUserManagement;

// A user attached to a model (the registry fills in the rest).
class TUserInfo {
 public:
  int ID() const { return FID; }
  void SetID(int value) { FID = value; }
  const QString& UserName() const { return FUserName; }
  void SetUserName(const QString& value) { FUserName = value; }

 private:
  int FID = -1;
  QString FUserName;
};

class TModelInfo {
 public:
  explicit TModelInfo(TUserManagement* Owner = nullptr);
  // Frees the case headers, the trashed trees and the cached tree; the users
  // are not owned.
  ~TModelInfo();
  TModelInfo(const TModelInfo&) = delete;
  TModelInfo& operator=(const TModelInfo&) = delete;

  // --- Case headers (guarded by the model's lock) ---
  void AddCasus(std::unique_ptr<TCasusInfo> ACasus);
  // The first header whose name equals AName ignoring case; nullptr.
  TCasusInfo* GetCasusByName(const QString& AName);
  // The first header whose ID equals CasusIndex exactly; nullptr.
  TCasusInfo* GetCasusByID(const QString& CasusIndex);
  // The Index-th header; raises for an index outside the list.
  TCasusInfo* GetCasusInfo(int Index);
  // Deletes the case file and documents folder of the header whose ID
  // equals CasusID in upper case, and the header.
  void DeleteCasus(const QString& CasusID);
  int CasusCount();

  // --- Users (not owned) ---
  // Appends unless a user with the same ID is attached.
  void AddUser(TUserInfo* AUser);
  void DeleteUser(int UserID);
  void DeleteUserByIndex(int Index);
  TUserInfo* GetUserByID(int UserID);
  TUserInfo* GetUserByUserName(const QString& UserName);
  // nullptr outside the list.
  TUserInfo* GetUserByIndex(int Index);
  int UserCount();

  // --- The cached syntax tree ---
  // The tree is shared with the engines that run it: it lives until the
  // model and every engine have let go of it.
  TSourceTreeNodes* SourceTree() const { return FSourceTree.get(); }
  const std::shared_ptr<TSourceTreeNodes>& SharedSourceTree() const { return FSourceTree; }
  // Attaches a tree (nullptr detaches the model's share).
  void SetSourceTree(std::shared_ptr<TSourceTreeNodes> value) { FSourceTree = std::move(value); }
  // Moves the cached tree, when there is one, to the trash list.
  void TrashSourceTree();
  // Frees the trashed trees no run uses any more (all of them with force).
  void EmptyTrashCanSourceTree(bool UseForce);
  int TrashCount() const { return static_cast<int>(FTrashCanSourceTree.size()); }

  // --- Plain properties ---
  int ID() const { return FID; }
  void SetID(int value) { FID = value; }
  const QString& Description() const { return FDescription; }
  void SetDescription(const QString& value) { FDescription = value; }
  const QString& Directory() const { return FDirectory; }
  void SetDirectory(const QString& value) { FDirectory = value; }
  const QString& ModelName() const { return FModelName; }
  void SetModelName(const QString& value) { FModelName = value; }
  TUserManagement* Owner() const { return FOwner; }
  const QString& Environment() const { return FEnvironment; }
  void SetEnvironment(const QString& value) { FEnvironment = value; }
  int MaintainedBy() const { return FMaintainedBy; }
  void SetMaintainedBy(int value) { FMaintainedBy = value; }
  const QString& BaseForm() const { return FBaseForm; }
  void SetBaseForm(const QString& value) { FBaseForm = value; }
  const QString& JumpTemplate() const { return FJumpTemplate; }
  void SetJumpTemplate(const QString& value) { FJumpTemplate = value; }
  bool AutoGenerateJumpList() const { return FAutoGenerateJumplist; }
  void SetAutoGenerateJumpList(bool value) { FAutoGenerateJumplist = value; }
  bool ForceRestart() const { return FForceRestart; }
  void SetForceRestart(bool value) { FForceRestart = value; }
  const QString& Version() const { return FVersion; }
  void SetVersion(const QString& value) { FVersion = value; }
  bool DirtyFlag() const { return FDirtyFlag; }
  void SetDirtyFlag(bool value) { FDirtyFlag = value; }
  // Windows language id; the user's default language when created.
  quint16 Language() const { return FLanguage; }
  void SetLanguage(quint16 value) { FLanguage = value; }
  QStringList& TagList() { return FTagList; }

 private:
  int FID = 0;
  QString FDescription;
  QList<TUserInfo*> FUserInfoList;
  std::vector<std::unique_ptr<TCasusInfo>> FCasusInfoList;
  QString FDirectory;
  QString FModelName;
  TUserManagement* FOwner;
  QString FEnvironment;
  int FMaintainedBy = -1;
  QString FBaseForm;
  QString FJumpTemplate;
  bool FAutoGenerateJumplist = false;
  bool FForceRestart = false;
  std::recursive_mutex FModelCritSection;
  QString FVersion;
  bool FDirtyFlag = false;
  quint16 FLanguage;
  std::shared_ptr<TSourceTreeNodes> FSourceTree;
  std::vector<std::shared_ptr<TSourceTreeNodes>> FTrashCanSourceTree;
  QStringList FTagList;
};

// The Windows language id of the user's language (English when the
// language is none of those the engine knows).
quint16 UserDefaultLanguageID();
