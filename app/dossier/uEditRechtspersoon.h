#pragma once
// A legal person through which a company is run: the node object of the
// company's legal-person tree, and the dialog that adds or changes one. The
// dialog writes at once, inside the company edit's transaction: the
// company's save commits it, its cancel undoes it.
#include <QDialog>
#include <QString>

class QCheckBox;
class QLineEdit;
class QPushButton;

class TBedrijfNode {
 public:
  // The name shown; the company's name for the top node.
  QString Naam;
  // PERSOON.PERSOONID; -1 for the company and a legal person not yet stored.
  int PersoonID = -1;
  // The legal person above it; -1 directly under the company, -2 not set.
  int RechtsPersoonID = -2;
  // The company's legal form is 3 (a partnership).
  bool RootIsVOF = false;
  QString Vestigingsplaats;
};

class TfrmEditRechtspersoon : public QDialog {
  Q_OBJECT

 public:
  explicit TfrmEditRechtspersoon(QWidget* parent = nullptr);

  TBedrijfNode* BedrijfNode() const { return FBedrijfNode; }
  void SetBedrijfNode(TBedrijfNode* Value) { FBedrijfNode = Value; }
  int SubjectID() const { return FSubjectID; }
  void SetSubjectID(int Value) { FSubjectID = Value; }

  // Fills the dialog from the node; raises the assertion failures of a
  // missing node or one that stands nowhere.
  void FormShow();
  // Saves and closes when name and place are filled; else says so and
  // stays open.
  void cmdOKClick();

  QLineEdit* txtNaam;
  QLineEdit* txtVestigingsplaats;
  QCheckBox* chkAanvrager;
  QCheckBox* chkOndernemer;
  QPushButton* cmdOK;
  QPushButton* cmdCancel;

 protected:
  void showEvent(QShowEvent* event) override;

 private:
  // The person, its name and place and its roles on the subject, all or
  // nothing: a failure leaves no statement and a new node without id.
  void SaveRechtspersoon();

  TBedrijfNode* FBedrijfNode = nullptr;
  int FSubjectID = -1;
};
