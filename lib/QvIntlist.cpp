/*
 * Wraps a QList<int> in bounds checks that raise exceptions. Methods that take a position pass
 * CheckIndex before they touch FItems, while a search for an absent value answers -1. The
 * constructor and destructor log the same FGUID, so the two lines of one list can be matched.
 */
#include "QvIntlist.h"

#include "qvlibWindows.h"
#include "uLog.h"

TIntegerList::TIntegerList() : FGUID(NewGuidHex()) {
  GlobalLog->AddLog(ltDebug, QStringLiteral("TIntegerList.Create: %1").arg(FGUID));
}

TIntegerList::~TIntegerList() {
  GlobalLog->AddLog(ltDebug, QStringLiteral("TIntegerList.Destroy: %1").arg(FGUID));
}

// Limit is exclusive. With three items Insert passes 4 and accepts 0 to 3, where 3 appends; Delete
// passes 3 and accepts 0 to 2.
void TIntegerList::CheckIndex(int Index, int Limit) const {
  if (Index < 0 || Index >= Limit)
    throw EListError(QStringLiteral("List index out of bounds (%1)").arg(Index));
}

int TIntegerList::Add(int AInteger) {
  FItems.append(AInteger);
  return Count() - 1;
}

void TIntegerList::Insert(int Index, int AInteger) {
  CheckIndex(Index, Count() + 1);
  FItems.insert(Index, AInteger);
}

int TIntegerList::IndexOf(int AInteger) const { return int(FItems.indexOf(AInteger)); }

int TIntegerList::Remove(int AInteger) {
  const int index = IndexOf(AInteger);
  if (index >= 0) FItems.removeAt(index);
  return index;
}

void TIntegerList::Delete(int Index) {
  CheckIndex(Index, Count());
  FItems.removeAt(Index);
}

int TIntegerList::GetInteger(int Index) const {
  CheckIndex(Index, Count());
  return FItems.at(Index);
}

void TIntegerList::SetInteger(int Index, int Value) {
  CheckIndex(Index, Count());
  FItems[Index] = Value;
}

int TIntegerList::First() const {
  // This raises the general Exception, so a handler for EListError alone does not catch it.
  if (FItems.isEmpty()) throw Exception(QStringLiteral("First failed: No values in list"));
  return FItems.first();
}

int TIntegerList::Last() const {
  if (FItems.isEmpty()) throw Exception(QStringLiteral("Last failed: No values in list"));
  return FItems.last();
}
