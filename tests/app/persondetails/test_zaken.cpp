// The case list of a subject or person and the case window.
#include <QHeaderView>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <QTreeWidget>

#include "PersonDetailsFixture.h"
#include "QvIntlist.h"
#include "fmZaakOverzicht.h"
#include "uZaak.h"
#include "uZavDatabase.h"

namespace {

using apptest::Exec;

// The key comes from GEN_BIBOBPERSID, so one test can add several rows. Indicatie decides where
// the case turns up: the tests below find 1 and 2 under zotBibobIndicatie and 0 under
// zotHandhaving.
void AddBibob(int Persoon, int Zaak, int Indicatie) {
  Exec(QStringLiteral("insert into bibobpers (bibobpersid, persoonnr, zaaknr, bibobindicatie) values (%1, %2, %3, %4)")
           .arg(ZavDatabase->GetAnyID(QStringLiteral("GEN_BIBOBPERSID")))
           .arg(Persoon)
           .arg(Zaak)
           .arg(Indicatie));
}

// FFrame keeps its subject, person and subject list between calls, so a test sets these filters
// first, calls Lijst, and may then change one filter and call Lijst again on the same frame.
class ZaakOverzichtTest : public PersonDetailsTest {
 protected:
  // The "Besluit" column, the decision date and the key of each line.
  QStringList Lijst(TZaakOverzichtType Type) {
    // The reload comes before the reading, so a filter changed since the last call counts. A case
    // without decision, phase or date reads as "||" and its key.
    FFrame.UpdateUI(Type);
    QStringList rows;
    for (int i = 0; i < FFrame.lstvZaken->topLevelItemCount(); ++i) {
      const QTreeWidgetItem* item = FFrame.lstvZaken->topLevelItem(i);
      rows << item->text(TsfmZaakOverzicht::colBesluit) + QLatin1Char('|') +
                  item->text(TsfmZaakOverzicht::colBesluitDatum) + QLatin1Char('|') +
                  item->text(TsfmZaakOverzicht::colZaakID);
    }
    return rows;
  }
  TsfmZaakOverzicht FFrame;
};

// The cases go in as March, undecided, May. The expected order is undecided, May, March, which
// neither the order of adding nor its reverse gives, so only real sorting passes.
TEST_F(ZaakOverzichtTest, UndecidedCasesComeFirstThenTheNewestDecision) {
  const int subject = AddSubject(QStringLiteral("Cafe"));
  const int maart = AddZaak(subject, 1, EncodeDate(2024, 3, 1));
  const int open = AddZaak(subject, 1, 0);
  const int mei = AddZaak(subject, 1, EncodeDate(2024, 5, 1));
  // A case of another subject, dated between the two decisions; without the filter on subject it
  // would appear in the middle of the list.
  AddZaak(AddSubject(QStringLiteral("Ander")), 1, EncodeDate(2024, 4, 1));
  FFrame.SetSubjectID(subject);
  EXPECT_EQ(Lijst(zotSubject), (QStringList{QStringLiteral("||%1").arg(open), QStringLiteral("|01-05-2024|%1").arg(mei),
                                            QStringLiteral("|01-03-2024|%1").arg(maart)}));
  // The frame still holds three lines here, so this also shows that a reload clears the old ones
  // when the new subject has no cases.
  FFrame.SetSubjectID(AddSubject(QStringLiteral("Leeg")));
  EXPECT_EQ(Lijst(zotSubject), QStringList());
}

// The first column holds either the phase or the decision. A case with both shows the phase at
// "nee" and the decision at "ja"; a case without a phase shows its decision under both settings.
TEST_F(ZaakOverzichtTest, DecisionPhaseAndPermitColumns) {
  const int subject = AddSubject(QStringLiteral("Cafe"));
  const int beide = AddZaak(subject, 1, EncodeDate(2024, 3, 1));
  SetZaak(beide, QStringLiteral("besluit"), QStringLiteral("verleend"));
  SetZaak(beide, QStringLiteral("fasebeschrijving"), QStringLiteral("in behandeling"));
  // The case type ends up in brackets behind the product name: "Drank en Horeca (DHW)". The second
  // case has none and shows the bare name.
  SetZaak(beide, QStringLiteral("zaaktype"), QStringLiteral("DHW"));
  SetZaak(beide, QStringLiteral("registratienummer"), QStringLiteral("R-1"));
  SetZaak(beide, QStringLiteral("redenaanvraag"), QStringLiteral("nieuw"));
  SetZaak(beide, QStringLiteral("beoordeling"), QStringLiteral("goed"));
  SetZaak(beide, QStringLiteral("externezaaksleutel"), QStringLiteral("FO-9"));
  const int alleenBesluit = AddZaak(subject, 2, EncodeDate(2024, 2, 1));
  SetZaak(alleenBesluit, QStringLiteral("besluit"), QStringLiteral("geweigerd"));
  FFrame.SetSubjectID(subject);
  struct Case {
    QString altijd;
    QString besluit;
  } cases[] = {{QStringLiteral("nee"), QStringLiteral("in behandeling")}, {QStringLiteral("ja"), QStringLiteral("verleend")}};
  for (const Case& c : cases) {
    SetSetting(QStringLiteral("toon_altijd_besluit"), c.altijd);
    FFrame.UpdateUI(zotSubject);
    // The second line ends in four empty columns: registration number, reason, assessment and
    // external key were not set for that case.
    EXPECT_EQ(TreeRows(FFrame.lstvZaken, TsfmZaakOverzicht::colZaakID),
              (QStringList{c.besluit + QStringLiteral("|01-03-2024|Drank en Horeca (DHW)|R-1|nieuw|goed|FO-9"),
                           QStringLiteral("geweigerd|01-02-2024|Gebruiksvergunning||||")}))
        << c.altijd.toStdString();
  }
}

// The list's width follows the column: opening it from 1 to 140 adds 139, and 652 + 139 = 791.
TEST_F(ZaakOverzichtTest, AssessmentColumnOnlyWithExternalRequests) {
  struct Case {
    QString aan;
    int beoordeling;
    int lijst;
  } cases[] = {{QStringLiteral("nee"), 1, 652}, {QStringLiteral("ja"), 140, 791}};
  for (const Case& c : cases) {
    SetSetting(QStringLiteral("front_office_koppeling"), c.aan);
    // Both rounds run in one process. The reset stands after the new setting and before
    // ResetColumns, so that the second round is not answered with the first round's value.
    modZavIniFile->ResetOntvangtExterneAanvragen();
    FFrame.ResetColumns(1);
    EXPECT_EQ(FFrame.lstvZaken->columnWidth(TsfmZaakOverzicht::colBeoordeling), c.beoordeling);
    EXPECT_EQ(FFrame.lstvZaken->width(), c.lijst);
    // At width 1 the section is Fixed, so the user cannot drag the closed column open; at 140 it
    // can be resized.
    EXPECT_EQ(FFrame.lstvZaken->header()->sectionResizeMode(TsfmZaakOverzicht::colBeoordeling),
              c.beoordeling == 1 ? QHeaderView::Fixed : QHeaderView::Interactive);
    EXPECT_EQ(FFrame.lstvZaken->columnWidth(TsfmZaakOverzicht::colZaakID), 1);
  }
}

// Starts from two cases of one subject linked to the person with indications 2 and 0, then adds
// enforcement cases (product type 19) and periods to see which of them join the list.
TEST_F(ZaakOverzichtTest, BibobAndEnforcementSelectionsOfAPerson) {
  const int persoon = AddPersoon(QStringLiteral("Dijk"));
  const int cafe = AddSubject(QStringLiteral("Cafe"));
  const int geweigerd = AddZaak(cafe, 1, EncodeDate(2023, 6, 1));
  const int zonder = AddZaak(cafe, 1, EncodeDate(2023, 7, 1));
  AddBibob(persoon, geweigerd, 2);
  AddBibob(persoon, zonder, 0);
  FFrame.SetPersoonID(persoon);
  EXPECT_EQ(Lijst(zotBibobIndicatie), QStringList{QStringLiteral("|01-06-2023|%1").arg(geweigerd)});

  // An empty subject list still lists the Bibob cases of indication 0.
  EXPECT_EQ(Lijst(zotHandhaving), QStringList{QStringLiteral("|01-07-2023|%1").arg(zonder)});

  // Enforcement cases within the person's time at the subject, and all of
  // them where start and end are not known.
  AddZaak(cafe, 19, EncodeDate(2022, 1, 10));
  // The person's time at the subject runs from 1-6-2022 to 1-6-2023, so of the three January cases
  // of type 19 only this one falls inside it.
  const int binnen = AddZaak(cafe, 19, EncodeDate(2023, 1, 10));
  AddZaak(cafe, 19, EncodeDate(2024, 1, 10));
  // Inside the period but of product type 1, so it must stay out: the date alone does not make a
  // case an enforcement case.
  AddZaak(cafe, 1, EncodeDate(2023, 1, 11));
  const int ander = AddSubject(QStringLiteral("Ander"));
  const int open = AddZaak(ander, 19, 0);
  TSubjectHistorie periode;
  periode.SubjectID = cafe;
  periode.StartDD = EncodeDate(2022, 6, 1);
  periode.EindDD = EncodeDate(2023, 6, 1);
  // Its dates keep their defaults, which count as not known; that is why the undecided case of
  // this subject is listed.
  TSubjectHistorie onbekend;
  onbekend.SubjectID = ander;
  // The list holds pointers, so both objects must live for as long as the frame lists from them.
  FFrame.SetSubjectList({&periode, &onbekend});
  EXPECT_EQ(Lijst(zotHandhaving),
            (QStringList{QStringLiteral("||%1").arg(open), QStringLiteral("|01-07-2023|%1").arg(zonder),
                         QStringLiteral("|10-01-2023|%1").arg(binnen)}));
  // Changed through the pointer the frame already has; SetSubjectList is not called again, and the
  // next Lijst works with the new dates.
  periode.StartDD = 0;
  periode.EindDD = 0;
  // The undecided case, the Bibob case of indication 0 and now all three type 19 cases of the
  // first subject: 1 + 1 + 3 = 5.
  EXPECT_EQ(Lijst(zotHandhaving).size(), 5);
}

TEST_F(ZaakOverzichtTest, TwoThousandCasesOfOneSubjectAreListed) {
  const int subject = AddSubject(QStringLiteral("Groot"));
  // Even numbers stay undecided and odd ones get 1-1-2020 plus i days, which makes 1000 of each.
  for (int i = 0; i < 2000; ++i) AddZaak(subject, 1, i % 2 ? EncodeDate(2020, 1, 1) + i : 0);
  FFrame.SetSubjectID(subject);
  const QStringList rows = Lijst(zotSubject);
  // An ASSERT, because the fixed positions below would be out of range in a shorter list.
  ASSERT_EQ(rows.size(), 2000);
  EXPECT_TRUE(rows.at(999).startsWith(QStringLiteral("||")));
  // Positions 0 to 999 hold the undecided cases, so 1000 is the newest decision, i = 1999, and the
  // last line is i = 1, 2 January 2020. Section 1 of a line is its date.
  EXPECT_EQ(rows.at(1000).section(QLatin1Char('|'), 1, 1), FormatDateTime(QStringLiteral("dd-mm-yyyy"), EncodeDate(2020, 1, 1) + 1999));
  EXPECT_EQ(rows.last().section(QLatin1Char('|'), 1, 1), QStringLiteral("02-01-2020"));
}

// A date of 0 means not set. The word for the end has a capital only when it opens the text, not
// after "en".
TEST(ZaakTermijnenTest, FourForms) {
  const TDateTime start = EncodeDate(2024, 3, 1);
  const TDateTime eind = EncodeDate(2024, 4, 12);
  EXPECT_EQ(ZaakTermijnen(0, 0), QStringLiteral("n.v.t."));
  EXPECT_EQ(ZaakTermijnen(start, 0), QStringLiteral("Start 01 03 2024"));
  EXPECT_EQ(ZaakTermijnen(0, eind), QStringLiteral("Eind 12 04 2024"));
  EXPECT_EQ(ZaakTermijnen(start, eind), QStringLiteral("Start 01 03 2024 en eind 12 04 2024"));
}

class ZaakWindowTest : public PersonDetailsTest {};

TEST_F(ZaakWindowTest, ShowsTheCaseWithDatesInBrackets) {
  const int subject = AddSubject(QStringLiteral("Cafe"));
  const int zaak = AddZaak(subject, 1, EncodeDate(2024, 3, 1));
  SetZaak(zaak, QStringLiteral("besluit"), QStringLiteral("verleend"));
  SetZaak(zaak, QStringLiteral("registratienummer"), QStringLiteral("R-7"));
  SetZaak(zaak, QStringLiteral("wijzekenbaar"), QStringLiteral("brief"));
  SetZaakDatum(zaak, QStringLiteral("kenbaardd"), EncodeDate(2024, 2, 2));
  SetZaakDatum(zaak, QStringLiteral("aanvraagdd"), EncodeDate(2024, 1, 5));
  SetZaakDatum(zaak, QStringLiteral("eindtermijn"), EncodeDate(2024, 4, 12));
  SetZaak(zaak, QStringLiteral("bijzonderheid"), QStringLiteral("let op"));
  SetZaak(zaak, QStringLiteral("toelichting"), QStringLiteral("uitleg"));
  frmZaak->VulZaak(zaak, subject, false);
  EXPECT_EQ(frmZaak->SubjectID(), subject);
  EXPECT_EQ(frmZaak->txtProdukttype->text(), QStringLiteral("Drank en Horeca"));
  EXPECT_EQ(frmZaak->txtRegistratienummer->text(), QStringLiteral("R-7"));
  // No reason was set, so "n.v.t." takes its place while the request date still follows in
  // brackets.
  EXPECT_EQ(frmZaak->txtReden->text(), QStringLiteral("n.v.t. (05 01 2024)"));
  EXPECT_EQ(frmZaak->txtBesluit->text(), QStringLiteral("verleend (01 03 2024)"));
  EXPECT_EQ(frmZaak->txtTermijnen->text(), QStringLiteral("Eind 12 04 2024"));
  EXPECT_EQ(frmZaak->txtWijzeKenbaar->text(), QStringLiteral("brief (02 02 2024)"));
  EXPECT_EQ(frmZaak->memBijzonderheid->toPlainText(), QStringLiteral("let op"));
  EXPECT_EQ(frmZaak->memToelichting->toPlainText(), QStringLiteral("uitleg"));
}

// Three ways to open the same case: from another subject the button is offered, from its own
// subject the label takes its place, and with the last argument false neither is shown.
TEST_F(ZaakWindowTest, OpenAdresOnlyForAnotherSubjectAndNeverAfterAMissingCase) {
  const int eigen = AddSubject(QStringLiteral("Eigen"));
  const int ander = AddSubject(QStringLiteral("Ander"));
  const int zaak = AddZaak(ander);
  struct Case {
    int vanuit;
    bool toon;
    bool openAdres;
    bool zelfde;
  } cases[] = {{eigen, true, true, false}, {ander, true, false, true}, {eigen, false, false, false}};
  for (const Case& c : cases) {
    frmZaak->VulZaak(zaak, c.vanuit, c.toon);
    // The window itself is not open here, so isVisible would be false for its children whatever
    // VulZaak did; isHidden tells what was set on the button itself.
    EXPECT_EQ(!frmZaak->cmdOpenAdres->isHidden(), c.openAdres);
    EXPECT_EQ(frmZaak->cmdOpenAdres->isEnabled(), c.openAdres);
    EXPECT_EQ(!frmZaak->lblZelfdeSubject->isHidden(), c.zelfde);
  }
  // After a case of another subject, an id of no case leaves nothing behind
  // that could open that subject.
  frmZaak->VulZaak(zaak, eigen, true);
  // The call before it filled the window and offered the button, so there is something to clear.
  // The key plus 100 belongs to no case.
  frmZaak->VulZaak(zaak + 100, eigen, true);
  EXPECT_EQ(frmZaak->SubjectID(), -1);
  EXPECT_TRUE(frmZaak->cmdOpenAdres->isHidden());
  EXPECT_TRUE(frmZaak->lblZelfdeSubject->isHidden());
  EXPECT_EQ(frmZaak->txtProdukttype->text(), QString());
  EXPECT_EQ(frmZaak->txtReden->text(), QString());
}

TEST_F(ZaakWindowTest, ADoubleClickShowsTheCaseAndOpenAdresAsksToOpenItsSubject) {
  const int persoon = AddPersoon(QStringLiteral("Dijk"));
  const int eigen = AddSubject(QStringLiteral("Eigen"));
  const int zaak = AddZaak(eigen);
  AddBibob(persoon, zaak, 1);
  TsfmZaakOverzicht frame;
  frame.SetSubjectID(eigen);
  int geopend = -1;
  // Starting from -1, geopend changes only when the window raises the event, and then holds the
  // subject the window had at that moment.
  frmZaak->OnOpenBedrijf = [&geopend](TfrmZaak* Sender) { geopend = Sender->SubjectID(); };

  // A subject's own list never offers "Open adres".
  frame.UpdateUI(zotSubject);
  frame.lstvZaken->setCurrentItem(frame.lstvZaken->topLevelItem(0));
  // Starts at true, so the test also fails when the double click opens no window and the handler
  // does not run.
  bool zichtbaar = true;
  // Set up before the double click, since a modal window holds up that call until it closes; the
  // handler has to close it or the test would hang.
  WhenModal<TfrmZaak>([&zichtbaar](TfrmZaak* window) {
    zichtbaar = !window->cmdOpenAdres->isHidden();
    window->cmdSluiten->click();
  });
  frame.lstvZakenDblClick();
  EXPECT_FALSE(zichtbaar);

  // A person's list offers it for a case of another subject.
  frame.SetSubjectID(-1);
  // With the subject back at -1, the case's subject is no longer the list's own, so the button is
  // offered for the same case as before.
  frame.SetPersoonID(persoon);
  frame.UpdateUI(zotBibobIndicatie);
  frame.lstvZaken->setCurrentItem(frame.lstvZaken->topLevelItem(0));
  // A click on a disabled button does nothing in Qt, so geopend would stay -1 if the button were
  // not offered.
  WhenModal<TfrmZaak>([](TfrmZaak* window) {
    window->cmdOpenAdres->click();
    window->cmdSluiten->click();
  });
  frame.lstvZakenDblClick();
  EXPECT_EQ(geopend, eigen);
}

}  // namespace
