#pragma once
// Helpers shared by the model-language tests.
#include <QString>
#include <QStringList>
#include <memory>

#include "uQvParser.h"
#include "uSourceTree.h"

#include <ostream>

// Readable QString values in test failures.
inline void PrintTo(const QString& text, std::ostream* os) { *os << '"' << text.toStdString() << '"'; }
inline void PrintTo(const QStringList& list, std::ostream* os) {
  *os << '{';
  for (const QString& text : list) *os << " \"" << text.toStdString() << '"';
  *os << " }";
}

namespace langtest {

// The tree below a node as text: a node's text, then its children in
// brackets ("identifier[x]").
QString Shape(const TSourceTreeNode* node);

// A parser that has parsed the given lines.
std::unique_ptr<TQvParser> Parsed(const QStringList& lines);

// The one-node model around a statement list.
QString InNode(const QString& statements);

// The shape of the statement list of the one-node model around statements.
QString StatementsShape(const QString& statements);

// The model sources under tests/engine/models (name, lines).
QList<QPair<QString, QStringList>> ModelFixtures();

}  // namespace langtest
