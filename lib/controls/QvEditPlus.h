#pragma once
// TQvEditPlus: an edit box with a "..." button, for fields filled through a
// dialog (a file path).
#include <QWidget>
#include <functional>

#include "QvControlEvents.h"

class QLineEdit;
class QPushButton;

class TQvEditPlus : public QWidget {
  Q_OBJECT

 public:
  // Key-down handler of the edit box; setting Key to 0 swallows the key.
  using TKeyEvent = std::function<void(QObject* Sender, int& Key, Qt::KeyboardModifiers Shift)>;

  explicit TQvEditPlus(QWidget* parent = nullptr);
  ~TQvEditPlus() override;

  QString Text() const;
  void SetText(const QString& text);
  // The caret position in the edit box.
  int CaretPosX() const;
  void SetCaretPosX(int position);
  QLineEdit* Edit() const { return FEdit; }
  QPushButton* Button() const { return FButton; }

  // Button: Height - 2 high at Width - 19; edit box: Height high, Width - 20 wide.
  void ResizeButton();
  // Whether the edit box and the button take part in the tab order.
  void SetTabStopp(bool value);

  // One line high, like the edit box it holds.
  QSize sizeHint() const override;

  TNotifyEvent OnButtonClick;
  TNotifyEvent OnChange;
  TKeyEvent OnKeyDown;

 protected:
  void resizeEvent(QResizeEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  QLineEdit* FEdit;
  QPushButton* FButton;
};
