// The subject list ordered by name gives the order of a stable sort that
// compares the captions with QString::compare without regard to case, for
// 1,000 and 30,000 rows of captions that differ in case, accents, letters
// whose case folds oddly (ß, the Turkish i's, final sigma), letters beyond
// the first plane, empty captions, captions that begin one another or
// share their first eight letters, and the character 0;
// equal captions keep their order, also when the list is sorted again.
#include <gtest/gtest.h>

#include <QRandomGenerator>
#include <algorithm>
#include <vector>

#include "uSubjectListView.h"

namespace {

const QStringList kParts = {QStringLiteral("Café"),     QStringLiteral("CAFE"),       QStringLiteral("cafe"),
                            QStringLiteral("Straße"),   QStringLiteral("STRASSE"),    QStringLiteral("İstanbul"),
                            QStringLiteral("ıstanbul"), QStringLiteral("Istanbul"),   QStringLiteral("ΣΟΦΙΑ"),
                            QStringLiteral("σοφιας"),   QStringLiteral("Ångström"),   QStringLiteral("ÅNGSTRÖM"),
                            QStringLiteral("µ"),        QStringLiteral("μ"),          QStringLiteral("\U00010400"),
                            QStringLiteral("\U00010428"), QStringLiteral("Zaak"),     QStringLiteral("zaak "),
                            QStringLiteral("Z"),        QStringLiteral("ǅ"),          QStringLiteral("ǆ"),
                            QStringLiteral("Ǆ"),        QStringLiteral(" "),          QStringLiteral("0"),
                            QStringLiteral("ﬁ"),        QStringLiteral("FI"),         QStringLiteral("K"),
                            QStringLiteral("k"),        QStringLiteral("Bedrijf 0001"), QStringLiteral("bedrijf 00010"),
                            QString(QChar(0)),          QStringLiteral("ÿ"),          QStringLiteral("Ā")};

std::vector<TListRow> Rows(int Count) {
  QRandomGenerator random(Count);
  std::vector<TListRow> rows;
  for (int i = 0; i < Count; ++i) {
    TListRow row;
    const int parts = int(random.bounded(4));
    for (int p = 0; p < parts; ++p) row.Caption += kParts.at(int(random.bounded(qsizetype(kParts.size()))));
    row.SubItems = {QString(), QString(), QString(), QString(), QString::number(i)};
    rows.push_back(row);
  }
  return rows;
}

QStringList Order(const std::vector<TListRow>& Rows) {
  QStringList order;
  for (const TListRow& row : Rows) order << row.SubItem(4);
  return order;
}

QStringList Expected(std::vector<TListRow> Rows) {
  std::stable_sort(Rows.begin(), Rows.end(), [](const TListRow& a, const TListRow& b) {
    return QString::compare(a.Caption, b.Caption, Qt::CaseInsensitive) < 0;
  });
  return Order(Rows);
}

}  // namespace

TEST(SubjectListOrder, ByNameAsACaseInsensitiveStableSortOf1000And30000Rows) {
  for (const int count : {1000, 30000}) {
    SCOPED_TRACE(count);
    const std::vector<TListRow> rows = Rows(count);
    const QStringList expected = Expected(rows);
    TSubjectListView list;
    list.SetSortType(TSubjectListView::stText);
    list.SetColumns({QStringLiteral("Naam")}, {100});
    list.SetRows(rows);
    EXPECT_EQ(Order(list.Rows()), expected);
    // Sorting the sorted list again changes nothing, and the rows added to
    // a list go into the same order.
    list.Sort();
    EXPECT_EQ(Order(list.Rows()), expected);
    list.Clear();
    list.AddRows(std::vector<TListRow>(rows.begin(), rows.begin() + count / 2));
    list.AddRows(std::vector<TListRow>(rows.begin() + count / 2, rows.end()));
    EXPECT_EQ(Order(list.Rows()), expected);
  }
}
