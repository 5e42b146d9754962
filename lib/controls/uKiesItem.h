#pragma once
// TfrmKiesItem: a modal pick-one list. Callers set Items first (which resets
// the caption and AllowCancel), then ItemType and AllowCancel, and read the
// picked line after ShowModal returns mrOk.
#include <QDialog>
#include <QStringList>
#include <QVariant>

class QListWidget;
class QPushButton;

class TfrmKiesItem : public QDialog {
  Q_OBJECT

 public:
  explicit TfrmKiesItem(QWidget* parent = nullptr);

  QStringList Items() const;
  // Fills the list (each line with the object at the same position, when
  // given), sets the caption "Kies er één" and AllowCancel to false, and
  // forgets an earlier pick.
  void SetItems(const QStringList& items, const QVariantList& objects = {});
  // Caption "Kies een " + the type; "Kies er één" for an empty type.
  void SetItemType(const QString& itemType);
  // Whether the window can be closed without picking (the close box, Esc).
  bool AllowCancel() const { return FAllowCancel; }
  void SetAllowCancel(bool value) { FAllowCancel = value; }

  // The picked line's index (-1 before a pick), text and object.
  int ItemIndex() const { return FPickedItemIndex; }
  QString ItemString() const { return FPickedItemString; }
  QVariant ItemObject() const { return FPickedItemObject; }

  // Shows the form modally: mrOk after a pick, mrCancel when closed.
  int ShowModal();

  QListWidget* lbxOverzicht;
  QPushButton* btnOK;

 public slots:
  void reject() override;
  void setVisible(bool visible) override;

 protected:
  void closeEvent(QCloseEvent* event) override;

 private:
  void OKClick();

  bool FAllowCancel = false;
  int FPickedItemIndex = -1;
  QString FPickedItemString;
  QVariant FPickedItemObject;
};
