// The details of one person and the subjects at which the person is
// registered.
#include <QCoreApplication>
#include <QGridLayout>
#include <QLabel>
#include <QPlainTextEdit>

#include "PersoonTest.h"
#include "fmPersoonInfo.h"
#include "fmPersoonInfoExtra.h"
#include "uZavDatabase.h"

namespace {

// Writes rows straight into the database and checks what the person panel makes of them. The tests
// share one pattern: change the row, a setting or the register's answer, call UpdateUI, then read
// the labels. Outside the layout test the panel is not put on screen, so the checks use isHidden:
// isVisible would be false for every label, whatever UpdateUI did.
class PersoonInfoTest : public PersoonTest {
 protected:
  void SetUp() override {
    PersoonTest::SetUp();
    FInfo = std::make_unique<TsfmPersoonInfo>();
  }
  // The panel goes before the base class takes down what it was built on.
  void TearDown() override {
    FInfo.reset();
    PersoonTest::TearDown();
  }
  std::unique_ptr<TsfmPersoonInfo> FInfo;
};

// Takes one row through four states: a natural person with a subject, the same without one, a
// legal person, and nobody.
TEST_F(PersoonInfoTest, ShowsTheRowAsTheDetailsList) {
  const int subject = AddSubject(QStringLiteral("Cafe"));
  const int p = AddPersoon(QStringLiteral("Dijk"), QStringLiteral("Jan"), QStringLiteral("123456782"));
  // Several values are stored in a form that needs work: "1234ab" has to show as "1234 AB" and the
  // small "v" as "Vrouw". The date is one day after day 0, 1899-12-30, and must still count as
  // unknown.
  Exec(QStringLiteral("update persoon set tussenvoegsel = 'van', postcode = '1234ab', plaats = 'Dorp', geslacht = 'v', "
                      "geboortedatum = '1899-12-31', indicatiegeheim = 2, straat = 'Kerkstraat 12 a' where persoonid = %1")
           .arg(p));
  AddRol(p, subject, 1, 3);
  FInfo->UpdateUI(p, subject, -1);
  EXPECT_TRUE(FInfo->PersonFound());
  EXPECT_EQ(FInfo->lblAchternaam->text(), QStringLiteral("Dijk"));
  EXPECT_EQ(FInfo->lblTussenvoegsel->text(), QStringLiteral("van"));
  EXPECT_EQ(FInfo->lblPostcode->text(), QStringLiteral("1234 AB"));
  EXPECT_EQ(FInfo->lblStraat->text(), QStringLiteral("Kerkstraat 12 a"));
  EXPECT_EQ(FInfo->lblGeslacht->text(), QStringLiteral("Vrouw"));
  // Day 1 is no birth date.
  EXPECT_EQ(FInfo->lblGeboortedatum->text(), QStringLiteral("Onbekend"));
  EXPECT_FALSE(FInfo->imgIndicatieGeheim->isHidden());
  EXPECT_FALSE(FInfo->memRol->isHidden());
  EXPECT_FALSE(FInfo->memRol->toPlainText().isEmpty());
  EXPECT_EQ(FInfo->memRol->toolTip(), QStringLiteral("Persoon ID: %1").arg(p));
  EXPECT_TRUE(FInfo->lblRechtspersoon->isHidden());
  EXPECT_TRUE(FInfo->lblWaarschuwing->isHidden());

  Exec(QStringLiteral("update persoon set geboortedatum = '1980-02-01' where persoonid = %1").arg(p));
  // Without a subject there are no roles to list, so memRol has to disappear again after the call
  // before had filled it.
  FInfo->UpdateUI(p, -1, -1);
  EXPECT_EQ(FInfo->lblGeboortedatum->text(), QStringLiteral("01-02-1980"));
  EXPECT_TRUE(FInfo->memRol->isHidden());

  // A legal person shows its name and no prefix.
  Exec(QStringLiteral("update persoon set isrechtspersoon = 1, naam = 'Dijk BV' where persoonid = %1").arg(p));
  FInfo->UpdateUI(p, -1, -1);
  // The row still holds achternaam Dijk and tussenvoegsel van, so the panel must choose by
  // isrechtspersoon and not by which columns are filled.
  EXPECT_EQ(FInfo->lblAchternaam->text(), QStringLiteral("Dijk BV"));
  EXPECT_TRUE(FInfo->lblTussenvoegsel->text().isEmpty());
  EXPECT_TRUE(FInfo->IsRechtspersoon());
  EXPECT_FALSE(FInfo->lblRechtspersoon->isHidden());

  // Nobody: everything empty.
  FInfo->UpdateUI(-1, subject, -1);
  EXPECT_FALSE(FInfo->PersonFound());
  EXPECT_TRUE(FInfo->lblAchternaam->text().isEmpty());
  // The panel showed a legal person just before, so this also checks that the earlier state is
  // wiped.
  EXPECT_TRUE(FInfo->lblRechtspersoon->isHidden());
}

TEST_F(PersoonInfoTest, WarningsResidenceTitleAndBibob) {
  const int p = AddPersoon(QStringLiteral("Dijk"));
  Exec(QStringLiteral("update persoon set indicatiecuratelestelling = 1, adresinonderzoek = 1, "
                      "datumoverlijden = '2024-03-01', verblijfstitel = 21 where persoonid = %1")
           .arg(p));
  FInfo->UpdateUI(p, -1, -1);
  // The parts are joined with tabs in a fixed order, and one blank closes the whole text.
  EXPECT_EQ(FInfo->lblWaarschuwing->text(),
            QStringLiteral("Indicatie curatelestelling\tAdres in onderzoek\tOverleden op 01-03-2024 "));
  EXPECT_FALSE(FInfo->lblWaarschuwing->isHidden());
  EXPECT_TRUE(FInfo->lblVerblijfstitel->text().startsWith(QStringLiteral("Verblijfstitel: Vw 2000 art. 8")));
  EXPECT_EQ(FInfo->lblVerblijfstitel->toolTip(), FInfo->lblVerblijfstitel->text());

  // A code the table does not know still lets the person be shown.
  Exec(QStringLiteral("update persoon set verblijfstitel = 99 where persoonid = %1").arg(p));
  FInfo->UpdateUI(p, -1, -1);
  EXPECT_TRUE(FInfo->PersonFound());
  // An unknown code falls back to its bare number instead of an error.
  EXPECT_EQ(FInfo->lblVerblijfstitel->text(), QStringLiteral("Verblijfstitel: 99"));

  // With nothing to report the text is wholly empty, without the closing blank that a warning
  // gets. The 0 adds no part about a death.
  EXPECT_EQ(PersoonWaarschuwing(false, false, 0), QString());
  EXPECT_EQ(PersoonWaarschuwing(false, true, 0), QStringLiteral("Adres in onderzoek "));

  // The Bibob warning needs the indication and a rights row for "bt21".
  Exec(QStringLiteral("insert into bibobpers (bibobpersid, persoonnr, bibobindicatie) values (1, %1, 1)").arg(p));
  // The indication alone is not enough. Checking this first shows that the label appears later
  // because of the user and rights rows.
  FInfo->UpdateUI(p, -1, -1);
  EXPECT_TRUE(FInfo->lblBibob->isHidden());
  // Codes count only for a user the database knows.
  Exec(QStringLiteral("update or insert into gebruiker (gebruikerid, naam) values (0, 'G0') matching (gebruikerid)"));
  Exec(QStringLiteral("insert into gebruikerrechten (gebruikernr, onderdeelnr, status) values (0, 'bt21', 0)"));
  FInfo->UpdateUI(p, -1, -1);
  EXPECT_FALSE(FInfo->lblBibob->isHidden());
}

// Checks the register's part in the display: whether it is asked at all, which icon follows from
// its answer, and which name is shown.
TEST_F(PersoonInfoTest, RegisterStateAndNameUse) {
  const int p = AddPersoon(QStringLiteral("Dijk"), QStringLiteral("Anna"), QStringLiteral("123456782"));
  Exec(QStringLiteral("update persoon set geslachtsnaampartner = 'Berg', vrvgslgeslachtsnaampartner = 'van den', "
                      "aanduidingnaamgebruik = 'P' where persoonid = %1")
           .arg(p));
  // Without the register coupling it is not asked.
  FInfo->UpdateUI(p, -1, -1);
  EXPECT_TRUE(FRegister->Calls.isEmpty());
  EXPECT_EQ(FInfo->lblAchternaam->text(), QStringLiteral("Dijk"));

  SetSetting(QStringLiteral("gba_koppeling_aan"), QStringLiteral("ja"));
  SetSetting(QStringLiteral("toon_aanschrijfnaam"), QStringLiteral("ja"));
  FRegister->Abonnement = true;
  FInfo->UpdateUI(p, -1, -1);
  // The list holds this one call only, because the UpdateUI before the settings were on left it
  // empty.
  EXPECT_EQ(FRegister->Calls, QStringList{"HeeftAbonnement(123456782)"});
  // Name use "P" shows the partner's name and prefix alone, where the same row gave Dijk before
  // the settings were on.
  EXPECT_EQ(FInfo->lblAchternaam->text(), QStringLiteral("Berg"));
  EXPECT_EQ(FInfo->lblTussenvoegsel->text(), QStringLiteral("van den"));
  // A subscription that is not confirmed shows the "not synchronised" icon. Once confirmed the two
  // icons change places, so they are not shown together.
  EXPECT_TRUE(FInfo->imgGbaBevestigd->isHidden());
  EXPECT_FALSE(FInfo->imgGbaNietGesynchroniseerd->isHidden());
  FRegister->AbonnementBevestigd = true;
  FInfo->UpdateUI(p, -1, -1);
  EXPECT_FALSE(FInfo->imgGbaBevestigd->isHidden());
  EXPECT_TRUE(FInfo->imgGbaNietGesynchroniseerd->isHidden());

  // A register that cannot be asked counts as no subscription.
  FRegister->FailWith = QStringLiteral("geen verbinding");
  FInfo->UpdateUI(p, -1, -1);
  EXPECT_TRUE(FInfo->PersonFound());
  EXPECT_TRUE(FInfo->imgGbaBevestigd->isHidden());
  EXPECT_TRUE(FInfo->imgGbaNietGesynchroniseerd->isHidden());
  // The failure stays out of the user's sight: the person is shown and no message appears.
  EXPECT_TRUE(FNotes->Messages.isEmpty());
}

// A value without a partner has the whole row: at the width of the captions
// and a long street name, the street and the pairs beside each other all
// show whole.
TEST_F(PersoonInfoTest, ALoneValueHasTheWholeRow) {
  const int p = AddPersoon(QStringLiteral("Dijk"), QStringLiteral("Jan"), QStringLiteral("123456782"));
  Exec(QStringLiteral("update persoon set straat = 'Burgemeester van Reenensingel 101 bis', postcode = '1234ab', "
                      "plaats = 'Dorp', land = 'Nederland', emailadres = 'j.dijk@example.org' where persoonid = %1")
           .arg(p));
  FInfo->UpdateUI(p, -1, -1);
  auto* grid = qobject_cast<QGridLayout*>(FInfo->layout());
  ASSERT_NE(grid, nullptr);
  int bijschriften = 0;
  // Finds the widest caption in the first column. A cell can be empty or hold something other than
  // a label, so both are tested before the width is read.
  for (int r = 0; r < grid->rowCount(); ++r)
    if (QLayoutItem* item = grid->itemAtPosition(r, 0); item && qobject_cast<QLabel*>(item->widget()))
      bijschriften = qMax(bijschriften, item->widget()->sizeHint().width());
  const QMargins marge = grid->contentsMargins();
  // The narrowest width at which the street still fits: margins, widest caption, one gap and the
  // text itself. It works only if the street may use the whole rest of its row.
  const int breedte = marge.left() + bijschriften + grid->horizontalSpacing() +
                      FInfo->lblStraat->fontMetrics().horizontalAdvance(FInfo->lblStraat->text()) + marge.right();
  // Placed in a window of that width, as beside a list.
  QWidget venster;
  // While the panel is a child of venster, that window would delete it on leaving the scope.
  FInfo->setParent(&venster);
  FInfo->setGeometry(0, 0, breedte, FInfo->sizeHint().height());
  venster.resize(breedte, FInfo->height());
  venster.show();
  // Layout requests are posted events and no event loop runs here, so they are sent by hand before
  // the widths are read.
  QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
  for (QLabel* l : {FInfo->lblStraat, FInfo->lblLand, FInfo->lblBSN, FInfo->lblEmail, FInfo->lblPostcode,
                    FInfo->lblPlaats, FInfo->lblVoornaam, FInfo->lblAchternaam}) {
    SCOPED_TRACE(l->objectName().toStdString() + ": " + l->text().toStdString());
    // An empty label would pass the width check without proving anything.
    ASSERT_FALSE(l->text().isEmpty());
    EXPECT_GE(l->contentsRect().width(), l->fontMetrics().horizontalAdvance(l->text()));
  }
  // Takes the panel back before venster is destroyed. FInfo owns it too, so it would otherwise be
  // deleted twice.
  FInfo->setParent(nullptr);
}

// Names each subject once, however many roles the person has there.
TEST_F(PersoonInfoTest, ExtraNamesTheSubjectsOfThePerson) {
  TsfmPersoonInfoExtra extra;
  const int p = AddPersoon(QStringLiteral("Dijk"));
  extra.UpdateUI(p);
  EXPECT_TRUE(extra.memSubjecten->toPlainText().isEmpty());
  const int a = AddSubject(QStringLiteral("Cafe A "));
  const int b = AddSubject(QStringLiteral("Bar B"));
  // Two roles at one subject, under product types 1 and 3, must still give a single "Cafe A". Its
  // stored name ends in a blank, which may not show before the comma.
  AddRol(p, a, 1, 3);
  AddRol(p, a, 3, 3);
  AddRol(p, b, 1, 0);
  extra.UpdateUI(p);
  EXPECT_EQ(extra.memSubjecten->toPlainText(), QStringLiteral("Staat genoteerd bij subject Cafe A, Bar B"));
  // The inner panel is shown without its role box, although the person has roles.
  EXPECT_TRUE(extra.sfmPersoonInfo->memRol->isHidden());
  extra.Clear();
  EXPECT_TRUE(extra.memSubjecten->toPlainText().isEmpty());
  // Clear also has to empty the inner panel, not just the list of subjects.
  EXPECT_FALSE(extra.sfmPersoonInfo->PersonFound());
}

}  // namespace
