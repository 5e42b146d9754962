/*
 * Keeps each text and its object together in one item, so both share a position; reading by
 * position passes CheckIndex first, while the searches walk from the front and stop at the first
 * match.
 */
#include "uStringObjectList.h"

#include "QvIntlist.h"
#include "uCompat.h"

int TStringObjectList::Add(const QString& Text, const QVariant& Object) {
  FItems.append(TItem{Text, Object});
  return int(FItems.size()) - 1;
}

void TStringObjectList::CheckIndex(int Index) const {
  if (Index < 0 || Index >= FItems.size())
    throw EListError(Fmt(QStringLiteral("List index out of bounds (%d)"), Index));
}

const QString& TStringObjectList::Strings(int Index) const {
  CheckIndex(Index);
  return FItems.at(Index).Text;
}

const QVariant& TStringObjectList::Objects(int Index) const {
  CheckIndex(Index);
  return FItems.at(Index).Object;
}

int TStringObjectList::ObjectInt(int Index) const { return Objects(Index).toInt(); }

int TStringObjectList::IndexOf(const QString& Text) const {
  for (int i = 0; i < FItems.size(); ++i)
    if (FItems.at(i).Text == Text) return i;
  return -1;
}

int TStringObjectList::IndexOfObject(int Object) const {
  for (int i = 0; i < FItems.size(); ++i) {
    const QVariant& o = FItems.at(i).Object;
    // An invalid QVariant also reads as 0 through toInt, so without the type test a search for 0
    // would find an item that has no object.
    if (o.typeId() == QMetaType::Int && o.toInt() == Object) return i;
  }
  return -1;
}

QStringList TStringObjectList::Texts() const {
  QStringList result;
  result.reserve(FItems.size());
  for (const TItem& item : FItems) result.append(item.Text);
  return result;
}
