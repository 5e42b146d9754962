// Letter production: a word-processing letter with 300 tags, 30 failing
// conditional blocks and a loop over a table row of 50 records (target:
// under 2 s), and an RTF letter, counting its LibreOffice calls: two when
// its template is converted afresh (template in, letter out), one when the
// conversion of an unchanged template is reused.
#include <benchmark/benchmark.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include "BenchDatabase.h"
#include "qvxmllib.h"
#include "uDocxPackage.h"
#include "uOfficeConverter.h"
#include "uTekstProduktie.h"
#include "uZavDatabase.h"

namespace {

// Borrowed: points at the folder object on the stack of main's lambda, and is null outside the
// time that object is in use.
QTemporaryDir* gDir = nullptr;
// Stay -1 until BuildDossier draws the real ids; Produktie copies them into every production
// object.
int gSubject = -1, gBedrijf = -1, gProces = -1;
// Holds the 50 records for the table loop. It is global because Produktie hands out a node of it,
// while BuildDossier loads it only once.
TXmlDocument gInfo;

void Exec(const QString& sql) { ZavDatabase->ExecuteSQLStatement(sql); }

// Escaping makes a tag such as <bedrijf.naam> plain text of the run instead of an XML element, and
// xml:space keeps the spaces at the ends of the text. Each paragraph has a single run, so no tag
// is split over runs.
QString Para(const QString& text) {
  return QStringLiteral("<w:p><w:r><w:t xml:space=\"preserve\">%1</w:t></w:r></w:p>").arg(XmlEscape(text));
}

// The body: paragraphs of ten tags each, thirty failing blocks and a table
// whose second row loops over the records.
QString LetterBody() {
  // Ten tags, repeated in each of the 30 paragraphs below, make the 300 tags of the letter.
  static const QStringList tags{"bedrijf.naam",   "Bedrijf.plaats", "bedrijf.postcode", "bedrijf.straat",
                                "ktr.datum",      "proces.registratienummer", "instelling.max_behandeltijd",
                                "bedrijf.fav_plaats", "persoon.achternaam.0", "lokaliteit.totaal"};
  QString body;
  for (int p = 0; p < 30; ++p) {
    QString text = QStringLiteral("Alinea %1:").arg(p);
    for (const QString& tag : tags) text += QStringLiteral(" <%1>").arg(tag);
    body += Para(text);
    // One arg fills both markers, so the opening and closing tag carry the same number:
    // voorwaarde0 up to voorwaarde29. The XML that BuildDossier loads has no elements of these
    // names.
    body += Para(QStringLiteral("<if:voorwaarde%1>Een blok dat vervalt, met tekst die niemand leest.</if:voorwaarde%1>").arg(p));
  }
  // Cells are put in as finished XML, so their text must already have gone through Para.
  const QString row = QStringLiteral("<w:tr><w:tc>%1</w:tc><w:tc>%2</w:tc></w:tr>");
  // The loop over //rijen opens in the first cell of the second row and closes in its last cell,
  // so that it spans the whole row; naam and plaats are the fields of one record in gInfo.
  body += QStringLiteral("<w:tbl><w:tblPr/><w:tblGrid><w:gridCol w:w=\"3000\"/><w:gridCol w:w=\"3000\"/></w:tblGrid>") +
          row.arg(Para(QStringLiteral("Naam")), Para(QStringLiteral("Plaats"))) +
          row.arg(Para(QStringLiteral("<loop://rijen><loop:rijen/naam>")),
                  Para(QStringLiteral("<loop:rijen/plaats></loop://rijen>"))) +
          QStringLiteral("</w:tbl>");
  return body;
}

// Writes the smallest package that is still a word-processing document: the content types, the
// relationship to the main part, and the main part itself.
void WriteDocx(const QString& file, const QString& body) {
  TDocxPackage p;
  // The defaults go by file extension. Without the override, word/document.xml would count as
  // plain application/xml and not as the main document.
  p.SetPart(QStringLiteral("[Content_Types].xml"),
            QByteArray("<?xml version=\"1.0\" encoding=\"UTF-8\"?><Types xmlns=\"http://schemas.openxmlformats.org/"
                       "package/2006/content-types\"><Default Extension=\"rels\" ContentType=\"application/"
                       "vnd.openxmlformats-package.relationships+xml\"/><Default Extension=\"xml\" "
                       "ContentType=\"application/xml\"/><Override PartName=\"/word/document.xml\" "
                       "ContentType=\"application/vnd.openxmlformats-officedocument.wordprocessingml.document.main+xml\"/>"
                       "</Types>"));
  // A reader finds the main part through this relationship, not through its file name, so the
  // target must match the part name set below.
  p.SetPart(QStringLiteral("_rels/.rels"),
            QByteArray("<?xml version=\"1.0\" encoding=\"UTF-8\"?><Relationships xmlns=\"http://schemas.openxmlformats.org/"
                       "package/2006/relationships\"><Relationship Id=\"rId1\" Type=\"http://schemas.openxmlformats.org/"
                       "officeDocument/2006/relationships/officeDocument\" Target=\"word/document.xml\"/></Relationships>"));
  // The body goes in unescaped and must therefore be well-formed XML; w:sectPr has to be the last
  // child of w:body. toUtf8 agrees with the encoding named in the declaration.
  p.SetPart(QStringLiteral("word/document.xml"),
            QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?><w:document xmlns:w=\"http://schemas.openxmlformats.org/"
                           "wordprocessingml/2006/main\"><w:body>%1<w:sectPr/></w:body></w:document>")
                .arg(body)
                .toUtf8());
  p.SaveToFile(file);
}

// Ids come from the database's generators instead of fixed numbers, which keeps them clear of rows
// drawn from the same generators.
void BuildDossier() {
  gSubject = ZavDatabase->GetAnyID(QStringLiteral("GEN_SUBJECTID"));
  Exec(QStringLiteral("insert into subject (subjectid, naam, gebiednr, deleted, rolgelijk) values (%1, 'Cafe Hoekje', 1, 0, 1)")
           .arg(gSubject));
  gBedrijf = ZavDatabase->GetAnyID(QStringLiteral("GEN_BEDRIJFID"));
  Exec(QStringLiteral("insert into bedrijf (bedrijfid, subjectnr, naam, plaats, postcode, straat, straatnummer, pref_adres) "
                      "values (%1, %2, 'Cafe Hoekje', 'Dorp', '1234ab', 'Markt 1', 1, 0)")
           .arg(gBedrijf)
           .arg(gSubject));
  // Both ids are drawn before either row is written, because the process row names the case and
  // the case row names the process.
  const int zaak = ZavDatabase->GetAnyID(QStringLiteral("GEN_ZAAKID"));
  gProces = ZavDatabase->GetAnyID(QStringLiteral("GEN_PROCESID"));
  Exec(QStringLiteral("insert into proces (procesid, subjectnr, produkttypenr, groepnr, zaaknr) values (%1, %2, 1, 0, %3)")
           .arg(gProces)
           .arg(gSubject)
           .arg(zaak));
  Exec(QStringLiteral("insert into zaak (zaakid, subjectnr, procesnr, produkttypenr, registratienummer) values "
                      "(%1, %2, %3, 1, '2024.001')")
           .arg(zaak)
           .arg(gSubject)
           .arg(gProces));
  ZavDatabase->CommitRetaining();
  QString rows;
  // Both markers get the same number, so record 7 reads Naam 7 and Plaats 7, which makes a
  // mixed-up row in the letter easy to spot.
  for (int i = 1; i <= 50; ++i) rows += QStringLiteral("<r><naam>Naam %1</naam><plaats>Plaats %1</plaats></r>").arg(i);
  gInfo = TXmlDocument::create();
  gInfo.loadXML(QStringLiteral("<prints><rijen>%1</rijen></prints>").arg(rows));
}

// Call it after BuildDossier and while gDir is set, since it reads the ids, the XML and the folder
// at that moment. The caller owns the result.
std::unique_ptr<TTekstProduktie> Produktie() {
  auto prod = std::make_unique<TTekstProduktie>();
  prod->SetSubjectID(gSubject);
  prod->SetBedrijfID(gBedrijf);
  prod->SetProcesID(gProces);
  prod->SetGebruikerID(1);
  prod->SetBronDirectory(gDir->filePath(QStringLiteral("bron")));
  prod->SetXMLInfo(gInfo.selectSingleNode(QStringLiteral("//prints")));
  return prod;
}

// Template and production object are made once; each iteration produces the letter again to the
// same target. The goal is only reported as a counter beside the time and fails nothing.
void BM_DocxLetter(benchmark::State& state) {
  state.counters["goal_ms"] = 2000;
  const QString bron = gDir->filePath(QStringLiteral("bron/brief.docx"));
  WriteDocx(bron, LetterBody());
  auto prod = Produktie();
  const QString doel = gDir->filePath(QStringLiteral("doel/brief.docx"));
  for (auto _ : state) prod->ProduceDocument(bron, doel);
}
BENCHMARK(BM_DocxLetter)->Unit(benchmark::kMillisecond);

// Arg 1: the template's conversion is reused; 0: it is made afresh.
void BM_RtfLetter(benchmark::State& state) {
  if (!TOfficeConverter::Available()) {
    state.SkipWithError("LibreOffice (soffice) is not installed");
    return;
  }
  const QString bron = gDir->filePath(QStringLiteral("bron/brief.rtf"));
  QFile f(bron);
  f.open(QIODevice::WriteOnly);
  f.write("{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0 Liberation Serif;}}\n\\pard Aan <bedrijf.naam> te <bedrijf.plaats>\\par\n"
          "\\pard <if:vervalt>Weg</if:vervalt>Datum <ktr.datum>\\par\n}\n");
  // Closed by hand because f stays in scope during the loop: bytes still in its buffer would be
  // missing from the template when it is converted.
  f.close();
  auto prod = Produktie();
  const QString doel = gDir->filePath(QStringLiteral("doel/brief.rtf"));
  const bool reuse = state.range(0) == 1;
  // A static setting, so it holds for every production object in the process and stays in force
  // after this benchmark.
  TPapaTekstProd::SetWerkMap(gDir->filePath(QStringLiteral("werk")));
  // Done before the first count is taken, so a conversion made here does not show up in the calls
  // per letter.
  if (reuse) TPapaTekstProd::AlsPakket(bron);
  int calls = 0, letters = 0;
  for (auto _ : state) {
    if (!reuse) {
      state.PauseTiming();
      // Emptying the work folder makes the next letter convert its template again; the removal
      // itself is kept out of the time.
      QDir(gDir->filePath(QStringLiteral("werk"))).removeRecursively();
      state.ResumeTiming();
    }
    const int before = TOfficeConverter::CallCount();
    prod->ProduceDocument(bron, doel);
    calls += TOfficeConverter::CallCount() - before;
    ++letters;
  }
  // The calls of all letters are summed first: two letters of two calls each give 4 / 2 = 2. The
  // check avoids dividing by zero when no iteration ran.
  state.counters["soffice_calls_per_letter"] = letters ? static_cast<double>(calls) / letters : 0;
}
BENCHMARK(BM_RtfLetter)->Arg(0)->Arg(1)->Iterations(2)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  return RunDataBenchmarks(argc, argv, QStringLiteral("documents.fdb"), [&](TBenchDataModules&) {
    // Lives as long as the lambda, so the benchmarks must run inside it; the folder and all
    // letters disappear when it ends.
    QTemporaryDir dir;
    gDir = &dir;
    QDir().mkpath(dir.filePath(QStringLiteral("bron")));
    QDir().mkpath(dir.filePath(QStringLiteral("doel")));
    // Must precede RunBenchmarks, or Produktie would pass on ids of -1 and an empty document.
    BuildDossier();
    RunBenchmarks(argc, argv);
    gDir = nullptr;
  });
}
