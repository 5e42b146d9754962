// The documents list of a dossier with 500 documents whose files lie in the
// subject's folder (every other one locked, so its checksum is computed),
// rebuilt without the wait; and ten documents with distinct names converted
// to PDF through LibreOffice (counter SofficeCalls: one call for all ten).
#include <benchmark/benchmark.h>

#include <QDir>
#include <QFile>
#include <QTreeWidget>

#include "AppModules.h"
#include "BenchDatabase.h"
#include "dmData.h"
#include "dmZAVIniFile.h"
#include "fmDocumentenLijst.h"
#include "uOfficeConverter.h"
#include "uPDFCreator.h"
#include "uZavDatabase.h"

namespace {

// Each benchmark has its own subject, so the delete of document rows in BM_TenDocumentsToPdf
// leaves the 500 rows of the list alone.
constexpr int kSubject = 1;
constexpr int kPdfSubject = 2;
// Equal to kSubject because FillDatabase gives each process the number of its subject; the
// document rows refer to it.
constexpr int kProces = 1;
QString gFolder;

void Exec(const QString& sql) { ZavDatabase->ExecuteSQLStatement(sql); }

// The id becomes the key of both the instelling row and the gebiedinst row, so each call needs an
// id of its own.
void Setting(int id, const QString& naam, const QString& waarde) {
  // A new database has its own row of the name: this one takes its place.
  Exec(QStringLiteral("delete from gebiedinst where instellingnr in (select instellingid from instelling where naam = '%1')")
           .arg(naam));
  // Comes after the delete from gebiedinst, whose subquery finds its rows through this name.
  Exec(QStringLiteral("delete from instelling where naam = '%1'").arg(naam));
  // Name and value go into one arg call, which fills both places in one pass: a percent sign with
  // a digit inside the name is not taken for a place marker.
  Exec(QStringLiteral("insert into instelling (instellingid, papaid, naam, waarde) values (%1, -1, '%2', '%3')")
           .arg(id)
           .arg(naam, waarde));
  Exec(QStringLiteral("insert into gebiedinst (gebiedinstid, gebiednr, instellingnr, waarde) values (%1, 1, %1, '%2')")
           .arg(id)
           .arg(waarde));
}

// The file is closed when the function returns, so its bytes can be read at once; an existing file
// of that name is overwritten.
void WriteFile(const QString& path, const QByteArray& content) {
  QFile file(path);
  file.open(QIODevice::WriteOnly);
  file.write(content);
}

// Needs gFolder and the data modules, which main sets up first.
void FillDatabase() {
  Setting(99001, QStringLiteral("doelbestanden"), gFolder + QStringLiteral("/docs/"));
  Setting(99002, QStringLiteral("pdfcreatie_temp_directory"), gFolder + QStringLiteral("/temp/"));
  for (const int subject : {kSubject, kPdfSubject}) {
    Exec(QStringLiteral("insert into subject (subjectid, naam, gebiednr, deleted) values (%1, 'Subject %1', 1, 0)")
             .arg(subject));
    Exec(QStringLiteral("insert into proces (procesid, subjectnr, produkttypenr, groepnr) values (%1, %1, 1, 0)")
             .arg(subject));
    QDir().mkpath(modDataParent->GetSubjectPath(subject));
  }
  const QString folder = modDataParent->GetSubjectPath(kSubject);
  for (int i = 0; i < 500; ++i) {
    const QString name = QStringLiteral("brief %1.rtf").arg(i);
    // Each file is 2,008 bytes: 7 of header, 2,000 times one letter and the closing brace. The
    // letter returns every 26 files, so brief 0 and brief 26 have the same content and the same
    // checksum.
    const QByteArray content = QByteArray("{\\rtf1 ") + QByteArray(2000, char('a' + i % 26)) + "}";
    WriteFile(folder + name, content);
    // Odd numbers get their checksum stored, even ones null: 250 of each. The file must be written
    // before this, since the sum is taken from it.
    const QString md5 = i % 2 ? modDataParent->GetMD5(folder + name) : QString();
    // Document ids run from 1 to 500, clear of the 1000 to 1009 used for the PDF conversion. The
    // quotes around the checksum are added in the argument, because null must stand without them.
    Exec(QStringLiteral("insert into document (documentid, subjectnr, procesnr, produkttypenr, naam, pad, datum, "
                        "documentnummer, md5checksum) values (%1, %2, %3, 1, '%4', '%4', current_timestamp, 'D-%1', %5)")
             .arg(i + 1)
             .arg(kSubject)
             .arg(kProces)
             .arg(name, md5.isEmpty() ? QStringLiteral("null") : QLatin1Char('\'') + md5 + QLatin1Char('\'')));
  }
  ZavDatabase->CommitRetaining();
}

// Only UpdateDocumentList is timed; the frame is set up once before the loop. The rows counter
// shows whether a fast time came from a list that was really filled.
void BM_RebuildDocumentList(benchmark::State& state) {
  TsfmDocumentenLijst frame;
  frame.RebuildWaitMs = 0;
  frame.Initialize();
  frame.UpdateValues(kSubject, 1, 2, -1, true, false);
  frame.UpdateUI();
  for (auto _ : state) frame.UpdateDocumentList();
  state.counters["rows"] = frame.lstvDocumenten->topLevelItemCount();
  frame.Finalize();
}

void BM_TenDocumentsToPdf(benchmark::State& state) {
  if (!TOfficeConverter::Available()) {
    state.SkipWithError("LibreOffice (soffice) is niet geïnstalleerd");
    return;
  }
  const QString folder = modDataParent->GetSubjectPath(kPdfSubject);
  TfrmPDFCreator creator;
  int calls = 0;
  for (auto _ : state) {
    state.PauseTiming();
    // Frees the ids 1000 to 1009 for the inserts below, should the loop run more than once.
    Exec(QStringLiteral("delete from document where subjectnr = %1").arg(kPdfSubject));
    for (int i = 0; i < 10; ++i) {
      const QString name = QStringLiteral("advies %1.rtf").arg(i);
      WriteFile(folder + name, "{\\rtf1 Advies}");
      Exec(QStringLiteral("insert into document (documentid, subjectnr, procesnr, produkttypenr, naam, pad) values "
                          "(%1, %2, %2, 1, '%3', '%3')")
               .arg(1000 + i)
               .arg(kPdfSubject)
               .arg(name));
    }
    // CallCount runs on for the whole process, so the calls of one conversion are the difference;
    // the counter reports the last iteration, not a sum.
    const int before = TOfficeConverter::CallCount();
    state.ResumeTiming();
    creator.ConvertRtfToPdf(kPdfSubject, 1);
    calls = TOfficeConverter::CallCount() - before;
  }
  state.counters["SofficeCalls"] = calls;
  // Turns a failed conversion into a reported error instead of a misleadingly short time.
  if (creator.ErrorOccurred()) state.SkipWithError("de conversie meldde een fout");
}

BENCHMARK(BM_RebuildDocumentList)->Unit(benchmark::kMillisecond);
// One fixed iteration, as the library would otherwise repeat the slow conversion until its minimum
// time is reached.
BENCHMARK(BM_TenDocumentsToPdf)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace

// The data modules are declared after the program object and so are destroyed before it.
int main(int argc, char** argv) {
  TBenchProgram program(argc, argv, QStringLiteral("bench.fdb"), TBenchProgram::Widgets);
  gFolder = program.Folder();
  TBenchDataModules modules;
  TAppModules ini(TAppModules::amIniFile);
  FillDatabase();
  RunBenchmarks(argc, argv);
  return 0;
}
