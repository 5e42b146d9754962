/*
 * Shows one data item in a dialog with a text tab and a tree tab. UpdateValue remembers the item
 * in FData and fills both tabs, choosing by whether the item has a dataset model. Called without
 * an item, it reads the remembered one again, so FData must not outlive the item it points to. The
 * dialog also filters the memo's events to catch the select-all key.
 */
#include "uValue.h"

#include <QKeyEvent>
#include <QTabWidget>
#include <QTreeWidget>
#include <QVBoxLayout>

#include "uControlsX.h"
#include "uData.h"
#include "uVarModel.h"
#include "uVarModelTree.h"

TfrmValue* frmValue = nullptr;

// For "<a><b>x</b></a>" the lines are "<a>", "  <b>x", "  </b>" and "</a>": text after a tag stays
// on the line of that tag. An empty text gives no lines.
QStringList OneTagPerLine(const QString& Text) {
  QStringList lines;
  int level = 0;
  const auto add = [&lines, &level](const QString& piece) {
    if (piece.startsWith(QLatin1String("</"))) {
      // The floor of 0 keeps the indent from going negative when closing tags outnumber opening
      // ones.
      level = qMax(0, level - 1);
      lines << QString(2 * level, QLatin1Char(' ')) + piece;
    } else if (piece.startsWith(QLatin1Char('<'))) {
      lines << QString(2 * level, QLatin1Char(' ')) + piece;
      ++level;
    } else {
      lines << piece;  // the text before the first tag
    }
  };
  // The search starts at 1, so a "<" at position 0 opens the first piece instead of cutting an
  // empty one before it.
  qsizetype start = 0;
  for (qsizetype at = Text.indexOf(QLatin1Char('<'), 1); at >= 0; at = Text.indexOf(QLatin1Char('<'), at + 1)) {
    add(Text.mid(start, at - start));
    start = at;
  }
  if (start < Text.size()) add(Text.mid(start));
  return lines;
}

TfrmValue::TfrmValue(QWidget* parent) : QDialog(parent) {
  setObjectName(QStringLiteral("frmValue"));
  setWindowTitle(QStringLiteral("Value"));
  setSizeGripEnabled(true);
  pgcValue = new QTabWidget(this);
  pgcValue->setObjectName(QStringLiteral("pgcValue"));
  memValue = new TMemo;
  memValue->setObjectName(QStringLiteral("memValue"));
  memValue->setLineWrapMode(QPlainTextEdit::NoWrap);
  memValue->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  memValue->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  memValue->installEventFilter(this);
  tvValue = new QTreeWidget;
  tvValue->setObjectName(QStringLiteral("tvValue"));
  tvValue->setHeaderHidden(true);
  pgcValue->addTab(memValue, QStringLiteral("Memo"));
  pgcValue->addTab(tvValue, QStringLiteral("Tree"));
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->addWidget(pgcValue);
  resize(500, 400);
}

void TfrmValue::UpdateValue(TData* Data) {
  // A null argument keeps the old item, so emptying the window takes SetData(nullptr) followed by
  // UpdateValue().
  if (Data) FData = Data;
  if (!FData) {
    setWindowTitle(QStringLiteral("No value"));
    memValue->clear();
    tvValue->clear();
    return;
  }
  if (const TVarModel* model = FData->VarModel()) {
    VarModelToTreeView(tvValue, model);
    memValue->SetLines(OneTagPerLine(FData->Value()));
  } else {
    tvValue->clear();
    memValue->setPlainText(FData->Value());
  }
  setWindowTitle(QStringLiteral("Value of ") + FData->Name());
}

bool TfrmValue::memValueKeyDown(int Key, Qt::KeyboardModifiers Modifiers) {
  if (Key != Qt::Key_A || !(Modifiers & Qt::ControlModifier)) return false;
  memValue->selectAll();
  return true;
}

bool TfrmValue::eventFilter(QObject* watched, QEvent* event) {
  if (watched == memValue && event->type() == QEvent::KeyPress) {
    const auto* key = static_cast<QKeyEvent*>(event);
    if (memValueKeyDown(key->key(), key->modifiers())) return true;
  }
  return QDialog::eventFilter(watched, event);
}
