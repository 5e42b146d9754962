// Filling a word-processing template whose table cell loops over a 500-row
// dataset with values holding line-break tokens and bold tags. It should
// stay well under 5 seconds.
#include <benchmark/benchmark.h>

#include <QTemporaryDir>

#include "DocumentBenchCase.h"
#include "uDocXGenerator.h"
#include "uDocxPackage.h"

namespace {

constexpr int kRows = 500;

// The path "word/document.xml" has to agree in three places: the Override here, the Target in
// kRels and the SetPart call that stores the body. Here it carries a leading slash, in the other
// two it does not.
const char* const kContentTypes =
    "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>"
    "<Types xmlns=\"http://schemas.openxmlformats.org/package/2006/content-types\">"
    "<Default Extension=\"rels\" ContentType=\"application/vnd.openxmlformats-package.relationships+xml\"/>"
    "<Default Extension=\"xml\" ContentType=\"application/xml\"/>"
    "<Override PartName=\"/word/document.xml\" "
    "ContentType=\"application/vnd.openxmlformats-officedocument.wordprocessingml.document.main+xml\"/></Types>";
const char* const kRels =
    "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>"
    "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">"
    "<Relationship Id=\"rId1\" Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/"
    "officeDocument\" Target=\"word/document.xml\"/></Relationships>";

// Escaping turns the template tags into plain text: "<loop" is stored as "&lt;loop", so the XML
// holds it as characters of the run and not as an element of its own.
QByteArray Paragraph(const QString& Text) {
  return QStringLiteral("<w:p><w:r><w:t>%1</w:t></w:r></w:p>").arg(Text.toHtmlEscaped()).toUtf8();
}

void BM_DocxTemplateWithALongLoop(benchmark::State& state) {
  // Only a figure printed beside the result, in the same unit as the timing; a slower run is not
  // failed by it.
  state.counters["goal_ms"] = 5000;
  QTemporaryDir dir;
  TDocxPackage package;
  package.SetPart(QStringLiteral("[Content_Types].xml"), kContentTypes);
  package.SetPart(QStringLiteral("_rels/.rels"), kRels);
  // The loop opens and closes in paragraphs of their own, within one cell. A name such as
  // "regels.r.nr" follows what AddRows builds: dataset, node, field.
  const QByteArray cell = Paragraph(QStringLiteral("<loop dataset=\"regels\">")) +
                          Paragraph(QStringLiteral("<var name=\"regels.r.nr\"></var>: <var name=\"regels.r.tekst\"></var>")) +
                          Paragraph(QStringLiteral("</loop>"));
  package.SetPart(QStringLiteral("word/document.xml"),
                  "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>"
                  "<w:document xmlns:w=\"http://schemas.openxmlformats.org/wordprocessingml/2006/main\"><w:body>"
                  "<w:tbl><w:tr><w:tc>" + cell + "</w:tc></w:tr></w:tbl></w:body></w:document>");
  const QString source = dir.filePath(QStringLiteral("sjabloon.docx"));
  package.SaveToFile(source);

  TDocumentBenchCase bench;
  // Each row gets this same text; only "nr" differs, running from 1 to 500.
  bench.AddRows(kRows, {{QStringLiteral("tekst"), QStringLiteral("eerste regel{qv:br/}tweede met <b>vet</b> woord")}});

  for (auto _ : state) {
    // A new generator for each pass keeps state of an earlier pass out of the timing, though its
    // construction is timed. The template and the data case are made once, before the loop, and
    // shared by all passes.
    TDocXGenerator generator;
    generator.SetDataCase(&bench.Case);
    generator.SetSourceFileName(source);
    generator.SetTargetFileName(dir.filePath(QStringLiteral("brief.docx")));
    generator.Convert();
  }
}

}  // namespace

BENCHMARK(BM_DocxTemplateWithALongLoop)->Unit(benchmark::kMillisecond);
