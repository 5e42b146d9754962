// The dossier's and the letters' statements that find one subject's rows
// among many: in a database where 1,000 other companies have their persons,
// roles, snapshots, permits, processes, cases, exemptions, owners and person
// documents (the rows made after the indexes, whose statistics stay those of
// the empty tables, as on a real installation), each shows the subject's own
// rows: a person in two roles once, no person of another subject, the
// snapshot's rows. And each reads no more than a few hundred records: one
// of those tables read whole is a thousand rows or more.
#include <QComboBox>
#include <QLabel>
#include <QTableWidget>
#include <QTreeWidget>
#include <functional>
#include <memory>

#include "AppDbTest.h"
#include "AppModules.h"
#include "DbWorkMonitor.h"
#include "dmDataParent.h"
#include "fmBedrijfInvoer.h"
#include "fmDigDossier.h"
#include "fmDigDossierP.h"
#include "fmDigDossierParent.h"
#include "fmVergunningenLijst.h"
#include "uBedrijfHistory.h"
#include "uTagTranslator.h"
#include "uZAVMail.h"
#include "uZavDatabase.h"

namespace {

constexpr int kAndereBedrijven = 1000;
// Far below the 1,000 rows of the smallest of the large tables.
constexpr qint64 kMaxReads = 300;

// The company under test (subject, company, snapshot and cases share the
// number) and its persons.
constexpr int kBedrijf = 10;
constexpr int kJansen = 11;   // in two roles, in the snapshot in two as well
constexpr int kAalders = 12;  // the applicant
constexpr int kKok = 13;      // the contact
constexpr int kHolding = 14;  // a legal person
constexpr int kWerk = 15;     // a legal person under the holding
// A person subject with three persons, one of them in two roles.
constexpr int kPersoonSubject = 20;

class SubjectRowsTest : public AppDbTest {
 protected:
  void SetUp() override {
    AppDbTest::SetUp();
    FModules = std::make_unique<TAppModules>(TAppModules::amIniFile | TAppModules::amPersoonLib |
                                             TAppModules::amHistory);
    Exec(QStringLiteral("insert into edge (edgeid, procestypenr, startstepnr, code) values (1, 1, null, 'edge_dh1_0')"));
    Exec(QStringLiteral("insert into edge (edgeid, procestypenr, startstepnr, code) values (20, 1, 1, 'dh1_1a-1b')"));
    VulAndereBedrijven();
    VulBedrijf();
    VulPersoonSubject();
    ZavDatabase->CommitRetaining();
    FMonitor = std::make_unique<testsupport::TDbWorkMonitor>(*FDb);
  }
  void TearDown() override {
    FMonitor.reset();
    FModules.reset();
    AppDbTest::TearDown();
  }

  // Company s = 100,000 + i: persons 3s (in two roles), 3s + 1 and the legal
  // person 3s + 2, a snapshot with a role and an event permit, a process in
  // a step, a case with an exemption, an owner and a person's document.
  static void VulAndereBedrijven() {
    Exec(QStringLiteral(
             "execute block as declare i integer = 1; declare s integer; begin while (i <= %1) do begin "
             "s = 100000 + i; "
             "insert into subject (subjectid, naam, gebiednr, deleted, isinaanvraag) values (:s, 'Ander ' || :i, 1, 0, "
             "1); "
             "insert into bedrijf (bedrijfid, subjectnr, naam) values (:s, :s, 'Ander ' || :i); "
             "insert into persoon (persoonid, achternaam, voornaam, isrechtspersoon, rechtspersoonnr) values (3 * :s, "
             "'Aalders', 'Ander', 0, -1); "
             "insert into persoon (persoonid, achternaam, voornaam, isrechtspersoon, rechtspersoonnr) values (3 * :s + "
             "1, 'Jansen', 'Ander', 0, -1); "
             "insert into persoon (persoonid, naam, isrechtspersoon, rechtspersoonnr) values (3 * :s + 2, 'Holding ' "
             "|| :i, 1, -1); "
             "insert into rolpersoon (persoonnr, subjectnr, produkttypenr, rolnr) values (3 * :s, :s, 1, 0); "
             "insert into rolpersoon (persoonnr, subjectnr, produkttypenr, rolnr) values (3 * :s, :s, 1, 3); "
             "insert into rolpersoon (persoonnr, subjectnr, produkttypenr, rolnr) values (3 * :s + 1, :s, 1, 1); "
             "insert into rolpersoon (persoonnr, subjectnr, produkttypenr, rolnr) values (3 * :s + 2, :s, 0, 10); "
             "insert into ges_bedrijf (ges_bedrijfid, bedrijfnr, naam) values (:s, :s, 'Ander ' || :i); "
             "insert into ges_rolpersoon (persoonnr, ges_bedrijfnr, bedrijfnr, produkttypenr, rolnr) values (3 * :s, "
             ":s, :s, 1, 3); "
             "insert into ges_vergunning (ges_vergunningid, ges_bedrijfnr, produkttype, geldigheidsdatum, pad) values "
             "(:s, :s, 'Evenementenvergunning', '2030-01-01', 'ev' || :s || '.pdf'); "
             "insert into proces (procesid, subjectnr, produkttypenr, groepnr) values (:s, :s, 1, 0); "
             "insert into state (stateid, procesnr, edgenr, entity) values (:s, :s, 20, :s); "
             "insert into zaak (zaakid, subjectnr, produkttypenr, registratienummer) values (:s, :s, 1, 'Z-' || :s); "
             "insert into ontheffing (ontheffingid, subjectnr, zaaknr, produkttypenr, beschrijving) values (:s, :s, "
             ":s, 1, 'Ontheffing ' || :i); "
             "insert into pandeigenaar (pandeigenaarid, naam) values (:s, 'Eigenaar ' || :i); "
             "insert into bedrijfznpandeigenaar (bedrijfnr, pandeigenaarnr) values (:s, :s); "
             "insert into documentp (documentpid, persoonnr, naam) values (:s, 3 * :s, 'ander.pdf'); "
             "i = i + 1; end end")
             .arg(kAndereBedrijven));
  }

  static void Persoon(int Id, const QString& Achternaam, const QString& Voornaam) {
    Exec(QStringLiteral("insert into persoon (persoonid, achternaam, voornaam, isrechtspersoon, rechtspersoonnr, "
                        "telefoonnummer) values (%1, '%2', '%3', 0, -1, '010-%1')")
             .arg(Id)
             .arg(Achternaam, Voornaam));
  }
  static void Rol(int Persoon, int Subject, int Rol, int ProduktType = 1) {
    Exec(QStringLiteral("insert into rolpersoon (persoonnr, subjectnr, produkttypenr, rolnr) values (%1, %2, %3, %4)")
             .arg(Persoon)
             .arg(Subject)
             .arg(ProduktType)
             .arg(Rol));
  }

  static void VulBedrijf() {
    Exec(QStringLiteral("insert into subject (subjectid, naam, gebiednr, deleted, isinaanvraag) values (%1, 'Cafe "
                        "Centraal', 1, 0, 1)")
             .arg(kBedrijf));
    Exec(QStringLiteral("insert into bedrijf (bedrijfid, subjectnr, naam) values (%1, %1, 'Cafe Centraal')").arg(kBedrijf));
    Persoon(kJansen, QStringLiteral("Jansen"), QStringLiteral("Anna"));
    Persoon(kAalders, QStringLiteral("Aalders"), QStringLiteral("Cor"));
    Persoon(kKok, QStringLiteral("Kok"), QStringLiteral("Karel"));
    Exec(QStringLiteral("update persoon set plaats = 'Delft' where persoonid = %1").arg(kJansen));
    Exec(QStringLiteral("update persoon set plaats = 'Gouda' where persoonid = %1").arg(kKok));
    Exec(QStringLiteral("insert into persoon (persoonid, naam, isrechtspersoon, rechtspersoonnr) values (%1, 'Holding "
                        "Centraal', 1, -1)")
             .arg(kHolding));
    Exec(QStringLiteral("insert into persoon (persoonid, naam, isrechtspersoon, rechtspersoonnr) values (%1, 'Werk "
                        "Centraal', 1, %2)")
             .arg(kWerk)
             .arg(kHolding));
    // Another company's person under the same number: not this company's.
    Exec(QStringLiteral("update persoon set rechtspersoonnr = %1 where persoonid = 300003").arg(kHolding));
    Rol(kJansen, kBedrijf, 3);
    Rol(kJansen, kBedrijf, 4);
    Rol(kAalders, kBedrijf, 0);
    Rol(kKok, kBedrijf, 1);
    Rol(kHolding, kBedrijf, 10, 0);
    Rol(kWerk, kBedrijf, 10, 0);
    // The snapshot: Jansen in two roles, Aalders, a person of its own.
    Exec(QStringLiteral("insert into ges_bedrijf (ges_bedrijfid, bedrijfnr, naam) values (%1, %1, 'Cafe Centraal')")
             .arg(kBedrijf));
    for (const auto& [persoon, rol] : {std::pair{kJansen, 3}, std::pair{kJansen, 4}, std::pair{kAalders, 0}})
      Exec(QStringLiteral("insert into ges_rolpersoon (persoonnr, ges_bedrijfnr, bedrijfnr, produkttypenr, rolnr) "
                          "values (%1, %2, %2, 1, %3)")
               .arg(persoon)
               .arg(kBedrijf)
               .arg(rol));
    Exec(QStringLiteral("insert into ges_persoon (ges_persoonid, ges_bedrijfnr, isrechtspersoon, achternaam, voornaam) "
                        "values (1, %1, 0, 'Vroeger', 'Kees')")
             .arg(kBedrijf));
    // Event permits of the snapshot: one valid, one expired, one whose file
    // a live permit has.
    Exec(QStringLiteral("insert into vergunning (vergunningid, subjectnr, produkttypenr, apvmodulenr, zaaknr, pad) "
                        "values (1, %1, 1, -1, %1, 'live.pdf')")
             .arg(kBedrijf));
    for (const auto& [id, geldig, pad] : {std::tuple{1, "2030-01-01", "ev-geldig.pdf"}, std::tuple{2, "2020-01-01", "ev-oud.pdf"},
                                          std::tuple{3, "2030-01-01", "live.pdf"}})
      Exec(QStringLiteral("insert into ges_vergunning (ges_vergunningid, ges_bedrijfnr, produkttype, geldigheidsdatum, "
                          "pad) values (%1, %2, 'Evenementenvergunning', '%3', '%4')")
               .arg(id)
               .arg(kBedrijf)
               .arg(QLatin1String(geldig), QLatin1String(pad)));
    // A request in a step, and a process standing at a start edge only.
    Exec(QStringLiteral("insert into proces (procesid, subjectnr, produkttypenr, groepnr, zaaknr) values (%1, %1, 1, 0, "
                        "%1)")
             .arg(kBedrijf));
    Exec(QStringLiteral("insert into state (stateid, procesnr, edgenr, entity) values (%1, %1, 20, %1)").arg(kBedrijf));
    Exec(QStringLiteral("insert into proces (procesid, subjectnr, produkttypenr, groepnr) values (11, %1, 3, 0)").arg(kBedrijf));
    Exec(QStringLiteral("insert into state (stateid, procesnr, edgenr, entity) values (11, 11, 1, %1)").arg(kBedrijf));
    Exec(QStringLiteral("insert into zaak (zaakid, subjectnr, procesnr, produkttypenr, registratienummer) values (%1, %1, "
                        "%1, 1, 'DH-10')")
             .arg(kBedrijf));
    Exec(QStringLiteral("insert into ontheffing (ontheffingid, subjectnr, zaaknr, produkttypenr, beschrijving) values "
                        "(1, %1, %1, 1, 'Ontheffing Centraal')")
             .arg(kBedrijf));
    Exec(QStringLiteral("insert into pandeigenaar (pandeigenaarid, naam) values (1, 'Eigenaar Centraal')"));
    Exec(QStringLiteral("insert into bedrijfznpandeigenaar (bedrijfnr, pandeigenaarnr) values (%1, 1)").arg(kBedrijf));
    Exec(QStringLiteral("insert into documentp (documentpid, persoonnr, naam) values (1, %1, 'paspoort.pdf')").arg(kJansen));
    Exec(QStringLiteral("insert into documentp (documentpid, persoonnr, naam) values (2, %1, 'uittreksel.pdf')").arg(kKok));
  }

  static void VulPersoonSubject() {
    Exec(QStringLiteral("insert into subject (subjectid, naam, gebiednr, deleted) values (%1, 'Jan Smit', 1, 0)")
             .arg(kPersoonSubject));
    Exec(QStringLiteral("insert into subpersoon (subpersoonid, subjectnr, voornaam, achternaam) values (%1, %1, 'Jan', "
                        "'Smit')")
             .arg(kPersoonSubject));
    for (int p = 21; p <= 23; ++p) Persoon(p, QStringLiteral("Smit %1").arg(p), QStringLiteral("Jan"));
    Rol(21, kPersoonSubject, 3);
    Rol(21, kPersoonSubject, 5);
    Rol(22, kPersoonSubject, 4);
    Rol(23, kPersoonSubject, 0);
  }

  // The records Work read on the program's connection.
  qint64 Reads(const std::function<void()>& Work) {
    const testsupport::TDbWorkMonitor::TWork voor = FMonitor->Work();
    Work();
    return FMonitor->Work().Reads - voor.Reads;
  }

  static QStringList Kolom(const QTreeWidget* List, int Column) {
    QStringList texts;
    for (int i = 0; i < List->topLevelItemCount(); ++i) texts << List->topLevelItem(i)->text(Column);
    return texts;
  }

  std::unique_ptr<TAppModules> FModules;
  std::unique_ptr<testsupport::TDbWorkMonitor> FMonitor;
};

TEST_F(SubjectRowsTest, TheCompanyDossierCountsAndListsItsOwnPersonsOnce) {
  TsfmBedrijfOverzicht frame;
  frame.SetSubjectID(kBedrijf);
  frame.SetBedrijfID(kBedrijf);
  frame.SetProcesID(kBedrijf);
  // Beside the applicant and the contact: Jansen (two roles) and the two
  // legal persons.
  EXPECT_LT(Reads([&] { frame.UpdateUIOverzicht(); }), kMaxReads);
  EXPECT_EQ(frame.txtAantalBetrokkenen->text(), QStringLiteral("3"));

  // The request in a step, not the process at its start edge.
  EXPECT_LT(Reads([&] { frame.UpdateUIOverzichtVergunning(); }), kMaxReads);
  EXPECT_EQ(Kolom(frame.lstvVergunningen, 0), QStringList{modDataParent->GetProduktType(1)});

  TDossierListView list;
  TsfmDigDossierParent::AddPersonenColumns(&list);
  EXPECT_LT(Reads([&] { frame.UpdateUIPersonenList(1, &list, -1, true); }), kMaxReads);
  EXPECT_EQ(Kolom(&list, 0), (QStringList{QStringLiteral("Aalders"), QStringLiteral("Holding Centraal"),
                                         QStringLiteral("Jansen"), QStringLiteral("Kok"),
                                         QStringLiteral("Werk Centraal")}));
  EXPECT_LT(Reads([&] { frame.UpdateUIPersonenList(1, &list, kBedrijf, false); }), kMaxReads);
  EXPECT_EQ(Kolom(&list, 0), (QStringList{QStringLiteral("Aalders"), QStringLiteral("Jansen")}));
}

TEST_F(SubjectRowsTest, ThePersonDossierCountsItsPersonsOnce) {
  TsfmDigDossierP frame;
  frame.SetSubjectID(kPersoonSubject);
  frame.SetSubPersoonID(kPersoonSubject);
  frame.SetProcesID(-1);
  EXPECT_LT(Reads([&] { frame.UpdateUIOverzicht(); }), kMaxReads);
  EXPECT_EQ(frame.txtAantalBetrokkenen->text(), QStringLiteral("2"));
}

TEST_F(SubjectRowsTest, TheLegalPersonsTreeAndTheRemovalOfALegalPersonKeepToTheCompany) {
  TsfmBedrijfInvoer frame;
  frame.SetSubjectID(kBedrijf);
  frame.SetBedrijfID(kBedrijf);
  const auto lines = [&frame] {
    QStringList texts;
    std::function<void(QTreeWidgetItem*, int)> walk = [&](QTreeWidgetItem* item, int depth) {
      texts << QString(depth * 2, QLatin1Char(' ')) + item->text(0);
      for (int i = 0; i < item->childCount(); ++i) walk(item->child(i), depth + 1);
    };
    for (int i = 0; i < frame.tvRechtspersonen->topLevelItemCount(); ++i) walk(frame.tvRechtspersonen->topLevelItem(i), 0);
    return texts;
  };
  EXPECT_LT(Reads([&] { frame.BuildRechtspersonenTree(); }), kMaxReads);
  EXPECT_EQ(lines(), (QStringList{QStringLiteral("Cafe Centraal"), QStringLiteral("  Holding Centraal"),
                                  QStringLiteral("    Werk Centraal")}));

  frame.tvRechtspersonen->setCurrentItem(frame.tvRechtspersonen->topLevelItem(0)->child(0));
  EXPECT_LT(Reads([&] { frame.cmdVerwijderRechtspersoonClick(); }), kMaxReads);
  EXPECT_EQ(Int(QStringLiteral("select count(*) from persoon where persoonid = %1").arg(kHolding)), 0);
  // What stood under it here moves up; the other company's person keeps
  // its number.
  EXPECT_EQ(Int(QStringLiteral("select rechtspersoonnr from persoon where persoonid = %1").arg(kWerk)), -1);
  EXPECT_EQ(Int(QStringLiteral("select rechtspersoonnr from persoon where persoonid = 300003")), kHolding);
  EXPECT_EQ(lines(), (QStringList{QStringLiteral("Cafe Centraal"), QStringLiteral("  Werk Centraal")}));
}

// The places the address boxes offer come from every person: a company
// entry opened and closed again reads none of them.
TEST_F(SubjectRowsTest, TheCompanyEntryReadsTheKnownPlacesWhenAPlaceBoxIsFirstUsed) {
  TsfmBedrijfInvoer frame;
  frame.SetSubjectID(kBedrijf);
  frame.SetBedrijfID(kBedrijf);
  frame.SetHuidigGebied(1);
  frame.SetNewBedrijf(true);
  EXPECT_LT(Reads([&] { frame.Initialize(); }), kMaxReads);
  EXPECT_EQ(frame.cbxPlaats->count(), 0);

  frame.cbxPlaats->setEditText(QStringLiteral("Leiden"));
  frame.cbxPlaats->showPopup();
  QStringList plaatsen;
  for (int i = 0; i < frame.cbxPlaats->count(); ++i) plaatsen << frame.cbxPlaats->itemText(i);
  plaatsen.sort();
  EXPECT_EQ(plaatsen, (QStringList{QStringLiteral("Delft"), QStringLiteral("Gouda")}));
  EXPECT_EQ(frame.cbxPlaats->currentText(), QStringLiteral("Leiden"));
  frame.cbxPlaats->hidePopup();
  frame.Finalize();
}

TEST_F(SubjectRowsTest, TheSnapshotShowsItsOwnPersonsAndTheDossierItsEventPermits) {
  TfrmBedrijfHistory venster;
  venster.SetSubjectID(kBedrijf);
  venster.SetGesBedrijfID(kBedrijf);
  EXPECT_LT(Reads([&] { venster.UpdateUIWerknemers(); }), kMaxReads);
  QStringList namen;
  for (int r = 0; r < venster.sgrdWerknemers->rowCount(); ++r) namen << venster.sgrdWerknemers->item(r, 0)->text();
  EXPECT_EQ(namen, (QStringList{QStringLiteral("Vroeger"), QStringLiteral("Aalders"), QStringLiteral("Jansen")}));

  // The live permit and the snapshot's event permit still valid whose file
  // no live permit has.
  TsfmVergunningenLijst lijst;
  lijst.SetSubjectID(kBedrijf);
  lijst.Initialize();
  EXPECT_LT(Reads([&] { lijst.UpdateUI(false); }), kMaxReads);
  EXPECT_EQ(lijst.lstvVergunningen->topLevelItemCount(), 2);
  lijst.Finalize();
}

TEST_F(SubjectRowsTest, LettersReadTheSubjectsPersonsCasesAndOwners) {
  struct TCase {
    const char* Tag;
    const char* Value;
  };
  // The persons by name, the legal persons (without a surname) first: five,
  // Jansen once.
  const TCase cases[] = {
      {"persoon.totaal", "3"},
      {"persoon.naam.0", "Holding Centraal"},
      {"persoon.achternaam.2", "Aalders"},
      {"persoon.achternaam.3", "Jansen"},
      {"persoon.achternaam.4", "Kok"},
      {"contactpersoon.achternaam", "Kok"},
      {"aanvrager.achternaam", "Aalders"},
      {"ontheffing.registratienummer.1", "DH-10"},
      {"pandeigenaar.naam", "Eigenaar Centraal"},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Tag);
    QString value;
    EXPECT_LT(Reads([&] { value = TranslateTag(-1, kBedrijf, kBedrijf, QString::fromUtf8(c.Tag), 1, kBedrijf); }),
              kMaxReads);
    EXPECT_EQ(value, QString::fromUtf8(c.Value));
  }
}

TEST_F(SubjectRowsTest, TheMailOffersTheDocumentsOfTheSubjectsPersonsOnce) {
  TfrmZAVMail mail;
  EXPECT_LT(Reads([&] { mail.PrepMail(kBedrijf, 0, QStringLiteral("email: a@example.nl\nonderwerp: x\nTekst"), false); }),
            kMaxReads);
  EXPECT_EQ(Kolom(mail.lstvAttachments, 0),
            (QStringList{QStringLiteral("Jansen: paspoort.pdf"), QStringLiteral("Kok: uittreksel.pdf")}));
}

}  // namespace
