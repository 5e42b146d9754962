#pragma once
// One terrace of a company with its opening hours per weekday, held in
// memory while the company is edited, and the frame that edits it. The
// frame shows at most one terrace; switching writes the shown one back.
#include <QGroupBox>
#include <QString>
#include <QWidget>
#include <array>

#include "QvControlEvents.h"
#include "uCompat.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QSpinBox;
class TQvNumEdit;

// The hours of one weekday; only the time of day of the four times counts.
struct TOpeningsTijd {
  // TERRASOPTIJDEN.TERRASOPTIJDENID; 0 while no row exists.
  int ID = 0;
  bool Checked = false;
  TDateTime Van1 = 0;
  TDateTime Tot1 = 0;
  TDateTime Van2 = 0;
  TDateTime Tot2 = 0;
};

class TTerrasObject {
 public:
  // 0 for a terrace not yet stored.
  int TerrasID = 0;
  // Not yet stored: inserted on save.
  bool FNew = false;
  int Nummer = 0;
  QString Beschrijving;
  QString Afmeting;
  QString Ligging;
  // Centimetres, and hundredths of a square metre.
  int Lengte = 0;
  int Breedte = 0;
  int Oppervlakte = 0;
  // The season; only day and month count.
  TDateTime OpenVan = 0;
  TDateTime OpenTot = 0;
  int Parasols = 0;
  int TerrasSchotten = 0;
  int InpandigTerras = 0;
  int EilandTerras = 0;
  int DrijvendTerras = 0;
  int WinterTerras = 0;
  int Luifels = 0;
  int OpenbareWeg = 0;
  QString Overig;
  bool HeeftVergunning = false;
  bool VergunningZichtbaar = false;
  // Index 1 (Monday) to 7 (Sunday); index 0 holds nothing.
  std::array<TOpeningsTijd, 8> Openingstijden{};
};

class TsfmTerras : public QWidget {
  Q_OBJECT

 public:
  explicit TsfmTerras(QWidget* parent = nullptr);

  void Initialize();
  // No current terrace; every field back to its empty value and the season
  // the whole current year.
  void Clear();
  void ReadFromTerrasObject();
  void WriteToTerrasObject();

  TTerrasObject* CurrentTerrasObject() const { return FCurrentTerrasObject; }
  // Writes the frame into the terrace it held first.
  void SetCurrentTerrasObject(TTerrasObject* Value);

  void SetNummer(int Value);
  int Nummer() const { return FNummer; }
  QString Beschrijving() const;
  void SetBeschrijving(const QString& Value);
  int Lengte() const;
  void SetLengte(int Value);
  int Breedte() const;
  void SetBreedte(int Value);
  int Oppervlakte() const;
  void SetOppervlakte(int Value);
  // Dates in 2000, the day lowered to the month's last day.
  TDateTime OpenVan() const;
  void SetOpenVan(TDateTime Value);
  TDateTime OpenTot() const;
  void SetOpenTot(TDateTime Value);
  QString Overig() const;
  void SetOverig(const QString& Value);
  bool HeeftVergunning() const;
  void SetHeeftVergunning(bool Value);
  bool VergunningZichtbaar() const;
  void SetVergunningZichtbaar(bool Value);

  TNotifyEvent OnChangeBeschrijving;

  void txtBeschrijvingExit();
  void numLengteBreedteChange();
  void chkOverigClick();

  QGroupBox* gbxTerras;
  QLabel* lblBeschrijving;
  QLineEdit* txtBeschrijving;
  QLineEdit* txtLigging;
  TQvNumEdit* numLengte;
  TQvNumEdit* numBreedte;
  QLabel* lblOppervlakte;
  TQvNumEdit* numOppervlakte;
  QSpinBox* txtDagVan;
  QComboBox* cbxMaandVan;
  QSpinBox* txtDagTot;
  QComboBox* cbxMaandTot;
  QLineEdit* txtAfmeting;
  QCheckBox* chkInpandigTerras;
  QCheckBox* chkTerrasSchotten;
  QCheckBox* chkParasols;
  QCheckBox* chkEilandTerras;
  QCheckBox* chkDrijvendTerras;
  QCheckBox* chkWinterTerras;
  QCheckBox* chkLuifels;
  QCheckBox* chkOpenbareWeg;
  QCheckBox* chkOverig;
  QLineEdit* txtOverig;
  QCheckBox* chkVergunning;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  // The eight features in the order of the object's fields.
  std::array<QCheckBox*, 8> Kenmerken() const;
  static std::array<int*, 8> Kenmerken(TTerrasObject* Object);

  int FNummer = 0;
  TTerrasObject* FCurrentTerrasObject = nullptr;
};
