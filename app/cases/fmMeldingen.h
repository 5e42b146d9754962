#pragma once
// The notifications tab of a company dossier: its festivity notifications
// (or its article-4 exemptions), latest first, under a heading that counts
// the approved days of this year or the next against the area's maximum.
#include <QLabel>
#include <QList>
#include <QString>
#include <QWidget>
#include <functional>

#include "uCompat.h"

class QCheckBox;
class QPushButton;
class QTreeWidget;

// One listed notification.
struct TMeldingRegel {
  int ID = -1;
  QString Registratienummer;
  QString Beschrijving;  // line breaks removed
  QString Datum;         // "d mmmm yyyy, %d dagen"
  QString Tijden;
  QString Besluit;
  TDateTime Dag = 0;
  int Lengte = 0;
  int Akkoord = 0;
};

// The company's notifications (Art4: its article-4 exemptions), latest
// festivity first.
QList<TMeldingRegel> MeldingRegels(int BedrijfID, bool Art4);
// The days of the approved notifications whose festivity starts in Jaar.
int AkkoordDagen(const QList<TMeldingRegel>& Regels, int Jaar);

// The heading; a click on it calls OnClick.
class TKlikPaneel : public QLabel {
 public:
  using QLabel::QLabel;
  std::function<void()> OnClick;

 protected:
  void mouseReleaseEvent(QMouseEvent* event) override;
};

class TsfmMeldingen : public QWidget {
  Q_OBJECT

 public:
  explicit TsfmMeldingen(QWidget* parent = nullptr);

  int BedrijfID() const { return FBedrijfID; }
  void SetBedrijfID(int Value) { FBedrijfID = Value; }
  int HuidigGebied() const { return FHuidigGebied; }
  void SetHuidigGebied(int Value) { FHuidigGebied = Value; }
  bool NextYear() const { return FNextYear; }

  // Refills list, heading and buttons.
  void UpdateUIMeldingen();

  void pnlMeldingCaptionClick();
  void cmdToevoegenClick();
  void cmdVerwijderenClick();
  void cmdAanpassenClick();
  void lstvMeldingenDblClick();

  TKlikPaneel* pnlMeldingCaption;
  QTreeWidget* lstvMeldingen;
  QWidget* pnlKnoppen;
  QPushButton* cmdToevoegen;
  QPushButton* cmdVerwijderen;
  QPushButton* cmdAanpassen;
  QCheckBox* chkArt4;

 private:
  void ZetKnoppen();
  // The selected notification; -1 without one.
  int GekozenMelding() const;

  int FBedrijfID = -1;
  bool FNextYear = false;
  int FHuidigGebied = 1;
};
