#pragma once
// The kinds of subject. A kind's name is also stored in every subject of
// that kind, so a rename or a replacement reaches the subjects. Nothing is
// written before "&OK"; the host commits on OK.
#include <QDialog>
#include <QList>
#include <QPair>
#include <QStringList>
#include <functional>

class QListWidget;
class QPushButton;
class QWidget;

class TfrmSubjectSoort : public QDialog {
  Q_OBJECT

 public:
  explicit TfrmSubjectSoort(QWidget* parent = nullptr);

  // The kind selected when the dialog was closed with "&OK".
  const QString& SelectedSubjectSoort() const { return FSelectedSubjectSoort; }

  void FormShow();
  void cmdToevoegenClick();
  void cmdAanpassenClick();
  void cmdVerwijderenClick();
  // Stores the new kinds first, so that they can replace a deleted kind,
  // then asks for each deleted kind its replacement, then writes every
  // name: all of it or nothing. Closes with OK.
  void cmdOKClick();
  // Keeps one kind per description; closes with Cancel, the statements
  // waiting in the open transaction.
  void pnlControlDblClick();

  // Picks the replacement of a deleted kind among the lines; mrOk with
  // Index set. The select-from-list dialog by default.
  std::function<int(const QStringList& Items, const QString& Caption, int& Index)> KiesVervanger;

  QListWidget* lbxList;
  QWidget* pnlControl;
  QPushButton* cmdToevoegen;
  QPushButton* cmdVerwijderen;
  QPushButton* cmdAanpassen;
  QPushButton* cmdOK;
  QPushButton* cmdAnnuleren;

 protected:
  void showEvent(QShowEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void UpdateButtons();
  // The setting "alleen_beh_subjectsoort_adm" and the user's row as they
  // are now, read when changes are confirmed: what the buttons read when
  // the list was shown may have been withdrawn on another workstation.
  static void ControleerBeheer();
  // Raises "Sorry, deze naam bestaat al" when another line than Except has
  // the name, ignoring case.
  void CheckUniek(const QString& Naam, int Except) const;

  QString FSelectedSubjectSoort;
  // Name and key of the kinds deleted in this showing, in order.
  QList<QPair<QString, int>> FVerwijderd;
  // A line was added, renamed or deleted in this showing.
  bool FGewijzigd = false;
};
