// Every write action of a dossier's frames (exemptions, festivities,
// enforcement, permits and annexes, fees, persons, the documents list and
// its status mails, a person's documents, snapshots) reads the right it
// needs when it is pressed, and a dialog it opens reads it again at OK. Taken
// away on another workstation while the screen is open (an administrator
// demoted, a user made view-only, a code withdrawn, a setting set), the
// press is refused with the program's text and writes nothing: the rows it
// touches are the same after it, and after a later commit of another
// action. Given back, the next press goes through.
#include <QApplication>
#include <QComboBox>
#include <QDateEdit>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QScopeGuard>
#include <QSet>
#include <QSignalBlocker>
#include <QStackedWidget>
#include <QTemporaryDir>
#include <QTimer>
#include <QTreeWidget>
#include <functional>
#include <memory>

#include "DialogTestHelpers.h"
#include "Elders.h"
#include "LogCapture.h"
#include "OverzichtFixture.h"
#include "dmDataParent.h"
#include "dmHistory.h"
#include "fmDigDossier.h"
#include "fmDocumentenLijst.h"
#include "fmEditStatusMail.h"
#include "fmHandHaving.h"
#include "fmMeldingen.h"
#include "fmOntheffingen.h"
#include "fmPandeigenaar.h"
#include "uAddHandhaving.h"
#include "uAddOntheffing.h"
#include "uTypeOntheffing.h"
#include "fmPersoon.h"
#include "fmToezicht.h"
#include "fmVergunningenLijst.h"
#include "uActieRechten.h"
#include "uExceptions.h"
#include "uFbBaseDatabase.h"
#include "uEditSubPersoon.h"
#include "uInlog.h"
#include "uKiesItem.h"
#include "uLeges.h"
#include "uNieuwPersoon.h"
#include "uNumEdit.h"
#include "uOpenPreviewDialog.h"
#include "uOpener.h"
#include "uPandeigenaars.h"
#include "uShowPersoon.h"
#include "uStatusMail.h"
#include "uToezicht.h"
#include "uZavDatabase.h"

namespace {

using apptest::Lit;

// Closes each modal dialog the program opens and counts them: a press that
// is allowed opens its dialog, a refused one opens none.
class TDialogen : public QObject {
 public:
  TDialogen() {
    FTimer.setInterval(5);
    connect(&FTimer, &QTimer::timeout, this, [this] {
      auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
      if (!dialog || dialog == FLaatste) return;
      FLaatste = dialog;
      ++Geopend;
      dialog->reject();
    });
    FTimer.start();
  }
  int Geopend = 0;

 private:
  QTimer FTimer;
  QPointer<QDialog> FLaatste;
};

// A right as another workstation takes it away and gives it back.
struct TRecht {
  QString Neem, Geef;
};

TRecht Code(const char* Code) {
  const QString sql = QStringLiteral("update gebruikerrechten set status = %1 where gebruikernr = 1 and onderdeelnr = '") +
                      QLatin1String(Code) + QLatin1Char('\'');
  return {sql.arg(0), sql.arg(1)};
}
// The user's type: an administrator demoted (1 to 0) or a user made
// view-only (0 to 2).
TRecht Type(int Van, int Naar) {
  const QString sql = QStringLiteral("update gebruiker set gebruikertype = %1 where gebruikerid = 1");
  return {sql.arg(Naar), sql.arg(Van)};
}
TRecht Instelling(const char* Naam, const char* Neem, const char* Geef) {
  const QString sql = TElders::InstellingSql(QLatin1String(Naam));
  return {sql.arg(QLatin1String(Neem)), sql.arg(QLatin1String(Geef))};
}

const char* const kOnderdeel = "U bent niet bevoegd deze actie uit te voeren (geen toestemming voor dit onderdeel).";
const char* const kBeheerder = "U bent niet bevoegd deze actie uit te voeren (geen beheerder).";
const char* const kInkijk = "U bent niet bevoegd deze actie uit te voeren (alleen inkijken).";
const char* const kMap = "Alleen als u administrator rechten heeft kan de folder worden getoond.";

class RechtenBijDrukTest : public OverzichtTest {
 protected:
  using TDruk = std::function<void()>;

  void SetUp() override {
    OverzichtTest::SetUp();
    ASSERT_TRUE(FDir.isValid());
    qputenv("XDG_DATA_HOME", QFile::encodeName(FDir.filePath(QStringLiteral("share"))));
    SetSetting(QStringLiteral("doelbestanden"), FDir.filePath(QStringLiteral("docs")) + QLatin1Char('/'));
    for (const auto& [naam, waarde] : kInstellingen) SetSetting(QLatin1String(naam), QLatin1String(waarde));
    AlleRechten(QStringLiteral("bt"), 30);
    AlleRechten(QStringLiteral("pa"), 4);
    MaakBedrijf();
    // A case for a new fee, and an advice request of the process to a
    // department, whose mails show their status.
    Exec(QStringLiteral("insert into zaak (zaakid, subjectnr, produkttypenr, registratienummer) values (%1, %2, 1, "
                        "'DH-1')")
             .arg(ZavDatabase->GetAnyID(QStringLiteral("GEN_ZAAKID")))
             .arg(FSubject));
    Exec(QStringLiteral("insert into instantie (instantieid, regio, emailadres) values (901, 'Brandweer', "
                        "'b@example.nl')"));
    Exec(QStringLiteral("insert into termijn (termijnid, procesnr, termijnsoortnr, freetext) values (%1, %2, 5, "
                        "'901.1')")
             .arg(ZavDatabase->GetAnyID(QStringLiteral("GEN_TERMIJNID")))
             .arg(FProces));
    FMap = FParent->GetSubjectPath(FSubject);
    QDir().mkpath(FMap);
    // Rights change on the other connection only: nothing of them may wait
    // in the program's transaction.
    ZavDatabase->CommitRetaining();
    FAnder = FDb->Connect(QStringLiteral("werkplekB"));
  }
  void TearDown() override {
    PandeigenaarRegister() = nullptr;
    frmNieuwPersoon = nullptr;
    FNieuwPersoon.reset();
    FAnder->DisConnect();
    FAnder.reset();
    qunsetenv("XDG_DATA_HOME");
    OverzichtTest::TearDown();
  }

  // A statement of the other workstation, committed at once.
  void Elders(const QString& Sql) const {
    FAnder->ExecuteSQLStatement(Sql);
    FAnder->CommitRetaining();
  }
  // Every right back, the user of the type logged in anew.
  void Begin(int GebruikerType) {
    Elders(QStringLiteral("update gebruikerrechten set status = 1 where gebruikernr = 1"));
    Elders(QStringLiteral("update gebruiker set gebruikertype = %1 where gebruikerid = 1").arg(GebruikerType));
    for (const auto& [naam, waarde] : kInstellingen)
      Elders(TElders::InstellingSql(QLatin1String(naam)).arg(QLatin1String(waarde)));
    ZavDatabase->CommitRetaining();
    FInlog->SetID(1);
    FInlog->CheckRights();
  }

  // The rows of the tables as the program's transaction sees them (its own
  // pending work included), or as committed.
  static QStringList Rijen(TFbBaseDatabase& Db, const QStringList& Tabellen) {
    QStringList rijen;
    for (const QString& tabel : Tabellen) {
      TDataSetPtr q = Db.OpenQuery(QStringLiteral("select * from %1 order by 1").arg(tabel));
      for (; !q->Eof(); q->Next()) {
        QStringList cellen{tabel};
        for (int i = 0; i < q->FieldCount(); ++i) cellen << q->Fields(i).AsString();
        rijen << cellen.join(QLatin1Char('|'));
      }
    }
    return rijen;
  }
  QStringList Vastgelegd(const QStringList& Tabellen) const {
    FAnder->CommitRetaining();
    return Rijen(*FAnder, Tabellen);
  }

  // What the press raised or showed as an error; empty when it went
  // through. Questions are answered "Ja".
  QString Druk(const TDruk& Actie) const {
    FNotes->Clear();
    try {
      Actie();
    } catch (const std::exception& e) {
      return ExceptionMessage(e);
    }
    QStringList fouten;
    for (const auto& m : FNotes->Messages)
      if (!HasButton(m.Buttons, mbYes)) fouten << m.Text;
    return fouten.join(QLatin1Char('|'));
  }

  // --- the screens, each on rows of its own --------------------------------------------------
 public:

  TDruk Ontheffingen(void (TsfmOntheffingen::*Knop)()) {
    Exec(QStringLiteral("insert into ontheffing (ontheffingid, subjectnr, beschrijving) values (%1, %2, 'Terras')")
             .arg(ZavDatabase->GetAnyID(QStringLiteral("GEN_ONTHEFFINGID")))
             .arg(FSubject));
    auto frame = std::make_shared<TsfmOntheffingen>();
    frame->SetSubjectID(FSubject);
    frame->SetIsDigDossier(true);
    frame->SetIsInkijk(false);
    frame->SetRechtCode(QStringLiteral("bt13"));
    frame->UpdateUI(false);
    frame->lstvOntheffingen->setCurrentItem(frame->lstvOntheffingen->topLevelItem(0));
    return [frame, Knop] { (frame.get()->*Knop)(); };
  }

  TDruk Meldingen(void (TsfmMeldingen::*Knop)()) {
    Exec(QStringLiteral("insert into dagenregeling (dagenregelingid, bedrijfnr, dag, lengte, akkoord, beschrijving) "
                        "values (%1, %2, '2024-03-20', 1, 0, 'Buurtfeest')")
             .arg(ZavDatabase->GetAnyID(QStringLiteral("GEN_DAGENREGELINGID")))
             .arg(FBedrijf));
    auto frame = std::make_shared<TsfmMeldingen>();
    frame->SetBedrijfID(FBedrijf);
    frame->SetHuidigGebied(1);
    frame->UpdateUIMeldingen();
    frame->lstvMeldingen->topLevelItem(0)->setSelected(true);
    return [frame, Knop] { (frame.get()->*Knop)(); };
  }

  TDruk Handhaving(void (TsfmHandhaving::*Knop)()) {
    const int def = ZavDatabase->GetAnyID(QStringLiteral("GEN_HANDHDEFID"));
    Exec(QStringLiteral("insert into handhdef (handhdefid, gebiednr, volgnummer, constnum, overtreding, actie) values "
                        "(%1, 1, 1, 1, 'Geluid', '1')")
             .arg(def));
    Exec(QStringLiteral("insert into handhaving (handhavingid, bedrijfnr, handhdef, constnum, volgnummer, datum, "
                        "constatering) values (%1, %2, %3, 1, 1, '2024-02-01', 'te hard')")
             .arg(ZavDatabase->GetAnyID(QStringLiteral("GEN_HANDHAVINGID")))
             .arg(FBedrijf)
             .arg(def));
    auto frame = HandhavingFrame();
    QTreeWidget* lijst = frame->lstvConstateringen;
    for (int i = 0; i < lijst->topLevelItemCount(); ++i)
      if (lijst->topLevelItem(i)->text(lijst->columnCount() - 1) == QLatin1String("1"))
        lijst->setCurrentItem(lijst->topLevelItem(i));
    return [frame, Knop] { (frame.get()->*Knop)(); };
  }

  TDruk Vergunningen(void (TsfmVergunningenLijst::*Knop)()) {
    Exec(QStringLiteral("insert into vergunning (vergunningid, subjectnr, produkttypenr) values (%1, %2, 1)")
             .arg(ZavDatabase->GetAnyID(QStringLiteral("GEN_VERGUNNINGID")))
             .arg(FSubject));
    auto frame = std::make_shared<TsfmVergunningenLijst>();
    frame->SetSubjectID(FSubject);
    frame->SetHuidigGebied(1);
    frame->SetIsDigDossier(true);
    frame->SetChangeVergunningen(true);
    frame->SetDeleteVergunningen(true);
    frame->SetIsInkijk(false);
    frame->SetRechtCode(QStringLiteral("bt12"));
    frame->Initialize();
    frame->UpdateUI(false);
    frame->lstvVergunningen->setCurrentItem(frame->lstvVergunningen->topLevelItem(0));
    return [frame, Knop] { (frame.get()->*Knop)(); };
  }

  // A document of the subject whose file is there; Afgesloten: locked, its
  // checksum stored.
  int Document(const QString& Naam, bool Afgesloten) {
    const QString pad = FMap + Naam;
    QFile bestand(pad);
    EXPECT_TRUE(bestand.open(QIODevice::WriteOnly));
    bestand.write("inhoud");
    bestand.close();
    const QString md5 = Afgesloten ? FParent->GetMD5(pad) : QString();
    if (Afgesloten) QFile::setPermissions(pad, QFile::ReadOwner | QFile::ReadUser);
    const int id = ZavDatabase->GetAnyID(QStringLiteral("GEN_DOCUMENTID"));
    Exec(QStringLiteral("insert into document (documentid, subjectnr, procesnr, produkttypenr, naam, pad, datum, "
                        "md5checksum, documentnummer) values (%1, %2, %3, 1, %4, %4, '2024-03-01', %5, 'D-%1')")
             .arg(id)
             .arg(FSubject)
             .arg(FProces)
             .arg(Lit(Naam), md5.isEmpty() ? QStringLiteral("null") : Lit(md5)));
    return id;
  }

  TDruk Documenten(void (TsfmDocumentenLijst::*Knop)(), bool Afgesloten = false, const char* Soort = "rtf") {
    const QString naam = QStringLiteral("brief%1.%2").arg(++FDocumenten).arg(QLatin1String(Soort));
    if (naam.endsWith(QLatin1String(".msg"))) {
      // The list shows the advice requests' status on the process's one
      // mail, none answered yet.
      Exec(QStringLiteral("delete from document where naam like '%.msg'"));
      Exec(QStringLiteral("update termijn set einddd = null"));
    }
    Document(naam, Afgesloten);
    auto frame = std::make_shared<TsfmDocumentenLijst>();
    frame->RebuildWaitMs = 0;
    frame->Initialize();
    frame->UpdateValues(FSubject, 1, 12, -1, true, false);
    frame->UpdateUI();
    QTreeWidget* lijst = frame->lstvDocumenten;
    for (int i = 0; i < lijst->topLevelItemCount(); ++i)
      if (lijst->topLevelItem(i)->text(TsfmDocumentenLijst::colNaam) == naam) {
        lijst->topLevelItem(i)->setSelected(true);
        lijst->setCurrentItem(lijst->topLevelItem(i), 0, QItemSelectionModel::NoUpdate);
      }
    return [frame, Knop] { (frame.get()->*Knop)(); };
  }

  TDruk PersoonDocumenten(void (TfrmShowPersoon::*Knop)()) {
    const int persoon = ZavDatabase->GetAnyID(QStringLiteral("GEN_PERSOONID"));
    Exec(QStringLiteral("insert into persoon (persoonid, achternaam, voornaam) values (%1, 'Jansen', 'Jan')").arg(persoon));
    Exec(QStringLiteral("insert into documentp (documentpid, persoonnr, pad, naam, datum) values (%1, %2, 'p.rtf', "
                        "'Paspoort', '2024-03-01')")
             .arg(ZavDatabase->GetAnyID(QStringLiteral("GEN_DOCUMENTPID")))
             .arg(persoon));
    auto venster = std::make_shared<TfrmShowPersoon>();
    venster->SetRechtCode(QStringLiteral("bt4"));
    venster->SetSubjectID(FSubject);
    venster->SetPersoonID(persoon);
    venster->VulDocumenten();
    venster->lstvDocumenten->topLevelItem(0)->setSelected(true);
    venster->lstvDocumenten->setCurrentItem(venster->lstvDocumenten->topLevelItem(0));
    return [venster, Knop] { (venster.get()->*Knop)(); };
  }

  // The company dossier's fees page with a fee selected.
  TDruk Leges(void (TsfmBedrijfOverzicht::*Knop)()) {
    Exec(QStringLiteral("insert into leges (legesid, subjectnr, produkttypenr, apvmodulenr, soortleges, periodestart, "
                        "waarde, aantal, betaald, betaalwijze) values (%1, %2, 1, -1, 1, '2024-01-01', 100, 0, 0, 0)")
             .arg(ZavDatabase->GetAnyID(QStringLiteral("GEN_LEGESID")))
             .arg(FSubject));
    auto frame = std::make_shared<TsfmBedrijfOverzicht>();
    StartBedrijf(*frame);
    frame->UpdateUILeges();
    frame->lstvLeges->setCurrentItem(frame->lstvLeges->topLevelItem(0));
    frame->lstvLegesClick();
    return [frame, Knop] { (frame.get()->*Knop)(); };
  }

  // The persons page of the person entry, with a person of the subject
  // selected.
  TDruk Personen(void (TsfmPersoon::*Knop)()) {
    const int persoon = ZavDatabase->GetAnyID(QStringLiteral("GEN_PERSOONID"));
    const QString naam = QStringLiteral("Betrokkene%1").arg(persoon);
    Exec(QStringLiteral("insert into persoon (persoonid, achternaam, voornaam) values (%1, %2, 'Jan')")
             .arg(persoon)
             .arg(Lit(naam)));
    Exec(QStringLiteral("insert into rolpersoon (persoonnr, subjectnr, produkttypenr, rolnr) values (%1, %2, 1, 1)")
             .arg(persoon)
             .arg(FSubject));
    if (!FNieuwPersoon) {
      FNieuwPersoon = std::make_unique<TfrmNieuwPersoon>();
      frmNieuwPersoon = FNieuwPersoon.get();
    }
    auto scherm = std::make_shared<TfrmEditSubPersoon>();
    TsfmPersoon* frame = scherm->sfmPersoon;
    frame->SetSubjectID(FSubject);
    frame->SetIsBedrijf(false);
    frame->Initialize();
    const QList<QListWidgetItem*> items = frame->lbPersonen->findItems(naam, Qt::MatchContains);
    EXPECT_EQ(items.size(), 1);
    if (!items.isEmpty()) frame->lbPersonen->setCurrentItem(items.first());
    return [scherm, Knop] { (scherm->sfmPersoon->*Knop)(); };
  }

  // The company dossier's supervision page with a visit selected; the
  // level press chooses the next level.
  TDruk Toezicht(void (TsfmToezicht::*Knop)()) {
    const int id = ZavDatabase->GetAnyID(QStringLiteral("gen_toezichtid"));
    Exec(QStringLiteral("insert into toezicht (toezichtid, subjectnr, controledd, toelichting) values (%1, %2, "
                        "'2024-02-01', 'Bezocht')")
             .arg(id)
             .arg(FSubject));
    auto frame = std::make_shared<TsfmBedrijfOverzicht>();
    StartBedrijf(*frame);
    frame->SetActivePagina(frame->tabToezicht);
    TsfmToezicht* toezicht = frame->sfmToezicht1;
    return [frame, toezicht, Knop, id] {
      // The list is read again after each press, without a selection.
      const QList<QTreeWidgetItem*> rij = toezicht->lstvToezicht->findItems(QString::number(id), Qt::MatchExactly);
      if (!rij.isEmpty()) toezicht->lstvToezicht->setCurrentItem(rij.first());
      if (Knop == &TsfmToezicht::cbxToezichtsniveauChange)
        toezicht->cbxToezichtsniveau->setCurrentIndex(toezicht->Toezichtsniveau() % 3);
      (toezicht->*Knop)();
    };
  }

  TDruk Momentopname(void (TsfmBedrijfOverzicht::*Knop)() = &TsfmBedrijfOverzicht::cmdDeleteFotoClick) {
    modHistory->SaveToHistory(FSubject, -1);
    auto frame = std::make_shared<TsfmBedrijfOverzicht>();
    StartBedrijf(*frame);
    frame->UpdateUIGeschiedenis();
    return [frame, Knop] {
      // The list is read again after each press, without a selection.
      frame->lbxFotos->setCurrentRow(frame->lbxFotos->count() - 1);
      (frame.get()->*Knop)();
    };
  }

  // The snapshot window's documents list with a document of the snapshot
  // selected, to put back.
  TDruk Momentopnamedocument() {
    const int ges = 900 + ++FMomentopnamen;
    Exec(QStringLiteral("insert into ges_bedrijf (ges_bedrijfid, bedrijfnr, huidig) values (%1, %2, 0)").arg(ges).arg(FBedrijf));
    const QString naam = QStringLiteral("oud%1.rtf").arg(ges);
    Exec(QStringLiteral("insert into ges_document (ges_documentid, ges_bedrijfnr, produkttypenr, naam, pad, datum, "
                        "documentnummer) values (%1, %1, 1, %2, %2, '2024-02-01', 'G-%1')")
             .arg(ges)
             .arg(Lit(naam)));
    auto frame = std::make_shared<TsfmDocumentenLijst>();
    frame->RebuildWaitMs = 0;
    frame->Initialize();
    frame->UpdateValues(FSubject, 3, 2, ges, false, false);
    frame->UpdateUI();
    QTreeWidget* lijst = frame->lstvDocumenten;
    for (int i = 0; i < lijst->topLevelItemCount(); ++i)
      if (lijst->topLevelItem(i)->text(TsfmDocumentenLijst::colNaam) == naam) {
        lijst->topLevelItem(i)->setSelected(true);
        lijst->setCurrentItem(lijst->topLevelItem(i), 0, QItemSelectionModel::NoUpdate);
      }
    EXPECT_EQ(lijst->selectedItems().size(), 1);
    return [frame] { frame->pmnuDitDocTerugzettenClick(); };
  }

  // The company dossier's orders page with an order selected; pressed by
  // its button, as enabled when selected.
  TDruk Lod() {
    Exec(QStringLiteral("insert into lodwangsom (lodwangsomid, subjectnr, produkttypenr, startdatum) values (%1, %2, 1, "
                        "'2024-01-01')")
             .arg(ZavDatabase->GetAnyID(QStringLiteral("GEN_LODWANGSOMID")))
             .arg(FSubject));
    auto frame = std::make_shared<TsfmBedrijfOverzicht>();
    StartBedrijf(*frame);
    frame->UpdateUILOD();
    frame->lstvLOD->setCurrentItem(frame->lstvLOD->topLevelItem(0));
    EXPECT_TRUE(frame->cmdLODVerwijderen->isEnabled());
    return [frame] {
      // The list is read again after each press, without a selection: the
      // order selected again, as when the right was there.
      if (!frame->lstvLOD->currentItem()) {
        const QSignalBlocker stil(frame->lstvLOD);
        frame->lstvLOD->setCurrentItem(frame->lstvLOD->topLevelItem(0));
        frame->cmdLODVerwijderen->setEnabled(true);
      }
      frame->cmdLODVerwijderen->click();
    };
  }

  // The company dossier's overview: all processes handed to the next user
  // in the box.
  TDruk Overdragen() {
    if (ZavDatabase->GetInteger(QStringLiteral("select count(*) from gebruiker where gebruikerid = 5"), 0) == 0)
      Exec(QStringLiteral("insert into gebruiker (gebruikerid, naam, inlognaam, gebruikertype) values (5, 'Collega', "
                          "'col', 0)"));
    auto frame = std::make_shared<TsfmBedrijfOverzicht>();
    StartBedrijf(*frame);
    frame->UpdateUIOverzicht();
    return [frame] {
      QComboBox* box = frame->cbxGebruiker;
      EXPECT_TRUE(box->isEnabled());
      box->setCurrentIndex((box->currentIndex() + 1) % box->count());
      frame->cbxGebruikerChange();
    };
  }

  // The company dossier's owners page with an owner selected; "Aanpassen"
  // opens the register.
  TDruk Pandeigenaar() {
    const int id = ZavDatabase->GetAnyID(QStringLiteral("GEN_PANDEIGENAARID"));
    Exec(QStringLiteral("insert into pandeigenaar (pandeigenaarid, naam) values (%1, 'Vastgoed %1')").arg(id));
    Exec(QStringLiteral("insert into bedrijfznpandeigenaar (bedrijfnr, pandeigenaarnr) values (%1, %2)").arg(FBedrijf).arg(id));
    auto frame = std::make_shared<TsfmBedrijfOverzicht>();
    StartBedrijf(*frame);
    frame->UpdateUIPandeigenaar();
    TsfmPandeigenaar* eigenaren = frame->sfmPandeigenaar1;
    EXPECT_TRUE(eigenaren->cmdAltPandeigenaar->isEnabled());
    return [frame, eigenaren] {
      eigenaren->lbxPandeigenaars->setCurrentRow(0);
      eigenaren->cmdAltPandeigenaarClick();
    };
  }

  // The area settings the rows start from.
  static constexpr std::pair<const char*, const char*> kInstellingen[] = {
      {"alleen_doc_vegen_adm", "nee"},
      {"alleen_vrg_vegen_adm", "nee"},
      {"alleen_leges_adm", "nee"},
      {"aanpassen_vergunning_digdos", "ja"},
      {"doc_toevoegen_in_aanvraag", "nee"}};

  QTemporaryDir FDir;

 protected:
  QString FMap;
  int FDocumenten = 0;
  int FMomentopnamen = 0;
  std::unique_ptr<TFbBaseDatabase> FAnder;
  std::unique_ptr<TfrmNieuwPersoon> FNieuwPersoon;
};

// What an allowed press shows: its dialog opens (closed unsaved), its rows
// change, or the folder opens.
enum TGevolg { gDialoog, gRijen, gMap };
struct TDrukRij {
  const char* Wat;
  int Type;  // the user's type when the screen opens
  TRecht Recht;
  const char* Weigering;
  QStringList Tabellen;
  TGevolg Gevolg;
  std::function<std::function<void()>(RechtenBijDrukTest&)> Open;
};

// Every write press of the dossier, with the right it needs, the text
// that refuses it, the tables it writes and what it shows when allowed.
std::vector<TDrukRij> Drukken() {
  using T = RechtenBijDrukTest;
  return {
      {"exemption add", 1, Code("bt13"), kOnderdeel, {"ontheffing", "zaak"}, gDialoog,
       [](T& t) { return t.Ontheffingen(&TsfmOntheffingen::cmdToevoegenClick); }},
      {"exemption edit", 1, Code("bt13"), kOnderdeel, {"ontheffing", "zaak"}, gDialoog,
       [](T& t) { return t.Ontheffingen(&TsfmOntheffingen::cmdAanpassenClick); }},
      {"exemption delete", 1, Code("bt13"), kOnderdeel, {"ontheffing"}, gRijen,
       [](T& t) { return t.Ontheffingen(&TsfmOntheffingen::cmdVerwijderenClick); }},
      {"festivity add", 1, Type(1, 0), kBeheerder, {"dagenregeling", "zaak", "proces"}, gDialoog,
       [](T& t) { return t.Meldingen(&TsfmMeldingen::cmdToevoegenClick); }},
      {"festivity edit", 1, Type(1, 0), kBeheerder, {"dagenregeling", "zaak", "proces"}, gDialoog,
       [](T& t) { return t.Meldingen(&TsfmMeldingen::cmdAanpassenClick); }},
      {"festivity delete", 1, Type(1, 0), kBeheerder, {"dagenregeling"}, gRijen,
       [](T& t) { return t.Meldingen(&TsfmMeldingen::cmdVerwijderenClick); }},
      {"enforcement add", 1, Code("bt22"), kOnderdeel, {"handhaving"}, gDialoog,
       [](T& t) { return t.Handhaving(&TsfmHandhaving::cmdToevoegenClick); }},
      {"enforcement edit", 1, Code("bt22"), kOnderdeel, {"handhaving"}, gDialoog,
       [](T& t) { return t.Handhaving(&TsfmHandhaving::cmdAanpassenClick); }},
      {"enforcement delete", 1, Code("bt22"), kOnderdeel, {"handhaving"}, gRijen,
       [](T& t) { return t.Handhaving(&TsfmHandhaving::cmdVerwijderenClick); }},
      {"permit add", 1, Code("bt12"), kOnderdeel, {"vergunning", "zaak"}, gDialoog,
       [](T& t) { return t.Vergunningen(&TsfmVergunningenLijst::cmdToevoegenVergunningClick); }},
      {"permit edit", 1, Code("bt12"), kOnderdeel, {"vergunning", "aanhangsel", "zaak"}, gDialoog,
       [](T& t) { return t.Vergunningen(&TsfmVergunningenLijst::cmdAanpassenClick); }},
      {"permit edit", 1, Instelling("aanpassen_vergunning_digdos", "nee", "ja"),
       "U bent niet bevoegd deze actie uit te voeren (instelling aanpassen_vergunning_digdos).",
       {"vergunning", "aanhangsel", "zaak"}, gDialoog,
       [](T& t) { return t.Vergunningen(&TsfmVergunningenLijst::cmdAanpassenClick); }},
      {"annex add", 0, Instelling("alleen_vrg_vegen_adm", "ja", "nee"),
       "U bent niet bevoegd deze actie uit te voeren (instelling alleen_vrg_vegen_adm).", {"aanhangsel", "zaak"},
       gDialoog, [](T& t) { return t.Vergunningen(&TsfmVergunningenLijst::cmdToevoegenAanhangselClick); }},
      {"permit delete", 1, Code("bt12"), kOnderdeel, {"vergunning", "aanhangsel"}, gRijen,
       [](T& t) { return t.Vergunningen(&TsfmVergunningenLijst::cmdVerwijderenClick); }},
      {"document add", 1, Code("bt12"), kOnderdeel, {"document"}, gDialoog,
       [](T& t) { return t.Documenten(&TsfmDocumentenLijst::cmdAddDocumentClick); }},
      {"document delete", 0, Type(0, 2), kInkijk, {"document"}, gRijen,
       [](T& t) { return t.Documenten(&TsfmDocumentenLijst::cmdRemoveDocumentClick); }},
      {"document lock", 1, Code("bt12"), kOnderdeel, {"document"}, gRijen,
       [](T& t) { return t.Documenten(&TsfmDocumentenLijst::cmdDocVergrendelenClick); }},
      {"document release", 1, Code("bt12"), kOnderdeel, {"document"}, gRijen,
       [](T& t) { return t.Documenten(&TsfmDocumentenLijst::cmdDocVrijgevenClick, true); }},
      {"locked document release", 0, Type(0, 2), kInkijk, {"document"}, gRijen,
       [](T& t) { return t.Documenten(&TsfmDocumentenLijst::cmdDocVrijgevenClick, true); }},
      {"mail", 1, Code("bt12"), kOnderdeel, {"document"}, gDialoog,
       [](T& t) { return t.Documenten(&TsfmDocumentenLijst::cmdSendMailClick); }},
      {"status mail", 1, Code("bt12"), kOnderdeel, {"termijn"}, gDialoog,
       [](T& t) { return t.Documenten(&TsfmDocumentenLijst::cmdStatusMailClick, false, "msg"); }},
      {"fee add", 1, Code("bt15"), kOnderdeel, {"leges"}, gDialoog,
       [](T& t) { return t.Leges(&TsfmBedrijfOverzicht::cmdAddLegesClick); }},
      {"fee add", 0, Instelling("alleen_leges_adm", "ja", "nee"),
       "U bent niet bevoegd deze actie uit te voeren (instelling alleen_leges_adm).", {"leges"}, gDialoog,
       [](T& t) { return t.Leges(&TsfmBedrijfOverzicht::cmdAddLegesClick); }},
      {"fee edit", 1, Code("bt15"), kOnderdeel, {"leges"}, gDialoog,
       [](T& t) { return t.Leges(&TsfmBedrijfOverzicht::cmdChangeLegesClick); }},
      {"fee delete", 1, Code("bt15"), kOnderdeel, {"leges"}, gRijen,
       [](T& t) { return t.Leges(&TsfmBedrijfOverzicht::cmdDeleteLegesClick); }},
      {"supervision add", 1, Code("bt24"), kOnderdeel, {"toezicht"}, gDialoog,
       [](T& t) { return t.Toezicht(&TsfmToezicht::cmdToevoegenClick); }},
      {"supervision edit", 1, Code("bt24"), kOnderdeel, {"toezicht"}, gDialoog,
       [](T& t) { return t.Toezicht(&TsfmToezicht::cmdAanpassenClick); }},
      {"supervision delete", 1, Code("bt24"), kOnderdeel, {"toezicht"}, gRijen,
       [](T& t) { return t.Toezicht(&TsfmToezicht::cmdVerwijderenClick); }},
      {"supervision level", 1, Code("bt24"), kOnderdeel, {"bedrijf"}, gRijen,
       [](T& t) { return t.Toezicht(&TsfmToezicht::cbxToezichtsniveauChange); }},
      {"person add", 1, Code("pa3"), kOnderdeel, {"persoon", "rolpersoon"}, gDialoog,
       [](T& t) { return t.Personen(&TsfmPersoon::cmdNieuwClick); }},
      {"person edit", 1, Code("pa3"), kOnderdeel, {"persoon", "rolpersoon"}, gDialoog,
       [](T& t) { return t.Personen(&TsfmPersoon::cmdWijzigClick); }},
      {"person delete", 1, Code("pa3"), kOnderdeel, {"persoon", "rolpersoon"}, gRijen,
       [](T& t) { return t.Personen(&TsfmPersoon::cmdVerwijderClick); }},
      {"show folder", 1, Type(1, 0), kMap, {}, gMap,
       [](T& t) { return t.Documenten(&TsfmDocumentenLijst::pmnuFolderClick); }},
      {"person's document add", 1, Code("bt4"), kOnderdeel, {"documentp"}, gDialoog,
       [](T& t) { return t.PersoonDocumenten(&TfrmShowPersoon::cmdAddDocumentClick); }},
      {"person's document delete", 1, Code("bt4"), kOnderdeel, {"documentp"}, gRijen,
       [](T& t) { return t.PersoonDocumenten(&TfrmShowPersoon::cmdRemoveDocumentClick); }},
      {"snapshot delete", 1, Type(1, 0), kBeheerder, {"ges_bedrijf"}, gRijen, [](T& t) { return t.Momentopname(); }},
      {"snapshot make", 1, Code("bt20"), kOnderdeel, {"ges_bedrijf"}, gRijen,
       [](T& t) { return t.Momentopname(&TsfmBedrijfOverzicht::cmdMakeFotoClick); }},
      {"snapshot document restore", 0, Type(0, 2), kInkijk, {"document", "ges_document"}, gRijen,
       [](T& t) { return t.Momentopnamedocument(); }},
      {"snapshot document restore", 1, Code("bt20"), kOnderdeel, {"document", "ges_document"}, gRijen,
       [](T& t) { return t.Momentopnamedocument(); }},
      {"snapshot document restore", 1, Code("bt12"), kOnderdeel, {"document", "ges_document"}, gRijen,
       [](T& t) { return t.Momentopnamedocument(); }},
      {"order delete", 1, Code("bt14"), kOnderdeel, {"lodwangsom"}, gRijen, [](T& t) { return t.Lod(); }},
      {"order delete", 0, Type(0, 2), kInkijk, {"lodwangsom"}, gRijen, [](T& t) { return t.Lod(); }},
      {"hand over all processes", 1, Code("bt1"), kOnderdeel, {"proces"}, gRijen, [](T& t) { return t.Overdragen(); }},
      {"hand over all processes", 0, Type(0, 2), kInkijk, {"proces"}, gRijen, [](T& t) { return t.Overdragen(); }},
      {"property owner edit", 1, Code("bt23"), kOnderdeel, {"pandeigenaar"}, gDialoog,
       [](T& t) { return t.Pandeigenaar(); }},
      {"property owner edit", 0, Type(0, 2), kInkijk, {"pandeigenaar"}, gDialoog,
       [](T& t) { return t.Pandeigenaar(); }},
      {"document add", 0, Type(0, 2), kInkijk, {"document"}, gDialoog,
       [](T& t) { return t.Documenten(&TsfmDocumentenLijst::cmdAddDocumentClick); }},
      {"document lock", 0, Type(0, 2), kInkijk, {"document"}, gRijen,
       [](T& t) { return t.Documenten(&TsfmDocumentenLijst::cmdDocVergrendelenClick); }},
      {"person edit", 0, Type(0, 2), kInkijk, {"persoon", "rolpersoon"}, gDialoog,
       [](T& t) { return t.Personen(&TsfmPersoon::cmdWijzigClick); }},
  };
}

TEST_F(RechtenBijDrukTest, EachWriteOfTheDossierReadsItsRightAtThePress) {
  // The register as the program opens it: a dialog of its own.
  PandeigenaarRegister() = [](int&, bool) {
    QDialog register_;
    return register_.exec() == mrOk;
  };
  TOpenerRecorder geopend;
  for (const TDrukRij& r : Drukken()) {
    SCOPED_TRACE(r.Wat);
    Begin(r.Type);
    const TDruk druk = r.Open(*this);
    ZavDatabase->CommitRetaining();
    geopend.Opened.clear();

    Elders(r.Recht.Neem);
    const QStringList voor = Rijen(*ZavDatabase, r.Tabellen);
    {
      TDialogen dialogen;
      EXPECT_EQ(Druk(druk), QString::fromUtf8(r.Weigering));
      EXPECT_EQ(dialogen.Geopend, 0);
    }
    EXPECT_EQ(Rijen(*ZavDatabase, r.Tabellen), voor);
    EXPECT_TRUE(geopend.Opened.isEmpty());
    // Another action's commit stores nothing of it.
    ZavDatabase->CommitRetaining();
    EXPECT_EQ(Vastgelegd(r.Tabellen), voor);

    Elders(r.Recht.Geef);
    TDialogen dialogen;
    EXPECT_EQ(Druk(druk), QString());
    switch (r.Gevolg) {
      case gDialoog:
        EXPECT_EQ(dialogen.Geopend, 1);
        EXPECT_EQ(Rijen(*ZavDatabase, r.Tabellen), voor);
        break;
      case gRijen:
        EXPECT_NE(Rijen(*ZavDatabase, r.Tabellen), voor);
        break;
      case gMap:
        EXPECT_EQ(geopend.Opened, QStringList{FMap});
        break;
    }
    ZavDatabase->CommitRetaining();
  }
}

// An account deleted on another workstation while its user has the dossier
// open, whatever he was by then (an ordinary user, a view-only user, the
// administrator), and his codes left behind: each press is refused (a
// view-only user's screen may just do nothing), writes nothing, not with a
// later commit either, and the program is told that his account went (it
// ends his session). With his row given back, the press goes through
// again.
TEST_F(RechtenBijDrukTest, APressOfAUserWhoseAccountWentWritesNothing) {
  PandeigenaarRegister() = [](int&, bool) {
    QDialog register_;
    return register_.exec() == mrOk;
  };
  int verteld = 0;
  const auto vorige = SetBijGeenAccount([&verteld] { ++verteld; });
  const auto terug = qScopeGuard([&vorige] { SetBijGeenAccount(vorige); });
  // His row goes whole and comes back whole.
  const QString weg = QStringLiteral("update gebruiker set gebruikerid = 991 where gebruikerid = 1");
  const QString terugGegeven = QStringLiteral("update gebruiker set gebruikerid = 1 where gebruikerid = 991");
  TOpenerRecorder geopend;
  QSet<QString> gedrukt;
  for (const TDrukRij& r : Drukken()) {
    if (gedrukt.contains(QLatin1String(r.Wat))) continue;
    gedrukt.insert(QLatin1String(r.Wat));
    for (const int type : {0, 2, 1}) {
      SCOPED_TRACE(testing::Message() << r.Wat << ", type " << type);
      Begin(r.Type);
      const TDruk druk = r.Open(*this);
      ZavDatabase->CommitRetaining();
      const QString soort = QStringLiteral("update gebruiker set gebruikertype = %1 where gebruikerid = 1");
      Elders(soort.arg(type));
      FInlog->CheckRights();
      geopend.Opened.clear();
      Elders(weg);
      verteld = 0;
      const QStringList voor = Rijen(*ZavDatabase, r.Tabellen);
      {
        TDialogen dialogen;
        const QString weigering = Druk(druk);
        if (type != 2) EXPECT_NE(weigering, QString());
        EXPECT_EQ(dialogen.Geopend, 0);
      }
      EXPECT_GT(verteld, 0);
      EXPECT_EQ(Rijen(*ZavDatabase, r.Tabellen), voor);
      EXPECT_TRUE(geopend.Opened.isEmpty());
      ZavDatabase->CommitRetaining();
      EXPECT_EQ(Vastgelegd(r.Tabellen), voor);
      Elders(terugGegeven);
      Elders(soort.arg(r.Type));
      FInlog->CheckRights();
      {
        TDialogen dialogen;
        EXPECT_EQ(Druk(druk), QString());
      }
      ZavDatabase->CommitRetaining();
    }
  }
}

// A dialog opened by an allowed press reads the right again at its OK: taken
// away on another workstation while the dialog is open, OK is refused with
// the program's text, the dialog stays and nothing is written, also not by
// a later commit; given back, the next OK stores it, committed with it.
TEST_F(RechtenBijDrukTest, EachDialogReadsTheRightAgainAtItsOk) {
  using T = RechtenBijDrukTest;
  // Fills the dialog as the user would, calls Neem, presses OK; cancels
  // when it stays.
  using TBevestig = std::function<void(const std::function<void()>& Neem)>;
  const TBevestig leges = [](const std::function<void()>& neem) {
    WhenModal<TfrmLeges>([neem](TfrmLeges* d) {
      if (d->cbxVergunning->currentIndex() < 0) {
        WhenModal<TfrmKiesItem>([](TfrmKiesItem* k) {
          k->lbxOverzicht->setCurrentRow(0);
          k->btnOK->click();
        });
        d->cbxVergunning->setCurrentIndex(d->cbxVergunning->findText(QStringLiteral("Drank en Horeca")));
        d->cbxVergunningChange();
        d->cbxSoortLeges->setCurrentIndex(0);
        d->cbxSoortLegesChange();
      }
      d->txtBedrag->SetValue(d->txtBedrag->Value() + 1);
      neem();
      d->cmdOK->click();
      if (d->isVisible()) d->cmdAnnuleren->click();
    });
  };
  const TBevestig statusMail = [](const std::function<void()>& neem) {
    WhenModal<TfrmStatusMail>([neem](TfrmStatusMail* d) {
      ASSERT_EQ(d->Lines().size(), 1);
      d->Lines()[0]->txtDateReply->setDate(QDate(2024, 3, 12));
      neem();
      d->btnOK->click();
      if (d->isVisible()) d->btnAnnuleren->click();
    });
  };
  const TBevestig toezicht = [](const std::function<void()>& neem) {
    WhenModal<TfrmToezicht>([neem](TfrmToezicht* d) {
      d->memToelichting->setPlainText(d->memToelichting->toPlainText() + QStringLiteral(" en nog eens"));
      neem();
      d->cmdOK->click();
      if (d->isVisible()) d->cmdCancel->click();
    });
  };
  const TBevestig persoon = [](const std::function<void()>& neem) {
    WhenModal<TfrmNieuwPersoon>([neem](TfrmNieuwPersoon* d) {
      d->txtVoornaam->setText(d->txtVoornaam->text() + QStringLiteral("n"));
      neem();
      d->cmdOK->click();
      if (d->isVisible()) d->cmdAnnuleren->click();
    });
  };
  const TBevestig pandeigenaar = [](const std::function<void()>& neem) {
    WhenModal<TfrmPandeigenaars>([neem](TfrmPandeigenaars* d) {
      d->txtPENaam->setText(d->txtPENaam->text() + QStringLiteral(" en zonen"));
      d->txtPEPostcode->setText(QStringLiteral("1234 AB"));
      neem();
      d->cmdEditOK->click();
      if (d->isVisible()) d->cmdEditCancel->click();
    });
  };
  const TBevestig ontheffing = [](const std::function<void()>& neem) {
    WhenModal<TfrmAddOntheffing>([neem](TfrmAddOntheffing* d) {
      if (d->cbxOntheffingType->currentIndex() < 0) d->cbxOntheffingType->setCurrentIndex(0);
      d->txtRegistratieNummer->setText(QStringLiteral("OH-7"));
      d->txtBeschrijving->setText(d->txtBeschrijving->text() + QStringLiteral(" en tent"));
      neem();
      d->cmdOK->click();
      if (d->isVisible()) d->cmdAnnuleren->click();
    });
  };
  const TBevestig handhaving = [](const std::function<void()>& neem) {
    WhenModal<TfrmAddHandhaving>([neem](TfrmAddHandhaving* d) {
      if (d->cbxHandHavingSoort->currentIndex() < 0) d->cbxHandHavingSoort->setCurrentIndex(0);
      if (d->cbxHandhavingConstatering->currentIndex() < 0) d->cbxHandhavingConstatering->setCurrentIndex(0);
      EXPECT_TRUE(d->cmdOK->isEnabled()) << d->cbxHandHavingSoort->count() << " "
                                         << d->cbxHandhavingConstatering->count();
      d->memVrijeTekst->setPlainText(d->memVrijeTekst->toPlainText() + QStringLiteral(" weer"));
      neem();
      d->cmdOK->click();
      if (d->isVisible()) d->cmdAnnuleren->click();
    });
  };
  // The first step of an offence, which a new finding starts from.
  Exec(QStringLiteral("insert into handhdef (handhdefid, gebiednr, volgnummer, constnum, overtreding, actie) values "
                      "(gen_id(gen_handhdefid, 1), 1, 0, 1, 'Geluid', '1')"));
  // The type an exemption is of.
  Exec(QStringLiteral("insert into typeontheffing (typeontheffingid, beschrijving, produkttypenr) values "
                      "(gen_id(gen_typeontheffingid, 1), 'Terras', 20)"));
  ZavDatabase->CommitRetaining();
  // A file chosen in the picker.
  const QString bron = FDir.filePath(QStringLiteral("bron"));
  QDir().mkpath(bron);
  {
    QFile bestand(bron + QStringLiteral("/aanvraag.pdf"));
    ASSERT_TRUE(bestand.open(QIODevice::WriteOnly));
    bestand.write("pdf");
  }
  SetSetting(QStringLiteral("toevoegen_documenten"), bron);
  const TBevestig document = [](const std::function<void()>& neem) {
    WhenModal<TfrmOpenPreviewDialog>([neem](TfrmOpenPreviewDialog* picker) {
      picker->SelectFiles({QStringLiteral("aanvraag.pdf")});
      neem();
      picker->btnOK->click();
    });
  };
  // The register as the program opens it.
  PandeigenaarRegister() = [](int& Selected, bool Edit) {
    TfrmPandeigenaars register_;
    register_.SetSelectedPandeigenaar(Selected);
    register_.FEdit = Edit;
    return register_.exec() == mrOk;
  };
  const struct {
    const char* Wat;
    TRecht Recht;
    const char* Weigering;
    QStringList Tabellen;
    std::function<TDruk(T&)> Open;
    TBevestig Bevestig;
    // Committed by the OK itself, else by the screen that opened it.
    bool Vastgelegd = true;
  } rijen[] = {
      {"fee add", Code("bt15"), kOnderdeel, {"leges"}, [](T& t) { return t.Leges(&TsfmBedrijfOverzicht::cmdAddLegesClick); },
       leges},
      {"fee edit", Code("bt15"), kOnderdeel, {"leges"},
       [](T& t) { return t.Leges(&TsfmBedrijfOverzicht::cmdChangeLegesClick); }, leges},
      {"supervision add", Code("bt24"), kOnderdeel, {"toezicht"},
       [](T& t) { return t.Toezicht(&TsfmToezicht::cmdToevoegenClick); }, toezicht},
      {"supervision edit", Code("bt24"), kOnderdeel, {"toezicht"},
       [](T& t) { return t.Toezicht(&TsfmToezicht::cmdAanpassenClick); }, toezicht},
      {"status mail", Code("bt12"), kOnderdeel, {"termijn"},
       [](T& t) { return t.Documenten(&TsfmDocumentenLijst::cmdStatusMailClick, false, "msg"); }, statusMail},
      // Opening the mail shows the dialog to anyone; storing its dates
      // takes the right.
      {"status mail opened", Code("bt12"), kOnderdeel, {"termijn"},
       [](T& t) { return t.Documenten(&TsfmDocumentenLijst::lstvDocumentenDblClick, false, "msg"); }, statusMail},
      {"exemption add", Code("bt13"), kOnderdeel, {"ontheffing", "zaak"},
       [](T& t) { return t.Ontheffingen(&TsfmOntheffingen::cmdToevoegenClick); }, ontheffing},
      {"exemption edit", Code("bt13"), kOnderdeel, {"ontheffing", "zaak"},
       [](T& t) { return t.Ontheffingen(&TsfmOntheffingen::cmdAanpassenClick); }, ontheffing},
      {"enforcement add", Code("bt22"), kOnderdeel, {"handhaving"},
       [](T& t) { return t.Handhaving(&TsfmHandhaving::cmdToevoegenClick); }, handhaving},
      {"document add", Code("bt12"), kOnderdeel, {"document"},
       [](T& t) { return t.Documenten(&TsfmDocumentenLijst::cmdAddDocumentClick); }, document},
      {"person edit", Code("pa3"), kOnderdeel, {"persoon"}, [](T& t) { return t.Personen(&TsfmPersoon::cmdWijzigClick); },
       persoon, false},
      {"person edit", Type(0, 2), kInkijk, {"persoon"}, [](T& t) { return t.Personen(&TsfmPersoon::cmdWijzigClick); },
       persoon, false},
      {"property owner edit", Code("bt23"), kOnderdeel, {"pandeigenaar"}, [](T& t) { return t.Pandeigenaar(); },
       pandeigenaar},
      {"property owner edit", Type(0, 2), kInkijk, {"pandeigenaar"}, [](T& t) { return t.Pandeigenaar(); },
       pandeigenaar},
  };
  for (const auto& r : rijen) {
    SCOPED_TRACE(r.Wat);
    // A user to be made view-only starts as a user who is none.
    Begin(r.Recht.Neem.contains(QLatin1String("gebruikertype")) ? 0 : 1);
    const TDruk druk = r.Open(*this);
    ZavDatabase->CommitRetaining();
    const QStringList voor = Rijen(*ZavDatabase, r.Tabellen);

    r.Bevestig([&] { Elders(r.Recht.Neem); });
    EXPECT_EQ(Druk(druk), QString::fromUtf8(r.Weigering));
    EXPECT_EQ(Rijen(*ZavDatabase, r.Tabellen), voor);
    ZavDatabase->CommitRetaining();
    EXPECT_EQ(Vastgelegd(r.Tabellen), voor);

    Elders(r.Recht.Geef);
    r.Bevestig([] {});
    EXPECT_EQ(Druk(druk), QString());
    if (r.Vastgelegd)
      EXPECT_NE(Vastgelegd(r.Tabellen), voor);
    else
      EXPECT_NE(Rijen(*ZavDatabase, r.Tabellen), voor);
    ZavDatabase->CommitRetaining();
  }
}

// The exemption types, opened from an exemption's dialog, read the right of
// the exemptions' screen at each press that writes: taken away while the
// types are open, adding, renaming and removing a type are refused with the
// program's text and write nothing; given back, the next press writes,
// committed.
TEST_F(RechtenBijDrukTest, TheExemptionTypesReadTheExemptionsRightAtEachPress) {
  // Fills the entry page of the types or presses remove; Neem before the
  // press that writes.
  using TType = std::function<void(TfrmTypeOntheffing*, const std::function<void()>& Neem)>;
  const TType toevoegen = [](TfrmTypeOntheffing* d, const std::function<void()>& neem) {
    neem();
    d->cmdToevoegen->click();
    if (d->pgcType->currentIndex() != 1) return;
    d->txtBeschrijving->setText(QStringLiteral("Geluid"));
    d->cmdOK->click();
  };
  // The entry page opened with the right, taken away before its OK.
  const TType aanpassen = [](TfrmTypeOntheffing* d, const std::function<void()>& neem) {
    d->lbxTypen->setCurrentRow(0);
    d->cmdAanpassen->click();
    d->txtBeschrijving->setText(d->txtBeschrijving->text() + QStringLiteral("!"));
    neem();
    d->cmdOK->click();
  };
  const TType verwijderen = [](TfrmTypeOntheffing* d, const std::function<void()>& neem) {
    const QList<QListWidgetItem*> ongebruikt = d->lbxTypen->findItems(QStringLiteral("Zzz ongebruikt"), Qt::MatchExactly);
    ASSERT_FALSE(ongebruikt.isEmpty());
    d->lbxTypen->setCurrentItem(ongebruikt.first());
    neem();
    d->cmdVerwijderen->click();
  };
  const struct {
    const char* Wat;
    TRecht Recht;
    const char* Weigering;
    TType Type;
  } rijen[] = {
      {"add", Code("bt13"), kOnderdeel, toevoegen},
      {"add", Type(0, 2), kInkijk, toevoegen},
      {"edit", Code("bt13"), kOnderdeel, aanpassen},
      {"edit", Type(0, 2), kInkijk, aanpassen},
      {"delete", Code("bt13"), kOnderdeel, verwijderen},
      {"delete", Type(0, 2), kInkijk, verwijderen},
  };
  // A type of no exemption, to remove.
  const auto ongebruikt = [] {
    Exec(QStringLiteral("insert into typeontheffing (typeontheffingid, beschrijving, produkttypenr) values "
                        "(gen_id(gen_typeontheffingid, 1), 'Zzz ongebruikt', 20)"));
  };
  // Opens the exemption's dialog from the screen, then its types; Neem
  // while they are open. The types changed there join the dialog's unit:
  // Binnen gets what the program holds before the dialog is cancelled.
  const auto druk = [this](const TType& type, const std::function<void()>& neem, QStringList& binnen) {
    const TDruk toevoegen = Ontheffingen(&TsfmOntheffingen::cmdToevoegenClick);
    ZavDatabase->CommitRetaining();
    bool gedaan = false;
    WhenModal<TfrmAddOntheffing>([&](TfrmAddOntheffing* d) {
      WhenModal<TfrmTypeOntheffing>([&](TfrmTypeOntheffing* t) {
        type(t, neem);
        gedaan = true;
        t->pgcType->setCurrentIndex(0);
        t->cmdSluiten->click();
      });
      d->cmdType->click();
      binnen = Rijen(*ZavDatabase, {QStringLiteral("typeontheffing")});
      d->cmdAnnuleren->click();
    });
    const QString fout = Druk(toevoegen);
    EXPECT_TRUE(gedaan);
    return fout;
  };
  for (const auto& r : rijen) {
    SCOPED_TRACE(std::string(r.Wat) + " " + r.Recht.Neem.toStdString());
    Begin(r.Recht.Neem.contains(QLatin1String("gebruikertype")) ? 0 : 1);
    ongebruikt();
    ZavDatabase->CommitRetaining();
    const QStringList voor = Vastgelegd({QStringLiteral("typeontheffing")});
    QStringList binnen;
    EXPECT_EQ(druk(r.Type, [&] { Elders(r.Recht.Neem); }, binnen), QString::fromUtf8(r.Weigering));
    EXPECT_EQ(binnen, voor);
    ZavDatabase->CommitRetaining();
    EXPECT_EQ(Vastgelegd({QStringLiteral("typeontheffing")}), voor);

    Elders(r.Recht.Geef);
    EXPECT_EQ(druk(r.Type, [] {}, binnen), QString());
    EXPECT_NE(binnen, voor);
    // The dialog's cancel took the types' change back with it.
    EXPECT_EQ(Vastgelegd({QStringLiteral("typeontheffing")}), voor);
  }
}

// A stored type the rules read as an ordinary user's (-1 of an older
// installation, NULL, an unknown value) is an ordinary user: he may change
// what his codes allow and is never taken for a user without account; 1
// and 2 keep their meaning.
TEST_F(RechtenBijDrukTest, AStoredTypeTheRulesReadAsOrdinaryIsAnOrdinaryUser) {
  int verteld = 0;
  const auto vorige = SetBijGeenAccount([&verteld] { ++verteld; });
  const auto terug = qScopeGuard([&vorige] { SetBijGeenAccount(vorige); });
  const struct {
    const char* Opgeslagen;
    int Gelezen;
  } gevallen[] = {{"-1", 0}, {"null", 0}, {"0", 0}, {"3", 0}, {"-7", 0}, {"1", 1}, {"2", 2}};
  for (const auto& g : gevallen) {
    SCOPED_TRACE(g.Opgeslagen);
    Begin(0);
    Elders(QStringLiteral("update gebruiker set gebruikertype = %1 where gebruikerid = 1").arg(QLatin1String(g.Opgeslagen)));
    FInlog->CheckRights();
    verteld = 0;
    EXPECT_EQ(GebruikerTypeNu(), g.Gelezen);
    EXPECT_EQ(RechtenNu().Type, g.Gelezen);
    const TCodeNu code = CodeNu(QStringLiteral("bt12"));
    EXPECT_EQ(code.Type, g.Gelezen);
    EXPECT_EQ(code.MagWijzigen(), g.Gelezen != 2);
    EXPECT_EQ(Weigering(code), g.Gelezen == 2 ? QString::fromLatin1(kInkijk) : QString());
    if (g.Gelezen != 2) EXPECT_NO_THROW(ControleerPaginaCodes(QStringLiteral("bt"), {TToegang::Zien}));
    // A press of the dossier goes through for him as for any ordinary user.
    if (g.Gelezen == 0) {
      TDialogen dialogen;
      EXPECT_EQ(Druk(Documenten(&TsfmDocumentenLijst::cmdDocVergrendelenClick)), QString());
    }
    EXPECT_EQ(verteld, 0) << "taken for a user without account";
  }
}

// The documents list reads the user's type for a removal on its own, after
// his code: an account that goes between the two reads is refused there
// with its own reason, before anything is removed.
class TWegTussenDeLezingen : public testsupport::TLogCapture {
 public:
  explicit TWegTussenDeLezingen(std::function<void()> Weg) : TLogCapture({ltDebug}), FWeg(std::move(Weg)) {}
  void AppendText(const QString& Text) override {
    TLogCapture::AppendText(Text);
    // The setting's read, which the list does after the code's and just
    // before the type's.
    if (FWeg && Text.contains(QLatin1String("InstellingByName(zavDatabase, alleen_doc_vegen_adm,"))) {
      const std::function<void()> weg = std::move(FWeg);
      FWeg = nullptr;
      weg();
    }
  }

 private:
  std::function<void()> FWeg;
};

TEST_F(RechtenBijDrukTest, TheDocumentsListRefusesARemovalWhenTheAccountGoesBetweenItsReads) {
  const auto vorige = SetBijGeenAccount([] {});
  const auto terug = qScopeGuard([&vorige] { SetBijGeenAccount(vorige); });
  // Only an administrator removes: whoever is none is refused by the
  // setting, a user without account by his own reason.
  Begin(1);
  Elders(TElders::InstellingSql(QStringLiteral("alleen_doc_vegen_adm")).arg(QLatin1String("ja")));
  const TDruk druk = Documenten(&TsfmDocumentenLijst::cmdRemoveDocumentClick);
  ZavDatabase->CommitRetaining();
  const QStringList voor = Rijen(*ZavDatabase, {QStringLiteral("document")});
  QString weigering;
  bool weg = false;
  {
    TWegTussenDeLezingen tussen([this, &weg] {
      Elders(QStringLiteral("update gebruiker set gebruikerid = 991 where gebruikerid = 1"));
      weg = true;
    });
    weigering = Druk(druk);
  }
  ASSERT_TRUE(weg) << "the list no longer reads the type on its own";
  EXPECT_EQ(weigering, WeigeringGeenAccount());
  EXPECT_EQ(Rijen(*ZavDatabase, {QStringLiteral("document")}), voor);
  Elders(QStringLiteral("update gebruiker set gebruikerid = 1 where gebruikerid = 991"));
}

}  // namespace
