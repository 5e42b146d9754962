/*
 * Keeps the register of property owners in one dialog with two stacked pages: a list with an info
 * pane, and an edit form. FSelectedPandeigenaar is the shared state that decides which row is
 * current; VulLijst reloads the rows and UpdateControls then brings row, buttons and info pane in
 * line with it, so a reload must be followed by UpdateControls. Saving the form writes one insert
 * or update straight away, while deletions only collect statements in FSQLList until cmdOKClick
 * runs them as one unit. The ways out through the buttons pass through Sluit, which also ends edit
 * mode.
 */
#include "uPandeigenaars.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QEvent>
#include <QFormLayout>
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

#include "dmData.h"
#include "dmDataParent.h"
#include "fmPandeigenaar.h"
#include "qvdblib.h"
#include "uCompat.h"
#include "uDataSet.h"
#include "uFilterPandeigenaars.h"
#include "uKiesItem.h"
#include "uLog.h"
#include "uNotify.h"
#include "uSavepointGuard.h"
#include "uShellServices.h"
#include "uStadsdeel.h"
#include "uStratenTabel.h"
#include "uStringObjectList.h"
#include "uZavAssert.h"
#include "uZavDatabase.h"
#include "uZavUtil.h"
#include "uZavUtilControls.h"

TfrmPandeigenaars* frmPandeigenaars = nullptr;

namespace {

// The limit holds for text set by code as well as for typing, because QLineEdit cuts both to
// maxLength.
QLineEdit* Edit(QWidget* parent, int maxLength) {
  auto* e = new QLineEdit(parent);
  e->setMaxLength(maxLength);
  return e;
}

// Throws instead of returning a result, so a handler stops at the failed condition and the lines
// after it can rely on that condition.
void Check(bool Condition, const QString& Message) {
  if (!Condition) throw EAssertionFailed(Message);
}

}  // namespace

// "Dam", 12, "A" gives "Dam 12-A", and an empty street with 12 gives "12". An addition without a
// number is dropped: "Dam", 0, "A" gives "Dam " with the blank still at the end, which
// cmdEditOKClick trims off before it stores the value.
QString PandeigenaarStraat(const QString& Straatnaam, int Huisnummer, const QString& Huisletter) {
  QString nummer = QString::number(Huisnummer);
  if (nummer == QLatin1String("0")) nummer.clear();
  if (!nummer.isEmpty() && !Huisletter.isEmpty()) nummer += QLatin1Char('-') + Huisletter;
  return Straatnaam.isEmpty() ? nummer : Straatnaam + QLatin1Char(' ') + nummer;
}

// Builds both pages and connects the signals, but reads no data: the list and the places are
// filled by FormShow. The widgets have Qt parents, so they are destroyed along with the dialog.
TfrmPandeigenaars::TfrmPandeigenaars(QWidget* parent) : QDialog(parent) {
  setObjectName(QStringLiteral("frmPandeigenaars"));
  setWindowTitle(QStringLiteral("Pandeigenaars"));
  auto* layout = new QVBoxLayout(this);
  pgcPandeigenaar = new QStackedWidget(this);
  layout->addWidget(pgcPandeigenaar);

  tsMain = new QWidget(pgcPandeigenaar);
  auto* main = new QVBoxLayout(tsMain);
  auto* midden = new QHBoxLayout;
  lbxOverzicht = new QListWidget(tsMain);
  midden->addWidget(lbxOverzicht, 1);
  memInfo = new QPlainTextEdit(tsMain);
  memInfo->setReadOnly(true);
  midden->addWidget(memInfo, 1);
  main->addLayout(midden, 1);
  auto* filter = new QHBoxLayout;
  chkFilter = new QCheckBox(tsMain);
  lblFilter = new QLabel(QStringLiteral("Geen filter ingesteld"), tsMain);
  cmdFilter = new QPushButton(QStringLiteral("Filter"), tsMain);
  filter->addWidget(chkFilter);
  filter->addWidget(lblFilter, 1);
  filter->addWidget(cmdFilter);
  main->addLayout(filter);
  pnlControl = new QWidget(tsMain);
  auto* knoppen = new QHBoxLayout(pnlControl);
  cmdToevoegen = new QPushButton(QStringLiteral("&Toevoegen"), pnlControl);
  cmdAanpassen = new QPushButton(QStringLiteral("&Aanpassen"), pnlControl);
  cmdVerwijderen = new QPushButton(QStringLiteral("&Verwijderen"), pnlControl);
  cmdOK = new QPushButton(QStringLiteral("&OK"), pnlControl);
  cmdCancel = new QPushButton(QStringLiteral("&Annuleren"), pnlControl);
  for (QPushButton* b : {cmdToevoegen, cmdAanpassen, cmdVerwijderen}) knoppen->addWidget(b);
  knoppen->addStretch(1);
  knoppen->addWidget(cmdOK);
  knoppen->addWidget(cmdCancel);
  main->addWidget(pnlControl);
  pgcPandeigenaar->addWidget(tsMain);

  tsEdit = new QWidget(pgcPandeigenaar);
  auto* edit = new QVBoxLayout(tsEdit);
  auto* groep = new QGroupBox(QStringLiteral("Gegevens pandeigenaar"), tsEdit);
  auto* form = new QFormLayout(groep);
  txtPENaam = Edit(groep, 100);
  form->addRow(QStringLiteral("Naam"), txtPENaam);
  txtPEContactpersoon = Edit(groep, 50);
  cbxPEGeslacht = new QComboBox(groep);
  // The position in this list is what GeslachtToInt supplies on loading and IntToGeslacht receives
  // on saving, so the order of the items must keep matching those two functions.
  cbxPEGeslacht->addItems({QStringLiteral("Onbekend"), QStringLiteral("Man"), QStringLiteral("Vrouw")});
  auto* contact = new QHBoxLayout;
  contact->addWidget(txtPEContactpersoon, 1);
  contact->addWidget(new QLabel(QStringLiteral("Geslacht"), groep));
  contact->addWidget(cbxPEGeslacht);
  form->addRow(QStringLiteral("Achternaam"), contact);
  txtPEStraat = Edit(groep, 50);
  cmdPEStraattabel = new QPushButton(QStringLiteral("ST"), groep);
  numPEHuisnummer = new QSpinBox(groep);
  // 0 is the value for "no house number": an empty field loads as 0 and PandeigenaarStraat leaves
  // it out of the composed street.
  numPEHuisnummer->setRange(0, 99999);
  txtPEHuisletter = Edit(groep, 15);
  auto* straat = new QHBoxLayout;
  straat->addWidget(txtPEStraat, 1);
  straat->addWidget(cmdPEStraattabel);
  straat->addWidget(new QLabel(QStringLiteral("num"), groep));
  straat->addWidget(numPEHuisnummer);
  straat->addWidget(new QLabel(QStringLiteral("toev."), groep));
  straat->addWidget(txtPEHuisletter);
  form->addRow(QStringLiteral("Straat"), straat);
  txtPEPostcode = Edit(groep, 7);
  form->addRow(QStringLiteral("Postcode"), txtPEPostcode);
  cbxPEPlaats = new QComboBox(groep);
  // Editable, so that an owner's place can be shown and saved even when it is not among the names
  // from GetPlaatsNamen.
  cbxPEPlaats->setEditable(true);
  form->addRow(QStringLiteral("Plaats"), cbxPEPlaats);
  txtPETelefoon = Edit(groep, 15);
  txtPEFax = Edit(groep, 15);
  txtPEMobiel = Edit(groep, 15);
  txtPEEmail = Edit(groep, 40);
  txtPEWebsite = Edit(groep, 255);
  form->addRow(QStringLiteral("Telefoon"), txtPETelefoon);
  form->addRow(QStringLiteral("Fax"), txtPEFax);
  form->addRow(QStringLiteral("Mobiel"), txtPEMobiel);
  form->addRow(QStringLiteral("E-mail"), txtPEEmail);
  form->addRow(QStringLiteral("Website"), txtPEWebsite);
  txtPEGeboorteplaats = Edit(groep, 50);
  txtPEGeboorteland = Edit(groep, 50);
  form->addRow(QStringLiteral("Geboorteplaats"), txtPEGeboorteplaats);
  form->addRow(QStringLiteral("Geboorteland"), txtPEGeboorteland);
  chkPEGeboorteDatum = new QCheckBox(groep);
  dtPEGeboorteDatum = new QDateEdit(groep);
  dtPEGeboorteDatum->setDisplayFormat(QStringLiteral("dd-MM-yyyy"));
  auto* geboren = new QHBoxLayout;
  geboren->addWidget(chkPEGeboorteDatum);
  geboren->addWidget(dtPEGeboorteDatum, 1);
  form->addRow(QStringLiteral("Geboortedatum"), geboren);
  edit->addWidget(groep);
  auto* editKnoppen = new QHBoxLayout;
  editKnoppen->addStretch(1);
  cmdEditOK = new QPushButton(QStringLiteral("&OK"), tsEdit);
  cmdEditCancel = new QPushButton(QStringLiteral("&Annuleren"), tsEdit);
  editKnoppen->addWidget(cmdEditOK);
  editKnoppen->addWidget(cmdEditCancel);
  edit->addLayout(editKnoppen);
  pgcPandeigenaar->addWidget(tsEdit);

  // A plain QWidget has no signal for a double-click, so the panel's events are watched through
  // eventFilter.
  pnlControl->installEventFilter(this);
  // This signal also fires when code changes the current row, not just on a click. VulLijst and
  // UpdateControls therefore block the list's signals while they work on it.
  connect(lbxOverzicht, &QListWidget::currentRowChanged, this, [this] { RunHandler([this] { lbxOverzichtClick(); }); });
  // QCheckBox::clicked reacts to the user and not to setChecked, so cmdFilterClick can set the box
  // without a second Refresh.
  connect(chkFilter, &QCheckBox::clicked, this, [this] { RunHandler([this] { chkFilterClick(); }); });
  connect(cmdFilter, &QPushButton::clicked, this, [this] { RunHandler([this] { cmdFilterClick(); }); });
  connect(cmdToevoegen, &QPushButton::clicked, this, [this] { RunHandler([this] { cmdToevoegenClick(); }); });
  connect(cmdAanpassen, &QPushButton::clicked, this, [this] { RunHandler([this] { cmdAanpassenClick(); }); });
  connect(cmdVerwijderen, &QPushButton::clicked, this, [this] { RunHandler([this] { cmdVerwijderenClick(); }); });
  connect(cmdOK, &QPushButton::clicked, this, [this] { RunHandler([this] { cmdOKClick(); }); });
  connect(cmdCancel, &QPushButton::clicked, this, [this] { RunHandler([this] { cmdCancelClick(); }); });
  connect(cmdEditOK, &QPushButton::clicked, this, [this] { RunHandler([this] { cmdEditOKClick(); }); });
  connect(cmdEditCancel, &QPushButton::clicked, this, [this] { RunHandler([this] { cmdEditCancelClick(); }); });
  connect(cmdPEStraattabel, &QPushButton::clicked, this, [this] { RunHandler([this] { cmdPEStraattabelClick(); }); });
  // textChanged also fires on setText and clear, so UpdateControls already runs while the form is
  // being filled. The fillers call it once more at the end, when the other fields are in place.
  connect(txtPENaam, &QLineEdit::textChanged, this, [this] { UpdateControls(); });
  connect(chkPEGeboorteDatum, &QCheckBox::clicked, this, [this] { UpdateControls(); });

  // Kept in a replaceable function, so that cmdVerwijderenClick depends only on a result code and
  // an index into the names it passed, not on this particular dialog.
  KiesPandeigenaar = [this](const QStringList& items, int& index) {
    TfrmKiesItem kies(this);
    kies.SetItems(items);
    kies.SetItemType(QStringLiteral("pandeigenaar"));
    const int result = kies.ShowModal();
    index = kies.ItemIndex();
    return result;
  };
  resize(640, 480);
}

// FormShow runs on each show event, because the dialog object is used again after closing and must
// start from fresh data and an empty queue.
void TfrmPandeigenaars::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  RunHandler([this] { FormShow(); });
}

bool TfrmPandeigenaars::eventFilter(QObject* watched, QEvent* event) {
  if (watched == pnlControl && event->type() == QEvent::MouseButtonDblClick) {
    RunHandler([this] { pnlControlDblClick(); });
    // Returning true ends the handling of the double-click here; other events go on to the base
    // class.
    return true;
  }
  return QDialog::eventFilter(watched, event);
}

// The order matters: VulLijst fills the rows, UpdateControls makes the row of
// FSelectedPandeigenaar current, and only then can edit mode open it, since cmdAanpassenClick
// demands a current row. In edit mode the owner must therefore be in the list as it is filtered at
// that moment.
void TfrmPandeigenaars::FormShow() {
  GlobalLog->AddLog(ltDebug, QStringLiteral("Opening frmPandeigenaar"));
  pgcPandeigenaar->setCurrentWidget(tsMain);
  // Deletions queued in an earlier session of the dialog must not be run by this one's OK.
  FSQLList.clear();
  cbxPEPlaats->clear();
  TStringObjectList plaatsen;
  modData->GetPlaatsNamen(plaatsen);
  cbxPEPlaats->addItems(plaatsen.Texts());
  VulLijst();
  UpdateControls();
  if (FEdit) cmdAanpassenClick();
}

// Reloads the rows from the database and leaves none of them deliberately selected; the caller
// restores the selection through UpdateControls. The filter counts only when the box is checked,
// the filter form exists and it holds a filter; otherwise an empty string is passed.
void TfrmPandeigenaars::VulLijst() {
  GlobalLog->AddLog(ltDebug, QStringLiteral("Updating list"));
  const bool filter = chkFilter->isChecked() && frmFilterPandeigenaars && frmFilterPandeigenaars->FilterSet();
  TStringObjectList eigenaars;
  modDataParent->GetPandeigenaarList(eigenaars, filter ? frmFilterPandeigenaars->Filter() : QString());
  // Clearing the list changes its current row. Without the blocker that would reach
  // lbxOverzichtClick, which would overwrite FSelectedPandeigenaar before it could be restored.
  const QSignalBlocker blocker(lbxOverzicht);
  lbxOverzicht->setUpdatesEnabled(false);
  lbxOverzicht->clear();
  for (const auto& e : eigenaars) {
    auto* item = new QListWidgetItem(e.Text, lbxOverzicht);
    // The owner's id travels with the row, so the lookups go by id and not by row number or name.
    item->setData(Qt::UserRole, e.Object.toInt());
  }
  lbxOverzicht->setUpdatesEnabled(true);
}

// Gives -1 when no row is current, the same value FSelectedPandeigenaar uses for "none".
int TfrmPandeigenaars::SelectedLineID() const {
  const QListWidgetItem* item = lbxOverzicht->currentItem();
  return item ? item->data(Qt::UserRole).toInt() : -1;
}

// The list follows FSelectedPandeigenaar here, not the other way round. Code that wants another
// owner selected sets that field first and then calls this; changing the row alone would be
// undone.
void TfrmPandeigenaars::UpdateControls() {
  chkFilter->setEnabled(frmFilterPandeigenaars && frmFilterPandeigenaars->FilterSet());
  {
    // setCurrentRow would otherwise call lbxOverzichtClick, which calls this method again.
    const QSignalBlocker blocker(lbxOverzicht);
    int row = -1;
    for (int i = 0; i < lbxOverzicht->count(); ++i)
      if (lbxOverzicht->item(i)->data(Qt::UserRole).toInt() == FSelectedPandeigenaar) row = i;
    // When the id is not in the list, row is still -1 and the selection is cleared, which also
    // disables change and delete below.
    lbxOverzicht->setCurrentRow(row);
  }
  const bool selected = lbxOverzicht->currentRow() >= 0;
  cmdVerwijderen->setEnabled(selected);
  cmdAanpassen->setEnabled(selected);
  cmdEditOK->setEnabled(!txtPENaam->text().trimmed().isEmpty());
  dtPEGeboorteDatum->setEnabled(chkPEGeboorteDatum->isChecked());
  // Stays empty without a selection, so the info pane is wiped instead of showing the previous
  // owner.
  QStringList info;
  if (selected) modData->GetPandeigenaarInfo(SelectedLineID(), info, false);
  memInfo->setPlainText(info.join(QLatin1Char('\n')));
}

void TfrmPandeigenaars::lbxOverzichtClick() {
  // Must come before UpdateControls, which would otherwise put the current row back on the owner
  // selected before.
  FSelectedPandeigenaar = SelectedLineID();
  UpdateControls();
}

// Forgets the selected owner when the new filter hides it, so that an owner who is no longer
// visible is not selected again when a later filter brings it back.
void TfrmPandeigenaars::Refresh() {
  VulLijst();
  bool found = false;
  for (int i = 0; i < lbxOverzicht->count(); ++i)
    if (lbxOverzicht->item(i)->data(Qt::UserRole).toInt() == FSelectedPandeigenaar) found = true;
  if (!found) FSelectedPandeigenaar = -1;
  UpdateControls();
}

void TfrmPandeigenaars::cmdFilterClick() {
  // Stays false when the filter dialog is cancelled, so cancelling switches filtering off. The
  // label keeps its old text but is greyed; chkFilter can switch the filter on again as long as
  // the filter form still reports one.
  bool filter = false;
  if (frmFilterPandeigenaars->exec() == mrOk) {
    filter = frmFilterPandeigenaars->FilterSet();
    lblFilter->setText(filter ? frmFilterPandeigenaars->Zoekterm() : QStringLiteral("Geen filter ingesteld"));
  }
  chkFilter->setChecked(filter);
  lblFilter->setEnabled(filter);
  Refresh();
}

void TfrmPandeigenaars::chkFilterClick() {
  lblFilter->setEnabled(chkFilter->isChecked());
  Refresh();
}

void TfrmPandeigenaars::cmdToevoegenClick() {
  // Makes cmdEditOKClick insert instead of update. FSelectedPandeigenaar is left alone, so
  // cancelling returns to the row that was selected before.
  FUpdate = false;
  GlobalLog->AddLog(ltDebug, QStringLiteral("Pandeigenaar toevoegen"));
  for (QLineEdit* e : {txtPENaam, txtPEContactpersoon, txtPEStraat, txtPEHuisletter, txtPEPostcode, txtPETelefoon,
                       txtPEFax, txtPEMobiel, txtPEEmail, txtPEWebsite, txtPEGeboorteplaats, txtPEGeboorteland})
    e->clear();
  numPEHuisnummer->setValue(0);
  cbxPEGeslacht->setCurrentIndex(-1);
  cbxPEPlaats->setCurrentIndex(-1);
  // The text in an editable combo box need not belong to an item, so it is emptied separately from
  // the index.
  cbxPEPlaats->setEditText(QString());
  // The date field keeps its old date, but with the box off it is disabled and the birth date is
  // saved as NULL.
  chkPEGeboorteDatum->setChecked(false);
  pgcPandeigenaar->setCurrentWidget(tsEdit);
  txtPENaam->setFocus();
  UpdateControls();
}

// Fills the form from a fresh query, not from what the list shows, and switches pages only after
// the fields are filled. An exception on the way leaves the main page in view.
void TfrmPandeigenaars::cmdAanpassenClick() {
  FUpdate = true;
  GlobalLog->AddLog(ltDebug, QStringLiteral("Pandeigenaar aanpassen"));
  Check(lbxOverzicht->currentRow() >= 0, QStringLiteral("Er is geen pandeigenaar geselecteerd"));
  const int id = SelectedLineID();
  TDataSetPtr q = ZavDatabase->OpenQuery(Fmt(QStringLiteral("select * from pandeigenaar where pandeigenaarid = %d"), id));
  // Walks the whole result to count it, which leaves the query at its end; the First further down
  // is needed before a field can be read. No row, for instance because the owner has since been
  // deleted, raises an error just as a double one does.
  int count = 0;
  for (; !q->Eof(); q->Next()) ++count;
  Check(count == 1, Fmt(QStringLiteral("Er zijn %d pandeigenaren gevonden bij id %d."), count, id));
  q->First();
  txtPENaam->setText(FieldText(*q, QStringLiteral("NAAM")));
  txtPEContactpersoon->setText(FieldText(*q, QStringLiteral("CONTACTPERSOON")));
  cbxPEGeslacht->setCurrentIndex(GeslachtToInt(FieldText(*q, QStringLiteral("GESLACHTCONTACTPERSOON"))));
  txtPEStraat->setText(FieldText(*q, QStringLiteral("STRAATNAAM")));
  numPEHuisnummer->setValue(FieldIntDef(*q, QStringLiteral("HUISNUMMER"), 0));
  txtPEHuisletter->setText(FieldText(*q, QStringLiteral("HUISLETTER")));
  QString cijfers, letters, postcode;
  NormalizePostcodeString(FieldText(*q, QStringLiteral("POSTCODE")), cijfers, letters, postcode, true, false);
  txtPEPostcode->setText(postcode);
  // Sets the text and not an index, so a place that is missing from the list still appears.
  cbxPEPlaats->setEditText(FieldText(*q, QStringLiteral("PLAATS")));
  txtPETelefoon->setText(FieldText(*q, QStringLiteral("TELEFOONNUMMER")));
  txtPEFax->setText(FieldText(*q, QStringLiteral("FAXNUMMER")));
  txtPEMobiel->setText(FieldText(*q, QStringLiteral("MOBIELNUMMER")));
  txtPEEmail->setText(FieldText(*q, QStringLiteral("EMAILADRES")));
  txtPEWebsite->setText(FieldText(*q, QStringLiteral("WEBSITE")));
  txtPEGeboorteplaats->setText(FieldText(*q, QStringLiteral("GEBOORTEPLAATS")));
  txtPEGeboorteland->setText(FieldText(*q, QStringLiteral("GEBOORTELAND")));
  const TDateTime geboren = FieldDateTime(*q, QStringLiteral("GEBOORTEDATUM"));
  // A value of 0 or less counts as no date: the box goes off and the date field is not touched.
  chkPEGeboorteDatum->setChecked(geboren > 0);
  if (geboren > 0) dtPEGeboorteDatum->setDate(DateTimeToQDateTime(geboren).date());
  GlobalLog->AddLogFmt(ltDebug, QStringLiteral("Aanpassen van id %d, %s"), {id, txtPENaam->text()});
  pgcPandeigenaar->setCurrentWidget(tsEdit);
  txtPENaam->setFocus();
  // setChecked does not fire clicked, so this call is what enables or disables the date field to
  // match the box.
  UpdateControls();
}

// FEdit has to be reset here because the same dialog object is opened again later, and would
// otherwise go straight to the edit page.
void TfrmPandeigenaars::Sluit(int Result) {
  FEdit = false;
  done(Result);
}

// Saves the form in a fixed order: the right, the confirmation, the name check, the escaped
// values, the statement, the write. A stop before the write leaves the edit page open with its
// contents. The result of the right's function is not used, so only an exception from it holds the
// save back.
void TfrmPandeigenaars::cmdEditOKClick() {
  // Opened from a screen that guards its owners: its right as it is now.
  if (PandeigenaarRegisterRecht()) PandeigenaarRegisterRecht()();
  // Only a change is confirmed, since it replaces existing data; a new owner is saved without a
  // question.
  if (FUpdate && !ConfirmYesNo(QStringLiteral("Wilt u de wijzigingen opslaan? Dit kan niet ongedaan gemaakt worden.")))
    return;
  Check(!txtPENaam->text().trimmed().isEmpty(), QStringLiteral("Naam mag niet leeg zijn."));
  // The values end up between quotes in SQL text, so free text has to go through this helper, or
  // through SqlEscape as the postcode does. A new text field needs the same, with the length of
  // its column.
  auto v = [](const QString& text, int length) { return SqlEscape(text.trimmed(), length); };
  const QString contact = v(txtPEContactpersoon->text(), 50);
  const QString geslacht = IntToGeslacht(cbxPEGeslacht->currentIndex());
  const QString plaats = v(cbxPEPlaats->currentText(), 50);
  const QString straatnaam = v(txtPEStraat->text(), 50);
  const int huisnummer = numPEHuisnummer->value();
  const QString huisletter = v(txtPEHuisletter->text(), 15);
  // The whole street is composed first and escaped once, cut to its column.
  const QString straat =
      v(PandeigenaarStraat(txtPEStraat->text().trimmed(), huisnummer, txtPEHuisletter->text().trimmed()), 70);
  QString cijfers, letters, postcode;
  // The two flags are the reverse of those used when the form is filled, so the stored form is
  // asked for here and not the one shown in the field.
  NormalizePostcodeString(txtPEPostcode->text().trimmed(), cijfers, letters, postcode, false, true);
  postcode = SqlEscape(postcode);
  const QString telefoon = v(txtPETelefoon->text(), 15);
  const QString fax = v(txtPEFax->text(), 15);
  const QString email = v(txtPEEmail->text(), 80);
  const QString website = v(txtPEWebsite->text(), 255);
  const QString mobiel = v(txtPEMobiel->text(), 15);
  const QString geboorteplaats = v(txtPEGeboorteplaats->text(), 50);
  const QString geboorteland = v(txtPEGeboorteland->text(), 50);
  // Goes into the statement without quotes around it, because NULL must stay a keyword; a real
  // date therefore has to bring its own quotes from SqlDateTimeLiteral.
  const QString geboren = chkPEGeboorteDatum->isChecked()
                              ? SqlDateTimeLiteral(dtInterbase, QDateTimeToDateTime(dtPEGeboorteDatum->date().startOfDay()))
                              : QStringLiteral("NULL");
  const QString naam = v(txtPENaam->text(), 100);
  TFbBaseDatabase& db = *ZavDatabase;
  int id;
  QString sql;
  if (FUpdate) {
    GlobalLog->AddLogFmt(ltDebug, QStringLiteral("Aanpassen %s naar %s"),
                         {lbxOverzicht->currentItem() ? lbxOverzicht->currentItem()->text() : QString(),
                          txtPENaam->text()});
    // Taken from the current row, which is still the one cmdAanpassenClick loaded, because the
    // list is out of reach while the edit page is in front.
    id = SelectedLineID();
    if (id == 0) throw Exception(QStringLiteral("Aanpassen pandeigenaar veroorzaakt een insert van een nieuwe"));
    sql = Fmt(QStringLiteral("UPDATE PANDEIGENAAR SET NAAM = '%s', CONTACTPERSOON = '%s', GESLACHTCONTACTPERSOON = "
                             "'%s', PLAATS = '%s', STRAATNAAM = '%s', HUISNUMMER = %d, HUISLETTER = '%s', POSTCODE = "
                             "'%s', STRAAT = '%s', TELEFOONNUMMER = '%s', FAXNUMMER = '%s', EMAILADRES = '%s', WEBSITE "
                             "= '%s', MOBIELNUMMER = '%s', GEBOORTEPLAATS = '%s', GEBOORTELAND = '%s', GEBOORTEDATUM = "
                             "%s WHERE PANDEIGENAARID = %d"),
              naam, contact, geslacht, plaats, straatnaam, huisnummer, huisletter, postcode, straat, telefoon, fax,
              email, website, mobiel, geboorteplaats, geboorteland, geboren, id);
  } else {
    GlobalLog->AddLogFmt(ltDebug, QStringLiteral("Toevoegen %s"), {txtPENaam->text()});
    // Fetched before the insert, because the same id goes into the statement and is afterwards
    // used to select the new owner.
    id = db.GetAnyID(QStringLiteral("GEN_PANDEIGENAARID"));
    sql = Fmt(QStringLiteral("INSERT INTO PANDEIGENAAR (PANDEIGENAARID, NAAM, CONTACTPERSOON, GESLACHTCONTACTPERSOON, "
                             "PLAATS, STRAATNAAM, HUISNUMMER, HUISLETTER, POSTCODE, STRAAT, TELEFOONNUMMER, FAXNUMMER, "
                             "EMAILADRES, WEBSITE, MOBIELNUMMER, GEBOORTEPLAATS, GEBOORTELAND, GEBOORTEDATUM) VALUES "
                             "(%d, '%s', '%s', '%s', '%s', '%s', %d, '%s', '%s', '%s', '%s', '%s', '%s', '%s', '%s', "
                             "'%s', '%s', %s)"),
              id, naam, contact, geslacht, plaats, straatnaam, huisnummer, huisletter, postcode, straat, telefoon, fax,
              email, website, mobiel, geboorteplaats, geboorteland, geboren);
  }
  // Opened from the company dialog, the owner goes with that dialog's OK or
  // cancel; from the menu it is committed now.
  CommitOrJoinUnit(db, [&] { db.ExecuteSQLStatement(sql); });
  // In edit mode the caller reads the id through SelectedPandeigenaar after OK, so it is set
  // before closing. The list needs no reload, as the next FormShow does that.
  if (FEdit) {
    FSelectedPandeigenaar = id;
    Sluit(mrOk);
    return;
  }
  pgcPandeigenaar->setCurrentWidget(tsMain);
  VulLijst();
  // Makes the saved owner the current row. If the active filter hides it, no row is selected
  // although the id is kept.
  FSelectedPandeigenaar = id;
  UpdateControls();
}

// Nothing has been written at this point, so leaving the page is enough; the fields are filled
// anew the next time it opens.
void TfrmPandeigenaars::cmdEditCancelClick() {
  if (FEdit) {
    Sluit(mrCancel);
    return;
  }
  pgcPandeigenaar->setCurrentWidget(tsMain);
  UpdateControls();
}

void TfrmPandeigenaars::cmdPEStraattabelClick() {
  TfrmStratenTabel tabel(this);
  PlaceAtMouse(&tabel);
  // Starts the search with the street typed so far. Any result other than OK leaves the address
  // untouched; OK replaces all of its parts together, so street, number and postcode stay
  // consistent.
  if (tabel.FindStraat(txtPEStraat->text()) != mrOk) return;
  txtPEStraat->setText(tabel.StraatNaam());
  numPEHuisnummer->setValue(tabel.Huisnummer());
  txtPEHuisletter->setText(tabel.Toevoeging());
  QString cijfers, letters, postcode;
  NormalizePostcodeString(tabel.Postcode(), cijfers, letters, postcode, true, false);
  txtPEPostcode->setText(postcode);
  cbxPEPlaats->setEditText(tabel.Woonplaats());
}

// Only queues statements; the database changes in cmdOKClick. Deleting 7 with transfer to 9 queues
// an update from 7 to 9 and then the delete of 7. If 9 is then deleted with transfer to 4, the
// premises of 7 end up at 4 as well, because the queue runs in the order it was built.
void TfrmPandeigenaars::cmdVerwijderenClick() {
  GlobalLog->AddLog(ltDebug, QStringLiteral("Pandeigenaar verwijderen"));
  const int row = lbxOverzicht->currentRow();
  Check(row >= 0, QStringLiteral("Er is geen pandeigenaar geselecteerd"));
  const int id = SelectedLineID();
  if (id <= 0) return;
  // The row goes first, so the owner cannot be offered as its own successor below. takeItem hands
  // the item to the caller, hence the delete. Removing the current row also moves the selection,
  // which is why id was read beforehand.
  delete lbxOverzicht->takeItem(row);
  QStringList namen;
  QList<int> ids;
  for (int i = 0; i < lbxOverzicht->count(); ++i) {
    namen << lbxOverzicht->item(i)->text();
    ids << lbxOverzicht->item(i)->data(Qt::UserRole).toInt();
  }
  bool overzetten = false;
  // With fewer than two other owners in the list the question is skipped and the premises simply
  // lose their owner.
  if (ids.size() >= 2)
    overzetten = ConfirmYesNo(QStringLiteral("Wilt u de panden van deze pandeigenaar overzetten naar een andere?"));
  if (overzetten) {
    int index = -1;
    // Cancelling the choice drops the whole queue, including deletions made earlier in this
    // session, and closes the dialog. The removed rows return when the list is next loaded.
    if (KiesPandeigenaar(namen, index) != mrOk || index < 0 || index >= ids.size()) {
      FSQLList.clear();
      Sluit(mrCancel);
      return;
    }
    FSQLList << Fmt(QStringLiteral("update bedrijfznpandeigenaar set pandeigenaarnr = %d where pandeigenaarnr = %d"),
                    ids.at(index), id);
    // The selection moves to the owner who takes over; without a transfer it becomes "none".
    FSelectedPandeigenaar = ids.at(index);
  } else {
    FSQLList << Fmt(QStringLiteral("update bedrijfznpandeigenaar set pandeigenaarnr = null where pandeigenaarnr = %d"),
                    id);
    FSelectedPandeigenaar = -1;
  }
  // Queued after the update in both branches, so that no premises still refer to the owner when
  // its row is deleted.
  FSQLList << Fmt(QStringLiteral("delete from pandeigenaar where pandeigenaarid = %d"), id);
  UpdateControls();
}

// The queue is emptied and the dialog closed only after the unit has succeeded. If a statement
// raises an exception, both stay as they were.
void TfrmPandeigenaars::cmdOKClick() {
  if (PandeigenaarRegisterRecht()) PandeigenaarRegisterRecht()();
  FSelectedPandeigenaar = SelectedLineID();
  CommitOrJoinUnit(*ZavDatabase, [this] {
    for (const QString& statement : FSQLList) ZavDatabase->ExecuteSQLStatement(statement);
  });
  FSQLList.clear();
  Sluit(mrOk);
}

void TfrmPandeigenaars::cmdCancelClick() {
  // Dropping the queue is all it takes to undo the deletions, since they exist only there and in
  // the list on screen.
  FSQLList.clear();
  Sluit(mrCancel);
}

// Does nothing further when StadsdelenOpruimen returns false. After a true the cached list is
// renewed and the dialog closes as cancelled; deletions still queued are not run, and the next
// FormShow clears them.
void TfrmPandeigenaars::pnlControlDblClick() {
  if (!StadsdelenOpruimen()) return;
  modDataParent->UpdateStadsdeelCacheList();
  Sluit(mrCancel);
}
