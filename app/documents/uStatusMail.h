#pragma once
// The dialog "Status E-mail": the status mails of one process, one line per
// department with the date of its reply, which the user can enter; the saved
// mail can be opened from it. The caller stores the dates after OK, which
// reads the caller's right again.
#include <QDialog>
#include <QList>
#include <QString>
#include <functional>

class QPushButton;
class QScrollArea;
class QWidget;
class TStatusMailList;
class TsfmEditStatusMail;

class TfrmStatusMail : public QDialog {
  Q_OBJECT

 public:
  explicit TfrmStatusMail(QWidget* parent = nullptr);

  int HuidigGebied() const { return FHuidigGebied; }
  void SetHuidigGebied(int Value) { FHuidigGebied = Value; }

  // Fills the dialog with one line per status mail of the list (in list
  // order); the caller then shows it. SubjectId is not used.
  void UpdateSbxStatusMailList(int SubjectId, const QString& FileName, TStatusMailList& StatusMailList);
  // Frees every line.
  void ClearSbxStatusMailList();
  // The lines, in order.
  QList<TsfmEditStatusMail*> Lines() const;

  // Opens the saved mail with the area's document opener.
  void btnOpenEmailClick();
  // The opener's right to store the reply dates, read again at OK: raises
  // its refusal, and the dialog stays. Empty: none.
  std::function<void()> ControleerRecht;

  QScrollArea* sbxStatusMailList;
  QPushButton* btnOpenEmail;
  QPushButton* btnOK;
  QPushButton* btnAnnuleren;

 private:
  QWidget* FLinesHost;
  QString FFileName;
  int FHuidigGebied = 1;
};

// The status-mail dialog of the run; set by the main block, which owns it.
extern TfrmStatusMail* frmStatusMail;
