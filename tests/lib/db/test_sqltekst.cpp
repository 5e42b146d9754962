// The reader of statement text: every literal form of Firebird 3, quoted
// names, comments and parameters, each read as one part.
#include <gtest/gtest.h>

#include <QStringList>

#include "uSqlTekst.h"

namespace {

// The parts other than spaces, each "<kind letter>:<text>".
QStringList Delen(const QString& Sql) {
  // The kind's enum value is the index here, so these letters must stand in the order of the
  // TSqlDeel kinds. A kind added or moved there needs its letter moved too, or the expected texts
  // compare against the wrong letter.
  static const char kSoort[] = {' ', 'C', 'L', 'N', 'W', 'G', 'P', 'T'};
  QStringList delen;
  for (const TSqlDeel& deel : SqlDelen(Sql))
    if (deel.Soort != TSqlDeel::Spatie)
      delen << QString(QLatin1Char(kSoort[deel.Soort])) + QLatin1Char(':') + deel.Tekst(Sql);
  return delen;
}

TEST(SqlTekst, EachLiteralQuotedNameCommentAndParameterIsOnePart) {
  struct TGeval {
    const char* Sql;
    QStringList Delen;
  };
  // In the q forms the character after the quote picks the closing one: q'{d)}' runs past the ) to
  // }', and Q'!a'b!' past its inner quote to !'. A colon is a parameter when a name follows
  // directly, so "a: b" gives a plain T part.
  const TGeval gevallen[] = {
      {"select 'it''s :a' from t", {"W:select", "L:'it''s :a'", "W:from", "W:t"}},
      {"x = q'{it's :a}' or y = Q'!a'b!'", {"W:x", "T:=", "L:q'{it's :a}'", "W:or", "W:y", "T:=", "L:Q'!a'b!'"}},
      {"q'(a)' q'[b]' q'<c>' q'{d)}'", {"L:q'(a)'", "L:q'[b]'", "L:q'<c>'", "L:q'{d)}'"}},
      {"n'x''y' X'0aFF' _utf8'z'", {"L:n'x''y'", "L:X'0aFF'", "W:_utf8", "L:'z'"}},
      {"\"Na\"\"am\" -- it's :a\n:b /* ' :c */ ?", {"N:\"Na\"\"am\"", "C:-- it's :a", "P::b", "C:/* ' :c */", "P:?"}},
      {"a1=1.5e3,.5,0x1F,-2", {"W:a1", "T:=", "G:1.5e3", "T:,", "G:.5", "T:,", "G:0x1F", "T:,", "T:-", "G:2"}},
      // Left open, a literal, a name or a comment runs to the end.
      {"where a = 'open :x", {"W:where", "W:a", "T:=", "L:'open :x"}},
      {"q'{open", {"L:q'{open"}},
      {"/* open", {"C:/* open"}},
      {"a: b :c$1", {"W:a", "T::", "W:b", "P::c$1"}},
  };
  for (const TGeval& g : gevallen) {
    SCOPED_TRACE(g.Sql);
    EXPECT_EQ(Delen(QString::fromUtf8(g.Sql)), g.Delen);
  }
}

TEST(SqlTekst, ValuesOfLiteralsAndNamesAndTheFirstWord) {
  // Spaces are parts as well and count in the indexes used below: :Par is part 8 and ? is part 10.
  const QString sql = QStringLiteral("'it''s' q'{a'b}' N'c''d' \"Na\"\"am\" :Par ?");
  const QList<TSqlDeel> delen = SqlDelen(sql);
  QStringList waarden;
  for (const TSqlDeel& deel : delen)
    if (deel.Soort != TSqlDeel::Spatie) waarden << SqlWaarde(sql, deel);
  EXPECT_EQ(waarden, (QStringList{"it's", "a'b", "c'd", "Na\"am", ":Par", "?"}));
  EXPECT_EQ(SqlParameterNaam(sql, delen.at(8)), QStringLiteral("Par"));
  // A ? has no name, which comes back as an empty text.
  EXPECT_EQ(SqlParameterNaam(sql, delen.at(10)), QString());

  EXPECT_EQ(SqlEersteWoord(QStringLiteral("  /* update */ -- delete\n select 1")), QStringLiteral("SELECT"));
  // An opening bracket stands before the word, so there is no first word to give.
  EXPECT_EQ(SqlEersteWoord(QStringLiteral("(select 1)")), QString());
}

}  // namespace
