/*
 * Builds a form of labels and fills it from one row of the table evenement. The constructor makes
 * the rows with their captions, after which Initialize looks up the event and sets the texts.
 * Location and registration number are not read from that row but looked up through its case
 * number, the location with the same function the calendar uses for its cells.
 */
#include "uEvenement.h"

#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLabel>
#include <QVBoxLayout>

#include "dmDataParent.h"
#include "qvdblib.h"
#include "uCompat.h"
#include "uEvenementLijst.h"
#include "uZavDatabase.h"

TfrmEvenement::TfrmEvenement(QWidget* parent) : QDialog(parent) {
  setObjectName(QStringLiteral("frmEvenement"));
  setWindowTitle(QStringLiteral("Evenement"));
  auto* layout = new QVBoxLayout(this);
  auto* form = new QFormLayout;
  layout->addLayout(form);
  // Makes one row of the form and returns its value label, so that the caller can keep it in a
  // field. The label wraps long texts, and its text can be selected with the mouse for copying.
  auto value = [this, form](const char* name, const QString& caption) {
    auto* label = new QLabel(this);
    label->setObjectName(QLatin1String(name));
    label->setWordWrap(true);
    label->setTextInteractionFlags(Qt::TextSelectableByMouse);
    form->addRow(caption, label);
    return label;
  };
  txtNaam = value("txtNaam", QStringLiteral("Naam evenement"));
  txtRegistratienummer = value("txtRegistratienummer", QStringLiteral("Registratienummer"));
  txtAanvraagdatum = value("txtAanvraagdatum", QStringLiteral("Aanvraagdatum"));
  txtStart = value("txtStart", QStringLiteral("Start"));
  txtEinde = value("txtEinde", QStringLiteral("Einde"));
  txtTijd = value("txtTijd", QStringLiteral("Tijd"));
  txtParkeerplaatsen = value("txtParkeerplaatsen", QStringLiteral("Parkeerplaatsen"));
  txtWegafsluiting = value("txtWegafsluiting", QStringLiteral("Wegafsluiting"));
  txtBezoekers = value("txtBezoekers", QStringLiteral("Aantal bezoekers"));
  txtVerkeersmaatregel = value("txtVerkeersmaatregel", QStringLiteral("Verkeers maatregel"));
  txtLocatie = value("txtLocatie", QStringLiteral("Locatie"));
  txtInAanvraag = new QLabel(QStringLiteral("nog in aanvraag"), this);
  txtInAanvraag->setObjectName(QStringLiteral("txtInAanvraag"));
  txtInAanvraag->setStyleSheet(QStringLiteral("color: red; font-weight: bold"));
  layout->addWidget(txtInAanvraag);
  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Close, this);
  // A Close button has the reject role in Qt, so the box emits rejected and not accepted.
  connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
  layout->addWidget(buttons);
  resize(480, 360);
}

void TfrmEvenement::Initialize(int EvenementID) {
  TDataSetPtr q = ZavDatabase->OpenQuery(Fmt(QStringLiteral("select * from evenement where evenementid = %d"), EvenementID));
  // This return comes before the first setText, so an unknown id changes nothing in the window.
  if (q->Eof()) return;
  const QString naam = FieldText(*q, QStringLiteral("NAAM"));
  // A missing case number becomes 0; GetLocatie then still returns a text, if need be its fixed
  // sentence.
  const int zaak = FieldIntDef(*q, QStringLiteral("ZAAKNR"), 0);
  setWindowTitle(QStringLiteral("Evenement ") + naam);
  txtNaam->setText(naam);
  txtLocatie->setText(TfrmEvenementLijst::GetLocatie(zaak));
  // Only the value 1 shows the red line; an empty field counts as 0 and hides it.
  txtInAanvraag->setVisible(FieldIntDef(*q, QStringLiteral("INAANVRAAG"), 0) == 1);
  txtRegistratienummer->setText(modDataParent->GetRegistratieNummer(zaak));
  const QString datum = QStringLiteral("d mmmm yyyy");
  txtAanvraagdatum->setText(FormatDateTime(datum, FieldDateTime(*q, QStringLiteral("AANVRAAGDD"))));
  QString start = FormatDateTime(datum, FieldDateTime(*q, QStringLiteral("STARTDD")));
  // The flags add a remark behind the date and leave the date itself alone: with ISOPBOUW at 1 the
  // start date is followed by "(is opbouwtijd)". ISAFBOUW does the same for the end date.
  if (FieldIntDef(*q, QStringLiteral("ISOPBOUW"), 0) == 1) start += QStringLiteral(" (is opbouwtijd)");
  txtStart->setText(start);
  QString einde = FormatDateTime(datum, FieldDateTime(*q, QStringLiteral("EINDDD")));
  if (FieldIntDef(*q, QStringLiteral("ISAFBOUW"), 0) == 1) einde += QStringLiteral(" (is afbouwtijd)");
  txtEinde->setText(einde);
  txtTijd->setText(FieldText(*q, QStringLiteral("TIJD")));
  txtBezoekers->setText(FieldText(*q, QStringLiteral("BEZOEKERS")) + QStringLiteral(" personen"));
  txtParkeerplaatsen->setText(FieldText(*q, QStringLiteral("PARKEERPLAATSEN")));
  txtWegafsluiting->setText(FieldText(*q, QStringLiteral("WEGAFSLUITING")));
  txtVerkeersmaatregel->setText(FieldText(*q, QStringLiteral("VERKEERSMAATREGEL")));
}
