#pragma once
// A list of texts, each with an object: the form in which the data layer
// fills combo boxes and list boxes. The object is an id (int) or a small
// value such as TKeyValue; an item without object holds an invalid QVariant.
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>

class TStringObjectList {
 public:
  struct TItem {
    QString Text;
    QVariant Object;
  };

  void Clear() { FItems.clear(); }
  // Appends; returns the new item's position.
  int Add(const QString& Text, const QVariant& Object = QVariant());
  int Count() const { return int(FItems.size()); }
  bool IsEmpty() const { return FItems.isEmpty(); }

  // Raise EListError outside the list.
  const QString& Strings(int Index) const;
  const QVariant& Objects(int Index) const;
  // The object read as an integer (0 when it holds none).
  int ObjectInt(int Index) const;

  // The first position of the text (exact) or of an integer object; -1 when
  // absent.
  int IndexOf(const QString& Text) const;
  int IndexOfObject(int Object) const;

  // The texts in order.
  QStringList Texts() const;

  QList<TItem>::const_iterator begin() const { return FItems.cbegin(); }
  QList<TItem>::const_iterator end() const { return FItems.cend(); }

 private:
  void CheckIndex(int Index) const;

  QList<TItem> FItems;
};
