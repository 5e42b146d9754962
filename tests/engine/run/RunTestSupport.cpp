/*
 * Builds a real engine for the run tests, feeds it scripted answers and turns its state into
 * strings and lists that expectations can compare. A fixture puts a compiled model in its
 * temporary folder, points Model at it and creates an engine whose generators share Script. Answer
 * fills that script, Start runs the engine on Model, and the readers then inspect the engine's
 * current data case. The free functions parse source, walk and edit the resulting tree, and read
 * or write whole files.
 */
#include "RunTestSupport.h"

#include <QFile>
#include <gtest/gtest.h>

#include "dmGroups.h"
#include "uDataCase.h"

#include "uExpression.h"
#include "uModelCompiler.h"

namespace runtest {

namespace {

// The program's log, made single-threaded for the whole test run.
class TSingleThreadedLog : public ::testing::Environment {
 public:
  void SetUp() override { testsupport::TLogCapture::MakeLogSingleThreaded(); }
};
// Registered during initialisation of the globals, so it is in place before the tests run.
// Googletest owns the environment object and deletes it.
const auto* const kLogEnvironment = ::testing::AddGlobalTestEnvironment(new TSingleThreadedLog);

}  // namespace

std::unique_ptr<TQvParser> Parsed(const QString& Source) {
  auto parser = std::make_unique<TQvParser>();
  parser->Input() = Source.split(QLatin1Char('\n'));
  const bool ok = parser->Parse();
  // A failed parse is a non-fatal failure: the parser is still returned, with whatever tree it
  // holds.
  EXPECT_TRUE(ok) << parser->Errors().join(QLatin1Char('\n')).toStdString();
  return parser;
}

QList<TSourceTreeNode*> AllNodes(TSourceTreeNodes* Tree) {
  QList<TSourceTreeNode*> nodes;
  QList<TSourceTreeNode*> stack{Tree->RootNode()};
  // Children are pushed last to first, so the first child is popped next: a root R with children A
  // (child a1) and B gives R, A, a1, B. A null root gives an empty list.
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
    // Only the chain of first children was followed, so a reference with several branches has just
    // its leftmost leaf looked up. Names absent from the hash keep their text.
    const auto it = Names.constFind(leaf->AText());
    if (it != Names.constEnd()) leaf->SetAText(*it);
  }
}

QByteArray FileBytes(const QString& FileName) {
  QFile file(FileName);
  return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
}

void WriteBytes(const QString& FileName, const QByteArray& Bytes) {
  QFile file(FileName);
  // A fatal assertion leaves only this function; the caller carries on unless it checks for the
  // failure.
  ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
  file.write(Bytes);
}

QString CompiledModel(const QString& Name) {
  return QStringLiteral(CALVANE_RUN_MODELS) + QLatin1Char('/') + Name + QStringLiteral(".mdl");
}

TEngineFixture::TEngineFixture(const QString& ModelName) : Script(std::make_shared<TScriptedAnswers>()) {
  // Working on a copy keeps whatever a run writes beside the model out of the shared fixture
  // folder.
  EXPECT_TRUE(QFile::copy(CompiledModel(ModelName), Dir.filePath(ModelName + QStringLiteral(".mdl"))))
      << ModelName.toStdString();
  Model.SetDirectory(Dir.path());
  Model.SetModelName(ModelName);
  Model.SetEnvironment(QStringLiteral("default"));
  Engine = NewEngine();
}

TEngineFixture::TEngineFixture(const QString& ModelName, const QStringList& Source, const QString& GroupsText)
    : Script(std::make_shared<TScriptedAnswers>()) {
  TModelCompiler compiler;
  const bool compiled = compiler.Compile(Source, GroupsText);
  EXPECT_TRUE(compiled) << compiler.Errors().join(QLatin1Char('\n')).toStdString();
  // After a failed compile no model file exists in the folder, yet construction goes on, so a
  // later Start has nothing to load.
  if (compiled) compiler.Save(Dir.filePath(ModelName + QStringLiteral(".mdl")));
  Model.SetDirectory(Dir.path());
  Model.SetModelName(ModelName);
  Model.SetEnvironment(QStringLiteral("default"));
  Engine = NewEngine();
}

// Destroys the engine while Script, Model and the folder still exist.
TEngineFixture::~TEngineFixture() { Engine.reset(); }

std::unique_ptr<TQvEngine> TEngineFixture::NewEngine() {
  auto engine = std::make_unique<TQvEngine>();
  RegisterScriptedGenerators(engine->InterfacesTypeGenerators(), Script);
  TQvEngine::AddMethods(engine->modEngine());
  // Saving is off for every new engine, so a test that needs a case file must switch it on again
  // after each NewEngine call.
  engine->SetSaveOnExit(false);
  return engine;
}

bool TEngineFixture::Start(const QString& CaseID, const QString& CasusFileName, bool Suspended,
                           bool IgnoreCasusIndexFile) {
  return Engine->Start(&Model, CaseID, CasusFileName, 96, Suspended, IgnoreCasusIndexFile);
}

void TEngineFixture::Answer(std::initializer_list<QPair<QString, QString>> Answers) {
  for (const auto& answer : Answers) Script->Add(answer.first, answer.second);
}

TData* TEngineFixture::Item(const QString& Qualified, int Iteration) const {
  TDataCase* dataCase = Engine->DataCase();
  if (!dataCase) return nullptr;
  QStringList parts = Qualified.split(QLatin1Char('.'));
  // Three parts name the graph first, as in "g.a.x"; with two, "a.x" matches in whichever graph of
  // that iteration has it first.
  const QString graphName = parts.size() == 3 ? parts.takeFirst() : QString();
  for (const auto& graph : dataCase->GraphList()) {
    if (graph->Iteration() != Iteration || (!graphName.isEmpty() && graph->Name() != graphName)) continue;
    TNode* node = graph->GetNodeByName(parts.value(0));
    if (TData* data = node ? node->GetDataByName(parts.value(1)) : nullptr) return data;
  }
  return nullptr;
}

QString TEngineFixture::Value(const QString& Qualified, int Iteration) const {
  TData* data = Item(Qualified, Iteration);
  return data ? data->Value() : QStringLiteral("<missing>");
}

QStringList TEngineFixture::JumpTexts() const {
  QStringList texts;
  if (TDataCase* dataCase = Engine->DataCase())
    for (const QString& text : dataCase->JumpList().Texts()) texts << text.trimmed();
  return texts;
}

QStringList TEngineFixture::PersistentTexts() const {
  QStringList texts;
  if (TDataCase* dataCase = Engine->DataCase())
    for (const QString& text : dataCase->JumpListPersistent().Texts()) texts << text.trimmed();
  return texts;
}

// Path entries without a mark or without a group are skipped.
QStringList TEngineFixture::Markers() const {
  QStringList names;
  if (TDataCase* dataCase = Engine->DataCase())
    for (const auto& item : dataCase->Pathlist())
      if (item->Mark() && item->Group()) names << item->Group()->Name();
  return names;
}

QString TEngineFixture::LastGroupName() const {
  return Engine->LastGroup() ? Engine->LastGroup()->Name() : QString();
}

}  // namespace runtest
