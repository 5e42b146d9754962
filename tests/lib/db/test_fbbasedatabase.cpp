// The database object on real Firebird databases: embedded by default, and
// through a server when CALVANE_FB_SERVER is set.
#include <gtest/gtest.h>

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <atomic>
#include <chrono>
#include <cstring>
#include <ibase.h>
#include <thread>

#include "DbFixture.h"
#include "DbPeer.h"
#include "QvIntlist.h"
#include "Relay.h"
#include "TestSupport.h"
#include "uCommitUitkomst.h"
#include "uFbBaseDatabase.h"
#include "uFbEmbedded.h"
#include "uLog.h"
#include "uNotify.h"
#include "uTestPoint.h"

using namespace testsupport;

namespace {

// The tests below rely on the rows this script leaves: persoon holds 1 'Jansen' and 2 'D'Hondt',
// getal is empty, GEN_PERSOONID has handed out nothing yet and GEN_MINUS stands at -2.
QString Schema() { return FixturePath(QStringLiteral("lib/db/schema.sql")); }

// Collects the lines of a log of its own, with their type names.
class TLineMemo : public ILogMemo {
 public:
  int LineCount() const override { return static_cast<int>(Lines.size()); }
  void Clear() override { Lines.clear(); }
  // One call makes one entry, also when the text holds line breaks, so a message of several lines
  // can be compared whole.
  void AppendText(const QString& text) override { Lines << text; }
  void MoveCaretToEnd() override {}
  QStringList Lines;
};

// A log that writes to memory. The type name goes before each line, which lets Has tell the same
// text logged at two levels apart.
class TCapturedLog {
 public:
  TCapturedLog() : FLog(false, false) {
    FLog.SetLogToFile(false);
    FLog.SetLogTheType(true);
    // The tests look for ltTest, ltDebug, ltStandard and ltError lines, so these types must be let
    // through; a test that needs fewer sets them again through Log().
    FLog.SetLogTypes(TLogTypes::FromValue(0x1FF));
    FLog.SetMemo(&FMemo);
  }
  // FMemo is declared after FLog and so is destroyed first. The log is taken off it here, while
  // both still exist, so that it keeps no pointer to a memo that is gone.
  ~TCapturedLog() { FLog.SetMemo(nullptr); }
  TLog* Log() { return &FLog; }
  // Whether a line of that type holds the text.
  bool Has(TLogType type, const QString& text) const {
    // The rest of the line after the type name must equal the text, not just contain it. A test
    // that knows only a part, such as a transaction number that varies, searches Lines() itself.
    const QString prefix = LogTypeName(type) + QStringLiteral(" | ");
    for (const QString& line : FMemo.Lines)
      if (line.startsWith(prefix) && line.mid(prefix.size()) == text) return true;
    return false;
  }
  QStringList Lines() const { return FMemo.Lines; }
  void Clear() { FMemo.Lines.clear(); }

 private:
  TLog FLog;
  TLineMemo FMemo;
};

// The innermost error of a chain of wrapped errors.
std::exception_ptr Innermost(std::exception_ptr error) {
  // Each round throws the error again to look at it and goes one level deeper. It stops at an
  // Exception with nothing inside or at an error of another type. The error passed in must not be
  // null, as std::rethrow_exception does not allow that.
  for (;;) {
    try {
      std::rethrow_exception(error);
    } catch (const Exception& e) {
      if (!e.InnerException()) return error;
      error = e.InnerException();
    } catch (...) {
      return error;
    }
  }
}

QString Message(const std::exception_ptr& error) { return ExceptionMessage(error); }

// Each test gets a database object of its own on a database made from the schema, with its log
// captured. The log is attached after fx is built, so what happened during the building is not in
// it.
class FbBaseDatabase : public ::testing::Test {
 protected:
  FbBaseDatabase() : fx(Schema()) { fx.Db().SetLogTo(log.Log()); }
  TFbBaseDatabase& db() { return fx.Db(); }

  // Declared before fx, so it is built first and destroyed last: the database keeps a pointer to
  // this log and may still write to it while fx is taken down.
  TCapturedLog log;
  TDbFixture fx;
};

}  // namespace

// --- Query pool ---------------------------------------------------------------

TEST_F(FbBaseDatabase, SeventhOpenQueryFailsListingTheSixOpenOnes) {
  // The datasets are held here on purpose. Letting go of the last pointer to one closes it and
  // gives its slot back, and then the seventh open would succeed.
  std::vector<TDataSetPtr> open;
  QString list;
  for (int i = 1; i <= 6; ++i) {
    const QString sql = QStringLiteral("select %1 as nr from rdb$database").arg(i);
    open.push_back(db().OpenQuery(sql));
    EXPECT_EQ(open.back()->Name(), QStringLiteral("qry%1").arg(i));
    // Each entry starts with its own line break. The message ends with one too, so a blank line
    // stands between the heading and the first query.
    list += QStringLiteral("\r\nqry%1: %2").arg(i).arg(sql);
  }
  try {
    db().OpenQuery(QStringLiteral("select 7 from rdb$database"));
    FAIL() << "a seventh query opened";
  } catch (const EDatabaseError& e) {
    EXPECT_EQ(e.Message(), QStringLiteral("testDatabase: maximum open queries bereikt\r\n") + list);
  }
  // The log gets the heading and the list as two separate entries, while the exception carries
  // them in one message.
  EXPECT_TRUE(log.Has(ltError, QStringLiteral("testDatabase: alle queries in gebruik: ")));
  EXPECT_TRUE(log.Has(ltError, list));

  // Slots are taken lowest first: closing qry3 and qry5 gives qry3 next.
  open[4]->Close();
  // Two ways to give a slot back: qry5 was closed while its pointer is still held here, qry3 goes
  // with its last pointer.
  open[2].reset();
  TDataSetPtr next = db().OpenQuery(QStringLiteral("select 8 from rdb$database"));
  EXPECT_EQ(next->Name(), QStringLiteral("qry3"));
  // next still holds qry3, so the lowest free slot is qry5. This dataset is a temporary and is
  // released at the end of the line.
  EXPECT_EQ(db().OpenQuery(QStringLiteral("select 9 from rdb$database"))->Name(), QStringLiteral("qry5"));
}

TEST_F(FbBaseDatabase, FailedOpenGivesItsSlotBackAndWrapsTheError) {
  try {
    db().OpenQuery(QStringLiteral("select nothing from nowhere"));
    FAIL() << "a bad statement opened";
  } catch (const EDatabaseError& e) {
    // The wrapper keeps the original error as its inner one and puts its message after the prefix.
    // The server folds unquoted names to upper case, hence NOWHERE for nowhere.
    const QString inner = Message(e.InnerException());
    EXPECT_EQ(e.Message(), QStringLiteral("testDatabase.OpenQuery error: ") + inner);
    EXPECT_TRUE(inner.contains(QStringLiteral("NOWHERE"))) << inner.toStdString();
    EXPECT_TRUE(log.Has(ltError, e.Message()));
  }
  // The slot's query is closed on the failure path too, although it never got to a result.
  EXPECT_TRUE(log.Has(ltDebug, QStringLiteral("testDatabase.qry1 closed")));
  EXPECT_THROW(db().OpenQuery(QString()), EDatabaseError);  // an empty text fails too
  // Slots are numbered from 1, as in the names: slot 1 is qry1.
  EXPECT_FALSE(db().PoolSlot(1).InUse());

  // Six opens after two failures show that neither failure kept a slot. With one lost, the sixth
  // open here would throw.
  std::vector<TDataSetPtr> open;
  for (int i = 0; i < 6; ++i) open.push_back(db().OpenQuery(QStringLiteral("select 1 from rdb$database")));
  EXPECT_EQ(open.back()->Name(), QStringLiteral("qry6"));
}

TEST_F(FbBaseDatabase, ExecuteErrorIsWrappedAndLoggedBelowErrorLevel) {
  try {
    db().ExecuteSQLStatement(QStringLiteral("update nowhere set x = 1"));
    FAIL() << "a bad statement ran";
  } catch (const EDatabaseError& e) {
    EXPECT_EQ(e.Message(), QStringLiteral("testDatabase.ExecuteSQLStatement error: ") + Message(e.InnerException()));
    // Unlike a failed OpenQuery, which logs its message as ltError, a failed statement appears at
    // debug level and reaches the caller through the exception.
    EXPECT_TRUE(log.Has(ltDebug, e.Message()));
    EXPECT_FALSE(log.Has(ltError, e.Message()));
  }
  // The transaction is still usable.
  db().ExecuteSQLStatement(QStringLiteral("insert into getal values (1, 1)"));
  // One row: the insert after the failure went into the same transaction, which the bad statement
  // had not ended.
  EXPECT_EQ(db().CountRecord(QStringLiteral("select count(*) from getal"), ltDebug), 1);
}

TEST_F(FbBaseDatabase, LogsEachStepWithTheNamesOfObjectAndQuery) {
  // The result is dropped at once, so the query closes on this same line. The type passed in
  // counts for its opening and its closing line alike.
  db().OpenQuery(QStringLiteral("select 1 from rdb$database"), ltStandard);
  // Opened after qry1 was given back, so it uses that slot again. SQL() shows the statement made
  // from the bare table name.
  EXPECT_EQ(db().OpenTable(QStringLiteral("getal"))->SQL(), QStringLiteral("SELECT * FROM getal"));
  db().ExecuteSQLStatementFmt(QStringLiteral("insert into getal values (%d, %d)"), {1, 2});
  db().CommitRetaining();
  db().RollbackRetaining();
  // Only the presence of each line is checked, not the order. The read of the transaction number
  // borrows a slot of the pool (qry1 here), while the statement itself runs on qryExecute, which
  // has no number.
  for (const auto& [type, text] : std::vector<std::pair<TLogType, QString>>{
           {ltStandard, "testDatabase.qry1: select 1 from rdb$database"},
           {ltStandard, "testDatabase.qry1 opened"},
           {ltStandard, "testDatabase.qry1 closed"},
           {ltDebug, "testDatabase.OpenTable: getal"},
           {ltDebug, "testDatabase.ExecuteSQLStatement('insert into getal values (1, 2)');"},
           {ltTest, "testDatabase.qry1: select current_transaction from rdb$database"},
           {ltDebug, "testDatabase.qryExecute executed."},
           {ltDebug, "Executed: insert into getal values (1, 2)"},
           {ltDebug, "testDatabase.CommitRetaining;"},
           {ltDebug, "testDatabase.RollbackRetaining;"},
       })
    EXPECT_TRUE(log.Has(type, text)) << text.toStdString() << "\n" << log.Lines().join('\n').toStdString();
  // The number differs from run to run, so the start of the text is enough here, whatever the type
  // of the line.
  bool numbered = false;
  for (const QString& line : log.Lines()) numbered |= line.contains(QStringLiteral("| Current transaction: "));
  EXPECT_TRUE(numbered);
}

// --- Reading helpers ----------------------------------------------------------

TEST_F(FbBaseDatabase, ReadingHelpersGiveTheirDefaults) {
  // A row whose waarde is NULL, so that the next two reads can tell "no row" and "a row with NULL"
  // apart. Both must give the default.
  db().ExecuteSQLStatement(QStringLiteral("insert into getal values (1, null)"));
  EXPECT_EQ(db().GetInteger(QStringLiteral("select waarde from getal where volgorde = 99"), -7), -7);
  EXPECT_EQ(db().GetInteger(QStringLiteral("select waarde from getal where volgorde = 1"), -7), -7);
  // The format puts the text in as it is, so a value with an apostrophe must be escaped first:
  // D'Hondt goes in as D''Hondt, and the literal stays whole.
  EXPECT_EQ(db().GetIntegerFmt(QStringLiteral("select persoonid from persoon where naam = '%s'"),
                               {SqlEscape(QStringLiteral("D'Hondt"))}, -1),
            2);
  // GetText takes no default: without a row the answer is an empty string, so a caller cannot tell
  // a missing row from an empty text.
  EXPECT_EQ(db().GetText(QStringLiteral("select naam from persoon where persoonid = 99")), QString());
  EXPECT_EQ(db().GetTextFmt(QStringLiteral("select code from persoon where persoonid = %d"), {2}), QString());
  EXPECT_EQ(db().GetTextFmt(QStringLiteral("select naam from persoon where persoonid = %d"), {1}),
            QStringLiteral("Jansen"));
  // As in printf, %% stands for one percent sign: the server gets '%' || 5 and answers %5.
  EXPECT_EQ(db().GetTextFmt(QStringLiteral("select '%%' || %d from rdb$database"), {5}), QStringLiteral("%5"));
  // An aggregate gives one row even when there is nothing to add up. Here its value is NULL, since
  // the one row's waarde is NULL, and that counts as 0.
  EXPECT_EQ(db().CountRecord(QStringLiteral("select max(waarde) from getal"), ltDebug), 0);
  EXPECT_EQ(db().CountRecordFmt(QStringLiteral("select count(*) from persoon where persoonid > %d"), {0}), 2);
  EXPECT_TRUE(log.Has(ltDebug, QStringLiteral("Count: 2")));
  // Every helper above opened a query of its own. None may leave its slot taken, also not when
  // there was no row or a NULL.
  for (int key = 1; key <= 6; ++key) EXPECT_FALSE(db().PoolSlot(key).InUse()) << key;
}

TEST_F(FbBaseDatabase, GetIntegerListKeepsEachValueOnceInOrder) {
  // In the order of volgorde the values are 3, NULL, 3 and 5: one repeated value and one NULL.
  db().ExecuteSQLStatement(
      QStringLiteral("insert into getal select 1, 3 from rdb$database union all select 2, null from rdb$database "
                     "union all select 3, 3 from rdb$database union all select 4, 5 from rdb$database"));
  const QString query = QStringLiteral("select waarde from getal order by volgorde");
  auto values = [](const TIntegerList& list) { return std::vector<int>(list.begin(), list.end()); };
  TIntegerList list;
  // A value from before, to show whether the list is emptied first.
  list.Add(9);
  // With the first flag false the list is emptied, so the 9 goes. With the second false a NULL
  // counts as the last argument, 0. The second 3 is dropped, which leaves 3, 0, 5.
  db().GetIntegerList(query, list, false, false, 0);
  EXPECT_EQ(values(list), (std::vector<int>{3, 0, 5}));
  // With the second flag true, rows with NULL are passed over and the last argument is not used.
  db().GetIntegerList(query, list, false, true, 0);
  EXPECT_EQ(values(list), (std::vector<int>{3, 5}));
  list.Clear();
  list.Add(5);
  list.Add(7);
  // With the first flag true the new values are added to 5 and 7. The rows give 3, then -1 for
  // NULL, then 3 and 5, which are both in the list already. Values from before the call therefore
  // count as seen.
  db().GetIntegerListFmt(QStringLiteral("select waarde from getal where volgorde <= %d order by volgorde"), {4},
                         list, true, false, -1);
  EXPECT_EQ(values(list), (std::vector<int>{5, 7, 3, -1}));
}

// The cost is measured by BM_GetIntegerListOf200000Ids.
TEST_F(FbBaseDatabase, GetIntegerListOf200000IdsKeepsEachOnce) {
  // r gives 0 to 999, within the depth the server allows for recursion. Of a, 200 values are used,
  // so there are 200 * 1000 = 200000 rows numbered 0 to 199999. Modulo 150000 the last 50000
  // repeat 0 to 49999, which leaves 150000 different values.
  const QString query = QStringLiteral(
      "with recursive r(n) as (select 0 from rdb$database union all select n + 1 from r where n < 999) "
      "select mod(a.n * 1000 + b.n, 150000) from r a cross join r b where a.n < 200");
  TIntegerList list;
  db().GetIntegerList(query, list, false, true, 0);
  EXPECT_EQ(list.Count(), 150000);
}

TEST_F(FbBaseDatabase, GetAnyIdUpperCasesTheGeneratorAndRejectsMinusOne) {
  // Both spellings move the same generator, so the second call gives 2. The name is turned into
  // upper case for the statement, while the log line of the call keeps it as it was passed.
  EXPECT_EQ(db().GetAnyID(QStringLiteral("gen_persoonid")), 1);
  EXPECT_EQ(db().GetAnyID(QStringLiteral("GEN_PERSOONID")), 2);
  EXPECT_TRUE(log.Has(ltDebug, QStringLiteral("testDatabase.qry1: SELECT GEN_ID(GEN_PERSOONID,1) FROM RDB$DATABASE")));
  EXPECT_TRUE(log.Has(ltDebug, QStringLiteral("testDatabase.GetAnyID('gen_persoonid'): 1;")));
  // GEN_MINUS stands at -2, so its next value is -1.
  try {
    // A result of -1 is taken to mean that the query did not work, even when the generator really
    // gave it. A generator that passes through -1 therefore cannot be used at that point.
    db().GetAnyID(QStringLiteral("gen_minus"));
    FAIL() << "-1 accepted";
  } catch (const EDatabaseError& e) {
    EXPECT_EQ(e.Message(), QStringLiteral("autoinc query werkt niet..."));
  }
  // The refusal comes after the query was opened, so that path has to give the slot back as well.
  EXPECT_FALSE(db().PoolSlot(1).InUse());
  // A rollback does not give generator values back.
  db().RollbackRetaining();
  // The values 1 and 2 were handed out before the rollback, so the next is 3. Numbers may
  // therefore have gaps but do not come back.
  EXPECT_EQ(db().GetAnyID(QStringLiteral("gen_persoonid")), 3);
}

// --- Values -------------------------------------------------------------------

TEST_F(FbBaseDatabase, ColumnTypesMapToFieldValues) {
  // The column data is left out and so is NULL, which the checks on DATA below need.
  db().ExecuteSQLStatement(QStringLiteral(
      "insert into persoon (persoonid, naam, code, geboren, datum, tijd, bedrag, groot, factor, actief, notitie) "
      "values (3, 'Ĳsselmeer – café €', 'X', cast('05-Mar-2018 14:07' as timestamp), '2018-03-05', '14:07:30', "
      "1234.56, 9007199254740993, 0.1, 1, 'tekst ''blob''')"));
  // persoonid is selected twice, and the second one gets the name PERSOONID_1, so both can be
  // found by name.
  TDataSetPtr ds = db().OpenQuery(QStringLiteral(
      "select p.*, p.persoonid, cast('1899-12-29 06:00' as timestamp) as oud from persoon p where persoonid = 3"));
  const TDataSet& r = *ds;
  EXPECT_EQ(FieldText(r, QStringLiteral("NAAM")), QStringLiteral("Ĳsselmeer – café €"));
  EXPECT_EQ(FieldText(r, QStringLiteral("CODE")), QStringLiteral("X"));  // CHAR(4) padding removed
  // A date and time is one double: whole days, plus the time as a fraction of a day.
  EXPECT_DOUBLE_EQ(FieldDateTime(r, QStringLiteral("GEBOREN")), EncodeDate(2018, 3, 5) + EncodeTime(14, 7, 0, 0));
  EXPECT_DOUBLE_EQ(FieldDateTime(r, QStringLiteral("DATUM")), EncodeDate(2018, 3, 5));
  EXPECT_NEAR(FieldDateTime(r, QStringLiteral("TIJD")), EncodeTime(14, 7, 30, 0), 1e-9);
  EXPECT_DOUBLE_EQ(FieldFloat(r, QStringLiteral("BEDRAG")), 1234.56);
  // This is 2^53 + 1, the first whole number a double cannot hold. Read by way of a double it
  // would come back as 9007199254740992.
  EXPECT_EQ(r.FieldByName(QStringLiteral("GROOT")).AsLargeInt(), 9007199254740993LL);
  EXPECT_DOUBLE_EQ(FieldFloat(r, QStringLiteral("FACTOR")), 0.1);
  EXPECT_TRUE(FieldBoolean(r, QStringLiteral("ACTIEF")));
  EXPECT_EQ(FieldText(r, QStringLiteral("NOTITIE")), QStringLiteral("tekst 'blob'"));
  EXPECT_TRUE(r.FieldByName(QStringLiteral("DATA")).IsNull());
  EXPECT_EQ(FieldText(r, QStringLiteral("PERSOONID_1")), QStringLiteral("3"));
  EXPECT_DOUBLE_EQ(FieldDateTime(r, QStringLiteral("OUD")), -1.25);  // before day 0: -1 and a quarter

  // The type comes from the column and not from the value: DATA is NULL in this row and still says
  // ftBlob. A blob with text is ftMemo, and a number with a fixed scale such as BEDRAG is ftBCD.
  const std::vector<std::pair<const char*, TFieldType>> types{
      {"NAAM", ftString}, {"CODE", ftString}, {"GEBOREN", ftDateTime}, {"DATUM", ftDate},  {"TIJD", ftTime},
      {"BEDRAG", ftBCD},  {"GROOT", ftLargeint}, {"FACTOR", ftFloat}, {"ACTIEF", ftSmallint}, {"NOTITIE", ftMemo},
      {"DATA", ftBlob},   {"PERSOONID", ftInteger}};
  for (const auto& [name, type] : types) EXPECT_EQ(r.FieldByName(QString::fromLatin1(name)).DataType(), type) << name;
  EXPECT_EQ(r.FieldByName(QStringLiteral("NAAM")).Size(), 100);
  EXPECT_EQ(r.FieldByName(QStringLiteral("BEDRAG")).Scale(), 2);

  // The stored bytes without a copy: those of AsBytes for texts and blobs,
  // nothing for NULL, numbers and dates.
  for (const char* name : {"NAAM", "CODE", "NOTITIE"})
    EXPECT_EQ(r.FieldByName(QString::fromLatin1(name)).BytesView(), r.FieldByName(QString::fromLatin1(name)).AsBytes())
        << name;
  for (const char* name : {"DATA", "PERSOONID", "BEDRAG", "GEBOREN"})
    EXPECT_TRUE(r.FieldByName(QString::fromLatin1(name)).BytesView().isEmpty()) << name;
}

TEST_F(FbBaseDatabase, StatementsThatAreNoSelectGiveAtMostOneRow) {
  // An insert with a returning clause goes through OpenQuery like a select and gives its values as
  // one row.
  TDataSetPtr returned = db().OpenQuery(QStringLiteral("insert into getal values (5, 6) returning waarde"));
  ASSERT_EQ(returned->RecordCount(), 1);
  EXPECT_EQ(FieldIntDef(*returned, QStringLiteral("WAARDE"), -1), 6);
  // A procedure without output gives no fields and no row, so the dataset is at its end from the
  // start. Its work is done all the same, as the count below shows.
  TDataSetPtr procedure = db().OpenQuery(QStringLiteral("execute procedure vul_reeks(3)"));
  EXPECT_EQ(procedure->FieldCount(), 0);
  EXPECT_TRUE(procedure->Eof());
  EXPECT_EQ(db().CountRecord(QStringLiteral("select count(*) from reeks"), ltDebug), 3);
}

TEST_F(FbBaseDatabase, LargeBlobWithApostrophesRoundTrips) {
  // More than 64 KB, so it does not fit in one blob segment and must be written and read in
  // pieces. It also holds doubled apostrophes, characters of more than one byte and the
  // parameter's own name, none of which may change on the way.
  QString text;
  while (text.size() < 100 * 1024) text += QStringLiteral("D'Hondt's ''zaak'' – 's-Hertogenbosch € :notitie\n");
  // The name occurs twice after a colon, but 'a:notitie' is a literal and must stay as it is. Only
  // the bare :notitie takes the value.
  db().UpdateBlob(QStringLiteral("insert into persoon (persoonid, naam, notitie) values (10, 'a:notitie', :notitie)"),
                  QStringLiteral("notitie"), text);
  // The parameter is found whatever its case: :NAAM in the text, naam in the call.
  db().UpdateBlob(QStringLiteral("update persoon set naam = :NAAM where persoonid = 10"), QStringLiteral("naam"),
                  QStringLiteral("O'Brien"));
  db().UpdateBlob(QStringLiteral("update persoon set data = :data where persoonid = 1"), QStringLiteral("data"),
                  QString());
  db().CommitRetaining();
  TDataSetPtr ds = db().OpenQuery(QStringLiteral("select naam, notitie from persoon where persoonid = 10"));
  EXPECT_EQ(FieldText(*ds, QStringLiteral("NAAM")), QStringLiteral("O'Brien"));
  EXPECT_EQ(FieldText(*ds, QStringLiteral("NOTITIE")), text);
  // An empty value is stored as an empty value, not as NULL.
  EXPECT_EQ(db().CountRecord(QStringLiteral("select count(*) from persoon where data is not null"), ltDebug), 1);
  EXPECT_TRUE(log.Has(ltDebug, QStringLiteral("BlobParamName : notitie")));

  // The statement has :tekst and the call names notitie. A name that does not occur is refused,
  // rather than running the statement without its value.
  EXPECT_THROW(db().UpdateBlob(QStringLiteral("update persoon set notitie = :tekst"), QStringLiteral("notitie"), "x"),
               EDatabaseError);
}

// The named parameter counts only outside comments, quoted names and every
// literal form the server knows.
TEST_F(FbBaseDatabase, ANamedParameterIsReadOutsideLiteralsAndComments) {
  // Each piece goes wrong in its own way if read carelessly. The apostrophes in the comments would
  // open a literal, the ones inside q'{...}' and Q'!...!' would end it too early, and '' is an
  // apostrophe within a literal and not its end. One :naam is left, the one after set, and the
  // condition is true for person 1.
  db().UpdateBlob(QStringLiteral("update persoon /* :naam's */ set naam = :naam where persoonid = 1 and "
                                 "q'{:naam's}' = Q'!:naam's!' and 'a'':naam' <> '' and _utf8':naam' = ':naam' and "
                                 "x'3a' = x'3A' -- :naam's"),
                  QStringLiteral("naam"), QStringLiteral("O'Brien"));
  TDataSetPtr ds = db().OpenQuery(QStringLiteral("select naam from persoon where persoonid = 1"));
  EXPECT_EQ(FieldText(*ds, QStringLiteral("NAAM")), QStringLiteral("O'Brien"));
}

TEST_F(FbBaseDatabase, Interbase6RewritingUpperCasesTheCondition) {
  // Only a lower( after the where sets the rewriting off: without it, or with it in the select
  // list alone, the text stays the same. Then the whole condition goes to upper case, names,
  // keywords and literals alike, so 'ab' becomes 'AB', while the part up to and including where is
  // kept.
  const std::vector<std::pair<QString, QString>> cases{
      {"select naam from persoon where lower(naam) = 'jansen'", "select naam from persoon where UPPER(NAAM) = 'JANSEN'"},
      {"select naam from persoon where naam = 'x'", "select naam from persoon where naam = 'x'"},
      {"select lower(naam) from persoon", "select lower(naam) from persoon"},
      {"Select * From Persoon Where Lower(Naam) Like 'j%' and Code = 'ab'",
       "Select * From Persoon Where UPPER(NAAM) LIKE 'J%' AND CODE = 'AB'"},
  };
  for (const auto& [in, out] : cases) EXPECT_EQ(TFbBaseDatabase::RewriteForInterbase6(in), out) << in.toStdString();

  // With the setting on, OpenQuery itself rewrites, and SQL() shows the text that was really run.
  // Jansen is still found, because both sides of the comparison are now in upper case.
  db().SetUseInterbase6(true);
  TDataSetPtr ds = db().OpenQuery(QStringLiteral("select naam from persoon where lower(naam) = 'jansen'"));
  EXPECT_EQ(ds->SQL(), QStringLiteral("select naam from persoon where UPPER(NAAM) = 'JANSEN'"));
  EXPECT_EQ(ds->RecordCount(), 1);
  db().SetUseInterbase6(false);
  // With the setting off the text goes to the server unchanged, and lower() is worked out there.
  EXPECT_EQ(db().OpenQuery(QStringLiteral("select 1 from persoon where lower(naam) = 'jansen'"))->RecordCount(), 1);
}

TEST_F(FbBaseDatabase, VoegVeldAanTabelToeAddsAMissingColumnOnce) {
  // The change to the table is part of the transaction and can be used after the commit, hence the
  // commit before the column is looked for or filled.
  db().VoegVeldAanTabelToe(QStringLiteral("EXTRA"), QStringLiteral("VARCHAR(10)"), QStringLiteral("Getal"));
  db().CommitRetaining();
  // The same column and table in another case. They must be recognised as already there, as adding
  // a column twice is an error on the server.
  db().VoegVeldAanTabelToe(QStringLiteral("extra"), QStringLiteral("VARCHAR(10)"), QStringLiteral("GETAL"));
  db().CommitRetaining();
  db().ExecuteSQLStatement(QStringLiteral("insert into getal (volgorde, extra) values (1, 'ja')"));
  EXPECT_EQ(db().GetText(QStringLiteral("select extra from getal")), QStringLiteral("ja"));
}

// --- Transaction --------------------------------------------------------------

TEST_F(FbBaseDatabase, RetainingStepsKeepOpenDatasetsAndRefreshStartsANewTransaction) {
  // Stays open through the steps below, to show which of them leave its rows readable.
  TDataSetPtr ds = db().OpenQuery(QStringLiteral("select naam from persoon order by persoonid"));
  db().ExecuteSQLStatement(QStringLiteral("insert into getal values (1, 1)"));
  db().CommitRetaining();
  db().ExecuteSQLStatement(QStringLiteral("insert into getal values (2, 2)"));
  db().RollbackRetaining();
  // Row 1 was kept by the commit and row 2 undone by the rollback, so each retaining step ended
  // just the work done since the one before.
  EXPECT_EQ(db().CountRecord(QStringLiteral("select count(*) from getal"), ltDebug), 1);
  ds->Next();
  EXPECT_EQ(FieldText(*ds, QStringLiteral("NAAM")), QStringLiteral("D'Hondt"));

  // Refresh really commits and starts again, which shows in another transaction number.
  const int before = db().GetCurrentTransaction();
  db().Refresh();
  EXPECT_NE(db().GetCurrentTransaction(), before);
  EXPECT_TRUE(log.Has(ltDebug, QStringLiteral("testDatabase.Commit;")));
  // The transaction the dataset was opened in has ended, yet its current row can still be read.
  EXPECT_EQ(FieldText(*ds, QStringLiteral("NAAM")), QStringLiteral("D'Hondt"));

  const int beforeRollback = db().GetCurrentTransaction();
  db().ExecuteSQLStatement(QStringLiteral("insert into getal values (3, 3)"));
  db().Rollback();
  EXPECT_NE(db().GetCurrentTransaction(), beforeRollback);
  // Rollback undid row 3 only. Row 1 had been committed long before.
  EXPECT_EQ(db().CountRecord(QStringLiteral("select count(*) from getal"), ltDebug), 1);
}

// The transaction's number is a round trip of its own: asked at a
// transaction's end only for a log that keeps debug lines.
TEST_F(FbBaseDatabase, TransactionEndsAskTheNumberOnlyForADebugLog) {
  // Counts the reads of the number since the last clear and empties the log for the next round.
  // The line looked for is the text of the select itself.
  const auto asked = [&] {
    int count = 0;
    for (const QString& line : log.Lines()) count += line.contains(QStringLiteral("select current_transaction from"));
    log.Clear();
    return count;
  };
  const std::vector<std::pair<const char*, std::function<void()>>> ends{
      {"Refresh", [&] { db().Refresh(); }},
      {"Rollback", [&] { db().Rollback(); }},
      {"RollbackRetaining", [&] { db().RollbackRetaining(); }},
      // Its commit goes with one read of the number, in one call.
      {"CommitRetaining", [&] { db().CommitRetaining(); }},
  };
  for (const bool debug : {false, true}) {
    // ltTest stays on in both rounds, because the select that is counted is logged at that type.
    // Without it the count would be 0 whatever happened.
    log.Log()->SetLogTypes(debug ? TLogTypes{ltTest, ltDebug} : TLogTypes{ltTest});
    for (const auto& [name, end] : ends) {
      // Asked once before the clear, so this read is not part of the count.
      db().GetCurrentTransaction();
      log.Clear();
      end();
      const int joined = std::string(name) == "CommitRetaining" ? 1 : 0;
      // With debug lines each kind of end asks twice. Without them just CommitRetaining asks,
      // once, because its commit goes together with a read.
      EXPECT_EQ(asked(), debug ? 2 : joined) << name << (debug ? " with debug lines" : "");
    }
  }
}

TEST_F(FbBaseDatabase, FailedRefreshRollsBackAndStartsANewTransaction) {
  // Two rows with the same volgorde, committed on their own so that they outlast the failure
  // below. The unique index cannot be built on them.
  db().ExecuteSQLStatement(QStringLiteral("insert into getal values (1, 1)"));
  db().ExecuteSQLStatement(QStringLiteral("insert into getal values (1, 2)"));
  db().CommitRetaining();
  db().ExecuteSQLStatement(QStringLiteral("insert into getal values (2, 2)"));
  // The index is built at commit, where the duplicate makes it fail.
  db().ExecuteSQLStatement(QStringLiteral("create unique index getal_uniek on getal (volgorde)"));
  const int before = db().GetCurrentTransaction();
  try {
    db().Refresh();
    FAIL() << "the commit did not fail";
  } catch (const EDatabaseError& e) {
    EXPECT_EQ(e.Message(), QStringLiteral("testDatabase: Error refreshing database connection."));
    EXPECT_TRUE(e.InnerException());
  }
  // A failed refresh does not leave the old transaction standing: the object goes on in a new one
  // and can be used at once.
  EXPECT_NE(db().GetCurrentTransaction(), before);
  // The two committed rows are there. The row (2, 2) was part of the commit that failed and was
  // rolled back with the index.
  EXPECT_EQ(db().CountRecord(QStringLiteral("select count(*) from getal"), ltDebug), 2);
}

// The connection lost for real while its commit runs (a commit trigger
// keeps the commit busy; the server then ends the attachment, here on
// another connection's word through the monitoring tables): the error's
// code says so, and the commit's outcome is not known
// (ECommitUitkomstOnbekend), never an ordinary failure.
TEST_F(FbBaseDatabase, ACommitWhoseConnectionIsLostWhileItRunsHasAnUnknownOutcome) {
  // Committed before the trigger that uses it is made.
  db().ExecuteSQLStatement(QStringLiteral("create generator commit_loopt"));
  db().CommitRetaining();
  // Slow only when getal has a row with volgorde 2, so the commits before that one are not held
  // up. gen_id moves the generator as a sign that the trigger runs, then i goes back to 0 for the
  // long loop.
  db().ExecuteSQLStatement(QStringLiteral(
      "create trigger traag_commit on transaction commit as declare i integer = 0; begin if (exists(select 1 from "
      "getal where volgorde = 2)) then begin i = gen_id(commit_loopt, 1); i = 0; while (i < 200000000) do i = i + "
      "1; end end"));
  db().CommitRetaining();
  auto ander = fx.Connect(QStringLiteral("beheerder"));
  // Asked now, because this connection is busy with its commit by the time the number is needed.
  const int verbinding = db().GetInteger(QStringLiteral("select current_connection from rdb$database"), 0);
  db().ExecuteSQLStatement(QStringLiteral("insert into getal values (2, 2)"));
  std::exception_ptr fout;
  // The commit blocks, so it runs on a thread of its own. An exception must not leave a thread, so
  // it is kept in fout, which is read only after the join.
  std::thread commit([&] {
    try {
      db().CommitRetaining();
    } catch (...) {
      fout = std::current_exception();
    }
  });
  // Until the trigger runs (the generator moves outside any transaction);
  // bounded by the trigger's own end.
  bool loopt = false;
  for (int i = 0; i < 1000000 && !loopt; ++i) {
    // A step of 0 reads the generator without moving it. It is above 0 as soon as the trigger has
    // started.
    loopt = ander->GetInteger(QStringLiteral("select gen_id(commit_loopt, 0) from rdb$database"), 0) > 0;
    if (!loopt) std::this_thread::yield();
  }
  ander->ExecuteSQLStatement(
      QStringLiteral("delete from mon$attachments where mon$attachment_id = %1").arg(verbinding));
  ander->CommitRetaining();
  commit.join();
  // Checked only after the join: an ASSERT returns from the test, and destroying a thread that was
  // not joined ends the whole process.
  ASSERT_TRUE(loopt);
  ASSERT_TRUE(fout);
  try {
    std::rethrow_exception(fout);
  } catch (const ECommitUitkomstOnbekend& e) {
    EXPECT_TRUE(VerbindingVerloren(e.InnerException())) << Message(e.InnerException()).toStdString();
  } catch (...) {
    ADD_FAILURE() << "an ordinary failure: " << Message(std::current_exception()).toStdString();
  }
  // The connection is given up with its transaction still set: a refresh
  // after it is said as given up too, not as a refresh that failed. Without
  // the debug log, which reads the transaction's number through the engine
  // first and so would say it on its own.
  log.Log()->SetLogTypes(TLogTypes::FromValue(0));
  EXPECT_THROW(db().Refresh(), EConnectionGivenUp);
}

// A statement runs in one call of the engine after the transaction's
// number is read. A server that stops answering or goes away between the
// two gives the connection up as the statement's: said in Dutch, with
// nothing of the read said as an error (a debug session shows each error
// line), and the read's slot free again.
TEST(ThroughAServer, AServerLostOrSilentAfterAStatementsReadGivesItUpAsTheStatements) {
  const TFbTestServer server = FbTestServer();
  if (!server.Enabled()) GTEST_SKIP() << "CALVANE_FB_SERVER is not set";
  TDbFixture fixture(Schema(), true);
  // The bounds outlast this test, so the old ones are kept and put back at the end.
  const TWaitBounds before = WaitBounds();
  SetWaitBounds({1, 2, 2});
  for (const bool lost : {false, true}) {
    SCOPED_TRACE(lost ? "lost" : "not answering");
    // The hook is a lambda without captures and can reach the relay and the case only through
    // statics. They are atomic because the hook may run on another thread than the test.
    static std::atomic<TRelay*> gRelay;
    static std::atomic<bool> gLost;
    TRelay relay;
    ASSERT_NE(relay.Port(), 0);
    gRelay = &relay;
    gLost = lost;
    // The client is sent to the relay's port instead of the server's, so the test can cut or stop
    // the traffic between them at a chosen moment.
    const QString relayed = QStringLiteral("127.0.0.1/%1").arg(relay.Port());
    TCapturedLog log;
    TFbBaseDatabase db;
    db.SetDatabaseName(QStringLiteral("testDatabase"));
    db.SetDatabaseString(relayed + QLatin1Char(':') + fixture.FilePath());
    db.SetUserName(QStringLiteral("SYSDBA"));
    db.SetPassword(server.Password);
    db.SetLogTo(log.Log());
    db.Connect();
    // Called at named points in the code under test. This one lies after the read of the
    // transaction number and before the statement's own call, and other names are ignored.
    TestPointHook = [](const char* Point) {
      if (std::strcmp(Point, "ExecuteSQLStatement.Uitvoeren") != 0) return;
      if (gLost)
        gRelay.load()->Cut();
      else
        gRelay.load()->Stop();
      // Until the relay has cut the connections.
      if (gLost) std::this_thread::sleep_for(std::chrono::milliseconds(200));
    };
    try {
      db.ExecuteSQLStatement(QStringLiteral("insert into getal values (1, 1)"));
      ADD_FAILURE() << "the statement went through";
    } catch (const EConnectionGivenUp& e) {
      // The two cases have their own text, and both name the server as it was given in the
      // connection string, here the relay's address with its port.
      EXPECT_TRUE(e.Message().startsWith(lost ? QStringLiteral("De verbinding met de databaseserver %1 is verbroken.")
                                                    .arg(relayed)
                                              : QStringLiteral("De databaseserver %1 antwoordt niet").arg(relayed)))
          << e.Message().toStdString();
    } catch (...) {
      ADD_FAILURE() << "not given up: " << Message(std::current_exception()).toStdString();
    }
    // Taken off before anything else is called: the relay lives for one round only, and the hook
    // would otherwise use it after its end.
    TestPointHook = nullptr;
    for (const QString& line : log.Lines())
      EXPECT_FALSE(line.startsWith(LogTypeName(ltError))) << line.toStdString();
    // The read of the number borrowed a slot of the pool, which has to be free again although the
    // call failed.
    for (int key = 1; key <= 6; ++key) EXPECT_FALSE(db.PoolSlot(key).InUse()) << key;
    // Given up: the next call waits for nothing.
    EXPECT_THROW(db.CommitRetaining(), EConnectionGivenUp);
    db.DisConnect();
    // A call left in the engine ends with the relay's connections.
  }
  SetWaitBounds(before);
}

// The transaction's number read, and refused at its bound with the server
// silent: its caller goes on without the statement, which it made, so when
// the read gets through later the statement must not run.
TEST(ThroughAServer, AReadLeftAtItsBoundAndLetThroughLaterRunsNoStatementAfterIt) {
  const TFbTestServer server = FbTestServer();
  if (!server.Enabled()) GTEST_SKIP() << "CALVANE_FB_SERVER is not set";
  TDbFixture fixture(Schema(), true);
  const TWaitBounds before = WaitBounds();
  SetWaitBounds({1, 2, 2});
  static std::atomic<TRelay*> gRelay;
  // Lets the held call go on. It is set by the test and read by the hook, hence atomic.
  static std::atomic<bool> gOpen{false};
  static std::atomic<int> gStatements{0};
  TRelay relay;
  ASSERT_NE(relay.Port(), 0);
  gRelay = &relay;
  TFbBaseDatabase db;
  db.SetDatabaseName(QStringLiteral("testDatabase"));
  db.SetDatabaseString(QStringLiteral("127.0.0.1/%1:%2").arg(relay.Port()).arg(fixture.FilePath()));
  db.SetUserName(QStringLiteral("SYSDBA"));
  db.SetPassword(server.Password);
  db.Connect();
  // Two points count here: the first adds up the statements that really start, the second catches
  // the read just after it was fetched, stops the relay and holds the call there.
  TestPointHook = [](const char* Point) {
    if (std::strcmp(Point, "ExecuteSQLStatement.Uitvoeren") == 0) ++gStatements;
    if (std::strcmp(Point, "Fetch.Gelezen") != 0) return;
    gRelay.load()->Stop();
    // Held past the bound, until the test lets it through (at most a minute).
    for (int i = 0; i < 6000 && !gOpen; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(10));
  };
  // The caller gets its error at the bound while the read is still held in the hook.
  EXPECT_THROW(db.ExecuteSQLStatement(QStringLiteral("insert into getal values (1, 1)")), EConnectionGivenUp);
  // The call that was left behind is still in the engine, so the test really is in the situation
  // it is about.
  EXPECT_TRUE(EngineStuck());
  gOpen = true;
  // Waits at most 200 * 50 ms, ten seconds, for the call left behind to come out of the engine.
  for (int i = 0; i < 200 && EngineStuck(); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(50));
  EXPECT_FALSE(EngineStuck());
  // Left in place until now on purpose: a statement that ran late after all would otherwise not be
  // counted.
  TestPointHook = nullptr;
  EXPECT_EQ(gStatements.load(), 0);
  db.DisConnect();
  SetWaitBounds(before);
}

// Closing is done for the caller, but a query left open is said as an error, since its dataset
// ends while someone still holds it.
TEST_F(FbBaseDatabase, DisConnectClosesWhatIsStillOpen) {
  TNotificationRecorder shown;
  // In GUI mode the line is shown to the user as well as logged, which the recorder catches.
  db().SetGUIMode(true);
  TDataSetPtr ds = db().OpenQuery(QStringLiteral("select naam from persoon"));
  db().DisConnect();
  const QString line = QStringLiteral("Query qry1 is still open: \"select naam from persoon\"");
  EXPECT_TRUE(log.Has(ltError, line));
  EXPECT_EQ(shown.Texts(), QStringList{line});
  // The test still holds the dataset; it was closed from the side of the database.
  EXPECT_FALSE(ds->Active());
  EXPECT_FALSE(db().Connected());
  EXPECT_FALSE(db().PoolSlot(1).InUse());
  EXPECT_THROW(db().OpenQuery(QStringLiteral("select 1 from rdb$database")), EDatabaseError);
  db().Connect();
  // Nothing follows "as " because this database was opened without a user name.
  EXPECT_TRUE(log.Has(ltDebug, QStringLiteral("testDatabase Firebird Connect: on %1 as ").arg(fx.FilePath())));
  // nowait is what makes a conflicting update fail at once instead of waiting for the other user.
  // read_committed lets a running transaction see what others commit.
  EXPECT_TRUE(log.Has(ltDebug, QStringLiteral("transDH parameters: read_committed\r\nrec_version\r\nnowait")));
  // After connecting again the pool starts at its lowest slot.
  EXPECT_EQ(db().OpenQuery(QStringLiteral("select 1 from rdb$database"))->Name(), QStringLiteral("qry1"));
}

TEST_F(FbBaseDatabase, DestroyingTheObjectLeavesOpenDatasetsReadable) {
  auto second = fx.Connect(QStringLiteral("tweede"));
  second->SetLogTo(log.Log());
  TDataSetPtr ds = second->OpenQuery(QStringLiteral("select naam from persoon order by persoonid"));
  // Destroys the object while its query is open. The log line differs from that of DisConnect:
  // "still in use" and not "is still open".
  second.reset();
  EXPECT_TRUE(log.Has(ltError, QStringLiteral("Query qry1 still in use: select naam from persoon order by persoonid")));
  // What the dataset needs for reading must therefore live as long as the dataset, not as long as
  // the database object.
  EXPECT_EQ(FieldText(*ds, QStringLiteral("NAAM")), QStringLiteral("Jansen"));
  // Closing must also work when the object and its pool are gone.
  ds->Close();
}

TEST_F(FbBaseDatabase, ToStringHidesThePassword) {
  TFbBaseDatabase other;
  other.SetDatabaseName(QStringLiteral("zavDatabase"));
  other.SetUserName(QStringLiteral("SYSDBA"));
  other.SetPassword(QStringLiteral("geheim"));
  other.SetDatabaseString(QStringLiteral("localhost:/data/zav.fdb"));
  other.SetUseInterbase6(true);
  // Eight stars for a password of six letters, so the length cannot be read from them either. The
  // object was never connected, and the text can be asked for all the same.
  EXPECT_EQ(other.ToString(), QStringLiteral("zavDatabase:\r\n"
                                             "DatabaseType:   Interbase\r\n"
                                             "UserName:       SYSDBA\r\n"
                                             "Password:       ********\r\n"
                                             "DatabaseString: localhost:/data/zav.fdb\r\n"
                                             "UseDirect:      false\r\n"
                                             "CharSet:        UTF8\r\n"
                                             "UseUnicode:     true\r\n"
                                             "UseInterbase6:  true\r\n"
                                             "Connected:      false"));
  EXPECT_EQ(other.DatabaseType(), dtInterbase);
}

TEST(FbEmbedded, OwnConfigurationFolderForSeveralProcesses) {
  const QString data = FirebirdDataFolder();
  QFile conf(data + QStringLiteral("/firebird/firebird.conf"));
  ASSERT_TRUE(conf.open(QIODevice::ReadOnly));
  // In this mode several processes can have the same database file open at once, which the test
  // with two processes depends on.
  EXPECT_TRUE(conf.readAll().contains("ServerMode = SuperClassic"));
  // The plugins are reached through a link, while intl is a real folder with copies.
  EXPECT_TRUE(QFileInfo(data + QStringLiteral("/firebird/plugins")).isSymLink());
  const QFileInfo intl(data + QStringLiteral("/firebird/intl"));
  EXPECT_TRUE(intl.isDir() && !intl.isSymLink());
  EXPECT_EQ(qEnvironmentVariable("FIREBIRD"), data + QStringLiteral("/firebird"));
  EXPECT_EQ(qEnvironmentVariable("FIREBIRD_LOCK"), data + QStringLiteral("/firebird-lock"));
  // Asking again for the folder that is already set is allowed and changes nothing.
  EXPECT_NO_THROW(PrepareEmbeddedFirebird(data));
  // Once the client library runs, its configuration can no longer change.
  TDbFixture started(Schema());
  QTemporaryDir other;
  // Another folder is refused, as the settings of the running library would silently not follow.
  EXPECT_THROW(PrepareEmbeddedFirebird(other.path()), Exception);
}

// A link in the engine's character sets to their own folder: the first
// start copies the folder once and follows no link to a folder (it made
// nested copies until the names grew too long).
TEST(FbEmbedded, ALinkLoopInTheEnginesCharacterSetsIsCopiedOnce) {
  const QString real = FirebirdInstallFolder();
  ASSERT_FALSE(real.isEmpty());
  QTemporaryDir install;
  QStringList sets;
  // Builds a stand-alone installation folder: links for most entries, real copies of firebird.msg
  // and of the files in intl, so that a loop can be put into intl without touching the real
  // installation.
  for (const QFileInfo& entry : QDir(real).entryInfoList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::System)) {
    const QString target = install.filePath(entry.fileName());
    if (entry.fileName() == QLatin1String("firebird.msg")) {
      ASSERT_TRUE(QFile::copy(entry.absoluteFilePath(), target));
    } else if (entry.fileName() == QLatin1String("intl")) {
      ASSERT_TRUE(QDir().mkpath(target));
      for (const QFileInfo& file : QDir(entry.absoluteFilePath()).entryInfoList(QDir::Files)) {
        // Copies the file a link points to under the name of the link, so the names are those of
        // the real installation.
        ASSERT_TRUE(QFile::copy(file.canonicalFilePath(), target + QLatin1Char('/') + file.fileName()));
        sets << file.fileName();
      }
      // A link to its own folder: whoever follows it finds intl again in kring, and again below
      // that, without end.
      ASSERT_TRUE(QFile::link(QStringLiteral("."), target + QStringLiteral("/kring")));
    } else {
      ASSERT_TRUE(QFile::link(entry.absoluteFilePath(), target));
    }
  }
  // With no files copied, the comparison at the end would hold for an empty folder too.
  ASSERT_FALSE(sets.isEmpty());
  TPeerDatabase database;
  {
    // Set before the peer starts, because the peer reads its environment then. A separate process
    // is needed, since the client library can be set up only once in each.
    const TPeerEnvironment firebird("FIREBIRD", QFile::encodeName(install.path()));
    TPeer peer;
    EXPECT_EQ(peer.Send(database.Connect).toStdString(), "ok");
    EXPECT_EQ(peer.Finish().toStdString(), "ended with code 0");
  }
  const QDir copied(database.Data.filePath(QStringLiteral("firebird/intl")));
  // Hidden and system entries are listed too, so a broken link or a nested copy would show up. The
  // names must be those of the files alone, without kring.
  EXPECT_EQ(copied.entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System, QDir::Name),
            [&] {
              sets.sort();
              return sets;
            }());
}

TEST(FbEmbedded, SplitSqlScriptReadsScriptsAsIsqlDoes) {
  // Holds what a plain split on semicolons gets wrong: semicolons in comments and literals, a
  // doubled apostrophe, and a procedure body that needs another terminator.
  const QString script = QStringLiteral(
      "SET SQL DIALECT 3;\n"
      "CREATE DATABASE 'x.fdb';\n"
      "-- a comment; with a semicolon\n"
      "CREATE TABLE A (T VARCHAR(10) DEFAULT ';--'); /* block; comment */\n"
      "INSERT INTO A VALUES ('it''s; fine');\n"
      "SET TERM ^ ;\n"
      "CREATE PROCEDURE P AS BEGIN EXIT; END^\n"
      "SET TERM ; ^\n"
      "SET GENERATOR G TO 5;\n"
      "COMMIT;\n"
      "select 1 from rdb$database");
  // SET SQL DIALECT, CREATE DATABASE and SET TERM are not passed on, but SET GENERATOR is a real
  // statement and stays. The body with its EXIT; is one piece because ^ ends it, and the last
  // statement counts without a terminator.
  EXPECT_EQ(SplitSqlScript(script), (QStringList{"CREATE TABLE A (T VARCHAR(10) DEFAULT ';--')",
                                                 "INSERT INTO A VALUES ('it''s; fine')",
                                                 "CREATE PROCEDURE P AS BEGIN EXIT; END", "SET GENERATOR G TO 5",
                                                 "COMMIT", "select 1 from rdb$database"}));
}

TEST(FbBaseDatabaseConnect, MissingFileFailsWithTheServersMessage) {
  // Called for what it does and not for its result: it sets up the embedded engine before the
  // first connection.
  FirebirdDataFolder();
  TFbBaseDatabase db;
  db.SetDatabaseString(QStringLiteral("/nonexistent/folder/none.fdb"));
  try {
    db.Connect();
    FAIL() << "connected to nothing";
  } catch (const EFbError& e) {
    EXPECT_FALSE(e.Message().isEmpty());
    EXPECT_FALSE(e.ErrorCodes().empty());
  }
  EXPECT_FALSE(db.Connected());
}

// --- Two users: visibility and lock conflicts, embedded and through a server --

class TwoUsers : public ::testing::TestWithParam<bool> {
 protected:
  void SetUp() override {
    // A skip leaves SetUp here, with fx and other still empty. TearDown runs all the same, and its
    // resets do nothing on empty pointers.
    if (GetParam() && !FbTestServer().Enabled())
      GTEST_SKIP() << "CALVANE_FB_SERVER not set: no Firebird server to test through";
    fx = std::make_unique<TDbFixture>(Schema(), GetParam());
    other = fx->Connect(QStringLiteral("testDatabase2"));
  }
  void TearDown() override {
    // The second connection goes first, while the database of the fixture still exists.
    other.reset();
    fx.reset();
  }
  TFbBaseDatabase& first() { return fx->Db(); }

  std::unique_ptr<TDbFixture> fx;
  std::unique_ptr<TFbBaseDatabase> other;
};

TEST_P(TwoUsers, RowsBecomeVisibleToTheOtherOnlyAfterCommit) {
  const QString count = QStringLiteral("select count(*) from getal");
  first().ExecuteSQLStatement(QStringLiteral("insert into getal values (1, 1)"));
  EXPECT_EQ(other->CountRecord(count, ltDebug), 0);
  first().CommitRetaining();
  // The same transaction that counted 0 now counts 1: a reader sees a commit without a refresh of
  // its own.
  EXPECT_EQ(other->CountRecord(count, ltDebug), 1);
  first().ExecuteSQLStatement(QStringLiteral("insert into getal values (2, 2)"));
  // Refresh makes work visible too, as it commits before it starts again.
  first().Refresh();
  EXPECT_EQ(other->CountRecord(count, ltDebug), 2);
}

TEST_P(TwoUsers, ConflictingUpdateFailsAtOnceAsRecordInUse) {
  // Not committed, so the first user holds the row and a write by another conflicts with it.
  first().ExecuteSQLStatement(QStringLiteral("update persoon set naam = 'Eerste' where persoonid = 1"));
  try {
    other->ExecuteSQLStatement(QStringLiteral("update persoon set naam = 'Tweede' where persoonid = 1"));
    FAIL() << "the second update did not fail";
  } catch (const EDatabaseRecordInUse& e) {
    EXPECT_EQ(e.Message(), QStringLiteral("testDatabase2.ExecuteSQLStatement error: ") + RecordInUseText());
    try {
      // The error is wrapped in more than one layer, so the server's codes are looked for in the
      // innermost one.
      std::rethrow_exception(Innermost(e.InnerException()));
    } catch (const EFbError& raw) {
      // The server may report the conflict under either code, and both must lead to
      // EDatabaseRecordInUse.
      EXPECT_TRUE(raw.HasErrorCode(isc_update_conflict) || raw.HasErrorCode(isc_deadlock)) << raw.Message().toStdString();
    }
  }
  EXPECT_THROW(other->ExecuteSQLStatement(QStringLiteral("delete from persoon where persoonid = 1")),
               EDatabaseRecordInUse);
  // A select that locks goes through OpenQuery, where the same conflict must give the same class
  // of error.
  EXPECT_THROW(other->OpenQuery(QStringLiteral("select naam from persoon where persoonid = 1 with lock")),
               EDatabaseRecordInUse);
  // Other rows are free, and after the commit the row is free too.
  other->ExecuteSQLStatement(QStringLiteral("update persoon set naam = 'Ander' where persoonid = 2"));
  first().CommitRetaining();
  // Works in the transaction that was refused before: the failed attempts did not spoil it.
  other->ExecuteSQLStatement(QStringLiteral("update persoon set naam = 'Tweede' where persoonid = 1"));
  other->CommitRetaining();
  EXPECT_EQ(first().GetText(QStringLiteral("select naam from persoon where persoonid = 1")), QStringLiteral("Tweede"));
}

TEST_P(TwoUsers, DisconnectingOrDestroyingTheObjectRollsBackWhatWasNotCommitted) {
  const QString count = QStringLiteral("select count(*) from getal");
  first().ExecuteSQLStatement(QStringLiteral("insert into getal values (1, 1)"));
  first().CommitRetaining();
  first().ExecuteSQLStatement(QStringLiteral("insert into getal values (2, 2)"));
  first().DisConnect();
  EXPECT_EQ(other->CountRecord(count, ltDebug), 1);

  {
    // Goes out of scope without a commit or DisConnect, so its destructor has to undo row 3.
    std::unique_ptr<TFbBaseDatabase> third = fx->Connect(QStringLiteral("testDatabase3"));
    third->ExecuteSQLStatement(QStringLiteral("insert into getal values (3, 3)"));
  }
  EXPECT_EQ(other->CountRecord(count, ltDebug), 1);
}

TEST_P(TwoUsers, ReadOnlyConnectionReadsWhatOthersCommittedAndWritesNothing) {
  // Set on an object that is already connected, and it holds for the work after it.
  other->SetReadOnly(true);
  first().ExecuteSQLStatement(QStringLiteral("insert into getal values (1, 1)"));
  first().CommitRetaining();
  EXPECT_EQ(other->CountRecord(QStringLiteral("select count(*) from getal"), ltDebug), 1);
  EXPECT_THROW(other->ExecuteSQLStatement(QStringLiteral("insert into getal values (2, 2)")), EDatabaseError);
  EXPECT_EQ(first().CountRecord(QStringLiteral("select count(*) from getal"), ltDebug), 1);
}

TEST_P(TwoUsers, CancelOperationFromAnotherThreadStopsTheRunningStatement) {
  // Minutes of work unless it is stopped.
  const QString endless = QStringLiteral(
      "execute block returns (n integer) as begin n = 0; while (n < 1000000000) do n = n + 1; suspend; end");
  // Written by the worker and read here while it runs, hence atomic. error needs no such care, as
  // it is read only after the join.
  std::atomic<bool> ended{false};
  std::exception_ptr error;
  std::thread worker([&] {
    try {
      other->OpenQuery(endless);
    } catch (...) {
      error = std::current_exception();
    }
    ended = true;
  });
  // Until it ends: a cancel that comes before the statement runs may be lost.
  QElapsedTimer clock;
  clock.start();
  // Cancels every 50 ms until the worker is done, for at most a minute.
  while (!ended && clock.elapsed() < 60000) {
    other->CancelOperation();
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  worker.join();
  ASSERT_TRUE(error) << "the statement ran to its end";
  try {
    std::rethrow_exception(Innermost(error));
  } catch (const EFbError& raw) {
    EXPECT_TRUE(raw.HasErrorCode(isc_cancelled)) << raw.Message().toStdString();
  }
  // The connection goes on, also for the next statement; a connection that
  // is not connected has nothing to cancel.
  other->CancelOperation();
  // The extra cancel found nothing to stop and must not hit the statement that comes after it.
  EXPECT_EQ(other->GetInteger(QStringLiteral("select 7 from rdb$database"), 0), 7);
  TFbBaseDatabase unconnected;
  unconnected.CancelOperation();
}

// The names replace the numbers 0 and 1 in the test names, so a result shows which way it was run.
INSTANTIATE_TEST_SUITE_P(Backends, TwoUsers, ::testing::Values(false, true),
                         [](const auto& info) { return info.param ? "Server" : "Embedded"; });

// --- Two processes on one embedded database -----------------------------------

TEST_F(FbBaseDatabase, TwoProcessesShareOneEmbeddedDatabase) {
  TPeer peer;
  // The peer gets the same data folder as this process, as both must share the engine's lock files
  // to see each other's locks.
  ASSERT_EQ(peer.Send(QStringLiteral("connect %1|%2").arg(FirebirdDataFolder(), fx.FilePath())),
            QStringLiteral("ok"));
  const QString count = QStringLiteral("select count(*) from getal where volgorde = 100");

  EXPECT_EQ(peer.Send(QStringLiteral("exec insert into getal values (100, 1)")), QStringLiteral("ok"));
  // Work of the other process stays hidden until its commit, just as between two connections in
  // one process.
  EXPECT_EQ(db().CountRecord(count, ltDebug), 0);
  EXPECT_EQ(peer.Send(QStringLiteral("commit")), QStringLiteral("ok"));
  EXPECT_EQ(db().CountRecord(count, ltDebug), 1);

  db().ExecuteSQLStatement(QStringLiteral("update getal set waarde = 2 where volgorde = 100"));
  // The peer answers with the class of the error, a bar and the message, so the test can see that
  // the conflict was recognised over there as well.
  const QString refused = peer.Send(QStringLiteral("exec update getal set waarde = 3 where volgorde = 100"));
  EXPECT_EQ(refused,
            QStringLiteral("error EDatabaseRecordInUse|peerDatabase.ExecuteSQLStatement error: ") + RecordInUseText());
  // A reader is not held up by the update that is still open: it gets the last committed value, 1.
  EXPECT_EQ(peer.Send(QStringLiteral("int select waarde from getal where volgorde = 100")), QStringLiteral("ok 1"));
  db().CommitRetaining();
  EXPECT_EQ(peer.Send(QStringLiteral("int select waarde from getal where volgorde = 100")), QStringLiteral("ok 2"));
  EXPECT_EQ(peer.Send(QStringLiteral("exec update getal set waarde = 3 where volgorde = 100")), QStringLiteral("ok"));
  EXPECT_THROW(db().ExecuteSQLStatement(QStringLiteral("delete from getal where volgorde = 100")),
               EDatabaseRecordInUse);
  // The refresh commits the peer's update, which frees the row and makes its 3 visible here.
  EXPECT_EQ(peer.Send(QStringLiteral("refresh")), QStringLiteral("ok"));
  EXPECT_EQ(db().GetInteger(QStringLiteral("select waarde from getal where volgorde = 100"), -1), 3);
}
