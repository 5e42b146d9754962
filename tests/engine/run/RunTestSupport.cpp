#include "RunTestSupport.h"

#include <gtest/gtest.h>

#include "uExpression.h"

namespace runtest {

namespace {

// The program's log, made single-threaded for the test run (see TLogCapture).
class TSingleThreadedLog : public ::testing::Environment {
 public:
  void SetUp() override {
    FreeGlobalLog();
    GlobalLog->SetLogToFile(false);
    GlobalLog->SetLogTypes({});
  }
};
const auto* const kLogEnvironment = ::testing::AddGlobalTestEnvironment(new TSingleThreadedLog);

}  // namespace

TLogCapture::TLogCapture(TLogTypes Types) {
  GlobalLog->SetLogTypes(Types);
  GlobalLog->SetMemo(this);
}

TLogCapture::~TLogCapture() {
  GlobalLog->SetMemo(nullptr);
  GlobalLog->SetLogTypes({});
}

bool TLogCapture::Contains(const QString& Text) const { return Count(Text) > 0; }

int TLogCapture::Count(const QString& Text) const {
  int count = 0;
  for (const QString& line : FLines)
    if (line.contains(Text)) ++count;
  return count;
}

std::unique_ptr<TQvParser> Parsed(const QString& Source) {
  auto parser = std::make_unique<TQvParser>();
  parser->Input() = Source.split(QLatin1Char('\n'));
  const bool ok = parser->Parse();
  EXPECT_TRUE(ok) << parser->Errors().join(QLatin1Char('\n')).toStdString();
  return parser;
}

QList<TSourceTreeNode*> AllNodes(TSourceTreeNodes* Tree) {
  QList<TSourceTreeNode*> nodes;
  QList<TSourceTreeNode*> stack{Tree->RootNode()};
  while (!stack.isEmpty()) {
    TSourceTreeNode* node = stack.takeLast();
    if (!node) continue;
    nodes.append(node);
    for (qsizetype i = node->ChildList().size() - 1; i >= 0; --i) stack.append(node->ChildList().at(i));
  }
  return nodes;
}

void SetVariableLeaves(TSourceTreeNodes* Tree, const QHash<QString, QString>& Names) {
  for (TSourceTreeNode* node : AllNodes(Tree)) {
    if (node->NodeType() != snVariable_access) continue;
    TSourceTreeNode* leaf = node;
    while (leaf->Count() > 0) leaf = leaf->GetItem(0);
    const auto it = Names.constFind(leaf->AText());
    if (it != Names.constEnd()) leaf->SetAText(*it);
  }
}

}  // namespace runtest
