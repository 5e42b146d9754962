/*
 * Shows and stores one person subject on tab pages: name, addresses, permits, memo, involved
 * persons and extra info. Append first commits a nearly empty SUBJECT and SUBPERSOON row, Edit
 * loads existing ones; both then run through Toon, which keeps the dialog's work in one savepoint
 * unit, FEigenWerk. Opslaan writes the fields and commits that unit; another way of closing rolls
 * it back, after which the rows of a new person are deleted. A register lookup by BSN can fill the
 * fields, or turn a new entry into a change of the person who already has that BSN.
 */
#include "uEditSubPersoon.h"

#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QCursor>
#include <QDateEdit>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QScreen>
#include <QShowEvent>
#include <QSpinBox>
#include <QTabBar>
#include <QTabWidget>
#include <QVBoxLayout>

#include "dmData.h"
#include "dmDataParent.h"
#include "dmZAVIniFile.h"
#include "fmEditListExtraInfo.h"
#include "fmPersoon.h"
#include "fmPersoonInfo.h"
#include "fmVergunningenLijst.h"
#include "QvIntlist.h"
#include "qvdblib.h"
#include "uActieRechten.h"
#include "qvlib.h"
#include "qvlibWindows.h"
#include "qvxmllib.h"
#include "uCaseWidgets.h"
#include "uCouplingServices.h"
#include "uFbBaseDatabase.h"
#include "uLog.h"
#include "uNotify.h"
#include "uRegisterPersoon.h"
#include "uSavepointGuard.h"
#include "uScreenFit.h"
#include "uShellServices.h"
#include "uStratenTabel.h"
#include "uStringObjectList.h"
#include "uXmlDom.h"
#include "uZavDatabase.h"
#include "uZavUtil.h"

// The one dialog that the functions of RegisterEditSubPersoon work on; it must exist before one of
// them is called. It is used again for each person, so Append and Edit reset what an earlier
// showing left.
TfrmEditSubPersoon* frmEditSubPersoon = nullptr;

// The permit kinds the dialog can offer, each with its product type. VulLijsten shows them in this
// order and leaves out those without a starting edge.
const TSubPersoonProcesSoort kSubPersoonProcesSoorten[6] = {
    {"Bezwaar en beroep", 33},       {"Evenementen", 22},          {"Extra module APV", 20},
    {"Extra module handhaving", 19}, {"Overige vergunningen", 29}, {"Tapontheffing", 9},
};

namespace {

// KrijgPersoonInformatie compares the lookup's error with this text and shows nothing when they
// are equal. One changed letter here or in the message makes it appear as an ordinary error.
const QString kGeenAfnemerindicatie =
    QStringLiteral("Persoon moet uit GBA-V opgehaald worden, maar heeft al een afnemerindicatie.");
// VulLijsten stores each permit line's product type under this role, and Opslaan reads it back
// from there.
constexpr int kProduktTypeRole = Qt::UserRole;

using casewidgets::Box;
using casewidgets::InstellingJa;
using casewidgets::Knop;
using casewidgets::Veld;

// Starts at 0 because 0 stands for "no house number": SchrijfSubPersoon stores it as null. Values
// read from the database or the register are raised to 0 before they are set.
QSpinBox* Nummer(QWidget* Parent, const char* Name) {
  auto* spin = new QSpinBox(Parent);
  spin->setObjectName(QLatin1String(Name));
  spin->setRange(0, 999999);
  return spin;
}

// First name, prefix and surname, the empty ones left out.
QString VolledigeNaam(const QString& Voornaam, const QString& Tussenvoegsel, const QString& Achternaam) {
  // Leaving out the empty parts prevents double spaces: "A", "" and "B" give "A B". Three empty
  // parts give an empty name, as for a person that Append has just made.
  QStringList delen;
  for (const QString& deel : {Voornaam, Tussenvoegsel, Achternaam})
    if (!deel.trimmed().isEmpty()) delen << deel.trimmed();
  return delen.join(QLatin1Char(' '));
}

// Each line carries its item's Object as data, which GekozenID turns back into the id to store.
void Vul(QComboBox* Box, const TStringObjectList& List) {
  Box->clear();
  for (const auto& item : List) Box->addItem(item.Text, item.Object);
}

// The id of the selected line; "NULL" without a selection.
QString GekozenID(const QComboBox* Box) {
  // The result goes into the SQL without quotes, so that "NULL" is the keyword there and not a
  // text.
  return Box->currentIndex() < 0 ? QStringLiteral("NULL") : QString::number(Box->currentData().toInt());
}

// The input controls of a page, switched on and off by the page rights.
QList<QWidget*> InvoerVan(QWidget* Pagina) {
  // The search also goes into nested pages and frames, such as the address tabs. Labels and tab
  // widgets are left out, so the tabs of a page that may only be viewed can still be turned.
  QList<QWidget*> result;
  for (QWidget* w : Pagina->findChildren<QWidget*>())
    if (qobject_cast<QLineEdit*>(w) || qobject_cast<QComboBox*>(w) || qobject_cast<QSpinBox*>(w) ||
        qobject_cast<QCheckBox*>(w) || qobject_cast<QDateEdit*>(w) || qobject_cast<QPushButton*>(w) ||
        qobject_cast<QListWidget*>(w) || qobject_cast<QPlainTextEdit*>(w))
      result << w;
  return result;
}

}  // namespace

// Builds the pages and their fields, and connects most handlers at the end, when the widgets they
// use exist. The order in which the five pages are added matters: a page's index is part of the
// code of its right.
TfrmEditSubPersoon::TfrmEditSubPersoon(QWidget* parent) : QDialog(parent) {
  setObjectName(QStringLiteral("frmEditSubPersoon"));
  setWindowTitle(QStringLiteral("Toevoegen van een subject: Persoon"));
  auto* layout = new QVBoxLayout(this);
  pcPersoon = new QTabWidget(this);
  pcPersoon->setObjectName(QStringLiteral("pcPersoon"));
  // The pages scroll where the screen is too small for them; the buttons
  // below stay in view.
  layout->addWidget(new TScrollingBody(pcPersoon, this), 1);

  // --- Algemeen ---
  tabPersoon = new QWidget(pcPersoon);
  tabPersoon->setObjectName(QStringLiteral("tabPersoon"));
  // The pages are numbered as they are added: Algemeen is "pa0", Vergunningen "pa1", Memo "pa2",
  // Betrokkenen "pa3" and Extra Info "pa4". Another order, or a page put in between, would tie the
  // existing rights to other pages.
  pcPersoon->addTab(tabPersoon, QStringLiteral("Algemeen"));
  auto* algemeen = new QVBoxLayout(tabPersoon);

  auto* gbPersoon = new QGroupBox(QStringLiteral("Persoon"), tabPersoon);
  auto* gp = new QGridLayout(gbPersoon);
  int row = 0;
  // Puts a caption in the first column and returns it, for the few captions that are later hidden,
  // coloured or named.
  auto label = [](QWidget* parent, QGridLayout* grid, int r, const QString& text) {
    auto* l = new QLabel(text, parent);
    grid->addWidget(l, r, 0);
    return l;
  };
  label(gbPersoon, gp, row, QStringLiteral("Voornaam"));
  txtVoornaam = Veld(gbPersoon, "txtVoornaam", 50);
  // The row number goes up with the last widget of a line only; the widgets before it use the same
  // number.
  gp->addWidget(txtVoornaam, row++, 1, 1, 2);
  label(gbPersoon, gp, row, QStringLiteral("Voorletters"));
  txtVoorletters = Veld(gbPersoon, "txtVoorletters", 50);
  gp->addWidget(txtVoorletters, row, 1);
  chkToonAanschrijfnaam = new QCheckBox(gbPersoon);
  chkToonAanschrijfnaam->setObjectName(QStringLiteral("chkToonAanschrijfnaam"));
  chkToonAanschrijfnaam->setToolTip(QStringLiteral("alleen icm GBA-koppeling"));
  lblToonAanschrijfnaam = new QLabel(QStringLiteral("Aanschr.naam"), gbPersoon);
  auto* aanschr = new QHBoxLayout;
  aanschr->addWidget(chkToonAanschrijfnaam);
  aanschr->addWidget(lblToonAanschrijfnaam);
  gp->addLayout(aanschr, row++, 2);
  label(gbPersoon, gp, row, QStringLiteral("Tussenvgsl"));
  txtTussenvoegsel = Veld(gbPersoon, "txtTussenvoegsel", 50);
  gp->addWidget(txtTussenvoegsel, row++, 1);
  label(gbPersoon, gp, row, QStringLiteral("Achternaam"));
  txtAchternaam = Veld(gbPersoon, "txtAchternaam", 50);
  gp->addWidget(txtAchternaam, row++, 1, 1, 2);
  label(gbPersoon, gp, row, QStringLiteral("BSN"));
  txtBSN = Veld(gbPersoon, "txtBSN", 9);
  gp->addWidget(txtBSN, row, 1);
  cmdControleer = Knop(gbPersoon, "cmdControleer", QStringLiteral("&GBA"));
  cmdControleer->setToolTip(QStringLiteral("Vul met het GBA de gegevens aan"));
  gp->addWidget(cmdControleer, row++, 2);
  label(gbPersoon, gp, row, QStringLiteral("Geslacht"));
  cbxGeslacht = Box(gbPersoon, "cbxGeslacht", false);
  cbxGeslacht->addItems({QStringLiteral("Onbekend"), QStringLiteral("Man"), QStringLiteral("Vrouw")});
  gp->addWidget(cbxGeslacht, row++, 1);
  chkGeboortedatum = new QCheckBox(QStringLiteral("Geb. datum"), gbPersoon);
  chkGeboortedatum->setObjectName(QStringLiteral("chkGeboortedatum"));
  gp->addWidget(chkGeboortedatum, row, 0);
  dtpGeboortedatum = new QDateEdit(gbPersoon);
  dtpGeboortedatum->setObjectName(QStringLiteral("dtpGeboortedatum"));
  dtpGeboortedatum->setDisplayFormat(QStringLiteral("dd-MM-yyyy"));
  gp->addWidget(dtpGeboortedatum, row++, 1);
  label(gbPersoon, gp, row, QStringLiteral("Geboorteplaats"));
  cbxGeboorteplaats = Box(gbPersoon, "cbxGeboorteplaats", true);
  gp->addWidget(cbxGeboorteplaats, row++, 1, 1, 2);
  label(gbPersoon, gp, row, QStringLiteral("Geboorteland"));
  txtGeboorteland = Veld(gbPersoon, "txtGeboorteland", 50);
  gp->addWidget(txtGeboorteland, row++, 1, 1, 2);
  lblIndicatieGeheim = label(gbPersoon, gp, row, QStringLiteral("Indicatie geheim adres"));
  lblIndicatieGeheim->setObjectName(QStringLiteral("lblIndicatieGeheim"));
  speIndicatieGeheim = Nummer(gbPersoon, "speIndicatieGeheim");
  gp->addWidget(speIndicatieGeheim, row++, 1);
  lblVerblijfstitel = new QLabel(QStringLiteral("Verblijfstitel"), gbPersoon);
  lblVerblijfstitel->setObjectName(QStringLiteral("lblVerblijfstitel"));
  gp->addWidget(lblVerblijfstitel, row++, 0, 1, 3);
  lblWaarschuwing = new QLabel(gbPersoon);
  lblWaarschuwing->setObjectName(QStringLiteral("lblWaarschuwing"));
  lblWaarschuwing->setStyleSheet(QStringLiteral("color: red"));
  lblWaarschuwing->hide();
  gp->addWidget(lblWaarschuwing, row++, 0, 1, 3);
  imgGbaBevestigd = new QLabel(QStringLiteral("GBA"), gbPersoon);
  imgGbaBevestigd->setObjectName(QStringLiteral("imgGbaBevestigd"));
  imgGbaNietGesynchroniseerd = new QLabel(QStringLiteral("GBA?"), gbPersoon);
  imgGbaNietGesynchroniseerd->setObjectName(QStringLiteral("imgGbaNietGesynchroniseerd"));
  gp->addWidget(imgGbaBevestigd, row, 0);
  gp->addWidget(imgGbaNietGesynchroniseerd, row++, 1);
  lblSubpersoonsoort = label(gbPersoon, gp, row, QStringLiteral("Dossiersoort"));
  cbxSubpersoonsoort = Box(gbPersoon, "cbxSubpersoonsoort", false);
  gp->addWidget(cbxSubpersoonsoort, row++, 1, 1, 2);
  algemeen->addWidget(gbPersoon);

  auto* gbAdres = new QGroupBox(QStringLiteral("Adres"), tabPersoon);
  auto* ga = new QVBoxLayout(gbAdres);
  pcAdres = new QTabWidget(gbAdres);
  pcAdres->setObjectName(QStringLiteral("pcAdres"));
  ga->addWidget(pcAdres);
  // Builds one street line and puts its widgets into the members passed by reference, so that the
  // personal and the postal address get the same layout and limits.
  auto straatRegel = [](QWidget* page, QGridLayout* grid, int r, QLineEdit*& straat, QPushButton*& st,
                        QSpinBox*& nummer, QLineEdit*& toev, const char* straatNaam, const char* stNaam,
                        const char* nummerNaam, const char* toevNaam) {
    grid->addWidget(new QLabel(QStringLiteral("Straat"), page), r, 0);
    straat = Veld(page, straatNaam, 50);
    grid->addWidget(straat, r, 1);
    st = Knop(page, stNaam, QStringLiteral("ST"));
    grid->addWidget(st, r, 2);
    nummer = Nummer(page, nummerNaam);
    grid->addWidget(nummer, r, 3);
    grid->addWidget(new QLabel(QStringLiteral("toev."), page), r, 4);
    toev = Veld(page, toevNaam, 15);
    grid->addWidget(toev, r, 5);
  };
  auto postcodeRegel = [](QWidget* page, QGridLayout* grid, int r, QLineEdit*& cijfers, QLineEdit*& letters,
                          const char* cijferNaam, const char* letterNaam) {
    grid->addWidget(new QLabel(QStringLiteral("Postcode"), page), r, 0);
    cijfers = Veld(page, cijferNaam, 4);
    cijfers->setValidator(nullptr);
    letters = Veld(page, letterNaam, 2);
    // textEdited comes from typing only, so the setText here does not call this again. Because
    // setText moves the cursor to the end, its position is put back; otherwise typing in the
    // middle would jump.
    QObject::connect(letters, &QLineEdit::textEdited, letters, [letters](const QString& t) {
      const int pos = letters->cursorPosition();
      letters->setText(t.toUpper());
      letters->setCursorPosition(pos);
    });
    auto* h = new QHBoxLayout;
    h->addWidget(cijfers);
    h->addWidget(letters);
    grid->addLayout(h, r, 1);
  };

  // The order of the address pages has a meaning too: 0 is the personal address, 1 the postal
  // address and 2 the PO box, the values that FPrefAdres and PREF_ADRES hold. The fourth page,
  // "Aangetroffen op", cannot be the favourite.
  tabPersoonsadres = new QWidget(pcAdres);
  pcAdres->addTab(tabPersoonsadres, QStringLiteral("Persoonsadres"));
  auto* gpa = new QGridLayout(tabPersoonsadres);
  straatRegel(tabPersoonsadres, gpa, 0, txtStraat, cmdStratenTabel, speHuisnummer, txtToevoeging, "txtStraat",
              "cmdStratenTabel", "speHuisnummer", "txtToevoeging");
  postcodeRegel(tabPersoonsadres, gpa, 1, txtPostcodeCijfers, txtPostcodeLetters, "txtPostcodeCijfers",
                "txtPostcodeLetters");
  gpa->addWidget(new QLabel(QStringLiteral("Stadsdeel"), tabPersoonsadres), 2, 0);
  cbxStadsdeel = Box(tabPersoonsadres, "cbxStadsdeel", false);
  gpa->addWidget(cbxStadsdeel, 2, 1);
  gpa->addWidget(new QLabel(QStringLiteral("Gebied"), tabPersoonsadres), 3, 0);
  cbxGebied = Box(tabPersoonsadres, "cbxGebied", false);
  gpa->addWidget(cbxGebied, 3, 1);
  gpa->addWidget(new QLabel(QStringLiteral("Plaats"), tabPersoonsadres), 4, 0);
  cbxPlaats = Box(tabPersoonsadres, "cbxPlaats", true);
  gpa->addWidget(cbxPlaats, 4, 1);
  gpa->addWidget(new QLabel(QStringLiteral("Land"), tabPersoonsadres), 5, 0);
  txtLand = Veld(tabPersoonsadres, "txtLand", 50);
  gpa->addWidget(txtLand, 5, 1);

  tabPostadres = new QWidget(pcAdres);
  pcAdres->addTab(tabPostadres, QStringLiteral("Postadres"));
  auto* gpp = new QGridLayout(tabPostadres);
  straatRegel(tabPostadres, gpp, 0, txtPostStraat, cmdPostStratenTabel, spePostHuisnummer, txtPostToevoeging,
              "txtPostStraat", "cmdPostStratenTabel", "spePostHuisnummer", "txtPostToevoeging");
  postcodeRegel(tabPostadres, gpp, 1, txtPostPostcodeCijfers, txtPostPostcodeLetters, "txtPostPostcodeCijfers",
                "txtPostPostcodeLetters");
  gpp->addWidget(new QLabel(QStringLiteral("Plaats"), tabPostadres), 2, 0);
  cbxPostPlaats = Box(tabPostadres, "cbxPostPlaats", true);
  gpp->addWidget(cbxPostPlaats, 2, 1);

  tabPostbus = new QWidget(pcAdres);
  pcAdres->addTab(tabPostbus, QStringLiteral("Postbus"));
  auto* gpb = new QGridLayout(tabPostbus);
  gpb->addWidget(new QLabel(QStringLiteral("Postbus"), tabPostbus), 0, 0);
  txtPostbus = Veld(tabPostbus, "txtPostbus", 14);
  gpb->addWidget(txtPostbus, 0, 1);
  postcodeRegel(tabPostbus, gpb, 1, txtPostbusPostcodeCijfers, txtPostbusPostcodeLetters, "txtPostbusPostcodeCijfers",
                "txtPostbusPostcodeLetters");
  gpb->addWidget(new QLabel(QStringLiteral("Plaats"), tabPostbus), 2, 0);
  txtPostbusPlaats = Veld(tabPostbus, "txtPostbusPlaats", 50);
  gpb->addWidget(txtPostbusPlaats, 2, 1);

  tabAangetroffenOp = new QWidget(pcAdres);
  pcAdres->addTab(tabAangetroffenOp, QStringLiteral("Aangetroffen op"));
  auto* gao = new QVBoxLayout(tabAangetroffenOp);
  lbAangetroffenOp = new QListWidget(tabAangetroffenOp);
  lbAangetroffenOp->setObjectName(QStringLiteral("lbAangetroffenOp"));
  gao->addWidget(lbAangetroffenOp);
  auto* aoKnoppen = new QHBoxLayout;
  cmdToevoegenAdres = Knop(tabAangetroffenOp, "cmdToevoegenAdres", QStringLiteral("Toevoegen"));
  cmdVerwijderAdres = Knop(tabAangetroffenOp, "cmdVerwijderAdres", QStringLiteral("Verwijderen"));
  aoKnoppen->addWidget(cmdToevoegenAdres);
  aoKnoppen->addWidget(cmdVerwijderAdres);
  gao->addLayout(aoKnoppen);
  pmAdres = new QMenu(this);
  auto* favoriet = pmAdres->addAction(QStringLiteral("Maak dit adres het favoriete adres"));
  pcAdres->setContextMenuPolicy(Qt::CustomContextMenu);
  connect(pcAdres, &QWidget::customContextMenuRequested, this,
          [this](const QPoint& p) { pmAdres->popup(pcAdres->mapToGlobal(p)); });
  connect(favoriet, &QAction::triggered, this, [this] { RunHandler([this] { mnuFavorietClick(); }); });
  algemeen->addWidget(gbAdres);

  auto* gbCommunicatie = new QGroupBox(QStringLiteral("Communicatie"), tabPersoon);
  auto* gc = new QGridLayout(gbCommunicatie);
  // The pairs hold the addresses of the members, so that the loop can create the four fields and
  // assign them in one go.
  const std::pair<const char*, QLineEdit**> communicatie[] = {
      {"Telefoon", &txtTelefoon}, {"Mobiel", &txtMobiel}, {"Fax", &txtFax}, {"E-mail", &txtEmail}};
  row = 0;
  for (const auto& [tekst, veld] : communicatie) {
    gc->addWidget(new QLabel(QLatin1String(tekst), gbCommunicatie), row, 0);
    *veld = Veld(gbCommunicatie, "", 0);
    gc->addWidget(*veld, row++, 1);
  }
  txtTelefoon->setObjectName(QStringLiteral("txtTelefoon"));
  txtMobiel->setObjectName(QStringLiteral("txtMobiel"));
  txtFax->setObjectName(QStringLiteral("txtFax"));
  txtEmail->setObjectName(QStringLiteral("txtEmail"));
  algemeen->addWidget(gbCommunicatie);

  // --- Vergunningen ---
  tabVergunning = new QWidget(pcPersoon);
  tabVergunning->setObjectName(QStringLiteral("tabVergunning"));
  tabVergunning->setProperty("tag", 1);
  pcPersoon->addTab(tabVergunning, QStringLiteral("Vergunningen"));
  auto* vergunning = new QVBoxLayout(tabVergunning);
  lbProcessen = new QListWidget(tabVergunning);
  lbProcessen->setObjectName(QStringLiteral("lbProcessen"));
  vergunning->addWidget(lbProcessen);
  sfmVergunningenLijst = new TsfmVergunningenLijst(tabVergunning);
  vergunning->addWidget(sfmVergunningenLijst, 2);

  // --- Memo ---
  tabBijzonderheden = new QWidget(pcPersoon);
  tabBijzonderheden->setObjectName(QStringLiteral("tabBijzonderheden"));
  pcPersoon->addTab(tabBijzonderheden, QStringLiteral("Memo"));
  auto* memo = new QVBoxLayout(tabBijzonderheden);
  memo->addWidget(new QLabel(QStringLiteral("Memo (vrij in te vullen)"), tabBijzonderheden));
  memBijzonderheden = new QPlainTextEdit(tabBijzonderheden);
  memBijzonderheden->setObjectName(QStringLiteral("memBijzonderheden"));
  memo->addWidget(memBijzonderheden);

  // --- Betrokkenen ---
  tabWerknemers = new QWidget(pcPersoon);
  tabWerknemers->setObjectName(QStringLiteral("tabWerknemers"));
  pcPersoon->addTab(tabWerknemers, QStringLiteral("Betrokkenen"));
  auto* werknemers = new QVBoxLayout(tabWerknemers);
  werknemers->addWidget(new QLabel(QStringLiteral("Invoer leidinggevenden, bestuurders , vrijwilligers"), tabWerknemers));
  sfmPersoon = new TsfmPersoon(tabWerknemers);
  // The page's code, read again at each press of its buttons.
  sfmPersoon->SetRechtCode(QStringLiteral("pa") + QString::number(pcPersoon->indexOf(tabWerknemers)));
  werknemers->addWidget(sfmPersoon);

  // --- Extra Info ---
  tabExtraInfo = new QWidget(pcPersoon);
  tabExtraInfo->setObjectName(QStringLiteral("tabExtraInfo"));
  pcPersoon->addTab(tabExtraInfo, QStringLiteral("Extra Info"));
  auto* extra = new QVBoxLayout(tabExtraInfo);
  sfmEditListExtraInfo = new TsfmEditListExtraInfo(tabExtraInfo);
  extra->addWidget(sfmEditListExtraInfo);

  auto* knoppen = new QHBoxLayout;
  knoppen->addStretch(1);
  cmdTerug = Knop(this, "cmdTerug", QStringLiteral("Terug"));
  cmdOpslaan = Knop(this, "cmdOpslaan", QStringLiteral("&Opslaan"));
  cmdAnnuleren = Knop(this, "cmdAnnuleren", QStringLiteral("&Annuleren"));
  cmdVerder = Knop(this, "cmdVerder", QStringLiteral("Verder"));
  // With this off, Enter in a field presses none of these four, so a person is not saved or
  // cancelled by accident while typing.
  for (QPushButton* b : {cmdTerug, cmdOpslaan, cmdAnnuleren, cmdVerder}) {
    b->setAutoDefault(false);
    knoppen->addWidget(b);
  }
  layout->addLayout(knoppen);

  // Wraps a click handler in RunHandler and drops the signal's own arguments, which the handlers
  // do not take.
  auto on = [this](auto* sender, auto signal, void (TfrmEditSubPersoon::*handler)()) {
    connect(sender, signal, this, [this, handler] { RunHandler([this, handler] { (this->*handler)(); }); });
  };
  on(cmdOpslaan, &QPushButton::clicked, &TfrmEditSubPersoon::cmdOpslaanClick);
  on(cmdAnnuleren, &QPushButton::clicked, &TfrmEditSubPersoon::cmdAnnulerenClick);
  on(cmdControleer, &QPushButton::clicked, &TfrmEditSubPersoon::cmdControleerClick);
  on(cmdVerder, &QPushButton::clicked, &TfrmEditSubPersoon::cmdVerderClick);
  on(cmdTerug, &QPushButton::clicked, &TfrmEditSubPersoon::cmdTerugClick);
  on(cmdToevoegenAdres, &QPushButton::clicked, &TfrmEditSubPersoon::cmdToevoegenAdresClick);
  on(cmdVerwijderAdres, &QPushButton::clicked, &TfrmEditSubPersoon::cmdVerwijderAdresClick);
  connect(cmdStratenTabel, &QPushButton::clicked, this, [this] { RunHandler([this] { StratenTabel(false); }); });
  connect(cmdPostStratenTabel, &QPushButton::clicked, this, [this] { RunHandler([this] { StratenTabel(true); }); });
  connect(chkToonAanschrijfnaam, &QCheckBox::clicked, this, [this] { RunHandler([this] { ToonNaam(); }); });
  connect(chkGeboortedatum, &QCheckBox::toggled, dtpGeboortedatum, &QWidget::setEnabled);
  // Ticking or clearing a permit decides whether Opslaan is enabled, so each change refreshes the
  // display.
  connect(lbProcessen, &QListWidget::itemChanged, this, [this] { RunHandler([this] { UpdateDisplay(); }); });
  // activated comes only from a choice by the user. Where the code sets the area itself, as in
  // LoadFields, it has to set FHuidigGebied too.
  connect(cbxGebied, &QComboBox::activated, this, [this] {
    if (cbxGebied->currentIndex() >= 0) FHuidigGebied = cbxGebied->currentData().toInt();
    sfmVergunningenLijst->SetHuidigGebied(FHuidigGebied);
  });
  // The chosen kind decides whether the page "Aangetroffen op" is shown.
  connect(cbxSubpersoonsoort, &QComboBox::activated, this, [this] { RunHandler([this] { AlgemeenRechten(); }); });
  // Connected this late because adding the first page already sends currentChanged, and
  // UpdateDisplay reads widgets of later pages.
  connect(pcPersoon, &QTabWidget::currentChanged, this, [this] { RunHandler([this] { PaginaGewijzigd(); }); });
  connect(speIndicatieGeheim, &QSpinBox::valueChanged, this, [this](int v) {
    lblIndicatieGeheim->setStyleSheet(v > 0 ? QStringLiteral("color: red") : QString());
  });
}

TfrmEditSubPersoon::~TfrmEditSubPersoon() = default;

// --- Opening ------------------------------------------------------------------------

int TfrmEditSubPersoon::Append() {
  // A new person is written before the dialog shows: the right to save one
  // (full right on one of its pages) is read first, as it is now.
  ControleerEenPaginaCode(QStringLiteral("pa"), pcPersoon->count());
  // Both ids are drawn before anything is inserted: the SUBPERSOON row refers to the subject, and
  // the page with the involved persons is given the subject's id too.
  SubjectID = ZavDatabase->GetAnyID(QStringLiteral("GEN_SUBJECTID"));
  SubPersoonID = ZavDatabase->GetAnyID(QStringLiteral("GEN_SUBPERSOONID"));
  sfmPersoon->SetSubjectID(SubjectID);
  sfmPersoon->SetIsBedrijf(false);
  sfmPersoon->SetRechtsVormNr(0);
  FEditing = false;
  FNietVerwijderen = false;
  // The order counts: VulLijsten needs the SubjectID to find the person's processes, LeegVelden
  // selects a line in the boxes that it filled, and the INSERT below reads the emptied fields.
  VulLijsten();
  FPrefAdres = 0;
  LeegVelden(false);
  UpdateDisplay();
  const QString naam = VolledigeNaam(txtVoornaam->text(), txtTussenvoegsel->text(), txtAchternaam->text());
  const int soort = modData->GetSubjectSoortNr(QStringLiteral("persoon"));
  {
    // Released only after both inserts, so that a failure of the second does not leave a SUBJECT
    // without its SUBPERSOON.
    TSavepointGuard guard(*ZavDatabase);
    // The district and area are still NULL in this row: LeegVelden selects no district and the
    // first area, and neither index is above 0. Opslaan writes the actual choice.
    ZavDatabase->ExecuteSQLStatement(Fmt(
        QStringLiteral("INSERT INTO SUBJECT(SUBJECTID, NAAM, STRAAT, PLAATS, TELEFOONNUMMER, CONTACTPERSOON, SUBJECTTYPENR, "
                       "SUBJECTTYPE, ROLGELIJK, SUBJECTSOORTNR, SUBJECTSOORT, ORG_NAAM, ORG_TELEFOON, ORG_CONTACTPERSOON, "
                       "ORG_SUBJECTSOORTNR, ORG_SUBJECTSOORT, STADSDEELNR, GEBIEDNR, MELDING, DELETED, EIGENAAR) VALUES"
                       "(%d, '%s', '%s', '%s', '%s', '%s', 5, 'Persoon', 1, %d, 'Persoon',  '%s', '%s', '%s', %d, "
                       "'Persoon', %s, %s, '', 0, '%s')"),
        SubjectID, SqlEscape(naam, 80), FormatStraatHuisnummer(txtStraat->text(), speHuisnummer->value(), txtToevoeging->text(), true),
        SqlEscape(cbxPlaats->currentText(), 50), SqlEscape(txtTelefoon->text(), 15),
        SqlEscape(txtTussenvoegsel->text() + QLatin1Char(' ') + txtAchternaam->text(), 80), soort,
        SqlEscape(naam, 80), SqlEscape(txtTelefoon->text(), 15),
        SqlEscape(txtTussenvoegsel->text() + QLatin1Char(' ') + txtAchternaam->text(), 80), soort,
        cbxStadsdeel->currentIndex() > 0 ? GekozenID(cbxStadsdeel) : QStringLiteral("NULL"),
        cbxGebied->currentIndex() > 0 ? GekozenID(cbxGebied) : QStringLiteral("NULL"),
        modDataParent->GetCurrentDBGebruikerNaam()));
    ZavDatabase->ExecuteSQLStatement(
        Fmt(QStringLiteral("INSERT INTO SUBPERSOON ( SUBPERSOONID, SUBJECTNR) VALUES ( %d, %d )"), SubPersoonID, SubjectID));
    guard.Release();
  }
  // The two rows are committed before the dialog opens and so lie outside the unit of Toon.
  // Rolling that unit back does not remove them, which is why Sluit and SchakelNaarBestaand call
  // DeleteSubPersoon.
  ZavDatabase->CommitRetaining();
  sfmPersoon->Initialize();
  sfmVergunningenLijst->SetSubjectID(SubjectID);
  // The same area that LeegVelden has just set in FHuidigGebied.
  sfmVergunningenLijst->SetHuidigGebied(1);
  VergunningRechten();
  sfmVergunningenLijst->Initialize();
  sfmVergunningenLijst->UpdateUI(false);
  return Toon();
}

// Opens the person whose SubjectID and SubPersoonID the caller has set. It takes no lock itself,
// though Sluit gives the subject's lock up at the end.
int TfrmEditSubPersoon::Edit() {
  FEditing = true;
  FNietVerwijderen = false;
  VulLijsten();
  LeegVelden(false);
  // Comes after VulLijsten and LeegVelden, because it looks up the stored district, area and kind
  // as lines of the filled boxes and leaves some fields as the clearing set them.
  LoadFields();
  VulAangetroffenOp();
  UpdateDisplay();
  VergunningRechten();
  return Toon();
}

// The process list can be ticked only with the right to change; both other rights disable it. It
// runs after VulLijsten, whose PaginaRechten first enables the input of all pages.
void TfrmEditSubPersoon::VergunningRechten() {
  lbProcessen->setEnabled(PaginaRecht(tabVergunning) == TToegang::Wijzigen);
  sfmVergunningenLijst->SetIsInkijk(PaginaRecht(tabVergunning) == TToegang::Zien);
  sfmVergunningenLijst->SetRechtCode(QStringLiteral("pa") + QString::number(pcPersoon->indexOf(tabVergunning)));
}

int TfrmEditSubPersoon::Toon() {
  FGesloten = false;
  FCancelButtonPressed = false;
  // Opened just before the dialog is shown, so that what its pages write while it is open falls
  // into one unit.
  if (!FEigenWerk) FEigenWerk = std::make_unique<TSavepointGuard>(*ZavDatabase);
  const int result = exec();
  // Committed by the OK (Opslaan); any other close undoes the unit, and
  // commits nothing of other windows' work.
  std::unique_ptr<TSavepointGuard> eigen = std::move(FEigenWerk);
  // After an ordinary save or cancel the unit is already gone, because Opslaan or Sluit took it.
  // One is still here when SchakelNaarBestaand closed the dialog over a lock of another user; its
  // result is Rejected, so it is undone.
  if (eigen) {
    if (result == QDialog::Accepted)
      eigen->Commit();
    else
      eigen->Rollback();
  }
  // The two frames are closed only after the unit is settled.
  sfmPersoon->Finalize();
  sfmVergunningenLijst->Finalize();
  return result;
}

void TfrmEditSubPersoon::showEvent(QShowEvent* event) {
  // At first the size its pages need, later the size the user left it at;
  // always within the screen.
  if (!event->spontaneous()) {
    // A spontaneous show event comes from the window system, as when a minimised window returns;
    // the size the user gave the window is then left alone.
    FitToScreen(this, FOpGrootte ? size() : sizeHint());
    FOpGrootte = true;
  }
  QDialog::showEvent(event);
  // The pages get their subject here because the SubjectID can differ at each showing of the same
  // dialog.
  RunHandler([this] {
    sfmEditListExtraInfo->SetSubjectID(SubjectID);
    sfmEditListExtraInfo->Initialize(PaginaRecht(tabExtraInfo) == TToegang::Zien);
    sfmVergunningenLijst->SetSubjectID(SubjectID);
    sfmVergunningenLijst->Initialize();
    // The button that asks the register is shown only where the area has that coupling switched
    // on.
    cmdControleer->setVisible(InstellingJa("gba_koppeling_aan", FHuidigGebied));
    const bool ostvoorn = modDataParent->DitIsOstvoorn();
    lblSubpersoonsoort->setVisible(ostvoorn);
    cbxSubpersoonsoort->setVisible(ostvoorn);
    cbxSubpersoonsoort->setEnabled(ostvoorn && PaginaRecht(tabPersoon) == TToegang::Wijzigen);
  });
}

// Fills the boxes and the permit list for the current SubjectID and area, then applies the page
// rights. Append, Edit and SchakelNaarBestaand call it before they clear or load the fields.
void TfrmEditSubPersoon::VulLijsten() {
  const bool straten = InstellingJa("koppeling_stratentabel", FHuidigGebied);
  cmdStratenTabel->setVisible(straten);
  cmdPostStratenTabel->setVisible(straten);
  TStringObjectList lijst;
  modDataParent->GetStadsdelen(lijst, true);
  Vul(cbxStadsdeel, lijst);
  modDataParent->GetGebieden(lijst, false);
  Vul(cbxGebied, lijst);
  // One list of places serves three boxes. They are editable, so a place that is not in the list
  // can be typed as well.
  modData->GetPlaatsNamen(lijst);
  Vul(cbxPlaats, lijst);
  Vul(cbxPostPlaats, lijst);
  Vul(cbxGeboorteplaats, lijst);
  modDataParent->GetSubpersoonsoortList(lijst, false);
  Vul(cbxSubpersoonsoort, lijst);

  TIntegerList startTypes;
  // A kind is offered only when its product type has an edge without a start step. If only 9 and
  // 22 are found, the list shows "Evenementen" and "Tapontheffing", in the order of the table.
  ZavDatabase->GetIntegerList(QStringLiteral("SELECT procestypenr FROM edge WHERE startstepnr IS NULL"), startTypes,
                              false, true, -1);
  // Setting a line's data and check state would send itemChanged, and with it a whole
  // UpdateDisplay for a half-filled list. The block lasts until the method ends.
  const QSignalBlocker blocker(lbProcessen);
  lbProcessen->clear();
  for (const TSubPersoonProcesSoort& soort : kSubPersoonProcesSoorten) {
    if (startTypes.IndexOf(soort.ProduktType) < 0) continue;
    auto* item = new QListWidgetItem(QLatin1String(soort.Tekst), lbProcessen);
    item->setData(kProduktTypeRole, soort.ProduktType);
    item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
    // A line starts ticked when the subject already has a process of that type. A new person has
    // none, so nothing is ticked and Opslaan stays disabled until the user chooses a permit.
    const bool heeft =
        SubjectID > 0 &&
        ZavDatabase->CountRecord(Fmt(QStringLiteral("SELECT COUNT(*) FROM PROCES WHERE SUBJECTNR = %d AND PRODUKTTYPENR = %d"),
                                     SubjectID, soort.ProduktType),
                                 ltDebug) > 0;
    item->setCheckState(heeft ? Qt::Checked : Qt::Unchecked);
  }
  PaginaRechten();
}

// Asks for the right anew at each call, by the page's index: tabWerknemers is page 3 and gives
// "pa3". A hidden tab keeps its index, so hiding pages does not shift the codes.
TToegang TfrmEditSubPersoon::PaginaRecht(QWidget* Pagina) const {
  const int tag = pcPersoon->indexOf(Pagina);
  return ToegangVan(modDataParent->GebruikerHasCode(QStringLiteral("pa") + QString::number(tag)));
}

void TfrmEditSubPersoon::PaginaRechten() {
  // Enabled first, since the dialog is used again: input that an earlier showing disabled for
  // viewing only would otherwise stay disabled.
  for (int i = 0; i < pcPersoon->count(); ++i)
    for (QWidget* w : InvoerVan(pcPersoon->widget(i))) w->setEnabled(true);
  int eerste = -1;
  FPaginaRechten.clear();
  for (int i = 0; i < pcPersoon->count(); ++i) {
    const TToegang recht = PaginaRecht(pcPersoon->widget(i));
    // Kept in the order of the pages. Opslaan hands this list to ControleerPaginaCodes, to compare
    // the rights the dialog was opened with.
    FPaginaRechten << recht;
    pcPersoon->setTabVisible(i, recht != TToegang::Geen);
    if (recht == TToegang::Zien)
      for (QWidget* w : InvoerVan(pcPersoon->widget(i))) w->setEnabled(false);
    // Remembers the first page the user may see, to open the dialog there. When there is none the
    // whole tab widget is hidden.
    if (recht != TToegang::Geen && eerste < 0) eerste = i;
  }
  pcPersoon->setVisible(eerste >= 0);
  if (eerste >= 0) pcPersoon->setCurrentIndex(eerste);
  AlgemeenRechten();
}

// Called by each UpdateDisplay and at each choice of a kind, because the page "Aangetroffen op"
// depends on the kind selected at that moment, and on the installation.
void TfrmEditSubPersoon::AlgemeenRechten() {
  const bool vol = PaginaRecht(tabPersoon) == TToegang::Wijzigen;
  cbxSubpersoonsoort->setEnabled(vol);
  cmdToevoegenAdres->setEnabled(vol);
  cmdVerwijderAdres->setEnabled(vol);
  pcAdres->setTabVisible(pcAdres->indexOf(tabAangetroffenOp),
                         modDataParent->DitIsOstvoorn() && cbxSubpersoonsoort->currentText() == QLatin1String("Prostituee"));
}

// --- Fields -------------------------------------------------------------------------

void TfrmEditSubPersoon::LeegVelden(bool BehoudCommunicatie) {
  // Goes to the first page that is visible, which need not be page 0 when the user has no right to
  // that one.
  pcPersoon->setCurrentIndex(ZichtbarePagina(0, 1));
  pcAdres->setCurrentIndex(0);
  // For an editable box the text counts and not the selected line: SchrijfSubPersoon reads
  // currentText, so emptying the text is enough.
  cbxGeboorteplaats->setEditText(QString());
  for (QLineEdit* e : {txtGeboorteland, txtBSN, txtVoornaam, txtVoorletters, txtAchternaam, txtTussenvoegsel, txtStraat,
                       txtToevoeging, txtPostcodeCijfers, txtPostcodeLetters, txtLand})
    e->clear();
  speHuisnummer->setValue(0);
  cbxPlaats->setEditText(QString());
  memBijzonderheden->clear();
  chkGeboortedatum->setChecked(false);
  dtpGeboortedatum->setEnabled(false);
  // TDateTime counts in days, and 12775 is 35 times 365: the picker starts some 35 years back. The
  // date is stored only when its box is ticked.
  dtpGeboortedatum->setDate(DateTimeToQDate(Now() - 12775));
  cbxGeslacht->setCurrentIndex(1);
  imgGbaBevestigd->hide();
  imgGbaNietGesynchroniseerd->hide();
  speIndicatieGeheim->setValue(0);
  lblIndicatieGeheim->setStyleSheet(QString());
  // Back to area 1, by which the settings are read until LoadFields or the user's choice gives
  // another.
  FHuidigGebied = 1;
  FDatumVertrekUitNederland = 0;
  FAanduidingNaamgebruik = QStringLiteral("E");
  // -1 means that no title is known; UpdateDisplay shows the label from 0 up.
  FVerblijfstitel = -1;
  FNetUitGbaGehaald = false;
  FUitGbaV = false;
  FIndicatieCuratele = false;
  FAdresInOnderzoek = false;
  for (QString* s : {&FSleutelGBA, &FGeslachtsnaam, &FTussenvoegsel, &FGeslachtsnaamPartner, &FTussenvoegselPartner})
    s->clear();
  // With BehoudCommunicatie the telephone and mail fields, the postal address, the PO box, the
  // district, the area and the kind keep their input. KrijgPersoonInformatie uses this when the
  // register gives no usable person.
  if (!BehoudCommunicatie) {
    cbxStadsdeel->setCurrentIndex(-1);
    // An area is preselected where there is one, while the district starts without a choice and is
    // then stored as NULL.
    cbxGebied->setCurrentIndex(cbxGebied->count() > 0 ? 0 : -1);
    cbxSubpersoonsoort->setCurrentIndex(-1);
    for (QLineEdit* e : {txtTelefoon, txtEmail, txtFax, txtMobiel, txtPostStraat, txtPostToevoeging,
                         txtPostPostcodeCijfers, txtPostPostcodeLetters, txtPostbus, txtPostbusPostcodeCijfers,
                         txtPostbusPostcodeLetters, txtPostbusPlaats})
      e->clear();
    spePostHuisnummer->setValue(0);
    cbxPostPlaats->setEditText(QString());
  }
}

// Splits a postcode into the digits and the letters, which have a field each; the joined form that
// the function also returns is not used.
void TfrmEditSubPersoon::ZetPostcode(const QString& Postcode, QLineEdit* Cijfers, QLineEdit* Letters) {
  QString cijfers, letters, geheel;
  NormalizePostcodeString(Postcode, cijfers, letters, geheel, false, false);
  Cijfers->setText(cijfers);
  Letters->setText(letters);
}

void TfrmEditSubPersoon::LoadFields() {
  TDataSetPtr q =
      ZavDatabase->OpenQuery(Fmt(QStringLiteral("SELECT * FROM SUBPERSOON WHERE SUBPERSOONID = %d"), SubPersoonID));
  // Counted with a query of its own, so that a missing or double row throws before a single field
  // is filled. In Edit that exception ends the call before the dialog opens.
  int rijen = 0;
  for (TDataSetPtr c = ZavDatabase->OpenQuery(
           Fmt(QStringLiteral("SELECT COUNT(*) AS N FROM SUBPERSOON WHERE SUBPERSOONID = %d"), SubPersoonID));
       !c->Eof(); c->Next())
    rijen = FieldIntDef(*c, QStringLiteral("N"), 0);
  if (rijen != 1)
    throw Exception(Fmt(QStringLiteral("TfrmEditSubPersoon.LoadFields: vind niet precies 1 subpersoon, maar %d"), rijen));
  auto text = [&q](const char* name) { return FieldText(*q, QLatin1String(name)); };
  auto nummer = [&q](const char* name, int def) { return FieldIntDef(*q, QLatin1String(name), def); };
  // The surname and its prefix go into members and not into their fields. ToonNaam at the end
  // decides whether the person's own name or the name by name use is shown.
  FGeslachtsnaam = text("ACHTERNAAM");
  FTussenvoegsel = text("TUSSENVOEGSEL");
  FGeslachtsnaamPartner = text("GESLACHTSNAAMPARTNER");
  FTussenvoegselPartner = text("VRVGSLGESLACHTSNAAMPARTNER");
  FAanduidingNaamgebruik = text("AANDUIDINGNAAMGEBRUIK");
  txtVoornaam->setText(text("VOORNAAM"));
  txtVoorletters->setText(text("VOORLETTERS"));
  txtBSN->setText(text("BSNUMMER"));
  const QString geslacht = text("GESLACHT").toUpper();
  // The positions are those in which the constructor added the lines: M is 1, V is 2 and anything
  // else 0. SchrijfSubPersoon turns them back into M, V and O.
  cbxGeslacht->setCurrentIndex(geslacht == QLatin1String("M") ? 1 : geslacht == QLatin1String("V") ? 2 : 0);
  const TDateTime geboren = FieldDateTime(*q, QStringLiteral("GEBOORTEDATUM"));
  chkGeboortedatum->setChecked(geboren > 0);
  // Without a stored date the picker shows today, but disabled and with its box off, so that today
  // is not stored as the date of birth.
  dtpGeboortedatum->setDate(DateTimeToQDate(geboren > 0 ? geboren : Now()));
  dtpGeboortedatum->setEnabled(geboren > 0);
  cbxGeboorteplaats->setEditText(text("GEBOORTEPLAATS"));
  txtGeboorteland->setText(text("GEBOORTELAND"));
  txtStraat->setText(text("STRAATNAAM"));
  speHuisnummer->setValue(qMax(0, nummer("STRAATNUMMER", 0)));
  txtToevoeging->setText(text("STRAATLETTER"));
  txtPostcodeCijfers->setText(text("POSTCODECIJFER"));
  txtPostcodeLetters->setText(text("POSTCODELETTER"));
  cbxPlaats->setEditText(text("PLAATS"));
  txtLand->setText(text("LAND"));
  txtPostStraat->setText(text("POST_STRAATNAAM"));
  spePostHuisnummer->setValue(qMax(0, nummer("POST_STRAATNUMMER", 0)));
  txtPostToevoeging->setText(text("POST_STRAATLETTER"));
  txtPostPostcodeCijfers->setText(text("POST_POSTCODECIJFER"));
  txtPostPostcodeLetters->setText(text("POST_POSTCODELETTER"));
  cbxPostPlaats->setEditText(text("POST_PLAATS"));
  txtPostbus->setText(text("POSTBUSNUMMER"));
  txtPostbusPostcodeCijfers->setText(text("POSTB_POSTCODECIJFER"));
  txtPostbusPostcodeLetters->setText(text("POSTB_POSTCODELETTER"));
  txtPostbusPlaats->setText(text("POSTB_PLAATS"));
  // Held within 0 to 2, because UpdateDisplay uses it as the index of an address page. A stored 7
  // becomes 2 and a stored -1 becomes 0.
  FPrefAdres = qBound(0, nummer("PREF_ADRES", 0), 2);
  txtTelefoon->setText(text("TELEFOONNUMMER"));
  txtMobiel->setText(text("MOBIELNUMMER"));
  txtFax->setText(text("FAXNUMMER"));
  txtEmail->setText(text("EMAILADRES"));
  // A name that is not in the box gives -1, so no selection, and GekozenID then writes NULL.
  cbxStadsdeel->setCurrentIndex(cbxStadsdeel->findText(modDataParent->GetStadsdeelFromSubject(SubjectID)));
  cbxGebied->setCurrentIndex(cbxGebied->findText(modDataParent->GetGebiedsNaamFromSubject(SubjectID)));
  // Has to come before RegisterStatus, which reads the register settings of this area.
  if (cbxGebied->currentIndex() >= 0) FHuidigGebied = cbxGebied->currentData().toInt();
  cbxSubpersoonsoort->setCurrentIndex(cbxSubpersoonsoort->findText(modDataParent->GetSubpersoonsoortFromSubp(SubPersoonID)));
  FANummer = text("ANUMMER");
  FDatumVertrekUitNederland = FieldDateTime(*q, QStringLiteral("DATUMVERTREKUITNEDERLAND"));
  speIndicatieGeheim->setValue(qMax(0, nummer("INDICATIEGEHEIM", 0)));
  FIndicatieCuratele = nummer("INDICATIECURATELESTELLING", 0) == 1;
  FAdresInOnderzoek = nummer("ADRESINONDERZOEK", 0) == 1;
  FVerblijfstitel = nummer("VERBLIJFSTITEL", -1);
  FNetUitGbaGehaald = false;
  // Stored with its apostrophes doubled; shown as typed.
  memBijzonderheden->setPlainText(UndoubleQuotes(modDataParent->GetBijzonderheden(SubjectID)));
  // RegisterStatus sets FHeeftAbonnement, and ToonNaam chooses the name by it, so the two cannot
  // change places.
  RegisterStatus();
  ToonNaam();
}

void TfrmEditSubPersoon::VulAangetroffenOp() {
  // Line i of the list and entry i of FAangetroffenOpIDs are the same address. Adding and removing
  // has to change both, since Opslaan stores only the ids.
  lbAangetroffenOp->clear();
  FAangetroffenOpIDs.clear();
  TStringObjectList lijst;
  modDataParent->GetAangetroffenOpAdressen(SubPersoonID, lijst);
  for (const auto& item : lijst) {
    lbAangetroffenOp->addItem(item.Text);
    FAangetroffenOpIDs << item.Object.toInt();
  }
}

// --- Display --------------------------------------------------------------------------

int TfrmEditSubPersoon::ZichtbarePagina(int Vanaf, int Stap) const {
  // Looks for a visible page from Vanaf on, including Vanaf itself. With page 1 hidden, (1, 1)
  // gives 2; from page 0 backwards, (-1, -1) gives -1 at once. Stap must not be 0, or the search
  // would not leave a hidden page.
  for (int i = Vanaf; i >= 0 && i < pcPersoon->count(); i += Stap)
    if (pcPersoon->isTabVisible(i)) return i;
  return -1;
}

// Brings buttons, captions and warnings in line with the fields and members. It writes nothing to
// the database, so it can run after each change.
void TfrmEditSubPersoon::UpdateDisplay() {
  bool aangevinkt = false;
  // At least one permit must be ticked before the person can be saved.
  for (int i = 0; i < lbProcessen->count(); ++i) aangevinkt = aangevinkt || lbProcessen->item(i)->checkState() == Qt::Checked;
  cmdOpslaan->setEnabled(aangevinkt);
  const int huidig = pcPersoon->currentIndex();
  cmdTerug->setEnabled(ZichtbarePagina(huidig - 1, -1) >= 0);
  cmdVerder->setEnabled(ZichtbarePagina(huidig + 1, 1) >= 0);
  const QString opschriften[] = {QStringLiteral("Persoonsadres"), QStringLiteral("Postadres"), QStringLiteral("Postbus")};
  // The star marks the favourite address page. The line after it also brings that page to the
  // front, so each refresh ends on the favourite.
  for (int i = 0; i < 3; ++i) pcAdres->setTabText(i, opschriften[i] + (i == FPrefAdres ? QStringLiteral(" *") : QString()));
  pcAdres->setCurrentIndex(FPrefAdres);
  RegisterStatus();
  if (FVerblijfstitel >= 0) {
    lblVerblijfstitel->setText(VerblijfstitelTekst(FVerblijfstitel));
    lblVerblijfstitel->setToolTip(lblVerblijfstitel->text());
    lblVerblijfstitel->show();
  } else {
    lblVerblijfstitel->hide();
  }
  lblIndicatieGeheim->setStyleSheet(speIndicatieGeheim->value() > 0 ? QStringLiteral("color: red") : QString());
  QStringList waarschuwing;
  if (FIndicatieCuratele) waarschuwing << QStringLiteral("Indicatie curatelestelling");
  if (FAdresInOnderzoek) waarschuwing << QStringLiteral("Adres in onderzoek");
  // Both warnings can apply at once; a tab separates them on the one label.
  lblWaarschuwing->setText(waarschuwing.join(QLatin1Char('\t')));
  lblWaarschuwing->setVisible(!waarschuwing.isEmpty());
  AlgemeenRechten();
}

// Finds out whether the register keeps this person up to date, and locks the fields that then come
// from it. It reads the BSN field and the area, so both must be set before the call.
void TfrmEditSubPersoon::RegisterStatus() {
  const QString bsn = txtBSN->text();
  if (InstellingJa("gba_koppeling_aan", FHuidigGebied) && !bsn.isEmpty()) {
    bool bevestigd = false;
    const bool abonnement = PersoonHeeftAbonnement(bsn, bevestigd);
    // At most one of the two marks is shown: the first for a confirmed subscription, the second
    // for one not yet confirmed.
    imgGbaBevestigd->setVisible(abonnement && bevestigd);
    imgGbaNietGesynchroniseerd->setVisible(abonnement && !bevestigd);
    // A person just fetched counts as subscribed although the subscription does not exist yet.
    // Otherwise the fetched data could be changed by hand until the save.
    FHeeftAbonnement = abonnement || FNetUitGbaGehaald;
  } else {
    FHeeftAbonnement = false;
    // Without the coupling or a BSN the name box simply follows the area's setting.
    chkToonAanschrijfnaam->setChecked(InstellingJa("toon_aanschrijfnaam", FHuidigGebied));
  }
  const bool vrij = !FHeeftAbonnement;
  for (QWidget* w : std::initializer_list<QWidget*>{txtAchternaam, txtTussenvoegsel, txtVoornaam, txtVoorletters, txtBSN,
                                                    txtGeboorteland, cbxGeslacht, dtpGeboortedatum, chkGeboortedatum,
                                                    speIndicatieGeheim, cbxGeboorteplaats, cmdStratenTabel})
    w->setEnabled(vrij);
  // The loop above has enabled the picker along with the rest; without a ticked date of birth it
  // has to go off again.
  if (vrij) dtpGeboortedatum->setEnabled(chkGeboortedatum->isChecked());
  // Someone who left the country keeps an address of his own here.
  const bool adresVrij = vrij || FDatumVertrekUitNederland > 0;
  for (QWidget* w : std::initializer_list<QWidget*>{txtStraat, speHuisnummer, txtToevoeging, txtPostcodeCijfers,
                                                    txtPostcodeLetters, cbxPlaats, txtLand})
    w->setEnabled(adresVrij);
  chkToonAanschrijfnaam->setEnabled(FHeeftAbonnement);
  lblToonAanschrijfnaam->setEnabled(FHeeftAbonnement);
  if (FDatumVertrekUitNederland > 0) {
    // Only the filled-in "Nederland" is replaced, as it contradicts a departure date; another
    // country stays as it is.
    if (txtLand->text() == QLatin1String("Nederland")) txtLand->setText(QStringLiteral("onbekend"));
    txtLand->setToolTip(Fmt(QStringLiteral("Datum vertrek uit Nederland: %s"),
                            FormatDateTime(QStringLiteral("dd-mm-yyyy"), FDatumVertrekUitNederland)));
  } else {
    txtLand->setToolTip(QString());
  }
}

// For a subscribed person the fields show the name by name use or the person's own surname, as the
// box says. For others a loaded surname is put back, and with none loaded the typed text stays.
// What is shown is not what is saved: for a subscribed person Opslaan writes FGeslachtsnaam.
void TfrmEditSubPersoon::ToonNaam() {
  if (FHeeftAbonnement) {
    if (chkToonAanschrijfnaam->isChecked()) {
      QString naam, voorvoegsel;
      GetNaamVolgensNaamgebruik(FGeslachtsnaam, FTussenvoegsel, FGeslachtsnaamPartner, FTussenvoegselPartner,
                                FAanduidingNaamgebruik, naam, voorvoegsel);
      txtAchternaam->setText(naam);
      txtTussenvoegsel->setText(voorvoegsel);
    } else {
      txtAchternaam->setText(FGeslachtsnaam);
      txtTussenvoegsel->setText(FTussenvoegsel);
    }
  } else if (!FGeslachtsnaam.isEmpty()) {
    txtAchternaam->setText(FGeslachtsnaam);
    txtTussenvoegsel->setText(FTussenvoegsel);
  }
}

void TfrmEditSubPersoon::PaginaGewijzigd() {
  QWidget* pagina = pcPersoon->currentWidget();
  if (pagina == tabWerknemers && SubjectID > 0) {
    // The user may have chosen another area without saving, while the stored one still counts for
    // this subject; the message says so when the page opens.
    const int opgeslagen = modDataParent->GetGebiedID(SubjectID);
    if (cbxGebied->currentIndex() >= 0 && cbxGebied->currentData().toInt() != opgeslagen)
      ShowInformation(Fmt(QStringLiteral("Het nu geselecteerde gebied (%s) verschilt van het bij dit subject opgeslagen "
                                         "gebied (%s)."),
                          cbxGebied->currentText(), modDataParent->GetGebiedsNaam(opgeslagen)) +
                      QStringLiteral("Sla het subject op om het geselecteerde gebied te gebruiken."));
    // Set again at each visit, since SchakelNaarBestaand can have changed the subject while the
    // dialog was open.
    sfmPersoon->SetSubjectID(SubjectID);
    sfmPersoon->SetIsBedrijf(false);
    sfmPersoon->Initialize();
  } else if (pagina == tabVergunning) {
    sfmVergunningenLijst->ResetColumns();
    sfmVergunningenLijst->UpdateUI(false);
  }
  UpdateDisplay();
}

void TfrmEditSubPersoon::cmdVerderClick() {
  const int volgende = ZichtbarePagina(pcPersoon->currentIndex() + 1, 1);
  // A change of page runs PaginaGewijzigd through currentChanged. The UpdateDisplay below also
  // covers the case in which there was no further page.
  if (volgende >= 0) pcPersoon->setCurrentIndex(volgende);
  UpdateDisplay();
}

void TfrmEditSubPersoon::cmdTerugClick() {
  const int vorige = ZichtbarePagina(pcPersoon->currentIndex() - 1, -1);
  if (vorige >= 0) pcPersoon->setCurrentIndex(vorige);
  UpdateDisplay();
}

void TfrmEditSubPersoon::mnuFavorietClick() {
  if (pcAdres->currentWidget() == tabAangetroffenOp) {
    ShowInformation(QStringLiteral("De \"Aangetroffen op\"-adressen kunnen niet als favoriet gekozen worden."));
    return;
  }
  // The page's index is the stored value: 0, 1 or 2. The fourth page has been refused above,
  // because LoadFields would bring a 3 back to 2. It reaches the database only with Opslaan.
  FPrefAdres = pcAdres->currentIndex();
  UpdateDisplay();
}

// Looks an address up in the street table and copies it into the postal or the personal address.
// Any result other than 1 leaves the fields untouched.
void TfrmEditSubPersoon::StratenTabel(bool PostAdres) {
  TfrmStratenTabel tabel(this);
  // screenAt gives null when the mouse is on no screen; the table then opens where it would by
  // default.
  if (const QScreen* scherm = QGuiApplication::screenAt(QCursor::pos()))
    tabel.move(PlaceFormAtMouse(tabel.size(), QCursor::pos(), scherm->availableGeometry()));
  if (tabel.FindStraat(PostAdres ? txtPostStraat->text() : txtStraat->text()) != 1) return;
  if (PostAdres) {
    txtPostStraat->setText(tabel.StraatNaam());
    spePostHuisnummer->setValue(qMax(0, tabel.Huisnummer()));
    txtPostToevoeging->setText(tabel.Toevoeging());
    ZetPostcode(tabel.Postcode(), txtPostPostcodeCijfers, txtPostPostcodeLetters);
    cbxPostPlaats->setEditText(tabel.Woonplaats());
  } else {
    txtStraat->setText(tabel.StraatNaam());
    speHuisnummer->setValue(qMax(0, tabel.Huisnummer()));
    txtToevoeging->setText(tabel.Toevoeging());
    ZetPostcode(tabel.Postcode(), txtPostcodeCijfers, txtPostcodeLetters);
    cbxPlaats->setEditText(tabel.Woonplaats());
    // Only the personal address sets the district. The index counts lines of cbxStadsdeel, and a
    // negative one leaves the chosen district as it was.
    const int wijk = modDataParent->GetItemIndexOfWijk(tabel.Wijk());
    if (wijk >= 0) cbxStadsdeel->setCurrentIndex(wijk);
  }
}

void TfrmEditSubPersoon::cmdToevoegenAdresClick() {
  TfrmStratenTabel tabel(this);
  if (tabel.FindStraat(txtPostStraat->text()) != 1) return;
  const int adres = tabel.AdresID();
  // An address that is already listed is not added a second time, so that Opslaan does not insert
  // the same pair twice.
  if (FAangetroffenOpIDs.contains(adres)) return;
  lbAangetroffenOp->addItem(modDataParent->GetAdresFromBrsOstv(adres));
  FAangetroffenOpIDs << adres;
}

void TfrmEditSubPersoon::cmdVerwijderAdresClick() {
  const int rij = lbAangetroffenOp->currentRow();
  if (rij < 0) {
    ShowError(QStringLiteral("Er is geen adres geselecteerd"), QStringLiteral("uEditSubPersoon"));
    return;
  }
  // Logged before the removal, because the text is read from the line itself.
  GlobalLog->AddLog(ltDebug, Fmt(QStringLiteral("Verwijder adres %s (ID %d)."), lbAangetroffenOp->item(rij)->text(),
                                 FAangetroffenOpIDs.value(rij)));
  // takeItem hands the line over to the caller, so it has to be deleted here. The id at the same
  // position goes with it, to keep the two lists in step.
  delete lbAangetroffenOp->takeItem(rij);
  FAangetroffenOpIDs.removeAt(rij);
}

// --- The register ---------------------------------------------------------------------

void TfrmEditSubPersoon::cmdControleerClick() {
  THourglass hourglass;
  cmdControleer->setEnabled(false);
  // Its destructor enables the button again on each way out, including the exceptions thrown
  // below.
  struct TTerug {
    QPushButton* Knop;
    ~TTerug() { Knop->setEnabled(true); }
  } terug{cmdControleer};
  const QString bsn = txtBSN->text();
  // Without a digit other than 0 the eleven-test passes, and every person
  // subject without a BSN would be found.
  if (!IsElevenProof(bsn) || !bsn.contains(QRegularExpression(QStringLiteral("[1-9]"))))
    throw Exception(QStringLiteral("Er moet een geldig BSN nummer worden opgegeven"));
  // A result below -1 is a number of persons with its sign turned: -3 is reported as 3 persons. -1
  // goes on to the register without switching to another person.
  const int id = modDataParent->GetIdFromBSN(bsn, QStringLiteral("SubPersoon"));
  if (id < -1) throw Exception(Fmt(QStringLiteral("Er zijn %d subjectpersonen gevonden met BSN %s."), -id, bsn));
  // Only a new entry switches to the person found; in a change the lookup goes on for the person
  // that is open.
  if (id > 0 && !FEditing) {
    SchakelNaarBestaand(id);
    // The existing person was locked by another user and the dialog has been closed, so the
    // register is not asked any more.
    if (FGesloten) return;
  }
  KrijgPersoonInformatie(bsn);
}

// Drops the new person and continues with the one that already has the BSN, in the same open
// dialog. The old rows must go before SubjectID and SubPersoonID change, because they are deleted
// by those ids.
void TfrmEditSubPersoon::SchakelNaarBestaand(int BestaandSubPersoonID) {
  ShowWarning(Fmt(QStringLiteral("Er is al een subjectpersoon met BSN %s, deze zal nu geopend worden om aan te passen."),
                  txtBSN->text()));
  // Kept aside because clearing and loading the fields overwrites the box; it is put back at the
  // end, so that the lookup's number remains.
  const QString bsn = txtBSN->text();
  // What was done for the new person subject goes with it; the existing
  // one gets a unit of its own.
  if (std::unique_ptr<TSavepointGuard> eigen = std::move(FEigenWerk)) eigen->Rollback();
  // The rollback above does not reach the rows that Append committed, so they are deleted
  // separately.
  modData->DeleteSubPersoon(SubjectID, SubPersoonID);
  FEigenWerk = std::make_unique<TSavepointGuard>(*ZavDatabase);
  // From here on the ids name a person that existed before; this keeps Sluit from deleting that
  // person as if it were the new one.
  FNietVerwijderen = true;
  SubPersoonID = BestaandSubPersoonID;
  SubjectID = ZavDatabase->GetInteger(
      Fmt(QStringLiteral("SELECT SUBJECTNR FROM SUBPERSOON WHERE SUBPERSOONID = %d"), BestaandSubPersoonID), -1);
  QString andere;
  if (!modData->LockSubject(SubjectID, andere)) {
    ShowError(Fmt(QStringLiteral("De persoon is momenteel geopend door een andere gebruiker (%s)."), andere));
    // Both flags are set before done, so that neither closeEvent nor reject asks a question. Toon
    // then rolls back the unit that was just opened.
    FGesloten = true;
    FCancelButtonPressed = true;
    done(QDialog::Rejected);
    return;
  }
  // Set only once the lock is held: from now on closing means giving up the lock and no longer
  // deleting the person. The steps that follow are those of Edit, in the same order.
  FEditing = true;
  VulLijsten();
  LeegVelden(false);
  LoadFields();
  VulAangetroffenOp();
  UpdateDisplay();
  lbProcessen->setEnabled(PaginaRecht(tabVergunning) == TToegang::Wijzigen);
  txtBSN->setText(bsn);
}

// Fetches the person from the register and puts the answer in the fields. A failed request leaves
// the fields as they were; an answer without a usable person empties them, except for the
// communication part.
void TfrmEditSubPersoon::KrijgPersoonInformatie(const QString& BSN) {
  GlobalLog->AddLog(ltDebug, QStringLiteral("KrijgPersoonInformatie"));
  QString persoon, fout;
  if (!PersoonAbonnementen().GetPersoon(BSN, FHuidigGebied, persoon, fout)) {
    // This one message is passed over in silence; other errors are shown. In both cases nothing is
    // filled in.
    if (fout != kGeenAfnemerindicatie) ShowError(fout);
    return;
  }
  TXmlDocument document = TXmlDocument::create();
  document.loadXML(persoon);
  const TRegisterPersoon gevonden = LeesRegisterPersoon(document);
  // The second test overrides the first, and either message means that the data are not taken
  // over.
  QString melding;
  if (!gevonden.Gevonden()) melding = QStringLiteral("Persoon niet gevonden.");
  if (gevonden.Overleden()) melding = QStringLiteral("Persoon is overleden.");
  if (!melding.isEmpty()) {
    FNetUitGbaGehaald = false;
    ShowError(melding);
    LeegVelden(true);
    UpdateDisplay();
    GlobalLog->AddLog(ltStandard, melding);
  } else {
    // Must be set before LeesPersoonDocument, whose RegisterStatus counts a person just fetched as
    // subscribed and lets ToonNaam use the fetched name.
    FNetUitGbaGehaald = true;
    FUitGbaV = gevonden.UitGbaV;
    LeesPersoonDocument(gevonden);
    UpdateDisplay();
  }
  GlobalLog->AddLog(ltStandard, QStringLiteral("done reading xml"));
}

void TfrmEditSubPersoon::LeesPersoonDocument(const TRegisterPersoon& Persoon) {
  // The BSN and the parts of the name come first, since RegisterStatus reads the BSN field and
  // ToonNaam the members set here.
  txtBSN->setText(Persoon.BSN);
  FSleutelGBA = Persoon.SleutelGBA;
  FANummer = Persoon.ANummer;
  FFunctieAdresGbaV = Persoon.FunctieAdres;
  FGeslachtsnaam = Persoon.Geslachtsnaam;
  FTussenvoegsel = Persoon.Tussenvoegsel;
  FGeslachtsnaamPartner = Persoon.GeslachtsnaamPartner;
  FTussenvoegselPartner = Persoon.TussenvoegselPartner;
  FAanduidingNaamgebruik = Persoon.AanduidingNaamgebruik;
  RegisterStatus();
  ToonNaam();
  txtVoornaam->setText(Persoon.Voornamen);
  txtVoorletters->setText(Persoon.Voorletters);
  const TDateTime geboren = Persoon.Geboortedatum;
  chkGeboortedatum->setChecked(geboren != 0);
  // A date of 0 means unknown: the box stays off and the picker shows today only as a starting
  // point.
  dtpGeboortedatum->setDate(DateTimeToQDate(geboren != 0 ? geboren : Now()));
  // The register gives countries and places as codes; the fields hold their names.
  txtGeboorteland->setText(modDataParent->VertaalLand(Persoon.GeboortelandCode));
  cbxGeboorteplaats->setEditText(modDataParent->VertaalPlaats(Persoon.GeboorteplaatsCode));
  const QString geslacht = Persoon.Geslacht;
  cbxGeslacht->setCurrentIndex(geslacht == QLatin1String("M") ? 1 : geslacht == QLatin1String("V") ? 2 : 0);
  txtToevoeging->setText(Persoon.Huisletter);
  // The register's -1 (no number) is the number field's 0.
  speHuisnummer->setValue(qMax(0, Persoon.Huisnummer));
  ZetPostcode(Persoon.Postcode, txtPostcodeCijfers, txtPostcodeLetters);
  txtStraat->setText(Persoon.Straatnaam);
  cbxPlaats->setEditText(modDataParent->VertaalPlaats(Persoon.WoonplaatsCode));
  speIndicatieGeheim->setValue(qMax(0, Persoon.IndicatieGeheim));
  // Set after the RegisterStatus above. The UpdateDisplay of the caller runs it once more and
  // frees the address fields of someone who has left the country.
  FDatumVertrekUitNederland = Persoon.DatumVertrekUitNederland;
  // Without a departure date the country is "Nederland"; with one it is the country the person
  // emigrated to.
  txtLand->setText(FDatumVertrekUitNederland <= 0 ? QStringLiteral("Nederland")
                                                  : modDataParent->VertaalLand(Persoon.LandEmigratieCode));
  FIndicatieCuratele = Persoon.IndicatieCuratele;
  FAdresInOnderzoek = Persoon.AdresInOnderzoek;
  FVerblijfstitel = Persoon.Verblijfstitel;
}

// --- Saving and closing -----------------------------------------------------------------

void TfrmEditSubPersoon::cmdOpslaanClick() {
  THourglass hourglass;
  // The error is handled here and not passed on, so that the steps after the save, closing
  // included, do not run. If the unit was already handed to its commit, a new one is opened for
  // the next attempt.
  try {
    Opslaan();
  } catch (...) {
    // Nothing of the save stays; the dialog stays open with its input.
    if (!FEigenWerk && isVisible()) FEigenWerk = std::make_unique<TSavepointGuard>(*ZavDatabase);
    GlobalLog->HandleException(std::current_exception());
    return;
  }
  // The places of its persons join the place boxes' kept list.
  modData->PlaatsNamenAanvullen(SubjectID);
  // Runs after the commit, when the person and the subscription request of Opslaan are stored.
  if (InstellingJa("gba_service_aan", FHuidigGebied)) RunHandler([] { PersoonAbonnementen().VerwerkAbonnementenUpdates(); });
  sfmEditListExtraInfo->Finalize();
  Sluit(true);
}

// Writes the person and what belongs to it, and commits at the end. An exception on the way passes
// the guard unreleased, so that the earlier statements are undone with the failed one.
void TfrmEditSubPersoon::Opslaan() {
  // The dialog may have been open for a while: its pages' codes are read
  // again before anything is written.
  ControleerPaginaCodes(QStringLiteral("pa"), FPaginaRechten);
  TSavepointGuard guard(*ZavDatabase);
  // For a subscribed person the surname fields may show the name by name use; the person's own
  // surname is stored instead, here and in SchrijfSubPersoon.
  const QString achternaam = FHeeftAbonnement ? FGeslachtsnaam : txtAchternaam->text();
  const QString tussenvoegsel = FHeeftAbonnement ? FTussenvoegsel : txtTussenvoegsel->text();
  const QString naam = VolledigeNaam(txtVoornaam->text(), tussenvoegsel, achternaam);
  const QString contact = tussenvoegsel + QLatin1Char(' ') + achternaam;
  // SUBJECT repeats the name, the address line and the telephone number that SUBPERSOON holds in
  // parts, so both have to be written in the same save.
  ZavDatabase->ExecuteSQLStatement(Fmt(
      QStringLiteral("UPDATE SUBJECT SET NAAM='%s', STRAAT='%s', PLAATS = '%s', TELEFOONNUMMER='%s', CONTACTPERSOON='%s', "
                     "SUBJECTSOORTNR=0, SUBJECTSOORT='Persoon', ORG_NAAM = '%s', ORG_TELEFOON='%s', ORG_CONTACTPERSOON='%s', "
                     "ORG_SUBJECTSOORTNR=0, ORG_SUBJECTSOORT='Persoon', STADSDEELNR = %s, GEBIEDNR = %s, DELETED=0, "
                     "EIGENAAR='%s' WHERE SUBJECTID=%d"),
      SqlEscape(naam, 80), FormatStraatHuisnummer(txtStraat->text(), speHuisnummer->value(), txtToevoeging->text(), true),
      SqlEscape(cbxPlaats->currentText(), 50), SqlEscape(txtTelefoon->text(), 15), SqlEscape(contact, 80),
      SqlEscape(naam, 80), SqlEscape(txtTelefoon->text(), 15), SqlEscape(contact, 80), GekozenID(cbxStadsdeel),
      GekozenID(cbxGebied), modDataParent->GetCurrentDBGebruikerNaam(), SubjectID));
  SchrijfSubPersoon();

  if (InstellingJa("gba_service_aan", FHuidigGebied))
    PersoonAbonnementen().CheckAndUpdatePersoonAbonnement(txtBSN->text(), FSleutelGBA, FHuidigGebied, FUitGbaV,
                                                          FFunctieAdresGbaV);
  // The addresses are replaced as a whole: the old links go and the current list is inserted. An
  // address removed in the dialog needs no statement of its own that way.
  ZavDatabase->ExecuteSQLStatement(
      Fmt(QStringLiteral("delete from subpersoonopadres where subpersoonnr = %d"), SubPersoonID));
  for (const int adres : FAangetroffenOpIDs)
    ZavDatabase->ExecuteSQLStatement(Fmt(
        QStringLiteral("insert into subpersoonopadres (subpersoonnr, adresnr) values (%d, %d)"), SubPersoonID, adres));

  // Stored with its apostrophes doubled, as the dossier's memo does.
  const QString memo = SqlEscape(memBijzonderheden->toPlainText());
  GlobalLog->AddLog(ltStandard, QStringLiteral("Saving bijzonderheden after makeup ('") + memo + QStringLiteral("')"));
  // There is one note named 'bijzonderheden' per subject: the first save inserts it, later ones
  // change its text.
  if (ZavDatabase->CountRecord(Fmt(QStringLiteral("SELECT COUNT(AANTEKENINGID) FROM AANTEKENING WHERE SUBJECTNR=%d AND "
                                                  "NAAM='bijzonderheden'"),
                                   SubjectID),
                               ltDebug) <= 0)
    modDataParent->InsertAantekening(SubjectID, Now(), modDataParent->GetCurrentGebruikerNaam(),
                                     QStringLiteral("bijzonderheden"), memo);
  else
    modDataParent->UpdateAantekening(SubjectID, QStringLiteral("bijzonderheden"), memo);

  sfmEditListExtraInfo->Save();

  // Unticked lines are passed on too, with false as first argument. Kinds that VulLijsten left out
  // of the list are not touched.
  for (int i = 0; i < lbProcessen->count(); ++i) {
    const QListWidgetItem* item = lbProcessen->item(i);
    modData->InsertProces(item->checkState() == Qt::Checked, SubjectID, GebruikerID, item->data(kProduktTypeRole).toInt(),
                          false, 0, false);
  }
  // Read after the loop, so that a process made by this save counts as well. The history line goes
  // to the first one; without a process there is none.
  TIntegerList processen;
  modDataParent->GetProcesses(SubjectID, processen);
  if (processen.Count() > 0)
    modDataParent->SaveActionIntoHistory(
        processen[0], Now(),
        QStringLiteral("Persoon is opgeslagen! (") + modDataParent->GetCurrentGebruikerNaam() + QStringLiteral(")"),
        QString());
  // The inner guard is let go before the outer unit is committed, as it was opened inside it.
  guard.Release();
  if (FEigenWerk) {
    // Everything the dialog and its pages did, as one.
    std::unique_ptr<TSavepointGuard> eigen = std::move(FEigenWerk);
    eigen->Commit();
  } else {
    // Reached when Opslaan runs without Toon having opened a unit; the save is then committed
    // directly.
    ZavDatabase->CommitRetaining();
  }
}

// Writes the fields to SUBPERSOON with one UPDATE per column, so that the message about a failure
// shows the very column and value. They belong together only through the guard of Opslaan.
void TfrmEditSubPersoon::SchrijfSubPersoon() {
  const bool metDatum = chkGeboortedatum->isChecked();
  const QString geslacht = cbxGeslacht->currentIndex() == 1   ? QStringLiteral("M")
                           : cbxGeslacht->currentIndex() == 2 ? QStringLiteral("V")
                                                              : QStringLiteral("O");
  auto cijfers = [](const QLineEdit* e) { return e->text(); };
  // The kind decides how a value enters the SQL: Tekst escaped and in quotes, Getal as a whole
  // number, Datum as a date literal. An empty Getal or Datum becomes null, an empty Tekst an empty
  // text.
  enum TSoort { Tekst, Getal, Datum };
  struct TKolom {
    const char* Naam;
    TSoort Soort;
    QString Waarde;
    int Max;
  };
  // House number 0 becomes an empty value and so null, while 12 is written as 12. Numbers for
  // which 0 has a meaning, such as PREF_ADRES, do not go through here.
  const auto nummer = [](int v) { return v == 0 ? QString() : QString::number(v); };
  const QString achternaam = FHeeftAbonnement ? FGeslachtsnaam : txtAchternaam->text();
  const QString tussenvoegsel = FHeeftAbonnement ? FTussenvoegsel : txtTussenvoegsel->text();
  // The last value is the greatest length of a text after escaping; 0 means no cut. Street and
  // postcode are stored in parts and also joined, so a change to one has to keep the other in
  // step. Dates travel as day numbers in text: 1-1-2000 becomes "36526".
  const QList<TKolom> kolommen = {
      {"VOORNAAM", Tekst, txtVoornaam->text(), 80},
      {"VOORLETTERS", Tekst, txtVoorletters->text(), 10},
      {"TUSSENVOEGSEL", Tekst, tussenvoegsel, 20},
      {"ACHTERNAAM", Tekst, achternaam, 80},
      {"BSNUMMER", Tekst, txtBSN->text(), 9},
      {"GESLACHT", Tekst, geslacht, 0},
      {"GEBOORTEDATUM", Datum,
       metDatum ? QString::number(QDateToDateTime(dtpGeboortedatum->date()), 'f', 0) : QString(), 0},
      {"GEBOORTEPLAATS", Tekst, cbxGeboorteplaats->currentText(), 50},
      {"GEBOORTELAND", Tekst, txtGeboorteland->text(), 50},
      {"STRAATNAAM", Tekst, txtStraat->text(), 50},
      {"STRAATNUMMER", Getal, nummer(speHuisnummer->value()), 0},
      {"STRAATLETTER", Tekst, txtToevoeging->text(), 15},
      {"STRAAT", Tekst, FormatStraatHuisnummer(txtStraat->text(), speHuisnummer->value(), txtToevoeging->text(), false), 60},
      {"POSTCODECIJFER", Tekst, cijfers(txtPostcodeCijfers), 4},
      {"POSTCODELETTER", Tekst, txtPostcodeLetters->text(), 2},
      {"POSTCODE", Tekst, txtPostcodeCijfers->text() + txtPostcodeLetters->text(), 6},
      {"PLAATS", Tekst, cbxPlaats->currentText(), 50},
      {"LAND", Tekst, txtLand->text(), 50},
      {"POST_STRAAT", Tekst,
       FormatStraatHuisnummer(txtPostStraat->text(), spePostHuisnummer->value(), txtPostToevoeging->text(), false), 50},
      {"POST_STRAATNAAM", Tekst, txtPostStraat->text(), 50},
      {"POST_STRAATNUMMER", Getal, nummer(spePostHuisnummer->value()), 0},
      {"POST_STRAATLETTER", Tekst, txtPostToevoeging->text(), 15},
      {"POST_POSTCODECIJFER", Tekst, txtPostPostcodeCijfers->text(), 4},
      {"POST_POSTCODELETTER", Tekst, txtPostPostcodeLetters->text(), 2},
      {"POST_POSTCODE", Tekst, txtPostPostcodeCijfers->text() + txtPostPostcodeLetters->text(), 6},
      {"POST_PLAATS", Tekst, cbxPostPlaats->currentText(), 50},
      {"POSTBUSNUMMER", Tekst, txtPostbus->text(), 14},
      {"POSTB_POSTCODECIJFER", Tekst, txtPostbusPostcodeCijfers->text(), 4},
      {"POSTB_POSTCODELETTER", Tekst, txtPostbusPostcodeLetters->text(), 2},
      {"POSTB_POSTCODE", Tekst, txtPostbusPostcodeCijfers->text() + txtPostbusPostcodeLetters->text(), 6},
      {"POSTB_PLAATS", Tekst, txtPostbusPlaats->text(), 50},
      {"PREF_ADRES", Getal, QString::number(FPrefAdres), 0},
      {"TELEFOONNUMMER", Tekst, txtTelefoon->text(), 15},
      {"MOBIELNUMMER", Tekst, txtMobiel->text(), 15},
      {"FAXNUMMER", Tekst, txtFax->text(), 15},
      {"EMAILADRES", Tekst, txtEmail->text(), 40},
      {"DATUMVERTREKUITNEDERLAND", Datum, QString::number(qMax(TDateTime(0), FDatumVertrekUitNederland), 'f', 6), 0},
      {"INDICATIEGEHEIM", Getal, QString::number(speIndicatieGeheim->value()), 0},
      {"GESLACHTSNAAMPARTNER", Tekst, FGeslachtsnaamPartner, 50},
      {"VRVGSLGESLACHTSNAAMPARTNER", Tekst, FTussenvoegselPartner, 20},
      {"AANDUIDINGNAAMGEBRUIK", Tekst, FAanduidingNaamgebruik, 1},
      {"VERBLIJFSTITEL", Getal, QString::number(FVerblijfstitel), 0},
      {"INDICATIECURATELESTELLING", Getal, FIndicatieCuratele ? QStringLiteral("1") : QStringLiteral("0"), 0},
      {"ADRESINONDERZOEK", Getal, FAdresInOnderzoek ? QStringLiteral("1") : QStringLiteral("0"), 0},
      {"ANUMMER", Tekst, FANummer, 15},
      {"SUBPERSOONSOORTNR", Getal,
       cbxSubpersoonsoort->currentIndex() < 0 ? QString() : QString::number(cbxSubpersoonsoort->currentData().toInt()), 0},
  };
  for (const TKolom& k : kolommen) {
    const QString kolom = QLatin1String(k.Naam);
    QString sql;
    // An "&amp;" in a text is stored as a plain "&".
    if (k.Soort == Tekst) {
      // The text is cut after the escaping, so that the stored value never
      // exceeds the column however many apostrophes it holds.
      const QString waarde = QString(k.Waarde).replace(QStringLiteral("&amp;"), QStringLiteral("&"));
      sql = Fmt(QStringLiteral("UPDATE SUBPERSOON SET %s = '%s' WHERE SUBPERSOONID = %d"), kolom,
                k.Max > 0 ? SqlEscape(waarde, k.Max) : SqlEscape(waarde), SubPersoonID);
    } else if (k.Waarde.isEmpty()) {
      sql = Fmt(QStringLiteral("UPDATE SUBPERSOON SET %s = null WHERE SUBPERSOONID = %d"), kolom, SubPersoonID);
    } else if (k.Soort == Getal) {
      // A text that is not a whole number is written as 0.
      bool ok = false;
      const int getal = k.Waarde.toInt(&ok);
      sql = Fmt(QStringLiteral("UPDATE SUBPERSOON SET %s = %d WHERE SUBPERSOONID = %d"), kolom, ok ? getal : 0,
                SubPersoonID);
    } else {
      // The day number is turned back from text to a double and then into the database's date
      // literal.
      sql = Fmt(QStringLiteral("UPDATE SUBPERSOON SET %s = %s WHERE SUBPERSOONID = %d"), kolom,
                SqlDateTimeLiteral(dtInterbase, k.Waarde.toDouble()), SubPersoonID);
    }
    try {
      ZavDatabase->ExecuteSQLStatement(sql);
    } catch (...) {
      // Shown here because only this place knows the statement; the exception goes on, so that
      // Opslaan undoes the columns already written.
      ShowError(QStringLiteral("SQL FAILED:") + QStringLiteral("\r\n") + sql);
      throw;
    }
  }
}

void TfrmEditSubPersoon::cmdAnnulerenClick() {
  // Tells reject that the user chose Annuleren, so that no question is asked.
  FCancelButtonPressed = true;
  reject();
}

void TfrmEditSubPersoon::closeEvent(QCloseEvent* event) {
  // The window's close box: asked here, so that No keeps the dialog.
  if (!FCancelButtonPressed && !FGesloten) {
    const QString vraag = FEditing ? QStringLiteral("U hebt wijzigingen aangebracht.\r\nWilt u toch dit scherm sluiten zonder opslaan?")
                                   : QStringLiteral("U hebt een nieuw persoon ingevoerd.\r\nWilt u toch dit scherm sluiten zonder opslaan?");
    // At the program's end nobody answers: it closes as on Annuleren.
    if (!ProgramEnding() && !ConfirmYesNo(vraag)) {
      event->ignore();
      return;
    }
    // QDialog::closeEvent calls reject, which would ask the same question again without this.
    FCancelButtonPressed = true;
  }
  QDialog::closeEvent(event);
}

void TfrmEditSubPersoon::reject() {
  // Already closed by Sluit or SchakelNaarBestaand: there is nothing left to undo, only the window
  // to close.
  if (FGesloten) {
    QDialog::reject();
    return;
  }
  if (!FCancelButtonPressed) {
    // Escape: asked as the close box is.
    const QString vraag = FEditing ? QStringLiteral("U hebt wijzigingen aangebracht.\r\nWilt u toch dit scherm sluiten zonder opslaan?")
                                   : QStringLiteral("U hebt een nieuw persoon ingevoerd.\r\nWilt u toch dit scherm sluiten zonder opslaan?");
    if (!ProgramEnding() && !ConfirmYesNo(vraag)) return;
  }
  // Reached by Annuleren, by Escape and by the close box. Sluit ends with QDialog::reject itself,
  // so this method is not entered again from there.
  RunHandler([this] { Sluit(false); });
}

// The common end of a save and a cancel. With Ok the data must already be committed, since only
// the lock is given up here.
void TfrmEditSubPersoon::Sluit(bool Ok) {
  FCancelButtonPressed = false;
  // Set before the window closes, so that a close event during it asks no question.
  FGesloten = true;
  if (Ok) {
    RunHandler([this] { modData->UnLockSubject(SubjectID, true); });
    done(QDialog::Accepted);
    return;
  }
  // Nothing of what the dialog and its pages did stays; then the new
  // person subject goes, on its own.
  if (std::unique_ptr<TSavepointGuard> eigen = std::move(FEigenWerk))
    RunHandler([&eigen] { eigen->Rollback(); });
  // An existing person only loses its lock. The rows of a new one were committed by Append and are
  // deleted here, after the rollback, unless the dialog had switched to an existing person.
  if (FEditing)
    RunHandler([this] { modData->UnLockSubject(SubjectID, true); });
  else if (!FNietVerwijderen)
    RunHandler([this] { modData->DeleteSubPersoon(SubjectID, SubPersoonID); });
  sfmEditListExtraInfo->Finalize();
  QDialog::reject();
}

// --- Registration ----------------------------------------------------------------------

void RegisterEditSubPersoon() {
  // Hands the dialog to the rest of the program as two functions that return mrOk or mrCancel. For
  // a change the ids must be set before Edit, which loads by them.
  ShellServices().EditSubPersoon = [](int Subject, int SubPersoon, int Gebruiker) {
    frmEditSubPersoon->SubjectID = Subject;
    frmEditSubPersoon->SubPersoonID = SubPersoon;
    frmEditSubPersoon->GebruikerID = Gebruiker;
    return frmEditSubPersoon->Edit() == QDialog::Accepted ? int(mrOk) : int(mrCancel);
  };
  // Takes only the user's id; Append draws the ids of the subject and the person itself.
  ShellServices().Screens[TShellScreen::AppendSubPersoon] = [](const TShellScreenParams& Params) {
    frmEditSubPersoon->GebruikerID = Params.GebruikerID;
    return frmEditSubPersoon->Append() == QDialog::Accepted ? int(mrOk) : int(mrCancel);
  };
}

// Takes both functions back. They use frmEditSubPersoon, so this has to happen before that dialog
// is destroyed.
void UnregisterEditSubPersoon() {
  ShellServices().EditSubPersoon = nullptr;
  ShellServices().Screens.erase(TShellScreen::AppendSubPersoon);
}
