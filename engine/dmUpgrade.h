#pragma once
// Carrying a case over to a newer version of its model. The case's file
// structures are not converted: the old answers are replayed through the
// current model, question by question, for as long as the old case holds an
// answer to what the model asks; the result is saved over the case file.
#include <QString>
#include <QStringList>
#include <memory>
#include <vector>

#include "uDataCase.h"

class TmodEngine;
class TmodGroups;
class TmodInterfaces;
class TPathItem;
class TStateIOStream;

// "key=value" of a header list of LoadMetaData; empty when missing.
QString MetaDataValue(const QStringList& List, const QString& Key);
// The version of a model file. Raises "Cannot convert from old technical
// version." when its layout is not the current one.
QString ReadModelVersion(TStateIOStream& Stream, const QString& FileName);

// An old persistent jump-list entry by name, kept while the old groups are
// gone.
class TJumpListCarrier {
 public:
  int Iteration() const { return FIteration; }
  void SetIteration(int value) { FIteration = value; }
  const QString& GroupName() const { return FGroupName; }
  void SetGroupName(const QString& value) { FGroupName = value; }
  const QString& OrgJumplistText() const { return FOrgJumplistText; }
  void SetOrgJumplistText(const QString& value) { FOrgJumplistText = value; }
  const QString& Caption() const { return FCaption; }
  void SetCaption(const QString& value) { FCaption = value; }

 private:
  int FIteration = 0;
  QString FGroupName;
  QString FOrgJumplistText;
  QString FCaption;
};

class TUpgradeEngine {
 public:
  // The modules linked as the facade links them, with the built-in methods
  // registered (the case's Updating flag keeps their side effects off). No
  // generator is registered: the replay never shows a screen.
  TUpgradeEngine();
  ~TUpgradeEngine();
  TUpgradeEngine(const TUpgradeEngine&) = delete;
  TUpgradeEngine& operator=(const TUpgradeEngine&) = delete;

  // Replays the case file through the current model file of the module in
  // Directory and saves the result over it. Loading failures raise and leave
  // the file as it was; a failing replay is logged ("Engine failed.."), the
  // old file is copied to "<case file>.bak" and what was replayed is saved.
  void Upgrade(const QString& Directory, const QString& ModuleName, const QString& Environment,
               const QString& CasusFileName);

  const TMethodCallingHomeEvent& OnMethodCallingHome() const { return FOnMethodCallingHome; }
  void SetOnMethodCallingHome(TMethodCallingHomeEvent value) { FOnMethodCallingHome = std::move(value); }
  const QString& PersistentDocumentFolder() const { return FPersistentDocumentFolder; }
  void SetPersistentDocumentFolder(const QString& value) { FPersistentDocumentFolder = value; }

 private:
  void UpgradeThroughStream(const QString& Environment);
  std::vector<TJumpListCarrier> PersistentCarriers(TDataCase* OldCase) const;
  void CopyCaseState(TDataCase* OldCase);
  // Whether the item is shown by a label (recomputed, not carried over).
  bool IsLabelItem(const TData* Data) const;
  void ReplayPath();
  // The old path item's answers of the asked item's node go into the new
  // case; false when the replay must end here.
  bool ConsumeNode(TNode* Node, TData* Asked, int Marker);
  void RebuildPersistentJumpList(const std::vector<TJumpListCarrier>& Carriers);
  void BackUpCaseFile(const QString& FileName) const;

  std::unique_ptr<TmodInterfaces> FModInterfaces;
  std::unique_ptr<TmodEngine> FModEngine;
  std::unique_ptr<TmodGroups> FModGroups;
  std::unique_ptr<TStateIOStream> FModStateIO;
  TDataCase* FDataCase = nullptr;
  // The old case's path, consumed by the replay.
  std::vector<std::unique_ptr<TPathItem>> FPathlist;
  TMethodCallingHomeEvent FOnMethodCallingHome;
  QString FPersistentDocumentFolder;
};

// Upgrades a case file with a TUpgradeEngine of its own.
void UpgradeCase(const QString& PersistentDocumentFolder, const TMethodCallingHomeEvent& OnMethodCallingHome,
                 const QString& Directory, const QString& ModuleName, const QString& CasusFileName,
                 const QString& Environment);
