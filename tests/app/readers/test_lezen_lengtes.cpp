// What a step writes back is kept whole: a text that fits its column is
// never cut, a longer one is cut where its column ends and the rest of its
// section is stored; a process with case number 0 is no process without a
// case; a long exemption type is found again as it was stored.
#include "ReaderFixture.h"

namespace {

// Takes the length of a column from the database itself, so the tests follow the schema when a
// column is widened and need no lengths of their own.
class LengthTest : public ReaderTest {
 protected:
  // Characters of a text column, as the database has it.
  static int Length(const QString& Table, const QString& Column) {
    // The system tables of Firebird hold names in upper case, so table and column must be given
    // that way. The character length is used and not the byte length, which is larger in a
    // multi-byte character set. The column name is trimmed because it is padded with blanks.
    return Int(QStringLiteral("select f.rdb$character_length from rdb$relation_fields rf join rdb$fields f on "
                              "f.rdb$field_name = rf.rdb$field_source where rf.rdb$relation_name = '%1' and "
                              "trim(rf.rdb$field_name) = '%2'")
                   .arg(Table, Column));
  }
  // A text of Length characters without blanks or apostrophes.
  static QString Filled(int Length) {
    // The letter depends on the position: Filled(28) runs from a to z and then goes on with a and
    // b. A text that lost its first character or was shifted therefore differs from the expected
    // one, which a row of equal letters would not show.
    QString text;
    for (int i = 0; i < Length; ++i) text += QChar(QLatin1Char('a' + i % 26));
    return text;
  }
};

// Every case is written twice, first with a text exactly as long as the column and then with one
// character more. Both must read back as the same full column.
TEST_F(LengthTest, ATextThatFitsItsColumnIsStoredWhole) {
  // The zaak section updates an existing case, so one is made here and its id is used both in the
  // record and in the query.
  const int zaak = AddZaak(FSubject, 1, FProces);
  // Record holds what the section needs besides the element under test, such as a zaaknr, without
  // which the write could be refused. Section and Table are separate because they can differ: the
  // bedrijf section also fills columns of SUBJECT.
  struct TCase {
    const char* Section;
    TFieldValues Record;  // the element under test is added
    const char* Element;
    const char* Table;
    const char* Column;
    QString Read;  // the column of the written row
  };
  // Each write with updatestatus new adds a permit, so the row just written is the one with the
  // highest id. The %1 is filled in with the column name in the loop.
  const QString lastPermit = QStringLiteral("select first 1 %1 from vergunning order by vergunningid desc");
  // Sections that update a single row are read without an order. Those that insert are read by
  // descending id, because the second write of a case, and later cases for the same table, add
  // more rows.
  const TCase cases[] = {
      {"proces", {}, "aanvraagnaam", "PROCES", "AANVRAAGNAAM", QStringLiteral("select %1 from proces")},
      {"proces", {}, "contactpersoon", "PROCES", "CONTACTPERSOON", QStringLiteral("select %1 from proces")},
      {"proces", {}, "aanvrageremail", "PROCES", "AANVRAGEREMAIL", QStringLiteral("select %1 from proces")},
      {"proces", {}, "aanvraagmodel", "PROCES", "AANVRAAGMODEL", QStringLiteral("select %1 from proces")},
      {"zaak",
       {{"zaakid", QString::number(zaak)}},
       "registratienummer",
       "ZAAK",
       "REGISTRATIENUMMER",
       QStringLiteral("select %1 from zaak where zaakid = ") + QString::number(zaak)},
      {"vergunningen",
       {{"updatestatus", "new"}, {"zaaknr", "5"}},
       "documentnummer",
       "VERGUNNING",
       "DOCUMENTNUMMER",
       lastPermit},
      {"vergunningen", {{"updatestatus", "new"}, {"zaaknr", "5"}}, "pad", "VERGUNNING", "PAD", lastPermit},
      {"vergunningen", {{"updatestatus", "new"}, {"zaaknr", "5"}}, "koppelreg", "VERGUNNING", "KOPPELREG", lastPermit},
      {"aanhangsel",
       {{"zaaknr", "9"}, {"verg_zaaknr", "40"}},
       "documentnummer",
       "AANHANGSEL",
       "DOCUMENTNUMMER",
       QStringLiteral("select first 1 %1 from aanhangsel order by aanhangselid desc")},
      {"ontheffingen",
       {{"typeontheffing", "Tap"}, {"zaaknr", "8"}},
       "koppelreg",
       "ONTHEFFING",
       "KOPPELREG",
       QStringLiteral("select first 1 %1 from ontheffing order by ontheffingid desc")},
      {"ontheffingen",
       {{"typeontheffing", "Tap"}, {"zaaknr", "8"}},
       "documentnummer",
       "ONTHEFFING",
       "DOCUMENTNUMMER",
       QStringLiteral("select first 1 %1 from ontheffing order by ontheffingid desc")},
      {"evenementenloc",
       {{"zaaknr", "3"}},
       "postcode",
       "EVENEMENTLOC",
       "POSTCODE",
       QStringLiteral("select first 1 %1 from evenementloc order by evenementlocid desc")},
      {"evenementenloc",
       {{"zaaknr", "3"}},
       "plaats",
       "EVENEMENTLOC",
       "PLAATS",
       QStringLiteral("select first 1 %1 from evenementloc order by evenementlocid desc")},
      {"bedrijf", {}, "straatnaam", "BEDRIJF", "STRAATNAAM", QStringLiteral("select %1 from bedrijf")},
      {"bedrijf", {}, "aanvraagnaam", "BEDRIJF", "AANVRAAGNAAM", QStringLiteral("select %1 from bedrijf")},
      {"bedrijf", {}, "post_plaats", "BEDRIJF", "POST_PLAATS", QStringLiteral("select %1 from bedrijf")},
      {"bedrijf", {}, "naam", "SUBJECT", "NAAM", QStringLiteral("select %1 from subject")},
      {"bedrijf", {}, "plaats", "SUBJECT", "PLAATS", QStringLiteral("select %1 from subject")},
      {"dagenregeling",
       {{"zaaknr", "3"}},
       "beschrijving",
       "DAGENREGELING",
       "BESCHRIJVING",
       QStringLiteral("select first 1 %1 from dagenregeling order by dagenregelingid desc")},
      {"bibob",
       {{"bibobid", ""}},
       "beschrijving",
       "BIBOB",
       "BESCHRIJVING",
       QStringLiteral("select first 1 %1 from bibob order by bibobid desc")},
      {"leidinggevenden",
       {{"persoonid", "-1"}, {"achternaam", "Jansen"}},
       "voornaam",
       "PERSOON",
       "VOORNAAM",
       QStringLiteral("select first 1 %1 from persoon order by persoonid desc")},
      {"leidinggevenden",
       {{"persoonid", "-1"}, {"achternaam", "Jansen"}},
       "emailadres",
       "PERSOON",
       "EMAILADRES",
       QStringLiteral("select first 1 %1 from persoon order by persoonid desc")},
  };
  for (const TCase& c : cases) {
    const QString table = QString::fromLatin1(c.Table), column = QString::fromLatin1(c.Column);
    // Names the table and column in a failure, since all cases share the same lines of checks.
    SCOPED_TRACE((table + QLatin1Char('.') + column).toStdString());
    const int length = Length(table, column);
    // A misspelt table or column would give no usable length, and the comparisons after it would
    // say nothing. The assertion ends the whole test at that point, so later cases are not run.
    ASSERT_GT(length, 0);
    TFieldValues record = c.Record;
    // The tested element is appended at the end, which is what lets the longer text be put in
    // through the last entry of the record further on.
    record.append({QString::fromLatin1(c.Element), Filled(length)});
    Write(QString::fromLatin1(c.Section), {record});
    EXPECT_EQ(Row(c.Read.arg(column)), Filled(length));
    // One longer is cut where the column ends.
    record.last().second = Filled(length + 1);
    Write(QString::fromLatin1(c.Section), {record});
    // Filled(length) is the beginning of Filled(length + 1), so the expected text is the same as
    // before: only the last character may be missing.
    EXPECT_EQ(Row(c.Read.arg(column)), Filled(length));
  }
}

// The postcode with its blank is seven characters long. Cutting at six would store 1234 A and lose
// the last letter.
TEST_F(LengthTest, AnEventLocationKeepsItsPostcodeWithTheBlank) {
  Write(QStringLiteral("evenementenloc"), {{{"zaaknr", "3"}, {"postcode", "1234 AB"}, {"plaats", "Dorp"}}});
  EXPECT_EQ(Row(QStringLiteral("select postcode, plaats from evenementloc")), QStringLiteral("1234 AB|Dorp"));
}

// Cutting must stay limited to the one value: the documentnummer of the same record and the whole
// next record are stored as they were sent.
TEST_F(LengthTest, ALongLinkOfAPermitIsCutAndTheRestOfTheSectionIsStored) {
  const QString lang = Filled(300);
  Write(QStringLiteral("vergunningen"),
        {{{"updatestatus", "new"}, {"zaaknr", "5"}, {"koppelreg", lang}, {"documentnummer", "D1"}},
         {{"updatestatus", "new"}, {"zaaknr", "6"}, {"koppelreg", "kort"}}});
  // Of the 300 characters the first 255 are kept. The second permit has no documentnummer, which
  // is stored as an empty text and not as null.
  EXPECT_EQ(Rows(QStringLiteral("select zaaknr, koppelreg, documentnummer from vergunning order by zaaknr")),
            (QStringList{QStringLiteral("5|%1|D1").arg(lang.left(255)), QStringLiteral("6|kort|")}));
  // An update cuts it alike.
  const int id = Int(QStringLiteral("select vergunningid from vergunning where zaaknr = 6"));
  Write(QStringLiteral("vergunningen"),
        {{{"updatestatus", "save"}, {"vergunningid", QString::number(id)}, {"zaaknr", "6"}, {"koppelreg", lang}}});
  EXPECT_EQ(Row(QStringLiteral("select koppelreg from vergunning where zaaknr = 6")), lang.left(255));
}

// A type is looked up by its description, without regard to case, and added when it is not found.
// The lookup must use the text as it was cut for storage; with the full 300 characters it would
// never match the 255 on record, and each write would add another type.
TEST_F(LengthTest, ALongExemptionTypeIsFoundAgainAsItWasStored) {
  // 60 characters are stored whole and 300 are cut to 255, so the lookup is tried both with and
  // without a cut.
  for (const int length : {60, 300}) {
    SCOPED_TRACE(length);
    // The second round starts from empty tables, because the checks count all types and
    // exemptions. The exemptions go first, as they refer to the types by number.
    Exec(QStringLiteral("delete from ontheffing"));
    Exec(QStringLiteral("delete from typeontheffing"));
    const QString type = Filled(length);
    Write(QStringLiteral("ontheffingen"), {{{"typeontheffing", type}, {"zaaknr", "8"}}});
    // The same type in capitals has to find the first one. It must not replace the stored spelling
    // either, which is checked to be still in small letters.
    Write(QStringLiteral("ontheffingen"), {{{"typeontheffing", type.toUpper()}, {"zaaknr", "9"}}});
    EXPECT_EQ(Rows(QStringLiteral("select beschrijving from typeontheffing")), QStringList{type.left(255)});
    // Both exemptions carry the same type number, so the second write used the type it found.
    EXPECT_EQ(Count(QStringLiteral("select count(distinct typeontheffingnr) from ontheffing")), 1);
  }
}

// The number 0 counts as a case number here and only null counts as none, so a check for a number
// above zero would wrongly refuse these processes.
TEST_F(LengthTest, AProcessWithCaseNumberZeroTakesItsRecord) {
  // The import writes 0 for a process without a case.
  Exec(QStringLiteral("update proces set zaaknr = 0 where procesid = %1").arg(FProces));
  // The section brings no zaaknr, so the 0 in the stored process has to be enough.
  Write(QStringLiteral("proces"), {{{"aanvraagnaam", "Jansen"}}});
  EXPECT_EQ(Row(QStringLiteral("select zaaknr, aanvraagnaam from proces")), QStringLiteral("0|Jansen"));
  // Now the 0 is in the section itself. It must be accepted there too and stay 0 in the row.
  Write(QStringLiteral("proces"), {{{"zaaknr", "0"}, {"aanvraagnaam", "Pietersen"}}});
  EXPECT_EQ(Row(QStringLiteral("select zaaknr, aanvraagnaam from proces")), QStringLiteral("0|Pietersen"));
  // Without any case it is refused before anything is written.
  Exec(QStringLiteral("update proces set zaaknr = null where procesid = %1").arg(FProces));
  EXPECT_EQ(Raised([&] {
              Write(QStringLiteral("proces"), {{{"aanvraagnaam", "Klaassen"}}});
            }),
            QStringLiteral("XmlReadProces:  krijg zaaknr niet binnen!"));
  // The name from the write before is still there, which shows that the refusal came before the
  // update and left no half-written record.
  EXPECT_EQ(Row(QStringLiteral("select aanvraagnaam from proces")), QStringLiteral("Pietersen"));
}

}  // namespace
