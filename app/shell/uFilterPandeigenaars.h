#pragma once
// The filter of the property-owner register: a search text and the fields
// it is looked for in, turned into the condition the owner list takes.
#include <QDialog>

class QCheckBox;
class QLineEdit;
class QPushButton;

class TfrmFilterPandeigenaars : public QDialog {
  Q_OBJECT

 public:
  explicit TfrmFilterPandeigenaars(QWidget* parent = nullptr);

  // The condition built by the last OK ("lower(naam) like lower('%text%')
  // or ..."); the typed text is escaped, "%" and "_" keep their meaning.
  const QString& Filter() const { return FFilter; }
  bool FilterSet() const { return FFilterSet; }
  QString Zoekterm() const;

  void cmdOKClick();

  QLineEdit* txtFilter;
  QCheckBox* chkNaam;
  QCheckBox* chkContactpersoon;
  QCheckBox* chkStraatnaam;
  QCheckBox* chkPlaats;
  QPushButton* cmdOK;
  QPushButton* cmdCancel;

 private:
  QString FFilter;
  bool FFilterSet = false;
};

// The one filter dialog; set by the main block, which owns it.
extern TfrmFilterPandeigenaars* frmFilterPandeigenaars;
