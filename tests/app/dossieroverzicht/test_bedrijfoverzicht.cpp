// The company dossier's overview pages: the overview, live or from the
// application's snapshot, the handling official and "Overzicht - vergunning".
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QLabel>
#include <QPlainTextEdit>

#include "OverzichtFixture.h"
#include "TestSupport.h"
#include "dmZAVIniFile.h"
#include "fmDigDossier.h"
#include "uFbBaseDatabase.h"
#include "uZavDatabase.h"

namespace {

using apptest::Lit;

// The frame is a member, so it is constructed after the base constructor has installed the list
// factory but before SetUp creates the modules, and it is destroyed only after TearDown. The tests
// therefore start it themselves with StartBedrijf, once their rows and settings are in place. The
// ampersand in the company's name checks that the labels hold names unchanged.
class BedrijfOverzichtTest : public OverzichtTest {
 protected:
  void SetUp() override {
    OverzichtTest::SetUp();
    AlleRechten(QStringLiteral("bt"), 26);
    MaakBedrijf(QStringLiteral("A & B"));
    ZavDatabase->CommitRetaining();
  }
  void TearDown() override {
    // The frame has to let go first, while the database, the login and the modules it works with
    // still exist; the base TearDown removes them.
    FFrame.Finalize();
    OverzichtTest::TearDown();
  }
  // A current snapshot of the company named Naam; returns its id.
  int MaakSnapshot(const QString& Naam) {
    // The id is fixed at 77, so a test can make one snapshot. Nothing is committed here; a test
    // that needs the row committed does that itself.
    Exec(QStringLiteral("insert into ges_bedrijf (ges_bedrijfid, bedrijfnr, huidig, naam, straat, straatnummer, "
                        "snapshotdd) values (77, %1, 1, %2, 'Oude straat 1', 1, '2024-01-01')")
             .arg(FBedrijf)
             .arg(Lit(Naam)));
    return 77;
  }
  static QColor Kleur(const QLabel* l) { return l->palette().color(QPalette::WindowText); }
  TsfmBedrijfOverzicht FFrame;
};

// Follows values from their columns to the labels. The names cross over: txtHandelsnaam shows the
// company's name "A & B", while the handelsnaam column, "X & Y", appears in txtRechtspersoon. Of
// the two people linked to the subject, one with rolnr 0 and one with rolnr 3, only one is
// counted.
TEST_F(BedrijfOverzichtTest, TheOverviewShowsTheCompanyAtAGlance) {
  const int persoon1 = ZavDatabase->GetAnyID(QStringLiteral("GEN_PERSOONID"));
  Exec(QStringLiteral("insert into persoon (persoonid, achternaam) values (%1, 'Een')").arg(persoon1));
  Exec(QStringLiteral("insert into persoon (persoonid, achternaam) values (%1, 'Twee')").arg(persoon1 + 1));
  Exec(QStringLiteral("insert into rolpersoon (persoonnr, subjectnr, produkttypenr, rolnr) values (%1, %2, 1, 0)")
           .arg(persoon1)
           .arg(FSubject));
  Exec(QStringLiteral("insert into rolpersoon (persoonnr, subjectnr, produkttypenr, rolnr) values (%1, %2, 1, 3)")
           .arg(persoon1 + 1)
           .arg(FSubject));
  // House number 0 goes with a filled street name and gives just "Plein", without the number. The
  // cases further down use house number 4 and a filled straat, and expect "Plein 4".
  Exec(QStringLiteral("update bedrijf set straatnummer = 0, straatnaam = 'Plein', straatletter = '', mobielnummer = "
                      "'06-1', telefoonnummer = '010-2', handelsnaam = 'X & Y', aanvraagnaam = 'Piet' where bedrijfid = %1")
           .arg(FBedrijf));
  Exec(QStringLiteral("update subject set subjectsoort = 'Cafe' where subjectid = %1").arg(FSubject));
  StartBedrijf(FFrame);
  EXPECT_EQ(FFrame.txtHandelsnaam->text(), QStringLiteral("A & B"));
  EXPECT_EQ(FFrame.txtStraat->text(), QStringLiteral("Plein"));
  EXPECT_EQ(FFrame.txtNummer->text(), QStringLiteral("06-1 / 010-2"));
  EXPECT_EQ(FFrame.txtRechtspersoon->text(), QStringLiteral("X & Y"));
  EXPECT_EQ(FFrame.txtContactpersoon->text(), QStringLiteral("Piet"));
  EXPECT_EQ(FFrame.txtAantalBetrokkenen->text(), QStringLiteral("1"));
  EXPECT_EQ(FFrame.txtSoort->text(), QStringLiteral("Cafe"));
  EXPECT_EQ(FFrame.txtTerras->text(), QStringLiteral("Geen terras aanwezig"));
  EXPECT_EQ(FFrame.lblAantalBetrokkenen->text(), QStringLiteral("Aantal betrokkenen"));
  EXPECT_EQ(Kleur(FFrame.txtHandelsnaam), TsfmDigDossierParent::kLiveColor);
  EXPECT_TRUE(FFrame.chkToonAanvraagInfo->isHidden());
  EXPECT_TRUE(FFrame.chkToonAanvraagInfoVergunning->isHidden());
  EXPECT_TRUE(FFrame.txtOverzichtOpschorting->isHidden());

  struct Case {
    const char* Mobiel;
    const char* Telefoon;
    // The separator appears only when both numbers have content. A telephone number of one blank
    // is not treated as empty either: "06-1" and " " give "06-1 " with the blank kept, where an
    // empty one gives "06-1".
    const char* Nummer;
  } nummers[] = {{"06-1", "", "06-1"}, {"", "010-2", "010-2"}, {"06-1", " ", "06-1 "}};
  for (const Case& c : nummers) {
    Exec(QStringLiteral("update bedrijf set mobielnummer = '%1', telefoonnummer = '%2', straatnummer = 4, straat = "
                        "'Plein 4' where bedrijfid = %3")
             .arg(QLatin1String(c.Mobiel), QLatin1String(c.Telefoon))
             .arg(FBedrijf));
    // Refreshing the page is enough to read the changed row; the dossier is not started again.
    FFrame.UpdateUIOverzicht();
    EXPECT_EQ(FFrame.txtNummer->text(), QString::fromLatin1(c.Nummer));
    EXPECT_EQ(FFrame.txtStraat->text(), QStringLiteral("Plein 4"));
  }
  Exec(QStringLiteral("insert into terras (terrasid, bedrijfnr, nummer) values (1, %1, 1)").arg(FBedrijf));
  FFrame.UpdateUIOverzicht();
  EXPECT_EQ(FFrame.txtTerras->text(), QStringLiteral("Terras aanwezig"));
}

// The external case system wins when both couplings are on, as the last case shows. The settings
// change after the dossier has started, so the caption has to be worked out at each refresh and
// not just once at the start.
TEST_F(BedrijfOverzichtTest, TheCountLabelFollowsTheCouplings) {
  struct Case {
    const char* FrontOffice;
    const char* Zsdms;
    const char* Caption;
  } cases[] = {{"nee", "nee", "Aantal betrokkenen"},
               {"ja", "nee", "Nummer Front Office"},
               {"nee", "ja", "Extern Zaaksysteem"},
               {"ja", "ja", "Extern Zaaksysteem"}};
  StartBedrijf(FFrame);
  for (const Case& c : cases) {
    SetSetting(QStringLiteral("front_office_koppeling"), QString::fromLatin1(c.FrontOffice));
    SetSetting(QStringLiteral("zsdms_service_aan"), QString::fromLatin1(c.Zsdms));
    FFrame.UpdateUIOverzicht();
    EXPECT_EQ(FFrame.lblAantalBetrokkenen->text(), QString::fromLatin1(c.Caption));
  }
}

// The label prints only the day, but the comparison includes the time: on the same date 09:00
// still shows the suspension and 08:59 no longer does. Both expectations hold only while the
// application's clock stands at about nine that morning.
TEST_F(BedrijfOverzichtTest, ASuspensionShowsUntilItsDay) {
  Exec(QStringLiteral("update proces set opschorting = '2024-03-15 09:00' where procesid = %1").arg(FProces));
  StartBedrijf(FFrame);
  EXPECT_FALSE(FFrame.txtOverzichtOpschorting->isHidden());
  EXPECT_EQ(FFrame.txtOverzichtOpschorting->text(), QStringLiteral("Opschorting tot 15-03-2024"));
  EXPECT_EQ(FFrame.txtOverzichtOpschorting->palette().color(QPalette::WindowText), QColor(Qt::red));
  Exec(QStringLiteral("update proces set opschorting = '2024-03-15 08:59' where procesid = %1").arg(FProces));
  FFrame.UpdateUIOverzicht();
  EXPECT_TRUE(FFrame.txtOverzichtOpschorting->isHidden());
}

// Status 1 on bt1 enables the box and status 0 disables it. The official's name is filled in
// either way, so a user who may only look still sees who handles the dossier.
TEST_F(BedrijfOverzichtTest, TheHandlingOfficialNeedsFullRightOnTheOverview) {
  StartBedrijf(FFrame);
  for (const int status : {1, 0}) {
    Recht(QStringLiteral("bt1"), status);
    FFrame.UpdateUIOverzicht();
    EXPECT_EQ(FFrame.cbxGebruiker->isEnabled(), status == 1);
    EXPECT_EQ(FFrame.cbxGebruiker->currentText(), QStringLiteral("Beheerder"));
  }
}

// A checked box means live data and an unchecked one the snapshot. The two boxes, one on each
// overview page, must stay equal whichever is clicked. The kind of business has no part in the
// snapshot row made here: live it comes from subjectsoort, "Cafe", and in the snapshot view from
// org_subjectsoort, "Bar".
TEST_F(BedrijfOverzichtTest, TheApplicationViewSwitchesBetweenLiveAndSnapshot) {
  MaakSnapshot(QStringLiteral("Oud & Nieuw"));
  Exec(QStringLiteral("update subject set subjectsoort = 'Cafe', org_subjectsoort = 'Bar' where subjectid = %1")
           .arg(FSubject));
  ZavDatabase->CommitRetaining();
  StartBedrijf(FFrame);
  EXPECT_EQ(FFrame.Ges_BedrijfID(), 77);
  EXPECT_FALSE(FFrame.chkToonAanvraagInfo->isHidden());
  EXPECT_TRUE(FFrame.chkToonAanvraagInfo->isChecked());
  EXPECT_TRUE(FFrame.chkToonAanvraagInfoVergunning->isChecked());
  EXPECT_EQ(FFrame.txtHandelsnaam->text(), QStringLiteral("A & B"));
  // Starting the dossier writes to the subject as well: with a current snapshot present,
  // isinaanvraag must be 1, and the check reads it as committed data.
  EXPECT_EQ(CommittedInt(QStringLiteral("select isinaanvraag from subject where subjectid = %1").arg(FSubject)), 1);

  // A click on one box sets the other and shows the snapshot.
  FFrame.chkToonAanvraagInfoVergunning->click();
  EXPECT_FALSE(FFrame.chkToonAanvraagInfo->isChecked());
  EXPECT_EQ(FFrame.txtHandelsnaam->text(), QStringLiteral("Oud & Nieuw"));
  EXPECT_EQ(FFrame.txtSoort->text(), QStringLiteral("Bar"));
  EXPECT_EQ(Kleur(FFrame.txtHandelsnaam), TsfmDigDossierParent::kSnapshotColor);
  FFrame.chkToonAanvraagInfo->click();
  EXPECT_TRUE(FFrame.chkToonAanvraagInfoVergunning->isChecked());
  EXPECT_EQ(FFrame.txtHandelsnaam->text(), QStringLiteral("A & B"));
  EXPECT_EQ(Kleur(FFrame.txtHandelsnaam), TsfmDigDossierParent::kLiveColor);
}

// The same data as in the previous test, but overzicht_met_vergunning turns the starting state
// around: both boxes begin unchecked and the snapshot is what the user sees first.
TEST_F(BedrijfOverzichtTest, WithTheSettingAnApplicationOpensOnItsSnapshot) {
  MaakSnapshot(QStringLiteral("Oud"));
  SetSetting(QStringLiteral("overzicht_met_vergunning"), QStringLiteral("ja"));
  ZavDatabase->CommitRetaining();
  StartBedrijf(FFrame);
  EXPECT_FALSE(FFrame.chkToonAanvraagInfo->isChecked());
  EXPECT_FALSE(FFrame.chkToonAanvraagInfoVergunning->isChecked());
  EXPECT_FALSE(FFrame.Live());
  // With this setting the dossier opens on "Overzicht - vergunning", so the plain overview has to
  // be chosen before its labels can be checked.
  FFrame.tvMain->setCurrentItem(FFrame.FindNode(QStringLiteral("Overzicht")));
  EXPECT_EQ(FFrame.txtHandelsnaam->text(), QStringLiteral("Oud"));
  EXPECT_EQ(Kleur(FFrame.txtHandelsnaam), TsfmDigDossierParent::kSnapshotColor);
  const QString map = QDir(testsupport::BuildDir()).filePath(QStringLiteral("screenshots"));
  // The directory must exist before saving, because QPixmap::save does not create it and would
  // return false. The grab paints the frame without showing it on screen.
  QDir().mkpath(map);
  FFrame.resize(800, 360);
  EXPECT_TRUE(FFrame.grab().save(map + QStringLiteral("/dossier-overzicht-momentopname.png")));
}

// Which case supplies the key depends on the state of the dossier. Without an application it is
// the later of the two decided cases, "NIEUW" of 2023-06-01 rather than "OUD" of 2023-01-01, even
// though newer undecided ones exist. With an application it is the undecided case with the highest
// id, "OPEN4" rather than "OPEN3".
TEST_F(BedrijfOverzichtTest, AnExternalKeyReplacesTheCount) {
  Exec(QStringLiteral("insert into zaak (zaakid, subjectnr, besluitdd, externezaaksleutel) values (1, %1, '2023-01-01', "
                      "'OUD')")
           .arg(FSubject));
  Exec(QStringLiteral("insert into zaak (zaakid, subjectnr, besluitdd, externezaaksleutel) values (2, %1, '2023-06-01', "
                      "'NIEUW')")
           .arg(FSubject));
  Exec(QStringLiteral("insert into zaak (zaakid, subjectnr, externezaaksleutel) values (3, %1, 'OPEN3')").arg(FSubject));
  Exec(QStringLiteral("insert into zaak (zaakid, subjectnr, externezaaksleutel) values (4, %1, 'OPEN4')").arg(FSubject));
  SetSetting(QStringLiteral("front_office_koppeling"), QStringLiteral("ja"));
  ZavDatabase->CommitRetaining();
  modZavIniFile->ResetOntvangtExterneAanvragen();
  // The keys below are expected only while external applications are received, so the test stops
  // here if that is not the case.
  ASSERT_TRUE(modZavIniFile->OntvangtExterneAanvragen());
  StartBedrijf(FFrame);
  EXPECT_EQ(FFrame.txtAantalBetrokkenen->text(), QStringLiteral("NIEUW"));
  MaakSnapshot(QStringLiteral("Oud"));
  // The snapshot arrives while the dossier is open. The frame has to look for it again before the
  // refresh, or it would go on choosing the key as if there were no application.
  FFrame.CheckToonVraagInfo();
  FFrame.UpdateUIOverzicht();
  EXPECT_EQ(FFrame.txtAantalBetrokkenen->text(), QStringLiteral("OPEN4"));
}

// Goes through three attempts on the same data: refused by the user, failed in the database, and
// carried out. After each of the first two the box must show the old official again and the tables
// must be unchanged, so that the next attempt starts from the same situation.
TEST_F(BedrijfOverzichtTest, HandingOverAsksAndWritesEverythingOrNothing) {
  Exec(QStringLiteral("insert into gebruiker (gebruikerid, naam) values (8, 'D''Hondt')"));
  const int tweede = AddProces(FSubject, 4);
  const int derde = AddProces(FSubject, 3);
  Exec(QStringLiteral("insert into zaak (zaakid, subjectnr, procesnr, gebruikernr) values (5, %1, %2, 1)")
           .arg(FSubject)
           .arg(FProces));
  Exec(QStringLiteral("update proces set zaaknr = 5 where procesid = %1").arg(FProces));
  // The second connection used below can only see and update the process once it is committed.
  ZavDatabase->CommitRetaining();
  StartBedrijf(FFrame);
  const int beheerder = FFrame.cbxGebruiker->currentIndex();
  const int hondt = FFrame.cbxGebruiker->findText(QStringLiteral("D'Hondt"));
  ASSERT_GE(hondt, 0);

  // No: the name goes back, nothing is written.
  FNotes->Answer(mrNo);
  FFrame.cbxGebruiker->setCurrentIndex(hondt);
  // Setting the index from code does not ask anything by itself, so the test calls the handler
  // that a user's choice would reach. The second attempt confirms this by expecting exactly one
  // new message.
  FFrame.cbxGebruikerChange();
  EXPECT_EQ(FNotes->Messages.last().Text, QStringLiteral("Weet u zeker dat u alle processen wilt overdragen aan D'Hondt?"));
  EXPECT_EQ(FFrame.cbxGebruiker->currentIndex(), beheerder);
  EXPECT_EQ(Count(QStringLiteral("select count(*) from proces where gebruikernr = 8")), 0);

  // Another user holds the second process: nothing is handed over.
  auto b = FDb->Connect(QStringLiteral("B"));
  // The update is left uncommitted, so connection B keeps hold of this row and the handing over
  // runs into a conflict on the second of the three processes.
  b->ExecuteSQLStatement(QStringLiteral("update proces set opschorting = null where procesid = %1").arg(tweede));
  const int voor = FNotes->Messages.size();
  FFrame.cbxGebruiker->setCurrentIndex(hondt);
  EXPECT_ANY_THROW(FFrame.cbxGebruikerChange());
  EXPECT_EQ(FNotes->Messages.size(), voor + 1);
  EXPECT_EQ(FFrame.cbxGebruiker->currentIndex(), beheerder);
  EXPECT_EQ(FFrame.OldGebruikerItemIndex(), beheerder);
  // A count of 0 shows that no process keeps the new official, not even one that could be written
  // before the conflict; the case also stays with user 1.
  EXPECT_EQ(Count(QStringLiteral("select count(*) from proces where gebruikernr = 8")), 0);
  EXPECT_EQ(Int(QStringLiteral("select gebruikernr from zaak where zaakid = 5")), 1);
  // Releases the row. Without the rollback the third attempt would meet the same conflict.
  b->Rollback();
  b->DisConnect();

  // Yes: every process, the running case and the subject's owner, committed.
  FFrame.cbxGebruiker->setCurrentIndex(hondt);
  FFrame.cbxGebruikerChange();
  EXPECT_EQ(FFrame.OldGebruikerItemIndex(), hondt);
  // Reads committed data, so the change must have been committed by the handler and not just be
  // pending in its own transaction.
  EXPECT_EQ(CommittedInt(QStringLiteral("select count(*) from proces where gebruikernr = 8 and procesid in (%1, %2, %3)")
                             .arg(FProces)
                             .arg(tweede)
                             .arg(derde)),
            3);
  EXPECT_EQ(CommittedInt(QStringLiteral("select gebruikernr from zaak where zaakid = 5")), 8);
  // A reload fills the box without asking.
  const int vragen = FNotes->Messages.size();
  // Refilling the box during a refresh also changes its index. That must not be taken for a choice
  // by the user, so the number of messages stays the same.
  FFrame.UpdateUIOverzicht();
  EXPECT_EQ(FFrame.cbxGebruiker->currentText(), QStringLiteral("D'Hondt"));
  EXPECT_EQ(FNotes->Messages.size(), vragen);
}

// While isinaanvraag is 1 the subject's own columns hold the requested situation and the org_
// columns the permitted one: naam "Nieuw" goes to the application panel and org_naam "Oud" to the
// permitted side, in the snapshot colour.
TEST_F(BedrijfOverzichtTest, ThePermitOverviewShowsTheApplicationBesideThePermittedSituation) {
  Exec(QStringLiteral("update subject set isinaanvraag = 1, naam = 'Nieuw', straat = 'Laan 1', org_naam = 'Oud' where "
                      "subjectid = %1")
           .arg(FSubject));
  Exec(QStringLiteral("insert into step (stepid, code) values (10, 's10')"));
  Exec(QStringLiteral("insert into edge (edgeid, procestypenr, code, startstepnr, endstepnr) values (1, 1, 'start', "
                      "null, 10)"));
  Exec(QStringLiteral("insert into edge (edgeid, procestypenr, code, startstepnr, endstepnr) values (2, 1, 'verder', "
                      "10, 10)"));
  const int gestart = AddProces(FSubject, 4);
  // The two processes stand at different points: this one's state is on edge 2, which leaves from
  // step 10, and the other's is on edge 1, which has no starting step. The list of permits below
  // is expected to hold just one entry for the two.
  Exec(QStringLiteral("insert into state (stateid, procesnr, edgenr, entity) values (1, %1, 2, %2)").arg(FProces).arg(FSubject));
  Exec(QStringLiteral("insert into state (stateid, procesnr, edgenr, entity) values (2, %1, 1, %2)").arg(gestart).arg(FSubject));
  SetSetting(QStringLiteral("overzicht_met_vergunning"), QStringLiteral("ja"));
  StartBedrijf(FFrame);
  ASSERT_EQ(FFrame.ActivePagina(), FFrame.tabOverzichtVergunning);
  EXPECT_FALSE(FFrame.pnlAanvraag->isHidden());
  EXPECT_EQ(FFrame.lblAanvraagNaam->text(), QStringLiteral("Nieuw"));
  EXPECT_EQ(FFrame.lblAanvraagStraat->text(), QStringLiteral("Laan 1"));
  EXPECT_EQ(FFrame.lblVergundNaam->text(), QStringLiteral("Oud"));
  EXPECT_EQ(Kleur(FFrame.lblVergundNaam), TsfmDigDossierParent::kSnapshotColor);
  ASSERT_EQ(FFrame.lstvVergunningen->topLevelItemCount(), 1);
  EXPECT_EQ(FFrame.lstvVergunningen->topLevelItem(0)->text(0), QStringLiteral("Drank en Horeca"));
  // The second list made is the one checked for this page. It must come without its button panel,
  // and "live" means that its last load was asked for without history.
  ASSERT_EQ(Lijsten().size(), 2);
  EXPECT_FALSE(Lijsten()[1]->ButtonPanel);
  EXPECT_EQ(Lijsten()[1]->Loads.last(), QStringLiteral("live"));
  const QString map = QDir(testsupport::BuildDir()).filePath(QStringLiteral("screenshots"));
  QDir().mkpath(map);
  FFrame.resize(800, 360);
  EXPECT_TRUE(FFrame.grab().save(map + QStringLiteral("/dossier-overzicht-vergunning.png")));

  Exec(QStringLiteral("update subject set isinaanvraag = 0 where subjectid = %1").arg(FSubject));
  // With the application gone, a refresh of this page alone must hide the panel and return the
  // permitted name to the live colour.
  FFrame.UpdateUIOverzichtVergunning();
  EXPECT_TRUE(FFrame.pnlAanvraag->isHidden());
  EXPECT_EQ(Kleur(FFrame.lblVergundNaam), TsfmDigDossierParent::kLiveColor);
}

TEST_F(BedrijfOverzichtTest, TheRemarksAreSavedOnceLoadedAndShownAsStored) {
  // Inside an SQL literal two apostrophes stand for one, so the four written here are stored as
  // two: it''s. The editor must show that as it's.
  Exec(QStringLiteral("insert into aantekening (aantekeningid, subjectnr, naam, aantekening) values (1, %1, 'bijzonderheden', 'it''''s')").arg(FSubject));
  StartBedrijf(FFrame);
  // The step frame's refresh shows the stored text with one apostrophe.
  FFrame.UpdateUI();
  EXPECT_EQ(FFrame.memBijzonderheden->toPlainText(), QStringLiteral("it's"));
}

}  // namespace
