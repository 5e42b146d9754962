#pragma once
// The window that shows the bye-law module fields of one record (a premises
// row): the caller sets the caption, the table name and the record's id,
// then shows it modally. One instance for the run (frmAPVInfo); it keeps the
// last table and id, and every showing refills its frame from them.
#include <QDialog>
#include <QString>

class QPushButton;
class QWidget;
class TsfmAPVInfo;

class TfrmAPVInfo : public QDialog {
  Q_OBJECT

 public:
  explicit TfrmAPVInfo(QWidget* parent = nullptr);

  // The record's table: the part after SH_ and SHV_ ("LOKALITEIT").
  QString TableName() const { return FTableName; }
  void SetTableName(const QString& Value) { FTableName = Value; }
  int RelevantID() const { return FRelevantID; }
  void SetRelevantID(int Value) { FRelevantID = Value; }

  // Hands the record to the frame and lets it list the fields.
  void FormShow();

  TsfmAPVInfo* sfmAPVInfo1;
  QWidget* pnlKnoppen;
  QPushButton* cmdOK;

 protected:
  void showEvent(QShowEvent* event) override;

 private:
  QString FTableName;
  int FRelevantID = -1;
};

// The window of the run; null until the program makes it.
extern TfrmAPVInfo* frmAPVInfo;
