#pragma once
// The register of property owners: pick an owner for a company, edit one
// owner directly (edit mode), or maintain the register as a whole. Added and
// changed owners are committed at once; deletions wait for "&OK".
#include <QDialog>
#include <QStringList>
#include <functional>

class QCheckBox;
class QComboBox;
class QDateEdit;
class QLabel;
class QLineEdit;
class QListWidget;
class QPlainTextEdit;
class QPushButton;
class QSpinBox;
class QStackedWidget;
class QWidget;

// STRAAT of an owner: the street, one blank and the house number (left out
// when 0), with "-" and the addition when both are there; no blank without
// a street. Not cut.
QString PandeigenaarStraat(const QString& Straatnaam, int Huisnummer, const QString& Huisletter);

class TfrmPandeigenaars : public QDialog {
  Q_OBJECT

 public:
  explicit TfrmPandeigenaars(QWidget* parent = nullptr);

  // Before showing the owner to select (-1 none); after OK the chosen one.
  int SelectedPandeigenaar() const { return FSelectedPandeigenaar; }
  void SetSelectedPandeigenaar(int Value) { FSelectedPandeigenaar = Value; }
  // Edit mode: the dialog opens on the owner's edit page and closes when it
  // is saved or cancelled. Cleared then.
  bool FEdit = false;
  const QStringList& Queue() const { return FSQLList; }

  void FormShow();
  void lbxOverzichtClick();
  void chkFilterClick();
  void cmdFilterClick();
  void cmdToevoegenClick();
  void cmdAanpassenClick();
  void cmdVerwijderenClick();
  // Runs the queued deletions, all or none, commits and closes with OK.
  void cmdOKClick();
  void cmdCancelClick();
  void cmdEditOKClick();
  void cmdEditCancelClick();
  void cmdPEStraattabelClick();
  void pnlControlDblClick();
  // After a change of the filter.
  void Refresh();

  // Picks the owner that takes over a deleted owner's premises: mrOk with
  // Index set. The pick-one dialog by default.
  std::function<int(const QStringList& Items, int& Index)> KiesPandeigenaar;

  QStackedWidget* pgcPandeigenaar;
  QWidget* tsMain;
  QWidget* tsEdit;
  QListWidget* lbxOverzicht;
  QPlainTextEdit* memInfo;
  QCheckBox* chkFilter;
  QLabel* lblFilter;
  QPushButton* cmdFilter;
  QWidget* pnlControl;
  QPushButton* cmdToevoegen;
  QPushButton* cmdAanpassen;
  QPushButton* cmdVerwijderen;
  QPushButton* cmdOK;
  QPushButton* cmdCancel;

  QLineEdit* txtPENaam;
  QLineEdit* txtPEContactpersoon;
  QComboBox* cbxPEGeslacht;
  QLineEdit* txtPEStraat;
  QPushButton* cmdPEStraattabel;
  QSpinBox* numPEHuisnummer;
  QLineEdit* txtPEHuisletter;
  QLineEdit* txtPEPostcode;
  QComboBox* cbxPEPlaats;
  QLineEdit* txtPETelefoon;
  QLineEdit* txtPEFax;
  QLineEdit* txtPEMobiel;
  QLineEdit* txtPEEmail;
  QLineEdit* txtPEWebsite;
  QLineEdit* txtPEGeboorteplaats;
  QLineEdit* txtPEGeboorteland;
  QCheckBox* chkPEGeboorteDatum;
  QDateEdit* dtPEGeboorteDatum;
  QPushButton* cmdEditOK;
  QPushButton* cmdEditCancel;

 protected:
  void showEvent(QShowEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void VulLijst();
  void UpdateControls();
  int SelectedLineID() const;
  void Sluit(int Result);

  QStringList FSQLList;
  int FSelectedPandeigenaar = -1;
  bool FUpdate = false;
};

// The one register; set by the main block, which owns it.
extern TfrmPandeigenaars* frmPandeigenaars;
