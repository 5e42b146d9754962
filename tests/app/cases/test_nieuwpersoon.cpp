// Entering and changing a person of a subject: the statement, saving as one
// piece, the register look-up and the children under the key drawn for a
// new person.
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QToolButton>

#include "DbWorkMonitor.h"
#include "PersoonTest.h"
#include "uFbBaseDatabase.h"
#include "uKind.h"
#include "uNieuwPersoon.h"
#include "uStringObjectList.h"
#include "uVeegDubbelePersonen.h"
#include "uZavDatabase.h"

namespace {

using Fill = std::function<void(TfrmNieuwPersoon&)>;

// Drives the person dialog the way a user would. A lambda is handed to WhenShown first, then
// NewPersoon or EditPersoon opens the dialog, and the lambda fills fields and clicks buttons while
// that call is still running. Afterwards the tests read the database, the notes in FNotes and the
// calls recorded in FRegister. Within one test the same dialog object is opened again and again,
// so anything one opening leaves behind can show up in the next.
class NieuwPersoonTest : public PersoonTest {
 protected:
  // The base set-up has to come first, because AddSubject and Exec need its database. The two
  // dialogs are also set in their global pointers, which share the objects owned by this fixture.
  void SetUp() override {
    PersoonTest::SetUp();
    FDialog = std::make_unique<TfrmNieuwPersoon>();
    frmNieuwPersoon = FDialog.get();
    FVeeg = std::make_unique<TfrmVeegDubbelePersonen>();
    frmVeegDubbelePersonen = FVeeg.get();
    FSubject = AddSubject(QStringLiteral("Cafe"));
    // Starting at 0 lets a test see the flag turn to 1 once chkRolGelijk is ticked.
    Exec(QStringLiteral("update subject set rolgelijk = 0 where subjectid = %1").arg(FSubject));
    // The role rows checked after a save are looked for under this product type.
    modDataParent->SetCurrentProduktTypeID(1);
    FDialog->SetTypeLeidinggevende({tpBestuurder, tpOndernemer, tpLeidinggevende, tpVrijwilliger});
  }
  // Each global is cleared before its dialog is destroyed, so it never points at a dead object.
  // Both dialogs go before the base class takes down what they were built on.
  void TearDown() override {
    frmVeegDubbelePersonen = nullptr;
    FVeeg.reset();
    frmNieuwPersoon = nullptr;
    FDialog.reset();
    PersoonTest::TearDown();
  }

  // A new person of the subject: the screen filled, then OK.
  int Nieuw(const Fill& fill) {
    // The lambda must be handed over before NewPersoon, which returns only once the dialog has
    // closed, and the click on OK is what closes it. Capturing fill by reference holds because the
    // lambda runs inside that call.
    WhenShown([&] {
      fill(*FDialog);
      FDialog->cmdOK->click();
    });
    EXPECT_TRUE(FDialog->NewPersoon(FSubject, true));
    // The dialog still knows the key after closing, so the caller can look up the row just
    // written.
    return FDialog->PersoonID();
  }
  static void Naam(TfrmNieuwPersoon& d, const QString& achternaam) { d.txtAchternaam->setText(achternaam); }
  // kolom goes into the SQL as it stands, so a caller may pass an expression that joins several
  // columns with '|' and compare them in one go. In SQL one null part makes the whole joined text
  // null, so a nullable column needs coalesce or a check with IsNull.
  QString Kolom(int persoon, const QString& kolom) {
    return Text(QStringLiteral("select %1 from persoon where persoonid = %2").arg(kolom).arg(persoon));
  }
  // True only when the row exists and the column is null: the count is 0 for a filled column and
  // also for a missing person.
  bool IsNull(int persoon, const QString& kolom) {
    return Count(QStringLiteral("select count(*) from persoon where persoonid = %1 and %2 is null").arg(persoon).arg(kolom)) ==
           1;
  }

  std::unique_ptr<TfrmNieuwPersoon> FDialog;
  std::unique_ptr<TfrmVeegDubbelePersonen> FVeeg;
  // Key of the subject made in SetUp, and -1 until then.
  int FSubject = -1;
};

// Runs a table of small cases through Nieuw and compares one SQL expression per case with the text
// expected back from the row, then looks at the built statement itself. The cases show cutting as
// well as copying: 15 digits of a mobile number come back as 14, and "prof." comes back as "pro".
TEST_F(NieuwPersoonTest, TheStatementWritesEachFieldAsStored) {
  struct Case {
    // Only labels a failure, so it need not be unique: three cases are called "gender".
    const char* naam;
    Fill fill;
    QString kolom;
    QString waarde;
  } cases[] = {
      {"number 12 with a letter",
       [](TfrmNieuwPersoon& d) {
         // The parts are stored one by one and also joined in straat: Kerkstraat, 12 and a give
         // "Kerkstraat 12 a".
         d.txtStraatnaam->setText(QStringLiteral("Kerkstraat"));
         d.speHuisnummer->setValue(12);
         d.txtStraatletter->setText(QStringLiteral("a"));
       },
       QStringLiteral("straatnummer || '|' || straatletter || '|' || straat"), QStringLiteral("12|a|Kerkstraat 12 a")},
      {"gender", [](TfrmNieuwPersoon& d) { d.cbxGeslacht->setCurrentText(QStringLiteral("Man")); },
       QStringLiteral("geslacht"), QStringLiteral("M")},
      {"gender", [](TfrmNieuwPersoon& d) { d.cbxGeslacht->setCurrentText(QStringLiteral("Vrouw")); },
       QStringLiteral("geslacht"), QStringLiteral("V")},
      {"gender", [](TfrmNieuwPersoon&) {}, QStringLiteral("geslacht"), QStringLiteral("O")},
      {"mobile", [](TfrmNieuwPersoon& d) { d.txtMobiel->setText(QStringLiteral("061234567890123")); },
       QStringLiteral("mobiel"), QStringLiteral("06123456789012")},
      {"title", [](TfrmNieuwPersoon& d) { d.txtTitel->setText(QStringLiteral("prof.")); }, QStringLiteral("titel"),
       QStringLiteral("pro")},
      {"postcode",
       [](TfrmNieuwPersoon& d) {
         // The two boxes end up in one column without a blank: 1234 and AB give "1234AB".
         d.txtPostcodeCijfers->setText(QStringLiteral("1234"));
         d.txtPostcodeLetters->setText(QStringLiteral("AB"));
       },
       QStringLiteral("postcode"), QStringLiteral("1234AB")},
      {"apostrophes",
       [](TfrmNieuwPersoon& d) {
         // An apostrophe would end an SQL text literal early if it were put in as typed, so both a
         // line edit and an editable combo box carry one.
         d.txtAchternaam->setText(QStringLiteral("O'Brien"));
         d.cbxPlaats->setEditText(QStringLiteral("'s-Hertogenbosch"));
       },
       QStringLiteral("achternaam || '|' || plaats"), QStringLiteral("O'Brien|'s-Hertogenbosch")},
      {"always", [](TfrmNieuwPersoon&) {},
       QStringLiteral("isrechtspersoon || '|' || rechtspersoonnr || '|' || volmachtnr || '|' || faxnummer || '|' || "
                      "verblijfstitel || '|' || aanduidingnaamgebruik"),
       QStringLiteral("-1|-1|-1||-1|E")},
  };
  // Numbers the surnames Naam1, Naam2 and so on, so that no case runs into the question about a
  // namesake at the same subject.
  int n = 0;
  for (const Case& c : cases) {
    const int id = Nieuw([&](TfrmNieuwPersoon& d) {
      // The surname is set before the case's own fill, which lets the apostrophes case put O'Brien
      // over it.
      Naam(d, QStringLiteral("Naam%1").arg(++n));
      c.fill(d);
    });
    EXPECT_EQ(Kolom(id, c.kolom), c.waarde) << c.naam;
  }

  // House number 0: neither number nor letter, whatever was typed.
  int id = Nieuw([](TfrmNieuwPersoon& d) {
    Naam(d, QStringLiteral("Nul"));
    // speHuisnummer is left alone, so this letter has no number to belong to.
    d.txtStraatletter->setText(QStringLiteral("A"));
  });
  EXPECT_TRUE(IsNull(id, QStringLiteral("straatnummer")));
  EXPECT_TRUE(IsNull(id, QStringLiteral("straatletter")));
  // An unticked birth date is day 0.
  id = Nieuw([](TfrmNieuwPersoon& d) {
    Naam(d, QStringLiteral("Ongeboren"));
    // A new person's date starts ticked, so it has to be cleared here.
    d.chkGeboortedatum->setChecked(false);
  });
  EXPECT_EQ(Count(QStringLiteral("select count(*) from persoon where persoonid = %1 and geboortedatum = '1899-12-30'")
                      .arg(id)),
            1);

  // The INSERT names 35 columns in order; the UPDATE all of them but the key.
  const QString insert = FDialog->PersoonStatement();
  // The dialog was last opened for a new person, and even after closing it still builds the INSERT
  // form. Only the start is compared, because the values that follow depend on the screen.
  EXPECT_TRUE(insert.startsWith(QStringLiteral(
      "INSERT INTO PERSOON (PERSOONID, TITEL, VOORLETTERS, VOORNAAM, TUSSENVOEGSEL, ACHTERNAAM, STRAAT, STRAATNAAM, "
      "STRAATNUMMER, STRAATLETTER, POSTCODE, PLAATS, LAND, TELEFOONNUMMER, MOBIEL, FAXNUMMER, GEBOORTEDATUM, "
      "SOFINUMMER, GEBOORTEPLAATS, GESLACHT, GEBOORTELAND, EMAILADRES, ISGEVAARLIJK, GESLACHTSNAAMPARTNER, "
      "VRVGSLGESLACHTSNAAMPARTNER, AANDUIDINGNAAMGEBRUIK, VERBLIJFSTITEL, INDICATIECURATELESTELLING, "
      "ADRESINONDERZOEK, VOLMACHTNR, ISRECHTSPERSOON, RECHTSPERSOONNR, INDICATIEGEHEIM, DATUMVERTREKUITNEDERLAND, "
      "ANUMMER)")))
      << insert.toStdString();
  // The same method gives an UPDATE here because EditPersoon below opens the dialog for a stored
  // person. The key may occur in the WHERE part only, not among the columns being set.
  WhenShown([&] {
    const QString update = FDialog->PersoonStatement();
    EXPECT_TRUE(update.startsWith(QStringLiteral("UPDATE PERSOON SET \nTITEL = ")));
    EXPECT_FALSE(update.contains(QStringLiteral("PERSOONID =")));
    EXPECT_TRUE(update.endsWith(QStringLiteral(" WHERE PERSOONID=%1").arg(id)));
    FDialog->cmdAnnuleren->click();
  });
  FDialog->EditPersoon(id, FSubject, true);

  // No surname: said so, nothing written, the dialog stays open.
  const int voor = Count(QStringLiteral("select count(*) from persoon"));
  // A fresh dialog has no surname, so a bare click on OK meets the refusal. The exact comparison
  // of the notes also shows that none of the saves before it gave a message. Cancel is then
  // needed, as NewPersoon would otherwise not return.
  WhenShown([&] {
    FDialog->cmdOK->click();
    EXPECT_EQ(FNotes->Texts(), QStringList{"Een achternaam is verplicht!"});
    EXPECT_TRUE(FDialog->isVisible());
    FDialog->cmdAnnuleren->click();
  });
  FDialog->NewPersoon(FSubject, true);
  EXPECT_EQ(Count(QStringLiteral("select count(*) from persoon")), voor);
}

// Checks which look-up buttons show for a setting and a mode. cmdZoekPersoon follows the mode: it
// shows in both rows for a new person and is hidden in the row that edits one. The other buttons
// follow their own setting.
TEST_F(NieuwPersoonTest, LookUpButtonsBySettingAndMode) {
  const int p = AddPersoon(QStringLiteral("Dijk"));
  struct {
    const char* setting;
    bool nieuw;
    bool gba, st, zoek;
  } cases[] = {{nullptr, true, false, false, true},
               {"gba_koppeling_aan", true, true, false, true},
               {"koppeling_stratentabel", false, false, true, false}};
  for (const auto& c : cases) {
    // Both settings are written for every row, "ja" for the one named and "nee" for the other, so
    // no row inherits from the row before. A nullptr turns both off.
    for (const char* s : {"gba_koppeling_aan", "koppeling_stratentabel"})
      SetSetting(QLatin1String(s), c.setting && qstrcmp(s, c.setting) == 0 ? QStringLiteral("ja") : QStringLiteral("nee"));
    // isVisible is false for a child of a window that is not shown, so the buttons must be looked
    // at while the dialog is open.
    WhenShown([&] {
      EXPECT_EQ(FDialog->cmdGBA->isVisible(), c.gba);
      EXPECT_EQ(FDialog->chkToonAanschrijfnaam->isVisible(), c.gba);
      EXPECT_EQ(FDialog->cmdStratenTabel->isVisible(), c.st);
      EXPECT_EQ(FDialog->cmdZoekPersoon->isVisible(), c.zoek);
      FDialog->cmdAnnuleren->click();
    });
    if (c.nieuw)
      FDialog->NewPersoon(FSubject, true);
    else
      FDialog->EditPersoon(p, FSubject, true);
  }
}

// The place of a saved person joins the place boxes' kept list at once.
TEST_F(NieuwPersoonTest, ASavedPersonsPlaceJoinsThePlaceBoxes) {
  // The list is read before the save as well: had Zwolle been in it already, finding it afterwards
  // would prove nothing.
  TStringObjectList plaatsen;
  modData->GetPlaatsNamen(plaatsen);
  ASSERT_EQ(plaatsen.IndexOf(QStringLiteral("Zwolle")), -1);
  Nieuw([](TfrmNieuwPersoon& d) {
    Naam(d, QStringLiteral("Dijk"));
    d.cbxPlaats->setCurrentText(QStringLiteral("Zwolle"));
  });
  modData->GetPlaatsNamen(plaatsen);
  EXPECT_NE(plaatsen.IndexOf(QStringLiteral("Zwolle")), -1);
}

// Follows one person through a first save, a change, the duplicate question and a conflict with
// another user. The parts build on each other: "DIJK" meets a namesake only because Dijk was saved
// before it.
TEST_F(NieuwPersoonTest, SavingWritesPersonRolesAndFlagTogether) {
  // A missing person cannot be opened.
  try {
    FDialog->EditPersoon(999, FSubject, true);
    // Reached only when EditPersoon returns without throwing.
    ADD_FAILURE() << "no error";
  } catch (const Exception& e) {
    EXPECT_EQ(e.Message(), QStringLiteral("frmNieuwPersoon.EditPersoon: Kan persoon niet terugvinden in database! "
                                          "\r(persoonid='999', subjectid='%1')")
                               .arg(FSubject));
  }

  // A new person starts 30 years back, ticked.
  WhenShown([&] {
    // The 30 years count as 30 x 365 = 10950 days back from the test's fixed today, 2024-03-15.
    // The 8 leap days in between are not made up for, which gives 23 March 1994 instead of 15
    // March.
    EXPECT_EQ(FDialog->dtpGeboortedatum->date(), QDate(1994, 3, 23));
    EXPECT_TRUE(FDialog->chkGeboortedatum->isChecked());
    EXPECT_TRUE(FDialog->rbVrijwilliger->isChecked());
    Naam(*FDialog, QStringLiteral("Dijk"));
    FDialog->chkGeboortedatum->setChecked(false);
    // click() runs the clicked handlers as a user's click would. On a check box it turns the state
    // over, so the line for chkAanvrager relies on the box starting unticked.
    FDialog->rbOndernemer->click();
    FDialog->chkAanvrager->click();
    FDialog->cmdOK->click();
  });
  FDialog->NewPersoon(FSubject, true);
  const int id = FDialog->PersoonID();
  // Two choices were made, rbOndernemer and chkAanvrager, and two role rows are expected, both
  // starting on the fixed today.
  EXPECT_EQ(Count(QStringLiteral("select count(*) from rolpersoon where persoonnr = %1 and subjectnr = %2 and "
                                 "produkttypenr = 1 and rolnr in (0, 3) and startdd = '2024-03-15'")
                      .arg(id)
                      .arg(FSubject)),
            2);
  EXPECT_EQ(Int(QStringLiteral("select rolgelijk from subject where subjectid = %1").arg(FSubject)), 0);
  // The rows found above exist only inside the open transaction: the committed count is still 0,
  // so the save leaves the commit to its caller.
  EXPECT_EQ(CommittedInt(QStringLiteral("select count(*) from persoon")), 0);
  // Without the register service no subscription is asked for.
  EXPECT_TRUE(FRegister->Calls.isEmpty());

  // What was saved comes back, the unticked date unticked at today.
  SetSetting(QStringLiteral("gba_service_aan"), QStringLiteral("ja"));
  // The dialog now opens on the stored person, so the state seen here comes from the rows written
  // above and not from the earlier clicks.
  WhenShown([&] {
    EXPECT_EQ(FDialog->windowTitle(), QStringLiteral("Wijzigen van betrokkene"));
    EXPECT_FALSE(FDialog->chkGeboortedatum->isChecked());
    EXPECT_EQ(FDialog->dtpGeboortedatum->date(), QDate(2024, 3, 15));
    EXPECT_TRUE(FDialog->rbOndernemer->isChecked());
    EXPECT_TRUE(FDialog->chkAanvrager->isChecked());
    FDialog->txtBSN->setText(QStringLiteral("123456782"));
    FDialog->chkRolGelijk->click();
    FDialog->cmdOK->click();
  });
  FDialog->EditPersoon(id, FSubject, true);
  EXPECT_EQ(Int(QStringLiteral("select rolgelijk from subject where subjectid = %1").arg(FSubject)), 1);
  // The subscription is asked for now that gba_service_aan is on and a BSN has been entered. The
  // save before this one recorded no call.
  EXPECT_EQ(FRegister->Calls, QStringList{"CheckAndUpdatePersoonAbonnement(123456782, , 1, false, )"});
  // With rolgelijk at 1 the person has role 3 in 13 rows.
  EXPECT_EQ(Count(QStringLiteral("select count(*) from rolpersoon where persoonnr = %1 and rolnr = 3").arg(id)), 13);

  // The duplicate warning's No writes nothing and keeps the dialog open.
  const int voor = Count(QStringLiteral("select count(*) from persoon"));
  WhenShown([&] {
    // Differs from the stored Dijk in case alone, so the question also shows that names are
    // compared without regard to case.
    Naam(*FDialog, QStringLiteral("DIJK"));
    // The answer must be ready before the click, because the question is raised and answered
    // within it.
    FNotes->Answer(mrNo);
    FDialog->cmdOK->click();
    EXPECT_TRUE(FNotes->Texts().last().startsWith(QStringLiteral("Er is al een persoon toegevoegd aan het bedrijf")));
    EXPECT_TRUE(FDialog->isVisible());
    FDialog->cmdAnnuleren->click();
  });
  FDialog->NewPersoon(FSubject, true);
  EXPECT_EQ(Count(QStringLiteral("select count(*) from persoon")), voor);

  // The subject held by another user: nothing of the save stays; OK after
  // its release saves once.
  ZavDatabase->CommitRetaining();
  // The commit above lets go of this connection's own changes to the subject. Without it the
  // update by otherUser would itself run into a row that is still held.
  auto other = FDb->Connect(QStringLiteral("otherUser"));
  // Left uncommitted on purpose: the open change holds the subject row until the rollback in the
  // lambda below.
  other->ExecuteSQLStatement(QStringLiteral("update subject set naam = 'X' where subjectid = %1").arg(FSubject));
  FNotes->Clear();
  WhenShown([&] {
    Naam(*FDialog, QStringLiteral("Berg"));
    FDialog->cmdOK->click();
    EXPECT_EQ(FNotes->Messages.size(), 1);
    EXPECT_TRUE(FDialog->isVisible());
    // Counted while the dialog is still open after the failed OK: the person must be gone together
    // with the part of the save that could not be done.
    EXPECT_EQ(Count(QStringLiteral("select count(*) from persoon where achternaam = 'Berg'")), 0);
    other->RollbackRetaining();
    // A second OK in the same opening. The count of 1 at the end shows that the first attempt left
    // no row behind.
    FDialog->cmdOK->click();
  });
  FDialog->NewPersoon(FSubject, true);
  other->DisConnect();
  EXPECT_EQ(Count(QStringLiteral("select count(*) from persoon where achternaam = 'Berg'")), 1);
}

// Works through the ways a look-up can end: a bad number, a refusal, an error, no register at all,
// two matching persons in the database, and one match. Before the last parts no person is stored,
// so those look-ups depend on the register's answer alone.
TEST_F(NieuwPersoonTest, RegisterLookUpRefusesOrFills) {
  SetSetting(QStringLiteral("gba_koppeling_aan"), QStringLiteral("ja"));
  // Opens a new person, types contact data, looks up the number and calls check while the dialog
  // is still open, then cancels so that no case saves anything. The button must be enabled and
  // Busy false after each look-up, so the waiting state has to be undone on the error paths too.
  auto lookUp = [&](const QString& bsn, const std::function<void()>& check) {
    WhenShown([&] {
      FDialog->txtTelefoon->setText(QStringLiteral("010-1234567"));
      FDialog->txtEmail->setText(QStringLiteral("a@b.nl"));
      FDialog->txtMobiel->setText(QStringLiteral("0612345678"));
      FDialog->txtBSN->setText(bsn);
      FNotes->Clear();
      FDialog->cmdGBA->click();
      EXPECT_TRUE(FDialog->cmdGBA->isEnabled());
      EXPECT_FALSE(FNotes->Busy);
      check();
      FDialog->cmdAnnuleren->click();
    });
    FDialog->NewPersoon(FSubject, true);
  };
  // Not a BSN: nothing reaches database or register.
  for (const char* bsn : {"123456789", "", "000000000", "0"})
    lookUp(QLatin1String(bsn), [&] {
      // The first number fails the eleven test: 9x1 + 8x2 + 7x3 + 6x4 + 5x5 + 4x6 + 3x7 + 2x8 =
      // 156, less the last digit 9 is 147, no multiple of 11. Ending in 2 it gives 154 = 14 x 11,
      // hence 123456782 for the valid look-ups. Nine zeros add up to 0, which divides by 11, and
      // are refused all the same.
      EXPECT_EQ(FNotes->Texts(), QStringList{"Er moet een geldig Burger Service Nummer worden opgegeven"}) << bsn;
    });
  EXPECT_TRUE(FRegister->Calls.isEmpty());

  // The last document has a date of death but no number, and the expected text is the one for a
  // dead person. So the death must be looked at before a missing number is taken as "not found".
  const struct {
    QString persoon;
    QString melding;
  } weigeringen[] = {
      {QStringLiteral("<person/>"), QStringLiteral("Persoon niet gevonden.")},
      {QStringLiteral("<person><sofinummer>123456782</sofinummer><datumOverlijden>2024-03-01</datumOverlijden>"
                      "</person>"),
       QStringLiteral("Persoon is overleden.")},
      {QStringLiteral("<person><datumOverlijden>2024-03-01</datumOverlijden></person>"),
       QStringLiteral("Persoon is overleden.")},
  };
  for (const auto& w : weigeringen) {
    FRegister->Persoon = w.persoon;
    lookUp(QStringLiteral("123456782"), [&] {
      EXPECT_EQ(FNotes->Texts(), QStringList{w.melding});
      EXPECT_EQ(FDialog->txtTelefoon->text(), QStringLiteral("010-1234567"));
      EXPECT_EQ(FDialog->txtEmail->text(), QStringLiteral("a@b.nl"));
      EXPECT_EQ(FDialog->txtMobiel->text(), QStringLiteral("0612345678"));
      // A refusal empties the number and leaves the contact data as typed.
      EXPECT_TRUE(FDialog->txtBSN->text().isEmpty());
    });
  }
  EXPECT_EQ(FRegister->Calls.first(), QStringLiteral("GetPersoon(123456782, 1)"));

  FRegister->PersoonError = QStringLiteral("Time-out");
  lookUp(QStringLiteral("123456782"), [&] { EXPECT_EQ(FNotes->Texts(), QStringList{"Time-out"}); });
  // "Time-out" reaches the user word for word, while this message ends the look-up without a note.
  FRegister->PersoonError =
      QStringLiteral("Persoon moet uit GBA-V opgehaald worden, maar heeft al een afnemerindicatie.");
  lookUp(QStringLiteral("123456782"), [&] { EXPECT_TRUE(FNotes->Texts().isEmpty()); });
  FRegister->PersoonError.clear();
  {
    const QStringList calls = FRegister->Calls;
    // Takes the register away for one look-up. FRegister is null until a new recorder is put in
    // its place, so nothing in between may use it, and the new one starts without the earlier
    // document and calls.
    FRegister.reset();
    lookUp(QStringLiteral("123456782"), [&] {
      ASSERT_EQ(FNotes->Texts().size(), 1);
      EXPECT_TRUE(FNotes->Texts().first().startsWith(QStringLiteral("Koppeling niet beschikbaar: ")));
    });
    FRegister = std::make_unique<TCouplingRecorder>();
  }

  // Two persons with the number: the merge dialog; its Cancel changes nothing.
  const int a = AddPersoon(QStringLiteral("Dijk"), QStringLiteral("Jan"), QStringLiteral("123456782"));
  const int b = AddPersoon(QStringLiteral("Dijk"), QStringLiteral("Johannes"), QStringLiteral("123456782"));
  FRegister->Persoon = QStringLiteral("<person/>");
  WhenShown([&] {
    FDialog->txtBSN->setText(QStringLiteral("123456782"));
    // Set from within the running lambda, because the merge dialog opens inside the click on
    // cmdGBA and holds that click until it is closed.
    WhenShown([&] { frmVeegDubbelePersonen->cmdAnnuleren->click(); });
    FDialog->cmdGBA->click();
    EXPECT_EQ(FDialog->TypeViewPersoon(), tvpNew);
    EXPECT_EQ(FDialog->txtBSN->text(), QStringLiteral("123456782"));
    FDialog->cmdAnnuleren->click();
  });
  // Cleared before the opening, so the check after it covers this look-up alone: with two matches
  // the register is not asked.
  FRegister->Calls.clear();
  FDialog->NewPersoon(FSubject, true);
  EXPECT_TRUE(FRegister->Calls.isEmpty());
  EXPECT_EQ(Count(QStringLiteral("select count(*) from persoon")), 2);

  // One match: the dialog switches to it, the caption stays; a refusal by
  // the register then makes OK enter a new person, the match untouched.
  Exec(QStringLiteral("update persoon set sofinummer = '111222333' where persoonid = %1").arg(b));
  // The register still answers with the empty <person/> set above. The match on a is therefore
  // found first and the refusal comes after it, and the dialog has to fall back to a new person.
  WhenShown([&] {
    FDialog->txtBSN->setText(QStringLiteral("123456782"));
    FDialog->cmdGBA->click();
    EXPECT_EQ(FDialog->windowTitle(), QStringLiteral("Nieuwe betrokkene"));
    EXPECT_EQ(FDialog->TypeViewPersoon(), tvpNew);
    // If the key of a stayed in the dialog, the OK below would write "Nieuw" over Jan's row.
    EXPECT_NE(FDialog->PersoonID(), a);
    Naam(*FDialog, QStringLiteral("Nieuw"));
    FDialog->cmdOK->click();
  });
  FDialog->NewPersoon(FSubject, true);
  EXPECT_EQ(Kolom(a, QStringLiteral("voornaam")), QStringLiteral("Jan"));
  EXPECT_EQ(Count(QStringLiteral("select count(*) from persoon where achternaam = 'Nieuw'")), 1);

  FRegister->Persoon = QStringLiteral("<person><sofinummer>123456782</sofinummer><geslachtsnaam>Dijk</geslachtsnaam>"
                                      "<voornamen>Jan Willem</voornamen></person>");
  WhenShown([&] {
    FDialog->txtBSN->setText(QStringLiteral("123456782"));
    FDialog->cmdGBA->click();
    // Now the document carries the number, so the switch to a holds and OK updates that row:
    // voornaam goes from Jan to Jan Willem.
    EXPECT_EQ(FDialog->TypeViewPersoon(), tvpUpdate);
    EXPECT_EQ(FDialog->PersoonID(), a);
    EXPECT_EQ(FDialog->windowTitle(), QStringLiteral("Nieuwe betrokkene"));
    FDialog->cmdOK->click();
  });
  FDialog->NewPersoon(FSubject, true);
  EXPECT_EQ(Kolom(a, QStringLiteral("voornaam")), QStringLiteral("Jan Willem"));
}

// Takes one full document from the register to the screen, on to the saved row, and then through
// later openings of the same dialog, where nothing of that person may linger.
TEST_F(NieuwPersoonTest, RegisterDocumentFillsTheScreenAndLocksWhatItOwns) {
  SetSetting(QStringLiteral("gba_koppeling_aan"), QStringLiteral("ja"));
  FRegister->Persoon = QStringLiteral(
      "<person><sofinummer>123456782</sofinummer><sleutelVerzendend>K1</sleutelVerzendend><anummer>A1</anummer>"
      "<functieadres>W</functieadres><geslachtsnaam>Dijk</geslachtsnaam><tussenvoegsel>van</tussenvoegsel>"
      "<geslachtsnaamPartner>Berg</geslachtsnaamPartner><voorvoegselGeslachtsnaamPartner>ter"
      "</voorvoegselGeslachtsnaamPartner><aanduidingNaamgebruik>V</aanduidingNaamgebruik>"
      "<voornamen>Anna</voornamen><voorletters>A.</voorletters><geboortedatum>1980-02-01</geboortedatum>"
      "<geslacht>V</geslacht><huisletter>b</huisletter><huisnummer>7</huisnummer><postcode>1234 ab</postcode>"
      "<straatnaam>Dorpsstraat</straatnaam><indicatieGeheim>2</indicatieGeheim>"
      "<indicatieCuratelestelling>1</indicatieCuratelestelling><adresInOnderzoek>J</adresInOnderzoek>"
      "<verblijfstitel>44</verblijfstitel><uitgbav>true</uitgbav></person>");
  // Makes chkToonAanschrijfnaam start ticked, so the surname box shows the composed name instead
  // of the own one.
  SetSetting(QStringLiteral("toon_aanschrijfnaam"), QStringLiteral("ja"));
  WhenShown([&] {
    FDialog->txtBSN->setText(QStringLiteral("123456782"));
    FDialog->cmdGBA->click();
    auto& d = *FDialog;
    EXPECT_EQ(d.txtVoornaam->text(), QStringLiteral("Anna"));
    EXPECT_EQ(d.txtVoorletters->text(), QStringLiteral("A."));
    EXPECT_EQ(d.dtpGeboortedatum->date(), QDate(1980, 2, 1));
    EXPECT_EQ(d.cbxGeslacht->currentText(), QStringLiteral("Vrouw"));
    EXPECT_EQ(d.speHuisnummer->value(), 7);
    EXPECT_EQ(d.txtStraatletter->text(), QStringLiteral("b"));
    // The document's "1234 ab" loses its blank, is split over the two boxes and gets capital
    // letters.
    EXPECT_EQ(d.txtPostcodeCijfers->text() + d.txtPostcodeLetters->text(), QStringLiteral("1234AB"));
    EXPECT_EQ(d.txtStraatnaam->text(), QStringLiteral("Dorpsstraat"));
    EXPECT_EQ(d.speIndicatieGeheim->value(), 2);
    // The document names no country, so this text is filled in by the dialog.
    EXPECT_EQ(d.txtLand->text(), QStringLiteral("Nederland"));
    // Name use "V": partner's name, then the own, with the partner's prefix.
    EXPECT_TRUE(d.chkToonAanschrijfnaam->isChecked());
    // Berg, a hyphen, then "van" and Dijk. The partner's "ter" stands in the prefix box, so
    // together they read "ter Berg-van Dijk".
    EXPECT_EQ(d.txtAchternaam->text(), QStringLiteral("Berg-van Dijk"));
    EXPECT_EQ(d.txtTussenvoegsel->text(), QStringLiteral("ter"));
    EXPECT_FALSE(d.txtAchternaam->isEnabled());
    EXPECT_FALSE(d.txtStraatnaam->isEnabled());
    EXPECT_TRUE(d.txtTelefoon->isEnabled());
    EXPECT_TRUE(d.lblVerblijfstitel->text().startsWith(QStringLiteral("Verblijfstitel: ")));
    EXPECT_EQ(d.lblWaarschuwing->text(), QStringLiteral("Indicatie curatelestelling\tAdres in onderzoek "));
    // The boxes hold "Berg-van Dijk" and "ter" at this moment, yet "Dijk" and "van" are to be
    // stored, so the save cannot simply take over what the name boxes show.
    d.cmdOK->click();
  });
  FDialog->NewPersoon(FSubject, true);
  const int id = FDialog->PersoonID();
  // The own surname is stored, with the register's keys.
  EXPECT_EQ(Kolom(id, QStringLiteral("achternaam || '|' || tussenvoegsel || '|' || anummer || '|' || verblijfstitel")),
            QStringLiteral("Dijk|van|A1|44"));

  // Emigrated: the address stays the user's.
  FRegister->Persoon = QStringLiteral(
      "<person><sofinummer>111222333</sofinummer><geslachtsnaam>Berg</geslachtsnaam>"
      "<datumvertrekuitnederland>2020-05-04</datumvertrekuitnederland><verblijfstitel>21</verblijfstitel></person>");
  WhenShown([&] {
    auto& d = *FDialog;
    // Nothing of the person before.
    EXPECT_TRUE(d.txtAchternaam->text().isEmpty());
    d.txtBSN->setText(QStringLiteral("111222333"));
    d.cmdGBA->click();
    // Leaving the country unlocks the address fields only; the surname still belongs to the
    // register.
    EXPECT_TRUE(d.txtStraatnaam->isEnabled());
    EXPECT_TRUE(d.txtLand->isEnabled());
    EXPECT_EQ(d.txtLand->toolTip(), QStringLiteral("Datum vertrek uit Nederland: 04-05-2020"));
    EXPECT_FALSE(d.txtAchternaam->isEnabled());
    d.cmdAnnuleren->click();
  });
  FDialog->NewPersoon(FSubject, true);
  // A stored country "Nederland" of someone who left reads "onbekend".
  Exec(QStringLiteral("update persoon set land = 'Nederland', datumvertrekuitnederland = '2020-05-04' "
                      "where persoonid = %1")
           .arg(id));
  WhenShown([&] {
    EXPECT_EQ(FDialog->txtLand->text(), QStringLiteral("onbekend"));
    EXPECT_EQ(FDialog->txtLand->toolTip(), QStringLiteral("Datum vertrek uit Nederland: 04-05-2020"));
    FDialog->cmdAnnuleren->click();
  });
  FDialog->EditPersoon(id, FSubject, true);

  // Entered by hand after a register person: none of its keys.
  const int hand = Nieuw([](TfrmNieuwPersoon& d) { Naam(d, QStringLiteral("Hand")); });
  // anummer can be null for a person typed by hand, and coalesce keeps that from making the joined
  // text null. "|-1" then reads as no anummer and -1 for verblijfstitel.
  EXPECT_EQ(Kolom(hand, QStringLiteral("coalesce(anummer, '') || '|' || verblijfstitel")), QStringLiteral("|-1"));
  EXPECT_FALSE(FRegister->Calls.contains(QStringLiteral("CheckAndUpdatePersoonAbonnement")));

  // A stored person with a subscription: icons as the register says.
  FRegister->Abonnement = true;
  FRegister->AbonnementBevestigd = true;
  WhenShown([&] {
    EXPECT_FALSE(FDialog->imgGbaBevestigd->isHidden());
    EXPECT_TRUE(FDialog->imgGbaNietGesynchroniseerd->isHidden());
    // The surname is locked from the opening on, without a click on cmdGBA.
    EXPECT_FALSE(FDialog->txtAchternaam->isEnabled());
    FDialog->cmdAnnuleren->click();
  });
  FDialog->EditPersoon(id, FSubject, true);
}

// A new person has a key before it has a row, so children can be stored under that key while the
// dialog is open. Each part leaves the dialog in another way: Cancel deletes those children, while
// saving as, or choosing, a stored person moves them to that person's key.
TEST_F(NieuwPersoonTest, ChildrenOfANewPersonGoWithCancelOrMoveWithTheSave) {
  // Inserts the child directly, in place of entering it through the children's dialog.
  auto kind = [](int persoon) {
    const int id = ZavDatabase->GetAnyID(QStringLiteral("GEN_KINDID"));
    Exec(QStringLiteral("insert into kind (kindid, persoonnr) values (%1, %2)").arg(id).arg(persoon));
  };
  auto kinderen = [](int persoon) { return Count(QStringLiteral("select count(*) from kind where persoonnr = %1").arg(persoon)); };
  SetSetting(QStringLiteral("onthoud_personen"), QStringLiteral("ja"));
  int gereserveerd = -1;
  // Lives on the stack of this test. frmKind points at it for the first part only and is set to
  // null again long before the object goes.
  TfrmKind kinderenDialoog;
  frmKind = &kinderenDialoog;
  // Differs from the -1 that gereserveerd starts with, so the comparison below fails if neither
  // lambda ran.
  int kinderenVan = -2;
  WhenShown([&] {
    gereserveerd = FDialog->PersoonID();
    // "&Kinderen..." keeps them under the key drawn for the new person.
    WhenShown([&] {
      kinderenVan = kinderenDialoog.PersoonID();
      kinderenDialoog.done(2);
    });
    FDialog->cmdKinderen->click();
    kind(gereserveerd);
    FDialog->cmdAnnuleren->click();
  });
  FDialog->NewPersoon(FSubject, true);
  frmKind = nullptr;
  EXPECT_EQ(kinderenVan, gereserveerd);
  EXPECT_EQ(kinderen(gereserveerd), 0);

  // After a switch to a stored person Cancel still removes them.
  const int a = AddPersoon(QStringLiteral("Dijk"), QStringLiteral("Jan"), QStringLiteral("123456782"));
  // Gives a one child of its own, which makes each step countable: 1 after Cancel, 2 after the
  // save, 3 after the choice with "...".
  kind(a);
  SetSetting(QStringLiteral("gba_koppeling_aan"), QStringLiteral("ja"));
  FRegister->Persoon = QStringLiteral("<person><sofinummer>123456782</sofinummer><geslachtsnaam>Dijk</geslachtsnaam>"
                                      "</person>");
  WhenShown([&] {
    // Read before the look-up, because after the switch PersoonID gives the key of a.
    gereserveerd = FDialog->PersoonID();
    kind(gereserveerd);
    FDialog->txtBSN->setText(QStringLiteral("123456782"));
    FDialog->cmdGBA->click();
    ASSERT_EQ(FDialog->PersoonID(), a);
    FDialog->cmdAnnuleren->click();
  });
  FDialog->NewPersoon(FSubject, true);
  EXPECT_EQ(kinderen(gereserveerd), 0);
  EXPECT_EQ(kinderen(a), 1);

  // Saving the switched person moves them to it.
  WhenShown([&] {
    gereserveerd = FDialog->PersoonID();
    kind(gereserveerd);
    FDialog->txtBSN->setText(QStringLiteral("123456782"));
    FDialog->cmdGBA->click();
    FDialog->cmdOK->click();
  });
  FDialog->NewPersoon(FSubject, true);
  EXPECT_EQ(kinderen(gereserveerd), 0);
  EXPECT_EQ(kinderen(a), 2);

  // So does choosing an existing person with "...".
  WhenShown([&] {
    gereserveerd = FDialog->PersoonID();
    kind(gereserveerd);
    FDialog->txtAchternaam->setText(QStringLiteral("Dijk"));
    // The search dialog is not reached through a pointer here, so it is picked out of the open
    // windows by its object name. It opens inside the click on cmdZoekPersoon, hence the hand-over
    // before that click.
    WhenShown([] {
      for (QWidget* w : QApplication::topLevelWidgets())
        if (w->objectName() == QLatin1String("frmZoekPersoon") && w->isVisible())
          w->findChild<QPushButton*>(QStringLiteral("cmdOK"))->click();
    });
    FDialog->cmdZoekPersoon->click();
  });
  // False here does not mean that no person was picked: nothing new was saved, but PersoonID gives
  // the person chosen.
  EXPECT_FALSE(FDialog->NewPersoon(FSubject, true));
  EXPECT_EQ(FDialog->PersoonID(), a);
  EXPECT_EQ(kinderen(gereserveerd), 0);
  EXPECT_EQ(kinderen(a), 3);

  // Cancelling an edit removes nothing.
  WhenShown([&] { FDialog->cmdAnnuleren->click(); });
  // In an edit PersoonID is the key of a stored person. The clean-up that Cancel does for a drawn
  // key would delete a's three children here.
  FDialog->EditPersoon(a, FSubject, true);
  EXPECT_EQ(kinderen(a), 3);
}

}  // namespace

// Among thousands of persons, the check for a namesake or the same BSN asks
// the subject's own persons only: a namesake of another company does not
// warn, one of the subject does, and the check reads no whole table.
TEST_F(NieuwPersoonTest, TheNamesakeCheckAsksOnlyTheSubjectsOwnPersons) {
  // Large enough for a read through all persons or all roles to stand out in the read count.
  constexpr int kBulk = 3000;
  // Each of these persons is called Dijk, has the same BSN and holds a role at a subject number of
  // its own, so none of them belongs to FSubject. Their keys start at 1000000, far above those of
  // the few persons the test adds itself.
  Exec(QStringLiteral("execute block as declare i integer = 0; begin while (i < %1) do begin insert into persoon "
                      "(persoonid, achternaam, sofinummer) values (1000000 + :i, 'Dijk', '123456782'); insert into "
                      "rolpersoon (persoonnr, subjectnr, produkttypenr, rolnr) values (1000000 + :i, 1000000 + :i, 1, 2); "
                      "i = i + 1; end end")
           .arg(kBulk));
  ZavDatabase->CommitRetaining();
  // Saved without a question although 3000 namesakes exist elsewhere. This person then becomes the
  // one namesake that "DIJK" meets in the loop.
  const int dijk = Nieuw([](TfrmNieuwPersoon& d) {
    Naam(d, QStringLiteral("Dijk"));
    // The role ties the person to the subject, and the ASSERT_GT below makes sure that this row
    // exists before the loop relies on it.
    d.rbOndernemer->click();
  });
  EXPECT_TRUE(FNotes->Texts().isEmpty());
  ASSERT_GT(Count(QStringLiteral("select count(*) from rolpersoon where persoonnr = %1 and subjectnr = %2").arg(dijk).arg(FSubject)), 0);

  testsupport::TDbWorkMonitor monitor(*FDb);
  for (const QString& naam : {QStringLiteral("DIJK"), QStringLiteral("Berg")}) {
    SCOPED_TRACE(naam.toStdString());
    FNotes->Clear();
    qint64 reads = -1;
    WhenShown([&] {
      Naam(*FDialog, naam);
      FDialog->txtBSN->setText(QStringLiteral("123456782"));
      FNotes->Answer(mrNo);
      // Taken right around the click on OK, so that opening and filling the dialog do not count.
      const qint64 before = monitor.Work().Reads;
      FDialog->cmdOK->click();
      reads = monitor.Work().Reads - before;
      // Needed for "DIJK", where the answer No leaves the dialog open.
      FDialog->cmdAnnuleren->click();
    });
    FDialog->NewPersoon(FSubject, true);
    // Only the subject's Dijk warns; another's BSN does not.
    EXPECT_EQ(FNotes->Texts().size(), naam == QLatin1String("DIJK") ? 1 : 0);
    // The limit is 1500, while one pass over the bulk persons or their roles would already read
    // 3000 rows. For Berg the count includes the save itself.
    EXPECT_LT(reads, kBulk / 2);
  }
}
