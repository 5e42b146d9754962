#pragma once
// How the data motor's readers read one record of an export document: a
// field is the record's child element with the field's lower-case name; a
// missing field reads as empty text, date 0 or the number's default.
#include <QString>
#include <initializer_list>
#include <span>
#include <utility>

#include "dmXmlMotorImportExport.h"
#include "uCompat.h"
#include "uXmlDom.h"

class TExportRecord {
 public:
  TExportRecord(const TmodXmlMotorImportExport& Motor, TXmlNode Node) : FMotor(Motor), FNode(std::move(Node)) {}

  const TXmlNode& Node() const { return FNode; }
  bool IsNull() const { return FNode.isNull(); }
  TXmlNode Child(const char* Name) const;
  bool Has(const char* Name) const { return !Child(Name).isNull(); }
  // The element's text as stored in the document; empty when missing.
  QString Raw(const char* Name) const;
  // GetNodeTextUnescaped of the element.
  QString Text(const char* Name) const;
  // The trimmed text as a whole number; Default when empty or no number.
  int Int(const char* Name, int Default) const;
  // GetNodeDateValue of the element (0 when missing or no date).
  TDateTime Date(const char* Name) const;
  // The text as a decimal number with either separator; 0 when invalid.
  double Decimal(const char* Name) const;
  // The decimal number in whole hundredths, rounded half away from zero.
  int Hundredths(const char* Name) const;
  // A time of day read as "h:mm"; 0 when no time.
  TDateTime Time(const char* Name) const;

 private:
  const TmodXmlMotorImportExport& FMotor;
  TXmlNode FNode;
};

// One column that a reader writes through UpdateFieldFromNode.
struct TColumn {
  const char* Name;
  TUpdateKind Kind;
  int MaxLength;
};

// Writes each column from the record's element of the same name.
void WriteColumns(TmodXmlMotorImportExport& Motor, const QString& Table, int ID, const TXmlNode& Record,
                  std::span<const TColumn> Columns);
inline void WriteColumns(TmodXmlMotorImportExport& Motor, const QString& Table, int ID, const TXmlNode& Record,
                         std::initializer_list<TColumn> Columns) {
  WriteColumns(Motor, Table, ID, Record, std::span<const TColumn>(Columns.begin(), Columns.size()));
}
