#include "fmDigDossierP.h"

#include <QLabel>

#include "uZavDatabase.h"

TsfmDigDossierP::TsfmDigDossierP(QWidget* parent) : TDigDossierStandInFrame(parent) {
  setObjectName(QStringLiteral("sfmDigDossierP1"));
  txtNaam = AddOverzichtRegel(QStringLiteral("Naam"), QStringLiteral("txtNaam"));
  txtStraat = AddOverzichtRegel(QStringLiteral("Straat"), QStringLiteral("txtStraat"));
  txtPlaats = AddOverzichtRegel(QStringLiteral("Plaats"), QStringLiteral("txtPlaats"));
  txtGeboortePlaats = AddOverzichtRegel(QStringLiteral("Geboorteplaats"), QStringLiteral("txtGeboortePlaats"));
}

void TsfmDigDossierP::UpdateUI(int SubjectID, int SubPersoonID) {
  FSubjectID = SubjectID;
  FSubPersoonID = SubPersoonID;
  LoadActivePage();
}

void TsfmDigDossierP::UpdateUIOverzicht() {
  for (QLabel* label : {txtNaam, txtStraat, txtPlaats, txtGeboortePlaats}) label->clear();
  TDataSetPtr q =
      ZavDatabase->OpenQuery(Fmt(QStringLiteral("SELECT * FROM SUBPERSOON WHERE SUBPERSOONID=%d"), FSubPersoonID));
  if (q->Eof()) return;
  const auto text = [&q](const char* Field) { return q->FieldByName(QString::fromLatin1(Field)).AsString(); };
  txtNaam->setText(text("VOORNAAM") + QLatin1Char(' ') + text("TUSSENVOEGSEL") + QLatin1Char(' ') + text("ACHTERNAAM"));
  txtStraat->setText(text("STRAAT"));
  txtPlaats->setText(text("PLAATS"));
  txtGeboortePlaats->setText(text("GEBOORTEPLAATS") + QStringLiteral(", ") + text("GEBOORTELAND"));
}
