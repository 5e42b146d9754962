// A delete the user confirmed in a dossier frame or a small maintenance
// screen is committed at the press, as a unit of its own: another
// workstation sees the row gone at once, and a rollback of the whole
// transaction afterwards (another screen's cancel) does not bring it back.
// A delete refused at the press leaves the row, also after a later commit.
//
// Every road that commits at a press, run while another screen's unit of
// work holds a pending change, joins that unit: nothing of the screen (nor
// of the road) is stored before the screen ends its unit, and the screen's
// cancel undoes both. The roads are found with
//   grep -rnE 'CommitRetaining\(|CommitAsOneUnit\(|CommitOrJoinUnit\(|Refresh\(\)' app
// each ends in TFbBaseDatabase::CommitRetaining or Refresh, where the rule
// lives (the lists' units test keeps every commit there). A sent mail is
// registered through AddDocumentQuery, the documents list add's own road
// (the row below). A step's end is
// driven by the step frame's tests; the work that is no screen's own (the
// ZS-DMS fill, the enforcement feed, the mailbox search, the upload to the
// document systems, the PDF conversion) waits for the units instead, as
// their own tests show.
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QTreeWidget>
#include <functional>
#include <memory>

#include "Elders.h"
#include "OverzichtFixture.h"
#include "fmDigDossierP.h"
#include "fmHandHaving.h"
#include "fmMeldingen.h"
#include "fmToezicht.h"
#include "dmData.h"
#include "uExceptions.h"
#include "uFilterPandeigenaars.h"
#include "uOpener.h"
#include "uPandeigenaars.h"
#include "uSavepointGuard.h"
#include "uTekstProduktie.h"
#include "uToezicht.h"
#include "uFbBaseDatabase.h"
#include "uShowPersoon.h"
#include "uTypeOntheffing.h"
#include "uZavDatabase.h"

namespace {

const char* const kOnderdeel = "U bent niet bevoegd deze actie uit te voeren (geen toestemming voor dit onderdeel).";
const char* const kBeheerder = "U bent niet bevoegd deze actie uit te voeren (geen beheerder).";

// The statement by which another workstation sets a right: %1 is 0 to take
// it away, 1 to give it back (the user's code, or the user's being an
// administrator).
QString Code(const char* Code) {
  return QStringLiteral("update gebruikerrechten set status = %1 where gebruikernr = 1 and onderdeelnr = '") +
         QLatin1String(Code) + QLatin1Char('\'');
}
const QString kBeheerderSql = QStringLiteral("update gebruiker set gebruikertype = %1 where gebruikerid = 1");

// The screen open on its row, the row selected: the press, and the count of
// the row.
struct TScherm {
  std::function<void()> Druk;
  QString Over;
  // What Over counts once the press went through (a delete: 0); before it
  // counts the other.
  int Na = 0;
};

class VerwijderenVastgelegdTest : public OverzichtTest {
 protected:
  void SetUp() override {
    OverzichtTest::SetUp();
    AlleRechten(QStringLiteral("bt"), 30);
    AlleRechten(QStringLiteral("pt"), 12);
    MaakPersoon();
    FPersoonSubject = FSubject;
    MaakBedrijf();
    FPersoon = ZavDatabase->GetAnyID(QStringLiteral("GEN_PERSOONID"));
    Exec(QStringLiteral("insert into persoon (persoonid, achternaam, voornaam) values (%1, 'Jansen', 'Jan')").arg(FPersoon));
    ZavDatabase->CommitRetaining();
    FElders = std::make_unique<TElders>(*FDb);
  }
  void TearDown() override {
    FElders.reset();
    OverzichtTest::TearDown();
  }

  // A new row: the statement with the next key of the generator for %1 and
  // Waarde for %2.
  static int Rij(const char* Generator, const QString& Insert, int Waarde) {
    const int id = ZavDatabase->GetAnyID(QLatin1String(Generator));
    Exec(Insert.arg(id).arg(Waarde));
    return id;
  }
  static QString Telling(const char* Tabel, const char* Sleutel, int Id) {
    return QStringLiteral("select count(*) from %1 where %2 = %3").arg(QLatin1String(Tabel), QLatin1String(Sleutel)).arg(Id);
  }

  // What the press raised; empty when it went through. Questions are
  // answered "Ja".
  static QString Fout(const std::function<void()>& Druk) {
    try {
      Druk();
    } catch (const std::exception& e) {
      return ExceptionMessage(e);
    }
    return QString();
  }

  // --- the screens ------------------------------------------------------------------------
 public:

  TScherm Melding() {
    const int id = Rij("GEN_DAGENREGELINGID",
                       QStringLiteral("insert into dagenregeling (dagenregelingid, bedrijfnr, dag, lengte, akkoord, "
                                      "beschrijving) values (%1, %2, '2024-03-20', 1, 0, 'Buurtfeest')"), FBedrijf);
    auto frame = std::make_shared<TsfmMeldingen>();
    frame->SetBedrijfID(FBedrijf);
    frame->SetHuidigGebied(1);
    frame->UpdateUIMeldingen();
    return {[frame] {
              frame->lstvMeldingen->topLevelItem(0)->setSelected(true);
              frame->cmdVerwijderenClick();
            },
            Telling("dagenregeling", "dagenregelingid", id)};
  }

  // Soort: the list's kind of the row, 1 a finding, 2 a violation.
  TScherm Handhaving(int Soort) {
    int id;
    if (Soort == 1) {
      const int def = Rij("GEN_HANDHDEFID", QStringLiteral("insert into handhdef (handhdefid, gebiednr, volgnummer, "
                                                           "constnum, overtreding, actie) values (%1, %2, 1, 1, 'Geluid', '1')"),
                          1);
      id = Rij("GEN_HANDHAVINGID",
               QStringLiteral("insert into handhaving (handhavingid, handhdef, bedrijfnr, constnum, volgnummer, datum, "
                              "constatering) values (%1, %2, ") +
                   QString::number(FBedrijf) + QStringLiteral(", 1, 1, '2024-02-01', 'te hard')"),
               def);
    } else {
      const int controle = Rij("GEN_CONTROLEID", QStringLiteral("insert into controle (controleid, subjectnr, controledd) "
                                                                "values (%1, %2, '2024-02-01')"), FSubject);
      id = Rij("GEN_OVERTREDINGID",
               QStringLiteral("insert into overtreding (overtredingid, controlenr, trede) values (%1, %2, '1')"), controle);
    }
    auto frame = HandhavingFrame();
    const QString sleutel = QString::number(id);
    return {[frame, Soort, sleutel] {
              QTreeWidget* lijst = frame->lstvConstateringen;
              const int kolommen = lijst->columnCount();
              for (int i = 0; i < lijst->topLevelItemCount(); ++i)
                if (lijst->topLevelItem(i)->text(kolommen - 1) == QString::number(Soort) &&
                    lijst->topLevelItem(i)->text(kolommen - 2) == sleutel)
                  lijst->setCurrentItem(lijst->topLevelItem(i));
              ASSERT_NE(lijst->currentItem(), nullptr);
              frame->cmdVerwijderenClick();
            },
            Soort == 1 ? Telling("handhaving", "handhavingid", id) : Telling("overtreding", "overtredingid", id)};
  }

  TScherm PersoonDocument() {
    const int id = Rij("GEN_DOCUMENTPID", QStringLiteral("insert into documentp (documentpid, persoonnr, pad, naam, datum) "
                                                         "values (%1, %2, 'p.rtf', 'Paspoort', '2024-03-01')"), FPersoon);
    auto venster = std::make_shared<TfrmShowPersoon>();
    venster->SetRechtCode(QStringLiteral("bt4"));
    venster->SetSubjectID(FSubject);
    venster->SetPersoonID(FPersoon);
    venster->VulDocumenten();
    return {[venster] {
              venster->lstvDocumenten->topLevelItem(0)->setSelected(true);
              venster->lstvDocumenten->setCurrentItem(venster->lstvDocumenten->topLevelItem(0));
              venster->cmdRemoveDocumentClick();
            },
            Telling("documentp", "documentpid", id)};
  }

  TScherm TypeOntheffing() {
    const int id = Rij("GEN_TYPEONTHEFFINGID", QStringLiteral("insert into typeontheffing (typeontheffingid, beschrijving, "
                                                              "produkttypenr) values (%1, 'Terras', %2)"), 20);
    auto dialoog = std::make_shared<TfrmTypeOntheffing>();
    dialoog->VulLijst();
    return {[dialoog] {
              dialoog->lbxTypen->setCurrentRow(0);
              dialoog->cmdVerwijderenClick();
            },
            Telling("typeontheffing", "typeontheffingid", id)};
  }

  TScherm Toezicht() {
    const int id = Rij("GEN_TOEZICHTID", QStringLiteral("insert into toezicht (toezichtid, subjectnr, controledd, "
                                                        "toelichting) values (%1, %2, '2024-01-10', 'na klacht')"), FSubject);
    auto frame = std::make_shared<TsfmToezicht>();
    frame->SetBedrijfID(FBedrijf);
    frame->UpdateUI(false);
    return {[frame] {
              frame->lstvToezicht->setCurrentItem(frame->lstvToezicht->topLevelItem(0));
              frame->cmdVerwijderenClick();
            },
            Telling("toezicht", "toezichtid", id)};
  }

  // A fee in the person's dossier.
  TScherm PersoonLeges() {
    const int id = Rij("GEN_LEGESID", QStringLiteral("insert into leges (legesid, subjectnr, produkttypenr, soortleges, "
                                                     "periodestart, waarde) values (%1, %2, 1, 1, '2024-01-01', 1250)"), FPersoonSubject);
    std::shared_ptr<TsfmDigDossierP> frame(new TsfmDigDossierP, [](TsfmDigDossierP* f) {
      f->Finalize();
      delete f;
    });
    frame->SetSubjectID(FPersoonSubject);
    frame->SetSubPersoonID(FSubPersoon);
    frame->Initialize();
    frame->UpdateUI(FPersoonSubject, FSubPersoon);
    frame->tvMain->setCurrentItem(frame->FindNode(QStringLiteral("Leges")));
    return {[frame] {
              frame->lstvLeges->setCurrentItem(frame->lstvLeges->topLevelItem(0));
              frame->cmdDeleteLegesClick();
            },
            Telling("leges", "legesid", id)};
  }

  // --- roads that write without deleting -------------------------------------------------

  // The supervision level chosen in the enforcement page's box.
  TScherm Niveau() {
    Exec(QStringLiteral("update bedrijf set toezichtsniveau = 1 where bedrijfid = %1").arg(FBedrijf));
    auto frame = std::make_shared<TsfmToezicht>();
    frame->SetBedrijfID(FBedrijf);
    frame->UpdateUI(false);
    return {[frame] {
              frame->cbxToezichtsniveau->setCurrentIndex(2);
              frame->cbxToezichtsniveauChange();
            },
            QStringLiteral("select count(*) from bedrijf where bedrijfid = %1 and toezichtsniveau = 3").arg(FBedrijf), 1};
  }

  // A new supervision visit stored by its dialog's OK.
  TScherm Bezoek() {
    const QString toelichting = QStringLiteral("bezoek %1").arg(++FVolgnummer);
    auto dialoog = std::make_shared<TfrmToezicht>();
    dialoog->SetSubjectID(FSubject);
    dialoog->SetToezichtID(-1);
    dialoog->UpdateUI(false);
    return {[dialoog, toelichting] {
              dialoog->memToelichting->setPlainText(toelichting);
              dialoog->cmdOKClick();
            },
            QStringLiteral("select count(*) from toezicht where toelichting = '%1'").arg(toelichting), 1};
  }

  // A new owner in the property owners' register.
  TScherm Pandeigenaar() {
    const QString naam = QStringLiteral("Eigenaar %1").arg(++FVolgnummer);
    auto filter = std::make_shared<TfrmFilterPandeigenaars>();
    frmFilterPandeigenaars = filter.get();
    auto dialoog = std::make_shared<TfrmPandeigenaars>();
    dialoog->FormShow();
    return {[dialoog, filter, naam] {
              dialoog->cmdToevoegenClick();
              dialoog->txtPENaam->setText(naam);
              dialoog->txtPEStraat->setText(QStringLiteral("Dorpsstraat"));
              dialoog->numPEHuisnummer->setValue(12);
              dialoog->txtPEPostcode->setText(QStringLiteral("1234 AB"));
              dialoog->cmdEditOKClick();
              frmFilterPandeigenaars = nullptr;
            },
            QStringLiteral("select count(*) from pandeigenaar where naam = '%1'").arg(naam), 1};
  }

  // A file added to the company's documents list.
  TScherm Document() {
    Mappen();
    const QString naam = QStringLiteral("bijlage_%1_.txt").arg(++FVolgnummer);
    const QString bron = FMap->filePath(naam);
    QFile bestand(bron);
    EXPECT_TRUE(bestand.open(QIODevice::WriteOnly));
    bestand.write("bijlage");
    bestand.close();
    const int subject = FSubject, proces = FProces;
    return {[subject, proces, bron] { modData->VoegDocumentToe(subject, 1, proces, bron, QStringLiteral("Bijlage")); },
            QStringLiteral("select count(*) from document where naam starting with 'bijlage_%1_'").arg(FVolgnummer), 1};
  }

  // A letter made from a template and registered.
  TScherm Brief() {
    Mappen();
    const QString naam = QStringLiteral("brief%1").arg(++FVolgnummer);
    QFile sjabloon(FMap->filePath(QStringLiteral("bron/%1.txt").arg(naam)));
    EXPECT_TRUE(sjabloon.open(QIODevice::WriteOnly));
    sjabloon.write("Naam: <bedrijf.naam>\n");
    sjabloon.close();
    auto productie = std::make_shared<TTekstProduktie>();
    productie->SetSubjectID(FSubject);
    productie->SetBedrijfID(FBedrijf);
    productie->SetProcesID(FProces);
    productie->SetGebruikerID(1);
    productie->SetStartedMRUFilename(QStringLiteral("model"));
    return {[productie, naam] { productie->GenerateDocument(naam); },
            QStringLiteral("select count(*) from document where naam = '%1'").arg(naam), 1};
  }

 protected:
  // The folders of templates and documents, made once.
  void Mappen() {
    if (FMap) return;
    FMap = std::make_unique<QTemporaryDir>();
    QDir().mkpath(FMap->filePath(QStringLiteral("bron")));
    QDir().mkpath(FMap->filePath(QStringLiteral("doel")));
    SetSetting(QStringLiteral("bronbestanden"), FMap->filePath(QStringLiteral("bron")));
    SetSetting(QStringLiteral("doelbestanden"), FMap->filePath(QStringLiteral("doel")));
    SetSetting(QStringLiteral("gebruik_nieuwe_produktiemethode"), QStringLiteral("nee"));
    ZavDatabase->CommitRetaining();
  }

  int FVolgnummer = 0;
  std::unique_ptr<QTemporaryDir> FMap;
  TOpenerRecorder FOpener;
  int FPersoonSubject = -1;
  int FPersoon = -1;
  std::unique_ptr<TElders> FElders;
};

TEST_F(VerwijderenVastgelegdTest, AConfirmedDeleteIsCommittedAtThePressAndARefusedOneLeavesTheRow) {
  using T = VerwijderenVastgelegdTest;
  const struct {
    const char* Wat;
    QString Recht;  // empty: the screen reads no right
    const char* Weigering;
    std::function<TScherm(T&)> Open;
  } rijen[] = {
      {"festivity", kBeheerderSql, kBeheerder, [](T& t) { return t.Melding(); }},
      {"enforcement finding", Code("bt22"), kOnderdeel, [](T& t) { return t.Handhaving(1); }},
      {"enforcement violation", Code("bt22"), kOnderdeel, [](T& t) { return t.Handhaving(2); }},
      {"person's document", Code("bt4"), kOnderdeel, [](T& t) { return t.PersoonDocument(); }},
      {"person's fee", Code("pt8"), kOnderdeel, [](T& t) { return t.PersoonLeges(); }},
      {"exemption type", {}, nullptr, [](T& t) { return t.TypeOntheffing(); }},
      {"supervision visit", {}, nullptr, [](T& t) { return t.Toezicht(); }},
  };
  // How the other workstation sees the row.
  const auto elders = [this](const QString& Over) { return CommittedInt(Over); };
  for (const auto& r : rijen) {
    SCOPED_TRACE(r.Wat);
    const TScherm scherm = r.Open(*this);
    ZavDatabase->CommitRetaining();
    ASSERT_EQ(elders(scherm.Over), 1);

    if (!r.Recht.isEmpty()) {
      (*FElders)(r.Recht.arg(0));
      EXPECT_EQ(Fout(scherm.Druk), QString::fromUtf8(r.Weigering));
      ZavDatabase->CommitRetaining();
      EXPECT_EQ(Count(scherm.Over), 1);
      EXPECT_EQ(elders(scherm.Over), 1);
      (*FElders)(r.Recht.arg(1));
    }

    EXPECT_EQ(Fout(scherm.Druk), QString());
    EXPECT_EQ(elders(scherm.Over), 0);
    // Another screen's cancel rolls the whole transaction back.
    ZavDatabase->RollbackRetaining();
    EXPECT_EQ(Count(scherm.Over), 0);
    EXPECT_EQ(elders(scherm.Over), 0);
  }
}

// A fee deleted on its own undecided case takes the case along; one whose
// case another fee still names leaves it.
TEST_F(VerwijderenVastgelegdTest, AFeeDeletedTakesItsOwnUndecidedCaseAlong) {
  for (const bool tweede : {false, true}) {
    SCOPED_TRACE(tweede ? "with a second fee" : "alone");
    const int zaak = ZavDatabase->GetAnyID(QStringLiteral("GEN_ZAAKID"));
    Exec(QStringLiteral("insert into zaak (zaakid, subjectnr, produkttypenr, registratienummer) values (%1, %2, 1, "
                        "'LEG-1')")
             .arg(zaak)
             .arg(FPersoonSubject));
    if (tweede)
      Rij("GEN_LEGESID", QStringLiteral("insert into leges (legesid, subjectnr, produkttypenr, soortleges, periodestart, "
                                        "waarde) values (%1, %2, 1, 1, '2024-02-01', 500)"),
          FPersoonSubject);
    const TScherm scherm = PersoonLeges();
    Exec(QStringLiteral("update leges set zaaknr = %1 where subjectnr = %2").arg(zaak).arg(FPersoonSubject));
    ZavDatabase->CommitRetaining();
    EXPECT_EQ(Fout(scherm.Druk), QString());
    EXPECT_EQ(CommittedInt(QStringLiteral("select count(*) from leges where subjectnr = %1").arg(FPersoonSubject)),
              tweede ? 1 : 0);
    EXPECT_EQ(CommittedInt(QStringLiteral("select count(*) from zaak where zaakid = %1").arg(zaak)), tweede ? 1 : 0);
    Exec(QStringLiteral("delete from leges"));
    Exec(QStringLiteral("delete from zaak"));
    ZavDatabase->CommitRetaining();
  }
}

TEST_F(VerwijderenVastgelegdTest, EveryRoadThatCommitsJoinsAnotherScreensOpenUnit) {
  using T = VerwijderenVastgelegdTest;
  const struct {
    const char* Wat;
    std::function<TScherm(T&)> Open;
  } wegen[] = {
      {"festivity delete", [](T& t) { return t.Melding(); }},
      {"enforcement finding delete", [](T& t) { return t.Handhaving(1); }},
      {"enforcement violation delete", [](T& t) { return t.Handhaving(2); }},
      {"person's document delete", [](T& t) { return t.PersoonDocument(); }},
      {"person's fee delete", [](T& t) { return t.PersoonLeges(); }},
      {"exemption type delete", [](T& t) { return t.TypeOntheffing(); }},
      {"supervision visit delete", [](T& t) { return t.Toezicht(); }},
      {"supervision level", [](T& t) { return t.Niveau(); }},
      {"supervision visit", [](T& t) { return t.Bezoek(); }},
      {"property owner", [](T& t) { return t.Pandeigenaar(); }},
      {"documents list add", [](T& t) { return t.Document(); }},
      {"letter", [](T& t) { return t.Brief(); }},
  };
  // The other screen's pending change.
  const QString scherm = QStringLiteral("select count(*) from gebied where beschrijving = 'scherm'");
  for (const auto& weg : wegen) {
    SCOPED_TRACE(weg.Wat);
    // Without a unit first: a delete then leaves its screen one row to select.
    for (const bool metEenheid : {false, true}) {
      SCOPED_TRACE(metEenheid ? "inside a unit" : "no unit open");
      const TScherm s = weg.Open(*this);
      ZavDatabase->CommitRetaining();
      ASSERT_EQ(CommittedInt(s.Over), 1 - s.Na);
      if (!metEenheid) {
        EXPECT_EQ(Fout(s.Druk), QString());
        EXPECT_EQ(CommittedInt(s.Over), s.Na);
        EXPECT_EQ(ZavDatabase->SavepointDepth(), 0);
        continue;
      }
      auto eenheid = std::make_unique<TSavepointGuard>(*ZavDatabase);
      Exec(QStringLiteral("update gebied set beschrijving = 'scherm' where gebiedid = 1"));
      EXPECT_EQ(Fout(s.Druk), QString());
      EXPECT_TRUE(eenheid->StillOwn());
      EXPECT_EQ(Count(s.Over), s.Na);
      EXPECT_EQ(CommittedInt(scherm), 0);
      EXPECT_EQ(CommittedInt(s.Over), 1 - s.Na);
      eenheid->Rollback();
      EXPECT_EQ(Count(scherm), 0);
      EXPECT_EQ(Count(s.Over), 1 - s.Na);
      ZavDatabase->CommitRetaining();
      EXPECT_EQ(CommittedInt(scherm), 0);
      EXPECT_EQ(CommittedInt(s.Over), 1 - s.Na);
      EXPECT_EQ(ZavDatabase->SavepointDepth(), 0);
    }
  }
}

}  // namespace
