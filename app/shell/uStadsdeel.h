#pragma once
// The city districts to which subjects, event locations and departments
// refer. Changes are collected and run only on "&OK", inside the open
// transaction; the host commits. The dialog also serves as a picker that
// gives the chosen district's name.
#include <QDialog>
#include <QList>
#include <QStringList>

class QLineEdit;
class QListWidget;
class QPushButton;
class QStackedWidget;
class QWidget;

// Keeps one district per code: the first district of each code gets the
// subjects, departments and event locations of the others, which go.
// Districts without a code are left alone. Asks first and then reads the
// right (ControleerStadsdeelBeheer); commits it as one unit and shows
// "Gedaan". True when it ran.
bool StadsdelenOpruimen();
// Raises the refusal of "alleen_beh_stadsdeel_adm" unless the setting is
// "nee" or the user is an administrator, and of a view-only user, all as
// stored now.
void ControleerStadsdeelBeheer();

class TfrmStadsdeel : public QDialog {
  Q_OBJECT

 public:
  explicit TfrmStadsdeel(QWidget* parent = nullptr);

  // The name of the district selected when the dialog was closed with OK.
  const QString& SelectedStadsdeel() const { return FSelectedStadsdeel; }
  // The statements waiting for "&OK".
  const QStringList& Queue() const { return FSQLList; }

  void FormShow();
  void cmdToevoegenClick();
  void cmdAanpassenClick();
  void cmdVerwijderenClick();
  // Runs the queue, all of it or nothing, and closes with OK.
  void cmdOKClick();
  void cmdAnnulerenClick();
  void cmdEditOKClick();
  void cmdEditAnnulerenClick();
  void pnlControlDblClick();

  QStackedWidget* pgcStadsdeel;
  QWidget* tsLijst;
  QWidget* tsEdit;
  QListWidget* lbxOverzicht;
  QWidget* pnlControl;
  QPushButton* cmdAnnuleren;
  QPushButton* cmdToevoegen;
  QPushButton* cmdVerwijderen;
  QPushButton* cmdAanpassen;
  QPushButton* cmdOK;
  QLineEdit* txtStadsdeel;
  QLineEdit* txtStadsdeelCode;
  QPushButton* cmdEditOK;
  QPushButton* cmdEditAnnuleren;

 protected:
  void showEvent(QShowEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void UpdateButtons();
  void AddLine(int ID, const QString& Naam, const QString& Code);
  static QString LineText(const QString& Naam, const QString& Code);

  QString FSelectedStadsdeel;
  QStringList FSQLList;
  // "name=code" per line, in the order of the lines.
  QStringList FNaamCode;
  // The districts deleted in this showing.
  QList<int> FVerwijderd;
  bool FToevoegen = false;
};
