/*
 * Lets the user list, add, change and delete the children of one person, whose rows live in table
 * KIND. The dialog stacks two pages: an overview with the list and the chosen child's details, and
 * an entry page shared by adding and changing. SetPersoonID must come before the dialog is shown,
 * because showing it fills the list for that person. The list and FKindList run in parallel, and
 * FCurrentKindID decides whether OK inserts or updates. Each change is executed at once on
 * ZavDatabase, after which the list is refilled and the details are read again.
 */
#include "uKind.h"

#include <QCheckBox>
#include <QDateEdit>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QStackedWidget>
#include <QVBoxLayout>

#include "dmDataParent.h"
#include "qvdblib.h"
#include "uNotify.h"
#include "uShellServices.h"
#include "uZavDatabase.h"

TfrmKind* frmKind = nullptr;

namespace {

// The texts of a child, each cut to its length; every one is escaped when
// it goes into the statement.
struct TKindTeksten {
  explicit TKindTeksten(const TKindGegevens& Kind)
      : Voornaam(Kind.Voornaam.left(20)),
        Tussenvoegsel(Kind.Tussenvoegsel.left(50)),
        Achternaam(Kind.Achternaam.left(50)),
        Geboorteplaats(Kind.Geboorteplaats.left(50)) {}
  // Joins the parts into the full name for column NAAM, with the inner trim absorbing an empty
  // part: "Jan", "de", "Vries" gives "Jan de Vries", and "Jan", "", "Vries" gives "Jan Vries" with
  // one space. The result is already escaped, unlike the separate fields, so callers must not
  // escape it a second time.
  QString Naam() const {
    return SqlEscape(((Voornaam + QLatin1Char(' ') + Tussenvoegsel).trimmed() + QLatin1Char(' ') + Achternaam).trimmed());
  }
  QString Voornaam, Tussenvoegsel, Achternaam, Geboorteplaats;
};

QString Ts(TDateTime Value) { return SqlDateTimeLiteral(dtInterbase, Value); }

QLabel* Waarde(QWidget* parent, const QString& name) {
  auto* label = new QLabel(parent);
  label->setObjectName(name);
  label->setTextFormat(Qt::PlainText);
  return label;
}

// The earliest date is day zero of a TDateTime, so a date picked here does not fall below zero
// when converted.
QDateEdit* Datum(QWidget* parent, const QString& name) {
  auto* edit = new QDateEdit(parent);
  edit->setObjectName(name);
  edit->setDisplayFormat(QStringLiteral("dd-MM-yyyy"));
  edit->setCalendarPopup(true);
  edit->setMinimumDate(QDate(1899, 12, 30));
  return edit;
}

QPushButton* Knop(QWidget* parent, const QString& caption, const QString& name) {
  auto* button = new QPushButton(caption, parent);
  button->setObjectName(name);
  // Push buttons in a QDialog are auto-default unless told otherwise, and Enter in a text field
  // would then press one of them.
  button->setAutoDefault(false);
  return button;
}

}  // namespace

// Builds the statement without running it. The key comes from generator GEN_KINDID inside the
// statement itself, so the caller does not get the new KINDID back; the dialog learns it by
// refilling its list. The order of the arguments must follow the column list, which stands outside
// the formatted part.
QString KindInsertSql(int PersoonID, const TKindGegevens& Kind) {
  const TKindTeksten t(Kind);
  return QStringLiteral(
             "INSERT INTO KIND (KINDID, PERSOONNR, NAAM, VOORNAAM, TUSSENVOEGSEL, ACHTERNAAM, GEBOORTEDATUM, "
             "GEBOORTEPLAATS, DATUM_OUDMACHT, DATUM_VOOGDIJ) ") +
         Fmt(QStringLiteral("VALUES (%s, %d, '%s', '%s', '%s', '%s', %s, '%s', %s, %s)"),
             SqlNextIdExpr(QStringLiteral("GEN_KINDID"), 1, dtInterbase), PersoonID, t.Naam(), SqlEscape(t.Voornaam),
             SqlEscape(t.Tussenvoegsel), SqlEscape(t.Achternaam), Ts(Kind.Geboortedatum), SqlEscape(t.Geboorteplaats),
             Ts(Kind.DatumOudMacht), Ts(Kind.DatumVoogdij));
}

// Rewrites every text and date of the child but leaves PERSOONNR alone, so a child cannot move to
// another person this way. NAAM is rebuilt from the parts each time to keep it in step with them.
QString KindUpdateSql(int KindID, const TKindGegevens& Kind) {
  const TKindTeksten t(Kind);
  return Fmt(QStringLiteral("UPDATE KIND SET NAAM='%s', VOORNAAM='%s', TUSSENVOEGSEL='%s', ACHTERNAAM='%s', "
                            "GEBOORTEDATUM=%s, GEBOORTEPLAATS='%s', DATUM_OUDMACHT=%s, DATUM_VOOGDIJ=%s WHERE KINDID=%d"),
             t.Naam(), SqlEscape(t.Voornaam), SqlEscape(t.Tussenvoegsel), SqlEscape(t.Achternaam),
             Ts(Kind.Geboortedatum), SqlEscape(t.Geboorteplaats), Ts(Kind.DatumOudMacht), Ts(Kind.DatumVoogdij),
             KindID);
}

// A judgment date of zero means there is none, and Geen is returned in its place: with "-" passed
// in, 0 gives "-" and 5 March 2024 gives "05-03-2024". The month is lower-case mm in this pattern,
// where the Qt date editors need MM.
QString KindVonnisDatum(TDateTime Datum, const QString& Geen) {
  return Datum > 0 ? FormatDateTime(QStringLiteral("dd-mm-yyyy"), Datum) : Geen;
}

TfrmKind::TfrmKind(QWidget* parent) : QDialog(parent) {
  setObjectName(QStringLiteral("frmKind"));
  setWindowTitle(QStringLiteral("Kinderen"));
  auto* layout = new QVBoxLayout(this);
  pgcKind = new QStackedWidget(this);
  pgcKind->setObjectName(QStringLiteral("pgcKind"));
  layout->addWidget(pgcKind);

  // Both pages are made without a parent; addWidget on the stack takes them over, and their
  // widgets go with them when the dialog is destroyed.
  tabOverzicht = new QWidget;
  auto* overzicht = new QVBoxLayout(tabOverzicht);
  auto* boven = new QHBoxLayout;
  lstKinderen = new QListWidget(tabOverzicht);
  lstKinderen->setObjectName(QStringLiteral("lstKinderen"));
  boven->addWidget(lstKinderen, 7);
  auto* details = new QFormLayout;
  txtNaam = Waarde(tabOverzicht, QStringLiteral("txtNaam"));
  txtVoornaam = Waarde(tabOverzicht, QStringLiteral("txtVoornaam"));
  txtTussenvoegsel = Waarde(tabOverzicht, QStringLiteral("txtTussenvoegsel"));
  txtAchternaam = Waarde(tabOverzicht, QStringLiteral("txtAchternaam"));
  txtGeboortedatum = Waarde(tabOverzicht, QStringLiteral("txtGeboortedatum"));
  txtGeboorteplaats = Waarde(tabOverzicht, QStringLiteral("txtGeboorteplaats"));
  txtOudMacht = Waarde(tabOverzicht, QStringLiteral("txtOudMacht"));
  txtVoogdij = Waarde(tabOverzicht, QStringLiteral("txtVoogdij"));
  details->addRow(QStringLiteral("Naam"), txtNaam);
  details->addRow(QStringLiteral("Voornaam"), txtVoornaam);
  details->addRow(QStringLiteral("Tussenvoegsel"), txtTussenvoegsel);
  details->addRow(QStringLiteral("Achternaam"), txtAchternaam);
  details->addRow(QStringLiteral("Geboortedatum"), txtGeboortedatum);
  details->addRow(QStringLiteral("Geboorteplaats"), txtGeboorteplaats);
  details->addRow(QStringLiteral("Datum vonnis oud. macht"), txtOudMacht);
  details->addRow(QStringLiteral("Datum vonnis voogdij"), txtVoogdij);
  boven->addLayout(details, 3);
  overzicht->addLayout(boven);
  auto* knoppen = new QHBoxLayout;
  cmdToevoegen = Knop(tabOverzicht, QStringLiteral("&Toevoegen"), QStringLiteral("cmdToevoegen"));
  cmdAanpassen = Knop(tabOverzicht, QStringLiteral("&Aanpassen"), QStringLiteral("cmdAanpassen"));
  cmdVerwijderen = Knop(tabOverzicht, QStringLiteral("&Verwijderen"), QStringLiteral("cmdVerwijderen"));
  cmdSluiten = Knop(tabOverzicht, QStringLiteral("&Sluiten"), QStringLiteral("cmdSluiten"));
  knoppen->addWidget(cmdToevoegen);
  knoppen->addWidget(cmdAanpassen);
  knoppen->addWidget(cmdVerwijderen);
  knoppen->addStretch();
  knoppen->addWidget(cmdSluiten);
  overzicht->addLayout(knoppen);
  pgcKind->addWidget(tabOverzicht);

  tabInvoer = new QWidget;
  auto* invoer = new QVBoxLayout(tabInvoer);
  auto* velden = new QFormLayout;
  edtVoornaam = new QLineEdit(tabInvoer);
  edtVoornaam->setObjectName(QStringLiteral("edtVoornaam"));
  edtVoornaam->setMaxLength(50);
  edtTussenvoegsel = new QLineEdit(tabInvoer);
  edtTussenvoegsel->setObjectName(QStringLiteral("edtTussenvoegsel"));
  edtTussenvoegsel->setMaxLength(20);
  edtAchternaam = new QLineEdit(tabInvoer);
  edtAchternaam->setObjectName(QStringLiteral("edtAchternaam"));
  edtAchternaam->setMaxLength(50);
  dtpGeboortedatum = Datum(tabInvoer, QStringLiteral("dtpGeboortedatum"));
  edtGeboorteplaats = new QLineEdit(tabInvoer);
  edtGeboorteplaats->setObjectName(QStringLiteral("edtGeboorteplaats"));
  edtGeboorteplaats->setMaxLength(50);
  chkOudMacht = new QCheckBox(QStringLiteral("Ontzetting uit ouderlijke macht"), tabInvoer);
  chkOudMacht->setObjectName(QStringLiteral("chkOudMacht"));
  dtpOudMacht = Datum(tabInvoer, QStringLiteral("dtpOudMacht"));
  chkVoogdij = new QCheckBox(QStringLiteral("Ontzetting uit de voogdij"), tabInvoer);
  chkVoogdij->setObjectName(QStringLiteral("chkVoogdij"));
  dtpVoogdij = Datum(tabInvoer, QStringLiteral("dtpVoogdij"));
  velden->addRow(QStringLiteral("Voornaam"), edtVoornaam);
  velden->addRow(QStringLiteral("Tussenvoegsel"), edtTussenvoegsel);
  velden->addRow(QStringLiteral("Achternaam"), edtAchternaam);
  velden->addRow(QStringLiteral("Geboortedatum"), dtpGeboortedatum);
  velden->addRow(QStringLiteral("Geboorteplaats"), edtGeboorteplaats);
  velden->addRow(chkOudMacht, dtpOudMacht);
  velden->addRow(chkVoogdij, dtpVoogdij);
  invoer->addLayout(velden);
  auto* invoerKnoppen = new QHBoxLayout;
  cmdOK = Knop(tabInvoer, QStringLiteral("&OK"), QStringLiteral("cmdOK"));
  cmdAnnuleren = Knop(tabInvoer, QStringLiteral("&Annuleren"), QStringLiteral("cmdAnnuleren"));
  invoerKnoppen->addStretch();
  invoerKnoppen->addWidget(cmdOK);
  invoerKnoppen->addWidget(cmdAnnuleren);
  invoer->addLayout(invoerKnoppen);
  pgcKind->addWidget(tabInvoer);
  resize(860, 360);

  // Binds a button to a method so that each click runs through RunHandler, as do the list's
  // selection change and the filling at show time.
  const auto handle = [this](QPushButton* button, void (TfrmKind::*method)()) {
    connect(button, &QPushButton::clicked, this, [this, method] { RunHandler([this, method] { (this->*method)(); }); });
  };
  handle(cmdToevoegen, &TfrmKind::cmdToevoegenClick);
  handle(cmdAanpassen, &TfrmKind::cmdAanpassenClick);
  handle(cmdVerwijderen, &TfrmKind::cmdVerwijderenClick);
  handle(cmdOK, &TfrmKind::cmdOKClick);
  handle(cmdAnnuleren, &TfrmKind::cmdAnnulerenClick);
  connect(cmdSluiten, &QPushButton::clicked, this, [this] { done(mrOk); });
  connect(lstKinderen, &QListWidget::currentRowChanged, this, [this] { RunHandler([this] { ToonSelectie(); }); });
  // These links only act when a box really changes state, which is why ZetVonnis also sets the
  // enabled state of the date itself.
  connect(chkOudMacht, &QCheckBox::toggled, dtpOudMacht, &QWidget::setEnabled);
  connect(chkVoogdij, &QCheckBox::toggled, dtpVoogdij, &QWidget::setEnabled);
}

// Keeps the person's name along with the key, so that the window titles can be built without
// looking it up again.
void TfrmKind::SetPersoonID(int Value) {
  FPersoonID = Value;
  FNaamPersoon = modDataParent->GetPersoonNaam(Value, QString(), false);
}

// Starts on the overview with fresh data at each showing, so a dialog that is used again does not
// open on an entry page left behind or with another person's children.
void TfrmKind::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  RunHandler([this] {
    pgcKind->setCurrentWidget(tabOverzicht);
    VulLijst();
    ToonSelectie();
    setWindowTitle(QStringLiteral("Kinderen van ") + FNaamPersoon);
  });
}

void TfrmKind::VulLijst() {
  // Clearing and filling would otherwise fire currentRowChanged while the list and FKindList are
  // out of step. Because the refill is silent, callers have to call ToonSelectie afterwards to
  // bring the details and buttons up to date.
  const QSignalBlocker blocker(lstKinderen);
  lstKinderen->clear();
  FKindList.clear();
  TDataSetPtr q = ZavDatabase->OpenQuery(Fmt(QStringLiteral("select * from kind where persoonnr=%d"), FPersoonID));
  for (; !q->Eof(); q->Next()) {
    lstKinderen->addItem(FieldText(*q, QStringLiteral("NAAM")));
    // Appended in the same pass as the list item, so the key of row n is always at index n.
    FKindList.append(FieldIntDef(*q, QStringLiteral("KINDID"), -1));
  }
}

// Brings the details and the two buttons in line with the current row. With children present but
// none chosen it takes the first one, as happens after each refill; with an empty list the labels
// are blank and changing and deleting are disabled.
void TfrmKind::ToonSelectie() {
  if (lstKinderen->count() > 0 && lstKinderen->currentRow() < 0) {
    // Without the blocker, choosing the row would call this method again from within itself.
    const QSignalBlocker blocker(lstKinderen);
    lstKinderen->setCurrentRow(0);
  }
  const int row = lstKinderen->currentRow();
  const bool gekozen = row >= 0 && row < FKindList.size();
  cmdAanpassen->setEnabled(gekozen);
  cmdVerwijderen->setEnabled(gekozen);
  QLabel* const labels[] = {txtNaam,          txtVoornaam,       txtTussenvoegsel, txtAchternaam,
                            txtGeboortedatum, txtGeboorteplaats, txtOudMacht,      txtVoogdij};
  // Cleared before anything is read, so that no details of an earlier child remain when nothing is
  // chosen or the row is no longer in the table.
  for (QLabel* label : labels) label->clear();
  if (!gekozen) return;
  TDataSetPtr q =
      ZavDatabase->OpenQuery(Fmt(QStringLiteral("select * from kind where kindid=%d"), FKindList.at(row)));
  if (q->Eof()) return;
  txtNaam->setText(FieldText(*q, QStringLiteral("NAAM")));
  txtVoornaam->setText(FieldText(*q, QStringLiteral("VOORNAAM")));
  txtTussenvoegsel->setText(FieldText(*q, QStringLiteral("TUSSENVOEGSEL")));
  txtAchternaam->setText(FieldText(*q, QStringLiteral("ACHTERNAAM")));
  txtGeboortedatum->setText(
      FormatDateTime(QStringLiteral("dd-mm-yyyy"), FieldDateTime(*q, QStringLiteral("GEBOORTEDATUM"))));
  txtGeboorteplaats->setText(FieldText(*q, QStringLiteral("GEBOORTEPLAATS")));
  txtOudMacht->setText(KindVonnisDatum(FieldDateTime(*q, QStringLiteral("DATUM_OUDMACHT")), QStringLiteral("-")));
  txtVoogdij->setText(KindVonnisDatum(FieldDateTime(*q, QStringLiteral("DATUM_VOOGDIJ")), QStringLiteral("-")));
}

void TfrmKind::cmdVerwijderenClick() {
  const int row = lstKinderen->currentRow();
  if (row < 0 || row >= FKindList.size()) return;
  // Not committed here: the children belong to the person dialog's host's
  // unit (a new person's hang under a key no person row has until the host
  // saves), which its save commits and its cancel rolls back.
  ZavDatabase->ExecuteSQLStatement(QStringLiteral("DELETE FROM KIND WHERE KINDID=") + QString::number(FKindList.at(row)));
  // The refill drops the selection, so deleting the third of four children leaves the first one
  // selected.
  VulLijst();
  ToonSelectie();
}

// Sets one judgment's box and date together. A value of zero unticks the box and disables the
// date, which then shows today merely as a starting point: cmdOKClick stores 0 for an unticked
// box, whatever date is displayed.
void TfrmKind::ZetVonnis(QCheckBox* Box, QDateEdit* Datum, TDateTime Waarde) {
  const bool gezet = Waarde > 0;
  Box->setChecked(gezet);
  Datum->setEnabled(gezet);
  Datum->setDate(DateTimeToQDate(gezet ? Waarde : Now()));
}

void TfrmKind::cmdToevoegenClick() {
  // No existing child has key -1 here; it tells cmdOKClick to insert.
  FCurrentKindID = -1;
  edtVoornaam->clear();
  edtTussenvoegsel->clear();
  edtAchternaam->clear();
  edtGeboorteplaats->clear();
  dtpGeboortedatum->setDate(DateTimeToQDate(Now()));
  ZetVonnis(chkOudMacht, dtpOudMacht, 0);
  ZetVonnis(chkVoogdij, dtpVoogdij, 0);
  setWindowTitle(QStringLiteral("Kind toevoegen van ") + FNaamPersoon);
  pgcKind->setCurrentWidget(tabInvoer);
  edtVoornaam->setFocus();
}

// Loads the chosen child from the database into the entry page. If no row is chosen, or the row
// has gone since the list was filled, it shows an error and stays on the overview.
void TfrmKind::cmdAanpassenClick() {
  const int row = lstKinderen->currentRow();
  if (row < 0 || row >= FKindList.size()) {
    ShowError(QStringLiteral("Geen kind geselecteerd"));
    return;
  }
  TDataSetPtr q =
      ZavDatabase->OpenQuery(Fmt(QStringLiteral("select * from kind where kindid=%d"), FKindList.at(row)));
  if (q->Eof()) {
    ShowError(QStringLiteral("Huh?!?! internal error code: let nou op 1"));
    return;
  }
  // Set only once the row has been found, so a failed attempt does not change which child OK would
  // write.
  FCurrentKindID = FKindList.at(row);
  edtVoornaam->setText(FieldText(*q, QStringLiteral("VOORNAAM")));
  edtTussenvoegsel->setText(FieldText(*q, QStringLiteral("TUSSENVOEGSEL")));
  edtAchternaam->setText(FieldText(*q, QStringLiteral("ACHTERNAAM")));
  edtGeboorteplaats->setText(FieldText(*q, QStringLiteral("GEBOORTEPLAATS")));
  dtpGeboortedatum->setDate(DateTimeToQDate(FieldDateTime(*q, QStringLiteral("GEBOORTEDATUM"))));
  ZetVonnis(chkOudMacht, dtpOudMacht, FieldDateTime(*q, QStringLiteral("DATUM_OUDMACHT")));
  ZetVonnis(chkVoogdij, dtpVoogdij, FieldDateTime(*q, QStringLiteral("DATUM_VOOGDIJ")));
  setWindowTitle(QStringLiteral("Kind aanpassen van ") + FNaamPersoon);
  pgcKind->setCurrentWidget(tabInvoer);
  edtVoornaam->setFocus();
}

// Collects the entry page into one record and writes it, as a new child or over the one being
// changed. As with deleting, nothing is committed here.
void TfrmKind::cmdOKClick() {
  TKindGegevens kind;
  kind.Voornaam = edtVoornaam->text();
  kind.Tussenvoegsel = edtTussenvoegsel->text();
  kind.Achternaam = edtAchternaam->text();
  kind.Geboortedatum = QDateToDateTime(dtpGeboortedatum->date());
  kind.Geboorteplaats = edtGeboorteplaats->text();
  kind.DatumOudMacht = chkOudMacht->isChecked() ? QDateToDateTime(dtpOudMacht->date()) : 0;
  kind.DatumVoogdij = chkVoogdij->isChecked() ? QDateToDateTime(dtpVoogdij->date()) : 0;
  // Runs before the page is switched: if it throws, the steps below are skipped and the user keeps
  // the entry page with what was typed.
  ZavDatabase->ExecuteSQLStatement(FCurrentKindID == -1 ? KindInsertSql(FPersoonID, kind)
                                                        : KindUpdateSql(FCurrentKindID, kind));
  VulLijst();
  pgcKind->setCurrentWidget(tabOverzicht);
  // Comes last because the refill emitted no signal; the first child is then selected, not
  // necessarily the one just saved.
  ToonSelectie();
}

// Writes nothing. The typed values may stay in the fields, since both adding and changing
// overwrite them all before the entry page is shown again. The list is not refilled, so the
// earlier selection still stands.
void TfrmKind::cmdAnnulerenClick() {
  setWindowTitle(QStringLiteral("Kinderen van ") + FNaamPersoon);
  pgcKind->setCurrentWidget(tabOverzicht);
  ToonSelectie();
}
