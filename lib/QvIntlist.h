#pragma once
// The list of integers in which the program passes record keys around. Each
// list logs its creation and destruction with an identifier of its own, so
// lists that are never freed can be found in a debug log.
#include <QList>
#include <QString>

#include "uExceptions.h"

CALVANE_DECLARE_EXCEPTION(EListError, Exception)

class TIntegerList {
 public:
  TIntegerList();
  ~TIntegerList();
  TIntegerList(const TIntegerList&) = delete;
  TIntegerList& operator=(const TIntegerList&) = delete;

  // Appends; duplicates are allowed. Returns the new position.
  int Add(int AInteger);
  // Inserts at a position (0..Count); raises EListError outside it.
  void Insert(int Index, int AInteger);
  // The first position of the value, -1 when absent.
  int IndexOf(int AInteger) const;
  // Removes the first occurrence; returns its former position, -1 when absent.
  int Remove(int AInteger);
  // Removes one position; raises EListError outside the list.
  void Delete(int Index);
  void Clear() { FItems.clear(); }
  int Count() const { return int(FItems.size()); }
  int Capacity() const { return int(FItems.capacity()); }
  void SetCapacity(int Value) { FItems.reserve(Value); }

  // Read and write one position; raise EListError outside the list.
  int GetInteger(int Index) const;
  void SetInteger(int Index, int Value);
  int Integers(int Index) const { return GetInteger(Index); }
  int operator[](int Index) const { return GetInteger(Index); }

  // The first and last values; raise "First failed: No values in list" and
  // "Last failed: No values in list" on an empty list.
  int First() const;
  int Last() const;

  // The identifier written to the log at creation and destruction.
  const QString& GUID() const { return FGUID; }

  QList<int>::const_iterator begin() const { return FItems.cbegin(); }
  QList<int>::const_iterator end() const { return FItems.cend(); }

 private:
  void CheckIndex(int Index, int Limit) const;

  QList<int> FItems;
  QString FGUID;
};
