#pragma once
// The dialog "Selecteer welke processen van Bijzondere Wetten moeten worden
// gestart": for one subject and case number it shows which processes of the
// special licensing laws the subject has, and starts or removes processes
// per product type. Its CheckProces makes sure a subject has a process of a
// product type with a case and a start state; the Squit XO case import calls
// it on the hidden application-wide instance.
#include <QDialog>
#include <QList>
#include <QString>

#include "uCompat.h"

class QCheckBox;
class QGroupBox;
class QPushButton;
class QWidget;

// CheckProces without a window. Makes sure of (ProcesAan) or removes the
// subject's process of the product type and returns its id. ASubjectID -1
// means DialogSubjectID; SxoZaaksleutel -1 means no case-system key. The
// process insert is committed; the case, term and state statements are left
// to the caller's commit. Raises the data layer's errors (a case without
// type while the Squit XO coupling is on, several cases with the key); a
// missing start edge is shown and leaves the states as they were.
int StartZaakCheckProces(bool ProcesAan, TDateTime StartDatum, int ProduktTypeNR, const QString& Registratienummer,
                         const QString& EdgeCode, int ASubjectID, int SxoZaaksleutel, int DialogSubjectID = -1);

class TfrmStartZaak : public QDialog {
  Q_OBJECT

 public:
  explicit TfrmStartZaak(QWidget* parent = nullptr);

  int SubjectID() const { return FSubjectID; }
  void SetSubjectID(int Value) { FSubjectID = Value; }
  // Shown in the group caption.
  const QString& ZaakNummer() const { return FZaakNummer; }
  void SetZaakNummer(const QString& Value) { FZaakNummer = Value; }

  // See StartZaakCheckProces; ASubjectID -1 means SubjectID.
  int CheckProces(bool ProcesAan, TDateTime StartDatum, int ProduktTypeNR, const QString& Registratienummer,
                  const QString& EdgeCode, int ASubjectID, int SxoZaaksleutel);
  // Ticks each box whose product type the subject has a process of (the
  // growshop box keeps its state), then UpdateUI.
  void UpdateCheckBoxes();
  // CheckProces for every box in order: its state, product type and edge
  // code, no key, the dialog's subject.
  void UpdateProcesZaken(TDateTime StartDatum, const QString& Registratienummer);
  // "&OK" is enabled when a box is ticked.
  void UpdateUI();

  // One box with the product type and the edge code a new process starts at.
  struct TProcesBox {
    QCheckBox* Box;
    int ProduktType;
    QString EdgeCode;
  };
  // In processing order.
  const QList<TProcesBox>& ProcesBoxes() const { return FBoxes; }

  QGroupBox* gbxProcessen;
  QCheckBox* chkDH;
  QCheckBox* chkExploitatie;
  QCheckBox* chkAanwezigheid;
  QCheckBox* chkArtikel35;
  QCheckBox* chkEvenementen;
  QCheckBox* chkTerras;
  QCheckBox* chkNachtOntheffing;
  QCheckBox* chkSeksInrichting;
  QCheckBox* chkExploitatieGrowshop;
  QWidget* pnlControl;
  QPushButton* cmdOK;

 protected:
  void showEvent(QShowEvent* event) override;

 private:
  QCheckBox* AddBox(const char* Name, const QString& Caption, int ProduktType, const QString& EdgeCode);

  int FSubjectID = -1;
  QString FZaakNummer;
  QList<TProcesBox> FBoxes;
};

// The instance of the run; set by the main block, which owns it.
extern TfrmStartZaak* frmStartZaak;
