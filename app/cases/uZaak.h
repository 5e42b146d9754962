#pragma once
// The case window "Zaak": the main data of one case, read-only. "Open adres"
// asks the main window to open the case's subject.
#include <QDialog>
#include <QString>
#include <functional>

#include "uCompat.h"

class QLabel;
class QPlainTextEdit;
class QPushButton;

// What the window shows of one case.
struct TZaakGegevens {
  int SubjectID = -1;
  QString Produkttype;
  QString Registratienummer;
  QString Reden;
  QString Besluit;
  QString Termijnen;
  QString WijzeKenbaar;
  QString Bijzonderheid;
  QString Toelichting;
};

// The case's texts; false (Gegevens empty, subject -1) unless exactly one
// case has the id.
bool LeesZaakGegevens(int ZaakID, TZaakGegevens& Gegevens);
// "n.v.t.", "Start <d>", "Eind <d>" or "Start <d> en eind <d>" (dates as
// "dd mm yyyy", 0 for none).
QString ZaakTermijnen(TDateTime Start, TDateTime Eind);

class TfrmZaak : public QDialog {
  Q_OBJECT

 public:
  explicit TfrmZaak(QWidget* parent = nullptr);

  // The shown case's subject; -1 when no case was found.
  int SubjectID() const { return FSubjectID; }
  // Set by the main window: opens the subject of SubjectID.
  std::function<void(TfrmZaak* Sender)> OnOpenBedrijf;

  // Fills the window from the case and shows it modally. "Open adres" only
  // when ToonOpenAdres and the case belongs to another subject than
  // OpenedFromSubjectID.
  void ShowZaak(int ZaakID, int OpenedFromSubjectID, bool ToonOpenAdres);
  // Fills without showing (ShowZaak's first half).
  void VulZaak(int ZaakID, int OpenedFromSubjectID, bool ToonOpenAdres);

  QLabel* txtProdukttype;
  QLabel* txtRegistratienummer;
  QLabel* txtReden;
  QLabel* txtBesluit;
  QLabel* txtTermijnen;
  QLabel* txtWijzeKenbaar;
  QPlainTextEdit* memBijzonderheid;
  QPlainTextEdit* memToelichting;
  QLabel* lblZelfdeSubject;
  QPushButton* cmdOpenAdres;
  QPushButton* cmdSluiten;

 private:
  int FSubjectID = -1;
};

// The program's one case window; null until the program makes it.
extern TfrmZaak* frmZaak;
