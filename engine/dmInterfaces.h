#pragma once
// The interface dispatcher: answers the interpreter's requests for data by
// running the interface group that holds the requested item. It builds the
// list of groups that share the screen, lets each interface's generator show
// a control or answer by itself, takes the answers back when the user moves
// on, and runs the interfaces that act after the wait or when the interview
// stops.
#include <QList>
#include <QString>
#include <memory>
#include <vector>

#include "uInterface.h"
#include "uInterfacesClass.h"

class TData;
class TDataCase;
class TGroup;
class TmodGroups;
class TQvInformationSource;

// One group on the current screen.
class TGroupExtender {
 public:
  TGroupExtender(TGroup* Group, int Iteration, int Height) : FIteration(Iteration), FTop(Height), FGroup(Group) {}
  int Iteration() const { return FIteration; }
  // The group's height on the screen.
  int Height() const { return FTop; }
  TGroup* Group() const { return FGroup; }

 private:
  int FIteration;
  int FTop;
  TGroup* FGroup;
};

class TmodInterfaces {
 public:
  TmodInterfaces();
  ~TmodInterfaces();
  TmodInterfaces(const TmodInterfaces&) = delete;
  TmodInterfaces& operator=(const TmodInterfaces&) = delete;

  TmodGroups* modGroups() const { return FModGroups; }
  void SetmodGroups(TmodGroups* value) { FModGroups = value; }

  // Shows or answers the group of DataNode (nullptr: of the current node's
  // current item, or Group when that is given); Group receives the group.
  // Errors 2007, 2002, 2008.
  TInterfaceRequest GetData(TDataCase* DataCase, TData* DataNode, TGroup*& Group);
  // Runs the interfaces that act after the user answered. Errors 2006,
  // 2005, 2003; "cannot continue" when one fails.
  void GetDataAfterWait(TDataCase* DataCase, TData* DataNode, TGroup*& Group);
  // Checks and stores the answers of the shown group; the check messages,
  // each after a line break (empty when all are valid).
  QString DataReady(TDataCase* DataCase, TGroup* Group, bool GoingBack, bool IsStopping);
  // Runs every write-on-stop interface of the groups in the case's path.
  void ExecuteWriteOnStop(TDataCase* DataCase);
  // Clears the output controls of a group's screen.
  void ClearOutput(TGroup* Group);

  // The groups on the current screen, in screen order.
  const std::vector<std::unique_ptr<TGroupExtender>>& GroupList() const { return FGrouplist; }

  // The model's information sources, owned once handed over (nullptr: none).
  // Every screen drawn empties its run list and collects the links of the
  // screen's interfaces.
  TQvInformationSource* InfoSource() const { return FInfoSource.get(); }
  // Replaces (and frees) the set held before.
  void SetInfoSource(std::unique_ptr<TQvInformationSource> value);

  // The environment becomes current when the model defines it; otherwise
  // "default" when the model defines none, else the model's first.
  void SelectEnvironment(const QString& Environment);
  const QString& CurrentEnvironment() const { return FCurrentEnvironment; }
  void SetCurrentEnvironment(const QString& value) { FCurrentEnvironment = value; }
  TScreenMode ScreenMode() const { return FScreenMode; }
  bool ReturnDefaults() const { return FReturnDefaults; }
  void SetReturnDefaults(bool value) { FReturnDefaults = value; }
  bool LastGroupHasInputs() const { return FLastGroupHasInputs; }
  bool Proceeding() const { return FProceeding; }
  void SetProceeding(bool value) { FProceeding = value; }
  bool IsWin32() const { return FIsWin32; }
  void SetIsWin32(bool value) { FIsWin32 = value; }
  bool JustUI() const { return FJustUI; }
  void SetJustUI(bool value) { FJustUI = value; }

 private:
  void AddExtender(TGroup* Group, int Iteration);
  TInterfaceRequest RunGroup(TDataCase* DataCase, const TGroupExtender& Extender, bool IsCurrent);
  // Whether an interface's read/write type lets it run now.
  bool NeedsToRun(const TInterface* AInterface) const;
  static bool IsScreenType(TInterfaceType Type);
  QString Location(TDataCase* DataCase) const;

  TmodGroups* FModGroups = nullptr;
  std::vector<std::unique_ptr<TGroupExtender>> FGrouplist;
  TInterfaceTypes FScreenPaintAgain{itWin32, itHTML, itGrid};
  QString FCurrentEnvironment = QStringLiteral("default");
  std::unique_ptr<TQvInformationSource> FInfoSource;
  TScreenMode FScreenMode = smClear;
  bool FReturnDefaults = false;
  bool FLastGroupHasInputs = false;
  bool FProceeding = false;
  bool FIsWin32 = false;
  bool FJustUI = false;
};
