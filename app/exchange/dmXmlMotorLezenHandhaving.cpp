// The data motor's readers of enforcement results: inspections and their
// violations, orders with their link to a violation, the measures of the
// one municipality's scheme, objections and appeals, findings under the
// area's scheme and integrity checks. None commits.
#include "dmDataParent.h"
#include "dmXmlMotorImportExport.h"
#include "dmXmlMotorRecord.h"
#include "qvdblib.h"
#include "qvlib.h"
#include "uFbBaseDatabase.h"
#include "uLog.h"
#include "uNotify.h"
#include "uZavAssert.h"
#include "uZavDatabase.h"

namespace {

// The database is looked up through the global ZavDatabase at each call and not kept in a
// variable, so that pointer has to be set before a reader runs.
TFbBaseDatabase& Db() { return *ZavDatabase; }
// Dates enter the statements as literals made for the connected database type; the readers put
// them in the text without quotes of their own.
QString DateTimeLiteral(TDateTime Value) { return SqlDateTimeLiteral(Db().GetDatabaseType(), Value); }

// Logs an insert at debug level, then runs it.
void LoggedInsert(const QString& Statement) {
  // Logging comes first, so a statement that fails on execution can still be found in the log.
  GlobalLog->AddLog(ltDebug, Statement);
  Db().ExecuteSQLStatement(Statement);
}

// The inspection that lifts a measure, for an insert: NULL when empty, else
// a whole number. Anything else is refused before it reaches the statement.
QString ControleNrOpheffing(const QString& Text) {
  const QString text = Text.trimmed();
  if (text.isEmpty()) return QStringLiteral("NULL");
  bool ok = false;
  // toInt also fails on a number outside the range of an int, so such text is refused in the same
  // way as "12a".
  const int value = text.toInt(&ok, 10);
  if (!ok)
    throw Exception(Fmt(QStringLiteral("bestmaatregelostv: controlenropheffing '%s' is geen geheel getal."), Text));
  // The number is printed back from the int instead of passing the text on, so " 007 " becomes 7.
  // The caller places the result unquoted in its insert.
  return QString::number(value);
}

}  // namespace

// Each element is one inspection of the current subject. A status of "delete" removes it, an id
// above 0 updates it, and without such an id a bare row is inserted first; after that, new and
// existing rows share one column write. An exception stops the section while the statements of
// earlier elements have already run, so undoing those is up to the owner of the transaction.
void TmodXmlMotorImportExport::XmlReadControle(const TXmlNode& AExport) {
  for (TXmlNode node = AExport.firstChild(); !node.isNull(); node = node.nextSibling()) {
    const TExportRecord r(*this, node);
    int id = r.Int("controleid", -1);
    // The element has two uses: "delete", in upper or lower case, is a command, while another
    // value is stored further down as the status of the inspection.
    if (r.Text("status").toLower() == QLatin1String("delete")) {
      if (id <= 0) throw Exception(QStringLiteral("Geen controleid gekregen om te wissen."));
      // The violations go first because they refer to the inspection through controlenr. In the
      // other order they would refer to a row that is gone, which a foreign key would refuse.
      Db().ExecuteSQLStatement(Fmt(QStringLiteral("delete from overtreding where controlenr = %d"), id));
      Db().ExecuteSQLStatement(Fmt(QStringLiteral("delete from controle where controleid = %d"), id));
      continue;
    }
    if (id <= 0) {
      // This holds for new inspections only. A record without overtredinggroepnr reads as -1 and
      // is refused just like 0 and 1; 2 is the first value that passes.
      if (Data().DitIsOstvoorn() && r.Int("overtredinggroepnr", -1) <= 1)
        throw Exception(QStringLiteral("Overtredinggroepnr moet 2 of hoger zijn."));
      id = NieuweRij(QStringLiteral("CONTROLE"));
      Db().ExecuteSQLStatement(
          Fmt(QStringLiteral("insert into controle (controleid, subjectnr) values (%d, %d)"), id, FSubjectID));
    }
    // A column is written only when the record names it, so an update that carries a single
    // element leaves the other columns as they were.
    WriteColumns(*this, QStringLiteral("controle"), id, node,
                 {{"controledd", ukDate, 0},
                  {"controleinstantie", ukText, 100},
                  {"controleur", ukText, 50},
                  {"documentname", ukText, 255},
                  {"status", ukText, 24},
                  {"zaaknr", ukNumber, 0},
                  {"zaaknrspoedsluiting", ukNumber, 0},
                  {"overtredinggroepnr", ukNumber, 0},
                  {"dagtekeningdd", ukDate, 0},
                  {"toewijzenambtenaardd", ukDate, 0},
                  {"voorneemdd", ukDate, 0},
                  {"reactiedd", ukDate, 0},
                  {"controletijdstip", ukText, 255},
                  {"reactietijdstip", ukText, 255},
                  {"toelichting", ukText, 1024},
                  {"typecontrole", ukText, 24},
                  {"typepand", ukText, 24}});
  }
}

// Violations hang under an inspection and not directly under the subject. There is no delete here:
// they go when XmlReadControle deletes their inspection.
void TmodXmlMotorImportExport::XmlReadOvertreding(const TXmlNode& AExport) {
  for (TXmlNode node = AExport.firstChild(); !node.isNull(); node = node.nextSibling()) {
    const TExportRecord r(*this, node);
    int id = r.Int("overtredingid", -1);
    if (id <= 0) {
      const int controle = r.Int("controlenr", -1);
      // Only a new violation has to name its inspection. For a stored one controlenr is not even
      // read, and it is not among the columns below, so an update cannot move a violation to
      // another inspection.
      if (controle <= 0)
        throw Exception(QStringLiteral("Om een overtreding op te kunnen slaan is een bijbehorende controle nodig."));
      id = NieuweRij(QStringLiteral("OVERTREDING"));
      Db().ExecuteSQLStatement(
          Fmt(QStringLiteral("insert into overtreding (overtredingid, controlenr) values (%d, %d)"), id, controle));
    }
    // The order numbers lobestuursdwangnr and lodwangsomnr can be set directly here. XmlReadLOD
    // and XmlReadLOB fill the same two columns from the other side, when an order names its
    // violation.
    WriteColumns(*this, QStringLiteral("overtreding"), id, node,
                 {{"afgehandeld", ukNumber, 0},
                  {"afhandeling", ukText, 100},
                  {"artikelnummer", ukText, 50},
                  {"feedbackbbb", ukDate, 0},
                  {"kenbaardd", ukDate, 0},
                  {"lobestuursdwangnr", ukNumber, 0},
                  {"lodwangsomnr", ukNumber, 0},
                  {"overtredingtypenr", ukNumber, 0},
                  {"maatregelnrs", ukText, 40},
                  {"opmerking", ukText, 1024},
                  {"trede", ukNumber, 0},
                  {"volgnummer", ukNumber, 0}});
  }
}

// Each element becomes a new order; no id is read, so importing the same section twice gives two
// rows. The order itself does not hold the violation: the link is stored in the violation's row.
void TmodXmlMotorImportExport::XmlReadLOD(const TXmlNode& AExport) {
  for (TXmlNode node = AExport.firstChild(); !node.isNull(); node = node.nextSibling()) {
    const TExportRecord r(*this, node);
    const int id = NieuweRij(QStringLiteral("LODWANGSOM"));
    LoggedInsert(
        Fmt(QStringLiteral("INSERT INTO LODWANGSOM (LODWANGSOMID, SUBJECTNR, PRODUKTTYPENR, BEDRAGPERDAG, "
                           "TOTAALBEDRAG, STARTDATUM, EINDDATUM, BEGSTARTDATUM, BEGEINDDATUM) VALUES (%d, %d, %d, "
                           "%s, %s, %s, %s, %s, %s)"),
            id, FSubjectID, r.Int("produkttypenr", 0), FloatToSqlText(r.Decimal("bedragperdag")),
            FloatToSqlText(r.Decimal("totaalbedrag")), DateTimeLiteral(r.Date("startdatum")),
            DateTimeLiteral(r.Date("einddatum")), DateTimeLiteral(r.Date("begstartdatum")),
            DateTimeLiteral(r.Date("begeinddatum"))));
    // The link is made after the insert because it needs the new key. An order without a violation
    // is accepted and leaves only a debug line.
    const int overtreding = r.Int("overtredingnr", -1);
    if (overtreding < 1)
      GlobalLog->AddLog(ltDebug, QStringLiteral("LODwangsom is niet aan een overtreding gelinked."));
    else
      Db().ExecuteSQLStatement(
          Fmt(QStringLiteral("Update Overtreding Set LODwangsomnr=%d Where OvertredingID=%d"), id, overtreding));
  }
}

// Works like XmlReadLOD, with the text of the measure in place of the amounts, and links through
// its own column of the violation.
void TmodXmlMotorImportExport::XmlReadLOB(const TXmlNode& AExport) {
  for (TXmlNode node = AExport.firstChild(); !node.isNull(); node = node.nextSibling()) {
    const TExportRecord r(*this, node);
    const int id = NieuweRij(QStringLiteral("LOBESTUURSDWANG"));
    LoggedInsert(
        Fmt(QStringLiteral("INSERT INTO LOBESTUURSDWANG (LOBESTUURSDWANGID, SUBJECTNR, MAATREGEL, BEGSTARTDATUM, "
                           "BEGEINDDATUM) VALUES (%d,%d,'%s',%s,%s)"),
            id, FSubjectID, SqlEscape(r.Text("maatregel")), DateTimeLiteral(r.Date("begstartdatum")),
            DateTimeLiteral(r.Date("begeinddatum"))));
    const int overtreding = r.Int("overtredingnr", -1);
    if (overtreding <= 0)
      GlobalLog->AddLog(ltDebug, QStringLiteral("LOBestuurswdwang is niet aan een overtreding gelinked."));
    else
      Db().ExecuteSQLStatement(
          Fmt(QStringLiteral("Update Overtreding Set LOBestuursdwangnr=%d Where OvertredingID=%d"), id, overtreding));
  }
}

// The first element decides for the whole section: either the stored measures of its inspection
// are removed, or each element is inserted as a new measure. To replace measures, a section that
// deletes must therefore come before the one that inserts.
void TmodXmlMotorImportExport::XmlReadBestMaatregelOstv(const TXmlNode& AExport) {
  const TExportRecord eerste(*this, AExport.firstChild());
  if (eerste.IsNull()) return;
  // The comparison is exact, including case. After the delete the method returns, so further
  // elements of the section are not read.
  if (eerste.Text("updatestatus") == QLatin1String("delete existing")) {
    Db().ExecuteSQLStatement(
        Fmt(QStringLiteral("delete from bestmaatregelostv where controlenr = %d"), eerste.Int("controlenr", -1)));
    return;
  }
  for (TXmlNode node = AExport.firstChild(); !node.isNull(); node = node.nextSibling()) {
    const TExportRecord r(*this, node);
    // The warnings appear in debug mode only and do not stop the import; both values are ignored
    // either way.
    if (Data().DebugMode()) {
      if (r.Int("bestmaatregelostvid", -1) > 0)
        MessageDlg(QStringLiteral("bestmaatregelostv kan niet overschreven worden, er wordt een nieuwe entry gemaakt"),
                   mtWarning, MsgButtons({mbOK}));
      if (r.Int("zaaknr", -1) > 0)
        MessageDlg(QStringLiteral("zaaknr wordt niet opgeslagen, maar via controlenr opgehaald als het nodig is"),
                   mtWarning, MsgButtons({mbOK}));
    }
    // Checked before a key is drawn, so a record with a bad number takes no key and writes no row.
    const QString opheffing = ControleNrOpheffing(r.Text("controlenropheffing"));
    const int id = NieuweRij(QStringLiteral("BESTMAATREGELOSTV"));
    Db().ExecuteSQLStatement(
        Fmt(QStringLiteral("insert into bestmaatregelostv (bestmaatregelostvid, controlenr, "
                           "overtredingtypenr, maatregelnr, controlenropheffing) values (%d, %d, %d, "
                           "%d, %s)"),
            id, r.Int("controlenr", -1), r.Int("overtredingtypenr", -1), r.Int("maatregelnr", -1), opheffing));
  }
}

// Handles the first element of the section only. The three numbers that a row cannot do without
// are treated apart for new and stored rows; the remaining columns are written the same way for
// both.
void TmodXmlMotorImportExport::XmlReadBezwaarBeroep(const TXmlNode& AExport) {
  const TExportRecord r(*this, AExport.firstChild());
  if (r.IsNull()) return;
  const QString tabel = QStringLiteral("bezwaarberoep");
  int id = r.Int("bezwaarberoepid", -1);
  if (id > 0) {
    // A stored row already has its three numbers, so here they are optional and change only when
    // named.
    WriteColumns(*this, tabel, id, r.Node(),
                 {{"zaaknr", ukNumber, 0}, {"tegenzaaknr", ukNumber, 0}, {"bezwaarberoeptypenr", ukNumber, 0}});
  } else {
    id = NieuweRij(QStringLiteral("BEZWAARBEROEP"));
    const int zaak = r.Int("zaaknr", -1);
    const int tegenZaak = r.Int("tegenzaaknr", -1);
    const int type = r.Int("bezwaarberoeptypenr", -1);
    // A new row needs all three numbers above 0; a missing one reads as -1 and is refused before
    // the insert.
    if (zaak <= 0) throw EAssertionFailed(QStringLiteral("BezwaarBeroep heeft een zaaknr nodig."));
    if (tegenZaak <= 0) throw EAssertionFailed(QStringLiteral("BezwaarBeroep heeft een tegenZaakNr nodig."));
    if (type <= 0) throw EAssertionFailed(QStringLiteral("BezwaarBeroep heeft een bezwaarBeroepTypeNr nodig."));
    Db().ExecuteSQLStatement(Fmt(QStringLiteral("insert into bezwaarberoep (bezwaarberoepid, zaaknr, tegenzaaknr, "
                                                "bezwaarberoeptypenr) values (%d, %d, %d, %d)"),
                                 id, zaak, tegenZaak, type));
  }
  WriteColumns(*this, tabel, id, r.Node(),
               {{"bezwaarberoepschriftdd", ukDate, 0},
                {"heeftvovo", ukNumber, 0},
                {"hoorzittingvovodd", ukDate, 0},
                {"uitspraakvrzrechter", ukText, 96},
                {"uitspraakvrzrechterdd", ukDate, 0},
                {"zittingdd", ukDate, 0},
                {"adviesabcdd", ukDate, 0},
                {"adviesabc", ukText, 96},
                {"uitspraakdd", ukDate, 0},
                {"uitspraak", ukText, 96}});
}

void TmodXmlMotorImportExport::XmlReadHandhaving(const TXmlNode& AExport) {
  // Only the first finding of the section is stored.
  const TExportRecord r(*this, AExport.firstChild());
  if (r.IsNull()) return;
  // Findings are inserted and never updated here. They belong to the business FBedrijfID, and a
  // date before 1905 is stored as NULL.
  Db().ExecuteSQLStatement(
      Fmt(QStringLiteral("INSERT INTO HANDHAVING (HANDHAVINGID, BEDRIJFNR, CONSTNUM, VOLGNUMMER, "
                         "DATUM, HANDHDEF, CONSTATERING, DOCUMENT) VALUES (%s, %d, %d, %d, %s, %d, "
                         "'%s', '%s')"),
          QString::number(NieuweRij(QStringLiteral("HANDHAVING"))), FBedrijfID, r.Int("constnum", -1),
          r.Int("volgnummer", -1),
          SqlDateTimeOrNullBefore1905(Db().GetDatabaseType(), r.Date("datum")), r.Int("handhdef", -1),
          SqlEscape(r.Text("constatering")), SqlEscape(r.Text("document"))));
}

void TmodXmlMotorImportExport::XmlReadBibob(const TXmlNode& AExport) {
  for (TXmlNode node = AExport.firstChild(); !node.isNull(); node = node.nextSibling()) {
    const TExportRecord r(*this, node);
    const int id = r.Int("bibobid", -1);
    const QString datum = DateTimeLiteral(r.Date("datum"));
    const QString beschrijving =
        ColumnText(QStringLiteral("BIBOB"), QStringLiteral("BESCHRIJVING"), r.Text("beschrijving"));
    // A negative or missing id means a new check for the current business. Any other id, 0
    // included, updates that row's date and description and leaves its business alone.
    if (id < 0)
      Db().ExecuteSQLStatement(
          Fmt(QStringLiteral("INSERT INTO BIBOB (BIBOBID, BEDRIJFNR, DATUM, BESCHRIJVING) VALUES (%s, %d, %s, '%s')"),
              QString::number(NieuweRij(QStringLiteral("BIBOB"))), FBedrijfID, datum, beschrijving));
    else
      Db().ExecuteSQLStatement(Fmt(QStringLiteral("UPDATE BIBOB SET DATUM=%s, BESCHRIJVING='%s' WHERE BIBOBID=%d"),
                                   datum, beschrijving, id));
  }
}

// Each element becomes a new row. The person comes from the record itself and not from the motor's
// current subject or business, and missing numbers are stored as 0.
void TmodXmlMotorImportExport::XmlReadBibobPers(const TXmlNode& AExport) {
  for (TXmlNode node = AExport.firstChild(); !node.isNull(); node = node.nextSibling()) {
    const TExportRecord r(*this, node);
    Db().ExecuteSQLStatement(Fmt(
        QStringLiteral("INSERT INTO BIBOBPERS (BIBOBPERSID, PERSOONNR, DATUM, ZAAKNR, "
                       "BIBOBINDICATIE, ZIJDELINGS, OPMERKING) VALUES (%d, %d, %s, %d, %d, %d, "
                       "'%s')"),
        NieuweRij(QStringLiteral("BIBOBPERS")), r.Int("persoonnr", 0), DateTimeLiteral(r.Date("datum")),
        r.Int("zaaknr", 0), r.Int("bibobindicatie", 0), r.Int("zijdelings", 0), SqlEscape(r.Text("opmerking"), 1024)));
  }
}
