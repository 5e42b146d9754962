#include "fmDigDossier.h"

#include <QKeyEvent>
#include <QLabel>
#include <QPalette>

#include "uZavDatabase.h"

TsfmBedrijfOverzicht::TsfmBedrijfOverzicht(QWidget* parent) : TDigDossierStandInFrame(parent) {
  setObjectName(QStringLiteral("sfmBedrijfOverzicht1"));
  txtHandelsnaam = AddOverzichtRegel(QStringLiteral("Handelsnaam"), QStringLiteral("txtHandelsnaam"));
  txtStraat = AddOverzichtRegel(QStringLiteral("Straat"), QStringLiteral("txtStraat"));
  txtPlaats = AddOverzichtRegel(QStringLiteral("Plaats"), QStringLiteral("txtPlaats"));
  txtOverzichtOpschorting = AddOverzichtRegel(QString(), QStringLiteral("txtOverzichtOpschorting"));
  QPalette red = txtOverzichtOpschorting->palette();
  red.setColor(QPalette::WindowText, Qt::red);
  txtOverzichtOpschorting->setPalette(red);
  installEventFilter(this);
  for (QWidget* child : findChildren<QWidget*>()) child->installEventFilter(this);
}

void TsfmBedrijfOverzicht::UpdateUI(int SubjectID, int BedrijfID) {
  FSubjectID = SubjectID;
  FBedrijfID = BedrijfID;
  LoadActivePage();
}

void TsfmBedrijfOverzicht::UpdateUIOverzicht() {
  txtHandelsnaam->clear();
  txtStraat->clear();
  txtPlaats->clear();
  txtOverzichtOpschorting->clear();
  {
    TDataSetPtr q = ZavDatabase->OpenQuery(Fmt(QStringLiteral("SELECT * FROM BEDRIJF WHERE BEDRIJFID=%d"), FBedrijfID));
    if (!q->Eof()) {
      txtHandelsnaam->setText(q->FieldByName(QStringLiteral("NAAM")).AsString());
      if (q->FieldByName(QStringLiteral("STRAATNUMMER")).AsInteger() != 0)
        txtStraat->setText(q->FieldByName(QStringLiteral("STRAAT")).AsString());
      else
        txtStraat->setText((q->FieldByName(QStringLiteral("STRAATNAAM")).AsString() + QLatin1Char(' ') +
                            q->FieldByName(QStringLiteral("STRAATLETTER")).AsString())
                               .trimmed());
      txtPlaats->setText(q->FieldByName(QStringLiteral("PLAATS")).AsString());
    }
  }
  TDataSetPtr proces = ZavDatabase->OpenQuery(
      Fmt(QStringLiteral("SELECT PRODUKTTYPENR, GEBRUIKERNR, OPSCHORTING FROM PROCES WHERE PROCESID = %d"), FProcesID));
  if (!proces->Eof()) {
    const TField& opschorting = proces->FieldByName(QStringLiteral("OPSCHORTING"));
    if (!opschorting.IsNull() && opschorting.AsDateTime() >= Now())
      txtOverzichtOpschorting->setText(QStringLiteral("Opschorting tot ") +
                                       FormatDateTime(QStringLiteral("dd-mm-yyyy"), opschorting.AsDateTime()));
  }
}

bool TsfmBedrijfOverzicht::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::KeyPress && OnKeyDown && OnKeyDown(static_cast<QKeyEvent*>(event)->key())) return true;
  return TsfmDigDossierStandIn::eventFilter(watched, event);
}
