// "sort" of a 1,000-row dataset in random order (goal: under 300 ms), and an
// HTML template whose dataset loop runs over 5,000 rows of a case that holds
// 5,000 text fragments (goal: under one second).
#include <benchmark/benchmark.h>

#include <QRandomGenerator>

#include "uDataCase.h"
#include "uQvExternalMethods.h"
#include "uTextGenerator.h"
#include "uVarModel.h"

namespace {

// Rows "persoon" with node "p" holding naam, bedrag and nummer, in random
// order of both keys.
QString People(int Rows) {
  QRandomGenerator random(20260314);
  TVarModel model;
  for (int row = 0; row < Rows; ++row) {
    model.AddGraph(QStringLiteral("persoon"), tsNormal, -1, tvVisible);
    model.AddNode(QStringLiteral("p"));
    model.AddData(QStringLiteral("naam"), QStringLiteral("Jansen %1").arg(random.bounded(100000)));
    model.AddData(QStringLiteral("bedrag"), QStringLiteral("%1.%2").arg(random.bounded(1000000)).arg(random.bounded(100)));
    model.AddData(QStringLiteral("nummer"), QString::number(row));
  }
  return VarModelToText(&model);
}

void BM_Sort1000(benchmark::State& state, const char* Field) {
  state.counters["goal_ms"] = 300;
  TQvExternalMethods methods;
  AddBuiltInMethods(methods);
  TDataCase dataCase;
  TQvExternalMethod* sort = methods.Find(QStringLiteral("sort"), &dataCase);
  const QString dataset = People(1000);
  for (auto _ : state) {
    QString result;
    sort->Execute({QString::fromLatin1(Field), dataset}, result);  // arguments last first
    benchmark::DoNotOptimize(result.constData());
  }
}
BENCHMARK_CAPTURE(BM_Sort1000, on_texts, "naam")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Sort1000, on_numbers, "bedrag")->Unit(benchmark::kMillisecond);

void BM_HtmlDatasetLoop5000(benchmark::State& state) {
  state.counters["goal_ms"] = 1000;
  constexpr int kRows = 5000;
  TDataCase dataCase;
  TGraph* g = dataCase.AddGraph();
  g->SetName(QStringLiteral("g"));
  TNode* n = g->AddNode();
  n->SetName(QStringLiteral("n"));
  TData* personen = n->AddData();
  personen->SetName(QStringLiteral("personen"));
  personen->SetValue(People(kRows));
  personen->SetStatus(dsInferred);
  dataCase.SetCurrentGraph(g);
  g->SetCurrentNode(n);
  // One fragment per row, each recorded by a node of that iteration.
  TGraph* regels = dataCase.AddGraph();
  regels->SetName(QStringLiteral("regels"));
  for (int i = 0; i < kRows; ++i) {
    TNode* node = regels->AddNode();
    node->SetIteration(i);
    dataCase.AddToPathList(node, QStringLiteral("Regel"), QStringLiteral("regel %1").arg(i));
  }
  const QStringList templateLines{
      "<html><body><table>",
      "<loop dataset=personen>",
      "<tr><td><var name=personen.p.naam></var></td><td><var name=personen.p.bedrag format=\"N.,2\"></var></td>"
      "<td><textfragment name=regel></textfragment></td></tr>",
      "</loop>",
      "</table></body></html>"};
  int lines = 0;
  for (auto _ : state) {
    TTextGenerator generator;
    generator.SetDataCase(&dataCase);
    generator.Text() = templateLines;
    generator.Convert();
    lines = generator.Text().size();
  }
  state.counters["lines"] = lines;
}
BENCHMARK(BM_HtmlDatasetLoop5000)->Unit(benchmark::kMillisecond);

}  // namespace
