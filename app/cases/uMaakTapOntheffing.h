#pragma once
// "Maken van een tapontheffing": a further tap exemption for a company made
// from an earlier one without running the process again. OK makes the new
// case and exemption and produces the exemption letter from the earlier
// letter's print data.
#include <QDialog>
#include <QSet>
#include <QString>

#include "uXmlDom.h"

class QComboBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;

// The earlier letter's print data (an XML text with a "prints" element)
// made fit for the new exemption: the new registration number, the
// subject's persons of role 10 as "rechtspersonen" (with the company itself
// for legal forms 2 and 3), those of role 3 as "natpersonen", and as
// "printpersonen" only the persons in Leidinggevenden. Returns the document;
// its "//prints" element goes to the letter.
TXmlDocument TapOntheffingPrintData(const QString& PrnFile, const QString& Registratienummer, int SubjectID,
                                    int BedrijfID, const QSet<int>& Leidinggevenden);

class TfrmMaakTapOntheffing : public QDialog {
  Q_OBJECT

 public:
  explicit TfrmMaakTapOntheffing(QWidget* parent = nullptr);

  int SubjectID() const { return FSubjectID; }
  int ProcesID() const { return FProcesID; }
  int ZaakID() const { return FZaakID; }
  const QString& Registratienummer() const { return FRegistratienummer; }

  // Prepares the dialog for the subject and shows it modally; OK does the
  // work. Raises when no tap exemption was ever made the usual way.
  void MaakTapOntheffing(int SubjectID);
  // The preparation alone (false: the user declined the tap process); for
  // MaakTapOntheffing and the tests.
  bool Bereid(int SubjectID);

  void cbxTapOntheffingChange();
  void txtRegistratienummerExit();
  void cmdOKClick();
  // The new case, exemption and letter; the dialog's OK.
  void MaakAan();

  QComboBox* cbxTapOntheffing;
  QLabel* txtOrgRegistratienummer;
  QLineEdit* txtRegistratienummer;
  QListWidget* lbxLeidinggevenden;
  QPushButton* cmdOK;
  QPushButton* cmdAnnuleren;

 private:
  bool NummerBestaat(const QString& Nummer) const;
  void ControleerOK();
  QString Nummer() const;

  int FSubjectID = -1;
  int FProcesID = -1;
  int FBedrijfID = -1;
  int FZaakID = -1;
  QString FOrgRegistratienummer;
  QString FRegistratienummer;
};

// Registers the dialog as the main window's "Nieuwe tapontheffing...".
void RegisterMaakTapOntheffing();
void UnregisterMaakTapOntheffing();
