#pragma once
// The dialog that corrects the legal term of one process (start and end),
// postpones its end by whole weeks, and suspends the process or lifts its
// suspension, with a reason for the action history and the case system.
#include <QDialog>
#include <functional>

#include "uCompat.h"

class QCheckBox;
class QDateEdit;
class QLabel;
class QPushButton;

class TfrmSetTermijn : public QDialog {
  Q_OBJECT

 public:
  explicit TfrmSetTermijn(QWidget* parent = nullptr);

  // Loads the process's terms; FProcesID and FHuidigGebied are set first.
  void Initialize();
  // Stores the terms, the history line and informs the case system (on OK).
  void UpdateTermijnen();
  void Finalize();

  void chkOpschortingClick();
  void cmdVerdagenClick();

  int FProcesID = -1;
  int FHuidigGebied = 1;
  TDateTime FEindTermijn = 0;
  TDateTime FOpschortingDD = 0;
  int FVerdagen = 0;
  QString FReden;
  bool FBerichtOpschorting = false;
  bool FBerichtTermijn = false;

  // Asks a value (caption, prompt, value); false when cancelled. Unset: the
  // program's input dialog.
  std::function<bool(const QString& Caption, const QString& Prompt, QString& Value)> OnInputQuery;

  QLabel* lblStartTermijn;
  QDateEdit* dtpStartTermijn;
  QLabel* lblEindeTermijn;
  QDateEdit* dtpEindeTermijn;
  QCheckBox* chkOpschorting;
  QPushButton* cmdVerdagen;
  QLabel* lblMessage;
  QPushButton* cmdOK;
  QPushButton* cmdAnnuleren;

 private:
  void UpdateMessage();
  bool Ask(const QString& Caption, const QString& Prompt, QString& Value);
  TDateTime StartDate() const;
  TDateTime EndDate() const;
  void SetStartDate(TDateTime Value);
  void SetEndDate(TDateTime Value);
  bool FConnected = false;
};
