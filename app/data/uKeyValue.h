#pragma once
// A pair of integers hung on a list item where the item needs two numbers
// (a process and its product type, a product type and nothing). It travels
// by value inside the item's object, so no list owns or frees it.
#include <QMetaType>

class TKeyValue {
 public:
  TKeyValue() = default;
  TKeyValue(int AKey, int AValue) : FKey(AKey), FValue(AValue) {}

  int Key() const { return FKey; }
  void SetKey(int Value) { FKey = Value; }
  int Value() const { return FValue; }
  void SetValue(int Value) { FValue = Value; }

  bool operator==(const TKeyValue&) const = default;

 private:
  int FKey = 0;
  int FValue = 0;
};

Q_DECLARE_METATYPE(TKeyValue)
