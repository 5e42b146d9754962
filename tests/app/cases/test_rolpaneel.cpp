// The role panel of the person entry dialog and the persons frame of a
// subject.
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QToolButton>

#include "PersoonTest.h"
#include "fmPersoon.h"
#include "uFbBaseDatabase.h"
#include "uNieuwPersoon.h"
#include "uVeegDubbelePersonen.h"
#include "uZavDatabase.h"

namespace {

// Runs the real entry dialog and persons frame against a test database. A test writes persons and
// role rows, registers a callback for the moment the dialog shows, and then makes the call or
// click that opens it, which returns once the callback has closed the dialog. The role tests read
// radio buttons, check boxes and captions while the dialog is open. The frame tests build on the
// same fixture, because the frame's buttons open the dialog that the fixture publishes through the
// global frmNieuwPersoon.
class RolPaneelTest : public PersoonTest {
 protected:
  // The base set-up comes first, since adding the subject needs its database. The dialog must
  // exist and be published in frmNieuwPersoon before a test opens it or clicks a button of the
  // frame.
  void SetUp() override {
    PersoonTest::SetUp();
    FDialog = std::make_unique<TfrmNieuwPersoon>();
    frmNieuwPersoon = FDialog.get();
    FSubject = AddSubject(QStringLiteral("Cafe"));
    // Starts with the same-roles flag off, so that one click on chkRolGelijk in a test turns it
    // on.
    Exec(QStringLiteral("update subject set rolgelijk = 0 where subjectid = %1").arg(FSubject));
    // Product type 1 is the one shown on opening, so roles stored under type 1 are visible without
    // a call to Kies.
    modDataParent->SetCurrentProduktTypeID(1);
    FDialog->SetTypeLeidinggevende({tpBestuurder, tpBestuurderGL, tpOndernemer, tpLeidinggevende,
                                    tpNOLeidinggevende, tpVrijwilliger});
  }
  // The global is cleared before the dialog is destroyed, so it does not point at a dead object,
  // and the base class is torn down last, after the dialog is gone.
  void TearDown() override {
    frmNieuwPersoon = nullptr;
    FDialog.reset();
    PersoonTest::TearDown();
  }
  // Opens the person in the dialog, runs Check on it, then cancels.
  void Open(int persoon, const std::function<void(TfrmNieuwPersoon&)>& check, bool bedrijf = true) {
    // The callback has to be registered before EditPersoon, which does not return while the dialog
    // is open. Capturing check by reference is fine because Open itself is still running when the
    // callback runs.
    WhenShown([&] {
      check(*FDialog);
      FDialog->cmdAnnuleren->click();
    });
    FDialog->EditPersoon(persoon, FSubject, bedrijf);
  }
  // Selecting an index from code does not emit the combo box's activated signal, so the change
  // handler is called by hand. That also runs it when the type was selected already. A type that
  // is not in the list gives index -1 from findData, which leaves nothing selected.
  static void Kies(TfrmNieuwPersoon& d, int produktType) {
    d.cbxProdukt->setCurrentIndex(d.cbxProdukt->findData(produktType));
    d.cbxProduktChange();
  }
  // Gives the object name of the checked main role button, or a null string when none is checked,
  // which is a valid outcome for a person with options only.
  static QString Radio(TfrmNieuwPersoon& d) {
    for (QRadioButton* b : {d.rbBestuurder, d.rbBestuurderGL, d.rbOndernemer, d.rbLeidinggevende,
                            d.rbNOLeidinggevende, d.rbVrijwilliger, d.rbStilleVennoot, d.rbBedrijfsleider})
      if (b->isChecked()) return b->objectName();
    return QString();
  }

  // Owns the dialog; frmNieuwPersoon is a plain pointer to the same object and must not outlive
  // it.
  std::unique_ptr<TfrmNieuwPersoon> FDialog;
  int FSubject = -1;
};

TEST_F(RolPaneelTest, StoredRolesShowAsButtonsALaterOneWinning) {
  // The proxy holds a role under product type 3 only, while the persons below are shown under type
  // 1. It can still be picked in cbxGevolmachtigde, so candidates are not limited to the product
  // type on screen.
  const int proxy = AddPersoon(QStringLiteral("Berg"), QStringLiteral("Piet"));
  AddRol(proxy, FSubject, 3, 3);
  // Each case gives the role numbers stored for type 1 and the buttons they must set. With {3, 4}
  // the row for 4 is inserted last, yet 3, the ondernemer button, wins over 4, the bestuurder
  // button, so the last row does not decide. Role 6 is the manager button in {0, 6} but the
  // chkTapper option next to 3. Role 9 sets two controls, rbBestuurder and chkGevolmachtigd. No
  // roles at all gives rbVrijwilliger, while options alone leave the radio buttons empty.
  const struct {
    QList<int> rollen;
    QString radio;
    QStringList opties;
  } cases[] = {
      {{3, 4}, QStringLiteral("rbOndernemer"), {}},
      {{0, 6}, QStringLiteral("rbBedrijfsleider"), {QStringLiteral("chkAanvrager")}},
      {{3, 6}, QStringLiteral("rbOndernemer"), {QStringLiteral("chkTapper")}},
      {{0}, QString(), {QStringLiteral("chkAanvrager")}},
      {{1, 2}, QString(), {QStringLiteral("chkContactpersoon"), QStringLiteral("chkHouder")}},
      {{}, QStringLiteral("rbVrijwilliger"), {}},
      {{7}, QStringLiteral("rbBestuurderGL"), {}},
      {{9}, QStringLiteral("rbBestuurder"), {QStringLiteral("chkGevolmachtigd")}},
  };
  for (const auto& c : cases) {
    // A new person per case keeps the roles of one case out of the next.
    const int p = AddPersoon(QStringLiteral("Dijk"));
    Exec(QStringLiteral("update persoon set volmachtnr = %1 where persoonid = %2").arg(proxy).arg(p));
    // A role of another product type is not shown.
    AddRol(p, FSubject, 3, 11);
    for (const int rol : c.rollen) AddRol(p, FSubject, 1, rol);
    Open(p, [&](TfrmNieuwPersoon& d) {
      EXPECT_EQ(Radio(d), c.radio) << c.radio.toStdString();
      QStringList opties;
      for (QCheckBox* b : {d.chkAanvrager, d.chkContactpersoon, d.chkHouder, d.chkTapper, d.chkGevolmachtigd})
        if (b->isChecked()) opties << b->objectName();
      EXPECT_EQ(opties, c.opties) << c.radio.toStdString();
      // The list of proxies is usable exactly when the option is on. The volmachtnr is stored for
      // each person here, but it matters only to the case with role 9.
      EXPECT_EQ(d.cbxGevolmachtigde->isEnabled(), d.chkGevolmachtigd->isChecked());
      if (d.chkGevolmachtigd->isChecked()) EXPECT_EQ(d.cbxGevolmachtigde->currentText(), QStringLiteral("Berg,  Piet"));
    });
  }
  // A person with only an option gets a main role by a click, keeping it.
  const int p = AddPersoon(QStringLiteral("Optie"));
  AddRol(p, FSubject, 1, 0);
  Open(p, [&](TfrmNieuwPersoon& d) {
    d.rbOndernemer->click();
    // Entries read product type=role. The clicked main role 3 comes first and the stored option 0
    // follows, so the click adds to the option instead of replacing it.
    EXPECT_EQ(d.VergunningRelatieLijst(), (QStringList{"1=3", "1=0"}));
  });

  // The proxy gone from the subject: the person cannot be shown.
  const int director = AddPersoon(QStringLiteral("Baas"));
  AddRol(director, FSubject, 1, 9);
  // Role 9 makes the dialog look up the proxy, and 9999 is the id of no person on this subject, so
  // the lookup fails.
  Exec(QStringLiteral("update persoon set volmachtnr = 9999 where persoonid = %1").arg(director));
  // EditPersoon is called directly and not through Open, because the error comes before the dialog
  // shows and a callback would stay unused. ADD_FAILURE covers the case where the call returns
  // without an error.
  try {
    FDialog->EditPersoon(director, FSubject, true);
    ADD_FAILURE() << "no error";
  } catch (const Exception& e) {
    EXPECT_EQ(e.Message(),
              QStringLiteral("frmNieuwPersoon.VergunningenLijstNaarScherm: Kan volmachtnummer niet terugvinden in index."));
  }
}

// The steps in the first dialog build on each other: the flag is on before the role is chosen, the
// manager button turns it off, and only then is the proxy option tried under type 1.
TEST_F(RolPaneelTest, SameRolesForAllAndTheManagerAndProxyRules) {
  const int p = AddPersoon(QStringLiteral("Dijk"));
  AddRol(p, FSubject, 5, 4);
  Open(p, [&](TfrmNieuwPersoon& d) {
    Kies(d, 3);
    d.chkRolGelijk->click();
    d.rbOndernemer->click();
    QStringList drie;
    for (const QString& regel : d.VergunningRelatieLijst())
      if (regel.endsWith(QStringLiteral("=3"))) drie << regel;
    // The ondernemer role, chosen once under type 3, is copied to the other types, 13 entries in
    // all. Type 5 is left out and keeps its stored 5=4. The "=" in the suffix matters: an entry
    // ending in "=13" is not counted.
    EXPECT_EQ(drie.size(), 13);
    EXPECT_TRUE(d.VergunningRelatieLijst().contains(QStringLiteral("5=4")));
    EXPECT_FALSE(d.VergunningRelatieLijst().contains(QStringLiteral("5=3")));

    // The company manager is a role of one product type.
    Kies(d, 9);
    // The button must be visible before it is clicked, and type 9 is one that shows it. Its click
    // ends the same-roles mode and hides chkTapper, the option that stands for the same role 6
    // next to another main role.
    ASSERT_TRUE(d.rbBedrijfsleider->isVisible());
    d.rbBedrijfsleider->click();
    EXPECT_FALSE(d.chkRolGelijk->isChecked());
    EXPECT_TRUE(d.chkTapper->isHidden());

    // Alone on the subject: nobody to give power of attorney to.
    Kies(d, 1);
    d.rbBestuurder->click();
    // The click turns the option on and the dialog turns it off again, as no other person has a
    // role on this subject. The role therefore stays 4 and does not become 9, the number for a
    // bestuurder with a proxy.
    d.chkGevolmachtigd->click();
    EXPECT_FALSE(d.chkGevolmachtigd->isChecked());
    EXPECT_FALSE(d.cbxGevolmachtigde->isEnabled());
    EXPECT_TRUE(d.VergunningRelatieLijst().contains(QStringLiteral("1=4")));
  });
  // On the presence permit the manager leaves the flag as it is.
  SetSetting(QStringLiteral("oude_naamgeving_aw"), QStringLiteral("ja"));
  // The flag is read from the subject when the person is opened, so it has to be stored before
  // Open. Starting with it on lets the test see that it is not cleared.
  Exec(QStringLiteral("update subject set rolgelijk = 1 where subjectid = %1").arg(FSubject));
  Open(p, [&](TfrmNieuwPersoon& d) {
    Kies(d, 5);
    // Setting the button from code emits no clicked signal, so the handler is called directly
    // afterwards. Unlike under type 9, the flag stays on, and the role becomes 5=6.
    d.rbBedrijfsleider->setChecked(true);
    d.RolButtonClick();
    EXPECT_TRUE(d.chkRolGelijk->isChecked());
    EXPECT_TRUE(d.VergunningRelatieLijst().contains(QStringLiteral("5=6")));
  });
}

TEST_F(RolPaneelTest, CaptionsFollowProductTypeSettingsAndLegalForm) {
  const int p = AddPersoon(QStringLiteral("Dijk"));
  AddRol(p, FSubject, 1, 3);
  struct Case {
    int produkt;
    // Name of the one setting that is "ja" for this case; nullptr means that all three are "nee".
    const char* setting;
    QString bestuurder, ondernemer, leidinggevende;
    bool bedrijfsleider;
  };
  const QString bestuurslid = QStringLiteral("leidinggevende, niet zijnde bestuurslid");
  const Case cases[] = {
      {1, nullptr, QStringLiteral("bestuurder, tevens zijnde leidingevende"), QStringLiteral("ondernemer"), bestuurslid,
       false},
      {3, nullptr, QStringLiteral("bestuurder, tevens zijnde leidingevende"), QStringLiteral("ondernemer"), bestuurslid,
       false},
      {24, nullptr, QStringLiteral("exploitant"), QStringLiteral("exploitant"), QStringLiteral("beheerder"), false},
      {3, "oude_naamgeving_ex", QStringLiteral("exploitant"), QStringLiteral("exploitant"), QStringLiteral("beheerder"),
       false},
      {5, "oude_naamgeving_aw", QStringLiteral("bestuurder, tevens zijnde leidingevende"), QStringLiteral("ondernemer"),
       QStringLiteral("beheerder"), true},
      {9, nullptr, QStringLiteral("bestuurder, tevens zijnde leidingevende"), QStringLiteral("ondernemer"), bestuurslid,
       true},
      {20, "oude_naamgeving_apv", QStringLiteral("organisatoren"), QStringLiteral("organisatoren"),
       QStringLiteral("houders"), false},
  };
  for (const Case& c : cases) {
    // All three settings are written in each round, so a "ja" from one case does not carry over.
    // For type 5 with oude_naamgeving_aw, the other two are set back to "nee".
    for (const char* s : {"oude_naamgeving_ex", "oude_naamgeving_aw", "oude_naamgeving_apv"})
      SetSetting(QLatin1String(s), c.setting && qstrcmp(s, c.setting) == 0 ? QStringLiteral("ja") : QStringLiteral("nee"));
    Open(p, [&](TfrmNieuwPersoon& d) {
      // Going through type 1 first gives each case the same starting captions. Type 24, for
      // example, must then really replace "ondernemer" by "exploitant".
      Kies(d, 1);
      Kies(d, c.produkt);
      EXPECT_EQ(d.rbBestuurder->text(), c.bestuurder) << c.produkt;
      EXPECT_EQ(d.rbOndernemer->text(), c.ondernemer) << c.produkt;
      EXPECT_EQ(d.rbLeidinggevende->text(), c.leidinggevende) << c.produkt;
      EXPECT_EQ(d.rbBedrijfsleider->isVisible(), c.bedrijfsleider) << c.produkt;
    });
  }
  // Type 1 stays selected here, so a difference in caption comes from the legal form. Forms 2 and
  // 3 name the ondernemer and disable rbStilleVennoot; form 6 names the bestuurslid and enables
  // it.
  const struct {
    int vorm;
    QString leidinggevende;
    bool stil;
  } vormen[] = {{2, QStringLiteral("leidinggevende, niet zijnde ondernemer"), false},
                {3, QStringLiteral("leidinggevende, niet zijnde ondernemer"), false},
                {6, bestuurslid, true}};
  // The loop above ended on type 20, so the current type is put back before the legal forms are
  // tried.
  modDataParent->SetCurrentProduktTypeID(1);
  for (const auto& v : vormen) {
    FDialog->SetRechtsVormNr(v.vorm);
    Open(p, [&](TfrmNieuwPersoon& d) {
      EXPECT_EQ(d.rbLeidinggevende->text(), v.leidinggevende);
      EXPECT_EQ(d.rbStilleVennoot->isEnabled(), v.stil);
    });
  }

  // A person subject offers two product types; one not offered selects the
  // first.
  modDataParent->SetCurrentProduktTypeID(33);
  Open(
      p,
      [&](TfrmNieuwPersoon& d) {
        EXPECT_EQ(d.cbxProdukt->count(), 2);
        EXPECT_EQ(d.cbxProdukt->currentText(), QStringLiteral("Tap-ontheffing (art. 35)"));
        // Type 33 is not among the two offered, so the dialog falls back to the first, type 9, and
        // writes that choice back to the shared modDataParent.
        EXPECT_EQ(modDataParent->CurrentProduktTypeID(), 9);
        EXPECT_EQ(d.rbBedrijfsleider->text(), QStringLiteral("Tappers"));
        Kies(d, 20);
        EXPECT_EQ(d.rbBedrijfsleider->text(), QStringLiteral("betrokkenen"));
      },
      false);
}

// Adds the persons frame to the subject and dialog of the role panel tests. Those stay available,
// so a test can click a button of the frame and fill in FDialog from a callback.
class PersonenFrameTest : public RolPaneelTest {
 protected:
  // Initialize is left to the tests, because the persons have to be in the database before the
  // list is first filled. The role 3 used there is the ondernemer, one of the two kinds the frame
  // is told to list.
  void SetUp() override {
    RolPaneelTest::SetUp();
    FFrame = std::make_unique<TsfmPersoon>();
    FFrame->SetSubjectID(FSubject);
    FFrame->SetTypePersoon({tpOndernemer, tpVrijwilliger});
  }
  // The frame goes first, while the dialog and the database it works with still exist.
  void TearDown() override {
    FFrame.reset();
    RolPaneelTest::TearDown();
  }
  QStringList Items() const {
    QStringList items;
    for (int i = 0; i < FFrame->lbPersonen->count(); ++i) items << FFrame->lbPersonen->item(i)->text();
    return items;
  }
  std::unique_ptr<TsfmPersoon> FFrame;
};

TEST_F(PersonenFrameTest, ListsThePersonsOfTheSubjectOrOfOneLegalPerson) {
  const int jan = AddPersoon(QStringLiteral("Dijk"), QStringLiteral("Jan"));
  // The prefix and the danger flag both show up in the list text, which becomes "van Dijk, Jan *".
  Exec(QStringLiteral("update persoon set tussenvoegsel = 'van', isgevaarlijk = 1 where persoonid = %1").arg(jan));
  const int piet = AddPersoon(QStringLiteral("Berg"), QStringLiteral("Piet"));
  const int bv = AddPersoon(QStringLiteral("Berg BV"));
  Exec(QStringLiteral("update persoon set isrechtspersoon = 1 where persoonid = %1").arg(bv));
  const int vanBv = AddPersoon(QStringLiteral("Zon"), QStringLiteral("Kees"));
  Exec(QStringLiteral("update persoon set rechtspersoonnr = %1 where persoonid = %2").arg(bv).arg(vanBv));
  // All four get the same role, so what keeps the company and Kees off the first list is
  // isrechtspersoon and rechtspersoonnr, not a lack of roles.
  for (const int p : {jan, piet, bv, vanBv}) AddRol(p, FSubject, 1, 3);
  FFrame->Initialize();
  EXPECT_EQ(Items(), (QStringList{"Berg, Piet", "van Dijk, Jan *"}));
  EXPECT_EQ(FFrame->PersoonID(), piet);
  EXPECT_TRUE(FFrame->cmdWijzig->isEnabled());
  FFrame->SetRechtsPersoonNR(bv);
  FFrame->UpdateUI();
  EXPECT_EQ(Items(), QStringList{"Zon, Kees"});
  // With -1 the frame lists the subject's own persons again from the next UpdateUI on.
  FFrame->SetRechtsPersoonNR(-1);

  // Removing asks nothing; a remembered person keeps its row.
  SetSetting(QStringLiteral("onthoud_personen"), QStringLiteral("ja"));
  FFrame->UpdateUI();
  // The selected row is Piet's, the first of the list. He leaves the subject, but the setting
  // keeps his row in persoon.
  FFrame->cmdVerwijder->click();
  EXPECT_TRUE(FNotes->Messages.isEmpty());
  EXPECT_EQ(Items(), QStringList{"van Dijk, Jan *"});
  EXPECT_EQ(Count(QStringLiteral("select count(*) from persoon where persoonid = %1").arg(piet)), 1);

  // A row held by another user: nothing of the removal stays, said so.
  SetSetting(QStringLiteral("onthoud_personen"), QStringLiteral("nee"));
  // Without this commit the second connection would not see Jan's row, its update would touch
  // nothing, and there would be no conflict to test.
  ZavDatabase->CommitRetaining();
  auto other = FDb->Connect(QStringLiteral("otherUser"));
  // The update stays uncommitted, and that is what holds the row until the rollback below.
  other->ExecuteSQLStatement(QStringLiteral("update persoon set voornaam = 'X' where persoonid = %1").arg(jan));
  FFrame->cmdVerwijder->click();
  other->RollbackRetaining();
  other->DisConnect();
  EXPECT_EQ(FNotes->Messages.size(), 1);
  // With the setting at "nee" the person himself has to go as well, which the other connection
  // blocks. The role row must then still be there, so the removal works as a whole or not at all.
  EXPECT_EQ(Count(QStringLiteral("select count(*) from rolpersoon where persoonnr = %1").arg(jan)), 1);
  EXPECT_EQ(Items(), QStringList{"van Dijk, Jan *"});

  // The empty list: nothing to change.
  FFrame->cmdVerwijder->click();
  EXPECT_TRUE(Items().isEmpty());
  EXPECT_EQ(FFrame->PersoonID(), -1);
  EXPECT_FALSE(FFrame->cmdWijzig->isEnabled());
  EXPECT_FALSE(FFrame->cmdVerwijder->isEnabled());
}

TEST_F(PersonenFrameTest, NewAndChangedPersonsThroughTheDialog) {
  const int a = AddPersoon(QStringLiteral("Aal"), QStringLiteral("Jan"));
  const int b = AddPersoon(QStringLiteral("Berg"), QStringLiteral("Piet"));
  AddRol(a, FSubject, 1, 3);
  AddRol(b, FSubject, 1, 3);
  FFrame->Initialize();
  // Row 1 is chosen on purpose: a refresh that fell back to the first row would go unnoticed if
  // row 0 had been selected.
  FFrame->lbPersonen->setCurrentRow(1);
  ASSERT_EQ(FFrame->PersoonID(), b);

  // A change without a new name keeps the selection.
  WhenShown([&] {
    FDialog->txtEmail->setText(QStringLiteral("p@b.nl"));
    FDialog->cmdOK->click();
  });
  // The click returns only after the callback has pressed OK, so the row can be checked right
  // away.
  FFrame->cmdWijzig->click();
  EXPECT_EQ(FFrame->lbPersonen->currentRow(), 1);
  EXPECT_EQ(FFrame->PersoonID(), b);

  // A new person is listed.
  WhenShown([&] {
    FDialog->txtAchternaam->setText(QStringLiteral("Cor"));
    FDialog->txtVoornaam->setText(QStringLiteral("Ria"));
    // Without a role the person would not be one of the subject's.
    FDialog->rbOndernemer->click();
    FDialog->cmdOK->click();
  });
  FFrame->cmdNieuw->click();
  EXPECT_EQ(Items(), (QStringList{"Aal, Jan", "Berg, Piet", "Cor, Ria"}));

  // One chosen with "..." opens in the dialog as a change.
  const int los = AddPersoon(QStringLiteral("Zwart"), QStringLiteral("Els"));
  // Set inside the innermost callback, so the test also fails when the dialog never comes back as
  // a change.
  bool bewerkt = false;
  WhenShown([&] {
    FDialog->txtAchternaam->setText(QStringLiteral("Zwart"));
    // Both follow-up callbacks are registered before cmdZoekPersoon is clicked, because that click
    // opens the search window and does not return until later. The first one answers the search
    // window, the second waits for the dialog under its new title.
    WhenShown([] {
      // The search window is created by the dialog, so the test has no pointer to it and finds it
      // by object name. "Zwart" has a single hit, so OK can be clicked without selecting a row.
      for (QWidget* w : QApplication::topLevelWidgets())
        if (w->objectName() == QLatin1String("frmZoekPersoon") && w->isVisible())
          w->findChild<QPushButton*>(QStringLiteral("cmdOK"))->click();
    });
    WhenShownAs(QStringLiteral("Wijzigen van betrokkene"), [&] {
      bewerkt = FDialog->windowTitle() == QLatin1String("Wijzigen van betrokkene") && FDialog->PersoonID() == los;
      // Els has no role on this subject yet; without one she would not appear in the list checked
      // at the end.
      FDialog->rbOndernemer->click();
      FDialog->cmdOK->click();
    });
    FDialog->cmdZoekPersoon->click();
  });
  FFrame->cmdNieuw->click();
  EXPECT_TRUE(bewerkt);
  EXPECT_TRUE(Items().contains(QStringLiteral("Zwart, Els")));
}

}  // namespace
