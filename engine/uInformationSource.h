#pragma once
// A model's information sources at run time: help links (web pages, free
// texts, documents) arranged in groups. Each interface of a model names the
// group it belongs to; while a screen is drawn, the links of its interfaces'
// groups are collected in a run list, which the host shows beside the
// interview and opens on a click.
#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>
#include <memory>
#include <vector>

class TDataCase;
class TISGroup;
class TQvInformationSource;

// How a link is opened (ordinals are stored in the files, which may hold
// one this program does not know).
enum TSourceType : int { stInternet, stFreeText, stCDRom, stInternetEmbedded };
// Who a link is meant for; stored and copied, never used to select links.
enum TISLinkType : int { iltDeveloper, iltExpert, iltUser };

// A source the links come from; stored and saved with the set only.
class TISSource {
 public:
  TSourceType SourceType() const { return FSourceType; }
  void SetSourceType(TSourceType value) { FSourceType = value; }
  const QString& SourceParameters() const { return FSourceParameters; }
  void SetSourceParameters(const QString& value) { FSourceParameters = value; }
  const QString& Description() const { return FDescription; }
  void SetDescription(const QString& value) { FDescription = value; }
  double Version() const { return FVersion; }
  void SetVersion(double value) { FVersion = value; }

 private:
  TSourceType FSourceType = stInternet;
  QString FSourceParameters;
  QString FDescription;
  double FVersion = 0;
};

class TISLink {
 public:
  explicit TISLink(TISGroup* AOwner) : FOwner(AOwner) {}

  TISGroup* ISGroup() const { return FOwner; }
  // What is opened (see TranslatedLinkParameter).
  const QString& LinkParameter() const { return FLinkParameter; }
  void SetLinkParameter(const QString& value) { FLinkParameter = value; }
  // The text shown in the run list.
  const QString& Description() const { return FDescription; }
  void SetDescription(const QString& value) { FDescription = value; }
  TISLinkType LinkType() const { return FLinkType; }
  void SetLinkType(TISLinkType value) { FLinkType = value; }
  const QString& SourceParameter() const { return FSourceParameter; }
  void SetSourceParameter(const QString& value) { FSourceParameter = value; }
  TSourceType SourceType() const { return FSourceType; }
  void SetSourceType(TSourceType value) { FSourceType = value; }
  const QString& GUID() const { return FGUID; }
  void SetGUID(const QString& value) { FGUID = value; }
  const QString& SourceName() const { return FSourceName; }
  void SetSourceName(const QString& value) { FSourceName = value; }
  // Last collected for the current group.
  bool IsCurrent() const { return FIsCurrent; }
  void SetIsCurrent(bool value) { FIsCurrent = value; }
  // The Index of the interface that last collected the link.
  int TriggeredBy() const { return FTriggeredBy; }
  void SetTriggeredBy(int value) { FTriggeredBy = value; }

  // LinkParameter with the case's references translated (when the set has a
  // case) and every date stamp @"pattern" replaced by the current time in
  // that pattern (an empty pattern gives the "c" form). A stamp without its
  // closing quote ends the translation; the rest stays as written.
  QString TranslatedLinkParameter() const;

 private:
  TISGroup* FOwner;
  QString FLinkParameter;
  QString FDescription;
  TISLinkType FLinkType = iltDeveloper;
  QString FSourceParameter;
  TSourceType FSourceType = stInternet;
  QString FGUID;
  QString FSourceName;
  bool FIsCurrent = false;
  int FTriggeredBy = 0;
};

class TISGroup {
 public:
  explicit TISGroup(TQvInformationSource* AOwner) : FOwner(AOwner) {}
  ~TISGroup();
  TISGroup(const TISGroup&) = delete;
  TISGroup& operator=(const TISGroup&) = delete;

  TQvInformationSource* Owner() const { return FOwner; }
  // The group's title ("New" at creation).
  const QString& Text() const { return FText; }
  // A different text re-sorts the owner's groups at once.
  void SetText(const QString& value);
  const QString& SourceName() const { return FSourceName; }
  void SetSourceName(const QString& value) { FSourceName = value; }
  // The identifier the interfaces refer to.
  const QString& GUID() const { return FGUID; }
  void SetGUID(const QString& value) { FGUID = value; }

  // A new link owned by the group, appended; an empty GUID gets a new one.
  TISLink* AddISLink(const QString& AGUID);
  // A new link with the texts, types and GUID of ALink.
  TISLink* AddCopyOfISLink(const TISLink* ALink);
  void ClearLinks();
  // Nothing happens outside the list or for a link of another group.
  void DeleteISLink(int Index);
  void DeleteISLink(TISLink* ALink);
  // nullptr outside the list.
  TISLink* GetISLink(int Index) const;
  int ISLinkCount() const { return static_cast<int>(FISLinkList.size()); }

 private:
  TQvInformationSource* FOwner;
  QString FText = QStringLiteral("New");
  QString FSourceName;
  std::vector<std::unique_ptr<TISLink>> FISLinkList;
  QString FGUID;
};

class TQvInformationSource {
 public:
  TQvInformationSource();
  ~TQvInformationSource();
  TQvInformationSource(const TQvInformationSource&) = delete;
  TQvInformationSource& operator=(const TQvInformationSource&) = delete;

  // Loads "<folder>/<model>.mdlis" for the model's full path without
  // extension (a missing file is logged and leaves the set empty; a damaged
  // one is logged and read as far as it goes). Groups already in the set
  // stay. Raises "Full path expected!" for a name without a folder.
  void Initialize(const QString& FileName);
  // Save first when PleaseSave; then every group and source is freed.
  void Finalize(bool PleaseSave);
  // Directory + ModelName + ".mdlis" / ".xmlis"; errors are shown and logged.
  void Save();
  void SaveXML();
  // Frees every group and source and reads Directory + ModelName + ".xmlis";
  // false when it holds no information element or another version.
  bool LoadXML();

  // A new group "New" under AGroupID (an empty one gets a new GUID).
  TISGroup* AddISGroup(const QString& AGroupID);
  TISSource* AddISSource();
  void DeleteISGroup(int Index);
  void DeleteISGroup(TISGroup* AGroup);
  void DeleteISSource(int Index);
  // nullptr outside the lists.
  TISGroup* GetISGroup(int Index) const;
  TISSource* GetISSource(int Index) const;
  TISLink* GetRunLink(int Index) const;
  // The run list's key of an entry (the link's translated description).
  QString GetRunLinkText(int Index) const;
  int ISGroupCount() const { return static_cast<int>(FISGroupList.size()); }
  int ISSourceCount() const { return static_cast<int>(FISSourceList.size()); }
  int RunLinkCount() const { return static_cast<int>(FRunList.size()); }
  int IndexOfGroup(const TISGroup* AGroup) const;
  // The groups' GUIDs in display order.
  QStringList GroupGUIDS() const;
  // The first source of that type; nullptr.
  TISSource* GetISSourceByType(TSourceType AType) const;
  // Every group's text / the descriptions of CurrentGroup's links.
  void AllGroups(QStringList& AList) const;
  void CurrentGroupLinkList(QStringList& AList) const;

  // The group with that GUID (any letter case), made current; nullptr (the
  // current group then stays).
  TISGroup* SelectGroup(const QString& AGroupID);
  // Appends the group's links to the run list (a description already listed,
  // in any letter case, is not listed again); nullptr for an unknown group.
  TISGroup* RunGroup(const QString& AGroupID, int InterfaceIndex, bool IsCurrent);
  void ClearRunList() { FRunList.clear(); }
  // Opens a link: a web address, document or file through the opener, free
  // text in the engine's message window. nullptr does nothing; another
  // source type raises "Sorry, not implemented".
  void ExecuteLink(const TISLink* ALink);
  // Orders the groups by text (CompareTextValues); only when Initialized.
  void SortGroups();

  const QString& ModelName() const { return FModelName; }
  // Keeps only the name, without folder and extension.
  void SetModelName(const QString& value);
  TISGroup* CurrentGroup() const { return FCurrentGroup; }
  void SetCurrentGroup(TISGroup* value) { FCurrentGroup = value; }
  double Version() const { return FVersion; }
  void SetVersion(double value) { FVersion = value; }
  // When set, descriptions and parameters get the case's references translated.
  TDataCase* DataCase() const { return FDataCase; }
  void SetDataCase(TDataCase* value) { FDataCase = value; }
  bool Initialized() const { return FInitialized; }
  void SetInitialized(bool value) { FInitialized = value; }
  // The model's folder with a trailing separator.
  const QString& Directory() const { return FDirectory; }
  void SetDirectory(const QString& value) { FDirectory = value; }

 private:
  void FreeGroupsAndSources();

  std::vector<std::unique_ptr<TISGroup>> FISGroupList;
  std::vector<std::unique_ptr<TISSource>> FISSourceList;
  QString FModelName;
  TISGroup* FCurrentGroup = nullptr;
  double FVersion = 0;
  QList<QPair<QString, TISLink*>> FRunList;
  TDataCase* FDataCase = nullptr;
  bool FInitialized = false;
  QString FDirectory;
};

// "{" + a new GUID + "}": the identifier of a new group or link.
QString NewInformationSourceGuid();
