/*
 * Draws a table of radio buttons, one row per item and one column per entry of FCheckList, with a
 * top line whose buttons choose a column for all rows. FItems and FValues run in parallel and hold
 * the data; Draw builds the widgets from them, so added or cleared items show only after the next
 * Draw. FRowButtons holds the buttons row after row, and positions in it are converted with
 * FDrawnColumns. User clicks and SetValues with a drawn column both end in RadioButtonClick, which
 * stores the value and notifies the handler.
 */
#include "uMultiRadioGroupList.h"

#include <QLabel>
#include <QMouseEvent>
#include <QRadioButton>
#include <QScrollArea>
#include <QVBoxLayout>

#include "uExceptions.h"

namespace {
constexpr int ClickAllHeight = 18;
constexpr int RowHeight = 25;
constexpr int ClickAllButtonTop = 2;
constexpr int RowButtonTop = 4;
const char* const TagProperty = "Tag";
}  // namespace

TMultiRadioGroupList::TMultiRadioGroupList(QWidget* parent) : QFrame(parent) {
  setFrameShape(QFrame::StyledPanel);
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
}

void TMultiRadioGroupList::SetItems(const QStringList& items) {
  FItems = items;
  // The value is a column index, so new items start with the first column chosen, not with an
  // empty row.
  FValues = QList<int>(items.size(), 0);
}

void TMultiRadioGroupList::AddItem(const QString& text, int value) {
  FItems << text;
  FValues << value;
}

void TMultiRadioGroupList::ClearItems() {
  FItems.clear();
  FValues.clear();
}

void TMultiRadioGroupList::CheckIndex(int Index) const {
  if (Index < 0) throw Exception(QStringLiteral("Index out of bounds (%1 < 0)").arg(Index));
  // With a Count() of 3, index 3 raises "Index out of bounds (3 > 2)".
  if (Index >= Count())
    throw Exception(QStringLiteral("Index out of bounds (%1 > %2)").arg(Index).arg(Count() - 1));
}

int TMultiRadioGroupList::Values(int Index) const {
  CheckIndex(Index);
  return FValues.at(Index);
}

void TMultiRadioGroupList::SetValues(int Index, int Value) {
  CheckIndex(Index);
  FValues[Index] = Value;
  // Rows not drawn yet only store the value; Draw picks it up later.
  if (Index >= FRowPanels.size()) return;
  // A drawn column goes through SelectButton and so raises OnRadioButtonClick. Other values, such
  // as -1, stay stored as given, clear the row and raise nothing.
  if (Value >= 0 && Value < FDrawnColumns)
    SelectButton(RowButton(Index, Value));
  else
    ClearRow(Index);
}

QColor TMultiRadioGroupList::ClickAllPanelColor() const {
  return FClickAllPanel ? FClickAllPanel->palette().color(QPalette::Window) : QColor(Qt::white);
}

void TMultiRadioGroupList::SetClickAllPanelColor(const QColor& color) {
  // The colour belongs to the current panel: before the first Draw there is none to colour, and
  // each Draw replaces the panel, so the colour must be set again afterwards.
  if (!FClickAllPanel) return;
  QPalette pal = FClickAllPanel->palette();
  pal.setColor(QPalette::Window, color);
  FClickAllPanel->setPalette(pal);
  FClickAllPanel->setAutoFillBackground(true);
}

QRadioButton* TMultiRadioGroupList::ClickAllButton(int column) const {
  return column >= 0 && column < FClickAllButtons.size() ? FClickAllButtons.at(column) : nullptr;
}

QRadioButton* TMultiRadioGroupList::RowButton(int row, int column) const {
  // The column is checked on its own because one too large would land on a button of the next row.
  if (row < 0 || column < 0 || column >= FDrawnColumns) return nullptr;
  // With 3 columns, row 2 and column 1 give place 7.
  const int place = row * FDrawnColumns + column;
  return place < FRowButtons.size() ? FRowButtons.at(place) : nullptr;
}

QWidget* TMultiRadioGroupList::RowPanel(int row) const {
  return row >= 0 && row < FRowPanels.size() ? FRowPanels.at(row) : nullptr;
}

QRadioButton* TMultiRadioGroupList::NewButton(QWidget* parent, const QString& caption,
                                              int column) {
  auto* button = new QRadioButton(caption, parent);
  button->setProperty(TagProperty, column);
  button->installEventFilter(this);
  return button;
}

void TMultiRadioGroupList::Draw() {
  // The lists are emptied before the old widgets go, so lookups cannot return a button that is
  // waiting to be freed.
  FRowButtons.clear();
  FClickAllButtons.clear();
  FRowPanels.clear();
  FCurrentRadioButton = nullptr;
  // Draw may run from a handler of one of the old buttons: free them later.
  for (QWidget* old : {FClickAllPanel, static_cast<QWidget*>(FScrollBox)}) {
    if (!old) continue;
    // Until the deferred deletion runs, the old widgets must neither show nor take room in the
    // layout.
    old->hide();
    layout()->removeWidget(old);
    old->deleteLater();
  }
  // The column count is frozen here. Position arithmetic uses this copy, so changing FCheckList
  // before the next Draw does not shift the buttons already drawn.
  FDrawnColumns = int(FCheckList.size());

  FClickAllPanel = new QWidget(this);
  FClickAllPanel->setObjectName(QStringLiteral("pnlClickAll"));
  FClickAllPanel->setFixedHeight(ClickAllHeight);
  FClickAllPanel->installEventFilter(this);
  for (int column = 0; column < FDrawnColumns; ++column) {
    QRadioButton* button = NewButton(FClickAllPanel, FCheckList.at(column), column);
    connect(button, &QRadioButton::clicked, this, [this, column] { ClickAllClick(column); });
    FClickAllButtons << button;
  }

  FScrollBox = new QScrollArea(this);
  FScrollBox->setObjectName(QStringLiteral("sbxRows"));
  FScrollBox->setFrameShape(QFrame::NoFrame);
  FScrollBox->setWidgetResizable(true);
  FScrollBox->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  FScrollBox->viewport()->setAutoFillBackground(false);
  auto* host = new QWidget;
  host->setAutoFillBackground(false);
  auto* rows = new QVBoxLayout(host);
  rows->setContentsMargins(0, 0, 0, 0);
  rows->setSpacing(0);
  for (int row = 0; row < FItems.size(); ++row) {
    // Radio buttons with the same parent exclude each other, so a panel per row gives each row a
    // choice of its own.
    auto* panel = new QWidget(host);
    panel->setFixedHeight(RowHeight);
    panel->setProperty(TagProperty, row);
    panel->installEventFilter(this);
    auto* caption = new QLabel(QStringLiteral(" ") + FItems.at(row), panel);
    caption->setObjectName(QStringLiteral("lblCaption"));
    caption->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    // Mouse events over the caption fall through to the panel, whose filter then reports them with
    // the panel as sender.
    caption->setAttribute(Qt::WA_TransparentForMouseEvents);
    for (int column = 0; column < FDrawnColumns; ++column) {
      QRadioButton* button = NewButton(panel, QString(), column);
      // setChecked does not emit clicked, so drawing raises no handler. A value outside the
      // columns leaves the row without a choice.
      button->setChecked(column == FValues.at(row));
      connect(button, &QRadioButton::clicked, this, [this, button] { RadioButtonClick(button); });
      FRowButtons << button;
    }
    rows->addWidget(panel);
    FRowPanels << panel;
  }
  // The stretch takes the spare height, which keeps a few rows together at the top.
  rows->addStretch();
  FScrollBox->setWidget(host);

  layout()->addWidget(FClickAllPanel);
  layout()->addWidget(FScrollBox);
  DoResize();
}

void TMultiRadioGroupList::DoResize() {
  // This also prevents a division by zero before the first Draw and with an empty FCheckList.
  if (FDrawnColumns < 1) return;
  // Captions take the left half and the columns share the rest: at width 400 with 3 columns they
  // start at 200, 266 and 332, and the 2 pixels left over stay at the right.
  const int first = width() / 2;
  const int columnWidth = (width() - first) / FDrawnColumns;
  for (int place = 0; place < FRowButtons.size(); ++place) {
    QRadioButton* button = FRowButtons.at(place);
    const int column = place % FDrawnColumns;
    // Without a caption the button is only its indicator, so all of it is
    // clickable.
    const QSize size = button->sizeHint();
    button->setGeometry(first + column * columnWidth, RowButtonTop, size.width(),
                        qMin(size.height(), RowHeight - RowButtonTop));
  }
  for (int column = 0; column < FClickAllButtons.size(); ++column)
    FClickAllButtons.at(column)->setGeometry(first + column * columnWidth, ClickAllButtonTop,
                                             columnWidth, ClickAllHeight - ClickAllButtonTop);
  for (QWidget* panel : FRowPanels)
    if (auto* caption = panel->findChild<QLabel*>(QStringLiteral("lblCaption")))
      caption->setGeometry(0, 0, first, RowHeight);
}

void TMultiRadioGroupList::resizeEvent(QResizeEvent* event) {
  QFrame::resizeEvent(event);
  DoResize();
}

void TMultiRadioGroupList::RadioButtonClick(QRadioButton* button) {
  const int place = int(FRowButtons.indexOf(button));
  // A button from before the last Draw is no longer in the list, and its click is ignored.
  if (place < 0) return;
  // Reverses the arithmetic of RowButton: place 7 with 3 columns is row 2, column 1.
  const int row = place / FDrawnColumns;
  // FValues can be shorter than the drawn rows when items were cleared or replaced without a new
  // Draw.
  if (row < FValues.size()) FValues[row] = place % FDrawnColumns;
  // Set before the callback, so a handler already finds the clicked button here.
  FCurrentRadioButton = button;
  if (OnRadioButtonClick) OnRadioButtonClick(button);
}

void TMultiRadioGroupList::SelectButton(QRadioButton* button) {
  if (!button) return;
  button->setChecked(true);
  // setChecked emits no clicked signal, so the value is stored and the handler called from here,
  // even when the button was already checked.
  RadioButtonClick(button);
}

void TMultiRadioGroupList::ClearRow(int row) {
  // Radio buttons cannot be switched off one by one while they exclude each
  // other; a row with no choice must show none.
  for (int column = 0; column < FDrawnColumns; ++column) {
    QRadioButton* button = RowButton(row, column);
    if (!button) continue;
    button->setAutoExclusive(false);
    button->setChecked(false);
    button->setAutoExclusive(true);
  }
}

void TMultiRadioGroupList::ClickAllClick(int column) {
  // The handler runs once per row. It may call Draw, so the row count is read anew on each pass
  // and a missing button is skipped.
  for (int row = 0; row < FRowPanels.size(); ++row) SelectButton(RowButton(row, column));
}

bool TMultiRadioGroupList::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::MouseButtonPress && OnMyMouseDown)
    OnMyMouseDown(watched, static_cast<QMouseEvent*>(event));
  else if (event->type() == QEvent::MouseButtonRelease && OnMyMouseUp)
    OnMyMouseUp(watched, static_cast<QMouseEvent*>(event));
  // The callbacks only observe: the event still goes on to its widget, so a press on a button
  // works as usual.
  return QFrame::eventFilter(watched, event);
}
