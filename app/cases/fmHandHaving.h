#pragma once
// The enforcement tab of a company dossier: in one list the company's
// findings under the area's enforcement scheme, and per inspection of its
// subject the violations found and the measures decided. Findings are
// added, changed and removed through the finding dialog; violations and
// measures are shown only.
#include <QList>
#include <QStringList>
#include <QWidget>

#include "uCompat.h"

class QPushButton;
class TfrmAddHandhaving;
class QTreeWidget;

// The kinds of list rows.
enum TConstateringSoort { csConstatering = 1, csOvertreding = 2, csMaatregel = 3 };

struct TConstateringRij {
  // The visible cells, then the key.
  QStringList Cellen;
  int ID = -1;
  TConstateringSoort Soort = csConstatering;
};

// What the list shows for the company, in order: its findings, then per
// inspection (by date) its violations and its measures. HeeftConstateringen
// tells whether the company has findings, HeeftMaatregelen whether a
// measure was listed.
struct THandhavingLijst {
  QList<TConstateringRij> Rijen;
  bool HeeftConstateringen = false;
  bool HeeftMaatregelen = false;
};
THandhavingLijst HandhavingRijen(int BedrijfID, int SubjectID, int Gebied);
// A date in the area's "datumformaat"; "onbekend" for none.
QString HandhavingDatum(TDateTime Datum, int Gebied);
// An action code as the list reads it.
QString HandhavingActie(int Actie);

class TsfmHandhaving : public QWidget {
  Q_OBJECT

 public:
  enum { colID = 5, colSoort = 6 };

  explicit TsfmHandhaving(QWidget* parent = nullptr);

  int BedrijfID() const { return FBedrijfID; }
  // Also takes the company's subject.
  void SetBedrijfID(int Value);
  int SubjectID() const { return FSubjectID; }
  bool IsInkijk() const { return FIsInkijk; }
  void SetIsInkijk(bool Value) { FIsInkijk = Value; }
  // The user's code that gives the right to change the list (empty: none
  // is asked); read again when a delete is confirmed, for another
  // workstation may have withdrawn it since the list was shown.
  const QString& RechtCode() const { return FRechtCode; }
  void SetRechtCode(const QString& Value) { FRechtCode = Value; }
  bool StatischArchief() const { return FStatischArchief; }
  void SetStatischArchief(bool Value) { FStatischArchief = Value; }
  int HuidigGebied() const { return FHuidigGebied; }
  void SetHuidigGebied(int Value) { FHuidigGebied = Value; }
  // Whether the measure layout is on; once on, it stays.
  bool IsOstvoorn() const { return FIsOstvoorn; }

  void UpdateUI();
  void cmdToevoegenClick();
  void cmdAanpassenClick();
  void cmdVerwijderenClick();
  void lstvConstateringenDblClick();

  QTreeWidget* lstvConstateringen;
  QWidget* pnlKnoppen;
  QPushButton* cmdToevoegen;
  QPushButton* cmdVerwijderen;
  QPushButton* cmdAanpassen;

 protected:
  void resizeEvent(QResizeEvent* event) override;

 private:
  void ZetKnoppen();
  // Raises WeigeringOnderdeel() unless the user's code, as stored now, lets
  // the user change enforcement.
  void ControleerRecht() const;
  void Schrijf(TfrmAddHandhaving& Dialog);
  void PasKolommenAan();
  bool Aanpassen();

  int FBedrijfID = -1;
  int FSubjectID = -1;
  bool FStatischArchief = false;
  bool FIsInkijk = false;
  QString FRechtCode;
  bool FIsOstvoorn = false;
  int FHuidigGebied = 1;
  bool FHeeftOudeHandhaving = false;
};
