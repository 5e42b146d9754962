/*
 * Shows a person's name above a fixed notice. UpdateUI reads the PERSOON row and sets the two
 * answers, found and legal person, before it writes the name.
 */
#include "fmPersoonInfoStandIn.h"

#include <QLabel>
#include <QVBoxLayout>

#include "qvdblib.h"
#include "uShellServices.h"
#include "uZavDatabase.h"

TsfmPersoonInfoStandIn::TsfmPersoonInfoStandIn(QWidget* parent) : QWidget(parent) {
  setObjectName(QStringLiteral("sfmPersoonInfo1"));
  auto* layout = new QVBoxLayout(this);
  txtNaam = new QLabel(this);
  txtNaam->setObjectName(QStringLiteral("txtNaam"));
  // Plain text, so a name holding markup characters appears exactly as stored.
  txtNaam->setTextFormat(Qt::PlainText);
  lblNietBeschikbaar = new QLabel(kNogNietBeschikbaar, this);
  layout->addWidget(txtNaam);
  layout->addWidget(lblNietBeschikbaar);
  layout->addStretch();
}

void TsfmPersoonInfoStandIn::UpdateUI(int PersoonID, int /*SubjectID*/, int /*ProduktTypeNR*/) {
  TDataSetPtr q = ZavDatabase->OpenQuery(Fmt(QStringLiteral("Select * from Persoon where PersoonID=%d"), PersoonID));
  FPersonFound = !q->Eof();
  FIsRechtspersoon = FPersonFound && FieldIntDef(*q, QStringLiteral("ISRECHTSPERSOON"), 0) == 1;
  if (!FPersonFound) {
    txtNaam->clear();
    return;
  }
  QString naam = FIsRechtspersoon ? FieldText(*q, QStringLiteral("NAAM")) : QString();
  // Also used for a legal person without NAAM. The inner trim prevents a double blank when the
  // prefix is missing: "Jan", "" and "Jansen" give "Jan Jansen". The last trim removes the leading
  // blank when only the surname is filled.
  if (naam.isEmpty())
    naam = (FieldText(*q, QStringLiteral("VOORNAAM")) + QLatin1Char(' ') + FieldText(*q, QStringLiteral("TUSSENVOEGSEL")))
               .trimmed() +
           QLatin1Char(' ') + FieldText(*q, QStringLiteral("ACHTERNAAM"));
  txtNaam->setText(naam.trimmed());
}
