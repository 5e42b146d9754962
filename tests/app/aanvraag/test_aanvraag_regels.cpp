// The intake form's rules: the automatic Bibob box, when OK may be pressed,
// the salutation, and what the form shows, hides, colours and loads.
#include <QCheckBox>
#include <QImage>
#include <QComboBox>
#include <QDateTimeEdit>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QTimeEdit>

#include "AanvraagFixture.h"
#include "TestSupport.h"
#include "dmDataParent.h"
#include "qvdblib.h"
#include "uAanvraag.h"
#include "uZavDatabase.h"

using apptest::Lit;

namespace {

// Reads the colour from the label's palette and wants an exact match, so another shade of red
// counts as not red.
bool Rood(const QLabel* label) { return label->palette().color(QPalette::WindowText) == QColor(Qt::red); }

}  // namespace

// Fields in a row follow the order of the struct. The fourth row shows that "Slijterij" cancels
// the tick which "ex" would give. The seventh, with "slijterij" in lower case, shows that "zeden"
// gives the tick all the same. In the fifth row the reason in redenDH is enough, although "dh" is
// false and the first reason is "vernieuwing".
TEST(AanvraagRegels, BibobTruthTable) {
  struct Case {
    bool ex, dh;
    const char* reden;
    const char* redenDH;
    const char* soort;
    bool zeden, aangevinkt, bt21, fo;
    bool verwacht;
  } cases[] = {
      {true, false, "nieuwe vestiging", "", "cafe", false, false, false, false, true},
      {false, true, "nieuwe vestiging", "", "cafe", false, false, false, false, true},
      {false, false, "nieuwe vestiging", "", "cafe", false, false, false, false, false},
      {true, false, "nieuwe vestiging", "", "Slijterij", false, false, false, false, false},
      {true, false, "vernieuwing", "nieuwe vestiging", "cafe", false, false, false, false, true},
      {true, false, "vernieuwing", "", "cafe", false, false, false, false, false},
      {false, false, "overname zonder wijziging", "", "slijterij", true, false, false, false, true},
      {false, false, "overname met wijziging, namelijk", "", "", true, false, false, false, true},
      {false, false, "nieuwe vestiging", "", "", true, false, false, false, true},
      {false, false, "vernieuwing", "", "", true, false, false, false, false},
      // Without "bt21" a ticked box follows the rule; with it the tick stays,
      // except for the front office.
      {false, false, "vernieuwing", "", "", false, true, false, false, false},
      {false, false, "vernieuwing", "", "", false, true, true, false, true},
      {false, false, "vernieuwing", "", "", false, true, true, true, false},
      {false, false, "vernieuwing", "", "", false, false, true, false, false},
  };
  for (const Case& c : cases) {
    // A fresh input for each row, so nothing set for one case can leak into the next.
    TBibobInvoer in;
    in.Exploitatie = c.ex;
    in.DrankHoreca = c.dh;
    in.Reden = QLatin1String(c.reden);
    in.RedenAanvraagDH = QLatin1String(c.redenDH);
    in.SubjectSoort = QLatin1String(c.soort);
    // The "zeden" column goes into Coffeeshop alone; the loop after the table covers the two other
    // flags.
    in.Coffeeshop = c.zeden;
    in.BibobAangevinkt = c.aangevinkt;
    in.HeeftRechtBt21 = c.bt21;
    in.FrontOffice = c.fo;
    // The reason and the kind of business are printed with a failure because many rows differ in
    // one flag only, and the loop gives no row number.
    EXPECT_EQ(AanvraagBibobRegel(in), c.verwacht) << c.reden << " " << c.soort << " ex " << c.ex << " bt21 " << c.bt21;
  }
  // Each of the three moral-sensitive products counts.
  for (int i = 0; i < 3; ++i) {
    // Neither Exploitatie nor DrankHoreca is set, so the tick has to come from the one product
    // flag that is true in this round.
    TBibobInvoer in;
    in.Reden = QStringLiteral("nieuwe vestiging");
    in.Coffeeshop = i == 0;
    in.Seksbedrijf = i == 1;
    in.Speelautomatenhal = i == 2;
    EXPECT_TRUE(AanvraagBibobRegel(in)) << i;
  }
}

// Starts from an input that passes and breaks one thing at a time, so a failure points at a single
// rule. A new condition for OK must be met in "goed" first, or the checks below would pass for the
// wrong reason.
TEST(AanvraagRegels, OkNeedsProductAddressNameAndTimes) {
  TOkInvoer goed;
  goed.ProduktIngeschakeld = goed.ProduktAangevinkt = true;
  goed.Straatnaam = QStringLiteral("Kerkstraat");
  goed.Straatnummer = QStringLiteral("1");
  goed.Naam = QStringLiteral("Cafe");
  goed.VanVoorTot = true;
  EXPECT_TRUE(AanvraagOkToegestaan(goed));
  // Every lambda has a type of its own; std::function gives them a common one so that they fit in
  // an array. The house number of one space shows that blank text counts as missing.
  const std::function<void(TOkInvoer&)> fouten[] = {
      [](TOkInvoer& i) { i.ProduktIngeschakeld = false; },
      [](TOkInvoer& i) { i.ProduktAangevinkt = false; },
      [](TOkInvoer& i) { i.Straatnaam.clear(); },
      [](TOkInvoer& i) { i.Straatnummer = QStringLiteral(" "); },
      [](TOkInvoer& i) { i.Naam.clear(); },
      [](TOkInvoer& i) { i.VanVoorTot = false; },
      [](TOkInvoer& i) { i.Evenement = true; },  // an event without postal address
  };
  for (const auto& fout : fouten) {
    // Works on a copy, because a fault left in "goed" would make the later cases fail by
    // themselves.
    TOkInvoer i = goed;
    fout(i);
    EXPECT_FALSE(AanvraagOkToegestaan(i));
  }
  // An event needs no house number but a postal address or a PO box.
  TOkInvoer ev = goed;
  // Goes through the two ways to satisfy an event. PO box 12 is enough without a house number.
  // With the box emptied, "Markt" without a number is refused, and "Markt" with number 3 is
  // accepted.
  ev.Evenement = true;
  ev.Straatnummer.clear();
  ev.Postbus = QStringLiteral("12");
  EXPECT_TRUE(AanvraagOkToegestaan(ev));
  ev.Postbus.clear();
  ev.PostStraatnaam = QStringLiteral("Markt");
  EXPECT_FALSE(AanvraagOkToegestaan(ev));
  ev.PostStraatnummer = QStringLiteral("3");
  EXPECT_TRUE(AanvraagOkToegestaan(ev));
}

// Two texts are built for the same person: one for use after a word such as "Geachte", without an
// article, and one that can stand alone, as in "heer van Dijk" and "de heer van Dijk". For a woman
// the two are equal.
TEST(AanvraagRegels, SalutationAndHouseNumber) {
  const struct {
    const char* geslacht;
    const char* aanhef;
    const char* hoofd;
  } cases[] = {
      {"Man", "heer van Dijk", "de heer van Dijk"},
      {"Vrouw", "mevrouw van Dijk", "mevrouw van Dijk"},
      {"Onbekend", "heer/mevrouw van Dijk", "de heer/mevrouw van Dijk"},
      {"", "heer/mevrouw van Dijk", "de heer/mevrouw van Dijk"},
  };
  for (const auto& c : cases) {
    QString aanhef, hoofd;
    // The word from the gender box is first reduced to a letter. "Onbekend" and an empty box both
    // end in the form that names both sexes.
    AanvraagAanhef(AanvraagGeslachtLetter(QLatin1String(c.geslacht)), QStringLiteral("van"), QStringLiteral("Dijk"),
                   aanhef, hoofd);
    EXPECT_EQ(aanhef, QLatin1String(c.aanhef));
    EXPECT_EQ(hoofd, QLatin1String(c.hoofd));
  }
  QString aanhef, hoofd;
  // The full text would be "de heer D'Hondt" (15 characters) plus 80 times x, so 95 in all. The
  // result is cut to 80 characters counted with single apostrophes, while the text itself comes
  // back with the apostrophe doubled, ready for an SQL literal. Doubling before cutting could
  // split a pair at the edge. The empty prefix leaves no second space.
  AanvraagAanhef(QStringLiteral("M"), QString(), QStringLiteral("D'Hondt") + QString(80, QLatin1Char('x')), aanhef, hoofd);
  EXPECT_TRUE(hoofd.startsWith(QStringLiteral("de heer D''Hondt")));
  EXPECT_EQ(UndoubleQuotes(hoofd).size(), 80);
  // The result is a piece of SQL, not a value: anything that is not a positive number becomes the
  // keyword NULL, without quotes. Spaces around a valid number are dropped.
  for (const char* leeg : {"", "x", "-1", "0"}) EXPECT_EQ(AanvraagHuisnummerSql(QLatin1String(leeg)), QStringLiteral("NULL"));
  EXPECT_EQ(AanvraagHuisnummerSql(QStringLiteral(" 12 ")), QStringLiteral("12"));
  EXPECT_EQ(AanvraagPersoonNaam(QStringLiteral("Jan"), QString(), QStringLiteral("Dijk")), QStringLiteral("Jan Dijk"));
  // With the flag false the name is written only if the two texts differ, which keeps a joined
  // "Jan van Dijk" from being stored as a surname. With the flag true it is written, here against
  // an empty first text.
  EXPECT_FALSE(AanvraagSchrijftPersoonNaam(false, QStringLiteral("Jan van Dijk"), QStringLiteral("Jan van Dijk")));
  EXPECT_TRUE(AanvraagSchrijftPersoonNaam(false, QStringLiteral("Jan van Dijk"), QStringLiteral("Piet van Dijk")));
  EXPECT_TRUE(AanvraagSchrijftPersoonNaam(true, QString(), QStringLiteral("Jan")));
}

// The parameter goes to Open as its second argument and decides whether the form is shown, so each
// body runs twice. The bodies ask isHidden() and not isVisible(), because a child of a window that
// is not shown is never visible, whatever the form decided about it.
class AanvraagFormTest : public AanvraagTest, public ::testing::WithParamInterface<bool> {};

INSTANTIATE_TEST_SUITE_P(ShownAndHidden, AanvraagFormTest, ::testing::Values(true, false),
                         [](const ::testing::TestParamInfo<bool>& info) {
                           // The returned text becomes part of the test's name, so it has to be
                           // unique and may hold letters and digits but no spaces.
                           return info.param ? std::string("Shown") : std::string("Hidden");
                         });

// The id -1 stands for an intake without an existing subject. The test first looks at the
// untouched form, then fills it, and then takes away one condition for OK at a time.
TEST_P(AanvraagFormTest, ANewIntakeStartsEmptyAndOkWaitsForTheInput) {
  Open(-1, GetParam(), [&](TfrmAanvraag& f) {
    EXPECT_TRUE(f.Actief());
    EXPECT_TRUE(f.windowTitle().startsWith(QStringLiteral("Aanvraag, registratienummer ")));
    // Six reasons without the line about modules; a subject that has modules gets a seventh.
    EXPECT_EQ(f.cbxRedenAanvraag->count(), 6);
    EXPECT_EQ(f.cbxRedenAanvraag->currentText(), QStringLiteral("vernieuwing"));
    EXPECT_EQ(f.dtpAfspraakVan->time(), QTime(10, 0));
    EXPECT_EQ(f.dtpAfspraakTot->time(), QTime(12, 0));
    EXPECT_TRUE(f.chkKeepInfo->isChecked());
    EXPECT_TRUE(f.chkKeepInfo->isEnabled());
    EXPECT_FALSE(f.cmdOK->isEnabled());
    EXPECT_FALSE(f.lblWarning->isHidden());
    // Street and number are still empty and therefore red. The times are not, since 10:00 lies
    // before 12:00 from the start.
    EXPECT_TRUE(Rood(f.lblStraatNaam));
    EXPECT_TRUE(Rood(f.lblStraatNummer));
    EXPECT_FALSE(Rood(f.lblAfspraakVan));
    EXPECT_EQ(f.pcAdres->tabText(0), QStringLiteral("Bedrijfsadres *"));
    EXPECT_EQ(f.gbNaam->title(), QStringLiteral("Handelsnaam"));
    // Without the street table the look-up buttons stay away.
    EXPECT_TRUE(f.cmdStratenTabel->isHidden());
    // Fills in what the OK rule asks for in one go. The warning and the red labels have to react
    // to the input itself, as nothing else is called in between.
    VulBedrijf(f);
    EXPECT_TRUE(f.cmdOK->isEnabled());
    EXPECT_TRUE(f.lblWarning->isHidden());
    EXPECT_FALSE(Rood(f.lblStraatNaam));
    // "van" not before "tot", also while the times are hidden.
    f.rbOntvangsbevestiging->setChecked(true);
    EXPECT_TRUE(f.dtpAfspraakVan->isHidden());
    // "Tot" is still 12:00, so both times are now equal, and equal counts as not before. Hiding
    // the fields does not switch the rule off.
    f.dtpAfspraakVan->setTime(QTime(12, 0));
    EXPECT_FALSE(f.cmdOK->isEnabled());
    EXPECT_TRUE(Rood(f.lblAfspraakTot));
    f.dtpAfspraakVan->setTime(QTime(11, 0));
    EXPECT_TRUE(f.cmdOK->isEnabled());
    // No other product is ticked, so without this one OK goes off although address, name and times
    // are in order.
    f.chkDH->setChecked(false);
    EXPECT_FALSE(f.cmdOK->isEnabled());
  });
}

TEST_P(AanvraagFormTest, AnEventHidesCompanyBoxesAndReasonAndNeedsAPostalAddress) {
  Open(-1, GetParam(), [&](TfrmAanvraag& f) {
    VulBedrijf(f);
    // A box is ticked and a later reason is chosen before the switch, so that the unticking and
    // the return to index 0 can be seen.
    f.chkExploitatie->setChecked(true);
    f.cbxRedenAanvraag->setCurrentIndex(3);
    // click() also emits clicked(), which setChecked() does not; a handler tied to that signal
    // would not run otherwise.
    f.rbEvenement->click();
    EXPECT_EQ(f.PrefAdres, 1);
    EXPECT_EQ(f.pcAdres->tabText(1), QStringLiteral("Postadres *"));
    EXPECT_EQ(f.pcAdres->tabText(0), QStringLiteral("Locatie"));
    EXPECT_EQ(f.gbNaam->title(), QStringLiteral("Naam evenement"));
    // Hidden is not enough: a box left ticked out of sight could still count as a product of the
    // event.
    for (QCheckBox* box : {f.chkDH, f.chkExploitatie, f.chkBibob, f.chkCoffeeshop}) {
      EXPECT_TRUE(box->isHidden()) << box->objectName().toStdString();
      EXPECT_FALSE(box->isChecked()) << box->objectName().toStdString();
    }
    EXPECT_FALSE(f.chkEvenementen->isHidden());
    EXPECT_TRUE(f.cbxRedenAanvraag->isHidden());
    EXPECT_EQ(f.cbxRedenAanvraag->currentIndex(), 0);
    EXPECT_FALSE(f.chkKeepInfo->isEnabled());
    // With a product chosen and the house number emptied, the missing postal address is what still
    // holds OK back. The number is not red, because an event does not need one.
    f.chkEvenementen->setChecked(true);
    f.txtStraatNummer->clear();
    EXPECT_FALSE(Rood(f.lblStraatNummer));
    EXPECT_TRUE(Rood(f.lblPostStraatNaam));
    EXPECT_TRUE(Rood(f.lblPostbus));
    EXPECT_FALSE(f.cmdOK->isEnabled());
    // The PO box takes the place of the whole postal address, so one field turns both the label
    // and OK around.
    f.txtPostbus->setText(QStringLiteral("100"));
    EXPECT_FALSE(Rood(f.lblPostbus));
    EXPECT_TRUE(f.cmdOK->isEnabled());
    // "Persoon" unticks the company boxes too.
    f.rbBedrijf->click();
    // Ticked again after the return to "Bedrijf", so that there is something for "Persoon" to
    // untick.
    f.chkDH->setChecked(true);
    f.rbPersoon->click();
    EXPECT_FALSE(f.chkDH->isChecked());
    EXPECT_EQ(f.gbNaam->title(), QStringLiteral("Naam persoon"));
  });
}

// The three inserts give the subject a module by way of subjectinfo, info and a chapter called
// "Module terras". That puts an extra line at index 2 and moves the takeover with changes from
// index 3 to 4. A form that went by a fixed index would open the free text at the wrong line,
// which is why index 3 is tried first.
TEST_P(AanvraagFormTest, FreeTextBelongsToTakeoverWithChangesAlsoAfterTheModulesLine) {
  const int subject = AddSubject(QStringLiteral("Cafe"));
  AddBedrijf(subject);
  Exec(QStringLiteral("insert into infochapter (infochapterid, gebiednr, chapter) values (1, 1, 'Module terras')"));
  Exec(QStringLiteral("insert into info (infoid, infochapternr, name) values (1, 1, 'terras')"));
  Exec(QStringLiteral("insert into subjectinfo (subjectnr, infonr) values (%1, 1)").arg(subject));
  Open(subject, GetParam(), [&](TfrmAanvraag& f) {
    ASSERT_EQ(f.cbxRedenAanvraag->count(), 7);
    EXPECT_EQ(f.cbxRedenAanvraag->itemText(2), QStringLiteral("wijziging modules"));
    f.cbxRedenAanvraag->setCurrentIndex(3);
    EXPECT_FALSE(f.txtReden->isEnabled());
    f.cbxRedenAanvraag->setCurrentIndex(4);
    EXPECT_EQ(f.cbxRedenAanvraag->currentText(), QStringLiteral("overname met wijziging, namelijk"));
    EXPECT_TRUE(f.txtReden->isEnabled());
    // Text is entered before another reason is chosen, to show that leaving the line also clears
    // it. Otherwise hidden input could end up with a reason it does not belong to.
    f.txtReden->setText(QStringLiteral("nieuwe eigenaar"));
    f.cbxRedenAanvraag->setCurrentIndex(0);
    EXPECT_FALSE(f.txtReden->isEnabled());
    EXPECT_TRUE(f.txtReden->text().isEmpty());
  });
}

TEST_P(AanvraagFormTest, ProductBoxesFollowTheUsersIntakeRights) {
  // One right at 0 and one at 1 under the same code: the one that is granted is enough for the
  // box. The code of the coffee shop has nothing but a 0.
  SetRecht(QStringLiteral("iaex1"), 0);
  SetRecht(QStringLiteral("iaex2"), 1);
  SetRecht(QStringLiteral("iacv1"), 0);
  Open(-1, GetParam(), [&](TfrmAanvraag& f) {
    EXPECT_TRUE(f.chkExploitatie->isEnabled());  // any right below the code with status 1
    EXPECT_FALSE(f.chkCoffeeshop->isEnabled());
    EXPECT_TRUE(f.chkDH->isEnabled());
  });
}

TEST_P(AanvraagFormTest, StreetTableButtonsAndKeepInfoWithoutRoleNine) {
  SetSetting(QStringLiteral("koppeling_stratentabel"), QStringLiteral("ja"));
  // Clears the role table for every department, so role nine is gone too. The box then stays
  // ticked and locked, and the user cannot choose to empty a company.
  Exec(QStringLiteral("delete from wfroleinstantie"));
  Open(-1, GetParam(), [&](TfrmAanvraag& f) {
    EXPECT_FALSE(f.cmdStratenTabel->isHidden());
    EXPECT_FALSE(f.cmdPostStratenTabel->isHidden());
    EXPECT_TRUE(f.chkKeepInfo->isChecked());
    EXPECT_FALSE(f.chkKeepInfo->isEnabled());
  });
}

TEST_P(AanvraagFormTest, BibobFollowsTheRuleUnlessTheUserHoldsBt21) {
  Open(-1, GetParam(), [&](TfrmAanvraag& f) {
    VulBedrijf(f);
    // A product is ticked and the kind of business is no "Slijterij", so this reason makes the
    // rule say yes. Unticking by hand is undone at once, and with reason 0 so is ticking.
    f.cbxRedenAanvraag->setCurrentIndex(1);  // nieuwe vestiging
    EXPECT_TRUE(f.chkBibob->isChecked());
    f.chkBibob->setChecked(false);
    EXPECT_TRUE(f.chkBibob->isChecked());
    f.cbxRedenAanvraag->setCurrentIndex(0);
    EXPECT_FALSE(f.chkBibob->isChecked());
    f.chkBibob->setChecked(true);
    EXPECT_FALSE(f.chkBibob->isChecked());
  });
  // Granted between two openings, so the second one starts with the right. Its reason is still
  // "vernieuwing", for which the rule says no; the tick can stay by the right alone.
  SetRecht(QStringLiteral("bt21"), 1);
  Open(-1, GetParam(), [&](TfrmAanvraag& f) {
    VulBedrijf(f);
    f.chkBibob->setChecked(true);
    EXPECT_TRUE(f.chkBibob->isChecked());
  });
}

TEST_P(AanvraagFormTest, LoadingACompanyFillsTheFormAndLocksItsAddress) {
  int bedrijf = -1;
  const int subject = BestaandBedrijf(QStringLiteral("Cafe De Kroon"), QStringLiteral("Markt"), 3, QStringLiteral("b"), bedrijf);
  Exec(QStringLiteral("update bedrijf set telefoonnummer = '0612', emailadres = 'k@r.nl', postcodecijfer = '1234', "
                      "postcodeletter = 'AB', plaats = 'Dorp', kadaster = 'K12', pref_adres = 2, postbusnummer = '9' "
                      "where bedrijfid = %1")
           .arg(bedrijf));
  Exec(QStringLiteral("insert into stadsdeel (stadsdeelid, naam, code) values (4, 'Noord', 'N')"));
  Exec(QStringLiteral("insert into subjectsoort (subjectsoortid, beschrijving) values (5, 'Slijterij')"));
  Exec(QStringLiteral("update subject set stadsdeelnr = 4, subjectsoort = 'Slijterij' where subjectid = %1").arg(subject));
  Exec(QStringLiteral("insert into terras (terrasid, bedrijfnr) values (1, %1)").arg(bedrijf));
  // The two persons differ in role (1 and 0) and in product (1 and 3). The form is to show Jan van
  // Dijk, with role 0 for product 3, while the surname list offers both.
  for (const auto& [id, voornaam, tussen, achternaam, geslacht, rol, type] :
       {std::tuple{41, "Piet", "", "Bakker", "M", 1, 1}, std::tuple{42, "Jan", "van", "Dijk", "V", 0, 3}}) {
    Exec(QStringLiteral("insert into persoon (persoonid, voornaam, tussenvoegsel, achternaam, geslacht) values (%1, '%2', "
                        "'%3', '%4', '%5')")
             .arg(id)
             .arg(QLatin1String(voornaam), QLatin1String(tussen), QLatin1String(achternaam), QLatin1String(geslacht)));
    FData->AddRolPersoon(rol, id, type, subject, 0);
  }
  // Two processes, of which only the one for product 3 is set running. Both boxes come up ticked,
  // but just the running one is locked.
  const int ex = AddProces(subject, 3);
  ZetLopend(ex, 3);
  // The reason is stored as a single text. Loading has to split it again: the part up to and
  // including "namelijk" selects the line in the list, the rest goes to the free text.
  Exec(QStringLiteral("update proces set redenaanvraag = 'overname met wijziging, namelijk een nieuwe eigenaar' where "
                      "procesid = %1")
           .arg(ex));
  AddProces(subject, 1);
  // The appointment takes its date from aanvraagdd.
  Exec(QStringLiteral("insert into zaak (zaakid, subjectnr, procesnr, aanvraagdd) values (1, %1, %2, '2024-04-02 08:00')")
           .arg(subject)
           .arg(ex));
  Open(subject, GetParam(), [&](TfrmAanvraag& f) {
    EXPECT_EQ(f.txtHandelsNaam->text(), QStringLiteral("Cafe De Kroon"));
    EXPECT_TRUE(f.rbBedrijf->isChecked());
    // The value 2 from pref_adres is also the index of the tab that gets the asterisk.
    EXPECT_EQ(f.PrefAdres, 2);
    EXPECT_EQ(f.pcAdres->tabText(2), QStringLiteral("Postbus *"));
    EXPECT_TRUE(f.chkTerras->isChecked());
    EXPECT_EQ(f.cbxStadsdeel->currentText(), QStringLiteral("Noord"));
    EXPECT_EQ(f.cbxSubjectSoort->currentText(), QStringLiteral("Slijterij"));
    EXPECT_EQ(f.cbxAanvraagAchternaam->currentText(), QStringLiteral("Dijk"));
    EXPECT_EQ(f.cbxAanvraagVoornaam->currentText(), QStringLiteral("Jan"));
    EXPECT_EQ(f.cbxAanvraagTussenvoegsel->currentText(), QStringLiteral("van"));
    EXPECT_EQ(f.cbxAanvraagAchternaam->count(), 2);
    EXPECT_EQ(f.cbxGeslacht->currentText(), QStringLiteral("Vrouw"));
    EXPECT_EQ(f.txtTelefoon->text(), QStringLiteral("0612"));
    EXPECT_EQ(f.txtStraatLetter->text(), QStringLiteral("b"));
    EXPECT_EQ(f.txtKadaster->text(), QStringLiteral("K12"));
    EXPECT_EQ(f.txtPostbus->text(), QStringLiteral("9"));
    EXPECT_FALSE(f.txtStraatNaam->isEnabled());
    EXPECT_EQ(f.cbxRedenAanvraag->currentText(), QStringLiteral("overname met wijziging, namelijk"));
    EXPECT_EQ(f.txtReden->text(), QStringLiteral("een nieuwe eigenaar"));
    EXPECT_TRUE(f.chkExploitatie->isChecked());
    EXPECT_FALSE(f.chkExploitatie->isEnabled());
    EXPECT_TRUE(f.chkDH->isChecked());
    EXPECT_TRUE(f.chkDH->isEnabled());
    EXPECT_EQ(f.dtpAfspraak->date(), QDate(2024, 4, 2));
    EXPECT_TRUE(f.chkKeepInfo->isEnabled());
  });
}

// The subject has a subpersoon row and no company, which makes the form choose "Persoon". Role
// nine is not touched here, so the box is locked because of isinaanvraag. There is no case, so the
// date cannot come from aanvraagdd as it does for the company above.
TEST_P(AanvraagFormTest, LoadingAPersonJoinsTheNameAndASubjectInApplicationKeepsInfo) {
  const int subject = AddSubject(QStringLiteral("Jan van Dijk"));
  Exec(QStringLiteral("update subject set isinaanvraag = 1 where subjectid = %1").arg(subject));
  Exec(QStringLiteral("insert into subpersoon (subpersoonid, subjectnr, voornaam, tussenvoegsel, achternaam) values (8, "
                      "%1, 'Jan', 'van', 'Dijk')")
           .arg(subject));
  Open(subject, GetParam(), [&](TfrmAanvraag& f) {
    EXPECT_EQ(f.txtHandelsNaam->text(), QStringLiteral("Jan van Dijk"));
    EXPECT_TRUE(f.rbPersoon->isChecked());
    EXPECT_TRUE(f.chkKeepInfo->isChecked());
    EXPECT_FALSE(f.chkKeepInfo->isEnabled());
    EXPECT_EQ(f.dtpAfspraak->date(), QDate(2024, 3, 15));
  });
}

TEST_F(AanvraagTest, ASubjectWithoutRowRaises) {
  // Initialize is called directly, so the exception arrives here with nothing in between. FAIL()
  // leaves the test at once if no error comes.
  FForm->SubjectId = 999;
  try {
    FForm->Initialize();
    FAIL() << "no error";
  } catch (const Exception& e) {
    EXPECT_EQ(e.Message(), QStringLiteral("internal error; cannot find subjectid (999)"));
  }
}

// Checks no more than that both pictures can be drawn and saved; what they look like is for the
// eye. The event gets a product and a PO box so that its picture shows a form ready for OK.
TEST_F(AanvraagTest, Screenshots) {
  Open(-1, true, [&](TfrmAanvraag& f) {
    VulBedrijf(f);
    EXPECT_TRUE(f.grab().toImage().save(testsupport::BuildDir() + QStringLiteral("/aanvraag-bedrijf.png")));
    f.rbEvenement->click();
    f.chkEvenementen->setChecked(true);
    f.txtPostbus->setText(QStringLiteral("12"));
    EXPECT_TRUE(f.grab().toImage().save(testsupport::BuildDir() + QStringLiteral("/aanvraag-evenement.png")));
  });
}
