#pragma once
// Which of two row sets is smaller, for choosing where a statement over both
// starts: the index statistics are those of the empty tables, so the server
// cannot tell.
#include <QString>

class TFbBaseDatabase;

enum class TSmallerRowSet {
  First,     // the first set has fewer rows
  Second,    // the second has no more rows than the first
  BothLarge  // both have some ten thousand rows or more
};

// Each set is given as the "FROM ... WHERE ..." of a query. The rows are
// counted a few thousand at a time, the second set first and the first only
// as far as the second went, so the count reads no more than about twice
// the smaller set and never more than some twenty thousand rows.
TSmallerRowSet SmallerRowSet(TFbBaseDatabase& Database, const QString& First, const QString& Second);
