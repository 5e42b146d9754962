// Tray and subject lists of the main window, and the smaller query builders
// that share their filters.
#include "QvIntlist.h"
#include "dmData.h"
#include "dmZAVIniFile.h"
#include "qvdblib.h"
#include "uCompat.h"
#include "uFbBaseDatabase.h"
#include "uLog.h"
#include "uProduktType.h"
#include "uRowSetSize.h"
#include "uZavDatabase.h"
#include "uZavUtil.h"

namespace {

constexpr TDatabaseType kDialect = dtInterbase;

// The server refuses statements over 64 kB. Up to this many ids are
// written into the statement (one run of an IN list); longer lists go
// through TMP_IDLIJST.
constexpr int kMaxLiteralIds = 1000;
// Filling TMP_IDLIJST: every id takes kIdWidth characters of the text sent,
// which the server reads in pieces of kIdChunk characters.
constexpr int kIdWidth = 11;
constexpr int kIdChunk = 1456 * kIdWidth;

TFbBaseDatabase& Db() { return *ZavDatabase; }

void LogDebug(const QString& text) { GlobalLog->AddLog(ltDebug, text); }

// The columns of the fixed lists (EIGENAAR stands twice, as the list filler
// expects).
const QString kSubjectColumns = QStringLiteral(
    "SUBJECTID, NAAM, STRAAT, TELEFOONNUMMER, CONTACTPERSOON, MELDING, EIGENAAR, PLAATS, DELETED, EIGENAAR, "
    "DDDEADLINESTEP, DDDEADLINEEND, GEBIEDNR, STADSDEELNR, MISCDD, ORG_NAAM, ORG_TELEFOON, ORG_CONTACTPERSOON, "
    "ORG_SUBJECTSOORT, SUBJECTSOORT, SUBJECTTYPENR, ISINAANVRAAG");

// Empties the list, then the first column of every row, each value once, in
// the order the rows come; NULL is skipped.
void IntList(const QString& sql, TIntegerList& list) { Db().GetIntegerList(sql, list, false, true, 0); }

void LogList(const QString& format, const TIntegerList& list) {
  LogDebug(Fmt(format, list.Count(), IntegerListToSqlList(list)));
}

bool EventsOnly() {
  if (!modZavIniFile) return false;
  const TUserSetting& setting = modZavIniFile->UserSetting();
  return setting.Evenementen() && !setting.DrankEnHoreca();
}

bool HospitalityOnly() {
  if (!modZavIniFile) return false;
  const TUserSetting& setting = modZavIniFile->UserSetting();
  return setting.DrankEnHoreca() && !setting.Evenementen();
}

}  // namespace

// ---------------------------------------------------------------------------
// Shared filters

QString TmodData::IdCondition(const TIntegerList& List, const QString& Field, const QString& Slot) {
  if (List.Count() <= kMaxLiteralIds) {
    QString condition;
    IntegerListToSqlCondition(List, Field, QStringLiteral("or"), condition);
    return condition;
  }
  int sessie = FIdLijstSessies.value(Slot, 0);
  if (sessie == 0) {
    sessie = Db().GetAnyID(QStringLiteral("GEN_TMP_IDLIJSTID"));
    FIdLijstSessies.insert(Slot, sessie);
  }
  // The ids go to the server as one text of fixed-width numbers and are
  // stored by one autonomous transaction: committed at once, so the
  // caller's later rollback cannot take them away, and without committing
  // the caller's pending work.
  QString ids;
  ids.reserve(List.Count() * kIdWidth);
  for (const int id : List) ids += QString::number(id).rightJustified(kIdWidth, QLatin1Char(' '));
  Db().UpdateBlob(
      Fmt(QStringLiteral("EXECUTE BLOCK (IDS BLOB SUB_TYPE TEXT CHARACTER SET ASCII = :IDLIJST) AS "
                         "DECLARE S VARCHAR(%d) CHARACTER SET ASCII; "
                         "DECLARE T INTEGER = 1; DECLARE N INTEGER; DECLARE P INTEGER; DECLARE L INTEGER; "
                         "BEGIN IN AUTONOMOUS TRANSACTION DO BEGIN "
                         "DELETE FROM TMP_IDLIJST WHERE SESSIE = %d; "
                         "N = CHAR_LENGTH(:IDS); "
                         "WHILE (T <= N) DO BEGIN "
                         "S = SUBSTRING(:IDS FROM :T FOR %d); L = CHAR_LENGTH(:S); P = 1; "
                         "WHILE (P <= L) DO BEGIN "
                         "INSERT INTO TMP_IDLIJST (SESSIE, ID) VALUES (%d, CAST(SUBSTRING(:S FROM :P FOR %d) AS INTEGER)); "
                         "P = P + %d; END "
                         "T = T + %d; END END END"),
          kIdChunk, sessie, kIdChunk, sessie, kIdWidth, kIdWidth, kIdChunk),
      QStringLiteral("IDLIJST"), ids);
  return Fmt(QStringLiteral("%s in (select id from tmp_idlijst where sessie = %d)"), Field, sessie);
}

QString TmodData::UserProcessFilter() {
  if (Gebruikernummer() == 0 || ShowAllBedrijven()) return QString();
  return Fmt(QStringLiteral(" and proces.gebruikernr = %d"), Gebruikernummer());
}

QString TmodData::DepartmentProcessFilter() {
  TIntegerList roles;
  IntList(Fmt(QStringLiteral("select wfrolenr from wfroleinstantie where instantienr = %d"), AfdelingNR()), roles);
  LogList(QStringLiteral("%d wfrolenrs: %s"), roles);
  TIntegerList edges;
  if (roles.Count() > 0)
    IntList(QStringLiteral("select edgenr from edgewfrole where wfrolenr in ") + IntegerListToSqlList(roles), edges);
  LogList(QStringLiteral("%d edgenrs (wel): %s"), edges);
  TIntegerList startEdges;
  IntList(QStringLiteral("select edgeid from edge where (startstepnr is null or startstepnr = 0)"), startEdges);
  LogList(QStringLiteral("%d edgenrs (niet): %s"), startEdges);
  TIntegerList working;
  IntegerListDifference(edges, startEdges, working);
  LogList(QStringLiteral("%d edgenrs (uiteindelijk): %s"), working);
  if (working.Count() == 0) return QString();
  // The processes go into the statement as a subquery rather than as a
  // fetched list: a department's edges hold the processes of every user, tens
  // of thousands on a large municipality, while the callers keep only one
  // user's. "edgenr+0" keeps the subquery on the process index: with the
  // edge index as well the server builds the whole edge bitmap per process.
  QString edgeCondition;
  IntegerListToSqlCondition(working, QStringLiteral("edgenr+0"), QStringLiteral("or"), edgeCondition);
  const QString processes = QStringLiteral("select procesnr from state where (") + edgeCondition + QLatin1Char(')');
  LogDebug(QStringLiteral("procesnrs: ") + processes);
  if (Db().GetInteger(QStringLiteral("select first 1 1 from state where (") + edgeCondition +
                          QStringLiteral(") and procesnr is not null"),
                      0) == 0)
    return QString();
  return QStringLiteral("procesid in (") + processes + QLatin1Char(')');
}

// ---------------------------------------------------------------------------
// The lists

QString TmodData::ActivateBedrijfStatusList(int Status) {
  LogDebug(QStringLiteral("TmodData.ActivateBedrijfStatusList(") + QString::number(Status) + QStringLiteral(");"));
  // The tray's edges are read first and written into the statement: joining
  // EDGESTATELIST cost an index look-up for every process in the tray.
  TIntegerList edges;
  IntList(Fmt(QStringLiteral("SELECT EDGENR FROM EDGESTATELIST WHERE STATELISTNR = %d"), Status), edges);
  if (edges.Count() == 0) return Fmt(QStringLiteral("SELECT %s FROM SUBJECT WHERE 1=0"), kSubjectColumns);
  // The subject ids of the tray are made unique before the subject rows are
  // joined to them: a DISTINCT over whole subject rows costs more than the
  // rest of the query on a long tray, and gives the same subjects.
  const QString trayStates =
      IdCondition(edges, QStringLiteral("STATE.EDGENR"), QStringLiteral("tray") + QString::number(Status));
  const bool ofUser = Gebruikernummer() != 0 && !ShowAllBedrijven();
  // The user's processes in the tray are found from the side with fewer
  // rows: from the tray's states (all users') through the edge index, or
  // from the user's processes through theirs. A user with a hundred thousand
  // processes may have a tray of a thousand, and a tray of a hundred
  // thousand may hold a user's few; the index statistics cannot tell.
  const bool fromUser =
      ofUser && SmallerRowSet(Db(),
                              Fmt(QStringLiteral("FROM PROCES WHERE GEBRUIKERNR = %d ORDER BY GEBRUIKERNR"),
                                  Gebruikernummer()),
                              QStringLiteral("FROM STATE WHERE (") + trayStates +
                                  QStringLiteral(") ORDER BY STATE.EDGENR")) != TSmallerRowSet::Second;
  // The product filter's index is never the way in ("+0"): it holds most
  // processes.
  const QString product =
      FilterInStatusBak() ? QStringLiteral(" AND ") + QString(ParentInstance().SQLStringProduktType())
                                                        .replace(QStringLiteral("PRODUKTTYPENR"),
                                                                 QStringLiteral("PROCES.PRODUKTTYPENR+0"))
                          : QString();
  QString processes;
  if (fromUser) {
    // Each of the user's processes is asked for a state in the tray through
    // the state's process index ("+0" keeps the edge index out of it), up to
    // the first one found: a process with states in other trays as well
    // reads no more of them than it must.
    processes = Fmt(QStringLiteral("SELECT DISTINCT PROCES.SUBJECTNR FROM PROCES WHERE PROCES.GEBRUIKERNR=%d%s AND "
                                   "EXISTS (SELECT 1 FROM STATE WHERE STATE.PROCESNR = PROCES.PROCESID AND (%s))"),
                    Gebruikernummer(), product,
                    QString(trayStates).replace(QStringLiteral("STATE.EDGENR"), QStringLiteral("STATE.EDGENR+0")));
  } else {
    // From the tray's states through the edge index, each process by its
    // key; "+0" keeps the user's index out of it.
    processes = QStringLiteral(
                    "SELECT DISTINCT PROCES.SUBJECTNR FROM PROCES JOIN STATE ON STATE.PROCESNR = PROCES.PROCESID "
                    "WHERE (") +
                trayStates + QLatin1Char(')') + product;
    if (ofUser) processes += Fmt(QStringLiteral(" AND PROCES.GEBRUIKERNR+0=%d"), Gebruikernummer());
  }
  return QStringLiteral("SELECT ") + kSubjectColumns + QStringLiteral(" FROM SUBJECT JOIN (") + processes +
         QStringLiteral(") TRAY ON TRAY.SUBJECTNR = SUBJECT.SUBJECTID WHERE SUBJECT.DELETED<>1 ");
}

QString TmodData::ActivateSubjectLijst(bool HeeftVergunning) {
  LogDebug(QStringLiteral("TmodData.ActivateSubjectLijst(") + BooleanToTrueFalse(HeeftVergunning) +
           QStringLiteral(");"));
  TmodDataParent& filter = ParentInstance();
  const QString produkt = filter.SQLStringProduktType();
  const QString inProces =
      Fmt(QStringLiteral("select distinct subjectnr from proces where %s%s"), produkt, UserProcessFilter());
  LogDebug(QStringLiteral("inProces: ") + inProces);
  if (Db().GetInteger(Fmt(QStringLiteral("select first 1 1 from proces where %s%s"), produkt, UserProcessFilter()),
                      0) == 0)
    return Fmt(QStringLiteral("select %s from subject where 0=1"), kSubjectColumns);
  // One statement instead of fetched id lists: the user's subjects are joined
  // in as a derived table (sorted once by the server), so a list of tens of
  // thousands of subjects needs no round trip of its ids. The permit test is
  // a lookup per subject id inside that table, before the subject is read:
  // a subject row is wide, and on list 992 most of the user's subjects drop
  // out.
  const QString now = SqlDateTimeLiteral(kDialect, Now());
  QString permit = Fmt(QStringLiteral("exists (select 1 from vergunning where vergunning.subjectnr = eigen.subjectnr "
                                      "and %s and (geldigheidsdatum is null or geldigheidsdatum > %s))"),
                       produkt, now);
  if (filter.FastFilter() == cpTapOntheffing || filter.CurrentProduktType().Contains(cpTapOntheffing)) {
    // A list only reads: without the "artikel 35" type no exemption can
    // name it, so a missing type is not added here.
    permit += Fmt(QStringLiteral(" or exists (select 1 from ontheffing where ontheffing.subjectnr = eigen.subjectnr "
                                 "and typeontheffingnr in (select typeontheffingid from typeontheffing where "
                                 "lower(beschrijving) = 'artikel 35') and (geldigheidsdatumeinde is null or "
                                 "geldigheidsdatumeinde > %s))"),
                  now);
  }
  return Fmt(QStringLiteral("select %s from subject join (select subjectnr from (%s) eigen where %s(%s)) inproces "
                            "on inproces.subjectnr = subject.subjectid where deleted <> 1"),
             kSubjectColumns, inProces, HeeftVergunning ? QString() : QStringLiteral("not "), permit);
}

QString TmodData::ActivateLopendeZakenLijst() {
  LogDebug(QStringLiteral("modData.ActivateLopendeZakenLijst"));
  // The subjects where the user takes part and those of the user's processes
  // at the department's edges, joined in as one derived table: the union
  // drops the doubles, and no id list travels to the client and back.
  const QString betrokken =
      Fmt(QStringLiteral("select subjectnr from internebetrokkene where gebruikernr = %d"), Gebruikernummer());
  QString department = DepartmentProcessFilter();
  if (!department.isEmpty()) department = QStringLiteral(" and (") + department + QStringLiteral(")");
  const QString processen = Fmt(QStringLiteral("select subjectnr from proces where %s%s%s"),
                                ParentInstance().SQLStringProduktType(), UserProcessFilter(), department);
  LogDebug(QStringLiteral("subjectnrs (uiteindelijk): ") + betrokken + QStringLiteral(" union ") + processen);
  return Fmt(QStringLiteral("select %s from subject join (%s union %s) lopend on lopend.subjectnr = subject.subjectid "
                            "where deleted <> 1"),
             kSubjectColumns, betrokken, processen);
}

QString TmodData::ActivateExterneBron() {
  LogDebug(QStringLiteral("TmodData.ActivateExterneBron"));
  QString productCondition = QStringLiteral(" ");
  QString districtCondition = QStringLiteral(" ");
  if (EventsOnly()) {
    const int afdeling =
        Db().GetInteger(Fmt(QStringLiteral("select instantienr from gebruiker where gebruikerid = %d"), Gebruikernummer()),
                        -1);
    TIntegerList districts;
    IntList(Fmt(QStringLiteral("select stadsdeelnr from instantiesd where instantienr = %d"), afdeling), districts);
    QString d;
    IntegerListToSqlCondition(districts, QStringLiteral("stadsdeelnr"), QStringLiteral("or"), d);
    if (!d.isEmpty()) d = Fmt(QStringLiteral("(%s) or "), d);
    districtCondition = Fmt(QStringLiteral(" and (%s(stadsdeelnr is null) or (stadsdeelnr = 0)) "), d);
    productCondition = Fmt(QStringLiteral(" and produkttypenr in (%d, %d, %d) "), 9, 22, 29);
  }
  if (HospitalityOnly()) productCondition = Fmt(QStringLiteral(" and produkttypenr not in (%d, %d, %d) "), 9, 22, 29);
  const QString department = DepartmentProcessFilter();
  if (department.isEmpty()) return Fmt(QStringLiteral("select %s from subject where 1 <> 1"), kSubjectColumns);
  QString gebruiker;
  const int service = GetGebruikerExterneBron(gebruiker);
  TIntegerList subjects;
  IntList(Fmt(QStringLiteral("select subjectnr from proces where %s%sand (%s)"),
              Fmt(QStringLiteral("proces.gebruikernr = %d"), service), productCondition, department),
          subjects);
  if (subjects.Count() == 0) return Fmt(QStringLiteral("select %s from subject where 2 <> 2"), kSubjectColumns);
  return Fmt(QStringLiteral("select %s from subject where deleted <> 1%sand (%s)"), kSubjectColumns, districtCondition,
             IdCondition(subjects, QStringLiteral("subjectid"), QStringLiteral("994")));
}

// ---------------------------------------------------------------------------
// Smaller builders

QString TmodData::EvenementenExtraInfoSql() {
  if (!EventsOnly()) return QString();
  return QStringLiteral("(lower(chapter) like 'evenementen - %%' or ") +
         QStringLiteral("lower(chapter) = 'overige vergunningen'or ") + QStringLiteral("lower(chapter) = 'artikel 35') and");
}

TDataSetPtr TmodData::ActivateHandHavingDef(int SoortConstatering, int ConstateringVolgNummer, int GebiedNR) {
  QString sql;
  if (SoortConstatering == -1 && ConstateringVolgNummer == -1)
    sql = Fmt(QStringLiteral("SELECT * FROM HANDHDEF WHERE GEBIEDNR = %d"), GebiedNR);
  else if (SoortConstatering == -1)
    sql = Fmt(QStringLiteral("SELECT * FROM HANDHDEF WHERE VOLGNUMMER=%d AND GEBIEDNR = %d ORDER BY CONSTNUM"),
              ConstateringVolgNummer, GebiedNR);
  else if (ConstateringVolgNummer == -1)
    sql = Fmt(QStringLiteral("SELECT * FROM HANDHDEF WHERE CONSTNUM=%d AND GEBIEDNR = %d ORDER BY VOLGNUMMER"),
              SoortConstatering, GebiedNR);
  else
    sql = Fmt(QStringLiteral("SELECT * FROM HANDHDEF WHERE CONSTNUM=%d AND VOLGNUMMER=%d AND GEBIEDNR = %d ORDER BY "
                             "CONSTNUM, VOLGNUMMER"),
              SoortConstatering, ConstateringVolgNummer, GebiedNR);
  return Db().OpenQuery(sql);
}

QString TmodData::GetStatus(int SubjectID, int ProduktTypeNr) {
  LogDebug(QStringLiteral("TmodData.GetStatus(") + QString::number(SubjectID) + QLatin1Char(',') +
           QString::number(ProduktTypeNr) + QStringLiteral(");"));
  QString result;
  // From the subject's processes to their states, edges and lists, each step
  // a derived table of distinct keys so that the server cannot start from
  // the lists and read every state at their edges.
  TDataSetPtr q = Db().OpenQuery(
      Fmt(QStringLiteral("SELECT SL.* FROM (SELECT DISTINCT ESL.STATELISTNR FROM (SELECT DISTINCT S.EDGENR FROM (SELECT "
                         "DISTINCT PROCESID FROM PROCES WHERE SUBJECTNR = %d AND PRODUKTTYPENR = %d) P JOIN STATE S ON "
                         "S.PROCESNR = P.PROCESID) E JOIN EDGESTATELIST ESL ON ESL.EDGENR = E.EDGENR) K JOIN STATELIST "
                         "SL ON SL.STATELISTID = K.STATELISTNR ORDER BY SL.STATELISTID"),
          SubjectID, ProduktTypeNr));
  for (; !q->Eof(); q->Next())
    if (!q->FieldByName(QStringLiteral("DESCRIPTION")).IsNull())
      result += QStringLiteral(", ") + FieldText(*q, QStringLiteral("DESCRIPTION"));
  if (result.size() > 2) result.remove(0, 2);
  return result;
}
