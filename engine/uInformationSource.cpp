/*
 * Keeps a model's groups of help links in memory, with the run list collected from them, and opens
 * a chosen link. Initialize splits the model path into folder and name, loads the stored groups
 * and then sorts them; RunGroup later copies a group's links into the run list, and ExecuteLink
 * opens one of them. The set owns its groups and sources, and a group owns its links, while the
 * run list and the current group are plain pointers into that tree. Whatever frees groups must
 * therefore drop those pointers first.
 */
#include "uInformationSource.h"

#include <QFileInfo>
#include <QRegularExpression>
#include <algorithm>

#include "qvlib.h"
#include "qvlibWindows.h"
#include "uCompat.h"
#include "uEngineUI.h"
#include "uExceptions.h"
#include "uInfoSourceFile.h"
#include "uLog.h"
#include "uOpener.h"
#include "uVarPath.h"

namespace {

// Names stored by older hosts may carry either separator.
bool HasFolder(const QString& Name) { return Name.contains(QLatin1Char('\\')) || Name.contains(QLatin1Char('/')); }

// Qt treats a backslash as an ordinary character outside Windows, so without this step QFileInfo
// would take a whole Windows path for the file name there.
QString NativeSeparators(QString Name) { return Name.replace(QLatin1Char('\\'), QLatin1Char('/')); }

// The name without folder and without its last extension.
QString BareName(const QString& Name) {
  const QString file = QFileInfo(NativeSeparators(Name)).fileName();
  // Only the last dot counts: "C:\models\intake.v2.qvm" gives the file "intake.v2.qvm" and the
  // result "intake.v2". A name without a dot comes back whole.
  const qsizetype dot = file.lastIndexOf(QLatin1Char('.'));
  return dot < 0 ? file : file.left(dot);
}

// Every date stamp @"pattern" replaced by now in that pattern. Each round
// takes the stamp's two quotes out of the text and puts none back (a
// formatted date holds no double quote), so the rounds come to an end.
QString TranslateDateStamps(QString Text) {
  const QString opening = QStringLiteral("@\"");
  for (;;) {
    const qsizetype at = Text.indexOf(opening);
    if (at < 0) break;
    const qsizetype closing = Text.indexOf(QLatin1Char('"'), at + 2);
    if (closing < 0) break;
    // For a@"yyyy"b the stamp starts at 1 and its closing quote is at 7, so the pattern is the 4
    // characters from 3 and the token the 7 characters from 1, quotes included.
    const QString pattern = Text.mid(at + 2, closing - at - 2);
    const QString token = Text.mid(at, closing - at + 1);
    const QString stamp = FormatDateTime(pattern.isEmpty() ? QStringLiteral("c") : pattern, Now());
    Text = ReplaceAllText(Text, token, stamp);
  }
  return Text;
}

}  // namespace

QString NewInformationSourceGuid() { return QLatin1Char('{') + NewGuidNoBraces() + QLatin1Char('}'); }

// --- TISLink ---------------------------------------------------------------------------

QString TISLink::TranslatedLinkParameter() const {
  QString text = FLinkParameter;
  // References are translated before the stamps, so a stamp that is present only after that
  // translation is still replaced by the date.
  TQvInformationSource* set = FOwner ? FOwner->Owner() : nullptr;
  if (set && set->DataCase()) text = TranslateVariables(text, set->DataCase());
  return TranslateDateStamps(text);
}

// --- TISGroup --------------------------------------------------------------------------

TISGroup::~TISGroup() = default;

void TISGroup::SetText(const QString& value) {
  // An unchanged text returns early and spares the sort. After a real change the group may sit at
  // another index in its owner, but pointers to it stay good because the list holds pointers, not
  // the groups themselves.
  if (value == FText) return;
  FText = value;
  if (FOwner) FOwner->SortGroups();
}

TISLink* TISGroup::AddISLink(const QString& AGUID) {
  // The link has its own allocation, so the returned pointer survives later growth of the list.
  // Whether the GUID is already in use is not checked.
  auto link = std::make_unique<TISLink>(this);
  link->SetGUID(AGUID.isEmpty() ? NewInformationSourceGuid() : AGUID);
  FISLinkList.push_back(std::move(link));
  return FISLinkList.back().get();
}

TISLink* TISGroup::AddCopyOfISLink(const TISLink* ALink) {
  // A null ALink yields an empty link with a new GUID, and so does the GUID part when ALink has
  // none. The run state, IsCurrent and TriggeredBy, is not copied and starts at its defaults.
  TISLink* link = AddISLink(ALink ? ALink->GUID() : QString());
  if (!ALink) return link;
  link->SetLinkParameter(ALink->LinkParameter());
  link->SetDescription(ALink->Description());
  link->SetLinkType(ALink->LinkType());
  link->SetSourceType(ALink->SourceType());
  link->SetSourceName(ALink->SourceName());
  link->SetSourceParameter(ALink->SourceParameter());
  return link;
}

void TISGroup::ClearLinks() { FISLinkList.clear(); }

void TISGroup::DeleteISLink(int Index) {
  if (Index < 0 || Index >= ISLinkCount()) return;
  FISLinkList.erase(FISLinkList.begin() + Index);
}

void TISGroup::DeleteISLink(TISLink* ALink) {
  for (int i = 0; i < ISLinkCount(); ++i)
    if (FISLinkList[i].get() == ALink) {
      DeleteISLink(i);
      // The loop must end here, since the erase has shortened the list and destroyed the link
      // ALink points to.
      return;
    }
}

TISLink* TISGroup::GetISLink(int Index) const {
  return Index >= 0 && Index < ISLinkCount() ? FISLinkList[Index].get() : nullptr;
}

// --- TQvInformationSource ----------------------------------------------------------

TQvInformationSource::TQvInformationSource() = default;

TQvInformationSource::~TQvInformationSource() { FreeGroupsAndSources(); }

void TQvInformationSource::SetModelName(const QString& value) {
  // A folder in the value is logged but not refused; the name is still cut out of it. Initialize
  // passes its full path and so takes this route as well.
  if (HasFolder(value))
    GlobalLog->AddLogFmt(ltImportant, QStringLiteral("Just the modelname, path %s in property directory please"),
                         {value});
  FModelName = BareName(value);
}

void TQvInformationSource::Initialize(const QString& FileName) {
  // While this is false SortGroups does nothing, so the groups added during loading keep their
  // order and are sorted once at the end. If the path is refused below, the set stays
  // uninitialized.
  FInitialized = false;
  if (!HasFolder(FileName)) throw Exception(QStringLiteral("Full path expected!"));
  SetModelName(FileName);
  // For "C:\m\intake" the folder becomes "C:/m" plus a separator and the name "intake"; the two
  // are joined again for the file name.
  FDirectory = WithTrailingBackslash(QFileInfo(NativeSeparators(FileName)).path());
  GlobalLog->AddLog(ltDebug, QStringLiteral("Infosources: Loading model"));
  const QString file = FDirectory + FModelName + QStringLiteral(".mdlis");
  if (QFileInfo::exists(file))
    LoadInfoSourceFile(file, this);
  else
    GlobalLog->AddLogFmt(ltStandard, QStringLiteral(" cannot find InformationSource-file; '%s'"), {file});
  FInitialized = true;
  GlobalLog->AddLog(ltDebug, QStringLiteral("InfoSoures: Loaded model"));
  SortGroups();
  GlobalLog->AddLog(ltDebug, QStringLiteral("InfoSoures: groups loaded"));
}

void TQvInformationSource::Finalize(bool PleaseSave) {
  // Saving has to come before the release, or an empty set would be written over the stored one.
  if (PleaseSave) Save();
  FreeGroupsAndSources();
}

void TQvInformationSource::FreeGroupsAndSources() {
  // The run list only refers to links of the groups.
  FRunList.clear();
  // Cleared together with the run list before the groups go, because neither owns what it points
  // to.
  FCurrentGroup = nullptr;
  FISGroupList.clear();
  FISSourceList.clear();
}

void TQvInformationSource::Save() {
  // SetDirectory stores its value as given, so the separator is ensured again before the name is
  // joined on.
  SaveInfoSourceFile(WithTrailingBackslash(FDirectory) + FModelName + QStringLiteral(".mdlis"), this);
}

void TQvInformationSource::SaveXML() {
  SaveInfoSourceXml(WithTrailingBackslash(FDirectory) + FModelName + QStringLiteral(".xmlis"), this);
}

bool TQvInformationSource::LoadXML() {
  // The old content is dropped before the file is opened, so it is gone even when the read fails.
  FreeGroupsAndSources();
  return LoadInfoSourceXml(WithTrailingBackslash(FDirectory) + FModelName + QStringLiteral(".xmlis"), this);
}

TISGroup* TQvInformationSource::AddISGroup(const QString& AGroupID) {
  auto group = std::make_unique<TISGroup>(this);
  group->SetGUID(AGroupID.isEmpty() ? NewInformationSourceGuid() : AGroupID);
  // The pointer is taken before the move and the sort: afterwards the new group need not be the
  // last one in the list.
  TISGroup* added = group.get();
  FISGroupList.push_back(std::move(group));
  SortGroups();
  return added;
}

TISSource* TQvInformationSource::AddISSource() {
  FISSourceList.push_back(std::make_unique<TISSource>());
  return FISSourceList.back().get();
}

void TQvInformationSource::DeleteISGroup(int Index) {
  if (Index < 0 || Index >= ISGroupCount()) return;
  TISGroup* group = FISGroupList[Index].get();
  if (FCurrentGroup == group) FCurrentGroup = nullptr;
  // This must run before the erase, because the test reads the owner through the links, and those
  // are destroyed with the group.
  FRunList.removeIf([group](const QPair<QString, TISLink*>& entry) { return entry.second->ISGroup() == group; });
  FISGroupList.erase(FISGroupList.begin() + Index);
}

void TQvInformationSource::DeleteISGroup(TISGroup* AGroup) {
  if (FCurrentGroup == AGroup) FCurrentGroup = nullptr;
  // A group that is not in the list gives index -1, which the other overload ignores.
  DeleteISGroup(IndexOfGroup(AGroup));
}

void TQvInformationSource::DeleteISSource(int Index) {
  if (Index < 0 || Index >= ISSourceCount()) return;
  FISSourceList.erase(FISSourceList.begin() + Index);
}

TISGroup* TQvInformationSource::GetISGroup(int Index) const {
  return Index >= 0 && Index < ISGroupCount() ? FISGroupList[Index].get() : nullptr;
}

TISSource* TQvInformationSource::GetISSource(int Index) const {
  return Index >= 0 && Index < ISSourceCount() ? FISSourceList[Index].get() : nullptr;
}

TISLink* TQvInformationSource::GetRunLink(int Index) const {
  return Index >= 0 && Index < RunLinkCount() ? FRunList.at(Index).second : nullptr;
}

QString TQvInformationSource::GetRunLinkText(int Index) const {
  return Index >= 0 && Index < RunLinkCount() ? FRunList.at(Index).first : QString();
}

int TQvInformationSource::IndexOfGroup(const TISGroup* AGroup) const {
  for (int i = 0; i < ISGroupCount(); ++i)
    if (FISGroupList[i].get() == AGroup) return i;
  return -1;
}

QStringList TQvInformationSource::GroupGUIDS() const {
  QStringList guids;
  for (const auto& group : FISGroupList) guids << group->GUID();
  return guids;
}

TISSource* TQvInformationSource::GetISSourceByType(TSourceType AType) const {
  for (const auto& source : FISSourceList)
    if (source->SourceType() == AType) return source.get();
  return nullptr;
}

void TQvInformationSource::AllGroups(QStringList& AList) const {
  AList.clear();
  for (const auto& group : FISGroupList) AList << group->Text();
}

void TQvInformationSource::CurrentGroupLinkList(QStringList& AList) const {
  AList.clear();
  if (!FCurrentGroup) return;
  for (int i = 0; i < FCurrentGroup->ISLinkCount(); ++i) AList << FCurrentGroup->GetISLink(i)->Description();
}

TISGroup* TQvInformationSource::SelectGroup(const QString& AGroupID) {
  for (const auto& group : FISGroupList)
    if (group->GUID().compare(AGroupID, Qt::CaseInsensitive) == 0) {
      FCurrentGroup = group.get();
      return FCurrentGroup;
    }
  return nullptr;
}

TISGroup* TQvInformationSource::RunGroup(const QString& AGroupID, int InterfaceIndex, bool IsCurrent) {
  // Collecting a group also makes it the current one; an unknown GUID leaves both the current
  // group and the run list alone.
  TISGroup* group = SelectGroup(AGroupID);
  if (!group) return nullptr;
  for (int i = 0; i < group->ISLinkCount(); ++i) {
    TISLink* link = group->GetISLink(i);
    link->SetTriggeredBy(InterfaceIndex);
    // The translated text is stored with the entry as its key, so the list keeps the wording of
    // the moment of collection.
    const QString key = FDataCase ? TranslateVariables(link->Description(), FDataCase) : link->Description();
    const bool listed = std::any_of(FRunList.cbegin(), FRunList.cend(), [&key](const QPair<QString, TISLink*>& entry) {
      return entry.first.compare(key, Qt::CaseInsensitive) == 0;
    });
    // With "Help" and "HELP" the first link is listed and the second is not, yet both get their
    // TriggeredBy and IsCurrent set.
    if (!listed) FRunList.append({key, link});
    link->SetIsCurrent(IsCurrent);
  }
  return group;
}

void TQvInformationSource::ExecuteLink(const TISLink* ALink) {
  if (!ALink) return;
  switch (ALink->SourceType()) {
    case stInternet:
    case stCDRom:
    case stInternetEmbedded:
      ShellOpen(ALink->TranslatedLinkParameter());
      return;
    case stFreeText:
      // The pair \r\n stands first in the pattern so that it counts as one line break; otherwise
      // an empty line would appear between the two characters.
      EngineUI().ShowMessageLines(QStringLiteral("Information"),
                                  ALink->TranslatedLinkParameter().split(QRegularExpression(QStringLiteral("\r\n|\r|\n"))));
      return;
  }
  // Reached for a value outside the four types, which is possible because the ordinal can come
  // from a stored file.
  throw Exception(QStringLiteral("TQvInformationSource.ExecuteLink: Sorry, not implemented"));
}

void TQvInformationSource::SortGroups() {
  if (!FInitialized) return;
  // The comparison is not a strict ordering: a stable sort keeps it sane.
  std::stable_sort(FISGroupList.begin(), FISGroupList.end(), [](const auto& a, const auto& b) {
    return CompareTextValues(a->Text(), b->Text(), FormatSettings()) < 0;
  });
}
