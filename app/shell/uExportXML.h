#pragma once
// Writes every company of the database, with its premises, terraces,
// gaming machines, managers, exemptions, permits and enforcement data, into
// one XML file ("handhavingzav.xml" in the area's log folder) for use
// outside the program. Each section is written by the data exchange's own
// writer, so it has the elements of the engine's import document.
#include <QDialog>
#include <QHash>
#include <QString>

#include "uXmlDom.h"

class QLabel;
class QProgressBar;
class QPushButton;

class TfrmExportXML : public QDialog {
  Q_OBJECT

 public:
  explicit TfrmExportXML(QWidget* parent = nullptr);

  // Writes the file, showing progress; a stop request takes effect after
  // the company being written, and what was written is saved. Raises before
  // anything is written when the folder is missing; on any error nothing is
  // saved and the window closes. A call while an export runs is ignored.
  void ExportHandhaving(int GebiedID);
  // The file's path: the area's setting "log_directory" (empty: the
  // program's folder in the user's data folder) + "handhavingzav.xml".
  // Raises when that folder does not exist.
  QString GetExportBestandsnaam(int GebiedID);
  // Appends one company with its sections under B.
  void ExportBedrijf(const TXmlNode& B, int BedrijfID, int SubjectID);
  void Button1Click();

  bool Annuleren() const { return FAnnuleren; }

  QLabel* lblMelding;
  QProgressBar* ProgressBar;
  QPushButton* Button1;

 private:
  // Notes a company element under the node being filled, unless one of
  // its id came before.
  void OnthoudBedrijf(const TXmlNode& Node);

  bool FAnnuleren = false;
  bool FBezig = false;
  TXmlNode FBedrijven;
  QHash<int, TXmlNode> FBedrijfNodes;
};

// The program's export window; set by the main block, which owns it.
extern TfrmExportXML* frmExportXML;

// The main window's "Exporteer XML" exports for area 1.
void RegisterExportXML();
void UnregisterExportXML();
