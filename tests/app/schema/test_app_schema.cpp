// A new database made from db/schema.sql and db/initial-data.sql: every
// table, column and generator the program names exists, the column types take
// the values the program writes, and the start-up finds the rows it reads.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QSet>
#include <QStringList>
#include <QTemporaryDir>
#include <QTextStream>

#include "CalvaneVersion.h"
#include "DbFixture.h"
#include "TestSupport.h"
#include "qvdblib.h"
#include "uFbBaseDatabase.h"

using namespace testsupport;

namespace {


// Checks a new database against what the program expects by querying the Firebird system tables,
// running statements in the program's forms and reading the starting rows. ReadExpected loads the
// list of names that the first test compares with the catalogue. The fixture NewDatabase builds
// its database from the schema script through fx and hands out the connection by db(). Google Test
// makes a fixture object for each test, so rows written by one test play no part in another.
// Helpers turn query results into sets and lists, and the tests compare those in memory.
struct TExpected {
  // Compared letter for letter with the catalogue, so an entry must be in the case in which the
  // database stores the name.
  QStringList Columns;  // TABLE.COLUMN
  // Bare generator names, without the leading word that marks them in the text file.
  QStringList Generators;
};

// Returns a value, so it cannot use an ASSERT macro, which needs a void function. An unreadable
// file is recorded as a failure and gives empty lists; the caller's check on the number of columns
// then ends the test.
TExpected ReadExpected() {
  TExpected result;
  QFile file(FixturePath(QStringLiteral("app/schema/expected_columns.txt")));
  if (!file.open(QIODevice::ReadOnly | QIODevice::Text)) {
    ADD_FAILURE() << "cannot read expected_columns.txt";
    return result;
  }
  QTextStream in(&file);
  while (!in.atEnd()) {
    // Trimming comes before the tests below, so an indented "#" line is still skipped and a line
    // of spaces counts as empty.
    const QString line = in.readLine().trimmed();
    if (line.isEmpty() || line.startsWith(QLatin1Char('#'))) continue;
    // The prefix with its space is 10 characters, so "GENERATOR GEN_STATEID" gives "GEN_STATEID".
    // Any other text counts as a column, so a misspelt prefix shows up later as a missing column.
    if (line.startsWith(QLatin1String("GENERATOR ")))
      result.Generators << line.mid(10).trimmed();
    else
      result.Columns << line;
  }
  return result;
}

class NewDatabase : public ::testing::Test {
 protected:
  NewDatabase() : fx(NewDatabaseScript()) {}
  // The connection belongs to fx, so the reference holds no longer than the test's fixture.
  TFbBaseDatabase& db() { return fx.Db(); }

  // Reads only the first field of each row. Names in the system tables are padded with spaces, so
  // they are trimmed before they can match. Duplicates collapse in the set, and a query without
  // rows gives an empty set.
  QSet<QString> FirstColumnOfAll(const QString& sql) {
    QSet<QString> names;
    TDataSetPtr ds = db().OpenQuery(sql);
    for (ds->First(); !ds->Eof(); ds->Next()) names.insert(ds->Fields(0).AsString().trimmed());
    return names;
  }

  // The leading columns of every index of a table, each joined with ",";
  // expression indexes give their expression in upper case.
  QStringList IndexKeys(const QString& table) {
    QStringList keys;
    // An expression index has no segments, so the left join is what keeps it in the result, with a
    // null field name. The order matters: the loop sees a new index only by a change of name, and
    // it joins the columns in the order in which the rows arrive.
    TDataSetPtr ds = db().OpenQueryFmt(
        QStringLiteral("select i.rdb$index_name, i.rdb$expression_source, s.rdb$field_name "
                       "from rdb$indices i left join rdb$index_segments s on s.rdb$index_name = i.rdb$index_name "
                       "where i.rdb$relation_name = '%s' order by i.rdb$index_name, s.rdb$field_position"),
        {table});
    QString current, key;
    // Stores the key of the index just read. Before the first row current is still empty, so no
    // empty key is added.
    auto flush = [&] {
      if (!current.isEmpty()) keys << key;
    };
    for (ds->First(); !ds->Eof(); ds->Next()) {
      const QString name = ds->Fields(0).AsString().trimmed();
      // An index on several columns gives one row for each, so only the first row of an index
      // closes the previous key and starts a new one.
      if (name != current) {
        flush();
        current = name;
        // An expression index starts with its source, with runs of white space made single and in
        // upper case, so "(lower(naam))" becomes "(LOWER(NAAM))". An index on columns starts
        // empty.
        key = ds->Fields(1).IsNull() ? QString() : ds->Fields(1).AsString().simplified().toUpper();
      }
      // Rows for EDGENR and DEADLINE build "EDGENR" and then "EDGENR,DEADLINE". The null of an
      // expression index adds nothing.
      if (!ds->Fields(2).IsNull()) key += (key.isEmpty() ? QString() : QStringLiteral(",")) + ds->Fields(2).AsString().trimmed();
    }
    // No change of name follows the last index, so without this call its key would be lost.
    flush();
    return keys;
  }

  TDbFixture fx;
};

}  // namespace

// --- Structure ---------------------------------------------------------------

TEST_F(NewDatabase, EveryExpectedColumnAndGeneratorExists) {
  const TExpected expected = ReadExpected();
  // Guards against an empty or cut-off list, with which the comparisons below would find nothing
  // missing and pass.
  ASSERT_GT(expected.Columns.size(), 1000);

  // Both names are trimmed inside the query, because padding before the dot would survive the trim
  // in FirstColumnOfAll. A null system flag counts as 0, a user table. Views are in the same
  // system tables, so their columns are found too.
  const QSet<QString> columns = FirstColumnOfAll(QStringLiteral(
      "select trim(rf.rdb$relation_name) || '.' || trim(rf.rdb$field_name) from rdb$relation_fields rf "
      "join rdb$relations r on r.rdb$relation_name = rf.rdb$relation_name where coalesce(r.rdb$system_flag, 0) = 0"));
  // Missing names are gathered first, so one run reports them all in a single message.
  QStringList missing;
  for (const QString& c : expected.Columns)
    if (!columns.contains(c)) missing << c;
  EXPECT_TRUE(missing.isEmpty()) << "missing columns: " << missing.join(QStringLiteral(", ")).toStdString();

  const QSet<QString> generators = FirstColumnOfAll(
      QStringLiteral("select rdb$generator_name from rdb$generators where coalesce(rdb$system_flag, 0) = 0"));
  QStringList missingGenerators;
  for (const QString& g : expected.Generators)
    if (!generators.contains(g)) missingGenerators << g;
  EXPECT_TRUE(missingGenerators.isEmpty())
      << "missing generators: " << missingGenerators.join(QStringLiteral(", ")).toStdString();
}

// The first query compares the name as data, so its literal must be in upper case. The other two
// use names as identifiers, which the database folds to upper case itself; they only need to run
// and find no rows.
TEST_F(NewDatabase, NamesAreStoredInUpperCaseAndResolveInAnyCase) {
  // The program writes names in any case; unquoted names resolve to the
  // upper-case ones the schema created.
  EXPECT_EQ(db().CountRecord(QStringLiteral("select count(*) from rdb$relations where rdb$relation_name = 'GES_BEDRIJF'"),
                             ltDebug),
            1);
  EXPECT_EQ(db().CountRecord(QStringLiteral("Select Count(*) From StUFbgKennisgeving Where KennisgevingVerwerkt != 1"),
                             ltDebug),
            0);
  EXPECT_EQ(db().CountRecord(QStringLiteral("select count(*) from ges_bedrijf where huidig = 1"), ltDebug), 0);
}

TEST_F(NewDatabase, ColumnsHaveTheKindsAndLengthsTheProgramWrites) {
  // RDB$FIELD_TYPE: 8 integer, 12 date, 13 time, 35 timestamp, 37 varchar,
  // 261 blob (sub type 1: text).
  struct TColumn {
    const char* Table;
    const char* Column;
    // The RDB$FIELD_TYPE code that must match exactly.
    int Type;
    // A lower bound, so a longer column passes too; 0 leaves the length unchecked.
    int MinLength;  // characters, for texts
  };
  const std::vector<TColumn> columns{
      // texts cut to a length before they are written
      {"SUBJECT", "MELDING", 37, 255},
      {"SUBJECT", "NAAM", 37, 80},
      {"SUBJECTINFO", "INFOTEXT", 37, 255},
      {"VLAGHISTORIE", "CODE", 37, 20},
      {"VLAGHISTORIE", "BESCHRIJVING", 37, 300},
      {"GEBIEDINST", "WAARDE", 37, 255},
      {"INSTELLING", "WAARDE", 37, 255},
      {"INSTBESCHDN", "TOELICHTING", 37, 2048},
      {"FOFOUTREDEN", "MELDING", 37, 1000},
      {"ZAAK", "REGISTRATIENUMMER", 37, 30},
      {"ZAAK", "BIJZONDERHEID", 37, 1024},
      {"ZAAKTYPE", "ZAAKTYPE", 37, 20},
      {"GEBRUIKER", "INSTELLING", 37, 54},
      {"LOKALITEIT", "TOELICHTINGVENTILATIE", 37, 1024},
      {"PANDEIGENAAR", "NAAM", 37, 100},
      {"SCHENKTIJDEN", "VANVOOR", 37, 40},
      {"SIGNAL", "CODE", 37, 40},
      {"STUFBGKENNISGEVING", "GESLACHTSNAAMPARTNER_ORG", 37, 50},
      // long texts written through the blob parameter
      {"AANTEKENING", "AANTEKENING", 261, 0},
      {"SHV_SUBJECT", "WAARDE", 261, 0},
      {"VOORWAARDE", "INHOUD", 261, 0},
      {"PERSOON", "OPM_POLITIE", 261, 0},
      {"HOOFDEVENT", "BOUWDATA", 261, 0},
      // times of day are written as 'hh:nn'
      {"BEDRIJFOPTIJDEN", "VAN1", 13, 0},
      {"SCHENKTIJDEN", "TOT", 13, 0},
      {"GES_TEROPTIJDEN", "TOT2", 13, 0},
      // role dates are aggregated with date literals
      {"ROLPERSOON", "STARTDD", 12, 0},
      {"GES_ROLPERSOON", "EINDDD", 12, 0},
      // dates and moments
      {"STATE", "DEADLINE", 35, 0},
      {"PROCES", "LOCKED_TIME", 35, 0},
      {"TERRAS", "OPENVAN", 35, 0},
      // hundredths and cents are whole numbers
      {"LOKALITEIT", "OPPERVLAKTE", 8, 0},
      {"LEGES", "WAARDE", 8, 0},
  };
  for (const TColumn& c : columns) {
    // The column's own row only names its domain in rdb$field_source. The type, sub type and
    // length are kept with that domain in rdb$fields, which is why the two are joined.
    TDataSetPtr ds = db().OpenQueryFmt(
        QStringLiteral("select f.rdb$field_type, f.rdb$field_sub_type, f.rdb$character_length "
                       "from rdb$relation_fields rf join rdb$fields f on f.rdb$field_name = rf.rdb$field_source "
                       "where rf.rdb$relation_name = '%s' and rf.rdb$field_name = '%s'"),
        {QString::fromLatin1(c.Table), QString::fromLatin1(c.Column)});
    const QString name = QStringLiteral("%1.%2").arg(QLatin1String(c.Table), QLatin1String(c.Column));
    // An absent column gives no row to read below, so the test stops here with the column's name.
    ASSERT_FALSE(ds->IsEmpty()) << name.toStdString();
    EXPECT_EQ(ds->Fields(0).AsInteger(), c.Type) << name.toStdString();
    // A binary blob has the same type code as a text blob; only the sub type tells them apart.
    if (c.Type == 261) {
      EXPECT_EQ(ds->Fields(1).AsInteger(), 1) << name.toStdString() << " is no text blob";
    }
    if (c.MinLength > 0) {
      EXPECT_GE(ds->Fields(2).AsInteger(), c.MinLength) << name.toStdString();
    }
  }
}

TEST_F(NewDatabase, HotLookupsAreIndexed) {
  // Table and the leading columns (or expression) of an index it must have.
  const std::vector<std::pair<const char*, const char*>> lookups{
      {"STATE", "PROCESNR"},         {"STATE", "EDGENR,DEADLINE"}, {"STATE", "ENTITY"},
      {"PROCES", "SUBJECTNR,PRODUKTTYPENR"},                        {"PROCES", "PRODUKTTYPENR"},
      {"ZAAK", "SUBJECTNR"},         {"ZAAK", "PROCESNR"},         {"ZAAK", "REGISTRATIENUMMER"},
      {"ZAAK", "EXTERNEZAAKSLEUTEL"}, {"ROLPERSOON", "SUBJECTNR"}, {"ROLPERSOON", "PERSOONNR"},
      {"GEBIEDINST", "GEBIEDNR,INSTELLINGNR"},                      {"GEBIEDINST", "INSTELLINGNR"},
      {"INSTELLING", "(LOWER(NAAM))"}, {"BEDRIJF", "SUBJECTNR"},   {"PERSOON", "SOFINUMMER"},
      {"SUBPERSOON", "BSNUMMER"},    {"DOCUMENT", "SUBJECTNR"},    {"GES_BEDRIJF", "BEDRIJFNR,HUIDIG"},
      {"GEBRUIKER", "(LOWER(INLOGNAAM))"}, {"PERSOON", "BEDRIJFNR"},  {"AANHANGSEL", "ZAAKNR"},
      {"GES_AANHANGSEL", "ZAAKNR"},  {"BEZWAARBEROEP", "TEGENZAAKNR"}, {"CONTROLE", "ZAAKNRSPOEDSLUITING"},
      {"BESTMAATREGELOSTV", "CONTROLENROPHEFFING"},
  };
  // The order of columns in a key counts. An index on SUBJECTNR,PRODUKTTYPENR does not serve a
  // search on PRODUKTTYPENR alone, so PROCES is listed with both keys.
  for (const auto& [table, key] : lookups) {
    const QStringList keys = IndexKeys(QString::fromLatin1(table));
    const QString wanted = QString::fromLatin1(key);
    bool found = false;
    // A longer index will do if it begins with the wanted columns: "EDGENR,DEADLINE,ENTITY"
    // satisfies "EDGENR,DEADLINE". The added comma keeps a column whose name merely begins the
    // same, such as "ENTITYNR" for "ENTITY", from matching.
    for (const QString& k : keys)
      if (k == wanted || k.startsWith(wanted + QLatin1Char(','))) found = true;
    EXPECT_TRUE(found) << table << " has no index on " << key << "; it has: " << keys.join(QStringLiteral(" | ")).toStdString();
  }
}

TEST_F(NewDatabase, AddressRegisterViewShowsItsTable) {
  // The fallback of -1 is no relation type, so an absent view cannot pass for one.
  EXPECT_EQ(db().GetInteger(QStringLiteral("select rdb$relation_type from rdb$relations "
                                           "where rdb$relation_name = 'BRS_V_ADRES_OBJECT_CORSA'"),
                            -1),
            1);  // a view
  // The row goes into the table and is read back through the view, which shows that the view takes
  // its rows from there and passes these columns on.
  db().ExecuteSQLStatement(QStringLiteral(
      "insert into brs_adres_object (adrs_id, str_naam_offi, str_naam_zoek, hsnr, post_cd, woonplaats, coord_x, coord_y) "
      "values (7, 'Kerkstraat', 'KERKSTRAAT', 12, '1234AB', 'Dorp', 155000, 463000)"));
  EXPECT_EQ(db().GetTextFmt(QStringLiteral("select str_naam_offi from brs_v_adres_object_corsa where adrs_id = %d"), {7}),
            QStringLiteral("Kerkstraat"));
  // Searches by postcode and house number instead of the key. The fallback 0 differs from the
  // stored 155000, so finding no row fails.
  EXPECT_EQ(db().GetInteger(QStringLiteral("select coord_x from brs_v_adres_object_corsa where POST_CD = '1234AB' "
                                           "AND HSNR = 12"),
                            0),
            155000);
}

TEST_F(NewDatabase, IdListRowsStayWithTheirConnectionAcrossCommits) {
  EXPECT_EQ(db().GetInteger(QStringLiteral("select rdb$relation_type from rdb$relations "
                                           "where rdb$relation_name = 'TMP_IDLIJST'"),
                            -1),
            4);  // global temporary, rows kept on commit
  // The number from the generator marks the rows of one list, so several lists can share the table
  // within a connection.
  const int list = db().GetAnyID(QStringLiteral("GEN_TMP_IDLIJSTID"));
  for (int id : {3, 5, 8}) db().ExecuteSQLStatementFmt(QStringLiteral("insert into tmp_idlijst (sessie, id) values (%d, %d)"), {list, id});
  db().CommitRetaining();
  db().Refresh();
  EXPECT_EQ(db().CountRecordFmt(QStringLiteral("select count(*) from tmp_idlijst where sessie = %d"), {list}), 3);

  // The rows have been committed by now, so an ordinary table would show them to this second
  // connection. The count has no filter on sessie, so it proves that no row at all is visible
  // here.
  std::unique_ptr<TFbBaseDatabase> other = fx.Connect(QStringLiteral("otherUser"));
  EXPECT_EQ(other->CountRecord(QStringLiteral("select count(*) from tmp_idlijst"), ltDebug), 0);
}

// --- Values the program writes -------------------------------------------------

TEST_F(NewDatabase, ProgramStatementsRunOnTheColumnTypes) {
  // Statements in the forms the program sends: time and date-time literals,
  // decimal texts into hundredths, snapshot copies, generator expressions.
  const std::vector<const char*> statements{
      "INSERT INTO BEDRIJFOPTIJDEN (BEDRIJFOPTIJDENID,BEDRIJFNR,DAG,VAN1,TOT1,VAN2,TOT2) VALUES "
      "(GEN_ID(GEN_BEDRIJFOPTIJDENID,1),1,2,'08:00','23:30',NULL,NULL)",
      "INSERT INTO SCHENKTIJDEN (SCHENKTIJDENID, BEDRIJFNR, DAG, VAN, TOT, RONDACTIVITEIT, VANVOOR, TOTNA) VALUES "
      "(GEN_ID(GEN_SCHENKTIJDENID,1), 1, 1, '08:00', '23:00', 1, 'twee', 'een')",
      "insert into state (stateid, edgenr, deadline, set_ts, entity, procesnr, edgecondition, lastresult) values "
      "(GEN_ID(GEN_STATEID,1), 4, cast('05-Mar-2018 14:07' as timestamp), cast('01-Mar-2018 09:00' as timestamp), 1, 1, "
      "'ok', 'ok')",
      "INSERT INTO TERRAS (TERRASID,BEDRIJFNR,NUMMER,LENGTE,BREEDTE,OPPERVLAKTE,OPENVAN,OPENTOT) VALUES "
      "(1,1,1,1250,400,50000,cast('01-Apr-2000 00:00' as timestamp),cast('30-Sep-2000 00:00' as timestamp))",
      "INSERT INTO GES_TERRAS (GES_TERRASID, GES_BEDRIJFNR, NUMMER, LENGTE, OPENVAN, REDEN) VALUES "
      "(GEN_ID(GEN_GESTERRASID,1), 1, 1, 12.5, cast('01-Apr-2000 00:00' as timestamp), 'O''Brien')",
      "INSERT INTO LODWANGSOM (LODWANGSOMID, SUBJECTNR, PRODUKTTYPENR, BEDRAGPERDAG, TOTAALBEDRAG, STARTDATUM) VALUES "
      "(GEN_ID(GEN_LODWANGSOMID,1), 1, 19, 250.5, 10000, cast('01-Jan-2019 00:00' as timestamp))",
      "insert into rolpersoon (persoonnr, rolnr, produkttypenr, subjectnr, startdd) values "
      "(1, 3, 1, 1, cast('05-Mar-2018 14:07' as timestamp))",
      "insert into ges_rolpersoon (persoonnr, rolnr, produkttypenr, bedrijfnr, ges_bedrijfnr, subpersoonnr, startdd, "
      "einddd) values (1, 3, 1, 1, NULL, NULL, cast('01-Jan-2017 10:00' as timestamp), "
      "cast('05-Mar-2018 14:07' as timestamp))",
      "INSERT INTO VLAGHISTORIE (VLAGHISTORIEID, PROCESNR, GEZET, DATUM, DEADLINE, CODE, BESCHRIJVING) VALUES "
      "(GEN_ID(GEN_VLAGHISTORIEID,1), 1, 1, cast('05-Mar-2018 14:07' as timestamp), NULL, 'dh1_5a-5b', 'x')",
      "update proces set locked_time=cast('05-Mar-2018 14:07' as timestamp), locked_by=-1 where procesid=1",
  };
  // A refused statement is reported with its text and the loop goes on, so one run shows every
  // statement that fails.
  for (const char* sql : statements) {
    EXPECT_NO_THROW(db().ExecuteSQLStatement(QString::fromUtf8(sql))) << sql;
  }
  db().CommitRetaining();

  // The text of a time may carry seconds or fractions, so only the hours and minutes are compared.
  EXPECT_EQ(db().GetText(QStringLiteral("select tot1 from bedrijfoptijden where dag = 2")).left(5), QStringLiteral("23:30"));
  // The statement above wrote 12.5 into this whole-number column, and the database rounds it to
  // 13. It is the only row in the table, so no filter is needed.
  EXPECT_EQ(db().GetInteger(QStringLiteral("select lengte from ges_terras"), 0), 13);  // rounded to whole hundredths

  // The role history: the earliest start and, with one open role, no end.
  TDataSetPtr ds = db().OpenQuery(QStringLiteral(
      "select NULLIF(MIN(COALESCE(startdd,cast('30-Dec-1899' as date))),cast('30-Dec-1899' as date)) as minstartdd, "
      "NULLIF(MAX(COALESCE(einddd,cast('31-Dec-9999' as date))),cast('31-Dec-9999' as date)) as maxeinddd "
      "from (select startdd, null as einddd from rolpersoon where subjectnr = 1 and persoonnr = 1 "
      "union select startdd, einddd from ges_rolpersoon where persoonnr = 1 and (bedrijfnr = 1))"));
  // The starts are 5 March 2018 for the open role and 1 January 2017 for the past one, so the
  // minimum is the latter. Its 10:00 is gone because the column holds a date only. A role without
  // a start would count as 30-Dec-1899, win the minimum and come out as null.
  EXPECT_DOUBLE_EQ(FieldDateTime(*ds, QStringLiteral("MINSTARTDD")), EncodeDate(2017, 1, 1));
  // The open role's null end counts as 31-Dec-9999, which is later than the past role's 5 March
  // 2018. NULLIF then turns that maximum back into null. Without the substitute date, MAX would
  // skip the null and report the role as ended.
  EXPECT_TRUE(ds->FieldByName(QStringLiteral("MAXEINDDD")).IsNull());
}

TEST_F(NewDatabase, BlobParametersReachTheirTextColumns) {
  // Quotes would break a literal pasted into the SQL, the line break must survive unchanged, and
  // 40000 characters are more than a varchar can hold, so the text needs a real blob parameter.
  const QString text = QStringLiteral("Regel 1 met een 'aanhalingsteken'\r\nRegel 2 ") + QString(40000, QLatin1Char('x'));
  // The blob is written by an UPDATE below, which needs an existing row.
  db().ExecuteSQLStatement(QStringLiteral("INSERT INTO VOORWAARDE (VOORWAARDEID, PRODUKTTYPENR, VOORWAARDE, OPTIE, "
                                          "TERRAS, VOLGNUMMER, GEBIEDNR) VALUES (1, 3, 'Sluiting', 0, 0, 1, 1)"));
  // The parameter has a colon in the SQL but is passed by name without it.
  db().UpdateBlob(QStringLiteral("UPDATE VOORWAARDE SET INHOUD = :inhoud WHERE VOORWAARDEID=1"), QStringLiteral("inhoud"),
                  text);
  // The same call also serves an INSERT, here with a generator expression beside the blob
  // parameter.
  db().UpdateBlob(QStringLiteral("insert into aantekening (aantekeningid, subjectnr, datum, eigenaar, naam, aantekening) "
                                 "values (GEN_ID(GEN_AANTEKENINGID,1), 1, cast('05-Mar-2018 14:07' as timestamp), "
                                 "'Beheerder', 'bijzonderheden', :aantekening)"),
                  QStringLiteral("aantekening"), text);
  db().UpdateBlob(QStringLiteral("INSERT INTO SHV_PERSOON (SH_PERSOONNR, PERSOONNR, WAARDE) VALUES (1, 2, :waarde)"),
                  QStringLiteral("waarde"), QStringLiteral("ja"));
  db().CommitRetaining();
  // Compares the whole text, so a cut at some length or a changed line ending would fail.
  EXPECT_EQ(db().GetText(QStringLiteral("select inhoud from voorwaarde where voorwaardeid = 1")), text);
  EXPECT_EQ(db().GetText(QStringLiteral("select aantekening from aantekening where subjectnr=1 AND lower(NAAM)="
                                        "'bijzonderheden'")),
            text);
  EXPECT_EQ(db().GetText(QStringLiteral("select waarde from shv_persoon where sh_persoonnr = 1 and persoonnr = 2")),
            QStringLiteral("ja"));
}

// --- Rows a new database starts with -----------------------------------------

TEST_F(NewDatabase, VersionRowMatchesTheProgram) {
  // The fields below are read from a query without a filter, so there must be exactly one row for
  // the answer to be certain.
  EXPECT_EQ(db().CountRecord(QStringLiteral("select count(*) from dhversie"), ltDebug), 1);
  TDataSetPtr ds = db().OpenQuery(QStringLiteral("SELECT * FROM DHVERSIE"));
  // The macro is a string literal fixed when the test is built. Raising the program's version
  // without changing the row in the starting data makes this fail.
  EXPECT_EQ(FieldText(*ds, QStringLiteral("VERSIENUMMER")), QStringLiteral(CALVANE_PRODUCT_VERSION));
  EXPECT_EQ(FieldText(*ds, QStringLiteral("DOCVERSIE")), QStringLiteral(CALVANE_PRODUCT_VERSION));
  // The fallback of -1 keeps a missing value from passing as 0.
  EXPECT_EQ(FieldIntDef(*ds, QStringLiteral("PATCHNUMMER"), -1), 0);
}

TEST_F(NewDatabase, AreaOneAndTheAdministratorExist) {
  EXPECT_EQ(db().CountRecord(QStringLiteral("select count(gebiedid) from gebied where gebiedid = 1"), ltDebug), 1);

  const int id = db().GetInteger(QStringLiteral("select gebruikerid from gebruiker where lower(inlognaam) = 'beheer'"), -1);
  // The id selects the row for the checks below, so they are pointless without it; -1 means that
  // no such login was found.
  ASSERT_GT(id, 0);
  TDataSetPtr ds = db().OpenQueryFmt(QStringLiteral("select * from gebruiker where gebruikerid = %d"), {id});
  EXPECT_EQ(FieldIntDef(*ds, QStringLiteral("GEBRUIKERTYPE"), 0), 1);  // administrator
  EXPECT_EQ(FieldText(*ds, QStringLiteral("PASWOORD")), QString());
  EXPECT_FALSE(FieldText(*ds, QStringLiteral("NAAM")).isEmpty());
}

TEST_F(NewDatabase, StartUpSwitchesOfAreaOneLeaveCouplingsOff) {
  // The names are in lower case because the look-up compares them with LOWER(NAAM).
  const std::vector<std::pair<const char*, const char*>> settings{
      {"wachtwoord", "nee"},          {"gba_service_aan", "nee"},       {"mohis_koppeling_aan", "nee"},
      {"interbase6_compatible", "nee"}, {"toon_alle_bedrijven", "nee"}, {"filter_in_statusbak", "ja"},
      {"squit_koppeling_aan", "nee"}, {"verseon_koppeling", "nee"},     {"edocs_koppeling", "nee"},
      {"toon_plaats_overzicht", "nee"}, {"aanpassing_titelbalk", ""},   {"front_office_koppeling", "nee"},
      {"zsdms_service_aan", "nee"},   {"zsdms_externe_service_aan", "nee"},
  };
  for (const auto& [name, value] : settings) {
    // The program's own look-up of a setting by name and area.
    const QString sql = QStringLiteral(
        "SELECT WAARDE FROM GEBIEDINST WHERE GEBIEDNR = %d AND INSTELLINGNR IN "
        "(SELECT INSTELLINGID FROM INSTELLING WHERE LOWER(NAAM)='%s')");
    // Wraps the look-up itself in a count, so it is tested with the same two arguments. A missing
    // value gives 0, and two settings whose names differ only in case could give 2; reading a
    // single value would not reveal the second.
    EXPECT_EQ(db().CountRecordFmt(QStringLiteral("select count(*) from (") + sql + QStringLiteral(")"),
                                  {1, QString::fromLatin1(name)}),
              1)
        << name;
    EXPECT_EQ(db().GetTextFmt(sql, {1, QString::fromLatin1(name)}), QString::fromLatin1(value)) << name;
  }
  // Every setting has its area-1 value, so the settings screen shows them all.
  EXPECT_EQ(db().CountRecord(QStringLiteral("select count(instellingid) from instelling where instellingid not in "
                                            "(select instellingnr from gebiedinst)"),
                             ltDebug),
            0);
}

TEST_F(NewDatabase, EveryProductTypeHasItsOwnDescription) {
  EXPECT_EQ(db().CountRecord(QStringLiteral("select count(*) from produkttype where produkttypeid between 1 and 33"),
                             ltDebug),
            33);
  // A description leads back to its own number (the snapshot restore looks
  // product types up by description).
  TDataSetPtr ds = db().OpenQuery(QStringLiteral("SELECT * FROM PRODUKTTYPE"));
  // Each description is searched for among all rows in lower case. Its own row gives the 1, so two
  // descriptions that differ only in case give 2 and fail.
  for (ds->First(); !ds->Eof(); ds->Next()) {
    const QString description = FieldText(*ds, QStringLiteral("BESCHRIJVING"));
    EXPECT_FALSE(description.isEmpty());
    EXPECT_EQ(db().CountRecordFmt(QStringLiteral("select count(*) from produkttype where lower(beschrijving) = '%s'"),
                                  {description.toLower()}),
              1)
        << description.toStdString();
  }
  EXPECT_EQ(db().CountRecord(QStringLiteral("select count(*) from produkttype where isvergunning = 1 and "
                                            "produkttypeid = 20"),
                             ltDebug),
            0);  // bye-law permits are offered per module
}

TEST_F(NewDatabase, GeneratorsContinueAfterTheStartingRows) {
  // Each id column must be named after its table, since the query below builds the name from it.
  const std::vector<std::pair<const char*, const char*>> tables{
      {"GEBIED", "GEN_GEBIEDID"},       {"GEBRUIKER", "GEN_GEBRUIKERID"}, {"PRODUKTTYPE", "GEN_PRODUKTTYPEID"},
      {"STATELIST", "GEN_STATELISTID"}, {"INSTELLING", "GEN_INSTELLINGID"},
  };
  for (const auto& [table, generator] : tables) {
    // Both places take the same argument, so GEBIED gives "select max(GEBIEDid) from GEBIED".
    const int highest = db().GetInteger(QStringLiteral("select max(%1id) from %1").arg(QLatin1String(table)), 0);
    // The starting rows have fixed ids. If the generator gave a number at or below the highest of
    // them, a new row could collide with an existing one.
    EXPECT_GT(db().GetAnyID(QString::fromLatin1(generator)), highest) << table;
  }
}
