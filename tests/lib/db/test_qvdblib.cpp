// SQL literal builders, field readers and the in-memory dataset.
#include <gtest/gtest.h>

#include "qvdblib.h"
#include "uDataSet.h"

namespace {

// The whole part of a TDateTime counts days from 30 December 1899 and the fraction is the time of
// day, so date and time can simply be added: 0.75 is 18:00 on day 0. Milliseconds are fixed at 0.
TDateTime At(int y, int m, int d, int h = 0, int n = 0, int s = 0) {
  return EncodeDate(y, m, d) + EncodeTime(h, n, s, 0);
}

// Actual is already computed while the table is being built, so a builder that throws ends the
// test before the comparison loop starts and its Name is never printed.
struct TLiteralCase {
  const char* Name;
  QString Actual;
  const char* Expected;
};

// A mismatch doesn't stop the loop, so one run reports each wrong case by name. Expected is
// decoded as UTF-8, which the cases beyond ASCII need. A null QString equals an empty one here, so
// "" accepts both.
void ExpectCases(const std::vector<TLiteralCase>& cases) {
  for (const TLiteralCase& c : cases) EXPECT_EQ(c.Actual, QString::fromUtf8(c.Expected)) << c.Name;
}

// Restores the program's format settings after a test changed them.
class TSettingsGuard {
 public:
  // FormatSettings() gives the shared settings themselves, and this copies them whole. The guard
  // must be a named local made before the change: the destructor then puts the copy back on each
  // way out of the test, a failed assertion or an exception included.
  TSettingsGuard() : FSaved(FormatSettings()) {}
  ~TSettingsGuard() { FormatSettings() = FSaved; }

 private:
  TFormatSettings FSaved;
};

}  // namespace

TEST(SqlLiterals, DatesAndTimesUseEnglishMonthsAndMinutePrecision) {
  // The program's own month names are Dutch ("mrt", "mei", "okt").
  ASSERT_EQ(FormatSettings().ShortMonthNames.value(4), QStringLiteral("mei"));
  // Seconds are cut, not rounded: 14:07:59 becomes 14:07. The OrNull forms give NULL for zero and
  // below, while 0.5, noon of day 0, still counts as a value. The 1905 form has its limit between
  // 31-Dec-1904 23:59, which is NULL, and 01-Jan-1905 00:00, which is written out.
  ExpectCases({
      {"seconds dropped", SqlDateTimeLiteral(dtInterbase, At(2018, 3, 5, 14, 7, 59)),
       "cast('05-Mar-2018 14:07' as timestamp)"},
      {"october", SqlDateTimeLiteral(dtInterbase, At(2018, 10, 1, 9, 5)), "cast('01-Oct-2018 09:05' as timestamp)"},
      {"may", SqlDateTimeLiteral(dtInterbase, At(2020, 5, 31, 23, 59)), "cast('31-May-2020 23:59' as timestamp)"},
      {"day 0", SqlDateTimeLiteral(dtInterbase, 0), "cast('30-Dec-1899 00:00' as timestamp)"},
      {"date", SqlDateLiteral(dtInterbase, At(2018, 3, 5, 14, 7)), "cast('05-Mar-2018' as date)"},
      {"time", SqlTimeLiteral(dtInterbase, At(2018, 3, 5, 8, 3, 30)), "'08:03'"},
      {"or null: zero", SqlDateTimeOrNull(dtInterbase, 0), "NULL"},
      {"or null: negative", SqlDateTimeOrNull(dtInterbase, -1.5), "NULL"},
      {"or null: noon of day 0", SqlDateTimeOrNull(dtInterbase, 0.5), "cast('30-Dec-1899 12:00' as timestamp)"},
      {"time or null: zero", SqlTimeOrNull(dtInterbase, 0), "NULL"},
      {"time or null: value", SqlTimeOrNull(dtInterbase, 0.75), "'18:00'"},
      {"before 1905", SqlDateTimeOrNullBefore1905(dtInterbase, At(1904, 12, 31, 23, 59)), "NULL"},
      {"1905 itself", SqlDateTimeOrNullBefore1905(dtInterbase, At(1905, 1, 1)),
       "cast('01-Jan-1905 00:00' as timestamp)"},
  });
}

TEST(SqlLiterals, ExpressionsForAggregatesAndKeys) {
  // COALESCE lets a NULL take part in the aggregate as an extreme date, and NULLIF turns that date
  // back into NULL. One row with an open einddd therefore makes the whole maximum NULL, where a
  // plain MAX would skip it; one NULL startdd does the same to the minimum. A real date equal to
  // the extreme also comes out as NULL.
  ExpectCases({
      {"max", SqlMaxCoalesceExpr(QStringLiteral("einddd"), dtInterbase),
       "NULLIF(MAX(COALESCE(einddd,cast('31-Dec-9999' as date))),cast('31-Dec-9999' as date)) as maxeinddd"},
      {"min", SqlMinCoalesceExpr(QStringLiteral("startdd"), dtInterbase),
       "NULLIF(MIN(COALESCE(startdd,cast('30-Dec-1899' as date))),cast('30-Dec-1899' as date)) as minstartdd"},
      {"next id", SqlNextIdExpr(QStringLiteral("GEN_AANTEKENINGID"), 1, dtInterbase), "GEN_ID(GEN_AANTEKENINGID,1)"},
  });
}

TEST(SqlLiterals, EscapeAndUndouble) {
  // The length limit counts UTF-16 units of the input, not of the result: "O'Brien" cut at 3 is
  // "O'B", which doubling makes four characters long. UndoubleQuotes shrinks a run of two or more
  // apostrophes to a single one, so it doesn't exactly reverse SqlEscape: "a''b" escapes to
  // "a''''b" and comes back as "a'b".
  ExpectCases({
      {"doubled", SqlEscape(QStringLiteral("O'Brien")), "O''Brien"},
      {"cut before doubling", SqlEscape(QStringLiteral("O'Brien"), 3), "O''B"},
      {"cut at the apostrophe keeps it whole", SqlEscape(QStringLiteral("O'Brien"), 2), "O''"},
      {"zero means no cut", SqlEscape(QStringLiteral("'s-Hertogenbosch"), 0), "''s-Hertogenbosch"},
      {"only apostrophes", SqlEscape(QStringLiteral("''")), "''''"},
      {"empty", SqlEscape(QString()), ""},
      // U+1F600 is two UTF-16 units: a cut between them would write "?".
      {"cut before a surrogate pair", SqlEscape(QStringLiteral("ab\U0001F600c"), 3), "ab"},
      {"cut after a surrogate pair", SqlEscape(QStringLiteral("ab\U0001F600c"), 4), "ab\U0001F600"},
      {"two", UndoubleQuotes(QStringLiteral("a''b")), "a'b"},
      {"three", UndoubleQuotes(QStringLiteral("a'''b")), "a'b"},
      {"four", UndoubleQuotes(QStringLiteral("a''''b")), "a'b"},
      {"single ones stay", UndoubleQuotes(QStringLiteral("'x' y'")), "'x' y'"},
  });
}

TEST(SqlLiterals, FloatToSqlText) {
  // At most five decimals are kept and trailing zeros are dropped. A negative value that rounds to
  // nothing gives "0", without a minus sign, and 1234567 is written without an exponent.
  ExpectCases({
      {"fraction", FloatToSqlText(12.5), "12.5"},
      {"whole", FloatToSqlText(3), "3"},
      {"negative", FloatToSqlText(-0.25), "-0.25"},
      {"large whole", FloatToSqlText(1234567), "1234567"},
      {"zero", FloatToSqlText(0), "0"},
      {"below five decimals", FloatToSqlText(0.000001), "0"},
      {"negative below five decimals", FloatToSqlText(-0.000001), "0"},
      {"rounded at five decimals", FloatToSqlText(0.123456), "0.12346"},
  });
  // A comma as decimal separator would end the value list of a statement.
  TSettingsGuard guard;
  // This changes settings shared by the whole program, so it must come after the guard has taken
  // its copy.
  FormatSettings().DecimalSeparator = QLatin1Char(',');
  EXPECT_EQ(FloatToSqlText(12.5), QStringLiteral("12.5"));
}

namespace {

// TXT, NUM, F, D, T, B; rows: values, NULLs, an out-of-range flag.
std::unique_ptr<TDataSet> ReaderSet() {
  auto ds = std::make_unique<TDataSet>(QStringLiteral("qry1"));
  ds->AddField(QStringLiteral("TXT"), ftString, 20);
  ds->AddField(QStringLiteral("NUM"), ftInteger);
  ds->AddField(QStringLiteral("F"), ftFloat);
  ds->AddField(QStringLiteral("D"), ftDateTime);
  ds->AddField(QStringLiteral("T"), ftTime);
  ds->AddField(QStringLiteral("B"), ftSmallint);
  // Values are matched to fields by position, so their order must follow the AddField calls above.
  ds->AppendRecord({QStringLiteral("D'Hondt"), 42, 2.5, At(2018, 3, 5, 14, 7), EncodeTime(14, 7, 0, 0), 1});
  // Only B is filled, with 2: it tells this row from the first, and it is a number other than 0
  // and 1 for the boolean reader.
  ds->AppendRecord({QVariant(), QVariant(), QVariant(), QVariant(), QVariant(), 2});
  ds->Open();
  return ds;
}

}  // namespace

TEST(FieldReaders, ValuesAndNullConventions) {
  auto ds = ReaderSet();
  // The lower-case name finds the field TXT: lookup ignores case.
  EXPECT_EQ(FieldText(*ds, QStringLiteral("txt")), QStringLiteral("D'Hondt"));
  EXPECT_EQ(FieldIntDef(*ds, QStringLiteral("NUM"), -1), 42);
  EXPECT_DOUBLE_EQ(FieldFloat(*ds, QStringLiteral("F")), 2.5);
  EXPECT_DOUBLE_EQ(FieldDateTime(*ds, QStringLiteral("D")), At(2018, 3, 5, 14, 7));
  EXPECT_TRUE(FieldBoolean(*ds, QStringLiteral("B")));
  EXPECT_EQ(FieldTimeText(ds->FindField(QStringLiteral("T"))), QStringLiteral("14:07"));
  EXPECT_EQ(FindFieldText(*ds, QStringLiteral("TXT")), QStringLiteral("D'Hondt"));
  EXPECT_EQ(FindFieldInt(*ds, QStringLiteral("NUM")), 42);

  ds->Next();  // the row of NULLs, with flag 2
  EXPECT_EQ(FieldText(*ds, QStringLiteral("TXT")), QString());
  // The default of -1 shows that a NULL yields the caller's default and not simply 0.
  EXPECT_EQ(FieldIntDef(*ds, QStringLiteral("NUM"), -1), -1);
  EXPECT_EQ(FieldFloat(*ds, QStringLiteral("F")), 0);
  EXPECT_EQ(FieldDateTime(*ds, QStringLiteral("D")), 0);
  EXPECT_FALSE(FieldBoolean(*ds, QStringLiteral("B")));  // 2 is not true
  EXPECT_FALSE(FieldBoolean(*ds, QStringLiteral("NUM")));  // NULL
  // A NULL time reads as midnight, so the text can't tell the two apart; only a null field pointer
  // gives empty text.
  EXPECT_EQ(FieldTimeText(ds->FindField(QStringLiteral("T"))), QStringLiteral("00:00"));
  EXPECT_EQ(FieldTimeText(nullptr), QString());
  EXPECT_EQ(FindFieldInt(*ds, QStringLiteral("NUM")), 0);
}

TEST(FieldReaders, FindVariantsReadTheCurrentRowAndTolerateMissingFields) {
  auto ds = ReaderSet();
  EXPECT_EQ(FindFieldText(*ds, QStringLiteral("NOPE")), QString());
  EXPECT_EQ(FindFieldInt(*ds, QStringLiteral("NOPE")), 0);
  // After Last, and past the end, the last row is the current one.
  ds->Last();
  ASSERT_TRUE(ds->Eof());
  EXPECT_TRUE(ds->HasCurrentRow());
  EXPECT_EQ(FindFieldInt(*ds, QStringLiteral("B")), 2);
  EXPECT_EQ(FindFieldText(*ds, QStringLiteral("B")), QStringLiteral("2"));
  ds->First();
  ds->Next();
  // The first Next reached row 2; this one finds no further row, so it sets Eof and leaves row 2
  // current.
  ds->Next();
  ASSERT_TRUE(ds->Eof());
  EXPECT_EQ(FindFieldInt(*ds, QStringLiteral("B")), 2);
  // Only a set without rows has no current row.
  TDataSet empty(QStringLiteral("leeg"));
  empty.AddField(QStringLiteral("X"), ftInteger);
  EXPECT_FALSE(empty.HasCurrentRow());
  empty.Open();
  EXPECT_FALSE(empty.HasCurrentRow());
  EXPECT_EQ(FindFieldInt(empty, QStringLiteral("X")), 0);
  EXPECT_EQ(FindFieldText(empty, QStringLiteral("X")), QString());

  // The message is checked as well as the type: it starts with the name of the dataset, which
  // tells which query lacks the field.
  try {
    FieldText(*ds, QStringLiteral("NOPE"));
    FAIL() << "no error for a missing field";
  } catch (const EDatabaseError& e) {
    EXPECT_EQ(e.Message(), QStringLiteral("qry1: Field 'NOPE' not found"));
  }
  EXPECT_THROW(FieldIntDef(*ds, QStringLiteral("NOPE"), 0), EDatabaseError);
}

TEST(DataSet, NavigationFollowsTheOriginalPlatform) {
  auto ds = ReaderSet();
  EXPECT_EQ(ds->RecordCount(), 2);
  EXPECT_TRUE(ds->Bof());
  EXPECT_FALSE(ds->Eof());
  EXPECT_EQ(ds->RecNo(), 1);
  ds->Next();
  ds->Next();
  // Past the end the last row stays current.
  EXPECT_TRUE(ds->Eof());
  EXPECT_EQ(ds->RecNo(), 2);
  EXPECT_EQ(ds->FieldByName(QStringLiteral("B")).AsInteger(), 2);
  // Being past the end is a flag, not a position after row 2, so one Prior goes to row 1 and
  // clears Eof.
  ds->Prior();
  EXPECT_FALSE(ds->Eof());
  EXPECT_EQ(ds->RecNo(), 1);
  ds->Last();
  EXPECT_TRUE(ds->Eof());
  ds->First();
  EXPECT_EQ(ds->FieldByName(QStringLiteral("num")).AsInteger(), 42);
  ds->SetRecNo(2);
  EXPECT_EQ(ds->FieldByName(QStringLiteral("B")).AsInteger(), 2);
  // Reaching the last row by number leaves Eof false, whereas Last sets it on the same row.
  EXPECT_FALSE(ds->Eof());

  TDataSet empty(QStringLiteral("leeg"));
  empty.AddField(QStringLiteral("X"), ftInteger);
  empty.Open();
  EXPECT_TRUE(empty.Eof() && empty.Bof() && empty.IsEmpty());
  // An open set without rows yields a NULL field and no error, unlike a closed set.
  EXPECT_TRUE(empty.FieldByName(QStringLiteral("X")).IsNull());
  EXPECT_EQ(empty.RecNo(), 0);
}

TEST(DataSet, CloseDropsRowsAndNotifiesOnce) {
  auto ds = ReaderSet();
  int closed = 0;
  ds->SetAfterClose([&] { ++closed; });
  ds->Close();
  // The second Close finds the set already closed and must not call the handler again.
  ds->Close();
  EXPECT_EQ(closed, 1);
  EXPECT_TRUE(ds->Eof());
  EXPECT_EQ(ds->RecordCount(), 0);
  try {
    ds->FieldByName(QStringLiteral("TXT")).AsString();
    FAIL() << "a closed set gave a value";
  } catch (const EDatabaseError& e) {
    EXPECT_EQ(e.Message(), QStringLiteral("qry1: Cannot perform this operation on a closed dataset"));
  }
  // The handler refers to the local counter, which is declared after ds and would be destroyed
  // before it. Resetting here runs the destructor while the counter still exists, and shows that
  // destroying a closed set doesn't notify again.
  ds.reset();
  EXPECT_EQ(closed, 1);
}

TEST(DataSet, FieldNamesAndConversions) {
  TDataSet ds(QStringLiteral("qry2"));
  ds.AddField(QStringLiteral("ID"), ftInteger);
  ds.AddField(QStringLiteral("ID"), ftInteger);
  ds.AddField(QStringLiteral("BEDRAG"), ftBCD, 0, 2);
  ds.AddField(QStringLiteral("TEKST"), ftString, 10);
  ds.AddField(QStringLiteral("MOMENT"), ftDateTime);
  ds.AppendRecord({1, 2, 12.5, QStringLiteral("42"), At(2018, 3, 5, 14, 7)});
  ds.AppendRecord({1, 2, -0.07, QStringLiteral("veertig"), QVariant()});
  ds.Open();
  // The second ID gets the suffix _1, so both columns stay reachable by name.
  EXPECT_EQ(ds.FieldNames(), (QStringList{"ID", "ID_1", "BEDRAG", "TEKST", "MOMENT"}));
  EXPECT_EQ(ds.FieldByName(QStringLiteral("id_1")).AsInteger(), 2);
  // The text isn't padded to the field's two decimals: "12.5", not "12.50".
  EXPECT_EQ(ds.FieldByName(QStringLiteral("BEDRAG")).AsString(), QStringLiteral("12.5"));
  // A half goes to the even neighbour, so 12.5 gives 12 and not 13.
  EXPECT_EQ(ds.FieldByName(QStringLiteral("BEDRAG")).AsInteger(), 12);  // banker's rounding, as the original
  EXPECT_EQ(ds.FieldByName(QStringLiteral("TEKST")).AsInteger(), 42);
  EXPECT_EQ(ds.FieldByName(QStringLiteral("MOMENT")).AsString(), QStringLiteral("05-03-2018 14:07:00"));
  EXPECT_EQ(ds.FieldByName(QStringLiteral("ID")).AsString(), QStringLiteral("1"));
  EXPECT_EQ(ds.FieldByName(QStringLiteral("MOMENT")).Value().toDateTime(),
            QDateTime(QDate(2018, 3, 5), QTime(14, 7)));
  ds.Next();
  // The whole part of -0.07 is 0, so the sign has to survive without it.
  EXPECT_DOUBLE_EQ(ds.FieldByName(QStringLiteral("BEDRAG")).AsFloat(), -0.07);
  // Text converts only when it holds a number: "42" did in the first row, "veertig" throws.
  EXPECT_THROW(ds.FieldByName(QStringLiteral("TEKST")).AsInteger(), EConvertError);
  // A NULL comes out of Value as an invalid QVariant, not as day 0.
  EXPECT_FALSE(ds.FieldByName(QStringLiteral("MOMENT")).Value().isValid());
}
