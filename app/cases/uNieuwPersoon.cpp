/*
 * Collects the data and the roles of one person within a subject and writes them to the database
 * as one unit. NewPersoon and EditPersoon set the subject, its area and the person's key, fill the
 * boxes, and then run the dialog until a handler ends it with result 1 (saved), 2 (cancelled) or 4
 * (an existing person was picked). Personal data reaches the widgets from the PERSOON table or
 * from the population register, and RegisterStatus then decides which of them may still be edited.
 * Roles live in FVergunningRelatieLijst as "product type=role number" lines: the radio buttons and
 * check boxes show the lines of the current product, and clicks rewrite the list. Nothing of the
 * person or its roles is stored before Opslaan, but children are tied to the person's key while
 * the dialog is still open.
 */
#include "uNieuwPersoon.h"

#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QStyle>
#include <QToolButton>
#include <QVBoxLayout>

#include "dmData.h"
#include "dmDataParent.h"
#include "dmZAVIniFile.h"
#include "fmPersoonInfo.h"
#include "qvdblib.h"
#include "qvlib.h"
#include "qvxmllib.h"
#include "uCaseWidgets.h"
#include "uCouplingServices.h"
#include "uLog.h"
#include "uNotify.h"
#include "uRegisterPersoon.h"
#include "uKind.h"
#include "uSavepointGuard.h"
#include "uShellServices.h"
#include "uStratenTabel.h"
#include "uStringObjectList.h"
#include "uVeegDubbelePersonen.h"
#include "uXmlDom.h"
#include "uZavUtil.h"
#include "uZavUtilControls.h"
#include "uZoekPersoon.h"
#include "uSubjectPersonen.h"

TfrmNieuwPersoon* frmNieuwPersoon = nullptr;

namespace {

// Compared literally with the error text that GetPersoon returns in cmdGBAClick, where this one
// answer is passed over in silence. If the wording here differs by a single character from the
// text returned, the user gets it as an error message.
const QString kGeenAfnemerindicatie =
    QStringLiteral("Persoon moet uit GBA-V opgehaald worden, maar heeft al een afnemerindicatie.");

using casewidgets::InstellingJa;

// Adds the quotes and nothing else. A quote inside Value would end the SQL literal early, so free
// text has to go through SqlEscape first.
QString Quoted(const QString& Value) { return QLatin1Char('\'') + Value + QLatin1Char('\''); }

// MaxLength limits typing, and Qt also cuts text that is set from code. A stored or register value
// longer than the limit is therefore shortened on loading, and the short form is what a later save
// writes back.
QLineEdit* Edit(QWidget* Parent, const char* Name, int MaxLength) {
  auto* edit = new QLineEdit(Parent);
  edit->setObjectName(QLatin1String(Name));
  edit->setMaxLength(MaxLength);
  return edit;
}

// The box is editable because a place need not be in the list. NoInsert keeps Enter from adding
// the typed text as an item, so code that reads or restores the place uses the edit text and not
// the index.
QComboBox* PlaatsBox(QWidget* Parent, const char* Name) {
  auto* box = new QComboBox(Parent);
  box->setObjectName(QLatin1String(Name));
  box->setEditable(true);
  box->setInsertPolicy(QComboBox::NoInsert);
  return box;
}

QCheckBox* Check(QWidget* Parent, const char* Name, const QString& Caption) {
  auto* box = new QCheckBox(Caption, Parent);
  box->setObjectName(QLatin1String(Name));
  return box;
}

// The product types of the role panel: a company's and a person subject's.
struct TProduktItem {
  // Tekst is what the user sees. ProduktType goes along as the item's data and is the number that
  // settings, captions and role lines are keyed on, so a text can change freely but a number
  // cannot.
  const char* Tekst;
  int ProduktType;
};
// The order is the display order, and the first entry is also the fallback of VulBoxen when the
// current product is not in the list.
constexpr TProduktItem kBedrijfProdukten[] = {
    {"Vergunning Drank en Horeca", 1}, {"Exploitatievergunning", 3}, {"Terrasvergunning", 4},
    {"Aanwezigheidsvergunning", 5},    {"Tap-ontheffing (art. 35)", 9}, {"APV", 20},
    {"Evenementenvergunning", 22},     {"Voorlopige vergunning", 23}, {"Seksinrichting", 24},
    {"Escortbedrijf", 25},             {"Speelautomatenhal", 26},     {"Nachtontheffing", 27},
};
// A subject that is a person offers just these two. If the current product is 3 when such a
// subject is opened, VulBoxen falls back to index 0 and PasProduktToe makes product 9 the current
// one.
constexpr TProduktItem kPersoonProdukten[] = {{"Tap-ontheffing (art. 35)", 9}, {"APV", 20}};

}  // namespace

// Builds the whole dialog in code. In the grid, row moves on with the last widget placed on a
// line, so a new widget on an existing line must come before the one that uses row++. No subject
// is known yet: captions, visibility and enabled states that depend on it are set later by the
// setters and the opening methods.
TfrmNieuwPersoon::TfrmNieuwPersoon(QWidget* parent) : QDialog(parent) {
  setObjectName(QStringLiteral("frmNieuwPersoon"));
  setWindowTitle(QStringLiteral("Nieuwe betrokkene"));
  auto* layout = new QVBoxLayout(this);
  auto* grid = new QGridLayout;
  int row = 0;
  auto caption = [&](const QString& text) { grid->addWidget(new QLabel(text, this), row, 0); };

  caption(QStringLiteral("titel/voorletter/-naam"));
  txtTitel = Edit(this, "txtTitel", 50);
  txtVoorletters = Edit(this, "txtVoorletters", 50);
  txtVoornaam = Edit(this, "txtVoornaam", 50);
  grid->addWidget(txtTitel, row, 1);
  grid->addWidget(txtVoorletters, row, 2);
  grid->addWidget(txtVoornaam, row++, 3);

  caption(QStringLiteral("voorvgsl/achternaam"));
  txtTussenvoegsel = Edit(this, "txtTussenvoegsel", 50);
  txtAchternaam = Edit(this, "txtAchternaam", 50);
  cmdZoekPersoon = new QToolButton(this);
  cmdZoekPersoon->setObjectName(QStringLiteral("cmdZoekPersoon"));
  cmdZoekPersoon->setText(QStringLiteral("..."));
  grid->addWidget(txtTussenvoegsel, row, 1);
  grid->addWidget(txtAchternaam, row, 2, 1, 2);
  grid->addWidget(cmdZoekPersoon, row++, 4);

  chkToonAanschrijfnaam = Check(this, "chkToonAanschrijfnaam", QString());
  chkToonAanschrijfnaam->setToolTip(QStringLiteral("alleen icm GBA-koppeling"));
  lblToonAanschrijfnaam = new QLabel(QStringLiteral("toon aanschrijfnaam"), this);
  lblToonAanschrijfnaam->setObjectName(QStringLiteral("lblToonAanschrijfnaam"));
  auto* aanschrijf = new QHBoxLayout;
  aanschrijf->addWidget(chkToonAanschrijfnaam);
  aanschrijf->addWidget(lblToonAanschrijfnaam);
  aanschrijf->addStretch(1);
  grid->addLayout(aanschrijf, row++, 2, 1, 2);

  caption(QStringLiteral("straatnaam/num./let."));
  txtStraatnaam = Edit(this, "txtStraatnaam", 50);
  speHuisnummer = new QSpinBox(this);
  speHuisnummer->setObjectName(QStringLiteral("speHuisnummer"));
  // 0 stands for "no house number". It is stored as NULL and comes back as 0, so the two forms
  // survive a load and a save.
  speHuisnummer->setRange(0, 999999);
  txtStraatletter = Edit(this, "txtStraatletter", 10);
  cmdStratenTabel = new QPushButton(QStringLiteral("ST"), this);
  cmdStratenTabel->setObjectName(QStringLiteral("cmdStratenTabel"));
  grid->addWidget(txtStraatnaam, row, 1);
  grid->addWidget(speHuisnummer, row, 2);
  grid->addWidget(txtStraatletter, row, 3);
  grid->addWidget(cmdStratenTabel, row++, 4);

  caption(QStringLiteral("postcode/plaats/land"));
  txtPostcodeCijfers = Edit(this, "txtPostcodeCijfers", 4);
  txtPostcodeLetters = Edit(this, "txtPostcodeLetters", 2);
  // textEdited fires for typing and not for setText, so replacing the text here does not call this
  // handler again. The comparison leaves text that is already upper case alone, which keeps the
  // cursor where it was.
  connect(txtPostcodeLetters, &QLineEdit::textEdited, this, [this](const QString& text) {
    if (text != text.toUpper()) txtPostcodeLetters->setText(text.toUpper());
  });
  auto* postcode = new QHBoxLayout;
  postcode->addWidget(txtPostcodeCijfers);
  postcode->addWidget(txtPostcodeLetters);
  cbxPlaats = PlaatsBox(this, "cbxPlaats");
  txtLand = Edit(this, "txtLand", 50);
  grid->addLayout(postcode, row, 1);
  grid->addWidget(cbxPlaats, row, 2);
  grid->addWidget(txtLand, row++, 3);

  caption(QStringLiteral("BSN/email"));
  txtBSN = Edit(this, "txtBSN", 9);
  txtEmail = Edit(this, "txtEmail", 40);
  cmdGBA = new QPushButton(QStringLiteral("&GBA"), this);
  cmdGBA->setObjectName(QStringLiteral("cmdGBA"));
  cmdGBA->setToolTip(QStringLiteral("Vul met het GBA de gegevens aan"));
  grid->addWidget(txtBSN, row, 1);
  grid->addWidget(txtEmail, row, 2, 1, 2);
  grid->addWidget(cmdGBA, row++, 4);

  caption(QStringLiteral("telefoon/mobiel"));
  txtTelefoon = Edit(this, "txtTelefoon", 15);
  txtMobiel = Edit(this, "txtMobiel", 15);
  grid->addWidget(txtTelefoon, row, 1);
  grid->addWidget(txtMobiel, row++, 2);

  caption(QStringLiteral("geb. datum/geslacht"));
  chkGeboortedatum = Check(this, "chkGeboortedatum", QString());
  dtpGeboortedatum = new QDateEdit(this);
  dtpGeboortedatum->setObjectName(QStringLiteral("dtpGeboortedatum"));
  dtpGeboortedatum->setDisplayFormat(QStringLiteral("dd-MM-yyyy"));
  dtpGeboortedatum->setCalendarPopup(true);
  dtpGeboortedatum->setMinimumDate(QDate(1800, 1, 1));
  auto* geboren = new QHBoxLayout;
  geboren->addWidget(chkGeboortedatum);
  geboren->addWidget(dtpGeboortedatum, 1);
  cbxGeslacht = new QComboBox(this);
  cbxGeslacht->setObjectName(QStringLiteral("cbxGeslacht"));
  // Both the order and the words matter. Loading selects index 1 for "M", 2 for "V" and 0 for
  // anything else, while PersoonStatement compares the shown text with "Man" and "Vrouw". Index 0
  // is saved as "O", which loads as index 0 again.
  cbxGeslacht->addItems({QStringLiteral("Onbekend"), QStringLiteral("Man"), QStringLiteral("Vrouw")});
  chkGevaarlijk = Check(this, "chkGevaarlijk", QString());
  grid->addLayout(geboren, row, 1);
  grid->addWidget(cbxGeslacht, row, 2);
  grid->addWidget(chkGevaarlijk, row++, 3);

  caption(QStringLiteral("geboorteplaats/land"));
  cbxGeboorteplaats = PlaatsBox(this, "cbxGeboorteplaats");
  txtGeboorteland = Edit(this, "txtGeboorteland", 50);
  grid->addWidget(cbxGeboorteplaats, row, 1);
  grid->addWidget(txtGeboorteland, row++, 2);

  lblIndicatieGeheim = new QLabel(QStringLiteral("Indicatie geheim adres"), this);
  lblIndicatieGeheim->setObjectName(QStringLiteral("lblIndicatieGeheim"));
  speIndicatieGeheim = new QSpinBox(this);
  speIndicatieGeheim->setObjectName(QStringLiteral("speIndicatieGeheim"));
  // A spin box pulls a value outside its range to the nearest end, so a stored 9 would show, and
  // be saved again, as 7.
  speIndicatieGeheim->setRange(0, 7);
  grid->addWidget(lblIndicatieGeheim, row, 0);
  grid->addWidget(speIndicatieGeheim, row++, 1);

  auto* status = new QHBoxLayout;
  imgGbaBevestigd = new QLabel(this);
  imgGbaBevestigd->setObjectName(QStringLiteral("imgGbaBevestigd"));
  imgGbaBevestigd->setPixmap(style()->standardIcon(QStyle::SP_DialogApplyButton).pixmap(16, 16));
  imgGbaNietGesynchroniseerd = new QLabel(this);
  imgGbaNietGesynchroniseerd->setObjectName(QStringLiteral("imgGbaNietGesynchroniseerd"));
  imgGbaNietGesynchroniseerd->setPixmap(style()->standardIcon(QStyle::SP_BrowserReload).pixmap(16, 16));
  lblVerblijfstitel = new QLabel(this);
  lblVerblijfstitel->setObjectName(QStringLiteral("lblVerblijfstitel"));
  lblWaarschuwing = new QLabel(this);
  lblWaarschuwing->setObjectName(QStringLiteral("lblWaarschuwing"));
  lblWaarschuwing->setStyleSheet(QStringLiteral("color: red; font-style: italic"));
  for (QWidget* w : std::initializer_list<QWidget*>{imgGbaBevestigd, imgGbaNietGesynchroniseerd, lblVerblijfstitel,
                                                    lblWaarschuwing})
    status->addWidget(w);
  status->addStretch(1);
  grid->addLayout(status, row++, 0, 1, 5);
  layout->addLayout(grid);

  // The role panel.
  auto* rollen = new QGroupBox(this);
  auto* rolLayout = new QGridLayout(rollen);
  cbxProdukt = new QComboBox(rollen);
  cbxProdukt->setObjectName(QStringLiteral("cbxProdukt"));
  chkRolGelijk = Check(rollen, "chkRolGelijk", QStringLiteral("Rol gelijk voor alle vergunningen"));
  rolLayout->addWidget(cbxProdukt, 0, 0);
  rolLayout->addWidget(chkRolGelijk, 0, 1);
  // The group is exclusive, so ticking one button unticks the others. Qt also refuses to untick
  // the ticked button of an exclusive group, which is why code that wants no role ticked turns the
  // exclusivity off for a moment.
  grpRol = new QButtonGroup(this);
  // The button is taken as a reference to the member pointer, so the call creates the widget,
  // fills the member and joins the group in one go. A role button that stayed outside grpRol would
  // not report its clicks to RolButtonClick.
  auto radio = [&](QRadioButton*& button, const char* name, const QString& text) {
    button = new QRadioButton(text, rollen);
    button->setObjectName(QLatin1String(name));
    grpRol->addButton(button);
  };
  radio(rbBestuurder, "rbBestuurder", QStringLiteral("bestuurder, tevens zijnde leidinggevende"));
  radio(rbBestuurderGL, "rbBestuurderGL", QStringLiteral("bestuurder, niet zijnde leidinggevende"));
  radio(rbOndernemer, "rbOndernemer", QStringLiteral("ondernemer"));
  radio(rbLeidinggevende, "rbLeidinggevende", QStringLiteral("leidinggevende, niet zijnde ondernemer of bestuurslid"));
  radio(rbNOLeidinggevende, "rbNOLeidinggevende", QStringLiteral("Niet operationeel leidinggevende"));
  radio(rbVrijwilliger, "rbVrijwilliger", QStringLiteral("geen directe rol"));
  radio(rbStilleVennoot, "rbStilleVennoot", QStringLiteral("stille vennoot"));
  radio(rbBedrijfsleider, "rbBedrijfsleider", QStringLiteral("bedrijfsleider"));
  auto* radios = new QVBoxLayout;
  for (QRadioButton* b : {rbBestuurder, rbBestuurderGL, rbOndernemer, rbStilleVennoot, rbLeidinggevende,
                          rbNOLeidinggevende, rbBedrijfsleider, rbVrijwilliger})
    radios->addWidget(b);
  rolLayout->addLayout(radios, 1, 0, 2, 1);
  gbOptiesBestuurder = new QGroupBox(QStringLiteral("Opties voor bestuurder"), rollen);
  gbOptiesBestuurder->setObjectName(QStringLiteral("gbOptiesBestuurder"));
  auto* bestuurder = new QVBoxLayout(gbOptiesBestuurder);
  chkGevolmachtigd = Check(gbOptiesBestuurder, "chkGevolmachtigd", QStringLiteral("Heeft gevolmachtigd"));
  cbxGevolmachtigde = new QComboBox(gbOptiesBestuurder);
  cbxGevolmachtigde->setObjectName(QStringLiteral("cbxGevolmachtigde"));
  bestuurder->addWidget(chkGevolmachtigd);
  bestuurder->addWidget(cbxGevolmachtigde);
  gbOpties = new QGroupBox(QStringLiteral("Opties"), rollen);
  gbOpties->setObjectName(QStringLiteral("gbOpties"));
  auto* opties = new QVBoxLayout(gbOpties);
  chkAanvrager = Check(gbOpties, "chkAanvrager", QStringLiteral("Aanvrager"));
  chkContactpersoon = Check(gbOpties, "chkContactpersoon", QStringLiteral("Contactpersoon"));
  chkHouder = Check(gbOpties, "chkHouder", QStringLiteral("Houder"));
  chkTapper = Check(gbOpties, "chkTapper", QStringLiteral("Is tapper (Artikel 35 DHW)"));
  for (QCheckBox* c : {chkAanvrager, chkContactpersoon, chkHouder, chkTapper}) opties->addWidget(c);
  rolLayout->addWidget(gbOptiesBestuurder, 1, 1);
  rolLayout->addWidget(gbOpties, 2, 1);
  layout->addWidget(rollen);

  // Fills cmdOK and cmdAnnuleren, so it has to run before the connects below use them.
  QHBoxLayout* knoppen = OKAnnulerenKnoppen(this, cmdOK, cmdAnnuleren);
  cmdKinderen = new QPushButton(QStringLiteral("&Kinderen..."), this);
  cmdKinderen->setObjectName(QStringLiteral("cmdKinderen"));
  knoppen->insertWidget(0, cmdKinderen);
  layout->addLayout(knoppen);

  // Only the user's own clicks and choices rewrite the roles: the dialog's
  // own setting of its buttons emits none of these signals.
  auto handle = [this](auto method) { return [this, method] { RunHandler([this, method] { (this->*method)(); }); }; };
  // handle wraps a method in a lambda without parameters. Qt lets a slot take fewer arguments than
  // its signal sends, so the same wrapper serves clicked(bool), activated(int) and
  // buttonClicked(button).
  connect(cmdOK, &QPushButton::clicked, this, handle(&TfrmNieuwPersoon::cmdOKClick));
  connect(cmdAnnuleren, &QPushButton::clicked, this, handle(&TfrmNieuwPersoon::cmdAnnulerenClick));
  connect(cmdGBA, &QPushButton::clicked, this, handle(&TfrmNieuwPersoon::cmdGBAClick));
  connect(cmdZoekPersoon, &QToolButton::clicked, this, handle(&TfrmNieuwPersoon::cmdZoekPersoonClick));
  connect(cmdStratenTabel, &QPushButton::clicked, this, handle(&TfrmNieuwPersoon::cmdStratenTabelClick));
  connect(cmdKinderen, &QPushButton::clicked, this, handle(&TfrmNieuwPersoon::cmdKinderenClick));
  connect(chkToonAanschrijfnaam, &QCheckBox::clicked, this, handle(&TfrmNieuwPersoon::chkToonAanschrijfnaamClick));
  // Unlike the clicked signals around it, toggled also fires when code changes the tick, so the
  // date edit follows in both cases. It does not fire when the tick is set to the value it already
  // had.
  connect(chkGeboortedatum, &QCheckBox::toggled, dtpGeboortedatum, &QWidget::setEnabled);
  connect(cbxProdukt, &QComboBox::activated, this, handle(&TfrmNieuwPersoon::cbxProduktChange));
  connect(grpRol, &QButtonGroup::buttonClicked, this, handle(&TfrmNieuwPersoon::RolButtonClick));
  // One handler serves the four boxes. Each lambda holds its own box, from which OptieClick
  // derives the role number.
  for (QCheckBox* optie : {chkAanvrager, chkContactpersoon, chkHouder, chkTapper})
    connect(optie, &QCheckBox::clicked, this, [this, optie] { RunHandler([this, optie] { OptieClick(optie); }); });
  connect(chkRolGelijk, &QCheckBox::clicked, this, handle(&TfrmNieuwPersoon::chkRolGelijkClick));
  connect(chkGevolmachtigd, &QCheckBox::clicked, this, handle(&TfrmNieuwPersoon::chkGevolmachtigdClick));
  connect(cbxGevolmachtigde, &QComboBox::activated, this, handle(&TfrmNieuwPersoon::cbxGevolmachtigdeChange));
}

// --- Host settings ----------------------------------------------------------------

void TfrmNieuwPersoon::SetRechtsVormNr(int Value) {
  // The legal form affects two role buttons: the wording of rbLeidinggevende, and whether
  // rbStilleVennoot can be chosen, which is so for form 6 alone. The form is kept in FRechtsVormNr
  // because ZetOpschriften asks for the same wording again on a product change.
  FRechtsVormNr = Value;
  rbLeidinggevende->setText(OpschriftLeidinggevende());
  rbStilleVennoot->setEnabled(Value == 6);
}

// Forms 2 and 3 get the wording with "ondernemer", any other value the one with "bestuurslid".
QString TfrmNieuwPersoon::OpschriftLeidinggevende() const {
  return FRechtsVormNr == 2 || FRechtsVormNr == 3 ? QStringLiteral("leidinggevende, niet zijnde ondernemer")
                                                  : QStringLiteral("leidinggevende, niet zijnde bestuurslid");
}

// Enables the role buttons whose kind is in Value and ticks the last of them in table order, since
// the group is exclusive. With tpBestuurder and tpLeidinggevende both buttons are enabled and
// rbLeidinggevende ends up ticked. rbStilleVennoot and rbBedrijfsleider are not in the table:
// SetRechtsVormNr and ZetOpschriften govern those.
void TfrmNieuwPersoon::SetTypeLeidinggevende(TTypePersonen Value) {
  FTypeLeidinggevende = Value;
  UncheckRadios();
  const std::pair<TTypePersoon, QRadioButton*> knoppen[] = {
      {tpBestuurder, rbBestuurder},         {tpBestuurderGL, rbBestuurderGL},
      {tpOndernemer, rbOndernemer},         {tpLeidinggevende, rbLeidinggevende},
      {tpNOLeidinggevende, rbNOLeidinggevende}, {tpVrijwilliger, rbVrijwilliger}};
  for (const auto& [soort, knop] : knoppen) {
    knop->setEnabled(Value.Contains(soort));
    if (Value.Contains(soort)) knop->setChecked(true);
  }
  gbOptiesBestuurder->setVisible(Value.Contains(tpBestuurder));
}

// --- Opening ----------------------------------------------------------------------

void TfrmNieuwPersoon::ToonKnoppen() {
  // The settings are read for the subject's area, so FHuidigGebied must be set before this runs.
  // Without the register coupling the tick of chkToonAanschrijfnaam is left alone here;
  // RegisterStatus sets it in that case.
  cmdStratenTabel->setVisible(InstellingJa("koppeling_stratentabel", FHuidigGebied));
  cmdGBA->setVisible(InstellingJa("gba_koppeling_aan", FHuidigGebied));
  const bool gba = InstellingJa("gba_koppeling_aan", FHuidigGebied);
  chkToonAanschrijfnaam->setVisible(gba);
  lblToonAanschrijfnaam->setVisible(gba);
  if (gba) chkToonAanschrijfnaam->setChecked(InstellingJa("toon_aanschrijfnaam", FHuidigGebied));
}

void TfrmNieuwPersoon::UncheckRadios() {
  // Inside an exclusive group setChecked(false) on the ticked button has no effect, so the group
  // is opened first and closed again after. Callers rely on a really empty group, because not
  // every combination of roles ticks a button afterwards.
  grpRol->setExclusive(false);
  for (QAbstractButton* b : grpRol->buttons()) b->setChecked(false);
  grpRol->setExclusive(true);
}

void TfrmNieuwPersoon::ResetRolPanel() {
  // The last enabled button of this order stays ticked.
  for (QRadioButton* b : {rbBestuurder, rbBestuurderGL, rbOndernemer, rbVrijwilliger, rbLeidinggevende})
    if (b->isEnabled()) b->setChecked(true);
  // Ticking a button in the loop has already unticked rbStilleVennoot through the group. It can
  // still be ticked below only when none of the buttons in that loop was enabled.
  gbOptiesBestuurder->setVisible(rbBestuurder->isChecked());
  if (rbStilleVennoot->isChecked()) {
    grpRol->setExclusive(false);
    rbStilleVennoot->setChecked(false);
    grpRol->setExclusive(true);
  }
  chkGevolmachtigd->setChecked(false);
  cbxGevolmachtigde->clear();
  cbxGevolmachtigde->setEnabled(false);
  // An empty list means no role for any product. PasProduktToe, which follows during opening,
  // reads it and ticks rbVrijwilliger.
  FVergunningRelatieLijst.clear();
}

void TfrmNieuwPersoon::VulBoxen() {
  // Needs FSubjectID, FPersoonID and FSubjectIsBedrijf, and must run before the roles are shown:
  // VergunningenLijstNaarScherm looks up the authorised person in the list built here.
  TStringObjectList plaatsen;
  modData->GetPlaatsNamen(plaatsen);
  for (QComboBox* box : {cbxPlaats, cbxGeboorteplaats}) {
    // Clearing an editable box also clears its text, so the text is put aside and restored. Index
    // -1 comes first, because otherwise the first place of the list would stay selected behind the
    // restored text.
    const QString tekst = box->currentText();
    box->clear();
    box->addItems(plaatsen.Texts());
    box->setCurrentIndex(-1);
    box->setEditText(tekst);
  }
  cbxProdukt->clear();
  if (FSubjectIsBedrijf)
    for (const TProduktItem& p : kBedrijfProdukten) cbxProdukt->addItem(QLatin1String(p.Tekst), p.ProduktType);
  else
    for (const TProduktItem& p : kPersoonProdukten) cbxProdukt->addItem(QLatin1String(p.Tekst), p.ProduktType);
  const int huidig = cbxProdukt->findData(modDataParent->CurrentProduktTypeID());
  cbxProdukt->setCurrentIndex(huidig < 0 ? 0 : huidig);

  cbxGevolmachtigde->clear();
  // FGevolmachtigde holds the person ids in the same order as the items of cbxGevolmachtigde, and
  // an index in one is used in the other. Both are cleared together, and an item must be added to
  // both or to neither.
  FGevolmachtigde.clear();
  // From the subject's roles (see uSubjectPersonen.h); one surname in key
  // order.
  TDataSetPtr q = ZavDatabase->OpenQuery(
      QStringLiteral("select p.persoonid, p.achternaam, p.tussenvoegsel, p.voornaam from ") +
      SubjectPersonenBron(FSubjectID) + QStringLiteral(" order by p.achternaam, p.persoonid"));
  for (; !q->Eof(); q->Next()) {
    const int id = FieldIntDef(*q, QStringLiteral("PERSOONID"), -1);
    // Someone cannot be his own authorised person. The row is skipped for both lists, so the
    // indexes stay in step.
    if (id == FPersoonID) continue;
    FGevolmachtigde.append(id);
    cbxGevolmachtigde->addItem(FieldText(*q, QStringLiteral("ACHTERNAAM")) + QStringLiteral(", ") +
                               FieldText(*q, QStringLiteral("TUSSENVOEGSEL")) + QLatin1Char(' ') +
                               FieldText(*q, QStringLiteral("VOORNAAM")));
  }
  cbxGevolmachtigde->setCurrentIndex(-1);
  chkRolGelijk->setChecked(modDataParent->AllRolesEqual(FSubjectID));
}

bool TfrmNieuwPersoon::NewPersoon(int ASubjectID, bool SubjectIsBedrijf) {
  // Returns false only for result 4, when an existing person was picked with the search button and
  // no new row was written. Both OK (1) and cancel (2) give true, so the return value does not
  // tell whether a person was stored.
  FSubjectID = ASubjectID;
  FHuidigGebied = modDataParent->GetGebiedID(ASubjectID);
  // The key is drawn before anything is stored, so that children can be entered for a person who
  // has no row yet. FGereserveerdID keeps it when FPersoonID later moves to an existing person;
  // the children are then found under the old key.
  FPersoonID = ZavDatabase->GetAnyID(QStringLiteral("GEN_PERSOONID"));
  FGereserveerdID = FPersoonID;
  FSubjectIsBedrijf = SubjectIsBedrijf;
  cmdZoekPersoon->setVisible(true);
  ToonKnoppen();
  ResetRolPanel();
  LeegScherm(false);
  FTypeViewPersoon = tvpNew;
  // The state that cmdGBAClick returns to when the register's answer is refused after the dialog
  // had already switched to another person.
  FOrigineelPersoonID = FPersoonID;
  FOrigineelType = tvpNew;
  // LeegScherm does not reset this field, so a number left by an earlier person has to be cleared
  // here.
  FVolmachtNR = -1;
  VulBoxen();
  PasProduktToe();
  return exec() != 4;
}

void TfrmNieuwPersoon::EditPersoon(int APersoonID, int ASubjectID, bool SubjectIsBedrijf) {
  // The order below matters. LaadPersoon shows the roles, so the role list and the box of
  // authorised persons must be filled before it; LeegScherm comes before it as well, or it would
  // wipe what was loaded. The window title is set after LeegScherm for the same reason.
  cmdZoekPersoon->setVisible(false);
  FTypeViewPersoon = tvpUpdate;
  FPersoonID = APersoonID;
  // No key was drawn for an existing person. -1 makes Opslaan skip moving children and makes
  // cancel skip the deletion, which would otherwise hit a real person.
  FGereserveerdID = -1;
  FOrigineelPersoonID = APersoonID;
  FOrigineelType = tvpUpdate;
  FSubjectID = ASubjectID;
  FSubjectIsBedrijf = SubjectIsBedrijf;
  FHuidigGebied = modDataParent->GetGebiedID(ASubjectID);
  ToonKnoppen();
  modData->LeesVergunningRelatieLijst(FPersoonID, FSubjectID, FVergunningRelatieLijst);
  VulBoxen();
  LeegScherm(false);
  LaadPersoon();
  setWindowTitle(QStringLiteral("Wijzigen van betrokkene"));
  PasProduktToe();
  // What the dialog did (children deleted or added) goes with its OK and
  // is undone by its cancel; the host commits it.
  TSavepointGuard eigen(*ZavDatabase);
  if (exec() == 1)
    eigen.Release();
  else
    eigen.Rollback();
}

bool TfrmNieuwPersoon::NameChanged() const {
  // FNaamWerknemer is joined from the same three fields in the same order in LaadPersoon; both
  // places must change together. For a new person it is empty, so entering a name counts as a
  // change.
  return txtVoornaam->text() + txtTussenvoegsel->text() + txtAchternaam->text() != FNaamWerknemer;
}

// --- Person data ------------------------------------------------------------------

void TfrmNieuwPersoon::LeegScherm(bool BehoudContact) {
  // Resets both the widgets and the fields that have no widget, such as the partner's name and the
  // date of death, so that nothing of a previous person is saved with the next. Enabled states are
  // left to RegisterStatus. The person's key, the mode and the role list also stay as they are.
  // BehoudContact keeps telephone, e-mail and mobile, which the register does not supply.
  imgGbaBevestigd->hide();
  imgGbaNietGesynchroniseerd->hide();
  lblIndicatieGeheim->setStyleSheet(QString());
  for (QLineEdit* e : {txtTitel, txtVoorletters, txtVoornaam, txtTussenvoegsel, txtAchternaam, txtStraatnaam,
                       txtStraatletter, txtPostcodeCijfers, txtPostcodeLetters, txtLand, txtBSN})
    e->clear();
  cbxPlaats->setEditText(QString());
  cbxGeboorteplaats->setEditText(QString());
  if (!BehoudContact)
    for (QLineEdit* e : {txtTelefoon, txtEmail, txtMobiel}) e->clear();
  speHuisnummer->setValue(0);
  txtGeboorteland->setText(QStringLiteral("Nederland"));
  cbxGeslacht->setCurrentIndex(0);
  // A starting point for the picker, 10950 days or 30 times 365 days back.
  dtpGeboortedatum->setDate(DateTimeToQDate(Now() - 10950));
  chkGeboortedatum->setChecked(true);
  // Setting a tick that was already on emits no toggled signal, and RegisterStatus may have
  // disabled the date edit for the previous person, so it is enabled explicitly.
  dtpGeboortedatum->setEnabled(true);
  chkGevaarlijk->setChecked(false);
  speIndicatieGeheim->setValue(0);
  lblWaarschuwing->clear();
  lblWaarschuwing->hide();
  lblVerblijfstitel->clear();
  lblVerblijfstitel->hide();
  txtLand->setToolTip(QString());
  setWindowTitle(QStringLiteral("Nieuwe betrokkene"));
  FDatumVertrekUitNederland = 0;
  FOverlijden = 0;
  FAanduidingNaamgebruik = QStringLiteral("E");
  FVerblijfstitel = -1;
  FNetUitGbaGehaald = false;
  FUitGbaV = false;
  FIndicatieCuratele = false;
  FAdresInOnderzoek = false;
  FHeeftAbonnement = false;
  for (QString* s : {&FNaamWerknemer, &FSleutelGBA, &FANummer, &FFunctieAdresGbaV, &FGeslachtsnaam, &FTussenvoegsel,
                     &FGeslachtsnaamPartner, &FTussenvoegselPartner})
    s->clear();
}

void TfrmNieuwPersoon::ZetPostcode(const QString& Postcode) {
  // Splits a postcode into the two edits. The joined form in geheel is not needed here, since
  // PersoonStatement joins the two edits itself.
  QString cijfers, letters, geheel;
  NormalizePostcodeString(Postcode, cijfers, letters, geheel, false, false);
  txtPostcodeCijfers->setText(cijfers);
  txtPostcodeLetters->setText(letters);
}

void TfrmNieuwPersoon::LaadPersoon() {
  // Reads the row of FPersoonID into the widgets and hidden fields. It throws when the row is
  // gone, before any widget has changed.
  TDataSetPtr q = ZavDatabase->OpenQuery(Fmt(QStringLiteral("Select * from Persoon where PersoonID=%d"), FPersoonID));
  if (q->Eof())
    throw Exception(Fmt(QStringLiteral("frmNieuwPersoon.EditPersoon: Kan persoon niet terugvinden in database! "
                                       "\r(persoonid='%d', subjectid='%d')"),
                        FPersoonID, FSubjectID));
  auto text = [&q](const char* name) { return FieldText(*q, QLatin1String(name)); };
  FGeslachtsnaam = text("ACHTERNAAM");
  FTussenvoegsel = text("TUSSENVOEGSEL");
  FGeslachtsnaamPartner = text("GESLACHTSNAAMPARTNER");
  FTussenvoegselPartner = text("VRVGSLGESLACHTSNAAMPARTNER");
  FAanduidingNaamgebruik = text("AANDUIDINGNAAMGEBRUIK");
  // The names are shown twice. This first call works with the subscription state known so far; the
  // one at the end follows RegisterStatus, which finds out from the BSN whether the register's
  // form of the name applies.
  ToonNaam();
  txtTitel->setText(text("TITEL"));
  txtVoornaam->setText(text("VOORNAAM"));
  txtVoorletters->setText(text("VOORLETTERS"));
  FNaamWerknemer = txtVoornaam->text() + txtTussenvoegsel->text() + txtAchternaam->text();
  txtStraatnaam->setText(text("STRAATNAAM"));
  // A NULL gives 0 through the default, and a negative number is raised to 0.
  speHuisnummer->setValue(qMax(0, FieldIntDef(*q, QStringLiteral("STRAATNUMMER"), 0)));
  txtStraatletter->setText(text("STRAATLETTER"));
  ZetPostcode(text("POSTCODE"));
  cbxPlaats->setEditText(text("PLAATS"));
  txtLand->setText(text("LAND"));
  txtBSN->setText(text("SOFINUMMER"));
  txtEmail->setText(text("EMAILADRES"));
  txtTelefoon->setText(text("TELEFOONNUMMER"));
  txtMobiel->setText(text("MOBIEL"));
  const QString geslacht = text("GESLACHT").toUpper();
  cbxGeslacht->setCurrentIndex(geslacht == QLatin1String("M") ? 1 : geslacht == QLatin1String("V") ? 2 : 0);
  const TDateTime geboren = FieldDateTime(*q, QStringLiteral("GEBOORTEDATUM"));
  chkGeboortedatum->setChecked(geboren > 0);
  dtpGeboortedatum->setDate(DateTimeToQDate(geboren > 0 ? geboren : Now()));
  dtpGeboortedatum->setEnabled(chkGeboortedatum->isChecked());
  FDatumVertrekUitNederland = FieldDateTime(*q, QStringLiteral("DATUMVERTREKUITNEDERLAND"));
  FOverlijden = FieldDateTime(*q, QStringLiteral("DATUMOVERLIJDEN"));
  chkGevaarlijk->setChecked(FieldIntDef(*q, QStringLiteral("ISGEVAARLIJK"), 0) == 1);
  speIndicatieGeheim->setValue(FieldIntDef(*q, QStringLiteral("INDICATIEGEHEIM"), 0));
  cbxGeboorteplaats->setEditText(text("GEBOORTEPLAATS"));
  txtGeboorteland->setText(text("GEBOORTELAND"));
  FANummer = text("ANUMMER");
  FVolmachtNR = FieldIntDef(*q, QStringLiteral("VOLMACHTNR"), -1);
  FIndicatieCuratele = FieldIntDef(*q, QStringLiteral("INDICATIECURATELESTELLING"), 0) == 1;
  FAdresInOnderzoek = FieldIntDef(*q, QStringLiteral("ADRESINONDERZOEK"), 0) == 1;
  FVerblijfstitel = FieldIntDef(*q, QStringLiteral("VERBLIJFSTITEL"), -1);
  FNetUitGbaGehaald = false;
  // Needs FVolmachtNR, read just above: a person with role 9 is looked up by that number, and an
  // old value would select the wrong person or throw.
  VergunningenLijstNaarScherm();
  RegisterStatus();
  ToonNaam();
}

void TfrmNieuwPersoon::ToonNaam() {
  // With a subscription or fresh register data the tick chooses between the name by naming use,
  // which can include the partner's name, and the plain surname. Otherwise the known surname is
  // shown. If there is none, as with a new person typed in by hand, the edits are left alone so
  // that the typed name survives.
  if (FHeeftAbonnement || FNetUitGbaGehaald) {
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

void TfrmNieuwPersoon::chkToonAanschrijfnaamClick() { ToonNaam(); }

void TfrmNieuwPersoon::RegisterStatus() {
  // Works out whether the person is followed in the register and sets the enabled states, labels
  // and warning to match. It reads the BSN from the edit, so that must be filled before the call.
  // It can be called repeatedly, and the product and role handlers do so.
  const QString bsn = txtBSN->text();
  if (InstellingJa("gba_koppeling_aan", FHuidigGebied) && !bsn.isEmpty()) {
    bool bevestigd = false;
    const bool abonnement = PersoonHeeftAbonnement(bsn, bevestigd);
    imgGbaBevestigd->setVisible(abonnement && bevestigd);
    imgGbaNietGesynchroniseerd->setVisible(abonnement && !bevestigd);
    // Data fetched a moment ago counts as a subscription, although one may not exist yet. This
    // locks the register's fields at once, so they are saved as received.
    FHeeftAbonnement = abonnement || FNetUitGbaGehaald;
  } else {
    FHeeftAbonnement = false;
    chkToonAanschrijfnaam->setChecked(InstellingJa("toon_aanschrijfnaam", FHuidigGebied));
  }
  const bool vrij = !FHeeftAbonnement;
  for (QWidget* w : std::initializer_list<QWidget*>{txtAchternaam, txtTussenvoegsel, txtVoornaam, txtTitel,
                                                    txtVoorletters, txtBSN, txtGeboorteland, cbxGeslacht,
                                                    dtpGeboortedatum, chkGeboortedatum, speIndicatieGeheim,
                                                    cbxGeboorteplaats, cmdZoekPersoon, cmdStratenTabel})
    w->setEnabled(vrij);
  // The loop has just enabled the date edit along with the rest; without a ticked box it has to be
  // disabled again.
  if (vrij) dtpGeboortedatum->setEnabled(chkGeboortedatum->isChecked());
  // Someone who left the country keeps an address of his own here.
  const bool adresVrij = vrij || FDatumVertrekUitNederland > 0;
  for (QWidget* w : std::initializer_list<QWidget*>{txtStraatnaam, speHuisnummer, txtStraatletter, txtPostcodeCijfers,
                                                    txtPostcodeLetters, cbxPlaats, txtLand})
    w->setEnabled(adresVrij);
  chkToonAanschrijfnaam->setEnabled(FHeeftAbonnement);
  lblToonAanschrijfnaam->setEnabled(FHeeftAbonnement);
  if (FDatumVertrekUitNederland <= 0) {
    txtLand->setToolTip(QString());
  } else {
    // Someone who left no longer lives in the Netherlands, so that text is replaced. Any other
    // country, such as one translated from the register, is kept.
    if (txtLand->text() == QLatin1String("Nederland")) txtLand->setText(QStringLiteral("onbekend"));
    txtLand->setToolTip(Fmt(QStringLiteral("Datum vertrek uit Nederland: %s"),
                            FormatDateTime(QStringLiteral("dd-mm-yyyy"), FDatumVertrekUitNederland)));
  }
  if (FVerblijfstitel < 0) {
    lblVerblijfstitel->hide();
    lblVerblijfstitel->clear();
  } else {
    lblVerblijfstitel->setText(VerblijfstitelTekst(FVerblijfstitel));
    lblVerblijfstitel->setToolTip(lblVerblijfstitel->text());
    lblVerblijfstitel->show();
  }
  lblIndicatieGeheim->setStyleSheet(speIndicatieGeheim->value() > 0 ? QStringLiteral("color: red") : QString());
  lblWaarschuwing->setText(PersoonWaarschuwing(FIndicatieCuratele, FAdresInOnderzoek, FOverlijden));
  lblWaarschuwing->setVisible(!lblWaarschuwing->text().isEmpty());
}

void TfrmNieuwPersoon::SchakelNaar(int APersoonID) {
  // From here OK updates the existing row instead of inserting one. The role list is not read
  // again, so the roles chosen so far apply to this person. FGereserveerdID also stays, which lets
  // Opslaan move children entered under the drawn key.
  FTypeViewPersoon = tvpUpdate;
  FPersoonID = APersoonID;
  LaadPersoon();
}

void TfrmNieuwPersoon::cmdGBAClick() {
  THourglass hourglass;
  cmdGBA->setEnabled(false);
  // The destructor enables the button again on each way out: the early returns, the normal end and
  // an exception.
  struct TTerug {
    QPushButton* Knop;
    ~TTerug() { Knop->setEnabled(true); }
  } terug{cmdGBA};
  const QString bsn = txtBSN->text();
  // Without a digit other than 0 the eleven-test passes, and nobody (or every
  // person without a BSN) would be found.
  if (!IsElevenProof(bsn) || !bsn.contains(QRegularExpression(QStringLiteral("[1-9]"))))
    throw Exception(QStringLiteral("Er moet een geldig Burger Service Nummer worden opgegeven"));
  // A positive id is a person already in the database, and the dialog switches to that row to
  // avoid storing the same BSN twice. Below -1 the duplicates dialog has to settle on one person
  // first; if it answers -1, nothing is fetched and the dialog stays as it was.
  int id = modDataParent->GetIdFromBSN(bsn, QStringLiteral("Persoon"));
  if (id < -1) {
    id = frmVeegDubbelePersonen->Opruimen(bsn);
    if (id == -1) return;
  }
  if (id > 0) SchakelNaar(id);
  GlobalLog->AddLog(ltDebug, QStringLiteral("KrijgPersoonInformatie"));
  QString persoon, fout;
  // On failure the dialog keeps what it shows, including a person it was switched to just above.
  if (!PersoonAbonnementen().GetPersoon(bsn, FHuidigGebied, persoon, fout)) {
    if (fout != kGeenAfnemerindicatie) ShowError(fout);
    return;
  }
  TXmlDocument document = TXmlDocument::create();
  document.loadXML(persoon);
  const TRegisterPersoon gevonden = LeesRegisterPersoon(document);
  QString melding;
  if (!gevonden.Gevonden()) melding = QStringLiteral("Persoon niet gevonden.");
  // Comes second on purpose: for a deceased person this message replaces the first.
  if (gevonden.Overleden()) melding = QStringLiteral("Persoon is overleden.");
  if (!melding.isEmpty()) {
    FNetUitGbaGehaald = false;
    ShowError(melding);
    // The refused person is not the one saved: back to the person the
    // dialog was opened for.
    FPersoonID = FOrigineelPersoonID;
    FTypeViewPersoon = FOrigineelType;
    // Contact data is kept because the user may have typed it. RegisterStatus follows to unlock
    // the fields, since LeegScherm clears the subscription flag without touching the enabled
    // states.
    LeegScherm(true);
    RegisterStatus();
    GlobalLog->AddLog(ltStandard, melding);
  } else {
    // Must be set before the document is read, because ToonNaam and RegisterStatus both act on it.
    FNetUitGbaGehaald = true;
    FUitGbaV = gevonden.UitGbaV;
    LeesPersoonDocument(gevonden);
  }
  GlobalLog->AddLog(ltStandard, QStringLiteral("done reading xml"));
}

void TfrmNieuwPersoon::LeesPersoonDocument(const TRegisterPersoon& Persoon) {
  // Copies the register's data into the form. The BSN goes first and the date of departure and
  // country precede RegisterStatus, which reads all three. Telephone, mobile and e-mail are not
  // touched, so what the user entered there stays.
  txtBSN->setText(Persoon.BSN);
  FSleutelGBA = Persoon.SleutelGBA;
  FANummer = Persoon.ANummer;
  FFunctieAdresGbaV = Persoon.FunctieAdres;
  FGeslachtsnaam = Persoon.Geslachtsnaam;
  FTussenvoegsel = Persoon.Tussenvoegsel;
  FGeslachtsnaamPartner = Persoon.GeslachtsnaamPartner;
  FTussenvoegselPartner = Persoon.TussenvoegselPartner;
  FAanduidingNaamgebruik = Persoon.AanduidingNaamgebruik;
  ToonNaam();
  txtVoornaam->setText(Persoon.Voornamen);
  txtVoorletters->setText(Persoon.Voorletters);
  const TDateTime geboren = Persoon.Geboortedatum;
  chkGeboortedatum->setChecked(geboren != 0);
  dtpGeboortedatum->setDate(DateTimeToQDate(geboren != 0 ? geboren : Now()));
  // The register gives countries and places as codes; they are translated here because the
  // database and the edits hold names.
  txtGeboorteland->setText(modDataParent->VertaalLand(Persoon.GeboortelandCode));
  cbxGeboorteplaats->setEditText(modDataParent->VertaalPlaats(Persoon.GeboorteplaatsCode));
  const QString geslacht = Persoon.Geslacht;
  cbxGeslacht->setCurrentIndex(geslacht == QLatin1String("M") ? 1 : geslacht == QLatin1String("V") ? 2 : 0);
  txtStraatletter->setText(Persoon.Huisletter);
  // The register's -1 (no number) is the spin edit's 0.
  speHuisnummer->setValue(qMax(0, Persoon.Huisnummer));
  ZetPostcode(Persoon.Postcode);
  txtStraatnaam->setText(Persoon.Straatnaam);
  cbxPlaats->setEditText(modDataParent->VertaalPlaats(Persoon.WoonplaatsCode));
  speIndicatieGeheim->setValue(qMax(0, Persoon.IndicatieGeheim));
  FDatumVertrekUitNederland = Persoon.DatumVertrekUitNederland;
  txtLand->setText(FDatumVertrekUitNederland <= 0 ? QStringLiteral("Nederland")
                                                  : modDataParent->VertaalLand(Persoon.LandEmigratieCode));
  FIndicatieCuratele = Persoon.IndicatieCuratele;
  FAdresInOnderzoek = Persoon.AdresInOnderzoek;
  FVerblijfstitel = Persoon.Verblijfstitel;
  RegisterStatus();
  // Repeated because RegisterStatus may have changed the tick or the subscription flag that choose
  // the form of the name.
  ToonNaam();
}

QString TfrmNieuwPersoon::PersoonStatement() const {
  // With a subscription the edits may show the name by naming use. The surname from the register
  // is stored instead, so a person shown under a partner's name keeps the own surname in
  // ACHTERNAAM and the partner's in its own column.
  const QString achternaam = FHeeftAbonnement ? FGeslachtsnaam : txtAchternaam->text();
  const QString tussenvoegsel = FHeeftAbonnement ? FTussenvoegsel : txtTussenvoegsel->text();
  if (achternaam.trimmed().isEmpty()) throw Exception(QStringLiteral("Een achternaam is verplicht!"));
  const int huisnummer = speHuisnummer->value();
  const QString geslacht = cbxGeslacht->currentText() == QLatin1String("Man")     ? QStringLiteral("M")
                           : cbxGeslacht->currentText() == QLatin1String("Vrouw") ? QStringLiteral("V")
                                                                                  : QStringLiteral("O");
  const TDateTime geboren =
      chkGeboortedatum->isChecked() ? QDateToDateTime(dtpGeboortedatum->date()) : TDateTime(0);
  // The box index is translated to a person id. With no selection the index is -1, for which
  // value() gives the default -1. Without the tick -1 is stored as well, even if a person is still
  // selected in the disabled box.
  const int volmacht = chkGevolmachtigd->isChecked() ? FGevolmachtigde.value(cbxGevolmachtigde->currentIndex(), -1) : -1;
  // One list feeds both the UPDATE and the INSERT, so a column added here is written in both. Each
  // value is finished SQL text: strings carry their quotes, numbers and NULL do not. PERSOONID is
  // not in the list, because it is the key in the one and a separate first column in the other.
  const std::pair<const char*, QString> kolommen[] = {
      {"TITEL", Quoted(SqlEscape(txtTitel->text(), 3))},
      {"VOORLETTERS", Quoted(SqlEscape(txtVoorletters->text(), 10))},
      {"VOORNAAM", Quoted(SqlEscape(txtVoornaam->text(), 50))},
      {"TUSSENVOEGSEL", Quoted(SqlEscape(tussenvoegsel, 20))},
      {"ACHTERNAAM", Quoted(SqlEscape(achternaam, 50))},
      {"STRAAT", Quoted(FormatStraatHuisnummer(txtStraatnaam->text(), huisnummer, txtStraatletter->text(), true))},
      {"STRAATNAAM", Quoted(SqlEscape(txtStraatnaam->text(), 50))},
      {"STRAATNUMMER", huisnummer == 0 ? QStringLiteral("NULL") : Quoted(QString::number(huisnummer))},
      {"STRAATLETTER", huisnummer == 0 ? QStringLiteral("NULL") : Quoted(SqlEscape(txtStraatletter->text(), 10))},
      {"POSTCODE", Quoted(SqlEscape(txtPostcodeCijfers->text() + txtPostcodeLetters->text()))},
      {"PLAATS", Quoted(SqlEscape(cbxPlaats->currentText(), 50))},
      {"LAND", Quoted(SqlEscape(txtLand->text(), 50))},
      {"TELEFOONNUMMER", Quoted(SqlEscape(txtTelefoon->text(), 15))},
      {"MOBIEL", Quoted(SqlEscape(txtMobiel->text(), 14))},
      {"FAXNUMMER", QStringLiteral("''")},
      {"GEBOORTEDATUM", SqlDateTimeLiteral(dtInterbase, geboren)},
      {"SOFINUMMER", Quoted(SqlEscape(txtBSN->text(), 9))},
      {"GEBOORTEPLAATS", Quoted(SqlEscape(cbxGeboorteplaats->currentText(), 50))},
      {"GESLACHT", Quoted(geslacht)},
      {"GEBOORTELAND", Quoted(SqlEscape(txtGeboorteland->text(), 50))},
      {"EMAILADRES", Quoted(SqlEscape(txtEmail->text(), 80))},
      {"ISGEVAARLIJK", chkGevaarlijk->isChecked() ? QStringLiteral("1") : QStringLiteral("0")},
      {"GESLACHTSNAAMPARTNER", Quoted(SqlEscape(FGeslachtsnaamPartner, 50))},
      {"VRVGSLGESLACHTSNAAMPARTNER", Quoted(SqlEscape(FTussenvoegselPartner, 20))},
      {"AANDUIDINGNAAMGEBRUIK", Quoted(SqlEscape(FAanduidingNaamgebruik.left(1)))},
      {"VERBLIJFSTITEL", QString::number(FVerblijfstitel)},
      {"INDICATIECURATELESTELLING", FIndicatieCuratele ? QStringLiteral("1") : QStringLiteral("0")},
      {"ADRESINONDERZOEK", FAdresInOnderzoek ? QStringLiteral("1") : QStringLiteral("0")},
      {"VOLMACHTNR", QString::number(volmacht)},
      {"ISRECHTSPERSOON", QStringLiteral("-1")},
      {"RECHTSPERSOONNR", QString::number(FRechtsPersoonNR)},
      {"INDICATIEGEHEIM", QString::number(speIndicatieGeheim->value())},
      {"DATUMVERTREKUITNEDERLAND", SqlDateTimeLiteral(dtInterbase, qMax(TDateTime(0), FDatumVertrekUitNederland))},
      {"ANUMMER", Quoted(SqlEscape(FANummer, 15))},
  };
  QStringList regels;
  if (FTypeViewPersoon == tvpUpdate) {
    regels << QStringLiteral("UPDATE PERSOON SET ");
    QStringList toewijzingen;
    for (const auto& [kolom, waarde] : kolommen) toewijzingen << QLatin1String(kolom) + QStringLiteral(" = ") + waarde;
    regels << toewijzingen.join(QStringLiteral(",\n")) << Fmt(QStringLiteral(" WHERE PERSOONID=%d"), FPersoonID);
  } else {
    QStringList namen{QStringLiteral("PERSOONID")}, waarden{QString::number(FPersoonID)};
    for (const auto& [kolom, waarde] : kolommen) {
      namen << QLatin1String(kolom);
      waarden << waarde;
    }
    regels << QStringLiteral("INSERT INTO PERSOON (") + namen.join(QStringLiteral(", ")) + QStringLiteral(")")
           << QStringLiteral("VALUES (") + waarden.join(QStringLiteral(", ")) + QStringLiteral(")");
  }
  return regels.join(QLatin1Char('\n'));
}

void TfrmNieuwPersoon::cmdOKClick() {
  // An optional callback of the host, called before anything is checked or written. If it throws,
  // the dialog stays open and nothing is saved.
  if (ControleerRecht) ControleerRecht();
  THourglass hourglass;
  // The check for duplicates runs for a new person. After cmdGBAClick has switched to an existing
  // row the mode is tvpUpdate, and that person would simply find himself.
  if (FTypeViewPersoon == tvpNew) {
    const QString achternaam = SqlEscape(txtAchternaam->text().toLower()).trimmed();
    const QString bsn = SqlEscape(txtBSN->text()).trimmed();
    if (!achternaam.isEmpty() || !bsn.isEmpty()) {
      // An empty field is left out of the condition, since comparing with '' could match persons
      // who have no BSN or surname stored. With both filled one match is enough, so a namesake
      // with another BSN also raises the question.
      QString conditie;
      if (!achternaam.isEmpty() && !bsn.isEmpty())
        conditie = Fmt(QStringLiteral("(LOWER(ACHTERNAAM)='%s' OR SOFINUMMER='%s')"), achternaam, bsn);
      else if (!achternaam.isEmpty())
        conditie = Fmt(QStringLiteral("LOWER(ACHTERNAAM)='%s'"), achternaam);
      else
        conditie = Fmt(QStringLiteral("SOFINUMMER='%s'"), bsn);
      // From the subject's roles to its persons: a sub-query on PERSOON
      // would be tested against every person.
      TDataSetPtr q = ZavDatabase->OpenQuery(
          Fmt(QStringLiteral("SELECT P.* FROM %s WHERE %s"), SubjectPersonenBron(FSubjectID), conditie));
      if (!q->Eof() &&
          MessageDlg(QStringLiteral("Er is al een persoon toegevoegd aan het bedrijf met deze achternaam en/of BSN "
                                    "nummer\r\nWilt u deze persoon toch toevoegen?"),
                     mtWarning, MsgButtons({mbYes, mbNo})) != mrYes)
        return;
    }
  }
  Opslaan();
  // Reached only when Opslaan did not throw, so after a failed save the user can correct the data
  // and try again.
  done(1);
}

void TfrmNieuwPersoon::Opslaan() {
  // Built before the savepoint is opened: a missing surname throws here, while the database is
  // still untouched.
  const QString statement = PersoonStatement();
  // The person, its roles, the subject's flag and the subscription as one:
  // a failure leaves none of them for the host's commit, and a second OK
  // saves once.
  TSavepointGuard guard(*ZavDatabase);
  // The person goes first, because the children and roles written next refer to its key.
  ZavDatabase->ExecuteSQLStatement(statement);
  // True after a new person turned out to exist already. The children entered under the drawn key,
  // say 501, move to the existing person, say 87; no row for 501 is ever inserted.
  if (FGereserveerdID > 0 && FGereserveerdID != FPersoonID) VerhuisKinderen(FPersoonID);
  modData->SchrijfVergunningRelatieLijst(FPersoonID, FSubjectID, FVergunningRelatieLijst, true);
  ZavDatabase->ExecuteSQLStatement(Fmt(QStringLiteral("UPDATE SUBJECT SET ROLGELIJK = %d WHERE SUBJECTID = %d"),
                                       chkRolGelijk->isChecked() ? 1 : 0, FSubjectID));
  if (InstellingJa("gba_service_aan", FHuidigGebied)) {
    GlobalLog->AddLog(ltDebug, QStringLiteral("Update abonnement."));
    PersoonAbonnementen().CheckAndUpdatePersoonAbonnement(txtBSN->text(), FSleutelGBA, FHuidigGebied, FUitGbaV,
                                                          FFunctieAdresGbaV);
  } else {
    GlobalLog->AddLog(ltDebug, QStringLiteral("Abonnement wordt niet geüpdatet. GBA Service wordt niet gebruikt."));
  }
  guard.Release();
  // The place as stored joins the place boxes' kept list.
  modData->PlaatsNaamAanvullen(
      ZavDatabase->GetText(Fmt(QStringLiteral("SELECT PLAATS FROM PERSOON WHERE PERSOONID = %d"), FPersoonID)));
}

void TfrmNieuwPersoon::VerhuisKinderen(int NaarPersoonID) {
  // Call it only while FGereserveerdID is a drawn key, as both callers check. With -1 it would
  // move whatever rows carry that number.
  ZavDatabase->ExecuteSQLStatement(
      Fmt(QStringLiteral("update kind set persoonnr = %d where persoonnr = %d"), NaarPersoonID, FGereserveerdID));
}

// Qt calls reject for Escape and for closing the window. Sending both through the cancel handler
// gives them the same clean-up and result 2, where the default would end with 0. done does not
// call reject, so this does not loop.
void TfrmNieuwPersoon::reject() { RunHandler([this] { cmdAnnulerenClick(); }); }

void TfrmNieuwPersoon::cmdAnnulerenClick() {
  // The children entered for a new person hang under the key drawn for it,
  // which no person row got: they go, also after a switch to another person.
  if (FGereserveerdID > 0) {
    TSavepointGuard guard(*ZavDatabase);
    modData->ReallyDeletePersoon(FGereserveerdID);
    guard.Release();
  }
  // For an existing person this result makes EditPersoon roll back what was done while the dialog
  // was open.
  done(2);
}

void TfrmNieuwPersoon::cmdZoekPersoonClick() {
  TfrmZoekPersoon zoek(this);
  // Any result but 1 means no choice was made, and the dialog continues unchanged.
  if (zoek.ZoekPersoon(txtAchternaam->text()) != 1) return;
  FPersoonID = zoek.PersoonID();
  if (FGereserveerdID > 0) VerhuisKinderen(FPersoonID);
  // Closes without saving: the typed data is dropped and FPersoonID now holds the person found.
  // NewPersoon turns the 4 into false.
  done(4);
}

void TfrmNieuwPersoon::cmdStratenTabelClick() {
  TfrmStratenTabel tabel(this);
  PlaceAtMouse(&tabel);
  if (tabel.FindStraat(txtStraatnaam->text()) != 1) return;
  txtStraatnaam->setText(tabel.StraatNaam());
  // A negative number from the table becomes 0, the form's value for "no number".
  speHuisnummer->setValue(qMax(0, tabel.Huisnummer()));
  txtStraatletter->setText(tabel.Toevoeging());
  ZetPostcode(tabel.Postcode());
  cbxPlaats->setEditText(tabel.Woonplaats());
}

void TfrmNieuwPersoon::cmdKinderenClick() {
  // A new person's children are kept under the key drawn for it.
  frmKind->SetPersoonID(FPersoonID);
  frmKind->exec();
}

// --- Role panel -------------------------------------------------------------------

int TfrmNieuwPersoon::HuidigProduktType() const { return modDataParent->CurrentProduktTypeID(); }

void TfrmNieuwPersoon::cbxProduktChange() { PasProduktToe(); }

void TfrmNieuwPersoon::PasProduktToe() {
  // The product must become the current one before the list is shown, because
  // VergunningenLijstNaarScherm picks its lines by that number. It is kept in modDataParent and
  // not in the dialog, so the choice outlasts it. The group boxes come last, as they depend on
  // which button was ticked.
  const int produkt = cbxProdukt->currentData().toInt();
  modDataParent->SetCurrentProduktTypeID(produkt);
  ZetOpschriften(produkt);
  VergunningenLijstNaarScherm();
  RegisterStatus();
  gbOptiesBestuurder->setVisible(rbBestuurder->isChecked());
  gbOpties->setVisible(!rbStilleVennoot->isChecked());
}

void TfrmNieuwPersoon::ZetOpschriften(int ProduktType) {
  // Changes wording and visibility only. The role number behind a button is the same under each
  // caption: rbOndernemer gives 3 whether it reads "ondernemer", "exploitant" or "organisatoren".
  const bool ex = InstellingJa("oude_naamgeving_ex", FHuidigGebied);
  const bool aw = InstellingJa("oude_naamgeving_aw", FHuidigGebied);
  const bool apv = InstellingJa("oude_naamgeving_apv", FHuidigGebied);
  // An empty tekst keeps the present caption. Hiding this button also matters to BouwRolLijst,
  // which shows chkTapper exactly when the button is hidden.
  auto bedrijfsleider = [this](bool aan, const QString& tekst) {
    rbBedrijfsleider->setEnabled(aan);
    rbBedrijfsleider->setVisible(aan);
    if (!tekst.isEmpty()) rbBedrijfsleider->setText(tekst);
  };
  auto setA = [&] {
    rbBestuurderGL->setVisible(true);
    rbBestuurderGL->setText(QStringLiteral("bestuurder, niet zijnde leidingevende"));
    rbBestuurder->setText(QStringLiteral("bestuurder, tevens zijnde leidingevende"));
    rbOndernemer->setText(QStringLiteral("ondernemer"));
    rbLeidinggevende->setText(OpschriftLeidinggevende());
    bedrijfsleider(false, QString());
  };
  auto setB = [&] {
    // rbBestuurder and rbOndernemer get the same caption here; which of the two can be clicked
    // follows from SetTypeLeidinggevende.
    rbBestuurderGL->setVisible(false);
    rbBestuurder->setText(QStringLiteral("exploitant"));
    rbOndernemer->setText(QStringLiteral("exploitant"));
    rbLeidinggevende->setText(QStringLiteral("beheerder"));
    bedrijfsleider(false, QStringLiteral("Tappers"));
  };
  auto setC = [&] {
    rbBestuurderGL->setText(QStringLiteral("bestuurder, niet zijnde leidingevende"));
    rbBestuurder->setText(QStringLiteral("bestuurder, tevens zijnde leidingevende"));
    rbLeidinggevende->setText(QStringLiteral("beheerder"));
    rbBedrijfsleider->setVisible(true);
    rbBedrijfsleider->setText(QStringLiteral("bedrijfsleider"));
    rbVrijwilliger->setEnabled(true);
    rbVrijwilliger->setVisible(true);
  };
  auto setD = [&] {
    rbBestuurderGL->setText(QStringLiteral("bestuurder, niet zijnde leidingevende"));
    rbBestuurder->setText(QStringLiteral("bestuurder, tevens zijnde leidingevende"));
    rbOndernemer->setText(QStringLiteral("ondernemer"));
    rbLeidinggevende->setText(OpschriftLeidinggevende());
    bedrijfsleider(true, QStringLiteral("Tappers"));
  };
  auto setE = [&] {
    rbBestuurder->setText(QStringLiteral("organisatoren"));
    rbOndernemer->setText(QStringLiteral("organisatoren"));
    rbLeidinggevende->setText(QStringLiteral("houders"));
    bedrijfsleider(false, QString());
  };
  switch (ProduktType) {
    case 1:
      setA();
      break;
    case 3: case 23: case 24: case 25: case 26: case 27:
      // Product 24 takes the exploitant captions whatever the setting says. Product 3 takes them
      // with oude_naamgeving_ex on and the standard ones with it off.
      if (ex || ProduktType == 24)
        setB();
      else
        setA();
      break;
    case 5:
      if (aw)
        setC();
      else
        setA();
      break;
    case 9:
      if (FSubjectIsBedrijf)
        setD();
      else
        bedrijfsleider(true, QStringLiteral("Tappers"));
      break;
    case 20: case 22:
      if (!FSubjectIsBedrijf)
        bedrijfsleider(true, QStringLiteral("betrokkenen"));
      else if (apv)
        setE();
      else
        setA();
      break;
    default:
      break;
  }
}

void TfrmNieuwPersoon::VergunningenLijstNaarScherm() {
  // Turns the lines of the current product into ticks. With product 9, "9=6" counts as role 6 and
  // "3=4" is skipped. Lines without "=", or with a role that is not a number from 0 to 15, are
  // ignored, and a role listed twice counts once.
  const QString huidig = QString::number(HuidigProduktType());
  QSet<int> rollen;
  for (const QString& regel : FVergunningRelatieLijst) {
    const int is = regel.indexOf(QLatin1Char('='));
    if (is < 0 || regel.left(is) != huidig) continue;
    bool ok = false;
    const int rol = regel.mid(is + 1).toInt(&ok);
    if (ok && rol >= 0 && rol <= 15) rollen.insert(rol);
  }
  UncheckRadios();
  // In this order a later ticked button wins over an earlier one.
  auto tick = [](QRadioButton* b, bool aan) {
    if (aan) b->setChecked(true);
  };
  chkAanvrager->setChecked(rollen.contains(0));
  chkContactpersoon->setChecked(rollen.contains(1));
  chkHouder->setChecked(rollen.contains(2));
  tick(rbBestuurderGL, rollen.contains(7));
  tick(rbStilleVennoot, rollen.contains(8));
  tick(rbBestuurder, rollen.contains(4) || rollen.contains(9));
  // Role 9 is role 4 with someone authorised, so it ticks both the button and this box.
  chkGevolmachtigd->setChecked(rollen.contains(9));
  if (chkGevolmachtigd->isChecked()) {
    const int index = FGevolmachtigde.indexOf(FVolmachtNR);
    // The person in FVolmachtNR must be among the subject's other persons. An unknown number is an
    // error here, since showing no selection would store -1 at the next save.
    if (index < 0)
      throw Exception(
          QStringLiteral("frmNieuwPersoon.VergunningenLijstNaarScherm: Kan volmachtnummer niet terugvinden in index."));
    cbxGevolmachtigde->setCurrentIndex(index);
  }
  cbxGevolmachtigde->setEnabled(chkGevolmachtigd->isChecked());
  tick(rbOndernemer, rollen.contains(3));
  tick(rbLeidinggevende, rollen.contains(5));
  tick(rbNOLeidinggevende, rollen.contains(11));
  // No role at all is shown as "geen directe rol". Someone who is only contact person has roles
  // {1}, so the set is not empty and no radio button is ticked.
  tick(rbVrijwilliger, rollen.isEmpty());
  // Role 6 has two faces. On its own, apart from the options 0, 1 and 2, it is the bedrijfsleider
  // button: {1, 6} leaves {6}. Beside a main role it is the tapper box: {4, 6} ticks rbBestuurder
  // and chkTapper.
  if (rollen - QSet<int>{0, 1, 2} == QSet<int>{6})
    rbBedrijfsleider->setChecked(true);
  else
    chkTapper->setChecked(rollen.contains(6));
}

void TfrmNieuwPersoon::RolButtonClick() { BouwRolLijst(); }

void TfrmNieuwPersoon::BouwRolLijst() {
  // Carries the ticked buttons over into the role list for the current product, or for more
  // products when chkRolGelijk is on. It is the counterpart of VergunningenLijstNaarScherm, and
  // the role numbers in both must stay the same.
  RegisterStatus();
  const int produkt = HuidigProduktType();
  const bool ex = InstellingJa("oude_naamgeving_ex", FHuidigGebied);
  const bool apv = InstellingJa("oude_naamgeving_apv", FHuidigGebied);
  const bool verbergOpties = produkt == 24 || (ex && (produkt == 3 || produkt == 25 || produkt == 27)) ||
                             (apv && produkt == 20);
  gbOptiesBestuurder->setVisible(rbBestuurder->isChecked() && !verbergOpties);
  gbOpties->setVisible(!rbStilleVennoot->isChecked());

  // -2 means no button is ticked and leaves the list alone. -1 is a real choice, "geen directe
  // rol", and does go to UpdateRollenlist.
  int rol = -2;
  if (rbBestuurderGL->isChecked())
    rol = 7;
  else if (rbStilleVennoot->isChecked())
    rol = 8;
  else if (rbBestuurder->isChecked())
    rol = chkGevolmachtigd->isChecked() ? 9 : 4;
  else if (rbOndernemer->isChecked())
    rol = 3;
  else if (rbLeidinggevende->isChecked())
    rol = 5;
  else if (rbNOLeidinggevende->isChecked())
    rol = 11;
  else if (rbBedrijfsleider->isChecked()) {
    // Outside product 5 this role is meant for the current product alone. The tick has to go
    // before UpdateRollenlist reads it below. setChecked emits no clicked signal, so
    // chkRolGelijkClick does not run.
    if (produkt != 5) chkRolGelijk->setChecked(false);
    rol = 6;
  } else if (rbVrijwilliger->isChecked())
    rol = -1;
  if (rol != -2)
    modData->UpdateRollenlist(FHuidigGebied, FVergunningRelatieLijst, chkRolGelijk->isChecked(),
                              chkAanvrager->isChecked(), chkContactpersoon->isChecked(), chkHouder->isChecked(), rol);
  // The button and the box both stand for role 6, so one of them is offered at a time. isHidden
  // looks at the widget's own flag and so also works before the dialog is on screen, when
  // isVisible would still be false.
  chkTapper->setVisible(rbBedrijfsleider->isHidden());
  // Runs after UpdateRollenlist so that the tapper role is set on top of the new main role. With
  // the box hidden it is skipped, because an unticked box would delete the role 6 just chosen with
  // the button.
  if (!chkTapper->isHidden()) PasOptieToe(chkTapper, 6);
}

void TfrmNieuwPersoon::PasOptieToe(QCheckBox* Optie, int RolNr) {
  // Adds or removes one role without touching the others, for the current product or more widely
  // when chkRolGelijk is ticked.
  if (Optie->isChecked())
    modData->InsertRol(RolNr, chkRolGelijk->isChecked(), FVergunningRelatieLijst);
  else
    modData->DeleteRol(RolNr, chkRolGelijk->isChecked(), FVergunningRelatieLijst);
}

void TfrmNieuwPersoon::OptieClick(QCheckBox* Optie) {
  const int rol = Optie == chkAanvrager ? 0 : Optie == chkContactpersoon ? 1 : Optie == chkHouder ? 2 : 6;
  PasOptieToe(Optie, rol);
}

void TfrmNieuwPersoon::chkRolGelijkClick() {
  // The options are applied again with the new scope before the main role is, so that the role
  // list follows the changed tick at once and not at the next click.
  PasOptieToe(chkAanvrager, 0);
  PasOptieToe(chkContactpersoon, 1);
  PasOptieToe(chkHouder, 2);
  BouwRolLijst();
}

void TfrmNieuwPersoon::chkGevolmachtigdClick() {
  cbxGevolmachtigde->setEnabled(chkGevolmachtigd->isChecked());
  if (chkGevolmachtigd->isChecked()) {
    if (cbxGevolmachtigde->count() > 0) {
      cbxGevolmachtigde->setCurrentIndex(0);
      // FVolmachtNR has to follow the box. After a product change the roles are shown again and
      // role 9 is looked up by this number; a stale one would select another person or throw.
      FVolmachtNR = FGevolmachtigde.value(0, -1);
    } else {
      // With nobody to authorise the tick is taken back, so BouwRolLijst below writes role 4 and
      // not 9.
      chkGevolmachtigd->setChecked(false);
      cbxGevolmachtigde->setEnabled(false);
    }
  }
  BouwRolLijst();
}

void TfrmNieuwPersoon::cbxGevolmachtigdeChange() {
  const int index = cbxGevolmachtigde->currentIndex();
  if (index < 0) {
    FVolmachtNR = -1;
    return;
  }
  // The index is translated to a person id through the parallel list, after which the roles are
  // rebuilt with that person in place.
  FVolmachtNR = FGevolmachtigde.value(index, -1);
  BouwRolLijst();
}
