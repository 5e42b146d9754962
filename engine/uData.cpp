/*
 * Keeps case values as text, together with the type description and the list of allowed values
 * that go with them. An item shares its description, and a description its enumeration, through
 * shared pointers; next to the pointer each holder keeps the index of the object it refers to. A
 * dataset value is parsed when its view is first asked for, and that view is dropped as soon as a
 * different text is set.
 */
#include "uData.h"

#include "uEngineErrors.h"
#include "uVarModel.h"

namespace {

// Indexed by TDataType, so the order must follow the enum; SetBaseTypeS turns a position found
// here back into a type.
const char* const kDataTypeNames[kDataTypeCount] = {
    "Element", "String", "Integer", "Boolean", "SetOfString", "SetOfInteger",
    "Date", "Time", "DateTime", "Blob", "Graph"};

// Indexed by TDataStatus without a bounds check: a new status needs its name here, at the same
// position.
const char* const kDataStatusNames[] = {
    "dsNotInPath", "dsTouched", "dsInferred", "dsInterfacedWait", "dsInterfacedPass", "dsInitialized"};

}  // namespace

QString DataTypeName(TDataType type) { return QString::fromLatin1(kDataTypeNames[type]); }

QString DataStatusName(TDataStatus status) { return QString::fromLatin1(kDataStatusNames[status]); }

// --- TEnumeration ---------------------------------------------------------------

void TEnumeration::Add(const QString& AName, const QString& AValue, bool Default) {
  // The pair is split at its first '=', so a name must not contain one, while a value may: "a" and
  // "x=y" become "a=x=y" and read back unchanged.
  FNameValueList.append(AName + QLatin1Char('=') + AValue);
  FIsDefaultValue.append(Default ? 1 : 0);
}

void TEnumeration::Clear() {
  FNameValueList.clear();
  FIsDefaultValue.clear();
}

void TEnumeration::GetItems(QStringList& Items) const {
  Items.clear();
  for (int i = 0; i < Count(); ++i) Items.append(GetName(i));
}

void TEnumeration::CheckIndex(int Index) const {
  if (Index < 0 || Index >= Count()) RaiseEngineError(TEngineError::E1041, 0, Index, Count() - 1);
}

QString TEnumeration::GetName(int Index) const {
  CheckIndex(Index);
  const QString& line = FNameValueList.at(Index);
  const int eq = line.indexOf(QLatin1Char('='));
  return eq < 0 ? line : line.left(eq);
}

QString TEnumeration::GetValue(int Index) const {
  CheckIndex(Index);
  const QString& line = FNameValueList.at(Index);
  const int eq = line.indexOf(QLatin1Char('='));
  return eq < 0 ? QString() : line.mid(eq + 1);
}

bool TEnumeration::GetDefault(int Index) const {
  CheckIndex(Index);
  return FIsDefaultValue.at(Index) == 1;
}

QString TEnumeration::NameByValue(const QString& Value) const {
  for (int i = 0; i < Count(); ++i)
    if (GetValue(i) == Value) return GetName(i);
  return QString();
}

QString TEnumeration::ValueByName(const QString& Name) const {
  for (int i = 0; i < Count(); ++i)
    if (GetName(i).compare(Name, Qt::CaseInsensitive) == 0) return GetValue(i);
  return QString();
}

void TEnumeration::SetName(int Index, const QString& Value) {
  // GetValue also checks the index, which the write below relies on.
  const QString value = GetValue(Index);
  FNameValueList[Index] = Value + QLatin1Char('=') + value;
}

void TEnumeration::SetValue(int Index, const QString& Value) {
  const QString name = GetName(Index);
  FNameValueList[Index] = name + QLatin1Char('=') + Value;
}

void TEnumeration::SetDefault(int Index, bool Value) {
  CheckIndex(Index);
  FIsDefaultValue[Index] = Value ? 1 : 0;
}

// --- TDataDescription -------------------------------------------------------------

void TDataDescription::SetBaseTypeS(const QString& value) {
  // The text keeps its own case: "integer" is stored as written and still selects dtInteger.
  FBaseTypeS = value;
  for (int t = 0; t < kDataTypeCount; ++t)
    if (value.compare(QLatin1String(kDataTypeNames[t]), Qt::CaseInsensitive) == 0) {
      FBaseType = TDataType(t);
      return;
    }
}

void TDataDescription::SetBaseType(TDataType value) {
  FBaseType = value;
  FBaseTypeS = DataTypeName(value);
}

void TDataDescription::SetEnumeration(std::shared_ptr<TEnumeration> value) {
  FEnumeration = std::move(value);
  // A copy taken now; a later SetIndex on the enumeration does not reach it.
  FEnumerationIndex = FEnumeration ? FEnumeration->Index() : -1;
}

TEnumeration* TDataDescription::NewEnumeration() {
  // Stored as such: EnumerationIndex stays until the caller sets it.
  FEnumeration = std::make_shared<TEnumeration>();
  return FEnumeration.get();
}

void TDataDescription::ClearEnumeration() {
  FEnumeration.reset();
  FEnumerationIndex = -1;
}

// --- TData ---------------------------------------------------------------------------

TData::TData() = default;

// Defined here because the header only forward-declares TVarModel, which the unique_ptr must know
// completely to delete it.
TData::~TData() = default;

void TData::SetValue(const QString& value) {
  if (value != FValue) FCachedVarModel.reset();
  FValue = value;
}

void TData::SetDescription(std::shared_ptr<TDataDescription> value) {
  FDescription = std::move(value);
  FDescriptionIndex = FDescription ? FDescription->Index() : -1;
}

TDataDescription* TData::NewDataDescription() {
  // DescriptionIndex is left alone, unlike in SetDescription.
  if (!FDescription) FDescription = std::make_shared<TDataDescription>();
  return FDescription.get();
}

TVarModel* TData::VarModel() {
  // A null result leaves the cache empty, so text that is no dataset is parsed again on each call.
  if (!FCachedVarModel) FCachedVarModel = TextToVarModel(FValue);
  return FCachedVarModel.get();
}

void TData::SetVarModel(const QString& AValue, TVarModel* AVarmodel) {
  // Resetting a unique_ptr to the pointer it already holds would delete the view still in use. The
  // value is then assigned directly, because SetValue would drop the new view.
  if (AVarmodel != FCachedVarModel.get()) FCachedVarModel.reset(AVarmodel);
  FValue = AValue;
}
