// The step list of the process-step frame for a subject with 15 product
// types of 3 processes (the main process and two group processes), each
// with 5 open steps: the first build on a new frame, and the rebuild after
// one step moved one process on.
#include <benchmark/benchmark.h>

#include <QGroupBox>

#include "dmData.h"
#include "fmBedrijfStappen.h"
#include "uZavDatabase.h"

namespace {

constexpr int kSubject = 4;
constexpr int kGebruiker = 3;
constexpr int kAfdeling = 5;
// Product types with a box of their own; Bibob is left out, its box needs a
// role of its own.
constexpr int kTypes[] = {3, 1, 4, 5, 19, 20, 9, 22, 27, 23, 24, 25, 26, 28, 29};

void Exec(const QString& sql) { ZavDatabase->ExecuteSQLStatement(sql); }

void LogIn() {
  for (TmodInstance* instance : {static_cast<TmodInstance*>(modDataParent), static_cast<TmodInstance*>(modData)}) {
    instance->SetGebruikernummer(kGebruiker);
    instance->SetAfdelingNR(kAfdeling);
  }
}

// The step moved from edge From to edge To of a process.
void MoveState(int From, int To) {
  Exec(QStringLiteral("update state set edgenr = %1 where edgenr = %2").arg(To).arg(From));
}

// One new frame showing the subject's steps.
void BuildFrame(TsfmBedrijfStappen& Frame) {
  Frame.resize(800, 600);
  Frame.SetSubjectID(kSubject);
  Frame.Initialize();
  Frame.UpdateUI(-1);
}

int LabelCount(const TsfmBedrijfStappen& Frame) {
  int count = 0;
  for (const int type : kTypes)
    if (const QGroupBox* box = Frame.GroupBox(type))
      count += box->findChildren<TLabelExtra*>(QString(), Qt::FindDirectChildrenOnly).size();
  return count;
}

void BM_StepListFirstBuild(benchmark::State& state) {
  LogIn();
  int labels = 0;
  for (auto _ : state) {
    TsfmBedrijfStappen frame;
    BuildFrame(frame);
    labels = LabelCount(frame);
    frame.Finalize();
  }
  state.counters["labels"] = labels;
}

void BM_StepListRebuildAfterStep(benchmark::State& state) {
  LogIn();
  TsfmBedrijfStappen frame;
  BuildFrame(frame);
  // The first process's first step goes back and forth between two steps.
  const int from = kTypes[0] * 100;
  const int to = kTypes[0] * 100 + 5;
  bool moved = false;
  for (auto _ : state) {
    state.PauseTiming();
    moved ? MoveState(to, from) : MoveState(from, to);
    moved = !moved;
    state.ResumeTiming();
    frame.CreateListOfPossibleSteps();
  }
  state.counters["labels"] = LabelCount(frame);
  frame.Finalize();
}

BENCHMARK(BM_StepListFirstBuild)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_StepListRebuildAfterStep)->Unit(benchmark::kMillisecond);

}  // namespace

void FillStepListRows() {
  Exec(QStringLiteral("insert into subject (subjectid, naam, gebiednr, deleted) values (%1, 'Stappen', 1, 0)")
           .arg(kSubject));
  Exec(QStringLiteral("insert into gebruiker (gebruikerid, instantienr, naam, inlognaam) values (%1, %2, 'Jan', 'jan')")
           .arg(kGebruiker)
           .arg(kAfdeling));
  Exec(QStringLiteral("insert into wfroleinstantie (wfrolenr, instantienr) values (1, %1)").arg(kAfdeling));
  // Per product type T: steps T*10 + 0..5, the user's right on each; per
  // group G (0..2) a process of T with open states on the edges
  // T*100 + G*10 + 0..4 from step T*10, and one more edge T*100 + G*10 + 5
  // for the rebuild to move to.
  for (const int type : kTypes)
    Exec(QStringLiteral(
             "execute block as declare s integer = 0; declare g integer = 0; declare e integer; declare p integer; "
             "begin while (s < 6) do begin "
             "insert into step (stepid, code, description, model, workflow) values (%1 * 10 + :s, 's' || (%1 * 10 + :s), "
             "'Stap ' || :s, 'model', 'WF' || (%1 * 10 + :s)); "
             "insert into gebruikerrechten (gebruikernr, onderdeelnr, status) values (%2, 'wf' || (%1 * 10 + :s), 1); "
             "s = s + 1; end "
             "while (g < 3) do begin p = gen_id(GEN_PROCESID, 1); "
             "insert into proces (procesid, subjectnr, produkttypenr, groepnr, aanvraagdatum, eindtermijn) values "
             "(:p, %3, %1, :g, date '2024-01-10', date '2024-04-10'); e = 0; "
             "while (e < 6) do begin "
             "insert into edge (edgeid, procestypenr, startstepnr, endstepnr, code, condition, deadline, groep) values "
             "(%1 * 100 + :g * 10 + :e, %1, %1 * 10, %1 * 10 + :e, 'c' || (%1 * 100 + :g * 10 + :e), '', 5, :g); "
             "insert into edgewfrole (edgenr, wfrolenr) values (%1 * 100 + :g * 10 + :e, 1); "
             "if (e < 5) then insert into state (stateid, procesnr, edgenr, entity, deadline) values "
             "(gen_id(GEN_STATEID, 1), :p, %1 * 100 + :g * 10 + :e, %3, dateadd(:e * 7 day to current_date)); "
             "e = e + 1; end g = g + 1; end end")
             .arg(type)
             .arg(kGebruiker)
             .arg(kSubject));
  ZavDatabase->CommitRetaining();
}
