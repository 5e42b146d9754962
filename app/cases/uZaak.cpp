/*
 * Shows one case read-only. LeesZaakGegevens turns the row of table zaak into display texts, using
 * MetDatum and ZaakTermijnen for the fields that carry dates, and VulZaak copies those into the
 * labels and memos. VulZaak also compares the case's subject with the one the window was opened
 * from, to offer either a button to open the address or a remark that it is the same subject.
 * ShowZaak does the filling and then runs the dialog.
 */
#include "uZaak.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "dmDataParent.h"
#include "qvdblib.h"
#include "uNotify.h"
#include "uShellServices.h"
#include "uZavDatabase.h"

TfrmZaak* frmZaak = nullptr;

namespace {

QString Dag(TDateTime Value) { return FormatDateTime(QStringLiteral("dd mm yyyy"), Value); }

// The text, or "n.v.t." when empty, with the date in brackets when there is
// one.
QString MetDatum(const QString& Text, TDateTime Datum) {
  QString result = Text.isEmpty() ? QStringLiteral("n.v.t.") : Text;
  // A date of 0 or less counts as none. "Verhuizing" with 1 March 2024 gives "Verhuizing (01 03
  // 2024)"; an empty text with that date gives "n.v.t. (01 03 2024)".
  if (Datum > 0) result += QStringLiteral(" (") + Dag(Datum) + QStringLiteral(")");
  return result;
}

QLabel* Waarde(QWidget* parent, const QString& name) {
  auto* label = new QLabel(parent);
  label->setObjectName(name);
  // QLabel would otherwise guess the format, and database text that looks like HTML would be
  // rendered instead of shown as typed.
  label->setTextFormat(Qt::PlainText);
  label->setWordWrap(true);
  return label;
}

QPlainTextEdit* Memo(QWidget* parent, const QString& name) {
  auto* memo = new QPlainTextEdit(parent);
  memo->setObjectName(name);
  memo->setReadOnly(true);
  return memo;
}

}  // namespace

QString ZaakTermijnen(TDateTime Start, TDateTime Eind) {
  // The later tests build on this one: once both dates are known not to be missing, a missing end
  // means there is a start, and the reverse. With just an end of 1 March 2024 the result is "Eind
  // 01 03 2024".
  if (Start <= 0 && Eind <= 0) return QStringLiteral("n.v.t.");
  if (Eind <= 0) return Fmt(QStringLiteral("Start %s"), Dag(Start));
  if (Start <= 0) return Fmt(QStringLiteral("Eind %s"), Dag(Eind));
  return Fmt(QStringLiteral("Start %s en eind %s"), Dag(Start), Dag(Eind));
}

bool LeesZaakGegevens(int ZaakID, TZaakGegevens& Gegevens) {
  // Emptied first, so a caller that reuses the structure gets blank fields rather than the
  // previous case's when the result is false.
  Gegevens = TZaakGegevens();
  TDataSetPtr q = ZavDatabase->OpenQuery(Fmt(QStringLiteral("select * from zaak where zaakid = %d"), ZaakID));
  // No row and more than one row are treated alike: false, with the fields left at their defaults.
  if (q->RecordCount() != 1) return false;
  Gegevens.SubjectID = FieldIntDef(*q, QStringLiteral("SUBJECTNR"), -1);
  Gegevens.Produkttype = modDataParent->GetProduktType(FieldIntDef(*q, QStringLiteral("PRODUKTTYPENR"), 0));
  Gegevens.Registratienummer = FieldText(*q, QStringLiteral("REGISTRATIENUMMER"));
  Gegevens.Reden =
      MetDatum(FieldText(*q, QStringLiteral("REDENAANVRAAG")), FieldDateTime(*q, QStringLiteral("AANVRAAGDD")));
  Gegevens.Besluit = MetDatum(FieldText(*q, QStringLiteral("BESLUIT")), FieldDateTime(*q, QStringLiteral("BESLUITDD")));
  Gegevens.Termijnen = ZaakTermijnen(FieldDateTime(*q, QStringLiteral("STARTTERMIJN")),
                                     FieldDateTime(*q, QStringLiteral("EINDTERMIJN")));
  Gegevens.WijzeKenbaar =
      MetDatum(FieldText(*q, QStringLiteral("WIJZEKENBAAR")), FieldDateTime(*q, QStringLiteral("KENBAARDD")));
  Gegevens.Bijzonderheid = FieldText(*q, QStringLiteral("BIJZONDERHEID"));
  Gegevens.Toelichting = FieldText(*q, QStringLiteral("TOELICHTING"));
  return true;
}

TfrmZaak::TfrmZaak(QWidget* parent) : QDialog(parent) {
  setObjectName(QStringLiteral("frmZaak"));
  setWindowTitle(QStringLiteral("Zaak"));
  auto* layout = new QVBoxLayout(this);
  auto* form = new QFormLayout;
  txtProdukttype = Waarde(this, QStringLiteral("txtProdukttype"));
  txtRegistratienummer = Waarde(this, QStringLiteral("txtRegistratienummer"));
  txtReden = Waarde(this, QStringLiteral("txtReden"));
  txtBesluit = Waarde(this, QStringLiteral("txtBesluit"));
  txtTermijnen = Waarde(this, QStringLiteral("txtTermijnen"));
  txtWijzeKenbaar = Waarde(this, QStringLiteral("txtWijzeKenbaar"));
  memBijzonderheid = Memo(this, QStringLiteral("memBijzonderheid"));
  memToelichting = Memo(this, QStringLiteral("memToelichting"));
  form->addRow(QStringLiteral("Produkttype"), txtProdukttype);
  form->addRow(QStringLiteral("Registratienummer"), txtRegistratienummer);
  form->addRow(QStringLiteral("Reden"), txtReden);
  form->addRow(QStringLiteral("Besluit"), txtBesluit);
  form->addRow(QStringLiteral("Termijnen"), txtTermijnen);
  form->addRow(QStringLiteral("Wijze kenbaar gemaakt"), txtWijzeKenbaar);
  form->addRow(QStringLiteral("Bijzonderheid"), memBijzonderheid);
  form->addRow(QStringLiteral("Toelichting"), memToelichting);
  layout->addLayout(form);

  auto* buttons = new QHBoxLayout;
  lblZelfdeSubject = new QLabel(QStringLiteral("Deze zaak hoort bij het geopende subject."), this);
  lblZelfdeSubject->setObjectName(QStringLiteral("lblZelfdeSubject"));
  cmdOpenAdres = new QPushButton(QStringLiteral("Open adres"), this);
  cmdOpenAdres->setObjectName(QStringLiteral("cmdOpenAdres"));
  cmdSluiten = new QPushButton(QStringLiteral("Sluiten"), this);
  cmdSluiten->setObjectName(QStringLiteral("cmdSluiten"));
  buttons->addWidget(lblZelfdeSubject);
  buttons->addWidget(cmdOpenAdres);
  buttons->addStretch();
  buttons->addWidget(cmdSluiten);
  layout->addLayout(buttons);
  // Both start hidden; VulZaak decides per case which of the two appears, if either.
  lblZelfdeSubject->hide();
  cmdOpenAdres->hide();
  resize(520, 420);

  connect(cmdSluiten, &QPushButton::clicked, this, [this] { done(mrOk); });
  connect(cmdOpenAdres, &QPushButton::clicked, this, [this] {
    RunHandler([this] {
      // The callback is optional; without one the press does nothing. It receives the dialog
      // itself, and the dialog stays open unless the callback closes it.
      if (OnOpenBedrijf) OnOpenBedrijf(this);
    });
  });
}

void TfrmZaak::VulZaak(int ZaakID, int OpenedFromSubjectID, bool ToonOpenAdres) {
  TZaakGegevens gegevens;
  // Another case's fields, subject and "Open adres" never stay behind when
  // the id finds no single case.
  const bool gevonden = LeesZaakGegevens(ZaakID, gegevens);
  // Set before the comparisons below, which need the subject of this case and not that of the one
  // shown before.
  FSubjectID = gegevens.SubjectID;
  txtProdukttype->setText(gegevens.Produkttype);
  txtRegistratienummer->setText(gegevens.Registratienummer);
  txtReden->setText(gegevens.Reden);
  txtBesluit->setText(gegevens.Besluit);
  txtTermijnen->setText(gegevens.Termijnen);
  txtWijzeKenbaar->setText(gegevens.WijzeKenbaar);
  memBijzonderheid->setPlainText(gegevens.Bijzonderheid);
  memToelichting->setPlainText(gegevens.Toelichting);
  // The button and the remark exclude each other. Opened from subject 12, a case of subject 15
  // shows the button and a case of subject 12 the remark. With ToonOpenAdres off, or no case
  // found, neither is shown.
  const bool ander = gevonden && ToonOpenAdres && OpenedFromSubjectID != FSubjectID;
  cmdOpenAdres->setVisible(ander);
  cmdOpenAdres->setEnabled(ander);
  lblZelfdeSubject->setVisible(gevonden && ToonOpenAdres && OpenedFromSubjectID == FSubjectID);
}

void TfrmZaak::ShowZaak(int ZaakID, int OpenedFromSubjectID, bool ToonOpenAdres) {
  // Filled before the window opens, so an exception while reading reaches the caller without a
  // half-filled dialog appearing.
  VulZaak(ZaakID, OpenedFromSubjectID, ToonOpenAdres);
  exec();
}
