// The dossier's case page and its persons list, which shows a person in the
// person details window.
#include <QPushButton>
#include <QTabWidget>
#include <QTreeWidget>

#include "PersonDetailsFixture.h"
#include "dmDataParent.h"
#include "dmPersoonLib.h"
#include "fmDigDossier.h"
#include "fmDigDossierP.h"
#include "fmDigDossierParent.h"
#include "fmZaakOverzicht.h"
#include "uShowPersoon.h"
#include "uZavDatabase.h"

namespace {

using apptest::Exec;

class DossierZaakTest : public PersonDetailsTest {
 protected:
  void SetUp() override {
    PersonDetailsTest::SetUp();
    FShowPersoon = std::make_unique<TfrmShowPersoon>();
    frmShowPersoon = FShowPersoon.get();
  }
  void TearDown() override {
    frmShowPersoon = nullptr;
    FShowPersoon.reset();
    PersonDetailsTest::TearDown();
  }
  std::unique_ptr<TfrmShowPersoon> FShowPersoon;
};

TEST_F(DossierZaakTest, TheDossierListsItsCasesAndShowsItsPersons) {
  const int subject = AddSubject(QStringLiteral("Cafe"));
  const int bedrijf = AddBedrijf(subject);
  const int zaak = AddZaak(subject, 1, EncodeDate(2024, 1, 2));
  const int persoon = AddPersoon(QStringLiteral("Dijk"), QStringLiteral("Jan"), QStringLiteral("van"));
  Exec(QStringLiteral("insert into rolpersoon (persoonnr, subjectnr, produkttypenr, rolnr) values (%1, %2, 1, 3)")
           .arg(persoon)
           .arg(subject));
  // The persons page may be seen, not edited; codes count only for a user
  // the database knows.
  Exec(QStringLiteral("update or insert into gebruiker (gebruikerid, naam) values (%1, 'G') matching (gebruikerid)").arg(modDataParent->Gebruikernummer()));
  Exec(QStringLiteral("insert into gebruikerrechten values (%1, 'bt4', 0)").arg(modDataParent->Gebruikernummer()));
  Exec(QStringLiteral("insert into gebruikerrechten values (%1, 'bt19', 1)").arg(modDataParent->Gebruikernummer()));
  TsfmBedrijfOverzicht dossier;
  dossier.SetSubjectID(subject);
  dossier.Initialize();
  dossier.UpdateUI(subject, bedrijf);
  dossier.PageControl->setCurrentWidget(dossier.tabZaak);
  ASSERT_EQ(dossier.sfmZaakOverzicht1->lstvZaken->topLevelItemCount(), 1);
  EXPECT_EQ(dossier.sfmZaakOverzicht1->lstvZaken->topLevelItem(0)->text(TsfmZaakOverzicht::colZaakID),
            QString::number(zaak));

  dossier.PageControl->setCurrentWidget(dossier.tabWerknemers);
  ASSERT_EQ(dossier.lstvWerknemers->topLevelItemCount(), 1);
  dossier.lstvWerknemers->setCurrentItem(dossier.lstvWerknemers->topLevelItem(0));
  QString titel;
  WhenModal<TfrmShowPersoon>([&titel](TfrmShowPersoon* w) {
    titel = w->windowTitle();
    EXPECT_TRUE(w->IsInkijk());
    w->cmdSluiten->click();
  });
  dossier.lstvWerknemersDblClick();
  EXPECT_EQ(titel, QStringLiteral("Persoon, van Dijk"));
  dossier.Finalize();
}

// A person subject's dossier lets the person be edited with full right on
// its persons page.
TEST_F(DossierZaakTest, APersonSubjectsDossierShowsItsPersonEditable) {
  const int subject = AddSubject(QStringLiteral("Jansen"));
  const int persoon = AddPersoon(QStringLiteral("Jansen"), QStringLiteral("Piet"));
  Exec(QStringLiteral("insert into rolpersoon (persoonnr, subjectnr, produkttypenr, rolnr) values (%1, %2, 1, 3)")
           .arg(persoon)
           .arg(subject));
  Exec(QStringLiteral("update or insert into gebruiker (gebruikerid, naam) values (%1, 'G') matching (gebruikerid)")
           .arg(modDataParent->Gebruikernummer()));
  Exec(QStringLiteral("insert into gebruikerrechten values (%1, 'pt3', 1)").arg(modDataParent->Gebruikernummer()));
  TsfmDigDossierP dossier;
  dossier.SetSubjectID(subject);
  dossier.Initialize();
  dossier.UpdateUI(subject, -1);
  dossier.PageControl->setCurrentWidget(dossier.tabWerknemers);
  ASSERT_EQ(dossier.lstvWerknemers->topLevelItemCount(), 1);
  dossier.lstvWerknemers->setCurrentItem(dossier.lstvWerknemers->topLevelItem(0));
  bool inkijk = true;
  WhenModal<TfrmShowPersoon>([&inkijk](TfrmShowPersoon* w) {
    inkijk = w->IsInkijk();
    w->cmdSluiten->click();
  });
  dossier.lstvWerknemersDblClick();
  EXPECT_FALSE(inkijk);
  dossier.Finalize();
}

// Persons of one name are listed in the order they were entered (by id),
// in the live list and in a snapshot's, however many there are: past what
// the server sorts in memory its order of equal names is its own.
TEST_F(DossierZaakTest, PersonsOfOneNameAreListedByTheirIds) {
  const int subject = AddSubject(QStringLiteral("Cafe"));
  constexpr int kSnapshot = 77;
  // 1,000 ids in a scrambled order: i * 7919 mod 1009.
  Exec(QStringLiteral(
      "execute block as declare i int = 0; declare k int; begin while (i < 1000) do begin "
      "k = 900000 + mod(:i * 7919, 1009); "
      "insert into persoon (persoonid, achternaam, voornaam, tussenvoegsel) values (:k, 'Dijk', 'Jan', 'van'); "
      "insert into rolpersoon (persoonnr, subjectnr, produkttypenr, rolnr) values (:k, %1, 1, 3); "
      "insert into ges_rolpersoon (persoonnr, ges_bedrijfnr, produkttypenr, rolnr) values (:k, %2, 1, 3); "
      "i = i + 1; end end")
           .arg(subject)
           .arg(kSnapshot));
  TsfmDigDossierParent dossier;
  dossier.SetSubjectID(subject);
  for (const bool live : {true, false}) {
    SCOPED_TRACE(live ? "live" : "momentopname");
    TDossierListView lijst;
    dossier.UpdateUIPersonenList(1, &lijst, kSnapshot, live);
    ASSERT_EQ(lijst.topLevelItemCount(), 1000);
    int vorige = 0;
    for (int i = 0; i < lijst.topLevelItemCount(); ++i) {
      const int id = TDossierListView::SubItem(lijst.topLevelItem(i), 4).toInt();
      ASSERT_GT(id, vorige) << "row " << i;
      vorige = id;
    }
  }
}

}  // namespace
