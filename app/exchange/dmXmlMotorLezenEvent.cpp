// The data motor's readers of events with their safety data, notified days,
// advice of other departments, named notes, extra information and the
// required documents of a process. None commits.
#include "dmDataParent.h"
#include "dmXmlMotorImportExport.h"
#include "dmXmlMotorRecord.h"
#include "qvdblib.h"
#include "qvlib.h"
#include "uDataSet.h"
#include "uFbBaseDatabase.h"
#include "uLog.h"
#include "uZavDatabase.h"

namespace {

// Resolved on each call, so ZavDatabase must be set before a reader runs.
TFbBaseDatabase& Db() { return *ZavDatabase; }
// The result is pasted through a bare %s and takes no quotes around it in the statement.
QString DateTimeLiteral(TDateTime Value) { return SqlDateTimeLiteral(Db().GetDatabaseType(), Value); }

// The long texts of an event, each written as a blob parameter.
const char* const kHoofdeventBlobs[] = {"bouwdata",
                                        "data",
                                        "datageluid",
                                        "dataprkafsluitingen",
                                        "dataverkeersmaatregelen",
                                        "datawegafsluitingen",
                                        "geluid",
                                        "leeftijdscategorie",
                                        "locaties",
                                        "maatregelenoov",
                                        "soortdrank",
                                        "voorwerpen",
                                        "zondagswet"};

}  // namespace

// Adds or updates events in up to three steps: a bare row for a new event, the plain columns
// through WriteColumns, then the long texts one by one. Events that the section does not name are
// left alone.
void TmodXmlMotorImportExport::XmlReadHoofdevent(const TXmlNode& AExport) {
  for (TXmlNode node = AExport.firstChild(); !node.isNull(); node = node.nextSibling()) {
    const TExportRecord r(*this, node);
    const int zaak = r.Int("zaaknr", -1);
    // Required for existing events too, though the number is stored only when the row is inserted;
    // for an existing event it is checked and not written. The exception ends the loop, while the
    // records before it have already been written, so the caller has to decide about the
    // transaction.
    if (zaak == -1) throw Exception(QStringLiteral("Een hoofdevent heeft een zaaknr nodig."));
    int id = r.Int("hoofdeventid", -1);
    // The insert holds just the keys. The writes below fill the rest, for a new row as for an
    // existing one.
    if (id == -1) {
      id = NieuweRij(QStringLiteral("HOOFDEVENT"));
      Db().ExecuteSQLStatement(
          Fmt(QStringLiteral("insert into hoofdevent (hoofdeventid, subjectnr, zaaknr) values (%d, %d, %d)"), id,
              FSubjectID, zaak));
    }
    // Catches the remaining negative ids, such as -2, which name no row and are not a request for
    // a new one.
    if (id < 0) continue;
    // Each name serves as both element and column, so an entry here must match both. The kind
    // beside it says how the value is written: as number, text or date.
    WriteColumns(*this, QStringLiteral("HOOFDEVENT"), id, node,
                 {{"aanbodgoederen", ukNumber, 0},
                  {"aantalbezoekers", ukNumber, 0},
                  {"aantalbrandblussers", ukNumber, 0},
                  {"aantalbrandhaspels", ukNumber, 0},
                  {"aantaldriehoeksborden", ukNumber, 0},
                  {"aantalehboposten", ukNumber, 0},
                  {"bingo", ukNumber, 0},
                  {"blusmiddelenaanwezig", ukNumber, 0},
                  {"damestoiletten", ukNumber, 0},
                  {"derdeverstrektalcohol", ukNumber, 0},
                  {"doucheruimtes", ukNumber, 0},
                  {"driehoeksborden", ukNumber, 0},
                  {"ehboaanwezig", ukNumber, 0},
                  {"ehbodiplomasperpost", ukNumber, 0},
                  {"evenementtypenr", ukNumber, 0},
                  {"herentoiletten", ukNumber, 0},
                  {"kleedruimtes", ukNumber, 0},
                  {"kooktoestellen", ukNumber, 0},
                  {"loterij", ukNumber, 0},
                  {"minimum_ehboers", ukNumber, 0},
                  {"minimum_toiletten", ukNumber, 0},
                  {"openvuur", ukNumber, 0},
                  {"overeenkomstigevenement", ukNumber, 0},
                  {"overnachten", ukNumber, 0},
                  {"prijzengeldbingo", ukNumber, 0},
                  {"prijzengeldloterij", ukNumber, 0},
                  {"prkafsluitingen", ukNumber, 0},
                  {"riooltoiletwagens", ukNumber, 0},
                  {"toiletten", ukNumber, 0},
                  {"toiletwagens", ukNumber, 0},
                  {"totaal_ehboers", ukNumber, 0},
                  {"totaal_toiletten", ukNumber, 0},
                  {"urinoirs", ukNumber, 0},
                  {"verkeersmaatregelen", ukNumber, 0},
                  {"voedselbereiding", ukNumber, 0},
                  {"water", ukNumber, 0},
                  {"waterspoelingtoiletwagens", ukNumber, 0},
                  {"wegafsluitingen", ukNumber, 0},
                  {"winstbingo", ukNumber, 0},
                  {"winstloterij", ukNumber, 0},
                  {"beschrijvinglocatie", ukText, 0},
                  {"beschrijvingperiode", ukText, 0},
                  {"contactpersoonehbo", ukText, 0},
                  {"doeleindenwater", ukText, 0},
                  {"locatieopenvuur", ukText, 0},
                  {"naam", ukText, 0},
                  {"overigeblusmiddelen", ukText, 0},
                  {"soortkooktoestellen", ukText, 0},
                  {"soortopenvuur", ukText, 0},
                  {"telefoonnummer", ukText, 0},
                  {"telefoonnummerehbo", ukText, 0},
                  {"toiletgebouwen", ukText, 0},
                  {"begindd", ukDate, 0},
                  {"driehoeksbordenvan", ukDate, 0},
                  {"driehoeksbordentotenmet", ukDate, 0},
                  {"einddd", ukDate, 0}});
    // A blob present but empty clears its column; a missing one is kept.
    for (const char* blob : kHoofdeventBlobs) {
      // Testing for presence rather than for text is what lets an import clear a column on
      // purpose.
      if (!r.Has(blob)) continue;
      const QString name = QString::fromLatin1(blob);
      // The name is used twice: geluid gives SET geluid = :geluidblob, and the parameter passed
      // along must carry that same name. The text travels as a parameter and needs no escaping or
      // cutting, while the column name is pasted in and must come from the constant list above.
      Db().UpdateBlob(Fmt(QStringLiteral("UPDATE HOOFDEVENT SET %s = :%sblob WHERE HOOFDEVENTID=%d"), name, name, id),
                      name + QStringLiteral("blob"), r.Text(blob));
    }
  }
}

// Writes each notified day as a whole row, by insert or by update. Days that the section does not
// name are kept.
void TmodXmlMotorImportExport::XMLReadDagenRegeling(const TXmlNode& AExport) {
  for (TXmlNode node = AExport.firstChild(); !node.isNull(); node = node.nextSibling()) {
    const TExportRecord r(*this, node);
    // Stands before the check on zaaknr, so it also receives a record that is refused right after.
    MeldRegistratienummer(r, QStringLiteral("XMLReadDagenRegeling"));
    const int zaak = r.Int("zaaknr", -1);
    // Stops the whole section at the first record without zaaknr; days handled earlier in the loop
    // have been written by then.
    if (zaak == -1) throw Exception(QStringLiteral("XMLReadDagenRegeling: krijg zaaknr niet binnen!"));
    const int id = r.Int("dagenregelingid", -1);
    // From here on the values are read once for both statements below. A missing element does not
    // keep the stored value: it becomes -1, an empty text or the literal of the default date, and
    // the update writes that over the old one.
    const QString dag = DateTimeLiteral(r.Date("dag"));
    const QString eindtijd = SqlEscape(r.Text("eindtijd"), 50);
    // ColumnText is given the table and column where the other texts pass a fixed maximum to
    // SqlEscape. Both results go between quotes as they are, so no second escape may be added.
    const QString beschrijving =
        ColumnText(QStringLiteral("DAGENREGELING"), QStringLiteral("BESCHRIJVING"), r.Text("beschrijving"));
    const QString tijd = SqlEscape(r.Text("tijd"), 50);
    const int lengte = r.Int("lengte", -1);
    const QString meldingdag = DateTimeLiteral(r.Date("meldingdag"));
    const int bezoekaantal = r.Int("bezoekaantal", -1);
    const QString muziek = SqlEscape(r.Text("muziek"), 255);
    const QString muzieksoort = SqlEscape(r.Text("muzieksoort"), 255);
    const QString artiest = SqlEscape(r.Text("artiest"), 255);
    const QString maatregel = SqlEscape(r.Text("maatregel"), 1024);
    const int akkoord = r.Int("akkoord", -1);
    const QString adviesdd = DateTimeLiteral(r.Date("adviesdd"));
    const QString advies = SqlEscape(r.Text("advies"), 255);
    const int ooksluiting = r.Int("ooksluiting", -1);
    const int isart4 = r.Int("isart4", -1);
    // The insert and the update list their columns in a different order, and the arguments follow
    // suit; a new column has to be placed in both. BEDRIJFNR is set only on insert, so an update
    // does not move a day to another company, while ZAAKNR is written in both cases.
    if (id < 0)
      Db().ExecuteSQLStatement(
          Fmt(QStringLiteral(
                  "INSERT INTO DAGENREGELING (DAGENREGELINGID, BEDRIJFNR, DAG, EINDTIJD, BESCHRIJVING, TIJD, LENGTE, "
                  "MELDINGDAG, BEZOEKAANTAL, MUZIEK, MUZIEKSOORT, ARTIEST, MAATREGEL, AKKOORD, ADVIESDD, ADVIES, "
                  "ZAAKNR, OOKSLUITING, ISART4) VALUES (%s, %d, %s, '%s', '%s', '%s', %d, %s, %d, '%s', '%s', '%s', "
                  "'%s', %d, %s, '%s', %d, %d, %d)"),
              QString::number(NieuweRij(QStringLiteral("DAGENREGELING"))), FBedrijfID, dag,
              eindtijd, beschrijving, tijd, lengte, meldingdag, bezoekaantal, muziek, muzieksoort, artiest, maatregel,
              akkoord, adviesdd, advies, zaak, ooksluiting, isart4));
    else
      Db().ExecuteSQLStatement(
          Fmt(QStringLiteral(
                  "UPDATE DAGENREGELING SET DAG = %s, EINDTIJD = '%s', BESCHRIJVING = '%s', TIJD = '%s', LENGTE = "
                  "%d, MELDINGDAG = %s, BEZOEKAANTAL = %d, MUZIEK = '%s', MUZIEKSOORT = '%s', ARTIEST = '%s', "
                  "MAATREGEL = '%s', AKKOORD = %d, ADVIESDD = %s, ADVIES = '%s', ZAAKNR = %d, OOKSLUITING = %d, "
                  "ISART4 = %d WHERE DAGENREGELINGID = %d"),
              dag, eindtijd, beschrijving, tijd, lengte, meldingdag, bezoekaantal, muziek, muzieksoort, artiest,
              maatregel, akkoord, adviesdd, advies, zaak, ooksluiting, isart4, id));
  }
}

// Stores the advice of a department in a case. Both numbers are demanded before anything is
// written for the record, since a new row cannot do without them.
void TmodXmlMotorImportExport::XmlReadAdviezen(const TXmlNode& AExport) {
  for (TXmlNode node = AExport.firstChild(); !node.isNull(); node = node.nextSibling()) {
    const TExportRecord r(*this, node);
    const int zaak = r.Int("zaaknr", -1);
    if (zaak == -1) throw Exception(QStringLiteral("XmlReadAdviezen: sorry, zaaknr is noodzakelijk!"));
    const int instantie = r.Int("instantienr", -1);
    if (instantie == -1) throw Exception(QStringLiteral("XmlReadAdviezen: sorry, instantienr is noodzakelijk!"));
    int id = r.Int("adviesid", -1);
    // Only a new advice stores the subject, department and case. For an existing one the numbers
    // must still be in the record, but the columns written below do not include them.
    if (id == -1) {
      id = NieuweRij(QStringLiteral("ADVIES"));
      Db().ExecuteSQLStatement(
          Fmt(QStringLiteral("insert into advies (adviesid, subjectnr, instantienr, zaaknr) values (%d, "
                             "%d, %d, %d)"),
              id, FSubjectID, instantie, zaak));
    }
    WriteColumns(*this, QStringLiteral("ADVIES"), id, node,
                 {{"verzoekdd", ukDate, 0},
                  {"rappeldd", ukDate, 0},
                  {"adviesdd", ukDate, 0},
                  {"aantalrappellen", ukNumber, 0},
                  {"advies", ukText, 0},
                  {"ispositief", ukNumber, 0},
                  {"toelichting", ukText, 0}});
  }
}

// Replaces notes by name in two passes over the section: the first deletes each name, the second
// inserts. Notes of the subject with other names are kept.
void TmodXmlMotorImportExport::XmlReadAantekeningen(const TXmlNode& AExport) {
  if (!AExport.hasChildNodes()) return;
  // The 50 is handed along as the length to use when the column's own length is not found.
  const int naamLengte = ColumnLength(QStringLiteral("AANTEKENING"), QStringLiteral("NAAM"), 50);
  // Both passes take the name from here, cut to the same length. With a column of 50, a name of 60
  // characters is stored as its first 50; a delete by the full name would miss it, and each import
  // would add another copy.
  const auto naam = [&](const TXmlNode& node) {
    return TruncatedString(TExportRecord(*this, node).Text("naam"), naamLengte);
  };
  // Every named note goes first, so that two records of one name both stay.
  for (TXmlNode node = AExport.firstChild(); !node.isNull(); node = node.nextSibling())
    Db().ExecuteSQLStatement(Fmt(QStringLiteral("DELETE FROM AANTEKENING WHERE SUBJECTNR=%d AND LOWER(NAAM)='%s'"),
                                 FSubjectID, SqlEscape(naam(node).toLower())));
  // The note routine escapes the owner and the name itself.
  const QString eigenaar = TruncatedString(Data().GetCurrentGebruikerNaam(),
                                           ColumnLength(QStringLiteral("AANTEKENING"), QStringLiteral("EIGENAAR"), 50));
  for (TXmlNode node = AExport.firstChild(); !node.isNull(); node = node.nextSibling()) {
    const QString tekst = TExportRecord(*this, node).Text("aantekening");
    // A record with an empty text therefore only removes the note: the first pass deleted its name
    // and nothing comes back.
    if (!tekst.isEmpty()) Data().InsertAantekening(FSubjectID, Now(), eigenaar, naam(node), tekst);
  }
}

// Resolves each record in steps: the chapter text gives a chapter id, that id with the name gives
// the info id, and the value is stored for the subject under the info id. Each step needs the
// result of the one before it.
void TmodXmlMotorImportExport::XmlReadExtraInfo(const TXmlNode& AExport) {
  for (TXmlNode node = AExport.firstChild(); !node.isNull(); node = node.nextSibling()) {
    const TExportRecord r(*this, node);
    // The chapter is looked up within the current area, so FHuidigGebied must be set before this
    // reader runs.
    const int chapter = Data().GetEIChapterID(r.Text("chapter"), FHuidigGebied, true);
    // Only the number 1 counts as yes here; a missing element reads as 0 and so as no. The same
    // holds for hasvalue below.
    const int info = Data().GetEIInfoID(chapter, r.Text("name"), r.Int("withtext", 0) == 1, true);
    // The value routine takes its text escaped.
    Data().SetExtraInfo(FSubjectID, info, SqlEscape(r.Text("infotext")), r.Int("hasvalue", 0) == 1);
  }
}

// Replaces the documents instead of updating them: one delete in advance, then an insert for each
// record. FSubjectID and FProcesID must be set, as they bound the delete and go into each new row.
void TmodXmlMotorImportExport::XmlReadBescheiden(const TXmlNode& AExport) {
  // The first record supplies the scheme number for the delete, so the records of one section are
  // expected to share one scheme. Without a first record the reader stops before the delete, and
  // an empty section keeps all documents.
  const TExportRecord eerste(*this, AExport.firstChild());
  if (eerste.IsNull()) return;
  // The scheme's documents of this process are replaced, with those that
  // belong to no process.
  Db().ExecuteSQLStatement(Fmt(QStringLiteral("DELETE FROM BESCHDN WHERE SUBJECTNR = %d AND instbedrijftypenr = %d and "
                                              "(procesnr = %d or procesnr is null)"),
                               FSubjectID, eerste.Int("instbedrijftypenr", -1), FProcesID));
  for (TXmlNode node = AExport.firstChild(); !node.isNull(); node = node.nextSibling()) {
    const TExportRecord r(*this, node);
    int id = r.Int("beschdnid", -1);
    // This query serves the debug log alone and changes nothing. It comes after the delete, so it
    // can only show a row that survived it, such as one with the same id under another process or
    // scheme.
    if (id > 0) {
      TDataSetPtr q = Db().OpenQuery(Fmt(QStringLiteral("SELECT * FROM BESCHDN WHERE beschdnid = %d"), id));
      if (!q->IsEmpty()) {
        GlobalLog->AddLog(
            ltDebug,
            QStringLiteral("Records found (beschdnid; instbeschdnnr; instbedrijftypenr; procesnr; subjectnr):"));
        for (; !q->Eof(); q->Next()) {
          // A NULL is logged as 0, so a document without a process shows up as procesnr 0.
          const auto field = [&](const char* name) { return FieldIntDef(*q, QString::fromLatin1(name), 0); };
          GlobalLog->AddLog(ltDebug,
                            Fmt(QStringLiteral(" - %d; %d; %d; %d; %d"), field("BESCHDNID"), field("INSTBESCHDNNR"),
                                field("INSTBEDRIJFTYPENR"), field("PROCESNR"), field("SUBJECTNR")));
        }
      }
    }
    const int isOk = r.Int("isok", -1);
    // The moment of receipt is the time of the import; no element of the record supplies it.
    const QString ontvangen = DateTimeLiteral(Now());
    // An id from the document is reused for the new row, so a replaced document keeps its number.
    // Only a missing one gets a fresh id.
    if (id == -1) id = NieuweRij(QStringLiteral("BESCHDN"));
    const int document = r.Int("instbeschdnnr", -1);
    // ISOK holds a moment and INTOK the number itself. With isok 0 the row gets NULL and 0; with
    // isok 1 it gets the current time and 1.
    Db().ExecuteSQLStatement(
        Fmt(QStringLiteral("INSERT INTO BESCHDN ( BESCHDNID, INSTBESCHDNNR, SUBJECTNR,  "
                           "instbedrijftypenr, ISOK, INTOK, procesnr) VALUES (%d, %d, %d, %d, %s, %d, "
                           "%d)"),
            id, document, FSubjectID, r.Int("instbedrijftypenr", -1), isOk != 0 ? ontvangen : QStringLiteral("NULL"),
            isOk, FProcesID));
    // Reaches further than the row just inserted: each row of this document for the subject and
    // process is marked as received, also under another scheme, which the delete above leaves in
    // place.
    if (isOk == 1)
      Db().ExecuteSQLStatement(
          Fmt(QStringLiteral("UPDATE BESCHDN SET ISOK = %s, INTOK = 1 WHERE INSTBESCHDNNR = %d AND "
                             "SUBJECTNR = %d and procesnr = %d"),
              ontvangen, document, FSubjectID, FProcesID));
  }
}
