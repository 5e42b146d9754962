/*
 * Keeps the registry of users, models and their cases in memory, loads it from login.xml and
 * writes it back. OpenXML reads models before users, because a user's access entries are resolved
 * against the models, and then starts a TProcessCasus thread that reads the case files of dirty
 * models. TUserManagement owns users and models, which refer to each other by plain pointers, so a
 * deletion detaches before it frees. FCritSection guards both lists and is taken again by nested
 * calls, so it must stay recursive; FModelCritSection guards the lists inside one model.
 * Administration requests change the registry and answer with a page or JSON text.
 */
#include "uUserManagement.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <algorithm>
#include <numeric>
#include <stdexcept>

#include "QvIntlist.h"
#include "qvlib.h"
#include "qvxmllib.h"
#include "uDateTimeTranslator.h"
#include "uIniFile.h"
#include "uLog.h"
#include "uSourceTree.h"
#include "uStateIOStream.h"
#include "uVarPath.h"
#include "uXmlDom.h"

// Maps the system language to a Windows language id; a language without a case of its own gets
// 1033. It is the starting value for a model until its language is read or set.
quint16 UserDefaultLanguageID() {
  switch (QLocale::system().language()) {
    case QLocale::Dutch: return 1043;
    case QLocale::French: return 1036;
    case QLocale::German: return 1031;
    default: return 1033;
  }
}

TModelInfo::TModelInfo(TUserManagement* Owner) : FOwner(Owner), FLanguage(UserDefaultLanguageID()) {}

TModelInfo::~TModelInfo() = default;

// Takes ownership. The case-list thread adds here while other threads may be searching the same
// list, hence the lock in each accessor.
void TModelInfo::AddCasus(std::unique_ptr<TCasusInfo> ACasus) {
  std::lock_guard lock(FModelCritSection);
  FCasusInfoList.push_back(std::move(ACasus));
}

// The lock covers the search only. The returned pointer stays owned by the model and dangles once
// DeleteCasus erases the entry.
TCasusInfo* TModelInfo::GetCasusByName(const QString& AName) {
  std::lock_guard lock(FModelCritSection);
  for (const auto& casus : FCasusInfoList)
    if (casus->Name.compare(AName, Qt::CaseInsensitive) == 0) return casus.get();
  return nullptr;
}

// Ids are compared exactly here, whereas GetCasusByName ignores case.
TCasusInfo* TModelInfo::GetCasusByID(const QString& CasusIndex) {
  std::lock_guard lock(FModelCritSection);
  for (const auto& casus : FCasusInfoList)
    if (casus->ID == CasusIndex) return casus.get();
  return nullptr;
}

// An index out of range throws, unlike GetUserByIndex, which returns nullptr. Callers stay within
// CasusCount.
TCasusInfo* TModelInfo::GetCasusInfo(int Index) {
  std::lock_guard lock(FModelCritSection);
  if (Index < 0 || size_t(Index) >= FCasusInfoList.size())
    throw std::out_of_range("List index out of bounds (" + std::to_string(Index) + ")");
  return FCasusInfoList[size_t(Index)].get();
}

int TModelInfo::CasusCount() {
  std::lock_guard lock(FModelCritSection);
  return int(FCasusInfoList.size());
}

// Removes the case file first and the list entry second. An unknown id changes nothing.
void TModelInfo::DeleteCasus(const QString& CasusID) {
  GlobalLog->AddLog(ltDebug, QStringLiteral("deletecasus"));
  std::lock_guard lock(FModelCritSection);
  // Only the id passed in is raised to upper case; stored ids are compared as they are. So "ab12"
  // finds an entry stored as "AB12".
  const QString id = CasusID.toUpper();
  for (auto it = FCasusInfoList.begin(); it != FCasusInfoList.end(); ++it) {
    if ((*it)->ID != id) continue;
    GlobalLog->AddLogFmt(ltStandard, QStringLiteral("Deleting file %s"), {(*it)->FileName});
    DeleteCase((*it)->FileName);
    FCasusInfoList.erase(it);
    // The erase invalidates the iterator, so the loop must end here; at most one entry goes per
    // call.
    return;
  }
}

// Null and a user whose id is already listed are ignored, so an id occurs once at most. The list
// does not own its users: TUserManagement frees them and must take them out here first, which
// DetachUser does.
void TModelInfo::AddUser(TUserInfo* AUser) {
  if (!AUser || GetUserByID(AUser->ID())) return;
  std::lock_guard lock(FModelCritSection);
  FUserInfoList.append(AUser);
}

// Drops the pointer only; the user object lives on in the registry.
void TModelInfo::DeleteUser(int UserID) {
  std::lock_guard lock(FModelCritSection);
  for (qsizetype i = 0; i < FUserInfoList.size(); ++i)
    if (FUserInfoList.at(i)->ID() == UserID) {
      FUserInfoList.removeAt(i);
      return;
    }
}

void TModelInfo::DeleteUserByIndex(int Index) {
  std::lock_guard lock(FModelCritSection);
  if (Index >= 0 && Index < FUserInfoList.size()) FUserInfoList.removeAt(Index);
}

TUserInfo* TModelInfo::GetUserByID(int UserID) {
  std::lock_guard lock(FModelCritSection);
  for (TUserInfo* user : FUserInfoList)
    if (user->ID() == UserID) return user;
  return nullptr;
}

TUserInfo* TModelInfo::GetUserByUserName(const QString& UserName) {
  std::lock_guard lock(FModelCritSection);
  for (TUserInfo* user : FUserInfoList)
    if (user->UserName() == UserName) return user;
  return nullptr;
}

TUserInfo* TModelInfo::GetUserByIndex(int Index) {
  std::lock_guard lock(FModelCritSection);
  return Index >= 0 && Index < FUserInfoList.size() ? FUserInfoList.at(Index) : nullptr;
}

int TModelInfo::UserCount() {
  std::lock_guard lock(FModelCritSection);
  return int(FUserInfoList.size());
}

// Retires the current tree instead of freeing it, since others may still hold references to it.
// EmptyTrashCanSourceTree frees it later; without a tree this does nothing.
void TModelInfo::TrashSourceTree() {
  if (!FSourceTree) return;
  FTrashCanSourceTree.push_back(std::move(FSourceTree));
  FSourceTree.reset();
}

// Frees the retired trees nobody refers to any more; those still counted wait for a later call.
// UseForce frees them whatever their count, so it needs certainty that no one uses them.
void TModelInfo::EmptyTrashCanSourceTree(bool UseForce) {
  for (auto it = FTrashCanSourceTree.begin(); it != FTrashCanSourceTree.end();) {
    // Erase returns the next iterator, so the loop steps forward itself only when the tree is
    // kept.
    if (UseForce || (*it)->ReferenceCounter() == 0)
      it = FTrashCanSourceTree.erase(it);
    else
      ++it;
  }
}

// ============================================================================
// TUserInfo
// ============================================================================

TUserInfo::TUserInfo() : FTicketList(std::make_unique<TIntegerList>()), FAccessList(std::make_unique<TIntegerList>()) {}

TUserInfo::~TUserInfo() = default;

// FModelList, FTicketList and FAccessList are parallel: the position found here is valid in all
// three. That is why every change to one list in this class is made to the other two as well.
int TUserInfo::IndexOfModelID(int ModelID) const {
  for (qsizetype i = 0; i < FModelList.size(); ++i)
    if (FModelList.at(i)->ID() == ModelID) return int(i);
  return -1;
}

// An entry for the same model object is removed first, so adding again replaces its rights and
// moves it to the end of the list.
void TUserInfo::AddModel(TModelInfo* AModel, bool Access, int Tickets) {
  const int old = int(FModelList.indexOf(AModel));
  if (old >= 0) DeleteModelByIndex(old);
  FModelList.append(AModel);
  FTicketList->Add(Tickets);
  FAccessList->Add(BooleanToInt(Access));
}

void TUserInfo::DeleteModel(int ModelID) {
  const int index = IndexOfModelID(ModelID);
  if (index >= 0) DeleteModelByIndex(index);
}

// An index out of range is ignored. The three removals belong together; leaving one out would
// shift the tickets or access of every later model onto its neighbour.
void TUserInfo::DeleteModelByIndex(int Index) {
  if (Index < 0 || Index >= FModelList.size()) return;
  FModelList.removeAt(Index);
  FTicketList->Delete(Index);
  FAccessList->Delete(Index);
}

TModelInfo* TUserInfo::GetModelByIndex(int Index) const {
  return Index >= 0 && Index < FModelList.size() ? FModelList.at(Index) : nullptr;
}

// An unknown id gives index -1, which GetModelByIndex turns into nullptr.
TModelInfo* TUserInfo::GetModelByID(int ModelID) const { return GetModelByIndex(IndexOfModelID(ModelID)); }

TModelInfo* TUserInfo::GetModelByName(const QString& ModelName) const {
  for (TModelInfo* model : FModelList)
    if (model->ModelName().compare(ModelName, Qt::CaseInsensitive) == 0) return model;
  return nullptr;
}

bool TUserInfo::Access(const TModelInfo* AModel) const { return AModel && Access(AModel->ID()); }

// A model without an entry counts as no access. An entry may also exist with access off, so being
// listed is not enough to be let in.
bool TUserInfo::Access(int ModelID) const {
  const int index = IndexOfModelID(ModelID);
  return index >= 0 && IntToBoolean(FAccessList->GetInteger(index));
}

int TUserInfo::Tickets(const TModelInfo* AModel) const { return AModel ? Tickets(AModel->ID()) : 0; }

// Gives 0 for a model without an entry, the same as for one whose tickets are used up. The value
// -1 means unlimited, as Accessing reads it.
int TUserInfo::Tickets(int ModelID) const {
  const int index = IndexOfModelID(ModelID);
  return index >= 0 ? FTicketList->GetInteger(index) : 0;
}

// Changes an existing entry in place, so the model keeps its position, unlike AddModel, which
// moves it to the end.
void TUserInfo::SetAccess(TModelInfo* AModel, bool Access, int Tickets) {
  const int index = AModel ? IndexOfModelID(AModel->ID()) : -1;
  if (index < 0) {
    AddModel(AModel, Access, Tickets);
    return;
  }
  FAccessList->SetInteger(index, BooleanToInt(Access));
  FTicketList->SetInteger(index, Tickets);
}

// Sorts the models by description and carries access and tickets along. It sorts a list of
// positions rather than the models, since three parallel lists must be rearranged in the same way.
// With descriptions "B", "A" the order becomes 1, 0, and all three lists are refilled from their
// old entries 1 and 0.
void TUserInfo::SortModels() {
  QStringList descriptions;
  for (TModelInfo* model : FModelList) descriptions.append(model->Description());
  std::vector<int> order(size_t(FModelList.size()));
  std::iota(order.begin(), order.end(), 0);
  // A stable sort leaves models with equal descriptions in the order they had.
  std::stable_sort(order.begin(), order.end(),
                   [&](int a, int b) { return ValueListSortCompare(descriptions, a, b) < 0; });
  // Copies are taken of all three lists before they are cleared, because the refill below reads
  // the old entries in the new order.
  const QList<TModelInfo*> models = FModelList;
  std::vector<std::pair<int, int>> entries;
  for (int i = 0; i < int(models.size()); ++i)
    entries.emplace_back(FAccessList->GetInteger(i), FTicketList->GetInteger(i));
  FModelList.clear();
  FAccessList->Clear();
  FTicketList->Clear();
  for (int i : order) {
    FModelList.append(models.at(i));
    FAccessList->Add(entries[size_t(i)].first);
    FTicketList->Add(entries[size_t(i)].second);
  }
}

// Only the hash is kept, so a password can be compared but not read back.
bool TUserInfo::CheckPassword(const QString& APassWord) const { return PasswordHash(APassWord) == FCrCPassWord; }

void TUserInfo::SetPassWord(const QString& value) { FCrCPassWord = PasswordHash(value); }

// ============================================================================
// TMetaInfoCategory
// ============================================================================

namespace {

const QString kTagIndexError = QStringLiteral("GetTagGuid: Index out of bounds");

}  // namespace

// Tags are kept as "guid=name" lines with one line per guid, compared without regard to case.
// After "{A}" with "Red", adding "{a}" with "Blue" leaves the single line "{a}=Blue" in the old
// position.
void TMetaInfoCategory::Add(const QString& TagGuid, const QString& TagName) {
  const QString line = TagGuid + QLatin1Char('=') + TagName;
  for (QString& existing : FTagList) {
    QString name, value;
    SplitNameValue(existing, name, value);
    if (name.compare(TagGuid, Qt::CaseInsensitive) == 0) {
      existing = line;
      return;
    }
  }
  FTagList.append(line);
}

// An index outside the list throws, while the lookups by guid or name return an empty string when
// nothing matches.
QString TMetaInfoCategory::GetTagGuid(int Index) const {
  if (Index < 0 || Index >= FTagList.size()) throw Exception(kTagIndexError);
  QString name, value;
  SplitNameValue(FTagList.at(Index), name, value);
  return name;
}

QString TMetaInfoCategory::GetTagName(int Index) const {
  if (Index < 0 || Index >= FTagList.size()) throw Exception(kTagIndexError);
  QString name, value;
  SplitNameValue(FTagList.at(Index), name, value);
  return value;
}

QString TMetaInfoCategory::GetTagName(const QString& GUID) const {
  for (const QString& line : FTagList) {
    QString name, value;
    SplitNameValue(line, name, value);
    if (name.compare(GUID, Qt::CaseInsensitive) == 0) return value;
  }
  return QString();
}

// Names are compared exactly and need not be unique; the first tag with that name wins.
QString TMetaInfoCategory::GetTagGuid(const QString& Name) const {
  for (const QString& line : FTagList) {
    QString name, value;
    SplitNameValue(line, name, value);
    if (value == Name) return name;
  }
  return QString();
}

bool TMetaInfoCategory::HasTagName(const QString& TagName) const {
  for (int i = 0; i < FTagList.size(); ++i)
    if (GetTagName(i) == TagName) return true;
  return false;
}

// ============================================================================
// TProcessCasus
// ============================================================================

TProcessCasus::TProcessCasus(std::optional<std::vector<TProcessCasusModel>> ModelList)
    : FModelList(std::move(ModelList)) {}

// The thread must have ended before its members go. After the wait, taking FRunning also waits for
// a run still in progress when the wait had no thread to wait for, because run holds that lock
// from start to end.
TProcessCasus::~TProcessCasus() {
  requestInterruption();
  wait();
  std::lock_guard joined(FRunning);
}

// Reads the case lists of the dirty models in turn and clears each flag once the list is complete.
// An interruption is noticed between models and between files, so stopping waits for one file at
// most.
void TProcessCasus::run() {
  std::lock_guard running(FRunning);
  GlobalLog->AddLog(ltDebug, QStringLiteral("Executing process casus"));
  // A missing list is an error and is logged, whereas an empty list simply has nothing to read.
  if (!FModelList) {
    GlobalLog->AddLog(ltError, QStringLiteral("Executing process casus: no modellist"));
    return;
  }
  // The stream object exists only for the length of this run; ReadCasusList relies on it being
  // set.
  FStateIOStream = std::make_unique<TStateIOStream>();
  bool walked = true;
  for (const TProcessCasusModel& model : *FModelList) {
    if (isInterruptionRequested()) {
      walked = false;
      break;
    }
    // A clean model already has its cases, and reading it again would add each of them twice.
    if (!model.Model->DirtyFlag()) continue;
    // A list read only in part stays dirty, so the next load reads it again.
    if (!ReadCasusList(model)) {
      walked = false;
      break;
    }
    model.Model->SetDirtyFlag(false);
  }
  if (walked) GlobalLog->AddLog(ltImportant, QStringLiteral("Done processing casus"));
  FStateIOStream.reset();
}

// Returns false only when interrupted. A model without a directory or a file that cannot be read
// still counts as done, so one bad file does not keep the model dirty.
bool TProcessCasus::ReadCasusList(const TProcessCasusModel& Model) {
  GlobalLog->AddLogFmt(ltDebug, QStringLiteral("Getting casuslist from model %s (%s)"),
                       {Model.Directory + Model.ModelName, Model.Description});
  QString directory = Model.Directory;
  // Qt expects forward slashes, while the configured directory may be written with backslashes.
  directory.replace(QLatin1Char('\\'), QLatin1Char('/'));
  // An empty path would make QDir look in the current directory and pick up cases that belong to
  // no model.
  if (directory.isEmpty()) return true;
  const QDir folder(directory);
  // Sorting by name gives the cases a fixed order in the model, independent of the file system.
  const QStringList files = folder.entryList({QStringLiteral("*.cas")}, QDir::Files, QDir::Name);
  for (const QString& name : files) {
    if (isInterruptionRequested()) return false;
    const QString fileName = folder.filePath(name);
    try {
      std::unique_ptr<TCasusInfo> info;
      try {
        info = FStateIOStream->LoadMetaCasus(fileName);
      } catch (const EConvertError&) {
        GlobalLog->AddLogFmt(ltImportant, QStringLiteral("Found wrong technical version, upgrading %s"), {fileName});
        // ConvertCasus throws, so the lines that use info are reached only after a successful
        // load. The outer catch then logs the file as a read error and the loop goes on to the
        // next one.
        ConvertCasus(fileName);
      }
      GlobalLog->AddLogFmt(ltDebug, QStringLiteral("ReadCasus:user %s with %s %s version %s last date entered %s"),
                           {info->UserName, fileName, info->Name, info->Version,
                            FormatDateTime(QStringLiteral("dd mm yyyy hh:nn"), info->DateEnter)});
      Model.Model->AddCasus(std::move(info));
    } catch (...) {
      GlobalLog->AddLogFmt(ltImportant, QStringLiteral("Read error in file %s!"), {fileName});
    }
  }
  return true;
}

// No conversion exists: a case of another technical version is refused by the exception, and its
// file stays untouched.
void TProcessCasus::ConvertCasus(const QString& FileName) {
  Q_UNUSED(FileName);
  throw Exception(QStringLiteral("Cannot convert from other technical version."));
}

// ============================================================================
// TUserManagement
// ============================================================================

namespace {

// The smallest document the loader accepts as an empty registry. It is used for a missing
// login.xml and for building the administration page when that file cannot be loaded.
const QString kSkeleton = QStringLiteral("<userconfig><models></models><users></users></userconfig>");
// Written with every user and model. In ReadUserElement it decides how the password is read: with
// this version the element holds the hash, with another or none it holds the password text, which
// is hashed on loading. Changing the value would make stored hashes be hashed again.
const QString kFileVersion = QStringLiteral("1.7");
const QString kNotAllowedAdmin = QStringLiteral("Error (Code 97544; Not allowed, this action will be reported.)");
const QString kNotAllowedPage = QStringLiteral("Error (Code 97543; Not allowed, this action has been reported.)");

// The first entry of an owning list that matches; nullptr when none.
template <class List, class Match>
auto FirstOf(const List& Items, Match Matches) -> decltype(Items.front().get()) {
  for (const auto& item : Items)
    if (Matches(*item)) return item.get();
  return nullptr;
}

bool SameText(const QString& A, const QString& B) { return A.compare(B, Qt::CaseInsensitive) == 0; }

// The first child element with that name; null when none.
TXmlNode FindChild(const TXmlNode& Element, const QString& Name) {
  // Looks at direct children only, so an element of the same name deeper down, such as the id
  // inside a model_access, is not mistaken for one of this level.
  for (TXmlNode child = Element.firstChild(); child; child = child.nextSibling())
    if (child.nodeType() == ntElement && child.nodeName() == Name) return child;
  return TXmlNode();
}

// A text as a JSON string's content: quote, backslash and control
// characters escaped, everything else as it is.
QString JsonEscaped(const QString& Text) {
  // Used for values placed between double quotes in a JSON reply.
  QString result;
  result.reserve(Text.size());
  for (const QChar c : Text) {
    switch (c.unicode()) {
      case '"': result += QLatin1String("\\\""); break;
      case '\\': result += QLatin1String("\\\\"); break;
      case '\b': result += QLatin1String("\\b"); break;
      case '\f': result += QLatin1String("\\f"); break;
      case '\n': result += QLatin1String("\\n"); break;
      case '\r': result += QLatin1String("\\r"); break;
      case '\t': result += QLatin1String("\\t"); break;
      default:
        if (c.unicode() < 0x20)
          result += QStringLiteral("\\u%1").arg(c.unicode(), 4, 16, QLatin1Char('0'));
        else
          result += c;
    }
  }
  return result;
}

// The value of the first "name=value" line whose name equals Name ignoring
// case; Found tells whether there was one.
QString ParamValue(const QStringList& List, const QString& Name, bool* Found = nullptr) {
  // Found separates a parameter that is present but empty from one that is absent; both return an
  // empty string.
  for (const QString& line : List) {
    QString name, value;
    SplitNameValue(line, name, value);
    if (name.compare(Name, Qt::CaseInsensitive) == 0) {
      if (Found) *Found = true;
      return value;
    }
  }
  if (Found) *Found = false;
  return QString();
}

// The keys an administration client may set in the engine's ini file, in
// the order they are written.
struct TIniKey {
  // IsBoolean decides how VerwerkIniFile treats the key: a boolean is normalised to the yes/no
  // text and written always, another value is written as received and only when present.
  const char* Section;
  const char* Key;
  bool IsBoolean;
};
// Also acts as the list of what is accepted: VerwerkIniFile walks this table and not the request,
// so a parameter with a name not listed here never reaches the ini file.
constexpr TIniKey kIniKeys[] = {
    {"SERVER", "ServerAutoStart", true},     {"SERVER", "ServerPort", false},
    {"HTML", "ShowMenuDateCreated", true},   {"SERVER", "BackGroundSave", true},
    {"SERVER", "ClearLog", true},            {"SERVER", "DetailedLog", true},
    {"SERVER", "ServerAutoStartSeconds", false}, {"SERVER", "ReplyServerAddress", false},
    {"SERVER", "ReplyServerPort", false},    {"SERVER", "ServerPort", false},
    {"SERVER", "MainCaption", false},        {"SERVER", "ProxyRedirect", false},
    {"SERVER", "InstanceKeepAlive", false},  {"SERVER", "SessionKeepAlive", false},
    {"HTML", "UseJSON", true},               {"HTML", "ExternalJumpList", true},
    {"SERVER", "OnlyLocalHost", true},       {"SERVER", "SaveOnExit", true},
    {"HTML", "ShowJumpLevel", false},        {"HTML", "ShowDeleteInMenu", true},
    {"HTML", "ShowReportInMenu", true},      {"SERVER", "FTPCommDirectory", false},
    {"HTML", "UseGroupDiv", true},           {"HTML", "NotNullColor", false},
    {"SERVER", "DoRenumRefs", true},
};

}  // namespace

// Only sets the file names; OpenXML does the loading. The program's path is known only when an
// application object exists, and otherwise both names are relative to the working directory. A
// program "tool.exe" gets "tool.ini" beside it.
TUserManagement::TUserManagement() {
  if (QCoreApplication::instance()) {
    FLoginFileName = QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("login.xml"));
    const QFileInfo program(QCoreApplication::applicationFilePath());
    FEngineIniFileName = program.dir().filePath(program.completeBaseName() + QStringLiteral(".ini"));
  } else {
    FLoginFileName = QStringLiteral("login.xml");
    FEngineIniFileName = QStringLiteral("calvane.ini");
  }
}

// The thread goes first, because it works on the models that are freed next.
TUserManagement::~TUserManagement() {
  StopProcessCasus();
  FCategoryList.clear();
  FModelList.clear();
  FUserList.clear();
}

// Waits until the thread has ended, which may take as long as the file being read. The object is
// freed only after that, and calling this without a thread is harmless.
void TUserManagement::StopProcessCasus() {
  if (!FProcessCasus) return;
  FProcessCasus->requestInterruption();
  FProcessCasus->wait();
  FProcessCasus.reset();
}

// Gives the load that follows something to read. If the file cannot be created, that load fails
// and logs the reason.
void TUserManagement::WriteSkeletonWhenMissing() {
  if (QFileInfo::exists(FLoginFileName)) return;
  QFile file(FLoginFileName);
  if (file.open(QIODevice::WriteOnly)) file.write(kSkeleton.toUtf8() + '\n');
  GlobalLog->AddLog(ltError, QStringLiteral("Warning; no login.xml found, thus no users or models defined"));
}

// Document is replaced by a new one even when loading fails, so its content is meaningful only
// after true. The parser's reason and position go to the log.
bool TUserManagement::LoadLoginXml(TXmlDocument& Document) {
  Document = TXmlDocument::create();
  if (Document.load(FLoginFileName)) return true;
  const TXmlParseError error = Document.parseError();
  GlobalLog->AddLogFmt(ltError, QStringLiteral("%s (line %d, position %d)"),
                       {error.reason.trimmed(), error.line, error.linepos});
  return false;
}

// A missing element gives an empty string, so a caller that must tell missing from empty uses
// FindChild, as ReadUserElement does for access and tickets.
QString TUserManagement::ChildText(const TXmlNode& Element, const QString& Name) {
  const TXmlNode child = FindChild(Element, Name);
  return child ? child.firstChild().text() : QString();
}

// Reloads the registry from login.xml. With AllTheModels everything is rebuilt; without it the
// clean models stay with the cases they have, and only dirty ones are dropped and read again.
// Users are always rebuilt, so pointers to users held from before are invalid afterwards.
void TUserManagement::OpenXML(bool AllTheModels) {
  GlobalLog->AddLog(ltDebug, QStringLiteral("Opening user and model xml"));
  // The case-list thread reads the models about to be freed.
  StopProcessCasus();
  QElapsedTimer elapsed;
  elapsed.start();
  bool rewrite = false;
  std::vector<TProcessCasusModel> snapshot;
  {
    std::lock_guard lock(FCritSection);
    GlobalLog->AddLogFmt(ltDebug, QStringLiteral("Clearing modellist (all models is %s)"),
                         {BooleanToTrueFalse(AllTheModels)});
    if (AllTheModels) {
      FModelList.clear();
      // The counter holds the highest id in use, and AddModel raises it before use. With no models
      // in the file the first new one gets 2; with 7 as the highest id it gets 8.
      FLastModelID = 1;
    } else {
      // A dirty model may hold part of its cases after an interrupted read. Dropping it whole and
      // reading it again prevents cases from appearing twice.
      std::erase_if(FModelList, [](const auto& model) { return model->DirtyFlag(); });
    }
    GlobalLog->AddLog(ltDebug, QStringLiteral("Clearing userlist"));
    // The models that stay must not keep the users about to be freed.
    for (const auto& user : FUserList) DetachUser(user.get());
    FUserList.clear();
    FLastUserID = 1;
    GlobalLog->AddLog(ltDebug, QStringLiteral("checking login.xml"));
    WriteSkeletonWhenMissing();

    FLoadedXML = true;
    GlobalLog->AddLog(ltDebug, QStringLiteral("loading xml file: ") + FLoginFileName);
    TXmlDocument document;
    if (LoadLoginXml(document)) {
      GlobalLog->AddLog(ltDebug, QStringLiteral("loaded xml file"));
      // Models whose maintainer is given by user name, resolved after the users.
      std::vector<std::pair<TModelInfo*, QString>> maintainerNames;
      for (const TXmlNode& element : document.selectNodes(QStringLiteral("//model"))) {
        GlobalLog->AddLog(ltDebug, QStringLiteral("adding model"));
        const int id = StrToIntOrZero(ChildText(element, QStringLiteral("id_model")));
        FLastModelID = std::max(FLastModelID, id);
        // Finds clean models that stayed as well as an id repeated in the file. In both cases the
        // model already in memory wins and the element is ignored.
        if (TModelInfo* existing = GetModelByID(id)) {
          GlobalLog->AddLogFmt(ltDebug, QStringLiteral("skipped model, id = %d, model = %s"),
                               {id, existing->ModelName()});
          continue;
        }
        auto model = std::make_shared<TModelInfo>(this);
        model->SetID(id);
        // Marks the model for the case-list thread, which skips clean models.
        model->SetDirtyFlag(true);
        QString maintainedBy;
        ReadModelElement(model.get(), element, maintainedBy);
        // The maintainer is text that is not a plain number: normally a user name, but also the
        // "-1" written for a model without one. That finds no user below and so ends up as -1
        // again.
        if (!IsDigitsOnly(maintainedBy)) maintainerNames.emplace_back(model.get(), maintainedBy);
        GlobalLog->AddLogFmt(ltDebug, QStringLiteral("added new model, id = %d, model = %s"),
                             {id, model->ModelName()});
        FModelList.push_back(std::move(model));
      }
      for (const TXmlNode& element : document.selectNodes(QStringLiteral("//user")))
        ReadUserElement(element, rewrite);
      // Can only run now, because the names are looked up among the users just read. An empty or
      // unknown name leaves the model without a maintainer.
      for (const auto& [model, name] : maintainerNames) {
        TUserInfo* user = name.isEmpty() ? nullptr : GetUserByUserName(name);
        model->SetMaintainedBy(user ? user->ID() : -1);
      }
    }
    // The thread gets its own copies of directory, name and description, made under the lock, so a
    // later change to the model does not disturb its reading.
    for (const auto& model : FModelList)
      snapshot.push_back({model, model->Directory(), model->ModelName(), model->Description()});
  }
  // The formatter takes a time as a fraction of a day, so the milliseconds are divided by those in
  // a day: 1500 ms is printed as 1:500.
  GlobalLog->AddLogFmt(ltDebug, QStringLiteral("All users and models are loaded (%s seconds)"),
                       {FormatDateTime(QStringLiteral("s:zzz"), elapsed.elapsed() / 86400000.0)});
  if (rewrite) Writexml();
  // Started last, with the registry complete and the lock released, at the lowest priority so that
  // reading many case files does not hold up other work.
  FProcessCasus = std::make_unique<TProcessCasus>(std::move(snapshot));
  FProcessCasus->start(QThread::LowestPriority);
}

// MaintainedBy hands the raw text back to the caller. A number is stored at once; for other text
// the model gets -1 until OpenXML has the users to look the name up.
void TUserManagement::ReadModelElement(TModelInfo* Model, const TXmlNode& Element, QString& MaintainedBy) {
  auto text = [&](const char* name) { return ChildText(Element, QLatin1String(name)); };
  Model->SetEnvironment(text("environment"));
  Model->SetDirectory(text("directory"));
  Model->SetModelName(text("model_name"));
  Model->SetDescription(text("description"));
  Model->SetLanguage(LanguageCodeToLCID(text("language")));
  Model->SetAutoGenerateJumpList(TextToBoolean(text("autogeneratejumplist")));
  Model->SetForceRestart(TextToBoolean(text("forcerestart")));
  MaintainedBy = text("maintainedby");
  Model->SetMaintainedBy(IsDigitsOnly(MaintainedBy) ? StrToIntOrMinusOne(MaintainedBy) : -1);
  Model->SetBaseForm(text("baseform"));
  Model->SetJumpTemplate(text("jumplist"));
}

// Needs the models to be in FModelList already: an access entry whose model id is not found there
// is dropped.
void TUserManagement::ReadUserElement(const TXmlNode& Element, bool& Rewrite) {
  GlobalLog->AddLog(ltDebug, QStringLiteral("adding user"));
  auto text = [&](const char* name) { return ChildText(Element, QLatin1String(name)); };
  auto user = std::make_unique<TUserInfo>();
  user->SetID(StrToIntOrZero(text("id_user")));
  user->SetUserName(text("username"));
  if (text("version") == kFileVersion)
    user->SetCrCPassWord(StrToInt(text("password")));
  else
    user->SetPassWord(text("password"));
  user->SetFullName(text("fullname"));
  user->SetRole(StringToRole(text("role")));
  user->SetOwnedModels(StrToIntOrZero(text("nr_ownedmodels")));
  // An element without access or tickets keeps the values of the one before.
  bool access = false;
  int tickets = 0;
  for (TXmlNode child = Element.firstChild(); child; child = child.nextSibling()) {
    if (child.nodeType() != ntElement || child.nodeName() != QLatin1String("model_access")) continue;
    const int id = StrToIntOrMinusOne(ChildText(child, QStringLiteral("id")));
    // The older form packs access and tickets into one number. Finding it sets Rewrite, after
    // which OpenXML saves the file with separate access and tickets elements.
    if (FindChild(child, QStringLiteral("accessmode"))) {
      DecodeAccessMode(StrToIntOrMinusOne(ChildText(child, QStringLiteral("accessmode"))), access, tickets);
      Rewrite = true;
    } else {
      if (FindChild(child, QStringLiteral("access"))) access = TextToBoolean(ChildText(child, QStringLiteral("access")));
      if (FindChild(child, QStringLiteral("tickets")))
        tickets = StrToIntOrMinusOne(ChildText(child, QStringLiteral("tickets")));
    }
    if (TModelInfo* model = GetModelByID(id)) user->AddModel(model, access, tickets);
  }
  // Keeps the counter at the highest id seen, so that ids given out later do not collide with
  // those in the file.
  FLastUserID = std::max(FLastUserID, user->ID());
  FUserList.push_back(std::move(user));
}

void TUserManagement::Writexml() {
  std::lock_guard lock(FCritSection);
  WriteSkeletonWhenMissing();
  TXmlDocument document;
  // A damaged file is not replaced by what the registry holds.
  if (!LoadLoginXml(document)) return;
  GlobalLog->AddLogFmt(ltDebug, QStringLiteral("saving %s"), {FLoginFileName});
  FillLoginXml(document);
  try {
    SaveLoginXml(document);
  } catch (const std::exception&) {
    GlobalLog->AddLogFmt(ltError, QStringLiteral("saving %s failed (readonly?)"), {FLoginFileName});
  }
}

void TUserManagement::SaveLoginXml(const TXmlDocument& Document) { Document.save(FLoginFileName); }

// Writes the registry into a document that already has a document element. It serves both for
// saving and for building the administration page, and it does not touch the file itself.
void TUserManagement::FillLoginXml(TXmlDocument& Document) {
  TXmlNode root = Document.documentElement();
  // The first element of that name anywhere is replaced by a new one at the
  // end of the document element; everything else stays.
  auto freshSection = [&](const QString& name) {
    // The old section is removed before the new one is created, so removed models and users vanish
    // from the document and nothing is written twice.
    TXmlNode old = Document.selectSingleNode(QStringLiteral("//") + name);
    if (old) old.parentNode().removeChild(old);
    return root.appendChild(Document.createElement(name));
  };
  TXmlNode models = freshSection(QStringLiteral("models"));
  for (const auto& model : FModelList) {
    TXmlNode element = models.appendChild(Document.createElement(QStringLiteral("model")));
    AddIntElement(element, QStringLiteral("id_model"), model->ID());
    AddTextElement(element, QStringLiteral("version"), kFileVersion);
    AddTextElement(element, QStringLiteral("environment"), model->Environment());
    AddTextElement(element, QStringLiteral("directory"), model->Directory());
    AddTextElement(element, QStringLiteral("autogeneratejumplist"), BooleanToYesNo(model->AutoGenerateJumpList()));
    AddTextElement(element, QStringLiteral("forcerestart"), BooleanToYesNo(model->ForceRestart()));
    AddTextElement(element, QStringLiteral("model_name"), model->ModelName());
    AddTextElement(element, QStringLiteral("description"), model->Description());
    AddTextElement(element, QStringLiteral("language"), LCIDToLanguageCode(model->Language()));
    AddIntElement(element, QStringLiteral("maintainedby"), model->MaintainedBy());
    AddTextElement(element, QStringLiteral("anonymousaccess"), QString());
    AddTextElement(element, QStringLiteral("baseform"), model->BaseForm());
    AddTextElement(element, QStringLiteral("jumplist"), model->JumpTemplate());
    model->SetDirtyFlag(false);
  }
  TXmlNode users = freshSection(QStringLiteral("users"));
  for (const auto& user : FUserList) {
    TXmlNode element = users.appendChild(Document.createElement(QStringLiteral("user")));
    AddIntElement(element, QStringLiteral("id_user"), user->ID());
    AddTextElement(element, QStringLiteral("version"), kFileVersion);
    AddTextElement(element, QStringLiteral("username"), user->UserName());
    // The hash goes out, not a password. The version element written with it tells ReadUserElement
    // to take the number as it is.
    AddIntElement(element, QStringLiteral("password"), user->CrCPassWord());
    AddTextElement(element, QStringLiteral("fullname"), user->FullName());
    AddTextElement(element, QStringLiteral("role"), RoleToString(user->Role()));
    AddIntElement(element, QStringLiteral("nr_ownedmodels"), user->OwnedModels());
    for (int i = 0; i < user->ModelCount(); ++i) {
      const TModelInfo* model = user->GetModelByIndex(i);
      TXmlNode access = element.appendChild(Document.createElement(QStringLiteral("model_access")));
      AddIntElement(access, QStringLiteral("id"), model->ID());
      AddTextElement(access, QStringLiteral("access"), BooleanToYesNo(user->Access(model)));
      AddIntElement(access, QStringLiteral("tickets"), user->Tickets(model));
    }
  }
}

// Takes ownership and gives the model a new id, replacing one it may already have. The returned
// pointer is valid until DeleteModel or a reload drops the model.
TModelInfo* TUserManagement::AddModel(std::unique_ptr<TModelInfo> AModel) {
  std::lock_guard lock(FCritSection);
  GlobalLog->AddLog(ltStandard, QStringLiteral("adding model ") + AModel->ModelName());
  AModel->SetID(++FLastModelID);
  FModelList.push_back(std::move(AModel));
  return FModelList.back().get();
}

// Takes ownership in either case: when the user name exists, false is returned and the object is
// freed, so a pointer kept by the caller may be used only after true. UserID -1 draws the next id;
// another value is used as given.
bool TUserManagement::AddUser(std::unique_ptr<TUserInfo> AUser, int UserID) {
  std::lock_guard lock(FCritSection);
  GlobalLog->AddLog(ltStandard, QStringLiteral("adding user ") + AUser->FullName());
  if (UserExists(AUser->UserName())) return false;
  AUser->SetID(UserID == -1 ? ++FLastUserID : UserID);
  FUserList.push_back(std::move(AUser));
  return true;
}

// The users' entries go first, since they hold plain pointers to the model. Afterwards Model must
// not be used by the caller either.
void TUserManagement::DeleteModel(TModelInfo* Model) {
  std::lock_guard lock(FCritSection);
  for (const auto& user : FUserList) user->DeleteModel(Model->ID());
  std::erase_if(FModelList, [&](const auto& model) { return model.get() == Model; });
}

void TUserManagement::DetachUser(TUserInfo* User) {
  // The pointer is compared as well as the id, so another user object that happens to have the
  // same id stays attached.
  for (const auto& model : FModelList)
    if (model->GetUserByID(User->ID()) == User) model->DeleteUser(User->ID());
}

// Also deletes the user's case files, in the models the user has an entry for. User is freed at
// the end and must not be used after the call.
void TUserManagement::DeleteUser(TUserInfo* User) {
  std::lock_guard lock(FCritSection);
  for (int i = 0; i < User->ModelCount(); ++i) {
    TModelInfo* model = User->GetModelByIndex(i);
    // The ids are collected first, because DeleteCasus removes entries from the very list this
    // loop indexes; deleting at once would skip the case that moves into the gap.
    QStringList ids;
    for (int c = 0; c < model->CasusCount(); ++c) {
      const TCasusInfo* casus = model->GetCasusInfo(c);
      if (casus->UserName == User->UserName()) ids.append(casus->ID);
    }
    for (const QString& id : ids) model->DeleteCasus(id);
  }
  // Also from models it was attached to without an entry of its own.
  DetachUser(User);
  std::erase_if(FUserList, [&](const auto& user) { return user.get() == User; });
}

bool TUserManagement::UserExists(const QString& UserName) {
  std::lock_guard lock(FCritSection);
  return std::any_of(FUserList.begin(), FUserList.end(),
                     [&](const auto& user) { return user->UserName() == UserName; });
}

// An author is someone who maintains at least one model. The rights that come with it end when the
// last such model goes to another maintainer or is deleted.
bool TUserManagement::UserIsAuthor(int UserID) {
  std::lock_guard lock(FCritSection);
  return std::any_of(FModelList.begin(), FModelList.end(),
                     [&](const auto& model) { return model->MaintainedBy() == UserID; });
}

TModelInfo* TUserManagement::GetModelByID(int ModelID) {
  std::lock_guard lock(FCritSection);
  return FirstOf(FModelList, [&](const TModelInfo& model) { return model.ID() == ModelID; });
}

TModelInfo* TUserManagement::GetModelByModelName(const QString& ModelName) {
  std::lock_guard lock(FCritSection);
  return FirstOf(FModelList, [&](const TModelInfo& model) { return SameText(model.ModelName(), ModelName); });
}

TModelInfo* TUserManagement::GetModelByModelDescription(const QString& Description) {
  std::lock_guard lock(FCritSection);
  return FirstOf(FModelList, [&](const TModelInfo& model) { return SameText(model.Description(), Description); });
}

// Appends to what the list already holds, while GetUserList empties its list first.
void TUserManagement::GetModelList(QList<QPair<QString, TModelInfo*>>& ModelList) {
  std::lock_guard lock(FCritSection);
  for (const auto& model : FModelList) ModelList.append({model->Description(), model.get()});
}

TUserInfo* TUserManagement::GetUserByID(int UserID) {
  std::lock_guard lock(FCritSection);
  return FirstOf(FUserList, [&](const TUserInfo& user) { return user.ID() == UserID; });
}

TUserInfo* TUserManagement::GetUserByUserName(const QString& UserName) {
  std::lock_guard lock(FCritSection);
  return FirstOf(FUserList, [&](const TUserInfo& user) { return SameText(user.UserName(), UserName); });
}

void TUserManagement::GetUserList(QList<QPair<QString, TUserInfo*>>& UserList, bool UseFullName) {
  std::lock_guard lock(FCritSection);
  UserList.clear();
  for (const auto& user : FUserList) UserList.append({UseFullName ? user->FullName() : user->UserName(), user.get()});
}

int TUserManagement::ModelCount() {
  std::lock_guard lock(FCritSection);
  return int(FModelList.size());
}

int TUserManagement::UserCount() {
  std::lock_guard lock(FCritSection);
  return int(FUserList.size());
}

// Users with an entry for the current model get the same access and tickets for the new one,
// including those whose entry has access off. The ticket count is copied, so the two models are
// used up separately afterwards.
void TUserManagement::CopyUserAccess(TModelInfo* CurrentModel, TModelInfo* NewModel) {
  std::lock_guard lock(FCritSection);
  for (const auto& user : FUserList)
    if (user->GetModelByID(CurrentModel->ID()))
      user->AddModel(NewModel, user->Access(CurrentModel->ID()), user->Tickets(CurrentModel->ID()));
}

// CasusName is compared with the model name and selects the models to search; the case itself is
// found by its id. Only the entry in memory is renamed here.
void TUserManagement::ChangeCasusName(const QString& CasusID, const QString& CasusName, const QString& NewName) {
  std::lock_guard lock(FCritSection);
  for (const auto& model : FModelList) {
    if (model->ModelName() != CasusName) continue;
    if (TCasusInfo* casus = model->GetCasusByID(CasusID)) casus->Name = NewName;
  }
}

// Called without force, so trees still in use stay in the trash until a later call.
void TUserManagement::EmptySourceTreeTrashCan() {
  std::lock_guard lock(FCritSection);
  for (const auto& model : FModelList) model->EmptyTrashCanSourceTree(false);
}

TMetaInfoCategory* TUserManagement::GetCategoryByName(const QString& Name) {
  return FirstOf(FCategoryList, [&](const TMetaInfoCategory& category) { return category.Name() == Name; });
}

TMetaInfoCategory* TUserManagement::GetCategoryByGUID(const QString& GUID) {
  return FirstOf(FCategoryList, [&](const TMetaInfoCategory& category) { return category.GUID() == GUID; });
}

QString TUserManagement::RoleToString(TUserRole ARole) {
  switch (ARole) {
    case urGuest: return QStringLiteral("guest");
    case urAdministrator: return QStringLiteral("administrator");
    case urUser: break;
  }
  return QStringLiteral("user");
}

// Case is ignored, and an empty or unknown text becomes an ordinary user, so a mistyped role never
// gives administrator rights.
TUserRole TUserManagement::StringToRole(const QString& ARole) {
  for (TUserRole role : {urGuest, urUser, urAdministrator})
    if (ARole.compare(RoleToString(role), Qt::CaseInsensitive) == 0) return role;
  return urUser;
}

// Splits the older single number: -99 leaves both values as they were, another negative number
// denies access, 0 gives access without limit and a positive number gives that many tickets. So 0
// becomes access with -1 tickets, and 5 becomes access with 5.
void TUserManagement::DecodeAccessMode(int AccessMode, bool& Access, int& Tickets) {
  if (AccessMode == -99) return;
  if (AccessMode < 0) {
    Access = false;
    Tickets = 0;
  } else {
    Access = true;
    Tickets = AccessMode == 0 ? -1 : AccessMode;
  }
}

// --- Administration requests ---------------------------------------------------

TUserInfo* TUserManagement::AllowedUser(int ID) {
  // The gate for administration requests: an unknown id and a guest both give nullptr. Ordinary
  // users pass, and what they may change is decided per element later on.
  TUserInfo* user = GetUserByID(ID);
  return user && user->Role() != urGuest ? user : nullptr;
}

// Applies a message with model and user elements, saves the registry and returns the refreshed
// page. XML that cannot be parsed throws before anything has changed. Models are handled before
// users, so the user elements meet the model list as the message leaves it.
QString TUserManagement::VerwerkAdminLogin(int ID, const QString& UniqueID, const QString& XML) {
  std::unique_lock lock(FCritSection);
  GlobalLog->AddLog(ltDebug, QStringLiteral("VerwerkAdminLogin"));
  if (!AllowedUser(ID)) {
    GlobalLog->AddLog(ltDebug, QStringLiteral("User is not allowed to send any login-XML!"));
    return kNotAllowedAdmin;
  }
  GlobalLog->AddLog(ltDebug, QStringLiteral("loading xml text"));
  TXmlDocument message = TXmlDocument::create();
  if (!message.loadXML(XML)) throw EXmlError(message.parseError().reason.trimmed());
  // The acting user is looked up again for every element: the message may
  // delete it or take its rights away on the way.
  for (const TXmlNode& element : message.selectNodes(QStringLiteral("//model")))
    if (TUserInfo* acting = AllowedUser(ID)) ProcessAdminModel(acting, element);
  for (const TXmlNode& element : message.selectNodes(QStringLiteral("//user")))
    if (TUserInfo* acting = AllowedUser(ID)) ProcessAdminUser(acting, element);
  // The changes are complete here. Writexml and AdminLoginXML each take the lock for themselves.
  lock.unlock();
  Writexml();
  return AdminLoginXML(ID, UniqueID, QStringLiteral("Your new user and model settings have been saved"));
}

// An administrator may change everything, while another user may change only models they maintain,
// and of those only the fields in setShared. An id that is not found is ignored unless an
// administrator sends it with the status "new".
void TUserManagement::ProcessAdminModel(TUserInfo* Acting, const TXmlNode& Element) {
  if (Acting->Role() == urGuest) return;
  auto text = [&](const char* name) { return ChildText(Element, QLatin1String(name)); };
  const bool admin = Acting->Role() == urAdministrator;
  const int id = StrToIntOrMinusOne(text("id_model"));
  const QString status = text("status");
  auto maintainer = [&] {
    const int maintainedBy = StrToIntOrMinusOne(text("maintainedby"));
    // No maintainer in the message, or -1, makes the acting user the maintainer.
    return maintainedBy == -1 ? Acting->ID() : maintainedBy;
  };
  auto setShared = [&](TModelInfo* model) {
    model->SetLanguage(LanguageCodeToLCID(text("language")));
    model->SetAutoGenerateJumpList(TextToBoolean(text("autogeneratejumplist")));
    model->SetForceRestart(TextToBoolean(text("forcerestart")));
    model->SetBaseForm(text("baseform"));
    model->SetJumpTemplate(text("jumplist"));
    model->SetDescription(text("description"));
  };

  if (TModelInfo* model = GetModelByID(id)) {
    if (!admin && model->MaintainedBy() != Acting->ID()) return;
    if (status == QLatin1String("deleted")) {
      DeleteModel(model);
      // The model has been freed by now, so nothing below may touch it.
      return;
    }
    if (admin) {
      model->SetMaintainedBy(maintainer());
      const QString directory = text("directory");
      // A directory outside the root is left out without an error, and the other fields of the
      // element are still applied.
      if (InsideRootSystemPath(directory)) model->SetDirectory(directory);
      model->SetEnvironment(text("environment"));
      model->SetModelName(text("model_name"));
    }
    setShared(model);
  } else if (status == QLatin1String("new") && admin) {
    auto model = std::make_unique<TModelInfo>(this);
    model->SetMaintainedBy(maintainer());
    model->SetDirectory(text("directory"));
    model->SetEnvironment(text("environment"));
    model->SetModelName(text("model_name"));
    setShared(model.get());
    model->AddUser(Acting);
    ++FLastModelID;
    AddModel(std::move(model));
  }
}

bool TUserManagement::InsideRootSystemPath(const QString& Directory) const {
  // Without a configured root no directory qualifies, so the directory of an existing model cannot
  // be changed by a message.
  if (FRootSystemPath.isEmpty()) return false;
  auto normal = [](QString path) { return path.replace(QLatin1Char('\\'), QLatin1Char('/')).toLower(); };
  return normal(Directory).startsWith(normal(FRootSystemPath));
}

// Reads the whole element first and applies it afterwards, because the order of the child elements
// is not fixed while the checks need id, status and name together. It creates, deletes or changes
// a user, and then sets the access to the models the acting user manages.
void TUserManagement::ProcessAdminUser(TUserInfo* Acting, const TXmlNode& Element) {
  if (Acting->Role() == urGuest) return;
  int idUser = -1, ownedModels = 0;
  QString userName, password, fullName, status, role;
  // Access given by the message: (model id, tickets).
  QList<QPair<int, int>> given;
  bool access = false;
  int tickets = 0;
  for (TXmlNode child = Element.firstChild(); child; child = child.nextSibling()) {
    const QString name = child.nodeName();
    const QString value = DomFirstChildValue(child);
    if (name == QLatin1String("id_user")) idUser = StrToIntOrMinusOne(value);
    else if (name == QLatin1String("username")) userName = value;
    else if (name == QLatin1String("password")) password = value;
    else if (name == QLatin1String("fullname")) fullName = value;
    else if (name == QLatin1String("status")) status = value;
    else if (name == QLatin1String("role")) role = value;
    else if (name == QLatin1String("nr_ownedmodels")) ownedModels = StrToIntOrZero(value);
    else if (name == QLatin1String("model_access")) {
      // The value -99 stands for no accessmode element: DecodeAccessMode then leaves access and
      // tickets as the separate elements set them.
      int id = -1, accessMode = -99;
      for (TXmlNode item = child.firstChild(); item; item = item.nextSibling()) {
        const QString itemName = item.nodeName();
        const QString itemValue = DomFirstChildValue(item);
        if (itemName == QLatin1String("id")) id = StrToIntOrZero(itemValue);
        else if (itemName == QLatin1String("access")) access = TextToBoolean(itemValue);
        else if (itemName == QLatin1String("tickets")) tickets = StrToIntOrZero(itemValue);
        else if (itemName == QLatin1String("accessmode")) accessMode = StrToIntOrZero(itemValue);
      }
      DecodeAccessMode(accessMode, access, tickets);
      // Only models with access are remembered. For the others, being absent from this list is
      // what takes the access away below.
      if (access) given.append({id, tickets});
    }
  }

  const bool admin = Acting->Role() == urAdministrator;
  const bool author = UserIsAuthor(Acting->ID());
  TUserInfo* target = GetUserByID(idUser);
  // An id that already exists is never created again; the element is then treated as a change to
  // that user.
  if (!target && status == QLatin1String("new") && (admin || author)) {
    if (userName.isEmpty()) {
      GlobalLog->AddLog(ltError, QStringLiteral("I cannot accept empty usernames"));
    } else {
      auto user = std::make_unique<TUserInfo>();
      user->SetUserName(userName);
      // Kept before ownership moves into AddUser. It is used only when AddUser succeeds, since a
      // rejected user is already freed.
      TUserInfo* added = user.get();
      if (AddUser(std::move(user), idUser))
        target = added;
      else
        GlobalLog->AddLogFmt(ltError, QStringLiteral("%s as new user is rejected, username (%s) already exists!"),
                             {userName, QString()});
    }
  }
  // Reached without a target for an unknown id, a rejected new user or an acting user without the
  // right to add one.
  if (!target) return;
  if (status == QLatin1String("deleted") && (admin || author)) {
    DeleteUser(target);
    return;
  }

  // Users may change their own name and password; changing someone else takes an administrator or
  // an author.
  if (admin || author || target == Acting) {
    target->SetFullName(fullName);
    if (userName != target->UserName()) {
      const QString oldName = target->UserName();
      // The target itself is left out of the check, so changing only the case of one's own name,
      // such as "jan" to "Jan", is allowed.
      const bool taken = std::any_of(FUserList.begin(), FUserList.end(), [&](const auto& user) {
        return user.get() != target && user->UserName().compare(userName, Qt::CaseInsensitive) == 0;
      });
      QString newName = userName;
      if (taken) {
        GlobalLog->AddLogFmt(ltError, QStringLiteral("%s as username will not be accepted, %s not changed"),
                             {userName, oldName});
        newName = oldName;
      }
      if (status != QLatin1String("new") && FOnChangeSessionInfoUserName)
        FOnChangeSessionInfoUserName(this, oldName, newName);
      target->SetUserName(newName);
    }
    // A blank password means no change, so a form can be sent back without knowing the current
    // one.
    if (!password.trimmed().isEmpty()) target->SetPassWord(password);
  }
  // Not open to ordinary users, who could otherwise raise their own role. An empty role keeps the
  // present one, while a missing number of owned models counts as 0.
  if (admin || author) {
    target->SetOwnedModels(ownedModels);
    if (!role.isEmpty()) target->SetRole(StringToRole(role));
  }
  for (const auto& model : FModelList) {
    // A user who is not an administrator sets access only for models they maintain. The second
    // test skips those models when the target is that same user, so authors cannot take away their
    // own access by leaving a model out.
    if (!admin && (model->MaintainedBy() != Acting->ID() || model->MaintainedBy() == target->ID())) continue;
    bool hasAccess = false;
    for (const auto& [id, count] : given)
      if (id == model->ID()) {
        hasAccess = true;
        tickets = count;
        break;
      }
    // Each managed model is removed and added again, so the message replaces the old rights. A
    // model it does not mention keeps an entry, but with access off.
    target->DeleteModel(model->ID());
    target->AddModel(model.get(), hasAccess, tickets);
  }
}

// Builds the page from the registry in memory, with login.xml supplying the content outside models
// and users. A missing stylesheet is logged and gives an empty string, whereas one that cannot be
// parsed throws.
QString TUserManagement::AdminLoginXML(int ID, const QString& UniqueID, const QString& Bericht) {
  std::lock_guard lock(FCritSection);
  if (!AllowedUser(ID)) {
    GlobalLog->AddLog(ltDebug, QStringLiteral("User is not allowed to get any login-XML!"));
    return kNotAllowedPage;
  }
  TXmlDocument document;
  if (!QFileInfo::exists(FLoginFileName) || !LoadLoginXml(document)) {
    // An unreadable login.xml does not block the page: the registry is then placed in the empty
    // skeleton.
    document = TXmlDocument::create();
    document.loadXML(kSkeleton);
  }
  FillLoginXml(document);
  const QString stylesheetName = QFileInfo(FLoginFileName).dir().filePath(QStringLiteral("login.xsl"));
  if (!QFileInfo::exists(stylesheetName)) {
    GlobalLog->AddLogFmt(ltError, QStringLiteral("XSLT file not found: %s"), {stylesheetName});
    return QString();
  }
  TXmlDocument stylesheet = TXmlDocument::create();
  if (!stylesheet.load(stylesheetName)) throw EXmlError(stylesheet.parseError().reason.trimmed());
  GlobalLog->AddLog(ltDebug, QStringLiteral("loaded xml file"));
  SetXslParam(stylesheet, QStringLiteral("id_user"), QString::number(ID));
  SetXslParam(stylesheet, QStringLiteral("uniqueid"), UniqueID);
  SetXslParam(stylesheet, QStringLiteral("message"), Bericht);
  return document.transformNode(stylesheet);
}

// Replaces the default value inside the stylesheet's parameter, so the value arrives as plain text
// and not as an expression. It must run before the transformation; a name the stylesheet does not
// declare is ignored.
void TUserManagement::SetXslParam(TXmlDocument& Stylesheet, const QString& Name, const QString& Value) {
  for (TXmlNode param : Stylesheet.getElementsByTagName(QStringLiteral("xsl:param"))) {
    if (param.getAttribute(QStringLiteral("name")) != Name) continue;
    // A parameter declared without a default has no child whose value could be set, so a text node
    // is added instead.
    if (TXmlNode first = param.firstChild())
      first.setNodeValue(Value);
    else
      param.appendChild(Stylesheet.createTextNode(Value));
    return;
  }
}

// Reserves ids by moving the counter on, so that two clients asking at the same time get different
// ones, and ids that stay unused are not handed out again until a reload. With 7 as the last id,
// an amount of 3 gives 8, 9, 10; an amount of 0 gives an empty array.
QString TUserManagement::GetGenUserID(int AMount) {
  std::lock_guard lock(FCritSection);
  QStringList ids;
  for (int i = 0; i < AMount; ++i) ids.append(QString::number(++FLastUserID));
  return QStringLiteral("{\"id_user\" : [%1]}").arg(ids.join(QStringLiteral(", ")));
}

QString TUserManagement::GetGenModelID() {
  int id;
  {
    std::lock_guard lock(FCritSection);
    id = ++FLastModelID;
  }
  return QStringLiteral("{\"id_model\" : %1}").arg(id);
}

// An unknown user gives null in the JSON, not an error.
QString TUserManagement::GetUserInfo(const QString& UserName, const QString& UniqueID) {
  std::lock_guard lock(FCritSection);
  const TUserInfo* user = GetUserByUserName(UserName);
  if (!user) return QStringLiteral("{\"userinfo\" : null}");
  // All values are passed in one call to arg, which fills the places in a single pass. With
  // chained calls, a name containing "%3" would itself be filled in by the next value.
  return QStringLiteral("{\"userinfo\" : {\"uniqueid\" : \"%1\", \"fullname\" : \"%2\", \"role\" : \"%3\"}}")
      .arg(JsonEscaped(UniqueID), JsonEscaped(user->FullName()), JsonEscaped(RoleToString(user->Role())));
}

// A missing ini file gives an empty string, the same as an empty one.
QString TUserManagement::GetIniFile() {
  std::lock_guard lock(FCritSection);
  if (!QFileInfo::exists(FEngineIniFileName)) return QString();
  return TIniFile(FEngineIniFileName).Lines().join(QStringLiteral("\r\n"));
}

// Stores the known settings and returns the ini file as it reads afterwards, so the client sees
// what was really written.
QString TUserManagement::VerwerkIniFile(const QString& UniqueID, const QStringList& ParamList) {
  Q_UNUSED(UniqueID);
  std::lock_guard lock(FCritSection);
  GlobalLog->AddLog(ltDebug, ParamList);
  TIniFile ini(FEngineIniFileName);
  for (const TIniKey& key : kIniKeys) {
    bool found = false;
    const QString value = ParamValue(ParamList, QLatin1String(key.Key), &found);
    // A boolean key is written even when the request lacks it, from the empty text. A request with
    // only a few settings therefore also resets the booleans it leaves out, while absent text
    // settings keep their value.
    if (key.IsBoolean)
      ini.WriteString(QLatin1String(key.Section), QLatin1String(key.Key), BooleanToYesNo(TextToBoolean(value)));
    else if (found)
      ini.WriteString(QLatin1String(key.Section), QLatin1String(key.Key), value);
  }
  ini.UpdateFile();
  return GetIniFile();
}

// Decides whether a user may open a model and uses up a ticket when they are limited, so it must
// be called once per admission and not merely to ask. The check and the decrement share one lock;
// otherwise two requests could spend the same last ticket.
bool TUserManagement::Accessing(TModelInfo* ModelInfo, TUserInfo* UserInfo) {
  std::lock_guard lock(FCritSection);
  GlobalLog->AddLog(ltDebug, QStringLiteral("Checking ticket..."));
  if (!UserInfo || !UserInfo->Access(ModelInfo)) return false;
  const int tickets = UserInfo->Tickets(ModelInfo);
  // Unlimited access is tested before the next line, which would refuse -1 as a count of zero or
  // less.
  if (tickets == -1) return true;
  if (tickets <= 0) return false;
  GlobalLog->AddLogFmt(ltImportant, QStringLiteral("Using access ticked user %s on model %s (%d to %d times)"),
                       {UserInfo->UserName(), ModelInfo->ModelName(), tickets, tickets - 1});
  // With 3 tickets the count becomes 2. At 1 it becomes 0 while access stays on, and the next call
  // is refused by the count. The new count is only in memory until Writexml saves it.
  UserInfo->SetAccess(ModelInfo, true, tickets - 1);
  return true;
}

// ============================================================================
// The program's registry
// ============================================================================

TUserManagement* UserManagement = nullptr;

// A second call keeps the existing registry. The registry starts empty, and OpenXML has to be
// called to fill it.
void CreateUserManagement() {
  if (!UserManagement) UserManagement = new TUserManagement;  // freed by FreeUserManagement
}

// May be called without a registry. Resetting the pointer lets CreateUserManagement build a new
// one later; pointers to users and models obtained before are invalid from here on.
void FreeUserManagement() {
  delete UserManagement;
  UserManagement = nullptr;
}
