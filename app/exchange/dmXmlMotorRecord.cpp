/*
 * Turns one record's child elements into typed values: Child finds the element, Text unescapes it,
 * and the number and time readers parse that text. WriteColumns hands a record's listed columns to
 * the motor to be written.
 */
#include "dmXmlMotorRecord.h"

#include "qvlib.h"

TXmlNode TExportRecord::Child(const char* Name) const {
  if (FNode.isNull()) return TXmlNode();
  return FNode.selectSingleNode(QString::fromLatin1(Name));
}

QString TExportRecord::Raw(const char* Name) const {
  const TXmlNode node = Child(Name);
  return node.isNull() ? QString() : node.text();
}

QString TExportRecord::Text(const char* Name) const { return FMotor.GetNodeTextUnescaped(Child(Name)); }

int TExportRecord::Int(const char* Name, int Default) const {
  bool ok = false;
  const int value = Text(Name).trimmed().toInt(&ok, 10);
  return ok ? value : Default;
}

TDateTime TExportRecord::Date(const char* Name) const { return FMotor.GetNodeDateValue(Child(Name)); }

double TExportRecord::Decimal(const char* Name) const { return StrToFloatAnySeparator(Text(Name).trimmed()); }

// Rounds because a bare cast cuts off: 0.29 * 100 is 28.999999999999996 in a double and would
// become 28, not 29.
int TExportRecord::Hundredths(const char* Name) const {
  return static_cast<int>(RoundHalfAwayFromZero(Decimal(Name) * 100));
}

TDateTime TExportRecord::Time(const char* Name) const {
  TDateTime value = 0;
  // A failed parse returns 0 explicitly, whatever the call left in value.
  return TryStrToTime(Text(Name).trimmed(), value, FMotor.FormatSettings()) ? value : 0;
}

void WriteColumns(TmodXmlMotorImportExport& Motor, const QString& Table, int ID, const TXmlNode& Record,
                  std::span<const TColumn> Columns) {
  for (const TColumn& column : Columns)
    Motor.UpdateFieldFromNode(Table, QString::fromLatin1(column.Name), ID, Record, column.Kind, column.MaxLength);
}
