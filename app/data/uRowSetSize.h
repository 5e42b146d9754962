#pragma once
// How many rows a set has, as far as it matters, for choosing where a
// statement starts: the index statistics are those of the empty tables, so
// the server cannot tell. Each set is given as the "FROM ... WHERE ..." of a
// query; with an "ORDER BY" on the indexed column the server walks the
// index only as far as it counts, instead of marking every row of the value
// first.
#include <QString>

class TFbBaseDatabase;

// The rows of the set, counted up to Cap.
int CountRowsUpTo(TFbBaseDatabase& Database, const QString& FromWhere, int Cap);

enum class TSmallerRowSet {
  First,     // the first set has fewer rows
  Second,    // the second has no more rows than the first, or under a thousand
  BothLarge  // both have some ten thousand rows or more
};

// The rows are counted a thousand and then some ten thousand at a time, the
// second set first and the first only as far as the second went, so the
// count reads no more than about twice the smaller set and never more than
// some twenty thousand rows. A second set of under a thousand rows is read
// whole at little cost whatever the first: the first is not counted then.
TSmallerRowSet SmallerRowSet(TFbBaseDatabase& Database, const QString& First, const QString& Second);
