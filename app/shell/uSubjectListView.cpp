#include "uSubjectListView.h"

#include <QHeaderView>
#include <QKeyEvent>
#include <QScrollBar>
#include <algorithm>
#include <string_view>

#include <malloc.h>

int TListRowModel::rowCount(const QModelIndex& parent) const {
  return parent.isValid() ? 0 : int(FRows.size());
}

int TListRowModel::columnCount(const QModelIndex& parent) const {
  return parent.isValid() ? 0 : int(FCaptions.size());
}

QVariant TListRowModel::data(const QModelIndex& index, int role) const {
  if (!index.isValid() || index.row() >= int(FRows.size())) return QVariant();
  const TListRow& row = FRows[size_t(index.row())];
  switch (role) {
    case Qt::DisplayRole:
      return index.column() == 0 ? row.Caption : row.SubItem(index.column() - 1);
    case Qt::DecorationRole:
      if (index.column() == 0 && row.ImageIndex >= 0 && Image) return Image(row.ImageIndex);
      return QVariant();
    case Qt::ForegroundRole:
      if (RowColor) return RowColor(row);
      return QVariant();
    default:
      return QVariant();
  }
}

QVariant TListRowModel::headerData(int section, Qt::Orientation orientation, int role) const {
  if (orientation == Qt::Horizontal && role == Qt::DisplayRole && section >= 0 && section < FCaptions.size())
    return FCaptions.at(section);
  return QVariant();
}

void TListRowModel::SetCaptions(const QStringList& captions) {
  beginResetModel();
  FCaptions = captions;
  endResetModel();
}

void TListRowModel::SetCaption(int column, const QString& caption) {
  if (column < 0 || column >= FCaptions.size() || FCaptions.at(column) == caption) return;
  FCaptions[column] = caption;
  emit headerDataChanged(Qt::Horizontal, column, column);
}

void TListRowModel::SetRows(std::vector<TListRow> rows, std::vector<int> MadeOrder) {
  beginResetModel();
  std::vector<TListRow> old = std::exchange(FRows, std::move(rows));
  std::vector<int> made = std::exchange(FMadeOrder, std::move(MadeOrder));
  endResetModel();
  // A sorted list's texts lie in the heap in the order they were made:
  // freeing them in that order walks the heap forwards instead of jumping
  // through it, which on a long list costs less than the rest of the fill.
  if (made.size() == old.size()) {
    std::vector<int> at(made.size());
    for (size_t p = 0; p < made.size(); ++p) at[size_t(made[p])] = int(p);
    for (const int p : at) TListRow gone = std::move(old[size_t(p)]);
  }
}

TSubjectListView::TSubjectListView(QWidget* parent) : QTreeView(parent), FModel(new TListRowModel(this)) {
  setModel(FModel);
  setRootIsDecorated(false);
  setItemsExpandable(false);
  setUniformRowHeights(true);
  setAllColumnsShowFocus(true);
  setSelectionBehavior(QAbstractItemView::SelectRows);
  setSelectionMode(QAbstractItemView::SingleSelection);
  setEditTriggers(QAbstractItemView::NoEditTriggers);
  setIconSize(QSize(16, 16));
  header()->setStretchLastSection(false);
  header()->setSectionsClickable(true);
  header()->setSectionsMovable(false);
  connect(header(), &QHeaderView::sectionClicked, this, &TSubjectListView::ColumnClick);
  connect(this, &QAbstractItemView::doubleClicked, this,
          [this](const QModelIndex& index) { emit ItemDoubleClicked(index.row()); });
}

void TSubjectListView::SetColumns(const QStringList& captions, const QList<int>& widths) {
  FModel->SetCaptions(captions);
  for (int i = 0; i < captions.size(); ++i) SetColumnWidth(i, i < widths.size() ? widths.at(i) : 100);
}

QString TSubjectListView::ColumnCaption(int column) const {
  return column >= 0 && column < FModel->Captions().size() ? FModel->Captions().at(column) : QString();
}

void TSubjectListView::SetColumnCaption(int column, const QString& caption) { FModel->SetCaption(column, caption); }

int TSubjectListView::ColumnWidth(int column) const {
  if (column < 0 || column >= ColumnCount() || isColumnHidden(column)) return 0;
  return header()->sectionSize(column);
}

void TSubjectListView::SetColumnWidth(int column, int width) {
  if (column < 0 || column >= ColumnCount()) return;
  // The hidden carriers of the original were one pixel wide; here they are
  // simply hidden.
  if (width <= 1) {
    setColumnHidden(column, true);
    return;
  }
  setColumnHidden(column, false);
  header()->resizeSection(column, width);
}

void TSubjectListView::Clear() { FModel->Clear(); }

void TSubjectListView::AddRows(std::vector<TListRow> rows) {
  std::vector<TListRow> all;
  if (FModel->Rows().empty()) {
    all = std::move(rows);
  } else {
    all = FModel->Rows();
    all.insert(all.end(), std::make_move_iterator(rows.begin()), std::make_move_iterator(rows.end()));
  }
  SortRows(all);
  FModel->SetRows(std::move(all));
}

namespace {

// The rows' positions ordered by caption without regard to case, equal
// captions in their present order: the order of a stable sort with
// QString::compare(..., Qt::CaseInsensitive), which folds the case of each
// UTF-16 unit and compares the results. Each caption is folded once here,
// into one buffer for all rows, and the positions are sorted on the folded
// texts, which compare plainly. A caption with a surrogate pair (folded by
// the pair) keeps the original comparison.
std::vector<int> CaptionOrder(const std::vector<TListRow>& Rows) {
  // The first folded units of a caption stand packed in Head, most
  // significant first and padded with zeros, so that most comparisons are
  // one comparison of two numbers: when the heads differ they order the
  // captions as the units would (a caption that ends early is a beginning
  // of the other, and goes first); when they are equal the texts decide.
  // Narrow: the head's units all fit in a byte, eight to a head; otherwise
  // it holds four units.
  struct TKey {
    quint64 Head = 0;
    int Row = 0;
    bool Narrow = true;
    bool Plain = true;
  };
  qsizetype total = 0;
  for (const TListRow& row : Rows) total += row.Caption.size();
  std::vector<char16_t> folded(size_t(total) + 1);
  std::vector<qsizetype> start(Rows.size() + 1);
  std::vector<TKey> keys(Rows.size());
  qsizetype at = 0;
  for (size_t i = 0; i < Rows.size(); ++i) {
    const QString& caption = Rows[i].Caption;
    TKey& key = keys[i];
    key.Row = int(i);
    start[i] = at;
    const QChar* in = caption.constData();
    for (qsizetype c = 0; c < caption.size(); ++c) {
      const char16_t unit = in[c].unicode();
      if (QChar::isSurrogate(unit)) {
        key.Plain = false;
        break;
      }
      const char32_t f = unit < 0x80 ? char32_t(unit >= u'A' && unit <= u'Z' ? unit + 32 : unit)
                                     : QChar::toCaseFolded(char32_t(unit));
      if (f > 0xFFFF) {
        key.Plain = false;
        break;
      }
      folded[size_t(at + c)] = char16_t(f);
    }
    if (key.Plain) {
      at += caption.size();
      const qsizetype length = at - start[i];
      const char16_t* text = folded.data() + start[i];
      for (int u = 0; u < 8 && u < length; ++u) key.Narrow = key.Narrow && text[u] < 0x100;
      const int units = key.Narrow ? 8 : 4;
      const int bits = key.Narrow ? 8 : 16;
      for (int u = 0; u < units; ++u) key.Head = (key.Head << bits) | (u < length ? text[u] : 0u);
    }
  }
  start[Rows.size()] = at;
  auto text = [&](const TKey& key) {
    const size_t row = size_t(key.Row);
    return std::u16string_view(folded.data() + start[row], size_t(start[row + 1] - start[row]));
  };
  std::stable_sort(keys.begin(), keys.end(), [&](const TKey& a, const TKey& b) {
    if (a.Plain && b.Plain) {
      if (a.Narrow == b.Narrow && a.Head != b.Head) return a.Head < b.Head;
      return text(a) < text(b);
    }
    return QString::compare(Rows[size_t(a.Row)].Caption, Rows[size_t(b.Row)].Caption, Qt::CaseInsensitive) < 0;
  });
  std::vector<int> order(Rows.size());
  for (size_t i = 0; i < order.size(); ++i) order[i] = keys[i].Row;
  return order;
}

// The rows in the order of positions.
std::vector<TListRow> Reordered(std::vector<TListRow>& Rows, const std::vector<int>& Order) {
  std::vector<TListRow> result;
  result.reserve(Rows.size());
  for (const int i : Order) result.push_back(std::move(Rows[size_t(i)]));
  return result;
}

}  // namespace

TSubjectListView::TOrderedRows TSubjectListView::OrderRows(std::vector<TListRow> rows, TSortType SortType,
                                                          const TCompare& Compare) {
  TOrderedRows result;
  if (SortType == stText) {
    result.MadeOrder = CaptionOrder(rows);
    result.Rows = Reordered(rows, result.MadeOrder);
    return result;
  }
  if (SortType == stData && Compare) {
    // The compare is no strict ordering for texts that begin one another,
    // so only a stable sort is safe with it.
    std::stable_sort(rows.begin(), rows.end(),
                     [&Compare](const TListRow& a, const TListRow& b) { return Compare(a, b) < 0; });
  }
  result.Rows = std::move(rows);
  return result;
}

void TSubjectListView::SetRows(std::vector<TListRow> rows) {
  SetOrderedRows(OrderRows(std::move(rows), FSortType, OnCompare));
}

void TSubjectListView::SetOrderedRows(TOrderedRows rows) {
  FModel->SetRows(std::move(rows.Rows), std::move(rows.MadeOrder));
}

void TSubjectListView::SortRows(std::vector<TListRow>& rows) const {
  rows = OrderRows(std::move(rows), FSortType, OnCompare).Rows;
}

void TSubjectListView::Sort() {
  const int selected = Selected();
  const std::vector<TListRow>& old = FModel->Rows();
  std::vector<int> order(old.size());
  for (size_t i = 0; i < order.size(); ++i) order[i] = int(i);
  if (FSortType == stText) {
    order = CaptionOrder(old);
  } else if (FSortType == stData && OnCompare) {
    std::stable_sort(order.begin(), order.end(),
                     [this, &old](int a, int b) { return OnCompare(old[size_t(a)], old[size_t(b)]) < 0; });
  }
  std::vector<TListRow> rows;
  rows.reserve(order.size());
  int newSelected = -1;
  for (size_t i = 0; i < order.size(); ++i) {
    if (order[i] == selected) newSelected = int(i);
    rows.push_back(old[size_t(order[i])]);
  }
  FModel->SetRows(std::move(rows));
  SetSelected(newSelected);
}

int TSubjectListView::Selected() const {
  const QModelIndexList rows = selectionModel() ? selectionModel()->selectedRows() : QModelIndexList();
  return rows.isEmpty() ? -1 : rows.first().row();
}

void TSubjectListView::SetSelected(int row) {
  if (row < 0 || row >= Count()) {
    ClearSelection();
    return;
  }
  const QModelIndex index = FModel->index(row, 0);
  selectionModel()->setCurrentIndex(index, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
}

void TSubjectListView::ClearSelection() {
  if (selectionModel()) selectionModel()->clearSelection();
}

int TSubjectListView::ItemTop(int row) const {
  if (row < 0 || row >= Count()) return 0;
  return visualRect(FModel->index(row, 0)).top();
}

void TSubjectListView::ScrollBy(int dy) {
  // The scroll bar counts rows (per-item scrolling) or pixels.
  QScrollBar* bar = verticalScrollBar();
  if (verticalScrollMode() == QAbstractItemView::ScrollPerItem) {
    const int height = Count() > 0 ? std::max(1, rowHeight(FModel->index(0, 0))) : 1;
    bar->setValue(bar->value() + dy / height);
  } else {
    bar->setValue(bar->value() + dy);
  }
}

int TSubjectListView::ClientHeight() const { return viewport()->height(); }

void TSubjectListView::keyPressEvent(QKeyEvent* event) {
  if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
    emit ReturnPressed();
    event->accept();
    return;
  }
  QTreeView::keyPressEvent(event);
}

void KeepHeapForLongLists() {
  constexpr int kKeepFree = 64 * 1024 * 1024;
  // Blocks below the largest the C library would map by itself come from the
  // heap; setting the trim threshold alone would fix the map threshold low.
  constexpr int kMapFrom = 32 * 1024 * 1024;
  mallopt(M_TRIM_THRESHOLD, kKeepFree);
  mallopt(M_MMAP_THRESHOLD, kMapFrom);
  // One heap for every thread: the first list after the login is made by a
  // worker, and in a heap of its own its memory would stay behind when the
  // window frees it, while the next list grew the main heap afresh (a
  // first click twice as slow as a later one, and 70 MB more for good). The
  // threads seldom allocate at the same moment.
  mallopt(M_ARENA_MAX, 1);
}
