// What hangs on the process, written back: the process record with its
// final term, permits, appendices, exemptions, terms, fees and refusals.
#include "ReaderFixture.h"
#include "uCouplingServices.h"
#include "uZavAssert.h"

namespace {

// Writes the sections that belong to a process and checks the stored rows, the messages in FNotes
// and the calls to a coupled case system. SetUp adds one case for the subject, and KoppelZaak puts
// it on the process, where the "proces" and "leges" sections look when a record brings no case
// number. Tests of the other sections give case numbers in the records themselves. Many records
// leave fields out on purpose, because sections differ in whether a missing field keeps, empties
// or defaults its column.
class ProcesTest : public ReaderTest {
 protected:
  void SetUp() override {
    ReaderTest::SetUp();
    FZaak = AddZaak(FSubject, 1, FProces);
  }
  // Needed before a "proces" record without zaaknr is written; without a case on the process such
  // a record is refused.
  void KoppelZaak() {
    Exec(QStringLiteral("update proces set zaaknr = %1 where procesid = %2").arg(FZaak).arg(FProces));
  }
  QString Proces(const QString& Columns) {
    return Row(QStringLiteral("select %1 from proces where procesid = %2").arg(Columns).arg(FProces));
  }
  int FZaak = 0;
};

// Walks through records that lack a required number and expects the exact message, and no row, for
// each.
TEST_F(ProcesTest, EveryRefusalIsRaisedBeforeItsRecordIsWritten) {
  // A process without any case.
  Exec(QStringLiteral("update proces set zaaknr = null where procesid = %1").arg(FProces));
  struct TCase {
    const char* Section;
    TFieldValues Record;
    const char* Text;
    // This text is pasted after "select count(*) from ", so it may include a condition. The
    // process entry needs one: its row exists beforehand, and only the name "x" would betray a
    // write.
    const char* Table;
  };
  // The appendix section occurs twice because it demands two numbers and has a message for each.
  // In the last entry zaaknr is present but empty, which counts as missing.
  const TCase cases[] = {
      {"proces",
       {{"aanvraagnaam", "x"}},
       "XmlReadProces:  krijg zaaknr niet binnen!",
       "proces where aanvraagnaam = 'x'"},
      {"vergunningen", {{"updatestatus", "new"}}, "XmlReadVergunningen: krijg zaaknr niet binnen!", "vergunning"},
      {"aanhangsel", {{"verg_zaaknr", "3"}}, "XmlReadAanhangsel: sorry, zaaknr is noodzakelijk!", "aanhangsel"},
      {"aanhangsel", {{"zaaknr", "3"}}, "XmlReadAanhangsel: sorry, vergunningzaaknr is noodzakelijk!", "aanhangsel"},
      {"ontheffingen", {{"typeontheffing", "Tap"}}, "XmlReadOntheffing: krijg zaaknr niet binnen!", "ontheffing"},
      {"lggeweigerd", {{"zaaknr", ""}}, "XmlReadLgGeweigerd: sorry, zaaknr is noodzakelijk!", "lg_geweigerd"},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Section);
    try {
      Write(QString::fromLatin1(c.Section), {c.Record});
      // ADD_FAILURE, unlike FAIL, does not leave the function, so the count below and the
      // remaining cases still run.
      ADD_FAILURE() << "no error";
    } catch (const Exception& e) {
      EXPECT_EQ(e.Message(), QString::fromLatin1(c.Text));
    }
    EXPECT_EQ(Count(QStringLiteral("select count(*) from ") + QString::fromLatin1(c.Table)), 0);
  }
}

TEST_F(ProcesTest, TheProcessKeepsItsCaseWhenTheRecordHasNone) {
  KoppelZaak();
  Write(QStringLiteral("proces"), {{{"aanvraagnaam", "D'Hondt & zn"},
                                    {"aanvraagdatum", "1-3-2024"},
                                    {"aanvraagmodel", "AB"},
                                    {"numberofchecks", "3"},
                                    {"registratienummer", "R1"}}});
  // The case number comes back as FZaak although the record does not mention one, and the
  // apostrophe and ampersand are stored unchanged.
  EXPECT_EQ(Proces(QStringLiteral("zaaknr, aanvraagnaam, aanvraagdatum, aanvraagmodel, numberofchecks")),
            QStringLiteral("%1|D'Hondt & zn|01-03-2024|AB|3").arg(FZaak));
  // The same registration number that is reported in debug mode below passes silently here.
  EXPECT_TRUE(FNotes->Messages.isEmpty());

  // In debug mode a registration number is noticed, never written.
  FParent->SetDebugMode(true);
  Write(QStringLiteral("proces"), {{{"zaaknr", "77"}, {"registratienummer", "R1"}}});
  // A case number in the record replaces the one on the process; no case 77 is added in this test.
  EXPECT_EQ(Proces(QStringLiteral("zaaknr")), QStringLiteral("77"));
  EXPECT_EQ(FNotes->Texts(), QStringList{"XmlReadProces: krijg registratienummer binnen!"});
}

TEST_F(ProcesTest, AFinalTermInTheWeekendMovesToTheFridayBefore) {
  KoppelZaak();
  struct TCase {
    TFieldValues Record;
    const char* Stored;
  };
  // The cases share one process row, so their order matters: the record without a term expects the
  // 15-04-2024 left by the case before it. 13 and 14 April 2024 are a Saturday and a Sunday and
  // both become Friday the 12th, with the time 10:30 kept; Monday the 15th stays. Text that is no
  // date still stores a moment, while an empty value clears the column.
  const TCase cases[] = {
      {{{"eindtermijn", "13-4-2024"}}, "12-04-2024"},        {{{"eindtermijn", "14-4-2024 10:30"}}, "12-04-2024 10:30"},
      {{{"eindtermijn", "15-4-2024"}}, "15-04-2024"},        {{{"opmerking", "zonder termijn"}}, "15-04-2024"},
      {{{"eindtermijn", "geen datum"}}, "15-03-2024 09:00"}, {{{"eindtermijn", ""}}, "<null>"},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Stored);
    Write(QStringLiteral("proces"), {c.Record});
    EXPECT_EQ(Proces(QStringLiteral("eindtermijn")), QString::fromLatin1(c.Stored));
  }
}

TEST_F(ProcesTest, ACoupledCaseSystemHearsOfTheTermFirst) {
  KoppelZaak();
  SetSetting(QStringLiteral("zsdms_externe_service_aan"), QStringLiteral("ja"));
  // A known start value, so that a term left alone can be told from one that was written.
  Exec(QStringLiteral("update proces set eindtermijn = cast('01-Jan-2024' as timestamp)"));
  {
    // Switched on without a coupling: the term stays.
    EXPECT_THROW(Write(QStringLiteral("proces"), {{{"eindtermijn", "14-4-2024"}}}), ECouplingUnavailable);
    EXPECT_EQ(Proces(QStringLiteral("eindtermijn")), QStringLiteral("01-01-2024"));
  }
  // The recorder may be created only now, since the check above depends on there being no
  // coupling.
  TCouplingRecorder couplings;
  couplings.FailWith = QStringLiteral("DMS weg");
  EXPECT_THROW(Write(QStringLiteral("proces"), {{{"eindtermijn", "14-4-2024"}}}), Exception);
  // The coupling fails before the term is stored, so the database does not run ahead of the case
  // system.
  EXPECT_EQ(Proces(QStringLiteral("eindtermijn")), QStringLiteral("01-01-2024"));
  couplings.FailWith.clear();
  Write(QStringLiteral("proces"), {{{"eindtermijn", "14-4-2024"}}});
  EXPECT_EQ(Proces(QStringLiteral("eindtermijn")), QStringLiteral("12-04-2024"));
  // Two calls are listed because the failed one is recorded too; the first attempt, made without a
  // recorder, leaves no trace. The case system receives the moved date, 12-04-2024, and not the
  // Sunday from the record.
  EXPECT_EQ(couplings.Calls,
            (QStringList{QStringLiteral("ZsDms(1).UpdateZaak(%1, , eindtermijn 12-04-2024)").arg(FZaak),
                         QStringLiteral("ZsDms(1).UpdateZaak(%1, , eindtermijn 12-04-2024)").arg(FZaak)}));
}

TEST_F(ProcesTest, PermitsAreAddedUpdatedDeletedOrLeftAsTheirStatusSays) {
  // Module 4 is not mentioned in any record, so finding it after the update shows that the column
  // was left alone.
  Exec(
      QStringLiteral("insert into vergunning (vergunningid, subjectnr, zaaknr, apvmodulenr, pad) values (90, %1, 1, 4, "
                     "'oud')")
          .arg(FSubject));
  Exec(QStringLiteral("insert into vergunning (vergunningid, subjectnr, zaaknr, pad) values (91, %1, 1, 'weg')")
           .arg(FSubject));
  Exec(QStringLiteral("insert into apvmodule (apvmoduleid, naam) values (6, 'Standplaats')"));
  // Permit 90 appears twice: "no_change" leaves it as it is, and "Delete" with a capital is
  // handled as an update in this section, where lower-case "delete" removes permit 91. Changing
  // how the status is compared would therefore change what happens to stored permits.
  Write(QStringLiteral("vergunningen"), {{{"updatestatus", "no_change"}, {"vergunningid", "90"}},
                                         {{"updatestatus", "delete"}, {"vergunningid", "91"}},
                                         {{"updatestatus", "Delete"},
                                          {"vergunningid", "90"},
                                          {"zaaknr", "5"},
                                          {"pad", "nieuw pad"},
                                          {"verleningdatum", "1-1-1900"},
                                          {"geldigheidsdatum", "1-1-2030"},
                                          {"produkttypenr", "3"}},
                                         {{"updatestatus", "new"},
                                          {"zaaknr", "6"},
                                          {"produkttypenr", ""},
                                          {"apvnaam", "standplaats"},
                                          {"documentnummer", "D'1"}},
                                         {{"updatestatus", "new"},
                                          {"zaaknr", "7"},
                                          {"produkttypenr", "20"},
                                          {"apvnaam", "Standplaats"},
                                          {"vakafdelingnr", "2"}}});
  // The date 1-1-1900 is stored as null. The empty product type of the first new permit becomes 1,
  // and its apvnaam yields no module; the one with type 20 gets module 6. A missing vakafdelingnr
  // gives instantienr -1.
  EXPECT_EQ(
      Rows(QStringLiteral("select subjectnr, zaaknr, produkttypenr, apvmodulenr, instantienr, pad, documentnummer, "
                          "verleningdatum, geldigheidsdatum from vergunning order by zaaknr")),
      (QStringList{QStringLiteral("%1|5|3|4|-1|nieuw pad||<null>|01-01-2030").arg(FSubject),
                   QStringLiteral("%1|6|1|-1|-1||D'1|<null>|<null>").arg(FSubject),
                   QStringLiteral("%1|7|20|6|2|||<null>|<null>").arg(FSubject)}));
}

TEST_F(ProcesTest, TheThirdAppendixOfAPermitCaseGetsThree) {
  // Permit case 40 already has numbers 1 and 2, so the next is 3. The appendix of case 41 must not
  // count towards it.
  Exec(QStringLiteral("insert into aanhangsel (aanhangselid, zaaknr, verg_zaaknr, volgnummer) values (100, 1, 40, 1)"));
  Exec(QStringLiteral("insert into aanhangsel (aanhangselid, zaaknr, verg_zaaknr, volgnummer) values (101, 2, 40, 2)"));
  Exec(QStringLiteral("insert into aanhangsel (aanhangselid, zaaknr, verg_zaaknr, volgnummer) values (102, 3, 41, 1)"));
  Write(QStringLiteral("aanhangsel"),
        {{{"zaaknr", "9"}, {"verg_zaaknr", "40"}, {"verleningdatum", "2-2-2024"}, {"documentnummer", "A'1"}},
         {{"zaaknr", "10"}, {"verg_zaaknr", "40"}}});
  // One row is expected from two new records: the appendix for case 10 is not stored.
  EXPECT_EQ(
      Rows(QStringLiteral("select zaaknr, verg_zaaknr, volgnummer, verleningdatum, documentnummer from aanhangsel "
                          "where zaaknr > 3")),
      QStringList{"9|40|3|02-02-2024|A'1"});
  // With the key of a stored appendix the record may leave out zaaknr, which a new appendix cannot
  // do.
  Write(QStringLiteral("aanhangsel"),
        {{{"aanhangselid", "102"}, {"verg_zaaknr", "42"}, {"verleningdatum", "3-3-2024"}}});
  EXPECT_EQ(Row(QStringLiteral("select verg_zaaknr, verleningdatum from aanhangsel where aanhangselid = 102")),
            QStringLiteral("42|03-03-2024"));
}

TEST_F(ProcesTest, ExemptionsFindOrAddTheirType) {
  Exec(
      QStringLiteral("insert into typeontheffing (typeontheffingid, produkttypenr, beschrijving) values (3, 20, "
                     "'Tapontheffing')"));
  // The first type is found despite its capitals and gives key 3. The second does not exist yet
  // and is added on the way.
  Write(QStringLiteral("ontheffingen"), {{{"typeontheffing", "TAPONTHEFFING"},
                                          {"zaaknr", "8"},
                                          {"beschrijving", "Kermis"},
                                          {"datumverlening", "1-5-2024"},
                                          {"koppelreg", "K1"}},
                                         {{"typeontheffing", "Sluitingstijd"}, {"zaaknr", "9"}}});
  // The new type has a generated key, so it is read back for use in the expected row.
  const int nieuwType =
      Int(QStringLiteral("select typeontheffingid from typeontheffing where beschrijving = "
                         "'Sluitingstijd'"));
  EXPECT_EQ(Rows(QStringLiteral("select subjectnr, typeontheffingnr, zaaknr, beschrijving, datumverlening, koppelreg "
                                "from ontheffing order by zaaknr")),
            (QStringList{QStringLiteral("%1|3|8|Kermis|01-05-2024|K1").arg(FSubject),
                         QStringLiteral("%1|%2|9||<null>|").arg(FSubject).arg(nieuwType)}));
  const int id = Int(QStringLiteral("select ontheffingid from ontheffing where zaaknr = 8"));
  Write(QStringLiteral("ontheffingen"), {{{"ontheffingid", QString::number(id)},
                                          {"typeontheffing", "Tapontheffing"},
                                          {"zaaknr", "8"},
                                          {"locatie", "Markt"},
                                          {"koppelreg", "anders"}}});
  // The update empties beschrijving and datumverlening because the record lacks them. koppelreg
  // goes the other way: it keeps "K1" even though the record offers "anders".
  EXPECT_EQ(Row(QStringLiteral("select beschrijving, locatie, datumverlening, koppelreg from ontheffing where "
                               "ontheffingid = %1")
                    .arg(id)),
            QStringLiteral("|Markt|<null>|K1"));
  // A type without a name cannot be found or added, so it stops on an assertion even when the case
  // number is given.
  EXPECT_THROW(Write(QStringLiteral("ontheffingen"), {{{"typeontheffing", ""}, {"zaaknr", "8"}}}), EAssertionFailed);
}

TEST_F(ProcesTest, AStoredTermIsReplacedByANewRowWithAHistoryRowEachTime) {
  Write(QStringLiteral("termijnen"),
        {{{"termijnsoortnr", "2"}, {"freetext", "Zienswijze"}, {"startdd", "1-3-2024"}, {"einddd", ""}}});
  const int eerste = Int(QStringLiteral("select termijnid from termijn"));
  // The record carries the key of the stored term, but the result is a new row under the next key,
  // eerste + 1. A key remembered from before the write no longer finds the term.
  Write(QStringLiteral("termijnen"), {{{"termijnid", QString::number(eerste)},
                                       {"termijnsoortnr", "2"},
                                       {"freetext", "Zienswijze"},
                                       {"einddd", "1-1-1800"}}});
  // startdd is missing from the second record and is not carried over from the old row. The end
  // date 1-1-1800 is stored as null.
  EXPECT_EQ(Rows(QStringLiteral("select termijnid, procesnr, termijnsoortnr, freetext, startdd, einddd from termijn")),
            QStringList{QStringLiteral("%1|%2|2|Zienswijze|<null>|<null>").arg(eerste + 1).arg(FProces)});
  // Both writes leave a history row, so the start date that the term itself has lost can still be
  // read from the first one.
  EXPECT_EQ(
      Rows(QStringLiteral("select subjectnr, produkttypenr, termijnsoortnr, startdd from ges_termijn order by "
                          "ges_termijnid")),
      (QStringList{QStringLiteral("%1|1|2|01-03-2024").arg(FSubject), QStringLiteral("%1|1|2|<null>").arg(FSubject)}));
}

TEST_F(ProcesTest, FeesAreKeptAsTheAreaSaysWithTheirCase) {
  KoppelZaak();
  // This write happens before the test makes any fee setting, the next with the setting at "nee".
  // Neither stores a fee, and a forced case number makes no difference.
  Write(QStringLiteral("leges"), {{{"produkttypenr", "1"}, {"bedrag", "1250"}}});
  SetSetting(QStringLiteral("dh_leges_bijhouden"), QStringLiteral("nee"));
  Write(QStringLiteral("leges"), {{{"produkttypenr", "1"}, {"bedrag", "1250"}, {"forceerzaaknr", "3"}}});
  EXPECT_EQ(Count(QStringLiteral("select count(*) from leges")), 0);

  SetSetting(QStringLiteral("dh_leges_bijhouden"), QStringLiteral("ja"));
  SetSetting(QStringLiteral("leges_bijhouden_aw"), QStringLiteral("ja"));
  // Each record leaves out different fields to show the defaults: an absent amount becomes -1, an
  // absent soortleges 0, and an absent or unreadable count 1.
  Write(QStringLiteral("leges"),
        {{{"produkttypenr", "1"}, {"bedrag", "1250"}, {"soortleges", "2"}, {"periodestart", "1-2-2024"}},
         {{"produkttypenr", "5"}, {"periodestart", "10-6-2018"}, {"aantal", "3"}, {"forceerzaaknr", "55"}},
         {{"produkttypenr", "11"}, {"periodeeind", "1-7-2019"}, {"apvnaam", "Terras'"}, {"aantal", "nul"}}});
  // The test does not insert this module, so it must have been added by the write, with its
  // apostrophe intact.
  const int apv = Int(QStringLiteral("select apvmoduleid from apvmodule where naam = 'Terras'''"));
  // The fee of type 5 starts on 10-6-2018 without an end and gets 01-01-2019 as its end, whereas
  // type 1 keeps a null there. forceerzaaknr puts the second fee on case 55; the other two fall
  // back on the case of the process.
  EXPECT_EQ(
      Rows(QStringLiteral("select produkttypenr, subjectnr, soortleges, waarde, aantal, periodestart, periodeeind, "
                          "apvmodulenr, zaaknr from leges order by legesid")),
      (QStringList{QStringLiteral("1|%1|2|1250|1|01-02-2024|<null>|-1|%2").arg(FSubject).arg(FZaak),
                   QStringLiteral("5|%1|0|-1|3|10-06-2018|01-01-2019|-1|55").arg(FSubject),
                   QStringLiteral("11|%1|0|-1|1|<null>|01-07-2019|%2|%3").arg(FSubject).arg(apv).arg(FZaak)}));

  // A known key updates; an unknown one adds.
  const int id = Int(QStringLiteral("select min(legesid) from leges"));
  Write(QStringLiteral("leges"), {{{"legesid", QString::number(id)}, {"produkttypenr", "1"}, {"betaald", "1"}},
                                  {{"legesid", "9999"}, {"produkttypenr", "7"}}});
  // An update writes the whole record: the amount 1250 and the start date are not in it, so they
  // return to -1 and null.
  EXPECT_EQ(Row(QStringLiteral("select betaald, waarde, periodestart from leges where legesid = %1").arg(id)),
            QStringLiteral("1|-1|<null>"));
  // Three fees were stored and key 9999 adds one, which makes four.
  EXPECT_EQ(Count(QStringLiteral("select count(*) from leges")), 4);
}

TEST_F(ProcesTest, ARefusalMarkIsAddedForTheFirstRecordOnly) {
  Write(QStringLiteral("lggeweigerd"), {{{"zaaknr", "12"}}, {{"zaaknr", "13"}}});
  // The record for case 13 is passed over without an error, so a caller gets no sign that it was
  // not stored.
  EXPECT_EQ(Rows(QStringLiteral("select zaaknr from lg_geweigerd")), QStringList{"12"});
}

}  // namespace
