#pragma once
// One item of a subject's extra information: a check box with the item's
// name and, for an item that takes a text, an edit for it. The ticks and
// the text live in the item object, which the list frame owns.
#include <QString>
#include <QWidget>

class QCheckBox;
class QLineEdit;

class TInfoNameObject {
 public:
  int InfoID = 0;
  QString AName;
  bool HasText = false;
  bool Checked = false;
  QString Text;
};

class TsfmEditExtraInfo : public QWidget {
  Q_OBJECT

 public:
  explicit TsfmEditExtraInfo(QWidget* parent = nullptr);

  // A new item frame owned by Owner, placed below the frames already in
  // Parent (whose layout stacks them), showing Item.
  static TsfmEditExtraInfo* Initialize(QObject* Owner, QWidget* Parent, TInfoNameObject* Item);

  TInfoNameObject* InfoNameObject() const { return FInfoNameObject; }
  void SetInfoNameObject(TInfoNameObject* Value);

  void chkNaamClick();
  void txtExtraTextChange();

  QCheckBox* chkNaam;
  QLineEdit* txtExtraText;

 private:
  TInfoNameObject* FInfoNameObject = nullptr;
};
