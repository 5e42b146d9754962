#pragma once
// Interfaces and interface groups of a model. An interface is one element of
// the dialogue with the outside world (a question or label on a screen, a
// database, XML, fixed or SOAP source, a workflow step, a matrix, e-mail); a
// group is the set of interfaces handled together: one interview screen or
// one automatic step.
#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>
#include <memory>
#include <vector>

#include "uData.h"
#include "uFontX.h"

class TDataCase;
class TGraph;
class TNode;

enum TInterfaceType {
  itWin32, itHTML, itDatabase, itText, itFixed, itXML, itWorkflow, itMatchingMatrix,
  itMatchingResult, itEmail, itSOAP, itGrid, itSOAPServer
};
constexpr int kInterfaceTypeCount = itSOAPServer + 1;
// "win32", "html", "database", "textoutput", "fixed", "xmlfile", "workflow",
// "matchingmatrix", "matchingmatrixresult", "email", "soap", "grid", "soapserver".
QString InterfaceTypeName(TInterfaceType type);

// A set of interface types held in 16 bits (bit n = type n).
class TInterfaceTypes {
 public:
  constexpr TInterfaceTypes() = default;
  constexpr TInterfaceTypes(std::initializer_list<TInterfaceType> types) {
    for (TInterfaceType t : types) FBits = quint16(FBits | (1u << t));
  }
  constexpr bool Contains(TInterfaceType t) const { return (FBits >> t) & 1u; }
  constexpr void Include(TInterfaceType t) { FBits = quint16(FBits | (1u << t)); }
  constexpr void Exclude(TInterfaceType t) { FBits = quint16(FBits & ~(1u << t)); }
  constexpr quint16 Bits() const { return FBits; }
  static constexpr TInterfaceTypes FromBits(quint16 bits) {
    TInterfaceTypes set;
    set.FBits = bits;
    return set;
  }
  constexpr bool operator==(const TInterfaceTypes&) const = default;

 private:
  quint16 FBits = 0;
};
int InterfaceTypesToInt(TInterfaceTypes types);
// Bits above 15 are ignored.
TInterfaceTypes IntToInterfaceTypes(int value);

enum TRWType { rwWrite, rwRead, rwReadOnce, rwReadFirst, rwWriteOnStop, rwWriteOnLock };
enum TScreenMode { smClear, smAddBottom, smAddTop, smXXXFixed, smXXXInsert };
enum TMediaInterfaceComp { mcNone, mcJPG, mcBMP, mcGIF, mcAVI };
enum TGridFieldType {
  gftLabel, gftMemo, gftEdit, gftNumerical, gftRadioButton, gftCheckBox, gftDate, gftLinkLabel, gftCombobox
};
// "Label", "Memo", "Edit", "Numerical", "RadioButton", "CheckBox",
// "DatetimePicker", "LinkLabel", "Combobox".
QString GridFieldTypeName(TGridFieldType type);

// The base of every interface kind.
class TInterface {
 public:
  TInterface();
  virtual ~TInterface();
  TInterface(const TInterface&) = delete;
  TInterface& operator=(const TInterface&) = delete;

  // The class's name as the model file stores it ("TUIInterface", ...).
  virtual QString ClassName() const { return QStringLiteral("TInterface"); }

  int Index() const { return FIndex; }
  void SetIndex(int value);
  TInterfaceType InterfaceType() const { return FInterfaceType; }
  void SetInterfaceType(TInterfaceType value);
  TData* Data() const { return FData; }
  void SetData(TData* value);
  const QString& Name() const { return FName; }
  void SetName(const QString& value);
  // The component that presents it (for screen interfaces the generator's
  // name, such as "label").
  const QString& InterfaceComp() const { return FInterfaceComp; }
  void SetInterfaceComp(const QString& value);
  TDataCase* DataCase() const { return FDataCase; }
  void SetDataCase(TDataCase* value) { FDataCase = value; }
  int Preference() const { return FPreference; }
  void SetPreference(int value);
  // Source index of the bound variable; -1 for none.
  int DataIndex() const { return FDataIndex; }
  void SetDataIndex(int value) { FDataIndex = value; }
  int NodeIndex() const { return FNodeIndex; }
  void SetNodeIndex(int value) { FNodeIndex = value; }
  int GraphIndex() const { return FGraphIndex; }
  void SetGraphIndex(int value) { FGraphIndex = value; }
  const QString& Bron() const { return FBron; }
  void SetBron(const QString& value);
  const QString& Elements() const { return FElements; }
  void SetElements(const QString& value);
  TRWType RWType() const { return FRWType; }
  void SetRWType(TRWType value);
  const QString& InformationSourceID() const { return FInformationSourceID; }
  void SetInformationSourceID(const QString& value) { FInformationSourceID = value; }
  bool ExecuteAfterWait() const { return FExecuteAfterWait; }
  void SetExecuteAfterWait(bool value) { FExecuteAfterWait = value; }
  const QString& Extra() const { return FExtra; }
  void SetExtra(const QString& value) { FExtra = value; }
  const QString& FullName() const { return FFullName; }
  void SetFullName(const QString& value) { FFullName = value; }
  int Iteration() const { return FIteration; }
  void SetIteration(int value) { FIteration = value; }
  bool Changed() const { return FChanged; }
  void SetChanged(bool value) { FChanged = value; }

  // Environments in which the interface applies.
  void AddEnvironment(const QString& Environment);  // no duplicates
  bool HasEnvironment(const QString& Environment) const;
  void RemoveEnvironment(const QString& Environment);
  int EnvironmentCount() const { return FEnvironmentlist.size(); }
  QString GetEnvironment(int Index) const { return FEnvironmentlist.value(Index); }
  const QStringList& Environmentlist() const { return FEnvironmentlist; }

 protected:
  bool FChanged = false;

 private:
  int FIndex = 0;
  TInterfaceType FInterfaceType = itWin32;
  TData* FData = nullptr;
  QString FName;
  QString FInterfaceComp;
  TDataCase* FDataCase = nullptr;
  int FPreference = 0;
  int FDataIndex = -1;
  int FNodeIndex = -1;
  int FGraphIndex = -1;
  QString FBron;
  QString FElements;
  TRWType FRWType = rwRead;
  QStringList FEnvironmentlist;
  QString FInformationSourceID;
  bool FExecuteAfterWait = false;
  QString FExtra;
  QString FFullName;
  int FIteration = 0;
};

// A screen element: position, size, text, style and optional media.
class TUIInterface : public TInterface {
 public:
  QString ClassName() const override { return QStringLiteral("TUIInterface"); }

  int Top() const { return FTop; }
  // A top above 3500 is logged and replaced by 50.
  void SetTop(int value);
  int Left() const { return FLeft; }
  void SetLeft(int value);
  int Height() const { return FHeight; }
  // A height above 2500 is logged and replaced by 125.
  void SetHeight(int value);
  int Width() const { return FWidth; }
  void SetWidth(int value);
  const QString& Hint() const { return FHint; }
  void SetHint(const QString& value);
  const QString& Text() const { return FText; }
  void SetText(const QString& value);
  // The style (a font of the model, not owned); StyleIndex follows it.
  TFontX* Style() const { return FStyle; }
  void SetStyle(TFontX* value);
  int StyleIndex() const { return FStyleIndex; }
  void SetStyleIndex(int value);
  TMediaInterfaceComp MediaType() const { return FMediaType; }
  void SetMediaType(TMediaInterfaceComp value) { FMediaType = value; }
  bool MediaLoaded() const { return FMediaLoaded; }
  const QString& MediaName() const { return FMediaName; }
  void SetMediaName(const QString& value) { FMediaName = value; }
  // The media bytes; nullptr when none is held.
  const QByteArray* Media() const { return FHasMedia ? &FMedia : nullptr; }
  void SetMedia(const QByteArray& AMedia, TMediaInterfaceComp MediaType);
  // Drops the held media and returns an empty buffer to fill.
  QByteArray& NewMedia();
  // A pure control: no data bound.
  bool IsJustControl() const { return Data() == nullptr; }

 private:
  int FTop = 0;
  int FLeft = 0;
  int FHeight = 0;
  int FWidth = 0;
  QString FHint;
  QString FText;
  QByteArray FMedia;
  bool FHasMedia = false;
  TFontX* FStyle = nullptr;
  TMediaInterfaceComp FMediaType = mcNone;
  bool FMediaLoaded = false;
  int FStyleIndex = -1;
  QString FMediaName;
};

// One column of a grid.
class TGridItem {
 public:
  int ColumnWidth() const { return FColumnWidth; }
  void SetColumnWidth(int value) { FColumnWidth = value; }
  TGridFieldType GridFieldType() const { return FGridFieldType; }
  void SetGridFieldType(TGridFieldType value) { FGridFieldType = value; }
  const QString& ColumnName() const { return FColumnName; }
  void SetColumnName(const QString& value) { FColumnName = value; }
  const QString& DataName() const { return FDataName; }
  void SetDataName(const QString& value) { FDataName = value; }
  const QString& URL() const { return FURL; }
  void SetURL(const QString& value) { FURL = value; }
  TDataDescription* DataDescription() const { return FDataDescription.get(); }
  void SetDataDescription(std::shared_ptr<TDataDescription> value) { FDataDescription = std::move(value); }

 private:
  int FColumnWidth = 100;
  TGridFieldType FGridFieldType = gftLabel;
  QString FColumnName;
  QString FDataName;
  QString FURL;
  std::shared_ptr<TDataDescription> FDataDescription;
};

class TGridInterface : public TUIInterface {
 public:
  QString ClassName() const override { return QStringLiteral("TGridInterface"); }

  bool AddAllowed() const { return FAddAllowed; }
  void SetAddAllowed(bool value) { FAddAllowed = value; }
  bool ColumnNames() const { return FColumnNames; }
  void SetColumnNames(bool value) { FColumnNames = value; }
  bool DeleteAllowed() const { return FDeleteAllowed; }
  void SetDeleteAllowed(bool value) { FDeleteAllowed = value; }
  // A new column, appended.
  TGridItem* Add();
  void Clear() { FItems.clear(); }
  void Delete(int Index);  // ignored outside the list
  int Count() const { return static_cast<int>(FItems.size()); }
  TGridItem* GetItem(int Index) const;  // nullptr outside the list

 private:
  bool FAddAllowed = false;
  bool FColumnNames = false;
  bool FDeleteAllowed = false;
  std::vector<std::unique_ptr<TGridItem>> FItems;
};

class TFixedInterface : public TInterface {
 public:
  QString ClassName() const override { return QStringLiteral("TFixedInterface"); }
  const QString& Mapping() const { return FMapping; }
  void SetMapping(const QString& value) { FMapping = value; }

 private:
  QString FMapping;
};

class TEmailInterface : public TInterface {
 public:
  QString ClassName() const override { return QStringLiteral("TEmailInterface"); }
  const QString& ServerDescription() const { return FServerDescription; }
  void SetServerDescription(const QString& value) { FServerDescription = value; }

 private:
  QString FServerDescription;
};

class TXMLInterface : public TInterface {
 public:
  QString ClassName() const override { return QStringLiteral("TXMLInterface"); }
  const QString& XPath() const { return FXPath; }
  void SetXPath(const QString& value) { FXPath = value; }
  const QString& XMLSource() const { return FXMLSource; }
  void SetXMLSource(const QString& value) { FXMLSource = value; }

 private:
  QString FXPath;
  QString FXMLSource;
};

class TDBInterface : public TInterface {
 public:
  QString ClassName() const override { return QStringLiteral("TDBInterface"); }
  const QString& DBConnection() const { return FDBConnection; }
  void SetDBConnection(const QString& value);
  QStringList& SQL() { return FSQL; }
  const QStringList& SQL() const { return FSQL; }
  const QString& Filter() const { return FFilter; }
  void SetFilter(const QString& value) { FFilter = value; }

 private:
  QString FDBConnection;
  QStringList FSQL;
  QString FFilter;
};

class TMatrixInterface : public TInterface {
 public:
  TMatrixInterface() { SetExecuteAfterWait(true); }
  QString ClassName() const override { return QStringLiteral("TMatrixInterface"); }
  const QString& MatrixName() const { return FMatrixName; }
  void SetMatrixName(const QString& value) { FMatrixName = value; }

 private:
  QString FMatrixName;
};

class TMatrixResultInterface : public TInterface {
 public:
  QString ClassName() const override { return QStringLiteral("TMatrixResultInterface"); }
  int Ranking() const { return FRanking; }
  void SetRanking(int value) { FRanking = value; }

 private:
  int FRanking = 0;
};

// One outgoing edge of a workflow step.
class TWorkflowEdge {
 public:
  const QString& Condition() const { return FCondition; }
  void SetCondition(const QString& value) { FCondition = value; }
  const QString& Code() const { return FCode; }
  void SetCode(const QString& value) { FCode = value; }
  // Days.
  int Deadline() const { return FDeadline; }
  void SetDeadline(int value) { FDeadline = value; }
  const QString& Target() const { return FTarget; }
  void SetTarget(const QString& value) { FTarget = value; }
  const QString& DLMessage() const { return FDLMessage; }
  void SetDLMessage(const QString& value) { FDLMessage = value; }

 private:
  QString FCondition;
  QString FCode;
  int FDeadline = 0;
  QString FTarget;
  QString FDLMessage;
};

class TWorkFlowInterface : public TInterface {
 public:
  QString ClassName() const override { return QStringLiteral("TWorkFlowInterface"); }
  const QString& Code() const { return FCode; }
  void SetCode(const QString& value) { FCode = value; }
  const QString& Description() const { return FDescription; }
  void SetDescription(const QString& value) { FDescription = value; }
  const QString& Model() const { return FModel; }
  void SetModel(const QString& value) { FModel = value; }
  const QString& Roles() const { return FRoles; }
  void SetRoles(const QString& value) { FRoles = value; }
  const QString& States() const { return FStates; }
  void SetStates(const QString& value) { FStates = value; }
  // A new edge, appended.
  TWorkflowEdge* Add();
  int Count() const { return static_cast<int>(FConditonList.size()); }
  void Delete(int Index);  // ignored outside the list
  void Clear() { FConditonList.clear(); }
  TWorkflowEdge* GetEdges(int Index) const;  // nullptr outside the list

 private:
  QString FCode;
  QString FDescription;
  QString FModel;
  QString FRoles;
  QString FStates;
  std::vector<std::unique_ptr<TWorkflowEdge>> FConditonList;
};

// A new interface of the class the model file names ("TUIInterface",
// "TDBInterface", ...; exact); nullptr for any other name.
std::unique_ptr<TInterface> CreateInterfaceByClassName(const QString& ClassName);

// One interview screen or automatic step; owns its interfaces, kept in
// screen order with the decimal Index of each as its key.
class TGroup {
 public:
  TGroup() = default;
  ~TGroup();
  TGroup(const TGroup&) = delete;
  TGroup& operator=(const TGroup&) = delete;

  int Index() const { return FIndex; }
  void SetIndex(int value) { FIndex = value; }
  const QString& Name() const { return FName; }
  void SetName(const QString& value) { FName = value; }
  TInterfaceTypes InterfaceTypes() const { return FInterfaceTypes; }
  void SetInterfaceTypes(TInterfaceTypes value);
  int IntInterfaceTypes() const { return FIntInterfaceTypes; }
  TGraph* Graph() const { return FGraph; }
  void SetGraph(TGraph* value) { FGraph = value; }
  // Members with a data index other than -1.
  int DataInterfaceCount() const { return FDataInterfaceCount; }
  TScreenMode Screenmode() const { return FScreenMode; }
  void SetScreenmode(TScreenMode value) { FScreenMode = value; }
  // The jump-list text, with ^references.
  const QString& Description() const { return FDescription; }
  void SetDescription(const QString& value) { FDescription = value; }
  // Indentation in the jump list, in steps of three spaces.
  int MenuIndent() const { return FMenuIndent; }
  void SetMenuIndent(int value) { FMenuIndent = value; }
  // The node of the first member with data, looked up once and cached.
  TNode* GetNode();
  TNode* Node() const { return FNode; }
  void SetNode(TNode* value) { FNode = value; }
  bool IsCurrentGroup() const { return FIsCurrentGroup; }
  void SetIsCurrentGroup(bool value) { FIsCurrentGroup = value; }
  int VerticalDelta() const { return FVerticalDelta; }
  void SetVerticalDelta(int value) { FVerticalDelta = value; }
  int Order() const { return FOrder; }
  void SetOrder(int value) { FOrder = value; }
  // The keys of the interface list (decimal Index as last refreshed).
  const QStringList& Interfaces() const { return FKeys; }

  // Appends (nullptr is ignored); the group takes the interface over.
  void AddInterface(std::unique_ptr<TInterface> AInterface);
  // Inserts at a position (-1 or past the end appends).
  void InsertInterface(int Index, std::unique_ptr<TInterface> AInterface);
  // Inserts before OldInterface (appends when it is not a member).
  void InsertInterface(TInterface* OldInterface, std::unique_ptr<TInterface> AInterface);
  // Frees the last member with that Index.
  void DeleteInterface(int InterfaceIndex, bool CleanIfEmpty = false);
  void Clear();
  void RefreshInterfaceIndexList();

  int InterfaceCount() const { return static_cast<int>(FInterfaces.size()); }
  TInterface* GetInterface(int Index) const;  // nullptr outside the list
  int IndexOfInterface(const TInterface* AInterface) const;
  TInterface* GetInterfaceByIndex(int InterfaceIndex) const;
  TInterface* GetInterfaceByDataIndex(int DataIndex) const;
  TUIInterface* GetUIInterfaceByDataIndex(int DataIndex) const;
  bool HasData(const TData* AData) const;
  // The first screen label without data before any screen element with data.
  TUIInterface* GetTitle() const;
  // The label right after the screen element of that data index, when the
  // next screen element with another data index has no data.
  TUIInterface* GetQuestionLabelByDataIndex(int DataIndex) const;

  // A new interface of that type's class (not added to the group), named by
  // its type name and a random number; nullptr for itText.
  static std::unique_ptr<TInterface> NewInterface(TInterfaceType InterfaceType);
  // Moves OwnedInterface with the members after it that share its data (or
  // have none) to NewIndex; error 1040 for -1.
  void MoveInterfaceSet(TInterface* OwnedInterface, int NewIndex);
  // Moves Source (at position Source.Preference of this group) to position
  // Target.Preference of targetgroup; dropped when that is -1.
  void MoveTo(TGroup* targetgroup, TInterface* Source, TInterface* Target);

 private:
  std::unique_ptr<TInterface> TakeAt(int position);
  void PutAt(int position, std::unique_ptr<TInterface> AInterface);

  std::vector<std::unique_ptr<TInterface>> FInterfaces;
  QStringList FKeys;
  int FIndex = -1;
  QString FName;
  TInterfaceTypes FInterfaceTypes;
  int FIntInterfaceTypes = 0;
  TGraph* FGraph = nullptr;
  int FDataInterfaceCount = 0;
  TScreenMode FScreenMode = smClear;
  QString FDescription;
  int FMenuIndent = -1;
  TNode* FNode = nullptr;
  bool FIsCurrentGroup = false;
  int FVerticalDelta = 0;
  int FOrder = 0;
};
