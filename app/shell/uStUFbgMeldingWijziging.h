#pragma once
// The person register's changes to a subject's persons, shown to the user
// who opens the subject until the user acknowledges them; and, at start-up,
// the deaths the register reported, with the subjects related to each
// deceased person. Acknowledgements wait for the next commit.
#include <QDialog>

#include "QvIntlist.h"

class QCheckBox;
class QLabel;
class QPushButton;
class QTreeWidget;
class TDataSet;

class TfrmStUFbgMeldingWijziging : public QDialog {
  Q_OBJECT

 public:
  explicit TfrmStUFbgMeldingWijziging(QWidget* parent = nullptr);

  // Set by the host before each showing.
  int GebruikerID = 0;
  int SubjectId = -1;
  // The start-up's mode: the deaths reported and not yet acknowledged.
  bool ToonOverledenen = false;

  void FormShow();
  void btnOKClick();

  // Caption and value of every line of the list, in order.
  QList<QPair<QString, QString>> Regels() const;

  QLabel* lblKop;
  QTreeWidget* lvWijzigingen;
  QCheckBox* chkGelezen;
  QPushButton* btnOK;

 protected:
  void showEvent(QShowEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;

 private:
  void ToonKennisgeving(int KennisgevingNr, bool AdresWijziging);
  void AddRegel(const QString& Caption, const QString& Value = QString());
  void AddSubjecten(TDataSet& Subjecten);

  // The notifications shown in the death mode; acknowledged together.
  TIntegerList FGetoondeIDs;
};

// The one dialog; set by the main block, which owns it.
extern TfrmStUFbgMeldingWijziging* frmStUFbgMeldingWijziging;

// The hosts' showings. With the area's register service on and changes
// waiting for the subject, shows them for the user. Without a register
// coupling nothing is shown.
void ToonStUFbgWijzigingenSubject(int SubjectID, int GebruikerID);
// At start-up: with the register service of area 1 on, deaths reported and
// not yet acknowledged and a user who is not view-only, shows the deaths.
void ToonStUFbgOverledenen(int GebruikerID);
