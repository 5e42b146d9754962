// The data motor's readers of what hangs on the process: the process record
// with its final term, permits, appendices, exemptions, terms, fees and the
// refusal mark of a case. None commits; a refusal raises before its record
// is written.
#include "dmData.h"
#include "dmDataParent.h"
#include "dmXmlMotorImportExport.h"
#include "dmXmlMotorRecord.h"
#include "dmZAVIniFile.h"
#include "qvdblib.h"
#include "qvlib.h"
#include "uCouplingServices.h"
#include "uFbBaseDatabase.h"
#include "uLog.h"
#include "uNotify.h"
#include "uZavDatabase.h"

namespace {

// Reached through the global pointer at each call, which must be set before the first statement is
// built, since the literals below ask it for the database type.
TFbBaseDatabase& Db() { return *ZavDatabase; }
QString DateTimeLiteral(TDateTime Value) { return SqlDateTimeLiteral(Db().GetDatabaseType(), Value); }
// Used for dates that may be absent: a date before 1905 is stored as NULL and not as a real day.
// DateTimeLiteral makes no such exception.
QString NullBefore1905(TDateTime Value) { return SqlDateTimeOrNullBefore1905(Db().GetDatabaseType(), Value); }
// NULL for an empty element, else the null-before-1905 literal of its date.
QString EmptyOrNullBefore1905(const TExportRecord& r, const char* Name) {
  // The text is tested apart from the date, so an empty element gives NULL without being read as a
  // date.
  return r.Text(Name).isEmpty() ? QStringLiteral("NULL") : NullBefore1905(r.Date(Name));
}

// The area setting that says whether fees of the product type are kept;
// empty when they always are.
QString LegesSetting(int ProduktType) {
  // Types 3, 23 and 25 share one setting. A type that is not listed, such as 11, or a missing type
  // (-1), gives an empty name, which XmlReadLeges takes as "keep the fee".
  switch (ProduktType) {
    case 1:
      return QStringLiteral("dh_leges_bijhouden");
    case 3:
    case 23:
    case 25:
      return QStringLiteral("exploitatie_leges_bijhouden");
    case 5:
      return QStringLiteral("leges_bijhouden_aw");
    case 9:
      return QStringLiteral("leges_bijhouden_a35");
    case 22:
      return QStringLiteral("leges_bijhouden_evn");
    case 24:
      return QStringLiteral("leges_bijhouden_si");
    case 26:
      return QStringLiteral("leges_bijhouden_esh");
    case 27:
      return QStringLiteral("leges_bijhouden_os");
    default:
      return QString();
  }
}

}  // namespace

// Warns the user in debug mode only, when a record carries a registration number. The import then
// simply goes on; Reader puts the calling method in the message.
void TmodXmlMotorImportExport::MeldRegistratienummer(const TExportRecord& r, const QString& Reader) {
  if (!r.Text("registratienummer").isEmpty() && Data().DebugMode())
    MessageDlg(Reader + QStringLiteral(": krijg registratienummer binnen!"), mtWarning, MsgButtons({mbOK}));
}

// Updates the current process FProcesID and never inserts one. The case number comes first because
// its check can refuse the record; then follow the plain date, number and text columns, and last
// the final term, which has rules of its own.
void TmodXmlMotorImportExport::XmlReadProces(const TXmlNode& ARecord) {
  if (ARecord.isNull()) return;
  const TExportRecord r(*this, ARecord);
  const QString proces = QStringLiteral("PROCES");
  MeldRegistratienummer(r, QStringLiteral("XmlReadProces"));
  if (r.Int("zaaknr", -1) == -1) {
    // Without a case number the process keeps the case it has; only a
    // process without any (-1) is refused. 0 is what the import itself
    // writes for a process without a case, and it stays.
    if (Data().GetZaakID(FProcesID) < 0) throw Exception(QStringLiteral("XmlReadProces:  krijg zaaknr niet binnen!"));
  } else {
    UpdateFieldFromNode(proces, QStringLiteral("ZAAKNR"), FProcesID, ARecord, ukNumber, 0);
  }
  WriteColumns(*this, proces, FProcesID, ARecord,
               {{"aanvraagdatum", ukDate, 0},
                {"aanvraagdatumoud", ukDate, 0},
                {"aanvraagmodel", ukText, 1},
                {"aanvraagnaam", ukText, 50},
                {"aanvraagondertekenddd", ukDate, 0},
                {"aanvrageremail", ukText, 50},
                {"bekendmakingdatum", ukDate, 0},
                {"bevestigingaanvraagdatum", ukDate, 0},
                {"constatering1", ukText, 1024},
                {"constatering2", ukText, 1024},
                {"contactpersoon", ukText, 50},
                {"controledatum", ukDate, 0},
                {"controledatum2", ukDate, 0},
                {"controleleidingdatum", ukDate, 0},
                {"controletijdstip", ukText, 80},
                {"documentvlgnr", ukNumber, 0},
                {"inzageeind", ukDate, 0},
                {"inzagestart", ukDate, 0},
                {"maxbehandeltijd", ukText, 255},
                {"numberofchecks", ukNumber, 0},
                {"numberofletters", ukNumber, 0},
                {"opmerking", ukText, 255},
                {"opmerkingaanvrager", ukText, 1024},
                {"opmerkinggebruiker", ukText, 1024},
                {"opschorting", ukDate, 0},
                {"polconst1datum", ukDate, 0},
                {"polconst2datum", ukDate, 0},
                {"politiedatum", ukDate, 0},
                {"rappeldatum", ukDate, 0},
                {"reactiedatum", ukDate, 0},
                {"redenaanvraag", ukText, 255},
                {"stapbeschrijving", ukText, 255},
                {"starttermijn", ukDate, 0},
                {"tempdatum", ukDate, 0},
                {"temptext", ukText, 255},
                {"uwkenmerk", ukText, 50},
                {"verleningdatum", ukDate, 0},
                {"verzoekdatum", ukDate, 0},
                {"voorneemdatum", ukDate, 0},
                {"waarschuwingdatum", ukDate, 0}});
  // Kept out of the column list because the final term is moved out of weekends and may be
  // reported to the case system. An element that is present but empty clears the term; an absent
  // one leaves it alone.
  if (r.Has("eindtermijn")) WriteEindTermijn(r.Raw("eindtermijn"));
}

// Clears the term for empty text, otherwise settles the date, reports it and stores it. Clearing
// returns early, so the case system is not told of it.
void TmodXmlMotorImportExport::WriteEindTermijn(const QString& Text) {
  if (Text.isEmpty()) {
    Db().ExecuteSQLStatement(
        Fmt(QStringLiteral("UPDATE PROCES SET EINDTERMIJN = null WHERE PROCESID = %d"), FProcesID));
    return;
  }
  TDateTime termijn = 0;
  // Text that cannot be read as a date gives the current date and time, which then goes through
  // the same weekend rule.
  if (!TryStrToDateTime(Text.trimmed(), termijn, FormatSettings())) termijn = Now();
  // A term never ends in a weekend: it moves back to the Friday before.
  if (DayOfWeek(termijn) == 1) termijn = IncDay(termijn, -2);
  if (DayOfWeek(termijn) == 7) termijn = IncDay(termijn, -1);
  // The case system hears of the term first; when it fails the term stays.
  if (TmodZavIniFile::InstellingIsJa(QStringLiteral("zsdms_externe_service_aan"), FHuidigGebied))
    NewZsDmsClient(FHuidigGebied)->UpdateZaak(Data().GetZaakID(FProcesID), QString(), termijn, 0);
  // Placed after the call to the case system, so an exception there leaves the stored term
  // unchanged.
  Db().ExecuteSQLStatement(Fmt(QStringLiteral("UPDATE PROCES SET EINDTERMIJN = %s WHERE PROCESID = %d"),
                               DateTimeLiteral(termijn), FProcesID));
}

// The updatestatus, compared exactly and including case, chooses the action: "delete" and
// "no_change" end the element at once, "new" inserts, and any other text, also an empty one,
// updates the row named by vergunningid.
void TmodXmlMotorImportExport::XmlReadVergunningen(const TXmlNode& AExport) {
  for (TXmlNode node = AExport.firstChild(); !node.isNull(); node = node.nextSibling()) {
    const TExportRecord r(*this, node);
    const QString status = r.Text("updatestatus");
    const int id = r.Int("vergunningid", -1);
    if (status == QLatin1String("delete")) {
      // A delete without a usable id is passed over without an error.
      if (id > 0) Db().ExecuteSQLStatement(Fmt(QStringLiteral("delete from vergunning where vergunningid = %d"), id));
      continue;
    }
    if (status == QLatin1String("no_change")) continue;
    MeldRegistratienummer(r, QStringLiteral("XmlReadVergunningen"));
    const int zaak = r.Int("zaaknr", -1);
    // Needed for updates as well as inserts, because both statements write the case number.
    // Elements marked "delete" or "no_change" have already left the loop and may do without it.
    if (zaak == -1) throw Exception(QStringLiteral("XmlReadVergunningen: krijg zaaknr niet binnen!"));
    int produktType = r.Int("produkttypenr", -1);
    // A record that does not name its product type gets that of the current process.
    if (produktType == -1) produktType = Data().GetProduktTypeNrFromProcesID(FProcesID);
    int apvModule = -1;
    // The module is looked up only for product type 20 with a name given, and stays -1 otherwise.
    // Only the insert uses it, so an update does not change the module of a stored permit.
    if (produktType == 20 && !r.Text("apvnaam").isEmpty())
      apvModule = ModData().GetModuleIDFromAPVNaam(r.Text("apvnaam"));
    // The values are prepared once, so that insert and update store them in the same form.
    const QString verlening = NullBefore1905(r.Date("verleningdatum"));
    const QString geldigheid = NullBefore1905(r.Date("geldigheidsdatum"));
    const QString wijziging = NullBefore1905(r.Date("wijzigingsdatum"));
    const QString aanvraag = NullBefore1905(r.Date("aanvraagdatum"));
    const QString vergunning = QStringLiteral("VERGUNNING");
    const QString koppelreg = ColumnText(vergunning, QStringLiteral("KOPPELREG"), r.Text("koppelreg"));
    const QString reden = SqlEscape(r.Text("redenaanvraag"), 255);
    const QString pad = ColumnText(vergunning, QStringLiteral("PAD"), r.Text("pad"));
    const QString documentnummer = ColumnText(vergunning, QStringLiteral("DOCUMENTNUMMER"), r.Text("documentnummer"));
    const int opschorting = r.Int("opschorting", -1);
    const int instantie = r.Int("vakafdelingnr", -1);
    if (status == QLatin1String("new")) {
      Db().ExecuteSQLStatement(
          Fmt(QStringLiteral(
                  "INSERT INTO VERGUNNING (VERGUNNINGID, SUBJECTNR, APVMODULENR, VERLENINGDATUM, GELDIGHEIDSDATUM, "
                  "OPSCHORTING, PAD, ZAAKNR, KOPPELREG, DOCUMENTNUMMER, PRODUKTTYPENR, INSTANTIENR, WIJZIGINGSDATUM, "
                  "AANVRAAGDATUM, REDENAANVRAAG) VALUES (%s, %d, %d, %s, %s, %d, '%s', %d, '%s', '%s', %d, %d, %s, "
                  "%s, '%s')"),
              QString::number(NieuweRij(QStringLiteral("VERGUNNING"))), FSubjectID, apvModule, verlening, geldigheid,
              opschorting, pad, zaak,
              koppelreg, documentnummer, produktType, instantie, wijziging, aanvraag, reden));
    } else {
      // Unlike WriteColumns, this update sets its whole list of columns, so an element left out of
      // the record replaces the stored value too: opschorting, for example, becomes -1.
      Db().ExecuteSQLStatement(
          Fmt(QStringLiteral(
                  "UPDATE VERGUNNING SET VERLENINGDATUM=%s,GELDIGHEIDSDATUM=%s,OPSCHORTING=%d,PAD='%s',ZAAKNR=%d,"
                  "KOPPELREG='%s',DOCUMENTNUMMER='%s',PRODUKTTYPENR=%d,INSTANTIENR=%d,WIJZIGINGSDATUM=%s,"
                  "AANVRAAGDATUM=%s,REDENAANVRAAG='%s' WHERE VERGUNNINGID=%d"),
              verlening, geldigheid, opschorting, pad, zaak, koppelreg, documentnummer, produktType, instantie,
              wijziging, aanvraag, reden, id));
    }
  }
}

// Reads the first element only. With an id just two columns of the stored appendix can change;
// without one a new appendix is made, which needs both its own case and the case of the permit it
// belongs to.
void TmodXmlMotorImportExport::XmlReadAanhangsel(const TXmlNode& AExport) {
  const TExportRecord r(*this, AExport.firstChild());
  if (r.IsNull()) return;
  int id = r.Int("aanhangselid", -1);
  if (id != -1) {
    WriteColumns(*this, QStringLiteral("aanhangsel"), id, r.Node(),
                 {{"Verleningdatum", ukDate, 0}, {"Verg_Zaaknr", ukNumber, 0}});
    return;
  }
  id = NieuweRij(QStringLiteral("AANHANGSEL"));
  const int zaak = r.Int("zaaknr", -1);
  if (zaak == -1) throw Exception(QStringLiteral("XmlReadAanhangsel: sorry, zaaknr is noodzakelijk!"));
  const int vergunningZaak = r.Int("verg_zaaknr", -1);
  if (vergunningZaak == -1)
    throw Exception(QStringLiteral("XmlReadAanhangsel: sorry, vergunningzaaknr is noodzakelijk!"));
  // Appendices are numbered per permit case: with two already stored, the new one gets 3. The
  // count must therefore be taken before the insert.
  const int volgnummer =
      Db().CountRecordFmt(QStringLiteral("select count(aanhangselId) from aanhangsel where Verg_Zaaknr = %d"),
                          {vergunningZaak}) +
      1;
  Db().ExecuteSQLStatement(
      Fmt(QStringLiteral("insert into aanhangsel (AanhangselId, ZaakNr, Verg_Zaaknr, Verleningdatum, "
                         "Documentnummer, Volgnummer) values (%d, %d, %d, %s, '%s', %d)"),
          id, zaak, vergunningZaak, NullBefore1905(r.Date("verleningdatum")),
          ColumnText(QStringLiteral("AANHANGSEL"), QStringLiteral("DOCUMENTNUMMER"), r.Text("documentnummer")),
          volgnummer));
}

// An exemption with a negative or missing id is inserted for the current subject; any other id
// updates that row. The case number is required both ways and is checked before anything is
// written for the element.
void TmodXmlMotorImportExport::XmlReadOntheffing(const TXmlNode& AExport) {
  for (TXmlNode node = AExport.firstChild(); !node.isNull(); node = node.nextSibling()) {
    const TExportRecord r(*this, node);
    const int type = Data().GetOntheffingFromBeschrijving(r.Text("typeontheffing"));
    MeldRegistratienummer(r, QStringLiteral("XmlReadOntheffing"));
    const int zaak = r.Int("zaaknr", -1);
    if (zaak == -1) throw Exception(QStringLiteral("XmlReadOntheffing: krijg zaaknr niet binnen!"));
    const int id = r.Int("ontheffingid", -1);
    const QString beschrijving = SqlEscape(r.Text("beschrijving"), 255);
    const QString locatie = SqlEscape(r.Text("locatie"), 255);
    const QString verlening = NullBefore1905(r.Date("datumverlening"));
    const QString einde = NullBefore1905(r.Date("geldigheidsdatumeinde"));
    if (id < 0)
      Db().ExecuteSQLStatement(Fmt(
          QStringLiteral(
              "INSERT INTO ONTHEFFING (ONTHEFFINGID, SUBJECTNR, TYPEONTHEFFINGNR, ZAAKNR, BESCHRIJVING, "
              "DATUMVERLENING, LOCATIE, GELDIGHEIDSDATUMEINDE, KOPPELREG, DOCUMENTNUMMER) VALUES (%d, %d, %d, "
              "%d, '%s', %s, '%s', %s, '%s', '%s')"),
          NieuweRij(QStringLiteral("ONTHEFFING")), FSubjectID, type, zaak, beschrijving, verlening, locatie,
          einde, ColumnText(QStringLiteral("ONTHEFFING"), QStringLiteral("KOPPELREG"), r.Text("koppelreg")),
          ColumnText(QStringLiteral("ONTHEFFING"), QStringLiteral("DOCUMENTNUMMER"), r.Text("documentnummer"))));
    else
      Db().ExecuteSQLStatement(
          Fmt(QStringLiteral("UPDATE ONTHEFFING SET TYPEONTHEFFINGNR = %d, ZAAKNR = %d, BESCHRIJVING = "
                             "'%s', DATUMVERLENING = %s, LOCATIE = '%s', GELDIGHEIDSDATUMEINDE = %s "
                             "WHERE ONTHEFFINGID=%d"),
              type, zaak, beschrijving, verlening, locatie, einde, id));
  }
}

// Each term is written twice: to TERMIJN under the process and to GES_TERMIJN under the subject
// and product type. Only the TERMIJN row is replaced on a later import; GES_TERMIJN gains a row
// each time.
void TmodXmlMotorImportExport::XmlReadTermijnen(const TXmlNode& AExport) {
  for (TXmlNode node = AExport.firstChild(); !node.isNull(); node = node.nextSibling()) {
    const TExportRecord r(*this, node);
    // A stored term is replaced by a new row with a new key.
    if (const int id = r.Int("termijnid", -1); id >= 0)
      Db().ExecuteSQLStatement(Fmt(QStringLiteral("delete from termijn where termijnid = %d"), id));
    const int soort = r.Int("termijnsoortnr", -1);
    const QString tekst = SqlEscape(r.Text("freetext"), 100);
    // Both dates are made into literals once and used in both inserts, so the two rows agree.
    const QString start = EmptyOrNullBefore1905(r, "startdd");
    const QString eind = EmptyOrNullBefore1905(r, "einddd");
    Db().ExecuteSQLStatement(Fmt(QStringLiteral("INSERT INTO TERMIJN (TERMIJNID, TERMIJNSOORTNR, PROCESNR, FREETEXT, "
                                                "STARTDD, EINDDD) VALUES (%s, %d, %d, '%s', %s, %s)"),
                                 QString::number(NieuweRij(QStringLiteral("TERMIJN"))), soort, FProcesID, tekst,
                                 start, eind));
    Db().ExecuteSQLStatement(
        Fmt(QStringLiteral("INSERT INTO GES_TERMIJN (GES_TERMIJNID, TERMIJNSOORTNR, PRODUKTTYPENR, "
                           "SUBJECTNR, FREETEXT, STARTDD, EINDDD) VALUES (%s, %d, %d, %d, '%s', %s, %s)"),
            QString::number(NieuweRij(QStringLiteral("GES_TERMIJN"), QStringLiteral("GEN_GESTERMIJNID"))), soort,
            Data().GetProduktTypeNrFromProcesID(FProcesID), FSubjectID, tekst, start,
            eind));
  }
}

// For each fee the period, number and module are settled first, then the area setting decides
// whether fees of this type are kept, and only then is the row inserted or updated. The link to a
// case is a separate last step, since it needs the key of the row.
void TmodXmlMotorImportExport::XmlReadLeges(const TXmlNode& AExport) {
  for (TXmlNode node = AExport.firstChild(); !node.isNull(); node = node.nextSibling()) {
    GlobalLog->AddLog(ltDebug, QStringLiteral("Reading leges"));
    const TExportRecord r(*this, node);
    const int produktType = r.Int("produkttypenr", -1);
    const TDateTime start = r.Date("periodestart");
    QString eind = EmptyOrNullBefore1905(r, "periodeeind");
    // These fees run to the end of the year in which they start.
    if ((produktType == 5 || produktType == 11) && eind == QLatin1String("NULL")) {
      int jaar = 0, maand = 0, dag = 0;
      DecodeDate(start, jaar, maand, dag);
      // The end is stored as 1 January of the next year: a fee that starts on 15 March 2023 gets 1
      // January 2024.
      eind = NullBefore1905(EncodeDate(jaar + 1, 1, 1));
    }
    int aantal = r.Int("aantal", -1);
    // A fee without a number counts once.
    if (aantal == -1) aantal = 1;
    const QString apvNaam = r.Text("apvnaam");
    const int apvModule = apvNaam.isEmpty() ? -1 : ModData().GetModuleIDFromAPVNaam(apvNaam);
    int id = r.Has("legesid") ? r.Int("legesid", -1) : -1;
    // An id that is not in the table is dropped, and the fee is inserted under a new key. An
    // update on that id would change no row and the fee would be lost.
    if (id != -1 &&
        Db().CountRecordFmt(QStringLiteral("select count(legesid) from leges where legesid = %d"), {id}) == 0)
      id = -1;

    const QString setting = LegesSetting(produktType);
    // Tested before a key is drawn, so a fee that is not kept leaves no trace. Stored fees of such
    // a type are not updated either.
    if (!setting.isEmpty() && !TmodZavIniFile::InstellingIsJa(setting, FHuidigGebied)) continue;
    if (id == -1) {
      id = NieuweRij(QStringLiteral("LEGES"));
      Db().ExecuteSQLStatement(
          Fmt(QStringLiteral(
                  "INSERT INTO LEGES (LEGESID, PRODUKTTYPENR, APVMODULENR, SUBJECTNR, SOORTLEGES, PERIODESTART, "
                  "PERIODEEIND, BETAALD, BETAALWIJZE, WAARDE, AANTAL) VALUES (%d, %d, %d, %d, %d, %s, %s, %d, %d, "
                  "%d, %d)"),
              id, produktType, apvModule, FSubjectID, r.Int("soortleges", 0), NullBefore1905(start), eind,
              r.Int("betaald", 0), r.Int("betaalwijze", 0), r.Int("bedrag", -1), aantal));
    } else {
      // Product type, module and subject are not in the list, so they stay as they were when the
      // fee was inserted.
      Db().ExecuteSQLStatement(
          Fmt(QStringLiteral(
                  "UPDATE LEGES SET SOORTLEGES = %d, PERIODESTART = %s, PERIODEEIND = %s, BETAALD = %d, BETAALWIJZE "
                  "= %d, WAARDE = %d, AANTAL = %d WHERE LEGESID = %d"),
              r.Int("soortleges", 0), NullBefore1905(start), eind, r.Int("betaald", 0), r.Int("betaalwijze", 0),
              r.Int("bedrag", -1), aantal, id));
    }
    // A case number forced by the record goes before the running case of the process.
    int zaak = r.Int("forceerzaaknr", -1);
    if (zaak == -1) zaak = Data().GetLopendZaakID(FProcesID);
    // Without a case above 0 the link is left alone: a new fee gets none, and an updated fee keeps
    // the one it had.
    if (zaak > 0)
      Db().ExecuteSQLStatement(Fmt(QStringLiteral("update leges set zaaknr = %d where legesid = %d"), zaak, id));
  }
}

// Marks one case as refused by adding a row with its number. Only the first element is read, and
// an empty section does nothing.
void TmodXmlMotorImportExport::XmlReadLgGeweigerd(const TXmlNode& AExport) {
  const TExportRecord r(*this, AExport.firstChild());
  if (r.IsNull()) return;
  const int id = NieuweRij(QStringLiteral("LG_GEWEIGERD"));
  const int zaak = r.Int("zaaknr", -1);
  // The check precedes the insert, so a record without a case number writes no row; the key drawn
  // just before simply goes unused.
  if (zaak == -1) throw Exception(QStringLiteral("XmlReadLgGeweigerd: sorry, zaaknr is noodzakelijk!"));
  Db().ExecuteSQLStatement(
      Fmt(QStringLiteral("insert into lg_geweigerd (lg_GeweigerdId, zaakNr) values (%d, %d)"), id, zaak));
}
