/*
 * Adapts Qt widgets to an interface of item indexes, text lines and assignable callbacks. The
 * radio group uses the button group's ids as line positions, and the memo converts between its
 * document and a list of lines. Two classes guard against signals that their own work or other
 * code causes: TMemo with FLimiting, TCheckListBox with FMouseDown.
 */
#include "uControlsX.h"

#include <QButtonGroup>
#include <QMouseEvent>
#include <QStyle>
#include <QTextDocument>
#include <QRadioButton>
#include <QVBoxLayout>

#include "uCompat.h"

TRadioGroupX::TRadioGroupX(QWidget* parent) : QGroupBox(parent), FGroup(new QButtonGroup(this)) {
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(6, 2, 6, 2);
  layout->setSpacing(0);
}

void TRadioGroupX::SetItems(const QStringList& items) {
  for (QRadioButton* button : FButtons) {
    FGroup->removeButton(button);
    delete button;
  }
  FButtons.clear();
  FItems = items;
  for (int i = 0; i < items.size(); ++i) {
    // Texts show as they are: no mnemonics.
    auto* button = new QRadioButton(QString(items.at(i)).replace(QLatin1Char('&'), QLatin1String("&&")), this);
    // The id is the position in the list, which lets checkedId() serve directly as ItemIndex; it
    // gives -1 when no button is checked.
    FGroup->addButton(button, i);
    layout()->addWidget(button);
    FButtons << button;
  }
}

int TRadioGroupX::ItemIndex() const { return FGroup->checkedId(); }

void TRadioGroupX::SetItemIndex(int index) {
  if (index >= 0 && index < FButtons.size()) {
    FButtons.at(index)->setChecked(true);
    return;
  }
  // An exclusive group never lets its last choice go by itself.
  FGroup->setExclusive(false);
  for (QRadioButton* button : FButtons) button->setChecked(false);
  FGroup->setExclusive(true);
}

// In Qt's formats a lower-case "m" means minutes, so the month letters must be upper case while
// day and year stay lower case.
TDateTimePickerX::TDateTimePickerX(QWidget* parent) : QDateEdit(parent) {
  // The program's short date format in Qt's letters ("dd-mm-yyyy" -> "dd-MM-yyyy").
  setDisplayFormat(FormatSettings().ShortDateFormat.toLower().replace(QLatin1Char('m'), QLatin1Char('M')));
  setCalendarPopup(true);
}

TMemo::TMemo(QWidget* parent) : QPlainTextEdit(parent) {
  connect(this, &QPlainTextEdit::textChanged, this, [this] { Limit(); });
}

// "a\r\n\nb" gives "a", "" and "b": the CR LF pair counts once, and the second LF ends an empty
// line.
QStringList TMemo::TextToLines(const QString& Text) {
  QStringList lines;
  qsizetype start = 0;
  for (qsizetype i = 0; i < Text.size(); ++i) {
    const QChar c = Text.at(i);
    if (c != QLatin1Char('\r') && c != QLatin1Char('\n')) continue;
    lines << Text.mid(start, i - start);
    if (c == QLatin1Char('\r') && i + 1 < Text.size() && Text.at(i + 1) == QLatin1Char('\n')) ++i;
    start = i + 1;
  }
  if (start < Text.size()) lines << Text.mid(start);
  return lines;
}

QStringList TMemo::Lines() const {
  // The raw text keeps non-breaking spaces; blocks end in paragraph separators.
  QString raw = document()->toRawText();
  // Splitting an empty string would give one empty line instead of none.
  if (raw.isEmpty()) return {};
  raw.replace(QChar::ParagraphSeparator, QLatin1Char('\n')).replace(QChar::LineSeparator, QLatin1Char('\n'));
  return raw.split(QLatin1Char('\n'));
}

void TMemo::SetLines(const QStringList& lines) { setPlainText(lines.join(QLatin1Char('\n'))); }

QString TMemo::LinesText() const {
  QString text;
  for (const QString& line : Lines()) text += line + QLatin1String("\r\n");
  return text;
}

void TMemo::Limit() {
  // setPlainText below raises textChanged again; FLimiting stops that nested call.
  if (FMaxLength <= 0 || FLimiting) return;
  const QString text = toPlainText();
  if (text.size() <= FMaxLength) return;
  FLimiting = true;
  // The cut is made at the end of the text, wherever the new characters went in: with a limit of
  // 3, typing "x" before "abc" leaves "xab". The caret then moves to the end.
  setPlainText(text.left(FMaxLength));
  moveCursor(QTextCursor::End);
  FLimiting = false;
}

TCheckListBox::TCheckListBox(QWidget* parent) : QListWidget(parent) {
  connect(this, &QListWidget::itemChanged, this, [this] {
    // itemChanged also fires when code alters an item; the flag lets through only changes made
    // while the mouse is handled.
    if (FMouseDown && OnClickCheck) OnClickCheck(this);
  });
}

QRect TCheckListBox::CheckRect(int row) {
  QStyleOptionViewItem option;
  initViewItemOption(&option);
  option.rect = visualItemRect(item(row));
  // Without this feature flag the style reserves no room for a check box and has no rectangle to
  // report.
  option.features |= QStyleOptionViewItem::HasCheckIndicator;
  return style()->subElementRect(QStyle::SE_ItemViewItemCheckIndicator, &option, this);
}

void TCheckListBox::mousePressEvent(QMouseEvent* event) {
  FMouseDown = true;
  QListWidget::mousePressEvent(event);
}

void TCheckListBox::mouseReleaseEvent(QMouseEvent* event) {
  QListWidget::mouseReleaseEvent(event);
  // Qt switches the check box while it handles the release, so the flag may drop only after the
  // base class has run; otherwise OnClickCheck would not be raised.
  FMouseDown = false;
  if (OnMouseUp) OnMouseUp(this, event);
}
