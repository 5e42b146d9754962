/*
 * Shows a company as it was at one snapshot, for reading only, with a panel of labels above a set
 * of tabs. UpdateUI runs a query per part on the snapshot tables, using the subject, snapshot and
 * area ids in the window's fields, which therefore have to be set first. FormShow does not load
 * data; it only goes back to the first page and refills the role list. Double clicks open a
 * terrace or a permit document, and FormResize fits the columns again after a refill, a page
 * change or a new window size.
 */
#include "uBedrijfHistory.h"

#include <QComboBox>
#include <QFileInfo>
#include <QFormLayout>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QShowEvent>
#include <QStyle>
#include <QTabWidget>
#include <QTableWidget>
#include <QTimer>
#include <QVBoxLayout>

#include "dmData.h"
#include "dmDataParent.h"
#include "dmPersoonLib.h"
#include "dmZAVIniFile.h"
#include "fmDigDossierParent.h"
#include "fmDocumentenLijst.h"
#include "qvdblib.h"
#include "qvlibWindows.h"
#include "uExceptions.h"
#include "uShellServices.h"
#include "uShowTerras.h"
#include "uSubjectPersonen.h"
#include "uZavDatabase.h"
#include "uZavUtilControls.h"

namespace {

// Taken from the dossier's base class, so a change of the snapshot colour there recolours this
// window as well.
const QColor& Teal() { return TsfmDigDossierParent::kSnapshotColor; }

// The role viewpoints of the persons page with their product types.
struct TRol {
  const char* Naam;
  int ProduktType;
};
// The combo box shows the name and carries the product type as item data. Lookups use that number
// and not the position, so the order here only decides the order on screen.
const TRol kRollen[] = {
    {"Vergunning Drank en Horeca", 1}, {"Exploitatievergunning", 3},   {"Aanwezigheidsvergunning", 5},
    {"Tap-ontheffing (art. 35)", 9},    {"APV", 20},                   {"Evenementenvergunning", 22},
    {"Voorlopige vergunning", 23},      {"Seksinrichting", 24},        {"Escortbedrijf", 25},
    {"Speelautomatenhal", 26},          {"Nachtontheffing", 27},
};

// Makes an empty value label in the snapshot colour, with text that can be selected and copied
// with the mouse. The palette is changed in a copy and set back, because palette() gives only a
// const reference.
QLabel* Waarde(QWidget* parent, const char* naam) {
  auto* label = new QLabel(parent);
  label->setObjectName(QString::fromLatin1(naam));
  label->setTextInteractionFlags(Qt::TextSelectableByMouse);
  QPalette pal = label->palette();
  pal.setColor(QPalette::WindowText, Teal());
  label->setPalette(pal);
  return label;
}

// Makes a grid whose cells cannot be edited and where a click selects the full row. It starts
// without rows; the fill methods set the row count before they write cells.
QTableWidget* Raster(QWidget* parent, const char* naam, const QStringList& koppen) {
  auto* grid = new QTableWidget(parent);
  grid->setObjectName(QString::fromLatin1(naam));
  grid->setColumnCount(int(koppen.size()));
  grid->setHorizontalHeaderLabels(koppen);
  grid->verticalHeader()->hide();
  grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
  grid->setSelectionBehavior(QAbstractItemView::SelectRows);
  return grid;
}

// The grid owns the item and deletes the one that was in the cell before, so the opening hours can
// write blanks first and times over them. The row and column must already exist, for setItem does
// not enlarge the grid.
void Cel(QTableWidget* grid, int rij, int kolom, const QString& tekst) {
  auto* item = new QTableWidgetItem(tekst);
  item->setForeground(Teal());
  grid->setItem(rij, kolom, item);
}

TDossierListView* Lijst(QWidget* parent, const char* naam, const QString& hint) {
  auto* lijst = new TDossierListView(parent);
  lijst->setObjectName(QString::fromLatin1(naam));
  lijst->setToolTip(hint);
  lijst->SetFontColor(Teal());
  return lijst;
}

// A date as "dd-mm-yyyy", "onbekend" when none is stored.
QString DatumOfOnbekend(const TDataSet& q, const char* veld) {
  const TField& f = q.FieldByName(QString::fromLatin1(veld));
  return f.IsNull() ? QStringLiteral("onbekend") : FormatDateTime(QStringLiteral("dd-mm-yyyy"), f.AsDateTime());
}

// Hundredths with at most two decimals, trailing zeros dropped.
QString Honderdsten(const TDataSet& q, const char* veld) {
  // Dividing by 100.0 keeps the fraction: 1250 gives 12.5, where an integer division would give
  // 12.
  return FloatToTrimmedStr(2, FieldIntDef(q, QString::fromLatin1(veld), 0) / 100.0);
}

}  // namespace

// Builds the panel and all pages empty, without any query; the data comes with UpdateUI. Qt's
// parent links own the controls, so none is deleted by hand.
TfrmBedrijfHistory::TfrmBedrijfHistory(QWidget* parent) : QDialog(parent, Qt::Window) {
  setObjectName(QStringLiteral("frmBedrijfHistory"));
  // The window deletes itself when it closes, so it has to be created with new, and its pointer
  // must not be used after that.
  setAttribute(Qt::WA_DeleteOnClose);
  setWindowTitle(QStringLiteral("Geschiedenis"));
  resize(760, 620);
  auto* layout = new QVBoxLayout(this);

  // --- the company panel ---------------------------------------------------------------
  pnlBedrijf = new QWidget(this);
  pnlBedrijf->setObjectName(QStringLiteral("pnlBedrijf"));
  auto* paneel = new QHBoxLayout(pnlBedrijf);
  auto* links = new QFormLayout;
  auto* rechts = new QFormLayout;
  lblHandelsnaam = Waarde(pnlBedrijf, "lblHandelsnaam");
  lblRechtspersoon = Waarde(pnlBedrijf, "lblRechtspersoon");
  lblContactpersoon = Waarde(pnlBedrijf, "lblContactpersoon");
  lblKadaster = Waarde(pnlBedrijf, "lblKadaster");
  lblFax = Waarde(pnlBedrijf, "lblFax");
  lblEmail = Waarde(pnlBedrijf, "lblEmail");
  lblWebPagina = Waarde(pnlBedrijf, "lblWebPagina");
  lblKvkNummer = Waarde(pnlBedrijf, "lblKvkNummer");
  lblKvkDatum = Waarde(pnlBedrijf, "lblKvkDatum");
  lblRechtsvorm = Waarde(pnlBedrijf, "lblRechtsvorm");
  lblOndernemingsvorm = Waarde(pnlBedrijf, "lblOndernemingsvorm");
  lblOndernemingstype = Waarde(pnlBedrijf, "lblOndernemingstype");
  lblExternNummerCaption = new QLabel(QStringLiteral("Nummer Front Office"), pnlBedrijf);
  lblExternNummerCaption->setObjectName(QStringLiteral("lblExternNummerCaption"));
  lblExternNummer = Waarde(pnlBedrijf, "lblExternNummer");
  lblExternUitleg = Waarde(pnlBedrijf, "lblExternUitleg");
  links->addRow(QStringLiteral("Handelsnaam"), lblHandelsnaam);
  links->addRow(QStringLiteral("Rechtspersoon"), lblRechtspersoon);
  links->addRow(QStringLiteral("Contactpersoon"), lblContactpersoon);
  pgcAdres = new QTabWidget(pnlBedrijf);
  pgcAdres->setObjectName(QStringLiteral("pgcAdres"));
  const char* const adresPaginas[3] = {"Bedrijfsadres", "Postadres", "Postbus"};
  // The first index of lblAdres is the page and the second the line on it, the same indices by
  // which UpdateUIBedrijf fills them. The object names follow: lblAdres12 is the third line of the
  // Postadres page.
  for (int a = 0; a < 3; ++a) {
    auto* pagina = new QWidget(pgcAdres);
    auto* adres = new QVBoxLayout(pagina);
    for (int r = 0; r < 3; ++r) {
      lblAdres[a][r] = Waarde(pagina, "lblAdres");
      lblAdres[a][r]->setObjectName(QStringLiteral("lblAdres%1%2").arg(a).arg(r));
      adres->addWidget(lblAdres[a][r]);
    }
    pgcAdres->addTab(pagina, QString::fromLatin1(adresPaginas[a]));
  }
  links->addRow(pgcAdres);
  rechts->addRow(QStringLiteral("Kadaster"), lblKadaster);
  rechts->addRow(QStringLiteral("FAX nummer"), lblFax);
  rechts->addRow(QStringLiteral("E-mail"), lblEmail);
  rechts->addRow(QStringLiteral("WebPagina"), lblWebPagina);
  rechts->addRow(QStringLiteral("KVK nummer"), lblKvkNummer);
  rechts->addRow(QStringLiteral("KVK inschrijfdatum"), lblKvkDatum);
  rechts->addRow(QStringLiteral("Rechtsvorm"), lblRechtsvorm);
  rechts->addRow(QStringLiteral("Ondernemingsvorm"), lblOndernemingsvorm);
  rechts->addRow(QStringLiteral("Ondernemingstype"), lblOndernemingstype);
  rechts->addRow(lblExternNummerCaption, lblExternNummer);
  rechts->addRow(QString(), lblExternUitleg);
  paneel->addLayout(links, 1);
  paneel->addLayout(rechts, 1);
  layout->addWidget(pnlBedrijf);

  // --- the pages -----------------------------------------------------------------------
  PageControl = new QTabWidget(this);
  PageControl->setObjectName(QStringLiteral("PageControl"));
  layout->addWidget(PageControl, 1);
  // Takes the tab member by reference, so that it is set before the caller uses it as the parent
  // of the page's controls. The returned layout is already installed on the tab. The order of
  // these calls is the order of the tabs.
  auto pagina = [this](QWidget*& tab, const char* naam, const char* caption) {
    tab = new QWidget(PageControl);
    tab->setObjectName(QString::fromLatin1(naam));
    PageControl->addTab(tab, QString::fromLatin1(caption));
    return new QVBoxLayout(tab);
  };
  // Column 0 is for the day's name, followed by the start and end of a first and a second period.
  const QStringList tijdenKoppen = {QString(), QStringLiteral("Van"), QStringLiteral("Tot"), QStringLiteral("Van"),
                                    QStringLiteral("Tot")};
  {
    QVBoxLayout* l = pagina(tabOpeningstijden, "tabOpeningstijden", "Openingstijden");
    sgrdOpeningstijden = Raster(tabOpeningstijden, "sgrdOpeningstijden", tijdenKoppen);
    lblKoopzondag = new QLabel(QStringLiteral("Koopzondag"), tabOpeningstijden);
    lblKoopzondag->setObjectName(QStringLiteral("lblKoopzondag"));
    lblKoopzondag->hide();
    l->addWidget(sgrdOpeningstijden);
    l->addWidget(lblKoopzondag);
  }
  {
    QVBoxLayout* l = pagina(tabDocumenten, "tabDocumenten", "Documenten");
    sfmDocumentenLijst1 = new TsfmDocumentenLijst(tabDocumenten);
    l->addWidget(sfmDocumentenLijst1);
  }
  {
    QVBoxLayout* l = pagina(tabLokaliteiten, "tabLokaliteiten", "Lokaliteiten");
    sgrdOppervlakte = Raster(tabLokaliteiten, "sgrdOppervlakte",
                             {QStringLiteral("Beschrijving ruimte"), QStringLiteral("Oppervlakte"),
                              QStringLiteral("Hoogte")});
    l->addWidget(sgrdOppervlakte);
  }
  {
    QVBoxLayout* l = pagina(tabTerrassen, "tabTerrassen", "Terrassen");
    lstvTerrassen = Lijst(tabTerrassen, "lstvTerrassen", QStringLiteral("Dubbelklik op het terras om te openen"));
    lstvTerrassen->AddColumn(QStringLiteral("Terras"), 200);
    lstvTerrassen->AddColumn(QStringLiteral("Ligging"), 200);
    lstvTerrassen->AddColumn(QStringLiteral("Lengte"), 75);
    lstvTerrassen->AddColumn(QStringLiteral("Breedte"), 75);
    lstvTerrassen->AddColumn(QStringLiteral("Oppervlakte"), 75);
    // One pixel wide, because the id is not meant for reading on screen: lstvTerrassenDblClick
    // takes it back from here as sub-item 4.
    lstvTerrassen->AddColumn(QStringLiteral("id"), 1);
    l->addWidget(lstvTerrassen);
    connect(lstvTerrassen, &QTreeWidget::itemDoubleClicked, this,
            [this] { RunHandler([this] { lstvTerrassenDblClick(); }); });
  }
  {
    QVBoxLayout* l = pagina(tabVergunningen, "tabVergunningen", "Vergunningen");
    lstvVergunningen = Lijst(tabVergunningen, "lstvVergunningen", QStringLiteral("Druk op document om de openen"));
    lstvVergunningen->AddColumn(QStringLiteral("Vergunning"), 200);
    lstvVergunningen->AddColumn(QStringLiteral("Registratienummer"), 120);
    lstvVergunningen->AddColumn(QStringLiteral("Datum verleend"), 90);
    lstvVergunningen->AddColumn(QStringLiteral("Datum geldig"), 90);
    lstvVergunningen->AddColumn(QStringLiteral("Datum gewijzigd"), 90);
    // Sub-items count from the column after the first, so this is column 5 for FormResize but
    // sub-item 4 for lstvVergunningenDblClick. Inserting a column before it shifts both numbers.
    lstvVergunningen->AddColumn(QStringLiteral("document"), 100);
    lstvVergunningen->AddColumn(QStringLiteral("id"), 1);
    l->addWidget(lstvVergunningen);
    connect(lstvVergunningen, &QTreeWidget::itemDoubleClicked, this,
            [this] { RunHandler([this] { lstvVergunningenDblClick(); }); });
  }
  {
    QVBoxLayout* l = pagina(tabLeidinggevenden, "tabLeidinggevenden", "Leidinggevenden");
    auto* rij = new QHBoxLayout;
    rij->addWidget(new QLabel(QStringLiteral("Rollen gezien vanuit "), tabLeidinggevenden));
    cbxRol = new QComboBox(tabLeidinggevenden);
    cbxRol->setObjectName(QStringLiteral("cbxRol"));
    rij->addWidget(cbxRol);
    rij->addStretch();
    l->addLayout(rij);
    sgrdWerknemers = Raster(tabLeidinggevenden, "sgrdWerknemers",
                            {QStringLiteral("Achternaam"), QStringLiteral("Voornaam"), QStringLiteral("Telefoonnummer"),
                             QStringLiteral("Mobiel"), QStringLiteral("Type"), QStringLiteral("ID")});
    // The key stays in the grid but out of sight; FormResize relies on this when it leaves column
    // 5 out of its sum.
    sgrdWerknemers->setColumnHidden(5, true);
    l->addWidget(sgrdWerknemers);
    connect(cbxRol, &QComboBox::currentIndexChanged, this, [this] { RunHandler([this] { cbxRolChange(); }); });
  }
  {
    QVBoxLayout* l = pagina(tabBijzonderheden, "tabBijzonderheden", "Bijzonderheden");
    memBijzonderheden = new QPlainTextEdit(tabBijzonderheden);
    memBijzonderheden->setObjectName(QStringLiteral("memBijzonderheden"));
    memBijzonderheden->setReadOnly(true);
    l->addWidget(memBijzonderheden);
  }
  {
    QVBoxLayout* l = pagina(tabAutomaten, "tabAutomaten", "Automaten");
    lstvAutomaat = Lijst(tabAutomaten, "lstvAutomaat", QStringLiteral("De automaten op de lijst kunnen niet geopend worden"));
    lstvAutomaat->AddColumn(QStringLiteral("Automaat type"), 140);
    lstvAutomaat->AddColumn(QStringLiteral("Soort"), 80);
    lstvAutomaat->AddColumn(QStringLiteral("Exploitant"), 150);
    lstvAutomaat->AddColumn(QStringLiteral("Serienummer"), 130);
    lstvAutomaat->AddColumn(QStringLiteral("reg. nr. expl. vg."), 100);
    lstvAutomaat->AddColumn(QStringLiteral("Geldig tot"), 120);
    lstvAutomaat->AddColumn(QStringLiteral("id"), 1);
    l->addWidget(lstvAutomaat);
  }
  pagina(tabLeges, "tabLeges", "Leges");
  {
    QVBoxLayout* l = pagina(tabLOD, "tabLOD", "LOD");
    lstvLOD = Lijst(tabLOD, "lstvLOD", QString());
    TsfmDigDossierParent::AddLODColumns(lstvLOD);
    l->addWidget(lstvLOD);
  }
  {
    // Built without the pagina helper, because the two lists stand side by side and need a
    // horizontal layout.
    auto* l = new QHBoxLayout(tabExtraInfo = new QWidget(PageControl));
    tabExtraInfo->setObjectName(QStringLiteral("tabExtraInfo"));
    PageControl->addTab(tabExtraInfo, QStringLiteral("Extra Info"));
    lbxChapters = new QListWidget(tabExtraInfo);
    lbxChapters->setObjectName(QStringLiteral("lbxChapters"));
    lbxParts = new QListWidget(tabExtraInfo);
    lbxParts->setObjectName(QStringLiteral("lbxParts"));
    l->addWidget(lbxChapters, 1);
    l->addWidget(lbxParts, 2);
    connect(lbxChapters, &QListWidget::currentRowChanged, this, [this] { RunHandler([this] { lbxChaptersClick(); }); });
  }
  // Connected last on purpose. A QTabWidget makes its first added tab current and emits
  // currentChanged at that moment, which would run PageControlChange and FormResize before the
  // lists they use exist.
  connect(PageControl, &QTabWidget::currentChanged, this, [this] { RunHandler([this] { PageControlChange(); }); });
}

// An exception that leaves a destructor ends the program, so a failing Finalize is caught here.
// The frame is still alive at this point, for child widgets are deleted by the base class after
// this body.
TfrmBedrijfHistory::~TfrmBedrijfHistory() {
  try {
    sfmDocumentenLijst1->Finalize();
  } catch (const std::exception&) {
    // The window goes regardless; the list's local copies stay.
  }
}

void TfrmBedrijfHistory::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  // A spontaneous show event comes from the window system, for instance when a minimized window is
  // restored. Skipping it keeps the page and role the user had chosen.
  if (!event->spontaneous()) RunHandler([this] { FormShow(); });
}

void TfrmBedrijfHistory::resizeEvent(QResizeEvent* event) {
  QDialog::resizeEvent(event);
  // After the layouts have given the pages their new size.
  QTimer::singleShot(0, this, [this] { FormResize(); });
}

void TfrmBedrijfHistory::FormShow() {
  {
    // Keeps the return to the first page from running PageControlChange. The block ends with the
    // inner braces, before the role list is refilled.
    const QSignalBlocker blocker(PageControl);
    PageControl->setCurrentIndex(0);
  }
  // Adding the first item to an empty combo box makes it current and emits currentIndexChanged,
  // which would query the persons here. The index then goes to -1, no role chosen, which
  // UpdateUIWerknemers treats as product type 1.
  const QSignalBlocker blocker(cbxRol);
  cbxRol->clear();
  for (const TRol& rol : kRollen) cbxRol->addItem(QString::fromUtf8(rol.Naam), rol.ProduktType);
  cbxRol->setCurrentIndex(-1);
}

// Reloads every part for the current ids. The parts run their own queries and do not build on each
// other's results; FormResize comes last, so that the widths are set with the lists filled.
void TfrmBedrijfHistory::UpdateUI() {
  // The tab is looked up by its widget, so this keeps working when pages are added before it.
  PageControl->setTabVisible(PageControl->indexOf(tabLeges), false);
  UpdateUIBedrijf();
  UpdateUIOpeningstijden();
  UpdateUILokaliteiten();
  UpdateUITerrassen();
  UpdateUIVergunningen();
  UpdateUIWerknemers();
  UpdateUIAutomaten();
  UpdateUILOD();
  UpdateUIExtraInfo();
  UpdateUIDocumenten();
  FormResize();
}

// Fills the panel from the snapshot row, then adds the note and the external case number from two
// other tables. The labels are emptied first, so a snapshot that is not found leaves no values of
// an earlier one in them.
void TfrmBedrijfHistory::UpdateUIBedrijf() {
  for (QLabel* label : {lblHandelsnaam, lblRechtspersoon, lblContactpersoon, lblKadaster, lblFax, lblEmail,
                        lblWebPagina, lblKvkNummer, lblKvkDatum, lblRechtsvorm, lblOndernemingsvorm,
                        lblOndernemingstype, lblExternNummer, lblExternUitleg})
    label->clear();
  for (auto& adres : lblAdres)
    for (QLabel* label : adres) label->clear();
  if (TmodZavIniFile::InstellingIsJa(QStringLiteral("front_office_koppeling"), FHuidigGebied))
    lblExternNummerCaption->setText(QStringLiteral("Nummer Front Office"));
  // Comes second and so wins when both settings are on. With neither on, the caption keeps the
  // text it had.
  if (TmodZavIniFile::InstellingIsJa(QStringLiteral("zsdms_service_aan"), FHuidigGebied))
    lblExternNummerCaption->setText(QStringLiteral("Extern Zaaksysteem"));

  // Declared outside the block because the case lookup further down needs it as the latest
  // decision date to accept.
  TDateTime snapshot = 0;
  {
    TDataSetPtr q = ZavDatabase->OpenQuery(
        Fmt(QStringLiteral("SELECT * FROM GES_BEDRIJF WHERE GES_BEDRIJFID=%d ORDER BY SNAPSHOTDD"), FGesBedrijfID));
    if (!q->Eof()) {
      auto tekst = [&q](const char* veld) { return FieldText(*q, QString::fromLatin1(veld)); };
      snapshot = FieldDateTime(*q, QStringLiteral("SNAPSHOTDD"));
      setWindowTitle(tekst("NAAM") + QStringLiteral(", momentopname van ") +
                     FormatDateTime(QStringLiteral("dd-mm-yyyy"), snapshot));
      lblHandelsnaam->setText(tekst("NAAM"));
      lblAdres[0][0]->setText(tekst("STRAAT"));
      lblAdres[0][1]->setText(tekst("POSTCODE"));
      QString plaats = tekst("PLAATS");
      // The district follows the town in parentheses: Rotterdam with district Noord becomes
      // "Rotterdam  (Noord)". Without a district the town stands alone.
      if (!tekst("STADSDEEL").isEmpty()) plaats += QStringLiteral("  (") + tekst("STADSDEEL") + QLatin1Char(')');
      lblAdres[0][2]->setText(plaats);
      lblAdres[1][0]->setText(tekst("POST_STRAAT"));
      lblAdres[1][1]->setText(tekst("POST_POSTCODE"));
      lblAdres[1][2]->setText(tekst("POST_PLAATS"));
      lblAdres[2][0]->setText(tekst("POSTBUSNUMMER"));
      lblAdres[2][1]->setText(tekst("POSTB_POSTCODE"));
      lblAdres[2][2]->setText(tekst("POSTB_PLAATS"));
      lblKadaster->setText(tekst("KADASTER"));
      lblFax->setText(tekst("FAXNUMMER"));
      lblEmail->setText(tekst("EMAILADRES"));
      lblWebPagina->setText(tekst("WEBPAGINA"));
      lblKvkNummer->setText(tekst("KVKNUMMER"));
      const TField& kvkDatum = q->FieldByName(QStringLiteral("KVKINSCHRIJFDATUM"));
      // A missing date leaves this label empty, unlike the lists, which show "onbekend" through
      // DatumOfOnbekend.
      lblKvkDatum->setText(kvkDatum.IsNull() ? QString()
                                             : FormatDateTime(QStringLiteral("dd-mm-yyyy"), kvkDatum.AsDateTime()));
      lblRechtspersoon->setText(tekst("HANDELSNAAM"));
      lblContactpersoon->setText(tekst("AANVRAAGNAAM"));
      lblRechtsvorm->setText(tekst("RECHTSVORM"));
      lblOndernemingsvorm->setText(tekst("ONDERNEMINGSVORM"));
      lblOndernemingstype->setText(tekst("ONDERNEMINGSTYPE"));
    }
  }
  if (memBijzonderheden->toPlainText().isEmpty()) {
    // The note belongs to one snapshot through its name, which ends in the snapshot id: for id 57
    // the row is called "ges_bijzonderheden57".
    TDataSetPtr q = ZavDatabase->OpenQuery(
        Fmt(QStringLiteral("select * from aantekening where subjectnr=%d AND NAAM='%s'"), FSubjectID,
            SqlEscape(QStringLiteral("ges_bijzonderheden") + QString::number(FGesBedrijfID))));
    if (!q->Eof()) memBijzonderheden->setPlainText(FieldText(*q, QStringLiteral("AANTEKENING")));
  }
  if (modZavIniFile && modZavIniFile->OntvangtExterneAanvragen()) {
    // Decisions after the snapshot are left out and the newest comes first, so the first row is
    // the last decision taken by then. Only that row is read: if its key is empty, an older case
    // that does have one is not used and both labels stay empty.
    TDataSetPtr q = ZavDatabase->OpenQuery(
        Fmt(QStringLiteral("select externezaaksleutel from zaak where (subjectnr = %d) and (besluitdd <= %s) order by "
                           "besluitdd desc"),
            FSubjectID, SqlDateTimeLiteral(dtInterbase, snapshot)));
    const QString sleutel = q->Eof() ? QString() : FieldText(*q, QStringLiteral("EXTERNEZAAKSLEUTEL"));
    if (!sleutel.isEmpty()) {
      lblExternNummer->setText(sleutel);
      lblExternUitleg->setText(Fmt(QStringLiteral("(bij laatste besluit d.d %s of eerder)"),
                                   FormatDateTime(QStringLiteral("dd-mm-yyyy"), snapshot)));
    }
  }
}

// Shows the week as seven fixed rows. Each gets its day name and four blank cells before the
// query, so a day without a stored row still appears, without times.
void TfrmBedrijfHistory::UpdateUIOpeningstijden() {
  lblKoopzondag->hide();
  sgrdOpeningstijden->clearContents();
  sgrdOpeningstijden->setRowCount(7);
  const QStringList& dagen = TsfmDigDossierParent::DagNamen();
  for (int rij = 0; rij < 7; ++rij) {
    Cel(sgrdOpeningstijden, rij, 0, dagen[rij]);
    for (int k = 1; k <= 4; ++k) Cel(sgrdOpeningstijden, rij, k, QString());
  }
  TDataSetPtr q = ZavDatabase->OpenQuery(
      Fmt(QStringLiteral("SELECT * FROM GES_BEDOPTIJDEN WHERE GES_BEDRIJFNR = %d"), FGesBedrijfID));
  const QString nul = QStringLiteral("00:00");
  for (; !q->Eof(); q->Next()) {
    // DAG counts 1 = Sunday to 7 = Saturday; the rows run Monday to Sunday.
    const int dag = FieldIntDef(*q, QStringLiteral("DAG"), 0);
    if (dag >= 1 && dag <= 7) {
      // Sunday (1) goes to row 6, Monday (2) to row 0 and Saturday (7) to row 5. The range check
      // above keeps any other number, and the default 0, out of the grid.
      const int rij = dag == 1 ? 6 : dag - 2;
      auto tijd = [&q](const char* veld) { return FieldTimeText(&q->FieldByName(QString::fromLatin1(veld))); };
      // A start time of 00:00 counts as a period that was not filled in, and its end time is then
      // not shown either. The two periods are judged separately.
      if (tijd("VAN1") != nul) {
        Cel(sgrdOpeningstijden, rij, 1, tijd("VAN1"));
        Cel(sgrdOpeningstijden, rij, 2, tijd("TOT1"));
      }
      if (tijd("VAN2") != nul) {
        Cel(sgrdOpeningstijden, rij, 3, tijd("VAN2"));
        Cel(sgrdOpeningstijden, rij, 4, tijd("TOT2"));
      }
    }
    // One row with the value 1 is enough to show the label; a later row with 0 does not hide it
    // again. The test stands outside the check on the day number, so it also counts for a row
    // whose day is not shown.
    if (FieldIntDef(*q, QStringLiteral("KOOPZONDAG"), 0) == 1) lblKoopzondag->show();
  }
}

// Lists the premises with area and height and closes with a total. Both measures are stored in
// whole hundredths. The areas are summed as stored, in 64 bits, and rounded only once at the end,
// so that rounding differences per row do not add up.
void TfrmBedrijfHistory::UpdateUILokaliteiten() {
  TDataSetPtr q =
      ZavDatabase->OpenQuery(Fmt(QStringLiteral("SELECT * FROM GES_LOK WHERE GES_BEDRIJFNR = %d"), FGesBedrijfID));
  sgrdOppervlakte->clearContents();
  sgrdOppervlakte->setRowCount(0);
  qint64 totaal = 0;
  int rij = 0;
  for (; !q->Eof(); q->Next(), ++rij) {
    sgrdOppervlakte->setRowCount(rij + 1);
    Cel(sgrdOppervlakte, rij, 0, FieldText(*q, QStringLiteral("BESCHRIJVING")));
    const TField& oppervlakte = q->FieldByName(QStringLiteral("OPPERVLAKTE"));
    // A missing area shows as zero and adds nothing to the total.
    if (oppervlakte.IsNull()) {
      Cel(sgrdOppervlakte, rij, 1, QStringLiteral("0 m2"));
    } else {
      totaal += oppervlakte.AsInteger();
      Cel(sgrdOppervlakte, rij, 1, FloatToTrimmedStr(2, oppervlakte.AsInteger() / 100.0) + QStringLiteral(" m²"));
    }
    const TField& hoogte = q->FieldByName(QStringLiteral("HOOGTE"));
    Cel(sgrdOppervlakte, rij, 2,
        hoogte.IsNull() ? QStringLiteral("0 m") : FloatToTrimmedStr(2, hoogte.AsInteger() / 100.0) + QStringLiteral(" m"));
  }
  // One row more than there are premises, for the total. It is there for an empty result as well,
  // and then reads 0.
  sgrdOppervlakte->setRowCount(rij + 1);
  Cel(sgrdOppervlakte, rij, 0, QStringLiteral("Totaal"));
  // The total is shown in whole square metres: 1250 and 2075 add up to 3325, or 33.25, and give
  // 33. A half goes to the even neighbour, so 24.5 becomes 24 and 25.5 becomes 26.
  Cel(sgrdOppervlakte, rij, 1, QString::number(BankersRound(totaal / 100.0)) + QStringLiteral(" m²"));
  Cel(sgrdOppervlakte, rij, 2, QString());
}

void TfrmBedrijfHistory::UpdateUITerrassen() {
  lstvTerrassen->clear();
  TDataSetPtr q = ZavDatabase->OpenQuery(
      Fmt(QStringLiteral("SELECT * FROM GES_TERRAS WHERE GES_BEDRIJFNR = %d ORDER BY NUMMER"), FGesBedrijfID));
  for (; !q->Eof(); q->Next())
    lstvTerrassen->AddItem(FieldText(*q, QStringLiteral("BESCHRIJVING")),
                           {FieldText(*q, QStringLiteral("LIGGING")), Honderdsten(*q, "LENGTE") + QStringLiteral(" m"),
                            Honderdsten(*q, "BREEDTE") + QStringLiteral(" m"),
                            Honderdsten(*q, "OPPERVLAKTE") + QStringLiteral(" m²"),
                            FieldText(*q, QStringLiteral("GES_TERRASID"))});
}

void TfrmBedrijfHistory::lstvTerrassenDblClick() {
  const QTreeWidgetItem* item = lstvTerrassen->currentItem();
  if (!item) return;
  // The id comes back from the list as text. A negative result means that there is no usable id,
  // and the double click then does nothing.
  const int id = StrToIntOrMinusOne(TDossierListView::SubItem(item, 4));
  if (id < 0) return;
  // Can live on the stack because exec() returns only when the dialog has closed. Everything is
  // set before UpdateUI, which takes no arguments and has to work from these values.
  TfrmShowTerras terras(this);
  terras.SetSubjectID(FSubjectID);
  terras.SetTerrasID(id);
  terras.SetToonAanvraagInfo(false);
  terras.UpdateUI();
  PlaceAtMouse(&terras);
  terras.exec();
}

// Lists the snapshot's permits in order of granting. The registration number is not read from the
// permit row but looked up through its case number, with -1 passed when the row has none.
void TfrmBedrijfHistory::UpdateUIVergunningen() {
  lstvVergunningen->clear();
  TDataSetPtr q = ZavDatabase->OpenQuery(Fmt(
      QStringLiteral("SELECT * FROM GES_VERGUNNING WHERE GES_BEDRIJFNR = %d ORDER BY VERLENINGDATUM"), FGesBedrijfID));
  for (; !q->Eof(); q->Next())
    lstvVergunningen->AddItem(
        FieldText(*q, QStringLiteral("PRODUKTTYPE")),
        {modDataParent->GetRegistratieNummer(FieldIntDef(*q, QStringLiteral("ZAAKNR"), -1)),
         DatumOfOnbekend(*q, "VERLENINGDATUM"), DatumOfOnbekend(*q, "GELDIGHEIDSDATUM"),
         DatumOfOnbekend(*q, "WIJZIGINGSDATUM"), FieldText(*q, QStringLiteral("PAD")),
         FieldText(*q, QStringLiteral("GES_VERGUNNINGID"))});
}

// Opens the document of the current row. The stored path is tried as it is, then as a file of this
// subject; if neither exists, the exception names the second one, the last that was tried. A row
// without a path raises its own message, and without a current row nothing happens.
void TfrmBedrijfHistory::lstvVergunningenDblClick() {
  const QTreeWidgetItem* item = lstvVergunningen->currentItem();
  if (!item) return;
  const QString pad = TDossierListView::SubItem(item, 4);
  if (pad.isEmpty()) throw Exception(QStringLiteral("Het vergunningen-bestand is niet gevonden! \rEr is geen verwijzing"));
  QString bestand = pad;
  if (!QFileInfo::exists(bestand)) {
    // Stored paths of another machine: the file of that name in the
    // subject's folder.
    bestand = modDataParent->GetSubjectFileName(FSubjectID, pad);
    if (!QFileInfo::exists(bestand)) {
      const QFileInfo info(bestand);
      throw Exception(QStringLiteral("Het vergunningen-bestand is '") + info.fileName() + QStringLiteral("' niet gevonden!") +
                      QLatin1Char('\r') + QStringLiteral("Het pad is'") + info.path() + QLatin1Char('\''));
    }
  }
  ShellOpen(bestand);
}

void TfrmBedrijfHistory::cbxRolChange() { UpdateUIWerknemers(); }

// Lists the natural persons of the snapshot from two sources: the GES_PERSOON rows and then those
// selected through MomentopnamePersonenBron. Each query sorts its own rows, so the grid holds two
// sorted runs one after the other and not a single alphabet.
void TfrmBedrijfHistory::UpdateUIWerknemers() {
  // No role chosen, as FormShow leaves it, falls back on product type 1, the first entry of
  // kRollen.
  const int produktType = cbxRol->currentIndex() >= 0 ? cbxRol->currentData().toInt() : 1;
  sgrdWerknemers->clearContents();
  sgrdWerknemers->setRowCount(0);
  // The second query takes its source from MomentopnamePersonenBron, which has to name the persons
  // table P, because the columns and the sort order use that alias.
  const QString sqls[2] = {
      Fmt(QStringLiteral("SELECT * FROM GES_PERSOON WHERE GES_BEDRIJFNR = %d ORDER BY ACHTERNAAM, TUSSENVOEGSEL, "
                         "VOORNAAM"),
          FGesBedrijfID),
      QStringLiteral("SELECT P.* FROM ") + MomentopnamePersonenBron(FGesBedrijfID) +
          QStringLiteral(" ORDER BY P.ACHTERNAAM, P.TUSSENVOEGSEL, P.VOORNAAM, P.PERSOONID")};
  // Runs parallel to sqls: entry i is the key column of query i, so the two arrays must keep the
  // same order. The hidden ID column therefore holds keys of two different kinds.
  const char* const sleutels[2] = {"GES_PERSOONID", "PERSOONID"};
  for (int i = 0; i < 2; ++i) {
    TDataSetPtr q = ZavDatabase->OpenQuery(sqls[i]);
    for (; !q->Eof(); q->Next()) {
      // Skipped before a row is added, so that legal persons leave no empty rows behind.
      if (FieldIntDef(*q, QStringLiteral("ISRECHTSPERSOON"), 0) == 1) continue;
      const int rij = sgrdWerknemers->rowCount();
      sgrdWerknemers->setRowCount(rij + 1);
      // The prefix goes in front of the surname: "de" and "Boer" give "de Boer", and without a
      // prefix there is no leading space. The queries sort on the surname first, so this person
      // stands under the B.
      QString achternaam = FieldText(*q, QStringLiteral("TUSSENVOEGSEL"));
      if (!achternaam.isEmpty()) achternaam += QLatin1Char(' ');
      achternaam += FieldText(*q, QStringLiteral("ACHTERNAAM"));
      Cel(sgrdWerknemers, rij, 0, achternaam);
      Cel(sgrdWerknemers, rij, 1, FieldText(*q, QStringLiteral("VOORNAAM")));
      Cel(sgrdWerknemers, rij, 2, FieldText(*q, QStringLiteral("TELEFOONNUMMER")));
      Cel(sgrdWerknemers, rij, 3, FieldText(*q, QStringLiteral("MOBIEL")));
      Cel(sgrdWerknemers, rij, 4,
          modPersoonLib->GetHistoryPersoonBeschrijving(*q, FGesBedrijfID, FHuidigGebied, produktType));
      Cel(sgrdWerknemers, rij, 5, FieldText(*q, QString::fromLatin1(sleutels[i])));
    }
  }
  // The new rows can make a vertical scroll bar appear or go, which changes the width left for the
  // columns.
  FormResize();
}

void TfrmBedrijfHistory::UpdateUIAutomaten() {
  lstvAutomaat->clear();
  TDataSetPtr q =
      ZavDatabase->OpenQuery(Fmt(QStringLiteral("SELECT * FROM GES_SPEELAUTO WHERE GES_BEDRIJFNR = %d"), FGesBedrijfID));
  const QIcon iconen[2] = {style()->standardIcon(QStyle::SP_DialogApplyButton),
                           style()->standardIcon(QStyle::SP_ComputerIcon)};
  for (; !q->Eof(); q->Next()) {
    const QString type = FieldText(*q, QStringLiteral("SPEELAUTOTYPE"));
    QTreeWidgetItem* item = lstvAutomaat->AddItem(
        type, {FieldText(*q, QStringLiteral("KLEUR")), FieldText(*q, QStringLiteral("EXPLOITANT")),
               FieldText(*q, QStringLiteral("SERIENUMMER")), FieldText(*q, QStringLiteral("REGNUMMEREXPVERGUNNING")),
               DatumOfOnbekend(*q, "DATUMEXPVERGUNNING"), FieldText(*q, QStringLiteral("GES_SPEELAUTOID"))});
    // Snapshots store the type in lower case: compare without case.
    const int beeld = type.compare(QLatin1String("Kansspeelautomaat"), Qt::CaseInsensitive) == 0 ? 0 : 1;
    item->setIcon(0, iconen[beeld]);
    // The image number, 0 for a Kansspeelautomaat and 1 for any other type, is kept beside the
    // icon because two QIcons cannot be compared to tell which one a row has.
    item->setData(0, Qt::UserRole, beeld);
  }
}

// The columns were made by AddLODColumns of the same class that fills them here, so the two stay
// in step. This window supplies only the snapshot query and the name of its key column.
void TfrmBedrijfHistory::UpdateUILOD() {
  lstvLOD->SetFontColor(Teal());
  TsfmDigDossierParent::UpdateUILODList(
      lstvLOD, Fmt(QStringLiteral("SELECT * FROM GES_LODWANGSOM WHERE GES_BEDRIJFNR = %d"), FGesBedrijfID),
      QStringLiteral("GES_LODWANGSOMID"));
}

// Reads all rows once and groups them by chapter, so that choosing a chapter needs no query. Each
// entry of FExtraInfoList pairs a part with the index of its chapter, which is also the chapter's
// row in lbxChapters; that list must therefore not be sorted on its own.
void TfrmBedrijfHistory::UpdateUIExtraInfo() {
  FExtraInfoList.clear();
  {
    // Clearing the list can change its current row, which would run lbxChaptersClick in the middle
    // of the refill.
    const QSignalBlocker blocker(lbxChapters);
    lbxChapters->clear();
  }
  TDataSetPtr q =
      ZavDatabase->OpenQuery(Fmt(QStringLiteral("select * from ges_info where ges_bedrijfnr = %d"), FGesBedrijfID));
  QStringList hoofdstukken;
  for (; !q->Eof(); q->Next()) {
    const QString hoofdstuk = FieldText(*q, QStringLiteral("HOOFDSTUK"));
    // Chapters are numbered in the order in which they first occur. Rows A-x, B-y, A-z give the
    // chapters A and B and the pairs x-0, y-1 and z-0, so A later shows x and z although its rows
    // were not adjacent.
    int index = int(hoofdstukken.indexOf(hoofdstuk));
    if (index < 0) {
      index = int(hoofdstukken.size());
      hoofdstukken << hoofdstuk;
    }
    FExtraInfoList << qMakePair(FieldText(*q, QStringLiteral("ONDERDEEL")), index);
  }
  {
    const QSignalBlocker blocker(lbxChapters);
    lbxChapters->addItems(hoofdstukken);
  }
  // The signals were blocked, so the parts are refreshed by hand. With no chapter selected this
  // just empties the list, and no parts of an earlier snapshot remain.
  lbxChaptersClick();
}

void TfrmBedrijfHistory::lbxChaptersClick() {
  lbxParts->clear();
  const int hoofdstuk = lbxChapters->currentRow();
  if (hoofdstuk < 0) return;
  for (const auto& onderdeel : FExtraInfoList)
    if (onderdeel.second == hoofdstuk) lbxParts->addItem(onderdeel.first);
}

void TfrmBedrijfHistory::UpdateUIDocumenten() {
  sfmDocumentenLijst1->Initialize();
  sfmDocumentenLijst1->UpdateValues(FSubjectID, 3, 2, FGesBedrijfID, false, false);
}

void TfrmBedrijfHistory::PageControlChange() {
  // The document list is refreshed each time its page is opened, not only once per snapshot.
  if (PageControl->currentWidget() == tabDocumenten) sfmDocumentenLijst1->UpdateUI();
  FormResize();
}

void TfrmBedrijfHistory::FormResize() {
  // The width of the current page serves for the lists on the other pages too, because a page that
  // is not showing does not follow the window's size until it is opened. The permits page is the
  // fallback when there is no current page.
  const int breedte = PageControl->currentWidget() ? PageControl->currentWidget()->width() : tabVergunningen->width();
  // The last free column of each list takes what the others leave.
  auto vul = [breedte](TDossierListView* lijst, int kolom) {
    int anderen = 0;
    for (int i = 0; i < lijst->columnCount(); ++i)
      if (i != kolom) anderen += lijst->columnWidth(i);
    // When the other columns take 591 of a page 740 wide, this one gets 740 - 591 - 5 = 144. At
    // 620 only 24 would be left, so the minimum of 40 applies and the list scrolls sideways.
    lijst->setColumnWidth(kolom, qMax(40, breedte - anderen - 5));
  };
  vul(lstvLOD, 1);
  vul(lstvVergunningen, 5);
  vul(lstvAutomaat, 5);
  // The viewport leaves out the frame and the scroll bar, so this is the width the columns really
  // have. Only the first four are summed: column 4 is the one being set and column 5 is hidden.
  const int werknemers = sgrdWerknemers->viewport()->width();
  int zichtbaar = 0;
  for (int i = 0; i < 4; ++i) zichtbaar += sgrdWerknemers->columnWidth(i);
  sgrdWerknemers->setColumnWidth(4, qMax(40, werknemers - zichtbaar - 10));
  sgrdOppervlakte->setColumnWidth(
      0, qMax(40, sgrdOppervlakte->viewport()->width() - sgrdOppervlakte->columnWidth(1) - 6));
}
