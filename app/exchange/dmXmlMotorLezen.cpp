// The data motor's readers of cases, events, event locations and signals:
// the records a model writes back are stored in the open transaction. None
// commits; the rows a reader wrote before it raised stay for the caller to
// undo.
#include "dmDataParent.h"
#include "dmXmlMotorImportExport.h"
#include "dmXmlMotorRecord.h"
#include "dmZAVIniFile.h"
#include "qvdblib.h"
#include "qvlib.h"
#include "qvxmllib.h"
#include "uCouplingServices.h"
#include "uDataSet.h"
#include "uFbBaseDatabase.h"
#include "uZavDatabase.h"
#include "uZavUtil.h"

namespace {

// Stores the records of a model in the database. The readers of cases, events and locations share
// one pattern: take the key from the record, insert a bare row with a fresh key if there is none,
// then let WriteColumns fill the columns listed in a table. After that each does its own
// follow-up, such as the phase description, the subject's earliest event date or the message to
// the case system. Signals have no such row handling; their codes go to AddSignal or RemoveSignal.
// Refused input is reported by raising an exception.
TFbBaseDatabase& Db() { return *ZavDatabase; }

// The last day the calendar knows: the earliest start of a case without
// (counted) events.
constexpr TDateTime kLaatsteDag = 2958465;  // 31-12-9999

}  // namespace

// Handles one case in one of two ways: the update status "delete spoedsluiting" removes it,
// anything else adds or updates it. An empty export does nothing.
void TmodXmlMotorImportExport::XmlReadZaak(const TXmlNode& AExport) {
  if (AExport.isNull() || !AExport.hasChildNodes()) return;
  // Only the first exported case counts.
  const TXmlNode record = AExport.firstChild();
  const auto text = [&](const char* name) { return GetNodeTextUnescaped(record.selectSingleNode(QString::fromLatin1(name))); };
  int zaak = StrToIntOrMinusOne(text("zaakid"));

  // The case must be linked to at least one controle row, otherwise it is refused. Those links are
  // cleared first, so that no row still points at the case when DeleteZaak runs.
  if (text("updatestatus") == QLatin1String("delete spoedsluiting")) {
    if (Db().CountRecordFmt(QStringLiteral("select count(controleid) from controle where zaaknrspoedsluiting = %d"), {zaak}) == 0)
      throw Exception(Fmt(QStringLiteral("Zaak %d is geen spoedsluiting, kan deze niet wissen."), zaak));
    Db().ExecuteSQLStatement(
        Fmt(QStringLiteral("update controle set zaaknrspoedsluiting = NULL where zaaknrspoedsluiting = %d"), zaak));
    Data().DeleteZaak(zaak, false);
    return;
  }

  // Used for the insert only. An existing case keeps the product type it has, whatever the record
  // says.
  int produktType = StrToIntOrMinusOne(text("produkttypenr"));
  if (produktType <= 0) produktType = Data().CurrentProduktTypeID();
  // A key that is absent, not a number or 0 means a new case. The row must exist before
  // WriteColumns, which is handed its key.
  if (zaak <= 0) {
    zaak = NieuweRij(QStringLiteral("ZAAK"));
    Db().ExecuteSQLStatement(
        Fmt(QStringLiteral("insert into zaak (zaakid, subjectnr, procesnr, produkttypenr, gebruikernr) values (%d, %d, %d, "
                           "%d, %d)"),
            zaak, FSubjectID, FProcesID, produktType, Data().Gebruikernummer()));
  }
  static const TColumn columns[] = {
      {"registratienummer", ukText, 30}, {"beoordeling", ukText, 100},    {"redenaanvraag", ukText, 255},
      {"aanvraagdd", ukDate, 0},         {"starttermijn", ukDate, 0},     {"eindtermijn", ukDate, 0},
      {"besluit", ukText, 100},          {"bijzonderheid", ukText, 1024}, {"toelichting", ukText, 1024},
      {"besluitdd", ukDate, 0},          {"kenbaardd", ukDate, 0},        {"wijzekenbaar", ukText, 100},
      {"publicatiedd", ukDate, 0},       {"fasenr", ukNumber, 0}};
  WriteColumns(*this, QStringLiteral("zaak"), zaak, record, columns);
  // The description is copied from the phase table, so it has to follow the number. Without a
  // positive phase number the stored description is left alone; a number unknown in fase makes the
  // subselect yield NULL.
  const int fase = StrToIntOrMinusOne(text("fasenr"));
  if (fase > 0)
    Db().ExecuteSQLStatement(Fmt(
        QStringLiteral("update zaak set fasebeschrijving = (select beschrijving from fase where faseid = %d) where zaakid = %d"),
        fase, zaak));
}

// Adds, updates or deletes events record by record and meanwhile keeps the earliest start, which
// goes to the subject of the case afterwards. For starts 45000, absent and 44990, the value goes
// from kLaatsteDag to 45000, stays there, and ends at 44990.
void TmodXmlMotorImportExport::XMLReadEvenementen(const TXmlNode& AExport) {
  static const TColumn columns[] = {
      {"startdd", ukDate, 0},          {"einddd", ukDate, 0},         {"tijd", ukText, 50},
      {"bezoekers", ukNumber, 0},      {"aanvraagdd", ukDate, 0},     {"naam", ukText, 255},
      {"inaanvraag", ukNumber, 0},     {"isopbouw", ukNumber, 0},     {"isafbouw", ukNumber, 0},
      {"parkeerplaatsen", ukText, 1024}, {"wegafsluiting", ukText, 1024}, {"verkeersmaatregel", ukText, 1024}};
  TDateTime eersteStart = kLaatsteDag;
  int zaak = -1;
  for (TXmlNode record = AExport.firstChild(); !record.isNull(); record = record.nextSibling()) {
    const auto text = [&](const char* name) {
      return GetNodeTextUnescaped(record.selectSingleNode(QString::fromLatin1(name)));
    };
    zaak = StrToIntOrMinusOne(text("zaaknr"));
    // The word "delete" in this otherwise numeric field is a command. It clears all events and
    // locations of the case, not one event, including those stored from earlier records of the
    // same export.
    if (text("inaanvraag").toLower() == QLatin1String("delete")) {
      if (zaak == -1) throw Exception(QStringLiteral("XMLReadEvenementen: sorry, kan niet wissen zonder zaaknr"));
      Db().ExecuteSQLStatement(Fmt(QStringLiteral("delete from evenementloc where zaaknr = %d"), zaak));
      Db().ExecuteSQLStatement(Fmt(QStringLiteral("delete from evenement where zaaknr = %d"), zaak));
      continue;
    }
    int id = StrToIntOrMinusOne(text("evenementid"));
    // Only a new event needs the case number; an existing one is found by its own key.
    if (id == -1) {
      if (zaak == -1) throw Exception(QStringLiteral("XMLReadEvenementen: sorry, zaaknr is vital!"));
      id = NieuweRij(QStringLiteral("EVENEMENT"));
      Db().ExecuteSQLStatement(Fmt(QStringLiteral("insert into evenement(evenementid,zaaknr) values (%d,%d)"), id, zaak));
    }
    // Text such as "-5" gives a negative key other than -1: neither a request for a new row nor
    // the key of an existing one, so the record is skipped.
    if (id < 0) continue;
    // A start that is absent or no date does not count: it would make the
    // earliest start the zero date.
    const TDateTime start = GetNodeDateValue(record.selectSingleNode(QStringLiteral("startdd")));
    if (start != 0 && start < eersteStart) eersteStart = start;
    WriteColumns(*this, QStringLiteral("EVENEMENT"), id, record, columns);
  }
  // The variable holds the case number of the last record read. If that record has none, the
  // subject cannot be found and its date stays unchanged.
  if (zaak == -1) return;
  Db().ExecuteSQLStatement(Fmt(QStringLiteral("update subject set miscdd = %s where subjectid = %d"),
                               SqlDateTimeLiteral(Db().GetDatabaseType(), eersteStart),
                               Data().GetSubjectIDByZaakID(zaak)));
}

// Stores the locations first and only then, if at least one was new and the coupling is switched
// on for the area, reports an address to the case system. An export with nothing but existing
// locations never gets that far.
void TmodXmlMotorImportExport::XMLReadEvenementLoc(const TXmlNode& AExport) {
  static const TColumn columns[] = {
      {"straatnaam", ukText, 50},    {"straatnummer", ukNumber, 0},      {"straatletter", ukText, 15},
      {"straat", ukText, 60},        {"postcodecijfer", ukText, 4},      {"postcodeletter", ukText, 2},
      {"postcode", ukText, 6},       {"plaats", ukText, 50},             {"gebruiksvergunning", ukNumber, 0},
      {"binnen", ukNumber, 0},       {"eigendom", ukText, 50}};
  int zaak = -1;
  for (TXmlNode record = AExport.firstChild(); !record.isNull(); record = record.nextSibling()) {
    const auto text = [&](const char* name) {
      return GetNodeTextUnescaped(record.selectSingleNode(QString::fromLatin1(name)));
    };
    int id = StrToIntOrMinusOne(text("evenementlocid"));
    if (id == -1) {
      // The case is read for new locations only.
      zaak = StrToIntOrMinusOne(text("zaaknr"));
      if (zaak == -1) throw Exception(QStringLiteral("XMLReadEvenementLoc: sorry, zaaknr is vital!"));
      id = NieuweRij(QStringLiteral("EVENEMENTLOC"));
      Db().ExecuteSQLStatement(
          Fmt(QStringLiteral("insert into evenementloc(evenementlocid,zaaknr) values (%d,%d)"), id, zaak));
    }
    if (id < 0) continue;
    WriteColumns(*this, QStringLiteral("EVENEMENTLOC"), id, record, columns);
    Db().ExecuteSQLStatement(Fmt(QStringLiteral("UPDATE EVENEMENTLOC SET GEBIEDNR = %d WHERE EVENEMENTLOCID = %d"),
                                 Data().GetGebiedID(text("gebied")), id));
    // The district is written only if the lookup gives a number of 0 or more, so an unknown name
    // keeps the stored district. The area above is written in every case.
    const int stadsdeel = Data().GetStadsdeelID(text("stadsdeel"));
    if (stadsdeel >= 0)
      Db().ExecuteSQLStatement(
          Fmt(QStringLiteral("UPDATE EVENEMENTLOC SET STADSDEELNR = %d WHERE EVENEMENTLOCID = %d"), stadsdeel, id));
  }

  // A new location of a case coupled to the case system: its address
  // becomes the case's description there.
  if (zaak <= 0 || !TmodZavIniFile::InstellingIsJa(QStringLiteral("zsdms_externe_service_aan"), FHuidigGebied)) return;
  QString adres;
  {
    // Reads the address back from the table, so it is built from the columns as stored and not
    // from the text in the export.
    TDataSetPtr q =
        Db().OpenQuery(Fmt(QStringLiteral("select * from evenementloc where zaaknr = %d order by locid"), zaak));
    if (q->IsEmpty()) return;
    FormatAdresRegels(FieldText(*q, QStringLiteral("POSTCODE")), FieldText(*q, QStringLiteral("STRAATNUMMER")),
                      FieldText(*q, QStringLiteral("STRAATLETTER")), FieldText(*q, QStringLiteral("STRAATNAAM")),
                      FieldText(*q, QStringLiteral("PLAATS")), adres);
  }
  if (adres.isEmpty()) return;
  // The cut to 80 characters comes before the encoding. The other way round it could split an
  // entity such as &amp; and make the fragment invalid XML; the encoded text may therefore be
  // longer than 80.
  const QString fragment =
      Fmt(QStringLiteral("<ZKN:omschrijving>%s</ZKN:omschrijving>"), XmlEncode(TruncatedString(adres, 80)));
  // Comes after all the table writes, so a record that raises stops the reader before the case
  // system is told anything.
  NewZsDmsClient(FHuidigGebied)->UpdateZaak(zaak, fragment);
}

// Adds or removes one signal per child element; children without a signal element are skipped.
void TmodXmlMotorImportExport::XmlReadSignals(const TXmlNode& AExport) {
  const TXmlNodeList records = AExport.childNodes();
  for (int i = 0; i < records.length(); ++i) {
    const TXmlNode record = records.item(i);
    // Only a missing element is skipped; one that is present but empty goes on with an empty code.
    const TXmlNode signal = record.selectSingleNode(QStringLiteral("signal"));
    if (signal.isNull()) continue;
    // The code goes raw: the signal routines escape it themselves, and a
    // cut after doubling could split an apostrophe pair.
    const QString code = TruncatedString(GetNodeTextUnescaped(signal).toLower(),
                                         ColumnLength(QStringLiteral("SIGNAL"), QStringLiteral("CODE"), 40));
    // Only the exact text "1" removes. A missing element, "0" or "true" all add the signal. Both
    // routes get the same lowercased and shortened code, so a long code can be removed with the
    // text it was added with.
    const TXmlNode remove = record.selectSingleNode(QStringLiteral("remove"));
    if (!remove.isNull() && remove.text() == QLatin1String("1"))
      RemoveSignal(code);
    else
      AddSignal(code);
  }
}
