/*
 * Builds a case of one graph and one node, with the current group on that node, and drives control
 * generators on it. A test adds an item with AddItem, binds it to an interface with Face and
 * passes that to Show, Check or Take, which all set the case and load the interface before they
 * call the generator. The fixture keeps the interfaces and descriptions until the test ends, so
 * the pointers from Face stay valid that long. The log is quieted once, before the first test.
 */
#include "UiTestSupport.h"

#include <QCoreApplication>
#include <QEvent>

#include "uLog.h"

namespace uitest {

namespace {

// The program's log, kept in memory and quiet for the test run.
class TQuietLog : public ::testing::Environment {
 public:
  void SetUp() override {
    FreeGlobalLog();
    GlobalLog->SetLogToFile(false);
    GlobalLog->SetLogTypes({});
  }
};
// The constant is there for its initializer, which registers the environment before main starts
// the tests. GoogleTest takes ownership, so it must not be deleted here.
const auto* const kLogEnvironment = ::testing::AddGlobalTestEnvironment(new TQuietLog);

}  // namespace

TScreenTest::TScreenTest() {
  Screen.resize(640, 480);
  Screen.setWidgetResizable(true);
  Graph = casebuild::AddGraph(Case, QStringLiteral("aanvraag"), 0, 4);
  Node = casebuild::AddNode(Case, Graph, QStringLiteral("persoon"), 1, 5);
  Case.SetCurrentGraph(Graph);
  Graph->SetCurrentNode(Node);
  Group.SetName(QStringLiteral("Persoon"));
  Group.SetNode(Node);
  Group.SetGraph(Graph);
  Group.SetIsCurrentGroup(true);
}

TScreenTest::~TScreenTest() {
  // Runs before the members are destroyed, so the generators and the controls waiting for deletion
  // go while Screen and Case still exist.
  Registry.Clear();
  FlushDeletes();
}

TData* TScreenTest::AddItem(const QString& Name, const QString& Value, TDataType Type, TDataStatus Status) {
  TData* data = casebuild::AddData(Case, Node, Name, NextDataIndex++, Value, Status);
  // The edited value starts equal to the value, so a new item does not look changed by the user.
  data->SetEditedValue(Value);
  auto description = std::make_shared<TDataDescription>();
  description->SetName(Name);
  description->SetBaseType(Type);
  data->SetDescription(description);
  Descriptions.push_back(description);
  return data;
}

TUIInterface* TScreenTest::Face(const QString& Component, TData* Data, int Index, int Iteration) {
  auto face = std::make_unique<TUIInterface>();
  face->SetInterfaceType(itWin32);
  face->SetInterfaceComp(Component);
  face->SetIndex(Index);
  face->SetName(Component + QString::number(Index));
  face->SetIteration(Iteration);
  face->SetData(Data);
  face->SetDataCase(&Case);
  // The vector holds pointers, so it can grow without moving an interface that a test already
  // uses.
  Faces.push_back(std::move(face));
  return Faces.back().get();
}

TInterfaceRequest TScreenTest::Show(TInterfaceTypeGenerator* Generator, TUIInterface* Face) {
  Generator->SetDataCase(&Case);
  Generator->LoadInterfaceData(Face);
  return Generator->Run(&Group);
}

QString TScreenTest::Check(TInterfaceTypeGenerator* Generator, TUIInterface* Face) {
  Generator->SetDataCase(&Case);
  Generator->LoadInterfaceData(Face);
  return Generator->CheckData();
}

void TScreenTest::Take(TInterfaceTypeGenerator* Generator, TUIInterface* Face) {
  Generator->SetDataCase(&Case);
  Generator->LoadInterfaceData(Face);
  Generator->SetData();
}

// Controls freed with deleteLater wait for an event loop, which a plain test does not run; this
// carries out the waiting deletions for all objects.
void FlushDeletes() { QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete); }

QString DatasetText(const QString& Name, const QString& RowName, const QString& NodeName, const QStringList& Fields,
                    const QList<QStringList>& Rows) {
  QString text = QStringLiteral("<dataset name=\"%1\">").arg(Name);
  for (int r = 0; r < Rows.size(); ++r) {
    // The number takes %1, and the call with two texts then fills %2 and %3 together.
    text += QStringLiteral("<graph iteration=\"%1\" name=\"%2\" tuplestatus=\"normal\" visibility=\"visible\">"
                           "<node name=\"%3\">")
                .arg(r)
                .arg(RowName, NodeName);
    // A row shorter than Fields gives empty texts for the rest, because value(f) returns a default
    // beyond the end. Values go in as they are, so a value may itself be dataset text.
    for (int f = 0; f < Fields.size(); ++f)
      text += QStringLiteral("<data name=\"%1\">%2</data>").arg(Fields.at(f), Rows.at(r).value(f));
    text += QStringLiteral("</node></graph>");
  }
  return text + QStringLiteral("</dataset>");
}

}  // namespace uitest
