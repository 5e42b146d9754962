// Dataset text of a 5,000-row, 10-field dataset: writing it from the table
// and reading it back. Both should stay well under 100 ms.
#include <benchmark/benchmark.h>

#include "uVarModel.h"

namespace {

constexpr int kRows = 5000;
constexpr int kFields = 10;

// AddNode and AddData name no parent, so the order of the calls decides where a value lands: graph
// first, then its node, then the fields. Row 12, field 3 becomes "veld3" with the value "waarde
// 12-3"; the whole model holds 50,000 such values.
std::unique_ptr<TVarModel> BigDataset() {
  auto model = std::make_unique<TVarModel>();
  model->SetName("vergunningen");
  for (int row = 0; row < kRows; ++row) {
    model->AddGraph(QStringLiteral("vergunning"), tsNormal, -1, tvVisible);
    model->AddNode(QStringLiteral("import"));
    for (int field = 0; field < kFields; ++field)
      model->AddData(QStringLiteral("veld%1").arg(field), QStringLiteral("waarde %1-%2").arg(row).arg(field));
  }
  return model;
}

void BM_VarModelToText(benchmark::State& state) {
  state.counters["goal_ms"] = 100;
  const auto model = BigDataset();
  size_t length = 0;
  for (auto _ : state) {
    const QString text = VarModelToText(model.get());
    length = text.size();
    // Marks the text as used, so that the compiler cannot drop the work being timed.
    benchmark::DoNotOptimize(text.constData());
  }
  state.counters["chars"] = double(length);
  // Counts rows, not passes: 10 passes give 50,000 items, and the rate reads as rows per second.
  state.SetItemsProcessed(state.iterations() * kRows);
}

void BM_TextToVarModel(benchmark::State& state) {
  state.counters["goal_ms"] = 100;
  const auto model = BigDataset();
  const QString text = VarModelToText(model.get());
  for (auto _ : state) {
    const auto parsed = TextToVarModel(text);
    // The null test comes first, so GraphCount is asked only of a model that exists. The check
    // covers the number of rows, not the field values.
    if (!parsed || parsed->GraphCount() != kRows) state.SkipWithError("the text did not read back");
    benchmark::DoNotOptimize(parsed.get());
  }
  state.SetItemsProcessed(state.iterations() * kRows);
}

}  // namespace

BENCHMARK(BM_VarModelToText)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TextToVarModel)->Unit(benchmark::kMillisecond);
