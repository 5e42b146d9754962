// Processes and cases: creation, hand-over, start edges and the look-ups of
// running processes; registration-number proposals.
#include <QRegularExpression>

#include "QvIntlist.h"
#include "dmData.h"
#include "uSavepointGuard.h"
#include "dmProcesControl.h"
#include "dmZAVIniFile.h"
#include "qvdblib.h"
#include "qvlib.h"
#include "uCompat.h"
#include "uExceptions.h"
#include "uFbBaseDatabase.h"
#include "uLog.h"
#include "uNotify.h"
#include "uZavDatabase.h"

namespace {

// The dialect handed to SqlDateTimeOrNull, so that the dates InsertZaak writes are in the form
// this database takes.
constexpr TDatabaseType kDialect = dtInterbase;

// Looks the global up anew at each call and dereferences it untested, so ZavDatabase must be set
// before a method here runs a query.
TFbBaseDatabase& Db() { return *ZavDatabase; }

void LogDebug(const QString& text) { GlobalLog->AddLog(ltDebug, text); }

QString TF(bool value) { return BooleanToTrueFalse(value); }

// Process control for the calls it makes here; a module of its own when the
// program's one is not there.
template <typename F>
auto WithProcesControl(F&& call) {
  // The program's own module goes first, so that the call works on the instance the rest of the
  // program uses. The fallback lives only until the call returns: a callback must not hand out a
  // pointer or reference into it.
  if (modProcesControl) return call(*modProcesControl);
  TmodProcesControl own;
  return call(own);
}

// The start edge of the intake process and the edge code of its first step,
// as "<start edge>;<first step>", by product type; the managers' annex form
// where the product type has one.
QString StartEdgePair(int ProduktTypeNr, bool IsBeheerdersBijlage) {
  // A null annex means that the product type has no annex form; the normal pair then serves for
  // annex requests too. The normal form is filled in every row, and the code below relies on that.
  struct Pair {
    int type;
    const char* normal;
    const char* annex;
  };
  static const Pair pairs[] = {
      {1, "edge_iadr1_0;iadr1_0-1a", "edge_iadr2_0;iadr2_0-1a"},
      {3, "edge_iaex1_0;iaex1_0-1a", "edge_iaex2_0;iaex2_0-1a"},
      {5, "edge_iaau1_0;iaau1_0-1a", nullptr},
      {9, "edge_iaa35_0;iaa35_0-1a", nullptr},
      {17, "edge_bb1_0a;bb1_0a-1a", nullptr},
      {22, "edge_iaev1_0;iaev1_0-1a", nullptr},
      {23, "edge_iavv1_0;iavv1_0-1a", nullptr},
      {24, "edge_iavs1_0;iavs1_0-1a", "edge_iavs2_0;iavs2_0-1a"},
      {25, "edge_iaes1_0;iaes1_0-1a", nullptr},
      {26, "edge_iaea1_0;iaea1_0-1a", "edge_iaea2_0;iaea2_0-1a"},
      {27, "edge_iaon1_0;iaon1_0-1a", "edge_iaon2_0;iaon2_0-1a"},
      {29, "edge_iaov1_0;iaov1_0-1a", nullptr},
      {32, "edge_iacv1_0;iacv1_0-1a", "edge_iacv2_0;iacv2_0-1a"},
  };
  // With type 3 and the annex flag this gives "edge_iaex2_0;iaex2_0-1a"; with type 5 and the same
  // flag it falls back to "edge_iaau1_0;iaau1_0-1a". A type outside the table gives an empty text,
  // which GetF2Code takes as "no intake process".
  for (const Pair& pair : pairs)
    if (pair.type == ProduktTypeNr)
      return QString::fromLatin1(IsBeheerdersBijlage && pair.annex ? pair.annex : pair.normal);
  return QString();
}

// The code of the registration-number pattern by product type.
QString RegNummerCode(int ProduktTypeNr) {
  // The code becomes the tail of a setting name in GetVoorstelRegNummer, so changing one here
  // makes that product type read another setting. Types 20 and 29 share "apv", and 22 and 31 share
  // "evn": each of these pairs uses one pattern.
  switch (ProduktTypeNr) {
    case 3: return QStringLiteral("ex");
    case 4: return QStringLiteral("vt");
    case 5: return QStringLiteral("aw");
    case 9: return QStringLiteral("a35");
    case 17: return QStringLiteral("bb");
    case 19: return QStringLiteral("hh");
    case 20: return QStringLiteral("apv");
    case 22: return QStringLiteral("evn");
    case 23: return QStringLiteral("vv");
    case 24: return QStringLiteral("si");
    case 25: return QStringLiteral("escort");
    case 26: return QStringLiteral("esh");
    case 27: return QStringLiteral("os");
    case 28: return QStringLiteral("bz");
    case 29: return QStringLiteral("apv");
    case 30: return QStringLiteral("gs");
    case 31: return QStringLiteral("evn");
    case 32: return QStringLiteral("cv");
    case 33: return QStringLiteral("bzb");
    // "dh" also marks the general pattern: GetVoorstelRegNummer compares with this very text and
    // then leaves the tail off the setting name.
    default: return QStringLiteral("dh");
  }
}

}  // namespace

// ---------------------------------------------------------------------------
// Processes and cases

bool TmodData::ExistsProces(int SubjectNR, int ProduktTypeNr, int& ProcesID, int GroepNR) {
  // ProcesID is overwritten in both outcomes: -1 means not found, and the result rests on that
  // value alone. The group is part of the match, so the same subject and product type in another
  // group does not count.
  ProcesID = Db().GetInteger(
      Fmt(QStringLiteral("SELECT PROCESID FROM PROCES WHERE SubjectNR=%d AND PRODUKTTYPENR=%d AND GROEPNR = %d"),
          SubjectNR, ProduktTypeNr, GroepNR),
      -1);
  const bool result = ProcesID != -1;
  LogDebug(Fmt(QStringLiteral("Result ExistsProces: %s; ProcesID: %d"), TF(result), ProcesID));
  return result;
}

// Brings the stored process in line with the DoingProces flag. Wanted and absent: a new one is
// made. Wanted and present: the existing number comes back, or a second process is made when
// AlwaysCopyProc is set. Not wanted but present: it goes to DeleteProces, and its old number is
// still returned. Absent with both flags off: nothing happens and the result is -1. The method
// itself does not commit; DoCommit travels on to ResetProces or DeleteProces.
int TmodData::InsertProces(bool DoingProces, int SubjectID, int GebruikerNR, int ProduktType, bool AlwaysCopyProc,
                           int GroepNR, bool DoCommit) {
  LogDebug(Fmt(QStringLiteral("TmodData.InsertProces(DoingProces: %s; SubjectID: %d; GebruikerNR: %d; ProduktType: %d; "
                              "AlwaysCopyProc: %s; GroepNR: %d; DoCommit: %s)"),
               TF(DoingProces), SubjectID, GebruikerNR, ProduktType, TF(AlwaysCopyProc), GroepNR, TF(DoCommit)));
  int procesID = -1;
  const bool exists = ExistsProces(SubjectID, ProduktType, procesID, GroepNR);
  if (!exists || (DoingProces && AlwaysCopyProc)) {
    LogDebug(QStringLiteral("(not ExistsProces) or (DoingProces and AlwaysCopyProc)"));
    // Fails only when no process exists and both flags are off; procesID then keeps the -1 that
    // ExistsProces put in it.
    if (DoingProces || AlwaysCopyProc) {
      LogDebug(QStringLiteral("(DoingProces or AlwaysCopyProc)"));
      // The key is drawn before the insert because ResetProces and the caller need it as well. For
      // a copy it replaces the number of the existing process, so the result is the new one.
      procesID = Db().GetAnyID(QStringLiteral("GEN_PROCESID"));
      Db().ExecuteSQLStatement(Fmt(QStringLiteral("INSERT INTO PROCES (PROCESID, SUBJECTNR, PRODUKTTYPENR, GEBRUIKERNR, "
                                                  "GROEPNR, NUMBEROFCHECKS, ISCOPY) VALUES (%d,%d,%d,%d,%d,0,%d)"),
                                   procesID, SubjectID, ProduktType, GebruikerNR, GroepNR, AlwaysCopyProc ? 1 : 0));
      // Must follow the insert: the reset is given the number of the row just written.
      WithProcesControl([&](TmodProcesControl& control) {
        control.ResetProces(SubjectID, procesID, false, false, false, false, DoCommit);
      });
    }
  } else if (!DoingProces) {
    DeleteProces(procesID, false, DoCommit);
  }
  LogDebug(Fmt(QStringLiteral("TmodData.InsertProces returns %d"), procesID));
  return procesID;
}

// Writes a case and makes it the current one of its process. RegistratieNummer works both ways: a
// filled one is used as it stands, an empty one is replaced by the proposal, unescaped, for the
// caller to show or keep. Nothing is committed here, so the insert and the update of the process
// stand or fall with the caller's transaction.
int TmodData::InsertZaak(int SubjectID, int ProcesID, QString& RegistratieNummer, TDateTime StartDatum,
                         TDateTime EindDatum, const QString& ZaakType) {
  LogDebug(Fmt(QStringLiteral("InsertZaak(SubjectID: %d; ProcesID: %d; var RegistratieNummer: %s; StartDatum: %s; "
                              "EindDatum: %s; ZaakType: %s)"),
               SubjectID, ProcesID, RegistratieNummer, FormatDateTime(QStringLiteral("yyyy/mm/dd"), StartDatum),
               FormatDateTime(QStringLiteral("yyyy/mm/dd"), EindDatum), ZaakType));
  // Tested before a key is drawn or a row written, so a refusal leaves the database as it was. The
  // setting is read for the area of the subject, so the same call may pass in one area and fail in
  // another.
  if (ZaakType.isEmpty() && TmodZavIniFile::InstellingIsJa(QStringLiteral("squit_koppeling_aan"), GetGebiedID(SubjectID)))
    throw Exception(QStringLiteral("Er wordt een zaak zonder zaaktype aangemaakt, terwijl de SXO-koppeling aan staat. "
                                   "Dat mag niet."));
  const int produktType = GetProduktTypeNrFromProcesID(ProcesID);
  // A given number arrives escaped; a proposal is made here and escaped here.
  QString nummer = RegistratieNummer;
  if (RegistratieNummer.isEmpty()) {
    // The -1 for the district lets a district tag in the pattern fall back on the subject's own
    // district.
    RegistratieNummer = GetVoorstelRegNummer(SubjectID, produktType, -1, false);
    nummer = SqlEscape(RegistratieNummer);
  }
  const int zaakID = Db().GetAnyID(QStringLiteral("GEN_ZAAKID"));
  // StartDatum fills both aanvraagdd and starttermijn. The three dates stand without quotes in the
  // statement, as the helper may return NULL and otherwise has to supply the whole literal.
  Db().ExecuteSQLStatement(Fmt(QStringLiteral("insert into zaak(zaakid, subjectnr, procesnr, produkttypenr, "
                                              "registratienummer, gebruikernr, aanvraagdd, starttermijn, eindtermijn, "
                                              "zaaktype) values (%d, %d, %d, %d, '%s', %d, %s, %s, %s, '%s')"),
                               zaakID, SubjectID, ProcesID, produktType, nummer, Gebruikernummer(),
                               SqlDateTimeOrNull(kDialect, StartDatum), SqlDateTimeOrNull(kDialect, StartDatum),
                               SqlDateTimeOrNull(kDialect, EindDatum), SqlEscape(ZaakType)));
  // Comes after the insert, so that the process points at a case that exists. ZaakVoorEersteStap
  // reads this zaaknr to choose between several undecided cases.
  Db().ExecuteSQLStatement(Fmt(QStringLiteral("update proces set zaaknr=%d where procesid = %d"), zaakID, ProcesID));
  LogDebug(Fmt(QStringLiteral("Result InsertZaak: %d"), zaakID));
  return zaakID;
}

// Returns the case the first step is to work on: a kept, undecided one if the process is waiting
// at its start, otherwise a new one from InsertZaak. Reusing the kept case also keeps its
// registration number. A process with no open state at all counts as waiting too.
int TmodData::ZaakVoorEersteStap(int SubjectID, int ProcesID, const QString& ZaakType) {
  // A process past its start works on its case: only one that waits at its
  // start (no open state beyond a start edge) takes its kept case up.
  const bool wacht =
      Db().CountRecord(Fmt(QStringLiteral("select count(*) from state s join edge e on e.edgeid = s.edgenr where "
                                          "s.procesnr = %d and s.executed is null and e.startstepnr is not null"),
                           ProcesID),
                       ltDebug) == 0;
  if (wacht) {
    // The case the process names first, else its oldest undecided one.
    TDataSetPtr q = Db().OpenQuery(
        Fmt(QStringLiteral("select first 1 z.zaakid, z.registratienummer from zaak z where z.procesnr = %d and "
                           "z.besluitdd is null order by case when z.zaakid = (select p.zaaknr from proces p where "
                           "p.procesid = %d) then 0 else 1 end, z.zaakid"),
            ProcesID, ProcesID));
    if (!q->Eof()) {
      const int zaak = FieldIntDef(*q, QStringLiteral("ZAAKID"), -1);
      const QString nummer = FieldText(*q, QStringLiteral("REGISTRATIENUMMER"));
      // The number and the text are read out before this point because q is gone afterwards. The
      // query is let go before the update runs.
      q.reset();
      // Needed when the case was chosen by its age: the process may then still name another case
      // or none.
      Db().ExecuteSQLStatement(Fmt(QStringLiteral("update proces set zaaknr=%d where procesid = %d"), zaak, ProcesID));
      GlobalLog->AddLog(ltImportant,
                        Fmt(QStringLiteral("De eerste stap van proces %d gaat verder met de bewaarde zaak %s (zaakid "
                                           "%d), nog zonder besluit; er wordt geen nieuw registratienummer uitgegeven."),
                            ProcesID, nummer, zaak));
      return zaak;
    }
  }
  QString regnr;
  // The empty regnr makes InsertZaak propose a number. Dates count in days, so 1344 hours / 24
  // puts the end date 56 days, or eight weeks, from now.
  return InsertZaak(SubjectID, ProcesID, regnr, Now(), Now() + 1344.0 / 24, ZaakType);
}

// Hands one process over in three places: the process, its running case and the owner of the
// subject. Pass DoCommit as false when the call is part of a larger whole, as
// UpdateGebruikerOnSubject does.
void TmodData::UpdateGebruikerOnProces(int ProcesID, int GebruikerID, bool DoCommit) {
  Db().ExecuteSQLStatement(
      Fmt(QStringLiteral("UPDATE PROCES SET GEBRUIKERNR=%d WHERE PROCESID=%d"), GebruikerID, ProcesID));
  const int zaak = GetLopendZaakID(ProcesID);
  // Without a running case this step is skipped and the other two still go ahead. Other cases of
  // the process keep the official they had.
  if (zaak > 0)
    Db().ExecuteSQLStatement(Fmt(QStringLiteral("UPDATE ZAAK SET GEBRUIKERNR=%d WHERE ZAAKID=%d"), GebruikerID, zaak));
  // "= (SELECT ...)" of the one process, which finds the subject by its
  // key; "IN (SELECT ...)" would test every subject.
  Db().ExecuteSQLStatement(Fmt(QStringLiteral("UPDATE SUBJECT SET EIGENAAR='%s' WHERE SUBJECTID = (SELECT SUBJECTNR "
                                              "FROM PROCES WHERE PROCESID = %d)"),
                               SqlEscape(GetGebruikerNaam(GebruikerID)), ProcesID));
  // Only after the third update, so that process, case and subject are committed together.
  if (DoCommit) Db().CommitRetaining();
}

// Runs the hand-over for each process of the subject. The owner is set by those calls, so a
// subject without processes keeps its old owner.
void TmodData::UpdateGebruikerOnSubject(int NewGebruikerID, int SubjectID) {
  TIntegerList processes;
  Db().GetIntegerList(Fmt(QStringLiteral("SELECT PROCESID FROM PROCES WHERE SUBJECTNR=%d"), SubjectID), processes, false,
                      true, -1);
  // Every process or none: a failure part-way leaves the subject with the
  // official it had.
  {
    TSavepointGuard guard(Db());
    // DoCommit must stay false here: a commit in the loop would make the first processes final,
    // and the savepoint could no longer undo them.
    for (const int proces : processes) UpdateGebruikerOnProces(proces, NewGebruikerID, false);
    // Reached only when every hand-over went through; an exception leaves the block with the guard
    // unreleased.
    guard.Release();
  }
  Db().CommitRetaining();
}

// ---------------------------------------------------------------------------
// Start edges

QString TmodData::GetF2Code(int ProduktTypeNr, bool IsBeheerdersBijlage, bool BeginOverslaan) {
  LogDebug(Fmt(QStringLiteral("GetF2Code(ProduktTypeNr: %d; IsBeheer: %s; SkipDataEntry: %s)"), ProduktTypeNr,
               TF(IsBeheerdersBijlage), TF(BeginOverslaan)));
  // An empty result has two causes: the product type has no intake process, or its start edge is
  // switched off. Only the log tells them apart.
  QString result;
  const QString pair = StartEdgePair(ProduktTypeNr, IsBeheerdersBijlage);
  if (!pair.isEmpty()) {
    // "edge_iadr1_0;iadr1_0-1a" splits into "edge_iadr1_0", used for the check below, and
    // "iadr1_0-1a", the code that is returned.
    const int cut = pair.indexOf(QLatin1Char(';'));
    const QString startEdge = pair.left(cut);
    QString f2Code = pair.mid(cut + 1);
    LogDebug(QStringLiteral("startEdge: ") + startEdge);
    LogDebug(QStringLiteral("f2Code: ") + f2Code);
    if (BeginOverslaan) {
      // Moves on one step: "iadr1_0-1a" becomes "iadr1_1a-1b". The code of type 17, "bb1_0a-1a",
      // does not contain "0-1a" and stays the same.
      f2Code.replace(QStringLiteral("0-1a"), QStringLiteral("1a-1b"));
      LogDebug(QStringLiteral("f2Code na BeginOverslaan: ") + f2Code);
    }
    // A start edge is marked as switched off by a startstepnr of 0. That differs from null, which
    // ZaakVoorEersteStap takes as the mark of a start edge. The test asks for exactly one such
    // row.
    const bool disabled =
        Db().CountRecord(Fmt(QStringLiteral("select count(code) from edge where code = '%s' and startstepnr = 0"),
                             SqlEscape(startEdge)),
                         ltDebug) == 1;
    LogDebug(QStringLiteral("iaProcesDisabled: ") + (disabled ? QStringLiteral("yes") : QStringLiteral("no")));
    if (!disabled) result = f2Code;
  }
  LogDebug(QStringLiteral("Result GetF2Code: ") + result);
  return result;
}

QString TmodData::GetF2CodeBmBzb(const QString& CurrentEdge) {
  LogDebug(Fmt(QStringLiteral("GetF2CodeBmBzb(CurrentEdge: %s)"), CurrentEdge));
  // Matches anywhere in the text, in lower case only, and takes a single digit. "edge_iabm2_0"
  // gives "iabm2_0-1a" and "iabb1_3-4" gives "iabb1_0-1"; note that the iabb form ends without the
  // "a". Without a match the result is empty.
  static const QRegularExpression measure(QStringLiteral("(iab[mb])(\\d)"));
  QString result;
  const QRegularExpressionMatch match = measure.match(CurrentEdge.trimmed());
  if (match.hasMatch())
    result = match.captured(1) == QLatin1String("iabm") ? Fmt(QStringLiteral("iabm%s_0-1a"), match.captured(2))
                                                          : Fmt(QStringLiteral("iabb%s_0-1"), match.captured(2));
  LogDebug(Fmt(QStringLiteral("GetF2CodeBmBzb(CurrentEdge: %s): %s"), CurrentEdge, result));
  return result;
}

// Collects the second edge of every row for the case type, where the overload below insists on a
// single row. The list is emptied first, so after the exception it holds nothing from an earlier
// call. The query sets no order.
void TmodData::GetEdgeCodeByZaaktype(const QString& Zaaktype, QStringList& EdgeCodeList) {
  EdgeCodeList.clear();
  TDataSetPtr q = Db().OpenQuery(
      Fmt(QStringLiteral("select SECOND_EDGE from ZAAKTYPE where ZAAKTYPE = '%s'"), SqlEscape(Zaaktype)));
  if (q->Eof()) {
    const QString message = Fmt(
        QStringLiteral("Geen model gevonden bij extern zaaktype %s. Controleer de inrichting van zaaksysteem en ZAV."),
        Zaaktype);
    GlobalLog->AddLog(ltError, message);
    throw Exception(message);
  }
  for (; !q->Eof(); q->Next()) EdgeCodeList.append(FieldText(*q, QStringLiteral("SECOND_EDGE")));
}

QString TmodData::GetEdgeCodeByZaaktype(const QString& Zaaktype, const QString& Onderdeel, bool SecondEdge) {
  // One of two fixed names, which is why it can go into the SQL unescaped; the same name reads the
  // field back below.
  const QString column = SecondEdge ? QStringLiteral("SECOND_EDGE") : QStringLiteral("EDGECODE");
  const QString sql =
      Onderdeel.isEmpty()
          ? Fmt(QStringLiteral("select %s from ZAAKTYPE where ZAAKTYPE = '%s'"), column, SqlEscape(Zaaktype))
          : Fmt(QStringLiteral("select %s from ZAAKTYPE where ZAAKTYPE = '%s' and onderdeelcode = '%s'"), column,
                SqlEscape(Zaaktype), SqlEscape(Onderdeel));
  TDataSetPtr q = Db().OpenQuery(sql);
  const int count = q->RecordCount();
  // Exactly one model will do. A case type that is set up for several onderdeelcodes therefore
  // fails when Onderdeel is left empty, with the count in the message; no rows at all ends in the
  // same exception with "Geen model".
  if (count == 1) {
    const QString result = FieldText(*q, column);
    LogDebug(Fmt(QStringLiteral("found %s '%s' for zaaktype %s"), column, result, Zaaktype));
    return result;
  }
  QString message = count > 1 ? Fmt(QStringLiteral("Meerdere (%d) modellen"), count) : QStringLiteral("Geen model");
  message += Fmt(QStringLiteral(" gevonden bij extern zaaktype %s"), Zaaktype);
  if (!Onderdeel.isEmpty()) message += Fmt(QStringLiteral(" i.c.m. onderdeelcode %s"), Onderdeel);
  message += QStringLiteral(". Controleer de inrichting van zaaksysteem en ZAV.");
  GlobalLog->AddLog(ltError, message);
  throw Exception(message);
}

// ---------------------------------------------------------------------------
// Running processes and small look-ups

int TmodData::CountRunningProces(int SubjectID) {
  // Counts edges, not states: two states on the same edge add one. Edges without a start step are
  // left out, and executed states count as well as open ones.
  return Db().CountRecord(Fmt(QStringLiteral("SELECT COUNT(edgeid) FROM edge WHERE startstepnr IS NOT NULL AND edgeid IN "
                                             "(SELECT edgenr FROM state WHERE entity = %d)"),
                              SubjectID),
                          ltDebug);
}

bool TmodData::SubjectHeeftLopendProces(int SubjectID, int ProdukttypeNr) {
  LogDebug(Fmt(QStringLiteral("TmodData.SubjectHeeftLopendProces(SubjectID: %d; ProdukttypeNr: %d)"), SubjectID,
               ProdukttypeNr));
  int proces = -1;
  // The order matters: the second question needs the process number that the first one fills in,
  // and is not asked when no process is found.
  const bool result =
      SubjectHeeftProces(SubjectID, ProdukttypeNr, proces) &&
      WithProcesControl([&](TmodProcesControl& control) { return control.HeeftLopendeAanvraag(proces); });
  LogDebug(Fmt(QStringLiteral("TmodData.SubjectHeeftLopendProces(SubjectID: %d; ProdukttypeNr: %d): %s"), SubjectID,
               ProdukttypeNr, TF(result)));
  return result;
}

QString TmodData::GetStepCode(int StepID) {
  return Db().GetText(Fmt(QStringLiteral("SELECT CODE FROM STEP WHERE STEPID=%d"), StepID));
}

QString TmodData::GetStepBeschrijving(int StepID) {
  return Db().GetText(Fmt(QStringLiteral("SELECT DESCRIPTION FROM STEP WHERE STEPID=%d"), StepID));
}

// Gives -1 when no case carries this key.
int TmodData::GetProcesnrBySxoZaaknr(int SxoZaaknr) {
  // The key column is text: compared as text, so that another case's key
  // that is no number cannot make the comparison fail.
  const int result =
      Db().GetInteger(Fmt(QStringLiteral("select procesnr from zaak where SXOZAAKSLEUTEL='%d'"), SxoZaaknr), -1);
  LogDebug(Fmt(QStringLiteral("TmodData.GetProcesnrBySxoZaaknr(SxoZaaknr: %d): %d"), SxoZaaknr, result));
  return result;
}

int TmodData::GetSubjectIDBySxoZaaknummer(int SXOZaakNummer) {
  // The subject is taken from the process and not from the case row. Because of the join, a case
  // whose process does not exist gives -1, the same as an unknown key.
  const int result = Db().GetInteger(Fmt(QStringLiteral("select p.subjectnr from zaak z join proces p on p.procesid = "
                                                        "z.procesnr where z.SXOZAAKSLEUTEL='%d'"),
                                         SXOZaakNummer),
                                     -1);
  LogDebug(Fmt(QStringLiteral("Result GetSubjectIDBySxoZaaknummer(%d): %d"), SXOZaakNummer, result));
  return result;
}

// ---------------------------------------------------------------------------
// Registration numbers

QString TmodData::GetVoorstelRegNummer(int SubjectID, int ProduktTypeNr, int StadsdeelNR, bool VoorWb) {
  const QString code = RegNummerCode(ProduktTypeNr);
  // Type 3 reads the setting "regnummervoorstel_ex"; a type that falls to "dh" reads plain
  // "regnummervoorstel".
  const QString suffix = code == QLatin1String("dh") ? QString() : QLatin1Char('_') + code;
  const int gebied = GetGebiedID(SubjectID);
  QString pattern = Db().GetText(Fmt(QStringLiteral("SELECT WAARDE FROM GEBIEDINST WHERE GEBIEDNR = %d AND INSTELLINGNR "
                                                    "IN (SELECT INSTELLINGID FROM INSTELLING WHERE NAAM = "
                                                    "'regnummervoorstel%s')"),
                                     gebied, suffix));
  if (VoorWb) {
    LogDebug(QStringLiteral("Regnummervoorstel aanpassen voor Wijziging beheer."));
    // Added before the tags are worked out, so these two characters count towards the cut at 21
    // below.
    pattern = QStringLiteral("wb") + pattern;
  }
  LogDebug(QStringLiteral("Regnummervoorstel = ") + pattern);
  bool isNumber = false;
  int width = TmodZavIniFile::InstellingByName(QStringLiteral("lengte_registratienummer"), gebied).trimmed().toInt(&isNumber);
  // A missing or unreadable length becomes 0, which means no padding.
  if (!isNumber) width = 0;
  const int bedrijf = GetBedrijfIDFromSubjectID(SubjectID);
  const int subPersoon = GetSubPersoonIDFromSubjectID(SubjectID);

  // Tags left to right; an inserted value is not searched again.
  int position = 0;
  // With "<stadsdeel>-<yyyy>" and district code "CE" the first round gives "CE-<yyyy>" and the
  // search goes on from position 2, just past the inserted value.
  while (pattern.indexOf(QLatin1Char('<'), position) >= 0) {
    const int open = pattern.indexOf(QLatin1Char('<'), position);
    const int close = pattern.indexOf(QLatin1Char('>'), position);
    // Both searches start at the same position, so a stray '>' ahead of the next '<' is refused
    // too: in "a>b<c>" the '>' is at 1 and the '<' at 3. The empty result then stands for failure.
    if (close < 0 || close < open) {
      ShowError(QStringLiteral("Found '<' without '>' in formatstring."));
      return QString();
    }
    const QString value =
        ResolveRegNummerTag(pattern.mid(open + 1, close - open - 1), SubjectID, bedrijf, subPersoon, StadsdeelNR);
    pattern = pattern.left(open) + value + pattern.mid(close + 1);
    position = open + value.size();
    LogDebug(QStringLiteral("  na vervanging: ") + pattern);
  }
  pattern = pattern.left(21);

  const int place = pattern.indexOf(QStringLiteral("??"));
  // Without a sequence tag there is nothing to vary, so the text is returned without asking
  // whether it is already taken.
  if (place < 0) return pattern;
  // Subject 123 with width 6 becomes "000123"; a subject number longer than the width is kept
  // whole.
  const QString padded = QString::number(SubjectID).rightJustified(width, QLatin1Char('0'));
  const QString prefix = pattern.left(place) + padded;
  const QString rest = pattern.mid(place + 2);
  for (int i = 1;; ++i) {
    const QString candidate = prefix + QString::number(i) + rest;
    if (!RegistratienummerBezet(candidate)) return candidate;
  }
}

// The places where a registration number can be in use. A table added here is at once part of the
// check in RegistratienummerBezet; the names go into the SQL as they stand.
const QList<QPair<const char*, const char*>>& TmodData::RegistratienummerKolommen() {
  static const QList<QPair<const char*, const char*>> kLijst = {{"ZAAK", "REGISTRATIENUMMER"},
                                                                 {"ONTHEFFING", "REGISTRATIENUMMER"},
                                                                 {"TAPONTHEFFING", "REGISTRATIENUMMER"},
                                                                 {"GES_ONTHEFFING", "REGISTRATIENUMMER"}};
  return kLijst;
}

bool TmodData::RegistratienummerBezet(const QString& Nummer) {
  // One statement, each part a look-up by index.
  QStringList delen;
  for (const auto& [tabel, kolom] : RegistratienummerKolommen())
    delen << Fmt(QStringLiteral("exists (select 1 from %s where %s = '%s')"), QString::fromLatin1(tabel),
                 QString::fromLatin1(kolom), SqlEscape(Nummer));
  // rdb$database is Firebird's system table with exactly one row, so the count is 1 if at least
  // one of the exists parts holds and 0 otherwise.
  return Db().CountRecord(QStringLiteral("select count(*) from rdb$database where ") + delen.join(QStringLiteral(" or ")),
                          ltDebug) > 0;
}

QString TmodData::MaakRegistratienummerUniek(int ProdukttypeNr, int SubjectID) {
  // Product type 19 gets the plain proposal, the others the one with "wb" in front.
  return GetVoorstelRegNummer(SubjectID, ProdukttypeNr, GetStadsdeelIDFromSubject(SubjectID), ProdukttypeNr != 19);
}

QString TmodData::ResolveRegNummerTag(const QString& Tag, int SubjectID, int BedrijfID, int SubPersoonID,
                                      int StadsdeelNR) {
  // A tag with a dot names a column of the subject's company or person record. One without is the
  // district, the sequence number or else a date format.
  if (Tag.contains(QLatin1Char('.'))) {
    // The table follows the subject, whatever the tag's prefix says: a
    // person tag reads the company of a company subject. A company tag on a
    // subject without company, and any tag on a subject without either
    // record, is empty.
    if ((Tag.contains(QStringLiteral("bedrijf.")) && BedrijfID == -1) || (BedrijfID == -1 && SubPersoonID == -1))
      return QString();
    // The company wins when the subject has both records.
    const bool isBedrijf = BedrijfID != -1;
    // The table name also yields the key column: BEDRIJFID or SUBPERSOONID.
    const QString table = isBedrijf ? QStringLiteral("BEDRIJF") : QStringLiteral("SUBPERSOON");
    try {
      TDataSetPtr q = Db().OpenQuery(Fmt(QStringLiteral("SELECT * FROM %s WHERE %sID = %d"), table, table,
                                         isBedrijf ? BedrijfID : SubPersoonID));
      // Drops the eight characters of "bedrijf.", so another prefix has to be just as long. The
      // field is looked up before the test for a row, so an unknown column is reported even when
      // the record is not there.
      const TField& field = q->FieldByName(Tag.mid(8));
      return q->Eof() ? QString() : field.AsString();
    } catch (const std::exception&) {
      ShowError(QStringLiteral("De tag <") + Tag + QStringLiteral("> bestaat niet."));
      return QString();
    }
  }
  try {
    if (Tag.compare(QLatin1String("stadsdeel"), Qt::CaseInsensitive) == 0)
      return StadsdeelNR == -1 ? GetStadsdeelCodeFromSubject(SubjectID) : GetStadsdeelCode(StadsdeelNR);
    // A placeholder, not a number: GetVoorstelRegNummer fills it in last, when the text on both
    // sides is final and can be tested for being free.
    if (Tag.compare(QLatin1String("volgnummer"), Qt::CaseInsensitive) == 0) return QStringLiteral("??");
    // What is left is read as a date format, so "yyyy" gives the current year.
    return FormatDateTime(Tag, Now());
  } catch (const std::exception&) {
    ShowError(QStringLiteral("De tag <") + Tag + QStringLiteral("> wordt niet herkend."));
    return QString();
  }
}
