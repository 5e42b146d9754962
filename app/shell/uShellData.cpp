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

TSubjectLocks& BuiltInLocks() {
  static TSubjectLocks locks;
  return locks;
}

TSubjectLists& BuiltInLists() {
  static TSubjectLists lists;
  return lists;
}

ISubjectLocks* gLocks = nullptr;
ISubjectLists* gLists = nullptr;

QString TrueFalse(bool value) { return value ? QStringLiteral("true") : QStringLiteral("false"); }

QString LockTimeText(TDateTime value) { return FormatDateTime(QStringLiteral("yyyy-mm-dd hh.nn.ss"), value); }

// The login state the lists read (the user, the department and the list
// switches of the main window).
TmodInstance& ListState() { return *modData; }

}  // namespace

QList<TmodInstance*> LoginStateInstances() {
  QList<TmodInstance*> list;
  for (TmodInstance* instance : {modInstance, static_cast<TmodInstance*>(modDataParent), static_cast<TmodInstance*>(modData)})
    if (instance && !list.contains(instance)) list.append(instance);
  return list;
}

ISubjectLocks& SubjectLocks() { return gLocks ? *gLocks : BuiltInLocks(); }
ISubjectLists& SubjectLists() { return gLists ? *gLists : BuiltInLists(); }
void SetSubjectLocks(ISubjectLocks* locks) { gLocks = locks; }
void SetSubjectLists(ISubjectLists* lists) { gLists = lists; }

// --- Subject locks --------------------------------------------------------------

TSubjectLocks::TSubjectLocks(TFbBaseDatabase* Database, std::function<int()> User)
    : FDatabase(Database), FUser(std::move(User)) {}

TFbBaseDatabase& TSubjectLocks::Db() const { return FDatabase ? *FDatabase : *ZavDatabase; }

int TSubjectLocks::CurrentUser() const { return FUser ? FUser() : ListState().Gebruikernummer(); }

QList<int> TSubjectLocks::Processes(int SubjectID) const {
  TIntegerList list;
  Db().GetIntegerListFmt(QStringLiteral("SELECT PROCESID FROM PROCES WHERE SUBJECTNR=%d"), {SubjectID}, list, false,
                         true, -1);
  return QList<int>(list.begin(), list.end());
}

QString TSubjectLocks::UserName(int ID) const {
  return Db().GetTextFmt(QStringLiteral("SELECT NAAM FROM GEBRUIKER WHERE GEBRUIKERID=%d"), {ID});
}

bool TSubjectLocks::ProcessIsLocked(int ProcesNR, QString& AndereGebruiker, TDateTime& LockedTime) {
  // Commit first, so that the locks other workstations committed are seen.
  Db().Refresh();
  TDataSetPtr query = Db().OpenQueryFmt(
      QStringLiteral("Select locked_time, locked_by from proces where procesid = %d"), {ProcesNR});
  const bool hasBy = !query->Eof() && !query->FieldByName(QStringLiteral("LOCKED_BY")).IsNull();
  const int lockedBy = hasBy ? query->FieldByName(QStringLiteral("LOCKED_BY")).AsInteger() : -1;
  LockedTime = query->Eof() ? 0 : FieldDateTime(*query, QStringLiteral("LOCKED_TIME"));
  query.reset();
  const bool held = hasBy && lockedBy >= 0 && LockedTime - Now() >= -1;
  AndereGebruiker = UserName(hasBy ? lockedBy % 1000 : -1);
  GlobalLog->AddLogFmt(ltDebug, QStringLiteral("Proces %d was locked by %s at %s. Result: %s."),
                       {ProcesNR, AndereGebruiker, LockTimeText(LockedTime), TrueFalse(held)});
  return held;
}

bool TSubjectLocks::LockProces(int ProcesNR, QString& AndereGebruiker) {
  const int token = (1 + RandomInt(9998)) * 1000 + CurrentUser();
  TDateTime lockedTime = 0;
  if (ProcessIsLocked(ProcesNR, AndereGebruiker, lockedTime)) return false;
  Db().ExecuteSQLStatementFmt(QStringLiteral("UPDATE proces SET locked_time=%s, locked_by=%d where procesid=%d"),
                              {SqlDateTimeLiteral(dtInterbase, Now()), token, ProcesNR});
  Db().Refresh();
  // Another workstation may have written its token between the test and the
  // write: the last writer holds the lock.
  TDataSetPtr query = Db().OpenQueryFmt(
      QStringLiteral("Select locked_time, locked_by from proces where procesid = %d"), {ProcesNR});
  const TField& by = query->FieldByName(QStringLiteral("LOCKED_BY"));
  if (query->Eof() || by.IsNull() || by.AsInteger() == token) return true;
  const int holder = by.AsInteger() % 1000;
  query.reset();
  AndereGebruiker = UserName(holder);
  return false;
}

void TSubjectLocks::UnLockProces(int ProcesNR) {
  Db().ExecuteSQLStatementFmt(QStringLiteral("UPDATE proces SET locked_time=%s, locked_by=-1 where procesid=%d"),
                              {SqlDateTimeLiteral(dtInterbase, Now()), ProcesNR});
}

void TSubjectLocks::GetLockInfo(int SubjectID, int& ProcesNr, QString& AndereGebruiker, TDateTime& LockedTime) {
  GlobalLog->AddLogFmt(ltStandard, QStringLiteral("TmodDataParent.GetLockInfo(SubjectID: %d; ...)"), {SubjectID});
  LockedTime = 0;
  ProcesNr = -1;
  for (int proces : Processes(SubjectID)) {
    QString andere;
    TDateTime time = 0;
    if (ProcessIsLocked(proces, andere, time)) {
      ProcesNr = proces;
      AndereGebruiker = andere;
      LockedTime = time;
      break;
    }
  }
  GlobalLog->AddLogFmt(ltStandard,
                       QStringLiteral("TmodDataParent.GetLockInfo(SubjectID: %d; ProcesNr: %d; AndereGebruiker: %s; "
                                      "LockedTime: %s)"),
                       {SubjectID, ProcesNr, AndereGebruiker, LockTimeText(LockedTime)});
}

bool TSubjectLocks::LockSubject(int SubjectNR, QString& AndereGebruiker) {
  GlobalLog->AddLogFmt(ltStandard, QStringLiteral("TmodData.LockSubject(SubjectNR: %d; AndereGebruiker: ...): Boolean"),
                       {SubjectNR});
  QList<int> taken;
  bool result = true;
  for (int proces : Processes(SubjectNR)) {
    if (!LockProces(proces, AndereGebruiker)) {
      result = false;
      break;
    }
    taken.append(proces);
  }
  if (!result)
    for (int proces : taken) UnLockProces(proces);
  Db().CommitRetaining();
  GlobalLog->AddLogFmt(ltStandard, QStringLiteral("TmodData.LockSubject(SubjectNR: %d; AndereGebruiker: %s): %s"),
                       {SubjectNR, AndereGebruiker, TrueFalse(result)});
  return result;
}

bool TSubjectLocks::UnLockSubject(int SubjectNR, bool LogToHistory) {
  GlobalLog->AddLog(ltDebug, QStringLiteral("UnLocking subject ") + QString::number(SubjectNR));
  int procesNr = -1;
  QString holder;
  TDateTime lockedTime = 0;
  GetLockInfo(SubjectNR, procesNr, holder, lockedTime);
  if (procesNr >= 0) {
    if (LogToHistory) {
      const QString text = Fmt(QStringLiteral("Vrijgegeven door %s. Gelocked door %s op %s"),
                               TruncatedString(UserName(CurrentUser()), 45), TruncatedString(holder, 45),
                               LockTimeText(lockedTime));
      Db().ExecuteSQLStatement(
          QStringLiteral("INSERT INTO VLAGHISTORIE (VLAGHISTORIEID, PROCESNR, GEZET, DATUM, DEADLINE, CODE, "
                         "BESCHRIJVING) VALUES (") +
          SqlNextIdExpr(QStringLiteral("GEN_VLAGHISTORIEID"), 1, dtInterbase) +
          Fmt(QStringLiteral(", %d, 1, %s, %s, '%s', '%s')"), procesNr, SqlDateTimeLiteral(dtInterbase, Now()),
              SqlDateTimeLiteral(dtInterbase, Now()), SqlEscape(QStringLiteral("unlock"), 20),
              SqlEscape(text, 300)));
    }
    for (int proces : Processes(SubjectNR)) UnLockProces(proces);
    Db().CommitRetaining();
  }
  GlobalLog->AddLog(ltDebug, QStringLiteral("UnLock subject done"));
  return procesNr >= 0;
}

// --- List queries ------------------------------------------------------------------

namespace {

const QString SubjectColumns = QStringLiteral(
    "SUBJECTID, NAAM, STRAAT, TELEFOONNUMMER, CONTACTPERSOON, MELDING, EIGENAAR, PLAATS, DELETED, EIGENAAR, "
    "DDDEADLINESTEP, DDDEADLINEEND, GEBIEDNR, STADSDEELNR, MISCDD, ORG_NAAM, ORG_TELEFOON, ORG_CONTACTPERSOON, "
    "ORG_SUBJECTSOORT, SUBJECTSOORT, SUBJECTTYPENR, ISINAANVRAAG");

QString InCondition(const TIntegerList& list, const QString& field) {
  QString condition;
  IntegerListToSqlCondition(list, field, QStringLiteral("or"), condition);
  return condition;
}

}  // namespace

QString TSubjectLists::UserProcessFilter() {
  const TmodInstance& state = ListState();
  if (state.Gebruikernummer() == 0 || state.ShowAllBedrijven()) return QString();
  return Fmt(QStringLiteral(" and proces.gebruikernr = %d"), state.Gebruikernummer());
}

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
  db.GetIntegerList(QStringLiteral("select edgeid from edge where (startstepnr is null or startstepnr = 0)"),
                    startEdges, false, true, -1);
  GlobalLog->AddLogFmt(ltDebug, QStringLiteral("%d edgenrs (niet): %s"),
                       {startEdges.Count(), IntegerListToSqlList(startEdges)});
  TIntegerList working;
  IntegerListDifference(edges, startEdges, working);
  GlobalLog->AddLogFmt(ltDebug, QStringLiteral("%d edgenrs (uiteindelijk): %s"),
                       {working.Count(), IntegerListToSqlList(working)});
  TIntegerList processes;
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
  if (state.FilterInStatusBak())
    processes += QStringLiteral(" AND ") +
                 modDataParent->SQLStringProduktType().replace(QStringLiteral("PRODUKTTYPENR"),
                                                               QStringLiteral("PROCES.PRODUKTTYPENR"));
  if (state.Gebruikernummer() != 0 && !state.ShowAllBedrijven())
    processes += Fmt(QStringLiteral(" AND PROCES.GEBRUIKERNR=%d"), state.Gebruikernummer());
  return QStringLiteral("SELECT SUBJECT.* FROM SUBJECT JOIN (") + processes +
         QStringLiteral(") TRAY ON TRAY.SUBJECTNR = SUBJECT.SUBJECTID WHERE SUBJECT.DELETED<>1");
}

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
    const QString now = SqlDateTimeLiteral(dtInterbase, Now());
    TIntegerList permits;
    db.GetIntegerList(Fmt(QStringLiteral("select distinct subjectnr from vergunning where %s and (geldigheidsdatum "
                                         "is null or geldigheidsdatum > %s)"),
                          produkt, now),
                      permits, false, true, -1);
    GlobalLog->AddLogFmt(ltDebug, QStringLiteral("%d inVergunning: %s"), {permits.Count(), IntegerListToSqlList(permits)});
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
  if (result.Count() == 0) return Fmt(QStringLiteral("select %s from subject where 0=1"), SubjectColumns);
  return Fmt(QStringLiteral("select %s from subject where deleted <> 1 and (%s)"), SubjectColumns,
             InCondition(result, QStringLiteral("subjectid")));
}

QString TSubjectLists::ActivateLopendeZakenLijst() {
  GlobalLog->AddLog(ltDebug, QStringLiteral("modData.ActivateLopendeZakenLijst"));
  TZavDatabase& db = *ZavDatabase;
  TIntegerList list;
  db.GetIntegerListFmt(QStringLiteral("select subjectnr from internebetrokkene where gebruikernr = %d"),
                       {ListState().Gebruikernummer()}, list, false, true, -1);
  GlobalLog->AddLogFmt(ltDebug, QStringLiteral("%d subjectnrs: %s"), {list.Count(), IntegerListToSqlList(list)});
  QString department = DepartmentProcessFilter();
  if (!department.isEmpty()) department = QStringLiteral(" and (") + department + QStringLiteral(")");
  TIntegerList processen;
  db.GetIntegerList(Fmt(QStringLiteral("select distinct subjectnr from proces where %s%s%s"),
                        modDataParent->SQLStringProduktType(), UserProcessFilter(), department),
                    processen, false, true, -1);
  for (int subject : processen)
    if (list.IndexOf(subject) < 0) list.Add(subject);
  GlobalLog->AddLogFmt(ltDebug, QStringLiteral("%d subjectnrs (uiteindelijk): %s"),
                       {list.Count(), IntegerListToSqlList(list)});
  const QString condition = list.Count() > 0
                                ? QStringLiteral("(") + InCondition(list, QStringLiteral("subjectid")) + QStringLiteral(")")
                                : QStringLiteral("deleted = 1");
  return Fmt(QStringLiteral("select %s from subject where deleted <> 1 and %s"), SubjectColumns, condition);
}

QString TSubjectLists::ActivateExterneBron() {
  GlobalLog->AddLog(ltDebug, QStringLiteral("TmodData.ActivateExterneBron"));
  TZavDatabase& db = *ZavDatabase;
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
    d = d.isEmpty() ? QString() : Fmt(QStringLiteral("(%s) or "), d);
    districtCondition = Fmt(QStringLiteral(" and (%s(stadsdeelnr is null) or (stadsdeelnr = 0)) "), d);
    productCondition = Fmt(QStringLiteral(" and produkttypenr in (%d, %d, %d) "), 9, 22, 29);
  }
  if (setting.DrankEnHoreca() && !setting.Evenementen())
    productCondition = Fmt(QStringLiteral(" and produkttypenr not in (%d, %d, %d) "), 9, 22, 29);
  const QString department = DepartmentProcessFilter();
  if (department.isEmpty()) return Fmt(QStringLiteral("select %s from subject where 1 <> 1"), SubjectColumns);
  QString gebruiker;
  const int service = modDataParent->GetGebruikerExterneBron(gebruiker);
  TIntegerList subjects;
  db.GetIntegerList(Fmt(QStringLiteral("select subjectnr from proces where %s%sand (%s)"),
                        Fmt(QStringLiteral("proces.gebruikernr = %d"), service), productCondition, department),
                    subjects, false, true, -1);
  if (subjects.Count() == 0) return Fmt(QStringLiteral("select %s from subject where 2 <> 2"), SubjectColumns);
  return Fmt(QStringLiteral("select %s from subject where deleted <> 1%sand (%s)"), SubjectColumns, districtCondition,
             InCondition(subjects, QStringLiteral("subjectid")));
}

QString TSubjectLists::GetSQLStateList(int GebruikerID) { return modProcesControl->GetSQLStateList(GebruikerID); }

QString TSubjectLists::GetSQLStateListDeadline(int GebruikerID) {
  return modProcesControl->GetSQLStateListDeadline(GebruikerID);
}
