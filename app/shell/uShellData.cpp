/*
 * Builds the SQL text of the subject lists; the caller gets a query, not rows. The tray query is
 * one joined statement, while the three fixed lists first run helper queries, combine the subject
 * ids in memory and write the remaining ids into the final select. User, department and switches
 * come from modData and the product filter from modDataParent, so these and ZavDatabase must exist
 * before a list is asked for. An empty id list gives an empty condition, which is why the builders
 * handle that case apart. The queries behind the tray icons are passed on to modProcesControl.
 */
#include "uShellData.h"

#include <cmath>

#include "QvIntlist.h"
#include "dmData.h"
#include "dmProcesControl.h"
#include "dmZAVIniFile.h"
#include "qvdblib.h"
#include "uClock.h"
#include "uLog.h"
#include "uZavDatabase.h"
#include "uZavUtil.h"

namespace {

// Made at first use, so it does not depend on the order in which the program's static objects are
// constructed.
TSubjectLists& BuiltInLists() {
  static TSubjectLists lists;
  return lists;
}

// Dereferenced at each SubjectLists() call, so an installed object must stay alive until another
// one, or nullptr, is set.
ISubjectLists* gLists = nullptr;

QString TrueFalse(bool value) { return value ? QStringLiteral("true") : QStringLiteral("false"); }

// The login state the lists read (the user, the department and the list
// switches of the main window).
TmodInstance& ListState() { return *modData; }

}  // namespace

QList<TmodInstance*> LoginStateInstances() {
  QList<TmodInstance*> list;
  // Two of the globals may point to the same instance; it is then listed once. The casts give the
  // three pointers one type for the loop.
  for (TmodInstance* instance : {modInstance, static_cast<TmodInstance*>(modDataParent), static_cast<TmodInstance*>(modData)})
    if (instance && !list.contains(instance)) list.append(instance);
  return list;
}

ISubjectLists& SubjectLists() { return gLists ? *gLists : BuiltInLists(); }
void SetSubjectLists(ISubjectLists* lists) { gLists = lists; }

// --- List queries ------------------------------------------------------------------

namespace {

// Shared by the filled and the empty form of the fixed lists, so that a list without subjects
// still has the same columns.
const QString SubjectColumns = QStringLiteral(
    "SUBJECTID, NAAM, STRAAT, TELEFOONNUMMER, CONTACTPERSOON, MELDING, EIGENAAR, PLAATS, DELETED, EIGENAAR, "
    "DDDEADLINESTEP, DDDEADLINEEND, GEBIEDNR, STADSDEELNR, MISCDD, ORG_NAAM, ORG_TELEFOON, ORG_CONTACTPERSOON, "
    "ORG_SUBJECTSOORT, SUBJECTSOORT, SUBJECTTYPENR, ISINAANVRAAG");

// The parts of the condition are joined with "or", so a caller that combines it with "and" must
// put it in parentheses. An empty list gives empty text.
QString InCondition(const TIntegerList& list, const QString& field) {
  QString condition;
  IntegerListToSqlCondition(list, field, QStringLiteral("or"), condition);
  return condition;
}

}  // namespace

// The text opens with " and" and names the proces table, so it can only follow another condition
// in a query on proces. User 12 gives " and proces.gebruikernr = 12".
QString TSubjectLists::UserProcessFilter() {
  const TmodInstance& state = ListState();
  if (state.Gebruikernummer() == 0 || state.ShowAllBedrijven()) return QString();
  return Fmt(QStringLiteral(" and proces.gebruikernr = %d"), state.Gebruikernummer());
}

// Works from the department to its roles, from the roles to their edges, and from the edges to the
// processes whose state stands on one of them. When a step finds nothing, the queries that depend
// on it are skipped and the result is empty text; the callers decide what that means for their
// list.
QString TSubjectLists::DepartmentProcessFilter() {
  TZavDatabase& db = *ZavDatabase;
  TIntegerList roles;
  db.GetIntegerListFmt(QStringLiteral("select wfrolenr from wfroleinstantie where instantienr = %d"),
                       {ListState().AfdelingNR()}, roles, false, true, -1);
  GlobalLog->AddLogFmt(ltDebug, QStringLiteral("%d wfrolenrs: %s"), {roles.Count(), IntegerListToSqlList(roles)});
  TIntegerList edges;
  if (roles.Count() > 0)
    db.GetIntegerList(QStringLiteral("select edgenr from edgewfrole where wfrolenr in ") + IntegerListToSqlList(roles),
                      edges, false, true, -1);
  GlobalLog->AddLogFmt(ltDebug, QStringLiteral("%d edgenrs (wel): %s"), {edges.Count(), IntegerListToSqlList(edges)});
  TIntegerList startEdges;
  // Edges without a start step are taken out again, so a process on such an edge does not count
  // through it. With role edges 3, 5 and 8 and start edge 5, the edges 3 and 8 remain.
  db.GetIntegerList(QStringLiteral("select edgeid from edge where (startstepnr is null or startstepnr = 0)"),
                    startEdges, false, true, -1);
  GlobalLog->AddLogFmt(ltDebug, QStringLiteral("%d edgenrs (niet): %s"),
                       {startEdges.Count(), IntegerListToSqlList(startEdges)});
  TIntegerList working;
  IntegerListDifference(edges, startEdges, working);
  GlobalLog->AddLogFmt(ltDebug, QStringLiteral("%d edgenrs (uiteindelijk): %s"),
                       {working.Count(), IntegerListToSqlList(working)});
  TIntegerList processes;
  // Without edges the query would end in a bare "where", which is not valid SQL.
  if (working.Count() > 0) {
    db.GetIntegerList(QStringLiteral("select procesnr from state where ") + InCondition(working, QStringLiteral("edgenr")),
                      processes, false, true, -1);
    GlobalLog->AddLogFmt(ltDebug, QStringLiteral("%d procesnrs: %s"),
                         {processes.Count(), IntegerListToSqlList(processes)});
  }
  return InCondition(processes, QStringLiteral("procesid"));
}

QString TSubjectLists::ActivateBedrijfStatusList(int Status) {
  GlobalLog->AddLog(ltDebug, QStringLiteral("TmodData.ActivateBedrijfStatusList(") + QString::number(Status) +
                                 QStringLiteral(");"));
  const TmodInstance& state = ListState();
  // The subjects with a process standing on an edge of the tray. The
  // subject ids are made unique before the subject rows are joined: a
  // DISTINCT over all subject columns costs more than the rest of the query
  // together on long trays.
  QString processes = Fmt(QStringLiteral("SELECT DISTINCT PROCES.SUBJECTNR FROM PROCES JOIN STATE ON "
                                         "STATE.PROCESNR = PROCES.PROCESID JOIN EDGESTATELIST ON EDGESTATELIST.EDGENR "
                                         "= STATE.EDGENR WHERE EDGESTATELIST.STATELISTNR = %d"),
                          Status);
  // The subquery joins three tables, so the product column is given its table name.
  // QString::replace is case-sensitive here: the filter text has to spell the column in capitals
  // to be matched.
  if (state.FilterInStatusBak())
    processes += QStringLiteral(" AND ") +
                 modDataParent->SQLStringProduktType().replace(QStringLiteral("PRODUKTTYPENR"),
                                                               QStringLiteral("PROCES.PRODUKTTYPENR"));
  // The same rule as UserProcessFilter: no restriction without a user or when all subjects are
  // shown.
  if (state.Gebruikernummer() != 0 && !state.ShowAllBedrijven())
    processes += Fmt(QStringLiteral(" AND PROCES.GEBRUIKERNR=%d"), state.Gebruikernummer());
  // A NULL in DELETED also fails the <> 1 test, because SQL does not count that comparison as
  // true; such a subject stays out of the tray.
  return QStringLiteral("SELECT SUBJECT.* FROM SUBJECT JOIN (") + processes +
         QStringLiteral(") TRAY ON TRAY.SUBJECTNR = SUBJECT.SUBJECTID WHERE SUBJECT.DELETED<>1");
}

// Starts from the subjects with a process inside the product and user filter, then keeps those
// with a permit or those without. With processes for 1, 2 and 3 and permits for 2, 3 and 9, true
// gives 2 and 3 and false gives 1; subject 9 has no such process and appears in neither.
QString TSubjectLists::ActivateSubjectLijst(bool HeeftVergunning) {
  GlobalLog->AddLog(ltDebug, QStringLiteral("TmodData.ActivateSubjectLijst(") + TrueFalse(HeeftVergunning) +
                                 QStringLiteral(");"));
  TZavDatabase& db = *ZavDatabase;
  const QString produkt = modDataParent->SQLStringProduktType();
  TIntegerList inProces;
  db.GetIntegerList(Fmt(QStringLiteral("select distinct subjectnr from proces where %s%s"), produkt,
                        UserProcessFilter()),
                    inProces, false, true, -1);
  GlobalLog->AddLogFmt(ltDebug, QStringLiteral("%d inProces: %s"), {inProces.Count(), IntegerListToSqlList(inProces)});
  TIntegerList result;
  if (inProces.Count() > 0) {
    // One moment serves both validity queries below. An empty end date counts as valid, an end
    // date equal to this moment as expired.
    const QString now = SqlDateTimeLiteral(dtInterbase, Now());
    TIntegerList permits;
    db.GetIntegerList(Fmt(QStringLiteral("select distinct subjectnr from vergunning where %s and (geldigheidsdatum "
                                         "is null or geldigheidsdatum > %s)"),
                          produkt, now),
                      permits, false, true, -1);
    GlobalLog->AddLogFmt(ltDebug, QStringLiteral("%d inVergunning: %s"), {permits.Count(), IntegerListToSqlList(permits)});
    // With this product type in the filter, a valid exemption of the "artikel 35" type counts as a
    // permit, so its subjects join the permit list before the two lists are compared.
    if (modDataParent->FastFilter() == cpTapOntheffing || modDataParent->CurrentProduktType().Contains(cpTapOntheffing)) {
      const int type = modDataParent->GetOntheffingFromBeschrijving(QStringLiteral("artikel 35"));
      TIntegerList exemptions;
      db.GetIntegerList(Fmt(QStringLiteral("select distinct subjectnr from ontheffing where typeontheffingnr = %d and "
                                           "(geldigheidsdatumeinde is null or geldigheidsdatumeinde > %s)"),
                            type, now),
                        exemptions, false, true, -1);
      for (int subject : exemptions)
        if (permits.IndexOf(subject) < 0) permits.Add(subject);
      GlobalLog->AddLogFmt(ltDebug, QStringLiteral("%d inclusief inOntheffing: %s"),
                           {permits.Count(), IntegerListToSqlList(permits)});
    }
    if (HeeftVergunning)
      IntegerListIntersection(inProces, permits, result);
    else
      IntegerListDifference(inProces, permits, result);
  }
  // An empty condition would leave "and ()" in the query, which is not valid SQL. The impossible
  // test gives the same columns without rows.
  if (result.Count() == 0) return Fmt(QStringLiteral("select %s from subject where 0=1"), SubjectColumns);
  return Fmt(QStringLiteral("select %s from subject where deleted <> 1 and (%s)"), SubjectColumns,
             InCondition(result, QStringLiteral("subjectid")));
}

// Joins two groups: subjects for which the user is recorded in internebetrokkene, whatever their
// product type, and subjects with a process inside the product, user and department filters. A
// subject found in both is listed once.
QString TSubjectLists::ActivateLopendeZakenLijst() {
  GlobalLog->AddLog(ltDebug, QStringLiteral("modData.ActivateLopendeZakenLijst"));
  TZavDatabase& db = *ZavDatabase;
  TIntegerList list;
  db.GetIntegerListFmt(QStringLiteral("select subjectnr from internebetrokkene where gebruikernr = %d"),
                       {ListState().Gebruikernummer()}, list, false, true, -1);
  GlobalLog->AddLogFmt(ltDebug, QStringLiteral("%d subjectnrs: %s"), {list.Count(), IntegerListToSqlList(list)});
  QString department = DepartmentProcessFilter();
  // An empty department text adds no condition here, so the product and user filters then decide
  // alone; ActivateExterneBron returns no rows in that case.
  if (!department.isEmpty()) department = QStringLiteral(" and (") + department + QStringLiteral(")");
  TIntegerList processen;
  db.GetIntegerList(Fmt(QStringLiteral("select distinct subjectnr from proces where %s%s%s"),
                        modDataParent->SQLStringProduktType(), UserProcessFilter(), department),
                    processen, false, true, -1);
  for (int subject : processen)
    if (list.IndexOf(subject) < 0) list.Add(subject);
  GlobalLog->AddLogFmt(ltDebug, QStringLiteral("%d subjectnrs (uiteindelijk): %s"),
                       {list.Count(), IntegerListToSqlList(list)});
  // Without subjects this contradicts the "deleted <> 1" in the query below, so the list comes out
  // empty while the SQL stays valid.
  const QString condition = list.Count() > 0
                                ? QStringLiteral("(") + InCondition(list, QStringLiteral("subjectid")) + QStringLiteral(")")
                                : QStringLiteral("deleted = 1");
  return Fmt(QStringLiteral("select %s from subject where deleted <> 1 and %s"), SubjectColumns, condition);
}

// Lists the subjects with a process that belongs to the external source's user and stands on one
// of the department's edges. The product and district limits apply only when exactly one of the
// two settings is on; with both or neither, all product types and districts pass.
QString TSubjectLists::ActivateExterneBron() {
  GlobalLog->AddLog(ltDebug, QStringLiteral("TmodData.ActivateExterneBron"));
  TZavDatabase& db = *ZavDatabase;
  // A space rather than empty text: the formats below place "and" directly after this value, and
  // without the space it would run into the condition before it.
  QString productCondition = QStringLiteral(" ");
  QString districtCondition = QStringLiteral(" ");
  const TUserSetting& setting = modZavIniFile->UserSetting();
  if (setting.Evenementen() && !setting.DrankEnHoreca()) {
    const int afdeling = db.GetIntegerFmt(QStringLiteral("select instantienr from gebruiker where gebruikerid = %d"),
                                          {ListState().Gebruikernummer()}, -1);
    TIntegerList districts;
    db.GetIntegerListFmt(QStringLiteral("select stadsdeelnr from instantiesd where instantienr = %d"), {afdeling},
                         districts, false, true, -1);
    QString d = InCondition(districts, QStringLiteral("stadsdeelnr"));
    // Subjects without a district (null or 0) always pass. Districts 4 and 7 add their own
    // condition before those two tests; a department without districts sees only the subjects that
    // have none.
    d = d.isEmpty() ? QString() : Fmt(QStringLiteral("(%s) or "), d);
    districtCondition = Fmt(QStringLiteral(" and (%s(stadsdeelnr is null) or (stadsdeelnr = 0)) "), d);
    productCondition = Fmt(QStringLiteral(" and produkttypenr in (%d, %d, %d) "), 9, 22, 29);
  }
  // The exact complement of the product types above, so a process with a product type falls under
  // one of the two settings and not both.
  if (setting.DrankEnHoreca() && !setting.Evenementen())
    productCondition = Fmt(QStringLiteral(" and produkttypenr not in (%d, %d, %d) "), 9, 22, 29);
  const QString department = DepartmentProcessFilter();
  if (department.isEmpty()) return Fmt(QStringLiteral("select %s from subject where 1 <> 1"), SubjectColumns);
  QString gebruiker;
  // The processes are selected by this user number, not by that of the logged-in user. The text
  // argument is filled by the call but not used here.
  const int service = modDataParent->GetGebruikerExterneBron(gebruiker);
  TIntegerList subjects;
  db.GetIntegerList(Fmt(QStringLiteral("select subjectnr from proces where %s%sand (%s)"),
                        Fmt(QStringLiteral("proces.gebruikernr = %d"), service), productCondition, department),
                    subjects, false, true, -1);
  // The different impossible test shows in the query text which check ended the list: 1 <> 1 for
  // no department processes, 2 <> 2 for no matching subjects.
  if (subjects.Count() == 0) return Fmt(QStringLiteral("select %s from subject where 2 <> 2"), SubjectColumns);
  return Fmt(QStringLiteral("select %s from subject where deleted <> 1%sand (%s)"), SubjectColumns, districtCondition,
             InCondition(subjects, QStringLiteral("subjectid")));
}

QString TSubjectLists::GetSQLStateList(int GebruikerID) { return modProcesControl->GetSQLStateList(GebruikerID); }

QString TSubjectLists::GetSQLStateListDeadline(int GebruikerID) {
  return modProcesControl->GetSQLStateListDeadline(GebruikerID);
}
