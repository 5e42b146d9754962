#pragma once
// The engine's registry of models and users. TModelInfo describes one model
// the engine can run (its folder and name, the environment to start in, the
// version whose parsed syntax tree it caches, its users and case headers);
// TUserInfo one user with a role, a password digest and access per model;
// TUserManagement holds both lists, reads and writes them as "login.xml",
// collects every model's case headers on a background thread and answers
// the requests of an administration client.
#include <QList>
#include <QPair>
#include <QThread>
#include <QString>
#include <QStringList>
#include <atomic>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <vector>

class TCasusInfo;
class TSourceTreeNodes;
class TUserInfo;
class TUserManagement;
class TIntegerList;
class TXmlDocument;
class TXmlNode;
class TStateIOStream;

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
  // Read and cleared by the registry's case-list thread as well.
  bool DirtyFlag() const { return FDirtyFlag.load(); }
  void SetDirtyFlag(bool value) { FDirtyFlag.store(value); }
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
  std::atomic<bool> FDirtyFlag{false};
  quint16 FLanguage;
  std::shared_ptr<TSourceTreeNodes> FSourceTree;
  std::vector<std::shared_ptr<TSourceTreeNodes>> FTrashCanSourceTree;
  QStringList FTagList;
};

// The Windows language id of the user's language (English when the
// language is none of those the engine knows).
quint16 UserDefaultLanguageID();

enum TUserRole { urGuest, urUser, urAdministrator };

class TUserInfo {
 public:
  TUserInfo();
  // Frees its lists; the models are not owned.
  ~TUserInfo();
  TUserInfo(const TUserInfo&) = delete;
  TUserInfo& operator=(const TUserInfo&) = delete;

  // Removes an entry for the same model object first, then appends.
  void AddModel(TModelInfo* AModel, bool Access, int Tickets);
  // Removes the first entry with that model id.
  void DeleteModel(int ModelID);
  void DeleteModelByIndex(int Index);
  // nullptr outside the list.
  TModelInfo* GetModelByIndex(int Index) const;
  TModelInfo* GetModelByID(int ModelID) const;
  // Compared ignoring case; nullptr when none.
  TModelInfo* GetModelByName(const QString& ModelName) const;
  // The access flag; false for nil or a model without an entry.
  bool Access(const TModelInfo* AModel) const;
  bool Access(int ModelID) const;
  // -1 unlimited, 0 no use left, n uses left; 0 for nil or no entry.
  int Tickets(const TModelInfo* AModel) const;
  int Tickets(int ModelID) const;
  // Changes the entry with the same model id in place, else AddModel.
  void SetAccess(TModelInfo* AModel, bool Access, int Tickets);
  // Orders the entries by model description (numbers in texts as numbers).
  void SortModels();
  bool CheckPassword(const QString& APassWord) const;
  int ModelCount() const { return int(FModelList.size()); }

  int ID() const { return FID; }
  void SetID(int value) { FID = value; }
  const QString& FullName() const { return FFullName; }
  void SetFullName(const QString& value) { FFullName = value; }
  const QString& UserName() const { return FUserName; }
  void SetUserName(const QString& value) { FUserName = value; }
  int OwnedModels() const { return FOwnedModels; }
  void SetOwnedModels(int value) { FOwnedModels = value; }
  TUserRole Role() const { return FRole; }
  void SetRole(TUserRole value) { FRole = value; }
  int CrCPassWord() const { return FCrCPassWord; }
  void SetCrCPassWord(int value) { FCrCPassWord = value; }
  // Stores only the digest of the text; the text itself is not kept.
  void SetPassWord(const QString& value);
  QStringList& Params() { return FParams; }

 private:
  int IndexOfModelID(int ModelID) const;

  int FID = 0;
  QString FFullName;
  QString FUserName;
  QList<TModelInfo*> FModelList;
  std::unique_ptr<TIntegerList> FTicketList;
  std::unique_ptr<TIntegerList> FAccessList;
  int FOwnedModels = 0;
  TUserRole FRole = urGuest;
  int FCrCPassWord = 0;
  QStringList FParams;
};

// A named list of tags, each line "tag GUID=tag name".
class TMetaInfoCategory {
 public:
  // Sets the name stored under TagGuid (a new line when there is none).
  void Add(const QString& TagGuid, const QString& TagName);
  void Clear() { FTagList.clear(); }
  int Count() const { return int(FTagList.size()); }
  // The GUID or name of line Index; raise "GetTagGuid: Index out of bounds"
  // outside the list.
  QString GetTagGuid(int Index) const;
  QString GetTagName(int Index) const;
  // The name stored under the GUID; empty when none.
  QString GetTagName(const QString& GUID) const;
  // The GUID of the first tag named exactly Name; empty when none.
  QString GetTagGuid(const QString& Name) const;
  bool HasTagName(const QString& TagName) const;

  const QString& Name() const { return FName; }
  void SetName(const QString& value) { FName = value; }
  const QString& GUID() const { return FGUID; }
  void SetGUID(const QString& value) { FGUID = value; }
  const QStringList& TagList() const { return FTagList; }

 private:
  QString FName;
  QStringList FTagList;
  QString FGUID;
};

// One model as the case-list thread sees it: the model (kept alive while the
// thread reads it, even when the registry deletes it meanwhile) and the
// texts it needs, copied under the registry's lock.
struct TProcessCasusModel {
  std::shared_ptr<TModelInfo> Model;
  QString Directory;
  QString ModelName;
  QString Description;
};

// The case-list thread: reads the headers of the case files of every model
// that still has its DirtyFlag set. It runs once; requestInterruption stops
// it between models and between files.
class TProcessCasus : public QThread {
 public:
  // Without a model list the thread only logs that it has none.
  explicit TProcessCasus(std::optional<std::vector<TProcessCasusModel>> ModelList);
  ~TProcessCasus() override;

 protected:
  void run() override;

 private:
  // Returns false when told to stop before the last file was read.
  bool ReadCasusList(const TProcessCasusModel& Model);
  // Always raises: cases of another technical version are not upgraded here.
  [[noreturn]] void ConvertCasus(const QString& FileName);

  std::optional<std::vector<TProcessCasusModel>> FModelList;
  std::unique_ptr<TStateIOStream> FStateIOStream;
  // Held while run() works: the destructor takes it after wait(), so what
  // run() did is ordered before the destruction by a lock that the thread
  // sanitizer sees as well (it does not see Qt's own join).
  std::mutex FRunning;
};

// (Sender, OldUserName, NewUserName)
using TChangeSessionInfoUserName =
    std::function<void(TUserManagement* Sender, const QString& OldUserName, const QString& NewUserName)>;

class TUserManagement {
 public:
  TUserManagement();
  // Stops the case-list thread and waits for it, then frees everything.
  virtual ~TUserManagement();
  TUserManagement(const TUserManagement&) = delete;
  TUserManagement& operator=(const TUserManagement&) = delete;

  // Loads "login.xml" (a missing file is replaced by an empty skeleton) and
  // starts the case-list thread. Without AllTheModels the models whose case
  // headers were read stay. A damaged file is logged and loads nothing.
  // Raises EConvertError for a version "1.7" password that is not a number.
  void OpenXML(bool AllTheModels);
  // Writes the registry into "login.xml", keeping the file's other content.
  // A damaged file is left as it is and a failed save is logged; nothing
  // raises.
  void Writexml();

  // Takes the model and gives it the next id; returns it.
  TModelInfo* AddModel(std::unique_ptr<TModelInfo> AModel);
  // False (and the user freed) when the user name is taken; otherwise the
  // user gets UserID, or the next id when UserID is -1.
  bool AddUser(std::unique_ptr<TUserInfo> AUser, int UserID = -1);
  // Removes the model from every user, then frees it (a running case-list
  // thread keeps it until it lets go).
  void DeleteModel(TModelInfo* Model);
  // Deletes the user's case files in the models of its access list,
  // detaches it from every model and frees it.
  void DeleteUser(TUserInfo* User);
  bool UserExists(const QString& UserName);
  // True when some model is maintained by UserID.
  bool UserIsAuthor(int UserID);

  // nullptr when none. Names and descriptions are compared ignoring case.
  TModelInfo* GetModelByID(int ModelID);
  TModelInfo* GetModelByModelName(const QString& ModelName);
  TModelInfo* GetModelByModelDescription(const QString& Description);
  // Appends every model's description with the model; the list is not
  // cleared first.
  void GetModelList(QList<QPair<QString, TModelInfo*>>& ModelList);
  TUserInfo* GetUserByID(int UserID);
  // Compared ignoring case; nullptr when none.
  TUserInfo* GetUserByUserName(const QString& UserName);
  // Clears the list, then adds every user's full name (or user name).
  void GetUserList(QList<QPair<QString, TUserInfo*>>& UserList, bool UseFullName);
  int ModelCount();
  int UserCount();

  // Every user with an entry for CurrentModel gets NewModel with the same
  // access and tickets.
  void CopyUserAccess(TModelInfo* CurrentModel, TModelInfo* NewModel);
  // Renames the header CasusID in every model named exactly CasusName.
  void ChangeCasusName(const QString& CasusID, const QString& CasusName, const QString& NewName);
  // Frees the trashed syntax trees no run uses any more, in every model.
  void EmptySourceTreeTrashCan();

  // Exact comparison; nullptr when none. The category list is not locked.
  TMetaInfoCategory* GetCategoryByName(const QString& Name);
  TMetaInfoCategory* GetCategoryByGUID(const QString& GUID);
  std::vector<std::unique_ptr<TMetaInfoCategory>>& CategoryList() { return FCategoryList; }

  static QString RoleToString(TUserRole ARole);
  // Ignoring case; urUser for any other text.
  static TUserRole StringToRole(const QString& ARole);
  // -99 leaves both alone; below 0 no access and 0 tickets; 0 access and
  // unlimited tickets; n > 0 access and n tickets.
  static void DecodeAccessMode(int AccessMode, bool& Access, int& Tickets);

  // --- Administration requests ---
  // Applies an administration message (models first, then users) for the
  // acting user ID, saves "login.xml" and returns the new page. A guest or
  // unknown user gets an error text and nothing changes. Raises EXmlError
  // for a message that is not well-formed.
  QString VerwerkAdminLogin(int ID, const QString& UniqueID, const QString& XML);
  // The administration page: the registry rendered through "login.xsl"
  // beside "login.xml", with the parameters id_user, uniqueid and message.
  // Empty (and logged) without a stylesheet; EXmlError for a broken one.
  QString AdminLoginXML(int ID, const QString& UniqueID, const QString& Bericht);
  // {"id_user" : [11, 12, 13]}: AMount new user ids.
  QString GetGenUserID(int AMount);
  // {"id_model" : 4}: one new model id.
  QString GetGenModelID();
  // {"userinfo" : {...}} of the user (name ignoring case), or
  // {"userinfo" : null}.
  QString GetUserInfo(const QString& UserName, const QString& UniqueID);
  // The lines of the engine's ini file joined by CR LF; empty without one.
  QString GetIniFile();
  // Writes the administration keys from ParamList (name=value lines) into
  // the engine's ini file and returns GetIniFile.
  QString VerwerkIniFile(const QString& UniqueID, const QStringList& ParamList);
  // One use of a model by a user: false without access or uses left;
  // counts a limited access down.
  bool Accessing(TModelInfo* ModelInfo, TUserInfo* UserInfo);

  // --- Properties ---
  const QString& LoginFilename() const { return FLoginFileName; }
  void SetLoginFilename(const QString& value) { FLoginFileName = value; }
  // The engine's own ini file (the program file's path with ".ini").
  const QString& EngineIniFileName() const { return FEngineIniFileName; }
  void SetEngineIniFileName(const QString& value) { FEngineIniFileName = value; }
  const QString& RootSystemPath() const { return FRootSystemPath; }
  void SetRootSystemPath(const QString& value) { FRootSystemPath = value; }
  const QString& Categorys() const { return FCategories; }
  void SetCategorys(const QString& value) { FCategories = value; }
  bool LoadedXML() const { return FLoadedXML; }
  int LastModelID() const { return FLastModelID; }
  int LastUserID() const { return FLastUserID; }
  const TChangeSessionInfoUserName& OnChangeSessionInfoUserName() const { return FOnChangeSessionInfoUserName; }
  void SetOnChangeSessionInfoUserName(TChangeSessionInfoUserName value) {
    FOnChangeSessionInfoUserName = std::move(value);
  }

 protected:
  // Saves the document as "login.xml"; raises EXmlError on failure.
  virtual void SaveLoginXml(const TXmlDocument& Document);

 private:
  void StopProcessCasus();
  void WriteSkeletonWhenMissing();
  // Loads "login.xml" into Document; false (logged) when it is damaged.
  bool LoadLoginXml(TXmlDocument& Document);
  void ReadModelElement(TModelInfo* Model, const TXmlNode& Element, QString& MaintainedBy);
  void ReadUserElement(const TXmlNode& Element, bool& Rewrite);
  void FillLoginXml(TXmlDocument& Document);
  void ProcessAdminModel(TUserInfo* Acting, const TXmlNode& Element);
  void ProcessAdminUser(TUserInfo* Acting, const TXmlNode& Element);
  // Whether the directory lies below RootSystemPath (never when that is
  // empty); case and separators are ignored.
  bool InsideRootSystemPath(const QString& Directory) const;
  // Removes the user from the user list of every model.
  void DetachUser(TUserInfo* User);
  // The acting user of a request; nullptr for an unknown id or a guest.
  TUserInfo* AllowedUser(int ID);
  static QString ChildText(const TXmlNode& Element, const QString& Name);
  static void SetXslParam(TXmlDocument& Stylesheet, const QString& Name, const QString& Value);

  std::vector<std::shared_ptr<TModelInfo>> FModelList;
  std::vector<std::unique_ptr<TUserInfo>> FUserList;
  int FLastModelID = 1;
  int FLastUserID = 1;
  QString FLoginFileName;
  QString FEngineIniFileName;
  TChangeSessionInfoUserName FOnChangeSessionInfoUserName;
  std::unique_ptr<TProcessCasus> FProcessCasus;
  std::recursive_mutex FCritSection;
  QString FRootSystemPath;
  std::vector<std::unique_ptr<TMetaInfoCategory>> FCategoryList;
  QString FCategories;
  bool FLoadedXML = false;
};

// The program's one registry; made and freed by the main block, never loaded
// by the program itself.
extern TUserManagement* UserManagement;
void CreateUserManagement();
void FreeUserManagement();
