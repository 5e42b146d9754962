#include "uUserManagement.h"

#include <QLocale>
#include <stdexcept>

#include "uLog.h"
#include "uSourceTree.h"
#include "uStateIOStream.h"
#include "uVarPath.h"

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

void TModelInfo::AddCasus(std::unique_ptr<TCasusInfo> ACasus) {
  std::lock_guard lock(FModelCritSection);
  FCasusInfoList.push_back(std::move(ACasus));
}

TCasusInfo* TModelInfo::GetCasusByName(const QString& AName) {
  std::lock_guard lock(FModelCritSection);
  for (const auto& casus : FCasusInfoList)
    if (casus->Name.compare(AName, Qt::CaseInsensitive) == 0) return casus.get();
  return nullptr;
}

TCasusInfo* TModelInfo::GetCasusByID(const QString& CasusIndex) {
  std::lock_guard lock(FModelCritSection);
  for (const auto& casus : FCasusInfoList)
    if (casus->ID == CasusIndex) return casus.get();
  return nullptr;
}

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

void TModelInfo::DeleteCasus(const QString& CasusID) {
  GlobalLog->AddLog(ltDebug, QStringLiteral("deletecasus"));
  std::lock_guard lock(FModelCritSection);
  const QString id = CasusID.toUpper();
  for (auto it = FCasusInfoList.begin(); it != FCasusInfoList.end(); ++it) {
    if ((*it)->ID != id) continue;
    GlobalLog->AddLogFmt(ltStandard, QStringLiteral("Deleting file %s"), {(*it)->FileName});
    DeleteCase((*it)->FileName);
    FCasusInfoList.erase(it);
    return;
  }
}

void TModelInfo::AddUser(TUserInfo* AUser) {
  if (!AUser || GetUserByID(AUser->ID())) return;
  std::lock_guard lock(FModelCritSection);
  FUserInfoList.append(AUser);
}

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

void TModelInfo::TrashSourceTree() {
  if (!FSourceTree) return;
  FTrashCanSourceTree.push_back(std::move(FSourceTree));
  FSourceTree.reset();
}

void TModelInfo::EmptyTrashCanSourceTree(bool UseForce) {
  for (auto it = FTrashCanSourceTree.begin(); it != FTrashCanSourceTree.end();) {
    if (UseForce || (*it)->ReferenceCounter() == 0)
      it = FTrashCanSourceTree.erase(it);
    else
      ++it;
  }
}
