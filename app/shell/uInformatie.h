#pragma once
// The information package a licensing officer hands an applicant: a
// covering letter, application forms, explanations and brochures from the
// area's source folder (setting "bronbestanden"), opened for printing, and
// for a known company a pre-filled external document.
#include <QDialog>
#include <QString>
#include <QStringList>

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QListWidget;
class QPlainTextEdit;
class QPushButton;
class TRadioGroupX;

class TfrmInformatie : public QDialog {
  Q_OBJECT

 public:
  explicit TfrmInformatie(QWidget* parent = nullptr);

  // Set by the opener; BedrijfNR and ProcesNR are -1 again after OK or
  // Cancel.
  int BedrijfNR = -1;
  int ProcesNR = -1;
  int SubjectID = -1;
  int HuidigGebied = 1;

  void FormShow();
  void UpdateControls();
  // Produces the covering letter, the external document and opens the
  // chosen forms, then closes with OK.
  void cmdOKClick();
  void cmdCancelClick();
  void lnkBibobVragengeneratorClick();

  // The signals of the covering letter for the current choices, in order.
  QStringList BriefSignalen() const;
  void MaakBegeleidendeBrief();
  void PrintExternDocument(const QString& Document);
  // Opens the form file of that name in the source folder: as named, or
  // with the first extension that exists (any letter case). A missing file
  // is logged and skipped, and answered with false.
  bool PrintDocumentBestand(const QString& Naam);
  // The letter processor with the file, not waited for.
  void OpenInWord(const QString& FileName);

  // The source folder with a trailing separator.
  QString BronMap() const;

  QPlainTextEdit* memInfo;
  QCheckBox* ckbBegeleidendSchrijven;
  TRadioGroupX* rgOnderneming;
  TRadioGroupX* rgSoortOnderneming;
  QCheckBox* chkDH_modelA;
  QCheckBox* chkDH_modelB;
  QCheckBox* chkDH_modelC;
  QCheckBox* chkDHWAanvraagLeidingOperationeel;
  QCheckBox* chkDHWAanvraagLeidingNieuw;
  QCheckBox* ckbAanwezigheid;
  QCheckBox* ckbExploitatie;
  QCheckBox* ckbBrochure;
  QCheckBox* ckbCheckList;
  TRadioGroupX* rgChecklist;
  QCheckBox* ckbBibobNP;
  QCheckBox* ckbBibobRP;
  QCheckBox* ckbBibobVerzoekFormulier;
  QCheckBox* ckbBibobBrochure;
  QGroupBox* gbxExternalDocument;
  QCheckBox* ckbExternalDoc;
  QComboBox* cbxExternalDoc;
  QListWidget* clbxVariableList;
  QLabel* lnkBibobVragengenerator;
  QPushButton* cmdOK;
  QPushButton* cmdCancel;

 protected:
  void showEvent(QShowEvent* event) override;

 private:
  void VerwijderOmgezetteKopieen(const QString& Map);
  bool FUpdating = false;
};

// The public Bibob question generator the link opens.
extern const QString kBibobVragengenerator;

// The main window's "Formulieren afdrukken" opens a new TfrmInformatie.
void RegisterInformatie();
void UnregisterInformatie();
