/*
 * Builds the pages of a person's dossier and fills them when they are asked for. The constructor
 * registers the pages, most with a tree text and a loader; Initialize sets rights, archive state
 * and remarks for a new run, so the archive flag and area must be set before it. UpdateUI then
 * stores the subject and person ids, hands them to the permit and case lists and loads the active
 * page. The overview loader reads the process first and the person after it, because the status
 * needs the process's product type. Finalize saves the remarks before it closes the lists and the
 * base class.
 */
#include "fmDigDossierP.h"

#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSignalBlocker>
#include <QTabWidget>
#include <QVBoxLayout>

#include "dmData.h"
#include "dmZAVIniFile.h"
#include "fmBestuurlijkeMaatregel.h"
#include "fmBezwaarBeroep.h"
#include "fmDocumentenLijst.h"
#include "fmExtraInfoDigDossier.h"
#include "fmOntheffingen.h"
#include "fmZaakOverzicht.h"
#include "qvdblib.h"
#include "qvlib.h"
#include "uActieRechten.h"
#include "uInlog.h"
#include "uLog.h"
#include "uNotify.h"
#include "uShellServices.h"
#include "uStringObjectList.h"
#include "uSubjectPersonen.h"
#include "uVergunningenLijstFrame.h"
#include "uZavDatabase.h"

namespace {

// The order is that of the first three address tabs and of the values 0 to 2 in PREF_ADRES;
// changing it would give stored favourites another meaning.
const char* const kAdresTitels[3] = {"Adres", "Postadres", "Postbus"};
const QString kAangetroffenOp = QStringLiteral("Aangetroffen op");

using dossierui::Aan;
using dossierui::Recht;
using dossierui::Waarde;

}  // namespace

// Adds the person's own overview to widgets the base class already holds, such as tabOverzicht,
// cbxGebruiker and tvMain. FPrefix with a page's tag gives its right code: tag 4, the remarks, is
// "pt4".
TsfmDigDossierP::TsfmDigDossierP(QWidget* parent) : TsfmDigDossierParent(parent) {
  setObjectName(QStringLiteral("sfmDigDossierP1"));
  FPrefix = QStringLiteral("pt");
  FWerknemersInkijkCode = QStringLiteral("pt3");
  // Wraps a handler so that a signal reaches it through RunHandler. The inner lambda holds a copy
  // of the handler, because it is called long after the constructor's locals are gone.
  auto guarded = [](std::function<void()> handler) { return [handler] { RunHandler(handler); }; };
  {
    auto* layout = new QHBoxLayout(tabOverzicht);
    auto* form = new QFormLayout;
    FOverzichtForm = form;
    // Adds one caption and value row and returns the value label, which the caller must keep to
    // fill it later. The rows appear in the order of the calls.
    auto regel = [&](const char* caption, const char* naam) {
      QLabel* waarde = Waarde(tabOverzicht, QString::fromLatin1(naam));
      form->addRow(QString::fromUtf8(caption), waarde);
      return waarde;
    };
    txtNaam = regel("Naam", "txtNaam");
    txtTelefoon = regel("Telefoonnummer", "txtTelefoon");
    txtMobiel = regel("Mobiele nummer", "txtMobiel");
    txtFax = regel("FAX nummer", "txtFax");
    txtEmail = regel("E-mail", "txtEmail");
    txtAantalDocumenten = regel("Aantal documenten", "txtAantalDocumenten");
    txtAantalBetrokkenen = regel("Aantal betrokkenen", "txtAantalBetrokkenen");
    txtStatus = regel("Status", "txtStatus");
    txtRegistratienummer = regel("Registratienummer", "txtRegistratienummer");
    form->addRow(QStringLiteral("Beh. ambtenaar"), cbxGebruiker);
    // Built without regel, which returns just the value label: Initialize has to show or hide the
    // caption along with the value.
    lblDossiersoort = new QLabel(QStringLiteral("Dossiersoort"), tabOverzicht);
    txtDossiersoort = Waarde(tabOverzicht, QStringLiteral("txtDossiersoort"));
    form->addRow(lblDossiersoort, txtDossiersoort);
    txtGeboortedatum = regel("Geboortedatum", "txtGeboortedatum");
    txtGeboortePlaats = regel("Geboorteplaats", "txtGeboortePlaats");
    layout->addLayout(form, 1);
    pgcAdres = new QTabWidget(tabOverzicht);
    pgcAdres->setObjectName(QStringLiteral("pgcAdres"));
    pgcAdres->setToolTip(QStringLiteral("Gebruik rechtermuisknop om favoriete adres aan te wijzen"));
    // The second index matches that of lblAdres, so UpdateUIOverzicht can fill street or box at 0,
    // postcode at 1 and place at 2 for each address.
    const char* regels[3][3] = {{"Straat", "Postcode", "Plaats"}, {"Straat", "Postcode", "Plaats"},
                                {"Postbus", "Postcode", "Plaats"}};
    // Tabs are added in the order of the loop, which makes the tab index equal to a and to the
    // number stored as favourite address.
    for (int a = 0; a < 3; ++a) {
      auto* p = new QWidget;
      auto* adres = new QFormLayout(p);
      for (int r = 0; r < 3; ++r) {
        lblAdres[a][r] = Waarde(p);
        adres->addRow(QString::fromLatin1(regels[a][r]), lblAdres[a][r]);
      }
      pgcAdres->addTab(p, QString::fromLatin1(kAdresTitels[a]));
    }
    // Second names for labels of the first address tab, not extra widgets: a text set through
    // lblAdres[0][0] is what txtStraat shows.
    txtStraat = lblAdres[0][0];
    txtPlaats = lblAdres[0][2];
    txtStraat->setObjectName(QStringLiteral("txtStraat"));
    txtPlaats->setObjectName(QStringLiteral("txtPlaats"));
    tabAangetroffenOp = new QWidget;
    auto* l = new QVBoxLayout(tabAangetroffenOp);
    lbxAangetroffenOp = new QListWidget(tabAangetroffenOp);
    l->addWidget(lbxAangetroffenOp);
    // Must come after the three address tabs. It gets index 3, which UpdateUIOverzicht uses to
    // show or hide it, and it has no matching PREF_ADRES value.
    pgcAdres->addTab(tabAangetroffenOp, kAangetroffenOp);
    mnuPrefAdres = new QMenu(this);
    mnuPrefAdres->addAction(QStringLiteral("Maak dit adres het favoriete adres"), this,
                            guarded([this] { mnuPrefAdresClick(); }));
    // With this policy Qt emits a signal instead of opening a menu itself. The position arrives in
    // the widget's own coordinates, hence mapToGlobal before the popup.
    pgcAdres->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(pgcAdres, &QWidget::customContextMenuRequested, this,
            [this](const QPoint& pos) { mnuPrefAdres->popup(pgcAdres->mapToGlobal(pos)); });
    layout->addWidget(pgcAdres, 1);
  }
  // The caption belongs to the page and boom to the tree, and the two may differ: the page
  // "Leidinggevenden" hangs under "Betrokkenen". The boom texts are the ones Boom() uses, so
  // change them in both places.
  auto p = [this](QWidget* tab, const char* caption, int tag, const char* boom, std::function<void()> loader) {
    AddPagina(tab, QString::fromUtf8(caption), tag, QString::fromUtf8(boom), std::move(loader));
  };
  p(tabOverzicht, "SubjectPersoon", 0, "Overzicht", [this] { UpdateUIOverzicht(); });
  // Relies on the subject and area that UpdateUI gave this list before it loaded the active page.
  p(tabVergunningen, "Vergunningen", 1, "Vergunningen", [this] {
    sfmVergunningenLijst1->ResetColumns();
    sfmVergunningenLijst1->UpdateUI(false);
  });
  p(tabDocumenten, "Documenten", 2, "Documenten", [this] {
    sfmDocumentenLijst1->UpdateValues(FSubjectID, 2, 2, -1, true, FStatischArchief);
    sfmDocumentenLijst1->UpdateUI();
  });
  p(tabWerknemers, "Leidinggevenden", 3, "Betrokkenen", [this] { WerknemersLaden(-1, true); });
  // Loads no text, since Initialize has already done so. Opening the page sets the flag that makes
  // Finalize save the remarks.
  p(tabBijzonderheden, "Bijzonderheden", 4, "Memo", [this] {
    FBijzonderhedenGeUpdate = true;
    memBijzonderheden->setReadOnly(Recht("pt4") != TToegang::Wijzigen || FStatischArchief);
  });
  p(tabGeschiedenis, "Geschiedenis", 5, "Geschiedenis", [this] { HistorieLaden(); });
  p(tabLOD, "LOD", 6, "LOD", [this] { LODLaden(true, -1); });
  // UpdateUI does not pass the ids to this list, so the loader does it just before the list is
  // read.
  p(tabOntheffingen, "Ontheffingen", 7, "Ontheffingen", [this] {
    sfmOntheffingen1->SetSubjectID(FSubjectID);
    sfmOntheffingen1->SetHuidigGebied(FHuidigGebied);
    sfmOntheffingen1->UpdateUI(false);
  });
  p(tabLeges, "Leges", 8, "Leges", [this] { LegesLaden(QStringLiteral("pt8")); });
  // Has no tree text and no loader, as it is not chosen from the tree but stands in for a page the
  // user may not see. It shares tag 0 with the overview.
  p(tabGeenToegang, "Geen toegang", 0, "", nullptr);
  p(tabExtraInfo, "Extra Info", 9, "Extra info", [this] {
    sfmExtraInfoDigDossier1->SubjectID = FSubjectID;
    sfmExtraInfoDigDossier1->TableName = QStringLiteral("SUBJECT");
    sfmExtraInfoDigDossier1->Initialize();
  });
  p(tabZaak, "Zaak", 10, "Besluit", [this] {
    sfmZaakOverzicht1->ResetColumns(FHuidigGebied);
    sfmZaakOverzicht1->UpdateUI(zotSubject);
  });
  p(tabBezwaarBeroep, "Bezwaar en beroep", 11, "Bezwaar en beroep", [this] {
    sfmBezwaarBeroep1->SetSubjectID(FSubjectID);
    sfmBezwaarBeroep1->UpdateUI();
  });
  p(tabBestuurlijkeMaatregelen, "Bestuurlijke Maatregelen", 12, "Bestuurlijke maatregelen", [this] {
    sfmBestuurlijkeMaatregel1->SetSubjectID(FSubjectID);
    sfmBestuurlijkeMaatregel1->UpdateUI();
  });
  BouwBoom(tvMain, Boom());
  ZetPagina(tabOverzicht);
  // The fee controls are connected here because the handlers add this dossier's right code, "pt8",
  // before calling the shared fee methods. A double click on a row does the same as the change
  // button.
  connect(lstvLeges, &QTreeWidget::itemSelectionChanged, this, guarded([this] { lstvLegesClick(); }));
  connect(lstvLeges, &QTreeWidget::itemDoubleClicked, this, guarded([this] { cmdChangeLegesClick(); }));
  connect(cmdAddLeges, &QPushButton::clicked, this, guarded([this] { cmdAddLegesClick(); }));
  connect(cmdChangeLeges, &QPushButton::clicked, this, guarded([this] { cmdChangeLegesClick(); }));
  connect(cmdDeleteLeges, &QPushButton::clicked, this, guarded([this] { cmdDeleteLegesClick(); }));
  InstallKeyFilter();
}

TsfmDigDossierP::~TsfmDigDossierP() = default;

// Each entry is a node text with the texts of its children. "Vergunningen" occurs twice, as a
// parent and as its own first child, so the 14 nodes cover 13 different page texts.
QList<TBoomKnoop> TsfmDigDossierP::Boom() {
  auto s = [](const char* t) { return QString::fromUtf8(t); };
  return {{s("Overzicht"), {}},
          {s("Betrokkenen"), {}},
          {s("Vergunningen"), {s("Vergunningen"), s("Ontheffingen"), s("LOD"), s("Leges")}},
          {s("Memo"), {}},
          {s("Besluit"), {}},
          {s("Documenten"), {}},
          {s("Geschiedenis"), {}},
          {s("Extra info"), {}},
          {s("Bezwaar en beroep"), {}},
          {s("Bestuurlijke maatregelen"), {}}};
}

void TsfmDigDossierP::Initialize() {
  TsfmDigDossierParent::Initialize();
  // The tree and the product types change without loading anything; the
  // blockers let go also when a step fails.
  const QSignalBlocker boom(tvMain);
  const QSignalBlocker produkten(cbxProduktlijst);
  // ZetPagina below switches the page; with the signals blocked that switch is not announced and
  // cannot start a loader.
  const QSignalBlocker paginas(PageControl);
  sfmDocumentenLijst1->Initialize();
  sfmVergunningenLijst1->SetStatischArchief(FStatischArchief);
  sfmVergunningenLijst1->Initialize();
  sfmVergunningenLijst1->SetChangeVergunningen(Aan(QStringLiteral("aanpassen_vergunning_digdos"), FHuidigGebied));
  sfmVergunningenLijst1->SetIsDigDossier(true);
  sfmVergunningenLijst1->SetIsInkijk(Recht("pt1") != TToegang::Wijzigen);
  sfmVergunningenLijst1->SetRechtCode(QStringLiteral("pt1"));
  // Deleting is allowed when the setting is off for this area, and to an administrator also when
  // it is on. Without a login form nobody counts as administrator.
  sfmVergunningenLijst1->SetDeleteVergunningen(!Aan(QStringLiteral("Alleen_vrg_vegen_adm"), FHuidigGebied) ||
                                               (frmInlog && frmInlog->IsAdmin()));
  sfmOntheffingen1->SetIsDigDossier(true);
  // Starts the run with nothing to save; the loader of the remarks page sets it.
  FBijzonderhedenGeUpdate = false;
  sfmOntheffingen1->SetStatischArchief(FStatischArchief);
  sfmOntheffingen1->SetIsInkijk(Recht("pt7") != TToegang::Wijzigen);
  sfmOntheffingen1->SetRechtCode(QStringLiteral("pt7"));
  GlobalLog->AddLog(ltStandard, QStringLiteral("Clear bijzonderheden"));
  // Stored with each apostrophe doubled: shown with one, so that a save
  // does not double them again.
  BijzonderhedenLaden();
  memBijzonderheden->setReadOnly(Recht("pt4") != TToegang::Wijzigen || FStatischArchief);
  // The label stays in use while hidden: UpdateUIOverzicht still fills it and reads it back to
  // decide on the fourth address tab.
  const bool ostvoorn = modDataParent->DitIsOstvoorn();
  lblDossiersoort->setVisible(ostvoorn);
  txtDossiersoort->setVisible(ostvoorn);
  ZetPagina(tabOverzicht);
  tvMain->setCurrentItem(nullptr);
  VulProduktlijst();
  // Runs after the current item is cleared and while the tree's signals are still blocked, so
  // removing nodes does not act as a choice of page.
  PruneTree(tvMain, Paginas(), PruneRegels({0}));
}

// The permit and case lists get their ids here, before the load, because their page loaders do not
// set them. The other loaders take FSubjectID themselves when their page is opened.
void TsfmDigDossierP::UpdateUI(int SubjectID, int SubPersoonID) {
  FSubjectID = SubjectID;
  FSubPersoonID = SubPersoonID;
  sfmVergunningenLijst1->SetSubjectID(FSubjectID);
  sfmVergunningenLijst1->SetHuidigGebied(FHuidigGebied);
  sfmZaakOverzicht1->SetSubjectID(FSubjectID);
  sfmZaakOverzicht1->SetHuidigGebied(FHuidigGebied);
  LoadActivePage();
}

void TsfmDigDossierP::Finalize() {
  const QSignalBlocker boom(tvMain);
  // Set once the remarks page has been loaded in this run; otherwise there is just a log line. The
  // save comes before the base class is finalized.
  if (FBijzonderhedenGeUpdate)
    BijzonderhedenOpslaanBijSluiten();
  else
    GlobalLog->AddLog(ltStandard, QStringLiteral("Geen bijzonderheden"));
  sfmDocumentenLijst1->Finalize();
  sfmVergunningenLijst1->Finalize();
  sfmExtraInfoDigDossier1->Finalize();
  TsfmDigDossierParent::Finalize();
}

int TsfmDigDossierP::OverviewHeight() const { return OverzichtHoogte(); }

// Empties every field first, so that a missing process or person row leaves blanks and not the
// data of the person shown before.
void TsfmDigDossierP::UpdateUIOverzicht() {
  for (QLabel* l : {txtNaam, txtFax, txtEmail, txtAantalDocumenten, txtTelefoon, txtStatus, txtMobiel,
                    txtAantalBetrokkenen, txtRegistratienummer, txtGeboortedatum, txtDossiersoort, txtGeboortePlaats})
    l->clear();
  for (auto& adres : lblAdres)
    for (QLabel* l : adres) l->clear();
  lbxAangetroffenOp->clear();
  // These values hold when the process row is not found. A row with an empty column gives 0
  // instead.
  int produktType = 5;
  int gebruiker = -999;
  {
    TDataSetPtr q = ZavDatabase->OpenQuery(
        Fmt(QStringLiteral("select produkttypenr, gebruikernr, zaaknr from proces where procesid = %d"), FProcesID));
    if (!q->Eof()) {
      produktType = FieldIntDef(*q, QStringLiteral("PRODUKTTYPENR"), 0);
      gebruiker = FieldIntDef(*q, QStringLiteral("GEBRUIKERNR"), 0);
      txtRegistratienummer->setText(
          modDataParent->GetRegistratieNummer(FieldIntDef(*q, QStringLiteral("ZAAKNR"), 0)));
    }
  }
  // The handler can be changed with the right to change "pt0" and outside the static archive.
  VulGebruikers(CodeNu(BehandelaarCode()).MagWijzigen() && !FStatischArchief, gebruiker);
  int prefAdres = 0;
  {
    TDataSetPtr q =
        ZavDatabase->OpenQuery(Fmt(QStringLiteral("SELECT * FROM SUBPERSOON WHERE SUBPERSOONID=%d"), FSubPersoonID));
    if (!q->Eof()) {
      const TDataSet& r = *q;
      auto t = [&r](const char* veld) { return FieldText(r, QString::fromLatin1(veld)); };
      const TField& geboren = r.FieldByName(QStringLiteral("GEBOORTEDATUM"));
      // Day 0 or before is a date that was not given.
      if (!geboren.IsNull() && geboren.AsDateTime() > 0)
        txtGeboortedatum->setText(FormatDateTime(QStringLiteral("dd-mm-yyyy"), geboren.AsDateTime()));
      txtGeboortePlaats->setText(t("GEBOORTEPLAATS") + QStringLiteral(", ") + t("GEBOORTELAND"));
      txtNaam->setText(t("VOORNAAM") + QLatin1Char(' ') + t("TUSSENVOEGSEL") + QLatin1Char(' ') + t("ACHTERNAAM"));
      txtFax->setText(t("FAXNUMMER"));
      txtEmail->setText(t("EMAILADRES"));
      txtTelefoon->setText(t("TELEFOONNUMMER"));
      txtMobiel->setText(t("MOBIELNUMMER"));
      txtAantalDocumenten->setText(QString::number(modData->GetTotalDocumenten(FSubjectID)));
      // Roles 0 and 1 are left out of the count: persons with roles 0, 1, 3 and 4 give 2.
      txtAantalBetrokkenen->setText(QString::number(ZavDatabase->GetInteger(
          QStringLiteral("SELECT COUNT(*) FROM ") +
              SubjectPersonenBron(FSubjectID, QStringLiteral("ROLNR<>0 AND ROLNR<>1")),
          0)));
      txtStatus->setText(modData->GetStatus(FSubjectID, produktType));
      txtDossiersoort->setText(modDataParent->GetSubpersoonsoortFromSubp(FSubPersoonID));
      lblAdres[0][0]->setText(t("STRAAT"));
      lblAdres[0][1]->setText(t("POSTCODE") + GebiedAchtervoegsel());
      // The district follows the place in brackets; when it is empty the brackets are left out
      // too.
      const QString stadsdeel = modDataParent->GetStadsdeelFromSubject(FSubjectID);
      lblAdres[0][2]->setText(t("PLAATS") +
                              (stadsdeel.isEmpty() ? QString() : QStringLiteral("  (") + stadsdeel + QStringLiteral(")")));
      // A postal street holding just "0" is shown as empty, also with spaces around it. Any other
      // text is shown untrimmed.
      const QString postStraat = t("POST_STRAAT");
      lblAdres[1][0]->setText(postStraat.trimmed() == QLatin1String("0") ? QString() : postStraat);
      lblAdres[1][1]->setText(t("POST_POSTCODE"));
      lblAdres[1][2]->setText(t("POST_PLAATS"));
      lblAdres[2][0]->setText(t("POSTBUSNUMMER"));
      lblAdres[2][1]->setText(t("POSTB_POSTCODE"));
      lblAdres[2][2]->setText(t("POSTB_PLAATS"));
      prefAdres = FieldIntDef(r, QStringLiteral("PREF_ADRES"), 0);
      TStringObjectList adressen;
      modDataParent->GetAangetroffenOpAdressen(FSubPersoonID, adressen);
      lbxAangetroffenOp->addItems(adressen.Texts());
    }
  }
  // Puts back the plain titles first, otherwise the star of the previous favourite would stay
  // beside the new one.
  for (int i = 0; i < 3; ++i) pgcAdres->setTabText(i, QString::fromLatin1(kAdresTitels[i]));
  // A stored 1 opens the second tab and titles it "Postadres *". A value outside 0 to 2 leaves the
  // current tab as it is, without a star.
  if (prefAdres >= 0 && prefAdres <= 2) {
    pgcAdres->setCurrentIndex(prefAdres);
    pgcAdres->setTabText(prefAdres, QString::fromLatin1(kAdresTitels[prefAdres]) + QStringLiteral(" *"));
  }
  // Compares the text the label received above. Without a person row that label is empty, so the
  // tab is hidden.
  pgcAdres->setTabVisible(3, modDataParent->DitIsOstvoorn() &&
                                 txtDossiersoort->text() == QLatin1String("Prostituee"));
}

// Asks for the current "pt4" code: its status must not be 0 and its type must allow more than
// viewing.
bool TsfmDigDossierP::BijzonderhedenMagNu() const {
  const TCodeNu code = CodeNu(QStringLiteral("pt4"));
  return code.Status != 0 && !ZietHoogstens(code.Type);
}

void TsfmDigDossierP::mnuPrefAdresClick() {
  // The tab index is itself the value to store, so the fourth tab has to be refused before
  // anything is written.
  const int pagina = pgcAdres->currentIndex();
  if (pgcAdres->currentWidget() == tabAangetroffenOp) {
    MessageDlg(QStringLiteral("De \"") + kAangetroffenOp +
                   QStringLiteral("\"-adressen kunnen niet als favoriet gekozen worden."),
               mtInformation, MsgButtons({mbOK}));
    return;
  }
  // Without the right to change the overview the click ends here with no message, leaving both the
  // database and the star untouched.
  if (!CodeNu(QStringLiteral("pt0")).MagWijzigen()) return;
  // Carried by the next commit of the run.
  ZavDatabase->ExecuteSQLStatement(
      Fmt(QStringLiteral("UPDATE SUBPERSOON SET PREF_ADRES=%d WHERE SUBPERSOONID=%d"), pagina, FSubPersoonID));
  // Moves the star directly, which spares a reload of the whole overview.
  for (int i = 0; i < 3; ++i) pgcAdres->setTabText(i, QString::fromLatin1(kAdresTitels[i]));
  pgcAdres->setTabText(pagina, QString::fromLatin1(kAdresTitels[pagina]) + QStringLiteral(" *"));
}
