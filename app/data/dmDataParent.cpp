/*
 * Answers look-ups and carries out writes on the application's main database, mostly by filling
 * ids and escaped text into one SQL statement and handing it to Db(). Look-ups that find nothing
 * return a fallback such as -1, 0 or an empty text, while a number of them throw, so the caller
 * has to know which kind it uses. Three id-to-name lists are kept in memory after their first use,
 * until the module is created again or destroyed. Deleting cases runs through one shared list of
 * table references, which decides what keeps a case, what is deleted with it and what is merely
 * cleared. Statements that belong together run under a savepoint guard; most writes leave the
 * commit to the caller or to a DoCommit argument.
 */
#include "dmDataParent.h"

#include <QHash>

#include "QvIntlist.h"
#include "dmHistory.h"
#include "dmZAVIniFile.h"
#include "qvdblib.h"
#include "qvlib.h"
#include "uActieRechten.h"
#include "uCompat.h"
#include "uFbBaseDatabase.h"
#include "uLog.h"
#include "uNotify.h"
#include "uProduktType.h"
#include "uSavepointGuard.h"
#include "uZavAssert.h"
#include "uZavDatabase.h"

// Starts as null, and DataParentOrOwn and ParentInstance test it at each call, so both work before
// a shared instance has been set and switch to it as soon as there is one.
TmodDataParent* modDataParent = nullptr;

// Hands out the shared instance when there is one; otherwise it creates an instance in the
// caller's Own on the first call and returns that same one on later calls. The reference is owned
// by the shared pointer's owner or by Own, so it must not be kept longer than either. When the
// shared instance appears later, the next call returns it, and Own keeps its instance unused.
TmodDataParent& DataParentOrOwn(std::unique_ptr<TmodDataParent>& Own) {
  if (modDataParent) return *modDataParent;
  if (!Own) Own = TmodInstance::Create<TmodDataParent>();
  return *Own;
}

namespace {

// Passed to each helper that writes a date, a time or a next-id expression as SQL text, so that
// all statements built here use the same notation.
constexpr TDatabaseType kDialect = dtInterbase;

// Reads the global pointer again at each call and dereferences it at once, so ZavDatabase must be
// set before a method of this module that uses the database is called.
TFbBaseDatabase& Db() { return *ZavDatabase; }

void LogDebug(const QString& text) { GlobalLog->AddLog(ltDebug, text); }

QString TF(bool value) { return BooleanToTrueFalse(value); }

// Apostrophes doubled for a text written between apostrophes.
QString Esc(const QString& text) { return SqlEscape(text); }

// The text after "<id>=" of the first such line; empty when absent.
QString CacheValue(const QStringList& cache, int id) {
  // The equals sign is part of the prefix so that a short id does not match a longer one: id 1
  // looks for "1=", which the line "12=..." does not start with.
  const QString prefix = QString::number(id) + QLatin1Char('=');
  // Takes what follows the prefix to the end of the line, so a description that itself holds an
  // equals sign comes back whole. The search is linear, which suits the small lists it is used
  // for.
  for (const QString& line : cache)
    if (line.startsWith(prefix)) return line.mid(prefix.size());
  // An id that is absent and an id whose description is empty give the same answer; a caller that
  // must tell them apart has to query the table.
  return QString();
}

}  // namespace

// Accepts both kinds of path separator and cuts after the last of either. For "a/b\c.doc" the
// positions are 1 and 3, so the text from 4 on, "c.doc", is returned. Without a separator both
// searches give -1 and the whole name is returned; a name that ends in a separator gives an empty
// text.
QString FileNamePart(const QString& name) {
  const int cut = qMax(name.lastIndexOf(QLatin1Char('/')), name.lastIndexOf(QLatin1Char('\\')));
  return name.mid(cut + 1);
}

// ---------------------------------------------------------------------------
// Lifecycle

TmodDataParent::TmodDataParent() = default;

// The argument is ignored by DataModuleDestroy, so null will do here.
TmodDataParent::~TmodDataParent() { DataModuleDestroy(nullptr); }

// The base class is set up first. The lists are then emptied so that the first look-up after
// creation reads its table again: an empty list is what tells the look-ups that nothing has been
// loaded.
void TmodDataParent::DataModuleCreate(QObject* Sender) {
  TmodInstance::DataModuleCreate(Sender);
  FProduktTypeCachelist.clear();
  FStadsdeelCache.clear();
  FAPVModuleCachelist.clear();
}

void TmodDataParent::DataModuleDestroy(QObject* /*Sender*/) {
  FProduktTypeCachelist.clear();
  FStadsdeelCache.clear();
  FAPVModuleCachelist.clear();
}

// Lets a method reach the shared instance's state and lists even when it runs on a separate
// instance, such as one made by DataParentOrOwn. Without a shared instance the call simply stays
// on this object.
TmodDataParent& TmodDataParent::ParentInstance() { return modDataParent ? *modDataParent : *this; }

// Makes the result the same whether the text arrives plain or already escaped: both d'Or and d''Or
// first become d'Or and then d''Or. The price is that two apostrophes in a row in a plain text are
// read as one escaped apostrophe.
QString TmodDataParent::EscapedOnce(const QString& Text) {
  QString plain = Text;
  plain.replace(QStringLiteral("''"), QStringLiteral("'"));
  return SqlEscape(plain);
}

// ---------------------------------------------------------------------------
// Start-up checks and diagnostics

QString TmodDataParent::ProgramVersion(const QString& FileVersion) {
  QString rest = FileVersion;
  const int first = rest.indexOf(QLatin1Char('.'));
  const QString major = rest.left(first + 1);
  rest.remove(0, first + 1);
  const int second = rest.indexOf(QLatin1Char('.'));
  const QString minor = second < 0 ? QString() : rest.left(second);
  return major + minor;
}

bool TmodDataParent::CheckVersie() { return CheckVersie(QvVersionInfo().FileVersion()); }

// Compares the first two version parts of the program with the number in DHVERSIE as plain text,
// so "4.1" and "4.10" differ. On a mismatch the user gets a message and the method returns false;
// what happens to the program then is up to the caller.
bool TmodDataParent::CheckVersie(const QString& FileVersion) {
  const QString programVersion = ProgramVersion(FileVersion);
  QString dbVersion;
  {
    // Reads the first row only. An empty table leaves dbVersion empty, which counts as a mismatch
    // for a program that has a version. The inner block lets go of the query before the message
    // box below can keep the user waiting.
    TDataSetPtr q = Db().OpenQuery(QStringLiteral("SELECT * FROM DHVERSIE"), ltDebug);
    if (!q->Eof()) dbVersion = FieldText(*q, QStringLiteral("versienummer"));
  }
  if (programVersion == dbVersion) return true;
  const QChar cr(13);
  MessageDlg(QStringLiteral("Versienummer van applicatie (") + programVersion + QStringLiteral(") en database (") +
                 dbVersion + QStringLiteral(") komen niet overeen") + cr +
                 QStringLiteral("Of de applicatie moet worden vernieuwd") + cr +
                 QStringLiteral("Of de database moet worden vernieuwd"),
             mtError, MsgButtons({mbOK}));
  return false;
}

// True when exactly one edge with this code has a NULL start step; none and two or more both give
// false. A start step of 0 does not count here, in line with LogProcessen, which lists NULL as
// switched on and 0 as switched off.
bool TmodDataParent::DitIsOstvoorn() {
  const bool result =
      Db().CountRecord(QStringLiteral("select count(code) from edge where code = 'edge_iaex1_0' and startstepnr is null"),
                       ltDebug) == 1;
  LogDebug(Fmt(QStringLiteral("TmodDataParent.DitIsOstvoorn: %s"), TF(result)));
  return result;
}

void TmodDataParent::LogProcessen() {
  // Shared by the two lists below, which differ in their condition and heading. The heading is
  // logged once the query has opened, so it does not appear for a query that fails.
  const auto logEdges = [](const QString& sql, const QString& header) {
    TDataSetPtr q = Db().OpenQuery(sql);
    LogDebug(header);
    for (; !q->Eof(); q->Next())
      LogDebug(Fmt(QStringLiteral("Procestype %d, Proces %s, %s"), FieldIntDef(*q, QStringLiteral("PROCESTYPENR"), 0),
                   FieldText(*q, QStringLiteral("CODE")), FieldText(*q, QStringLiteral("DLMESSAGE"))));
  };
  // NULL and 0 in the start step both mark the beginning of a workflow; the difference between
  // them tells whether the process is on or off. Other methods here, GetStartEdgeID for one,
  // accept either value when they look for a start edge.
  logEdges(QStringLiteral("select * from edge where startstepnr is null"), QStringLiteral("*** Processen die aanstaan ***"));
  logEdges(QStringLiteral("select * from edge where startstepnr = 0"), QStringLiteral("*** Processen die uitstaan ***"));
}

void TmodDataParent::LogTabelStructuur(const QString& TabelNaam) {
  // Indexed directly by the field's type number, so the words have to stay in the order of the
  // type constants, from 0 up to and including ftMemo. Inserting or removing a word shifts the
  // meaning of each one after it.
  static const char* const kTypeWords[] = {"unknown", "string",   "smallint", "integer", "word",     "boolean",
                                           "float",   "currency", "BCD",      "Date",    "Time",     "datetime",
                                           "bytes",   "varbytes", "autoinc",  "blob",    "memo"};
  // Only the column descriptions are wanted, so the condition asks for id -1 instead of fetching
  // the table's contents. The table name goes into the statement as it is, twice: it must be a
  // plain name whose key column is that name followed by ID.
  TDataSetPtr q = Db().OpenQuery(Fmt(QStringLiteral("SELECT * FROM %s WHERE %sID=-1"), TabelNaam, TabelNaam));
  LogDebug(QStringLiteral("**  Describing table ") + TabelNaam);
  for (int i = 0; i < q->FieldCount(); ++i) {
    const TField& field = q->Fields(i);
    const int type = field.DataType();
    QString word;
    // Types up to ftMemo come from the array, and the bound keeps a higher number from reading
    // past its end. Two later types are named one by one, and the rest is logged with a
    // placeholder word so that the line for the column still appears.
    if (type <= ftMemo)
      word = QString::fromLatin1(kTypeWords[type]);
    else if (type == ftWideString)
      word = QStringLiteral("widestring");
    else if (type == ftLargeint)
      word = QStringLiteral("largeint");
    else
      word = QStringLiteral("huh");
    LogDebug(field.FieldName() + QLatin1Char(' ') + word + QLatin1Char(' ') + QString::number(field.DataSize()));
  }
}

// Writes a field's date as a piece of SQL, for a condition when IncludeIs is true and for a value
// list or assignment when it is false. A date of 0 or less counts as absent. The comparison
// operator is part of the result because SQL needs "is null" there: "= null" matches no row.
QString TmodDataParent::GetDBDateTimeValue(const TDataSet& DS, const QString& Field, bool IncludeIs) {
  const TDateTime value = FieldDateTime(DS, Field);
  if (value > 0) {
    const QString literal = SqlDateTimeLiteral(kDialect, value);
    return IncludeIs ? Fmt(QStringLiteral("= %s"), literal) : literal;
  }
  return IncludeIs ? QStringLiteral("is null") : QStringLiteral("null");
}

// ---------------------------------------------------------------------------
// Users, rights and internal parties

QString TmodDataParent::GetGebruikerNaam(int ID) {
  return Db().GetText(Fmt(QStringLiteral("SELECT NAAM FROM GEBRUIKER WHERE GEBRUIKERID=%d"), ID));
}

QString TmodDataParent::GetCurrentGebruikerNaam() { return GetGebruikerNaam(Gebruikernummer()); }

// The name is escaped and limited to 50 characters, so it can be put between apostrophes in a
// statement without another escape; escaping it again would double its apostrophes once more.
QString TmodDataParent::GetCurrentDBGebruikerNaam() { return SqlEscape(GetCurrentGebruikerNaam(), 50); }

QString TmodDataParent::GetGebruikerInlognaam(int ID) {
  return Db().GetText(Fmt(QStringLiteral("SELECT INLOGNAAM FROM GEBRUIKER WHERE GEBRUIKERID=%d"), ID));
}

QString TmodDataParent::GetInlogNaam(int ID) { return GetGebruikerInlognaam(ID); }

// Both sides are put in lower case, so the spelling of the login does not matter. The id is read
// as text and converted, which turns the empty answer for an unknown login into -1.
int TmodDataParent::GetGebruikerIDByInlogNaam(const QString& InlogNaam) {
  return StrToIntOrMinusOne(Db().GetText(
      Fmt(QStringLiteral("SELECT GEBRUIKERID FROM GEBRUIKER WHERE LOWER(INLOGNAAM)='%s'"), Esc(InlogNaam.toLower()))));
}

int TmodDataParent::GetInlogNaamID(const QString& Naam) {
  // Looks for the same user as GetGebruikerIDByInlogNaam but answers 0 for an unknown login
  // instead of -1, so the two methods cannot be exchanged without changing the caller's test.
  return Db().GetInteger(
      Fmt(QStringLiteral("select gebruikerid from gebruiker where lower(inlognaam) = '%s'"), Esc(Naam.toLower())), 0);
}

// Finds the user under whose name outside requests are handled. The out argument is emptied first,
// so it holds no old name when the method throws.
int TmodDataParent::GetGebruikerExterneBron(QString& Gebruiker) {
  Gebruiker.clear();
  // The order is a preference: the second login is tried only when the first has no row. Having
  // neither is an error, because callers need a real user id.
  int id = ParentInstance().GetGebruikerIDByInlogNaam(QStringLiteral("frontoffice"));
  if (id == -1) id = ParentInstance().GetGebruikerIDByInlogNaam(QStringLiteral("zavservice"));
  if (id < 0) throw EAssertionFailed(QStringLiteral("Gebruiker service niet bekend."));
  Gebruiker = GetGebruikerNaam(id);
  LogDebug(Fmt(QStringLiteral("TmodDataParent.GetGebruikerExterneBron(out Gebruiker: %s): %d"), Gebruiker, id));
  return id;
}

// Returns the status the current user has for one code, or -1 when there is no such row. A row
// without a status counts as 0, so -1 keeps its meaning of no row. The raw status is not yet a
// right: GetProduktTypeListForSubject, for example, puts it through ToegangVan first.
int TmodDataParent::GebruikerHasCode(const QString& OnderdeelID) {
  LogDebug(Fmt(QStringLiteral("TmodDataParent.GebruikerHasCode(const OnderdeelID: %s)"), OnderdeelID));
  int result = -1;
  {
    // The codes of a user whose row is gone are nobody's.
    TDataSetPtr q = Db().OpenQuery(
        Fmt(QStringLiteral("select r.status from gebruikerrechten r join gebruiker g on g.gebruikerid = r.gebruikernr "
                           "where r.gebruikernr = %d and lower(r.onderdeelnr) = lower('%s')"),
            Gebruikernummer(), Esc(OnderdeelID)));
    if (!q->Eof()) result = FieldIntDef(*q, QStringLiteral("status"), 0);
  }
  LogDebug(Fmt(QStringLiteral("TmodDataParent.GebruikerHasCode(const OnderdeelID: %s): %d"), OnderdeelID, result));
  return result;
}

// Both answers come from one access level. The level for changing sets both flags, the level for
// no access sets neither, and whatever lies between sets just the flag for seeing, so a process
// that may be done may also be seen.
void TmodDataParent::MagDatProces(int ProcesID, bool& MagProcesDoen, bool& MagProcesZien) {
  const TToegang toegang = ProcesRechtNu(ProcesID).Toegang();
  MagProcesDoen = toegang == TToegang::Wijzigen;
  MagProcesZien = toegang != TToegang::Geen;
}

bool TmodDataParent::HasRole(int InstantieNR, int RolNummer) {
  return Db().CountRecord(
             Fmt(QStringLiteral("select count(instantienr) from wfroleinstantie where instantienr = %d and wfrolenr = %d"),
                 InstantieNR, RolNummer),
             ltDebug) > 0;
}

// Goes from the current user through the instantienr in his own row to the roles of that
// instantie. A user without one, or whose row is gone, gets false, since the join then has no
// rows.
bool TmodDataParent::AfdelingHeeftRolNu(int RolNummer) {
  return Db().CountRecord(
             Fmt(QStringLiteral("select count(*) from gebruiker g join wfroleinstantie r on r.instantienr = "
                                "g.instantienr where g.gebruikerid = %d and r.wfrolenr = %d"),
                 Gebruikernummer(), RolNummer),
             ltDebug) > 0;
}

// Takes the same road as AfdelingHeeftRolNu and one join further, to the edges a role may use. The
// count can be more than one when several roles give access to the same edge, which is why it is
// tested for more than zero.
bool TmodDataParent::AfdelingMagEdgeNu(int EdgeID) {
  return Db().CountRecord(
             Fmt(QStringLiteral("select count(*) from gebruiker g join wfroleinstantie r on r.instantienr = "
                                "g.instantienr join edgewfrole e on e.wfrolenr = r.wfrolenr where g.gebruikerid = %d "
                                "and e.edgenr = %d"),
                 Gebruikernummer(), EdgeID),
             ltDebug) > 0;
}

bool TmodDataParent::IsInterneBetrokkene(int GebruikerID, int SubjectID) {
  return Db().CountRecord(
             Fmt(QStringLiteral("select count(gebruikernr) from internebetrokkene where gebruikernr=%d and subjectnr=%d"),
                 GebruikerID, SubjectID),
             ltDebug) > 0;
}

// Brings the link to the wanted state, whatever it was. Deleting a link that is not there changes
// nothing, and the test before the insert keeps a repeated call from adding a second row. The
// commit is the caller's.
void TmodDataParent::UpdateInterneBetrokkene(bool WordtInterneBetrokkene, int GebruikerID, int SubjectID) {
  if (!WordtInterneBetrokkene) {
    Db().ExecuteSQLStatement(
        Fmt(QStringLiteral("delete from internebetrokkene where subjectnr = %d and gebruikernr = %d"), SubjectID, GebruikerID));
  } else if (!IsInterneBetrokkene(GebruikerID, SubjectID)) {
    Db().ExecuteSQLStatement(
        Fmt(QStringLiteral("insert into internebetrokkene (subjectnr, gebruikernr) values (%d, %d)"), SubjectID, GebruikerID));
  }
}

// ---------------------------------------------------------------------------
// Processes, states and workflow

int TmodDataParent::GetProcesID(int SubjectID, int ProduktTypeNR, int GroepNR, bool FailIfNoExist) {
  // Finds the process for a subject, product type and group, and keeps a second match apart for
  // the check further down. The answer is -1 when nothing fits.
  int result = -1;
  int count = 0;
  int second = -1;
  {
    TDataSetPtr q1 = Db().OpenQuery(
        Fmt(QStringLiteral("SELECT PROCESID FROM PROCES WHERE SUBJECTNR = %d AND PRODUKTTYPENR = %d AND GROEPNR = %d ORDER BY PROCESID"),
            SubjectID, ProduktTypeNR, GroepNR));
    // The rows are ordered by id, so with several matches the lowest id is the answer and the next
    // one is remembered in second. With ids 10 and 14 the result is 10 and second is 14.
    count = q1->RecordCount();
    if (count > 0) {
      result = FieldIntDef(*q1, QStringLiteral("PROCESID"), -1);
      if (count > 1) {
        q1->Next();
        second = FieldIntDef(*q1, QStringLiteral("PROCESID"), -1);
      }
    }
  }
  // Widens the search in two steps, first to any group of the product type and then to any process
  // of the subject, so the result may belong to another product type. With FailIfNoExist set both
  // steps are skipped and the method returns -1; it does not throw for a process that is missing.
  if (count == 0 && !FailIfNoExist) {
    result = Db().GetInteger(
        Fmt(QStringLiteral("SELECT PROCESID FROM PROCES WHERE SUBJECTNR = %d AND PRODUKTTYPENR = %d"), SubjectID, ProduktTypeNR),
        -1);
    if (result == -1)
      result = Db().GetInteger(Fmt(QStringLiteral("SELECT PROCESID FROM PROCES WHERE SUBJECTNR = %d"), SubjectID), -1);
  }
  // Several processes in one group are accepted only for a workflow that allows copies. That is
  // read from the start edge of the second process's workflow, whose copyproc must be 1; any other
  // value ends in an exception. When no start edge can be found the check is passed over and the
  // lowest id stands.
  if (count > 1) {
    const int edge = Db().GetInteger(Fmt(QStringLiteral("select edgenr from state where procesnr = %d"), second), -1);
    const int startEdge = GetStartEdgeID(edge);
    if (startEdge != -1 &&
        Db().GetInteger(Fmt(QStringLiteral("select copyproc from edge where edgeid = %d"), startEdge), -1) != 1) {
      const QString text = Fmt(QStringLiteral("Meerdere processen gevonden voor %s bij subject %s, terwijl copyproc <> 1."),
                               GetProduktType(ProduktTypeNR), GetSubjectNaam(SubjectID));
      LogDebug(text);
      throw Exception(text);
    }
  }
  return result;
}

// The base process is the one in group 0 with the same subject and product type: for a process in
// group 2 it is looked up, for one in group 0 the search normally leads back to itself. An unknown
// process throws, while an existing process without a base gives -1, because the strict search is
// used.
int TmodDataParent::GetBaseProcesID(int ProcesID) {
  int produktType = 0;
  int subject = 0;
  {
    TDataSetPtr q =
        Db().OpenQuery(Fmt(QStringLiteral("SELECT PRODUKTTYPENR, SUBJECTNR FROM PROCES WHERE PROCESID=%d"), ProcesID));
    if (q->Eof()) throw Exception(Fmt(QStringLiteral("Proces %d niet gevonden."), ProcesID));
    produktType = FieldIntDef(*q, QStringLiteral("PRODUKTTYPENR"), 0);
    subject = FieldIntDef(*q, QStringLiteral("SUBJECTNR"), 0);
  }
  return GetProcesID(subject, produktType, 0, true);
}

// For callers that need some process of the subject and do not care which; the ordering makes it
// one with the lowest product type number.
int TmodDataParent::GetAnyProcesID(int SubjectID) {
  return Db().GetInteger(
      Fmt(QStringLiteral("SELECT PROCESID FROM PROCES WHERE SUBJECTNR = %d ORDER BY PRODUKTTYPENR"), SubjectID), -1);
}

// The return value follows from whether there is a row, apart from the id that is handed back, and
// ProcesID is -1 whenever the result is false. Unlike GetProcesID it looks in all groups and makes
// no check on several matches.
bool TmodDataParent::SubjectHeeftProces(int SubjectID, int ProdukttypeNr, int& ProcesID) {
  LogDebug(Fmt(QStringLiteral("TmodDataParent.SubjectHeeftProces(SubjectID: %d; ProdukttypeNr: %d; out ProcesID)"),
               SubjectID, ProdukttypeNr));
  ProcesID = -1;
  bool result = false;
  {
    TDataSetPtr q = Db().OpenQuery(Fmt(
        QStringLiteral("select procesid from proces where subjectnr = %d and produkttypenr = %d"), SubjectID, ProdukttypeNr));
    if (!q->Eof()) {
      result = true;
      ProcesID = FieldIntDef(*q, QStringLiteral("procesid"), -1);
    }
  }
  LogDebug(Fmt(QStringLiteral("TmodDataParent.SubjectHeeftProces(SubjectID: %d; ProdukttypeNr: %d; out ProcesID: %d): %s"),
               SubjectID, ProdukttypeNr, ProcesID, TF(result)));
  return result;
}

int TmodDataParent::GetProduktTypeNrFromProcesID(int ProcesID) {
  TDataSetPtr q =
      Db().OpenQuery(Fmt(QStringLiteral("SELECT PRODUKTTYPENR FROM PROCES WHERE PROCESID = %d"), ProcesID));
  // Demands exactly one row, so an unknown process throws here, where many of the look-ups around
  // it would return a fallback.
  if (q->RecordCount() != 1) throw Exception(QStringLiteral("Cannot find (one single) proces..."));
  return FieldIntDef(*q, QStringLiteral("PRODUKTTYPENR"), 0);
}

int TmodDataParent::GetGebruikerID(int ProcesID) {
  return Db().GetInteger(Fmt(QStringLiteral("SELECT GEBRUIKERNR FROM PROCES WHERE PROCESID=%d"), ProcesID), -1);
}

// The search for the process is the lenient one, so when the subject has none of this product
// type, the name comes from the handler of another of its processes. With no process at all the
// look-ups run with -1.
QString TmodDataParent::GetBehandelendAmbtenaar(int SubjectID, int ProdukttypeNr) {
  return GetGebruikerNaam(GetGebruikerID(GetProcesID(SubjectID, ProdukttypeNr, 0, false)));
}

// Adds to whatever List already holds, in order of id, so that a caller can gather several product
// types in one list. The overload without a product type empties the list first.
void TmodDataParent::GetProcesses(int SubjectNR, int ProduktTypeNr, TIntegerList& List) {
  LogDebug(Fmt(QStringLiteral("TmodDataParent.GetProcesses(SubjectNR: %d; ProduktTypeNr: %d; List: TIntegerlist)"), SubjectNR,
               ProduktTypeNr));
  TDataSetPtr q = Db().OpenQuery(
      Fmt(QStringLiteral("SELECT PROCESID FROM PROCES WHERE SUBJECTNR = %d AND PRODUKTTYPENR = %d order by procesid"),
          SubjectNR, ProduktTypeNr));
  for (; !q->Eof(); q->Next()) {
    const int id = FieldIntDef(*q, QStringLiteral("PROCESID"), -1);
    List.Add(id);
    LogDebug(Fmt(QStringLiteral("  - %d"), id));
  }
}

void TmodDataParent::GetProcesses(int SubjectNR, TIntegerList& List) {
  List.Clear();
  TDataSetPtr q = Db().OpenQuery(Fmt(QStringLiteral("SELECT PROCESID FROM PROCES WHERE SUBJECTNR=%d"), SubjectNR));
  for (; !q->Eof(); q->Next()) List.Add(FieldIntDef(*q, QStringLiteral("PROCESID"), -1));
}

// Each item pairs a description with its process id; an earlier content of List is dropped.
void TmodDataParent::GetProcessesWithDescriptions(int SubjectNR, int ProduktTypeNr, TStringObjectList& List,
                                                  bool RunningOnly) {
  LogDebug(Fmt(QStringLiteral("TmodDataParent.GetProcessesWithDescriptions(SubjectNR: %d; ProduktTypeNr: %d; List: TStrings)"),
               SubjectNR, ProduktTypeNr));
  List.Clear();
  TIntegerList ids;
  Db().GetIntegerList(
      Fmt(QStringLiteral("SELECT PROCESID FROM PROCES WHERE SUBJECTNR = %d AND PRODUKTTYPENR = %d order by procesid"),
          SubjectNR, ProduktTypeNr),
      ids, false, false, -1);
  // RunningOnly leaves out the process with the lowest id. Ids 10, 14 and 20 give 14 and 20, and a
  // single process gives an empty list. GetProcesListForSubject skips the same one when there are
  // several.
  for (int i = RunningOnly ? 1 : 0; i < ids.Count(); ++i) {
    const QString description = GetProcesBeschrijving(ids[i], true);
    List.Add(description, ids[i]);
    LogDebug(Fmt(QStringLiteral("  - %d (%s)"), ids[i], description));
  }
}

// Lists the subject's processes grouped by product type, each item carrying the process id and the
// product type together. The types come from GetProduktTypeListForSubject, so a type that the user
// may not see through that method's first rights test is missing here too; the second test is
// switched off by the false.
void TmodDataParent::GetProcesListForSubject(TStringObjectList& List, int SubjectID) {
  LogDebug(Fmt(QStringLiteral("GetProcesListForSubject(List: TStrings; SubjectID: %d);"), SubjectID));
  List.Clear();
  TStringObjectList types;
  GetProduktTypeListForSubject(types, SubjectID, false);
  LogDebug(QStringLiteral("Processen:"));
  for (const TStringObjectList::TItem& type : types) {
    const int produktType = type.Object.toInt();
    const QString description = GetProduktType(produktType);
    TIntegerList ids;
    Db().GetIntegerList(
        Fmt(QStringLiteral("SELECT PROCESID FROM PROCES WHERE SUBJECTNR = %d AND PRODUKTTYPENR = %d order by procesid"),
            SubjectID, produktType),
        ids, false, false, -1);
    if (ids.Count() == 1) {
      List.Add(description, QVariant::fromValue(TKeyValue(ids[0], produktType)));
      LogDebug(Fmt(QStringLiteral(" - %d: %s"), ids[0], description));
    } else if (ids.Count() > 1) {
      // With several processes of one type the first, lowest id is left out, and the others get
      // their own description behind the type's name to tell them apart. Ids 10, 14 and 20 give
      // two items, for 14 and 20.
      for (int i = 1; i < ids.Count(); ++i) {
        const QString text =
            Fmt(QStringLiteral("%s (%s)"), description, GetProcesBeschrijving(ids[i], true));
        List.Add(text, QVariant::fromValue(TKeyValue(ids[i], produktType)));
        LogDebug(Fmt(QStringLiteral(" - %d: %s"), ids[i], text));
      }
    } else {
      // Reached when the type was in the list but no process of it was read just now. The item is
      // still added, with whichever process the lenient search of GetProcesID offers.
      List.Add(description,
               QVariant::fromValue(TKeyValue(GetProcesID(SubjectID, produktType, 0, false), produktType)));
    }
  }
}

// Tries the sources from most to least specific: the description a user gave the case, the step
// description of the process, and last the case's registration number when the caller allows it.
// The result can therefore be empty.
QString TmodDataParent::GetProcesBeschrijving(int ProcesID, bool UseRegistratienummer) {
  const int zaak = GetZaakID(ProcesID);
  QString result = Db().GetText(Fmt(QStringLiteral("select userdescription from zaak where zaakid=%d"), zaak));
  if (result.isEmpty()) {
    // The step description is used only when the process has an application date; without one it
    // is ignored even if it holds text.
    TDataSetPtr q = Db().OpenQuery(
        Fmt(QStringLiteral("select aanvraagdatum, stapbeschrijving from proces where procesid = %d"), ProcesID));
    if (!q->Eof() && !q->FieldByName(QStringLiteral("AANVRAAGDATUM")).IsNull())
      result = FieldText(*q, QStringLiteral("STAPBESCHRIJVING"));
  }
  if (result.isEmpty() && UseRegistratienummer) result = GetRegistratieNummer(zaak);
  return result;
}

int TmodDataParent::GetEdgeByProcesID(int ProcesID) {
  TDataSetPtr q = Db().OpenQuery(
      Fmt(QStringLiteral("select edgenr from state where procesnr = %d order by procesnr"), ProcesID));
  // A process without a state has no place in its workflow, so this throws instead of returning a
  // number that a caller could take for an edge.
  if (q->Eof()) throw Exception(Fmt(QStringLiteral("Proces met id %d niet gevonden in state"), ProcesID));
  return FieldIntDef(*q, QStringLiteral("edgenr"), 0);
}

int TmodDataParent::GetStartEdgeID(int EdgeID) {
  // No row or a NULL start step: the edge is a start edge itself.
  const int step = Db().GetInteger(Fmt(QStringLiteral("select startstepnr from edge where edgeid = %d"), EdgeID), -1);
  if (step == -1) return EdgeID;
  // From here the edge lies further on in a workflow. The workflow of its start step is looked up,
  // and then the edge that has no start step, NULL or 0, and ends in a step of that same workflow.
  // That is the edge where the workflow begins; -1 means there is none.
  const QString workflow = Db().GetText(Fmt(QStringLiteral("select workflow from step where stepid = %d"), step));
  return Db().GetInteger(
      Fmt(QStringLiteral("select edgeid from edge where ((startstepnr is null) or (startstepnr = 0)) and endstepnr in "
                         "(select stepid from step where workflow = '%s')"),
          Esc(workflow)),
      -1);
}

int TmodDataParent::GetStartEdgeIDByProcesID(int ProcesID) { return GetStartEdgeID(GetEdgeByProcesID(ProcesID)); }

// Throws for an unknown edge and, through GetWorkflowByStepID, for an unknown step, so the
// returned name belongs to a step that exists.
QString TmodDataParent::GetWorkflowByEdgeID(int EdgeID) {
  int step = 0;
  {
    TDataSetPtr q = Db().OpenQuery(Fmt(QStringLiteral("select startstepnr, endstepnr from edge where edgeid = %d"), EdgeID));
    if (q->Eof()) throw Exception(Fmt(QStringLiteral("Edge met id %d niet gevonden"), EdgeID));
    step = FieldIntDef(*q, QStringLiteral("startstepnr"), 0);
    // A start edge has no step before it, so its workflow is taken from the step it leads to. For
    // any other edge the start step is used.
    if (step <= 0) step = FieldIntDef(*q, QStringLiteral("endstepnr"), 0);
  }
  return GetWorkflowByStepID(step);
}

QString TmodDataParent::GetWorkflowByStepID(int StepID) {
  TDataSetPtr q = Db().OpenQuery(Fmt(QStringLiteral("select workflow from step where stepid = %d"), StepID));
  if (q->Eof()) throw Exception(Fmt(QStringLiteral("Step met id %d niet gevonden"), StepID));
  return FieldText(*q, QStringLiteral("workflow"));
}

int TmodDataParent::GetMaxBehandeltijd(const QString& EdgeCode, int GebiedID) {
  LogDebug(Fmt(QStringLiteral("TmodDataParent.GetMaxBehandeltijd(EdgeCode: %s; GebiedID: %d): Integer"), EdgeCode, GebiedID));
  // Both values are derived from the same edge code: the product type picks the branch below, and
  // the process type code refines it for the types that have a setting for each module.
  const int produktType = GetProduktTypeNrFromEdgeCode(EdgeCode);
  bool isApv = false;
  const QString code = GetProcesTypeCode(EdgeCode, isApv);
  // The codes that have a setting of their own for product type 20. The setting's name is built
  // from the code, so an entry here must match a setting named in that way; a code that is not in
  // the list gets the general answer.
  static const QStringList kApvModules = {
      QStringLiteral("kap"),  QStringLiteral("rest"), QStringLiteral("vwk"),  QStringLiteral("demo"), QStringLiteral("prom"),
      QStringLiteral("lcht"), QStringLiteral("stpl"), QStringLiteral("vnt"),  QStringLiteral("tras"), QStringLiteral("rclm"),
      QStringLiteral("kans"), QStringLiteral("lgpl"), QStringLiteral("pvow"), QStringLiteral("nzml"), QStringLiteral("gld"),
      QStringLiteral("prkr"), QStringLiteral("vrkr"), QStringLiteral("brnd"), QStringLiteral("wnkl")};
  QString setting;
  // Translates the product type into the name of a setting, where some pairs of types share one.
  // For type 20 with code "kap" the name becomes max_behandeltijd_kap_apv. An empty name
  // afterwards means that no setting applies.
  switch (produktType) {
    case 3: setting = QStringLiteral("max_behandeltijd_ex"); break;
    case 4: setting = QStringLiteral("max_behandeltijd_vt"); break;
    case 5:
    case 26: setting = QStringLiteral("max_behandeltijd_aw"); break;
    case 9: setting = QStringLiteral("max_behandeltijd_a35"); break;
    case 10:
    case 27: setting = QStringLiteral("max_behandeltijd_os"); break;
    case 20:
      if (kApvModules.contains(code)) setting = QStringLiteral("max_behandeltijd_") + code + QStringLiteral("_apv");
      break;
    case 22: setting = QStringLiteral("max_behandeltijd_melding_evn"); break;
    case 23: setting = QStringLiteral("max_behandeltijd_vv"); break;
    case 24: setting = QStringLiteral("max_behandeltijd_si"); break;
    case 28:
      if (code == QStringLiteral("bz5")) setting = QStringLiteral("max_behandeltijd_incf_bz");
      break;
    case 30: setting = QStringLiteral("max_behandeltijd_gs"); break;
    // Types that are known but have no setting. They are written out so that a new product type
    // number ends in the exception below until someone decides here what it should get.
    case 1: case 2: case 6: case 7: case 8: case 12: case 13: case 14: case 15: case 16: case 17: case 18:
    case 19: case 21: case 25: case 29: case 31: case 32: case 33:
      break;
    default:
      throw Exception(QStringLiteral("Onbekend ProdukttypeNr ontvangen in GetProdukttypeCompactString."));
  }
  // 8 is the answer wherever no setting was chosen, and the area has no influence then. In the
  // other cases the area decides which value of the setting is read.
  const int result = setting.isEmpty() ? 8 : TmodZavIniFile::IntInstellingByName(setting, GebiedID);
  LogDebug(Fmt(QStringLiteral("TmodDataParent.GetMaxBehandeltijd(EdgeCode: %s; GebiedID: %d): %d"), EdgeCode, GebiedID,
               result));
  return result;
}

// Rebuilds the summary kept in the subject's own row from its processes: the earliest step
// deadline, the earliest end term and a notice. The rows are read first, the new values are
// compared with the stored ones, and the update follows only on a difference. The commit is left
// to the caller.
void TmodDataParent::UpdateSubjectMelding(int SubjectID, const QString& Melding) {
  TDateTime stepDeadline = 0;
  TDateTime endDeadline = 0;
  int edge = -1;
  bool haveEdge = false;
  int produktType = 0;
  {
    // Leaves out processes that still stand on a start edge, whether its start step is NULL or 0,
    // so those have no influence on the deadlines or on the notice.
    TDataSetPtr q = Db().OpenQuery(Fmt(
        QStringLiteral("select entity, procesnr, produkttypenr, edgenr, deadline, proces.eindtermijn from state, proces "
                       "where entity = %d and procesnr = procesid and edgenr not in (select edgeid from edge where "
                       "startstepnr is null or startstepnr = 0)"),
        SubjectID));
    for (; !q->Eof(); q->Next()) {
      const TDateTime deadline = FieldDateTime(*q, QStringLiteral("deadline"));
      const TDateTime term = FieldDateTime(*q, QStringLiteral("eindtermijn"));
      // A deadline of 0 means none. The first row is taken as it is, a row is replaced as long as
      // no deadline was found, and after that only by an earlier real one. Deadlines of 0, day 12
      // and day 5 end on day 5; day 12 followed by 0 stays on day 12. Edge and product type move
      // along with the chosen row.
      if (stepDeadline == 0 || (deadline > 0 && deadline < stepDeadline)) {
        stepDeadline = deadline;
        edge = FieldIntDef(*q, QStringLiteral("edgenr"), 0);
        haveEdge = true;
        produktType = FieldIntDef(*q, QStringLiteral("produkttypenr"), 0);
      }
      // The end term is the earliest non-zero one of all rows, chosen apart from the step
      // deadline, so the two can come from different processes.
      if (endDeadline == 0)
        endDeadline = term;
      else if (term > 0 && term < endDeadline)
        endDeadline = term;
    }
  }
  // The caller's text goes first. Without it the message of the edge with the chosen deadline is
  // used, and when no process is under way either, the notice stays empty.
  QString notice = Melding;
  if (notice.isEmpty() && haveEdge)
    notice = Db().GetText(Fmt(QStringLiteral("select dlmessage from edge where edgeid = %d"), edge));
  if (stepDeadline > 0) LogDebug(Fmt(QStringLiteral("Deadline step komt uit %s."), GetProduktType(produktType)));
  // The new values are turned into SQL text before the comparison. The stored values go through
  // the same conversions and the same cut at 255 characters below, so equal texts mean that the
  // update would change nothing.
  const QString step = SqlDateTimeOrNullBefore1905(kDialect, stepDeadline);
  const QString end = SqlDateTimeOrNullBefore1905(kDialect, endDeadline);
  const QString melding = SqlEscape(notice, 255);
  {
    // A summary that stands as it is is not written again (an empty
    // notice is stored as NULL or as ''): closing a subject that nobody
    // changed writes nothing.
    TDataSetPtr q = Db().OpenQuery(
        Fmt(QStringLiteral("select dddeadlinestep, dddeadlineend, melding from subject where subjectid = %d"), SubjectID));
    // Without a subject row there is nothing to compare or update, so the method ends quietly.
    if (q->Eof()) return;
    if (SqlDateTimeOrNullBefore1905(kDialect, FieldDateTime(*q, QStringLiteral("DDDEADLINESTEP"))) == step &&
        SqlDateTimeOrNullBefore1905(kDialect, FieldDateTime(*q, QStringLiteral("DDDEADLINEEND"))) == end &&
        SqlEscape(FieldText(*q, QStringLiteral("MELDING")), 255) == melding)
      return;
  }
  Db().ExecuteSQLStatement(
      Fmt(QStringLiteral("update subject set dddeadlinestep = %s, dddeadlineend = %s, melding = '%s' where subjectid = %d"),
          step, end, melding, SubjectID));
}

// Adds one line to the history of a process, dated now, with the code limited to 20 characters and
// the text to 300. TmodData::UnLockSubject writes the same columns through the lock database with
// a statement of its own, so a change to the columns concerns both. Nothing is committed here.
void TmodDataParent::SaveActionIntoHistory(int ProcesID, TDateTime Deadline, const QString& AText, const QString& Code) {
  Db().ExecuteSQLStatement(
      QStringLiteral("INSERT INTO VLAGHISTORIE (VLAGHISTORIEID, PROCESNR, GEZET, DATUM, DEADLINE, CODE, BESCHRIJVING) VALUES ") +
      QStringLiteral("(") + SqlNextIdExpr(QStringLiteral("GEN_VLAGHISTORIEID"), 1, kDialect) +
      Fmt(QStringLiteral(", %d, 1, %s, %s, '%s', '%s')"), ProcesID, SqlDateTimeLiteral(kDialect, Now()),
          SqlDateTimeLiteral(kDialect, Deadline), SqlEscape(Code, 20), SqlEscape(AText, 300)));
}

// Deletes a process, or a whole set of them, with its dependent rows and, when that case holds no
// data, its running case. The details of the process are read first because they decide how far
// the delete reaches.
void TmodDataParent::DeleteProces(int ProcesID, bool Force, bool DoCommit) {
  LogDebug(Fmt(QStringLiteral("TmodDataParent.DeleteProces(const ProcesID: %d; Force: %s)"), ProcesID, TF(Force)));
  // The value -1 in groep stands for a process that does not exist. A row with an empty group
  // number gives 0, so the two cases stay apart in the tests below.
  int subject = -1;
  int produktType = -1;
  int groep = -1;
  {
    TDataSetPtr q = Db().OpenQuery(
        Fmt(QStringLiteral("SELECT SUBJECTNR, PRODUKTTYPENR, GROEPNR FROM PROCES WHERE PROCESID = %d"), ProcesID));
    if (!q->Eof()) {
      subject = FieldIntDef(*q, QStringLiteral("SUBJECTNR"), 0);
      produktType = FieldIntDef(*q, QStringLiteral("PRODUKTTYPENR"), 0);
      groep = FieldIntDef(*q, QStringLiteral("GROEPNR"), 0);
    }
  }
  TIntegerList processes;
  // A process in group 0 stands for all processes of its subject and product type: without Force
  // they are all deleted. With Force, or for a process in another group, just the one goes. An
  // unknown process keeps group -1, which takes the first branch and leaves the list empty, so
  // nothing is deleted.
  if (Force || groep != 0) {
    if (groep >= 0) processes.Add(ProcesID);
  } else {
    Db().GetIntegerList(
        Fmt(QStringLiteral("select procesid from proces where subjectnr =%d and produkttypenr=%d"), subject, produktType),
        processes, false, false, -1);
  }
  // Tables that refer to a process through a column named PROCESNR, which the delete below relies
  // on. A new table of that kind has to be added here, or its rows are left behind or stop the
  // delete.
  static const char* const kDependent[] = {"SIGNAL", "VLAGHISTORIE", "STATE", "TERMIJN", "BESCHDN"};
  // One unit: a process never stays without its states, nor a case without
  // its process, when a statement fails or the program ends half-way.
  {
    TSavepointGuard guard(Db());
    for (const int proces : processes) {
      for (const char* table : kDependent)
        Db().ExecuteSQLStatement(Fmt(QStringLiteral("DELETE FROM %s WHERE PROCESNR=%d"), table, proces));
      // The case must be handled before the process row goes, because it is found through that
      // row. It is removed without a commit, which would otherwise end the unit half-way. Without
      // a running case the id is -1, for which DeleteZaak does nothing; a case that holds data is
      // kept.
      DeleteZaak(GetLopendZaakID(proces), false);
      Db().ExecuteSQLStatement(Fmt(QStringLiteral("DELETE FROM PROCES WHERE PROCESID=%d"), proces));
    }
    guard.Release();
  }
  // Comes after the guard has been released, so a failure above leaves without reaching this
  // commit.
  if (DoCommit) Db().CommitRetaining();
}

// ---------------------------------------------------------------------------
// Cases and external case keys

int TmodDataParent::GetLopendZaakID(int ProcesID) {
  // A running case is one without a decision date. It is first looked up through the case number
  // in the process row and, when that gives nothing, through the process number in the case row. A
  // case that has been decided is not returned by either, so the answer is then -1.
  LogDebug(Fmt(QStringLiteral("TmodDataParent.GetLopendZaakID(ProcesID: %d): Integer"), ProcesID));
  int result = -1;
  {
    TDataSetPtr q = Db().OpenQuery(Fmt(QStringLiteral("SELECT ZAAKID FROM ZAAK, PROCES WHERE ZAAK.ZAAKID = PROCES.ZAAKNR "
                                                      "AND PROCESID = %d AND BESLUITDD IS NULL"),
                                       ProcesID));
    if (q->RecordCount() == 1) result = FieldIntDef(*q, QStringLiteral("ZAAKID"), -1);
  }
  if (result == -1) {
    TDataSetPtr q = Db().OpenQuery(
        Fmt(QStringLiteral("SELECT ZAAKID, PROCESNR FROM ZAAK WHERE PROCESNR = %d AND BESLUITDD IS NULL"), ProcesID));
    if (!q->Eof()) result = FieldIntDef(*q, QStringLiteral("ZAAKID"), -1);
  }
  LogDebug(Fmt(QStringLiteral("TmodDataParent.GetLopendZaakID(ProcesID: %d): %d"), ProcesID, result));
  return result;
}

// Gives the case the process points to, decided or not, unlike GetLopendZaakID. An empty case
// number becomes -1 through the conversion of the text.
int TmodDataParent::GetZaakID(int ProcesID) {
  const int result =
      StrToIntOrMinusOne(Db().GetText(Fmt(QStringLiteral("select zaaknr from proces where procesid = %d"), ProcesID)));
  LogDebug(Fmt(QStringLiteral("Result GetZaakID(%d): %d"), ProcesID, result));
  return result;
}

int TmodDataParent::GetZaakID(const QString& RegistratieNummer) {
  // The registration number may come in plain or already escaped, since EscapedOnce brings both to
  // the same form. The overload with a product type escapes once and so expects plain text.
  return Db().GetInteger(
      Fmt(QStringLiteral("SELECT ZAAKID FROM ZAAK WHERE REGISTRATIENUMMER = '%s'"), EscapedOnce(RegistratieNummer)), -1);
}

int TmodDataParent::GetZaakID(const QString& RegistratieNummer, int ProduktTypeNR) {
  return Db().GetInteger(Fmt(QStringLiteral("SELECT ZAAKID FROM ZAAK WHERE REGISTRATIENUMMER = '%s' AND PRODUKTTYPENR = %d"),
                             Esc(RegistratieNummer), ProduktTypeNR),
                         -1);
}

QString TmodDataParent::GetRegistratieNummer(int ZaakID) {
  return Db().GetText(Fmt(QStringLiteral("SELECT REGISTRATIENUMMER FROM ZAAK WHERE ZAAKID = %d"), ZaakID));
}

QString TmodDataParent::GetRegistratieNummer(int SubjectID, int ProduktTypeNR) {
  return Db().GetText(Fmt(QStringLiteral("select registratienummer from zaak where subjectnr = %d and produkttypenr = %d"),
                          SubjectID, ProduktTypeNR));
}

QString TmodDataParent::GetRegistratieNummerFromProces(int ProcesID) {
  return Db().GetText(Fmt(
      QStringLiteral("SELECT Z.REGISTRATIENUMMER FROM PROCES P JOIN ZAAK Z ON Z.ZAAKID = P.ZAAKNR WHERE P.PROCESID = %d"),
      ProcesID));
}

int TmodDataParent::GetSubjectIDByZaakID(int ZaakID) {
  const int result = Db().GetInteger(Fmt(QStringLiteral("select subjectnr from zaak where zaakid = %d"), ZaakID), -1);
  LogDebug(Fmt(QStringLiteral("Result GetSubjectIDByZaakID(%d): %d"), ZaakID, result));
  return result;
}

// An unknown case passes on as subject -1 to the second look-up, so the caller needs to test just
// the final result for -1.
int TmodDataParent::GetBedrijfIDFromZaakID(int ZaakID) {
  return GetBedrijfIDFromSubjectID(GetSubjectIDByZaakID(ZaakID));
}

// The applicant is the person with role 0 for the case's own subject and product type. Persons are
// not linked to a case directly here, so two cases of one subject and product type lead to the
// same search.
int TmodDataParent::GetAanvrager(int ZaakID) {
  const int produktType =
      Db().GetInteger(Fmt(QStringLiteral("select produkttypenr from zaak where zaakid = %d"), ZaakID), -1);
  const int subject = Db().GetInteger(Fmt(QStringLiteral("select subjectnr from zaak where zaakid = %d"), ZaakID), -1);
  return Db().GetInteger(
      Fmt(QStringLiteral("select persoonnr from rolpersoon where subjectnr = %d and produkttypenr = %d and rolnr = 0"),
          subject, produktType),
      -1);
}

QString TmodDataParent::GetGebruikerNaamByZaak(int ZaakID) {
  return GetGebruikerNaam(
      Db().GetInteger(Fmt(QStringLiteral("select gebruikernr from zaak where zaakid = %d"), ZaakID), -1));
}

// HoofdzaakNR is set in both outcomes and is 0 when there is no main case or no such case, so a
// caller has to look at the return value before using it as an id.
bool TmodDataParent::ZaakHeeftHoofdzaak(int ZaakID, int& HoofdzaakNR) {
  HoofdzaakNR = Db().GetInteger(Fmt(QStringLiteral("SELECT HOOFDZAAKNR FROM ZAAK WHERE ZAAKID = %d"), ZaakID), 0);
  return HoofdzaakNR > 0;
}

bool TmodDataParent::SubjectHeeftVergunning(int SubjectID, int Produkttypenr) {
  LogDebug(Fmt(QStringLiteral("TmodDataParent.SubjectHeeftVergunnig(SubjectID: %d; Produkttypenr: %d)"), SubjectID,
               Produkttypenr));
  bool result = false;
  // A product type below 1 is no real type and gives false without a query. A permit counts as
  // valid when it has no end date or when that date lies after this moment.
  if (Produkttypenr >= 1)
    result = Db().CountRecord(Fmt(QStringLiteral("SELECT COUNT(VERGUNNINGID) FROM VERGUNNING WHERE SUBJECTNR = %d AND "
                                                 "PRODUKTTYPENR=%d AND ( GELDIGHEIDSDATUM IS NULL OR GELDIGHEIDSDATUM>%s)"),
                                  SubjectID, Produkttypenr, SqlDateTimeLiteral(kDialect, Now())),
                              ltDebug) > 0;
  LogDebug(Fmt(QStringLiteral("TmodDataParent.SubjectHeeftVergunnig(SubjectID: %d; Produkttypenr: %d): %s"), SubjectID,
               Produkttypenr, TF(result)));
  return result;
}

// Gives the start of the first event, ordered by date, among the subject's cases of one product
// type, or 0 when there is no process or no event.
TDateTime TmodDataParent::GetStartDdEvOstv(int SubjectID) {
  int proces = -1;
  int produktType = 0;
  // Events are preferred; the other permits are looked at only when the subject has no event
  // process. The process id is merely a by-product of the test and plays no part in the query that
  // follows.
  if (SubjectHeeftProces(SubjectID, cpEvenementen, proces))
    produktType = cpEvenementen;
  else if (SubjectHeeftProces(SubjectID, cpOverigeVergunningen, proces))
    produktType = cpOverigeVergunningen;
  else
    return 0;
  TDataSetPtr q = Db().OpenQuery(
      // From the subject's cases to their events: "zaaknr in (select ...)"
      // would test every event.
      Fmt(QStringLiteral("select e.startdd from (select distinct zaakid from zaak where produkttypenr = %d and "
                         "subjectnr = %d) z join evenement e on e.zaaknr = z.zaakid order by e.startdd asc"),
          produktType, SubjectID));
  return q->Eof() ? 0 : FieldDateTime(*q, QStringLiteral("startdd"));
}

// Fills two lists in step, so the same index in both refers to the same case; the text list also
// carries the id with each number. A case counts as running here when a state of its process
// stands on an edge that is not a start edge, not by the missing decision date that
// GetLopendZaakID looks at.
void TmodDataParent::GetLopendeZakenLists(int SubjectID, TIntegerList& AIntList, TStringObjectList& AStrList) {
  LogDebug(Fmt(QStringLiteral("TmodDataParent.GetLopendeZaken(SubjectID: %d)"), SubjectID));
  AIntList.Clear();
  AStrList.Clear();
  TDataSetPtr q = Db().OpenQuery(
      Fmt(QStringLiteral("select zaaknr, registratienummer from proces, zaak where proces.subjectnr = %d and procesid in ") +
              QStringLiteral("( select procesnr from state where not edgenr in ( select edgeid from edge where "
                             "(startstepnr is null or startstepnr = 0) ) ) ") +
              QStringLiteral("and zaaknr = zaakid"),
          SubjectID));
  LogDebug(Fmt(QStringLiteral("Recordcount: %d"), q->RecordCount()));
  for (; !q->Eof(); q->Next()) {
    const int zaak = FieldIntDef(*q, QStringLiteral("zaaknr"), 0);
    const QString nummer = FieldText(*q, QStringLiteral("registratienummer"));
    AIntList.Add(zaak);
    AStrList.Add(nummer, zaak);
    LogDebug(Fmt(QStringLiteral(" - %d; %s"), zaak, nummer));
  }
}

// Asks for both lists and drops the one with the texts, so that the meaning of a running case is
// written down in one place. The overload below does the reverse.
void TmodDataParent::GetLopendeZaken(int SubjectID, TIntegerList& AList) {
  TStringObjectList texts;
  GetLopendeZakenLists(SubjectID, AList, texts);
}

void TmodDataParent::GetLopendeZaken(int SubjectID, TStringObjectList& AList) {
  TIntegerList ids;
  GetLopendeZakenLists(SubjectID, ids, AList);
}

// Builds one readable line for each case, in order of application and decision date. ProdukttypeNr
// has three uses: above 0 it filters, -1 takes all types and names the type in each line, and 0
// takes all types without naming them.
void TmodDataParent::GetZaken(int SubjectID, TStringObjectList& AList, int ProdukttypeNr) {
  LogDebug(Fmt(QStringLiteral("TmodDataParent.GetZaken(SubjectID: %d)"), SubjectID));
  AList.Clear();
  const QString filter = ProdukttypeNr > 0 ? Fmt(QStringLiteral("and produkttypenr = %d"), ProdukttypeNr) : QString();
  TDataSetPtr q = Db().OpenQuery(
      Fmt(QStringLiteral("select zaakid, registratienummer, aanvraagdd, besluitdd, produkttypenr from zaak where subjectnr "
                         "= %d %s order by aanvraagdd, besluitdd"),
          SubjectID, filter));
  LogDebug(Fmt(QStringLiteral("Recordcount: %d"), q->RecordCount()));
  for (; !q->Eof(); q->Next()) {
    QString line = FieldText(*q, QStringLiteral("registratienummer"));
    if (ProdukttypeNr == -1)
      line = Fmt(QStringLiteral("%s (%s)"), line, GetProduktType(FieldIntDef(*q, QStringLiteral("produkttypenr"), 0)));
    line = Fmt(QStringLiteral("%s - aanvraagdatum %s"), line,
               FormatDateTime(QStringLiteral("d-m-yyyy"), FieldDateTime(*q, QStringLiteral("aanvraagdd"))));
    const TDateTime besluit = FieldDateTime(*q, QStringLiteral("besluitdd"));
    // A decision date of 0 means that the field is empty, and the line then says that the case is
    // still running instead of showing the zero date.
    if (besluit == 0)
      line = Fmt(QStringLiteral("%s; lopende zaak"), line);
    else
      line = Fmt(QStringLiteral("%s; besluitdatum %s"), line, FormatDateTime(QStringLiteral("d-m-yyyy"), besluit));
    const int zaak = FieldIntDef(*q, QStringLiteral("zaakid"), 0);
    AList.Add(line, zaak);
    LogDebug(Fmt(QStringLiteral(" - %d - %s"), zaak, line));
  }
}

void TmodDataParent::GetZaakInitiatorList(TStringObjectList& AList) {
  AList.Clear();
  TDataSetPtr q = Db().OpenQuery(QStringLiteral("select zaakinitiatorid, beschrijving from zaakinitiator"));
  for (; !q->Eof(); q->Next())
    AList.Add(FieldText(*q, QStringLiteral("beschrijving")), FieldIntDef(*q, QStringLiteral("zaakinitiatorid"), 0));
}

QString TmodDataParent::GetZaakInitiator(int ID) {
  return Db().GetText(Fmt(QStringLiteral("SELECT beschrijving FROM zaakinitiator WHERE zaakinitiatorid=%d"), ID));
}

// Goes down a list of sources until one has text: the user's own description, for events the name
// of the main event, the reason for the application, and finally the registration number if
// allowed. It is the case's counterpart of GetProcesBeschrijving and uses other sources.
QString TmodDataParent::GetZaakBeschrijving(int ZaakID, bool UseRegistratienummer) {
  TDataSetPtr q = Db().OpenQuery(Fmt(
      QStringLiteral("select userdescription, produkttypenr, registratienummer, redenaanvraag from zaak where zaakid = %d"),
      ZaakID));
  QString result = FindFieldText(*q, QStringLiteral("userdescription"));
  if (result.isEmpty() && FindFieldInt(*q, QStringLiteral("produkttypenr")) == cpEvenementen)
    result = Db().GetText(Fmt(QStringLiteral("select naam from hoofdevent where zaaknr=%d"), ZaakID));
  if (result.isEmpty()) result = FindFieldText(*q, QStringLiteral("redenaanvraag"));
  if (result.isEmpty() && UseRegistratienummer) result = FindFieldText(*q, QStringLiteral("registratienummer"));
  return result;
}

// Searches the edge code in both columns a case type can have it in. The answer is given only when
// exactly one type matches; with none or several the id is -1 and both texts stay empty, so an
// ambiguous code is treated as an unknown one.
int TmodDataParent::GetZaakType(const QString& EdgeCode, QString& Zaaktype, QString& Beschrijving) {
  int result = -1;
  Zaaktype.clear();
  Beschrijving.clear();
  {
    TDataSetPtr q = Db().OpenQuery(Fmt(
        QStringLiteral("select zaaktypeid, zaaktype, beschrijving from zaaktype where (edgecode = '%s') or (second_edge = '%s')"),
        Esc(EdgeCode), Esc(EdgeCode)));
    if (q->RecordCount() == 1) {
      result = FieldIntDef(*q, QStringLiteral("zaaktypeid"), -1);
      Zaaktype = FieldText(*q, QStringLiteral("zaaktype"));
      Beschrijving = FieldText(*q, QStringLiteral("beschrijving"));
    }
  }
  LogDebug(Fmt(QStringLiteral("Result GetZaakType(%s, %s, %s): %d"), EdgeCode, Zaaktype, Beschrijving, result));
  return result;
}

QString TmodDataParent::GetZaakTypeBeschrijving(const QString& Zaaktype) {
  return Db().GetText(Fmt(QStringLiteral("select beschrijving from zaaktype where zaaktype = '%s'"), Esc(Zaaktype)));
}

QString TmodDataParent::GetZaakTypeCode(int ZaakID) {
  return Db().GetText(Fmt(QStringLiteral("select zaaktype from zaak where zaakid = %d"), ZaakID));
}

bool TmodDataParent::ZaaktypeIsGekoppeld(int ZaakID, QString& Code) {
  LogDebug(Fmt(QStringLiteral("TmodDataParent.ZaaktypeIsGekoppeld(ZaakID: %d; out Code): Boolean"), ZaakID));
  Code = GetZaakTypeCode(ZaakID);
  const bool result = !Code.isEmpty();
  LogDebug(Fmt(QStringLiteral("TmodDataParent.ZaaktypeIsGekoppeld(ZaakID: %d; Code: '%s'): %s"), ZaakID, Code, TF(result)));
  return result;
}

// The tests run in a fixed order and the first setting that is on decides the name, so an area
// with two of them on gets the upper one. An empty name and the result false go together.
bool TmodDataParent::HeeftExternZaaksysteem(int Gebied, QString& ZaakSysteem) {
  if (TmodZavIniFile::InstellingIsJa(QStringLiteral("squit_koppeling_aan"), Gebied))
    ZaakSysteem = QStringLiteral("SXO");
  else if (TmodZavIniFile::InstellingIsJa(QStringLiteral("verseon_koppeling"), Gebied))
    ZaakSysteem = QStringLiteral("Verseon");
  else if (TmodZavIniFile::InstellingIsJa(QStringLiteral("zakenmagazijn_koppeling"), Gebied))
    ZaakSysteem = QStringLiteral("Ostv");
  else if (TmodZavIniFile::InstellingIsJa(QStringLiteral("zsdms_externe_service_aan"), Gebied))
    ZaakSysteem = QStringLiteral("ZsDms");
  else
    ZaakSysteem.clear();
  return !ZaakSysteem.isEmpty();
}

// A case that has a main case uses the external key of that main case. One step up is taken: the
// main case is not asked for a main case of its own.
QString TmodDataParent::GetExternZaakIDByZaakID(int ZaakID) {
  LogDebug(Fmt(QStringLiteral("TmodDataParent.GetExternZaakIDByZaakID(ZaakID: %d)"), ZaakID));
  QString result;
  int hoofdzaak = 0;
  const int zaak = ZaakHeeftHoofdzaak(ZaakID, hoofdzaak) ? hoofdzaak : ZaakID;
  LogDebug(Fmt(QStringLiteral("hoofdzaaknr: %d"), zaak));
  {
    TDataSetPtr q = Db().OpenQuery(Fmt(QStringLiteral("SELECT externezaaksleutel FROM ZAAK WHERE ZAAKID = %d"), zaak));
    if (!q->Eof()) result = FieldText(*q, QStringLiteral("externezaaksleutel"));
  }
  LogDebug(Fmt(QStringLiteral("TmodDataParent.GetExternZaakIDByZaakID(ZaakID: %d): %s"), ZaakID, result));
  return result;
}

// Chooses the row in the same way as GetExternZaakIDByZaakID, so the mark lands on the case whose
// external key is used.
void TmodDataParent::MarkeerExterneZaak(int ZaakID) {
  int hoofdzaak = 0;
  const int zaak = ZaakHeeftHoofdzaak(ZaakID, hoofdzaak) ? hoofdzaak : ZaakID;
  Db().ExecuteSQLStatement(Fmt(QStringLiteral("update zaak set externezaakgesloten = 0 where zaakid = %d"), zaak));
}

int TmodDataParent::GetZaakIDByExterneZaaksleutel(const QString& ExterneZaaksleutel) {
  return Db().GetInteger(
      Fmt(QStringLiteral("select zaakid from zaak where externezaaksleutel = '%s'"), Esc(ExterneZaaksleutel)), -1);
}

int TmodDataParent::GetZaakIDBySxoZaaksleutel(int SxoZaaksleutel) {
  // The key column is text and may hold keys that are no number (another
  // case system's, or an empty one): compared as text.
  TDataSetPtr q =
      Db().OpenQuery(Fmt(QStringLiteral("select zaakid from zaak where SXOZAAKSLEUTEL = '%d'"), SxoZaaksleutel));
  // Zero and several cases both throw, with the number found in the message, so the id returned
  // belongs to the one case with that key.
  if (q->RecordCount() != 1)
    throw Exception(Fmt(QStringLiteral("Aantal zaken bij SXO zaaksleutel %d niet gelijk aan 1: %d zaken gevonden."),
                        SxoZaaksleutel, q->RecordCount()));
  const int result = FieldIntDef(*q, QStringLiteral("zaakid"), -1);
  LogDebug(Fmt(QStringLiteral("Result GetZaakIDBySxoZaaksleutel(%d): %d"), SxoZaaksleutel, result));
  return result;
}

QString TmodDataParent::GetSXOZaakNummerFromZaak(int ZaakID) {
  const QString result = Db().GetText(Fmt(QStringLiteral("select SXOZAAKSLEUTEL from ZAAK where zaakid = %d"), ZaakID));
  LogDebug(Fmt(QStringLiteral("Result GetSXOZaakNummerFromZaak(%d): %s"), ZaakID, result));
  return result;
}

QString TmodDataParent::GetSXOZaakNummerFromProces(int ProcesID) {
  const QString result = Db().GetText(
      Fmt(QStringLiteral("select SXOZAAKSLEUTEL from ZAAK where zaakid = %d"), GetZaakID(ProcesID)));
  LogDebug(Fmt(QStringLiteral("Result GetSXOZaakNummerFromProces(%d): %s"), ProcesID, result));
  return result;
}

// Compares without regard to case and takes the case with the lowest id when several share the
// number. Two different messages tell an unknown number from a case that has no key, so a returned
// key is not empty.
QString TmodDataParent::GetSXOZaakNummerFromRegistratienummer(const QString& Registratienummer) {
  TDataSetPtr q = Db().OpenQuery(
      Fmt(QStringLiteral("select SXOZAAKSLEUTEL from ZAAK where UPPER(REGISTRATIENUMMER) = UPPER('%s') order by ZAAKID"),
          Esc(Registratienummer)));
  if (q->Eof())
    throw Exception(Fmt(QStringLiteral("Registratienummer (%s) heeft geen bijbehorende zaak."), Registratienummer));
  const QString result = FieldText(*q, QStringLiteral("SXOZAAKSLEUTEL"));
  if (result.isEmpty())
    throw Exception(
        Fmt(QStringLiteral("Zaak met registratienummer %s heeft geen bijbehorende SquitXO-zaak."), Registratienummer));
  return result;
}

QString TmodDataParent::GetVerseonZaakNummerFromZaak(int ZaakID) {
  const QString result =
      Db().GetText(Fmt(QStringLiteral("select VERSEONZAAKSLEUTEL from ZAAK where zaakid = %d"), ZaakID));
  LogDebug(Fmt(QStringLiteral("Result GetVerseonZaakNummerFromZaak(%d): %s"), ZaakID, result));
  return result;
}

// The one list of columns that refer to a case. Each entry gives the table, the column, the column
// of the case it matches and whether the row holds the case. Rows that hold it keep DeleteZaak
// from removing it and are dealt with by WisZaakMetAlleGegevens; the others are pointers that
// WisZaakRij sets to NULL. A table with two such columns has two entries. A new reference to a
// case belongs here, as all these methods follow the list.
const QList<TmodDataParent::TZaakVerwijzing>& TmodDataParent::ZaakVerwijzingen() {
  // Measures and offences hang on controls, not on the case itself.
  static const QList<TZaakVerwijzing> kLijst = {
      {"CONTROLE", "ZAAKNR", "ZAAKID", true},          {"CONTROLE", "ZAAKNRSPOEDSLUITING", "ZAAKID", true},
      {"BEZWAARBEROEP", "ZAAKNR", "ZAAKID", true},     {"BEZWAARBEROEP", "TEGENZAAKNR", "ZAAKID", true},
      {"BIBOBPERS", "ZAAKNR", "ZAAKID", true},         {"HOOFDEVENT", "ZAAKNR", "ZAAKID", true},
      {"ADVIES", "ZAAKNR", "ZAAKID", true},            {"AANHANGSEL", "ZAAKNR", "ZAAKID", true},
      {"AANHANGSEL", "VERG_ZAAKNR", "ZAAKID", true},   {"LG_GEWEIGERD", "ZAAKNR", "ZAAKID", true},
      {"GES_AANHANGSEL", "ZAAKNR", "ZAAKID", true},    {"GES_AANHANGSEL", "VERG_ZAAKNR", "ZAAKID", true},
      {"EVENEMENTLOC", "ZAAKNR", "ZAAKID", true},      {"EVENEMENT", "ZAAKNR", "ZAAKID", true},
      {"LEGES", "ZAAKNR", "ZAAKID", true},            {"DAGENREGELING", "ZAAKNR", "ZAAKID", true},
      {"DOCUMENT", "ZAAKNR", "ZAAKID", true},         {"GES_DOCUMENT", "ZAAKNR", "ZAAKID", true},
      {"ONTHEFFING", "ZAAKNR", "ZAAKID", true},       {"GES_ONTHEFFING", "ZAAKNR", "ZAAKID", true},
      {"TAPONTHEFFING", "ZAAKNR", "ZAAKID", true},    {"VERGUNNING", "ZAAKNR", "ZAAKID", true},
      {"GES_VERGUNNING", "ZAAKNR", "ZAAKID", true},   {"ZAAK", "HOOFDZAAKNR", "ZAAKID", true},
      {"ZSDMSZAAKHASDOC", "EXTERNEZAAKSLEUTEL", "EXTERNEZAAKSLEUTEL", true},
      {"FOFOUTBERICHT", "EXTERNEZAAKSLEUTEL", "EXTERNEZAAKSLEUTEL", true},
      {"PROCES", "ZAAKNR", "ZAAKID", false},          {"PROCES", "SXOZAAKSLEUTEL", "SXOZAAKSLEUTEL", false}};
  return kLijst;
}

namespace {

// "T.C = <the case's value>": by id directly, by key through the case row
// (a case without that key matches nothing).
QString ZaakVoorwaarde(const TmodDataParent::TZaakVerwijzing& v, int ZaakID) {
  // The column is written with its table in front, because the second form nests a query on the
  // case table, where a bare name could mean another column. For the entry DOCUMENT, ZAAKNR and
  // case 12 the result is "DOCUMENT.ZAAKNR = 12".
  const QString kolom = QString::fromLatin1(v.Tabel) + QLatin1Char('.') + QString::fromLatin1(v.Kolom);
  // The entries are C strings, so the comparison has to go through their text; comparing the
  // pointers would not be reliable.
  if (qstrcmp(v.ZaakSleutel, "ZAAKID") == 0) return Fmt(QStringLiteral("%s = %d"), kolom, ZaakID);
  return Fmt(QStringLiteral("%s = (select z.%s from zaak z where z.zaakid = %d and z.%s <> '')"), kolom,
             QString::fromLatin1(v.ZaakSleutel), ZaakID, QString::fromLatin1(v.ZaakSleutel));
}

}  // namespace

bool TmodDataParent::ZaakHeeftGegevens(int ZaakID) {
  if (ZaakID <= 0) return false;
  // One statement, each part a look-up by index, so an open that meets a
  // running case costs one fetch however large the city.
  QStringList delen;
  for (const TZaakVerwijzing& v : ZaakVerwijzingen())
    if (v.Houdt)
      delen << Fmt(QStringLiteral("exists (select 1 from %s where %s)"), QString::fromLatin1(v.Tabel),
                   ZaakVoorwaarde(v, ZaakID));
  // rdb$database has one row, so the count is 1 when any of the parts holds and 0 when none does;
  // the rows themselves are not counted.
  return Db().CountRecord(QStringLiteral("select count(*) from rdb$database where ") +
                              delen.join(QStringLiteral(" or ")),
                          ltDebug) > 0;
}

namespace {

// Clears the pointers (a process's current case) and deletes the case row.
void WisZaakRij(TFbBaseDatabase& db, int ZaakID) {
  // The pointers are cleared before the case row is deleted. For references by key the condition
  // reads that key from the case row, so after the delete they could no longer be found.
  for (const TmodDataParent::TZaakVerwijzing& v : TmodDataParent::ZaakVerwijzingen())
    if (!v.Houdt) {
      QString sql = Fmt(QStringLiteral("update %s set %s = null where %s"), QString::fromLatin1(v.Tabel),
                        QString::fromLatin1(v.Kolom), ZaakVoorwaarde(v, ZaakID));
      // A key that another case shares still names that one.
      if (qstrcmp(v.ZaakSleutel, "ZAAKID") != 0)
        sql += Fmt(QStringLiteral(" and not exists (select 1 from zaak a where a.%s = %s.%s and a.zaakid <> %d)"),
                   QString::fromLatin1(v.ZaakSleutel), QString::fromLatin1(v.Tabel), QString::fromLatin1(v.Kolom),
                   ZaakID);
      // Entries that refer by id run as they are, such as "update PROCES set ZAAKNR = null where
      // PROCES.ZAAKNR = 12"; only those by key carry the extra condition.
      db.ExecuteSQLStatement(sql);
    }
  db.ExecuteSQLStatement(Fmt(QStringLiteral("delete from zaak where zaakid = %d"), ZaakID));
}

}  // namespace

// Deletes a case that holds no entered data and returns true only when the row was deleted. An id
// of 0 or less returns at once, without the commit, which lets callers pass on the -1 of a failed
// look-up. A case that has data stays and is noted in the log.
bool TmodDataParent::DeleteZaak(int ZaakID, bool DoCommit) {
  if (ZaakID <= 0) return false;
  if (ZaakHeeftGegevens(ZaakID)) {
    GlobalLog->AddLog(ltImportant, Fmt(QStringLiteral("Zaak met zaakid %d bevat ingevoerde gegevens en blijft bewaard, "
                                                      "zonder besluit."),
                                       ZaakID));
    // The caller's own writes before it still end in the commit it asked for.
    if (DoCommit) Db().CommitRetaining();
    return false;
  }
  const QString text = Fmt(QStringLiteral("Zaak met zaakid %d wordt gewist."), ZaakID);
  LogDebug(text);
  // The message is shown in debug mode only, and before the savepoint is set, so that no open unit
  // has to wait for someone to press the button.
  if (DebugMode()) MessageDlg(text, mtWarning, MsgButtons({mbOK}));
  {
    // The clearing of the pointers and the delete of the row belong together. The guard is
    // released after both have succeeded, so a refused delete does not leave processes without
    // their case number.
    TSavepointGuard guard(Db());
    WisZaakRij(Db(), ZaakID);
    guard.Release();
  }
  if (DoCommit) Db().CommitRetaining();
  return true;
}

// Deletes a case whatever it holds, where DeleteZaak would keep it. It does not commit, so the
// caller can still take everything back or join it to other work.
void TmodDataParent::WisZaakMetAlleGegevens(int ZaakID) {
  if (ZaakID <= 0) return;
  const QString text = Fmt(QStringLiteral("Zaak met zaakid %d wordt gewist."), ZaakID);
  LogDebug(text);
  if (DebugMode()) MessageDlg(text, mtWarning, MsgButtons({mbOK}));
  // This is the text of a query and not its result. Both deletes below run it, and they have to do
  // so while the control rows still exist: the loop after them deletes those rows, and the
  // measures and offences could then no longer be traced to the case.
  const QString controles = Fmt(QStringLiteral("select controleid from controle where zaaknr = %d"), ZaakID);
  // Either every row of the case goes or none: a statement refused part way
  // must not leave the earlier deletes for the next commit.
  TSavepointGuard guard(Db());
  Db().ExecuteSQLStatement(SqlDeleteByKeys(QStringLiteral("bestmaatregelostv"), QStringLiteral("controlenr"), controles));
  Db().ExecuteSQLStatement(SqlDeleteByKeys(QStringLiteral("overtreding"), QStringLiteral("controlenr"), controles));
  for (const TZaakVerwijzing& v : ZaakVerwijzingen()) {
    if (!v.Houdt) continue;
    // A child case is a case of its own: it only loses its main case.
    if (qstrcmp(v.Tabel, "ZAAK") == 0)
      Db().ExecuteSQLStatement(Fmt(QStringLiteral("update zaak set %s = null where %s"), QString::fromLatin1(v.Kolom),
                                   ZaakVoorwaarde(v, ZaakID)));
    else
      Db().ExecuteSQLStatement(
          Fmt(QStringLiteral("delete from %s where %s"), QString::fromLatin1(v.Tabel), ZaakVoorwaarde(v, ZaakID)));
  }
  // Comes last because the conditions for references by key read the key from the case row. It
  // also clears the remaining pointers, which the loop above has skipped.
  WisZaakRij(Db(), ZaakID);
  guard.Release();
}

// Lists the cases named by the rows of one table that meet a condition. It has to run before those
// rows are deleted, since they are the only source. Tabel and Voorwaarde go into the SQL as they
// are. A table that is not in the list of references gives an empty result.
QList<int> TmodDataParent::ZakenVanRijen(const QString& Tabel, const QString& Voorwaarde) {
  QList<int> zaken;
  for (const TZaakVerwijzing& v : ZaakVerwijzingen()) {
    // The table name is compared without regard to case, as callers may write it either way.
    // Pointer entries are left out: they do not hold a case, so removing them cannot leave one
    // empty.
    if (!v.Houdt || Tabel.compare(QLatin1String(v.Tabel), Qt::CaseInsensitive) != 0) continue;
    const QString kolom = QString::fromLatin1(v.Kolom);
    const QString rijen = Fmt(QStringLiteral("select %s from %s where %s"), kolom, Tabel, Voorwaarde);
    TIntegerList lijst;
    // By id directly; by key through the case that carries it.
    Db().GetIntegerList(qstrcmp(v.ZaakSleutel, "ZAAKID") == 0
                            ? Fmt(QStringLiteral("select distinct %s from %s where (%s) and %s > 0"), kolom, Tabel,
                                  Voorwaarde, kolom)
                            : Fmt(QStringLiteral("select zaakid from zaak where %s in (%s) and %s <> ''"),
                                  QString::fromLatin1(v.ZaakSleutel), rijen, QString::fromLatin1(v.ZaakSleutel)),
                        lijst, false, true, -1);
    // A table can refer to a case by two columns, and both may name the same one. The test keeps
    // each id once, so that RuimZakenOp does not treat a case twice.
    for (int i = 0; i < lijst.Count(); ++i)
      if (!zaken.contains(lijst[i])) zaken.append(lijst[i]);
  }
  return zaken;
}

// Goes through cases that may have lost their last row and removes those that nothing needs. The
// final word is with DeleteZaak, which keeps a case that other tables still hold data for.
void TmodDataParent::RuimZakenOp(const QList<int>& Zaken) {
  for (const int zaak : Zaken) {
    // A decided case stays as the record of its decision; a case that a
    // process names is that process's to end.
    QStringList procesDelen;
    for (const TZaakVerwijzing& v : ZaakVerwijzingen())
      if (!v.Houdt)
        procesDelen << Fmt(QStringLiteral("exists (select 1 from %s where %s)"), QString::fromLatin1(v.Tabel),
                           ZaakVoorwaarde(v, zaak));
    QString nummer;
    {
      // A row comes back only for a case that exists, is undecided and is not named by a process.
      // The number is read now because the log line is written after the case row has gone.
      TDataSetPtr q = Db().OpenQuery(Fmt(QStringLiteral("select registratienummer from zaak where zaakid = %d and "
                                                        "besluitdd is null and not (%s)"),
                                         zaak, procesDelen.join(QStringLiteral(" or "))));
      if (q->Eof()) continue;
      nummer = FieldText(*q, QStringLiteral("REGISTRATIENUMMER"));
    }
    if (DeleteZaak(zaak, false))
      GlobalLog->AddLog(ltImportant, Fmt(QStringLiteral("Zaak %s (zaakid %d), zonder besluit, is met de laatste rij die "
                                                        "haar noemde verwijderd."),
                                         nummer, zaak));
  }
}

// The order matters: the cases are collected while the rows still name them, then the rows go, and
// then each case can be judged without them. Tabel and Voorwaarde are pieces of SQL used
// unchanged. The commit is up to the caller.
void TmodDataParent::VerwijderRijenMetZaken(const QString& Tabel, const QString& Voorwaarde) {
  const QList<int> zaken = ZakenVanRijen(Tabel, Voorwaarde);
  // The rows and the cases they leave empty go together or not at all.
  TSavepointGuard guard(Db());
  Db().ExecuteSQLStatement(Fmt(QStringLiteral("delete from %s where %s"), Tabel, Voorwaarde));
  RuimZakenOp(zaken);
  guard.Release();
}

// ---------------------------------------------------------------------------
// Product types, APV modules and document numbers

QString TmodDataParent::GetProduktType(int ProduktTypeID) {
  // The table is read once, at the first request, and then serves all later ones. A change to it
  // shows up after the lists have been emptied, which happens when the module is created or
  // destroyed. An unknown id gives an empty text.
  if (FProduktTypeCachelist.isEmpty()) {
    TDataSetPtr q = Db().OpenQuery(QStringLiteral("SELECT * FROM PRODUKTTYPE"));
    for (; !q->Eof(); q->Next())
      FProduktTypeCachelist.append(Fmt(QStringLiteral("%d=%s"), FieldIntDef(*q, QStringLiteral("PRODUKTTYPEID"), 0),
                                       FieldText(*q, QStringLiteral("BESCHRIJVING"))));
  }
  return CacheValue(FProduktTypeCachelist, ProduktTypeID);
}

// An unknown description, and a row without an id, fall back on cpAPV, so the caller cannot tell
// from the result that the text was not found.
int TmodDataParent::GetProduktTypeID(const QString& ProduktType) {
  TDataSetPtr q = Db().OpenQuery(Fmt(QStringLiteral("SELECT * FROM PRODUKTTYPE WHERE LOWER(BESCHRIJVING) = '%s'"),
                                     Esc(ProduktType.toLower())));
  return q->Eof() ? int(cpAPV) : FieldIntDef(*q, QStringLiteral("PRODUKTTYPEID"), cpAPV);
}

// Where is a complete clause including its keyword, or empty. AddProdIDPair chooses both the order
// and the form: sorted by description with a pair of id and -1 attached, or sorted by id as lines
// of the form "3=text".
void TmodDataParent::GetProduktTypeList(TStringObjectList& List, const QString& Where, bool AddProdIDPair) {
  List.Clear();
  TDataSetPtr q =
      Db().OpenQuery(Fmt(QStringLiteral("SELECT * FROM PRODUKTTYPE %s ORDER BY %s"), Where,
                         AddProdIDPair ? QStringLiteral("BESCHRIJVING") : QStringLiteral("PRODUKTTYPEID")));
  for (; !q->Eof(); q->Next()) {
    const int id = FieldIntDef(*q, QStringLiteral("PRODUKTTYPEID"), 0);
    const QString description = FieldText(*q, QStringLiteral("BESCHRIJVING"));
    if (AddProdIDPair)
      List.Add(description, QVariant::fromValue(TKeyValue(id, -1)));
    else
      List.Add(Fmt(QStringLiteral("%d=%s"), id, description));
  }
}

void TmodDataParent::GetProduktTypeListForSubject(TStringObjectList& List, int SubjectID, bool CheckBestMaatregel) {
  LogDebug(Fmt(QStringLiteral("GetProduktTypeListForSubject(List: TStrings; SubjectID: %d; CheckBestMaatregel: %s);"),
               SubjectID, TF(CheckBestMaatregel)));
  List.Clear();
  // The rights are asked for once, before the loop, since they are the same for each row. A type
  // is shown only to users who may change it, so a right to view alone is not enough.
  const bool bibob = ToegangVan(GebruikerHasCode(QStringLiteral("bt21"))) == TToegang::Wijzigen;
  bool handhaving = true;
  // The code that is asked for depends on whether the subject is a company. Without the check the
  // flag keeps its true and the type is listed for everyone.
  if (CheckBestMaatregel)
    handhaving = ToegangVan(GebruikerHasCode(IsBedrijf(SubjectID) ? QStringLiteral("bt27") : QStringLiteral("pt13"))) ==
                 TToegang::Wijzigen;
  TDataSetPtr q = Db().OpenQuery(
      Fmt(QStringLiteral("select produkttypeid, beschrijving from produkttype where produkttypeid in (select produkttypenr "
                         "from proces where subjectnr = %d)"),
          SubjectID));
  LogDebug(QStringLiteral("Adding:"));
  for (; !q->Eof(); q->Next()) {
    const int id = FieldIntDef(*q, QStringLiteral("produkttypeid"), 0);
    if (id == cpBibob && !bibob) continue;
    if (id == cpHandhaving && !handhaving) continue;
    const QString description = FieldText(*q, QStringLiteral("beschrijving"));
    List.Add(description, id);
    LogDebug(Fmt(QStringLiteral(" - %d: %s"), id, description));
  }
}

QString TmodDataParent::SQLStringProduktType() {
  // A fast filter goes before the user's selection and gives a single condition, which needs no
  // brackets.
  if (FFastFilter > 0) return QStringLiteral(" PRODUKTTYPENR = ") + QString::number(FFastFilter);
  QString result;
  const TCurrentProduktTypes types = CurrentProduktType();
  for (int t = cpFirst; t <= cpLast; ++t)
    if (types.Contains(static_cast<TCurrentProduktType>(t)))
      result += QStringLiteral(" OR PRODUKTTYPENR = ") + QString::number(t);
  // With no type selected the condition matches no product type, so a query that includes it
  // returns nothing. Leaving the condition out would return all rows instead.
  if (result.isEmpty()) return QStringLiteral("PRODUKTTYPENR=-1");
  // Each part was added with " OR " in front, and the first four characters are cut off again.
  // Types 3 and 5 give "(PRODUKTTYPENR = 3 OR PRODUKTTYPENR = 5)". The brackets keep the
  // alternatives together when the caller adds other conditions with AND.
  return QLatin1Char('(') + result.mid(4) + QLatin1Char(')');
}

int TmodDataParent::GetAPVModuleID(const QString& APVModule) {
  return Db().GetInteger(
      Fmt(QStringLiteral("SELECT * FROM APVMODULE WHERE LOWER(NAAM) = '%s'"), Esc(APVModule.toLower())), -1);
}

QString TmodDataParent::GetAPVModuleNaam(int APVModuleID) {
  // Works like the product type list: filled at the first request and kept until the module is
  // created again or destroyed.
  if (FAPVModuleCachelist.isEmpty()) {
    TDataSetPtr q = Db().OpenQuery(QStringLiteral("SELECT * FROM APVMODULE"));
    for (; !q->Eof(); q->Next())
      FAPVModuleCachelist.append(Fmt(QStringLiteral("%d=%s"), FieldIntDef(*q, QStringLiteral("APVMODULEID"), 0),
                                     FieldText(*q, QStringLiteral("NAAM"))));
  }
  return CacheValue(FAPVModuleCachelist, APVModuleID);
}

// Reads the table at each call and answers "onbekend" for an unknown module, where
// GetAPVModuleNaam uses its list and answers with an empty text.
QString TmodDataParent::GetAPVVergunning(int APVModuleID) {
  TDataSetPtr q =
      Db().OpenQuery(QStringLiteral("SELECT * FROM APVMODULE WHERE APVMODULEID=") + QString::number(APVModuleID));
  return q->Eof() ? QStringLiteral("onbekend") : FieldText(*q, QStringLiteral("NAAM"));
}

// Does not empty List, so the modules can be added behind items that are already there. The
// attached pair is cpAPV with the module id, while GetProduktTypeList attaches a type with -1; a
// reader of a combined list can tell the two apart by the second value.
void TmodDataParent::GetAPVVergunningenList(TStringObjectList& List, bool AddProdIDPair) {
  TDataSetPtr q = Db().OpenQuery(QStringLiteral("select * from apvmodule order by naam"));
  for (; !q->Eof(); q->Next()) {
    const int id = FieldIntDef(*q, QStringLiteral("APVMODULEID"), 0);
    const QString naam = FieldText(*q, QStringLiteral("NAAM"));
    if (AddProdIDPair)
      List.Add(naam, QVariant::fromValue(TKeyValue(cpAPV, id)));
    else
      List.Add(Fmt(QStringLiteral("%d=%s"), id, naam));
  }
}

// Puts a prefix for the product type in front of the number: type 20 and number 7 give "APV-7".
// Some prefixes are fixed and others come from a setting of the area. A type without a prefix
// gives the bare number and is not treated as an error.
QString TmodDataParent::GetDocumentvolgnummer(int ProdukttypeNr, int Volgnummer, int GebiedID) {
  const auto setting = [GebiedID](const char* name) {
    return TmodZavIniFile::InstellingByName(QString::fromLatin1(name), GebiedID);
  };
  QString prefix;
  switch (ProdukttypeNr) {
    case 1:
    case 9: prefix = setting("documentnummer"); break;
    case 3: prefix = setting("documentnummer_ex"); break;
    case 4: prefix = setting("documentnummer_vt"); break;
    case 5: prefix = setting("documentnummer_aw"); break;
    case 17: prefix = QStringLiteral("BB-"); break;
    case 19: prefix = setting("documentnummer_hh"); break;
    case 20: prefix = QStringLiteral("APV-"); break;
    case 22: prefix = setting("documentnummer_evn"); break;
    case 23:
    case 31: prefix = QStringLiteral("VV-"); break;
    case 24: prefix = setting("documentnummer_si"); break;
    case 25: prefix = QStringLiteral("ES-"); break;
    case 26: prefix = setting("documentnummer_esh"); break;
    case 27: prefix = setting("documentnummer_os"); break;
    case 28: prefix = QStringLiteral("BY-"); break;
    case 29: prefix = QStringLiteral("OV-"); break;
    case 30: prefix = setting("documentnummer_gs"); break;
    case 32: prefix = QStringLiteral("CS-"); break;
    case 33: prefix = setting("documentnummer_bzb"); break;
    default: break;
  }
  return prefix + QString::number(Volgnummer);
}

// The counter is read from the base process, so all processes of one subject and product type that
// share a base see the same number. This is the value that NeemDocumentvolgnummer would give out
// next, and reading it reserves nothing.
int TmodDataParent::GetDocumentvolgnummer(int ProcesID) {
  return Db().GetInteger(
      Fmt(QStringLiteral("SELECT DOCUMENTVLGNR FROM PROCES WHERE PROCESID = %d"), GetBaseProcesID(ProcesID)), 0);
}

// Raises the counter by taking a number and dropping it, so both ways of raising use the same
// single statement.
void TmodDataParent::UpdateDocumentVolgnummer(int ProcesID, bool DoCommit) {
  NeemDocumentvolgnummer(ProcesID);
  if (DoCommit) Db().CommitRetaining();
}

// Gives out the next document number of a process. Teller chooses whose counter is used, that of
// the base process or that of the process itself, and the two run separately. The raise belongs to
// the current transaction, so a rollback gives the number free again.
int TmodDataParent::NeemDocumentvolgnummer(int ProcesID, TTeller Teller) {
  // One write both locks the row and raises the counter: a number read
  // before another workstation committed its own raise would be given
  // twice, and a second write of the row in the same transaction walks
  // every old version the database still keeps of it. While another
  // workstation holds a transaction open those are all the raises since,
  // and a fill of many documents of one case would slow with each one.
  const int rij = Teller == TTeller::Basisproces ? GetBaseProcesID(ProcesID) : ProcesID;
  // The statement returns the value from before the raise: a counter of 5 becomes 6 and the caller
  // gets 5. An empty counter counts as 0, so the first number given out is 0 and the counter
  // becomes 1. The last argument makes the answer 0 when there is no such row.
  return Db().GetInteger(Fmt(QStringLiteral("UPDATE PROCES SET DOCUMENTVLGNR = COALESCE(DOCUMENTVLGNR, 0) + 1 WHERE "
                                            "PROCESID = %d RETURNING COALESCE(OLD.DOCUMENTVLGNR, 0)"),
                             rij),
                         0);
}

// Writes the counter of exactly this process and does not go to the base process, unlike the
// reading method and the default taking of a number. It also makes no comparison with the current
// value, so the counter can go back.
void TmodDataParent::ZetDocumentvolgnummer(int ProcesID, int Nummer) {
  Db().ExecuteSQLStatement(
      Fmt(QStringLiteral("UPDATE PROCES SET DOCUMENTVLGNR=%d WHERE PROCESID=%d"), Nummer, ProcesID));
}

// Returns the statement and does not run it. The update puts the same value back, so no number
// changes, yet as a write it still needs the row's lock and so meets any transaction that holds
// the counter.
QString TmodDataParent::DocumentvolgnummerVrij(int ProcesID) {
  return Fmt(QStringLiteral("UPDATE PROCES SET DOCUMENTVLGNR = DOCUMENTVLGNR WHERE PROCESID = %d"), ProcesID);
}

// ---------------------------------------------------------------------------
// Subjects and companies

int TmodDataParent::CreateSubject(int Gebied) {
  // The id is drawn before the insert because the caller needs it as the result. The new row gets
  // an area and an empty notice but no name yet, and it is not committed here.
  const int id = Db().GetAnyID(QStringLiteral("GEN_SUBJECTID"));
  Db().ExecuteSQLStatement(Fmt(
      QStringLiteral("INSERT INTO SUBJECT(SUBJECTID, MELDING, DELETED, ROLGELIJK, GEBIEDNR) VALUES (%d, '', 0, 1, %d)"), id,
      Gebied));
  return id;
}

QString TmodDataParent::GetSubjectNaam(int SubjectID) {
  return Db().GetText(Fmt(QStringLiteral("SELECT NAAM FROM SUBJECT WHERE SUBJECTID = %d"), SubjectID));
}

void TmodDataParent::GetSubjectNaamAdres(int SubjectID, QString& Naam, QString& Straat) {
  TDataSetPtr q = Db().OpenQuery(Fmt(QStringLiteral("select naam, straat from subject where subjectid = %d"), SubjectID));
  Naam = FindFieldText(*q, QStringLiteral("naam"));
  Straat = FindFieldText(*q, QStringLiteral("straat"));
}

// Needs an explicit 1: a missing subject and an empty field both count as not equal.
bool TmodDataParent::AllRolesEqual(int SubjectID) {
  TDataSetPtr q = Db().OpenQuery(Fmt(QStringLiteral("SELECT ROLGELIJK FROM SUBJECT WHERE SUBJECTID = %d"), SubjectID));
  return !q->Eof() && FieldIntDef(*q, QStringLiteral("ROLGELIJK"), 0) == 1;
}

bool TmodDataParent::IsBedrijf(int SubjectID) {
  return Db().CountRecord(Fmt(QStringLiteral("select count(*) from bedrijf where subjectnr = %d"), SubjectID), ltDebug) > 0;
}

bool TmodDataParent::IsSubPersoon(int SubjectID) {
  return Db().CountRecord(Fmt(QStringLiteral("select count(*) from subpersoon where subjectnr = %d"), SubjectID), ltDebug) >
         0;
}

// Besides answering the question this also writes. When the company has a current row in
// ges_bedrijf, the subject is marked as being in an application and the id of that row is
// returned. Without one the result is -1 and an earlier mark stays as it was.
int TmodDataParent::IsInAanvraag(int SubjectID, bool DoCommit) {
  LogDebug(Fmt(QStringLiteral("TmodDataParent.IsInAanvraag(SubjectID: %d; DoCommit: %s)"), SubjectID, TF(DoCommit)));
  const int bedrijf = GetBedrijfIDFromSubjectID(SubjectID);
  const int result = Db().GetInteger(
      Fmt(QStringLiteral("select ges_bedrijfid from ges_bedrijf where bedrijfnr=%d and huidig = 1"), bedrijf), -1);
  if (result >= 0) {
    Db().ExecuteSQLStatement(Fmt(QStringLiteral("update subject set isinaanvraag = 1 where subjectid=%d"), SubjectID));
    if (DoCommit) Db().CommitRetaining();
  }
  LogDebug(Fmt(QStringLiteral("TmodDataParent.IsInAanvraag(const SubjectID: %d; DoCommit: %s): returns %d"), SubjectID,
               TF(DoCommit), result));
  return result;
}

QString TmodDataParent::GetSubjectPath(int SubjectID) { return GetSubjectPath(SubjectID, GetGebiedID(SubjectID)); }

// The folder is the area's base folder followed by the subject id: subject 42 gives a path ending
// in "42/". The overload without an area looks it up from the subject, which costs a query, so
// callers that know the area pass it.
QString TmodDataParent::GetSubjectPath(int SubjectID, int GebiedID) {
  return Fmt(QStringLiteral("%s%d/"),
             WithTrailingBackslash(TmodZavIniFile::InstellingByName(QStringLiteral("doelbestanden"), GebiedID)), SubjectID);
}

// Whatever folder the given name contains is dropped, so the result lies directly in the subject's
// folder: "x/y/a.doc" becomes a.doc there.
QString TmodDataParent::GetSubjectFileName(int SubjectID, const QString& AFileName) {
  return WithTrailingBackslash(GetSubjectPath(SubjectID)) + FileNamePart(AFileName);
}

QString TmodDataParent::GetSubjecttype(int SubjecttypeID) {
  const QString result =
      Db().GetText(Fmt(QStringLiteral("select beschrijving from subjecttype where subjecttypeid = %d"), SubjecttypeID));
  LogDebug(Fmt(QStringLiteral("TmodDataParent.GetSubjecttype(SubjecttypeID: %d): %s"), SubjecttypeID, result));
  return result;
}

// Turns a description into an id without bothering the caller with errors. Statement must hold one
// %s, and the description must already be escaped, as it goes between apostrophes unchanged apart
// from the lower case.
int TmodDataParent::TolerantID(const QString& Statement, const QString& Beschrijving, int Fallback) {
  try {
    // A description that is not found gives an empty text, which StrToInt refuses, and that
    // exception leads to the fallback. An error from the query itself takes the same road, so the
    // fallback does not prove that the row is absent.
    return StrToInt(Db().GetText(Fmt(Statement, Beschrijving.toLower())));
  } catch (const std::exception&) {
    return Fallback;
  }
}

int TmodDataParent::GetIDSubjectType(const QString& SubjectType) {
  // The fallback differs for each of the callers: -1 here, 1 for the legal form, 6 for the
  // ondernemingsvorm and 4 for the ondernemingstype. Only this one can be recognised as not found,
  // since the other three are ids a caller will use as a normal value.
  return TolerantID(QStringLiteral("SELECT SUBJECTTYPEID FROM SUBJECTTYPE WHERE LOWER(BESCHRIJVING) = '%s'"),
                    Esc(SubjectType), -1);
}

void TmodDataParent::GetSubjectSoortList(TStringObjectList& AList) {
  AList.Clear();
  TDataSetPtr q = Db().OpenQuery(
      QStringLiteral("SELECT subjectsoortid, beschrijving as beschrijving FROM SUBJECTSOORT ORDER BY BESCHRIJVING"));
  for (; !q->Eof(); q->Next())
    AList.Add(FieldText(*q, QStringLiteral("BESCHRIJVING")), FieldIntDef(*q, QStringLiteral("SUBJECTSOORTID"), 0));
}

// Doubles as a test: -1 tells that the subject has no company row, which GetGeodataSubject relies
// on.
int TmodDataParent::GetBedrijfIDFromSubjectID(int SubjectID) {
  return Db().GetInteger(QStringLiteral("select bedrijfid from bedrijf where subjectnr = ") + QString::number(SubjectID), -1);
}

QString TmodDataParent::GetBedrijfsnaam(int BedrijfID) {
  return Db().GetText(QStringLiteral("SELECT NAAM FROM BEDRIJF WHERE BEDRIJFID = ") + QString::number(BedrijfID));
}

void TmodDataParent::GetKvKNummer(int BedrijfID, QString& KvKNummer, QString& Vestigingsnummer) {
  LogDebug(Fmt(QStringLiteral("TmodDataParent.GetKvKNummer(const BedrijfID: %d; out KvKNummer, Vestigingsnummer: String)"),
               BedrijfID));
  {
    TDataSetPtr q = Db().OpenQuery(
        Fmt(QStringLiteral("select kvknummer, vestigingsnummer from bedrijf where bedrijfid = %d"), BedrijfID));
    KvKNummer = FindFieldText(*q, QStringLiteral("kvknummer"));
    Vestigingsnummer = FindFieldText(*q, QStringLiteral("vestigingsnummer"));
  }
  LogDebug(Fmt(QStringLiteral("TmodDataParent.GetKvKNummer(const BedrijfID: %d; out KvKNummer: %s; Vestigingsnummer: %s)"),
               BedrijfID, KvKNummer, Vestigingsnummer));
}

QString TmodDataParent::GetBIN(const QString& KvKNummer, const QString& Vestigingsnummer) {
  return KvKNummer + Vestigingsnummer;
}

int TmodDataParent::GetRechtsvormNR(int BedrijfID) {
  return Db().GetInteger(Fmt(QStringLiteral("SELECT RECHTSVORMNR FROM BEDRIJF WHERE BEDRIJFID=%d"), BedrijfID), 0);
}

int TmodDataParent::GetRechtsvorm(const QString& Beschrijving) {
  return Db().GetInteger(Fmt(QStringLiteral("SELECT RECHTSVORMID FROM RECHTSVORM WHERE LOWER(BESCHRIJVING) = '%s'"),
                             Esc(Beschrijving.toLower())),
                         1);
}

int TmodDataParent::GetIDRechtsvorm(const QString& Rechtsvorm) {
  return TolerantID(QStringLiteral("SELECT RECHTSVORMID FROM RECHTSVORM WHERE LOWER(BESCHRIJVING) = '%s'"),
                    Esc(Rechtsvorm), 1);
}

QString TmodDataParent::GetRechtsvormBeschrijving(int ARechtsVormID) {
  TDataSetPtr q = Db().OpenQuery(Fmt(QStringLiteral("SELECT * FROM RECHTSVORM WHERE RECHTSVORMID = %d"), ARechtsVormID));
  // The text is put in lower case for use inside a sentence, and an unknown id gets a fixed word
  // so that the sentence still reads. The other description methods of this kind do the same with
  // their own word.
  return q->Eof() ? QStringLiteral("onbekend") : FieldText(*q, QStringLiteral("BESCHRIJVING")).toLower();
}

int TmodDataParent::GetIDOndernemingsvorm(const QString& Ondernemingsvorm) {
  // The case-system coupling passes the description escaped, the data motor
  // passes it plain.
  return TolerantID(QStringLiteral("SELECT ONDERNEMINGSVORMID FROM ONDERNEMINGSVORM WHERE LOWER(BESCHRIJVING) = '%s'"),
                    EscapedOnce(Ondernemingsvorm), 6);
}

QString TmodDataParent::GetOndernemingsVormBeschrijving(int AOndernemingsVormID) {
  TDataSetPtr q = Db().OpenQuery(Fmt(
      QStringLiteral("SELECT BESCHRIJVING FROM ONDERNEMINGSVORM WHERE ONDERNEMINGSVORMID = %d"), AOndernemingsVormID));
  return q->Eof() ? QStringLiteral("overig") : FieldText(*q, QStringLiteral("BESCHRIJVING")).toLower();
}

int TmodDataParent::GetIDOndernemingstype(const QString& Ondernemingstype) {
  return TolerantID(QStringLiteral("SELECT ONDERNEMINGSTYPEID FROM ONDERNEMINGSTYPE WHERE LOWER(BESCHRIJVING) = '%s'"),
                    Esc(Ondernemingstype), 4);
}

QString TmodDataParent::GetOndernemingsTypeBeschrijving(int AOndernemingsVormID) {
  TDataSetPtr q = Db().OpenQuery(Fmt(
      QStringLiteral("SELECT BESCHRIJVING FROM ONDERNEMINGSTYPE WHERE ONDERNEMINGSTYPEID = %d"), AOndernemingsVormID));
  return q->Eof() ? QStringLiteral("onbekend") : FieldText(*q, QStringLiteral("BESCHRIJVING")).toLower();
}

int TmodDataParent::GetToezichtsniveau(int BedrijfID) {
  return Db().GetInteger(Fmt(QStringLiteral("select toezichtsniveau from bedrijf where bedrijfid = %d"), BedrijfID), 1);
}

// Keeps one row for each company and day, with up to two periods in it. Four zero times mean that
// the day has no hours and remove the row, so a reader sees a closed day as a missing row.
void TmodDataParent::SetBedrijfOpTijden(TDateTime Van1, TDateTime Tot1, TDateTime Van2, TDateTime Tot2, int BedrijfID,
                                        int DagNr) {
  if (Van1 == 0 && Tot1 == 0 && Van2 == 0 && Tot2 == 0) {
    Db().ExecuteSQLStatement(
        Fmt(QStringLiteral("delete from bedrijfoptijden where bedrijfnr = %d and dag = %d"), BedrijfID, DagNr));
    return;
  }
  // A single time of 0 is stored as NULL: a day with one period has its second pair empty. The
  // converted texts contain their own quotes where needed and are therefore placed in the
  // statements without apostrophes.
  const QString v1 = SqlTimeOrNull(kDialect, Van1);
  const QString t1 = SqlTimeOrNull(kDialect, Tot1);
  const QString v2 = SqlTimeOrNull(kDialect, Van2);
  const QString t2 = SqlTimeOrNull(kDialect, Tot2);
  // Looks whether the day already has a row and then inserts or updates, so saving the same hours
  // again does not create a second row.
  if (Db().CountRecord(Fmt(QStringLiteral("select count(bedrijfoptijdenid) from bedrijfoptijden where bedrijfnr = %d and "
                                          "dag = %d"),
                           BedrijfID, DagNr),
                       ltDebug) == 0)
    Db().ExecuteSQLStatement(
        QStringLiteral("INSERT INTO BEDRIJFOPTIJDEN (BEDRIJFOPTIJDENID,BEDRIJFNR,DAG,VAN1,TOT1,VAN2,TOT2) VALUES (") +
        SqlNextIdExpr(QStringLiteral("GEN_BEDRIJFOPTIJDENID"), 1, kDialect) + QStringLiteral(",") +
        Fmt(QStringLiteral("%d,%d,%s,%s,%s,%s)"), BedrijfID, DagNr, v1, t1, v2, t2));
  else
    Db().ExecuteSQLStatement(Fmt(QStringLiteral("UPDATE BEDRIJFOPTIJDEN SET VAN1 = %s, TOT1 = %s, VAN2 = %s, TOT2 = %s WHERE "
                                                "BEDRIJFNR = %d AND DAG = %d"),
                                 v1, t1, v2, t2, BedrijfID, DagNr));
}

// Finds or creates an operator and returns its id. DoUpdate matters only for one that exists: with
// false its data stay as they are and the call serves as a look-up. A new one is inserted in
// either case.
int TmodDataParent::AddOrUpdateExploitant(const QString& Naam, const QString& Straat, const QString& Postcode,
                                          const QString& Postbusnummer, const QString& Plaats, const QString& Tel,
                                          const QString& Fax, const QString& EMail, const QString& Exploitatienummer,
                                          int ExploitantID, bool DoUpdate) {
  int id = ExploitantID;
  // A given id has to exist, or the method throws before anything is written. Without an id the
  // operator is looked up by number, and -1 after this block means that a new row is needed.
  if (id != -1) {
    if (Db().CountRecordFmt(QStringLiteral("select count(exploitantid) from exploitant where exploitantid = %d"), {id}) != 1)
      throw EAssertionFailed(Fmt(QStringLiteral("Exploitant met id %d niet gevonden."), id));
  } else if (!Exploitatienummer.trimmed().isEmpty()) {
    // An operator without a number is a new one: matching on the empty
    // number would overwrite whichever operator has none.
    id = GetExploitantID(Exploitatienummer);
  }
  // Each text is escaped and limited to its own length here, before either statement is built, so
  // the insert and the update store the same values.
  const QString naam = SqlEscape(Naam, 40);
  const QString straat = SqlEscape(Straat, 50);
  const QString postcode = SqlEscape(Postcode, 7);
  const QString postbus = SqlEscape(Postbusnummer, 30);
  const QString plaats = SqlEscape(Plaats, 50);
  const QString tel = SqlEscape(Tel, 15);
  const QString fax = SqlEscape(Fax, 15);
  const QString email = SqlEscape(EMail, 80);
  const QString nummer = SqlEscape(Exploitatienummer, 30);
  if (id == -1) {
    id = Db().GetAnyID(QStringLiteral("GEN_LOKALITEITID"));
    Db().ExecuteSQLStatement(Fmt(
        QStringLiteral("insert into exploitant (exploitantid, naam  , straat , postcode , postbusnummer , plaats , "
                       "telefoonnummer , faxnummer , email  , exploitatienummer) values (%d          , '%s', '%s' , '%s'   "
                       ", '%s'        ,  '%s' , '%s'         , '%s'   , '%s' , '%s')"),
        id, naam, straat, postcode, postbus, plaats, tel, fax, email, nummer));
  } else if (DoUpdate) {
    Db().ExecuteSQLStatement(
        Fmt(QStringLiteral("update exploitant set naam='%s', straat='%s', postcode='%s', postbusnummer='%s', plaats='%s', "
                           "telefoonnummer='%s', faxnummer='%s', email='%s', exploitatienummer='%s' where exploitantid=%d"),
            naam, straat, postcode, postbus, plaats, tel, fax, email, nummer, id));
  }
  return id;
}

int TmodDataParent::GetExploitantID(const QString& Exploitatienummer) {
  return Db().GetInteger(
      Fmt(QStringLiteral("SELECT EXPLOITANTID FROM EXPLOITANT WHERE EXPLOITATIENUMMER = '%s'"), Esc(Exploitatienummer)), -1);
}

QString TmodDataParent::GetPandeigenaarFromBedrijf(int BedrijfID) {
  return Db().GetText(Fmt(QStringLiteral("select naam from pandeigenaar where pandeigenaarid in (select pandeigenaarnr from "
                                         "bedrijfznpandeigenaar where bedrijfnr = %d)"),
                          BedrijfID));
}

int TmodDataParent::GetPandeigenaarIdFromBedrijf(int BedrijfID) {
  return Db().GetInteger(Fmt(QStringLiteral("select pandeigenaarid from pandeigenaar where pandeigenaarid in (select "
                                            "pandeigenaarnr from bedrijfznpandeigenaar where bedrijfnr = %d)"),
                             BedrijfID),
                         -1);
}

// Filter is a condition in SQL without the word where, used unchanged; an empty filter gives all
// owners.
void TmodDataParent::GetPandeigenaarList(TStringObjectList& List, const QString& Filter) {
  List.Clear();
  LogDebug(QStringLiteral("TmodDataParent.GetPandeigenaarList"));
  TDataSetPtr q = Db().OpenQuery(
      Filter.isEmpty() ? QStringLiteral("select pandeigenaarid, naam from pandeigenaar order by naam")
                       : Fmt(QStringLiteral("select pandeigenaarid, naam from pandeigenaar where %s order by naam"), Filter));
  for (; !q->Eof(); q->Next()) {
    const int id = FieldIntDef(*q, QStringLiteral("pandeigenaarid"), 0);
    const QString naam = FieldText(*q, QStringLiteral("naam"));
    List.Add(naam, id);
    LogDebug(QStringLiteral("  Adding: Naam \"") + naam + QStringLiteral("\"; ID: ") + QString::number(id) +
             QLatin1Char(')'));
  }
}

// Looks for an address in the table named by Tabel, whose id column must be that name followed by
// ID. The street and letter are compared in lower case. The first row found is the answer, with
// both its own id and its subject; without a row the match keeps its starting values.
TmodDataParent::TAdresMatch TmodDataParent::FindSubjectByAdres(const QString& Straat, const QString& Nummer,
                                                               const QString& Letter, const QString& Tabel) {
  TAdresMatch match;
  // An address without a letter matches only rows without one, stored as NULL or as an empty text.
  // Leaving the condition out would let number 12 also find 12a.
  const QString letterCondition =
      Letter.isEmpty() ? QStringLiteral("and (straatletter is NULL or straatletter = '')")
                       : Fmt(QStringLiteral("and lower(straatletter) = '%s'"), Esc(Letter.toLower()));
  TDataSetPtr q = Db().OpenQuery(
      Fmt(QStringLiteral("select %sid, subjectnr from %s where lower(straatnaam)='%s' and straatnummer=%d %s"), Tabel, Tabel,
          Esc(Straat.toLower()), StrToIntOrMinusOne(Nummer), letterCondition));
  if (!q->Eof()) {
    match.SubjectID = FieldIntDef(*q, QStringLiteral("SUBJECTNR"), -1);
    match.ID = FieldIntDef(*q, Tabel + QStringLiteral("ID"), -1);
  }
  return match;
}

int TmodDataParent::GetBedrijfOrSubpersoonByAdres(const QString& StraatNaam, const QString& StraatNummer,
                                                  const QString& StraatLetter, const QString& SubjectType,
                                                  int& ASubjectID, bool TryHyphen) {
  LogDebug(Fmt(QStringLiteral("TmodDataParent.GetBedrijfOrSubpersoonByAdres(StraatNaam: %s; StraatNummer: %s; "
                              "StraatLetter: %s; SubjectType: %s; out ASubjectID: %d; TryHyphen: %s)"),
               StraatNaam, StraatNummer, StraatLetter, SubjectType, ASubjectID, TF(TryHyphen)));
  const QString straat = StraatNaam.trimmed();
  const QString nummer = StraatNummer.trimmed();
  QString letter = StraatLetter.trimmed();
  // Brings the letter to a form without a hyphen, so that "-a" and "- a" both become "a" and the
  // tries below start from the same text.
  if (TryHyphen && letter.startsWith(QLatin1Char('-'))) letter = letter.mid(1).trimmed();
  TAdresMatch match = FindSubjectByAdres(straat, nummer, letter, SubjectType);
  // With TryHyphen up to three notations are tried, in order: "a", "-a" and "- a". The search
  // stops at the first that gives a row. An empty letter gets one try, since a lone hyphen would
  // mean nothing.
  if (match.ID == -1 && !letter.isEmpty() && TryHyphen) {
    match = FindSubjectByAdres(straat, nummer, QStringLiteral("-") + letter, SubjectType);
    if (match.ID == -1) match = FindSubjectByAdres(straat, nummer, QStringLiteral("- ") + letter, SubjectType);
  }
  // Set from the last try, so subject and id belong to the same row.
  ASubjectID = match.SubjectID;
  LogDebug(Fmt(QStringLiteral("TmodDataParent.GetBedrijfOrSubpersoonByAdres(StraatNaam: %s; StraatNummer: %s; "
                              "StraatLetter: %s; SubjectType: %s; out ASubjectID: %d; TryHyphen: %s): %d"),
               StraatNaam, StraatNummer, StraatLetter, SubjectType, ASubjectID, TF(TryHyphen), match.ID));
  return match.ID;
}

int TmodDataParent::GetBedrijfOrSubpersoonByPostcode(const QString& Postcode, int StraatNummer,
                                                     const QString& StraatLetter, const QString& SubjectType,
                                                     int& ASubjectID) {
  LogDebug(Fmt(QStringLiteral("TmodDataParent.GetBedrijfOrSubpersoonByPostcode(Postcode: %s; StraatNummer: %d; "
                              "StraatLetter: %s; SubjectType: %s; out ASubjectID)"),
               Postcode, StraatNummer, StraatLetter, SubjectType));
  int result = -1;
  ASubjectID = -1;
  // Without a postcode or a positive number the search would be meaningless, so no query is made
  // and both results stay -1.
  if (!Postcode.isEmpty() && StraatNummer > 0) {
    const QString letterCondition =
        StraatLetter.isEmpty() ? QStringLiteral("and (straatletter is null or straatletter = '')")
                               : Fmt(QStringLiteral("and lower(straatletter) = '%s'"), Esc(StraatLetter.toLower()));
    TDataSetPtr q = Db().OpenQuery(
        Fmt(QStringLiteral("select %sid, subjectnr from %s where lower(postcode)='%s' and straatnummer=%d %s"), SubjectType,
            SubjectType, Esc(Postcode.toLower()), StraatNummer, letterCondition));
    // Stricter than the search by street: several rows count as no answer, because a postcode and
    // number that fit more than one row do not tell which is meant. The number found is logged.
    if (q->RecordCount() == 1) {
      ASubjectID = FieldIntDef(*q, QStringLiteral("subjectnr"), -1);
      result = FieldIntDef(*q, SubjectType + QStringLiteral("id"), -1);
    } else {
      LogDebug(Fmt(QStringLiteral("Found %d records."), q->RecordCount()));
    }
  }
  LogDebug(Fmt(QStringLiteral("TmodDataParent.GetBedrijfOrSubpersoonByPostcode(Postcode: %s; StraatNummer: %d; "
                              "StraatLetter: %s; SubjectType: %s; out ASubjectID: %d): %d"),
               Postcode, StraatNummer, StraatLetter, SubjectType, ASubjectID, result));
  return result;
}

void TmodDataParent::GetGeodataBedrijf(int BedrijfID, int& X, int& Y) {
  X = 0;
  Y = 0;
  QString straatnaam;
  QString postcode;
  int nummer = 0;
  {
    TDataSetPtr q = Db().OpenQuery(
        QStringLiteral("select straatnaam, straatnummer, postcodecijfer, postcodeletter, postcode from bedrijf ") +
        Fmt(QStringLiteral("where bedrijfid = %d"), BedrijfID));
    straatnaam = FindFieldText(*q, QStringLiteral("straatnaam"));
    nummer = FindFieldInt(*q, QStringLiteral("straatnummer"));
    postcode = FindFieldText(*q, QStringLiteral("postcode"));
    const QString cijfer = FindFieldText(*q, QStringLiteral("postcodecijfer"));
    const QString letter = FindFieldText(*q, QStringLiteral("postcodeletter"));
    // The separate digits and letters are used only when the full postcode is empty and both are
    // there: "3011" and "AB" give "3011AB". One of the two alone would not be a complete postcode.
    if (postcode.isEmpty() && !cijfer.isEmpty() && !letter.isEmpty()) postcode = cijfer.trimmed() + letter.trimmed();
  }
  // The postcode goes before the street name. Both are compared in capitals and without a join
  // between them, so a company with a postcode is not searched by its street even when the
  // postcode is not found.
  QString condition = !postcode.isEmpty()
                          ? Fmt(QStringLiteral("POST_CD = '%s'"), Esc(postcode.toUpper()))
                          : Fmt(QStringLiteral("STR_NAAM_ZOEK = '%s'"), Esc(straatnaam.toUpper()));
  // The number narrows the search when it is known. Without it the coordinates are those of the
  // first address with that postcode or street.
  if (nummer > 0) condition = Fmt(QStringLiteral("%s AND HSNR = %d"), condition, nummer);
  TDataSetPtr q =
      Db().OpenQuery(QStringLiteral("select coord_x, coord_y from brs_v_adres_object_corsa where ") + condition);
  X = FindFieldInt(*q, QStringLiteral("coord_x"));
  Y = FindFieldInt(*q, QStringLiteral("coord_y"));
}

void TmodDataParent::GetGeodataSubject(int SubjectID, int& X, int& Y) {
  X = 0;
  Y = 0;
  // A subject without a company has no address in the company table, so it is refused with a
  // pointer to the method meant for it. The coordinates are already 0 by then.
  const int bedrijf = ParentInstance().GetBedrijfIDFromSubjectID(SubjectID);
  if (bedrijf <= 0)
    throw Exception(QStringLiteral("GetGeodataSubject krijgt subpersoon binnen, gebruik GetGeodataEvenement."));
  GetGeodataBedrijf(bedrijf, X, Y);
}

// ---------------------------------------------------------------------------
// Persons, roles and the merge of duplicates

void TmodDataParent::AddRolPersoon(int RolNr, int PersoonID, int ProduktTypeNR, int SubjectID, TDateTime StartDd) {
  Db().ExecuteSQLStatement(Fmt(QStringLiteral("insert into rolpersoon (persoonnr, rolnr, produkttypenr, subjectnr, startdd) "
                                              "values (%d, %d, %d, %d, %s)"),
                               PersoonID, RolNr, ProduktTypeNR, SubjectID, SqlDateTimeOrNull(kDialect, StartDd)));
}

// The product type is not an argument: it is the current one of the shared instance. The same
// person, subject and role can therefore give another answer after the user has switched the
// product type.
bool TmodDataParent::HeeftPersoonRol(int PersoonID, int SubjectID, int RolNR) {
  return Db().CountRecord(Fmt(QStringLiteral("SELECT COUNT(ROLNR) FROM ROLPERSOON WHERE PERSOONNR = %d AND PRODUKTTYPENR = %d "
                                             "AND SUBJECTNR = %d AND ROLNR = %d"),
                              PersoonID, ParentInstance().CurrentProduktTypeID(), SubjectID, RolNR),
                          ltDebug) > 0;
}

// Adds to AList without emptying it. A person can have several roles at one subject, so distinct
// keeps him to one line. The ids are read into a list first because each name takes a query of its
// own.
void TmodDataParent::GetBetrokkenen(int SubjectID, TStringObjectList& AList) {
  TIntegerList persons;
  Db().GetIntegerList(Fmt(QStringLiteral("select distinct persoonnr from rolpersoon where subjectnr = %d"), SubjectID),
                      persons, false, false, 0);
  for (const int persoon : persons) AList.Add(GetPersoonNaam(persoon, QString(), false), persoon);
}

// Removes all roles of a person at one subject, for each product type. The person's own row stays,
// so roles at other subjects are not affected.
void TmodDataParent::HidePersoon(int PersoonID, int SubjectID, bool SaveToHistory) {
  if (SaveToHistory) {
    // Uses the shared history module when there is one and otherwise the local one, which lives
    // just for this block. The save comes before the delete because the roles are gone afterwards.
    TmodHistory own;
    (modHistory ? *modHistory : own).SaveToHistoryPersoon(SubjectID, -1, PersoonID);
  }
  Db().ExecuteSQLStatement(
      Fmt(QStringLiteral("DELETE FROM ROLPERSOON WHERE PERSOONNR = %d AND SUBJECTNR = %d"), PersoonID, SubjectID));
}

// The persons are read into a list first, since each step deletes from the table that the list was
// read from.
void TmodDataParent::HidePersonen(int SubjectID) {
  TIntegerList persons;
  Db().GetIntegerList(Fmt(QStringLiteral("select distinct(persoonnr) from rolpersoon where subjectnr = %d"), SubjectID),
                      persons, false, false, 0);
  for (const int persoon : persons) HidePersoon(persoon, SubjectID, true);
}

QString TmodDataParent::GetPersoonNaam(int PersoonID, const QString& Default, bool InclusiefGeboorteInfo) {
  TDataSetPtr q = Db().OpenQuery(Fmt(QStringLiteral("Select * from Persoon where persoonid = %d"), PersoonID));
  if (q->Eof()) return Default;
  return PersoonNaam(*q, InclusiefGeboorteInfo);
}

// Works on the current row of a dataset that the caller has opened, so a list of names needs no
// query for each person. The dataset has to contain the name columns and the one for a legal
// person, and also date and place when the birth details are wanted.
QString TmodDataParent::PersoonNaam(const TDataSet& Persoon, bool InclusiefGeboorteInfo) {
  const QString achternaam = FieldText(Persoon, QStringLiteral("ACHTERNAAM"));
  const QString tussenvoegsel = FieldText(Persoon, QStringLiteral("TUSSENVOEGSEL"));
  const QString voornaam = FieldText(Persoon, QStringLiteral("VOORNAAM"));
  const QString naam = FieldText(Persoon, QStringLiteral("NAAM"));
  // Without a date the suffix leaves the date out instead of showing 1899.
  // Only asked for: long lists of names go without it.
  auto datum = [&Persoon] {
    const TDateTime geboortedatum = FieldDateTime(Persoon, QStringLiteral("GEBOORTEDATUM"));
    return geboortedatum == 0 ? QString()
                              : QLatin1Char(' ') + FormatDateTime(QStringLiteral("d mmm yyyy"), geboortedatum);
  };
  auto plaats = [&Persoon] { return FieldText(Persoon, QStringLiteral("GEBOORTEPLAATS")); };
  QString result;
  // A legal person is shown by his full name, with the surname column as a substitute when that is
  // empty.
  if (FieldIntDef(Persoon, QStringLiteral("ISRECHTSPERSOON"), 0) == 1) {
    result = naam.isEmpty() ? achternaam : naam;
    if (InclusiefGeboorteInfo) result += Fmt(QStringLiteral(", opgericht%s, gevestigd te %s"), datum(), plaats());
  } else {
    // The prefix stands before the surname and the trim removes the blank when there is none:
    // "van", "X" and "Y" give "van X, Y", and without prefix and first name just "X" remains.
    result = Fmt(QStringLiteral("%s %s"), tussenvoegsel, achternaam).trimmed();
    if (!voornaam.isEmpty()) result = Fmt(QStringLiteral("%s, %s"), result, voornaam);
    if (InclusiefGeboorteInfo) result += Fmt(QStringLiteral(", geboren%s te %s"), datum(), plaats());
  }
  return result;
}

QString TmodDataParent::GetPersoonMap(int GebiedID, int PersoonID) {
  // Spreads the folders of persons over parent folders of at most a thousand. Person 2345 gives
  // 2345 / 1000 + 1 = 3, so "pp3/p2345/"; 999 falls in pp1 and 1000 in pp2. Existing files are
  // found through this formula, so it cannot change without moving them.
  return WithTrailingBackslash(TmodZavIniFile::InstellingByName(QStringLiteral("doelbestanden"), GebiedID)) +
         Fmt(QStringLiteral("pp%d/p%d/"), PersoonID / 1000 + 1, PersoonID);
}

int TmodDataParent::GetPersoonByNaam(const QString& Voornaam, const QString& Achternaam, const QString& Geboorteplaats,
                                     TDateTime Geboortedatum) {
  LogDebug(QStringLiteral("GetPersoonByNaam"));
  const int result = Db().GetInteger(
      Fmt(QStringLiteral("select persoonid from persoon where voornaam = '%s' and achternaam = '%s' and geboortedatum = %s "
                         "and geboorteplaats = '%s' order by persoonid"),
          Esc(Voornaam), Esc(Achternaam), SqlDateTimeOrNull(kDialect, Geboortedatum), Esc(Geboorteplaats)),
      -1);
  LogDebug(Fmt(QStringLiteral("GetPersoonByNaam returns %d"), result));
  return result;
}

QString TmodDataParent::GetBsnByPersoonID(int PersoonID) {
  TDataSetPtr q = Db().OpenQuery(Fmt(QStringLiteral("Select Sofinummer From Persoon Where PersoonID = %d"), PersoonID));
  return q->RecordCount() == 1 ? FieldText(*q, QStringLiteral("Sofinummer")) : QString();
}

QString TmodDataParent::GetBsnBySubPersoonID(int SubPersoonID) {
  TDataSetPtr q =
      Db().OpenQuery(Fmt(QStringLiteral("Select BSNummer From SubPersoon Where SubPersoonID = %d"), SubPersoonID));
  return q->RecordCount() == 1 ? FieldText(*q, QStringLiteral("BSNummer")) : QString();
}

// Finds the rows with a citizen number in either notation, with or without the leading zero, as
// both can be stored. Tabel gives the table as well as its id column.
void TmodDataParent::GetIdsFromBSN(const QString& BSNummer, const QString& Tabel, TIntegerList& AList) {
  AList.Clear();
  const QString bsn = Esc(BSNummer);
  QString values;
  // Eight characters are also tried with a zero in front, and nine that start with a zero also
  // without it: 012345678 looks for 12345678 and 012345678. A number of any other form is searched
  // exactly as it was given.
  if (BSNummer.size() == 8)
    values = Fmt(QStringLiteral("'%s', '0%s'"), bsn, bsn);
  else if (BSNummer.size() == 9 && BSNummer.startsWith(QLatin1Char('0')))
    values = Fmt(QStringLiteral("'%s', '%s'"), Esc(BSNummer.mid(1)), bsn);
  else
    values = Fmt(QStringLiteral("'%s'"), bsn);
  const QString idColumn = Tabel + QStringLiteral("Id");
  // The two tables keep the number in columns with different names. The comparison is exact, so
  // the table must be passed as "Persoon" to get the first form.
  const QString sql = Tabel == QStringLiteral("Persoon")
                          ? Fmt(QStringLiteral("Select %s From %s Where SofiNummer in (%s)"), idColumn, Tabel, values)
                          : Fmt(QStringLiteral("Select %s From %s Where BSNummer   in (%s)"), idColumn, Tabel, values);
  TDataSetPtr q = Db().OpenQuery(sql);
  LogDebug(QStringLiteral("Recordcount: ") + QString::number(q->RecordCount()));
  for (; !q->Eof(); q->Next()) AList.Add(FieldIntDef(*q, idColumn, -1));
}

int TmodDataParent::GetIdFromBSN(const QString& BSNummer, const QString& Tabel) {
  LogDebug(Fmt(QStringLiteral("GetIdFromBSN('%s', '%s')"), BSNummer, Tabel));
  TIntegerList ids;
  GetIdsFromBSN(BSNummer, Tabel, ids);
  // One result carries three messages: the id when there is one row, -1 when there is none, and
  // the negated number of rows when there are several, so -2 means two rows. A caller that tests
  // just for -1 would miss the last case.
  const int result = ids.Count() == 1 ? ids[0] : ids.Count() == 0 ? -1 : -ids.Count();
  LogDebug(QStringLiteral("Result: ") + QString::number(result));
  LogDebug(Fmt(QStringLiteral("GetIdFromBSN('%s', '%s') returns %d"), BSNummer, Tabel, result));
  return result;
}

// Searches the number exactly as given, without the second notation that GetIdsFromBSN tries, and
// takes the first row. Both results are -1 when there is none.
int TmodDataParent::GetSubjectIDByBsn(const QString& BSNummer, int& SubPersoonID) {
  int result = -1;
  SubPersoonID = -1;
  {
    TDataSetPtr q = Db().OpenQuery(
        Fmt(QStringLiteral("select SubPersoonID, subjectnr from subpersoon where bsnummer = '%s'"), Esc(BSNummer)));
    if (!q->Eof()) {
      result = FieldIntDef(*q, QStringLiteral("subjectnr"), -1);
      SubPersoonID = FieldIntDef(*q, QStringLiteral("SubPersoonID"), -1);
    }
  }
  LogDebug(Fmt(QStringLiteral("Result GetSubjectIDByBsn(BSNummer: %s; out SubPersoonID: %d): %d"), BSNummer, SubPersoonID,
               result));
  return result;
}

int TmodDataParent::GetSubpersoonIDByBsn(const QString& BSNummer) {
  const int result = Db().GetInteger(
      Fmt(QStringLiteral("select subpersoonid from subpersoon where bsnummer = '%s'"), Esc(BSNummer)), -1);
  LogDebug(Fmt(QStringLiteral("Result GetSubpersoonIDByBsn(%s): %d"), BSNummer, result));
  return result;
}

int TmodDataParent::GetSubPersoonIDFromSubjectID(int SubjectID) {
  const int result = Db().GetInteger(
      QStringLiteral("select subpersoonid from subpersoon where subjectnr = ") + QString::number(SubjectID), -1);
  LogDebug(Fmt(QStringLiteral("Result GetSubPersoonIDFromSubjectID(%d): %d"), SubjectID, result));
  return result;
}

int TmodDataParent::GetSubjectIDFromSubPersoonID(int SubPersoonID) {
  return Db().GetInteger(
      QStringLiteral("select subjectnr from subpersoon where subpersoonid = ") + QString::number(SubPersoonID), -1);
}

// Returns the open dataset itself, with the name, street and id of the subject, so the caller does
// the reading and holds the query as long as it keeps the pointer.
TDataSetPtr TmodDataParent::GetSubjectBijSubPersoon(int SubPersoonID) {
  return Db().OpenQuery(
      Fmt(QStringLiteral("SELECT DISTINCT Subject.Naam as Subjectnaam, Subject.Straat, Subject.Subjectid ") +
              QStringLiteral("FROM  SubPersoon, Subject ") + QStringLiteral("WHERE SubPersoon.SubPersoonId = %d ") +
              QStringLiteral("AND   SubPersoon.Subjectnr = Subject.Subjectid"),
          SubPersoonID));
}

// The link runs through the processes, so a subject where the person has a role but which has no
// process is not in the result. Distinct folds the repeats that several roles or processes would
// give.
TDataSetPtr TmodDataParent::GetSubjectenBijPersoon(int PersoonID) {
  return Db().OpenQuery(
      Fmt(QStringLiteral("SELECT DISTINCT Subject.Naam as Subjectnaam, Subject.Straat, Subject.Subjectid ") +
              QStringLiteral("FROM  Gebruiker, Rolpersoon, Proces, Subject ") +
              QStringLiteral("WHERE Rolpersoon.Persoonnr = %d ") +
              QStringLiteral("AND   Rolpersoon.Subjectnr = Proces.Subjectnr ") +
              QStringLiteral("AND   Subject.Subjectid = Rolpersoon.Subjectnr"),
          PersoonID));
}

QString TmodDataParent::GetSubpersoonsoort(int SubpersoonsoortID) {
  return Db().GetText(
      Fmt(QStringLiteral("select beschrijving from subpersoonsoort where subpersoonsoortid = %d"), SubpersoonsoortID));
}

QString TmodDataParent::GetSubpersoonsoortFromSubp(int SubpersoonID) {
  return Db().GetText(Fmt(QStringLiteral("select beschrijving from subpersoonsoort where subpersoonsoortid in (select "
                                         "subpersoonsoortnr from subpersoon where subpersoonid = %d)"),
                          SubpersoonID));
}

int TmodDataParent::GetSubpersoonsoortID(const QString& Subpersoonsoort) {
  return Db().GetInteger(
      Fmt(QStringLiteral("select subpersoonsoortid from subpersoonsoort where lower(beschrijving) = lower('%s')"),
          Esc(Subpersoonsoort)),
      -1);
}

void TmodDataParent::GetSubpersoonsoortList(TStringObjectList& AList, bool AddEmptyFirst) {
  AList.Clear();
  if (AddEmptyFirst) AList.Add(QString(), -1);
  TDataSetPtr q =
      Db().OpenQuery(QStringLiteral("select subpersoonsoortid, beschrijving from subpersoonsoort order by beschrijving"));
  for (; !q->Eof(); q->Next())
    AList.Add(FieldText(*q, QStringLiteral("beschrijving")), FieldIntDef(*q, QStringLiteral("subpersoonsoortid"), 0));
}

bool TmodDataParent::PersoonHeeftBibobIndicatie(int PersoonID) {
  LogDebug(Fmt(QStringLiteral("TmodDataParent.PersoonHeeftBibobIndicatie(const PersoonID: %d)"), PersoonID));
  const bool result =
      Db().CountRecord(
          Fmt(QStringLiteral("select count(bibobpersid) from bibobpers where persoonnr=%d and bibobindicatie > 0"), PersoonID),
          ltDebug) > 0;
  LogDebug(Fmt(QStringLiteral("TmodDataParent.PersoonHeeftBibobIndicatie(const PersoonID: %d): %s"), PersoonID, TF(result)));
  return result;
}

// The address numbers are read completely before the first is looked up, because each look-up
// opens another query. An address that is not found still gets a line, with the text that
// GetAdresFromBrsOstv gives for it.
void TmodDataParent::GetAangetroffenOpAdressen(int SubpersoonID, TStringObjectList& List) {
  LogDebug(Fmt(QStringLiteral("TmodDataParent.GetAangetroffenOpAdressen(SubpersoonID: %d)"), SubpersoonID));
  List.Clear();
  QList<int> adressen;
  {
    TDataSetPtr q =
        Db().OpenQuery(Fmt(QStringLiteral("select adresnr from subpersoonopadres where subpersoonnr = %d"), SubpersoonID));
    for (; !q->Eof(); q->Next()) adressen.append(FieldIntDef(*q, QStringLiteral("adresnr"), 0));
  }
  for (const int adres : adressen) List.Add(GetAdresFromBrsOstv(adres), adres);
}

QString TmodDataParent::GetAdresFromBrsOstv(int AdresID) {
  LogDebug(Fmt(QStringLiteral("TmodDataParent.GetAdresFromBrsOstv(AdresID: %d)"), AdresID));
  QString result;
  {
    TDataSetPtr q = Db().OpenQuery(
        QStringLiteral("select str_naam_offi, hsnr, hsnr_aand, hslt, hsnr_toev, post_cd, woonplaats ") +
        Fmt(QStringLiteral("from brs_v_adres_object_corsa where adrs_id = %d"), AdresID));
    if (q->Eof()) {
      result = QStringLiteral("adres niet gevonden");
    } else {
      const auto field = [&q](const char* name) { return FieldText(*q, QString::fromLatin1(name)); };
      const QString blank(QLatin1Char(' '));
      QString postcode = field("post_cd");
      // Puts a blank after the fourth character: "3011AB" becomes "3011 AB". For an empty postcode
      // the trim leaves nothing.
      postcode = (postcode.left(4) + blank + postcode.mid(4)).trimmed();
      // The parts of the house number are added one by one and trimmed after each, so a missing
      // part leaves no double blank: number 12 without an indication and with letter a gives "12
      // a".
      QString huis = (field("hsnr") + blank + field("hsnr_aand")).trimmed();
      huis = (huis + blank + field("hslt")).trimmed();
      huis = (huis + blank + field("hsnr_toev")).trimmed();
      result = (field("str_naam_offi") + blank + huis).trimmed();
      result = (result + QStringLiteral(", ") + postcode).trimmed();
      result = (result + blank + field("woonplaats")).trimmed();
    }
  }
  LogDebug(Fmt(QStringLiteral("TmodDataParent.GetAdresFromBrsOstv(AdresID: %d): %s"), AdresID, result));
  return result;
}

QString TmodDataParent::GetVerblijfstitel(int Nummer) {
  // Built at the first call and kept. The numbers are not continuous: 1 to 8, 44 to 90 and 94 to
  // 97 have no text, and asking for one of those throws, as does any number outside the list.
  static const QHash<int, QString> kTitels = {
      {0, QStringLiteral("Onbekend")},
      {9, QStringLiteral("Art. 9 van de Vreemdelingenwet")},
      {10, QStringLiteral("Art. 10 van de Vreemdelingenwet")},
      {11, QStringLiteral("Vergunning art. 9 Vw, zonder beperking, dan wel gerechtigd krachtens art. 10 Vw")},
      {12, QStringLiteral("Vergunning art. 9 Vw, met beperking, die elke vorm arbeid in loondienst toestaat")},
      {13, QStringLiteral("Vergunning art. 9 Vw, met beperking, die arbeid in loondienst niet toestaat")},
      {14, QStringLiteral("Voorwaardelijke vergunning art. 9a Vw")},
      {15, QStringLiteral("Benelux of EG richtl nrs 68/360/EEG, 73/148/EEG 75/34/EEG, verord nr 1251/70/EEG")},
      {16, QStringLiteral("EG-richtlijnen nrs. 90/364/EEG, 90/365/EEG en 90/366/EEG")},
      {17, QStringLiteral("Verzoek tot toelating als vluchteling, uitzetting blijft achterwege")},
      {18, QStringLiteral("Gemeld bij VD, geen verzoek toelating als vluchteling, geen uitzetting")},
      {19, QStringLiteral("Vergunning art. 9 Vw, met andere beperking dan hierboven")},
      {20, QStringLiteral("Ander verdrag dan hierboven")},
      {21, QStringLiteral("Vw 2000 art. 8, onder a, vergunning regulier bepaalde tijd, arbeid vrij")},
      {22, QStringLiteral("Vw 2000 art. 8, onder a, vergunning regulier bepaalde tijd, arbeid mits TWV")},
      {23, QStringLiteral("Vw 2000 art. 8, onder a, vergunning regulier bepaalde tijd, arbeid specifiek")},
      {24, QStringLiteral("Vw 2000 art. 8, onder a, vergunning regulier bepaalde tijd, geen arbeid")},
      {25, QStringLiteral("Vw 2000 art. 8, onder b, vergunning regulier onbepaalde tijd, arbeid vrij")},
      {26, QStringLiteral("Vw 2000 art. 8, onder c, vergunning asiel bepaalde tijd, arbeid vrij")},
      {27, QStringLiteral("Vw 2000 art. 8, onder d, vergunning asiel onbepaalde tijd, arbeid vrij")},
      {28, QStringLiteral("Vw 2000 art. 8, onder e, gemeenschapsonderdaan econ. actief, arbeid vrij")},
      {29, QStringLiteral("Vw 2000 art. 8, onder e, gemeenschapsonderdaan econ. niet-actief, arbeid vrij")},
      {30, QStringLiteral("Vw 2000 art. 8, onder e, toetsing aan het gemeenschapsrecht, arbeid vrij")},
      {31, QStringLiteral("Vw 2000 art. 8, onder f en h, in procedure voor vergunning art. 14 Vw 2000")},
      {32, QStringLiteral("Vw 2000 art. 8, onder f en h, in procedure voor vergunning art. 28 Vw 2000")},
      {33, QStringLiteral("Vw 2000 art. 8, onder g en h, in procedure voortgezet verblijf, tijdige aanvr.")},
      {34, QStringLiteral("Vw 2000 art. 8, onder g en h, in procedure voortgezet verblijf, ontijdige aanvr.")},
      {35, QStringLiteral("Vw 2000 art. 8, onder l, Associatiebesluit 1/80 EEG/Turkije, arbeid specifiek")},
      {36, QStringLiteral("Vw 2000 art. 8, onder e, gemeenschapsonderdaan econ. actief, arbeid specifiek")},
      {37, QStringLiteral("Vw 2000 art. 8, onder e, gemeenschapsonderdaan econ. niet-actief, arbeid spec.")},
      {38, QStringLiteral("Vw 2000 art. 8, onder e, toetsing aan het gemeenschapsrecht, arbeid specifiek")},
      {39, QStringLiteral("Vw 2000 art. 8, onder m, in afwachting indiening asielaanvraag, geen arbeid")},
      {40, QStringLiteral("Vw 2000 art. 8, onder e, gemeenschapsonderdaan duurzaam verblijf, arbeid vrij")},
      {41, QStringLiteral("Rechtmatig verblijf Vw 2000 art. 8, onder e, is beëindigd")},
      {42, QStringLiteral("Rechtmatig verblijf op grond van voorlopige maatregel EHRM, geen arbeid")},
      {43, QStringLiteral("Rechtmatig verblijf op aanwijzing Minister van Justitie, geen arbeid")},
      {91, QStringLiteral("Vw 2000 art. 115, lid 4, vergunning onbepaalde tijd, arbeid vrij")},
      {92, QStringLiteral("Vw 2000 art. 115, lid 6, vergunning asiel bepaalde tijd, arbeid vrij")},
      {93, QStringLiteral("Vw 2000 art. 115, lid 2, verg. regulier bepaalde tijd, arbeid nader te bepalen")},
      {98, QStringLiteral("geen verblijfstitel (meer)")},
  };
  const auto found = kTitels.constFind(Nummer);
  if (found == kTitels.constEnd())
    throw Exception(
        Fmt(QStringLiteral("TmodStUFbgKoppeling.GetVerblijfstitel: %d is geen geldig verblijfstitelnummer"), Nummer));
  return found.value();
}

// Moves what refers to the double person over to the main one and then deletes the double. The
// statements run in the caller's transaction and are not committed here.
void TmodDataParent::VeegDubbelPersoon(int HoofdPersoonID, int DubbelPersoonID) {
  // Merging a person into itself would delete it.
  if (HoofdPersoonID == DubbelPersoonID) return;
  const int hoofd = HoofdPersoonID;
  const int dubbel = DubbelPersoonID;
  // The rows in these two tables are dropped with the double, while the tables below keep their
  // rows and get the main person's number. The main person's own rows in both are left alone.
  Db().ExecuteSQLStatement(Fmt(QStringLiteral("delete from kind where persoonnr = %d"), dubbel));
  Db().ExecuteSQLStatement(Fmt(QStringLiteral("delete from shv_persoon where persoonnr = %d"), dubbel));
  Db().ExecuteSQLStatement(Fmt(QStringLiteral("update documentp set persoonnr = %d where persoonnr = %d"), hoofd, dubbel));
  Db().ExecuteSQLStatement(Fmt(QStringLiteral("update rolpersoon set persoonnr = %d where persoonnr = %d"), hoofd, dubbel));
  Db().ExecuteSQLStatement(
      Fmt(QStringLiteral("update ges_rolpersoon set persoonnr = %d where persoonnr = %d"), hoofd, dubbel));
  // Nothing may keep pointing at the deleted row: the Bibob indications and
  // the authorisations and legal-person links of other persons move too.
  Db().ExecuteSQLStatement(Fmt(QStringLiteral("update bibobpers set persoonnr = %d where persoonnr = %d"), hoofd, dubbel));
  Db().ExecuteSQLStatement(Fmt(QStringLiteral("update persoon set volmachtnr = %d where volmachtnr = %d"), hoofd, dubbel));
  Db().ExecuteSQLStatement(
      Fmt(QStringLiteral("update persoon set rechtspersoonnr = %d where rechtspersoonnr = %d"), hoofd, dubbel));
  // Has to be last: until here other rows could still name this person.
  Db().ExecuteSQLStatement(Fmt(QStringLiteral("delete from persoon where persoonid = %d"), dubbel));
}

// ---------------------------------------------------------------------------
// Areas, districts and departments

void TmodDataParent::GetGebieden(TStringObjectList& AList, bool MetLegeRegel) {
  AList.Clear();
  if (MetLegeRegel) AList.Add(QString(), 0);
  TDataSetPtr q = Db().OpenQuery(QStringLiteral("SELECT GEBIEDID, BESCHRIJVING FROM GEBIED ORDER BY GEBIEDID"));
  for (; !q->Eof(); q->Next())
    AList.Add(FieldText(*q, QStringLiteral("BESCHRIJVING")), FieldIntDef(*q, QStringLiteral("GEBIEDID"), 0));
}

void TmodDataParent::GetGebieden(TIntegerList& AList) { TmodZavIniFile::GetGebieden(AList); }

int TmodDataParent::GetGebiedID(const QString& Naam) {
  return Db().GetInteger(
      Fmt(QStringLiteral("select gebiedid from gebied where lower(beschrijving) = '%s'"), Esc(Naam.toLower())), 1);
}

int TmodDataParent::GetGebiedID(int SubjectID) {
  // Goes through the area table, so an area number in the subject that has no area row does not
  // count. That case, an empty number and an unknown subject all give area 1.
  return Db().GetInteger(
      Fmt(QStringLiteral("select gebiedid from gebied where gebiedid in (select gebiednr from subject where subjectid = %d)"),
          SubjectID),
      1);
}

QString TmodDataParent::GetGebiedsNaam(int GebiedID) {
  return Db().GetText(Fmt(QStringLiteral("select beschrijving from gebied where gebiedid = %d"), GebiedID));
}

QString TmodDataParent::GetGebiedsNaamFromSubject(int SubjectID) { return GetGebiedsNaam(GetGebiedID(SubjectID)); }

void TmodDataParent::GetStadsdelen(TStringObjectList& AList, bool MetLegeRegel) {
  AList.Clear();
  if (MetLegeRegel) AList.Add(QString(), 0);
  TDataSetPtr q = Db().OpenTable(QStringLiteral("STADSDEEL"));
  for (; !q->Eof(); q->Next())
    AList.Add(FieldText(*q, QStringLiteral("NAAM")), FieldIntDef(*q, QStringLiteral("STADSDEELID"), 0));
}

// Counts rows from 1, which is the index in a list that has an empty line at 0, such as
// GetStadsdelen makes with MetLegeRegel, as long as both read the rows in the same order. When a
// code occurs twice the last position is returned, and -1 when it does not occur.
int TmodDataParent::GetItemIndexOfWijk(const QString& Code) {
  int result = -1;
  TDataSetPtr q = Db().OpenQuery(QStringLiteral("SELECT * FROM STADSDEEL"));
  for (int position = 1; !q->Eof(); q->Next(), ++position)
    if (FieldText(*q, QStringLiteral("CODE")) == Code) result = position;
  return result;
}

// Can also be called to refresh the names after a change to the table; the list is emptied first,
// so old names do not stay in front of the new ones.
void TmodDataParent::UpdateStadsdeelCacheList() {
  FStadsdeelCache.clear();
  TDataSetPtr q = Db().OpenQuery(QStringLiteral("SELECT * FROM STADSDEEL"));
  for (; !q->Eof(); q->Next())
    FStadsdeelCache.append(Fmt(QStringLiteral("%d=%s"), FieldIntDef(*q, QStringLiteral("STADSDEELID"), 0),
                               FieldText(*q, QStringLiteral("NAAM"))));
}

// Fills the list when it is empty and then answers from memory. The overload that takes a code
// queries the table instead, since the list holds ids and names only.
QString TmodDataParent::GetStadsdeel(int StadsDeelID) {
  if (FStadsdeelCache.isEmpty()) UpdateStadsdeelCacheList();
  return CacheValue(FStadsdeelCache, StadsDeelID);
}

QString TmodDataParent::GetStadsdeel(const QString& StadsDeelCode) {
  return Db().GetText(Fmt(QStringLiteral("SELECT NAAM FROM STADSDEEL WHERE CODE = '%s'"), Esc(StadsDeelCode)));
}

QString TmodDataParent::GetStadsdeelCode(int StadsDeelID) {
  return Db().GetText(QStringLiteral("SELECT CODE FROM STADSDEEL WHERE STADSDEELID = ") + QString::number(StadsDeelID));
}

int TmodDataParent::GetStadsdeelID(const QString& Stadsdeel) {
  return Db().GetInteger(
      Fmt(QStringLiteral("select stadsdeelid from stadsdeel where lower(naam) = '%s'"), Esc(Stadsdeel.toLower())), -1);
}

int TmodDataParent::GetStadsdeelIDFromCode(const QString& StadsdeelCode) {
  return Db().GetInteger(Fmt(QStringLiteral("select stadsdeelid from stadsdeel where code = '%s'"), Esc(StadsdeelCode)),
                         -1);
}

// The fallback is 0 here, while the searches by name and by code give -1.
int TmodDataParent::GetStadsdeelIDFromSubject(int SubjectID) {
  return Db().GetInteger(Fmt(QStringLiteral("select stadsdeelnr from subject where subjectid = %d"), SubjectID), 0);
}

QString TmodDataParent::GetStadsdeelFromSubject(int SubjectID) {
  return Db().GetText(Fmt(QStringLiteral("select naam from stadsdeel where stadsdeelid in (select stadsdeelnr from subject "
                                         "where subjectid = %d)"),
                          SubjectID));
}

QString TmodDataParent::GetStadsdeelCodeFromSubject(int SubjectID) {
  return Db().GetText(Fmt(QStringLiteral("select code from stadsdeel where stadsdeelid in (select stadsdeelnr from subject "
                                         "where subjectid = %d)"),
                          SubjectID));
}

QString TmodDataParent::GetAfdelingNaam(int InstantieID) {
  return Db().GetText(QStringLiteral("SELECT REGIO FROM INSTANTIE WHERE INSTANTIEID = ") + QString::number(InstantieID));
}

QString TmodDataParent::GetPolitieTeamNaam(int BedrijfID) {
  return Db().GetText(Fmt(QStringLiteral("SELECT REGIO FROM INSTANTIE WHERE INSTANTIEID IN (SELECT INSTANTIENR FROM "
                                         "BEDRIJF_INST WHERE BEDRIJFNR=%d AND TYPEINST=1)"),
                          BedrijfID));
}

// Walks down the tree of instellingen from HoofdID. Suppose group 1 holds item 2 and group 3, and
// group 3 holds item 4: normally the result is 2 and 4, and with HoofdOnly it is 1 and 3. The
// links have to form a tree, because the walk ends only where a group has no further groups.
void TmodDataParent::GetSubinstellingen(int HoofdID, TIntegerList& AList, bool ClearList, bool HoofdOnly) {
  if (ClearList) AList.Clear();
  if (HoofdOnly) AList.Add(HoofdID);
  struct TChild {
    int ID;
    bool IsGroup;
  };
  QList<TChild> children;
  {
    TDataSetPtr q =
        Db().OpenQuery(Fmt(QStringLiteral("select instellingid, typewaarde from instelling where papaid = %d"), HoofdID));
    for (; !q->Eof(); q->Next())
      children.append({FieldIntDef(*q, QStringLiteral("instellingid"), 0),
                       FieldText(*q, QStringLiteral("typewaarde")) == QStringLiteral("hoofd")});
  }
  // The children are read first, so the recursion never holds more than one
  // of the pool's queries.
  for (const TChild& child : children) {
    // A group is entered and adds itself there when groups are wanted; an item is added here when
    // they are not. ClearList is passed as false, as the deeper call would otherwise throw away
    // what has been gathered so far.
    if (child.IsGroup)
      GetSubinstellingen(child.ID, AList, false, HoofdOnly);
    else if (!HoofdOnly)
      AList.Add(child.ID);
  }
}

// ---------------------------------------------------------------------------
// Notes, remarks, extra information and shadow fields

QString TmodDataParent::GetAantekening(int SubjectID, const QString& Naam) {
  TDataSetPtr q = Db().OpenQuery(Fmt(QStringLiteral("select * from aantekening where subjectnr=%d AND lower(NAAM)='%s'"),
                                     SubjectID, Esc(Naam.toLower())));
  return FindFieldText(*q, QStringLiteral("AANTEKENING"));
}

void TmodDataParent::InsertAantekening(int SubjectID, TDateTime Datum, const QString& Eigenaar, const QString& Naam,
                                       const QString& Aantekening) {
  // The note itself goes in as the blob parameter :aantekening and not as part of the statement,
  // so its length does not matter to the SQL. The owner and name are placed in the text and are
  // therefore escaped.
  Db().UpdateBlob(Fmt(QStringLiteral("insert into aantekening (aantekeningid, subjectnr, datum, eigenaar, naam, aantekening) "
                                     "values (%s, %d, %s, '%s', '%s', :aantekening)"),
                      SqlNextIdExpr(QStringLiteral("GEN_AANTEKENINGID"), 1, kDialect), SubjectID,
                      SqlDateTimeLiteral(kDialect, Datum), Esc(Eigenaar), Esc(Naam)),
                  QStringLiteral("aantekening"), Aantekening);
}

// Replaces the text of an existing note. When the subject has no note of that name nothing
// happens, so a caller that wants one created has to use InsertAantekening, as SaveBijzonderheden
// does.
void TmodDataParent::UpdateAantekening(int SubjectID, const QString& Naam, const QString& Aantekening) {
  int id = -1;
  QString eigenaar;
  {
    TDataSetPtr q = Db().OpenQuery(
        Fmt(QStringLiteral("SELECT AANTEKENINGID, EIGENAAR FROM AANTEKENING WHERE LOWER(NAAM)='%s' and SUBJECTNR=%d"),
            Esc(Naam.toLower()), SubjectID));
    if (q->Eof()) return;
    id = FieldIntDef(*q, QStringLiteral("AANTEKENINGID"), -1);
    eigenaar = FieldText(*q, QStringLiteral("EIGENAAR"));
  }
  // The note is deleted and inserted again under the same id. The owner is read beforehand for
  // that reason and stays the same, while the date becomes the present moment.
  Db().ExecuteSQLStatement(Fmt(QStringLiteral("DELETE FROM AANTEKENING WHERE AANTEKENINGID = %d"), id));
  const QString insert =
      Fmt(QStringLiteral("insert into aantekening (aantekeningid, subjectnr, datum, eigenaar, naam, aantekening) values (%d, "
                         "%d, %s, '%s', '%s', :aantekening)"),
          id, SubjectID, SqlDateTimeLiteral(kDialect, Now()), Esc(eigenaar), Esc(Naam));
  Db().UpdateBlob(insert, QStringLiteral("aantekening"), Aantekening);
  GlobalLog->AddLog(ltStandard, QStringLiteral("Update bijzonderheden in aantekeningtabel : Query : ") + insert);
}

QString TmodDataParent::GetBijzonderheden(int SubjectID) {
  {
    TDataSetPtr q = Db().OpenQuery(
        Fmt(QStringLiteral("select * from aantekening where subjectnr=%d AND lower(NAAM)='%s'"), SubjectID,
            QStringLiteral("bijzonderheden")));
    // A note in the table decides, even when its text is empty. The column in the company row is
    // read only when there is no note at all.
    if (!q->Eof()) return FieldText(*q, QStringLiteral("AANTEKENING"));
  }
  return Db().GetText(Fmt(QStringLiteral("select bijzonderheden from bedrijf where subjectnr = %d"), SubjectID));
}

void TmodDataParent::SaveBijzonderheden(int SubjectID, const QString& Bijzonderheden) {
  const QString text = SqlEscape(Bijzonderheden.trimmed());
  GlobalLog->AddLog(ltStandard, QStringLiteral("Saving bijzonderheden after makeup ('") + text + QStringLiteral("')"));
  try {
    // A failure takes back this note only: what a screen has pending stays.
    RunOwnWork(Db(), [&] {
      const int count = Db().CountRecord(
          Fmt(QStringLiteral("SELECT COUNT(AANTEKENINGID) FROM AANTEKENING WHERE SUBJECTNR=%d AND NAAM='bijzonderheden'"),
              SubjectID),
          ltDebug);
      // Four cases: text without a note inserts, text with a note updates, no text with a note
      // deletes, and no text without a note changes nothing. So emptying the field removes the
      // note instead of keeping an empty one.
      if (!text.isEmpty()) {
        if (count <= 0)
          InsertAantekening(SubjectID, Now(), GetGebruikerNaam(Gebruikernummer()), QStringLiteral("bijzonderheden"), text);
        else
          UpdateAantekening(SubjectID, QStringLiteral("bijzonderheden"), text);
      } else if (count > 0) {
        Db().ExecuteSQLStatement(
            QStringLiteral("DELETE FROM AANTEKENING WHERE NAAM='bijzonderheden' AND SUBJECTNR=") + QString::number(SubjectID));
      }
      Db().CommitRetaining();
    });
  } catch (const std::exception&) {
    // The exception ends here. The user is told, but the caller gets no sign of it and continues
    // as after a successful save.
    MessageDlg(QStringLiteral("De aanpassingen in het bijzonderhedenveld zijn niet opgeslagen, een andere gebruiker heeft "
                              "dit veld aangepast terwijl u dit bedrijf had geopend"),
               mtError, MsgButtons({mbOK}));
  }
}

// Returns the chapter's id, creating the chapter when it is missing and InsertIfNecessary allows
// that; otherwise -1. Names are compared in lower case within one area, and a new one is stored as
// it was written.
int TmodDataParent::GetEIChapterID(const QString& Chapter, int Gebied, bool InsertIfNecessary) {
  const int id = Db().GetInteger(Fmt(QStringLiteral("select * from infochapter where gebiednr = %d and lower(chapter)='%s'"),
                                     Gebied, Esc(Chapter.toLower())),
                                 -1);
  if (id != -1) return id;
  return InsertIfNecessary ? InsertExtraInfoChapter(Chapter, Gebied) : -1;
}

int TmodDataParent::GetEIInfoID(int ChapterID, const QString& InfoName, bool WithText, bool InsertIfNecessary) {
  const int id = Db().GetInteger(Fmt(QStringLiteral("select * from info where infochapternr = %d and lower(name)='%s'"),
                                     ChapterID, Esc(InfoName.toLower())),
                                 -1);
  if (id != -1) return id;
  return InsertIfNecessary ? InsertExtraInfoName(InfoName, ChapterID, WithText) : -1;
}

// Looks up the chapter and then the item in it, both with the same permission to create. Without
// it a missing chapter gives -1, the item is searched under -1, and nothing is added, so no item
// can end up under a chapter that does not exist.
int TmodDataParent::GetEIInfoID(const QString& Chapter, const QString& InfoName, int Gebied, bool WithText,
                                bool InsertIfNecessary) {
  TmodDataParent& parent = ParentInstance();
  const int chapter = parent.GetEIChapterID(Chapter, Gebied, InsertIfNecessary);
  return parent.GetEIInfoID(chapter, InfoName, WithText, InsertIfNecessary);
}

int TmodDataParent::InsertExtraInfoChapter(const QString& ChapterName, int Gebied) {
  // The new sequence number is one more than the highest in use; in an empty table the fallback -1
  // makes the first one 0. The highest is taken over all areas, so the numbers within one area can
  // have gaps.
  const int volgnummer = 1 + Db().GetInteger(QStringLiteral("select max(volgnummer) from infochapter"), -1);
  const int id = Db().GetAnyID(QStringLiteral("GEN_INFOCHAPTERID"));
  Db().ExecuteSQLStatement(
      Fmt(QStringLiteral("INSERT INTO INFOCHAPTER(INFOCHAPTERID, CHAPTER, GEBIEDNR, VOLGNUMMER) VALUES (%d, '%s', %d, %d)"),
          id, Esc(ChapterName), Gebied, volgnummer));
  return id;
}

// Adds an item to a chapter and returns its id. Its sequence number is one above the highest of
// all chapters together, so a new item comes behind the existing ones of its own chapter as well.
int TmodDataParent::InsertExtraInfoName(const QString& InfoName, int ChapterID, bool WithText) {
  const int id = Db().GetAnyID(QStringLiteral("GEN_INFOID"));
  const int volgnummer = 1 + Db().GetInteger(QStringLiteral("select max(volgnummer) from info"), -1);
  Db().ExecuteSQLStatement(
      Fmt(QStringLiteral("insert into info (infoid, infochapternr, name, withtext, volgnummer) values (%d, %d, '%s', %d, %d)"),
          id, ChapterID, Esc(InfoName), WithText ? 1 : 0, volgnummer));
  return id;
}

void TmodDataParent::SetExtraInfo(int SubjectID, int InfoID, const QString& InfoText, bool HasValue) {
  if (!HasValue) {
    Db().ExecuteSQLStatement(
        Fmt(QStringLiteral("delete from subjectinfo where subjectnr = %d and infonr = %d"), SubjectID, InfoID));
    return;
  }
  // The text arrives escaped. Cutting the escaped text could split a doubled
  // apostrophe, so the cut is made on the plain text, which is escaped again.
  QString plain = InfoText;
  plain.replace(QStringLiteral("''"), QStringLiteral("'"));
  const QString text = SqlEscape(plain, 255);
  // Each subject has at most one row for an item through this method: the text is replaced when
  // there is a row and a new row is made otherwise. An empty text is stored too; the row itself
  // shows that the item applies.
  if (Db().CountRecord(Fmt(QStringLiteral("select count(subjectnr) from subjectinfo where subjectnr = %d and infonr = %d"),
                           SubjectID, InfoID),
                       ltDebug) > 0)
    Db().ExecuteSQLStatement(Fmt(QStringLiteral("update subjectinfo set infotext = '%s' where subjectnr=%d and infonr=%d"),
                                 text, SubjectID, InfoID));
  else
    Db().ExecuteSQLStatement(Fmt(QStringLiteral("insert into subjectinfo(subjectnr, infonr, infotext) values(%d, %d, '%s')"),
                                 SubjectID, InfoID, text));
}

void TmodDataParent::SetExtraInfo(int SubjectID, const QString& ChapterName, const QString& InfoName, bool HasValue) {
  // The item is looked up with permission to create, also when HasValue is false, so chapter and
  // item exist afterwards even if the subject's row is only being removed. A new item is marked as
  // one without text.
  const int info = GetEIInfoID(ChapterName, InfoName, GetGebiedID(SubjectID), false, true);
  SetExtraInfo(SubjectID, info, QString(), HasValue);
}

void TmodDataParent::SetExtraInfo(int SubjectID, const QString& ChapterName, const QString& InfoName,
                                  const QString& InfoText) {
  const int info = GetEIInfoID(ChapterName, InfoName, GetGebiedID(SubjectID), true, true);
  // An empty text means that the item no longer applies and removes the row. The text must be
  // escaped already, as the method with the id expects it that way.
  ParentInstance().SetExtraInfo(SubjectID, info, InfoText, !InfoText.isEmpty());
}

// The table names are formed from Shadow: fields are described in SH_ plus that name and their
// values stand in SHV_ plus that name, so "persoon" leads to SH_persoon and shv_persoon. Anything
// but exactly one field of this name throws, with the statement in the message.
int TmodDataParent::GetShadowFieldID(const QString& Shadow, const QString& FieldName) {
  const QString sql = Fmt(QStringLiteral("SELECT SH_%sID FROM SH_%s WHERE LOWER(NAAM)='%s'"), Shadow, Shadow,
                          Esc(FieldName.toLower()));
  TDataSetPtr q = Db().OpenQuery(sql);
  if (q->RecordCount() != 1)
    throw Exception(QLatin1Char('"') + sql + QLatin1Char('"') +
                    Fmt(QStringLiteral(" returns %d values (should be 1)."), q->RecordCount()));
  return q->Fields(0).AsInteger();
}

QString TmodDataParent::GetShadowValue(const QString& Shadow, const QString& FieldName, int ID) {
  const int field = GetShadowFieldID(Shadow, FieldName);
  if (field < 0) return QString();
  const QString sql =
      Fmt(QStringLiteral("select waarde from shv_%s where sh_%snr = %d and %snr = %d"), Shadow, Shadow, field, Shadow, ID);
  TDataSetPtr q = Db().OpenQuery(sql);
  // No row is normal and gives an empty text: the field exists but has no value for this id. Two
  // rows would leave open which one counts, so that throws.
  if (q->RecordCount() > 1)
    throw Exception(QLatin1Char('"') + sql + QLatin1Char('"') +
                    Fmt(QStringLiteral(" returns %d values (should be 1 or 0)."), q->RecordCount()));
  return FindFieldText(*q, QStringLiteral("waarde"));
}

// Writes by deleting the old value and inserting the new one, so it does not matter whether there
// was one. The field is looked up first, and an unknown name throws before anything is deleted. An
// empty value is stored as a row as well.
void TmodDataParent::UpdateShadowField(const QString& Shadow, const QString& FieldName, const QString& Value,
                                       int RelevantID) {
  const int field = GetShadowFieldID(Shadow, FieldName);
  Db().ExecuteSQLStatement(Fmt(QStringLiteral("DELETE FROM SHV_%s WHERE SH_%sNR = %d AND %sNR  = %d"), Shadow, Shadow,
                               field, Shadow, RelevantID));
  Db().UpdateBlob(Fmt(QStringLiteral("INSERT INTO SHV_%s (SH_%sNR, %sNR, WAARDE) VALUES (%d, %d, :waarde)"), Shadow, Shadow,
                      Shadow, field, RelevantID),
                  QStringLiteral("waarde"), Value);
}

// ---------------------------------------------------------------------------
// Reference look-ups

QString TmodDataParent::GetAanleiding(int AanleidingNr) {
  return Db().GetText(
      Fmt(QStringLiteral("select beschrijving from overtredingtype where overtredingtypeid = %d"), AanleidingNr));
}

// Veld is the name of a column and goes into the statement unescaped, so it has to come from the
// program and not from entered text.
QString TmodDataParent::GetOvertredingtypeveld(int OvertredingtypeID, const QString& Veld) {
  return Db().GetText(
      Fmt(QStringLiteral("SELECT %s FROM OVERTREDINGTYPE WHERE OVERTREDINGTYPEID = %d"), Veld, OvertredingtypeID));
}

QString TmodDataParent::GetBeslissing(int BeslissingNr) {
  return Db().GetText(Fmt(QStringLiteral("select beschrijving from maatregel where maatregelid = %d"), BeslissingNr));
}

QString TmodDataParent::GetMaatregelBeschrijving(int MaatregelID) {
  TDataSetPtr q =
      Db().OpenQuery(Fmt(QStringLiteral("SELECT BESCHRIJVING FROM MAATREGEL WHERE MAATREGELID = %d"), MaatregelID));
  return q->Eof() ? QStringLiteral("onbekend") : FieldText(*q, QStringLiteral("BESCHRIJVING")).toLower();
}

QString TmodDataParent::GetDossiersoort(int DossiersoortNr) {
  return Db().GetText(
      Fmt(QStringLiteral("select naam from overtredinggroep where overtredinggroepid = %d"), DossiersoortNr));
}

QString TmodDataParent::GetBeroepType(int BeroeptypeNr) {
  return Db().GetText(
      Fmt(QStringLiteral("select beschrijving from bezwaarberoeptype where bezwaarberoeptypeid = %d"), BeroeptypeNr));
}

void TmodDataParent::GetOntheffingTypeList(TStringObjectList& List) {
  List.Clear();
  TDataSetPtr q = Db().OpenQuery(QStringLiteral("SELECT * FROM TYPEONTHEFFING"));
  for (; !q->Eof(); q->Next())
    List.Add(Fmt(QStringLiteral("%d=%s"), FieldIntDef(*q, QStringLiteral("TYPEONTHEFFINGID"), 0),
                 FieldText(*q, QStringLiteral("BESCHRIJVING"))));
}

int TmodDataParent::GetOntheffingFromBeschrijving(const QString& Ontheffing) {
  if (Ontheffing.isEmpty()) throw EAssertionFailed(QStringLiteral("ontheffingtype is leeg"));
  // Looked up by the text as stored (cut at the column's 255 characters), so
  // a long description finds the type it added before.
  const QString beschrijving = Ontheffing.left(255);
  const int found = Db().GetInteger(
      Fmt(QStringLiteral("select typeontheffingid from typeontheffing where lower(beschrijving) = '%s'"),
          Esc(beschrijving.toLower())),
      -1);
  if (found != -1) return found;
  // Reached when the description is not known yet. It is added as a new type for product type 20,
  // so the method gives an id for any text that is not empty. The commit is left to the caller.
  const int id = Db().GetAnyID(QStringLiteral("GEN_TYPEONTHEFFINGID"));
  Db().ExecuteSQLStatement(
      Fmt(QStringLiteral("insert into typeontheffing(typeontheffingid, beschrijving, produkttypenr) "
                         "values (%d, '%s', 20)"),
          id, SqlEscape(beschrijving)));
  return id;
}

QString TmodDataParent::GetLegesWaarde(int ProduktType, int LegesSoort, int GebiedNR, TDateTime Vanaf) {
  // Kind 4 means that no kind is asked for: the condition is left out and rates of all kinds are
  // considered.
  const QString soort = LegesSoort == 4 ? QString() : Fmt(QStringLiteral("AND SOORTLEGES=%d "), LegesSoort);
  TDataSetPtr q = Db().OpenQuery(
      Fmt(QStringLiteral("SELECT VANAF, WAARDE FROM LEGESW WHERE PRODUKTTYPENR=%d %sAND VANAF>=%s AND GEBIEDNR = %d ORDER "
                         "BY VANAF"),
          ProduktType, soort, SqlDateTimeLiteral(kDialect, Vanaf), GebiedNR));
  // The rows are ordered by their starting date from Vanaf on, so the first is the earliest rate
  // that starts on or after it. When there is none the answer is a plain "0", without decimals.
  if (q->Eof()) return QStringLiteral("0");
  // The stored whole number is in hundredths: 1250 becomes 12.50. The format fills up to eight
  // characters, so the text starts with three blanks here and a caller that joins it to other text
  // may want to trim it.
  return Fmt(QStringLiteral("%8.2f"), FieldIntDef(*q, QStringLiteral("WAARDE"), 0) / 100.0);
}

// The name has to match exactly, capitals included. An unknown name gives "0000", which keeps the
// length of a code; CodeerPlaats works the same way for places.
QString TmodDataParent::CodeerLand(const QString& Land) {
  QString result =
      Db().GetText(Fmt(QStringLiteral("select landcode from vert_land where land = '%s'"), Esc(Land)));
  if (result.isEmpty()) result = QStringLiteral("0000");
  LogDebug(Fmt(QStringLiteral("CodeerLand(Land: %s): %s"), Land, result));
  return result;
}

QString TmodDataParent::CodeerPlaats(const QString& Plaatsnaam) {
  QString result =
      Db().GetText(Fmt(QStringLiteral("select plaatscode from vert_plaats where plaats = '%s'"), Esc(Plaatsnaam)));
  if (result.isEmpty()) result = QStringLiteral("0000");
  LogDebug(Fmt(QStringLiteral("CodeerPlaats(Plaatsnaam: %s): %s"), Plaatsnaam, result));
  return result;
}

// Turns a code into its name for both translation tables. The result starts as the given code, so
// an unknown code comes back as it was, and an empty one stays empty without a query. Each call is
// logged, with LogWord telling which translation it was.
QString TmodDataParent::Vertaal(const QString& ANumber, const QString& Tabel, const QString& Kolom,
                                const QString& NaamKolom, const QString& LogWord) {
  QString result = ANumber;
  if (!ANumber.isEmpty()) {
    // The codes are stored with four characters, so a shorter one gets zeros in front: "31" is
    // looked up as "0031". When nothing is found the result is still the "31" that was passed in.
    const QString code = ANumber.rightJustified(4, QLatin1Char('0'));
    TDataSetPtr q =
        Db().OpenQuery(Fmt(QStringLiteral("select * from %s where %s = '%s'"), Tabel, Kolom, Esc(code)));
    if (!q->Eof()) result = FieldText(*q, NaamKolom);
  }
  GlobalLog->AddLog(ltStandard, LogWord + QStringLiteral(" : ") + ANumber + QStringLiteral(" wordt ") + result);
  return result;
}

QString TmodDataParent::VertaalLand(const QString& ANumber) {
  return Vertaal(ANumber, QStringLiteral("VERT_LAND"), QStringLiteral("LANDCODE"), QStringLiteral("LAND"),
                 QStringLiteral("vertaalland"));
}

QString TmodDataParent::VertaalPlaats(const QString& ANumber) {
  return Vertaal(ANumber, QStringLiteral("VERT_PLAATS"), QStringLiteral("PLAATSCODE"), QStringLiteral("PLAATS"),
                 QStringLiteral("vertaalplaats"));
}
