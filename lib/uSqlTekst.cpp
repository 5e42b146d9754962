/*
 * Cuts an SQL text into typed ranges in one pass from left to right, without copying the text.
 * SqlDelen picks a part's kind from one to three characters at its start, and the helpers that
 * look for an end return the index just past it, which is where the next part begins. The value
 * and name functions work from such a range later, so they need the same text it was cut from.
 * SqlEersteWoord scans on its own, sharing the comment and word rules, and so stops early.
 */
#include "uSqlTekst.h"

namespace {

bool IsWoordTeken(QChar c) { return c.isLetterOrNumber() || c == QLatin1Char('_') || c == QLatin1Char('$'); }
// A digit cannot begin a word, so "1abc" splits into the number 1 and the word abc.
bool IsWoordBegin(QChar c) { return c.isLetter() || c == QLatin1Char('_') || c == QLatin1Char('$'); }
bool IsHex(QChar c) {
  const QChar k = c.toLower();
  return c.isDigit() || (k >= QLatin1Char('a') && k <= QLatin1Char('f'));
}

// One past the end of a comment at i ("--" or "/*"); i when none starts there.
qsizetype CommentaarEind(const QString& Sql, qsizetype i) {
  const qsizetype n = Sql.size();
  if (i + 1 >= n) return i;
  if (Sql.at(i) == QLatin1Char('-') && Sql.at(i + 1) == QLatin1Char('-')) {
    const qsizetype eind = Sql.indexOf(QLatin1Char('\n'), i + 2);
    // The newline stays outside the comment and becomes part of the space after it.
    return eind < 0 ? n : eind;
  }
  if (Sql.at(i) == QLatin1Char('/') && Sql.at(i + 1) == QLatin1Char('*')) {
    const qsizetype eind = Sql.indexOf(QLatin1String("*/"), i + 2);
    return eind < 0 ? n : eind + 2;
  }
  return i;
}

// One past the closing quote of a text quoted by Quote whose opening quote
// is at i; a doubled quote inside stands for one.
qsizetype GequoteerdEind(const QString& Sql, qsizetype i, QChar Quote) {
  const qsizetype n = Sql.size();
  for (qsizetype j = i + 1; j < n; ++j) {
    if (Sql.at(j) != Quote) continue;
    // In 'it''s' the quote at 3 is followed by another, so both are skipped and the one at 6
    // closes: the result is 7.
    if (j + 1 < n && Sql.at(j + 1) == Quote) {
      ++j;
      continue;
    }
    return j + 1;
  }
  return n;
}

// The closing delimiter of q'<open>...<close>'.
QChar Sluiter(QChar Open) {
  switch (Open.unicode()) {
    case '(':
      return QLatin1Char(')');
    case '{':
      return QLatin1Char('}');
    case '[':
      return QLatin1Char(']');
    case '<':
      return QLatin1Char('>');
    default:
      return Open;
  }
}

// One past the end of q'<open>...<close>' starting at i (the "q").
qsizetype QLiteraalEind(const QString& Sql, qsizetype i) {
  const qsizetype n = Sql.size();
  if (i + 2 >= n) return n;
  const QChar sluiter = Sluiter(Sql.at(i + 2));
  // Only the delimiter directly followed by a quote closes. In q'{it's}' the quote at 5 is passed
  // over, and the brace at 7 with the quote at 8 gives 9.
  for (qsizetype j = i + 3; j + 1 < n; ++j)
    if (Sql.at(j) == sluiter && Sql.at(j + 1) == QLatin1Char('\'')) return j + 2;
  return n;
}

bool IsLetter(QChar c, char Letter) { return c.toLower() == QLatin1Char(Letter); }

}  // namespace

QList<TSqlDeel> SqlDelen(const QString& Sql) {
  QList<TSqlDeel> delen;
  const qsizetype n = Sql.size();
  // Records the part and returns its end as the new i. The loop has no step of its own, so each
  // part must hold at least one character.
  const auto neem = [&](TSqlDeel::TSoort Soort, qsizetype Begin, qsizetype Eind) {
    delen.append({Soort, Begin, Eind});
    return Eind;
  };
  for (qsizetype i = 0; i < n;) {
    const QChar c = Sql.at(i);
    const QChar volgende = i + 1 < n ? Sql.at(i + 1) : QChar();
    if (c.isSpace()) {
      qsizetype j = i + 1;
      while (j < n && Sql.at(j).isSpace()) ++j;
      i = neem(TSqlDeel::Spatie, i, j);
    } else if (const qsizetype eind = CommentaarEind(Sql, i); eind != i) {
      i = neem(TSqlDeel::Commentaar, i, eind);
    } else if (c == QLatin1Char('\'')) {
      i = neem(TSqlDeel::Literaal, i, GequoteerdEind(Sql, i, c));
    } else if (c == QLatin1Char('"')) {
      i = neem(TSqlDeel::Naam, i, GequoteerdEind(Sql, i, c));
    } else if (IsLetter(c, 'q') && volgende == QLatin1Char('\'')) {
      // The prefixed literals are tested before words, else their letter would be taken as a word
      // and the quote as a plain literal.
      i = neem(TSqlDeel::Literaal, i, QLiteraalEind(Sql, i));
    } else if ((IsLetter(c, 'n') || IsLetter(c, 'x')) && volgende == QLatin1Char('\'')) {
      i = neem(TSqlDeel::Literaal, i, GequoteerdEind(Sql, i + 1, volgende));
    } else if (c == QLatin1Char('?')) {
      i = neem(TSqlDeel::Parameter, i, i + 1);
    } else if (c == QLatin1Char(':') && i + 1 < n && IsWoordTeken(volgende)) {
      qsizetype j = i + 1;
      while (j < n && IsWoordTeken(Sql.at(j))) ++j;
      i = neem(TSqlDeel::Parameter, i, j);
    } else if (c == QLatin1Char('0') && IsLetter(volgende, 'x') && i + 2 < n && IsHex(Sql.at(i + 2))) {
      // Tested before decimal numbers, which would end 0x1F after its 0.
      qsizetype j = i + 2;
      while (j < n && IsHex(Sql.at(j))) ++j;
      i = neem(TSqlDeel::Getal, i, j);
    } else if (c.isDigit() || (c == QLatin1Char('.') && volgende.isDigit())) {
      qsizetype j = i;
      while (j < n && Sql.at(j).isDigit()) ++j;
      if (j < n && Sql.at(j) == QLatin1Char('.')) {
        ++j;
        while (j < n && Sql.at(j).isDigit()) ++j;
      }
      if (j < n && IsLetter(Sql.at(j), 'e')) {
        // The exponent is tried with k and taken only when a digit follows: 1e3 is one number, but
        // "2e+" gives 2, the word e and a sign.
        qsizetype k = j + 1;
        if (k < n && (Sql.at(k) == QLatin1Char('+') || Sql.at(k) == QLatin1Char('-'))) ++k;
        if (k < n && Sql.at(k).isDigit()) {
          while (k < n && Sql.at(k).isDigit()) ++k;
          j = k;
        }
      }
      i = neem(TSqlDeel::Getal, i, j);
    } else if (IsWoordBegin(c)) {
      qsizetype j = i + 1;
      while (j < n && IsWoordTeken(Sql.at(j))) ++j;
      i = neem(TSqlDeel::Woord, i, j);
    } else {
      i = neem(TSqlDeel::Teken, i, i + 1);
    }
  }
  return delen;
}

QString SqlWaarde(const QString& Sql, const TSqlDeel& Deel) {
  const QString tekst = Deel.Tekst(Sql);
  if (Deel.Soort == TSqlDeel::Naam || Deel.Soort == TSqlDeel::Literaal) {
    if (Deel.Soort == TSqlDeel::Literaal && tekst.size() >= 2 && IsLetter(tekst.at(0), 'q') &&
        tekst.at(1) == QLatin1Char('\'')) {
      // q'<open>...<close>': what stands between the delimiters, as it is.
      if (tekst.size() < 5 || !tekst.endsWith(QLatin1Char('\''))) return tekst.mid(3);
      // Five characters are not content: q, two quotes and two delimiters. q'{it's}' has 9, which
      // leaves the 4 of it's.
      return tekst.mid(3, tekst.size() - 5);
    }
    // '...', "...", N'...', X'...': a doubled quote inside stands for one.
    const qsizetype begin = Deel.Soort == TSqlDeel::Literaal && !tekst.startsWith(QLatin1Char('\'')) ? 1 : 0;
    if (begin >= tekst.size()) return QString();
    const QChar quote = tekst.at(begin);
    QString waarde;
    for (qsizetype j = begin + 1; j < tekst.size(); ++j) {
      if (tekst.at(j) == quote) {
        // A lone quote ends the value; of a doubled one the first is skipped and the second added.
        if (j + 1 >= tekst.size() || tekst.at(j + 1) != quote) break;
        ++j;
      }
      waarde += tekst.at(j);
    }
    return waarde;
  }
  return tekst;
}

QString SqlParameterNaam(const QString& Sql, const TSqlDeel& Deel) {
  // A part of one character is "?", which has no name.
  if (Deel.Soort != TSqlDeel::Parameter || Deel.Eind - Deel.Begin < 2) return QString();
  return Sql.mid(Deel.Begin + 1, Deel.Eind - Deel.Begin - 1);
}

QString SqlEersteWoord(const QString& Sql) {
  const qsizetype n = Sql.size();
  qsizetype i = 0;
  // Spaces and comments may alternate, so both are skipped until neither moves i; at the end of
  // the text CommentaarEind returns i, which ends the loop.
  for (;;) {
    while (i < n && Sql.at(i).isSpace()) ++i;
    const qsizetype eind = CommentaarEind(Sql, i);
    if (eind == i) break;
    i = eind;
  }
  if (i >= n || !IsWoordBegin(Sql.at(i))) return QString();
  qsizetype j = i + 1;
  while (j < n && IsWoordTeken(Sql.at(j))) ++j;
  return Sql.mid(i, j - i).toUpper();
}
