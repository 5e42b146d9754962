// Filling an RTF template of about 50 pages that holds a dataset loop over
// 2,000 rows, as generatetext does it. It should stay well under 5 seconds.
#include <benchmark/benchmark.h>

#include "DocumentBenchCase.h"
#include "uRTFGenerator.h"

namespace {

constexpr int kRows = 2000;
constexpr int kParagraphs = 1000;  // two paragraphs a page of running text before and after the loop

QStringList Template() {
  QStringList lines{QStringLiteral("{\\rtf1\\ansi\\ansicpg1252\\deff0{\\fonttbl{\\f0\\fswiss Arial;}}\\f0\\fs22")};
  const QString paragraph = QStringLiteral(
      "{\\b Artikel} De vergunninghouder <var name=\"naam\"></var> houdt zich aan de voorschriften van deze "
      "vergunning en aan de {\\i verordening} van de gemeente; afwijkingen worden gemeld.\\par");
  for (int i = 0; i < kParagraphs / 2; ++i) lines << paragraph;
  lines << QStringLiteral("<loop dataset=\"regels\">{\\b <var name=\"regels.r.nr\"></var>} "
                          "<var name=\"regels.r.tekst\"></var>\\tab <var name=\"regels.r.bedrag\"></var>\\par")
        << QStringLiteral("</loop>");
  for (int i = 0; i < kParagraphs / 2; ++i) lines << paragraph;
  lines << QStringLiteral("}");
  return lines;
}

void BM_RtfTemplateWithALongLoop(benchmark::State& state) {
  state.counters["goal_ms"] = 5000;
  TDocumentBenchCase bench;
  bench.AddRows(kRows, {{QStringLiteral("tekst"), QStringLiteral("Leges voor de beoordeling van de aanvraag")},
                        {QStringLiteral("bedrag"), QStringLiteral("123,45")}});
  bench.Add(QStringLiteral("naam"), QStringLiteral("Caf\u00e9 De Hoek"));
  const QStringList text = Template();
  qsizetype length = 0;
  for (auto _ : state) {
    TQvRTFGenerator generator;
    generator.SetDataCase(&bench.Case);
    QStringList lines = text;
    generator.Convert(lines);
    length = lines.size();
    benchmark::DoNotOptimize(lines.constData());
  }
  state.counters["lines"] = double(length);
}

}  // namespace

BENCHMARK(BM_RtfTemplateWithALongLoop)->Unit(benchmark::kMillisecond);
