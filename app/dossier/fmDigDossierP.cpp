#include "fmDigDossierP.h"

#include <QLabel>
#include <QStringList>
#include <initializer_list>

#include "uZavDatabase.h"

TsfmDigDossierP::TsfmDigDossierP(QWidget* parent) : TDigDossierStandInFrame(parent) {
  setObjectName(QStringLiteral("sfmDigDossierP1"));
  FDocListType = 2;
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
  // The parts that are given, so a missing one leaves no gap or stray comma.
  const auto parts = [&q](std::initializer_list<const char*> Fields, const QString& Separator) {
    QStringList given;
    for (const char* field : Fields) {
      const QString value = q->FieldByName(QString::fromLatin1(field)).AsString().trimmed();
      if (!value.isEmpty()) given << value;
    }
    return given.join(Separator);
  };
  txtNaam->setText(parts({"VOORNAAM", "TUSSENVOEGSEL", "ACHTERNAAM"}, QStringLiteral(" ")));
  txtStraat->setText(parts({"STRAAT"}, QString()));
  txtPlaats->setText(parts({"PLAATS"}, QString()));
  txtGeboortePlaats->setText(parts({"GEBOORTEPLAATS", "GEBOORTELAND"}, QStringLiteral(", ")));
}
