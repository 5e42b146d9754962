#pragma once
// The read-only details of one person: name, address, contact and birth
// data, register state, warnings and the person's role on a subject. Also
// the texts that the person entry dialog shows the same way.
#include <QString>
#include <QWidget>

#include "uCompat.h"

class QLabel;
class QPlainTextEdit;

// "Indicatie curatelestelling", "Adres in onderzoek" and "Overleden op
// dd-mm-yyyy" as far as they apply, separated by tabs, with one trailing
// blank; empty when none applies.
QString PersoonWaarschuwing(bool IndicatieCuratele, bool AdresInOnderzoek, TDateTime Overlijden);

// "Verblijfstitel: " and the title's description. A code the table does not
// know shows its number (and is logged) rather than making the person
// impossible to show.
QString VerblijfstitelTekst(int Verblijfstitel);

// Whether the register holds a subscription for the BSN. A display goes on
// when the register cannot be asked: that counts as no subscription, logged.
bool PersoonHeeftAbonnement(const QString& BSN, bool& Bevestigd);

class TsfmPersoonInfo : public QWidget {
  Q_OBJECT

 public:
  explicit TsfmPersoonInfo(QWidget* parent = nullptr);

  // Shows the person; SubjectID 0 or less: no subject (no role, area 1);
  // ProduktTypeNR 0 or less: the first product type in which the person has
  // a role. A missing person empties everything.
  void UpdateUI(int PersoonID, int SubjectID, int ProduktTypeNR);

  bool PersonFound() const { return FPersonFound; }
  bool IsRechtspersoon() const { return FIsRechtspersoon; }

  QLabel* lblAchternaam;
  QLabel* lblTussenvoegsel;
  QLabel* lblVoorletters;
  QLabel* lblVoornaam;
  QLabel* lblStraat;
  QLabel* lblPostcode;
  QLabel* lblPlaats;
  QLabel* lblLand;
  QLabel* lblBSN;
  QLabel* lblEmail;
  QLabel* lblTelefoon;
  QLabel* lblMobiel;
  QLabel* lblGeboortedatum;
  QLabel* lblGeslacht;
  QLabel* lblGeboorteplaats;
  QLabel* lblGeboorteland;
  QLabel* lblIndicatieGeheim;
  QLabel* imgIndicatieGeheim;
  QLabel* lblRol;
  QPlainTextEdit* memRol;
  QLabel* lblRechtspersoon;
  QLabel* lblBibob;
  QLabel* imgGbaBevestigd;
  QLabel* imgGbaNietGesynchroniseerd;
  QLabel* lblVerblijfstitel;
  QLabel* lblWaarschuwing;

 private:
  void Leeg();

  int FPersoonID = -1;
  int FHuidigGebied = 1;
  bool FPersonFound = false;
  bool FIsRechtspersoon = false;
  bool FIndicatieCuratele = false;
  bool FAdresInOnderzoek = false;
  int FVerblijfstitel = -1;
  TDateTime FOverlijden = 0;
};
