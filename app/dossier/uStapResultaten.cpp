/*
 * Turns the outcome of a step model into database changes and calls to external case systems.
 * Control enters at ApplyStepResults, which commits what was pending, replaces the process's
 * states in one unit, and passes the assignment text to ExecuteAssignments. That cuts the text
 * into codes for ExecuteAssignment; postponement, suspension and, for a done process, closing and
 * reset come last. The methods share SubjectID, ProcesID, ProduktTypeNr and Gebied, which must be
 * set beforehand; Gebied selects the settings that decide which external system is called. The
 * database work runs on the global ZavDatabase, so the commits, units and savepoint here decide
 * what a failure leaves behind.
 */
#include "uStapResultaten.h"

#include <QDate>
#include <QRegularExpression>

#include "QvIntlist.h"
#include "dmData.h"
#include "dmHistory.h"
#include "dmProcesControl.h"
#include "dmZAVIniFile.h"
#include "qvdblib.h"
#include "qvlib.h"
#include "uCouplingServices.h"
#include "uKiesItem.h"
#include "uLog.h"
#include "uNotify.h"
#include "uSavepointGuard.h"
#include "uStapLijst.h"
#include "uTestPoint.h"
#include "uZavDatabase.h"
#include "uZavUtil.h"

namespace {

void Debug(const QString& text) { GlobalLog->AddLog(ltDebug, text); }

// Shared by the check up front and by both loops that cut the assignment text, so a malformed text
// gives the same message wherever it is noticed.
const QString kNoColon = QStringLiteral("no ':' found in assignment (internal error)");

QString Gebruiker() { return modDataParent->GetCurrentGebruikerNaam(); }

QString Ts(TDateTime value) { return SqlDateTimeLiteral(dtInterbase, value); }

// Runs the final commit when the routine ends, also on an exception.
class TFinalCommit {
 public:
  // A destructor may not let an exception out: it is noexcept by default, and it can run while
  // another exception is already unwinding. A failing commit is therefore only logged, and the
  // caller does not learn of it through an exception.
  ~TFinalCommit() {
    try {
      ZavDatabase->CommitRetaining();
    } catch (...) {
      GlobalLog->HandleException(std::current_exception());
    }
  }
};

// Stands in when OnKiesAanvrager is unset. Texts and objects are handed over in list order, so the
// dialog's index can be used directly on Items; a cancelled dialog gives -1.
int PickFromDialog(TStringObjectList& Items) {
  TfrmKiesItem dialog;
  QVariantList objects;
  for (int i = 0; i < Items.Count(); ++i) objects << Items.Objects(i);
  dialog.SetItems(Items.Texts(), objects);
  dialog.SetItemType(QStringLiteral("aanvrager"));
  dialog.SetAllowCancel(true);
  return dialog.ShowModal() == mrOk ? dialog.ItemIndex() : -1;
}

}  // namespace

// The weekend shift goes backwards, so the deadline can fall earlier than asked: on a Thursday, 3
// days gives Sunday, which becomes Friday.
TDateTime DeadlineFromDays(int Days) { return NaarWerkdag(Now() + Days); }

// Returns Default when the code is not in the text and also when its number is not above zero, so
// a deadline of 0 days cannot be set this way.
TDateTime DeadlineFromSetDeadline(const QString& SetDeadline, const QString& EdgeCode, TDateTime Default) {
  // p counts from 1, with 0 for not found. A code counts only at the very start or right after
  // '&', so a code that is merely the tail of a longer one is not taken for it.
  int p = SetDeadline.indexOf(EdgeCode + QLatin1Char(':')) + 1;
  if (p != 1) p = SetDeadline.indexOf(QLatin1Char('&') + EdgeCode + QLatin1Char(':')) + 1;
  if (p == 0) return Default;
  QString t = SetDeadline;
  // As p is the 1-based place of '&', mid(p) starts just after it. For "dh1_5a-5b:10&ex1_5a-5b:3"
  // and code "ex1_5a-5b", p is 13, the rest is "ex1_5a-5b:3", and dropping the code's 9 characters
  // plus the colon leaves "3".
  if (p > 1) t = t.mid(p);
  const int amp = t.indexOf(QLatin1Char('&'));
  if (amp >= 0) t = t.left(amp);
  t = t.mid(EdgeCode.length() + 1);
  const int days = StrToIntOrMinusOne(t);
  if (days <= 0) return Default;
  return NaarWerkdag(Now() + days);
}

// Looks only at the third and fourth character, so the FO or ZS prefix makes no difference. AC is
// the one status that is rewritten; AF, ON and OP pass as they are.
QString ZsStatusFromCode(const QString& Code) {
  const QString status = Code.mid(2, 2);
  if (status == QLatin1String("AC")) return QStringLiteral("ACC");
  if (status == QLatin1String("AF") || status == QLatin1String("ON") || status == QLatin1String("OP")) return status;
  return QString();
}

// Settings are looked up per Gebied, so the same name can be on for one area and off for another.
bool TStapVerwerker::SettingJa(const QString& Naam) const { return TmodZavIniFile::InstellingIsJa(Naam, Gebied); }

void TStapVerwerker::History(int P, TDateTime Deadline, const QString& Text, const QString& Code) {
  modDataParent->SaveActionIntoHistory(P, Deadline, Text, Code);
}

void TStapVerwerker::CheckAssignmentText(const QString& Assignment) const {
  // Every code ends with ':'; a text that does not is refused before any
  // state is touched.
  if (!Assignment.isEmpty() && !Assignment.endsWith(QLatin1Char(':'))) throw Exception(kNoColon);
}

// Runs in a fixed order: states, assignment codes, postponement, suspension, notice, closing. The
// result "cancel" skips only the replacement of states; the later parts still run. An exception
// from one of those parts skips what follows it, but finalCommit still commits what was written
// before it.
void TStapVerwerker::ApplyStepResults(const TStapUitkomst& U) {
  Debug(QStringLiteral("Process model's FZavCommunicator."));
  // Settles earlier pending work first, so that it does not depend on how this step ends.
  ZavDatabase->CommitRetaining();
  // Declared before the text check, so the closing commit also runs when that check throws.
  TFinalCommit finalCommit;
  Debug(Fmt(QStringLiteral("Assignment: %s."), U.Assignment));
  Debug(Fmt(QStringLiteral("SetDeadline: %s."), U.SetDeadline));
  Debug(Fmt(QStringLiteral("Opschorting: %s."), U.Opschorting));
  Debug(Fmt(QStringLiteral("StartModel: %s."), U.StartModel));
  Debug(Fmt(QStringLiteral("StartNextModel: %s."), U.StartNextModel ? QStringLiteral("1") : QStringLiteral("0")));
  Debug(Fmt(QStringLiteral("Verdaging: %s."), U.Verdaging));
  Debug(Fmt(QStringLiteral("WorkFlowResult: %s."), U.WorkFlowResult));
  Debug(Fmt(QStringLiteral("Melding: %s"), U.Melding));

  // Checked before the first change because the codes are carried out one by one: without this,
  // "MH:SP1" would run MH and only then fail on the missing colon.
  CheckAssignmentText(U.Assignment);
  // The result is compared without regard to case: "Done" and "DONE" both finish the process.
  const QString r = U.WorkFlowResult.toLower();
  const bool done = r == QLatin1String("done");
  if (r != QLatin1String("cancel")) {
    FirstStapZaakID = -1;
    // The step's own writes since the first commit: a failure takes back
    // those only (what a screen has pending stays) and the rest still runs.
    bool voorwerk = true;
    try {
      RunOwnWork(*ZavDatabase, [&] {
        // A finished process loses its states on whatever edge they stand, where the delete
        // further down removes only those that led to this step. Matching outgoing edges still get
        // a state afterwards; the reset at the end of the method deals with the process as a
        // whole.
        if (done) ZavDatabase->ExecuteSQLStatement(Fmt(QStringLiteral("delete from state where procesnr=%d"), ProcesID));
        ExecutePreAssignments(U.Assignment);
        voorwerk = false;
        ZavDatabase->ExecuteSQLStatement(
            Fmt(QStringLiteral("UPDATE SUBJECT SET MELDING = NULL WHERE SUBJECTID = %d"), SubjectID));
        // Removes the states whose edge ends in this step: the step has now been carried out, so
        // they no longer wait for it.
        ZavDatabase->ExecuteSQLStatement(
            Fmt(QStringLiteral("DELETE FROM STATE WHERE ENTITY=%d AND PROCESNR=%d AND EDGENR IN (SELECT EDGEID FROM EDGE "
                               "WHERE ENDSTEPNR=%d)"),
                SubjectID, ProcesID, U.StepID));
        struct TEdge {
          int EdgeID, Typ, Deadline;
          QString Code, Condition;
        };
        // The edges are copied into a list so that the query is closed before the loop starts
        // deleting and inserting.
        QList<TEdge> edges;
        {
          TDataSetPtr query =
              ZavDatabase->OpenQuery(Fmt(QStringLiteral("select * from edge where startstepnr=%d"), U.StepID));
          for (; !query->Eof(); query->Next())
            edges << TEdge{query->FieldByName(QStringLiteral("EDGEID")).AsInteger(),
                           query->FieldByName(QStringLiteral("PROCESTYPENR")).AsInteger(),
                           query->FieldByName(QStringLiteral("DEADLINE")).AsInteger(),
                           query->FieldByName(QStringLiteral("CODE")).AsString(),
                           query->FieldByName(QStringLiteral("CONDITION")).AsString()};
        }
        const QString w = U.WorkFlowResult.toUpper();
        for (const TEdge& edge : edges) {
          // Runs before the condition is tested, so a step with at least one outgoing edge clears
          // the start states of its group for that process type even when no edge matches.
          ZavDatabase->ExecuteSQLStatement(
              Fmt(QStringLiteral("delete from state where procesnr = %d and edgenr in (select edgeid from edge where "
                                 "startstepnr is null and groep = %d and procestypenr=%d)"),
                  ProcesID, U.Groep, edge.Typ));
          QString c = edge.Condition.toUpper();
          bool match;
          // The form of the condition picks the test: '*' goes before '&', and '&' before ':'.
          // Both sides are in upper case, so case plays no part.
          if (c.contains(QLatin1Char('*'))) {
            c.remove(QLatin1Char('*'));
            // With a star, part of the result is enough: "*AKK*" matches the result "akkoord". A
            // condition of stars alone leaves nothing to look for and matches no result.
            match = !c.isEmpty() && w.contains(c);
          } else if (c.contains(QLatin1Char('&'))) {
            EncloseInChar(c, QLatin1Char('&'));
            // The result is sought with its separators, so only a whole entry counts: "JA" is
            // looked up as "&JA&" and is not found inside "&JAWEL&".
            match = c.isEmpty() || c.contains(QLatin1Char('&') + w + QLatin1Char('&'));
          } else {
            EncloseInChar(c, QLatin1Char(':'));
            // Same whole-entry test with ':' as separator. If c is empty at this point the edge is
            // taken whatever the result was.
            match = c.isEmpty() || c.contains(QLatin1Char(':') + w + QLatin1Char(':'));
          }
          if (!match) continue;
          TDateTime deadline = DeadlineFromDays(edge.Deadline);
          // The edge's own number of days is only the default; an entry for the edge's code in
          // SetDeadline overrides it.
          deadline = DeadlineFromSetDeadline(U.SetDeadline, edge.Code, deadline);
          StripLabelChars(c);
          // The cut to 150 characters applies to the whole text, so a long step description can
          // push the user name off the end.
          const QString text =
              (ZavDatabase->GetText(Fmt(QStringLiteral("SELECT DESCRIPTION FROM STEP WHERE STEPID=%d"), U.StepID)) +
               QStringLiteral(" (") + Gebruiker() + QLatin1Char(')'))
                  .left(150);
          // A new state has no execution data yet. It stores the upper-cased condition after
          // StripLabelChars, not the edge's original text, next to the result that led to it.
          ZavDatabase->ExecuteSQLStatement(
              Fmt(QStringLiteral("insert into state(stateid, edgenr, executed, executed_ts, deadline, set_ts, entity, "
                                 "procesnr, edgecondition, lastresult) values (%s, %d, null, null, %s, %s, %d, %d, '%s', "
                                 "'%s')"),
                  SqlNextIdExpr(QStringLiteral("GEN_STATEID"), 1, dtInterbase), edge.EdgeID, Ts(deadline), Ts(Now()),
                  SubjectID, ProcesID, SqlEscape(c), SqlEscape(U.WorkFlowResult)));
          History(ProcesID, deadline, text, edge.Code);
        }
      });
    } catch (const std::exception& e) {
      // When even the clearing failed, the assignment codes must not run on top of the old states,
      // so the exception goes on to the caller.
      if (voorwerk) throw;
      const QString text = ExceptionMessage(e);
      GlobalLog->AddLog(ltError, text);
      ShowError(text);
    }
  }
  if (done) {
    Debug(QStringLiteral("Workflow done prepper."));
    ZavDatabase->Refresh();
    if (SettingJa(QStringLiteral("zakenmagazijn_koppeling")) || SettingJa(QStringLiteral("zsdms_externe_service_aan"))) {
      // The case is marked and committed before the assignment codes run, so a code that throws
      // later does not undo the mark.
      modDataParent->MarkeerExterneZaak(modDataParent->GetZaakID(ProcesID));
      ZavDatabase->CommitRetaining();
    }
  }
  ExecuteAssignments(U.Assignment, U);
  if (!U.Verdaging.isEmpty()) ExecuteVerdaging(U.Verdaging);
  if (!U.Opschorting.isEmpty()) ExecuteOpschorting(U.Opschorting);
  // Set only after the codes, postponement and suspension have succeeded; when one of them throws,
  // the previous notice stays.
  Melding = U.Melding;
  if (done) {
    Debug(QStringLiteral("Workflow done."));
    ZavDatabase->Refresh();
    // Squit goes first: with both settings on, Verseon is not told. The location file is sent only
    // once the subject has no running process left.
    if (SettingJa(QStringLiteral("squit_koppeling_aan"))) {
      Debug(QStringLiteral("Closing zaak"));
      SquitXO().SluitZaak(ProcesID);
      if (modData->CountRunningProces(SubjectID) == 0) {
        Debug(QStringLiteral("Put locatiedossier"));
        SquitXO().PutLocatieDossier(SubjectID);
        Debug(QStringLiteral("done locatiedossier"));
      }
    } else if (SettingJa(QStringLiteral("verseon_koppeling"))) {
      Verseon().CloseZaak(Gebied, ProcesID);
    }
    modProcesControl->ZetNieuweControleDatum(SubjectID, Gebied, ProduktTypeNr);
    // The case is found through the process, so its decision date is set before ResetProces works
    // on that process.
    SluitLopendeZaak();
    modProcesControl->ResetProces(SubjectID, ProcesID, true, true, true, false, true);
  }
}

void TStapVerwerker::SluitLopendeZaak() {
  // A done process has been decided: its case, when the model did not close
  // it, gets today as its decision date, so no later open takes it for a
  // running one. Only the case the process names: another undecided case
  // of the process was not decided by this step.
  const int zaak = modDataParent->GetZaakID(ProcesID);
  if (zaak <= 0) return;
  ZavDatabase->ExecuteSQLStatement(Fmt(QStringLiteral("update zaak set besluitdd = %s where zaakid = %d and besluitdd is null"),
                                       SqlDateLiteral(dtInterbase, Date()), zaak));
}

// Walks the same text as ExecuteAssignments but acts only on FTR. It has to run before the new
// states are inserted, as FTR deletes the states of the whole process and would otherwise take
// those along. ExecuteAssignment has no branch for FTR, so the second walk passes over it.
void TStapVerwerker::ExecutePreAssignments(const QString& Assignment) {
  QString text = Assignment.toUpper();
  while (!text.isEmpty()) {
    const int colon = text.indexOf(QLatin1Char(':'));
    if (colon < 0) throw Exception(kNoColon);
    const QString code = text.left(colon);
    text = text.mid(colon + 1);
    if (code == QLatin1String("FTR"))
      ZavDatabase->ExecuteSQLStatement(Fmt(QStringLiteral("delete from state where procesnr=%d"), ProcesID));
  }
}

// Cuts at each colon and runs the codes from left to right: "MH:SP1:" gives "MH" and then "SP1".
// The text is upper-cased first, so models may write codes in lower case. There is no savepoint
// around the whole row; an exception stops it with the earlier codes already carried out.
void TStapVerwerker::ExecuteAssignments(const QString& Assignment, const TStapUitkomst& Uitkomst) {
  QString text = Assignment.toUpper();
  while (!text.isEmpty()) {
    const int colon = text.indexOf(QLatin1Char(':'));
    if (colon < 0) throw Exception(kNoColon);
    const QString code = text.left(colon);
    text = text.mid(colon + 1);
    ExecuteAssignment(code, Uitkomst);
  }
}

// Compares case-sensitively, so a direct caller must pass the code in upper case and without its
// colon. A code that fits no branch does nothing beyond the debug line.
void TStapVerwerker::ExecuteAssignment(const QString& Code, const TStapUitkomst& U) {
  Debug(Fmt(QStringLiteral("Execute assignment: %s."), Code));
  auto starts = [&Code](const char* prefix) { return Code.startsWith(QLatin1String(prefix)); };
  if (starts("SP"))
    ExecuteAssignmentSP(Code.mid(2), U);
  else if (starts("HPRC"))
    ExecuteAssignmentHPRC(StrToIntOrMinusOne(Code.mid(4)));
  else if (starts("HP"))
    ExecuteAssignmentHP(StrToIntOrMinusOne(Code.mid(2)));
  else if (starts("DP"))
    ExecuteAssignmentDP(StrToIntOrMinusOne(Code.mid(2)));
  else if (starts("IP"))
    ExecuteAssignmentIP(StrToIntOrMinusOne(Code.mid(2)));
  else if (Code == QLatin1String("MH"))
    modHistory->SaveToHistory(SubjectID, ProduktTypeNr);
  else if (Code == QLatin1String("MTH"))
    MakeTempHistory();
  else if (Code == QLatin1String("MRH"))
    MakeTempHistoryRealHistory();
  else if (Code == QLatin1String("CTH"))
    modHistory->RestoreHistory(SubjectID, true);
  else if (Code == QLatin1String("CRH"))
    CancelTempRememberHistory();
  else if (Code == QLatin1String("DIB"))
    ZavDatabase->ExecuteSQLStatement(QStringLiteral("DELETE FROM BESCHDN WHERE SUBJECTNR=") + QString::number(SubjectID));
  else if (Code == QLatin1String("SXO"))
    MakeSquitXOZaak();
  else if (Code == QLatin1String("EDOCS"))
    ExecuteAssignmentEdocs(U);
  else if (starts("FO") || starts("ZS"))
    ExecuteAssignmentZsUpdate(Code, U);
}

// Starts the process of product type T that belongs to the same subject and group as the
// communicator's process, and copies the application data to it. Nothing happens when there is no
// such process or when it is no longer waiting on a start edge.
void TStapVerwerker::ExecuteAssignmentSP(const QString& T, const TStapUitkomst& U) {
  Debug(QStringLiteral("TsfmBedrijfStappen.ExecuteAssignmentSP"));
  TDateTime aanvraag = 0, start = 0, eind = 0;
  QString contact, naam;
  int subject = 0, groep = 0;
  {
    TDataSetPtr own = ZavDatabase->OpenQuery(Fmt(QStringLiteral("SELECT * FROM PROCES WHERE PROCESID = %d"), U.ProcesId));
    if (own->RecordCount() != 1) throw Exception(QStringLiteral(" TsfmBedrijfStappen.ExecuteAssignment: own process unclear"));
    subject = own->FieldByName(QStringLiteral("SUBJECTNR")).AsInteger();
    groep = own->FieldByName(QStringLiteral("GROEPNR")).AsInteger();
    aanvraag = own->FieldByName(QStringLiteral("AANVRAAGDATUM")).AsDateTime();
    contact = own->FieldByName(QStringLiteral("CONTACTPERSOON")).AsString();
    naam = own->FieldByName(QStringLiteral("AANVRAAGNAAM")).AsString();
    start = own->FieldByName(QStringLiteral("STARTTERMIJN")).AsDateTime();
    eind = own->FieldByName(QStringLiteral("EINDTERMIJN")).AsDateTime();
  }
  // The product type is read as a number: anything else names no target.
  const int type = StrToIntOrMinusOne(T);
  if (type == -1) return;
  const int target = ZavDatabase->GetInteger(
      Fmt(QStringLiteral("SELECT PROCESID FROM PROCES WHERE PRODUKTTYPENR=%d AND SUBJECTNR=%d AND GROEPNR = %d"), type,
          subject, groep),
      -1);
  if (target == -1) return;
  const QString voorstel = modData->GetVoorstelRegNummer(SubjectID, type, -1, false);
  // Start edges have no start step. A target without a state on one of them has already moved on,
  // and starting it again would disturb its progress.
  const int notStarted = ZavDatabase->CountRecord(
      Fmt(QStringLiteral("SELECT COUNT(STATEID) FROM STATE where PROCESNR=%d and EDGENR IN (select edgeid from edge "
                         "where startstepnr is null and procestypenr = %d)"),
          target, type),
      ltDebug);
  if (notStarted <= 0) return;
  QString edgeCode, zaakEdge;
  // Only types 1 and 3 have a known start: each has one edge code for the new state and one key
  // for looking up the case type.
  if (type == 1) {
    edgeCode = QStringLiteral("dh1_5a-5b");
    zaakEdge = QStringLiteral("edge_dh1_5a");
  } else if (type == 3) {
    edgeCode = QStringLiteral("ex1_5a-5b");
    zaakEdge = QStringLiteral("edge_ex1_5a");
  } else {
    // No start step is known for other types: the target keeps its states.
    GlobalLog->AddLog(ltImportant, Fmt(QStringLiteral("Assignment SP%s: geen startstap bekend voor dit produkttype."), T));
    return;
  }
  // One unit: a case that cannot be made (the Squit XO coupling wants a
  // case type) leaves the target on its start edges, not started without a
  // case; the step's final commit would otherwise keep the half.
  TSavepointGuard guard(*ZavDatabase);
  // The start states make way for the single state inserted below, so a second SP code for this
  // target finds nothing to start.
  ZavDatabase->ExecuteSQLStatement(
      Fmt(QStringLiteral("delete from STATE where PROCESNR=%d and EDGENR IN (select edgeid from edge where startstepnr "
                         "is null and procestypenr = %d)"),
          target, type));
  const int edge =
      ZavDatabase->GetInteger(Fmt(QStringLiteral("select edgeid from edge where CODE='%s'"), edgeCode), -1);
  QString zaakType, beschrijving;
  modDataParent->GetZaakType(zaakEdge, zaakType, beschrijving);
  // The deadline is exactly one day ahead, without the weekend shift that DeadlineFromDays
  // applies.
  ZavDatabase->ExecuteSQLStatement(
      Fmt(QStringLiteral("insert into state(stateid, edgenr, executed, executed_ts, deadline, set_ts, entity, procesnr, "
                         "zaaktype) values (%s, %d, null, %s, %s, %s, %d, %d, '%s')"),
          SqlNextIdExpr(QStringLiteral("GEN_STATEID"), 1, dtInterbase), edge, Ts(Now()), Ts(Now() + 1), Ts(Now()),
          SubjectID, target, SqlEscape(zaakType)));
  QString regnr = SqlEscape(voorstel);
  const int zaak = modData->InsertZaak(SubjectID, target, regnr, start, eind, QString());
  // Links the target to its new case and gives it the applicant details and term of the process
  // that started it, as read at the top.
  ZavDatabase->ExecuteSQLStatement(
      Fmt(QStringLiteral("UPDATE PROCES SET AANVRAAGDATUM=%s, CONTACTPERSOON='%s', AANVRAAGNAAM='%s', ZAAKNR=%d, "
                         "STARTTERMIJN=%s, EINDTERMIJN=%s WHERE PROCESID=%d"),
          Ts(aanvraag), SqlEscape(contact), SqlEscape(naam), zaak, SqlDateTimeOrNull(dtInterbase, start),
          SqlDateTimeOrNull(dtInterbase, eind), target));
  // Reached only when all the statements succeeded; leaving earlier through an exception gives up
  // everything since the guard was made.
  guard.Release();
}

// P is a process id. Its description and product type are read before the reset because the
// history line and the lookup of the main process need them afterwards.
void TStapVerwerker::ExecuteAssignmentHPRC(int P) {
  Debug(QStringLiteral("TsfmBedrijfStappen.ExecuteAssignmentHPRC"));
  const QString d = modDataParent->GetProcesBeschrijving(P, true);
  const int t = modDataParent->GetProduktTypeNrFromProcesID(P);
  // Both resets and the line between them are one unit: a stop half-way
  // never leaves the named process reset and the main process running on.
  CommitAsOneUnit(*ZavDatabase, [&] {
    modProcesControl->ResetProces(SubjectID, P, true, true, false, false, false);
    TestPoint("ExecuteAssignmentHPRC.NaEersteReset");
    const int m = modDataParent->GetProcesID(SubjectID, t, 0, false);
    History(m, Now(),
            Fmt(QStringLiteral("Proces (%s; %s) is gereset vanuit model! (%s)"), modDataParent->GetProduktType(t), d,
                Gebruiker()));
    modProcesControl->ResetProces(SubjectID, m, true, false, false, false, false);
  });
}

// The query does not look at the group, so the processes of this type in every group of the
// subject are reset, with no exception for the current one. The ids are collected first, so the
// resets cannot disturb the reading.
void TStapVerwerker::ExecuteAssignmentHP(int T) {
  Debug(QStringLiteral("TsfmBedrijfStappen.ExecuteAssignmentHP"));
  TIntegerList processen;
  ZavDatabase->GetIntegerList(
      Fmt(QStringLiteral("SELECT PROCESID FROM PROCES WHERE SUBJECTNR = %d AND PRODUKTTYPENR = %d order by procesid"),
          SubjectID, T),
      processen, false, true, 0);
  for (int i = 0; i < processen.Count(); ++i)
    modProcesControl->ResetProces(SubjectID, processen[i], true, true, false, false, true);
}

void TStapVerwerker::ExecuteAssignmentDP(int T) {
  Debug(QStringLiteral("TsfmBedrijfStappen.ExecuteAssignmentDP"));
  // A code that names the current process's own product type is ignored.
  if (T != ProduktTypeNr) modData->InsertProces(false, SubjectID, modData->Gebruikernummer(), T, false, 0, true);
}

void TStapVerwerker::ExecuteAssignmentIP(int T) {
  Debug(QStringLiteral("TsfmBedrijfStappen.ExecuteAssignmentIP"));
  int bestaand = -1;
  // A subject that already has a process of this type keeps it: the code then neither adds a
  // process nor moves the current one to another case.
  if (modData->ExistsProces(SubjectID, T, bestaand, 0)) return;
  // One unit: the new process, its case, the move of the current process
  // into that case and the restart are committed together, so a failure or
  // a stop half-way never leaves a process without its case.
  CommitAsOneUnit(*ZavDatabase, [&] {
    const int nieuw = modData->InsertProces(true, SubjectID, modData->Gebruikernummer(), T, false, 0, false);
    // Leaves only the lambda, not the unit around it; without a new process there is no case to
    // make and nothing to restart.
    if (nieuw < 0) return;
    TestPoint("ExecuteAssignmentIP.NaInsertProces");
    QString regnr;
    // The case runs for 1344 hours, and 1344 / 24 = 56 days, or 8 weeks from now.
    const int zaak = modData->InsertZaak(SubjectID, nieuw, regnr, Now(), Now() + 1344.0 / 24, QString());
    // The row updated is the current process, not the new one: it moves into the case just made
    // for the new process.
    ZavDatabase->ExecuteSQLStatement(
        Fmt(QStringLiteral("update proces set zaaknr=%d where procesid = %d"), zaak, ProcesID));
    modProcesControl->RestartProces(SubjectID, nieuw, Now(), modData->GetF2Code(T, false, false), false);
  });
}

void TStapVerwerker::ExecuteAssignmentEdocs(const TStapUitkomst& U) {
  Debug(QStringLiteral("TsfmBedrijfStappen.ExecuteAssignmentEdocs"));
  // Needs both couplings, because the number under which the case is registered comes from the
  // Zakenmagazijn.
  if (!SettingJa(QStringLiteral("edocs_koppeling")) || !SettingJa(QStringLiteral("zakenmagazijn_koppeling"))) return;
  QString ext = modDataParent->GetExternZaakIDByZaakID(U.ZaakID);
  // An existing external key is reused. A new one is stored with the case before the registration,
  // so a later EDOCS code for the same case finds it and asks for no second number.
  if (ext.isEmpty()) {
    const QDate today = DateTimeToQDate(Date());
    ext = Zakenmagazijn().NieuwZaaknummer(QStringLiteral("ZAV"), today.year(), today.month());
    ZavDatabase->ExecuteSQLStatement(
        Fmt(QStringLiteral("update zaak set externezaaksleutel='%s' where zaakid = %d"), SqlEscape(ext), U.ZaakID));
  }
  EDocs().RegistreerZaak(Gebied, Gebruiker(), ext);
}

// Reports a status to the external system, but only for a case that has an external key. The
// Zakenmagazijn goes first when both settings are on; the other service gets the user number and
// not the date.
void TStapVerwerker::ExecuteAssignmentZsUpdate(const QString& Code, const TStapUitkomst& U) {
  Debug(QStringLiteral("TsfmBedrijfStappen.ExecuteAssignmentZsUpdate"));
  const QString status = ZsStatusFromCode(Code);
  // The date follows the four letters: "FOAC1-4-2024" gives "1-4-2024", read as 1 April 2024.
  // Without a readable date, as in "FOAC", the current moment is used.
  const QDate datum = QDate::fromString(Code.mid(4), QStringLiteral("d-M-yyyy"));
  const TDateTime date = datum.isValid() ? QDateToDateTime(datum) : Now();
  try {
    if (!modDataParent->GetExternZaakIDByZaakID(U.ZaakID).isEmpty()) {
      if (SettingJa(QStringLiteral("zakenmagazijn_koppeling")))
        Zakenmagazijn().UpdateZaak(U.ZaakID, status, date);
      else if (SettingJa(QStringLiteral("zsdms_externe_service_aan")))
        NewZsDmsClient(Gebied)->ActualiseerZaakstatus(U.ZaakID, status, QString::number(modData->Gebruikernummer()));
    }
  } catch (const std::exception& e) {
    const QString text =
        Fmt(QStringLiteral("Update zaak in extern zaaksysteem is mislukt. Oorspronkelijke melding: %s"), ExceptionMessage(e));
    GlobalLog->AddLog(ltError, text);
    ShowError(text);
  }
}

void TStapVerwerker::MakeTempHistory() {
  bool isInAanvraag = false;
  modHistory->MakeTempHistory(SubjectID, ProduktTypeNr, isInAanvraag, true);
  // The callback is optional, and is called only when MakeTempHistory has set isInAanvraag, which
  // starts as false.
  if (isInAanvraag && OnCheckToonVraagInfo) OnCheckToonVraagInfo();
}

// Does nothing while the subject still has a running process; the last one to finish makes the
// history definite. Only after that are the external case ended and the overview told to recheck.
void TStapVerwerker::MakeTempHistoryRealHistory() {
  Debug(QStringLiteral("TsfmBedrijfStappen.MakeTempHistoryRealHistory"));
  if (modData->CountRunningProces(SubjectID) != 0) return;
  Debug(QStringLiteral("Assignment MRH gaat af!"));
  modHistory->SaveToHistoryForReal(SubjectID, true);
  modData->BeeindigExterneZaak(SubjectID);
  if (OnCheckToonVraagInfo) OnCheckToonVraagInfo();
}

// Unlike MRH, this restores the history whether or not processes are running. The count is taken
// after the restore and decides only whether the external case is ended.
void TStapVerwerker::CancelTempRememberHistory() {
  Debug(QStringLiteral("TsfmBedrijfStappen.CancelTempRememberHistory: Assignment CRH gaat af!"));
  modHistory->RestoreAndRememberHistory(SubjectID, ProduktTypeNr);
  if (modData->CountRunningProces(SubjectID) == 0) modData->BeeindigExterneZaak(SubjectID);
}

// A refusal by SquitXO throws, so the codes after SXO are not carried out; this differs from the
// FO and ZS codes, which only report their failure.
void TStapVerwerker::MakeSquitXOZaak() {
  if (!SettingJa(QStringLiteral("squit_koppeling_aan")) || modProcesControl->HeeftLopendeAanvraag(ProcesID)) return;
  QString sleutel;
  if (!SquitXO().PutZaak(ProcesID, sleutel)) throw Exception(QStringLiteral("De zaak is niet naar SquitXO doorgezet."));
  // Selects on the process and not on a case id, so every case row of this process receives the
  // key.
  ZavDatabase->ExecuteSQLStatement(Fmt(QStringLiteral("update zaak set sxozaaksleutel = '%s' where procesnr = %d"),
                                       SqlEscape(sleutel), ProcesID));
}

// Creates the case in the external service and stores the number it returns both as external key
// and as registration number. When no applicant is known yet, the user is asked for one first, so
// that the role exists before the case is sent.
void TStapVerwerker::MakeZsDmsZaak(int ZaakID) {
  Debug(QStringLiteral("TsfmBedrijfStappen.MakeZsDmsZaak"));
  if (!SettingJa(QStringLiteral("zsdms_externe_service_aan"))) return;
  if (modDataParent->GetAanvrager(ZaakID) == -1) {
    TStringObjectList betrokkenen;
    modDataParent->GetBetrokkenen(SubjectID, betrokkenen);
    const int index = OnKiesAanvrager ? OnKiesAanvrager(betrokkenen) : PickFromDialog(betrokkenen);
    // Cancelling gives -1 and adds no role, but the case is still created. The upper bound guards
    // against a callback that returns an index outside the list.
    if (index >= 0 && index < betrokkenen.Count())
      modDataParent->AddRolPersoon(0, betrokkenen.ObjectInt(index), ProduktTypeNr, SubjectID, Now());
  }
  QString nummer;
  NewZsDmsClient(Gebied)->CreeerZaak(ZaakID, nummer);
  ZavDatabase->ExecuteSQLStatement(
      Fmt(QStringLiteral("update zaak set externezaaksleutel='%s', registratienummer='%s' where zaakid = %d"),
          SqlEscape(nummer), SqlEscape(nummer), ZaakID));
}

// Reads "weeks:reason" or "weeks:types:reason". "6:1,3:Extra advies" postpones the subject's
// processes of types 1 and 3 by 6 weeks; "6:Extra advies" postpones only the current process.
// Without a colon, or with a number of weeks that is not above zero, nothing is postponed.
void TStapVerwerker::ExecuteVerdaging(const QString& Value) {
  const int colon = Value.indexOf(QLatin1Char(':'));
  const int weeks = colon < 0 ? 0 : StrToIntOrZero(Value.left(colon));
  QString rest = colon < 0 ? QString() : Value.mid(colon + 1);
  QList<int> processen;
  // Captures the type list with its colon and then the reason, which may span lines. A reason that
  // itself starts with digits and a colon is taken for a type list.
  static const QRegularExpression prefix(QStringLiteral("^((\\d+,)*\\d+:)(.*)"),
                                         QRegularExpression::DotMatchesEverythingOption);
  const QRegularExpressionMatch match = prefix.match(rest);
  if (match.hasMatch()) {
    const QString types = match.captured(1);
    // The captured list ends in ':', which is cut off before splitting: "1,3:" becomes "1" and
    // "3".
    for (const QString& part : types.left(types.length() - 1).split(QLatin1Char(','))) {
      const int type = part.toInt();
      Debug(Fmt(QStringLiteral("  - %d"), type));
      if (type <= 0) continue;
      TIntegerList ids;
      ZavDatabase->GetIntegerList(
          Fmt(QStringLiteral("select procesid from proces where subjectnr = %d and produkttypenr = %d order by procesid"),
              SubjectID, type),
          ids, false, true, 0);
      for (int i = 0; i < ids.Count(); ++i) processen << ids[i];
    }
    rest = match.captured(3);
  } else {
    processen << ProcesID;
  }
  if (weeks > 0)
    for (int p : processen) setVerdaging(weeks, rest, p);
}

// Adds to the end date stored now, so repeated postponements add up.
void TStapVerwerker::setVerdaging(int Week, const QString& Reden, int P) {
  Debug(Fmt(QStringLiteral("setVerdaging(week: %d; reden: %s; aProcesID: %d)"), Week, Reden, P));
  TDateTime eind = 0;
  {
    TDataSetPtr query = ZavDatabase->OpenQuery(Fmt(QStringLiteral("select eindtermijn from proces where procesid = %d"), P));
    if (!query->Eof()) eind = query->FieldByName(QStringLiteral("EINDTERMIJN")).AsDateTime();
  }
  // Without an end date there is nothing to move: no history line is written and no external
  // system is told.
  if (eind <= 0) return;
  // Dates count in days, so 6 weeks adds 42.
  eind += Week * 7;
  History(P, eind,
          Fmt(QStringLiteral("De aanvraag is verdaagd met %d weken vanwege %s"), Week, Reden) + QStringLiteral(" (") +
              Gebruiker() + QLatin1Char(')'));
  ZavDatabase->ExecuteSQLStatement(
      Fmt(QStringLiteral("UPDATE PROCES SET EINDTERMIJN = %s WHERE PROCESID=%d"), Ts(eind), P));
  const int zaak = modDataParent->GetZaakID(P);
  // One system is told at most, the Zakenmagazijn first. The empty status means that only the new
  // end date is passed on.
  if (SettingJa(QStringLiteral("zakenmagazijn_koppeling")))
    Zakenmagazijn().UpdateZaak(zaak, QString(), eind);
  else if (SettingJa(QStringLiteral("zsdms_externe_service_aan")))
    NewZsDmsClient(Gebied)->UpdateZaak(zaak, QString(), eind, 0);
}

// Suspends the current process, with Value as the reason, or lifts the suspension when Value is
// exactly "*uit*". The end date is read for the history line and the external service and is not
// changed here.
void TStapVerwerker::ExecuteOpschorting(const QString& Value) {
  const int zaak = modDataParent->GetZaakID(ProcesID);
  TDateTime eind = 0;
  bool opgeschort = false;
  {
    TDataSetPtr query = ZavDatabase->OpenQuery(
        Fmt(QStringLiteral("select eindtermijn, opschorting from proces where procesid = %d"), ProcesID));
    if (!query->Eof()) {
      eind = query->FieldByName(QStringLiteral("EINDTERMIJN")).AsDateTime();
      // Remembered before the update, as the external call at the end must know how things stood
      // before this step.
      opgeschort = !query->FieldByName(QStringLiteral("OPSCHORTING")).IsNull();
    }
  }
  const bool opheffen = Value == QLatin1String("*uit*");
  int status;
  if (!opheffen) {
    History(ProcesID, eind, Fmt(QStringLiteral("De aanvraag is opgeschort vanwege %s (%s)"), Value, Gebruiker()));
    status = 1;
    // A second suspension adds a history line with its reason but keeps the original start date.
    if (!opgeschort)
      ZavDatabase->ExecuteSQLStatement(
          Fmt(QStringLiteral("update proces set opschorting = %s where procesid = %d"), Ts(Now()), ProcesID));
  } else {
    ZavDatabase->ExecuteSQLStatement(
        Fmt(QStringLiteral("update proces set opschorting = null where procesid = %d"), ProcesID));
    History(ProcesID, Now(), QStringLiteral("De opschorting is opgeheven (") + Gebruiker() + QLatin1Char(')'));
    status = 0;
  }
  // The service hears of a suspension only when it is new, but of a lifting each time, even if the
  // process was not suspended.
  if (SettingJa(QStringLiteral("zsdms_externe_service_aan")) && (!opgeschort || opheffen))
    NewZsDmsClient(Gebied)->ZaakOpschorten(zaak, status, Value, eind);
}
