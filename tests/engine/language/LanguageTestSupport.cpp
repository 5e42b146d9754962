/*
 * Turns model text into parser results that tests can compare as plain strings. Statements are
 * wrapped into a one-node model and parsed, and the statement list found in the tree is written
 * out by a recursive walk. A separate helper loads model files from disk as line lists, in name
 * order.
 */
#include "LanguageTestSupport.h"

#include <QDir>
#include <QFile>
#include <gtest/gtest.h>

#include "TestSupport.h"

namespace langtest {

QString Shape(const TSourceTreeNode* node) {
  if (!node) return QStringLiteral("nil");
  QString text = node->AText();
  if (node->Count() > 0) {
    QStringList children;
    for (const TSourceTreeNode* child : node->ChildList()) children << Shape(child);
    text += QLatin1Char('[') + children.join(QLatin1Char(' ')) + QLatin1Char(']');
  }
  return text;
}

std::unique_ptr<TQvParser> Parsed(const QStringList& lines) {
  auto parser = std::make_unique<TQvParser>();
  parser->Input() = lines;
  parser->Parse();
  return parser;
}

QString InNode(const QString& statements) {
  return QStringLiteral("model m; graph g; begin node n; begin %1 end; end.").arg(statements);
}

QString StatementsShape(const QString& statements) {
  auto parser = Parsed({InNode(statements)});
  EXPECT_EQ(parser->Errors(), QStringList()) << statements.toStdString();
  return Shape(TQvParser::FindPath(parser->ParseNodeList()->RootNode(), {snStatements}));
}

QList<QPair<QString, QStringList>> ModelFixtures() {
  QList<QPair<QString, QStringList>> models;
  const QDir dir(testsupport::FixturePath(QStringLiteral("engine/models")));
  for (const QString& name : dir.entryList({QStringLiteral("*.txt")}, QDir::Files, QDir::Name)) {
    QFile file(dir.filePath(name));
    // A file that cannot be opened is left out without failing the test.
    if (!file.open(QIODevice::ReadOnly)) continue;
    QString text = QString::fromUtf8(file.readAll());
    text.remove(QLatin1Char('\r'));
    // Only one closing line feed goes: "a\nb\n" gives two lines, not three with an empty last one.
    if (text.endsWith(QLatin1Char('\n'))) text.chop(1);
    models.append({name, text.split(QLatin1Char('\n'))});
  }
  return models;
}

}  // namespace langtest
