// The document-system screens against loopback peers:
// - the failed requests window filled with 1,000 parked requests of two
//   reasons each: goal under 1 s;
// - 200 dossier files of 100 kB moved into the document store, and into
//   the ZS-DMS: goal under 10 s each (every file uploaded, its row
//   committed and the file deleted);
// - 100 parked case-creation notices of the case system processed again,
//   each a new company with its case, process and persons: goal under 20 s,
//   with the statements, queries and ids of one notice reported.
#include <benchmark/benchmark.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTreeWidget>

#include "BenchCouplings.h"
#include "BenchDatabase.h"
#include "dmHistory.h"
#include "dmProcesControl.h"
#include "dmZAVIniFile.h"
#include "uXmlDom.h"
#include "uZsDmsRequest.h"
#include "TEDocsStub.h"
#include "TZsDmsStub.h"
#include "dmDataParent.h"
#include "uEdocsScreen.h"
#include "uFailedFORequests.h"
#include "uZavDatabase.h"

using namespace couplingtest;
using namespace benchcouplings;

namespace {

// Also the number of rows the window must show at the end.
constexpr int kParked = 1000;
constexpr int kFiles = 200;
constexpr int kFileSize = 100 * 1024;

// Parks the requests outside the timed loop and then times RefreshList alone, on one form that is
// used again for each iteration.
void BM_FailedRequestsListOf1000(benchmark::State& state) {
  state.counters["goal_ms"] = 1000;
  TBenchScope scope;
  TZavDatabase& db = *ZavDatabase;
  // Rows left in these tables would be listed too and upset the count at the end. The reasons go
  // first because they refer to the messages.
  db.ExecuteSQLStatement(QStringLiteral("delete from fofoutreden"));
  db.ExecuteSQLStatement(QStringLiteral("delete from fofoutbericht"));
  // The category that all the reasons below point to. The matching clause lets this run on a
  // database that has it already.
  db.ExecuteSQLStatement(QStringLiteral("update or insert into fofoutredencat (fofoutredencatid, categorie) values "
                                        "(1, 'Inhoud') matching (fofoutredencatid)"));
  for (int i = 0; i < kParked; ++i) {
    // The id is drawn here, not in the statement, because the two reasons need it as well. It also
    // makes the case key unique: id 51 gives "ZK-51". The dates lie a minute apart, from 08:00 on
    // 1 March to 00:39 on 2 March.
    const int id = db.GetAnyID(QStringLiteral("GEN_FOFOUTBERICHTID"));
    db.ExecuteSQLStatement(QStringLiteral("insert into fofoutbericht (fofoutberichtid, foberichtnr, "
                                          "externezaaksleutel, datum) values (%1, -1, 'ZK-%1', "
                                          "dateadd(%2 minute to timestamp '2024-03-01 08:00'))")
                               .arg(id)
                               .arg(i));
    for (int r = 0; r < 2; ++r)
      db.ExecuteSQLStatement(QStringLiteral("insert into fofoutreden (fofoutredenid, fofoutberichtnr, "
                                            "fofoutredencatnr, melding) values (gen_id(gen_fofoutredenid, 1), %1, 1, "
                                            "'Bericht bevat geen initiator.')")
                                 .arg(id));
  }
  db.CommitRetaining();
  TfrmFailedFORequests form;
  for (auto _ : state) form.RefreshList();
  // A request counts once here, whatever its number of reasons. As the form has been refreshed
  // several times by now, a refresh that added to the old rows would fail this as well.
  if (form.lstvAanvragen->topLevelItemCount() != kParked) state.SkipWithError("not every request was listed");
  // Emptied again and committed, so the parked requests do not stay behind for later benchmarks.
  db.ExecuteSQLStatement(QStringLiteral("delete from fofoutreden"));
  db.ExecuteSQLStatement(QStringLiteral("delete from fofoutbericht"));
  db.CommitRetaining();
}
BENCHMARK(BM_FailedRequestsListOf1000)->Unit(benchmark::kMillisecond)->Iterations(3);

// A subject of area 1 whose case is known to the target, with kFiles
// dossier documents whose files are written anew before each batch.
struct TUploadBench {
  QTemporaryDir Dir;
  int Subject = -1;

  // Sleutel is the case key under which the target must know the case. The setting is written
  // through the caller's Scope, which puts it back; declare that scope before this object, so that
  // it outlives the temporary directory the setting points to.
  TUploadBench(const QString& Sleutel, TBenchScope& Scope) {
    TZavDatabase& db = *ZavDatabase;
    Scope.Set(QStringLiteral("doelbestanden"), Dir.filePath(QStringLiteral("docs")));
    Subject = db.GetAnyID(QStringLiteral("GEN_SUBJECTID"));
    db.ExecuteSQLStatement(
        QStringLiteral("insert into subject (subjectid, naam, gebiednr) values (%1, 'Upload', 1)").arg(Subject));
    const int zaak = db.GetAnyID(QStringLiteral("GEN_ZAAKID"));
    db.ExecuteSQLStatement(QStringLiteral("insert into zaak (zaakid, subjectnr, produkttypenr, gebruikernr, "
                                          "externezaaksleutel) values (%1, %2, 1, 1, '%3')")
                               .arg(zaak)
                               .arg(Subject)
                               .arg(Sleutel));
    // The document ids come from the generator inside the statement, as nothing here needs them
    // later: the rows are found by their subject. The path holds just the file name, such as
    // "brief0.pdf"; Prepare puts the file in the subject's own folder.
    for (int i = 0; i < kFiles; ++i)
      db.ExecuteSQLStatement(QStringLiteral("insert into document (documentid, subjectnr, zaaknr, produkttypenr, naam, "
                                            "beschrijving, datum, pad) values (gen_id(gen_documentid, 1), %1, %2, 1, "
                                            "'brief %3', 'Brief', timestamp '2024-03-01 08:00', 'brief%3.pdf')")
                                 .arg(Subject)
                                 .arg(zaak)
                                 .arg(i));
    db.CommitRetaining();
  }
  // Removes the rows from the bottom up, documents, case and then subject, and commits. The
  // directory with the files goes after this, when the member Dir is destroyed.
  ~TUploadBench() {
    TZavDatabase& db = *ZavDatabase;
    db.ExecuteSQLStatement(QStringLiteral("delete from document where subjectnr = %1").arg(Subject));
    db.ExecuteSQLStatement(QStringLiteral("delete from zaak where subjectnr = %1").arg(Subject));
    db.ExecuteSQLStatement(QStringLiteral("delete from subject where subjectid = %1").arg(Subject));
    db.CommitRetaining();
  }
  // Brings back the state before a move, which deletes the files and gives the rows an external
  // id. For subject 12 the files are docs/12/brief0.pdf to docs/12/brief199.pdf, the same names as
  // in the document rows. Without this a second iteration would find nothing left to move.
  void Prepare() {
    const QString folder = Dir.filePath(QStringLiteral("docs/%1/").arg(Subject));
    QDir().mkpath(folder);
    const QByteArray bytes(kFileSize, 'p');
    for (int i = 0; i < kFiles; ++i) {
      QFile f(folder + QStringLiteral("brief%1.pdf").arg(i));
      f.open(QIODevice::WriteOnly);
      f.write(bytes);
    }
    ZavDatabase->ExecuteSQLStatement(
        QStringLiteral("update document set externid = null where subjectnr = %1").arg(Subject));
    ZavDatabase->CommitRetaining();
  }
  // Counts the documents that have an external id. The fallback of -1 can never equal kFiles, so a
  // count that gives no value is not taken for success.
  int Moved() const {
    return ZavDatabase->GetInteger(
        QStringLiteral("select count(*) from document where subjectnr = %1 and externid is not null").arg(Subject), -1);
  }
};

// The timed part of both upload benchmarks; the settings the caller wrote decide where the files
// go. One screen serves all iterations.
void RunUploads(benchmark::State& state, TUploadBench& bench) {
  TfrmEDocsScreen screen;
  for (auto _ : state) {
    // Writing 200 files and clearing the ids is preparation, so the clock stands still for it.
    state.PauseTiming();
    bench.Prepare();
    state.ResumeTiming();
    screen.MoveAllToDms(bench.Subject);
  }
  // Prepare clears the external ids before each batch, so this count speaks for the last batch
  // alone.
  if (bench.Moved() != kFiles) state.SkipWithError("not every file was moved");
  // One batch is 200 times 102,400 bytes, or 20,480,000.
  state.SetBytesProcessed(state.iterations() * qint64(kFiles) * kFileSize);
}

// The order of the declarations matters: the bench goes first at the end, then the stub, and the
// scope last, so the settings name this stub's address for as long as it is in use.
void BM_MoveOf200FilesToTheStore(benchmark::State& state) {
  state.counters["goal_ms"] = 10000;
  TBenchScope scope;
  TEDocsStub stub;
  stub.SetStreaming(true);
  // The same key as the bench gets below; the two must stay equal.
  stub.AddZaak(QStringLiteral("ZAV.2024.001"));
  scope.Set(QStringLiteral("edocs_server_adres"), stub.Adres());
  // One target on and the other off sends the files to the store; the next benchmark has the two
  // switches the other way round.
  scope.Set(QStringLiteral("edocs_koppeling"), QStringLiteral("ja"));
  scope.Set(QStringLiteral("zsdms_externe_service_aan"), QStringLiteral("nee"));
  TUploadBench bench(QStringLiteral("ZAV.2024.001"), scope);
  RunUploads(state, bench);
}
BENCHMARK(BM_MoveOf200FilesToTheStore)->Unit(benchmark::kMillisecond)->Iterations(2);

void BM_MoveOf200FilesToTheZsDms(benchmark::State& state) {
  state.counters["goal_ms"] = 10000;
  TBenchScope scope;
  TZsDmsStub stub(QStringLiteral(CALVANE_ZSDMS_FIXTURES));
  // The three addresses below, for questions, notices and free messages, all lead to the one stub.
  scope.Set(QStringLiteral("zsdms_externe_leverancier"), QStringLiteral("Halvern"));
  scope.Set(QStringLiteral("zsdms_externe_adres_beantwoordvraag"), stub.VraagUrl());
  scope.Set(QStringLiteral("zsdms_externe_adres_ontvangasynchroon"), stub.KennisgevingUrl());
  scope.Set(QStringLiteral("zsdms_externe_adres_vrijeberichten"), stub.VrijeBerichtenUrl());
  scope.Set(QStringLiteral("zsdms_externe_service_aan"), QStringLiteral("ja"));
  scope.Set(QStringLiteral("edocs_koppeling"), QStringLiteral("nee"));
  TUploadBench bench(QStringLiteral("ZK-0100"), scope);
  RunUploads(state, bench);
}
BENCHMARK(BM_MoveOf200FilesToTheZsDms)->Unit(benchmark::kMillisecond)->Iterations(2);

// A full notice of one new company at its own address.
QString Notice(int Nummer) {
  // The number goes into the case key, the house number and the company name, so two numbers never
  // give the same company. The second argument is the number in eight digits, with a 1 before it
  // for the initiator and a 2 for the manager: 1001 gives 100001001 and 200001001, nine digits
  // each and never equal to one another.
  return QStringLiteral(
             "<soapenv:Envelope xmlns:soapenv=\"http://schemas.xmlsoap.org/soap/envelope/\" "
             "xmlns:ZKN=\"http://www.egem.nl/StUF/sector/zkn/0310\" xmlns:StUF=\"http://www.egem.nl/StUF/StUF0301\" "
             "xmlns:BG=\"http://www.egem.nl/StUF/sector/bg/0310\"><soapenv:Body><ZKN:zakLk01><ZKN:object>"
             "<ZKN:identificatie>BENCH-%1</ZKN:identificatie><ZKN:startdatum>20240301</ZKN:startdatum>"
             "<ZKN:extraElementen><StUF:extraElement naam=\"aangevraagdeZaaktypes\">|BDHW|</StUF:extraElement>"
             "</ZKN:extraElementen><ZKN:isVan><ZKN:gerelateerde><ZKN:code>BDHW</ZKN:code></ZKN:gerelateerde>"
             "</ZKN:isVan><ZKN:heeftBetrekkingOp><ZKN:gerelateerde><ZKN:adres><BG:postcode>1234 AB</BG:postcode>"
             "<BG:huisnummer>%1</BG:huisnummer><BG:gor.openbareRuimteNaam>Benchstraat</BG:gor.openbareRuimteNaam>"
             "</ZKN:adres></ZKN:gerelateerde><ZKN:extraElementen><StUF:extraElement naam=\"dh.naamHorecabedrijf\">"
             "Cafe %1</StUF:extraElement></ZKN:extraElementen></ZKN:heeftBetrekkingOp><ZKN:heeftAlsInitiator>"
             "<ZKN:gerelateerde><ZKN:natuurlijkPersoon><BG:inp.bsn>1%2</BG:inp.bsn><BG:geslachtsnaam>Bank"
             "</BG:geslachtsnaam></ZKN:natuurlijkPersoon></ZKN:gerelateerde></ZKN:heeftAlsInitiator>"
             "<ZKN:heeftAlsOverigBetrokkene><ZKN:code>DH-LG</ZKN:code><ZKN:gerelateerde><ZKN:natuurlijkPersoon>"
             "<BG:inp.bsn>2%2</BG:inp.bsn><BG:geslachtsnaam>Leider</BG:geslachtsnaam></ZKN:natuurlijkPersoon>"
             "</ZKN:gerelateerde></ZKN:heeftAlsOverigBetrokkene></ZKN:object></ZKN:zakLk01></soapenv:Body>"
             "</soapenv:Envelope>")
      .arg(Nummer)
      .arg(Nummer, 8, 10, QLatin1Char('0'));
}

// Sets up the user, edges, case type and modules that a notice needs, counts the database work of
// one notice, and then times a round of a hundred others.
void BM_100ParkedNoticesProcessedAgain(benchmark::State& state) {
  state.counters["goal_ms"] = 20000;
  // The service user, edges, case type and settings of this run, and the
  // companies, cases and persons the notices make, go when it ends.
  TBenchScope scope;
  TZavDatabase& db = *ZavDatabase;
  QTemporaryDir dir;
  TZsDmsStub stub(QStringLiteral(CALVANE_ZSDMS_FIXTURES));
  scope.Set(QStringLiteral("zsdms_externe_leverancier"), QStringLiteral("Halvern"));
  // Both document systems are off here, unlike in the upload benchmarks.
  scope.Set(QStringLiteral("zsdms_externe_service_aan"), QStringLiteral("nee"));
  scope.Set(QStringLiteral("edocs_koppeling"), QStringLiteral("nee"));
  // Documents and logs go to the temporary directory and disappear with it.
  scope.Set(QStringLiteral("doelbestanden"), dir.filePath(QStringLiteral("docs")));
  scope.Set(QStringLiteral("log_directory"), dir.filePath(QStringLiteral("log")));
  scope.Set(QStringLiteral("verlenging_behandeltijd"), QStringLiteral("2"));
  db.ExecuteSQLStatement(QStringLiteral("update or insert into gebruiker (gebruikerid, naam, inlognaam, gebruikertype) "
                                        "values (7000, 'Front Office', 'frontoffice', 0) matching (gebruikerid)"));
  // The first edge has no start step and the second leaves from step 1. The code of the second is
  // the one the case type below names, and the case type is in turn the "BDHW" that the notices
  // ask for.
  db.ExecuteSQLStatement(QStringLiteral("update or insert into edge (edgeid, procestypenr, startstepnr, code) values "
                                        "(7000, 1, null, 'edge_dh1_0') matching (edgeid)"));
  db.ExecuteSQLStatement(QStringLiteral("update or insert into edge (edgeid, procestypenr, startstepnr, code) values "
                                        "(7001, 1, 1, 'dh1_0-1a') matching (edgeid)"));
  db.ExecuteSQLStatement(QStringLiteral("update or insert into zaaktype (zaaktypeid, zaaktype, beschrijving, edgecode, "
                                        "second_edge) values (7000, 'BDHW', 'Horeca', 'dh1_0-1a', 'dh1_0-1a') matching "
                                        "(zaaktypeid)"));
  db.CommitRetaining();
  // The unique pointers own the modules; the global pointers only borrow them. Process control
  // also needs its DataModuleCreate, which is called before the global pointer is set.
  auto iniFile = std::make_unique<TmodZavIniFile>();
  modZavIniFile = iniFile.get();
  auto procesControl = std::make_unique<TmodProcesControl>();
  procesControl->DataModuleCreate(nullptr);
  modProcesControl = procesControl.get();
  auto history = std::make_unique<TmodHistory>();
  modHistory = history.get();

  int ronde = 0;
  int geaccepteerd = 0;
  // Parses one notice and handles it with a request object of its own, counting the accepted ones.
  // The date is fixed at 14 March 2024, thirteen days after the start date in the notice, so the
  // day of the run plays no part in it.
  const auto verwerk = [&](int Nummer) {
    const QString tekst = Notice(Nummer);
    TXmlDocument doc = TXmlDocument::create();
    doc.loadXML(tekst);
    TZsDmsRequest request(1);
    request.SetIsService(false);
    // Stored in FOBERICHT already, as a parked message is.
    request.SetFoBerichtID(1);
    if (request.VerwerkAanvraag(doc, tekst, EncodeDate(2024, 3, 14))) ++geaccepteerd;
  };
  TStatementCounter counter;
  // Counted before the loop, so the counting does not weigh on the timed round. Number 900000 lies
  // outside the numbers of the first round, 1001 to 1100, and so makes a company of its own.
  counter.Count([&] { verwerk(900000); });
  for (auto _ : state) {
    ++ronde;
    // Also drops the notice that was counted above, which would otherwise make the total 101.
    geaccepteerd = 0;
    // Each round has its own thousand, round 2 using 2001 to 2100, so that a notice always brings
    // a new company and not one made before.
    for (int i = 1; i <= 100; ++i) verwerk(ronde * 1000 + i);
  }
  if (geaccepteerd != 100) state.SkipWithError("not every notice was accepted");
  state.counters["statements"] = counter.Statements;
  state.counters["queries"] = counter.Queries;
  state.counters["ids"] = counter.Ids;
  // Cleared before the owners go at the end of the function, so that no global pointer is left to
  // a destroyed module.
  modHistory = nullptr;
  modProcesControl = nullptr;
  modZavIniFile = nullptr;
}
// One iteration is the whole round, so the time reported is for a hundred notices together.
BENCHMARK(BM_100ParkedNoticesProcessedAgain)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace
