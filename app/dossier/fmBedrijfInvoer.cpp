/*
 * Builds and runs the tabbed entry screen of a company: it creates the pages, fills their lists,
 * applies the user's rights per page and moves between the visible pages. The constructor creates
 * the widgets; Initialize loads lists and rights for the current subject and area, and Finalize
 * releases the lists Initialize made, so the pair can be repeated on one frame. The page index
 * ties this together, as it picks the tab, the right and the right's code. Pages that need loading
 * on a visit are prepared in PageControlChange, which also tells the owner.
 */
#include "fmBedrijfInvoer.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpressionValidator>
#include <QScrollArea>
#include <QSignalBlocker>
#include <QSpinBox>
#include <QTabWidget>
#include <QTreeWidget>
#include <QVBoxLayout>

#include "QvIntlist.h"
#include "dmData.h"
#include "dmZAVIniFile.h"
#include "fmAutomaat.h"
#include "fmEditListExtraInfo.h"
#include "fmLokaliteit.h"
#include "fmOpeningsTijden.h"
#include "fmPandeigenaar.h"
#include "fmSchenktijden.h"
#include "fmTerras.h"
#include "fmVergunningenLijst.h"
#include "qvdblib.h"
#include "uActieRechten.h"
#include "uCompat.h"
#include "uEditRechtspersoon.h"
#include "uLog.h"
#include "uNotify.h"
#include "uShellServices.h"
#include "uStratenTabel.h"
#include "uStringObjectList.h"
#include "uZavDatabase.h"
#include "uZavUtil.h"
#include "uZavUtilControls.h"

// The maker is a function-local static, empty until someone assigns it. BuildWerknemersPage reads
// it while the frame is constructed, so an assignment must come before that; a later one only
// affects frames made afterwards.
TPersonenFrameMaker& PersonenFrameMaker() {
  static TPersonenFrameMaker maker;
  return maker;
}

// Takes the place of the people page's frame when no maker is assigned. It carries the object name
// sfmWerknemers and shows just a notice.
TPersonenFrameStandIn::TPersonenFrameStandIn(QWidget* parent) : QWidget(parent) {
  setObjectName(QStringLiteral("sfmWerknemers"));
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(new QLabel(kNogNietBeschikbaar, this));
  layout->addStretch(1);
}

namespace {

// Names and titles are read by page index, the same index as the pg constants, FPaginas and
// FRechten. Moving a page means changing its place in both arrays and in the constants, and it
// also changes its right code, as page 3 reads "ba3".
const char* const kPaginaNamen[kAantalPaginas] = {
    "tabStatus",       "tabKvK",        "tabVergunning",  "tabAdres",        "tabBijzonderheden",
    "tabBeschrijving", "tabWerknemers", "tabLokaliteit",  "tabTerras",       "tabOpeningstijden",
    "tabSchenktijden", "tabAutomaten",  "tabExtraInfo",   "tabPandeigenaar"};
const char* const kPaginaTitels[kAantalPaginas] = {
    "Status",       "KvK",         "Vergunningen", "Adres",         "Memo",      "Beschrijving", "Betrokkenen",
    "Lokaliteit",   "Terras",      "Openingstijden", "Schenktijden", "Automaten", "Extra Info",   "Pandeigenaars"};
// The position is the value stored in BEDRIJF.PREF_ADRES, so 1 means the postal address. Another
// order would give the saved rows another meaning.
const char* const kAdresTitels[3] = {"Bedrijfsadres", "Postadres", "Postbus"};

QLineEdit* NewEdit(QWidget* parent, const char* name, int maxLength) {
  auto* edit = new QLineEdit(parent);
  edit->setObjectName(QString::fromLatin1(name));
  if (maxLength > 0) edit->setMaxLength(maxLength);
  return edit;
}

QComboBox* NewCombo(QWidget* parent, const char* name, bool editable = false) {
  auto* combo = new QComboBox(parent);
  combo->setObjectName(QString::fromLatin1(name));
  combo->setEditable(editable);
  return combo;
}

// An address's place: an editable box that offers the places known from the
// persons. That list is read from every person, so it is read when the user
// first works in the box (it gets the focus or opens its list), never for a
// dialog that is opened and closed again.
class TPlaatsBox : public QComboBox {
 public:
  using QComboBox::QComboBox;
  // Empties the box, text and list; the list is read again at the next use.
  void Leeg() {
    // With signals blocked the emptying does not look like a choice by the user; clear() also
    // wipes the typed text of an editable box.
    const QSignalBlocker block(this);
    clear();
    FGevuld = false;
  }

 protected:
  void focusInEvent(QFocusEvent* event) override {
    RunHandler([this] { Vul(); });
    QComboBox::focusInEvent(event);
  }
  // The list is filled before the base class opens it, or the first opening would show an empty
  // list.
  void showPopup() override {
    RunHandler([this] { Vul(); });
    QComboBox::showPopup();
  }

 private:
  void Vul() {
    if (FGevuld) return;
    // The flag goes up before the read, so a read that throws is not tried again until Leeg lowers
    // it.
    FGevuld = true;
    TStringObjectList plaatsen;
    modData->GetPlaatsNamen(plaatsen);
    const QSignalBlocker block(this);
    // Adding the first item to an empty box makes it current and overwrites the edit text, so what
    // stood there is saved here and put back after the loop.
    const QString tekst = currentText();
    for (const TStringObjectList::TItem& item : plaatsen) addItem(item.Text, item.Object);
    setEditText(tekst);
  }
  bool FGevuld = false;
};

QComboBox* NewPlaats(QWidget* parent, const char* name) {
  auto* combo = new TPlaatsBox(parent);
  combo->setObjectName(QString::fromLatin1(name));
  combo->setEditable(true);
  return combo;
}

// Four digits, or two letters shown in upper case.
QLineEdit* NewPostcodeCijfer(QWidget* parent, const char* name) {
  QLineEdit* edit = NewEdit(parent, name, 4);
  // With {0,4} a part such as "12" counts as acceptable, so the box can also be left empty or half
  // filled.
  edit->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]{0,4}")), edit));
  return edit;
}

QLineEdit* NewPostcodeLetter(QWidget* parent, const char* name) {
  QLineEdit* edit = NewEdit(parent, name, 2);
  // textEdited is sent for typing but not for setText, so the handler does not call itself.
  // setText moves the cursor to the end, which would disturb typing in the middle; hence the saved
  // position.
  QObject::connect(edit, &QLineEdit::textEdited, edit, [edit](const QString& text) {
    const int pos = edit->cursorPosition();
    edit->setText(text.toUpper());
    edit->setCursorPosition(pos);
  });
  return edit;
}

QSpinBox* NewHuisnummer(QWidget* parent, const char* name) {
  auto* spin = new QSpinBox(parent);
  spin->setObjectName(QString::fromLatin1(name));
  spin->setRange(0, 99999);
  return spin;
}

// Each row keeps the list's number as item data, from which SelectedId later reads the id.
// Refilling runs no change handlers, and a filled list ends on its first row, so callers that want
// another row set it afterwards.
void FillCombo(QComboBox* Box, const TStringObjectList& List) {
  const QSignalBlocker block(Box);
  Box->clear();
  for (const TStringObjectList::TItem& item : List) Box->addItem(item.Text, item.Object);
}

// The returned lambda owns the handler, so it lives as long as the connection that holds it. Calls
// go through RunHandler, where Qt would otherwise call the handler directly.
auto Guarded(std::function<void()> Handler) {
  return [Handler = std::move(Handler)] { RunHandler(Handler); };
}

}  // namespace

// The pages are created first because the Build methods put their widgets on FPaginas. PageControl
// is connected last: the first addTab already changes the current page, and PageControlChange
// would then reach widgets that do not exist yet.
TsfmBedrijfInvoer::TsfmBedrijfInvoer(QWidget* parent) : QWidget(parent) {
  setObjectName(QStringLiteral("sfmBedrijfInvoer1"));
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  PageControl = new QTabWidget(this);
  PageControl->setObjectName(QStringLiteral("PageControl"));
  layout->addWidget(PageControl);
  for (int i = 0; i < kAantalPaginas; ++i) {
    auto* page = new QWidget;
    page->setObjectName(QString::fromLatin1(kPaginaNamen[i]));
    PageControl->addTab(page, QString::fromLatin1(kPaginaTitels[i]));
    FPaginas << page;
  }
  // Until Initialize has read the rights, each page counts as not accessible.
  FRechten.fill(TToegang::Geen);
  BuildStatusPage();
  BuildKvKPage();
  BuildVergunningPage();
  BuildAdresPage();
  BuildTekstPages();
  BuildWerknemersPage();
  BuildLokaliteitPage();
  BuildTerrasPage();
  BuildOpeningstijdenPage();
  BuildSchenktijdenPage();
  BuildOverigePages();
  connect(PageControl, &QTabWidget::currentChanged, this, Guarded([this] { PageControlChange(); }));
}

// Covers the case that Finalize was not run; after it both lists are null and there is nothing
// left of them to free. The list holds the terraces as pointers, so they are deleted one by one
// before the list. The people frame is deleted here only when its widget has no parent, since
// otherwise the widget goes with its Qt parent.
TsfmBedrijfInvoer::~TsfmBedrijfInvoer() {
  ClearTree();
  if (FTerrasList) {
    for (TTerrasItem& item : *FTerrasList) delete item.Object;
    delete FTerrasList;
  }
  delete FPolitieTeamIDList;
  if (sfmWerknemers && !sfmWerknemers->Widget()->parent()) delete sfmWerknemers;
}

// --- pages ---------------------------------------------------------------------------------

void TsfmBedrijfInvoer::BuildStatusPage() {
  auto* grid = new QGridLayout(FPaginas[pgStatus]);
  cmdAanvraagGegevens = new QPushButton(QStringLiteral("Gegevens voor aanvraag"));
  cmdAanvraagInfoBevestigen = new QPushButton(QStringLiteral("Aanvraag informatie bevestigen"));
  cmdAanvraagInfoVerwijderen = new QPushButton(QStringLiteral("Aanvraag informatie verwijderen"));
  cmdAanvraagGegevens->setObjectName(QStringLiteral("cmdAanvraagGegevens"));
  cmdAanvraagInfoBevestigen->setObjectName(QStringLiteral("cmdAanvraagInfoBevestigen"));
  cmdAanvraagInfoVerwijderen->setObjectName(QStringLiteral("cmdAanvraagInfoVerwijderen"));
  // labels[i] explains buttons[i], so both arrays keep the same order. The buttons are made
  // without a parent; adding them to the page's grid gives them one.
  const QString labels[3] = {
      QStringLiteral("Sla huidige gegevens op en ga verder met de status 'Aanvraag gegevens'"),
      QStringLiteral("Sla huidige gegevens op als  'Werkelijke gegevens' (kan alleen als er geen proces draait)"),
      QStringLiteral("Verwijder de 'Aanvraag gegevens' (de laatste Werkelijke gegevens worden weer zichtbaar) ")};
  QPushButton* buttons[3] = {cmdAanvraagGegevens, cmdAanvraagInfoBevestigen, cmdAanvraagInfoVerwijderen};
  for (int i = 0; i < 3; ++i) {
    grid->addWidget(buttons[i], i, 0);
    grid->addWidget(new QLabel(labels[i]), i, 1);
  }
  grid->setRowStretch(3, 1);
  grid->setColumnStretch(1, 1);
  connect(cmdAanvraagGegevens, &QPushButton::clicked, this, Guarded([this] { cmdAanvraagGegevensClick(); }));
  connect(cmdAanvraagInfoBevestigen, &QPushButton::clicked, this,
          Guarded([this] { cmdAanvraagInfoBevestigenClick(); }));
  connect(cmdAanvraagInfoVerwijderen, &QPushButton::clicked, this,
          Guarded([this] { cmdAanvraagInfoVerwijderenClick(); }));
}

void TsfmBedrijfInvoer::BuildKvKPage() {
  QWidget* page = FPaginas[pgKvK];
  auto* layout = new QVBoxLayout(page);
  auto* gbxHandelsnaam = new QGroupBox(QStringLiteral("Handelsnaam"), page);
  auto* handelsnaam = new QVBoxLayout(gbxHandelsnaam);
  txtNaam = NewEdit(gbxHandelsnaam, "txtNaam", 80);
  txtNaam->setToolTip(QStringLiteral("Zie benaming in Handelsregister onder het kopje \u201cOnderneming\u201d."));
  handelsnaam->addWidget(txtNaam);
  layout->addWidget(gbxHandelsnaam);

  auto* gbxGegevens = new QGroupBox(QStringLiteral("Gegevens"), page);
  auto* form = new QFormLayout(gbxGegevens);
  txtHandelsnaam = NewEdit(gbxGegevens, "txtHandelsnaam", 80);
  txtHandelsnaam->setToolTip(
      QStringLiteral("De exacte benaming van het bedrijf zoals vermeld in het Handelsregister onder \u201cnaam\u201d."));
  txtKvkNummer = NewEdit(gbxGegevens, "txtKvkNummer", 12);
  cbxOndernemingsvorm = NewCombo(gbxGegevens, "cbxOndernemingsvorm");
  cbxOndernemingsType = NewCombo(gbxGegevens, "cbxOndernemingsType");
  cbxRechtsvorm = NewCombo(gbxGegevens, "cbxRechtsvorm");
  dtpKvKInschrijfdatum = new QDateEdit(gbxGegevens);
  dtpKvKInschrijfdatum->setObjectName(QStringLiteral("dtpKvKInschrijfdatum"));
  dtpKvKInschrijfdatum->setCalendarPopup(true);
  dtpKvKInschrijfdatum->setDisplayFormat(QStringLiteral("dd-MM-yyyy"));
  SelectDatePartOnClick(dtpKvKInschrijfdatum);
  cbxSubjectSoort = NewCombo(gbxGegevens, "cbxSubjectSoort");
  auto* hercontrole = new QHBoxLayout;
  chkHerControle = new QCheckBox(gbxGegevens);
  chkHerControle->setObjectName(QStringLiteral("chkHerControle"));
  dtpHerControle = new QDateEdit(gbxGegevens);
  dtpHerControle->setObjectName(QStringLiteral("dtpHerControle"));
  dtpHerControle->setCalendarPopup(true);
  dtpHerControle->setDisplayFormat(QStringLiteral("dd-MM-yyyy"));
  hercontrole->addWidget(chkHerControle);
  hercontrole->addWidget(dtpHerControle, 1);
  form->addRow(QStringLiteral("Natuurlijk/rechtspersoon"), txtHandelsnaam);
  form->addRow(QStringLiteral("KvK nummer"), txtKvkNummer);
  form->addRow(QStringLiteral("Ondernemingsvorm"), cbxOndernemingsvorm);
  form->addRow(QStringLiteral("Ondernemingstype"), cbxOndernemingsType);
  form->addRow(QStringLiteral("Rechtsvorm"), cbxRechtsvorm);
  form->addRow(QStringLiteral("KvK inschrijfdatum"), dtpKvKInschrijfdatum);
  form->addRow(QStringLiteral("Type inrichting"), cbxSubjectSoort);
  form->addRow(QStringLiteral("Geplande hercontrole"), hercontrole);
  layout->addWidget(gbxGegevens);

  auto* onder = new QHBoxLayout;
  auto* gbxContact = new QGroupBox(QStringLiteral("Contactpersoon"), page);
  auto* contact = new QFormLayout(gbxContact);
  txtAanvrager = NewEdit(gbxContact, "txtAanvrager", 0);
  txtAanvrager->setToolTip(QStringLiteral("Alleen de achternaam, bijvoorbeeld \"Jansen\" of \"de Vries\"."));
  cbxGeslacht = NewCombo(gbxContact, "cbxGeslacht");
  cbxGeslacht->addItems({QStringLiteral("Man"), QStringLiteral("Vrouw"), QStringLiteral("Onbekend")});
  contact->addRow(QStringLiteral("Achternaam"), txtAanvrager);
  contact->addRow(QStringLiteral("Geslacht"), cbxGeslacht);
  auto* gbxPolitie = new QGroupBox(QStringLiteral("Politieteam"), page);
  auto* politie = new QVBoxLayout(gbxPolitie);
  cbxPolitieTeam = NewCombo(gbxPolitie, "cbxPolitieTeam");
  politie->addWidget(cbxPolitieTeam);
  onder->addWidget(gbxContact, 1);
  onder->addWidget(gbxPolitie, 1);
  layout->addLayout(onder);
  layout->addStretch(1);
  // activated is sent only for a choice by the user. Code that changes the team must call
  // cbxPolitieTeamChange or set FPolitieTeamID itself, as SelectPolitieTeamByName and Initialize
  // do.
  connect(cbxPolitieTeam, &QComboBox::activated, this, Guarded([this] { cbxPolitieTeamChange(); }));
  // currentIndexChanged also follows changes made by code, unless signals are blocked as in
  // FillCombo.
  connect(cbxOndernemingsvorm, &QComboBox::currentIndexChanged, this,
          Guarded([this] { cbxOndernemingsvormChange(); }));
}

void TsfmBedrijfInvoer::BuildVergunningPage() {
  auto* layout = new QHBoxLayout(FPaginas[pgVergunning]);
  clbxProcessen = new QListWidget(FPaginas[pgVergunning]);
  clbxProcessen->setObjectName(QStringLiteral("clbxProcessen"));
  sfmVergunningenLijst1 = new TsfmVergunningenLijst(FPaginas[pgVergunning]);
  layout->addWidget(clbxProcessen, 1);
  layout->addWidget(sfmVergunningenLijst1, 2);
}

void TsfmBedrijfInvoer::BuildAdresPage() {
  QWidget* page = FPaginas[pgAdres];
  auto* layout = new QVBoxLayout(page);
  auto* gbxCommunicatie = new QGroupBox(QStringLiteral("Communicatie"), page);
  auto* communicatie = new QFormLayout(gbxCommunicatie);
  txtTelefoonnummer = NewEdit(gbxCommunicatie, "txtTelefoonnummer", 15);
  txtFaxNummer = NewEdit(gbxCommunicatie, "txtFaxNummer", 15);
  txtEmail = NewEdit(gbxCommunicatie, "txtEmail", 80);
  txtWebPagina = NewEdit(gbxCommunicatie, "txtWebPagina", 255);
  txtMobielNummer = NewEdit(gbxCommunicatie, "txtMobielNummer", 15);
  communicatie->addRow(QStringLiteral("Telefoon"), txtTelefoonnummer);
  communicatie->addRow(QStringLiteral("Fax"), txtFaxNummer);
  communicatie->addRow(QStringLiteral("E-mail"), txtEmail);
  communicatie->addRow(QStringLiteral("Website"), txtWebPagina);
  communicatie->addRow(QStringLiteral("Mobiel"), txtMobielNummer);
  layout->addWidget(gbxCommunicatie);

  auto* gbxAdres = new QGroupBox(QStringLiteral("Adres"), page);
  auto* adres = new QVBoxLayout(gbxAdres);
  pgcAdres = new QTabWidget(gbxAdres);
  pgcAdres->setObjectName(QStringLiteral("pgcAdres"));
  adres->addWidget(pgcAdres);
  layout->addWidget(gbxAdres, 1);
  QWidget* adresPages[3];
  // The tab order is that of kAdresTitels; the preferred address is this tab index.
  for (int i = 0; i < 3; ++i) {
    adresPages[i] = new QWidget;
    pgcAdres->addTab(adresPages[i], QString::fromLatin1(kAdresTitels[i]));
  }
  // The business and the postal street row share this layout. Thirty-six average characters set
  // the least width of the street box, so 7 pixels each come to 252; the stretch factors 3, 1 and
  // 1 divide the row's spare room.
  auto straatRegel = [](QWidget* parent, QLineEdit* straat, QPushButton* st, QSpinBox* nummer, QLineEdit* letter) {
    // A long street name keeps its room: a dialog made smaller scrolls.
    straat->setMinimumWidth(straat->fontMetrics().averageCharWidth() * 36);
    auto* regel = new QHBoxLayout;
    regel->addWidget(straat, 3);
    regel->addWidget(st);
    regel->addWidget(new QLabel(QStringLiteral("num"), parent));
    regel->addWidget(nummer, 1);
    regel->addWidget(new QLabel(QStringLiteral("toev."), parent));
    regel->addWidget(letter, 1);
    return regel;
  };
  auto postcodeRegel = [](QLineEdit* cijfer, QLineEdit* letter) {
    auto* regel = new QHBoxLayout;
    regel->addWidget(cijfer);
    regel->addWidget(letter);
    regel->addStretch(1);
    return regel;
  };
  // Business address.
  {
    QWidget* p = adresPages[0];
    auto* form = new QFormLayout(p);
    txtStraatNaam = NewEdit(p, "txtStraatNaam", 50);
    cmdStratenTabel = new QPushButton(QStringLiteral("ST"), p);
    cmdStratenTabel->setObjectName(QStringLiteral("cmdStratenTabel"));
    txtStraatNummer = NewHuisnummer(p, "txtStraatNummer");
    txtStraatLetter = NewEdit(p, "txtStraatLetter", 15);
    txtPostcodeCijfer = NewPostcodeCijfer(p, "txtPostcodeCijfer");
    txtPostcodeLetter = NewPostcodeLetter(p, "txtPostcodeLetter");
    cbxPlaats = NewPlaats(p, "cbxPlaats");
    cbxStadsdeel = NewCombo(p, "cbxStadsdeel");
    txtKadaster = NewEdit(p, "txtKadaster", 80);
    cbxGebied = NewCombo(p, "cbxGebied");
    cbxMonument = new QCheckBox(QStringLiteral("Monument"), p);
    cbxMonument->setObjectName(QStringLiteral("cbxMonument"));
    form->addRow(QStringLiteral("Straat"),
                 straatRegel(p, txtStraatNaam, cmdStratenTabel, txtStraatNummer, txtStraatLetter));
    form->addRow(QStringLiteral("Postcode"), postcodeRegel(txtPostcodeCijfer, txtPostcodeLetter));
    form->addRow(QStringLiteral("Plaats"), cbxPlaats);
    form->addRow(QStringLiteral("Stadsdeel"), cbxStadsdeel);
    form->addRow(QStringLiteral("Kadaster"), txtKadaster);
    form->addRow(QStringLiteral("Gebied"), cbxGebied);
    form->addRow(QString(), cbxMonument);
  }
  // Postal address.
  {
    QWidget* p = adresPages[1];
    auto* form = new QFormLayout(p);
    txtPostStraatNaam = NewEdit(p, "txtPostStraatNaam", 50);
    cmdStratenTabelPost = new QPushButton(QStringLiteral("ST"), p);
    cmdStratenTabelPost->setObjectName(QStringLiteral("cmdStratenTabelPost"));
    txtPostStraatNummer = NewHuisnummer(p, "txtPostStraatNummer");
    txtPostStraatLetter = NewEdit(p, "txtPostStraatLetter", 15);
    txtPostPostcodeCijfer = NewPostcodeCijfer(p, "txtPostPostcodeCijfer");
    txtPostPostCodeLetter = NewPostcodeLetter(p, "txtPostPostCodeLetter");
    cbxPostPlaats = NewPlaats(p, "cbxPostPlaats");
    form->addRow(QStringLiteral("Straat"), straatRegel(p, txtPostStraatNaam, cmdStratenTabelPost,
                                                       txtPostStraatNummer, txtPostStraatLetter));
    form->addRow(QStringLiteral("Postcode"), postcodeRegel(txtPostPostcodeCijfer, txtPostPostCodeLetter));
    form->addRow(QStringLiteral("Plaats"), cbxPostPlaats);
  }
  // Post box.
  {
    QWidget* p = adresPages[2];
    auto* form = new QFormLayout(p);
    txtPostbusNummer = NewEdit(p, "txtPostbusNummer", 14);
    txtPostBPostcodeCijfer = NewPostcodeCijfer(p, "txtPostBPostcodeCijfer");
    txtPostbPostCodeLetter = NewPostcodeLetter(p, "txtPostbPostCodeLetter");
    cbxPostBPlaats = NewPlaats(p, "cbxPostBPlaats");
    form->addRow(QStringLiteral("Postbus"), txtPostbusNummer);
    form->addRow(QStringLiteral("Postcode"), postcodeRegel(txtPostBPostcodeCijfer, txtPostbPostCodeLetter));
    form->addRow(QStringLiteral("Plaats"), cbxPostBPlaats);
  }
  mnuPrefAdres = new QMenu(this);
  mnuPrefAdres->addAction(QStringLiteral("Maak dit adres het favoriete adres"), this,
                          Guarded([this] { mnuPrefAdresClick(); }));
  // The custom policy makes Qt send the position instead of a menu; it is relative to the tab
  // widget and must be mapped to the screen.
  pgcAdres->setContextMenuPolicy(Qt::CustomContextMenu);
  connect(pgcAdres, &QWidget::customContextMenuRequested, this,
          [this](const QPoint& pos) { mnuPrefAdres->popup(pgcAdres->mapToGlobal(pos)); });
  connect(cmdStratenTabel, &QPushButton::clicked, this, Guarded([this] { cmdStratenTabelClick(); }));
  connect(cmdStratenTabelPost, &QPushButton::clicked, this, Guarded([this] { cmdStratenTabelPostClick(); }));
}

void TsfmBedrijfInvoer::BuildTekstPages() {
  {
    auto* layout = new QVBoxLayout(FPaginas[pgBijzonderheden]);
    auto* gbx = new QGroupBox(QStringLiteral("Memo (vrij in te vullen)"), FPaginas[pgBijzonderheden]);
    auto* inner = new QVBoxLayout(gbx);
    memBijzonderheden = new QPlainTextEdit(gbx);
    memBijzonderheden->setObjectName(QStringLiteral("memBijzonderheden"));
    inner->addWidget(memBijzonderheden);
    layout->addWidget(gbx);
  }
  {
    auto* layout = new QVBoxLayout(FPaginas[pgBeschrijving]);
    memBeschrijving = new QPlainTextEdit(FPaginas[pgBeschrijving]);
    memBeschrijving->setObjectName(QStringLiteral("memBeschrijving"));
    memDoelstelling = new QPlainTextEdit(FPaginas[pgBeschrijving]);
    memDoelstelling->setObjectName(QStringLiteral("memDoelstelling"));
    // The columns hold 1024 characters.
    for (QPlainTextEdit* memo : {memBeschrijving, memDoelstelling})
      connect(memo, &QPlainTextEdit::textChanged, memo, [memo] {
        // QPlainTextEdit has no length limit of its own, so the text is cut after each change: 30
        // characters pasted into 1010 make 1040, of which the first 1024 stay. The blocker keeps
        // setPlainText from calling this handler again. setPlainText also puts the cursor at the
        // start and drops the undo history.
        const QString text = memo->toPlainText();
        if (text.size() > 1024) {
          const QSignalBlocker block(memo);
          memo->setPlainText(text.left(1024));
        }
      });
    layout->addWidget(new QLabel(QStringLiteral("Beschrijving (volgens KvK)")));
    layout->addWidget(memBeschrijving);
    layout->addWidget(new QLabel(QStringLiteral("Doelstelling")));
    layout->addWidget(memDoelstelling);
  }
}

void TsfmBedrijfInvoer::BuildWerknemersPage() {
  QWidget* page = FPaginas[pgWerknemers];
  auto* layout = new QHBoxLayout(page);
  auto* links = new QVBoxLayout;
  tvRechtspersonen = new QTreeWidget(page);
  tvRechtspersonen->setObjectName(QStringLiteral("tvRechtspersonen"));
  tvRechtspersonen->setHeaderHidden(true);
  tvRechtspersonen->setContextMenuPolicy(Qt::CustomContextMenu);
  links->addWidget(tvRechtspersonen, 1);
  cmdNieuwRechtspersoon = new QPushButton(QStringLiteral("Nieuw rechtspersoon"), page);
  cmdVerwijderRechtspersoon = new QPushButton(QStringLiteral("Verwijder rechtspersoon"), page);
  cmdPasRechtspersoonAan = new QPushButton(QStringLiteral("Pas rechtspersoon aan"), page);
  for (QPushButton* b : {cmdNieuwRechtspersoon, cmdVerwijderRechtspersoon, cmdPasRechtspersoonAan})
    links->addWidget(b);
  layout->addLayout(links, 1);
  mnuRechtspersonen = new QMenu(this);
  mnuRechtspersonen->addAction(QStringLiteral("Voeg alle personen toe aan hoofbedrijf"), this,
                               Guarded([this] { mnuSearchPersonenClick(); }));
  // A scroll area reports the position in its viewport, so the viewport does the mapping; the
  // tree's own mapping would be off by its frame.
  connect(tvRechtspersonen, &QWidget::customContextMenuRequested, this,
          [this](const QPoint& pos) { mnuRechtspersonen->popup(tvRechtspersonen->viewport()->mapToGlobal(pos)); });
  connect(tvRechtspersonen, &QTreeWidget::currentItemChanged, this, Guarded([this] { tvRechtspersonenChange(); }));
  connect(cmdNieuwRechtspersoon, &QPushButton::clicked, this, Guarded([this] { cmdNieuwRechtspersoonClick(); }));
  connect(cmdPasRechtspersoonAan, &QPushButton::clicked, this, Guarded([this] { cmdPasRechtspersoonAanClick(); }));
  connect(cmdVerwijderRechtspersoon, &QPushButton::clicked, this,
          Guarded([this] { cmdVerwijderRechtspersoonClick(); }));
  sfmWerknemers = PersonenFrameMaker() ? PersonenFrameMaker()(page) : new TPersonenFrameStandIn(page);
  layout->addWidget(sfmWerknemers->Widget(), 2);
}

void TsfmBedrijfInvoer::BuildLokaliteitPage() {
  QWidget* page = FPaginas[pgLokaliteit];
  auto* layout = new QHBoxLayout(page);
  auto* links = new QVBoxLayout;
  lbxLokaliteiten = new QListWidget(page);
  lbxLokaliteiten->setObjectName(QStringLiteral("lbxLokaliteiten"));
  lbxLokaliteiten->setToolTip(QStringLiteral("De lokaliteiten, klik op een lokaliteit om de gegevens te zien"));
  cmdLokaliteitToevoegen = new QPushButton(QStringLiteral("Lokaliteit toevoegen"), page);
  cmdLokaliteitVerwijderen = new QPushButton(QStringLiteral("Lokaliteit verwijderen"), page);
  links->addWidget(lbxLokaliteiten, 1);
  links->addWidget(cmdLokaliteitToevoegen);
  links->addWidget(cmdLokaliteitVerwijderen);
  layout->addLayout(links, 1);
  sfmLokaliteit1 = new TsfmLokaliteit(page);
  auto* rechts = new QVBoxLayout;
  rechts->addWidget(sfmLokaliteit1);
  rechts->addStretch(1);
  layout->addLayout(rechts, 2);
  connect(cmdLokaliteitToevoegen, &QPushButton::clicked, this, Guarded([this] { cmdLokaliteitToevoegenClick(); }));
  connect(cmdLokaliteitVerwijderen, &QPushButton::clicked, this,
          Guarded([this] { cmdLokaliteitVerwijderenClick(); }));
  // itemClicked is not sent when code selects a row, so PageControlChange calls
  // lbxLokaliteitenClick itself after choosing one.
  connect(lbxLokaliteiten, &QListWidget::itemClicked, this, Guarded([this] { lbxLokaliteitenClick(); }));
}

void TsfmBedrijfInvoer::BuildTerrasPage() {
  QWidget* page = FPaginas[pgTerras];
  auto* outer = new QVBoxLayout(page);
  auto* boven = new QHBoxLayout;
  auto* links = new QVBoxLayout;
  lbxTerassen = new QListWidget(page);
  lbxTerassen->setObjectName(QStringLiteral("lbxTerassen"));
  lbxTerassen->setToolTip(QStringLiteral("De terrassen, klik op een teras om de gegevens te zien"));
  cmdTerrasAdd = new QPushButton(QStringLiteral("Terras toevoegen"), page);
  cmdTerrasDelete = new QPushButton(QStringLiteral("Terras verwijderen"), page);
  links->addWidget(lbxTerassen, 1);
  links->addWidget(cmdTerrasAdd);
  links->addWidget(cmdTerrasDelete);
  boven->addLayout(links, 1);
  sfmTerras1 = new TsfmTerras(page);
  boven->addWidget(sfmTerras1, 3);
  outer->addLayout(boven);
  gbxTerrasOpeningstijden = new QGroupBox(QStringLiteral("Openingstijden terras"), page);
  auto* uren = new QVBoxLayout(gbxTerrasOpeningstijden);
  // The seven rows are only created here. Which day each shows is set by Initialize, which gives
  // these rows and the company's hours the same order.
  for (int k = 0; k < 7; ++k) {
    sfmTerrasOpeningsTijden[k] = new TsfmOpeningsTijden(gbxTerrasOpeningstijden);
    sfmTerrasOpeningsTijden[k]->setObjectName(QStringLiteral("sfmTerrasOpeningsTijden%1").arg(k + 1));
    uren->addWidget(sfmTerrasOpeningsTijden[k]);
  }
  outer->addWidget(gbxTerrasOpeningstijden);
  outer->addStretch(1);
  connect(cmdTerrasAdd, &QPushButton::clicked, this, Guarded([this] { cmdTerrasAddClick(); }));
  connect(cmdTerrasDelete, &QPushButton::clicked, this, Guarded([this] { cmdTerrasDeleteClick(); }));
  connect(lbxTerassen, &QListWidget::itemClicked, this, Guarded([this] { lbxTerassenClick(); }));
}

void TsfmBedrijfInvoer::BuildOpeningstijdenPage() {
  auto* layout = new QVBoxLayout(FPaginas[pgOpeningstijden]);
  auto* gbx = new QGroupBox(QStringLiteral("Openingstijden van het bedrijf"), FPaginas[pgOpeningstijden]);
  auto* inner = new QVBoxLayout(gbx);
  for (int k = 0; k < 7; ++k) {
    sfmOpeningsTijden[k] = new TsfmOpeningsTijden(gbx);
    sfmOpeningsTijden[k]->setObjectName(QStringLiteral("sfmOpeningsTijden%1").arg(k + 1));
    inner->addWidget(sfmOpeningsTijden[k]);
  }
  layout->addWidget(gbx);
  layout->addStretch(1);
}

void TsfmBedrijfInvoer::BuildSchenktijdenPage() {
  QWidget* page = FPaginas[pgSchenktijden];
  auto* layout = new QVBoxLayout(page);
  auto* gbxType = new QGroupBox(QStringLiteral("Type schenktijden"), page);
  auto* type = new QHBoxLayout(gbxType);
  rbVasteSchenktijden = new QRadioButton(QStringLiteral("Vaste schenktijden"), gbxType);
  rbVasteSchenktijden->setObjectName(QStringLiteral("rbVasteSchenktijden"));
  rbSchenktijdenRondActiviteiten = new QRadioButton(QStringLiteral("Schenktijden rond activiteiten"), gbxType);
  rbSchenktijdenRondActiviteiten->setObjectName(QStringLiteral("rbSchenktijdenRondActiviteiten"));
  // Two radio buttons under one parent exclude each other. Checking this one by code sends no
  // clicked, so UpdateUISchenktijden is not run while the page is still being built.
  rbVasteSchenktijden->setChecked(true);
  type->addWidget(rbVasteSchenktijden);
  type->addWidget(rbSchenktijdenRondActiviteiten);
  layout->addWidget(gbxType);
  gbxVasteSchenktijden = new QGroupBox(QStringLiteral("Vaste schenktijden"), page);
  auto* vast = new QVBoxLayout(gbxVasteSchenktijden);
  for (int k = 0; k < 7; ++k) {
    sfmSchenktijden[k] = new TsfmSchenktijden(gbxVasteSchenktijden);
    sfmSchenktijden[k]->setObjectName(QStringLiteral("sfmSchenktijden%1").arg(k + 1));
    vast->addWidget(sfmSchenktijden[k]);
  }
  layout->addWidget(gbxVasteSchenktijden);
  gbxRondActiviteiten = new QGroupBox(QStringLiteral("Schenktijden rond activiteiten"), page);
  auto* rond = new QHBoxLayout(gbxRondActiviteiten);
  txtVanVoor = NewEdit(gbxRondActiviteiten, "txtVanVoor", 40);
  txtTotNa = NewEdit(gbxRondActiviteiten, "txtTotNa", 40);
  const QString hint = QStringLiteral("Aantal uren in woorden, bijvoorbeeld \"tweeëneenhalf\", max. 40 karakters.");
  txtVanVoor->setToolTip(hint);
  txtTotNa->setToolTip(hint);
  rond->addWidget(new QLabel(QStringLiteral("Van"), gbxRondActiviteiten));
  rond->addWidget(txtVanVoor);
  rond->addWidget(new QLabel(QStringLiteral("uur voor, tijdens en tot"), gbxRondActiviteiten));
  rond->addWidget(txtTotNa);
  rond->addWidget(new QLabel(QStringLiteral("uur na de hoofdactiviteit."), gbxRondActiviteiten));
  layout->addWidget(gbxRondActiviteiten);
  layout->addStretch(1);
  connect(rbVasteSchenktijden, &QRadioButton::clicked, this, Guarded([this] { UpdateUISchenktijden(); }));
  connect(rbSchenktijdenRondActiviteiten, &QRadioButton::clicked, this, Guarded([this] { UpdateUISchenktijden(); }));
}

void TsfmBedrijfInvoer::BuildOverigePages() {
  {
    auto* layout = new QVBoxLayout(FPaginas[pgAutomaten]);
    gbxAutomaten = new QGroupBox(QStringLiteral("Automaten"), FPaginas[pgAutomaten]);
    gbxAutomaten->setObjectName(QStringLiteral("gbxAutomaten"));
    auto* inner = new QVBoxLayout(gbxAutomaten);
    inner->setSpacing(2);
    // Each line gets its own object name and its rank as caption, "1e" to "6e", in place of "Aan".
    // There is room for six machines.
    for (int k = 0; k < 6; ++k) {
      sfmAutomaten[k] = new TsfmAutomaat(gbxAutomaten);
      sfmAutomaten[k]->setObjectName(QStringLiteral("sfmAutomaat%1").arg(k + 1));
      sfmAutomaten[k]->cbxAanUit->setText(QStringLiteral("%1e").arg(k + 1));
      inner->addWidget(sfmAutomaten[k]);
    }
    layout->addWidget(gbxAutomaten);
    layout->addStretch(1);
  }
  {
    auto* layout = new QVBoxLayout(FPaginas[pgExtraInfo]);
    sfmEditListExtraInfo1 = new TsfmEditListExtraInfo(FPaginas[pgExtraInfo]);
    layout->addWidget(sfmEditListExtraInfo1);
  }
  {
    auto* layout = new QVBoxLayout(FPaginas[pgPandeigenaar]);
    sfmPandeigenaar1 = new TsfmPandeigenaar(FPaginas[pgPandeigenaar]);
    layout->addWidget(sfmPandeigenaar1);
  }
}

// --- life ----------------------------------------------------------------------------------

void TsfmBedrijfInvoer::ControleerPaginaRechten() const {
  // Passes the rights by page index, as Initialize read them; before that they are all Geen. The
  // prefix "ba" plus the index forms the code of a page.
  ControleerPaginaCodes(QStringLiteral("ba"), QList<TToegang>(FRechten.begin(), FRechten.end()));
}

void TsfmBedrijfInvoer::ControleerEenPaginaRecht() { ControleerEenPaginaCode(QStringLiteral("ba"), kAantalPaginas); }

// Prepares the frame for one company and returns true when the user may change at least one page.
// FSubjectID, FBedrijfID and FHuidigGebied must be set beforehand, as the queries and settings
// below use them. The rights are read before the sub-frames are initialised, because several of
// these receive their view-only state from them.
bool TsfmBedrijfInvoer::Initialize() {
  GlobalLog->AddLog(ltDebug, QStringLiteral("TsfmBedrijfInvoer.Initialize"));
  // Undoes the DisableAllControls of an earlier run; without it a page that was view-only then
  // would stay disabled now, even with more rights.
  EnableAllControls(PageControl);
  // Finalize deletes and nulls both lists, so they are made anew after it and kept when Initialize
  // runs twice in a row.
  if (!FTerrasList) FTerrasList = new QList<TTerrasItem>;
  if (!FPolitieTeamIDList) FPolitieTeamIDList = new TIntegerList;
  for (int i = 0; i < kAantalPaginas; ++i)
    FRechten[i] = ToegangVan(modDataParent->GebruikerHasCode(QStringLiteral("ba") + QString::number(i)));

  const bool stratenTabel = TmodZavIniFile::InstellingIsJa(QStringLiteral("koppeling_stratentabel"), FHuidigGebied);
  cmdStratenTabel->setVisible(stratenTabel);
  cmdStratenTabelPost->setVisible(stratenTabel);
  chkHerControle->setChecked(TmodZavIniFile::InstellingIsJa(QStringLiteral("signaleer_hercontrole"), FHuidigGebied));
  dtpKvKInschrijfdatum->setDate(DateTimeToQDate(Date()));
  dtpKvKInschrijfdatum->setEnabled(true);

  // Premises.
  lbxLokaliteiten->clear();
  sfmLokaliteit1->OnChangeBeschrijving = [this](QObject*) { LokaliteitBeschrijvingChanged(); };
  // The company's hours, Monday to Sunday from the top.
  static const int kNummers[7] = {2, 3, 4, 5, 6, 7, 1};
  for (int k = 0; k < 7; ++k) {
    TsfmOpeningsTijden* bedrijf = sfmOpeningsTijden[k];
    bedrijf->SetIsTerras(false);
    bedrijf->SetNummer(kNummers[k]);
    bedrijf->Initialize(FRechten[pgOpeningstijden] == TToegang::Zien);
    bedrijf->SetChecked(false);
    TsfmOpeningsTijden* terras = sfmTerrasOpeningsTijden[k];
    terras->SetIsTerras(true);
    terras->SetNummer(kNummers[k]);
    terras->Initialize(FRechten[pgTerras] == TToegang::Zien);
    terras->SetChecked(false);
    TsfmSchenktijden* schenk = sfmSchenktijden[k];
    schenk->SetNummer(kNummers[k]);
    schenk->Initialize(FRechten[pgSchenktijden] == TToegang::Zien);
    schenk->SetChecked(false);
  }
  sfmTerras1->SetNummer(1);
  sfmTerras1->OnChangeBeschrijving = [this](QObject*) { RelabelTerrassen(); };
  sfmLokaliteit1->Initialize(FHuidigGebied);
  // The handler ignores which line sent it and reloads the operators of all six, so a new operator
  // appears in each of them.
  for (TsfmAutomaat* automaat : sfmAutomaten)
    automaat->Initialize(gbxAutomaten->contentsRect().width(), FRechten[pgAutomaten] == TToegang::Zien,
                         [this](QObject*) { ExploitantChanged(); });
  sfmVergunningenLijst1->SetIsInkijk(FRechten[pgVergunning] == TToegang::Zien);
  sfmVergunningenLijst1->SetRechtCode(QStringLiteral("ba") + QString::number(pgVergunning));
  sfmVergunningenLijst1->SetSubjectID(FSubjectID);
  sfmVergunningenLijst1->SetHuidigGebied(FHuidigGebied);
  sfmVergunningenLijst1->Initialize();
  sfmEditListExtraInfo1->SetSubjectID(FSubjectID);
  sfmEditListExtraInfo1->Initialize(FRechten[pgExtraInfo] == TToegang::Zien);

  memBijzonderheden->clear();
  LoadSubjectSoort();
  TStringObjectList list;
  modData->GetOndernemingsVormList(list);
  FillCombo(cbxOndernemingsvorm, list);
  modData->GetOndernemingsTypeList(list);
  FillCombo(cbxOndernemingsType, list);
  modData->GetRechtsVormList(list);
  FillCombo(cbxRechtsvorm, list);
  LoadPolitieTeams();
  // FCurrentPolitieTeamID holds the team as loaded, FPolitieTeamID follows the box. With no team
  // both are -1, which stands at row 0 of the id list, the empty line. A team missing from the
  // list also shows that line.
  FCurrentPolitieTeamID = GetPolitieTeamID();
  FPolitieTeamID = FCurrentPolitieTeamID;
  cbxPolitieTeam->setCurrentIndex(std::max(0, FPolitieTeamIDList->IndexOf(FPolitieTeamID)));
  // The cast holds because BuildAdresPage makes these three with NewPlaats. They are emptied
  // without reading the places, which waits until the box is used.
  for (QComboBox* plaats : {cbxPlaats, cbxPostPlaats, cbxPostBPlaats}) static_cast<TPlaatsBox*>(plaats)->Leeg();
  modDataParent->GetStadsdelen(list, true);
  FillCombo(cbxStadsdeel, list);
  modDataParent->GetGebieden(list, false);
  FillCombo(cbxGebied, list);

  // Property owners.
  FPandeigenaarsGeladen = false;
  const TToegang pandRecht = FRechten[pgPandeigenaar];
  for (QPushButton* b : {sfmPandeigenaar1->cmdAddPandeigenaar, sfmPandeigenaar1->cmdAltPandeigenaar,
                         sfmPandeigenaar1->cmdDelPandeigenaar})
    b->setEnabled(pandRecht != TToegang::Zien);
  if (cbxGebied->count() > 0) cbxGebied->setCurrentIndex(0);
  UpdateStatusButtons();

  bool result = false;
  // Geen hides the tab and disables the page, Zien keeps it visible with its controls disabled,
  // and Wijzigen leaves it open and makes the result true. This comes after the sub-frames and
  // lists are set up, so that enabling done there does not undo it.
  for (int i = 0; i < kAantalPaginas; ++i) {
    PageControl->setTabVisible(i, FRechten[i] != TToegang::Geen);
    FPaginas[i]->setEnabled(FRechten[i] != TToegang::Geen);
    if (FRechten[i] == TToegang::Zien) DisableAllControls(FPaginas[i]);
    if (FRechten[i] == TToegang::Wijzigen) result = true;
  }
  clbxProcessen->setEnabled(FRechten[pgVergunning] == TToegang::Wijzigen);
  FPersonenisinkijk = FRechten[pgWerknemers] == TToegang::Zien;
  PageControl->setTabText(pgExtraInfo, modZavIniFile && modZavIniFile->UserSetting().Evenementen()
                                           ? QStringLiteral("Evenementen")
                                           : QStringLiteral("Extra Info"));

  // The KvK page, else the next one the user may see.
  int start = pgKvK;
  while (start < pgExtraInfo && !IsPaginaZichtbaar(start)) ++start;
  // The search starts at the KvK page, so the status page is passed over even when visible. If KvK
  // is hidden and Vergunningen is not, the screen opens on Vergunningen; with no visible page
  // before it the search ends at Extra Info.
  SetActivePage(start);
  pgcAdres->setCurrentIndex(0);
  // isVisible is false while the dialog is not on screen yet; the focus then stays where Qt puts
  // it.
  if (txtNaam->isVisible() && txtNaam->isEnabled()) txtNaam->setFocus();
  return result;
}

void TsfmBedrijfInvoer::Finalize() {
  GlobalLog->AddLog(ltDebug, QStringLiteral("TsfmBedrijfInvoer.Finalize"));
  // The callbacks go first, so that clearing the terraces and closing the sub-frames cannot call
  // back into lists that are being released.
  sfmTerras1->OnChangeBeschrijving = nullptr;
  sfmLokaliteit1->OnChangeBeschrijving = nullptr;
  if (FTerrasList) {
    // The terraces are cleared before the list goes, because deleting the list frees just its
    // pointers. Setting it to null lets Initialize make a new list and keeps the destructor from
    // freeing it twice.
    ClearTerrasList();
    delete FTerrasList;
    FTerrasList = nullptr;
  }
  sfmLokaliteit1->Finalize();
  for (TsfmAutomaat* automaat : sfmAutomaten) automaat->Finalize();
  sfmVergunningenLijst1->Finalize();
  sfmEditListExtraInfo1->Finalize();
  sfmWerknemers->Finalize();
  delete FPolitieTeamIDList;
  FPolitieTeamIDList = nullptr;
}

// Each line keeps its own chosen operator, as ReloadExploitant looks it up again in the new list.
void TsfmBedrijfInvoer::ExploitantChanged() {
  for (TsfmAutomaat* automaat : sfmAutomaten) automaat->ReloadExploitant();
}

// --- navigation ----------------------------------------------------------------------------

bool TsfmBedrijfInvoer::IsPaginaZichtbaar(int Pagina) const { return PageControl->isTabVisible(Pagina); }

int TsfmBedrijfInvoer::ActivePage() const { return PageControl->currentIndex(); }

// Switches without sending currentChanged, so PageControlChange does not run. StepForward and
// StepBack call it themselves, and it thus runs exactly once per step, also when the page stays
// the same.
void TsfmBedrijfInvoer::SetActivePage(int Pagina) {
  const QSignalBlocker block(PageControl);
  PageControl->setCurrentIndex(Pagina);
}

// Skips hidden pages: with 4 and 5 hidden, a step from 3 lands on 6. When no later page is visible
// the loop ends on the last index, which is then hidden, and the current page stays.
void TsfmBedrijfInvoer::StepForward() {
  int pagina = ActivePage();
  while (pagina < kAantalPaginas - 1) {
    ++pagina;
    if (IsPaginaZichtbaar(pagina)) break;
  }
  if (IsPaginaZichtbaar(pagina)) SetActivePage(pagina);
  PageControlChange();
}

// The mirror of StepForward: the search ends at index 0, and if that page is hidden too the
// current one stays.
void TsfmBedrijfInvoer::StepBack() {
  int pagina = ActivePage();
  while (pagina > 0) {
    --pagina;
    if (IsPaginaZichtbaar(pagina)) break;
  }
  if (IsPaginaZichtbaar(pagina)) SetActivePage(pagina);
  PageControlChange();
}

// True when no visible page comes before the current one, which is also when StepBack has nowhere
// to go.
bool TsfmBedrijfInvoer::IsFirstScreen() const {
  for (int i = 0; i < ActivePage(); ++i)
    if (IsPaginaZichtbaar(i)) return false;
  return true;
}

bool TsfmBedrijfInvoer::IsLastScreen() const {
  for (int i = ActivePage() + 1; i < kAantalPaginas; ++i)
    if (IsPaginaZichtbaar(i)) return false;
  return true;
}

// Does the work that a page needs when it is opened; StepForward, StepBack and a click on another
// tab all end here. The owner is told last, when the page has been prepared.
void TsfmBedrijfInvoer::PageControlChange() {
  switch (ActivePage()) {
    case pgWerknemers:
      PrepareWerknemers();
      break;
    case pgTerras:
      sfmTerras1->Initialize();
      // A first row is chosen only if there is none yet, so coming back keeps the selected
      // terrace. The click handler is called either way, since selecting a row by code sends no
      // itemClicked.
      if (lbxTerassen->currentRow() < 0 && lbxTerassen->count() > 0) lbxTerassen->setCurrentRow(0);
      lbxTerassenClick();
      break;
    case pgPandeigenaar:
      // Read once per show: a second visit keeps what the user changed.
      if (!FPandeigenaarsGeladen) sfmPandeigenaar1->UpdateUI(FBedrijfID);
      // Initialize lowers this flag again, so the owners are read anew for the next company.
      FPandeigenaarsGeladen = true;
      break;
    case pgLokaliteit:
      if (lbxLokaliteiten->currentRow() < 0 && lbxLokaliteiten->count() > 0) lbxLokaliteiten->setCurrentRow(0);
      lbxLokaliteitenClick();
      break;
    default:
      break;
  }
  if (OnPageControlChanged) OnPageControlChanged(this);
}

// --- company data --------------------------------------------------------------------------

namespace {
// No selection gives 0; otherwise the id is the item data that FillCombo stored.
int SelectedId(const QComboBox* Box) { return Box->currentIndex() < 0 ? 0 : Box->currentData().toInt(); }
}  // namespace

int TsfmBedrijfInvoer::OndernemingsvormID() const { return SelectedId(cbxOndernemingsvorm); }
int TsfmBedrijfInvoer::RechtsvormID() const { return SelectedId(cbxRechtsvorm); }

void TsfmBedrijfInvoer::cbxOndernemingsvormChange() { UpdateUISchenktijden(); }

void TsfmBedrijfInvoer::LoadSubjectSoort() {
  TStringObjectList list;
  modDataParent->GetSubjectSoortList(list);
  FillCombo(cbxSubjectSoort, list);
  const int soort = ZavDatabase->GetInteger(
      Fmt(QStringLiteral("select subjectsoortnr from subject where subjectid = %d"), FSubjectID), -1);
  // After FillCombo the first type is selected, so the subject's own type has to be set
  // explicitly.
  cbxSubjectSoort->setCurrentIndex(list.IndexOfObject(soort));
}

// Box and id list are filled in step, so row n of the box belongs to entry n of
// FPolitieTeamIDList. Row 0 is empty with id -1, for no team; the first team found is row 1.
// Initialize must have created the id list.
void TsfmBedrijfInvoer::LoadPolitieTeams() {
  const QSignalBlocker block(cbxPolitieTeam);
  cbxPolitieTeam->clear();
  FPolitieTeamIDList->Clear();
  cbxPolitieTeam->addItem(QString());
  FPolitieTeamIDList->Add(-1);
  TDataSetPtr q = ZavDatabase->OpenQuery(QStringLiteral("SELECT * FROM INSTANTIE WHERE TYPEINST=1"));
  for (; !q->Eof(); q->Next()) {
    cbxPolitieTeam->addItem(FieldText(*q, QStringLiteral("REGIO")));
    FPolitieTeamIDList->Add(FieldIntDef(*q, QStringLiteral("INSTANTIEID"), -1));
  }
}

// Gives -1 when no police team is linked to the company, the same id that LoadPolitieTeams gives
// its empty line.
int TsfmBedrijfInvoer::GetPolitieTeamID() {
  return ZavDatabase->GetInteger(
      Fmt(QStringLiteral("SELECT * FROM INSTANTIE WHERE INSTANTIEID IN (SELECT INSTANTIENR FROM BEDRIJF_INST WHERE "
                         "BEDRIJFNR=%d AND TYPEINST=1)"),
          FBedrijfID),
      -1);
}

// Turns the selected row into an id; a row outside the id list counts as no team.
// FCurrentPolitieTeamID is left as loaded.
void TsfmBedrijfInvoer::cbxPolitieTeamChange() {
  const int regel = cbxPolitieTeam->currentIndex();
  FPolitieTeamID = regel >= 0 && regel < FPolitieTeamIDList->Count() ? FPolitieTeamIDList->GetInteger(regel) : -1;
}

// Takes the first team whose name equals Naam, apart from upper and lower case, and leaves the
// choice alone when there is none. An empty Naam matches row 0 and so selects no team.
void TsfmBedrijfInvoer::SelectPolitieTeamByName(const QString& Naam) {
  for (int i = 0; i < cbxPolitieTeam->count(); ++i)
    if (cbxPolitieTeam->itemText(i).compare(Naam, Qt::CaseInsensitive) == 0) {
      cbxPolitieTeam->setCurrentIndex(i);
      // setCurrentIndex does not send activated, so the id is updated by hand.
      cbxPolitieTeamChange();
      return;
    }
}

// IsInAanvraag answers -1 when the subject is not in an application. The first button is thus
// available outside an application and the other two inside one; for a new company all three are
// off, whatever the answer.
void TsfmBedrijfInvoer::UpdateStatusButtons() {
  const bool inAanvraag = modDataParent->IsInAanvraag(FSubjectID, true) != -1;
  cmdAanvraagGegevens->setEnabled(!inAanvraag && !FNewBedrijf);
  cmdAanvraagInfoBevestigen->setEnabled(inAanvraag && !FNewBedrijf);
  cmdAanvraagInfoVerwijderen->setEnabled(inAanvraag && !FNewBedrijf);
}

// The question comes first; the event runs only after yes, and a missing handler is skipped. The
// actual work is left to the owner that set the event.
void TsfmBedrijfInvoer::StatusActie(const QString& Vraag, const TNotifyEvent& Event) {
  if (MessageDlg(Vraag, mtConfirmation, MsgButtons({mbYes, mbNo})) == mrYes && Event) Event(this);
}

void TsfmBedrijfInvoer::cmdAanvraagGegevensClick() {
  StatusActie(QStringLiteral("Weet u zeker dat u de huidige gegevens wilt opslaan als huidige gegevens, om verder te "
                             "gaan met de aanvraaggegevens?"),
              OnAanvraagGegevensClick);
}

void TsfmBedrijfInvoer::cmdAanvraagInfoBevestigenClick() {
  StatusActie(QStringLiteral("Weet u zeker dat u de huidige gegevens wilt opslaan als huidige gegevens?"),
              OnAanvraagInfoBevestigenClick);
}

void TsfmBedrijfInvoer::cmdAanvraagInfoVerwijderenClick() {
  StatusActie(QStringLiteral("Weet u zeker dat u de huidige aanvraaggegevens wilt verwijderen?"),
              OnAanvraagInfoVerwijderenClick);
}

// --- addresses -----------------------------------------------------------------------------

void TsfmBedrijfInvoer::SetPrefAdres(int Value) {
  // This changes only the screen; mnuPrefAdresClick is the one that writes the choice to BEDRIJF.
  FPrefAdres = Value;
  UpdatePrefAdresTabs();
}

void TsfmBedrijfInvoer::UpdatePrefAdresTabs() {
  // All titles are reset first, otherwise the star of the previous choice would remain. A value
  // outside 0 to 2 then leaves no star and the current tab; 1 opens the second tab and shows
  // "Postadres *".
  for (int i = 0; i < 3; ++i) pgcAdres->setTabText(i, QString::fromLatin1(kAdresTitels[i]));
  if (FPrefAdres < 0 || FPrefAdres > 2) return;
  pgcAdres->setCurrentIndex(FPrefAdres);
  pgcAdres->setTabText(FPrefAdres, QString::fromLatin1(kAdresTitels[FPrefAdres]) + QStringLiteral(" *"));
}

void TsfmBedrijfInvoer::mnuPrefAdresClick() {
  // The choice applies to the tab that is open, not to the one under the mouse. The statement is
  // executed at once, without waiting for the rest of the screen to be saved.
  FPrefAdres = pgcAdres->currentIndex();
  ZavDatabase->ExecuteSQLStatement(
      Fmt(QStringLiteral("UPDATE BEDRIJF SET PREF_ADRES = %d WHERE BEDRIJFID = %d"), FPrefAdres, FBedrijfID));
  UpdatePrefAdresTabs();
}

namespace {

// The input fields of one address, borrowed from the frame. Callers fill it by position and four
// members share the type QLineEdit, so a changed member order could still compile and put texts in
// the wrong boxes.
struct TAdresVelden {
  QLineEdit* Straat;
  QSpinBox* Nummer;
  QLineEdit* Toevoeging;
  QLineEdit* PostcodeCijfer;
  QLineEdit* PostcodeLetter;
  QComboBox* Plaats;
};

// Shows the street table on the street typed; true when an address was
// chosen, which then fills the fields.
bool ZoekInStratenTabel(QWidget* Owner, const TAdresVelden& Velden, const std::function<void(TfrmStratenTabel&)>& Meer) {
  TfrmStratenTabel tabel(Owner);
  PlaceAtMouse(&tabel);
  // Only a result of 1 fills the fields; after another result they stay as they were.
  if (tabel.FindStraat(Velden.Straat->text()) != 1) return false;
  Velden.Straat->setText(tabel.StraatNaam());
  Velden.Nummer->setValue(tabel.Huisnummer());
  Velden.Toevoeging->setText(tabel.Toevoeging());
  QString cijfers, letters, postcode;
  // The table gives the postcode as one text, while the screen has a box for the digits and one
  // for the letters.
  NormalizePostcodeString(tabel.Postcode(), cijfers, letters, postcode, false, false);
  Velden.PostcodeCijfer->setText(cijfers);
  Velden.PostcodeLetter->setText(letters);
  // The place is set as free text, so it need not be in the box's list, which may not have been
  // read yet.
  Velden.Plaats->setEditText(tabel.Woonplaats());
  // Meer runs while the dialog still exists, so it can read further values from it; an empty
  // function is skipped.
  if (Meer) Meer(tabel);
  return true;
}

}  // namespace

void TsfmBedrijfInvoer::cmdStratenTabelClick() {
  ZoekInStratenTabel(this,
                     {txtStraatNaam, txtStraatNummer, txtStraatLetter, txtPostcodeCijfer, txtPostcodeLetter, cbxPlaats},
                     [this](TfrmStratenTabel& tabel) {
                       // The district list starts with an empty line, so the
                       // 1-based position is the list index.
                       const int wijk = modDataParent->GetItemIndexOfWijk(tabel.WijkCode());
                       // A position past the end selects nothing: with five districts the box has
                       // rows 0 to 5, so 5 is the last district and 6 becomes -1.
                       cbxStadsdeel->setCurrentIndex(wijk < cbxStadsdeel->count() ? wijk : -1);
                       // The police team is looked up under the district's name; a district
                       // without a team of that name leaves the team as it was.
                       SelectPolitieTeamByName(tabel.Wijk());
                     });
}

// The postal tab has no district or police team to fill, so there is no extra step.
void TsfmBedrijfInvoer::cmdStratenTabelPostClick() {
  ZoekInStratenTabel(this,
                     {txtPostStraatNaam, txtPostStraatNummer, txtPostStraatLetter, txtPostPostcodeCijfer,
                      txtPostPostCodeLetter, cbxPostPlaats},
                     nullptr);
}

// Maps the id of a legal form to a set of person types. Ids that share a group of case labels
// share one set: 2 and 3 are the only ones with tpOndernemer, and 4 and 5 lack the tpVrijwilliger
// that 7, 8 and 10 have. An id not listed, among them the 0 that RechtsvormID gives for no choice,
// takes the default set.
TTypePersonen TsfmBedrijfInvoer::TypePersonenVoorRechtsvorm(int Rechtsvorm) {
  switch (Rechtsvorm) {
    case 2:
    case 3:
      return {tpOndernemer, tpLeidinggevende, tpNOLeidinggevende};
    case 4:
    case 5:
      return {tpBestuurder, tpBestuurderGL, tpLeidinggevende, tpNOLeidinggevende};
    case 6:
    case 9:
      return {tpBestuurder, tpLeidinggevende, tpNOLeidinggevende};
    case 7:
    case 8:
    case 10:
      return {tpBestuurder, tpBestuurderGL, tpLeidinggevende, tpNOLeidinggevende, tpVrijwilliger};
    default:
      return {tpLeidinggevende, tpNOLeidinggevende, tpVrijwilliger};
  }
}
