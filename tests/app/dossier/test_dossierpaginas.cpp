// The company dossier's pages: the company with its addresses and remarks,
// rooms, hours, police team, Bibob records, snapshots and owners, live in
// black and from a snapshot in teal.
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTimer>
#include <QTreeWidget>

#include "EditBedrijfFixture.h"
#include "TestSupport.h"
#include "dmHistory.h"
#include "fmDigDossier.h"
#include "fmPandeigenaar.h"
#include "uAPVInfo.h"
#include "uCompat.h"
#include "uExceptions.h"
#include "qvdblib.h"
#include "uOpener.h"
#include "uZavDatabase.h"

// The frame starts on the live company. A test inserts its rows, then refreshes one page through
// its UpdateUI method or SetActivePagina and reads the widgets; SetGes_BedrijfID turns the same
// pages to a snapshot.
class DossierPaginasTest : public EditBedrijfTest {
 protected:
  void SetUp() override {
    EditBedrijfTest::SetUp();
    FHistory = std::make_unique<TAppModules>(TAppModules::amHistory);
    for (const char* code : {"bt3", "bt7", "bt17", "bt20", "bt23"})
      Exec(QStringLiteral("insert into gebruikerrechten values (1, '%1', 1)").arg(QLatin1String(code)));
    // AddCompany returns the subject and fills FBedrijf with the company's id, which the frame and
    // most inserts below need.
    FSubject = AddCompany(QStringLiteral("A & B"), FBedrijf);
    FProces = AddProces(FSubject, 1);
    // The rows become permanent while the transaction stays open, so a rollback inside a test
    // cannot take them away.
    ZavDatabase->CommitRetaining();
    FFrame.SetProcesID(FProces);
    FFrame.SetSubjectID(FSubject);
    FFrame.SetBedrijfID(FBedrijf);
  }
  // The history module goes before the base fixture is taken down, the reverse of SetUp.
  void TearDown() override {
    FHistory.reset();
    EditBedrijfTest::TearDown();
  }
  // QTableWidget gives a null item for a cell that was never set; that reads as empty text here,
  // so a blank cell and an unset one compare alike.
  static QString Cel(const QTableWidget* grid, int row, int col) {
    const QTableWidgetItem* item = grid->item(row, col);
    return item ? item->text() : QString();
  }
  // A label draws its text in the WindowText role, so this is the colour that tells live from
  // snapshot.
  QColor Kleur(const QWidget* w) const { return w->palette().color(QPalette::WindowText); }

  int FSubject = -1;
  int FBedrijf = -1;
  int FProces = -1;
  std::unique_ptr<TAppModules> FHistory;
  // Destroyed with the fixture object, so after TearDown has released FHistory.
  TsfmBedrijfOverzicht FFrame;
};

TEST_F(DossierPaginasTest, TheCompanyPageShowsAddressesFormsAndTheFavourite) {
  Exec(QStringLiteral("insert into ondernemingsvorm values (6, 'Paracommerciele instelling')"));
  // Street number 0 and legal form 99, which has no row, are there for their edge cases;
  // pref_adres 1 points to the second address tab.
  Exec(QStringLiteral("update bedrijf set straatnaam = 'Plein', straatletter = 'a', straatnummer = 0, postcodecijfer = "
                      "'1234', postcodeletter = 'AB', plaats = 'Delft & Co', pref_adres = 1, ondernemingsvormnr = 6, "
                      "rechtsvormnr = 99, kvkinschrijfdatum = '2020-02-01' where bedrijfid = %1")
           .arg(FBedrijf));
  Exec(QStringLiteral("update subject set stadsdeelnr = 1 where subjectid = %1").arg(FSubject));
  FFrame.UpdateUIBedrijf();
  EXPECT_EQ(FFrame.lblHandelsnaam->text(), QStringLiteral("A & B"));
  // A street number of 0 is left out, while the letter stays.
  EXPECT_EQ(FFrame.lblAdres[0][0]->text(), QStringLiteral("Plein a"));
  EXPECT_EQ(FFrame.lblAdres[0][1]->text(), QStringLiteral("1234 AB (Gemeente)"));
  EXPECT_EQ(FFrame.lblAdres[0][2]->text(), QStringLiteral("Delft & Co  (Centrum)"));
  // The stored description has no diaeresis and starts with a capital; the page shows its own
  // spelling.
  EXPECT_EQ(FFrame.lblOndernemingsvorm->text(), QStringLiteral("paracommerciële instelling"));
  // A number without a matching row reads "onbekend"; a NULL business form, further down, leaves
  // its label empty.
  EXPECT_EQ(FFrame.lblRechtsvorm->text(), QStringLiteral("onbekend"));
  EXPECT_EQ(FFrame.lblOndernemingstype->text(), QString());
  EXPECT_EQ(FFrame.lblKvkDatum->text(), QStringLiteral("01-02-2020"));
  // The favourite gets the asterisk and is also the tab that opens.
  EXPECT_EQ(FFrame.pgcAdres->tabText(1), QStringLiteral("Postadres *"));
  EXPECT_EQ(FFrame.pgcAdres->currentIndex(), 1);
  EXPECT_EQ(Kleur(FFrame.lblKadaster), TsfmDigDossierParent::kLiveColor);

  struct Case {
    const char* gebied;
    const char* postcode;
  };
  Exec(QStringLiteral("insert into gebied (gebiedid, beschrijving) values (2, 'standaard')"));
  Exec(QStringLiteral("insert into gebied (gebiedid, beschrijving) values (3, null)"));
  Exec(QStringLiteral("update bedrijf set ondernemingsvormnr = null where bedrijfid = %1").arg(FBedrijf));
  // The area named "standaard" adds nothing to the postcode, whereas an area without a description
  // is reported as "geen gebied".
  for (const Case& c : {Case{"2", "1234 AB"}, Case{"3", "1234 AB (geen gebied)"}}) {
    Exec(QStringLiteral("update subject set gebiednr = %1 where subjectid = %2").arg(QLatin1String(c.gebied)).arg(FSubject));
    FFrame.UpdateUIBedrijf();
    EXPECT_EQ(FFrame.lblAdres[0][1]->text(), QString::fromUtf8(c.postcode));
    EXPECT_EQ(FFrame.lblOndernemingsvorm->text(), QString());
  }

  // The favourite chosen here is written into the open transaction.
  FFrame.pgcAdres->setCurrentIndex(2);
  FFrame.mnuPrefAdresClick();
  EXPECT_EQ(Int(QStringLiteral("select pref_adres from bedrijf where bedrijfid = %1").arg(FBedrijf)), 2);
  EXPECT_EQ(FFrame.pgcAdres->tabText(2), QStringLiteral("Postbus *"));

  // A snapshot shows in teal with its own descriptions.
  Exec(QStringLiteral("insert into ges_bedrijf (ges_bedrijfid, bedrijfnr, naam, rechtsvorm, ondernemingsvorm) values "
                      "(9, %1, 'Oud', 'BV', 'commerciele horecaonderneming')")
           .arg(FBedrijf));
  FFrame.SetGes_BedrijfID(9);
  FFrame.UpdateUIBedrijf();
  EXPECT_EQ(FFrame.lblHandelsnaam->text(), QStringLiteral("Oud"));
  EXPECT_EQ(FFrame.lblRechtsvorm->text(), QStringLiteral("BV"));
  // Descriptions from a snapshot are respelled as well, here even shortened from
  // "horecaonderneming" to "onderneming".
  EXPECT_EQ(FFrame.lblOndernemingsvorm->text(), QStringLiteral("commerciële onderneming"));
  EXPECT_EQ(Kleur(FFrame.lblKadaster), TsfmDigDossierParent::kSnapshotColor);
  EXPECT_EQ(FFrame.pgcAdres->tabText(0), QStringLiteral("Bedrijfsadres *"));
}

TEST_F(DossierPaginasTest, RemarksAreShownSingleAndSavedOnLeavingTheMemo) {
  // The text goes in with its apostrophe doubled, and the memo has to show it single.
  modDataParent->InsertAantekening(FSubject, Now(), QStringLiteral("Beheerder"), QStringLiteral("bijzonderheden"),
                                   QStringLiteral("D''Hondt"));
  FFrame.UpdateUIBedrijf();
  EXPECT_EQ(FFrame.memBijzonderheden->toPlainText(), QStringLiteral("D'Hondt"));
  EXPECT_FALSE(FFrame.memBijzonderheden->isReadOnly());
  FFrame.memBijzonderheden->setPlainText(QStringLiteral("O'Neill"));
  // The handler is called directly, since no focus moves in this test; it is what writes the
  // memo's text.
  FFrame.memBijzonderhedenExit();
  // UndoubleQuotes makes the comparison independent of whether the stored text still has its
  // quotes doubled.
  EXPECT_EQ(UndoubleQuotes(modDataParent->GetBijzonderheden(FSubject)), QStringLiteral("O'Neill"));
}

TEST_F(DossierPaginasTest, RoomsShowTheirSurfacesAndTheTotalInWholeSquareMetres) {
  // Surfaces are stored in hundredths of a square metre and heights in centimetres: 1250 is 12.5
  // m² and 260 is 2.6 m.
  Exec(QStringLiteral("insert into lokaliteit (lokaliteitid, bedrijfnr, nummer, beschrijving, oppervlakte, hoogte, art46) "
                      "values (1, %1, 1, 'Zaal', 1250, 260, 1)")
           .arg(FBedrijf));
  Exec(QStringLiteral("insert into lokaliteit (lokaliteitid, bedrijfnr, nummer, beschrijving, oppervlakte, hoogte) "
                      "values (2, %1, 2, 'Bar', 999, null)")
           .arg(FBedrijf));
  Exec(QStringLiteral("insert into lokaliteit (lokaliteitid, bedrijfnr, nummer, beschrijving) values (3, %1, 3, 'Gang')")
           .arg(FBedrijf));
  FFrame.UpdateUILokaliteiten();
  // Three rooms and the total row.
  ASSERT_EQ(FFrame.sgrdOppervlakte->rowCount(), 4);
  EXPECT_EQ(Cel(FFrame.sgrdOppervlakte, 0, 1), QStringLiteral("12.5 m² (art. 46)"));
  EXPECT_EQ(Cel(FFrame.sgrdOppervlakte, 0, 2), QStringLiteral("2.6 m"));
  EXPECT_EQ(Cel(FFrame.sgrdOppervlakte, 1, 1), QStringLiteral("9.99 m²"));
  EXPECT_EQ(Cel(FFrame.sgrdOppervlakte, 1, 2), QStringLiteral("0 m"));
  // A room without a surface gets a text of its own, with a plain 2 instead of the superscript.
  EXPECT_EQ(Cel(FFrame.sgrdOppervlakte, 2, 1), QStringLiteral("0 m2"));
  EXPECT_EQ(Cel(FFrame.sgrdOppervlakte, 3, 0), QStringLiteral("Totaal"));
  // The surfaces are added before the fraction is dropped: 1250 + 999 = 2249, so 22. Cutting each
  // room first would give 12 + 9 = 21.
  EXPECT_EQ(Cel(FFrame.sgrdOppervlakte, 3, 1), QStringLiteral("22 m²"));
}

TEST_F(DossierPaginasTest, ADoubleClickOnARoomShowsItsByLawFields) {
  Exec(QStringLiteral("insert into lokaliteit (lokaliteitid, bedrijfnr, nummer, beschrijving) values (7, %1, 1, 'Zaal')")
           .arg(FBedrijf));
  Exec(QStringLiteral("insert into lokaliteit (lokaliteitid, bedrijfnr, nummer, beschrijving) values (8, %1, 2, 'Bar')")
           .arg(FBedrijf));
  // A bye-law field that is not visible, so the first double click has nothing to show.
  Exec(QStringLiteral("insert into sh_lokaliteit (sh_lokaliteitid, naam, zichtbaar) values (1, 'Capaciteit', 0)"));
  FFrame.UpdateUILokaliteiten();
  TfrmAPVInfo window;
  // The frame reaches the window through this global. It points to a local object, so it has to be
  // cleared before the test ends.
  frmAPVInfo = &window;
  // Closes the window that shows modally and notes what it was given.
  QStringList gezien;
  // The timer is queued before the double click because a modal window blocks the call until it
  // closes; the window's own event loop then runs the timer, which notes the contents and closes
  // it. Without that the test would hang.
  auto dubbelklik = [&](int rij) {
    QTimer::singleShot(0, [&] {
      if (auto* d = qobject_cast<TfrmAPVInfo*>(QApplication::activeModalWidget())) {
        gezien << Fmt(QStringLiteral("%s %s %d"), d->windowTitle(), d->TableName(), d->RelevantID());
        d->done(mrOk);
      }
    });
    FFrame.sgrdOppervlakteDblClick(rij);
    // When no window opened, the timer is still waiting. It runs here, finds no modal window and
    // notes nothing, so it cannot interfere with the next double click.
    QCoreApplication::processEvents();
  };
  // Without visible bye-law fields nothing opens.
  dubbelklik(0);
  EXPECT_TRUE(gezien.isEmpty());
  Exec(QStringLiteral("update sh_lokaliteit set zichtbaar = 1"));
  dubbelklik(1);
  dubbelklik(0);
  dubbelklik(2);  // the total row: the last room
  // The total row passes its own caption, "Totaal", but the id of the last room, 8.
  EXPECT_EQ(gezien, (QStringList{QStringLiteral("Lokaliteit Bar LOKALITEIT 8"), QStringLiteral("Lokaliteit Zaal LOKALITEIT 7"),
                                 QStringLiteral("Lokaliteit Totaal LOKALITEIT 8")}));
  frmAPVInfo = nullptr;
}

TEST_F(DossierPaginasTest, GamingMachinesLiveAndFromASnapshot) {
  Exec(QStringLiteral("insert into exploitant (exploitantid, naam, exploitatienummer) values (40, 'Speelhal BV', 'EX-9')"));
  // The machine's own number is empty, so the operator's EX-9 is shown in its place; the second
  // machine has R-2 and keeps it. The third has no operator and stays blank.
  Exec(QStringLiteral("insert into speelauto (speelautoid, bedrijfnr, exploitantnr, speelautotypenr, serienummer, kleur, "
                      "regnummerexpvergunning, datumexpvergunning) values (1, %1, 40, 1, 'S1', 'rood', '', '2025-06-30')")
           .arg(FBedrijf));
  Exec(QStringLiteral("insert into speelauto (speelautoid, bedrijfnr, exploitantnr, speelautotypenr, serienummer, kleur, "
                      "regnummerexpvergunning) values (2, %1, 40, 2, 'S2', 'blauw', 'R-2')")
           .arg(FBedrijf));
  Exec(QStringLiteral("insert into speelauto (speelautoid, bedrijfnr, speelautotypenr, serienummer) values (3, %1, 3, 'S3')")
           .arg(FBedrijf));
  // Making the page active also fills it; no separate update is needed.
  FFrame.SetActivePagina(FFrame.tabAutomaten);
  EXPECT_EQ(TreeRows(FFrame.lstvAutomaten),
            (QStringList{QStringLiteral("Kansspeelautomaat|rood|Speelhal BV|S1|EX-9|30-06-2025|1"),
                         QStringLiteral("Behendigheidsautomaat|blauw|Speelhal BV|S2|R-2|onbekend|2"),
                         QStringLiteral("meerspeler|||S3||onbekend|3")}));
  const QTreeWidgetItem* eerste = FFrame.lstvAutomaten->topLevelItem(0);
  // The first column carries a number next to its text: 0 for type 1 and 1 for type 2.
  EXPECT_EQ(eerste->data(0, Qt::UserRole).toInt(), 0);
  EXPECT_EQ(FFrame.lstvAutomaten->topLevelItem(1)->data(0, Qt::UserRole).toInt(), 1);
  EXPECT_EQ(eerste->foreground(0).color(), TsfmDigDossierParent::kLiveColor);

  // A snapshot keeps texts; a machine without its own number shows none.
  Exec(QStringLiteral("insert into ges_bedrijf (ges_bedrijfid, bedrijfnr, naam) values (9, %1, 'Oud')").arg(FBedrijf));
  // The type is stored as text here and recognised regardless of case; a text that is neither of
  // the two known ones, such as "flipper", reads "meerspeler".
  Exec(QStringLiteral("insert into ges_speelauto (ges_speelautoid, ges_bedrijfnr, speelautotype, exploitant, "
                      "regnummerexpvergunning) values (21, 9, 'KANSSPEELAUTOMAAT', 'Speelhal BV', 'R-1')"));
  Exec(QStringLiteral("insert into ges_speelauto (ges_speelautoid, ges_bedrijfnr, speelautotype, exploitant) values (22, 9, "
                      "'behendigheidsautomaat', 'Speelhal BV')"));
  Exec(QStringLiteral("insert into ges_speelauto (ges_speelautoid, ges_bedrijfnr, speelautotype) values (23, 9, 'flipper')"));
  FFrame.SetGes_BedrijfID(9);
  // The page is refreshed explicitly after the switch to the snapshot.
  FFrame.UpdateUIAutomaten();
  EXPECT_EQ(TreeRows(FFrame.lstvAutomaten),
            (QStringList{QStringLiteral("Kansspeelautomaat||Speelhal BV||R-1|onbekend|21"),
                         QStringLiteral("Behendigheidsautomaat||Speelhal BV|||onbekend|22"),
                         QStringLiteral("meerspeler|||||onbekend|23")}));
  EXPECT_EQ(FFrame.lstvAutomaten->topLevelItem(0)->foreground(0).color(), TsfmDigDossierParent::kSnapshotColor);
}

TEST_F(DossierPaginasTest, HoursShowMondayToSundayAndLeaveEmptyPeriodsBlank) {
  // Days are numbered from Sunday as 1, while the grid starts on Monday: day 2 lands in row 0 and
  // day 1 in row 6. A period from 00:00 to 00:00 counts as empty.
  Exec(QStringLiteral("insert into bedrijfoptijden values (1, %1, 2, '08:00', '23:00', '00:00', '00:00', 0)").arg(FBedrijf));
  Exec(QStringLiteral("insert into bedrijfoptijden values (2, %1, 1, '12:00', '18:00', '00:00', '00:00', 1)").arg(FBedrijf));
  FFrame.UpdateUIOpeningstijden();
  // Day names are padded to nine characters.
  EXPECT_EQ(Cel(FFrame.sgrdOpeningstijden, 0, 0), QStringLiteral("Maandag  "));
  EXPECT_EQ(Cel(FFrame.sgrdOpeningstijden, 0, 1), QStringLiteral("08:00"));
  EXPECT_EQ(Cel(FFrame.sgrdOpeningstijden, 0, 3), QString());
  EXPECT_EQ(Cel(FFrame.sgrdOpeningstijden, 6, 0), QStringLiteral("Zondag   "));
  EXPECT_EQ(Cel(FFrame.sgrdOpeningstijden, 6, 2), QStringLiteral("18:00"));
  // The last value of the Sunday row, 1, brings up this label. The frame is never shown, so
  // isVisible would be false in any case; isHidden tells what the code set.
  EXPECT_FALSE(FFrame.lblKoopzondag->isHidden());

  Exec(QStringLiteral("insert into schenktijden (schenktijdenid, bedrijfnr, dag, van, tot, rondactiviteit) values (1, %1, "
                      "3, '00:00', '00:00', 0)")
           .arg(FBedrijf));
  FFrame.UpdateUISchenktijden();
  EXPECT_FALSE(FFrame.sgrdSchenktijden->isHidden());
  EXPECT_EQ(Cel(FFrame.sgrdSchenktijden, 1, 1), QString());
  // Hours around activities replace the grid by one sentence, built from the two words stored
  // here.
  Exec(QStringLiteral("update schenktijden set rondactiviteit = 1, vanvoor = 'een', totna = 'twee'"));
  FFrame.UpdateUISchenktijden();
  EXPECT_TRUE(FFrame.sgrdSchenktijden->isHidden());
  EXPECT_EQ(FFrame.lblSchenktijden->text(), QStringLiteral("Schenktijden rond activiteiten: Van een uur voor, tijdens en "
                                                           "tot twee uur na de hoofdactiviteit"));
}

TEST_F(DossierPaginasTest, PoliceTeamAndBibobRecords) {
  FFrame.UpdateUIPolitieteam();
  // Without a row in bedrijf_inst the default team is shown.
  EXPECT_EQ(FFrame.lblPolitie[0]->text(), QStringLiteral("Standaard"));
  Exec(QStringLiteral("insert into bedrijf_inst values (1, %1, %2, 1)").arg(FBedrijf).arg(kTeamZuid));
  FFrame.UpdateUIPolitieteam();
  EXPECT_EQ(FFrame.lblPolitie[0]->text(), QStringLiteral("Team Zuid"));

  QTemporaryDir map;
  const QString bestaand = map.filePath(QStringLiteral("besluit.docx"));
  // Opening for writing creates an empty file; the temporary QFile closes it again at the end of
  // the statement.
  QFile(bestaand).open(QIODevice::WriteOnly);
  Exec(QStringLiteral("insert into bibob values (1, %1, '2023-01-05', 'Advies', %2)")
           .arg(FBedrijf)
           .arg(apptest::Lit(bestaand)));
  // This file does not exist, and its path has a backslash that comes back as a slash in the
  // message.
  Exec(QStringLiteral("insert into bibob values (2, %1, '2023-02-05', 'Weg', 'map\\weg.docx')").arg(FBedrijf));
  FFrame.UpdateUIBibob();
  EXPECT_EQ(Cel(FFrame.sgrdBibob, 0, 0), QStringLiteral("05-01-2023"));
  // Has to exist before the double click: it records what would be opened.
  TOpenerRecorder opener;
  FFrame.sgrdBibobDblClick(0);
  // Asserted, because first() may not be called on an empty list.
  ASSERT_EQ(opener.Opened.size(), 1);
  EXPECT_EQ(opener.Opened.first(), bestaand);
  try {
    FFrame.sgrdBibobDblClick(1);
    ADD_FAILURE() << "no error";
  } catch (const Exception& e) {
    // The whole text is compared, spacing and carriage return included, so rewording the message
    // means changing this line too.
    EXPECT_EQ(e.Message(), QStringLiteral("Het word-bestand is 'weg.docx' niet gevonden!\rHet pad is'map/weg.docx'"));
  }
}

TEST_F(DossierPaginasTest, SnapshotsAreMadeAndDeletedWholeOrNotAtAll) {
  Exec(QStringLiteral("insert into lokaliteit (lokaliteitid, bedrijfnr, nummer, beschrijving) values (1, %1, 1, 'Zaal')")
           .arg(FBedrijf));
  // The room has to be committed, or the rollback after the failed snapshot would remove it as
  // well.
  ZavDatabase->CommitRetaining();
  FFrame.UpdateUIGeschiedenis();
  EXPECT_TRUE(FFrame.cmdMakeFoto->isEnabled());
  FFrame.cmdMakeFotoClick();
  EXPECT_EQ(CommittedInt(QStringLiteral("select count(*) from ges_bedrijf")), 1);
  EXPECT_EQ(CommittedInt(QStringLiteral("select count(*) from ges_lok")), 1);
  ASSERT_EQ(FFrame.lbxFotos->count(), 1);
  EXPECT_TRUE(FFrame.lbxHistorie->item(FFrame.lbxHistorie->count() - 1)->text().endsWith(
      QStringLiteral("Momentopname is gemaakt (Beheerder)")));

  // A snapshot that fails part way leaves neither its rows nor its line.
  Exec(QStringLiteral("create exception e_test 'geweigerd'"));
  // The exception is committed first because the trigger's body refers to it.
  ZavDatabase->CommitRetaining();
  // The trigger refuses inserts and deletes alike, so one trigger makes both the snapshot and its
  // removal fail half way.
  Exec(QStringLiteral("create trigger lok_weigert for ges_lok before insert or delete as begin exception e_test; end"));
  ZavDatabase->CommitRetaining();
  const int regels = Count(QStringLiteral("select count(*) from vlaghistorie"));
  // The error has to reach the caller, and what was written before the refusal has to be undone:
  // still one snapshot, and no extra history line.
  EXPECT_THROW(FFrame.cmdMakeFotoClick(), Exception);
  EXPECT_EQ(Count(QStringLiteral("select count(*) from ges_bedrijf")), 1);
  EXPECT_EQ(Count(QStringLiteral("select count(*) from vlaghistorie")), regels);

  // Deleting works on the selected snapshot, so a row is selected before each attempt.
  FFrame.lbxFotos->setCurrentRow(0);
  EXPECT_THROW(FFrame.cmdDeleteFotoClick(), Exception);
  EXPECT_EQ(Count(QStringLiteral("select count(*) from ges_bedrijf")), 1);
  EXPECT_EQ(Count(QStringLiteral("select count(*) from ges_lok")), 1);
  Exec(QStringLiteral("drop trigger lok_weigert"));
  // The removal of the trigger is committed so that the deletion below can go through.
  ZavDatabase->CommitRetaining();

  FFrame.lbxFotos->setCurrentRow(0);
  // The refusal holds for one question; the second attempt sets no answer and does delete.
  FNotes->Answer(mrNo);
  FFrame.cmdDeleteFotoClick();
  EXPECT_EQ(Count(QStringLiteral("select count(*) from ges_bedrijf")), 1);
  FFrame.lbxFotos->setCurrentRow(0);
  FFrame.cmdDeleteFotoClick();
  // Just the start is compared, up to the bracket after the company name.
  EXPECT_TRUE(FNotes->Messages.last().Text.startsWith(QStringLiteral("Weet u zeker dat u deze momentopname (A & B (")));
  EXPECT_EQ(CommittedInt(QStringLiteral("select count(*) from ges_bedrijf")), 0);
  EXPECT_EQ(FFrame.lbxFotos->count(), 0);
}

TEST_F(DossierPaginasTest, TheOwnerPageOffersOnlyAanpassen) {
  Exec(QStringLiteral("insert into pandeigenaar (pandeigenaarid, naam) values (1, 'Vastgoed')"));
  Exec(QStringLiteral("insert into bedrijfznpandeigenaar (bedrijfnr, pandeigenaarnr) values (%1, 1)").arg(FBedrijf));
  // The owner frame is filled by making its page active, and then offers editing but neither
  // adding nor deleting.
  FFrame.SetActivePagina(FFrame.tabPandeigenaar);
  EXPECT_EQ(FFrame.sfmPandeigenaar1->lbxPandeigenaars->count(), 1);
  EXPECT_FALSE(FFrame.sfmPandeigenaar1->cmdAddPandeigenaar->isEnabled());
  EXPECT_FALSE(FFrame.sfmPandeigenaar1->cmdDelPandeigenaar->isEnabled());
  EXPECT_TRUE(FFrame.sfmPandeigenaar1->cmdAltPandeigenaar->isEnabled());
}

TEST_F(DossierPaginasTest, PicturesOfTheDossierPages) {
  const QString map = QDir(testsupport::BuildDir()).filePath(QStringLiteral("screenshots"));
  // Saving a picture does not create missing folders.
  QDir().mkpath(map);
  Exec(QStringLiteral("update bedrijf set straat = 'Plein 3', straatnummer = 3, postcodecijfer = '1234', postcodeletter "
                      "= 'AB', plaats = 'Delft', kvknummer = '123456' where bedrijfid = %1")
           .arg(FBedrijf));
  // %1 occurs twice and a single arg replaces both, so the day serves as the key and as the
  // weekday.
  for (int dag = 1; dag <= 7; ++dag)
    Exec(QStringLiteral("insert into bedrijfoptijden values (%1, %2, %1, '10:00', '14:00', '17:00', '23:00', 0)")
             .arg(dag)
             .arg(FBedrijf));
  // A fixed size keeps the pictures comparable between runs.
  FFrame.resize(800, 420);
  for (const auto& [tab, naam] : {std::pair{FFrame.tabBedrijf, "dossier-bedrijf"},
                                  std::pair{FFrame.tabOpeningstijden, "dossier-openingstijden"}}) {
    FFrame.SetActivePagina(tab);
    // grab renders the frame without showing it on screen. The test checks that the file could be
    // written, not what is in the picture.
    EXPECT_TRUE(FFrame.grab().save(map + QStringLiteral("/") + QString::fromLatin1(naam) + QStringLiteral(".png")));
  }
}
