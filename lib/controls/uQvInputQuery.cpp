/*
 * Asks for one text in a modal dialog, on a single line or in a memo, with optional masking,
 * length limit and component-name rules. QvInputQuery sets up the form, fills both editors, shows
 * one of them and writes the answer back only after OK. In name mode each change of the line runs
 * UpdateOkState, which turns spaces into underscores, validates the name and switches OK to match.
 * That connection lives from show to hide, so filling the editors beforehand triggers no check.
 */
#include "uQvInputQuery.h"

#include <QApplication>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSignalBlocker>
#include <QTextCursor>

#include "uNotify.h"

namespace {

// The keywords of the rule language.
const QStringList ProtectedNames = {
    QStringLiteral("model"),    QStringLiteral("graph"),      QStringLiteral("node"),
    QStringLiteral("var"),      QStringLiteral("dataset"),    QStringLiteral("begin"),
    QStringLiteral("end"),      QStringLiteral("if"),         QStringLiteral("ask"),
    QStringLiteral("exit"),     QStringLiteral("while"),      QStringLiteral("runto"),
    QStringLiteral("then"),     QStringLiteral("or"),         QStringLiteral("and"),
    QStringLiteral("interface"), QStringLiteral("goto"),      QStringLiteral("jump"),
    QStringLiteral("iterate"),  QStringLiteral("call"),       QStringLiteral("callingnode"),
    QStringLiteral("div"),      QStringLiteral("mod"),        QStringLiteral("else"),
    QStringLiteral("lock"),     QStringLiteral("say"),        QStringLiteral("nil"),
    QStringLiteral("not"),      QStringLiteral("until"),      QStringLiteral("repeat"),
    QStringLiteral("with")};

// Plain ASCII only: an accented letter such as é is refused, though Unicode counts it as a letter.
bool NameCharAllowed(QChar c) {
  const char16_t u = c.unicode();
  return (u >= '0' && u <= '9') || (u >= 'A' && u <= 'Z') || (u >= 'a' && u <= 'z') || u == '_';
}

QString Underscored(QString text) { return text.replace(QLatin1Char(' '), QLatin1Char('_')); }

}  // namespace

// An empty Error on return means the name is valid, and Value then has its spaces replaced: "my
// node" becomes "my_node". The keyword test ignores case and looks at the whole name, so "Model"
// is refused and "model1" is not. The first three checks leave Value as it was; a bad character is
// found only after the replacement.
void ValidateComponentName(QString& Value, QString& Error) {
  Error.clear();
  if (ProtectedNames.contains(Value.toLower()))
    Error += QStringLiteral("Value '%1' is a protected name").arg(Value);
  if (Value.isEmpty()) {
    Error = QStringLiteral("Value is empty");
  } else if (Value.at(0).isDigit() || Value.at(0) == QLatin1Char('-')) {
    Error += QStringLiteral("Value '%1' starts with a number, that is not allowed").arg(Value);
  }
  if (!Error.isEmpty()) return;
  Value = Underscored(Value);
  for (const QChar c : Value) {
    // Stops at the first bad character, so "a-b?" reports only the hyphen.
    if (!NameCharAllowed(c)) {
      Error = QStringLiteral("Character '%1' in value is not valid").arg(c);
      return;
    }
  }
}

void CheckComponentNameEdit(QLineEdit* Edit, QString& Error) {
  QString text = Underscored(Edit->text());
  if (text != Edit->text()) {
    // Setting the text moves the caret to the end. One underscore replaces one space, so the old
    // position still fits and the user can go on typing mid-word.
    const int caret = Edit->cursorPosition();
    // Without the blocker the new text would emit textChanged and re-enter UpdateOkState from
    // within its own check.
    const QSignalBlocker blocker(Edit);
    Edit->setText(text);
    Edit->setCursorPosition(caret);
  }
  // Works on the local copy; the edit was already updated above, so only Error matters here.
  ValidateComponentName(text, Error);
}

TfrmQvInputQuery::TfrmQvInputQuery(QWidget* parent) : QDialog(parent) {
  setObjectName(QStringLiteral("frmQvInputQuery"));
  resize(321, 177);
  QPalette pal = palette();
  pal.setColor(QPalette::Window, Qt::white);
  setPalette(pal);
  setAutoFillBackground(true);

  lblPrompt = new QLabel(this);
  lblPrompt->setObjectName(QStringLiteral("lblPrompt"));
  lblPotentialError = new QLabel(this);
  lblPotentialError->setObjectName(QStringLiteral("lblPotentialError"));
  lblPotentialError->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
  QPalette red = lblPotentialError->palette();
  red.setColor(QPalette::WindowText, Qt::red);
  lblPotentialError->setPalette(red);
  txtValue = new QLineEdit(this);
  txtValue->setObjectName(QStringLiteral("txtValue"));
  memValue = new QPlainTextEdit(this);
  memValue->setObjectName(QStringLiteral("memValue"));
  btnOK = new QPushButton(QStringLiteral("&OK"), this);
  btnOK->setObjectName(QStringLiteral("btnOK"));
  btnOK->setDefault(true);
  btnCancel = new QPushButton(QStringLiteral("&Cancel"), this);
  btnCancel->setObjectName(QStringLiteral("btnCancel"));
  // Closes with the program's own result code, which QvInputQuery compares with the value exec
  // returns.
  connect(btnOK, &QPushButton::clicked, this, [this] { done(mrOk); });
  connect(btnCancel, &QPushButton::clicked, this, [this] { done(mrCancel); });

  auto* layout = new QGridLayout(this);
  layout->addWidget(lblPrompt, 0, 0);
  layout->addWidget(lblPotentialError, 0, 1);
  layout->addWidget(txtValue, 1, 0, 1, 2);
  layout->addWidget(memValue, 2, 0, 1, 2);
  layout->setRowStretch(2, 1);
  layout->setRowStretch(3, 0);
  auto* buttons = new QHBoxLayout;
  buttons->addStretch();
  buttons->addWidget(btnOK);
  buttons->addWidget(btnCancel);
  layout->addLayout(buttons, 3, 0, 1, 2);
}

QString TfrmQvInputQuery::Prompt() const { return lblPrompt->text(); }
void TfrmQvInputQuery::SetPrompt(const QString& prompt) { lblPrompt->setText(prompt); }

void TfrmQvInputQuery::SetValue(const QString& value) {
  txtValue->setText(value);
  memValue->setPlainText(value);
}

void TfrmQvInputQuery::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  // Connects only when no hook is held, so a repeated show event without a hide cannot make each
  // change run the check twice.
  if (!FChangeHook)
    FChangeHook = connect(txtValue, &QLineEdit::textChanged, this, &TfrmQvInputQuery::UpdateOkState);
  UpdateOkState();
  if (txtValue->isVisible())
    txtValue->setFocus();
  else
    memValue->setFocus();
}

void TfrmQvInputQuery::hideEvent(QHideEvent* event) {
  disconnect(FChangeHook);
  FChangeHook = {};
  QDialog::hideEvent(event);
}

// Outside name mode OK is always available. In name mode an empty line disables OK without showing
// an error, while a bad name disables it and shows why.
void TfrmQvInputQuery::UpdateOkState() {
  if (!FDoComponentName) {
    btnOK->setEnabled(true);
    lblPotentialError->clear();
    return;
  }
  const QString name = Underscored(txtValue->text().toLower());
  QString error;
  if (!name.isEmpty()) CheckComponentNameEdit(txtValue, error);
  btnOK->setEnabled(!name.isEmpty() && error.isEmpty());
  lblPotentialError->setText(error.isEmpty() ? QString() : QStringLiteral("Error: ") + error);
}

bool QvInputQuery(const QString& Caption, const QString& Prompt, QString& Value, int MaxLength,
                  bool MultiLine, bool Password, bool DoComponentName) {
  // Centred on the window in front; freed on return.
  TfrmQvInputQuery form(QApplication::activeWindow());
  if (Password) {
    form.txtValue->setEchoMode(QLineEdit::Password);
    form.txtValue->setStyleSheet(QStringLiteral("lineedit-password-character: 42;"));
  }
  form.setWindowTitle(Caption);
  form.SetPrompt(Prompt);
  form.SetDoComponentName(DoComponentName);
  // Zero or a negative length means no limit.
  if (MaxLength > 0) {
    form.txtValue->setMaxLength(MaxLength);
    // The memo has no length limit of its own: cut what goes beyond it.
    QPlainTextEdit* memo = form.memValue;
    QObject::connect(memo, &QPlainTextEdit::textChanged, memo, [memo, MaxLength] {
      const QString text = memo->toPlainText();
      if (text.size() <= MaxLength) return;
      // Keeps the shortened text from calling this handler again. With a limit of 5, "abcdefg"
      // becomes "abcde" and the caret goes to the end.
      const QSignalBlocker blocker(memo);
      memo->setPlainText(text.left(MaxLength));
      memo->moveCursor(QTextCursor::End);
    });
  }
  // Comes after the limits so that the initial value is cut as well: with MaxLength 3, "abcd"
  // starts as "abc". The memo depends on this order, since its limit acts only on a change.
  form.SetValue(Value);
  form.txtValue->setVisible(!MultiLine);
  form.memValue->setVisible(MultiLine);
  if (MultiLine) {
    // The memo form can still be resized by the user; the single-line form gets a fixed size.
    form.resize(form.width(), 215);
  } else {
    form.setFixedSize(form.width(), 145);
  }
  // Any result but OK leaves the caller's Value untouched. In name mode the line read below
  // already holds the underscored name.
  if (form.exec() != mrOk) return false;
  Value = MultiLine ? form.memValue->toPlainText() : form.txtValue->text();
  return true;
}
