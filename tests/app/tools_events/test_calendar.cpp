// The event calendar: the period's events as a grid, the filters, the
// event window and the printed list.
#include <QComboBox>
#include <QDateEdit>
#include <QLabel>
#include <QSpinBox>
#include <QTableWidget>
#include <QTest>
#include <QTimer>

#include "TestSupport.h"
#include "AppModules.h"
#include "ToolsFixture.h"
#include "dmXmlMotorHelper.h"
#include "dmXmlMotorImportExport.h"
#include "qvdblib.h"
#include "uEvenement.h"
#include "uEvenementLijst.h"
#include "uPrintDocument.h"
#include "uShellServices.h"
#include "uZavDatabase.h"

namespace {

using apptest::Exec;
using apptest::Lit;
using apptest::Text;

// Checks the calendar against rows put straight into the database. SetUp builds the form but does
// not show it, so a test adds its events first and show() then reads them. In the grid, row 0
// holds the day headings and each row below belongs to one case; cells are addressed by column
// first, then row. Days are counted from 15-03-2024, the calendar's start date, so as long as the
// period is not moved a day number is also a column number. Printing ends in the letter recorder,
// which keeps the calls for checking.
class CalendarTest : public ToolsTest {
 protected:
  // The data modules and the letter recorder are in place before the calendar is constructed. The
  // global pointer is set to the fixture's own form, so code that goes through it reaches the
  // window under test.
  void SetUp() override {
    ToolsTest::SetUp();
    FModules = std::make_unique<TAppModules>(TAppModules::amXmlMotorHelper | TAppModules::amXmlMotor);
    SetPrintTekstProduktie(&FLetters);
    FKalender = std::make_unique<TfrmEvenementLijst>();
    frmEvenementLijst = FKalender.get();
    FKalender->resize(1000, 600);
  }
  void TearDown() override {
    // Cleared before the form is destroyed, so the global does not point at a deleted window.
    frmEvenementLijst = nullptr;
    FKalender.reset();
    // Withdrawn while the recorder still exists, since it is a member of this fixture.
    SetPrintTekstProduktie(nullptr);
    FModules.reset();
    ToolsTest::TearDown();
  }

  // An event of a new case from the start of one day to the evening of
  // another; days count from 15-03-2024 (day 0). Returns
  // the event id; the case is the event id + 1000.
  int Event(const QString& naam, int vanDag, int totDag, int inAanvraag = 0, int zaak = 0) {
    // Ids run 1, 2, 3 and so on within a test, so the order of the calls tells which id an event
    // has.
    const int id = ++FLast;
    // A date counts in days, so 18.0 / 24 adds 0.75 day: an event with totDag 4 ends on 19 March
    // at 18:00. It starts at midnight of vanDag. Without a zaak argument each event gets a case of
    // its own.
    Exec(QStringLiteral("insert into evenement (evenementid, zaaknr, naam, startdd, einddd, inaanvraag) values "
                        "(%1, %2, %3, %4, %5, %6)")
             .arg(id)
             .arg(zaak ? zaak : id + 1000)
             .arg(Lit(naam))
             .arg(SqlDateTimeLiteral(dtInterbase, Dag(vanDag)))
             .arg(SqlDateTimeLiteral(dtInterbase, Dag(totDag) + 18.0 / 24))
             .arg(inAanvraag));
    return id;
  }
  // Adding n moves n whole days, and a negative n lies before the period: Dag(-5) is 10 March and
  // Dag(7) is 22 March.
  static TDateTime Dag(int n) { return EncodeDate(2024, 3, 15) + n; }
  // The columns of a row that hold text.
  QList<int> Filled(int row) const {
    QList<int> result;
    for (int c = 0; c < FKalender->ColCount(); ++c)
      if (!FKalender->Cells(c, row).isEmpty()) result.append(c);
    return result;
  }

  std::unique_ptr<TAppModules> FModules;
  TLetterRecorder FLetters;
  std::unique_ptr<TfrmEvenementLijst> FKalender;
  int FLast = 0;
};

TEST_F(CalendarTest, ShowsEachCasesEventsInTheDaysTheyCover) {
  const int dagen = Event(QStringLiteral("Kermis"), 2, 4);
  const int overspannend = Event(QStringLiteral("Tentoonstelling"), -5, 10);
  // Day 7 is the first day after the seven columns 0 to 6. The query still selects this event, but
  // it must not get a row.
  Event(QStringLiteral("Na de periode"), 7, 8);
  // An inaanvraag of -1 keeps the event out of both the grid and the query, although its day lies
  // within the period.
  Event(QStringLiteral("Weggelaten"), 1, 1, -1);
  Event(QStringLiteral("Aanvraag"), 0, 0, 1);
  Event(QStringLiteral("Ervoor"), -3, -1);
  FKalender->show();

  EXPECT_EQ(FKalender->StartDate(), EncodeDate(2024, 3, 15));
  EXPECT_EQ(FKalender->ColCount(), 7);
  EXPECT_EQ(FKalender->Cells(0, 0), QStringLiteral("vrijdag 15 3"));
  EXPECT_EQ(FKalender->Cells(6, 0), QStringLiteral("donderdag 21 3"));

  // Rows in the order the cases came: the three shown events.
  ASSERT_EQ(FKalender->ZaakList().Count(), 3);
  // The case list counts from 0 and the grid's event rows from 1, so entry 0 belongs to row 1.
  EXPECT_EQ(FKalender->ZaakList()[0], dagen + 1000);
  EXPECT_EQ(Filled(1), (QList<int>{2, 3, 4}));
  EXPECT_EQ(FKalender->Cells(2, 1), QStringLiteral("Kermis\r\nGeen beschrijving locatie gegeven."));
  EXPECT_EQ(FKalender->ZaakList()[1], overspannend + 1000);
  // The event runs from day -5 to day 10 and is cut to the seven days shown.
  EXPECT_EQ(Filled(2), (QList<int>{0, 1, 2, 3, 4, 5, 6}));
  EXPECT_EQ(Filled(3), QList<int>{0});
  // An inaanvraag of 1 puts >> before the name. The second line is the text used when the case has
  // no location.
  EXPECT_EQ(FKalender->Cells(0, 3), QStringLiteral(">>Aanvraag\r\nGeen beschrijving locatie gegeven."));
  EXPECT_EQ(Filled(4), QList<int>{});
  EXPECT_EQ(FKalender->EvenementAt(3, 1), dagen);
  // A cell without an event gives -1, also in a row that no case uses.
  EXPECT_EQ(FKalender->EvenementAt(3, 4), -1);

  // The statement selects the event starting the day after the period, and
  // the one spanning it.
  QList<int> ids;
  for (TDataSetPtr q = ZavDatabase->OpenQuery(FKalender->MaakEvenementenQuery()); !q->Eof(); q->Next())
    ids.append(FieldIntDef(*q, QStringLiteral("EVENEMENTID"), 0));
  // Sorted because the check is about which events are selected, not their order.
  std::sort(ids.begin(), ids.end());
  // Left out are 4, with inaanvraag -1, and 6, which ended the day before the period began.
  EXPECT_EQ(ids, (QList<int>{1, 2, 3, 5}));
  EXPECT_TRUE(SaveScreenshot(*FKalender, QStringLiteral("event-calendar.png")));
}

TEST_F(CalendarTest, TakesTheLocationFromTheMainEventElseTheStreetAndAMissingNameFromTheSubject) {
  const int hoofd = Event(QStringLiteral("Braderie"), 0, 0);
  Exec(QStringLiteral("insert into hoofdevent (hoofdeventid, zaaknr, beschrijvinglocatie) values (1, %1, 'Het plein')")
           .arg(hoofd + 1000));
  // This case has a street as well as a main event, so the result shows which of the two wins.
  Exec(QStringLiteral("insert into evenementloc (evenementlocid, zaaknr, straat) values (1, %1, 'Kerkstraat')")
           .arg(hoofd + 1000));
  const int straat = Event(QStringLiteral("Optocht"), 1, 1);
  Exec(QStringLiteral("insert into evenementloc (evenementlocid, zaaknr, straat) values (2, %1, 'Dorpsstraat')")
           .arg(straat + 1000));
  const int subject = AddSubject(QStringLiteral("Stichting 't Feest"));
  const int naamloos = Event(QString(), 2, 3);
  // The case row is the link from the unnamed event to its subject. The next event has no such row
  // and so no name to borrow.
  Exec(QStringLiteral("insert into zaak (zaakid, subjectnr) values (%1, %2)").arg(naamloos + 1000).arg(subject));
  const int zonderSubject = Event(QString(), 4, 4);

  EXPECT_EQ(TfrmEvenementLijst::GetLocatie(hoofd + 1000), QStringLiteral("Het plein"));
  EXPECT_EQ(TfrmEvenementLijst::GetLocatie(straat + 1000), QStringLiteral("Dorpsstraat"));
  EXPECT_EQ(TfrmEvenementLijst::GetLocatie(99), QStringLiteral("Geen beschrijving locatie gegeven."));

  FKalender->show();
  EXPECT_EQ(FKalender->Cells(0, 1), QStringLiteral("Braderie\r\nHet plein"));
  EXPECT_EQ(FKalender->Cells(1, 2), QStringLiteral("Optocht\r\nDorpsstraat"));
  EXPECT_EQ(FKalender->Cells(2, 3), QStringLiteral("Stichting 't Feest\r\nGeen beschrijving locatie gegeven."));
  // The borrowed name appears on both days of the event, 2 and 3.
  EXPECT_EQ(FKalender->Cells(3, 3), FKalender->Cells(2, 3));
  // Showing the calendar also stores the subject's name in the event's row, so the display changes
  // the database here.
  EXPECT_EQ(Text(QStringLiteral("select naam from evenement where evenementid = %1").arg(naamloos)),
            QStringLiteral("Stichting 't Feest"));
  // Without a subject the name stays empty, yet the cell still holds a line break and the location
  // text, so it counts as filled.
  EXPECT_EQ(FKalender->Cells(4, 4), QStringLiteral("\r\nGeen beschrijving locatie gegeven."));
  EXPECT_EQ(Text(QStringLiteral("select naam from evenement where evenementid = %1").arg(zonderSubject)), QString());
}

TEST_F(CalendarTest, OnlyThirteenCasesGetARow) {
  // All fourteen fall on day 1 but belong to different cases, so they compete for rows and not for
  // days.
  for (int i = 1; i <= 14; ++i) Event(QStringLiteral("Evenement %1").arg(i), 1, 1);
  FKalender->show();
  // The list keeps the fourteenth case although the grid has no row for it. Code that walks the
  // list must not assume that a row exists for each entry.
  EXPECT_EQ(FKalender->ZaakList().Count(), 14);
  EXPECT_EQ(FKalender->sgrdOverzicht->rowCount(), TfrmEvenementLijst::kEventRows);
  for (int row = 1; row <= 13; ++row) EXPECT_EQ(Filled(row), QList<int>{1}) << row;
  // Asking for the row that the fourteenth case would have had gives empty text and no event.
  EXPECT_EQ(FKalender->Cells(1, 14), QString());
  EXPECT_EQ(FKalender->EvenementAt(1, 14), -1);
}

TEST_F(CalendarTest, ADoubleClickShowsTheEvent) {
  const int id = Event(QStringLiteral("Kermis"), 1, 2, 1);
  // Fills the fields that the event window shows. With isopbouw set, the window adds a remark to
  // the start date, and the number of visitors gets the word personen.
  Exec(QStringLiteral("update evenement set isopbouw = 1, isafbouw = 0, bezoekers = 500, tijd = '10-18 uur', "
                      "aanvraagdd = '2024-01-05', parkeerplaatsen = 'P1', wegafsluiting = 'Markt', verkeersmaatregel "
                      "= 'Omleiding' where evenementid = %1")
           .arg(id));
  Exec(QStringLiteral("insert into zaak (zaakid, registratienummer) values (%1, 'EV2024/7')").arg(id + 1000));
  FKalender->show();

  QStringList seen;
  bool inAanvraag = false;
  // Must exist before the double click, because the event window is modal and the click does not
  // return until it is closed.
  TOnModal watcher([&](QWidget* window) {
    auto* venster = qobject_cast<TfrmEvenement*>(window);
    if (venster) {
      seen << venster->windowTitle() << venster->txtRegistratienummer->text() << venster->txtAanvraagdatum->text()
           << venster->txtStart->text() << venster->txtEinde->text() << venster->txtTijd->text()
           << venster->txtBezoekers->text() << venster->txtParkeerplaatsen->text()
           << venster->txtWegafsluiting->text() << venster->txtVerkeersmaatregel->text()
           << venster->txtLocatie->text();
      inAanvraag = venster->txtInAanvraag->isVisibleTo(venster);
      EXPECT_TRUE(SaveScreenshot(*venster, QStringLiteral("event-window.png")));
    }
    // Outside the test on the window's type, so that an unexpected modal window is closed too and
    // cannot leave the test hanging.
    window->close();
  });
  // Column 2 is the second day of an event that covers days 1 and 2. The handler works from the
  // current cell, so that is set first.
  FKalender->SetCurrentCell(2, 1);
  FKalender->sgrdOverzichtDblClick();
  EXPECT_EQ(watcher.Count(), 1);
  EXPECT_EQ(seen, (QStringList{"Evenement Kermis", "EV2024/7", "5 januari 2024", "16 maart 2024 (is opbouwtijd)",
                               "17 maart 2024", "10-18 uur", "500 personen", "P1", "Markt", "Omleiding",
                               "Geen beschrijving locatie gegeven."}));
  EXPECT_TRUE(inAanvraag);

  // An empty cell opens nothing.
  FKalender->SetCurrentCell(5, 1);
  FKalender->sgrdOverzichtDblClick();
  // The count stays at 1: column 5 lies past the event's last day, so no second window opened.
  EXPECT_EQ(watcher.Count(), 1);

  // An event window without its row keeps its design texts.
  TfrmEvenement leeg;
  leeg.Initialize(999);
  EXPECT_EQ(leeg.windowTitle(), QStringLiteral("Evenement"));
  EXPECT_EQ(leeg.txtNaam->text(), QString());
}

TEST_F(CalendarTest, TheListsShowWhenThereIsAChoiceAndNarrowThePeriod) {
  FKalender->show();
  EXPECT_FALSE(FKalender->cbxStadsdeel->isVisibleTo(FKalender.get()));
  EXPECT_FALSE(FKalender->lblStadsdeel->isVisibleTo(FKalender.get()));
  EXPECT_FALSE(FKalender->cbxGebied->isVisibleTo(FKalender.get()));
  EXPECT_FALSE(FKalender->lblGebied->isVisibleTo(FKalender.get()));
  // Hidden so that the next show() reads the newly added districts and areas.
  FKalender->hide();

  Exec(QStringLiteral("insert into stadsdeel (stadsdeelid, naam) values (4, 'Noord')"));
  Exec(QStringLiteral("insert into gebied (gebiedid, beschrijving) values (2, 'Oost')"));
  const int noord = Event(QStringLiteral("In Noord"), 0, 0);
  const int oost = Event(QStringLiteral("In Oost"), 0, 0);
  Event(QStringLiteral("Overal"), 0, 0);
  // The two events differ in both fields, 4 and 1 against 0 and 2, so either filter singles out
  // one of them. Overal has no location row and appears when no filter is set.
  Exec(QStringLiteral("insert into evenementloc (evenementlocid, zaaknr, stadsdeelnr, gebiednr) values (1, %1, 4, 1)")
           .arg(noord + 1000));
  Exec(QStringLiteral("insert into evenementloc (evenementlocid, zaaknr, stadsdeelnr, gebiednr) values (2, %1, 0, 2)")
           .arg(oost + 1000));
  FKalender->show();
  EXPECT_TRUE(FKalender->cbxStadsdeel->isVisibleTo(FKalender.get()));
  EXPECT_TRUE(FKalender->lblStadsdeel->isVisibleTo(FKalender.get()));
  EXPECT_TRUE(FKalender->cbxGebied->isVisibleTo(FKalender.get()));
  EXPECT_EQ(FKalender->cbxGebied->count(), 3);
  EXPECT_EQ(FKalender->ZaakList().Count(), 3);

  FKalender->cbxStadsdeel->setCurrentIndex(1);
  // Qt emits activated for a choice by the user and not for setCurrentIndex, so the test sends it
  // by hand.
  emit FKalender->cbxStadsdeel->activated(1);
  ASSERT_EQ(FKalender->ZaakList().Count(), 1);
  EXPECT_EQ(FKalender->ZaakList()[0], noord + 1000);
  // Index 0 lifts the district filter, so that Oost, which has stadsdeelnr 0, can be found by its
  // area.
  FKalender->cbxStadsdeel->setCurrentIndex(0);
  FKalender->cbxGebied->setCurrentIndex(2);
  emit FKalender->cbxGebied->activated(2);
  ASSERT_EQ(FKalender->ZaakList().Count(), 1);
  EXPECT_EQ(FKalender->ZaakList()[0], oost + 1000);
}

TEST_F(CalendarTest, MovingThePeriodRedrawsTheHeadersAtOnceAndTheEventsAMomentLater) {
  Event(QStringLiteral("Zaterdag"), 1, 1);
  FKalender->show();
  EXPECT_EQ(Filled(1), QList<int>{1});
  FKalender->cmdLaterClick();
  // The period now starts on 16 March, so the first heading is the Saturday that was in column 1.
  EXPECT_EQ(FKalender->Cells(0, 0), QStringLiteral("zaterdag 16 3"));
  EXPECT_TRUE(FKalender->tmrUpdateUI->isActive());
  // The event is still in its old column: until the timer fires, the headings and the events do
  // not match.
  EXPECT_EQ(Filled(1), QList<int>{1});
  // Waiting in this way runs the event loop, which the timer needs in order to fire; it gives up
  // after 2000 ms.
  ASSERT_TRUE(QTest::qWaitFor([&] { return !FKalender->tmrUpdateUI->isActive(); }, 2000));
  EXPECT_EQ(Filled(1), QList<int>{0});
  FKalender->cmdEerderClick();
  // Two steps back from 16 March give 14 March, one day before the original start.
  FKalender->cmdEerderClick();
  EXPECT_EQ(FKalender->Cells(0, 0), QStringLiteral("donderdag 14 3"));

  FKalender->numNumberOfDays->setValue(10);
  EXPECT_EQ(FKalender->ColCount(), 10);
  ASSERT_TRUE(QTest::qWaitFor([&] { return !FKalender->tmrUpdateUI->isActive(); }, 2000));
  // Ten days from 14 March end on 23 March, column 9. The event of 16 March is then in column 2.
  EXPECT_EQ(FKalender->Cells(9, 0), QStringLiteral("zaterdag 23 3"));
  EXPECT_EQ(Filled(1), QList<int>{2});

  // A closed calendar does not follow its date.
  FKalender->close();
  // The date changes while the calendar is closed, and the timer must not start for a window that
  // is not showing.
  FKalender->dtpStartDate->setDate(QDate(2024, 4, 1));
  EXPECT_FALSE(FKalender->tmrUpdateUI->isActive());
}

TEST_F(CalendarTest, PrintMakesTheLetterOfThePeriodsEventsForAreaOne) {
  Event(QStringLiteral("Kermis"), 2, 4);
  // Day 7 is not drawn in the grid but is printed, since the query selects it too.
  Event(QStringLiteral("Na de periode"), 7, 7);
  Event(QStringLiteral("Weggelaten"), 1, 1, -1);
  Event(QStringLiteral("Overspannend"), -5, 10);
  FKalender->show();
  // The letter is made and handed over without running anything else.
  EXPECT_FALSE(testsupport::EventLoopRanWithin([this] { FKalender->cmdPrintClick(); }));
  ASSERT_EQ(FLetters.Calls.size(), 1);
  const TLetterRecorder::TCall& call = FLetters.Calls[0];
  EXPECT_EQ(call.Document, QStringLiteral("evenementen"));
  EXPECT_EQ(call.HuidigGebied, 1);
  EXPECT_EQ(call.GebruikerID, modData->Gebruikernummer());
  // The letter carries the current user but no case, company, subject or person: those ids are -1
  // because it covers many events.
  EXPECT_EQ(call.ProcesID, -1);
  EXPECT_EQ(call.BedrijfID, -1);
  EXPECT_EQ(call.SubjectID, -1);
  EXPECT_EQ(call.SubPersoonID, -1);
  EXPECT_TRUE(call.XML.startsWith(QStringLiteral("<prints><evenementen>"))) << call.XML.toStdString();
  EXPECT_TRUE(call.XML.contains(QStringLiteral("Kermis")));
  EXPECT_TRUE(call.XML.contains(QStringLiteral("Na de periode")));
  EXPECT_TRUE(call.XML.contains(QStringLiteral("Overspannend")));
  EXPECT_FALSE(call.XML.contains(QStringLiteral("Weggelaten")));
  // The busy mark must be off again once printing is done.
  EXPECT_FALSE(FNotes->Busy);
}

TEST_F(CalendarTest, TheMainWindowsActionShowsTheCalendarWithoutBlocking) {
  // Makes the calendar reachable as a shell screen, the way the main window opens it.
  RegisterEvenementLijst();
  // The call returns while the window is still visible, so it was not shown as a modal window.
  EXPECT_EQ(ShellScreen(TShellScreen::EvenementLijst), int(mrOk));
  EXPECT_TRUE(FKalender->isVisible());
  // Undone here because TearDown does not do it.
  UnregisterEvenementLijst();
}

}  // namespace
