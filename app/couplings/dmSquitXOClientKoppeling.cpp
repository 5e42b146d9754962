/*
 * Holds the helpers that the rest of the class leans on: parsing an XML answer, reading a value
 * from it and writing one column of one row. Values travel as plain text from the XML through
 * Tekst to UpdateVeld, which turns them into SQL according to their kind. Decimal sizes go through
 * HonderdstenUitTekst instead, so that they are stored and compared as whole hundredths. The
 * database and the log are globals of the program and must exist before these helpers are called.
 */
#include "dmSquitXOClientKoppeling.h"

#include <cmath>
#include <limits>

#include "dmSquitXOClientKoppelingIntern.h"
#include "dmSquitXOCustomClientKoppeling.h"
#include "qvdblib.h"
#include "qvlib.h"
#include "uExceptions.h"
#include "uFbBaseDatabase.h"
#include "uLog.h"
#include "uNotify.h"
#include "uXmlBerichtLaden.h"
#include "uZavDatabase.h"

TmodSquitXOClientKoppeling* modSquitXOClientKoppeling = nullptr;

namespace squitxo {

TFbBaseDatabase& Db() { return *ZavDatabase; }

void LogDebug(const QString& Text) { GlobalLog->AddLog(ltDebug, Text); }

TXmlDocument LaadXml(const QString& Text, const QString& What) {
  TXmlDocument doc = LaadAntwoord(SquitXOServiceName, Text);
  if (doc.parseError().errorCode != 0) {
    const TXmlParseError error = doc.parseError();
    throw Exception(Fmt(QStringLiteral("%s van Squit XO is geen geldige XML. Regel: %d, positie: %d, reden: %s"), What,
                        error.line, error.linepos, error.reason));
  }
  return doc;
}

QString Tekst(const TXmlNode& Context, const QString& Pad) {
  const TXmlNode node = Context.selectSingleNode(Pad);
  // A missing node and an empty element both give an empty text; a caller that must tell them
  // apart selects the node itself, as UpdateSubjectVeld does.
  return node.isNull() ? QString() : node.text();
}

}  // namespace squitxo

using namespace squitxo;

// Only Waarde is escaped or converted; the names and ID enter the statement as they are, so
// callers pass column names and a numeric key. A text must arrive unescaped, or its apostrophes
// are doubled twice.
void TmodSquitXOClientKoppeling::UpdateVeld(const QString& Tabel, const QString& Veld, int Soort, const QString& ID,
                                            const QString& KeyVeld, const QString& Waarde) {
  QString sql;
  switch (Soort) {
    case 1:
      sql = Fmt(QStringLiteral("UPDATE %s SET %s = '%s' WHERE %s = %s"), Tabel, Veld, SqlEscape(Waarde), KeyVeld, ID);
      break;
    case 3:
      sql = Waarde.isEmpty()
                ? Fmt(QStringLiteral("UPDATE %s SET %s = null WHERE %s = %s"), Tabel, Veld, KeyVeld, ID)
                : Fmt(QStringLiteral("UPDATE %s SET %s = %d WHERE %s = %s"), Tabel, Veld, StrToIntOrZero(Waarde),
                      KeyVeld, ID);
      break;
    case 9:
      sql = Waarde.isEmpty()
                ? Fmt(QStringLiteral("UPDATE %s SET %s = null WHERE %s = %s"), Tabel, Veld, KeyVeld, ID)
                : Fmt(QStringLiteral("UPDATE %s SET %s = %s WHERE %s = %s"), Tabel, Veld,
                      SqlDateTimeLiteral(dtInterbase, StrToIntOrMinusOne(Waarde)), KeyVeld, ID);
      break;
    default:
      return;
  }
  try {
    Db().ExecuteSQLStatement(sql);
  } catch (...) {
    const QString tekst = QStringLiteral("SQL FAILED:\r\n") + sql;
    GlobalLog->AddLog(ltError, tekst);
    if (!SquitXODraaitInWebserver()) ShowMessage(tekst);
    throw;
  }
}

int TmodSquitXOClientKoppeling::GetRolNrFromSxoRol(const QString& SxoRol) {
  LogDebug(Fmt(QStringLiteral("GetRolNrFromSxoRol(%s)"), SxoRol));
  if (SxoRol == QLatin1String("DH-LG")) return 5;
  if (SxoRol == QLatin1String("DH-BS")) return 7;
  if (SxoRol == QLatin1String("DH-BSLG")) return 4;
  if (SxoRol == QLatin1String("DH-OD") || SxoRol == QLatin1String("DH-ODLG")) return 3;
  return 0;
}

int HonderdstenUitTekst(const QString& Text) {
  const QString text = Text.trimmed();
  if (text.isEmpty()) return 0;
  // Exactly from the digits, so that "2.675" is not first made 2.67499...
  int pos = 0;
  bool negatief = false;
  if (text[0] == QLatin1Char('-') || text[0] == QLatin1Char('+')) {
    negatief = text[0] == QLatin1Char('-');
    pos = 1;
  }
  QString heel;
  QString fractie;
  bool scheiding = false;
  bool exact = pos < text.size();
  for (; pos < text.size() && exact; ++pos) {
    const QChar c = text[pos];
    if (c.isDigit() && c.unicode() < 128)
      (scheiding ? fractie : heel) += c;
    else if ((c == QLatin1Char('.') || c == QLatin1Char(',')) && !scheiding)
      scheiding = true;
    else
      exact = false;
  }
  // Other notations, such as an exponent or a second separator, and more than nine whole digits
  // take the floating-point route.
  if (!exact || (heel.isEmpty() && fractie.isEmpty()) || heel.size() > 9) {
    const double honderdsten = StrToFloatAnySeparator(text) * 100;
    // Written as a negated less-than so that NaN is refused too.
    if (!(std::fabs(honderdsten) < double(std::numeric_limits<int>::max())))
      throw EConvertError(Fmt(QStringLiteral("Getal buiten bereik: %s"), text));
    return int(BankersRound(honderdsten));
  }
  // The fraction is padded to two digits: "2,7" gives 200 + 70 = 270. Nine whole digits times 100
  // fit in 64 bits; the range is tested below.
  qint64 honderdsten = heel.toLongLong() * 100 + fractie.leftJustified(2, QLatin1Char('0')).left(2).toInt();
  const QString rest = fractie.mid(2);
  if (!rest.isEmpty()) {
    const int eerste = rest[0].digitValue();
    bool voorbijHalf = false;
    for (const QChar c : rest.mid(1)) voorbijHalf = voorbijHalf || c != QLatin1Char('0');
    const bool meerDanHalf = eerste > 5 || (eerste == 5 && voorbijHalf);
    const bool half = eerste == 5 && !voorbijHalf;
    // "2.675" gives 267 with a 5 left over: exactly half and odd, so 268. "2.665" stays at the
    // even 266. The sign is applied last, so negative values round alike.
    if (meerDanHalf || (half && honderdsten % 2 == 1)) ++honderdsten;
  }
  if (honderdsten > std::numeric_limits<int>::max())
    throw EConvertError(Fmt(QStringLiteral("Getal buiten bereik: %s"), text));
  return int(negatief ? -honderdsten : honderdsten);
}
