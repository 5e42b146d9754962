/*
 * Builds the digital dossier window of one company: a tree on the left of the data, a page per
 * subject, and a loader for the pages that have content. The constructor creates the widgets and
 * ties page, rights tag and tree text together; Initialize applies settings and rights and prunes
 * the tree; UpdateUI stores the ids and loads the active page. Most loaders first ask Live(),
 * which decides between the current tables keyed by FBedrijfID and the GES_ snapshot tables keyed
 * by FGes_BedrijfID, and colour their text to match. Finalize saves the memo and the tree's fold
 * state, so it has to run before the window is reused. Button and double-click handlers run
 * through RunHandler, check the right at the moment of the click where they write, and then reload
 * their page.
 */
#include "fmDigDossier.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFileInfo>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QListWidget>
#include <QMenu>
#include <QPalette>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSignalBlocker>
#include <QStyle>
#include <QTabWidget>
#include <QTableWidget>
#include <QVBoxLayout>
#include <algorithm>
#include <memory>

#include "dmData.h"
#include "dmHistory.h"
#include "dmZAVIniFile.h"
#include "fmBestuurlijkeMaatregel.h"
#include "fmBezwaarBeroep.h"
#include "fmDocumentenLijst.h"
#include "fmExtraInfoDigDossier.h"
#include "fmHandHaving.h"
#include "fmOntheffingen.h"
#include "fmPandeigenaar.h"
#include "fmToezicht.h"
#include "fmZaakOverzicht.h"
#include "qvdblib.h"
#include "qvlib.h"
#include "uActieRechten.h"
#include "uInlog.h"
#include "uInstellingen.h"
#include "uLog.h"
#include "uNotify.h"
#include "qvlibWindows.h"
#include "uSavepointGuard.h"
#include "uAPVInfo.h"
#include "uBedrijfHistory.h"
#include "uShowTerras.h"
#include "uSquitXOManualMode.h"
#include "uZavUtilControls.h"
#include "uShellServices.h"
#include "uStringObjectList.h"
#include "uSubjectPersonen.h"
#include "uVergunningenLijstFrame.h"
#include "uZavDatabase.h"
#include "fmMeldingen.h"

namespace {

using dossierui::Aan;
using dossierui::Recht;
using dossierui::Waarde;

// Makes an empty grid with as many columns as there are headings; the rows are set by the method
// that fills it. Turning the edit triggers off also frees the double click, which would otherwise
// start editing a cell and which some grids use to open a window or a document.
QTableWidget* Raster(QWidget* parent, const QString& Naam, const QStringList& Koppen) {
  auto* raster = new QTableWidget(parent);
  raster->setObjectName(Naam);
  raster->setColumnCount(Koppen.size());
  raster->setHorizontalHeaderLabels(Koppen);
  raster->verticalHeader()->setVisible(false);
  raster->setEditTriggers(QAbstractItemView::NoEditTriggers);
  return raster;
}

// Puts a new item in the cell. The grid takes ownership and deletes the item it replaces, so
// refilling a cell leaks nothing. The row has to exist already, which is why the callers set the
// row count first.
void Cel(QTableWidget* Raster, int Rij, int Kolom, const QString& Tekst, const QColor& Kleur) {
  auto* item = new QTableWidgetItem(Tekst);
  item->setForeground(Kleur);
  Raster->setItem(Rij, Kolom, item);
}

// Reads a cell back. A cell that was never filled has no item, and then gives an empty string
// instead of a null dereference.
QString Cel(const QTableWidget* Raster, int Rij, int Kolom) {
  const QTableWidgetItem* item = Raster->item(Rij, Kolom);
  return item ? item->text() : QString();
}

// The index is shared by three things that must stay in step: the tabs of pgcAdres, the first
// index of lblAdres and the value stored in PREF_ADRES. Reordering the titles would give existing
// records another preferred address.
const char* const kAdresTitels[3] = {"Bedrijfsadres", "Postadres", "Postbus"};

// Without a login window there is no administrator, so the answer is then false and the rights
// that hang on it stay closed.
bool IsAdmin() { return frmInlog && frmInlog->IsAdmin(); }

// A column's width, 0 for a hidden one.
int Breedte(const QTreeWidget* Lijst, int Kolom) {
  return Lijst->isColumnHidden(Kolom) ? 0 : Lijst->columnWidth(Kolom);
}

}  // namespace

// The order matters: BuildPaginas has to create the tabs before AddPagina can register them, and
// the tree has to be built before its fourth node can be kept in FBedrijfKnoop.
TsfmBedrijfOverzicht::TsfmBedrijfOverzicht(QWidget* parent) : TsfmDigDossierParent(parent) {
  setObjectName(QStringLiteral("sfmBedrijfOverzicht1"));
  // The prefix plus a page's tag gives the rights code used elsewhere in this class: Leges has tag
  // 15 and code "bt15", Vergunningen tag 12 and "bt12". Changing a tag below therefore also
  // changes which right belongs to the page.
  FPrefix = QStringLiteral("bt");
  FWerknemersInkijkCode = QStringLiteral("bt4");
  BuildPaginas();
  // Registers one page: the widget, the caption, the tag for the rights and the text of its tree
  // node. That last text has to equal the one in Boom(), also in upper and lower case; the caption
  // may differ, as with "Extra Info" and "Extra info".
  auto p = [this](QWidget* tab, const char* caption, int tag, const char* boom, std::function<void()> loader) {
    AddPagina(tab, QString::fromUtf8(caption), tag, QString::fromUtf8(boom), std::move(loader));
  };
  using T = TsfmBedrijfOverzicht;
  // Turns a pointer to a member function into a loader without arguments, bound to this window.
  // The pages live inside the window, so the captured pointer stays good as long as they do.
  auto m = [this](void (T::*f)()) { return std::function<void()>([this, f] { (this->*f)(); }); };
  p(tabOverzicht, "Overzicht", 1, "Overzicht", m(&T::UpdateUIOverzicht));
  p(tabBedrijf, "Bedrijf", 3, "Bedrijf", m(&T::UpdateUIBedrijf));
  p(tabLokaliteiten, "Lokaliteiten", 5, "Lokaliteiten", m(&T::UpdateUILokaliteiten));
  p(tabTerrassen, "Terrassen", 6, "Terrassen", m(&T::UpdateUITerrassen));
  p(tabVergunningen, "Vergunningen", 12, "Vergunningen", m(&T::UpdateUIVergunningen));
  p(tabDocumenten, "Documenten", 2, "Documenten", m(&T::UpdateUIDocumenten));
  p(tabWerknemers, "Leidinggevenden", 4, "Betrokkenen", m(&T::UpdateUIWerknemers));
  // The memo page shares its loader with Bedrijf, because UpdateUIBedrijf also fills
  // memBijzonderheden, sets its read-only state and marks it as loaded.
  p(tabBijzonderheden, "Bijzonderheden", 17, "Memo", m(&T::UpdateUIBedrijf));
  p(tabGeschiedenis, "Geschiedenis", 20, "Geschiedenis", m(&T::UpdateUIGeschiedenis));
  p(tabAutomaten, "Automaten", 7, "Automaten", m(&T::UpdateUIAutomaten));
  p(tabOpeningstijden, "Openingstijden", 9, "Openingstijden", m(&T::UpdateUIOpeningstijden));
  p(tabLOD, "LOD", 14, "LOD", m(&T::UpdateUILOD));
  p(tabOntheffingen, "Ontheffingen", 13, "Ontheffingen", m(&T::UpdateUIOntheffingen));
  p(tabPolitieteam, "Politieteam", 11, "Politieteam", m(&T::UpdateUIPolitieteam));
  p(tabBibob, "Bibob", 21, "Bibob", m(&T::UpdateUIBibob));
  p(tabLeges, "Leges", 15, "Leges", m(&T::UpdateUILeges));
  // This page has no tree text and no loader, so no node of the tree leads to it and showing it
  // reads nothing.
  p(tabGeenToegang, "Geen Toegang", 0, "", nullptr);
  p(tabHandhaving, "Handhaving", 22, "Handhaving", m(&T::UpdateUIHandhaving));
  p(tabBeschrijving, "Beschrijving", 8, "Beschrijving", m(&T::UpdateUIBeschrijving));
  p(tabExtraInfo, "Extra Info", 18, "Extra info", m(&T::UpdateUIExtraInfo));
  p(tabOverzichtVergunning, "Overzicht - vergunning", 0, "Overzicht - vergunning", m(&T::UpdateUIOverzichtVergunning));
  p(tabZaak, "Zaak", 19, "Besluit", m(&T::UpdateUIZaak));
  p(tabMeldingen, "Meldingen", 16, "Meldingen", m(&T::UpdateUIMeldingen));
  p(tabSchenkTijden, "Schenktijden", 10, "Schenktijden", m(&T::UpdateUISchenktijden));
  p(tabPandeigenaar, "Pandeigenaar", 23, "Pandeigenaar", m(&T::UpdateUIPandeigenaar));
  p(tabToezicht, "Toezicht", 24, "Toezicht", m(&T::UpdateUIToezicht));
  // A page that hosts a separate frame must hand over the subject before asking it to load, or the
  // frame would work with the subject it had before.
  p(tabBezwaarBeroep, "Bezwaar en beroep", 25, "Bezwaar en beroep", [this] {
    sfmBezwaarBeroep1->SetSubjectID(FSubjectID);
    sfmBezwaarBeroep1->UpdateUI();
  });
  p(tabBestuurlijkeMaatregelen, "Bestuurlijke Maatregelen", 26, "Bestuurlijke maatregelen", [this] {
    sfmBestuurlijkeMaatregel1->SetSubjectID(FSubjectID);
    sfmBestuurlijkeMaatregel1->UpdateUI();
  });
  BouwBoom(tvMain, Boom());
  // Node 3 is "Bedrijf" in the list that Boom() returns. Putting a node before it there means
  // changing this index too.
  FBedrijfKnoop = tvMain->topLevelItem(3);
  ZetPagina(tabOverzicht);
  InstallKeyFilter();
}

TsfmBedrijfOverzicht::~TsfmBedrijfOverzicht() = default;

// Describes the tree as top nodes with their children. The order is relied on by position:
// Initialize selects node 0 or 1 as the start page and the constructor keeps node 3.
// "Vergunningen" occurs twice, as a group and as the first child in it.
QList<TBoomKnoop> TsfmBedrijfOverzicht::Boom() {
  auto s = [](const char* t) { return QString::fromUtf8(t); };
  return {{s("Overzicht - vergunning"), {}},
          {s("Overzicht"), {}},
          {s("Documenten"), {}},
          {s("Bedrijf"),
           {s("Betrokkenen"), s("Lokaliteiten"), s("Terrassen"), s("Automaten"), s("Beschrijving"), s("Openingstijden"),
            s("Schenktijden"), s("Politieteam")}},
          {s("Vergunningen"), {s("Vergunningen"), s("Ontheffingen"), s("LOD"), s("Leges"), s("Meldingen")}},
          {s("Memo"), {}},
          {s("Extra info"), {}},
          {s("Besluit"), {}},
          {s("Geschiedenis"), {}},
          {s("Bibob"), {}},
          {s("Handhaving"), {}},
          {s("Pandeigenaar"), {}},
          {s("Toezicht"), {}},
          {s("Bezwaar en beroep"), {}},
          {s("Bestuurlijke maatregelen"), {}}};
}

// The tags of the overview pages, Documenten and Bedrijf, which Initialize hands to PruneRegels.
// The list is static, so the returned reference stays valid after the call.
const QList<int>& TsfmBedrijfOverzicht::AltijdTags() {
  static const QList<int> tags{1, 0, 2, 3};
  return tags;
}

// Creates the widgets of the pages and connects their signals; no data is read here. It is called
// once from the constructor, and it fills some pages that already exist, such as tabOverzicht and
// tabGeschiedenis, while it makes the others with NieuwePagina.
void TsfmBedrijfOverzicht::BuildPaginas() {
  // Wraps a handler so that it runs through RunHandler when the signal comes. The handler is
  // captured by value, because the connection outlives this method and a reference to the
  // parameter would dangle.
  auto guarded = [](std::function<void()> handler) { return [handler] { RunHandler(handler); }; };
  // Overzicht: the company at a glance and the handling official.
  {
    auto* layout = new QHBoxLayout(tabOverzicht);
    auto* form = new QFormLayout;
    FOverzichtForm = form;
    // Adds a caption with an empty value label and returns the label, so that the loaders can fill
    // it later. The object name is set along with it.
    auto regel = [&](const char* caption, const char* naam) {
      QLabel* waarde = Waarde(tabOverzicht, QString::fromLatin1(naam));
      form->addRow(QString::fromUtf8(caption), waarde);
      return waarde;
    };
    txtHandelsnaam = regel("Handelsnaam", "txtHandelsnaam");
    txtStraat = regel("Straat", "txtStraat");
    txtPlaats = regel("Plaats", "txtPlaats");
    // This caption is kept in a field, unlike most others, because Initialize hides the caption
    // and its value together. Hiding the value alone would leave a bare caption in the form.
    lblRechtspersoon = new QLabel(QStringLiteral("Rechtspersoon"), tabOverzicht);
    txtRechtspersoon = Waarde(tabOverzicht, QStringLiteral("txtRechtspersoon"));
    form->addRow(lblRechtspersoon, txtRechtspersoon);
    txtContactpersoon = regel("Contactpersoon", "txtContactpersoon");
    txtNummer = regel("(Mobiele) nummer", "txtNummer");
    txtSoort = regel("Soort", "txtSoort");
    // The caption is a field because ClearOverzichtLabels changes its text: with some settings the
    // row shows a number from another system instead of a count.
    lblAantalBetrokkenen = new QLabel(QStringLiteral("Aantal betrokkenen"), tabOverzicht);
    txtAantalBetrokkenen = Waarde(tabOverzicht, QStringLiteral("txtAantalBetrokkenen"));
    form->addRow(lblAantalBetrokkenen, txtAantalBetrokkenen);
    txtAantalDocumenten = regel("Aantal documenten", "txtAantalDocumenten");
    txtStatus = regel("Status", "txtStatus");
    txtTerras = regel("Terras", "txtTerras");
    form->addRow(QStringLiteral("Beh. ambtenaar"), cbxGebruiker);
    txtOverzichtOpschorting = Waarde(tabOverzicht, QStringLiteral("txtOverzichtOpschorting"));
    // A palette is a copy, so the changed colour has to be set back on the label to take effect.
    QPalette red = txtOverzichtOpschorting->palette();
    red.setColor(QPalette::WindowText, Qt::red);
    txtOverzichtOpschorting->setPalette(red);
    // Hidden it keeps its place: the window's height rule measures it.
    QSizePolicy plek = txtOverzichtOpschorting->sizePolicy();
    plek.setRetainSizeWhenHidden(true);
    txtOverzichtOpschorting->setSizePolicy(plek);
    form->addRow(QString(), txtOverzichtOpschorting);
    layout->addLayout(form, 1);
    chkToonAanvraagInfo = new QCheckBox(QStringLiteral("Toon informatie zoals gebruikt in aanvraag"), tabOverzicht);
    chkToonAanvraagInfo->setObjectName(QStringLiteral("chkToonAanvraagInfo"));
    layout->addWidget(chkToonAanvraagInfo, 0, Qt::AlignTop | Qt::AlignRight);
  }
  // Overzicht - vergunning: the application beside the permitted situation.
  tabOverzichtVergunning = NieuwePagina(QStringLiteral("tabOverzichtVergunning"));
  {
    auto* layout = new QVBoxLayout(tabOverzichtVergunning);
    chkToonAanvraagInfoVergunning =
        new QCheckBox(QStringLiteral("Toon informatie zoals gebruikt in aanvraag"), tabOverzichtVergunning);
    chkToonAanvraagInfoVergunning->setObjectName(QStringLiteral("chkToonAanvraagInfoVergunning"));
    layout->addWidget(chkToonAanvraagInfoVergunning, 0, Qt::AlignRight);
    auto* panelen = new QHBoxLayout;
    pnlAanvraag = new QWidget(tabOverzichtVergunning);
    {
      auto* l = new QVBoxLayout(pnlAanvraag);
      auto* form = new QFormLayout;
      lblAanvraagNaam = Waarde(pnlAanvraag, QStringLiteral("lblAanvraagNaam"));
      lblAanvraagStraat = Waarde(pnlAanvraag, QStringLiteral("lblAanvraagStraat"));
      form->addRow(QStringLiteral("Naam"), lblAanvraagNaam);
      form->addRow(QStringLiteral("Straat"), lblAanvraagStraat);
      l->addLayout(form);
      lstvVergunningen = new TDossierListView(pnlAanvraag);
      lstvVergunningen->setObjectName(QStringLiteral("lstvVergunningen"));
      lstvVergunningen->AddColumn(QStringLiteral("Vergunning aanvraag"), 200);
      lstvVergunningen->AddColumn(QStringLiteral("Registratienummer"), 130);
      l->addWidget(lstvVergunningen);
    }
    auto* vergund = new QWidget(tabOverzichtVergunning);
    {
      auto* l = new QVBoxLayout(vergund);
      auto* form = new QFormLayout;
      lblVergundNaam = Waarde(vergund, QStringLiteral("lblVergundNaam"));
      lblVergundStraat = Waarde(vergund, QStringLiteral("lblVergundStraat"));
      form->addRow(QStringLiteral("Naam"), lblVergundNaam);
      form->addRow(QStringLiteral("Straat"), lblVergundStraat);
      l->addLayout(form);
      // The list is handled through an interface, so its actual widget has to be fetched with
      // Widget() to place it in the layout.
      sfmVergunningenLijst2 = NewVergunningenLijst(vergund);
      l->addWidget(sfmVergunningenLijst2->Widget());
    }
    panelen->addWidget(pnlAanvraag, 1);
    panelen->addWidget(vergund, 1);
    layout->addLayout(panelen, 1);
  }
  // Both boxes show one and the same choice, once on each overview page. They start ticked and
  // hidden, which makes Live() true until a snapshot is known. The signal is clicked and not
  // toggled, so a setChecked from code does not start a reload.
  for (QCheckBox* box : {chkToonAanvraagInfo, chkToonAanvraagInfoVergunning}) {
    box->setChecked(true);
    box->setVisible(false);
    connect(box, &QCheckBox::clicked, this, guarded([this, box] { chkToonAanvraagInfoClick(box); }));
  }
  // Bedrijf: registration data and three addresses.
  tabBedrijf = NieuwePagina(QStringLiteral("tabBedrijf"));
  {
    auto* layout = new QHBoxLayout(tabBedrijf);
    auto* links = new QVBoxLayout;
    auto* naamForm = new QFormLayout;
    lblHandelsnaam = Waarde(tabBedrijf, QStringLiteral("lblHandelsnaam"));
    naamForm->addRow(QStringLiteral("Handelsnaam"), lblHandelsnaam);
    links->addLayout(naamForm);
    pgcAdres = new QTabWidget(tabBedrijf);
    pgcAdres->setObjectName(QStringLiteral("pgcAdres"));
    // The third address is a post office box, so its first row has another caption. The rows of
    // each tab match the second index of lblAdres: street or box, postcode, place.
    const char* regels[3][3] = {{"Straat", "Postcode", "Plaats"}, {"Straat", "Postcode", "Plaats"},
                                {"Postbus", "Postcode", "Plaats"}};
    for (int a = 0; a < 3; ++a) {
      auto* p = new QWidget;
      auto* form = new QFormLayout(p);
      for (int r = 0; r < 3; ++r) {
        lblAdres[a][r] = Waarde(p);
        form->addRow(QString::fromLatin1(regels[a][r]), lblAdres[a][r]);
      }
      pgcAdres->addTab(p, QString::fromLatin1(kAdresTitels[a]));
    }
    mnuPrefAdres = new QMenu(this);
    mnuPrefAdres->addAction(QStringLiteral("Maak dit adres het favoriete adres"), this,
                            guarded([this] { mnuPrefAdresClick(); }));
    pgcAdres->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(pgcAdres, &QWidget::customContextMenuRequested, this,
            [this](const QPoint& pos) { mnuPrefAdres->popup(pgcAdres->mapToGlobal(pos)); });
    links->addWidget(pgcAdres);
    auto* form = new QFormLayout;
    // Pointers to the fields themselves, so that the loop below can create the labels and store
    // them in the members. The order has to match that of titels, since both are read with the
    // same index up to 9.
    QLabel** velden[] = {&lblKadaster, &lblFax,        &lblEmail,           &lblWebPagina,       &lblKvkNummer,
                         &lblKvkDatum, &lblRechtsvorm, &lblOndernemingsvorm, &lblOndernemingstype};
    const char* titels[] = {"Kadaster",   "FAX nummer", "E-mail",           "WebPagina",       "KVK nummer",
                            "KVK inschrijfdatum", "Rechtsvorm", "Ondernemingsvorm", "Ondernemingstype"};
    for (int i = 0; i < 9; ++i) {
      *velden[i] = Waarde(tabBedrijf);
      form->addRow(QString::fromLatin1(titels[i]), *velden[i]);
    }
    links->addLayout(form);
    layout->addLayout(links, 1);
    auto* knoppen = new QVBoxLayout;
    cmdAanpassenSubject = new QPushButton(QStringLiteral("Aanpassen"), tabBedrijf);
    cmdAanpassenSubject->setObjectName(QStringLiteral("cmdAanpassenSubject"));
    cmdLeesSXOBericht = new QPushButton(QStringLiteral("SXO bericht"), tabBedrijf);
    cmdLeesSXOBericht->setObjectName(QStringLiteral("cmdLeesSXOBericht"));
    // Hidden from the start; CheckDebugMode shows it when debug mode and the setting for the link
    // are both on.
    cmdLeesSXOBericht->setVisible(false);
    knoppen->addWidget(cmdAanpassenSubject);
    knoppen->addWidget(cmdLeesSXOBericht);
    knoppen->addStretch();
    layout->addLayout(knoppen);
    // The window doesn't edit the company itself but passes the request to whoever set
    // OnChangeRequest. With no callback set, the click does nothing.
    connect(cmdAanpassenSubject, &QPushButton::clicked, this, guarded([this] {
              if (OnChangeRequest) OnChangeRequest();
            }));
    connect(cmdLeesSXOBericht, &QPushButton::clicked, this, guarded([this] { cmdLeesSXOBerichtClick(); }));
  }
  tabBeschrijving = NieuwePagina(QStringLiteral("tabBeschrijving"));
  {
    auto* layout = new QVBoxLayout(tabBeschrijving);
    memBeschrijving = new QPlainTextEdit(tabBeschrijving);
    memDoelstelling = new QPlainTextEdit(tabBeschrijving);
    memBeschrijving->setReadOnly(true);
    memDoelstelling->setReadOnly(true);
    layout->addWidget(new QLabel(QStringLiteral("Beschrijving volgens KvK"), tabBeschrijving));
    layout->addWidget(memBeschrijving);
    layout->addWidget(new QLabel(QStringLiteral("Doelstelling"), tabBeschrijving));
    layout->addWidget(memDoelstelling);
  }
  tabLokaliteiten = NieuwePagina(QStringLiteral("tabLokaliteiten"));
  {
    auto* layout = new QVBoxLayout(tabLokaliteiten);
    sgrdOppervlakte = Raster(tabLokaliteiten, QStringLiteral("sgrdOppervlakte"),
                             {QStringLiteral("Beschrijving ruimte"), QStringLiteral("Oppervlakte"),
                              QStringLiteral("Hoogte")});
    layout->addWidget(sgrdOppervlakte);
    // The column is ignored: a double click anywhere in the row opens the room of that row. The
    // row number goes along, because sgrdOppervlakteDblClick finds the room by counting.
    connect(sgrdOppervlakte, &QTableWidget::cellDoubleClicked, this,
            [this](int row, int) { RunHandler([this, row] { sgrdOppervlakteDblClick(row); }); });
  }
  tabTerrassen = NieuwePagina(QStringLiteral("tabTerrassen"));
  {
    auto* layout = new QVBoxLayout(tabTerrassen);
    lstvTerrassen = new TDossierListView(tabTerrassen);
    lstvTerrassen->setObjectName(QStringLiteral("lstvTerrassen"));
    lstvTerrassen->AddColumn(QStringLiteral("Beschrijving"), 150);
    lstvTerrassen->AddColumn(QStringLiteral("Ligging"), 150);
    lstvTerrassen->AddColumn(QStringLiteral("Lengte"), 70);
    lstvTerrassen->AddColumn(QStringLiteral("Breedte"), 70);
    lstvTerrassen->AddColumn(QStringLiteral("Oppervlakte"), 80);
    // Width 0 keeps the id out of sight while it stays readable. It is column 5, which is sub item
    // 4, the index that lstvTerrassenDblClick uses; a column inserted before it shifts that
    // number.
    lstvTerrassen->AddColumn(QStringLiteral("ID"), 0);
    lstvTerrassen->AddColumn(QStringLiteral("Afmeting"), 150);
    layout->addWidget(lstvTerrassen);
    connect(lstvTerrassen, &QTreeWidget::itemDoubleClicked, this, guarded([this] { lstvTerrassenDblClick(); }));
  }
  tabAutomaten = NieuwePagina(QStringLiteral("tabAutomaten"));
  {
    auto* l = new QVBoxLayout(tabAutomaten);
    lstvAutomaten = new TDossierListView(tabAutomaten);
    lstvAutomaten->setObjectName(QStringLiteral("lstvAutomaten"));
    lstvAutomaten->setToolTip(QStringLiteral("De automaten op de lijst kunnen niet geopend worden"));
    lstvAutomaten->AddColumn(QStringLiteral("Automaat type"), 140);
    lstvAutomaten->AddColumn(QStringLiteral("Soort"), 80);
    lstvAutomaten->AddColumn(QStringLiteral("Exploitant"), 150);
    lstvAutomaten->AddColumn(QStringLiteral("Serienummer"), 130);
    lstvAutomaten->AddColumn(QStringLiteral("reg. nr. expl. vg."), 100);
    lstvAutomaten->AddColumn(QStringLiteral("Geldig tot"), 120);
    lstvAutomaten->AddColumn(QStringLiteral("id"), 1);
    l->addWidget(lstvAutomaten);
  }
  tabOpeningstijden = NieuwePagina(QStringLiteral("tabOpeningstijden"));
  {
    auto* layout = new QVBoxLayout(tabOpeningstijden);
    sgrdOpeningstijden = Raster(tabOpeningstijden, QStringLiteral("sgrdOpeningstijden"),
                                {QString(), QStringLiteral("Van"), QStringLiteral("Tot"), QStringLiteral("Van"),
                                 QStringLiteral("Tot")});
    // One row for each day of the week; VulTijdenRaster writes the names of the days and fills the
    // hours.
    sgrdOpeningstijden->setRowCount(7);
    lblKoopzondag = new QLabel(QStringLiteral("Koopzondag"), tabOpeningstijden);
    layout->addWidget(sgrdOpeningstijden);
    layout->addWidget(lblKoopzondag);
  }
  tabSchenkTijden = NieuwePagina(QStringLiteral("tabSchenkTijden"));
  {
    auto* layout = new QVBoxLayout(tabSchenkTijden);
    lblSchenktijden = Waarde(tabSchenkTijden);
    sgrdSchenktijden = Raster(tabSchenkTijden, QStringLiteral("sgrdSchenktijden"),
                              {QString(), QStringLiteral("Van"), QStringLiteral("Tot")});
    sgrdSchenktijden->setRowCount(7);
    layout->addWidget(lblSchenktijden);
    layout->addWidget(sgrdSchenktijden);
  }
  tabPolitieteam = NieuwePagina(QStringLiteral("tabPolitieteam"));
  {
    auto* form = new QFormLayout(tabPolitieteam);
    // The captions are in the same order as the field names in UpdateUIPolitieteam, since
    // lblPolitie[i] joins the two. Add or move a row in both places.
    const char* titels[8] = {"Regionaam", "Contactpersoon", "Straat", "Postcode", "Plaats", "Telefoon", "Fax", "E-mail"};
    for (int i = 0; i < 8; ++i) {
      lblPolitie[i] = Waarde(tabPolitieteam);
      form->addRow(QString::fromLatin1(titels[i]), lblPolitie[i]);
    }
  }
  tabBibob = NieuwePagina(QStringLiteral("tabBibob"));
  {
    auto* layout = new QVBoxLayout(tabBibob);
    sgrdBibob = Raster(tabBibob, QStringLiteral("sgrdBibob"),
                       {QStringLiteral("Datum"), QStringLiteral("Beschrijving"), QString()});
    // The third column holds the document's path, which sgrdBibobDblClick reads back from the
    // grid. One pixel wide and without a heading, it stays practically out of view.
    sgrdBibob->setColumnWidth(2, 1);
    layout->addWidget(sgrdBibob);
    connect(sgrdBibob, &QTableWidget::cellDoubleClicked, this,
            [this](int row, int) { RunHandler([this, row] { sgrdBibobDblClick(row); }); });
  }
  // Geschiedenis: the snapshots beside the history lines.
  {
    // The cast assumes that this page was given a horizontal layout when it was created. With
    // another kind of layout the cast would be undefined behaviour, so the two have to change
    // together.
    auto* layout = static_cast<QHBoxLayout*>(tabGeschiedenis->layout());
    auto* rechts = new QVBoxLayout;
    lbxFotos = new QListWidget(tabGeschiedenis);
    lbxFotos->setObjectName(QStringLiteral("lbxFotos"));
    lbxFotos->setContextMenuPolicy(Qt::CustomContextMenu);
    cmdMakeFoto = new QPushButton(QStringLiteral("Maak momentopname"), tabGeschiedenis);
    cmdDeleteFoto = new QPushButton(QStringLiteral("Verwijder momentopname"), tabGeschiedenis);
    rechts->addWidget(lbxFotos, 1);
    rechts->addWidget(cmdMakeFoto);
    rechts->addWidget(cmdDeleteFoto);
    layout->addLayout(rechts, 1);
    auto* menu = new QMenu(this);
    QAction* maken = menu->addAction(QStringLiteral("Maken"), this, guarded([this] { cmdMakeFotoClick(); }));
    QAction* verwijderen =
        menu->addAction(QStringLiteral("Verwijderen"), this, guarded([this] { cmdDeleteFotoClick(); }));
    menu->addAction(QStringLiteral("Openen"), this, guarded([this] { lbxFotosDblClick(); }));
    // The menu takes over the enabled state of the buttons each time it opens. So the rights are
    // worked out in one place, by UpdateUIGeschiedenis and UpdateFotoKnoppen, and the menu can't
    // offer what the buttons refuse.
    connect(lbxFotos, &QWidget::customContextMenuRequested, this, [this, menu, maken, verwijderen](const QPoint& pos) {
      maken->setEnabled(cmdMakeFoto->isEnabled());
      verwijderen->setEnabled(cmdDeleteFoto->isEnabled());
      // For a scrolling widget the position in this signal counts from the viewport, so that is
      // the widget to convert it from.
      menu->popup(lbxFotos->viewport()->mapToGlobal(pos));
    });
    connect(cmdMakeFoto, &QPushButton::clicked, this, guarded([this] { cmdMakeFotoClick(); }));
    connect(cmdDeleteFoto, &QPushButton::clicked, this, guarded([this] { cmdDeleteFotoClick(); }));
    connect(lbxFotos, &QListWidget::itemClicked, this, guarded([this] { lbxFotosClick(); }));
    connect(lbxFotos, &QListWidget::itemDoubleClicked, this, guarded([this] { lbxFotosDblClick(); }));
  }
  // Creates a page that one frame fills completely, without margins. Tab and frame are passed by
  // reference so that the members themselves are set, and the class to create follows from the
  // declared type of the member pointer.
  auto frame = [this](QWidget*& tab, const char* naam, auto*& sub) {
    tab = NieuwePagina(QString::fromLatin1(naam));
    auto* l = new QVBoxLayout(tab);
    l->setContentsMargins(0, 0, 0, 0);
    sub = new std::remove_reference_t<decltype(*sub)>(tab);
    l->addWidget(sub);
  };
  frame(tabPandeigenaar, "tabPandeigenaar", sfmPandeigenaar1);
  frame(tabHandhaving, "tabHandhaving", sfmHandhaving1);
  frame(tabToezicht, "tabToezicht", sfmToezicht1);
  frame(tabMeldingen, "tabMeldingen", sfmMeldingen1);
  // The company's persons, fees and penalty orders.
  lstvWerknemers->OnCompare = [this](const QTreeWidgetItem* a, const QTreeWidgetItem* b) {
    // A column outside 0 to 4 makes all rows compare as equal, so a stored sort column that
    // doesn't fit this list changes nothing in the order. The comparison is on the shown text and
    // ignores case, so digits sort as characters: "10" comes before "9".
    if (FWerknemerSort < 0 || FWerknemerSort > 4) return 0;
    return a->text(FWerknemerSort).compare(b->text(FWerknemerSort), Qt::CaseInsensitive);
  };
  // A click on a heading sets the sort column for OnCompare, then stores it in the settings window
  // if there is one, and sorts last. Sorting before the field is set would still use the old
  // column.
  connect(lstvWerknemers->header(), &QHeaderView::sectionClicked, this, [this](int kolom) {
    FWerknemerSort = kolom;
    if (frmInstellingen) frmInstellingen->SetWerknemerSortering(kolom);
    lstvWerknemers->AlphaSort();
  });
  connect(lstvLeges, &QTreeWidget::itemSelectionChanged, this, guarded([this] { lstvLegesClick(); }));
  connect(lstvLeges, &QTreeWidget::itemDoubleClicked, this, guarded([this] { cmdChangeLegesClick(); }));
  connect(cmdAddLeges, &QPushButton::clicked, this, guarded([this] { cmdAddLegesClick(); }));
  connect(cmdChangeLeges, &QPushButton::clicked, this, guarded([this] { cmdChangeLegesClick(); }));
  connect(cmdDeleteLeges, &QPushButton::clicked, this, guarded([this] { cmdDeleteLegesClick(); }));
}

// --- the window's interface ----------------------------------------------------------------

void TsfmBedrijfOverzicht::Initialize() {
  // The base class goes first. After that this method applies settings and rights to the frames,
  // chooses the start page and prunes the tree; the signal blockers keep those steps from loading
  // pages along the way. The pages get their data from UpdateUI.
  TsfmDigDossierParent::Initialize();
  // Shown unless the setting says "nee": a missing or different value counts as yes.
  const bool toonRechtspersoon =
      TmodZavIniFile::InstellingByName(QStringLiteral("toon_rechtspersoon"), FHuidigGebied) != QLatin1String("nee");
  lblRechtspersoon->setVisible(toonRechtspersoon);
  txtRechtspersoon->setVisible(toonRechtspersoon);
  FWerknemerSort = frmInstellingen ? frmInstellingen->WerknemerSortering() : 0;
  // The tree and the product types change without loading anything; the
  // blockers let go also when a step fails.
  const QSignalBlocker boom(tvMain);
  const QSignalBlocker produkten(cbxProduktlijst);
  const QSignalBlocker paginas(PageControl);
  // Opens the node at the start of the set-up; its final state comes further down, from the stored
  // preference.
  FBedrijfKnoop->setExpanded(true);
  sfmDocumentenLijst1->Initialize();
  const bool wijzigen = Aan(QStringLiteral("aanpassen_vergunning_digdos"), FHuidigGebied);
  // Deleting permits is open to everyone while the setting is off. With the setting on, it takes
  // an administrator.
  const bool verwijderen = !Aan(QStringLiteral("Alleen_vrg_vegen_adm"), FHuidigGebied) || IsAdmin();
  sfmVergunningenLijst1->SetStatischArchief(FStatischArchief);
  sfmVergunningenLijst1->Initialize();
  sfmVergunningenLijst1->SetChangeVergunningen(wijzigen);
  sfmVergunningenLijst1->SetIsDigDossier(true);
  sfmVergunningenLijst1->SetDeleteVergunningen(verwijderen);
  // The list is for viewing unless the right is exactly Wijzigen, so any other outcome of Recht
  // also closes it for changes.
  sfmVergunningenLijst1->SetIsInkijk(Recht("bt12") != TToegang::Wijzigen);
  sfmVergunningenLijst1->SetRechtCode(QStringLiteral("bt12"));
  sfmVergunningenLijst2->SetStatischArchief(FStatischArchief);
  sfmVergunningenLijst2->SetIsInkijk(Recht("bt0") != TToegang::Wijzigen);
  sfmVergunningenLijst2->SetRechtCode(QStringLiteral("bt0"));
  sfmVergunningenLijst2->Initialize();
  sfmVergunningenLijst2->SetChangeVergunningen(wijzigen);
  sfmVergunningenLijst2->SetIsDigDossier(true);
  sfmVergunningenLijst2->SetDeleteVergunningen(verwijderen);
  sfmOntheffingen1->SetIsDigDossier(true);
  FGeschiedenisIDLijst.clear();
  // The flag goes back to false before the memo is emptied. Finalize saves the memo when the flag
  // is set, so a dossier closed without its memo being loaded doesn't write the empty text over
  // the stored one.
  FBijzonderhedenGeUpdate = false;
  GlobalLog->AddLog(ltStandard, QStringLiteral("Clear bijzonderheden"));
  memBijzonderheden->clear();
  // A static archive is read-only whatever the right says.
  memBijzonderheden->setReadOnly(Recht("bt17") != TToegang::Wijzigen || FStatischArchief);
  sfmOntheffingen1->SetStatischArchief(FStatischArchief);
  sfmOntheffingen1->SetIsInkijk(Recht("bt13") != TToegang::Wijzigen);
  sfmOntheffingen1->SetRechtCode(QStringLiteral("bt13"));
  sfmHandhaving1->SetStatischArchief(FStatischArchief);
  sfmHandhaving1->SetIsInkijk(!CodeNu(QStringLiteral("bt22")).MagWijzigen());
  sfmHandhaving1->SetRechtCode(QStringLiteral("bt22"));
  // The fold state is a stored preference: Finalize writes it with SetDefaultBedrijfUitgeklapt and
  // it comes back here for the node and its children.
  const bool uitgeklapt = modData->DefaultBedrijfUitgeklapt();
  FBedrijfKnoop->setExpanded(uitgeklapt);
  for (int i = 0; i < FBedrijfKnoop->childCount(); ++i) FBedrijfKnoop->child(i)->setExpanded(uitgeklapt);
  // The setting decides the start page. The page and the current tree node are both set here
  // because the signals of the tree are blocked, so selecting the node wouldn't switch the page.
  // The numbers 0 and 1 are positions in Boom().
  if (Aan(QStringLiteral("overzicht_met_vergunning"), FHuidigGebied)) {
    ZetPagina(tabOverzichtVergunning);
    tvMain->setCurrentItem(tvMain->topLevelItem(0));
  } else {
    ZetPagina(tabOverzicht);
    tvMain->setCurrentItem(tvMain->topLevelItem(1));
  }
  PageControlResize();
  VulProduktlijst();
  TPruneRegels regels = PruneRegels(AltijdTags());
  // Copied to a local, so the rule below carries the id by value and doesn't depend on this
  // window.
  const int bedrijf = FBedrijfID;
  // Takes "Schenktijden" out of the tree unless the company's ondernemingsvormnr is 3. The text is
  // compared first, so the query runs for that one node and not for every node in the tree. A
  // company with number 1 loses the node, one with number 3 keeps it.
  regels.Verwijder = [bedrijf](const QTreeWidgetItem* Knoop) {
    return Knoop->text(0) == QLatin1String("Schenktijden") &&
           ZavDatabase->GetText(
               Fmt(QStringLiteral("select ondernemingsvormnr from bedrijf where bedrijfid = %d"), bedrijf)) !=
               QLatin1String("3");
  };
  PruneTree(tvMain, Paginas(), regels);
  // Looks up whether the subject is in an application and sets the boxes to match; from then on
  // Live() gives the right answer for the pages that load next.
  CheckToonVraagInfo();
  // Closed for a login that may only view. Without a login window the button stays enabled.
  cmdAanpassenSubject->setEnabled(!(frmInlog && frmInlog->IsInkijk()));
}

// Stores the ids before anything loads, passes subject and area on to the frames that keep their
// own copy, and then loads just the active page. Other pages load later with the ids stored here.
void TsfmBedrijfOverzicht::UpdateUI(int SubjectID, int BedrijfID) {
  FSubjectID = SubjectID;
  FBedrijfID = BedrijfID;
  for (IVergunningenLijst* lijst : {sfmVergunningenLijst1, sfmVergunningenLijst2}) {
    lijst->SetSubjectID(FSubjectID);
    lijst->SetHuidigGebied(FHuidigGebied);
  }
  sfmZaakOverzicht1->SetSubjectID(FSubjectID);
  sfmZaakOverzicht1->SetHuidigGebied(FHuidigGebied);
  LoadActivePage();
}

// Reloads with the ids already stored and then reads the memo again as well. UpdateUIBedrijf
// wouldn't do that by itself, since it leaves a memo that has text alone.
void TsfmBedrijfOverzicht::UpdateUI() {
  UpdateUI(FSubjectID, FBedrijfID);
  BijzonderhedenLaden();
}

void TsfmBedrijfOverzicht::Finalize() {
  // Stored before the base class finishes, for the next Initialize to restore.
  modData->SetDefaultBedrijfUitgeklapt(FBedrijfKnoop->isExpanded());
  // The memo is saved when UpdateUIBedrijf has found the company and set the flag. Otherwise the
  // field may simply be empty because it was not read, and saving it would wipe the stored text.
  if (FBijzonderhedenGeUpdate)
    BijzonderhedenOpslaanBijSluiten();
  else
    GlobalLog->AddLog(ltStandard, QStringLiteral("Geen bijzonderheden"));
  // The frames are closed before the base class, the reverse of Initialize, where the base class
  // comes first.
  sfmDocumentenLijst1->Finalize();
  sfmVergunningenLijst1->Finalize();
  sfmVergunningenLijst2->Finalize();
  sfmExtraInfoDigDossier1->Finalize();
  FGeschiedenisIDLijst.clear();
  TsfmDigDossierParent::Finalize();
}

void TsfmBedrijfOverzicht::CheckToonVraagInfo() {
  // Looks up the snapshot that belongs to a running application; a negative number means there is
  // none.
  FGes_BedrijfID = modDataParent->IsInAanvraag(FSubjectID, true);
  const bool zichtbaar = FGes_BedrijfID >= 0;
  // Example: with the setting on and snapshot 12 the boxes are visible and not ticked, so the
  // pages open on the snapshot. With the setting off and snapshot 12 they are visible and ticked,
  // so the pages open live. With -1 they are hidden and ticked.
  const bool aangevinkt = !Aan(QStringLiteral("overzicht_met_vergunning"), FHuidigGebied) || !zichtbaar;
  for (QCheckBox* box : {chkToonAanvraagInfo, chkToonAanvraagInfoVergunning}) {
    const QSignalBlocker blocker(box);
    box->setVisible(zichtbaar);
    box->setChecked(aangevinkt);
  }
}

// Puts the window on a given snapshot, without looking at the setting as CheckToonVraagInfo does.
// A value of 12 shows the boxes unticked, so Live() becomes false; -1 hides and ticks them, so the
// window is back on the live data. It doesn't reload a page itself.
void TsfmBedrijfOverzicht::SetGes_BedrijfID(int Value) {
  FGes_BedrijfID = Value;
  for (QCheckBox* box : {chkToonAanvraagInfo, chkToonAanvraagInfoVergunning}) {
    const QSignalBlocker blocker(box);
    box->setVisible(Value >= 0);
    box->setChecked(Value < 0);
  }
}

// The switch between current data and snapshot. Reading one box is enough because the two are kept
// equal. The test on the number guards the case of an unticked box without a snapshot: a query on
// GES_ tables with a negative id would find nothing.
bool TsfmBedrijfOverzicht::Live() const { return chkToonAanvraagInfo->isChecked() || FGes_BedrijfID < 0; }

// Copies the state to the other box first, since Live() reads just one of the two; reloading
// before that would show the old choice when the click came from the permit page. Then both
// overview pages are loaded again, so switching between them shows the same source.
void TsfmBedrijfOverzicht::chkToonAanvraagInfoClick(QCheckBox* Sender) {
  QCheckBox* ander = Sender == chkToonAanvraagInfo ? chkToonAanvraagInfoVergunning : chkToonAanvraagInfo;
  {
    const QSignalBlocker blocker(ander);
    ander->setChecked(Sender->isChecked());
  }
  UpdateUIOverzicht();
  UpdateUIOverzichtVergunning();
}

// Brings the tree in line with debug mode and may be called again at will: the node is looked up
// first, so a second call doesn't add it twice.
void TsfmBedrijfOverzicht::CheckDebugMode() {
  QTreeWidgetItem* debug = nullptr;
  for (int i = 0; i < tvMain->topLevelItemCount(); ++i)
    if (tvMain->topLevelItem(i)->text(0) == QLatin1String("Debug")) debug = tvMain->topLevelItem(i);
  const bool aan = modData->DebugMode();
  if (aan && !debug) {
    const QSignalBlocker blocker(tvMain);
    // Passing the tree as parent appends the node to it as the last top node, and the tree owns it
    // from then on.
    new QTreeWidgetItem(tvMain, QStringList{QStringLiteral("Debug")});
  } else if (!aan && debug) {
    // Has to be noted before the delete, because afterwards the tree has chosen another current
    // item and the pointer no longer exists.
    const bool gekozen = tvMain->currentItem() == debug;
    {
      // Deleting the current node moves the selection. With the signals blocked no page changes
      // halfway through the delete.
      const QSignalBlocker blocker(tvMain);
      delete debug;
    }
    // The change of selection was blocked, so the page has to be brought in line by hand once the
    // node is gone.
    if (gekozen) tvMainChange();
  }
  const bool sxo = aan && Aan(QStringLiteral("squit_koppeling_aan"), FHuidigGebied);
  cmdLeesSXOBericht->setVisible(sxo);
  cmdLeesSXOBericht->setEnabled(sxo);
}

void TsfmBedrijfOverzicht::cmdLeesSXOBerichtClick() {
  // The window lives on the stack and exec waits for it, so it is gone when this method returns.
  TfrmSquitXOManualMode venster(this);
  venster.SetSubjectID(FSubjectID);
  venster.exec();
}

int TsfmBedrijfOverzicht::OverviewHeight() const { return OverzichtHoogte(); }

int TsfmBedrijfOverzicht::PrefAdres() const { return pgcAdres->currentIndex(); }

void TsfmBedrijfOverzicht::resizeEvent(QResizeEvent* event) {
  TsfmDigDossierParent::resizeEvent(event);
  // The column widths are worked out from the sizes of the widgets, so the base class handles the
  // resize first.
  PageControlResize();
}

// In each list one column takes the width that the others leave. Hidden columns count as 0 through
// Breedte. The few pixels taken off keep the sum just below the available width.
void TsfmBedrijfOverzicht::PageControlResize() {
  const int paginaBreedte = PageControl->width();
  // Leaves the width alone when the column doesn't exist or nothing is left for it. In a very
  // narrow window the wide column thus keeps its last width instead of disappearing.
  auto regel = [](QTreeWidget* lijst, int kolom, int breedte) {
    if (lijst->columnCount() > kolom && breedte > 0) lijst->setColumnWidth(kolom, breedte);
  };
  if (lstvLOD->columnCount() > 0) {
    // Example: a page of 800 with columns 1 to 6 at 100 each gives 800 - 100 - 5 = 695, and after
    // columns 2 to 6 there is 195 left for column 0.
    int rest = paginaBreedte - Breedte(lstvLOD, 1) - 5;
    for (int k = 2; k <= 6; ++k) rest -= Breedte(lstvLOD, k);
    regel(lstvLOD, 0, rest);
  }
  if (lstvWerknemers->columnCount() > 0) {
    int rest = lstvWerknemers->viewport()->width() - 5;
    for (int k = 0; k <= 3; ++k) rest -= Breedte(lstvWerknemers, k);
    regel(lstvWerknemers, 4, rest);
  }
  if (lstvTerrassen->columnCount() > 0) {
    // Column 6 is taken off here and columns 1 to 4 in the loop. Column 5 is the id with width 0
    // and needs no room.
    int rest = lstvTerrassen->viewport()->width() - Breedte(lstvTerrassen, 6) - 5;
    for (int k = 1; k <= 4; ++k) rest -= Breedte(lstvTerrassen, k);
    regel(lstvTerrassen, 0, rest);
  }
  if (lstvLeges->columnCount() > 0) {
    int rest = paginaBreedte - 5;
    for (int k : {1, 2, 3, 4, 6}) rest -= Breedte(lstvLeges, k);
    regel(lstvLeges, 0, rest);
  }
  if (sgrdOppervlakte->columnCount() >= 3) {
    const int rest = sgrdOppervlakte->width() - sgrdOppervlakte->columnWidth(1) - sgrdOppervlakte->columnWidth(2) - 6;
    if (rest > 0) sgrdOppervlakte->setColumnWidth(0, rest);
  }
  // The narrow document column isn't subtracted by name; the 10 pixels of slack cover it.
  if (sgrdBibob->columnCount() >= 2) {
    const int rest = sgrdBibob->viewport()->width() - sgrdBibob->columnWidth(0) - 10;
    if (rest > 0) sgrdBibob->setColumnWidth(1, rest);
  }
}

// The colour tells the reader which source is on screen, so it has to come from the same test as
// the query.
QColor TsfmBedrijfOverzicht::PaginaKleur() const { return Live() ? kLiveColor : kSnapshotColor; }

// Sets two colour roles because the widgets differ: a label draws with WindowText, a text field
// with Text. Setting both lets one method serve either kind.
void TsfmBedrijfOverzicht::Kleur(QWidget* Widget, const QColor& Color) const {
  QPalette pal = Widget->palette();
  pal.setColor(QPalette::WindowText, Color);
  pal.setColor(QPalette::Text, Color);
  Widget->setPalette(pal);
}

// Sizes are stored as whole hundredths. Dividing by 100.0 keeps the decimals: 1250 becomes 12.5,
// where a division by the integer 100 would give 12.
QString TsfmBedrijfOverzicht::Honderdsten(int Value) { return FloatToSqlText(Value / 100.0); }

// --- the overview pages --------------------------------------------------------------------

void TsfmBedrijfOverzicht::ClearOverzichtLabels() {
  // Empties the value labels so that a company or process without a row leaves blanks and not the
  // values of the previous dossier.
  for (QLabel* l : {txtHandelsnaam, txtStraat, txtPlaats, txtRechtspersoon, txtContactpersoon, txtNummer, txtSoort,
                    txtAantalBetrokkenen, txtAantalDocumenten, txtStatus, txtTerras, txtOverzichtOpschorting})
    l->clear();
  QString caption = QStringLiteral("Aantal betrokkenen");
  // The later test wins: with both settings on the caption is "Extern Zaaksysteem".
  if (Aan(QStringLiteral("front_office_koppeling"), FHuidigGebied)) caption = QStringLiteral("Nummer Front Office");
  if (Aan(QStringLiteral("zsdms_service_aan"), FHuidigGebied)) caption = QStringLiteral("Extern Zaaksysteem");
  lblAantalBetrokkenen->setText(caption);
  txtOverzichtOpschorting->setVisible(false);
}

void TsfmBedrijfOverzicht::UpdateUIOverzicht() {
  // Clearing comes first, because several labels below are filled under a condition and would
  // otherwise keep old text. It also hides the suspension line until there is one to show.
  ClearOverzichtLabels();
  const bool live = Live();
  const QColor kleur = PaginaKleur();
  int produktType = 0;
  // Stands for "no process found". A process without an official gives 0 instead, so VulGebruikers
  // can tell the two apart.
  int gebruiker = -999;
  {
    TDataSetPtr proces = ZavDatabase->OpenQuery(
        Fmt(QStringLiteral("SELECT PRODUKTTYPENR, GEBRUIKERNR, OPSCHORTING FROM PROCES WHERE PROCESID = %d"), FProcesID));
    if (!proces->Eof()) {
      produktType = FieldIntDef(*proces, QStringLiteral("PRODUKTTYPENR"), 0);
      gebruiker = FieldIntDef(*proces, QStringLiteral("GEBRUIKERNR"), 0);
      const TField& opschorting = proces->FieldByName(QStringLiteral("OPSCHORTING"));
      // A suspension is shown while its end lies now or later. One that has passed stays in the
      // table but no longer appears here.
      if (!opschorting.IsNull() && opschorting.AsDateTime() >= Now()) {
        txtOverzichtOpschorting->setText(QStringLiteral("Opschorting tot ") +
                                         FormatDateTime(QStringLiteral("dd-mm-yyyy"), opschorting.AsDateTime()));
        txtOverzichtOpschorting->setVisible(true);
      }
    }
  }
  // The official can be changed when the right allows it at this moment and the dossier isn't a
  // static archive. The current number goes along for the list to select.
  VulGebruikers(CodeNu(BehandelaarCode()).MagWijzigen() && !FStatischArchief, gebruiker);
  int terrassen = 0;
  {
    TDataSetPtr q = ZavDatabase->OpenQuery(
        live ? Fmt(QStringLiteral("SELECT * FROM BEDRIJF WHERE BEDRIJFID=%d"), FBedrijfID)
             : Fmt(QStringLiteral("SELECT * FROM GES_BEDRIJF WHERE GES_BEDRIJFID=%d"), FGes_BedrijfID));
    // Counted outside the test on the company's row, with the same choice of source. A missing
    // count falls back to 0 and reads as no terrace.
    terrassen = ZavDatabase->GetInteger(
        live ? Fmt(QStringLiteral("SELECT COUNT(TERRASID) FROM TERRAS WHERE BEDRIJFNR = %d"), FBedrijfID)
             : Fmt(QStringLiteral("SELECT COUNT(GES_TERRASID) FROM GES_TERRAS WHERE GES_BEDRIJFNR = %d"), FGes_BedrijfID),
        0);
    if (!q->Eof()) {
      const TDataSet& r = *q;
      for (QLabel* l : {txtHandelsnaam, txtStraat, txtPlaats, txtRechtspersoon, txtContactpersoon, txtNummer, txtSoort})
        Kleur(l, kleur);
      auto t = [&r](const char* veld) { return FieldText(r, QString::fromLatin1(veld)); };
      txtHandelsnaam->setText(t("NAAM"));
      // With a street number the street text comes from STRAAT; without one the address was
      // entered as loose text, in a name and a letter part. The trim removes the space that
      // remains when the letter part is empty.
      txtStraat->setText(FieldIntDef(r, QStringLiteral("STRAATNUMMER"), 0) != 0
                             ? t("STRAAT")
                             : (t("STRAATNAAM") + QLatin1Char(' ') + t("STRAATLETTER")).trimmed());
      txtPlaats->setText(t("PLAATS"));
      txtRechtspersoon->setText(t("HANDELSNAAM"));
      txtContactpersoon->setText(t("AANVRAAGNAAM"));
      const QString mobiel = t("MOBIELNUMMER");
      const QString telefoon = t("TELEFOONNUMMER");
      // The separator appears when both numbers contain something. With just one of them filled,
      // that number stands alone without a stray " / ".
      txtNummer->setText(mobiel +
                         (!mobiel.trimmed().isEmpty() && !telefoon.trimmed().isEmpty() ? QStringLiteral(" / ")
                                                                                        : QString()) +
                         telefoon);
    }
  }
  for (QLabel* l : {txtAantalBetrokkenen, txtAantalDocumenten, txtSoort}) Kleur(l, kleur);
  if (live) {
    // Persons with role 0 or 1 are left out of the count.
    txtAantalBetrokkenen->setText(QString::number(ZavDatabase->GetInteger(
        QStringLiteral("SELECT COUNT(*) FROM ") +
            SubjectPersonenBron(FSubjectID, QStringLiteral("ROLNR<>0 AND ROLNR<>1")),
        0)));
    txtAantalDocumenten->setText(QString::number(modData->GetTotalDocumenten(FSubjectID)));
    txtSoort->setText(
        ZavDatabase->GetText(Fmt(QStringLiteral("select subjectsoort as soort from subject where subjectid = %d"), FSubjectID)));
  } else {
    // For a snapshot the counts come from the stored copy, so they show the situation of then and
    // not that of now.
    txtAantalBetrokkenen->setText(QString::number(modHistory->GetTotalWerknemers(FGes_BedrijfID)));
    txtAantalDocumenten->setText(QString::number(ZavDatabase->GetInteger(
        Fmt(QStringLiteral("select count(ges_documentid) from ges_document where ges_bedrijfnr = %d"), FGes_BedrijfID),
        0)));
    // The subject row itself keeps the earlier kind in org_subjectsoort, so this value comes from
    // the same table as the live one, through another column.
    txtSoort->setText(ZavDatabase->GetText(
        Fmt(QStringLiteral("select org_subjectsoort as soort from subject where subjectid = %d"), FSubjectID)));
  }
  // Replaces the count set above by the external key of a case, so this has to come after it.
  // Without a snapshot the cases are ordered by decision date, latest first; with one the
  // undecided cases are taken, newest first. The choice follows FGes_BedrijfID and not the tick
  // box, so ticking doesn't change it.
  if (modZavIniFile && modZavIniFile->OntvangtExterneAanvragen())
    txtAantalBetrokkenen->setText(ZavDatabase->GetText(
        FGes_BedrijfID < 0
            ? Fmt(QStringLiteral("select externezaaksleutel from zaak where subjectnr = %d order by besluitdd desc"),
                  FSubjectID)
            : Fmt(QStringLiteral("select externezaaksleutel from zaak where subjectnr = %d and besluitdd is null order "
                                 "by zaakid desc"),
                  FSubjectID)));
  // Without a process the product type is still 0 here, the value it started with.
  txtStatus->setText(modData->GetStatus(FSubjectID, produktType));
  Kleur(txtTerras, kleur);
  txtTerras->setText(terrassen < 1 ? QStringLiteral("Geen terras aanwezig") : QStringLiteral("Terras aanwezig"));
}

void TsfmBedrijfOverzicht::UpdateUIOverzichtVergunning() {
  // Shows what is applied for beside what is permitted. Name, street and the flag are read first
  // in a scope of their own, so that the query is closed before the list loads its own data.
  bool inAanvraag = false;
  QString naam, straat, orgNaam;
  {
    TDataSetPtr q =
        ZavDatabase->OpenQuery(Fmt(QStringLiteral("select * from subject where subjectID = %d"), FSubjectID));
    if (!q->Eof()) {
      // Exactly 1 counts as being in an application; a null becomes 0 and so counts as not.
      inAanvraag = FieldIntDef(*q, QStringLiteral("ISINAANVRAAG"), 0) == 1;
      naam = FieldText(*q, QStringLiteral("NAAM"));
      straat = FieldText(*q, QStringLiteral("STRAAT"));
      orgNaam = FieldText(*q, QStringLiteral("ORG_NAAM"));
    }
  }
  // The columns are reset before the list is filled. The snapshot number goes to the list before
  // UpdateUI, which works with it.
  sfmVergunningenLijst2->ResetColumns();
  sfmVergunningenLijst2->SetButtonPanelVisible(false);
  sfmVergunningenLijst2->SetGes_BedrijfID(FGes_BedrijfID);
  sfmVergunningenLijst2->UpdateUI(false);
  // Emptied before the early return below, so that rows of an earlier subject don't come back when
  // the panel is shown again.
  lstvVergunningen->clear();
  pnlAanvraag->setVisible(inAanvraag);
  const QColor kleur = inAanvraag ? kSnapshotColor : kLiveColor;
  // The permitted side shows ORG_NAAM and the application side NAAM: during an application the
  // subject row carries both names.
  lblVergundNaam->setText(orgNaam);
  lblVergundStraat->setText(straat);
  Kleur(lblVergundNaam, kleur);
  Kleur(lblVergundStraat, kleur);
  // With no application the left panel is hidden, so its labels and its list need no data.
  if (!inAanvraag) return;
  lblAanvraagNaam->setText(naam);
  lblAanvraagStraat->setText(straat);
  // From the subject's states to their processes: "procesid in (select ...)"
  // would read every process.
  TDataSetPtr q = ZavDatabase->OpenQuery(
      Fmt(QStringLiteral("select p.produkttypenr, p.zaaknr from (select distinct procesnr from state where entity = %d "
                         "and edgenr not in (select edgeid from edge where startstepnr is null)) s join proces p on "
                         "p.procesid = s.procesnr order by p.procesid"),
          FSubjectID));
  // One line per process: the distinct in the query folds the many states of a process into one.
  // States whose edge has no start step don't count, so a process with nothing but those is left
  // out. The product type gives the text, the case number the registration number.
  for (; !q->Eof(); q->Next())
    lstvVergunningen->AddItem(modDataParent->GetProduktType(FieldIntDef(*q, QStringLiteral("PRODUKTTYPENR"), 0)),
                              {modDataParent->GetRegistratieNummer(FieldIntDef(*q, QStringLiteral("ZAAKNR"), 0))});
}

// --- the delegating pages ------------------------------------------------------------------

void TsfmBedrijfOverzicht::UpdateUIVergunningen() {
  // Columns first, then the snapshot number, then the load. The argument is the reverse of Live():
  // true asks the list for the historical data.
  sfmVergunningenLijst1->ResetColumns();
  sfmVergunningenLijst1->SetGes_BedrijfID(FGes_BedrijfID);
  sfmVergunningenLijst1->UpdateUI(!Live());
}

void TsfmBedrijfOverzicht::UpdateUIOntheffingen() {
  // The frame keeps its own subject, area and snapshot number, so all three are passed on at every
  // load; leaving one out would mix two dossiers.
  sfmOntheffingen1->SetSubjectID(FSubjectID);
  sfmOntheffingen1->SetHuidigGebied(FHuidigGebied);
  sfmOntheffingen1->SetGes_BedrijfID(FGes_BedrijfID);
  sfmOntheffingen1->UpdateUI(!Live());
}

void TsfmBedrijfOverzicht::UpdateUIHandhaving() {
  // Takes no snapshot number: this page works with the company itself, also while the other pages
  // show a snapshot.
  sfmHandhaving1->SetBedrijfID(FBedrijfID);
  sfmHandhaving1->SetHuidigGebied(FHuidigGebied);
  sfmHandhaving1->SetStatischArchief(FStatischArchief);
  sfmHandhaving1->UpdateUI();
}

void TsfmBedrijfOverzicht::UpdateUIToezicht() {
  // The right is passed twice on purpose of use: as a code for the frame to ask with, and as a
  // flag that makes this load read-only unless the right is Wijzigen.
  sfmToezicht1->SetBedrijfID(FBedrijfID);
  sfmToezicht1->SetRechtCode(QStringLiteral("bt24"));
  sfmToezicht1->UpdateUI(Recht("bt24") != TToegang::Wijzigen);
}

void TsfmBedrijfOverzicht::UpdateUIMeldingen() {
  sfmMeldingen1->SetBedrijfID(FBedrijfID);
  sfmMeldingen1->SetHuidigGebied(FHuidigGebied);
  sfmMeldingen1->UpdateUIMeldingen();
}

void TsfmBedrijfOverzicht::UpdateUIZaak() {
  // The columns depend on the area, so they are rebuilt with the current one before the rows come.
  sfmZaakOverzicht1->ResetColumns(FHuidigGebied);
  sfmZaakOverzicht1->UpdateUI(zotSubject);
}

void TsfmBedrijfOverzicht::UpdateUIExtraInfo() {
  // This frame takes its input through plain fields and reads them in Initialize, so that call has
  // to come last.
  sfmExtraInfoDigDossier1->Ges_BedrijfID = FGes_BedrijfID;
  sfmExtraInfoDigDossier1->SubjectID = FSubjectID;
  sfmExtraInfoDigDossier1->History = !Live();
  sfmExtraInfoDigDossier1->TableName = QStringLiteral("SUBJECT");
  sfmExtraInfoDigDossier1->Initialize();
}

void TsfmBedrijfOverzicht::UpdateUIDocumenten() {
  // The page's tag in the rights is 2.
  sfmDocumentenLijst1->UpdateValues(FSubjectID, 1, 2, Live() ? -1 : FGes_BedrijfID, Live(), FStatischArchief);
  // Loads with the values set just before. Those hold -1 as snapshot number when the data is live,
  // so an existing snapshot isn't used while the box is ticked.
  sfmDocumentenLijst1->UpdateUI();
}

// The list itself is loaded by the base class; this window adds which snapshot and which source
// apply.
void TsfmBedrijfOverzicht::UpdateUIWerknemers() { WerknemersLaden(FGes_BedrijfID, Live()); }

void TsfmBedrijfOverzicht::UpdateUILeges() { LegesLaden(QStringLiteral("bt15")); }

void TsfmBedrijfOverzicht::UpdateUILOD() { LODLaden(Live(), FGes_BedrijfID); }

// --- Bedrijf -------------------------------------------------------------------------------

void TsfmBedrijfOverzicht::UpdateUIBedrijf() {
  // Fills the Bedrijf page and, in the same run, the memo page. All columns are read, because live
  // and snapshot rows differ in the columns used further down.
  TDataSetPtr q = ZavDatabase->OpenQuery(
      Live() ? Fmt(QStringLiteral("SELECT * FROM BEDRIJF WHERE BEDRIJFID=%d"), FBedrijfID)
             : Fmt(QStringLiteral("SELECT * FROM GES_BEDRIJF WHERE GES_BEDRIJFID=%d"), FGes_BedrijfID));
  QList<QLabel*> labels = {lblHandelsnaam, lblKadaster,  lblFax,        lblEmail,           lblWebPagina,       lblKvkNummer,
                           lblKvkDatum,  lblRechtsvorm, lblOndernemingsvorm, lblOndernemingstype};
  for (auto& adres : lblAdres)
    for (QLabel* l : adres) labels << l;
  // Cleared before the test on the row, so a company that isn't found shows empty fields.
  for (QLabel* l : labels) l->clear();
  // The preferred address is read for live data; a snapshot keeps this 0 and so opens on the
  // business address.
  FPrefAdres = 0;
  if (!q->Eof()) {
    const TDataSet& r = *q;
    for (QLabel* l : labels) Kleur(l);
    Kleur(memBijzonderheden);
    auto t = [&r](const char* veld) { return FieldText(r, QString::fromLatin1(veld)); };
    auto getal = [&r](const char* veld) { return FieldIntDef(r, QString::fromLatin1(veld), 0); };
    lblHandelsnaam->setText(t("NAAM"));
    // The business address, with the area and the district.
    lblAdres[0][0]->setText(getal("STRAATNUMMER") != 0 ? t("STRAAT")
                                                       : (t("STRAATNAAM") + QLatin1Char(' ') + t("STRAATLETTER")).trimmed());
    // The area suffix goes behind the postcode of the business address and not behind those of the
    // other two.
    const QString achter = GebiedAchtervoegsel();
    lblAdres[0][1]->setText(t("POSTCODECIJFER") + QLatin1Char(' ') + t("POSTCODELETTER") + achter);
    const QString stadsdeel = modDataParent->GetStadsdeelFromSubject(FSubjectID);
    lblAdres[0][2]->setText(t("PLAATS") +
                            (stadsdeel.isEmpty() ? QString() : QStringLiteral("  (") + stadsdeel + QStringLiteral(")")));
    // The same choice as for the business address: a number means the street comes from
    // POST_STRAAT, no number means loose text.
    lblAdres[1][0]->setText(getal("POST_STRAATNUMMER") != 0 ? t("POST_STRAAT") : t("POST_STRAATNAAM"));
    lblAdres[1][1]->setText(t("POST_POSTCODECIJFER") + QLatin1Char(' ') + t("POST_POSTCODELETTER"));
    lblAdres[1][2]->setText(t("POST_PLAATS"));
    lblAdres[2][0]->setText(t("POSTBUSNUMMER"));
    lblAdres[2][1]->setText(t("POSTB_POSTCODECIJFER") + QLatin1Char(' ') + t("POSTB_POSTCODELETTER"));
    lblAdres[2][2]->setText(t("POSTB_PLAATS"));
    lblKadaster->setText(t("KADASTER"));
    lblFax->setText(t("FAXNUMMER"));
    lblEmail->setText(t("EMAILADRES"));
    lblWebPagina->setText(t("WEBPAGINA"));
    lblKvkNummer->setText(t("KVKNUMMER"));
    if (!r.FieldByName(QStringLiteral("KVKINSCHRIJFDATUM")).IsNull())
      lblKvkDatum->setText(
          FormatDateTime(QStringLiteral("dd-mm-yyyy"), r.FieldByName(QStringLiteral("KVKINSCHRIJFDATUM")).AsDateTime()));
    QString vorm;
    // A live row holds numbers that have to be looked up, and a null number leaves its label
    // empty. A snapshot row holds the texts themselves, so it still shows what applied then when a
    // description changes later.
    if (Live()) {
      FPrefAdres = getal("PREF_ADRES");
      if (!r.FieldByName(QStringLiteral("RECHTSVORMNR")).IsNull())
        lblRechtsvorm->setText(modDataParent->GetRechtsvormBeschrijving(getal("RECHTSVORMNR")).toLower());
      if (!r.FieldByName(QStringLiteral("ONDERNEMINGSVORMNR")).IsNull())
        vorm = modDataParent->GetOndernemingsVormBeschrijving(getal("ONDERNEMINGSVORMNR")).toLower();
      if (!r.FieldByName(QStringLiteral("ONDERNEMINGSTYPENR")).IsNull())
        lblOndernemingstype->setText(
            modDataParent->GetOndernemingsTypeBeschrijving(getal("ONDERNEMINGSTYPENR")).toLower());
    } else {
      lblRechtsvorm->setText(t("RECHTSVORM"));
      vorm = t("ONDERNEMINGSVORM");
      lblOndernemingstype->setText(t("ONDERNEMINGSTYPE"));
    }
    // Puts the accent on two known descriptions; the second also gets a shorter wording. The
    // comparison is exact and in lower case, which the live text meets through toLower. Any other
    // description passes unchanged.
    if (vorm == QLatin1String("paracommerciele instelling"))
      vorm = QStringLiteral("paracommerciële instelling");
    else if (vorm == QLatin1String("commerciele horecaonderneming"))
      vorm = QStringLiteral("commerciële onderneming");
    lblOndernemingsvorm->setText(vorm);
    GlobalLog->AddLog(ltStandard, QStringLiteral("Reading bijzonderheden"));
    // Reads the memo just when the field is empty. This loader also runs when the user comes back
    // to the page, and reading again would throw away text typed but not yet saved.
    if (memBijzonderheden->toPlainText().isEmpty()) BijzonderhedenLaden();
    // From here on Finalize saves the memo. It is set after the load, within the branch where the
    // company was found.
    FBijzonderhedenGeUpdate = true;
    memBijzonderheden->setReadOnly(Recht("bt17") != TToegang::Wijzigen || FStatischArchief);
  }
  // The plain titles are put back first, or the star would stay behind on the tab that was
  // preferred before.
  for (int i = 0; i < 3; ++i) pgcAdres->setTabText(i, QString::fromLatin1(kAdresTitels[i]));
  // Guards the array and the tabs against a stored value outside 0 to 2; then no tab gets a star.
  // Example: a value of 1 opens the second tab and titles it "Postadres *".
  if (FPrefAdres >= 0 && FPrefAdres <= 2) {
    pgcAdres->setCurrentIndex(FPrefAdres);
    pgcAdres->setTabText(FPrefAdres, QString::fromLatin1(kAdresTitels[FPrefAdres]) + QStringLiteral(" *"));
  }
}

// Asks the right through CodeNu at the moment of the call instead of relying on the read-only
// state that was set when the page loaded.
bool TsfmBedrijfOverzicht::BijzonderhedenMagNu() const { return CodeNu(QStringLiteral("bt17")).MagWijzigen(); }

void TsfmBedrijfOverzicht::mnuPrefAdresClick() {
  // The menu can be opened by anyone, so the right is tested here before anything is written.
  if (!CodeNu(QStringLiteral("bt3")).MagWijzigen()) return;
  // The position of the tab is the value stored: 0 for the business address, 1 for the postal
  // address, 2 for the post office box.
  ZavDatabase->ExecuteSQLStatement(Fmt(QStringLiteral("UPDATE BEDRIJF SET PREF_ADRES=%d WHERE BEDRIJFID=%d"),
                                       pgcAdres->currentIndex(), FBedrijfID));
  // Reads the row again, so the star moves to the address as it is now stored.
  UpdateUIBedrijf();
}


// --- Beschrijving, Lokaliteiten, Terrassen -------------------------------------------------

void TsfmBedrijfOverzicht::UpdateUIBeschrijving() {
  TDataSetPtr q = ZavDatabase->OpenQuery(
      Live() ? Fmt(QStringLiteral("SELECT BESCHRIJVING, DOELSTELLING FROM BEDRIJF WHERE BEDRIJFID=%d"), FBedrijfID)
             : Fmt(QStringLiteral("SELECT BESCHRIJVING, DOELSTELLING FROM GES_BEDRIJF WHERE GES_BEDRIJFID=%d"),
                   FGes_BedrijfID));
  // Both texts come from one row, so without it there is nothing to fill or colour.
  if (q->Eof()) return;
  Kleur(memBeschrijving);
  Kleur(memDoelstelling);
  memBeschrijving->setPlainText(FieldText(*q, QStringLiteral("BESCHRIJVING")));
  memDoelstelling->setPlainText(FieldText(*q, QStringLiteral("DOELSTELLING")));
}

void TsfmBedrijfOverzicht::UpdateUILokaliteiten() {
  TDataSetPtr q = ZavDatabase->OpenQuery(
      Live() ? Fmt(QStringLiteral("SELECT * FROM LOKALITEIT WHERE BEDRIJFNR = %d ORDER BY NUMMER"), FBedrijfID)
             : Fmt(QStringLiteral("SELECT * FROM GES_LOK WHERE GES_BEDRIJFNR = %d ORDER BY NUMMER"), FGes_BedrijfID));
  const QColor kleur = PaginaKleur();
  sgrdOppervlakte->clearContents();
  // One row at the start, for the total: a company without rooms still shows that line.
  sgrdOppervlakte->setRowCount(1);
  int rij = 0;
  // Adds up the raw hundredths in 64 bits, so that neither rounding per room nor a long list
  // disturbs the sum.
  qint64 totaal = 0;
  for (; !q->Eof(); q->Next()) {
    // Two more than the index: one row for this room and one for the total beneath it. Room 0
    // makes the grid 2 rows, room 1 makes it 3.
    sgrdOppervlakte->setRowCount(rij + 2);
    const TField& opp = q->FieldByName(QStringLiteral("OPPERVLAKTE"));
    const TField& hoogte = q->FieldByName(QStringLiteral("HOOGTE"));
    QString oppervlakte = QStringLiteral("0 m2");
    // An unknown area and an area of 0 are shown alike, as "0 m2", and add nothing to the total.
    // The remark on article 46 appears just with a real area.
    if (!opp.IsNull() && opp.AsInteger() != 0) {
      totaal += opp.AsInteger();
      oppervlakte = Honderdsten(opp.AsInteger()) + QStringLiteral(" m²");
      if (FieldIntDef(*q, QStringLiteral("ART46"), 0) == 1) oppervlakte += QStringLiteral(" (art. 46)");
    }
    Cel(sgrdOppervlakte, rij, 0, FieldText(*q, QStringLiteral("BESCHRIJVING")), kleur);
    Cel(sgrdOppervlakte, rij, 1, oppervlakte, kleur);
    Cel(sgrdOppervlakte, rij, 2,
        !hoogte.IsNull() && hoogte.AsInteger() != 0 ? Honderdsten(hoogte.AsInteger()) + QStringLiteral(" m")
                                                    : QStringLiteral("0 m"),
        kleur);
    ++rij;
  }
  // After the loop rij is the number of rooms, which is also the index of the total row.
  sgrdOppervlakte->setRowCount(rij + 1);
  Cel(sgrdOppervlakte, rij, 0, QStringLiteral("Totaal"), kleur);
  // The total is cut to whole square metres by the integer division: rooms of 1250 and 1275
  // hundredths make 2525, shown as 25.
  Cel(sgrdOppervlakte, rij, 1, QString::number(totaal / 100) + QStringLiteral(" m²"), kleur);
}

void TsfmBedrijfOverzicht::sgrdOppervlakteDblClick(int Row) {
  if (Row < 0 || Row >= sgrdOppervlakte->rowCount()) return;
  // The window edits extra fields defined in sh_lokaliteit. When none of them is visible there
  // would be nothing to show, so the double click does nothing.
  if (ZavDatabase->GetInteger(QStringLiteral("select count(*) from sh_lokaliteit where zichtbaar = 1"), 0) <= 0) return;
  // Row n shows the n-th room; the total row stands for the last one. The
  // bye-law fields belong to the live rooms, also while a snapshot shows.
  int lokaliteit = -1;
  {
    TDataSetPtr q = ZavDatabase->OpenQuery(
        Fmt(QStringLiteral("SELECT * FROM LOKALITEIT WHERE BEDRIJFNR = %d ORDER BY NUMMER"), FBedrijfID));
    // Keeps the id of the last row read. With three rooms, row 1 stops after the second room; row
    // 3, the total, runs out of data after the third and so ends on that one. The order by NUMMER
    // has to be that of UpdateUILokaliteiten.
    for (int rij = 0; !q->Eof() && rij <= Row; q->Next(), ++rij)
      lokaliteit = FieldIntDef(*q, QStringLiteral("LOKALITEITID"), -1);
  }
  // Still -1 when the company has no rooms and the double click was on the total row.
  if (lokaliteit < 0) return;
  // Uses the shared window when there is one and otherwise makes its own. The smart pointer owns
  // just the second kind, so the shared window isn't deleted on return.
  std::unique_ptr<TfrmAPVInfo> eigen;
  TfrmAPVInfo* venster = frmAPVInfo;
  if (!venster) {
    eigen = std::make_unique<TfrmAPVInfo>(this);
    venster = eigen.get();
  }
  // The title comes from the grid, so it shows the description as the user saw it in the clicked
  // row.
  venster->setWindowTitle(QStringLiteral("Lokaliteit ") + Cel(sgrdOppervlakte, Row, 0));
  venster->SetTableName(QStringLiteral("LOKALITEIT"));
  venster->SetRelevantID(lokaliteit);
  venster->exec();
}

void TsfmBedrijfOverzicht::UpdateUITerrassen() {
  TDataSetPtr q = ZavDatabase->OpenQuery(
      Live() ? Fmt(QStringLiteral("SELECT * FROM TERRAS WHERE BEDRIJFNR = %d ORDER BY NUMMER"), FBedrijfID)
             : Fmt(QStringLiteral("SELECT * FROM GES_TERRAS WHERE GES_BEDRIJFNR = %d ORDER BY NUMMER"), FGes_BedrijfID));
  // Clears the old rows and sets the colour first, so the rows added below get the colour of the
  // current source.
  lstvTerrassen->clear();
  lstvTerrassen->SetFontColor(PaginaKleur());
  for (; !q->Eof(); q->Next()) {
    auto getal = [&q](const char* veld) { return FieldIntDef(*q, QString::fromLatin1(veld), 0); };
    // The sub items follow the order of the columns after the first. The id is the fifth, so sub
    // item 4, where the double click looks for it. It comes from TERRASID or GES_TERRASID,
    // depending on the source.
    lstvTerrassen->AddItem(FieldText(*q, QStringLiteral("BESCHRIJVING")),
                           {FieldText(*q, QStringLiteral("LIGGING")), Honderdsten(getal("LENGTE")) + QStringLiteral(" m"),
                            Honderdsten(getal("BREEDTE")) + QStringLiteral(" m"),
                            Honderdsten(getal("OPPERVLAKTE")) + QStringLiteral(" m²"),
                            QString::number(getal(Live() ? "TERRASID" : "GES_TERRASID")),
                            FieldText(*q, QStringLiteral("AFMETING"))});
  }
}

void TsfmBedrijfOverzicht::lstvTerrassenDblClick() {
  const QTreeWidgetItem* item = lstvTerrassen->currentItem();
  // Stops when no row is current or when the id isn't a usable number.
  if (!item || StrToIntOrMinusOne(TDossierListView::SubItem(item, 4)) < 0) return;
  TfrmShowTerras terras(this);
  terras.SetSubjectID(FSubjectID);
  terras.SetTerrasID(StrToIntOrMinusOne(TDossierListView::SubItem(item, 4)));
  // The id in the row belongs to either the live or the snapshot table. Without this the window
  // couldn't tell which of the two to look in.
  terras.SetToonAanvraagInfo(Live());
  terras.UpdateUI();
  // Placed before exec, because exec doesn't return until the window is closed.
  PlaceAtMouse(&terras);
  terras.exec();
}

// --- gaming machines -----------------------------------------------------------------------

void TsfmBedrijfOverzicht::UpdateUIAutomaten() {
  // Read once, so that all rows, the query and the choice of id column agree on the source.
  const bool live = Live();
  TDataSetPtr q = ZavDatabase->OpenQuery(
      live ? Fmt(QStringLiteral("SELECT * FROM SPEELAUTO WHERE BEDRIJFNR = %d"), FBedrijfID)
           : Fmt(QStringLiteral("SELECT * FROM GES_SPEELAUTO WHERE GES_BEDRIJFNR = %d"), FGes_BedrijfID));
  lstvAutomaten->clear();
  lstvAutomaten->SetFontColor(PaginaKleur());
  const QIcon iconen[2] = {style()->standardIcon(QStyle::SP_DialogApplyButton),
                           style()->standardIcon(QStyle::SP_ComputerIcon)};
  for (; !q->Eof(); q->Next()) {
    // Kind 1 is a gambling machine, 2 a game of skill; any other number is shown as "meerspeler".
    int soort = 3;
    QString exploitant, exploitatienummer;
    if (live) {
      soort = FieldIntDef(*q, QStringLiteral("SPEELAUTOTYPENR"), 0);
      const TField& nr = q->FieldByName(QStringLiteral("EXPLOITANTNR"));
      // A machine without an operator keeps both texts empty and costs no extra query.
      if (!nr.IsNull()) {
        TDataSetPtr e = ZavDatabase->OpenQuery(
            Fmt(QStringLiteral("SELECT NAAM, EXPLOITATIENUMMER FROM EXPLOITANT WHERE EXPLOITANTID = %d"), nr.AsInteger()));
        if (!e->Eof()) {
          exploitant = FieldText(*e, QStringLiteral("NAAM"));
          exploitatienummer = FieldText(*e, QStringLiteral("EXPLOITATIENUMMER"));
        }
      }
    } else {
      const QString type = FieldText(*q, QStringLiteral("SPEELAUTOTYPE")).toLower();
      // The snapshot holds the kind as text, so it is turned back into the number that the live
      // row has. The text is put in lower case first, so its spelling in capitals doesn't matter.
      soort = type == QLatin1String("kansspeelautomaat") ? 1 : type == QLatin1String("behendigheidsautomaat") ? 2 : 3;
      exploitant = FieldText(*q, QStringLiteral("EXPLOITANT"));
    }
    // Each machine shows its own number: the operator's only stands in for
    // a live machine without one.
    QString registratie = FieldText(*q, QStringLiteral("REGNUMMEREXPVERGUNNING"));
    // For a snapshot the operator's number is still empty here, so a missing registration number
    // simply stays empty.
    if (registratie.isEmpty()) registratie = exploitatienummer;
    const TField& datum = q->FieldByName(QStringLiteral("DATUMEXPVERGUNNING"));
    QTreeWidgetItem* item = lstvAutomaten->AddItem(
        soort == 1 ? QStringLiteral("Kansspeelautomaat")
                   : soort == 2 ? QStringLiteral("Behendigheidsautomaat") : QStringLiteral("meerspeler"),
        {FieldText(*q, QStringLiteral("KLEUR")), exploitant, FieldText(*q, QStringLiteral("SERIENUMMER")), registratie,
         datum.IsNull() ? QStringLiteral("onbekend") : FormatDateTime(QStringLiteral("dd-mm-yyyy"), datum.AsDateTime()),
         FieldText(*q, live ? QStringLiteral("SPEELAUTOID") : QStringLiteral("GES_SPEELAUTOID"))});
    // One picture for kind 1 and another for the rest. The number also goes into the item's data,
    // where code can read it without comparing icons.
    const int beeld = soort == 1 ? 0 : 1;
    item->setIcon(0, iconen[beeld]);
    item->setData(0, Qt::UserRole, beeld);
  }
}

// --- hours ---------------------------------------------------------------------------------

void TsfmBedrijfOverzicht::VulTijdenRaster(QTableWidget* Grid, const QString& Sql, bool TweePerioden) {
  // Fills a week grid for both the opening and the serving hours. TweePerioden chooses the field
  // names too, VAN1 to TOT2 or VAN and TOT, so it has to fit the table in the query.
  const QColor kleur = PaginaKleur();
  Grid->clearContents();
  Grid->setRowCount(7);
  // Rows Monday to Sunday: DAG 2 to 7, then 1.
  for (int rij = 0; rij < 7; ++rij) Cel(Grid, rij, 0, DagNamen()[rij], kleur);
  TDataSetPtr q = ZavDatabase->OpenQuery(Sql);
  // A missing time becomes "00:00", the same text as midnight; the tests below then treat both
  // alike.
  auto tijd = [&q](const char* veld) {
    const TField& f = q->FieldByName(QString::fromLatin1(veld));
    return f.IsNull() ? QStringLiteral("00:00") : FormatDateTime(QStringLiteral("hh:nn"), f.AsDateTime());
  };
  const QString nul = QStringLiteral("00:00");
  for (; !q->Eof(); q->Next()) {
    const int dag = FieldIntDef(*q, QStringLiteral("DAG"), 0);
    // A day outside 1 to 7 would give a row that the grid doesn't have.
    if (dag < 1 || dag > 7) continue;
    // Day 1 is Sunday and goes to the last row: 1 gives 6, 2 gives 0 and 7 gives 5.
    const int rij = dag == 1 ? 6 : dag - 2;
    if (TweePerioden) {
      const QString van1 = tijd("VAN1"), tot1 = tijd("TOT1"), van2 = tijd("VAN2"), tot2 = tijd("TOT2");
      // A period is left blank when both ends are "00:00". One end at midnight is enough to show
      // it: from 18:00 to 00:00 appears in full.
      if (van1 != nul || tot1 != nul) {
        Cel(Grid, rij, 1, van1, kleur);
        Cel(Grid, rij, 2, tot1, kleur);
      }
      if (van2 != nul || tot2 != nul) {
        Cel(Grid, rij, 3, van2, kleur);
        Cel(Grid, rij, 4, tot2, kleur);
      }
      // One day with this mark is enough to show the label. It is not hidden here, so the caller
      // has to do that first.
      if (FieldIntDef(*q, QStringLiteral("KOOPZONDAG"), 0) == 1) lblKoopzondag->setVisible(true);
    } else {
      const QString van = tijd("VAN"), tot = tijd("TOT");
      if (van != nul || tot != nul) {
        Cel(Grid, rij, 1, van, kleur);
        Cel(Grid, rij, 2, tot, kleur);
      }
    }
  }
}

void TsfmBedrijfOverzicht::UpdateUIOpeningstijden() {
  // Hidden before the grid is filled, because VulTijdenRaster can show the label but doesn't hide
  // it.
  lblKoopzondag->setVisible(false);
  VulTijdenRaster(sgrdOpeningstijden,
                  Live() ? Fmt(QStringLiteral("SELECT * FROM BEDRIJFOPTIJDEN  WHERE BEDRIJFNR = %d"), FBedrijfID)
                         : Fmt(QStringLiteral("SELECT * FROM GES_BEDOPTIJDEN WHERE GES_BEDRIJFNR = %d"), FGes_BedrijfID),
                  true);
}

void TsfmBedrijfOverzicht::UpdateUISchenktijden() {
  lblSchenktijden->clear();
  // Kept in a variable because it runs twice: first to see which form the hours have, then, if
  // needed, to fill the grid.
  const QString sql =
      Live() ? Fmt(QStringLiteral("SELECT * FROM SCHENKTIJDEN WHERE BEDRIJFNR = %d"), FBedrijfID)
             : Fmt(QStringLiteral("SELECT * FROM GES_SCHENKTIJDEN WHERE GES_BEDRIJFNR = %d"), FGes_BedrijfID);
  bool rond = false;
  {
    TDataSetPtr q = ZavDatabase->OpenQuery(sql);
    // The first row decides for the whole company. With the mark set the hours are tied to
    // activities and fit in one sentence; a grid per day has no meaning then.
    if (!q->Eof() && FieldIntDef(*q, QStringLiteral("RONDACTIVITEIT"), 0) == 1) {
      rond = true;
      lblSchenktijden->setText(
          Fmt(QStringLiteral("Schenktijden rond activiteiten: Van %s uur voor, tijdens en tot %s uur na de "
                             "hoofdactiviteit"),
              FieldText(*q, QStringLiteral("VANVOOR")), FieldText(*q, QStringLiteral("TOTNA"))));
    }
  }
  // Sentence and grid take turns: exactly one of the two is visible.
  lblSchenktijden->setVisible(rond);
  sgrdSchenktijden->setVisible(!rond);
  if (!rond) VulTijdenRaster(sgrdSchenktijden, sql, false);
}

// --- police team, Bibob --------------------------------------------------------------------

void TsfmBedrijfOverzicht::UpdateUIPolitieteam() {
  for (QLabel* l : lblPolitie) l->clear();
  TDataSetPtr q = ZavDatabase->OpenQuery(
      Fmt(QStringLiteral("SELECT * FROM INSTANTIE WHERE INSTANTIEID IN (SELECT INSTANTIENR FROM BEDRIJF_INST WHERE "
                         "BEDRIJFNR=%d AND TYPEINST=1)"),
          FBedrijfID));
  // A company without a linked team shows "Standaard" in the first row and leaves the others
  // empty.
  if (q->Eof()) {
    lblPolitie[0]->setText(QStringLiteral("Standaard"));
    return;
  }
  // The order follows the captions that BuildPaginas gives to lblPolitie.
  const char* velden[8] = {"REGIO", "CONTACTPERSOON", "STRAAT", "POSTCODE", "PLAATS", "TELEFOONNUMMER", "FAXNUMMER",
                           "EMAILADRES"};
  for (int i = 0; i < 8; ++i) lblPolitie[i]->setText(FindFieldText(*q, QString::fromLatin1(velden[i])));
}

void TsfmBedrijfOverzicht::UpdateUIBibob() {
  sgrdBibob->clearContents();
  // Two rows at least, so an empty or short list still looks like a grid.
  sgrdBibob->setRowCount(2);
  TDataSetPtr q =
      ZavDatabase->OpenQuery(Fmt(QStringLiteral("SELECT * FROM BIBOB WHERE BEDRIJFNR = %d ORDER BY DATUM"), FBedrijfID));
  int rij = 0;
  for (; !q->Eof(); q->Next(), ++rij) {
    // Grows the grid before the cells are set: the first two lines fit in the two rows, the third
    // gives max(2, 3) = 3.
    sgrdBibob->setRowCount(std::max(2, rij + 1));
    const TField& datum = q->FieldByName(QStringLiteral("DATUM"));
    // The lines come from the live table whatever the box says, so the colour is fixed as well.
    Cel(sgrdBibob, rij, 0, datum.IsNull() ? QString() : FormatDateTime(QStringLiteral("dd-mm-yyyy"), datum.AsDateTime()),
        kLiveColor);
    Cel(sgrdBibob, rij, 1, FieldText(*q, QStringLiteral("BESCHRIJVING")), kLiveColor);
    Cel(sgrdBibob, rij, 2, FieldText(*q, QStringLiteral("DOCUMENT")), kLiveColor);
  }
}

void TsfmBedrijfOverzicht::sgrdBibobDblClick(int Row) {
  // The filler rows of a short list have no items, so a double click there ends here. Lines with
  // data have an item in column 1, even when its text is empty.
  if (Row < 0 || !sgrdBibob->item(Row, 1)) return;
  // A stored "\" separates folders like "/".
  const QString naam = Cel(sgrdBibob, Row, 2).replace(QLatin1Char('\\'), QLatin1Char('/'));
  if (naam.isEmpty()) {
    GlobalLog->AddLog(ltStandard, QStringLiteral("Gedrukt op een bibob regel, maar er is geen filename"));
    return;
  }
  // The name may be relative to the subject's folder or a path by itself. The folder is tried
  // first; if the file isn't there, the name is used as it was stored.
  const QString inMap = modDataParent->GetSubjectFileName(FSubjectID, naam);
  const QString bestand = QFileInfo::exists(inMap) ? inMap : naam;
  // Raised for RunHandler, through which the double click calls this method. The message gives the
  // bare file name and the full path that was tried.
  if (!QFileInfo::exists(bestand))
    throw Exception(QStringLiteral("Het word-bestand is '") + QFileInfo(bestand).fileName() +
                    QStringLiteral("' niet gevonden!") + QLatin1Char('\r') + QStringLiteral("Het pad is'") + bestand +
                    QStringLiteral("'"));
  ShellOpen(bestand);
}

// --- history and snapshots -----------------------------------------------------------------

void TsfmBedrijfOverzicht::UpdateUIGeschiedenis() {
  HistorieLaden();
  lbxFotos->clear();
  // Runs parallel to lbxFotos: row n of the list belongs to id n here. Both are therefore emptied
  // and filled together, and sorting the list on screen would break the link.
  FGeschiedenisIDLijst.clear();
  {
    TDataSetPtr q = ZavDatabase->OpenQuery(QStringLiteral("SELECT * FROM GES_BEDRIJF WHERE BEDRIJFNR=") +
                                           QString::number(FBedrijfID) + QStringLiteral(" ORDER BY SNAPSHOTDD"));
    for (; !q->Eof(); q->Next()) {
      lbxFotos->addItem(Fmt(QStringLiteral("%s (%s)"), FieldText(*q, QStringLiteral("NAAM")),
                            FormatDateTime(QStringLiteral("dd-mm-yyyy"),
                                           q->FieldByName(QStringLiteral("SNAPSHOTDD")).AsDateTime())));
      FGeschiedenisIDLijst << FieldIntDef(*q, QStringLiteral("GES_BEDRIJFID"), -1);
    }
  }
  cmdMakeFoto->setEnabled(!FStatischArchief && CodeNu(QStringLiteral("bt20")).MagWijzigen());
  // Comes after the refill, when the old selection is gone, so deleting stays closed until a
  // snapshot is chosen.
  UpdateFotoKnoppen();
  // Goes to the last history line, and does so just when there is one.
  if (lbxHistorie->count() > 0) lbxHistorie->setCurrentRow(lbxHistorie->count() - 1);
}

void TsfmBedrijfOverzicht::UpdateFotoKnoppen() {
  // Deleting needs a chosen snapshot, an administrator and a dossier that isn't a static archive.
  // Called after each load and each click, since the first condition changes with the selection.
  cmdDeleteFoto->setEnabled(lbxFotos->currentRow() >= 0 && IsAdmin() && !FStatischArchief);
}

void TsfmBedrijfOverzicht::lbxFotosClick() { UpdateFotoKnoppen(); }

void TsfmBedrijfOverzicht::cmdMakeFotoClick() {
  // The button shows the code as the page read it.
  ControleerCode(QStringLiteral("bt20"));
  {
    // The history line and the snapshot go together or not at all.
    TSavepointGuard guard(*ZavDatabase);
    // The line in the history names the user who took the snapshot. It is written inside the
    // guard, before the snapshot itself.
    modDataParent->SaveActionIntoHistory(modDataParent->GetAnyProcesID(FSubjectID), Now(),
                                         QStringLiteral("Momentopname is gemaakt (") +
                                             modDataParent->GetCurrentGebruikerNaam() + QStringLiteral(")"),
                                         QString());
    modHistory->SaveToHistory(FSubjectID, -1);
    // Reached when both writes have succeeded. An exception before this point leaves the guard
    // unreleased, so its destructor undoes the pair.
    guard.Release();
  }
  // Outside the block, so the guard is gone before the transaction is committed.
  ZavDatabase->CommitRetaining();
  UpdateUIGeschiedenis();
}

void TsfmBedrijfOverzicht::cmdDeleteFotoClick() {
  // Reloads the page on every way out: after deleting, after a "no" and after an exception, so
  // list and ids match the database again. The reload goes through RunHandler because an exception
  // that leaves a destructor would end the program.
  struct TReload {
    TsfmBedrijfOverzicht* Self;
    ~TReload() { RunHandler([this] { Self->UpdateUIGeschiedenis(); }); }
  } reload{this};
  const int regel = lbxFotos->currentRow();
  // No row chosen, or a row without an id, ends here before the question is asked.
  if (regel < 0 || regel >= FGeschiedenisIDLijst.size()) return;
  if (MessageDlg(QStringLiteral("Weet u zeker dat u deze momentopname (") + lbxFotos->item(regel)->text() +
                     QStringLiteral(") wilt verwijderen?"),
                 mtConfirmation, MsgButtons({mbYes, mbNo})) != mrYes)
    return;
  // The button is an administrator's, as the window read it at login.
  ControleerBeheerder();
  {
    const int snapshot = FGeschiedenisIDLijst[regel];
    // The snapshot's rows that name cases; a case that only they still
    // named goes with them.
    QList<int> zaken = modDataParent->ZakenVanRijen(
        QStringLiteral("GES_AANHANGSEL"),
        Fmt(QStringLiteral("GES_VERGUNNINGNR IN (SELECT GES_VERGUNNINGID FROM GES_VERGUNNING WHERE GES_BEDRIJFNR=%d)"),
            snapshot));
    // These three tables point at the snapshot directly, while the attachments above are found
    // through their permit. All of it is gathered before the delete, because afterwards the rows
    // that name the cases are gone.
    for (const char* tabel : {"GES_VERGUNNING", "GES_ONTHEFFING", "GES_DOCUMENT"})
      zaken += modDataParent->ZakenVanRijen(QLatin1String(tabel), Fmt(QStringLiteral("GES_BEDRIJFNR=%d"), snapshot));
    TSavepointGuard guard(*ZavDatabase);
    // The snapshot's rows go first. As long as they exist they still refer to the cases, so
    // RuimZakenOp can judge whether a case is still named just after this.
    modHistory->DeleteGesBedrijf(snapshot);
    modDataParent->RuimZakenOp(zaken);
    guard.Release();
  }
  // Makes the deletion final once the guard has been released; the reload from the struct above
  // follows when the method ends.
  ZavDatabase->CommitRetaining();
}

void TsfmBedrijfOverzicht::lbxFotosDblClick() {
  const int regel = lbxFotos->currentRow();
  if (regel < 0 || regel >= FGeschiedenisIDLijst.size()) return;
  // Owned by this frame, deleted when closed.
  auto* venster = new TfrmBedrijfHistory(this);
  // The ids are set before UpdateUI, which loads with them. The window is shown with show and not
  // exec, so several snapshots can be open beside the dossier.
  venster->SetSubjectID(FSubjectID);
  venster->SetGesBedrijfID(FGeschiedenisIDLijst[regel]);
  venster->SetHuidigGebied(FHuidigGebied);
  venster->UpdateUI();
  venster->show();
}

// --- owners --------------------------------------------------------------------------------

void TsfmBedrijfOverzicht::UpdateUIPandeigenaar() {
  // Links are written by the company's edit dialog only: adding or removing
  // here would be lost.
  sfmPandeigenaar1->cmdAddPandeigenaar->setEnabled(false);
  // Adding and removing stay off here whatever the right says; just changing an owner follows the
  // right.
  sfmPandeigenaar1->cmdDelPandeigenaar->setEnabled(false);
  sfmPandeigenaar1->cmdAltPandeigenaar->setEnabled(CodeNu(QStringLiteral("bt23")).MagWijzigen());
  // The button shows the right as it was at loading. This callback lets the frame check it again
  // at the moment of the action.
  sfmPandeigenaar1->ControleerRecht = [] { ControleerCode(QStringLiteral("bt23")); };
  sfmPandeigenaar1->UpdateUI(FBedrijfID);
}
