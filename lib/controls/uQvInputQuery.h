#pragma once
// QvInputQuery asks the user for one value: a one-line field (optionally
// masked, for a password) or a memo, with a prompt and OK/Cancel. In name
// mode only a value that can serve as a name in the rule language is
// accepted; blanks become "_" while typing.
#include <QDialog>

class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;

// Shows the dialog modally. On OK, Value := the typed text and the result is
// true; otherwise Value is left unchanged and the result is false. MaxLength
// 0 means no limit.
bool QvInputQuery(const QString& Caption, const QString& Prompt, QString& Value, int MaxLength,
                  bool MultiLine, bool Password, bool DoComponentName);

// The name check: Error is empty when the value is acceptable. Blanks in an
// otherwise acceptable value are replaced by "_".
void ValidateComponentName(QString& Value, QString& Error);
// Replaces the blanks in the edit's text by "_" (keeping the caret, without
// raising its change signal) and checks the result.
void CheckComponentNameEdit(QLineEdit* Edit, QString& Error);

class TfrmQvInputQuery : public QDialog {
  Q_OBJECT

 public:
  explicit TfrmQvInputQuery(QWidget* parent = nullptr);

  bool DoComponentName() const { return FDoComponentName; }
  void SetDoComponentName(bool value) { FDoComponentName = value; }
  QString Prompt() const;
  void SetPrompt(const QString& prompt);
  // Writing sets both the field's and the memo's text.
  void SetValue(const QString& value);

  QLabel* lblPrompt;
  QLabel* lblPotentialError;
  QLineEdit* txtValue;
  QPlainTextEdit* memValue;
  QPushButton* btnOK;
  QPushButton* btnCancel;

 protected:
  void showEvent(QShowEvent* event) override;
  void hideEvent(QHideEvent* event) override;

 private:
  // The OK button and the error label after every change of the field.
  void UpdateOkState();

  bool FDoComponentName = false;
  QMetaObject::Connection FChangeHook;
};
