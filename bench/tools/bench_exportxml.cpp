// The company export on 1,000 companies, each with two rooms, a terrace, a
// gaming machine, two persons in charge, a permit, an exemption, an
// inspection and an enforcement line: the whole file written. Target: under
// 10 s.
#include <benchmark/benchmark.h>

#include <QDir>
#include <QFileInfo>

#include "AppModules.h"
#include "BenchDatabase.h"
#include "dmPersoonLib.h"
#include "dmProcesControl.h"
#include "dmXmlMotorHelper.h"
#include "dmXmlMotorImportExport.h"
#include "dmZAVIniFile.h"
#include "uExportXML.h"
#include "uNotify.h"
#include "uZavDatabase.h"

namespace {

// Also the number of items per iteration in the benchmark's rate.
constexpr int kBedrijven = 1000;
// Every row of the benchmark has an id from here on, past the first rows
// of a new database.
constexpr int kEerste = 100000;

void Exec(const QString& Sql) { ZavDatabase->ExecuteSQLStatement(Sql); }

// Fills the database in one block that loops on the Firebird side, saving a call per row. Company
// i has s = kEerste + i as the id of most of its rows; tables with two rows per company use 2 * s
// and 2 * s + 1, so ids never collide. For i = 5, s is 100005, the persons are 200010 and 200011
// and their numbers 000000010 and 000000011. The highest id is 2 * 100999 + 1 = 201999, and the
// generators are set to 202010, past it. Map is the folder the export is to write to.
void FillDatabase(const QString& Map) {
  Exec(QStringLiteral(
           "execute block as declare i integer = 0; declare s integer; begin while (i < %1) do begin "
           "s = %2 + :i; "
           "insert into subject (subjectid, gebiednr, naam, straat, plaats, subjecttypenr, deleted) values "
           "(:s, 1, 'Cafe ' || :i, 'Dorpsstraat ' || :i, 'Dorp', 1, 0); "
           "insert into bedrijf (bedrijfid, subjectnr, naam, straatnaam, straatnummer, straat, postcode, plaats, "
           "rechtsvormnr, ondernemingsvormnr) values (:s, :s, 'Cafe ' || :i, 'Dorpsstraat', :i, 'Dorpsstraat ' || :i, "
           "'1234AB', 'Dorp', 1, 3); "
           "insert into proces (procesid, subjectnr, produkttypenr, gebruikernr, locked_by) values (:s, :s, 1, 1, -1); "
           "insert into lokaliteit (lokaliteitid, bedrijfnr, nummer, beschrijving, oppervlakte, hoogte) values "
           "(2 * :s, :s, 1, 'Zaal', 12000, 300); "
           "insert into lokaliteit (lokaliteitid, bedrijfnr, nummer, beschrijving, oppervlakte, hoogte) values "
           "(2 * :s + 1, :s, 2, 'Bar', 4000, 300); "
           "insert into terras (terrasid, bedrijfnr, nummer, beschrijving, lengte, breedte, oppervlakte) values "
           "(:s, :s, 1, 'Voor', 1000, 300, 3000); "
           "insert into speelauto (speelautoid, bedrijfnr, speelautotypenr, serienummer) values (:s, :s, 1 + mod(:i, "
           "3), 'S' || :i); "
           "insert into persoon (persoonid, achternaam, voornaam, sofinummer, isrechtspersoon) values (2 * :s, "
           "'Jansen ' || :i, 'Jan', lpad(2 * :i, 9, '0'), 0); "
           "insert into persoon (persoonid, achternaam, voornaam, sofinummer, isrechtspersoon) values (2 * :s + 1, "
           "'Bakker ' || :i, 'Piet', lpad(2 * :i + 1, 9, '0'), 0); "
           "insert into rolpersoon (persoonnr, subjectnr, produkttypenr, rolnr) values (2 * :s, :s, 1, 3); "
           "insert into rolpersoon (persoonnr, subjectnr, produkttypenr, rolnr) values (2 * :s + 1, :s, 1, 4); "
           "insert into vergunning (vergunningid, subjectnr, produkttypenr, verleningdatum, documentnummer) values "
           "(:s, :s, 1, '2020-01-01', 'V' || :i); "
           "insert into ontheffing (ontheffingid, subjectnr, produkttypenr, beschrijving, datumverlening) values "
           "(:s, :s, 1, 'Ontheffing', '2021-01-01'); "
           "insert into handhaving (handhavingid, bedrijfnr, datum, constatering) values (:s, :s, '2023-05-01', "
           "'Geconstateerd'); "
           "insert into controle (controleid, subjectnr, controledd, status) values (:s, :s, '2023-04-01', 'klaar'); "
           "i = i + 1; end end")
           .arg(kBedrijven)
           .arg(kEerste));
  // Rows added later take ids past these.
  for (const char* generator : {"GEN_SUBJECTID", "GEN_BEDRIJFID", "GEN_PROCESID", "GEN_LOKALITEITID", "GEN_TERRASID",
                                "GEN_SPEELAUTOID", "GEN_PERSOONID", "GEN_VERGUNNINGID", "GEN_ONTHEFFINGID",
                                "GEN_HANDHAVINGID", "GEN_CONTROLEID"})
    Exec(QStringLiteral("SET GENERATOR %1 TO %2").arg(QLatin1String(generator)).arg(2 * (kEerste + kBedrijven) + 10));
  // The file goes to the benchmark's folder.
  const int instelling = ZavDatabase->GetInteger(
      QStringLiteral("select instellingid from instelling where lower(naam) = 'log_directory'"), -1);
  // Any value area 1 already has goes first, so that the one inserted below is its only one.
  Exec(QStringLiteral("delete from gebiedinst where gebiednr = 1 and instellingnr = %1").arg(instelling));
  Exec(QStringLiteral("insert into gebiedinst (gebiedinstid, gebiednr, instellingnr, waarde) values (%1, 1, %2, '%3')")
           .arg(ZavDatabase->GetAnyID(QStringLiteral("GEN_GEBIEDINSTID")))
           .arg(instelling)
           .arg(Map));
  // Commits the rows and the folder setting together, before main makes the remaining modules.
  ZavDatabase->CommitRetaining();
}

// Each iteration is one complete export of all companies, so the time per iteration compares
// directly with goal_ms, the 10 s target in milliseconds. The goal is only reported beside the
// result; exceeding it fails nothing. Items are companies: 3 iterations count as 3000.
// frmExportXML must point to a window before this runs, which main sees to.
void BM_ExportXML1000Bedrijven(benchmark::State& state) {
  state.counters["goal_ms"] = 10000;
  for (auto _ : state) frmExportXML->ExportHandhaving(1);
  state.SetItemsProcessed(state.iterations() * kBedrijven);
}
BENCHMARK(BM_ExportXML1000Bedrijven)->Unit(benchmark::kMillisecond);

}  // namespace

// The order of the locals matters: they are destroyed in reverse, so the window, the recorder and
// the modules are gone before program closes the database they use.
int main(int argc, char** argv) {
  // Widgets, because the export is a method of a window and a window needs a QApplication.
  TBenchProgram program(argc, argv, QStringLiteral("bench.fdb"), TBenchProgram::Widgets);
  TBenchDataModules modules;
  TAppModules ini(TAppModules::amIniFile);
  // Runs between the two groups of modules, so the process control and motor modules are made on a
  // database that already holds the companies and the folder setting.
  FillDatabase(program.Folder());
  TAppModules motor(TAppModules::amProcesControl | TAppModules::amMotorModules);
  // In place before the benchmarks run, because the check after them reads the message the export
  // leaves here.
  TNotificationRecorder notes;
  TfrmExportXML venster;
  // The benchmark function takes no arguments of its own and reaches the window through this
  // global.
  frmExportXML = &venster;
  RunBenchmarks(argc, argv);
  // Checks the outcome once, after the timing: the file must be in the temporary folder and the
  // last message must report the save. The isEmpty test comes first because last() needs a
  // non-empty list. A run in which the export was never called warns too, as the folder starts
  // without the file. It is a warning only: the exit code stays 0.
  if (!QFileInfo::exists(QDir(program.Folder()).filePath(QStringLiteral("handhavingzav.xml"))) ||
      notes.Messages.isEmpty() || !notes.Messages.last().Text.startsWith(QStringLiteral("Bestand opgeslagen; ")))
    qWarning("the export did not save its file");
  // venster is a local about to be destroyed, so the global must not keep pointing to it while the
  // other objects are torn down.
  frmExportXML = nullptr;
  return 0;
}
