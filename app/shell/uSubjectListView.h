#pragma once
// The report-style list that shows subjects: a caption per row and numbered
// sub-items (sub-item n stands in column n + 1), an icon per row and a font
// colour chosen by the owner. The rows live in a plain vector behind a table
// model, so tens of thousands of rows fill and sort without one widget item
// per cell.
#include <QAbstractTableModel>
#include <QColor>
#include <QIcon>
#include <QStringList>
#include <QTreeView>
#include <functional>
#include <vector>

struct TListRow {
  QString Caption;
  // Sub-item n is column n + 1; missing sub-items read as empty.
  QStringList SubItems;
  int ImageIndex = -1;
  // A number the owner hangs on the row (the open-subjects strip keeps the
  // subject id here).
  int StateIndex = -1;

  // Sub-item n, or the empty text when the row has fewer.
  QString SubItem(int n) const { return n >= 0 && n < SubItems.size() ? SubItems.at(n) : QString(); }
};

class TListRowModel : public QAbstractTableModel {
  Q_OBJECT

 public:
  using QAbstractTableModel::QAbstractTableModel;

  int rowCount(const QModelIndex& parent = QModelIndex()) const override;
  int columnCount(const QModelIndex& parent = QModelIndex()) const override;
  QVariant data(const QModelIndex& index, int role) const override;
  QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

  void SetCaptions(const QStringList& captions);
  const QStringList& Captions() const { return FCaptions; }
  void SetCaption(int column, const QString& caption);

  const std::vector<TListRow>& Rows() const { return FRows; }
  // Replaces every row at once (one model reset).
  // MadeOrder, when given, holds for each row the position it was made at
  // (before sorting); the rows are freed in that order when replaced.
  void SetRows(std::vector<TListRow> rows, std::vector<int> MadeOrder = {});
  void Clear() { SetRows({}); }

  std::function<QIcon(int imageIndex)> Image;
  std::function<QColor(const TListRow& row)> RowColor;

 private:
  QStringList FCaptions;
  std::vector<TListRow> FRows;
  std::vector<int> FMadeOrder;
};

class TSubjectListView : public QTreeView {
  Q_OBJECT

 public:
  // How the rows are ordered after each fill: not at all, by caption text
  // (case ignored) or by the owner's compare function.
  enum TSortType { stNone, stText, stData };
  using TCompare = std::function<int(const TListRow&, const TListRow&)>;

  // Rows in the order a list shows them; MadeOrder, when not empty, holds
  // for each row the position it was made at.
  struct TOrderedRows {
    std::vector<TListRow> Rows;
    std::vector<int> MadeOrder;
  };
  // Orders the rows as a list of the sort type does with the compare
  // (stData). Touches no widget, so it may run on any thread.
  static TOrderedRows OrderRows(std::vector<TListRow> rows, TSortType SortType, const TCompare& Compare);

  explicit TSubjectListView(QWidget* parent = nullptr);

  // One column per caption with its width (0 or less hides the column).
  void SetColumns(const QStringList& captions, const QList<int>& widths);
  int ColumnCount() const { return FModel->columnCount(); }
  QString ColumnCaption(int column) const;
  void SetColumnCaption(int column, const QString& caption);
  // The width in pixels; 0 while the column is hidden.
  int ColumnWidth(int column) const;
  // A width of 0 or less hides the column, anything else shows it that wide.
  void SetColumnWidth(int column, int width);

  int Count() const { return int(FModel->Rows().size()); }
  const TListRow& Item(int row) const { return FModel->Rows().at(size_t(row)); }
  const std::vector<TListRow>& Rows() const { return FModel->Rows(); }
  void Clear();
  // Puts the rows in (after the existing ones unless Clear was called) and
  // orders them by the sort type.
  void AddRows(std::vector<TListRow> rows);
  void SetRows(std::vector<TListRow> rows);
  // Replaces every row by rows that OrderRows ordered as this list orders.
  void SetOrderedRows(TOrderedRows rows);
  // Orders the rows again (keeping the selected one selected).
  void Sort();

  // The selected row, or -1.
  int Selected() const;
  void SetSelected(int row);
  void ClearSelection();
  // The top of a row in the viewport, in pixels.
  int ItemTop(int row) const;
  // Scrolls by the given number of pixels (positive is down).
  void ScrollBy(int dy);
  int ClientHeight() const;

  TSortType SortType() const { return FSortType; }
  void SetSortType(TSortType value) { FSortType = value; }
  // Compares two rows for stData: below 0 when the first goes first.
  TCompare OnCompare;

  void SetImages(std::function<QIcon(int)> image) { FModel->Image = std::move(image); }
  void SetRowColor(std::function<QColor(const TListRow&)> color) { FModel->RowColor = std::move(color); }
  TListRowModel* Model() const { return FModel; }

 signals:
  void ColumnClick(int column);
  void ItemDoubleClicked(int row);
  void ReturnPressed();

 protected:
  void keyPressEvent(QKeyEvent* event) override;

 private:
  void SortRows(std::vector<TListRow>& rows) const;

  TListRowModel* FModel;
  TSortType FSortType = stNone;
};

// Filling a list of 100,000 subjects frees and allocates over a million small
// blocks; by default the C library hands the freed top of the heap back to
// the system after each fill and faults it in again for the next one, and
// maps every block of a few megabytes afresh. Keeping up to 64 MB free in
// the process makes a refill a fifth faster; the peak stays the same. All
// threads share that one heap, so a list made in the background leaves no
// heap of its own behind. Called once at start, before any thread exists.
void KeepHeapForLongLists();
