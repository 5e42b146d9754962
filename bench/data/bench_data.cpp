// The look-ups the process-step list makes for one subject: rights, product
// types, settings, process and edge reads. Each benchmark reports the time
// per look-up and, as the counter "statements", how many SQL statements one
// look-up sends.
#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <functional>
#include <memory>

#include "BenchDatabase.h"
#include "QvIntlist.h"
#include "dmData.h"
#include "dmZAVIniFile.h"
#include "uFbBaseDatabase.h"
#include "uFbEmbedded.h"
#include "uLog.h"
#include "uZavUtil.h"
#include "uZavDatabase.h"

namespace {

// Measures look-ups on a small database made for the run in a temporary folder. main creates and
// fills it, builds the data modules and sets gData, and then starts the benchmarks, which use
// gData, gSubject and gProcesses unchecked, so that order must hold. Each database benchmark hands
// its look-up to Run, which first counts the statements of one call through a log and then times
// the same call without it. The id-list benchmark needs no database and has its own loop.
TmodData* gData = nullptr;
int gSubject = 0;
// In the order of the types array in FillDatabase: index 0 is product type 1, index 1 type 3 and
// index 2 type 19. The benchmarks pick by index, so a change of order there changes what they
// read.
QList<int> gProcesses;
// For counting logs alone: CountStatements removes the files it reads here.
QString gLogFolder;

void Exec(const QString& sql) { ZavDatabase->ExecuteSQLStatement(sql); }

// One subject (a company) with three running processes, each on the second
// edge of its own workflow, with a case each; a user with rights on them.
void FillDatabase() {
  Exec(QStringLiteral("insert into gebruiker (gebruikerid, naam, inlognaam) values (5, 'Jan', 'jan')"));
  gSubject = ZavDatabase->GetAnyID(QStringLiteral("GEN_SUBJECTID"));
  Exec(QStringLiteral("insert into subject (subjectid, naam, gebiednr, deleted, rolgelijk) values (%1, 'Cafe', 1, 0, 1)")
           .arg(gSubject));
  Exec(QStringLiteral("insert into bedrijf (bedrijfid, subjectnr, naam) values (1, %1, 'Cafe')").arg(gSubject));
  const char* const codes[] = {"dh1", "ex1", "hh1"};
  const int types[] = {1, 3, 19};
  for (int i = 0; i < 3; ++i) {
    const QString code = QString::fromLatin1(codes[i]);
    // Leaves room for two ids per workflow: 10 and 11, 20 and 21, 30 and 31. Steps and edges share
    // these numbers.
    const int step = 10 * (i + 1);
    Exec(QStringLiteral("insert into step (stepid, code, workflow) values (%1, 's%1', '%2.mdlwf')").arg(step).arg(code));
    Exec(QStringLiteral("insert into step (stepid, code, workflow) values (%1, 's%1', '%2.mdlwf')").arg(step + 1).arg(code));
    // The first edge has no start step, which makes it the workflow's entry. For ex1, edge 20
    // leads to step 20, and edge 21 leads from step 20 to step 21.
    Exec(QStringLiteral("insert into edge (edgeid, code, startstepnr, endstepnr, procestypenr) values (%1, 'edge_%2_0', "
                        "NULL, %3, %4)")
             .arg(step)
             .arg(code)
             .arg(step)
             .arg(types[i]));
    Exec(QStringLiteral("insert into edge (edgeid, code, startstepnr, endstepnr, procestypenr, dlmessage) values (%1, "
                        "'edge_%2_1', %3, %4, %5, 'Wacht')")
             .arg(step + 1)
             .arg(code)
             .arg(step)
             .arg(step + 1)
             .arg(types[i]));
    // Both ids are drawn before either insert, because the case names its process and the process
    // names its case.
    const int proces = ZavDatabase->GetAnyID(QStringLiteral("GEN_PROCESID"));
    const int zaak = ZavDatabase->GetAnyID(QStringLiteral("GEN_ZAAKID"));
    Exec(QStringLiteral("insert into zaak (zaakid, subjectnr, produkttypenr, procesnr, registratienummer) values (%1, %2, "
                        "%3, %4, 'R-%1')")
             .arg(zaak)
             .arg(gSubject)
             .arg(types[i])
             .arg(proces));
    Exec(QStringLiteral("insert into proces (procesid, subjectnr, produkttypenr, groepnr, zaaknr) values (%1, %2, %3, 0, %4)")
             .arg(proces)
             .arg(gSubject)
             .arg(types[i])
             .arg(zaak));
    // This row puts the process on its second edge, for example edge 21 for ex1. The state borrows
    // the process id as its own key.
    Exec(QStringLiteral("insert into state (stateid, procesnr, edgenr, entity, deadline) values (%1, %1, %2, %3, "
                        "current_timestamp)")
             .arg(proces)
             .arg(step + 1)
             .arg(gSubject));
    // The right is tied to the workflow by name: this text must equal the workflow column of the
    // steps above.
    Exec(QStringLiteral("insert into gebruikerrechten (gebruikernr, onderdeelnr, status) values (5, '%1.mdlwf', 1)").arg(code));
    gProcesses.append(proces);
  }
  // BM_Rights asks for 'bt21', which gets no row here, so it times a code other than the one
  // granted.
  Exec(QStringLiteral("insert into gebruikerrechten (gebruikernr, onderdeelnr, status) values (5, 'bt27', 1)"));
  Exec(QStringLiteral("insert into instelling (instellingid, papaid, naam, typewaarde) values (1, -1, 'max_behandeltijd_ex', "
                      "'integer')"));
  // Area 1's value, tied to the setting above through instellingnr 1.
  Exec(QStringLiteral("insert into gebiedinst (gebiedinstid, gebiednr, instellingnr, waarde) values (1, 1, 1, '26')"));
  ZavDatabase->CommitRetaining();
}

// The statements one call sends, read from a log of its own.
int CountStatements(const std::function<void()>& call) {
  const QString name = QStringLiteral("count");
  {
    // The log lives in this inner block, so it is gone before its files are read and removed
    // below.
    TLog log(false, false);
    log.SetPath(gLogFolder);
    log.SetLogName(name);
    log.SetLogTypes({ltDebug, ltError});
    log.SetLogToFile(true);
    log.ClearLog();
    ZavDatabase->SetLogTo(&log);
    call();
    // Must come before the block ends, or the database would keep a pointer to a destroyed log.
    ZavDatabase->SetLogTo(nullptr);
  }
  int count = 0;
  // Takes whatever files the folder holds, so the count does not depend on how the log names them.
  for (const QString& entry : QDir(gLogFolder).entryList(QDir::Files)) {
    QFile file(QDir(gLogFolder).filePath(entry));
    if (!file.open(QIODevice::ReadOnly)) continue;
    for (const QString& raw : QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'))) {
      const QString line = raw.trimmed();
      // Three kinds of line stand for a sent statement: a query opened, a direct execute and a
      // blob update. A line counts once even if it fits more than one. The trim above matters for
      // the first test, which looks at the line's end.
      if (line.endsWith(QLatin1String(" opened")) || line.contains(QLatin1String(".ExecuteSQLStatement('")) ||
          line.contains(QLatin1String(".UpdateBlob: Executing")))
        ++count;
    }
    file.close();
    // Without this the next count would include these entries again.
    file.remove();
  }
  return count;
}

void Run(benchmark::State& state, const std::function<void()>& call) {
  // Runs before the timed loop, so logging costs no measured time. It also means one call has
  // already been made when timing starts: anything the call caches is warm by then. The library
  // may enter a benchmark several times to settle its iteration count, and the counter shown comes
  // from the reported run.
  state.counters["statements"] = CountStatements(call);
  for (auto _ : state) call();
}

void BM_Rights(benchmark::State& state) {
  Run(state, [] { benchmark::DoNotOptimize(gData->GebruikerHasCode(QStringLiteral("bt21"))); });
}

void BM_MagDatProces(benchmark::State& state) {
  Run(state, [] {
    bool doen = false, zien = false;
    gData->MagDatProces(gProcesses[0], doen, zien);
    benchmark::DoNotOptimize(doen);
  });
}

void BM_ProductTypesOfSubject(benchmark::State& state) {
  Run(state, [] {
    TStringObjectList list;
    gData->GetProduktTypeListForSubject(list, gSubject, true);
    benchmark::DoNotOptimize(list.Count());
  });
}

void BM_ProductTypeName(benchmark::State& state) {
  Run(state, [] { benchmark::DoNotOptimize(gData->GetProduktType(19)); });
}

void BM_Setting(benchmark::State& state) {
  Run(state, [] { benchmark::DoNotOptimize(TmodZavIniFile::InstellingIsJa(QStringLiteral("squit_koppeling_aan"), 1)); });
}

void BM_MaxBehandeltijd(benchmark::State& state) {
  Run(state, [] { benchmark::DoNotOptimize(gData->GetMaxBehandeltijd(QStringLiteral("edge_ex1_1"), 1)); });
}

void BM_ProcessReads(benchmark::State& state) {
  Run(state, [] {
    // Type 3 belongs to gProcesses[1], so both reads concern the same process.
    benchmark::DoNotOptimize(gData->GetProcesID(gSubject, 3, 0, false));
    benchmark::DoNotOptimize(gData->GetLopendZaakID(gProcesses[1]));
  });
}

void BM_EdgeReads(benchmark::State& state) {
  Run(state, [] {
    // The third process stands on edge 31 of hh1.mdlwf, whose entry is edge 30, so the start edge
    // differs from the current one.
    const int edge = gData->GetEdgeByProcesID(gProcesses[2]);
    benchmark::DoNotOptimize(gData->GetStartEdgeID(edge));
    benchmark::DoNotOptimize(gData->GetWorkflowByEdgeID(edge));
  });
}

// What the step list asks for each process of one subject.
void BM_StepListOfSubject(benchmark::State& state) {
  // One call covers the list and all three processes, so its time and statement count are for the
  // whole subject, not per process.
  Run(state, [] {
    TStringObjectList processes;
    gData->GetProcesListForSubject(processes, gSubject);
    for (const TStringObjectList::TItem& item : processes) {
      const int proces = item.Object.value<TKeyValue>().Key();
      const int edge = gData->GetEdgeByProcesID(proces);
      bool doen = false, zien = false;
      gData->MagDatProces(proces, doen, zien);
      benchmark::DoNotOptimize(gData->GetStartEdgeID(edge));
      benchmark::DoNotOptimize(gData->GetLopendZaakID(proces));
      benchmark::DoNotOptimize(TmodZavIniFile::InstellingIsJa(QStringLiteral("zakenmagazijn_koppeling"), 1));
    }
  });
}

// The differences and intersections of two lists of ids the lists and the
// steps make: each value looked up once, not searched for in the other list
// (that would be some 2e10 comparisons for 200,000 ids).
void BM_IdListDifferenceAndIntersection(benchmark::State& state) {
  // a holds 0 to 199999 and b the even numbers among them, so the difference is the 100,000 odd
  // ones and the intersection the 100,000 even ones. Both calls write to the same result, so the
  // checks also need each call to replace what was there: appending would give 200,000.
  TIntegerList a, b, result;
  for (int i = 0; i < 200000; ++i) a.Add(i);
  for (int i = 0; i < 200000; i += 2) b.Add(i);
  for (auto _ : state) {
    IntegerListDifference(a, b, result);
    if (result.Count() != 100000) state.SkipWithError("wrong difference");
    IntegerListIntersection(a, b, result);
    if (result.Count() != 100000) state.SkipWithError("wrong intersection");
  }
  // The goal is for one iteration, thus for both operations together.
  state.counters["goal_ms"] = 100;
}

BENCHMARK(BM_Rights)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_MagDatProces)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ProductTypesOfSubject)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ProductTypeName)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Setting)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_MaxBehandeltijd)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ProcessReads)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_EdgeReads)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_StepListOfSubject)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_IdListDifferenceAndIntersection)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  QTemporaryDir dir;
  CreateProgramDatabase(dir.path(), QStringLiteral("bench.fdb"));
  gLogFolder = dir.filePath(QStringLiteral("log"));
  QDir().mkpath(gLogFolder);
  FillDatabase();

  {
    // The inner block destroys the modules before the database is closed. gData is borrowed from
    // them and is valid only until the block ends.
    TBenchDataModules modules;
    gData = modules.Data();
    // User 5 is the one FillDatabase gives rights to. The casts give the list one element type,
    // and both modules must get the number before the benchmarks run.
    for (TmodInstance* module : {static_cast<TmodInstance*>(modules.Parent()), static_cast<TmodInstance*>(modules.Data())})
      module->SetGebruikernummer(5);
    RunBenchmarks(argc, argv);
  }
  // Closed while dir still exists, since the temporary folder with the database file is removed
  // when main returns.
  CloseProgramDatabase();
  return 0;
}
