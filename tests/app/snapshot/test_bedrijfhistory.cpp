// The company snapshot window: the company panel, hours, premises, terraces,
// permits, persons, machines, penalty orders, extra information and
// documents, all from one snapshot of the history tests' company.
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QTabWidget>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTimer>

#include "DialogTestHelpers.h"
#include "SnapshotFixture.h"
#include "TestSupport.h"
#include "fmDigDossierParent.h"
#include "fmDocumentenLijst.h"
#include "uBedrijfHistory.h"
#include "uExceptions.h"
#include "uOpener.h"
#include "uShowTerras.h"
#include "uZavDatabase.h"

namespace {

using ht::Exec;
using ht::Lit;

// A cell that was never filled has no item at all and reads here as empty text, so a null pointer
// is not followed and such a cell compares equal to an empty one.
QString Cel(const QTableWidget* grid, int rij, int kolom) {
  const QTableWidgetItem* item = grid->item(rij, kolom);
  return item ? item->text() : QString();
}

// Takes the grid's own number of columns, so comparing a row with a list also fails when the grid
// has a column too many or too few.
QStringList Rij(const QTableWidget* grid, int rij) {
  QStringList cellen;
  for (int k = 0; k < grid->columnCount(); ++k) cellen << Cel(grid, rij, k);
  return cellen;
}

class BedrijfHistoryTest : public SnapshotTest {
 protected:
  QString S() const { return QString::number(FSnapshot); }
};

TEST_F(BedrijfHistoryTest, TheCaptionAndTheCompanyPanelComeFromTheSnapshot) {
  // Changes the snapshot's own row, and before the window loads: the district then has to appear
  // in brackets behind the town.
  Exec(QStringLiteral("update ges_bedrijf set stadsdeel = 'Centrum' where ges_bedrijfid = ") + S());
  // Made by hand rather than by Venster(), because the caption before the first UpdateUI is
  // checked as well.
  auto* venster = new TfrmBedrijfHistory(FOwner.get());
  EXPECT_EQ(venster->windowTitle(), QStringLiteral("Geschiedenis"));
  EXPECT_TRUE(venster->testAttribute(Qt::WA_DeleteOnClose));
  venster->SetSubjectID(FBedrijf.Subject);
  venster->SetGesBedrijfID(FSnapshot);
  venster->UpdateUI();
  EXPECT_EQ(venster->windowTitle(), QStringLiteral("Cafe 't Hoekje, momentopname van 15-03-2024"));
  EXPECT_EQ(venster->lblHandelsnaam->text(), QStringLiteral("Cafe 't Hoekje"));
  EXPECT_EQ(venster->lblRechtspersoon->text(), QStringLiteral("Hoekje's"));
  EXPECT_EQ(venster->lblContactpersoon->text(), QStringLiteral("J. d'Arc"));
  EXPECT_EQ(venster->lblAdres[0][2]->text(), QStringLiteral("'s-Hertogenbosch  (Centrum)"));
  EXPECT_EQ(venster->lblAdres[1][2]->text(), QStringLiteral("Vught"));
  EXPECT_EQ(venster->lblAdres[2][0]->text(), QStringLiteral("Postbus 1"));
  EXPECT_EQ(venster->lblKvkNummer->text(), QStringLiteral("12345678"));
  EXPECT_EQ(venster->lblKvkDatum->text(), QStringLiteral("01-02-2020"));
  EXPECT_EQ(venster->lblKadaster->text(), QStringLiteral("Kadaster 'A'"));
  EXPECT_EQ(venster->lblAdres[0][0]->palette().color(QPalette::WindowText), TsfmDigDossierParent::kSnapshotColor);
  // The fees are never shown here.
  EXPECT_FALSE(venster->PageControl->isTabVisible(venster->PageControl->indexOf(venster->tabLeges)));
  // Closing deletes the window.
  QPointer<TfrmBedrijfHistory> weg(venster);
  venster->show();
  venster->close();
  // With WA_DeleteOnClose, close() only posts the deletion. No event loop is running here, so the
  // posted event has to be sent by hand before the QPointer turns null. The window leaves its
  // parent as it dies, so FOwner does not delete it again.
  QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_TRUE(weg.isNull());
}

TEST_F(BedrijfHistoryTest, TheExternalKeyOfTheLastDecisionUpToTheSnapshot) {
  // The snapshot was taken on 15-03-2024. FO-1 and FO-2 were decided by then and FO-2 is the later
  // one, even with a time of 09:00 on the day itself; FO-3 of 01-04-2024 comes after it and must
  // not be chosen. The offsets 100 and 101 give the two extra rows keys of their own.
  const int zaak = FBedrijf.Zaken[0];
  Exec(QStringLiteral("insert into zaak (zaakid, subjectnr, besluitdd, externezaaksleutel) values (%1, %2, "
                      "'2024-03-15 09:00', 'FO-2')")
           .arg(zaak)
           .arg(FBedrijf.Subject));
  Exec(QStringLiteral("insert into zaak (zaakid, subjectnr, besluitdd, externezaaksleutel) values (%1, %2, "
                      "'2024-01-01', 'FO-1')")
           .arg(zaak + 100)
           .arg(FBedrijf.Subject));
  Exec(QStringLiteral("insert into zaak (zaakid, subjectnr, besluitdd, externezaaksleutel) values (%1, %2, "
                      "'2024-04-01', 'FO-3')")
           .arg(zaak + 101)
           .arg(FBedrijf.Subject));
  struct Case {
    const char* frontOffice;
    const char* zsdms;
    const char* caption;
    bool sleutel;
  };
  // Either setting is enough to show the number; the second alone decides the caption. With both
  // off the caption falls back to the front office one, and number and explanation stay empty.
  const Case cases[] = {
      {"ja", "nee", "Nummer Front Office", true},
      {"nee", "ja", "Extern Zaaksysteem", true},
      {"ja", "ja", "Extern Zaaksysteem", true},
      {"nee", "nee", "Nummer Front Office", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.frontOffice) + "/" + c.zsdms);
    SetSetting(QStringLiteral("front_office_koppeling"), QString::fromLatin1(c.frontOffice));
    SetSetting(QStringLiteral("zsdms_service_aan"), QString::fromLatin1(c.zsdms));
    // Has to follow the two settings and precede the new window, which is to work with this
    // round's values and not with an answer kept from the round before.
    modZavIniFile->ResetOntvangtExterneAanvragen();
    TfrmBedrijfHistory* venster = Venster();
    EXPECT_EQ(venster->lblExternNummerCaption->text(), QString::fromLatin1(c.caption));
    EXPECT_EQ(venster->lblExternNummer->text(), c.sleutel ? QStringLiteral("FO-2") : QString());
    EXPECT_EQ(venster->lblExternUitleg->text(),
              c.sleutel ? QStringLiteral("(bij laatste besluit d.d 15-03-2024 of eerder)") : QString());
  }
  // Receiving requests, but no decision up to the snapshot: both empty.
  Exec(QStringLiteral("update zaak set besluitdd = '2025-01-01' where subjectnr = %1").arg(FBedrijf.Subject));
  // The last round left both settings off, so this one alone turns receiving on again, and the
  // empty texts can only come from the moved decisions.
  SetSetting(QStringLiteral("front_office_koppeling"), QStringLiteral("ja"));
  modZavIniFile->ResetOntvangtExterneAanvragen();
  TfrmBedrijfHistory* venster = Venster();
  EXPECT_EQ(venster->lblExternNummer->text(), QString());
  EXPECT_EQ(venster->lblExternUitleg->text(), QString());
}

TEST_F(BedrijfHistoryTest, TheRemarksComeFromTheSnapshotsNoteAndAFilledMemoStays) {
  // The snapshot's note is told from the live one by its name alone: ges_bijzonderheden followed
  // by the snapshot's number. Both belong to the same subject, so picking by subject would let
  // Live through.
  Exec(QStringLiteral("insert into aantekening (aantekeningid, subjectnr, naam, aantekening) values (901, %1, %2, "
                      "'Let op ''s nachts')")
           .arg(FBedrijf.Subject)
           .arg(Lit(QStringLiteral("ges_bijzonderheden") + S())));
  Exec(QStringLiteral("insert into aantekening (aantekeningid, subjectnr, naam, aantekening) values (902, %1, "
                      "'bijzonderheden', 'Live')")
           .arg(FBedrijf.Subject));
  TfrmBedrijfHistory* venster = Venster();
  EXPECT_EQ(venster->memBijzonderheden->toPlainText(), QStringLiteral("Let op 's nachts"));
  venster->memBijzonderheden->setPlainText(QStringLiteral("Eigen tekst"));
  venster->UpdateUI();
  EXPECT_EQ(venster->memBijzonderheden->toPlainText(), QStringLiteral("Eigen tekst"));
}

TEST_F(BedrijfHistoryTest, OpeningHoursRunMondayToSunday) {
  // The company's rows: Sunday 00:00-02:00 and 10:00-23:59, Saturday
  // 12:00-18:00 on a shopping Sunday.
  TfrmBedrijfHistory* venster = Venster();
  const QTableWidget* grid = venster->sgrdOpeningstijden;
  ASSERT_EQ(grid->rowCount(), 7);
  // A row is the day's name and two pairs of times. Saturday's 12:00-18:00 stands in the first
  // pair, while Sunday's first pair stays empty and 10:00-23:59 stands in the second.
  EXPECT_EQ(Rij(grid, 0), (QStringList{QStringLiteral("Maandag  "), QString(), QString(), QString(), QString()}));
  EXPECT_EQ(Rij(grid, 5), (QStringList{QStringLiteral("Zaterdag "), QStringLiteral("12:00"), QStringLiteral("18:00"),
                                      QString(), QString()}));
  EXPECT_EQ(Rij(grid, 6), (QStringList{QStringLiteral("Zondag   "), QString(), QString(), QStringLiteral("10:00"),
                                      QStringLiteral("23:59")}));
  // isHidden tells whether the label itself was hidden. isVisible would be false in both cases,
  // since this test does not show the window.
  EXPECT_FALSE(venster->lblKoopzondag->isHidden());
  Exec(QStringLiteral("update ges_bedoptijden set koopzondag = 0 where ges_bedrijfnr = ") + S());
  venster->UpdateUI();
  EXPECT_TRUE(venster->lblKoopzondag->isHidden());
  EXPECT_EQ(TsfmDigDossierParent::DagNamen(),
            (QStringList{QStringLiteral("Maandag  "), QStringLiteral("Dinsdag  "), QStringLiteral("Woensdag "),
                         QStringLiteral("Donderdag"), QStringLiteral("Vrijdag  "), QStringLiteral("Zaterdag "),
                         QStringLiteral("Zondag   ")}));
}

TEST_F(BedrijfHistoryTest, PremisesWithTheirAreasAndTheRoundedTotal) {
  Exec(QStringLiteral("delete from ges_lok where ges_bedrijfnr = ") + S());
  TfrmBedrijfHistory* venster = Venster();
  const QTableWidget* grid = venster->sgrdOppervlakte;
  ASSERT_EQ(grid->rowCount(), 1);
  EXPECT_EQ(Rij(grid, 0), (QStringList{QStringLiteral("Totaal"), QStringLiteral("0 m²"), QString()}));
  // Number, description, area and height, the last two in hundredths: 1250 reads as 12.5 m² and
  // 275 as 2.75 m. A missing value counts as 0, in the row as in the total: 12.5 + 9.99 + 0 =
  // 22.49, rounded to 22.
  const char* const rijen[] = {"1, 'Zaal', 1250, 275", "2, NULL, 999, NULL", "3, 'Kelder', NULL, 200"};
  int id = 800;
  for (const char* rij : rijen)
    Exec(QStringLiteral("insert into ges_lok (ges_lokid, ges_bedrijfnr, nummer, beschrijving, oppervlakte, hoogte) "
                        "values (%1, %2, %3)")
             .arg(id++)
             .arg(FSnapshot)
             .arg(QLatin1String(rij)));
  venster->UpdateUI();
  ASSERT_EQ(grid->rowCount(), 4);
  EXPECT_EQ(Rij(grid, 0), (QStringList{QStringLiteral("Zaal"), QStringLiteral("12.5 m²"), QStringLiteral("2.75 m")}));
  EXPECT_EQ(Rij(grid, 1), (QStringList{QString(), QStringLiteral("9.99 m²"), QStringLiteral("0 m")}));
  EXPECT_EQ(Rij(grid, 2), (QStringList{QStringLiteral("Kelder"), QStringLiteral("0 m2"), QStringLiteral("2 m")}));
  EXPECT_EQ(Rij(grid, 3), (QStringList{QStringLiteral("Totaal"), QStringLiteral("22 m²"), QString()}));
  // Halves round to even, as the original's rounding.
  Exec(QStringLiteral("update ges_lok set oppervlakte = 1251 where ges_lokid = 800"));
  Exec(QStringLiteral("update ges_lok set oppervlakte = 999 where ges_lokid = 801"));
  Exec(QStringLiteral("update ges_lok set oppervlakte = 50 where ges_lokid = 802"));
  venster->UpdateUI();
  EXPECT_EQ(Cel(grid, 3, 1), QStringLiteral("23 m²"));
  // 1200 + 1000 + 50 = 2250 hundredths, so 22.5: rounding halves up would give 23, rounding to the
  // even neighbour gives 22. The 50 is still there from the step before, whose sum of 2300 was 23
  // exactly.
  Exec(QStringLiteral("update ges_lok set oppervlakte = 1200 where ges_lokid = 800"));
  Exec(QStringLiteral("update ges_lok set oppervlakte = 1000 where ges_lokid = 801"));
  venster->UpdateUI();
  EXPECT_EQ(Cel(grid, 3, 1), QStringLiteral("22 m²"));
}

TEST_F(BedrijfHistoryTest, TerracesListAndOpenTheTerraceWindow) {
  TfrmBedrijfHistory* venster = Venster();
  const QStringList rijen = TreeRows(venster->lstvTerrassen);
  ASSERT_EQ(rijen.size(), 2);
  EXPECT_TRUE(rijen[0].startsWith(QStringLiteral("Voor 't raam|Aan de Dommel's kade|0.04 m|0.05 m|0.2 m²|")));
  EXPECT_TRUE(rijen[1].startsWith(QStringLiteral("Achter|")));
  EXPECT_EQ(venster->lstvTerrassen->topLevelItem(0)->foreground(0).color(), TsfmDigDossierParent::kSnapshotColor);

  venster->lstvTerrassen->setCurrentItem(venster->lstvTerrassen->topLevelItem(0));
  QString beschrijving;
  QColor kleur;
  // The terrace window is modal and holds up the double click until it closes. So the timer is set
  // first and fires inside the window's own event loop, copies what it needs and accepts. Should
  // no such window be open, the copies stay empty and the checks below fail.
  QTimer::singleShot(0, [&] {
    if (auto* terras = qobject_cast<TfrmShowTerras*>(QApplication::activeModalWidget())) {
      beschrijving = terras->lblBeschrijving->text();
      kleur = terras->lblBeschrijving->palette().color(QPalette::WindowText);
      terras->accept();
    }
  });
  venster->lstvTerrassenDblClick();
  EXPECT_EQ(beschrijving, QStringLiteral("Voor 't raam"));
  EXPECT_EQ(kleur, TsfmDigDossierParent::kSnapshotColor);
}

TEST_F(BedrijfHistoryTest, PermitsListAndOpenTheirDocument) {
  TfrmBedrijfHistory* venster = Venster();
  ASSERT_EQ(venster->lstvVergunningen->topLevelItemCount(), 3);
  const QStringList eerste = TreeRows(venster->lstvVergunningen)[0].split(QLatin1Char('|'));
  EXPECT_EQ(eerste.mid(2, 4), (QStringList{QStringLiteral("01-02-2020"), QStringLiteral("31-12-2023"),
                                           QStringLiteral("12-08-2021"), QStringLiteral("docs/v's.pdf")}));

  QTemporaryDir elders;
  QTemporaryDir subjectMap;
  SetSetting(QStringLiteral("doelbestanden"), subjectMap.path());
  // The path of a file with this name in the subject's own folder, which mkpath has to make first
  // because opening a file for writing creates no folders.
  const QString inMap = modDataParent->GetSubjectFileName(FBedrijf.Subject, QStringLiteral("vergunning.pdf"));
  QDir().mkpath(QFileInfo(inMap).path());
  const QString bestaand = elders.filePath(QStringLiteral("besluit.pdf"));
  for (const QString& f : {inMap, bestaand}) {
    QFile file(f);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  }
  // Found neither under its stored path nor by its name in the subject's folder; the second path
  // gives the folder that the message has to name.
  const QString ontbrekend = QStringLiteral("/nergens/weg.pdf");
  const QString ontbrekendInMap = modDataParent->GetSubjectFileName(FBedrijf.Subject, ontbrekend);
  struct Case {
    QString pad;
    QString fout;
    QString geopend;
  };
  // The order of search: the stored path when that file exists, otherwise a file of the same name
  // in the subject's folder, so /andere/machine/vergunning.pdf opens the copy there. When that
  // fails too, the message names the file and the folder; without a stored path there is nothing
  // to look for, and a message of its own follows.
  const QList<Case> cases = {
      {QString(), QStringLiteral("Het vergunningen-bestand is niet gevonden! \rEr is geen verwijzing"), QString()},
      {bestaand, QString(), bestaand},
      {QStringLiteral("/andere/machine/vergunning.pdf"), QString(), inMap},
      {ontbrekend,
       QStringLiteral("Het vergunningen-bestand is 'weg.pdf' niet gevonden!\rHet pad is'") +
           QFileInfo(ontbrekendInMap).path() + QLatin1Char('\''),
       QString()},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.pad.toStdString());
    Exec(QStringLiteral("update ges_vergunning set pad = %1 where ges_bedrijfnr = %2").arg(Lit(c.pad), S()));
    venster->UpdateUI();
    venster->lstvVergunningen->setCurrentItem(venster->lstvVergunningen->topLevelItem(0));
    TOpenerRecorder opener;
    QString fout;
    // A missing document is reported by an exception. Its message is caught and compared, so one
    // refused document does not stop the remaining cases, and a case that ought to succeed fails
    // on an unexpected text.
    try {
      venster->lstvVergunningenDblClick();
    } catch (const Exception& e) {
      fout = e.Message();
    }
    EXPECT_EQ(fout, c.fout);
    EXPECT_EQ(opener.Opened, c.geopend.isEmpty() ? QStringList() : QStringList{c.geopend});
  }
}

TEST_F(BedrijfHistoryTest, PersonsInChargeWithTheirRolesFromAViewpoint) {
  Exec(QStringLiteral("insert into ges_persoon (ges_persoonid, ges_bedrijfnr, isrechtspersoon, tussenvoegsel, "
                      "achternaam, voornaam, telefoonnummer, mobiel) values (700, %1, 0, 'van', 'Dijk', 'Anna', "
                      "'010-1', '06-1')")
           .arg(FSnapshot));
  // A legal person: it has to stay out of the list, so three rows remain, person 700 and the two
  // kept by reference.
  Exec(QStringLiteral("insert into ges_persoon (ges_persoonid, ges_bedrijfnr, isrechtspersoon, achternaam, naam) "
                      "values (701, %1, 1, 'Holding', 'Holding B.V.')")
           .arg(FSnapshot));
  TfrmBedrijfHistory* venster = Venster();
  venster->show();
  EXPECT_EQ(venster->cbxRol->count(), 11);
  EXPECT_EQ(venster->cbxRol->currentIndex(), -1);
  EXPECT_EQ(venster->cbxRol->itemText(10), QStringLiteral("Nachtontheffing"));
  const QTableWidget* grid = venster->sgrdWerknemers;
  QStringList namen;
  for (int r = 0; r < grid->rowCount(); ++r) namen << Cel(grid, r, 0) + QLatin1Char('/') + Cel(grid, r, 5);
  // The snapshot's own persons first, then those kept by reference.
  ASSERT_EQ(grid->rowCount(), 3);
  EXPECT_EQ(namen[0], QStringLiteral("van Dijk/700"));
  EXPECT_EQ(Rij(grid, 0).mid(1, 3),
            (QStringList{QStringLiteral("Anna"), QStringLiteral("010-1"), QStringLiteral("06-1")}));
  // Sorted by the database (upper case first).
  EXPECT_EQ(namen.mid(1), (QStringList{QStringLiteral("Jansen/%1").arg(FBedrijf.PersoonB),
                                       QStringLiteral("d'Arc/%1").arg(FBedrijf.PersoonA)}));

  // Without a viewpoint the roles read as for product type 1.
  auto rollen = [grid] {
    QStringList result;
    for (int r = 0; r < grid->rowCount(); ++r) result << Cel(grid, r, 4);
    return result;
  };
  auto verwacht = [this](int produktType) {
    // Builds the expected texts in the order of the grid: first person 700 from ges_persoon, then
    // the two from persoon, sorted by the same database order, so that Jansen comes before d'Arc.
    QStringList result;
    {
      TDataSetPtr q = ZavDatabase->OpenQuery(QStringLiteral("select * from ges_persoon where ges_persoonid = 700"));
      result << modPersoonLib->GetHistoryPersoonBeschrijving(*q, FSnapshot, 1, produktType);
    }
    TDataSetPtr q = ZavDatabase->OpenQuery(
        QStringLiteral("select * from persoon where persoonid in (%1, %2) order by achternaam")
            .arg(FBedrijf.PersoonA)
            .arg(FBedrijf.PersoonB));
    for (; !q->Eof(); q->Next()) result << modPersoonLib->GetHistoryPersoonBeschrijving(*q, FSnapshot, 1, produktType);
    return result;
  };
  EXPECT_EQ(rollen(), verwacht(1));
  // The eleventh role, Nachtontheffing, stands for product type 27, and choosing it refreshes the
  // roles by itself, without a call to UpdateUI.
  venster->cbxRol->setCurrentIndex(10);
  EXPECT_EQ(rollen(), verwacht(27));
  // Guards the check above: were both texts the same, a grid that did not change would pass as
  // well.
  EXPECT_NE(verwacht(1), verwacht(27));
}

TEST_F(BedrijfHistoryTest, MachinesShowTheGamblingIconWhateverTheCase) {
  TfrmBedrijfHistory* venster = Venster();
  ASSERT_EQ(venster->lstvAutomaat->topLevelItemCount(), 2);
  const QTreeWidgetItem* kans = venster->lstvAutomaat->topLevelItem(0);
  const QTreeWidgetItem* behendig = venster->lstvAutomaat->topLevelItem(1);
  EXPECT_EQ(kans->text(0), QStringLiteral("kansspeelautomaat"));
  // 0 goes with the gambling machine and 1 with the other; the text is in lower case here and
  // still has to be recognised.
  EXPECT_EQ(kans->data(0, Qt::UserRole).toInt(), 0);
  EXPECT_EQ(behendig->data(0, Qt::UserRole).toInt(), 1);
  EXPECT_EQ(kans->text(2), QStringLiteral("Automaten 't Zuiden"));
  EXPECT_EQ(kans->text(5), QStringLiteral("01-02-2020"));
  EXPECT_EQ(behendig->text(5), QStringLiteral("onbekend"));
}

TEST_F(BedrijfHistoryTest, PenaltyOrdersExtraInformationAndDocuments) {
  // Without a product type the order still has to be listed, with a general text in column 0 and
  // its number in column 7.
  Exec(QStringLiteral("insert into ges_lodwangsom (ges_lodwangsomid, ges_bedrijfnr, produkttypenr, bedragperdag, "
                      "totaalbedrag, startdatum) values (610, %1, NULL, 250.5, 5000, '2024-01-02')")
           .arg(FSnapshot));
  Exec(QStringLiteral("delete from ges_info where ges_bedrijfnr = ") + S());
  // Brand comes twice with another chapter in between, so the two rows have to be brought together
  // under one chapter.
  for (const char* rij : {"'Brand', 'Blusser'", "'Inrichting', 'Tafels'", "'Brand', 'Nooduitgang'"})
    Exec(QStringLiteral("insert into ges_info (ges_bedrijfnr, hoofdstuk, onderdeel) values (%1, %2)")
             .arg(FSnapshot)
             .arg(QLatin1String(rij)));
  TfrmBedrijfHistory* venster = Venster();
  ASSERT_EQ(venster->lstvLOD->topLevelItemCount(), 1);
  EXPECT_EQ(venster->lstvLOD->topLevelItem(0)->text(0), QStringLiteral("Last onder dwangsom"));
  EXPECT_EQ(venster->lstvLOD->topLevelItem(0)->text(7), QStringLiteral("610"));
  EXPECT_EQ(venster->lstvLOD->topLevelItem(0)->foreground(0).color(), TsfmDigDossierParent::kSnapshotColor);

  ASSERT_EQ(venster->lbxChapters->count(), 2);
  EXPECT_EQ(venster->lbxChapters->item(0)->text(), QStringLiteral("Brand"));
  EXPECT_EQ(venster->lbxChapters->item(1)->text(), QStringLiteral("Inrichting"));
  // The parts stay empty until a chapter is chosen; choosing the first one fills them with both
  // parts of Brand, Blusser and Nooduitgang.
  EXPECT_EQ(venster->lbxParts->count(), 0);
  venster->lbxChapters->setCurrentRow(0);
  ASSERT_EQ(venster->lbxParts->count(), 2);
  EXPECT_EQ(venster->lbxParts->item(1)->text(), QStringLiteral("Nooduitgang"));

  EXPECT_EQ(venster->sfmDocumentenLijst1->DocListType(), 3);
  EXPECT_EQ(venster->sfmDocumentenLijst1->Ges_BedrijfID(), FSnapshot);
  EXPECT_EQ(venster->sfmDocumentenLijst1->SubjectID(), FBedrijf.Subject);
}

// Writes two pictures to the build folder for looking at. Only the saving is checked, so a change
// in appearance does not fail the test.
TEST_F(BedrijfHistoryTest, Screenshots) {
  TfrmBedrijfHistory* venster = Venster();
  venster->show();
  venster->PageControl->setCurrentWidget(venster->tabVergunningen);
  QApplication::processEvents();
  EXPECT_TRUE(venster->pnlBedrijf->grab().save(testsupport::BuildDir() + QStringLiteral("/snapshot-company.png")));
  EXPECT_TRUE(venster->grab().save(testsupport::BuildDir() + QStringLiteral("/snapshot-permits.png")));
}

}  // namespace
