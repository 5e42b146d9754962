#pragma once
// Case values: one data item per variable, node and graph iteration, the
// shared type description of a variable and the name/value list of a
// list-type variable. Every value is text; a dataset value is dataset text
// that the item can show as a parsed TVarModel, which it caches.
#include <QList>
#include <QString>
#include <QStringList>
#include <memory>

class TDataCase;
class TNode;
class TVarModel;

enum TDataType {
  dtElement, dtString, dtInteger, dtBoolean, dtSetOfString, dtSetOfInteger,
  dtDate, dtTime, dtDateTime, dtBlob, dtGraph
};
constexpr int kDataTypeCount = dtGraph + 1;
// "Element", "String", ... "Graph".
QString DataTypeName(TDataType type);

enum TDataStatus {
  dsNotInPath, dsTouched, dsInferred, dsInterfacedWait, dsInterfacedPass, dsInitialized
};
// The identifier itself: "dsNotInPath" ... "dsInitialized".
QString DataStatusName(TDataStatus status);

// The allowed values of a list-type variable: pairs "name=value", each with a
// default flag.
class TEnumeration {
 public:
  TEnumeration() = default;

  void Add(const QString& AName, const QString& AValue, bool Default);
  void Clear();
  int Count() const { return FNameValueList.size(); }
  // Clears Items and fills it with every pair's name, in order.
  void GetItems(QStringList& Items) const;
  // Raise error 1041 for an index outside 0..Count-1.
  QString GetName(int Index) const;
  QString GetValue(int Index) const;
  bool GetDefault(int Index) const;
  // The first pair whose value equals Value exactly; empty when none.
  QString NameByValue(const QString& Value) const;
  // The value of the first pair with that name, compared case-insensitively;
  // empty when none.
  QString ValueByName(const QString& Name) const;
  void SetName(int Index, const QString& Value);
  void SetValue(int Index, const QString& Value);
  void SetDefault(int Index, bool Value);

  const QStringList& NameValueList() const { return FNameValueList; }
  int Index() const { return FIndex; }
  void SetIndex(int value) { FIndex = value; }
  int Order() const { return FOrder; }
  void SetOrder(int value) { FOrder = value; }
  bool MultiSelect() const { return FMultiSelect; }
  void SetMultiSelect(bool value) { FMultiSelect = value; }

 private:
  void CheckIndex(int Index) const;

  bool FMultiSelect = false;
  int FOrder = 0;
  int FIndex = -1;
  QStringList FNameValueList;
  QList<int> FIsDefaultValue;  // 1 or 0 per pair
};

// The type of a variable, declared once in the model and shared by the data
// items of all iterations (and by grid columns). Descriptions and
// enumerations are shared objects: the model holds them, items refer to
// them, and the last holder frees them.
class TDataDescription {
 public:
  TDataDescription() = default;

  bool NotNull() const { return FNotNull; }
  void SetNotNull(bool value) { FNotNull = value; }
  int InputLength() const { return FInputLength; }
  void SetInputLength(int value) { FInputLength = value; }
  int Minimum() const { return FMinimum; }
  void SetMinimum(int value) { FMinimum = value; }
  int Maximum() const { return FMaximum; }
  void SetMaximum(int value) { FMaximum = value; }
  const QString& Name() const { return FName; }
  void SetName(const QString& value) { FName = value; }
  const QString& StringMask() const { return FStringMask; }
  void SetStringMask(const QString& value) { FStringMask = value; }
  const QString& MaskError() const { return FMaskError; }
  void SetMaskError(const QString& value) { FMaskError = value; }
  int Index() const { return FIndex; }
  void SetIndex(int value) { FIndex = value; }
  int EnumerationIndex() const { return FEnumerationIndex; }
  void SetEnumerationIndex(int value) { FEnumerationIndex = value; }
  bool IsReadOnly() const { return FIsReadOnly; }
  void SetIsReadOnly(bool value) { FIsReadOnly = value; }
  int Precision() const { return FPrecision; }
  void SetPrecision(int value) { FPrecision = value; }
  bool LocalDataType() const { return FLocalDataType; }
  void SetLocalDataType(bool value) { FLocalDataType = value; }

  const QString& BaseTypeS() const { return FBaseTypeS; }
  // Stores the text and, when it names one of the types (in any case), the
  // type; an unknown text leaves the type as it was.
  void SetBaseTypeS(const QString& value);
  TDataType BaseType() const { return FBaseType; }
  // Stores the type and its name as written in the type table.
  void SetBaseType(TDataType value);

  TEnumeration* Enumeration() const { return FEnumeration.get(); }
  const std::shared_ptr<TEnumeration>& SharedEnumeration() const { return FEnumeration; }
  // Replaces the enumeration and sets EnumerationIndex to its Index (-1 for
  // none). The old one is released.
  void SetEnumeration(std::shared_ptr<TEnumeration> value);
  // A new empty enumeration, stored and returned.
  TEnumeration* NewEnumeration();
  // Drops the enumeration; EnumerationIndex -1.
  void ClearEnumeration();

 private:
  bool FNotNull = false;
  int FInputLength = 0;
  int FMinimum = 0;
  int FMaximum = 0;
  QString FName;
  QString FStringMask;
  std::shared_ptr<TEnumeration> FEnumeration;
  int FIndex = -1;
  int FEnumerationIndex = -1;
  bool FIsReadOnly = false;
  int FPrecision = 0;
  QString FBaseTypeS = QStringLiteral("element");
  TDataType FBaseType = dtElement;
  QString FMaskError;
  bool FLocalDataType = false;
};

// One variable in one node of one graph iteration.
class TData {
 public:
  TData();
  ~TData();
  TData(const TData&) = delete;
  TData& operator=(const TData&) = delete;

  TDataStatus Status() const { return FStatus; }
  void SetStatus(TDataStatus value) { FStatus = value; }
  int Iteration() const { return FIteration; }
  void SetIteration(int value) { FIteration = value; }

  const QString& Value() const { return FValue; }
  // A different text drops the cached dataset view; the same text keeps it.
  void SetValue(const QString& value);
  const QString& OriginalValue() const { return FOriginalValue; }
  void SetOriginalValue(const QString& value) { FOriginalValue = value; }
  const QString& EditedValue() const { return FEditedValue; }
  void SetEditedValue(const QString& value) { FEditedValue = value; }

  const QString& Name() const { return FName; }
  void SetName(const QString& value) { FName = value; }

  TDataDescription* Description() const { return FDescription.get(); }
  const std::shared_ptr<TDataDescription>& SharedDescription() const { return FDescription; }
  // Stores the description and sets DescriptionIndex to its Index (-1 for none).
  void SetDescription(std::shared_ptr<TDataDescription> value);
  int DescriptionIndex() const { return FDescriptionIndex; }
  void SetDescriptionIndex(int value) { FDescriptionIndex = value; }
  // The description, created empty first when the item has none.
  TDataDescription* NewDataDescription();

  TNode* Node() const { return FNode; }
  void SetNode(TNode* value) { FNode = value; }
  TDataCase* DataCase() const { return FDataCase; }
  void SetDataCase(TDataCase* value) { FDataCase = value; }
  int Index() const { return FIndex; }
  void SetIndex(int value) { FIndex = value; }
  int CurrentInterfaceIndex() const { return FCurrentInterfaceIndex; }
  void SetCurrentInterfaceIndex(int value) { FCurrentInterfaceIndex = value; }
  const QString& DatasetName() const { return FDatasetName; }
  void SetDatasetName(const QString& value) { FDatasetName = value; }

  // The value as a parsed dataset, cached until the value changes; nullptr
  // (nothing cached) when the value is not dataset text. Owned by the item.
  TVarModel* VarModel();
  // Makes AVarmodel the cached view (the item takes it over unless it is the
  // cached view already) and stores AValue, its dataset text, as the value
  // without dropping that view.
  void SetVarModel(const QString& AValue, TVarModel* AVarmodel);

 private:
  TDataStatus FStatus = dsNotInPath;
  int FIteration = 0;
  QString FValue;
  QString FOriginalValue;
  QString FName;
  std::shared_ptr<TDataDescription> FDescription;
  TNode* FNode = nullptr;
  int FIndex = -1;
  int FDescriptionIndex = -1;
  TDataCase* FDataCase = nullptr;
  int FCurrentInterfaceIndex = 0;
  std::unique_ptr<TVarModel> FCachedVarModel;
  QString FDatasetName;
  QString FEditedValue;
};
