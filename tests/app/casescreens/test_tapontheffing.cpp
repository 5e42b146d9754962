// A further tap exemption made from an earlier one: the preparation, the
// number checks, and OK's case, exemption and letter.
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>

#include "CaseScreensFixture.h"
#include "Elders.h"
#include "WhileAsked.h"
#include "uMaakTapOntheffing.h"
#include "uShellServices.h"
#include "uXmlDom.h"
#include "uZavDatabase.h"

namespace {

using apptest::Lit;

// Each part of this stored print data tests something different. Number AB/1 must become the new
// number, person 99 must give way to the ticked manager, and the vergunning element must come
// through unchanged. The old rechtspersonen entry has no isrechtspersoon element, so a search for
// isrechtspersoon='1' finds only an entry added later.
const QString kPrnFile = QStringLiteral(
    "<prints><linkdoc><tdocumenten><registratienummer>AB/1</registratienummer></tdocumenten></linkdoc>"
    "<printpersonen><printpersonen><persoonid>99</persoonid></printpersonen></printpersonen>"
    "<rechtspersonen><rechtspersonen><naam>oud</naam></rechtspersonen></rechtspersonen>"
    "<natpersonen/><vergunning>tap</vergunning></prints>");

// Sets up two companies: FEerder owns the complete earlier exemption (case, tap row and
// exemption), and FSubject is the one that gets a further one. FSubject has no process of product
// type 9 yet, so Bereid asks its registration question unless a test calls AddProces first.
class TapOntheffingTest : public CaseScreensTest {
 protected:
  void SetUp() override {
    CaseScreensTest::SetUp();
    // The earlier tap exemption, of another company.
    FEerder = AddSubject(QStringLiteral("Eerder"));
    // The apostrophe is deliberate, here and in the description, location and trade name. A value
    // pasted into SQL without being escaped would break the statement or fail to match.
    FOrgZaak = AddZaak(FEerder, QStringLiteral("A'B/1"), 9);
    // These three times differ from each other and from the other dates in the fixture, so the OK
    // test can tell that each was copied from this case into its own column.
    Exec(QStringLiteral("update zaak set starttermijn = '2023-01-02 10:00', eindtermijn = '2023-02-03 11:00', "
                        "aanvraagdd = '2022-12-24 08:30' where zaakid = %1")
             .arg(FOrgZaak));
    // The tap row is tied to the case both by zaaknr and by the same registration number, and it
    // also holds the print data from which the new letter is built.
    Exec(QStringLiteral("insert into tapontheffing (zaaknr, registratienummer, prnfile) values (%1, 'A''B/1', %2)")
             .arg(FOrgZaak)
             .arg(Lit(kPrnFile)));
    // Granted on 1 March and valid to 31 December 2024. The dialog shows this as "Tap op 't plein
    // op 1 maart 2024". Only the end date is carried to the new exemption, which gets a grant date
    // of its own.
    FOrgOntheffing = AddOntheffing(FEerder, 6, FOrgZaak, QStringLiteral("Tap op 't plein"),
                                   QDateToDateTime(QDate(2024, 3, 1)), QDateToDateTime(QDate(2024, 12, 31)));
    Exec(QStringLiteral("update ontheffing set locatie = 'Markt''s hoek' where ontheffingid = %1").arg(FOrgOntheffing));

    FSubject = AddSubject(QStringLiteral("Cafe"));
    FBedrijf = AddBedrijf(FSubject);
    // Legal form 2 is one of the two forms that give the company its own entry among the
    // rechtspersonen. With form 1 the letter check on the trade name would find nothing.
    Exec(QStringLiteral("update bedrijf set handelsnaam = 'Cafe ''t Hoekje', plaats = 'Dorp', rechtsvormnr = 2 where "
                        "bedrijfid = %1")
             .arg(FBedrijf));
    // All three people appear in the dialog's list. The OK test ticks only Jansen, who then
    // appears under printpersonen and natpersonen. Holding ends up under rechtspersonen without a
    // tick, and Bakker appears in neither persons list.
    FJansen = AddPersoon(QStringLiteral("Jan"), QStringLiteral("Jansen"), 3);
    FBakker = AddPersoon(QStringLiteral("Klaas"), QStringLiteral("Bakker"), 5);
    FHolding = AddPersoon(QStringLiteral(""), QStringLiteral("Holding"), 10);
  }

  // Adds a person together with a role for FSubject under product type 9, so FSubject must already
  // be set. The returned id is the value that the dialog's list items carry as Qt::UserRole.
  int AddPersoon(const QString& voornaam, const QString& achternaam, int rol) {
    const int id = ZavDatabase->GetAnyID(QStringLiteral("GEN_PERSOONID"));
    // The names go in through one two-argument arg call. That replaces both places at once, so a
    // percent sign inside a name is not taken for a placeholder.
    Exec(QStringLiteral("insert into persoon (persoonid, voornaam, achternaam) values (%1, %2, %3)")
             .arg(id)
             .arg(Lit(voornaam), Lit(achternaam)));
    Exec(QStringLiteral("insert into rolpersoon (persoonnr, subjectnr, produkttypenr, rolnr) values (%1, %2, 9, %3)")
             .arg(id)
             .arg(FSubject)
             .arg(rol));
    return id;
  }

  // These stay -1 until SetUp fills them in. The order there matters, since the case needs the
  // company and the exemption needs the case.
  int FEerder = -1, FOrgZaak = -1, FOrgOntheffing = -1, FSubject = -1, FBedrijf = -1;
  int FJansen = -1, FBakker = -1, FHolding = -1;
};

// Runs the action and returns the text of the exception it throws, or a null string when it throws
// nothing. A test that expects a message therefore also fails when no error comes. Exceptions not
// derived from std::exception pass straight through.
QString Fout(const std::function<void()>& Actie) {
  try {
    Actie();
  } catch (const std::exception& e) {
    return QString::fromUtf8(e.what());
  }
  return QString();
}

TEST_F(TapOntheffingTest, WithoutAnEarlierTapExemptionNothingIsShown) {
  // Only the tap row goes, while the earlier case and exemption stay. The refusal therefore
  // depends on the tapontheffing table and not on the exemption itself.
  Exec(QStringLiteral("delete from tapontheffing"));
  TfrmMaakTapOntheffing d;
  EXPECT_EQ(Fout([&] { d.Bereid(FSubject); }),
            QStringLiteral("Maak eerst een artikel 35 tapontheffing op de gangbare manier."));
}

// Bereid looks for a process of product type 9. A process of another type, here type 1, does not
// count as registration, so the question still comes.
TEST_F(TapOntheffingTest, OnlyATapProcessCountsOtherwiseTheQuestionComes) {
  const int drank = AddProces(FSubject, 1);
  const int processen = Count(QStringLiteral("select count(*) from proces"));
  {
    TfrmMaakTapOntheffing d;
    // The answer has to be ready before Bereid runs, because the question is asked inside that
    // call.
    FNotes->Answer(mrNo);
    EXPECT_FALSE(d.Bereid(FSubject));
    EXPECT_EQ(FNotes->Texts(),
              QStringList{QStringLiteral("Dit bedrijf is nog niet aangemeld voor de tapontheffing, wilt u dit doen?")});
    // Answering no makes Bereid return false and leaves the number of processes as it was.
    EXPECT_EQ(Count(QStringLiteral("select count(*) from proces")), processen);
  }
  TfrmMaakTapOntheffing d;
  FNotes->Answer(mrYes);
  EXPECT_TRUE(d.Bereid(FSubject));
  // Answering yes makes a new process of type 9 rather than reusing the type 1 process, and
  // ProcesID gives the new one.
  EXPECT_NE(d.ProcesID(), drank);
  EXPECT_EQ(Int(QStringLiteral("select produkttypenr from proces where procesid = %1").arg(d.ProcesID())), 9);
  EXPECT_EQ(Count(QStringLiteral("select count(*) from proces where subjectnr = %1 and produkttypenr = 9").arg(FSubject)), 1);

  // With a tap process the question does not come again.
  FNotes->Clear();
  // A second dialog finds the process that the first one made, so it gets the same id and asks
  // nothing. The recorded texts were cleared first because the recorder keeps those of the earlier
  // question.
  TfrmMaakTapOntheffing opnieuw;
  EXPECT_TRUE(opnieuw.Bereid(FSubject));
  EXPECT_EQ(opnieuw.ProcesID(), d.ProcesID());
  EXPECT_TRUE(FNotes->Texts().isEmpty());
}

TEST_F(TapOntheffingTest, OffersEveryEarlierTapExemptionAndGuardsTheNumber) {
  AddProces(FSubject, 9);
  // The second earlier exemption belongs to a third company, which shows that the choice is not
  // limited to the exemptions of FSubject.
  const int ander = AddSubject(QStringLiteral("Ander"));
  const int zaak = AddZaak(ander, QStringLiteral("CD/7"), 9);
  Exec(QStringLiteral("insert into tapontheffing (zaaknr, registratienummer) values (%1, 'CD/7')").arg(zaak));
  AddOntheffing(ander, 6, zaak, QStringLiteral("Tap in de hal"), QDateToDateTime(QDate(2024, 3, 12)));
  TfrmMaakTapOntheffing d;
  ASSERT_TRUE(d.Bereid(FSubject));
  // One entry from SetUp and one from above. The second, of 12 March, is selected when the dialog
  // opens, and its text joins the description and the grant date written out in Dutch.
  ASSERT_EQ(d.cbxTapOntheffing->count(), 2);
  EXPECT_EQ(d.cbxTapOntheffing->itemText(0), QStringLiteral("Tap op 't plein op 1 maart 2024"));
  EXPECT_EQ(d.cbxTapOntheffing->currentText(), QStringLiteral("Tap in de hal op 12 maart 2024"));
  EXPECT_EQ(d.txtOrgRegistratienummer->text(), QStringLiteral("( CD/7 )"));
  // Changing the index from code is enough to refresh the original number beside the box, from
  // CD/7 to A'B/1.
  d.cbxTapOntheffing->setCurrentIndex(0);
  EXPECT_EQ(d.txtOrgRegistratienummer->text(), QStringLiteral("( A'B/1 )"));
  // The number field starts with the same proposal that the data module gives for this company and
  // product type 9.
  EXPECT_EQ(d.txtRegistratienummer->text(), modData->GetVoorstelRegNummer(FSubject, 9, -1, false));
  QStringList namen;
  for (int i = 0; i < d.lbxLeidinggevenden->count(); ++i) namen << d.lbxLeidinggevenden->item(i)->text();
  // Sorted because the order of the list is not part of what is checked here.
  namen.sort();
  EXPECT_EQ(namen, (QStringList{QStringLiteral("Bakker, Klaas"), QStringLiteral("Holding, "),
                                QStringLiteral("Jansen, Jan")}));

  // The number of the earlier case in lower case with spaces around it. It still counts as taken,
  // so the comparison ignores both: " a'b/1 " is treated as A'B/1.
  d.txtRegistratienummer->setText(QStringLiteral(" a'b/1 "));
  // Changing the text switches OK off at once, before any check has run. Leaving the field is what
  // can switch it on again.
  EXPECT_FALSE(d.cmdOK->isEnabled());
  FNotes->Answer(mrNo);
  // Called directly, because setText does not move the focus and so never makes the field lose it.
  d.txtRegistratienummerExit();
  EXPECT_EQ(FNotes->Texts(),
            QStringList{QStringLiteral("registratienummer is niet uniek. Moet ZAV een registratienummer voorstellen?")});
  // Declining the proposal leaves the duplicate in the field, and OK stays off.
  EXPECT_FALSE(d.cmdOK->isEnabled());
  d.txtRegistratienummer->setText(QStringLiteral("o'1"));
  d.txtRegistratienummerExit();
  EXPECT_TRUE(d.cmdOK->isEnabled());
  // The number is handed out in upper case, whatever the user typed.
  EXPECT_EQ(d.Registratienummer(), QStringLiteral("O'1"));
}

// A typed number that a row still carries, its case gone, is no new number.
TEST_F(TapOntheffingTest, ANumberThatARowCarriesIsNotUnique) {
  AddProces(FSubject, 9);
  TfrmMaakTapOntheffing d;
  ASSERT_TRUE(d.Bereid(FSubject));
  // Neither row has a case number, so a check that looked only at cases would call TAP/9 free. The
  // two tables are tried one at a time to show that each is searched.
  const char* const rijen[] = {
      "insert into tapontheffing (registratienummer) values ('TAP/9')",
      "insert into ontheffing (ontheffingid, registratienummer) values (gen_id(gen_ontheffingid, 1), 'TAP/9')"};
  for (const char* rij : rijen) {
    SCOPED_TRACE(rij);
    // Inserted after Bereid, so the check has to query the database when the field is left and
    // cannot rely on what was loaded at the start.
    Exec(QLatin1String(rij));
    d.txtRegistratienummer->setText(QStringLiteral("tap/9"));
    FNotes->Clear();
    FNotes->Answer(mrNo);
    d.txtRegistratienummerExit();
    EXPECT_EQ(FNotes->Texts(),
              QStringList{QStringLiteral("registratienummer is niet uniek. Moet ZAV een registratienummer voorstellen?")});
    EXPECT_FALSE(d.cmdOK->isEnabled());
    // This removes SetUp's tap row as well, which does no harm now that Bereid has run. In the
    // second round TAP/9 then stands in the ontheffing table alone.
    Exec(QStringLiteral("delete from tapontheffing"));
    Exec(QStringLiteral("delete from ontheffing where registratienummer = 'TAP/9'"));
  }
}

// Follows one press on OK to its three results: the case, the exemption and the letter's data. In
// each it separates what is copied from the earlier exemption from what is new.
TEST_F(TapOntheffingTest, OkMakesTheCaseTheExemptionAndTheLetter) {
  const int proces = AddProces(FSubject, 9);
  TfrmMaakTapOntheffing d;
  ASSERT_TRUE(d.Bereid(FSubject));
  d.txtRegistratienummer->setText(QStringLiteral("tap/2"));
  d.txtRegistratienummerExit();
  // Finds Jansen by the person id stored in the item, so the test does not depend on the order or
  // wording of the list.
  for (int i = 0; i < d.lbxLeidinggevenden->count(); ++i)
    if (d.lbxLeidinggevenden->item(i)->data(Qt::UserRole).toInt() == FJansen)
      d.lbxLeidinggevenden->item(i)->setCheckState(Qt::Checked);
  d.cmdOKClick();
  EXPECT_EQ(d.result(), int(mrOk));

  const int zaak = d.ZaakID();
  // Joining with || gives null as soon as one column is null, so this single comparison also
  // proves that every column is filled. Start, end and application date come from the earlier
  // case. The decision date does not, and neither does the process, which is that of FSubject.
  EXPECT_EQ(Text(QStringLiteral("select registratienummer || '|' || procesnr || '|' || produkttypenr || '|' || "
                                "starttermijn || '|' || eindtermijn || '|' || aanvraagdd || '|' || beoordeling || '|' || "
                                "besluit || '|' || redenaanvraag || '|' || besluitdd from zaak where zaakid = %1")
                     .arg(zaak)),
            QStringLiteral("TAP/2|%1|9|2023-01-02 10:00:00.0000|2023-02-03 11:00:00.0000|2022-12-24 08:30:00.0000|"
                           "besluit|verleend|nieuwe ontheffing, automatisch|2024-03-15 09:00:00.0000")
                .arg(proces));
  // Type, description, location and end date are those of the earlier exemption, apostrophes
  // included. The company is the new one, and the grant date is 15 March instead of the old 1
  // March.
  EXPECT_EQ(Text(QStringLiteral("select subjectnr || '|' || typeontheffingnr || '|' || beschrijving || '|' || "
                                "datumverlening || '|' || locatie || '|' || geldigheidsdatumeinde from ontheffing where "
                                "zaaknr = %1")
                     .arg(zaak)),
            QStringLiteral("%1|6|Tap op 't plein|2024-03-15 09:00:00.0000|Markt's hoek|2024-12-31 00:00:00.0000")
                .arg(FSubject));
  // The letter's production committed them.
  EXPECT_EQ(CommittedInt(QStringLiteral("select count(*) from ontheffing where zaaknr = %1").arg(zaak)), 1);

  // ASSERT and not EXPECT, since first() on an empty list is not allowed.
  ASSERT_EQ(FLetters.Calls.size(), 1);
  const TLetterRecorder::TCall& brief = FLetters.Calls.first();
  EXPECT_EQ(brief.Document, QStringLiteral("dh15_5_ontheffing"));
  EXPECT_EQ(brief.StartedMRUFilename, QStringLiteral("dh15_5_verlenen_ontheffing"));
  EXPECT_EQ(brief.SubjectID, FSubject);
  EXPECT_EQ(brief.ProcesID, proces);
  TXmlDocument xml = TXmlDocument::create();
  ASSERT_TRUE(xml.loadXML(brief.XML));
  // Returns the text of every node on the path. Comparing it with a list of one therefore also
  // shows that nothing old is left beside the new value, such as person 99 next to Jansen.
  const auto waarden = [&](const QString& pad) {
    QStringList result;
    const TXmlNodeList nodes = xml.selectNodes(pad);
    for (int i = 0; i < nodes.length(); ++i) result << nodes.item(i).text();
    return result;
  };
  EXPECT_EQ(waarden(QStringLiteral("//linkdoc/tdocumenten/registratienummer")), QStringList{QStringLiteral("TAP/2")});
  EXPECT_EQ(waarden(QStringLiteral("/prints/printpersonen/printpersonen/persoonid")),
            QStringList{QString::number(FJansen)});
  EXPECT_EQ(waarden(QStringLiteral("/prints/rechtspersonen/rechtspersonen/persoonid")),
            QStringList{QString::number(FHolding)});
  EXPECT_EQ(waarden(QStringLiteral("/prints/rechtspersonen/rechtspersonen[isrechtspersoon='1']/naam")),
            QStringList{QStringLiteral("Cafe 't Hoekje")});
  EXPECT_EQ(waarden(QStringLiteral("/prints/natpersonen/natpersonen/persoonid")), QStringList{QString::number(FJansen)});
  EXPECT_EQ(waarden(QStringLiteral("/prints/vergunning")), QStringList{QStringLiteral("tap")});
  // No temppersonen element may remain in the XML that goes to the letter.
  EXPECT_TRUE(xml.selectSingleNode(QStringLiteral("//temppersonen")).isNull());
  // The person groups are replaced in place. A second printpersonen or rechtspersonen element
  // beside the old one would fail here.
  EXPECT_EQ(xml.selectNodes(QStringLiteral("/prints/printpersonen")).length(), 1);
  EXPECT_EQ(xml.selectNodes(QStringLiteral("/prints/rechtspersonen")).length(), 1);
}

// The user made view-only on another workstation while the question or
// the dialog was open: refused with the program's text, nothing written (as
// another connection sees it), and done when the right is back.
TEST_F(TapOntheffingTest, AUserMadeViewOnlyWhileItIsOpenMakesNothing) {
  const TElders elders(*FDb);
  const QString kijker = QStringLiteral("update gebruiker set gebruikertype = 2 where gebruikerid = 1");
  const QString terug = QStringLiteral("update gebruiker set gebruikertype = 1 where gebruikerid = 1");
  const QString inkijk = QStringLiteral("U bent niet bevoegd deze actie uit te voeren (alleen inkijken).");
  // Rows that are not committed are invisible to another connection, so SetUp's data is committed
  // before the second one takes part.
  ZavDatabase->CommitRetaining();
  const QString tapProcessen =
      QStringLiteral("select count(*) from proces where subjectnr = %1 and produkttypenr = 9").arg(FSubject);
  // Registering the company for the exemption, while its question is open.
  {
    auto vraag = std::make_unique<TWhileAsked>();
    // The right is taken away only while the question is open, so the user still had it when
    // Bereid began. The refusal shows that the right is looked at again after the question.
    vraag->During([&] { elders(kijker); });
    TfrmMaakTapOntheffing d;
    EXPECT_EQ(Fout([&] { d.Bereid(FSubject); }), inkijk);
    EXPECT_EQ(CommittedInt(tapProcessen), 0);
    elders(terug);
  }
  TfrmMaakTapOntheffing d;
  ASSERT_TRUE(d.Bereid(FSubject));
  // Committed so that CommittedInt can see the process that Bereid made.
  ZavDatabase->CommitRetaining();
  EXPECT_EQ(CommittedInt(tapProcessen), 1);
  // OK, while the dialog is open.
  d.txtRegistratienummer->setText(QStringLiteral("tap/3"));
  d.txtRegistratienummerExit();
  // The number has already been checked and OK is on, so only a check of the right inside
  // cmdOKClick can still refuse.
  elders(kijker);
  const QString zaak = QStringLiteral("select count(*) from zaak where registratienummer = 'TAP/3'");
  EXPECT_EQ(Fout([&] { d.cmdOKClick(); }), inkijk);
  // Commits whatever OK might have left pending. Without this, a row that was written but not
  // committed would stay unseen and the count of 0 would prove little.
  ZavDatabase->CommitRetaining();
  EXPECT_EQ(CommittedInt(zaak), 0);
  EXPECT_TRUE(FLetters.Calls.isEmpty());
  elders(terug);
  // The same number is accepted again in a new dialog, which also shows that the refused attempt
  // did not use it up.
  TfrmMaakTapOntheffing opnieuw;
  ASSERT_TRUE(opnieuw.Bereid(FSubject));
  opnieuw.txtRegistratienummer->setText(QStringLiteral("tap/3"));
  opnieuw.txtRegistratienummerExit();
  opnieuw.cmdOKClick();
  EXPECT_EQ(CommittedInt(zaak), 1);
  EXPECT_EQ(FLetters.Calls.size(), 1);
}

// The code of the exemption's process withdrawn on another workstation
// while the dialog was open: OK is refused, nothing written, and done when
// the code is back.
TEST_F(TapOntheffingTest, AUserWhoLostTheCodeOfTheProcessWhileItIsOpenMakesNothing) {
  // Makes process type 9 depend on a right: its start edge, the one without a start step, leads to
  // step 950 with workflow tap0.mdlwf, and user 1 holds that workflow with status 1. Setting the
  // status to 0 later withdraws it.
  Exec(QStringLiteral("insert into step (stepid, code, workflow) values (950, 'tapstart', 'tap0.mdlwf')"));
  Exec(QStringLiteral("insert into edge (edgeid, procestypenr, startstepnr, endstepnr, code) values (960, 9, null, 950, "
                      "'edge_tap_start')"));
  Exec(QStringLiteral("insert into gebruikerrechten (gebruikernr, onderdeelnr, status) values (1, 'tap0.mdlwf', 1)"));
  ZavDatabase->CommitRetaining();
  const TElders elders(*FDb);
  const QString zaak = QStringLiteral("select count(*) from zaak where registratienummer = 'TAP/4'");
  TfrmMaakTapOntheffing d;
  ASSERT_TRUE(d.Bereid(FSubject));
  ZavDatabase->CommitRetaining();
  d.txtRegistratienummer->setText(QStringLiteral("tap/4"));
  d.txtRegistratienummerExit();
  elders("update gebruikerrechten set status = 0 where gebruikernr = 1");
  // The message differs from the one for a view-only user, so the test can tell which of the two
  // checks refused.
  EXPECT_EQ(Fout([&] { d.cmdOKClick(); }),
            QStringLiteral("U bent niet bevoegd deze actie uit te voeren (geen toestemming voor dit onderdeel)."));
  // Brings any pending write into view of the count that follows, as in the view-only test.
  ZavDatabase->CommitRetaining();
  EXPECT_EQ(CommittedInt(zaak), 0);
  EXPECT_TRUE(FLetters.Calls.isEmpty());
  elders("update gebruikerrechten set status = 1 where gebruikernr = 1");
  TfrmMaakTapOntheffing opnieuw;
  ASSERT_TRUE(opnieuw.Bereid(FSubject));
  opnieuw.txtRegistratienummer->setText(QStringLiteral("tap/4"));
  opnieuw.txtRegistratienummerExit();
  opnieuw.cmdOKClick();
  EXPECT_EQ(CommittedInt(zaak), 1);
  EXPECT_EQ(FLetters.Calls.size(), 1);
}

TEST_F(TapOntheffingTest, TheCompanyEntryOnlyForLegalForms2And3) {
  for (const int vorm : {1, 2, 3}) {
    Exec(QStringLiteral("update bedrijf set rechtsvormnr = %1 where bedrijfid = %2").arg(vorm).arg(FBedrijf));
    // Calls the builder directly with no ticked people, so the legal form is all that changes
    // between the rounds: form 1 gives no company entry, forms 2 and 3 give one.
    TXmlDocument doc = TapOntheffingPrintData(kPrnFile, QStringLiteral("X"), FSubject, FBedrijf, {});
    EXPECT_EQ(doc.selectNodes(QStringLiteral("//rechtspersonen/rechtspersonen[isrechtspersoon='1']")).length(),
              vorm == 1 ? 0 : 1)
        << vorm;
    // With nobody ticked the group is emptied, so person 99 from the stored data does not come
    // back.
    EXPECT_EQ(doc.selectNodes(QStringLiteral("/prints/printpersonen/*")).length(), 0);
  }
}

TEST_F(TapOntheffingTest, AMissingEarlierCaseOrExemptionLeavesNothing) {
  AddProces(FSubject, 9);
  struct Geval {
    QString Voorbereiding;
    QString Fout;
  } gevallen[] = {
      {QStringLiteral("insert into zaak (zaakid, registratienummer) values (gen_id(gen_zaakid, 1), 'A''B/1')"),
       QStringLiteral("Oorspronkelijke zaak niet gevonden!")},
      {QStringLiteral("insert into ontheffing (ontheffingid, zaaknr) values (gen_id(gen_ontheffingid, 1), %1)")
           .arg(FOrgZaak),
       QStringLiteral("Oorspronkelijke ontheffing niet gevonden!")},
  };
  for (const Geval& geval : gevallen) {
    TfrmMaakTapOntheffing d;
    ASSERT_TRUE(d.Bereid(FSubject));
    d.cbxTapOntheffing->setCurrentIndex(0);
    d.txtRegistratienummer->setText(QStringLiteral("NIEUW/1"));
    d.txtRegistratienummerExit();
    // Commits the process and SetUp's rows first, so that the rollback at the end of the round
    // takes back only the extra row.
    ZavDatabase->CommitRetaining();
    Exec(geval.Voorbereiding);
    // Counted after the extra row is in, so any difference later can only come from OK.
    const int zaken = Count(QStringLiteral("select count(*) from zaak"));
    const int ontheffingen = Count(QStringLiteral("select count(*) from ontheffing"));
    EXPECT_EQ(Fout([&] { d.cmdOKClick(); }), geval.Fout);
    // The dialog's result is mrOk even though cmdOKClick threw, so a result of mrOk does not show
    // that a case was made.
    EXPECT_EQ(d.result(), int(mrOk));
    EXPECT_EQ(Count(QStringLiteral("select count(*) from zaak")), zaken);
    EXPECT_EQ(Count(QStringLiteral("select count(*) from ontheffing")), ontheffingen);
    EXPECT_EQ(Count(QStringLiteral("select count(*) from zaak where registratienummer = 'NIEUW/1'")), 0);
    EXPECT_TRUE(FLetters.Calls.isEmpty());
    // Removes the extra row, so the next round starts again from one case and one exemption.
    ZavDatabase->RollbackRetaining();
  }
}

TEST_F(TapOntheffingTest, TheMainWindowsActionOpensTheDialog) {
  RegisterMaakTapOntheffing();
  // Without a tap row Bereid throws before the dialog can open, so the action can be called here
  // without a modal window waiting for input. The message shows that the registered entry really
  // reaches Bereid.
  Exec(QStringLiteral("delete from tapontheffing"));
  TShellScreenParams params;
  params.SubjectID = FSubject;
  EXPECT_EQ(Fout([&] { ShellServices().Screens.at(TShellScreen::MaakTapOntheffing)(params); }),
            QStringLiteral("Maak eerst een artikel 35 tapontheffing op de gangbare manier."));
  UnregisterMaakTapOntheffing();
  // Unregistering removes the entry from the map and does not leave an empty one behind.
  EXPECT_EQ(ShellServices().Screens.count(TShellScreen::MaakTapOntheffing), 0u);
}

TEST_F(TapOntheffingTest, Screenshot) {
  // Gives the company its tap process, so that Bereid does not stop to ask about registration.
  AddProces(FSubject, 9);
  TfrmMaakTapOntheffing d;
  ASSERT_TRUE(d.Bereid(FSubject));
  EXPECT_TRUE(SaveScreenshot(d, QStringLiteral("cases-tap-exemption.png")));
}

}  // namespace
