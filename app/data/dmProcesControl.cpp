/*
 * Moves processes through their step graph from outside the normal flow: a process is put back by
 * deleting its rows in state and inserting new ones on start edges or on a named edge. Around that
 * it sets the company's next control date, which ResetProces later reads as the deadline of new
 * states, and it keeps the signals. Signals live in the SIGNAL table per process, or in a memory
 * list under process number -1. The tray and deadline functions at the end return SQL text for the
 * caller to run.
 */
#include "dmProcesControl.h"

#include "dmDataParent.h"
#include "dmHistory.h"
#include "dmZAVIniFile.h"
#include "qvdblib.h"
#include "qvlib.h"
#include "uFbBaseDatabase.h"
#include "uLog.h"
#include "uSavepointGuard.h"
#include "uTestPoint.h"
#include "uRowSetSize.h"
#include "uZavDatabase.h"

TmodProcesControl* modProcesControl = nullptr;

namespace {

constexpr TDatabaseType kDialect = dtInterbase;
const QString kAllFlags = QStringLiteral("ALL_FLAGS");

TFbBaseDatabase& Db() { return *ZavDatabase; }

void LogDebug(const QString& text) { GlobalLog->AddLog(ltDebug, text); }

QString TF(bool value) { return BooleanToTrueFalse(value); }

}  // namespace

TmodProcesControl::TmodProcesControl() = default;

// The handler only empties the lists, so it does no harm if it already ran before the destructor.
TmodProcesControl::~TmodProcesControl() { DataModuleDestroy(nullptr); }

void TmodProcesControl::DataModuleCreate(QObject*) {
  FSignalList.clear();
  FFlagDateList.clear();
}

void TmodProcesControl::DataModuleDestroy(QObject*) {
  FSignalList.clear();
  FFlagDateList.clear();
}

TmodDataParent& TmodProcesControl::Data() { return DataParentOrOwn(FOwnData); }

// The shared module goes first, even if an own one was made earlier. The own one is made on first
// need and lives as long as this object.
TmodHistory& TmodProcesControl::History() {
  if (modHistory) return *modHistory;
  if (!FOwnHistory) FOwnHistory = std::make_unique<TmodHistory>();
  return *FOwnHistory;
}

// ---------------------------------------------------------------------------
// Reset and restart

void TmodProcesControl::ResetProces(int SubjectNR, int ProcesNR, bool IgnoreLocking, bool ClearData, bool IsRestart,
                                    bool ProcesDone, bool DoCommit) {
  LogDebug(Fmt(QStringLiteral("TmodProcesControl.ResetProces(const SubjectNR: %d; ProcesNR: %d; IgnoreLocking: %s; "
                              "ClearData: %s; IsRestart: %s; ProcesDone: %s; DoCommit: %s)"),
               SubjectNR, ProcesNR, TF(IgnoreLocking), TF(ClearData), TF(IsRestart), TF(ProcesDone), TF(DoCommit)));
  TmodDataParent& data = Data();
  int produktType = 0;
  int groep = 0;
  bool isCopy = false;
  {
    // The block ends the query before the process is changed or deleted below.
    TDataSetPtr q =
        Db().OpenQuery(Fmt(QStringLiteral("SELECT PRODUKTTYPENR, GROEPNR, ISCOPY FROM PROCES WHERE PROCESID=%d"), ProcesNR));
    produktType = FieldIntDef(*q, QStringLiteral("PRODUKTTYPENR"), 0);
    groep = FieldIntDef(*q, QStringLiteral("GROEPNR"), 0);
    isCopy = FieldIntDef(*q, QStringLiteral("ISCOPY"), 0) == 1;
  }

  // One unit: the helpers below do not commit, so a failure (or the end of
  // the program) half-way never leaves a process without its states.
  {
    TSavepointGuard guard(Db());
    // A process in a group, or a copy, is removed when its data must be cleared. Without ClearData
    // it is reset in the other branch like any other process.
    if ((groep > 0 || isCopy) && ClearData) {
      // What a user entered on its case stays when the process goes
      // (DeleteZaak keeps a case that any row names).
      data.DeleteProces(ProcesNR, isCopy, false);
    } else {
      // Kept for the case that the company has no control date of its own.
      TDateTime fallback = 0;
      {
        TDataSetPtr q =
            Db().OpenQuery(Fmt(QStringLiteral("select dddeadlinestep from subject where subjectid = %d"), SubjectNR));
        fallback = FieldDateTime(*q, QStringLiteral("dddeadlinestep"));
      }
      // Has to be read before the states are deleted below, because a restart derives its start
      // edge from it. It is -1 when the process has no state.
      const int previousEdge =
          Db().GetInteger(Fmt(QStringLiteral("select edgenr from state where procesnr = %d"), ProcesNR), -1);

      Db().ExecuteSQLStatement(Fmt(QStringLiteral("delete from state where procesnr=%d"), ProcesNR));
      // A reset decides nothing: a running case holding what a user entered
      // stays undecided, a bare one goes; the log says which.
      if (!ProcesDone && !IsRestart) {
        // Skipped for a finished process and for a restart, which both leave the case as it is.
        const int zaak = data.GetLopendZaakID(ProcesNR);
        if (zaak > 0 && data.DeleteZaak(zaak, false))
          GlobalLog->AddLog(ltImportant, Fmt(QStringLiteral("Reset proces %d: zaak met zaakid %d is gewist."), ProcesNR, zaak));
      }
      TestPoint("ResetProces.NaDeleteZaak");

      // The deadline for the new states comes from one of three places: about ten years ahead for
      // a subject without a company, otherwise the company's hercontroledd, and if that is not
      // filled in, the subject's dddeadlinestep.
      TDateTime deadline = 0;
      const int bedrijfID = data.GetBedrijfIDFromSubjectID(SubjectNR);
      if (bedrijfID < 0) {
        deadline = Now() + 3652;
      } else {
        TDataSetPtr q = Db().OpenQuery(Fmt(QStringLiteral("select hercontroledd from bedrijf where bedrijfid = %d"), bedrijfID));
        deadline = FieldDateTime(*q, QStringLiteral("hercontroledd"));
        // A date value below 1 counts as not filled in.
        if (deadline < 1) deadline = fallback;
      }

      // The states of one reset share the same deadline. The id expression is part of the insert,
      // so each row draws its own number from the generator.
      const auto addState = [&](int edge) {
        Db().ExecuteSQLStatement(
            Fmt(QStringLiteral("insert into state(stateid, edgenr, executed, executed_ts, deadline, set_ts, entity, procesnr) "
                               "values (%s, %d, null, null, %s, %s, %d, %d)"),
                SqlNextIdExpr(QStringLiteral("GEN_STATEID"), 1, kDialect), edge, SqlDateTimeOrNull(kDialect, deadline),
                SqlDateTimeLiteral(kDialect, Now()), SubjectNR, ProcesNR));
      };
      // A restart returns to the one start edge that belongs to where the process stood. A restart
      // without an earlier state falls through to the other branch, as a plain reset does.
      if (IsRestart && previousEdge > 0) {
        addState(data.GetStartEdgeID(previousEdge));
      } else {
        // The edge numbers are collected first, so the query on edge is finished before the
        // inserts begin. A product type with three start edges gets three states.
        QList<int> edges;
        {
          TDataSetPtr q = Db().OpenQuery(QStringLiteral("select * from edge where startstepnr is null"));
          for (; !q->Eof(); q->Next())
            if (FieldIntDef(*q, QStringLiteral("PROCESTYPENR"), -1) == produktType)
              edges.append(FieldIntDef(*q, QStringLiteral("EDGEID"), -1));
        }
        for (const int edge : edges) addState(edge);
      }

      if (ClearData) {
        // AANVRAAGDATUMOUD takes the application date in the same statement that empties
        // AANVRAAGDATUM, so the old date is kept.
        Db().ExecuteSQLStatement(
            QStringLiteral("UPDATE PROCES SET AANVRAAGDATUMOUD=AANVRAAGDATUM, REDENAANVRAAG = null, AANVRAAGDATUM = null, "
                           "VERLENINGDATUM = null, NUMBEROFLETTERS = 0, STARTTERMIJN = null, EINDTERMIJN = null, OPSCHORTING "
                           "= null WHERE PROCESID=") +
            QString::number(ProcesNR));
        Db().ExecuteSQLStatement(QStringLiteral("DELETE FROM SIGNAL WHERE PROCESNR=") + QString::number(ProcesNR));
        Db().ExecuteSQLStatement(QStringLiteral("DELETE FROM TERMIJN WHERE PROCESNR=") + QString::number(ProcesNR));
        // Counts states of the whole subject, so the history is put back only if none of its
        // processes stands beyond a start edge. This must come after the old states are replaced,
        // or this process's own earlier state could block it.
        if (Db().CountRecord(Fmt(QStringLiteral("select count(edgeid) from edge where startstepnr is not null and edgeid in "
                                                "(select edgenr from state where entity = %d)"),
                                 SubjectNR),
                             ltDebug) == 0)
          History().RestoreHistory(SubjectNR, false);
      }
    }

    // Both branches come here, and the call is still inside the savepoint, so it stands or falls
    // with the rest.
    data.UpdateSubjectMelding(SubjectNR, QString());
    // An exception before this point leaves the guard unreleased, which undoes everything since
    // the savepoint.
    guard.Release();
  }
  // With DoCommit false the changes stay in the open transaction, and the caller has to commit
  // them.
  if (DoCommit) Db().CommitRetaining();
}

void TmodProcesControl::RestartProces(int SubjectID, int ProcesID, TDateTime StartDate, const QString& Code,
                                      bool DoCommit) {
  LogDebug(Fmt(QStringLiteral("TmodProcesControl.RestartProces(SubjectID: %d; ProcesID: %d; StartDate: %s; Code: %s; "
                              "DoCommit: %s)"),
               SubjectID, ProcesID, FormatDateTime(QStringLiteral("d-m-yyyy"), StartDate), Code, TF(DoCommit)));
  if (Code.isEmpty()) {
    // StartDate plays no part on this path: ResetProces takes the deadline from the company or the
    // subject. The process data are kept, because ClearData is false.
    ResetProces(SubjectID, ProcesID, true, false, true, false, DoCommit);
    return;
  }
  int edge = -1;
  {
    TDataSetPtr q = Db().OpenQuery(Fmt(QStringLiteral("select edgeid from edge where code = '%s'"), SqlEscape(Code)));
    // The code must name exactly one edge. Zero or several matches throw here, before the existing
    // states are deleted.
    if (q->RecordCount() != 1) throw Exception(Fmt(QStringLiteral("internal database error; code %s not unique"), Code));
    edge = FieldIntDef(*q, QStringLiteral("edgeid"), -1);
  }
  Db().ExecuteSQLStatement(Fmt(QStringLiteral("delete from state where procesnr = %d"), ProcesID));
  // Unlike the states of a reset, this one gets StartDate as its deadline and carries 'ok' as
  // condition and last result.
  Db().ExecuteSQLStatement(
      Fmt(QStringLiteral("insert into state (stateid, edgenr, deadline, set_ts, entity, procesnr, edgecondition, lastresult) "
                         "values (%s, %d, %s, %s, %d, %d, 'ok', 'ok')"),
          SqlNextIdExpr(QStringLiteral("GEN_STATEID"), 1, kDialect), edge, SqlDateTimeOrNull(kDialect, StartDate),
          SqlDateTimeLiteral(kDialect, Now()), SubjectID, ProcesID));
  TmodDataParent& data = Data();
  // The history line names the current user, so a restart at a chosen edge can be traced to a
  // person.
  data.SaveActionIntoHistory(ProcesID, Now(),
                             QStringLiteral("Proces is herstart (") + data.GetCurrentGebruikerNaam() + QLatin1Char(')'),
                             QString());
}

// ---------------------------------------------------------------------------
// Control date

void TmodProcesControl::ZetNieuweControleDatum(int SubjectID, int GebiedID, int ProduktTypeNr) {
  TmodDataParent& data = Data();
  const int bedrijfID = data.GetBedrijfIDFromSubjectID(SubjectID);
  // The control date is a column of the company, so a subject without one has nothing to update.
  if (bedrijfID <= 0) return;
  const QString now = SqlDateTimeLiteral(kDialect, Now());
  // A permit counts as held when it was granted before now and expires after now; a missing date
  // on either side counts as open.
  const bool heeftVergunning =
      Db().CountRecord(Fmt(QStringLiteral("select count(vergunningid) from vergunning where subjectnr = %d and "
                                          "produkttypenr = %d and (VERLENINGDATUM<%s or VERLENINGDATUM is null) and "
                                          "(GELDIGHEIDSDATUM>%s or GELDIGHEIDSDATUM is null)"),
                           SubjectID, ProduktTypeNr, now, now),
                       ltDebug) > 0;
  int vorm = 0;
  bool hercontrole = false;
  {
    TDataSetPtr q = Db().OpenQuery(
        Fmt(QStringLiteral("SELECT ONDERNEMINGSVORMNR, HERCONTROLE FROM BEDRIJF WHERE BEDRIJFID=%d"), bedrijfID));
    vorm = FieldIntDef(*q, QStringLiteral("ONDERNEMINGSVORMNR"), 0);
    hercontrole = FieldIntDef(*q, QStringLiteral("HERCONTROLE"), 0) == 1;
  }
  // This far date remains in two cases: when HERCONTROLE is 1, and when the setting yields no
  // positive number of weeks.
  TDateTime datum = Now() + 3650;
  if (!hercontrole) {
    // Used for a business form that is not in the switch: 52 weeks gives 7 * 52 = 364 days from
    // now.
    QString weken = QStringLiteral("52");
    // Chooses between two setting names by whether a permit is held now, then reads the chosen one
    // for the area.
    const auto setting = [&](const char* without, const char* with) {
      weken = TmodZavIniFile::InstellingByName(QString::fromLatin1(heeftVergunning ? with : without), GebiedID);
    };
    switch (vorm) {
      case 1: setting("thg_commercieel", "thv_commercieel"); break;
      case 2: setting("thg_slijterij", "thv_slijterij"); break;
      case 3: setting("thg_paracommercieel", "thv_paracommercieel"); break;
      case 4: setting("thg_alcoholvrij", "thg_alcoholvrij"); break;
      default: break;
    }
    // Text that is not a number gives -1, which fails the test below and leaves the far date in
    // place.
    const int aantal = StrToIntOrMinusOne(weken);
    if (aantal > 0) datum = Now() + 7.0 * aantal;
  }
  Db().ExecuteSQLStatement(Fmt(QStringLiteral("update bedrijf set hercontroledd = %s where bedrijfid = %d"),
                               SqlDateTimeLiteral(kDialect, datum), bedrijfID));
}

// ---------------------------------------------------------------------------
// Signals

void TmodProcesControl::AddSignal(int Proces, const QString& ASignal) {
  LogDebug(Fmt(QStringLiteral("Adding signal, proces %d, signal %s"), Proces, ASignal));
  // Codes are stored in lower case, and removal and look-up lower theirs too, so the case a caller
  // uses does not matter.
  const QString code = ASignal.toLower();
  if (Proces == -1) {
    // Nothing checks for duplicates: a signal added twice stands in the list twice.
    FSignalList.append(code);
    return;
  }
  Db().ExecuteSQLStatement(Fmt(QStringLiteral("INSERT INTO SIGNAL (SIGNALID, PROCESNR, CODE) VALUES (%s, %d, '%s')"),
                               SqlNextIdExpr(QStringLiteral("GEN_SIGNALID"), 1, kDialect), Proces, SqlEscape(code)));
}

void TmodProcesControl::RemoveSignal(int Proces, const QString& ASignal) {
  // The word ALL_FLAGS, in any case, stands for the whole set of signals of the process and not
  // for a signal of that name.
  const bool all = ASignal.toUpper() == kAllFlags;
  if (Proces == -1) {
    if (all)
      FSignalList.clear();
    else
      FSignalList.removeOne(ASignal.toLower());
    return;
  }
  if (all)
    Db().ExecuteSQLStatement(Fmt(QStringLiteral("DELETE FROM SIGNAL WHERE PROCESNR = %d"), Proces));
  else
    Db().ExecuteSQLStatement(Fmt(QStringLiteral("DELETE FROM SIGNAL WHERE PROCESNR = %d AND CODE = '%s'"), Proces,
                                 SqlEscape(ASignal.toLower())));
}

bool TmodProcesControl::IsValidSignal(int Proces, const QString& ASignal) {
  const QString code = ASignal.toLower();
  if (Proces == -1) return FSignalList.contains(code);
  if (Db().CountRecord(Fmt(QStringLiteral("select count(signalid) from signal where procesnr=%d and code='%s'"), Proces,
                           SqlEscape(code)),
                       ltDebug) > 0)
    return true;
  // A signal in the memory list holds for every process, so it is tried when the table has no row
  // for this one.
  return FSignalList.contains(code);
}

bool TmodProcesControl::IsValidSetting(const QString& ASetting, int GebiedNR) {
  static const QString kPrefix = QStringLiteral("instelling.");
  if (!ASetting.startsWith(kPrefix)) return false;
  // The prefix test above is case-sensitive, but the rest of the name is lowered: "instelling.Abc"
  // looks up "abc". A name without the prefix is never looked up.
  const QString naam = ASetting.mid(kPrefix.size()).toLower();
  const QString waarde = Db().GetText(
      Fmt(QStringLiteral("SELECT WAARDE FROM GEBIEDINST WHERE GEBIEDNR = %d AND INSTELLINGNR IN (SELECT INSTELLINGID FROM "
                         "INSTELLING WHERE NAAM='%s')"),
          GebiedNR, SqlEscape(naam)));
  // Only "ja", in any case, counts as on; an empty or different value is off.
  return waarde.compare(QStringLiteral("ja"), Qt::CaseInsensitive) == 0;
}

bool TmodProcesControl::HeeftLopendeAanvraag(int ProcesID) {
  LogDebug(Fmt(QStringLiteral("HeeftLopendeAanvraag(ProcesID: %d)"), ProcesID));
  // A state on an edge that has a start step means the process has moved on. Just after a full
  // reset it has states on start edges only, so the answer is false, as it is for a process
  // without states.
  const bool result =
      Db().CountRecord(Fmt(QStringLiteral("select count(stateid) from state where procesnr = %d and edgenr not in (select "
                                          "edgeid from edge where startstepnr is null)"),
                           ProcesID),
                       ltDebug) > 0;
  LogDebug(Fmt(QStringLiteral("HeeftLopendeAanvraag(ProcesID: %d): %s"), ProcesID, TF(result)));
  return result;
}

// ---------------------------------------------------------------------------
// Tray state lists

QString TmodProcesControl::StateListSQL(int GebruikerID, const QString& DueFrom) {
  // Either empty or a condition that begins with "and " and ends with a space. The three
  // statements below rely on that form, and the last one cuts off the first four characters.
  QString edges;
  if (modDataParent && modDataParent->FilterInStatusBak()) {
    QString condition = modDataParent->SQLStringProduktType();
    // The filter is written for a PRODUKTTYPENR column, while edge keeps the product type in
    // PROCESTYPENR.
    condition.replace(QStringLiteral("PRODUKTTYPENR"), QStringLiteral("PROCESTYPENR"));
    edges = Fmt(QStringLiteral("and edgenr in (select edgeid from edge where %s) "), condition);
  }
  // Each tray's edges are asked whether a state stands on them, through the
  // state's edge index: a handful of look-ups.
  if (GebruikerID == 0 || (modDataParent && modDataParent->ShowAllBedrijven()))
    return QStringLiteral("select COUNT(edgenr), statelistnr from edgestatelist where edgenr in (select edgenr from "
                          "state) ") +
           edges + QStringLiteral("group by statelistnr");
  // Ends in AND so that it can be put straight before another condition, and vanishes when no date
  // is given.
  const QString due = DueFrom.isEmpty() ? QString() : Fmt(QStringLiteral("deadline >= %s AND "), DueFrom);
  // A user with up to some thousands of processes has the edges of his own
  // states read once, from his processes: asked per edge, an edge with many
  // states of others and none of his is read whole. A user with more
  // processes finds his states per edge soon.
  constexpr int kOwnStatesRead = 8192;
  // The count stops at the limit, so the check stays cheap for a user with many more processes.
  // With 300 processes the join below is used, with 8192 or more the nested select here.
  if (CountRowsUpTo(Db(), Fmt(QStringLiteral("FROM PROCES WHERE GEBRUIKERNR = %d ORDER BY GEBRUIKERNR"), GebruikerID),
                    kOwnStatesRead) >= kOwnStatesRead)
    return Fmt(QStringLiteral("select COUNT(edgenr), statelistnr from edgestatelist where edgenr in (select edgenr from "
                              "state where %sPROCESNR IN (SELECT PROCESID FROM PROCES WHERE GEBRUIKERNR=%d)) "),
               due, GebruikerID) +
           edges + QStringLiteral("group by statelistnr");
  // The distinct keeps an edge with several of the user's states from being counted more than once
  // per tray, which matches the other form. The column is renamed to eigen so that the bare edgenr
  // in the product filter stays unambiguous. The plan names both indexes, so the statement fails
  // on a database that lacks either of them.
  return Fmt(QStringLiteral("select COUNT(edgenr), statelistnr from edgestatelist join (select distinct state.edgenr "
                            "as eigen from proces join state on state.procesnr = proces.procesid where %s"
                            "proces.gebruikernr = %d plan join (proces index (idx_proces_gebruikernr), state index "
                            "(idx_state_procesnr))) eigen on eigen.eigen = edgestatelist.edgenr "),
             due.isEmpty() ? QString() : QStringLiteral("state.") + due, GebruikerID) +
         (edges.isEmpty() ? QString() : QStringLiteral("where ") + edges.mid(4)) + QStringLiteral("group by statelistnr");
}

QString TmodProcesControl::GetSQLStateList(int GebruikerID) { return StateListSQL(GebruikerID, QString()); }

QString TmodProcesControl::GetSQLStateListDeadline(int GebruikerID) {
  // The current time is written into the text as a literal, so a later count needs a newly built
  // statement.
  return StateListSQL(GebruikerID, SqlDateTimeLiteral(kDialect, Now()));
}

QString TmodProcesControl::StartDeadlinesSQL(TDateTime At) {
  // Only a deadline on another day than a year from now is written. Per
  // start edge (a handful) the states are asked in three ranges of the
  // state's (edge, deadline) index: none, before that day, from the day
  // after. Each branch names the edge, so the server scans just those
  // ranges; with the edge in a join, or the three ranges as one condition
  // beside it, it reads every state of the edge (or of the table) instead.
  // A start after the first of a day finds the ranges empty and reads no
  // state; the process and the company are looked up only for the states
  // found. On a database without that index the edge index is scanned
  // three times and each state read once.
  const TDateTime deadline = At + 365;
  const TDateTime day = DateOf(deadline);
  // The update is limited to processes with locked_by -1 whose subject has a company with
  // hercontrole 0. A company with a NULL there does not match, so its states keep their deadline.
  return Fmt(QStringLiteral("execute block as declare startedge integer; begin for select edgeid from edge where "
                            "startstepnr is null into :startedge do update state set deadline = %s where ((edgenr = "
                            ":startedge and deadline is null) or (edgenr = :startedge and deadline < %s) or (edgenr = "
                            ":startedge and deadline >= %s)) and exists (select 1 from proces where proces.procesid = "
                            "state.procesnr and proces.locked_by = -1 and exists (select 1 from bedrijf where "
                            "bedrijf.subjectnr = proces.subjectnr and bedrijf.hercontrole = 0)); end"),
             SqlDateTimeLiteral(kDialect, deadline), SqlDateLiteral(kDialect, day), SqlDateLiteral(kDialect, day + 1));
}
