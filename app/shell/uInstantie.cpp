/*
 * Shows the departments of one type in a list with read-only details, and lets a permitted user
 * add, change or delete them on a second page of the same stacked widget. FormShow fills the type
 * list, then VulLijst fills the rows and ToonDetails reads the selected one. FIDs holds the
 * database ID for each row of lbxOverzicht, so the two must be filled and cleared together.
 * FSelectedInstantieID carries the selection between the pages, and FInsert tells the save whether
 * to insert or update. Statements from the districts screen stay pending under FStadsdelen until
 * the save commits them, or until a cancel, a refused save or closing rolls them back.
 */
#include "uInstantie.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFontMetrics>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QStackedWidget>
#include <QVBoxLayout>

#include "dmDataParent.h"
#include "dmZAVIniFile.h"
#include "qvdblib.h"
#include "uActieRechten.h"
#include "uCompat.h"
#include "uDataSet.h"
#include "uInlog.h"
#include "uNotify.h"
#include "uSavepointGuard.h"
#include "uShellServices.h"
#include "uStadsdeel.h"
#include "uStringObjectList.h"
#include "uZavDatabase.h"
#include "uZavUtil.h"
#include "uZavUtilControls.h"

namespace {

// The position decides the role number: the constructor gives entry i the "Tag" i + 1, and that
// number is stored as wfrolenr. "Besluit" is at index 5 and so is role 6. Reordering or inserting
// names here would tie existing rows to other captions.
const char* const kRollen[] = {"Intake",  "Administratie", "Controle inrichtingseisen",
                               "Controle leidinggevenden", "Controle", "Besluit", "Bibob",
                               "Handhaving", "Eindcontrole", "Financieel"};

// The length given here matches the one cmdEditOKClick passes to SqlEscape for the same field,
// such as 50 for dbRegio. Change both together, or the user can type more or less than the save
// handles.
QLineEdit* Edit(QWidget* parent, int maxLength) {
  auto* e = new QLineEdit(parent);
  e->setMaxLength(maxLength);
  return e;
}

}  // namespace

// Builds both pages and connects the signals last, so filling the widgets during construction runs
// no handler. No data is read here; that waits for FormShow. The widgets have Qt parents, which
// delete them.
TfrmInstantie::TfrmInstantie(QWidget* parent) : QDialog(parent) {
  setObjectName(QStringLiteral("frmInstantie"));
  setWindowTitle(QStringLiteral("Instantie"));
  auto* layout = new QVBoxLayout(this);
  pgcInstantie = new QStackedWidget(this);
  layout->addWidget(pgcInstantie);

  tsOverzicht = new QWidget(pgcInstantie);
  auto* overzicht = new QVBoxLayout(tsOverzicht);
  auto* type = new QFormLayout;
  cbxInstantieType = new QComboBox(tsOverzicht);
  type->addRow(QStringLiteral("Type instanties"), cbxInstantieType);
  overzicht->addLayout(type);
  auto* midden = new QHBoxLayout;
  lbxOverzicht = new QListWidget(tsOverzicht);
  midden->addWidget(lbxOverzicht, 3);
  auto* details = new QWidget(tsOverzicht);
  auto* detailForm = new QFormLayout(details);
  auto label = [&](QLabel*& l, const QString& caption) {
    l = new QLabel(details);
    // A QLabel otherwise detects rich text by itself, and a database value that looks like HTML
    // would be rendered instead of shown as typed.
    l->setTextFormat(Qt::PlainText);
    detailForm->addRow(caption, l);
  };
  label(lblNaam, QStringLiteral("Naam"));
  label(lblStraat, QStringLiteral("Straat"));
  label(lblPostcode, QStringLiteral("Postcode"));
  label(lblContactpersoon, QStringLiteral("Contactpersoon"));
  label(lblPlaats, QStringLiteral("Plaats"));
  label(lblTelefoon, QStringLiteral("Telefoonnummer"));
  label(lblFax, QStringLiteral("Faxnummer"));
  label(lblEmail, QStringLiteral("Email"));
  label(lblStadsdeel, QStringLiteral("Stadsdeel"));
  memRollen = new QPlainTextEdit(details);
  memRollen->setReadOnly(true);
  detailForm->addRow(QStringLiteral("Rollen"), memRollen);
  midden->addWidget(details, 7);
  overzicht->addLayout(midden, 1);
  auto* knoppen = new QHBoxLayout;
  cmdToevoegen = new QPushButton(QStringLiteral("&Toevoegen"), tsOverzicht);
  cmdVerwijderen = new QPushButton(QStringLiteral("&Verwijderen"), tsOverzicht);
  cmdAanpassen = new QPushButton(QStringLiteral("&Aanpassen"), tsOverzicht);
  cmdSluiten = new QPushButton(QStringLiteral("&Sluiten"), tsOverzicht);
  for (QPushButton* b : {cmdToevoegen, cmdVerwijderen, cmdAanpassen}) knoppen->addWidget(b);
  knoppen->addStretch(1);
  knoppen->addWidget(cmdSluiten);
  overzicht->addLayout(knoppen);
  pgcInstantie->addWidget(tsOverzicht);

  tsEdit = new QWidget(pgcInstantie);
  auto* edit = new QHBoxLayout(tsEdit);
  auto* links = new QVBoxLayout;
  auto* form = new QFormLayout;
  dbRegio = Edit(tsEdit, 50);
  dbStraat = Edit(tsEdit, 50);
  numStraatNummer = new QSpinBox(tsEdit);
  // setValue clamps to this range, so a stored number above 99999 would show as 99999. A new
  // department, or one without a readable number, gets 0.
  numStraatNummer->setRange(0, 99999);
  dbStraatLetter = Edit(tsEdit, 15);
  // The number and the letter are as wide as what they hold; the street
  // keeps room for a long street name.
  const QFontMetrics maat(dbStraat->font());
  dbStraat->setMinimumWidth(maat.averageCharWidth() * 36);
  dbStraatLetter->setMaximumWidth(maat.horizontalAdvance(QStringLiteral("WWWWWW")));
  auto* straat = new QHBoxLayout;
  straat->addWidget(dbStraat, 1);
  straat->addWidget(numStraatNummer);
  straat->addWidget(dbStraatLetter);
  dbPostcodeCijfer = Edit(tsEdit, 4);
  dbPostcodeLetter = Edit(tsEdit, 2);
  // textEdited is sent for typing but not for setText, so putting the capitals back does not call
  // this handler again.
  connect(dbPostcodeLetter, &QLineEdit::textEdited, this, [this](const QString& t) {
    if (t != t.toUpper()) dbPostcodeLetter->setText(t.toUpper());
  });
  auto* postcode = new QHBoxLayout;
  postcode->addWidget(dbPostcodeCijfer);
  postcode->addWidget(dbPostcodeLetter);
  postcode->addStretch(1);
  dbContactpersoon = Edit(tsEdit, 50);
  dbPlaats = Edit(tsEdit, 50);
  dbTelefoon = Edit(tsEdit, 14);
  dbFax = Edit(tsEdit, 14);
  dbEmail = Edit(tsEdit, 255);
  form->addRow(QStringLiteral("Naam"), dbRegio);
  form->addRow(QStringLiteral("Straat"), straat);
  form->addRow(QStringLiteral("Postcode"), postcode);
  form->addRow(QStringLiteral("Contactpersoon"), dbContactpersoon);
  form->addRow(QStringLiteral("Plaats"), dbPlaats);
  form->addRow(QStringLiteral("Telefoonnummer"), dbTelefoon);
  form->addRow(QStringLiteral("Faxnummer"), dbFax);
  form->addRow(QStringLiteral("Email"), dbEmail);
  links->addLayout(form);
  auto* editKnoppen = new QHBoxLayout;
  editKnoppen->addStretch(1);
  cmdEditOK = new QPushButton(QStringLiteral("&OK"), tsEdit);
  cmdEditAnnuleren = new QPushButton(QStringLiteral("&Annuleren"), tsEdit);
  editKnoppen->addWidget(cmdEditOK);
  editKnoppen->addWidget(cmdEditAnnuleren);
  links->addStretch(1);
  links->addLayout(editKnoppen);
  edit->addLayout(links, 1);
  auto* rechts = new QVBoxLayout;
  rechts->addWidget(new QLabel(QStringLiteral("Stadsdelen"), tsEdit));
  lbxStadsdelen = new QListWidget(tsEdit);
  rechts->addWidget(lbxStadsdelen, 1);
  cmdStadsdeel = new QPushButton(QStringLiteral("Stadsdeel"), tsEdit);
  rechts->addWidget(cmdStadsdeel);
  gbxRollen = new QGroupBox(QStringLiteral("Rollen"), tsEdit);
  auto* rollen = new QGridLayout(gbxRollen);
  for (int i = 0; i < 10; ++i) {
    auto* box = new QCheckBox(QString::fromUtf8(kRollen[i]), gbxRollen);
    box->setProperty("Tag", i + 1);
    chkRollen.append(box);
    // Two boxes to a row: i = 5 lands on row 2, column 1. The ten boxes take rows 0 to 4, which is
    // why the button below them sits on row 5.
    rollen->addWidget(box, i / 2, i % 2);
  }
  cmdAlles = new QPushButton(QStringLiteral("Alles aanvinken"), gbxRollen);
  rollen->addWidget(cmdAlles, 5, 0, 1, 2);
  rechts->addWidget(gbxRollen);
  edit->addLayout(rechts, 1);
  pgcInstantie->addWidget(tsEdit);

  // activated comes from a user's choice only. FormShow and SetTypeInstantie can therefore refill
  // the list and move its index without starting a reload.
  connect(cbxInstantieType, &QComboBox::activated, this, [this] { RunHandler([this] { cbxInstantieTypeChange(); }); });
  // Unlike activated, currentRowChanged is also sent when code moves the row. That is why VulLijst
  // and ToonDetails block the list's signals while they do so.
  connect(lbxOverzicht, &QListWidget::currentRowChanged, this, [this] { RunHandler([this] { lbxOverzichtClick(); }); });
  connect(cmdToevoegen, &QPushButton::clicked, this, [this] { RunHandler([this] { cmdToevoegenClick(); }); });
  connect(cmdAanpassen, &QPushButton::clicked, this, [this] { RunHandler([this] { cmdAanpassenClick(); }); });
  connect(cmdVerwijderen, &QPushButton::clicked, this, [this] { RunHandler([this] { cmdVerwijderenClick(); }); });
  connect(cmdSluiten, &QPushButton::clicked, this, &QDialog::accept);
  connect(cmdEditOK, &QPushButton::clicked, this, [this] { RunHandler([this] { cmdEditOKClick(); }); });
  connect(cmdEditAnnuleren, &QPushButton::clicked, this, [this] { RunHandler([this] { cmdEditAnnulerenClick(); }); });
  connect(cmdAlles, &QPushButton::clicked, this, [this] { RunHandler([this] { cmdAllesClick(); }); });
  connect(cmdStadsdeel, &QPushButton::clicked, this, [this] { RunHandler([this] { cmdStadsdeelClick(); }); });
  resize(820, 520);
}

// The lists are read again at each show, so a reused dialog does not present rows from an earlier
// visit.
void TfrmInstantie::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  RunHandler([this] { FormShow(); });
}

// FTypeInstantie keeps Value even when the type is not in the list and "Overige" is selected
// instead, so VulLijst still queries the requested type. Called before the first show, the list is
// empty and only the number is kept; FormShow calls this again once the types are loaded.
void TfrmInstantie::SetTypeInstantie(int Value) {
  FTypeInstantie = Value;
  int index = -1;
  for (int i = 0; i < cbxInstantieType->count(); ++i)
    if (cbxInstantieType->itemData(i).toInt() == Value) index = i;
  if (index < 0) index = cbxInstantieType->findText(QStringLiteral("Overige"));
  cbxInstantieType->setCurrentIndex(index);
}

QString TfrmInstantie::TypeNaam() const { return cbxInstantieType->currentText(); }

QString TfrmInstantie::BeheerCaption() const {
  return FTypeInstantie == 1 ? QStringLiteral("Beheer politieteams") : QStringLiteral("Beheer instanties");
}

// The order matters: the types must be in the list before SetTypeInstantie can select one, and
// VulLijst must have filled FIDs before ToonDetails looks up the row's ID.
void TfrmInstantie::FormShow() {
  setWindowTitle(BeheerCaption());
  pgcInstantie->setCurrentWidget(tsOverzicht);
  cbxInstantieType->clear();
  {
    TDataSetPtr q = ZavDatabase->OpenQuery(QStringLiteral("select * from typeinst"));
    for (; !q->Eof(); q->Next())
      cbxInstantieType->addItem(FieldText(*q, QStringLiteral("NAAM")), FieldIntDef(*q, QStringLiteral("TYPEINSTID"), 0));
  }
  // Guarantees the entry SetTypeInstantie falls back on. The added item carries -1 as its type
  // number.
  if (cbxInstantieType->findText(QStringLiteral("Overige")) < 0) cbxInstantieType->addItem(QStringLiteral("Overige"), -1);
  SetTypeInstantie(FTypeInstantie);
  VulLijst();
  ToonDetails();
}

// The signals are blocked during the refill, so the details do not follow by themselves: a caller
// has to run ToonDetails afterwards, as the ones here do.
void TfrmInstantie::VulLijst() {
  const QSignalBlocker blocker(lbxOverzicht);
  lbxOverzicht->clear();
  FIDs.Clear();
  TDataSetPtr q =
      ZavDatabase->OpenQuery(Fmt(QStringLiteral("SELECT * FROM INSTANTIE WHERE TYPEINST=%d"), FTypeInstantie));
  for (; !q->Eof(); q->Next()) {
    lbxOverzicht->addItem(FieldText(*q, QStringLiteral("REGIO")));
    FIDs.Add(FieldIntDef(*q, QStringLiteral("INSTANTIEID"), 0));
  }
  // Puts the selection back by ID, not by row, because rows shift after an insert or delete. With
  // FIDs 4, 17, 23 and selected ID 17, row 1 is chosen. Without a match no row is current, and
  // ToonDetails takes the first.
  const int row = FIDs.IndexOf(FSelectedInstantieID);
  if (row >= 0) lbxOverzicht->setCurrentRow(row);
}

void TfrmInstantie::ToonDetails() {
  // Blocking the signal keeps this selection from calling ToonDetails a second time from within
  // itself.
  if (lbxOverzicht->currentRow() < 0 && lbxOverzicht->count() > 0) {
    const QSignalBlocker blocker(lbxOverzicht);
    lbxOverzicht->setCurrentRow(0);
  }
  const int row = lbxOverzicht->currentRow();
  // -1 means no selection, as with an empty list. The value is refreshed here on each selection
  // change, and the statements below rely on it.
  FSelectedInstantieID = row >= 0 ? FIDs[row] : -1;
  // This only steers the buttons. The right is checked again by ControleerBeheer when something is
  // saved or deleted.
  const bool toevoegen = MagBeherenNu(TBeheer::Afdelingen);
  cmdToevoegen->setEnabled(toevoegen);
  cmdVerwijderen->setEnabled(row >= 0 && toevoegen);
  cmdAanpassen->setEnabled(row >= 0 && toevoegen);
  // Cleared before the early returns, so an empty list or a row deleted in the meantime does not
  // leave the previous department's details on screen.
  for (QLabel* l : {lblNaam, lblStraat, lblPostcode, lblContactpersoon, lblPlaats, lblTelefoon, lblFax, lblEmail,
                    lblStadsdeel})
    l->clear();
  memRollen->clear();
  if (row < 0) return;
  TDataSetPtr q =
      ZavDatabase->OpenQuery(Fmt(QStringLiteral("SELECT * FROM INSTANTIE WHERE INSTANTIEID=%d"), FSelectedInstantieID));
  if (q->Eof()) return;
  lblNaam->setText(FieldText(*q, QStringLiteral("REGIO")));
  lblContactpersoon->setText(FieldText(*q, QStringLiteral("CONTACTPERSOON")));
  lblStraat->setText(FieldText(*q, QStringLiteral("STRAAT")));
  lblPostcode->setText(FieldText(*q, QStringLiteral("POSTCODE")));
  lblPlaats->setText(FieldText(*q, QStringLiteral("PLAATS")));
  lblTelefoon->setText(FieldText(*q, QStringLiteral("TELEFOONNUMMER")));
  lblFax->setText(FieldText(*q, QStringLiteral("FAXNUMMER")));
  lblEmail->setText(FieldText(*q, QStringLiteral("EMAILADRES")));
  QStringList rollen;
  TDataSetPtr r = ZavDatabase->OpenQuery(Fmt(QStringLiteral("select * from wfrole where wfroleid in (select wfrolenr "
                                                            "from wfroleinstantie where instantienr = %d)"),
                                             FSelectedInstantieID));
  for (; !r->Eof(); r->Next()) rollen << FieldText(*r, QStringLiteral("DESCRIPTION"));
  memRollen->setPlainText(rollen.join(QLatin1Char('\n')));
  // Reads a single number, so the details name one district even where the edit page has several
  // ticked. The default is 0 when there is no row.
  const int stadsdeel = ZavDatabase->GetInteger(
      Fmt(QStringLiteral("select stadsdeelnr from instantiesd where instantienr = %d"), FSelectedInstantieID), 0);
  lblStadsdeel->setText(modDataParent->GetStadsdeel(stadsdeel));
}

// The old selection belongs to the previous type. With -1, VulLijst restores nothing and
// ToonDetails selects the first row of the new type.
void TfrmInstantie::cbxInstantieTypeChange() {
  FTypeInstantie = cbxInstantieType->currentData().toInt();
  FSelectedInstantieID = -1;
  VulLijst();
  ToonDetails();
}

void TfrmInstantie::lbxOverzichtClick() { ToonDetails(); }

// Fills the list with unticked districts and keeps each district's ID in Qt::UserRole, where
// VinkStadsdelenAan and the save read it. Ticks set earlier are lost, so this must run before
// VinkStadsdelenAan.
void TfrmInstantie::VulStadsdelen() {
  lbxStadsdelen->clear();
  TStringObjectList stadsdelen;
  modDataParent->GetStadsdelen(stadsdelen, false);
  for (const auto& s : stadsdelen) {
    auto* item = new QListWidgetItem(s.Text, lbxStadsdelen);
    item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
    item->setData(Qt::UserRole, s.Object.toInt());
    item->setCheckState(Qt::Unchecked);
  }
}

// Only adds ticks, by comparing the stored district numbers with the IDs in the list. A box the
// user ticked but has not saved stays ticked when this runs again after the districts screen.
void TfrmInstantie::VinkStadsdelenAan() {
  TIntegerList stadsdelen;
  ZavDatabase->GetIntegerList(
      Fmt(QStringLiteral("select stadsdeelnr from instantiesd where instantienr = %d"), FSelectedInstantieID),
      stadsdelen, false, true, 0);
  for (int i = 0; i < lbxStadsdelen->count(); ++i)
    if (stadsdelen.IndexOf(lbxStadsdelen->item(i)->data(Qt::UserRole).toInt()) >= 0)
      lbxStadsdelen->item(i)->setCheckState(Qt::Checked);
}

// Sets the role boxes from the database and derives the caption of cmdAlles from them. That
// caption is also the state cmdAllesClick reads.
void TfrmInstantie::LaadRollen(int InstantieID) {
  TIntegerList rollen;
  ZavDatabase->GetIntegerList(
      Fmt(QStringLiteral("select wfrolenr from wfroleinstantie where instantienr = %d"), InstantieID), rollen, false,
      true, 0);
  // Starts from "everything is ticked" and lets the first unticked box correct it: with nine of
  // the ten ticked, the button offers "Alles aanvinken".
  cmdAlles->setText(QStringLiteral("Alles uitvinken"));
  for (QCheckBox* box : chkRollen) {
    box->setChecked(rollen.IndexOf(box->property("Tag").toInt()) >= 0);
    if (!box->isChecked()) cmdAlles->setText(QStringLiteral("Alles aanvinken"));
  }
}

// Prepares an empty edit page. Nothing is written yet: the new ID is drawn in cmdEditOKClick, so
// cancelling needs no cleanup of a department row.
void TfrmInstantie::cmdToevoegenClick() {
  FSelectedInstantieID = -1;
  setWindowTitle(QStringLiteral("Toevoegen ") + TypeNaam());
  VulStadsdelen();
  for (QLineEdit* e : {dbRegio, dbStraat, dbStraatLetter, dbPostcodeCijfer, dbPostcodeLetter, dbContactpersoon,
                       dbPlaats, dbTelefoon, dbFax, dbEmail})
    e->clear();
  numStraatNummer->setValue(0);
  // The ID -1 stands for no department, so the boxes start without roles.
  LaadRollen(-1);
  FInsert = true;
  pgcInstantie->setCurrentWidget(tsEdit);
  dbRegio->setFocus();
}

// Reads the department again from the database instead of copying the labels, because the edit
// page needs the street and postcode in their separate parts.
void TfrmInstantie::cmdAanpassenClick() {
  if (lbxOverzicht->currentRow() < 0) return;
  setWindowTitle(QStringLiteral("Aanpassen ") + TypeNaam());
  FSelectedInstantieID = FIDs[lbxOverzicht->currentRow()];
  // The items must exist before VinkStadsdelenAan can tick them further down.
  VulStadsdelen();
  TDataSetPtr q =
      ZavDatabase->OpenQuery(Fmt(QStringLiteral("SELECT * FROM INSTANTIE WHERE INSTANTIEID=%d"), FSelectedInstantieID));
  dbRegio->setText(FieldText(*q, QStringLiteral("REGIO")));
  dbContactpersoon->setText(FieldText(*q, QStringLiteral("CONTACTPERSOON")));
  // The edit page works with STRAATNAAM, number and letter; the details page shows STRAAT, which
  // the save composes from these parts.
  dbStraat->setText(FieldText(*q, QStringLiteral("STRAATNAAM")));
  numStraatNummer->setValue(FieldIntDef(*q, QStringLiteral("STRAATNUMMER"), 0));
  dbStraatLetter->setText(FieldText(*q, QStringLiteral("STRAATLETTER")));
  dbPostcodeCijfer->setText(FieldText(*q, QStringLiteral("POSTCODECIJFER")));
  dbPostcodeLetter->setText(FieldText(*q, QStringLiteral("POSTCODELETTER")));
  dbPlaats->setText(FieldText(*q, QStringLiteral("PLAATS")));
  dbTelefoon->setText(FieldText(*q, QStringLiteral("TELEFOONNUMMER")));
  dbFax->setText(FieldText(*q, QStringLiteral("FAXNUMMER")));
  dbEmail->setText(FieldText(*q, QStringLiteral("EMAILADRES")));
  VinkStadsdelenAan();
  LaadRollen(FSelectedInstantieID);
  FInsert = false;
  pgcInstantie->setCurrentWidget(tsEdit);
}

// The member hides the free function of the same name, so the call needs the leading "::".
void TfrmInstantie::ControleerBeheer() {
  // The buttons read the setting and the user when the selection changed;
  // either may have been withdrawn on another workstation since.
  ::ControleerBeheer(TBeheer::Afdelingen);
}

// Checks the right, escapes the fields, then writes the department, its districts and its roles
// through CommitAsOneUnit. The screen's own state changes only after that, so an exception from
// the unit leaves the edit page showing with the user's input.
void TfrmInstantie::cmdEditOKClick() {
  try {
    ControleerBeheer();
  } catch (...) {
    // A refusal must not leave statements of the districts screen pending for some later commit.
    // They are undone first, and then the exception goes on to the caller.
    StadsdelenOngedaan();
    throw;
  }
  setWindowTitle(QStringLiteral("Beheer ") + TypeNaam());
  TFbBaseDatabase& db = *ZavDatabase;
  const QString regio = SqlEscape(dbRegio->text(), 50);
  const QString contact = SqlEscape(dbContactpersoon->text(), 50);
  const QString straatnaam = SqlEscape(dbStraat->text(), 50);
  const QString nummer = QString::number(numStraatNummer->value());
  const QString letter = SqlEscape(dbStraatLetter->text(), 15);
  // Stored next to its parts so that ToonDetails can show one column. A change to how the parts
  // are stored has to be carried through here as well.
  const QString straat = FormatStraatHuisnummer(dbStraat->text(), numStraatNummer->value(), dbStraatLetter->text(), true);
  const QString cijfer = SqlEscape(dbPostcodeCijfer->text(), 4);
  const QString letters = SqlEscape(dbPostcodeLetter->text(), 2);
  // The combined form that the details page shows: "1234" and "AB" give "1234AB".
  const QString postcode = SqlEscape(dbPostcodeCijfer->text().left(4) + dbPostcodeLetter->text().left(2));
  const QString plaats = SqlEscape(dbPlaats->text(), 50);
  const QString telefoon = SqlEscape(dbTelefoon->text(), 14);
  const QString fax = SqlEscape(dbFax->text(), 14);
  const QString email = SqlEscape(dbEmail->text(), 255);
  // Captured by reference, so an insert can hand its new ID to the code after the commit. The
  // member keeps its old value if the unit fails.
  int id = FSelectedInstantieID;
  CommitAsOneUnit(db, [&] {
    if (FInsert) {
      // The ID is needed before the insert, because the district and role rows written below refer
      // to it.
      id = db.GetAnyID(QStringLiteral("GEN_INSTANTIEID"));
      db.ExecuteSQLStatement(Fmt(QStringLiteral("INSERT INTO INSTANTIE (INSTANTIEID, TYPEINST, REGIO, CONTACTPERSOON, "
                                                "STRAATNAAM, STRAATNUMMER, STRAATLETTER, STRAAT, POSTCODECIJFER, "
                                                "POSTCODELETTER, POSTCODE, PLAATS, TELEFOONNUMMER, FAXNUMMER, "
                                                "EMAILADRES) VALUES (%d, %d, '%s', '%s', '%s', '%s', '%s', '%s', "
                                                "'%s', '%s', '%s', '%s', '%s', '%s', '%s')"),
                                 id, FTypeInstantie, regio, contact, straatnaam, nummer, letter, straat, cijfer,
                                 letters, postcode, plaats, telefoon, fax, email));
    } else {
      // An update removes the department's district rows here and the loop below writes the ticked
      // ones back. A district that was unticked disappears that way without a comparison.
      db.ExecuteSQLStatement(Fmt(QStringLiteral("delete from instantiesd where instantienr = %d"), id));
      db.ExecuteSQLStatement(Fmt(QStringLiteral("UPDATE INSTANTIE SET REGIO='%s', CONTACTPERSOON='%s', "
                                                "STRAATNAAM='%s', STRAATNUMMER='%s', STRAATLETTER='%s', STRAAT='%s', "
                                                "POSTCODECIJFER='%s', POSTCODELETTER='%s', POSTCODE='%s', "
                                                "PLAATS='%s', TELEFOONNUMMER='%s', FAXNUMMER='%s', EMAILADRES='%s' "
                                                "WHERE INSTANTIEID=%d"),
                                 regio, contact, straatnaam, nummer, letter, straat, cijfer, letters, postcode, plaats,
                                 telefoon, fax, email, id));
    }
    for (int i = 0; i < lbxStadsdelen->count(); ++i)
      if (lbxStadsdelen->item(i)->checkState() == Qt::Checked)
        db.ExecuteSQLStatement(Fmt(QStringLiteral("insert into instantiesd(instantienr, stadsdeelnr) values (%d, %d)"),
                                   id, lbxStadsdelen->item(i)->data(Qt::UserRole).toInt()));
    // Roles are compared instead of replaced: a ticked role is inserted only if its row is
    // missing, and an unticked one is deleted. With 1 and 3 stored and 3 and 6 ticked, 3 is left
    // alone, 6 is added and 1 goes. Role numbers without a box are not touched.
    TIntegerList aanwezig;
    db.GetIntegerList(Fmt(QStringLiteral("select wfrolenr from wfroleinstantie where instantienr = %d"), id), aanwezig,
                      false, true, 0);
    for (QCheckBox* box : chkRollen) {
      const int rol = box->property("Tag").toInt();
      if (box->isChecked()) {
        if (aanwezig.IndexOf(rol) < 0)
          db.ExecuteSQLStatement(
              Fmt(QStringLiteral("insert into wfroleinstantie (wfrolenr, instantienr) values (%d, %d)"), rol, id));
      } else {
        db.ExecuteSQLStatement(
            Fmt(QStringLiteral("delete from wfroleinstantie where wfrolenr = %d and instantienr = %d"), rol, id));
      }
    }
  });
  // The commit kept the districts written from the edit page too.
  if (FStadsdelen) FStadsdelen->Committed();
  // Emptied so that a later cancel or close finds nothing of this visit to undo.
  FStadsdelen.reset();
  // Set before VulLijst, which uses it to select the saved row, also for a department that was
  // just added.
  FSelectedInstantieID = id;
  VulLijst();
  pgcInstantie->setCurrentWidget(tsOverzicht);
  modDataParent->UpdateStadsdeelCacheList();
  ToonDetails();
}

// Does nothing if the districts screen was not opened. The guard is moved out before the rollback,
// so the member is already empty if Rollback throws and a second call does not repeat it.
void TfrmInstantie::StadsdelenOngedaan() {
  if (!FStadsdelen) return;
  std::unique_ptr<TSavepointGuard> guard = std::move(FStadsdelen);
  guard->Rollback();
}

// accept and reject both end in done, so the pending district statements are undone whichever way
// the dialog closes. After a save FStadsdelen is empty and nothing happens here.
void TfrmInstantie::done(int Result) {
  RunHandler([this] { StadsdelenOngedaan(); });
  QDialog::done(Result);
}

// The fields themselves need no restoring, because both ways into the edit page fill them again.
// Only the districts screen may have written something.
void TfrmInstantie::cmdEditAnnulerenClick() {
  StadsdelenOngedaan();
  setWindowTitle(BeheerCaption());
  pgcInstantie->setCurrentWidget(tsOverzicht);
  ToonDetails();
}

// Takes the ID from FIDs before asking, then deletes as one unit, so a failing statement does not
// leave the department with half of its links removed.
void TfrmInstantie::cmdVerwijderenClick() {
  const int row = lbxOverzicht->currentRow();
  if (row < 0) return;
  const int id = FIDs[row];
  // Labels and message boxes here show an "&" as it is.
  if (MessageDlg(QStringLiteral("Weet u zeker dat u instantie '") + lbxOverzicht->item(row)->text() +
                     QStringLiteral("' wilt verwijderen? Eventuele uitstaande adviesaanvragen zullen verloren gaan."),
                 mtConfirmation, MsgButtons({mbOK, mbCancel})) != mrOk)
    return;
  // Checked after the question, so a right that was withdrawn while the message was open still
  // stops the delete.
  ControleerBeheer();
  CommitAsOneUnit(*ZavDatabase, [id] {
    // The rows that refer to the department go first and the department itself last, so that no
    // moment exists in which they point to a missing INSTANTIE row.
    for (const char* statement : {"DELETE FROM BEDRIJF_INST WHERE INSTANTIENR=%d", "DELETE FROM INSTANTIESD WHERE INSTANTIENR=%d"})
      ZavDatabase->ExecuteSQLStatement(Fmt(QString::fromLatin1(statement), id));
    modDataParent->VerwijderRijenMetZaken(QStringLiteral("ADVIES"), Fmt(QStringLiteral("INSTANTIENR=%d"), id));
    ZavDatabase->ExecuteSQLStatement(Fmt(QStringLiteral("DELETE FROM INSTANTIE WHERE INSTANTIEID=%d"), id));
  });
  // The deleted ID can no longer be found; with -1, ToonDetails moves on to the first remaining
  // row.
  FSelectedInstantieID = -1;
  VulLijst();
  ToonDetails();
}

// The caption decides the direction and is flipped afterwards. Ticking boxes by hand does not
// change it, so the button does what it says, whatever the boxes show.
void TfrmInstantie::cmdAllesClick() {
  const bool aan = cmdAlles->text() == QLatin1String("Alles aanvinken");
  for (QCheckBox* box : chkRollen) box->setChecked(aan);
  cmdAlles->setText(aan ? QStringLiteral("Alles uitvinken") : QStringLiteral("Alles aanvinken"));
}

void TfrmInstantie::cmdStadsdeelClick() {
  // As the main window's "Stadsdeel...": the setting keeps the districts to
  // administrators unless it is "nee".
  ControleerStadsdeelBeheer();
  // Created once per edit visit. Opening the districts screen a second time keeps the first
  // savepoint, so a cancel takes back the statements of both visits.
  if (!FStadsdelen) FStadsdelen = std::make_unique<TSavepointGuard>(*ZavDatabase);
  TfrmStadsdeel stadsdeel(this);
  PlaceAtMouse(&stadsdeel);
  if (stadsdeel.exec() != mrOk) return;
  VinkStadsdelenAan();
}
