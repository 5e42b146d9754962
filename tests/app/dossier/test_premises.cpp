// The rooms of a company and the opening and serving hours of its weekdays.
#include <QCheckBox>
#include <QFocusEvent>
#include <QLabel>
#include <QLineEdit>
#include <QTest>

#include "DossierFixture.h"
#include "TestSupport.h"
#include "fmLokaliteit.h"
#include "fmOpeningsTijden.h"
#include "fmSchenktijden.h"
#include "uNumEdit.h"

using apptest::Lit;

namespace {

// Checks three frames: the room list with its numbering and sizes, and the opening and serving
// hours of one weekday. The room tests work on a company in the test tables; the hours tests need
// no fixture and build their frames directly. Leave and Empty stand in for the user: the frames
// are never shown and so get no real focus, while the height warning and the repair of an empty
// time come on leaving the edit. Leave therefore sends the focus event itself, after the text has
// been set.
void Leave(QWidget* w) {
  QFocusEvent out(QEvent::FocusOut, Qt::TabFocusReason);
  QApplication::sendEvent(w, &out);
}

// Empties the edit's text as the user would by deleting it.
void Empty(QTimeEdit* edit) { edit->findChild<QLineEdit*>()->setText(QString()); }

}  // namespace

// One company per test. FLabels is the list the frame fills with a line for each room that is not
// deleted.
class LokaliteitTest : public DossierTest {
 protected:
  void SetUp() override {
    DossierTest::SetUp();
    FBedrijf = AddBedrijf(AddSubject(QStringLiteral("Cafe")));
  }
  // Area and height are whole hundredths: 1250 is shown as 12.50 and 260 as 2.60.
  void AddRoom(int id, int nummer, const QString& naam, int opp = 0, int hoogte = 0) {
    Exec(QStringLiteral("insert into lokaliteit (lokaliteitid, bedrijfnr, nummer, beschrijving, oppervlakte, hoogte) "
                        "values (%1, %2, %3, %4, %5, %6)")
             .arg(id)
             .arg(FBedrijf)
             .arg(nummer)
             .arg(Lit(naam))
             .arg(opp)
             .arg(hoogte));
  }
  int FBedrijf = -1;
  TsfmLokaliteit FFrame;
  QStringList FLabels;
};

TEST_F(LokaliteitTest, NewRoomNumbersCountDeletedRoomsAndHideThem) {
  // The higher number goes in first and has the higher id, so the expected order can only come
  // from sorting.
  AddRoom(901, 4, QStringLiteral("Zaal"), 1250, 260);
  AddRoom(900, 1, QStringLiteral("Bar"));
  FFrame.Initialize(1);
  FFrame.UpdateLokaliteitList(FBedrijf, FLabels);
  EXPECT_EQ(FLabels, (QStringList{"1 Bar, opp. 0.00 m\u00B2, hoogte 0.00 m", "4 Zaal, opp. 12.50 m\u00B2, hoogte 2.60 m"}));
  FFrame.AddLokaliteit();
  ASSERT_EQ(FFrame.LokaliteitCount(), 3);
  // The next number is the highest plus one, 4 + 1 = 5, and not the room count plus one, which
  // would be 3.
  EXPECT_EQ(FFrame.GetLokaliteit(2)->Nummer, 5);
  // The room has no row yet, which the id -1 marks.
  EXPECT_EQ(FFrame.GetLokaliteit(2)->LokaliteitID, -1);
  FFrame.DeleteLokaliteit(2);
  EXPECT_FALSE(FFrame.isVisibleTo(nullptr) && FFrame.isVisible());
  FFrame.AddLokaliteit();
  // The deleted room 5 still holds its place at index 2 and its number, so the next room is 6 at
  // index 3.
  EXPECT_EQ(FFrame.GetLokaliteit(3)->Nummer, 6);
  EXPECT_EQ(FFrame.LokaliteitCount(), 4);
  // Three lines for four rooms: from here on an index in the visible list can differ from one in
  // the full list.
  FFrame.GetLokaliteitList(FLabels);
  ASSERT_EQ(FLabels.size(), 3);
  EXPECT_TRUE(FLabels[2].startsWith(QStringLiteral("6 ,")));
  // The visible index 2 is the room numbered 6, past the deleted one.
  FFrame.UpdateLokaliteit(2);
  FFrame.txtBeschrijving->setText(QStringLiteral("Keuken"));
  EXPECT_EQ(FFrame.GetLokaliteit(3)->Beschrijving, QStringLiteral("Keuken"));
  EXPECT_EQ(FFrame.GetLokaliteit(2)->Beschrijving, QString());
}

TEST_F(LokaliteitTest, AreaAndHeightAreStoredInHundredthsRoundedHalfUp) {
  FFrame.Initialize(1);
  int changes = 0;
  // Set before the room is loaded, so that the check for 0 shows that filling the edits doesn't
  // count as a change by the user.
  FFrame.OnChangeBeschrijving = [&](QObject*) { ++changes; };
  FFrame.AddLokaliteit();
  FFrame.UpdateLokaliteit(0);
  EXPECT_EQ(changes, 0);
  FFrame.txtBeschrijving->setText(QStringLiteral("Zaal"));
  FFrame.numOppervlakte->setText(QStringLiteral("12.345"));
  FFrame.numHoogte->setText(QStringLiteral("2.4"));
  // At least one call for each of the three edits; an edit may report more than once.
  EXPECT_GE(changes, 3);
  // 12.345 times 100 is 1234.5 and goes up to 1235; cutting it off would give 1234.
  EXPECT_EQ(FFrame.GetLokaliteit(0)->Oppervlakte, 1235);
  EXPECT_EQ(FFrame.GetLokaliteit(0)->Hoogte, 240);
  FFrame.GetLokaliteitList(FLabels);
  // The label is made from the stored hundredths, so it shows 12.35 and not the 12.345 that was
  // typed.
  EXPECT_EQ(FLabels, QStringList{"1 Zaal, opp. 12.35 m\u00B2, hoogte 2.40 m"});
}

TEST_F(LokaliteitTest, LowCeilingWarnsOnlyWithTheSettingAndAboveZero) {
  struct Case {
    const char* setting;
    const char* hoogte;
    bool warns;
  };
  // Just under the limit, zero, exactly on the limit, and just under it with the setting off: only
  // the first may warn.
  for (const Case& c : {Case{"ja", "2.39", true}, Case{"ja", "0", false}, Case{"ja", "2.40", false},
                        Case{"nee", "2.39", false}}) {
    SCOPED_TRACE(std::string(c.setting) + " " + c.hoogte);
    SetSetting(QStringLiteral("meld_te_lage_hoogte"), QString::fromLatin1(c.setting));
    // A new frame for each case, made after the setting is written, so no earlier value lingers in
    // it.
    TsfmLokaliteit frame;
    frame.Initialize(1);
    frame.AddLokaliteit();
    frame.UpdateLokaliteit(0);
    FNotes->Clear();
    frame.numHoogte->setText(QString::fromLatin1(c.hoogte));
    Leave(frame.numHoogte);
    EXPECT_EQ(FNotes->Texts(), c.warns ? QStringList{"Waarschuwing, de hoogte is lager dan 2,40 meter"} : QStringList());
    // The warning leaves the typed height as it was.
    EXPECT_EQ(frame.numHoogte->text(), QString::fromLatin1(c.hoogte));
  }
}

TEST(OpeningsTijdenTest, WeekdayCaptionsAndShoppingSundayOfTheCompanyOnly) {
  const QStringList expected{"Maandag", "Dinsdag", "Woensdag", "Donderdag", "Vrijdag", "Zaterdag", "Zondag"};
  // Sunday is 1 and Monday 2; the order here starts on Monday to match the captions.
  const int nummers[] = {2, 3, 4, 5, 6, 7, 1};
  for (bool terras : {false, true}) {
    for (int i = 0; i < 7; ++i) {
      TsfmOpeningsTijden open;
      open.SetIsTerras(terras);
      open.SetNummer(nummers[i]);
      EXPECT_EQ(open.cbxDag->text(), expected[i]);
      // True in one case of the fourteen: Sunday on a frame that is not for a terrace.
      EXPECT_EQ(open.chkAlleenKoopZondag->isVisibleTo(&open), !terras && nummers[i] == 1) << i << terras;
      TsfmSchenktijden schenk;
      schenk.SetNummer(nummers[i]);
      EXPECT_EQ(schenk.cbxDag->text(), expected[i]);
    }
  }
  TsfmOpeningsTijden open;
  open.SetNummer(3);
  // A number outside 1 to 7 is ignored, so the caption of 3 stays.
  open.SetNummer(9);
  EXPECT_EQ(open.cbxDag->text(), QStringLiteral("Dinsdag"));
}

TEST(OpeningsTijdenTest, TickingEnablesTheTimesUnlessViewOnly) {
  for (bool inkijk : {false, true}) {
    TsfmOpeningsTijden open;
    open.SetNummer(1);
    open.Initialize(inkijk);
    // Starts from unticked, so that the click below ticks the day and its effect on the times can
    // be seen.
    open.SetChecked(false);
    EXPECT_FALSE(open.dtpVan1->isEnabled());
    EXPECT_FALSE(open.chkAlleenKoopZondag->isEnabled());
    open.cbxDag->click();
    // The day box itself still takes the click in view-only mode; what stays disabled are the
    // times and the Sunday box.
    EXPECT_TRUE(open.Checked());
    for (QWidget* w : std::initializer_list<QWidget*>{open.dtpVan1, open.dtpTot1, open.dtpVan2, open.dtpTot2,
                                                      open.lblVan2, open.chkAlleenKoopZondag})
      EXPECT_EQ(w->isEnabled(), !inkijk) << w->objectName().toStdString();
    TsfmSchenktijden schenk;
    schenk.Initialize(inkijk);
    schenk.cbxDag->click();
    EXPECT_TRUE(schenk.Checked());
    EXPECT_EQ(schenk.dtpTot->isEnabled(), !inkijk);
  }
}

TEST(OpeningsTijdenTest, TimesCountByTimeOfDayAndAnEmptiedStartShowsMidnight) {
  TsfmOpeningsTijden open;
  open.Initialize(false);
  open.SetChecked(true);
  // A date-time counts days, with the time as the fraction: the date is dropped and 8:30 remains,
  // 8.5 / 24 or about 0.354.
  open.SetVan1(EncodeDate(2024, 3, 15) + EncodeTime(8, 30, 0, 0));
  EXPECT_DOUBLE_EQ(open.Van1(), EncodeTime(8, 30, 0, 0));
  Empty(open.dtpVan1);
  Leave(open.dtpVan1);
  EXPECT_EQ(open.dtpVan1->time(), QTime(0, 0));
  // Midnight is the fraction 0, so an emptied start reads as the beginning of the day and not as
  // the earlier 8:30.
  EXPECT_EQ(open.Van1(), 0.0);

  TsfmSchenktijden schenk;
  schenk.Initialize(false);
  schenk.SetChecked(true);
  schenk.SetVan(EncodeTime(16, 0, 0, 0));
  // The serving hours follow the same rule, here from 16:00.
  Empty(schenk.dtpVan);
  Leave(schenk.dtpVan);
  EXPECT_EQ(schenk.dtpVan->time(), QTime(0, 0));
}
