// An interview screen whose list box takes its choices from a column of a
// 5,000-row dataset: the time from the generator's Run to the filled list,
// with the dataset text parsed afresh (as on the first screen that reads it)
// and with the parsed dataset already cached by its item.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QCoreApplication>
#include <QListWidget>
#include <QScrollArea>

#include "dmInterfacesUserInput.h"
#include "uDataCase.h"
#include "uInterface.h"
#include "uLog.h"

namespace {

constexpr int kRows = 5000;

QString SourceText() {
  QString text = QStringLiteral("<dataset name=\"adressen\">");
  for (int r = 0; r < kRows; ++r)
    text += QStringLiteral("<graph iteration=\"%1\" name=\"adres\" tuplestatus=\"normal\" visibility=\"visible\">"
                           "<node name=\"regel\"><data name=\"straat\">Straat %1</data><data name=\"plaats\">Plaats "
                           "%2</data></node></graph>")
                .arg(r)
                .arg(r % 97);
  return text + QStringLiteral("</dataset>");
}

// A case with the source item and the item answered by the list box, and
// the group that shows it.
struct TScreen {
  TScreen() : Source(SourceText()) {
    TGraph* graph = Case.AddGraph();
    graph->SetName(QStringLiteral("aanvraag"));
    TNode* node = graph->AddNode();
    node->SetName(QStringLiteral("persoon"));
    Case.AddNode(node);
    Case.SetCurrentGraph(graph);
    graph->SetCurrentNode(node);
    Bron = AddItem(node, QStringLiteral("bron"), 1);
    Keuze = AddItem(node, QStringLiteral("keuze"), 2);
    Group.SetNode(node);
    Group.SetIsCurrentGroup(true);
    Face.SetInterfaceComp(QStringLiteral("listbox"));
    Face.SetIndex(1);
    Face.SetData(Keuze);
    Face.SetHeight(300);
    Face.SetWidth(300);
    Face.SetBron(QStringLiteral("aanvraag.persoon.bron"));
    Face.SetElements(QStringLiteral("regel.straat"));
    Screen.resize(640, 480);
    Generator = TInterfaceTypeGenerator::Create<TInterfaceListInput>(&Screen);
    Generator->SetDataCase(&Case);
  }
  TData* AddItem(TNode* node, const QString& name, int index) {
    TData* data = node->AddData();
    data->SetName(name);
    data->SetIndex(index);
    data->SetStatus(dsInferred);
    auto description = std::make_shared<TDataDescription>();
    description->SetBaseType(dtGraph);
    data->SetDescription(description);
    Case.AddData(data);
    return data;
  }
  // Run until the list is filled; the number of choices.
  int Show() {
    Generator->LoadInterfaceData(&Face);
    Generator->Run(&Group);
    auto* list = static_cast<QListWidget*>(FindInterviewControl(&Screen, 1));
    return list ? list->count() : -1;
  }
  void Clear() {
    Generator->ClearOutput();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  }

  QString Source;
  QScrollArea Screen;
  TDataCase Case;
  TGroup Group;
  TUIInterface Face;
  TData* Bron;
  TData* Keuze;
  TGeneratorPtr<TInterfaceListInput> Generator;
};

void Run(benchmark::State& state, bool Cached) {
  GlobalLog->SetLogToFile(false);
  GlobalLog->SetLogTypes({});
  TScreen screen;
  screen.Bron->SetValue(screen.Source);
  int choices = 0;
  for (auto _ : state) {
    state.PauseTiming();
    if (!Cached) {
      // A different text drops the parsed dataset the item keeps.
      screen.Bron->SetValue(QString());
      screen.Bron->SetValue(screen.Source);
    }
    state.ResumeTiming();
    choices = screen.Show();
    state.PauseTiming();
    screen.Clear();
    state.ResumeTiming();
  }
  if (choices != kRows) state.SkipWithError("the list does not hold every row");
  state.counters["choices"] = choices;
}

void BM_ListFromDatasetParsed(benchmark::State& state) { Run(state, false); }
void BM_ListFromDatasetCached(benchmark::State& state) { Run(state, true); }
BENCHMARK(BM_ListFromDatasetParsed)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ListFromDatasetCached)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
