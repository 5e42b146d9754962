/*
 * Converts between TDateTime and the StUF date texts. StUFNaarDatum checks that the text is a
 * number, has StUFDatumDelen split it, and then fills in unknown parts before encoding the date.
 */
#include "uStUFbgLib.h"

#include <QRegularExpression>

#include "uLog.h"

QString DatumNaarStUF(bool WithTime, TDateTime Date) {
  if (!WithTime) return FormatDateTime(QStringLiteral("yyyymmdd"), Date);
  // The format yields 17 digits; the cut drops the last millisecond digit, so 123 ms is written as
  // 12.
  return FormatDateTime(QStringLiteral("yyyymmddhhnnsszzz"), Date).left(16);
}

void StUFDatumDelen(const QString& Text, int& Year, int& Month, int& Day) {
  if (Text.size() != 8) throw Exception(QStringLiteral("Tijdstip in ongeldig formaat."));
  Year = StrToInt(Text.mid(0, 4));
  Month = StrToInt(Text.mid(4, 2));
  Day = StrToInt(Text.mid(6, 2));
}

TDateTime StUFNaarDatum(const QString& Text) {
  if (Text.isEmpty()) return 0;
  static const QRegularExpression wholeNumber(QStringLiteral("^-?[0-9]+$"));
  if (!wholeNumber.match(Text).hasMatch()) throw Exception(QStringLiteral("Tijdstip is geen nummer."));
  int year = 0;
  int month = 0;
  int day = 0;
  StUFDatumDelen(Text, year, month, day);
  // Tested before month and day, so "00000512" is no date either.
  if (year == 0) {
    GlobalLog->AddLog(ltStandard, Fmt(QStringLiteral("StUF-datum zonder jaar gelezen als geen datum: %s"), Text));
    return 0;
  }
  // An unknown month also discards a known day: "19700015" becomes 1 January 1970. The log line
  // shows the date after filling in.
  if (month == 0 || day == 0) {
    // An incomplete date: the first day of what is known of it.
    if (month == 0) month = 1;
    day = 1;
    GlobalLog->AddLog(ltStandard, Fmt(QStringLiteral("Onvolledige StUF-datum %s gelezen als %d-%d-%d"), Text, day,
                                      month, year));
  }
  return EncodeDate(year, month, day);
}
