#pragma once
// TMultiRadioGroupList: a grid of radio buttons with one row per item and one
// column per choice. Each row takes one choice (or none); a click-all row at
// the top sets one choice for every row at once.
#include <QColor>
#include <QFrame>
#include <QList>
#include <QStringList>

#include "QvControlEvents.h"

class QRadioButton;
class QScrollArea;

class TMultiRadioGroupList : public QFrame {
  Q_OBJECT

 public:
  explicit TMultiRadioGroupList(QWidget* parent = nullptr);

  // The rows: each row's text with its value, the chosen column (0-based, -1
  // for none). A row added without a value has value 0.
  QStringList Items() const { return FItems; }
  void SetItems(const QStringList& items);
  void AddItem(const QString& text, int value = 0);
  void ClearItems();
  int Count() const { return int(FItems.size()); }
  // The column captions.
  QStringList CheckList() const { return FCheckList; }
  void SetCheckList(const QStringList& captions) { FCheckList = captions; }

  // A row's value. Raise Exception "Index out of bounds (%d < 0)" or
  // "Index out of bounds (%d > %d)" (with Count - 1) for a bad row. Writing a
  // column of a drawn row selects its button, which stores the value and
  // raises OnRadioButtonClick as a click does; any other value shows the row
  // with nothing chosen.
  int Values(int Index) const;
  void SetValues(int Index, int Value);

  // The button last clicked or selected, or null.
  QRadioButton* CurrentRadioButton() const { return FCurrentRadioButton; }
  // The click-all row's colour (white when there is no row yet). Writing it
  // colours the existing row; a later Draw builds one in the parent's colour.
  QColor ClickAllPanelColor() const;
  void SetClickAllPanelColor(const QColor& color);

  // Rebuilds the control from Items, CheckList and the row values.
  void Draw();
  // Places the buttons for the current width: the row captions take the left
  // half, the columns share the rest.
  void DoResize();

  // The drawn parts (null when not drawn).
  QWidget* ClickAllPanel() const { return FClickAllPanel; }
  QRadioButton* ClickAllButton(int column) const;
  QRadioButton* RowButton(int row, int column) const;
  QWidget* RowPanel(int row) const;

  // Raised for every button clicked or selected, with the button as sender.
  TNotifyEvent OnRadioButtonClick;
  // Mouse presses and releases on every row, the click-all row and every button.
  TMouseEvent OnMyMouseDown;
  TMouseEvent OnMyMouseUp;

 protected:
  void resizeEvent(QResizeEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void CheckIndex(int Index) const;
  QRadioButton* NewButton(QWidget* parent, const QString& caption, int column);
  void RadioButtonClick(QRadioButton* button);
  void SelectButton(QRadioButton* button);
  void ClearRow(int row);
  void ClickAllClick(int column);

  QStringList FItems;
  QList<int> FValues;
  QStringList FCheckList;
  // Row after row, one button per column: button number = row * columns + column.
  QList<QRadioButton*> FRowButtons;
  QList<QRadioButton*> FClickAllButtons;
  QList<QWidget*> FRowPanels;
  QWidget* FClickAllPanel = nullptr;
  QScrollArea* FScrollBox = nullptr;
  QRadioButton* FCurrentRadioButton = nullptr;
  int FDrawnColumns = 0;
};
