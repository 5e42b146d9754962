/*
 * Holds the interfaces of a model, that is the ways its data is shown, stored or exchanged, and
 * the groups that own them in display order. Interfaces are made either from a class name or from
 * a type, and their setters pass through one helper that records whether anything really changed.
 * A group keeps its members, their index keys and a count of the members with data in step by
 * sending insertions and removals through PutAt and TakeAt. Searches in a group work on positions,
 * Index numbers or DataIndex numbers, which are three different things.
 */
#include "uInterface.h"

#include "uClock.h"
#include "uDataCase.h"
#include "uEngineErrors.h"
#include "uLog.h"

namespace {

// InterfaceTypeName uses the enum value as the position here, so the order must follow
// TInterfaceType. Too many names fail to compile, but too few leave null entries at the end.
const char* const kInterfaceTypeNames[kInterfaceTypeCount] = {
    "win32", "html", "database", "textoutput", "fixed", "xmlfile", "workflow",
    "matchingmatrix", "matchingmatrixresult", "email", "soap", "grid", "soapserver"};

// Read by position as well, in the order of TGridFieldType; the lookup does no range check, so a
// new field type needs its name here.
const char* const kGridFieldTypeNames[] = {"Label",    "Memo",           "Edit",      "Numerical", "RadioButton",
                                           "CheckBox", "DatetimePicker", "LinkLabel", "Combobox"};

// A value over a limit is replaced, not cut down to the limit: a top of 3500 stays, 3501 becomes
// 50, and a height of 2501 becomes 125.
constexpr int kMaxTop = 3500;
constexpr int kTopReplacement = 50;
constexpr int kMaxHeight = 2500;
constexpr int kHeightReplacement = 125;

template <typename T>
void Store(T& field, const T& value, bool& changed) {
  // The flag is raised here but never lowered, so one real change in a series of setter calls
  // stays visible after later calls that change nothing.
  if (field != value) changed = true;
  field = value;
}

// Classes derived from TUIInterface count too, and a null pointer gives false.
bool IsScreenInterface(const TInterface* i) { return dynamic_cast<const TUIInterface*>(i) != nullptr; }

}  // namespace

QString InterfaceTypeName(TInterfaceType type) { return QString::fromLatin1(kInterfaceTypeNames[type]); }

int InterfaceTypesToInt(TInterfaceTypes types) { return types.Bits(); }

// Only the low 16 bits are used as the set: 0x10003 gives the same types as 3.
TInterfaceTypes IntToInterfaceTypes(int value) { return TInterfaceTypes::FromBits(quint16(value & 0xFFFF)); }

QString GridFieldTypeName(TGridFieldType type) { return QString::fromLatin1(kGridFieldTypeNames[type]); }

// --- TInterface ----------------------------------------------------------------------

TInterface::TInterface() = default;

TInterface::~TInterface() = default;

// A group holds this number as text in its key list, and the setter does not reach that list.
// After renumbering members, RefreshInterfaceIndexList brings the keys up to date.
void TInterface::SetIndex(int value) { Store(FIndex, value, FChanged); }
void TInterface::SetInterfaceType(TInterfaceType value) { Store(FInterfaceType, value, FChanged); }
// Compares and stores the pointer alone; the data is not owned by the interface, and changes
// inside it do not raise the flag here.
void TInterface::SetData(TData* value) { Store(FData, value, FChanged); }
void TInterface::SetName(const QString& value) { Store(FName, value, FChanged); }
void TInterface::SetInterfaceComp(const QString& value) { Store(FInterfaceComp, value, FChanged); }
void TInterface::SetPreference(int value) { Store(FPreference, value, FChanged); }
void TInterface::SetBron(const QString& value) { Store(FBron, value, FChanged); }
void TInterface::SetElements(const QString& value) { Store(FElements, value, FChanged); }
void TInterface::SetRWType(TRWType value) { Store(FRWType, value, FChanged); }

void TInterface::AddEnvironment(const QString& Environment) {
  // An environment is listed once, compared with letter case. Unlike the setters above, the
  // environment methods leave FChanged as it is.
  if (!FEnvironmentlist.contains(Environment)) FEnvironmentlist.append(Environment);
}

bool TInterface::HasEnvironment(const QString& Environment) const { return FEnvironmentlist.contains(Environment); }

void TInterface::RemoveEnvironment(const QString& Environment) { FEnvironmentlist.removeAll(Environment); }

// --- TUIInterface --------------------------------------------------------------------

void TUIInterface::SetTop(int value) {
  // The check comes before Store, so the flag reflects the replacement: setting 4000 while the top
  // is already 50 changes nothing. Negative values pass unchecked.
  if (value > kMaxTop) {
    GlobalLog->AddLogFmt(ltDebug, QStringLiteral("Top exceeds 3500! (interface '%s', the top is %d, %d)"),
                         {Name(), value, DataIndex()});
    value = kTopReplacement;
  }
  Store(FTop, value, FChanged);
}

void TUIInterface::SetHeight(int value) {
  // Same scheme as SetTop, with its own limit and replacement.
  if (value > kMaxHeight) {
    GlobalLog->AddLogFmt(ltDebug, QStringLiteral("Height exceeds 2500! (interface '%s', the height is %d %d)"),
                         {Name(), value, DataIndex()});
    value = kHeightReplacement;
  }
  Store(FHeight, value, FChanged);
}

void TUIInterface::SetLeft(int value) { Store(FLeft, value, FChanged); }
void TUIInterface::SetWidth(int value) { Store(FWidth, value, FChanged); }
void TUIInterface::SetHint(const QString& value) { Store(FHint, value, FChanged); }
void TUIInterface::SetText(const QString& value) { Store(FText, value, FChanged); }
void TUIInterface::SetStyleIndex(int value) { Store(FStyleIndex, value, FChanged); }

void TUIInterface::SetStyle(TFontX* value) {
  Store(FStyle, value, FChanged);
  // The index follows the style, with -1 for none. The reverse does not hold: SetStyleIndex alone
  // leaves FStyle untouched.
  SetStyleIndex(value ? value->Index() : -1);
}

void TUIInterface::SetMedia(const QByteArray& AMedia, TMediaInterfaceComp MediaType) {
  // Addresses are compared, not bytes. Foreign media counts as a change even when its content is
  // equal, while passing back the buffer obtained from NewMedia does not raise the flag.
  if (!FHasMedia || &AMedia != &FMedia) FChanged = true;
  FMedia = AMedia;
  FHasMedia = true;
  FMediaType = MediaType;
  FMediaLoaded = true;
}

QByteArray& TUIInterface::NewMedia() {
  // Hands out the interface's own buffer, emptied, to be filled in place. The changed flag and the
  // media type stay as they were; SetMedia can set the type afterwards.
  FMedia.clear();
  FHasMedia = true;
  FMediaLoaded = true;
  return FMedia;
}

// --- Grid, database and workflow interfaces ----------------------------------------------

TGridItem* TGridInterface::Add() {
  // Items are allocated one by one, so a returned pointer stays good while others are added or
  // deleted, until its own item is deleted or the grid goes.
  FItems.push_back(std::make_unique<TGridItem>());
  return FItems.back().get();
}

void TGridInterface::Delete(int Index) {
  // An index outside the list is ignored; otherwise the item is destroyed and the later ones move
  // down by one.
  if (Index >= 0 && Index < Count()) FItems.erase(FItems.begin() + Index);
}

TGridItem* TGridInterface::GetItem(int Index) const {
  return Index >= 0 && Index < Count() ? FItems[Index].get() : nullptr;
}

void TDBInterface::SetDBConnection(const QString& value) { Store(FDBConnection, value, FChanged); }

TWorkflowEdge* TWorkFlowInterface::Add() {
  // Ownership is as for grid items: the interface keeps the edge and the caller gets a pointer for
  // filling it in.
  FConditonList.push_back(std::make_unique<TWorkflowEdge>());
  return FConditonList.back().get();
}

void TWorkFlowInterface::Delete(int Index) {
  if (Index >= 0 && Index < Count()) FConditonList.erase(FConditonList.begin() + Index);
}

TWorkflowEdge* TWorkFlowInterface::GetEdges(int Index) const {
  return Index >= 0 && Index < Count() ? FConditonList[Index].get() : nullptr;
}

std::unique_ptr<TInterface> CreateInterfaceByClassName(const QString& ClassName) {
  // Names must match exactly, letter case included, and an unknown one gives nullptr, so callers
  // have to test the result. Unlike NewInterface, no type or name is assigned here; one class can
  // serve several types, so the class name does not settle the type.
  if (ClassName == QLatin1String("TUIInterface")) return std::make_unique<TUIInterface>();
  if (ClassName == QLatin1String("TGridInterface")) return std::make_unique<TGridInterface>();
  if (ClassName == QLatin1String("TDBInterface")) return std::make_unique<TDBInterface>();
  if (ClassName == QLatin1String("TFixedInterface")) return std::make_unique<TFixedInterface>();
  if (ClassName == QLatin1String("TXMLInterface")) return std::make_unique<TXMLInterface>();
  if (ClassName == QLatin1String("TWorkFlowInterface")) return std::make_unique<TWorkFlowInterface>();
  if (ClassName == QLatin1String("TEmailInterface")) return std::make_unique<TEmailInterface>();
  if (ClassName == QLatin1String("TMatrixInterface")) return std::make_unique<TMatrixInterface>();
  if (ClassName == QLatin1String("TMatrixResultInterface")) return std::make_unique<TMatrixResultInterface>();
  return nullptr;
}

// --- TGroup ------------------------------------------------------------------------------

TGroup::~TGroup() { Clear(); }

void TGroup::SetInterfaceTypes(TInterfaceTypes value) {
  FInterfaceTypes = value;
  // The integer form is stored beside the set and has to be rewritten with it, or the two would
  // disagree.
  FIntInterfaceTypes = InterfaceTypesToInt(value);
}

TNode* TGroup::GetNode() {
  // Looked up on first use: the first member with data supplies the node, which later calls return
  // without looking at the members again. While none is found, the next call searches anew.
  if (!FNode)
    for (const auto& member : FInterfaces)
      if (member->Data()) {
        FNode = member->Data()->Node();
        break;
      }
  return FNode;
}

void TGroup::PutAt(int position, std::unique_ptr<TInterface> AInterface) {
  // DataIndex and Index are read before the move, since AInterface is null afterwards. A DataIndex
  // of -1 means no data and is not counted. The position must lie between 0 and InterfaceCount;
  // the callers see to that.
  if (AInterface->DataIndex() != -1) ++FDataInterfaceCount;
  FKeys.insert(position, QString::number(AInterface->Index()));
  FInterfaces.insert(FInterfaces.begin() + position, std::move(AInterface));
}

std::unique_ptr<TInterface> TGroup::TakeAt(int position) {
  // The member is moved out before its slot is erased, which keeps it alive for the caller. There
  // is no range check, and dropping the result destroys the interface.
  std::unique_ptr<TInterface> taken = std::move(FInterfaces[position]);
  FInterfaces.erase(FInterfaces.begin() + position);
  FKeys.removeAt(position);
  if (taken->DataIndex() != -1) --FDataInterfaceCount;
  return taken;
}

void TGroup::AddInterface(std::unique_ptr<TInterface> AInterface) {
  if (AInterface) PutAt(InterfaceCount(), std::move(AInterface));
}

void TGroup::InsertInterface(int Index, std::unique_ptr<TInterface> AInterface) {
  if (!AInterface) return;
  // An index out of range means append rather than failure.
  if (Index < 0 || Index > InterfaceCount()) Index = InterfaceCount();
  PutAt(Index, std::move(AInterface));
}

void TGroup::InsertInterface(TInterface* OldInterface, std::unique_ptr<TInterface> AInterface) {
  // The new member lands in front of OldInterface; when that is not in the group, the -1 makes it
  // go to the end.
  InsertInterface(IndexOfInterface(OldInterface), std::move(AInterface));
}

void TGroup::DeleteInterface(int InterfaceIndex, bool /*CleanIfEmpty*/) {
  // InterfaceIndex is the member's Index number, not its position. The search runs from the end,
  // so of two members with the same number the later one is deleted, while GetInterfaceByIndex
  // finds the earlier.
  for (int i = InterfaceCount() - 1; i >= 0; --i)
    if (FInterfaces[i]->Index() == InterfaceIndex) {
      TakeAt(i);
      return;
    }
}

void TGroup::Clear() {
  FInterfaces.clear();
  FKeys.clear();
  FDataInterfaceCount = 0;
}

void TGroup::RefreshInterfaceIndexList() {
  // Rewrites the entries in place, which works because the key list has one entry per member.
  for (int i = 0; i < InterfaceCount(); ++i) FKeys[i] = QString::number(FInterfaces[i]->Index());
}

TInterface* TGroup::GetInterface(int Index) const {
  return Index >= 0 && Index < InterfaceCount() ? FInterfaces[Index].get() : nullptr;
}

int TGroup::IndexOfInterface(const TInterface* AInterface) const {
  for (int i = 0; i < InterfaceCount(); ++i)
    if (FInterfaces[i].get() == AInterface) return i;
  return -1;
}

TInterface* TGroup::GetInterfaceByIndex(int InterfaceIndex) const {
  for (const auto& member : FInterfaces)
    if (member->Index() == InterfaceIndex) return member.get();
  return nullptr;
}

TInterface* TGroup::GetInterfaceByDataIndex(int DataIndex) const {
  // Asking for -1 gives the first member without a data index.
  for (const auto& member : FInterfaces)
    if (member->DataIndex() == DataIndex) return member.get();
  return nullptr;
}

TUIInterface* TGroup::GetUIInterfaceByDataIndex(int DataIndex) const {
  for (const auto& member : FInterfaces)
    if (member->DataIndex() == DataIndex)
      if (auto* ui = dynamic_cast<TUIInterface*>(member.get())) return ui;
  return nullptr;
}

bool TGroup::HasData(const TData* AData) const {
  // A null AData is matched as well: the answer is then true when some member has no data.
  for (const auto& member : FInterfaces)
    if (member->Data() == AData) return true;
  return false;
}

TUIInterface* TGroup::GetTitle() const {
  for (const auto& member : FInterfaces) {
    auto* ui = dynamic_cast<TUIInterface*>(member.get());
    if (!ui) continue;
    // The title has to stand before the first question: a label with -1 followed by an edit with 3
    // gives the label, the other way round gives nullptr. Members that are not screen interfaces
    // are passed over.
    if (ui->DataIndex() >= 0) return nullptr;
    if (ui->InterfaceComp() == QLatin1String("label")) return ui;
  }
  return nullptr;
}

TUIInterface* TGroup::GetQuestionLabelByDataIndex(int DataIndex) const {
  int i = 0;
  while (i < InterfaceCount() && !(IsScreenInterface(FInterfaces[i].get()) && FInterfaces[i]->DataIndex() == DataIndex))
    ++i;
  // Starts after the first screen member of that data and skips others of the same data. With
  // DataIndex values 4, 4, -1, 5 a search for 4 stops at the third member and returns it if it has
  // no data; with 4, 5 the answer is nullptr if the second has data. When nothing was found above,
  // i is already past the end.
  for (++i; i < InterfaceCount(); ++i) {
    auto* ui = dynamic_cast<TUIInterface*>(FInterfaces[i].get());
    if (ui && ui->DataIndex() != DataIndex) return ui->Data() ? nullptr : ui;
  }
  return nullptr;
}

std::unique_ptr<TInterface> TGroup::NewInterface(TInterfaceType InterfaceType) {
  std::unique_ptr<TInterface> created;
  // Several types share a class, so the type set below is what tells win32 from html, or fixed
  // from the two soap forms. A new type needs a case here, because the lines after the switch use
  // the object without a test.
  switch (InterfaceType) {
    case itWin32:
    case itHTML: created = std::make_unique<TUIInterface>(); break;
    case itDatabase: created = std::make_unique<TDBInterface>(); break;
    case itText: return nullptr;  // text output has no interface class
    case itFixed:
    case itSOAP:
    case itSOAPServer: created = std::make_unique<TFixedInterface>(); break;
    case itXML: created = std::make_unique<TXMLInterface>(); break;
    case itWorkflow: created = std::make_unique<TWorkFlowInterface>(); break;
    case itMatchingMatrix: created = std::make_unique<TMatrixInterface>(); break;
    case itMatchingResult: created = std::make_unique<TMatrixResultInterface>(); break;
    case itEmail: created = std::make_unique<TEmailInterface>(); break;
    case itGrid: created = std::make_unique<TGridInterface>(); break;
  }
  created->SetInterfaceType(InterfaceType);
  // The name is the type's name followed by a random number; it is not compared with names already
  // in use.
  created->SetName(InterfaceTypeName(InterfaceType) + QString::number(RandomInt(2147483647)));
  return created;
}

void TGroup::MoveInterfaceSet(TInterface* OwnedInterface, int NewIndex) {
  Q_ASSERT_X(OwnedInterface, "TGroup::MoveInterfaceSet", "Owned interface not Assigned!");
  Q_ASSERT_X(!OwnedInterface || OwnedInterface->Data(), "TGroup::MoveInterfaceSet",
             "MoveInterfaceGroup expects first of group, thus data not nil!");
  // The value -1 is an error, while other values out of range are brought to the nearest end
  // below.
  if (NewIndex == -1) RaiseEngineError(TEngineError::E1040);
  const int start = IndexOfInterface(OwnedInterface);
  if (start < 0) return;
  // The set: the interface and the members after it bound to its data or to none.
  const auto belongs = [](const TInterface* member, const TData* data) {
    return member->Data() == data || member->Data() == nullptr;
  };
  int end = start;
  while (end + 1 < InterfaceCount() && belongs(FInterfaces[end + 1].get(), OwnedInterface->Data())) ++end;
  NewIndex = qBound(0, NewIndex, InterfaceCount() - 1);
  // A target inside the moved set itself would change nothing.
  if (NewIndex >= start && NewIndex <= end) return;

  // The target is remembered as a pointer, because taking the set out shifts the positions behind
  // it.
  TInterface* anchor;
  bool after;
  if (NewIndex > end) {
    // Towards the end: past the whole set that begins at NewIndex.
    int target = NewIndex;
    // With A, a, B, b, C, where the small ones have no data, moving A to 2 finds the set B, b and
    // anchors on b, giving B, b, A, a, C. Moving C to 0 anchors on A and places C before it.
    const TData* targetData = FInterfaces[NewIndex]->Data();
    while (target + 1 < InterfaceCount() && belongs(FInterfaces[target + 1].get(), targetData)) ++target;
    anchor = FInterfaces[target].get();
    after = true;
  } else {
    anchor = FInterfaces[NewIndex].get();
    after = false;
  }
  std::vector<std::unique_ptr<TInterface>> moved;
  // The position stays at start, since each removal brings the next member of the set into that
  // place.
  for (int i = start; i <= end; ++i) moved.push_back(TakeAt(start));
  int position = IndexOfInterface(anchor) + (after ? 1 : 0);
  // PutAt restores the keys and the data count that TakeAt reduced, and the rising position keeps
  // the set's inner order.
  for (auto& member : moved) PutAt(position++, std::move(member));
}

void TGroup::MoveTo(TGroup* targetgroup, TInterface* Source, TInterface* Target) {
  if (!targetgroup || !Source || !Target) return;
  // Preference is read as the position in this group. The move goes ahead only if Source really
  // stands there, so an outdated number leaves both groups unchanged.
  const int from = Source->Preference();
  if (from < 0 || from >= InterfaceCount() || FInterfaces[from].get() != Source) return;
  std::unique_ptr<TInterface> taken = TakeAt(from);
  if (Target->Preference() != -1) targetgroup->InsertInterface(Target->Preference(), std::move(taken));
}
