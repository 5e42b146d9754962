/*
 * Fills a fresh database with a small process model and gives the step tests the helpers to extend
 * and query it. SetUp creates the modules and the user first, then the steps, the edges between
 * them, and a subject with its company. Steps, edges and rights are tied together by number alone:
 * a step's id returns in its edges and in the key of its right. States are not made here; a test
 * adds them with AddState and reads the open ones back with OpenEdges.
 */
#include "StepsFixture.h"

#include "qvdblib.h"
#include "uZavDatabase.h"

using apptest::Lit;

void StepsFixture::SetUp() {
  AppDbTest::SetUp();
  FModules = std::make_unique<TAppModules>(TAppModules::amProcesControl | TAppModules::amHistory);
  apptest::AddWorkingUser(3, QStringLiteral("Jan de Vries"), QStringLiteral("jan"), 5, 1);

  AddStep(10, QStringLiteral("Aanvraag"), QStringLiteral("aanvraag"));
  AddStep(11, QStringLiteral("Beoordelen"), QStringLiteral("beoordelen"));
  AddStep(12, QStringLiteral("Besluit"), QStringLiteral("besluit"));
  AddStep(13, QStringLiteral("Accepteren"), QStringLiteral("accepteren"));
  AddStep(14, QStringLiteral("Altijd"), QStringLiteral("altijd"));
  AddStep(15, QStringLiteral("Nooit"), QStringLiteral("nooit"));
  AddStep(20, QStringLiteral("Groep starten"), QStringLiteral("groep"));
  AddStep(21, QStringLiteral("Groep verder"), QStringLiteral("groepverder"));
  AddStep(30, QStringLiteral("Exploitatie aanvragen"), QStringLiteral("expaanvraag"));
  AddStep(31, QStringLiteral("Exploitatie beoordelen"), QStringLiteral("expbeoordelen"));
  AddEdge(100, 1, -1, 10, QStringLiteral("dh1_0"));
  AddEdge(101, 1, 10, 11, QStringLiteral("dh1_5a-5b"), QStringLiteral("ja:nee"), 5);
  AddEdge(102, 1, 10, 12, QStringLiteral("dh1_b"), QStringLiteral("a&b"));
  AddEdge(103, 1, 10, 13, QStringLiteral("dh1_acc"), QStringLiteral("*ACC*"));
  AddEdge(104, 1, 10, 14, QStringLiteral("dh1_alt"));
  AddEdge(105, 1, 10, 15, QStringLiteral("dh1_star"), QStringLiteral("*"));
  // The last three arguments are deadline 0, groep 1 and copy 1; the next edge belongs to the same
  // group but leaves copy at 0.
  AddEdge(110, 1, -1, 20, QStringLiteral("dh1_g0"), QString(), 0, 1, 1);
  AddEdge(111, 1, 20, 21, QStringLiteral("dh1_g1"), QString(), 0, 1);
  AddEdge(300, 3, -1, 30, QStringLiteral("ex1_0"));
  AddEdge(301, 3, 30, 31, QStringLiteral("ex1_5a-5b"));

  FSubject = AddSubject(QStringLiteral("Cafe 't Hoekje"));
  FBedrijf = AddBedrijf(FSubject, QStringLiteral("Cafe 't Hoekje"));
}

// The modules go before the base class takes down the database they work on.
void StepsFixture::TearDown() {
  FModules.reset();
  AppDbTest::TearDown();
}

// One id feeds several columns: 10 gives stepid 10, code s10 and workflow WF10. The first arg
// fills both places of %1. The step also gets its right here, so a test that wants it forbidden
// calls SetRight afterwards.
void StepsFixture::AddStep(int id, const QString& description, const QString& model) {
  Exec(QStringLiteral("insert into step (stepid, code, description, model, workflow) values (%1, %2, %3, %4, 'WF%1')")
           .arg(id)
           .arg(Lit(QStringLiteral("s%1").arg(id)), Lit(description), Lit(model)));
  SetRight(id, 1);
}

// A negative start is stored as null, which marks a start edge. The edge is linked to role 1 as
// well, the role that the fixture's user holds.
void StepsFixture::AddEdge(int id, int type, int start, int end, const QString& code, const QString& condition,
                           int deadline, int groep, int copy, int vergunning) {
  Exec(QStringLiteral("insert into edge (edgeid, procestypenr, startstepnr, endstepnr, code, condition, deadline, groep, "
                      "copyproc, vergunning) values (%1, %2, %3, %4, %5, %6, %7, %8, %9, %10)")
           .arg(id)
           .arg(type)
           .arg(start < 0 ? QStringLiteral("null") : QString::number(start))
           .arg(end)
           .arg(Lit(code), Lit(condition))
           .arg(deadline)
           .arg(groep)
           .arg(copy)
           .arg(vergunning));
  Exec(QStringLiteral("insert into edgewfrole (edgenr, wfrolenr) values (%1, 1)").arg(id));
}

// The process must exist already, because the state's entity is read from its subjectnr. Executed
// is not filled in, which is what makes the state open for OpenEdges. Returns the new state's id,
// taken from the generator.
int StepsFixture::AddState(int proces, int edge, TDateTime deadline, const QString& lastResult,
                           const QString& edgeCondition) {
  const int id = ZavDatabase->GetAnyID(QStringLiteral("GEN_STATEID"));
  const int subject = Int(QStringLiteral("select subjectnr from proces where procesid = %1").arg(proces));
  Exec(QStringLiteral("insert into state (stateid, procesnr, edgenr, entity, deadline, edgecondition, lastresult) values "
                      "(%1, %2, %3, %4, %5, %6, %7)")
           .arg(id)
           .arg(proces)
           .arg(edge)
           .arg(subject)
           .arg(SqlDateTimeOrNull(dtInterbase, deadline), Lit(edgeCondition), Lit(lastResult)));
  return id;
}

// Deletes before inserting, so a step has at most one row for user 3 however often this is called.
// Status -1 only deletes: SetRight(11, -1) leaves the user without a row for wf11, which differs
// from a row with status 0.
void StepsFixture::SetRight(int step, int status) {
  Exec(QStringLiteral("delete from gebruikerrechten where gebruikernr = 3 and onderdeelnr = 'wf%1'").arg(step));
  if (status != -1)
    Exec(QStringLiteral("insert into gebruikerrechten (gebruikernr, onderdeelnr, status) values (3, 'wf%1', %2)")
             .arg(step)
             .arg(status));
}

// Gives edge numbers, not state ids; two open states on one edge give its number twice. A process
// with open states on 110 and 100 gives 100, 110, and one without open states an empty list.
QList<int> StepsFixture::OpenEdges(int proces) {
  QList<int> edges;
  TDataSetPtr query = ZavDatabase->OpenQuery(
      QStringLiteral("select edgenr from state where procesnr = %1 and executed is null order by edgenr").arg(proces));
  for (; !query->Eof(); query->Next()) edges << query->Fields(0).AsInteger();
  return edges;
}
