// The data motor's writers of events, enforcement and objections: events
// and their locations, festivity days, main events to come, advice
// requests, inspections, violations, orders and measures with their
// reference tables, and objections and appeals.
#include <functional>

#include "dmData.h"
#include "dmDataParent.h"
#include "dmXmlMotorImportExport.h"
#include "qvdblib.h"
#include "uDataSet.h"
#include "uFbBaseDatabase.h"
#include "uLog.h"
#include "uZavDatabase.h"

namespace {

// Writes the dossier's events, inspections, violations, measures, orders and objections as XML
// lists under the caller's node. Most sections select their rows by the motor's subject or company
// id, directly or through the subject's cases or inspections, while the reference tables are
// written whole. Simple sections hand a query and a column list to WriteList; the others loop
// themselves to add looked-up values or to skip rows. Violation types and measures share
// WriteGroupedRecords, which calls back into a record writer with the group number it has
// determined. The ids must be set before the writers run.
TFbBaseDatabase& Db() { return *ZavDatabase; }

// The records of a table whose rows may be linked to violation groups
// through LinkTable. Without any link every row is written once, with the
// group Ungrouped gives it; otherwise one record per link with the link's
// group, so that a row in two groups is written twice.
void WriteGroupedRecords(const TXmlNode& AList, const QString& RecordName, const QString& Table,
                         const QString& LinkTable, const QString& LinkColumn,
                         const std::function<int(const TDataSet&)>& Ungrouped,
                         const std::function<void(const TDataSet&, int, const TXmlNode&)>& Write) {
  // The choice is made for the whole table, not per row. A single link anywhere switches to the
  // linked form, and rows without a link are then not written at all. SQL's count of a column
  // skips NULLs, so links without a number don't count.
  if (Db().CountRecord(Fmt(QStringLiteral("select count(%s) from %s"), LinkColumn, LinkTable), ltDebug) == 0) {
    TDataSetPtr q = Db().OpenQuery(QStringLiteral("SELECT * FROM ") + Table);
    // The callback determines the group here: violation types read it from their own row, measures
    // return -1 for no group.
    for (; !q->Eof(); q->Next()) Write(*q, Ungrouped(*q), AppendElement(AList, RecordName));
    return;
  }
  TDataSetPtr links = Db().OpenQuery(QStringLiteral("SELECT * FROM ") + LinkTable);
  // The links drive the output, so records follow the order of the link table and not that of the
  // main table.
  for (; !links->Eof(); links->Next()) {
    // The key column is the lower-case table name plus "id": MAATREGEL with link number 5 gives
    // "where maatregelid = 5". A table passed to this function must follow that naming.
    TDataSetPtr q = Db().OpenQuery(Fmt(QStringLiteral("SELECT * FROM %s where %sid = %d"), Table, Table.toLower(),
                                       FieldIntDef(*links, LinkColumn, 0)));
    // A link to a row that doesn't exist is passed over before AppendElement runs, so it leaves no
    // empty record behind.
    if (q->IsEmpty()) continue;
    // The group comes from the link, even if the row has a group column of its own.
    Write(*q, FieldIntDef(*links, QStringLiteral("OVERTREDINGGROEPNR"), 0), AppendElement(AList, RecordName));
  }
}

}  // namespace

// Finds the events through the subject's cases, since the query has the subject only on ZAAK. It
// supplies just the selection; XmlWriteAlleEvenementen builds the list.
void TmodXmlMotorImportExport::XmlWriteEvenementen(const TXmlNode& ANode) {
  XmlWriteAlleEvenementen(
      ANode, Fmt(QStringLiteral("SELECT E.* FROM (SELECT DISTINCT ZAAKID FROM ZAAK WHERE SUBJECTNR = %d) Z JOIN EVENEMENT "
                                "E ON E.ZAAKNR = Z.ZAAKID ORDER BY E.EVENEMENTID"),
                 FSubjectID));
}

// Runs a query supplied by the caller, which must return the EVENEMENT columns the record writer
// names. The query's order becomes the order of the list, and no rows give an empty list.
void TmodXmlMotorImportExport::XmlWriteAlleEvenementen(const TXmlNode& ANode, const QString& EvenementenQuery) {
  TDataSetPtr q = Db().OpenQuery(EvenementenQuery);
  const TXmlNode list = AppendElement(ANode, QStringLiteral("evenementen"));
  for (; !q->Eof(); q->Next()) XmlWriteEvenementRecord(list, *q);
}

// Adds one record for the current row and leaves the dataset where it is, so the loop in the
// caller stays in control.
void TmodXmlMotorImportExport::XmlWriteEvenementRecord(const TXmlNode& AList, const TDataSet& ADataSet) {
  // ZAAKNR is used twice, once as the plain number and once to derive the registration number.
  static const TElementSpecs specs = {"evenementid",
                                      {"zaaknr", TElementKind::Int},
                                      "naam",
                                      "inaanvraag",
                                      {"registratienummer", TElementKind::RegistratieNummer, "ZAAKNR"},
                                      "isopbouw",
                                      "isafbouw",
                                      "aanvraagdd",
                                      "startdd",
                                      "einddd",
                                      "tijd",
                                      "parkeerplaatsen",
                                      "wegafsluiting",
                                      "verkeersmaatregel",
                                      "bezoekers",
                                      "gmlocaties"};
  Helper().WriteElements(AppendElement(AList, QStringLiteral("evenement")), ADataSet, specs);
}

// Writes the event locations of the subject's cases, adding the names of the district and area
// whose numbers the row holds.
void TmodXmlMotorImportExport::XmlWriteEvenementenLoc(const TXmlNode& ANode) {
  TDataSetPtr q = Db().OpenQuery(
      Fmt(QStringLiteral("SELECT E.* FROM (SELECT DISTINCT ZAAKID FROM ZAAK WHERE SUBJECTNR = %d) Z JOIN EVENEMENTLOC E ON "
                         "E.ZAAKNR = Z.ZAAKID ORDER BY E.EVENEMENTLOCID"),
          FSubjectID));
  const TXmlNode list = AppendElement(ANode, QStringLiteral("evenementenloc"));
  for (; !q->Eof(); q->Next()) {
    const TXmlNode record = AppendElement(list, QStringLiteral("evenementloc"));
    // District and area numbers are read once up front, because each serves both the lookups and
    // the number element below. The default is 0, so a location without a district is looked up
    // and written as 0.
    const int stadsdeel = FieldIntDef(*q, QStringLiteral("STADSDEELNR"), 0);
    const int gebied = FieldIntDef(*q, QStringLiteral("GEBIEDNR"), 0);
    Helper().WriteElements(record, *q,
                           {"evenementlocid", "zaaknr", "straatnaam", "straatnummer", "straatletter", "straat",
                            "postcode", "plaats"});
    AppendTextElement(record, QStringLiteral("stadsdeel"), Data().GetStadsdeel(stadsdeel));
    AppendTextElement(record, QStringLiteral("stadsdeelcode"), Data().GetStadsdeelCode(stadsdeel));
    AppendTextElement(record, QStringLiteral("stadsdeelnr"), QString::number(stadsdeel));
    AppendTextElement(record, QStringLiteral("gebied"), Data().GetGebiedsNaam(gebied));
    AppendTextElement(record, QStringLiteral("gebiednr"), QString::number(gebied));
    // A second call on the same record keeps these columns after the looked-up elements.
    Helper().WriteElements(record, *q, {"gebruiksvergunning", "binnen", "eigendom"});
  }
}

// Writes main events that have not ended yet, for all subjects: the query has no filter on the
// motor's subject.
void TmodXmlMotorImportExport::XmlWriteToekomstigEvenement(const TXmlNode& ANode) {
  TDataSetPtr q = Db().OpenQuery(QStringLiteral("SELECT subjectnr, zaaknr, naam, begindd, einddd FROM HOOFDEVENT"));
  const TXmlNode list = AppendElement(ANode, QStringLiteral("events"));
  // Taken once before the loop, so that every row is compared with the same moment.
  const TDateTime now = Now();
  for (; !q->Eof(); q->Next()) {
    // Only the end counts, so an event that is already running is still written. The time of day
    // matters: an end stored as 5 May 00:00 is already past at 5 May 09:00.
    if (FieldDateTime(*q, QStringLiteral("EINDDD")) <= now) continue;
    const TXmlNode record = AppendElement(list, QStringLiteral("event"));
    Helper().WriteElements(record, *q, {"zaaknr", "begindd", "einddd", "naam"});
    // The subject's name is fetched with a separate query for each event written; skipped events
    // cost none.
    AppendTextElement(record, QStringLiteral("subjectnaam"),
                      Db().GetText(Fmt(QStringLiteral("Select Naam From Subject Where SubjectID=%d"),
                                       FieldIntDef(*q, QStringLiteral("SUBJECTNR"), 0))));
    Helper().WriteElements(record, *q, {{"registratienummer", TElementKind::RegistratieNummer, "ZAAKNR"}});
  }
}

// Lists the advice requests by subject. The query sets no order, so readers should not rely on the
// sequence.
void TmodXmlMotorImportExport::XmlWriteAdviezen(const TXmlNode& ANode) {
  WriteList(ANode, Fmt(QStringLiteral("SELECT * FROM ADVIES WHERE SUBJECTNR = %d"), FSubjectID),
            QStringLiteral("adviezen"), QStringLiteral("advies"),
            {"adviesid", "subjectnr", "zaaknr", "instantienr", "verzoekdd", "rappeldd", "adviesdd", "advies",
             "aantalrappellen", "ispositief", "toelichting"});
}

// Selects by company id, unlike most sections here, which use the subject; the order is that of
// the notification day.
void TmodXmlMotorImportExport::XMLWriteDagenRegeling(const TXmlNode& ANode) {
  WriteList(ANode, Fmt(QStringLiteral("SELECT * FROM DAGENREGELING WHERE BEDRIJFNR = %d ORDER BY MELDINGDAG"), FBedrijfID),
            QStringLiteral("dagenregeling"), QStringLiteral("festiviteit"),
            {"dagenregelingid",
             "dag",
             "beschrijving",
             {"zaaknr", TElementKind::Int},
             {"registratienummer", TElementKind::RegistratieNummer, "ZAAKNR"},
             "tijd",
             "eindtijd",
             {"lengte", TElementKind::Int},
             "meldingdag",
             {"bezoekaantal", TElementKind::Int},
             "muziek",
             "muzieksoort",
             "artiest",
             "maatregel",
             {"akkoord", TElementKind::Int},
             "advies",
             "adviesdd",
             {"ooksluiting", TElementKind::Int},
             {"isart4", TElementKind::Int}});
}

// Lists the subject's inspections. Their "controleid" is what the violations and the best measures
// refer to in "controlenr".
void TmodXmlMotorImportExport::XMLWriteControle(const TXmlNode& ANode) {
  WriteList(ANode, Fmt(QStringLiteral("SELECT * FROM CONTROLE WHERE SUBJECTNR = %d"), FSubjectID),
            QStringLiteral("controles"), QStringLiteral("controle"),
            {"controleid", "controledd", "controleinstantie", "controleur", "documentname", "status", "zaaknr",
             "zaaknrspoedsluiting", "overtredinggroepnr", "dagtekeningdd", "toewijzenambtenaardd", "voorneemdd",
             "reactiedd", "controletijdstip", "toelichting", "reactietijdstip", "typecontrole", "typepand"});
}

// Violations are reached through the subject's inspections, so one whose inspection is absent or
// belongs to another subject is not selected. Sorting on the violation id gives a stable order.
void TmodXmlMotorImportExport::XMLWriteOvertreding(const TXmlNode& ANode) {
  WriteList(ANode,
            Fmt(QStringLiteral("SELECT O.* FROM (SELECT DISTINCT CONTROLEID FROM CONTROLE WHERE SUBJECTNR = %d) C JOIN "
                               "OVERTREDING O ON O.CONTROLENR = C.CONTROLEID ORDER BY O.OVERTREDINGID"),
                FSubjectID),
            QStringLiteral("overtredingen"), QStringLiteral("overtreding"),
            {"overtredingid", "afgehandeld", "afhandeling", "artikelnummer", "controlenr", "feedbackbbb", "kenbaardd",
             "lobestuursdwangnr", "lodwangsomnr", "overtredingtypenr", "maatregelnrs", "opmerking", "trede",
             "volgnummer"});
}

// Writes the violation types for all subjects. A type linked to groups 1 and 3 appears twice, once
// with each number; when the link table is empty each type appears once with the group from its
// own row.
void TmodXmlMotorImportExport::XmlWriteOvertredingtype(const TXmlNode& ANode) {
  WriteGroupedRecords(AppendElement(ANode, QStringLiteral("overtredingtypes")), QStringLiteral("overtredingtype"),
                      QStringLiteral("OVERTREDINGTYPE"), QStringLiteral("overtredingtypezngroep"),
                      QStringLiteral("overtredingtypenr"),
                      [](const TDataSet& Row) { return FieldIntDef(Row, QStringLiteral("OVERTREDINGGROEPNR"), 0); },
                      [this](const TDataSet& Row, int GroepNr, const TXmlNode& ARecord) {
                        // The callback runs during the call above and is not kept by it, so
                        // capturing the motor object and the row by reference is sufficient.
                        XmlWriteOvertredingtypeRecord(Row, GroepNr, ARecord);
                      });
}

// Serves both the linked and the unlinked form, so the group arrives as a parameter.
void TmodXmlMotorImportExport::XmlWriteOvertredingtypeRecord(const TDataSet& ADataSet, int GroepNr,
                                                             const TXmlNode& ARecord) {
  Helper().WriteElements(ARecord, ADataSet, {"overtredingtypeid"});
  // Must use the parameter and not the row's own column: for a linked type the two can differ, and
  // the duplicates would otherwise be indistinguishable.
  AppendTextElement(ARecord, QStringLiteral("overtredinggroepnr"), QString::number(GroepNr));
  Helper().WriteElements(ARecord, ADataSet,
                         {"artikel", "artikelbrief", "beschrijving", {"verjaringstermijn", TElementKind::Int},
                          {"heeftspecificatie", TElementKind::Int}});
}

// Writes the whole group table without a filter. The ids listed here are those the
// "overtredinggroepnr" elements of types and measures refer to.
void TmodXmlMotorImportExport::XmlWriteOvertredinggroep(const TXmlNode& ANode) {
  WriteList(ANode, QStringLiteral("SELECT * FROM OVERTREDINGGROEP"), QStringLiteral("overtredinggroepen"),
            QStringLiteral("overtredinggroep"), {"overtredinggroepid", "naam"});
}

// Writes the measures the same way as the violation types, except that without links there is no
// group to fall back on and -1 stands for none.
void TmodXmlMotorImportExport::XmlWriteMaatregel(const TXmlNode& ANode) {
  WriteGroupedRecords(AppendElement(ANode, QStringLiteral("maatregelen")), QStringLiteral("maatregel"),
                      QStringLiteral("MAATREGEL"), QStringLiteral("maatregelzngroep"), QStringLiteral("maatregelnr"),
                      [](const TDataSet&) { return -1; },
                      [this](const TDataSet& Row, int GroepNr, const TXmlNode& ARecord) {
                        XmlWriteMaatregelRecord(Row, GroepNr, ARecord);
                      });
}

// Writes one measure, with its group number only when it has one. A measure linked to two groups
// yields two records that differ in that number alone.
void TmodXmlMotorImportExport::XmlWriteMaatregelRecord(const TDataSet& ADataSet, int GroepNr, const TXmlNode& ARecord) {
  Helper().WriteElements(ARecord, ADataSet,
                         {"maatregelid", "beschrijving", "deadlinedagen", "gewicht", "heeftspecificatietekst",
                          "isbesluit", "uitvoerennadeadline"});
  // The ungrouped form has no group element at all.
  if (GroepNr != -1) AppendTextElement(ARecord, QStringLiteral("overtredinggroepnr"), QString::number(GroepNr));
  // Written in a call of its own so that this column stays behind the optional group element.
  Helper().WriteElements(ARecord, ADataSet, {"maatregelnrnadeadline"});
}

// Lists which measure applies to a violation type at each step. The join supplies the measure's
// description, so combinations whose measure doesn't exist drop out.
void TmodXmlMotorImportExport::XmlWriteOvertredingMaatregelTrede(const TXmlNode& ANode) {
  TDataSetPtr q = Db().OpenQuery(
      QStringLiteral("SELECT OvertredingtypeNr, MaatregelNr, Trede, Beschrijving FROM OvertredingZnMaatregelBijTrede, "
                     "Maatregel Where MaatregelNr = MaatregelID"));
  const TXmlNode list = AppendElement(ANode, QStringLiteral("overtredingenhunmaatregelenbijtredes"));
  for (; !q->Eof(); q->Next()) {
    const TXmlNode record = AppendElement(list, QStringLiteral("overtredingznmaatregelbijtrede"));
    Helper().WriteElements(record, *q, {"overtredingtypenr", "maatregelnr", "trede"});
    // The text combines step and description: step 2 with "Waarschuwing" gives "Trede 2:
    // Waarschuwing".
    AppendTextElement(record, QStringLiteral("beschrijving"),
                      Fmt(QStringLiteral("Trede %s: %s"), Helper().FieldValue(*q, QStringLiteral("TREDE")),
                          Helper().FieldValue(*q, QStringLiteral("BESCHRIJVING"))));
  }
}

// Writes the whole link table between measures and documents; the element "documentnr" is filled
// from column HANDHAVINGDOCUMENTNR.
void TmodXmlMotorImportExport::XmlWriteMaatregelHeeftDocument(const TXmlNode& ANode) {
  WriteList(ANode, QStringLiteral("SELECT * FROM MaatregelZnDocumentInStep"), QStringLiteral("maatregelenhebbendocumenten"),
            QStringLiteral("maatregelheeftdocument"),
            {"maatregelnr", "overtredingtypenr", {"documentnr", TElementKind::Value, "HANDHAVINGDOCUMENTNR"}, "stepcode"});
}

// Finds the best measures through the subject's inspections and adds to each the case of its
// inspection, which costs one extra query per record.
void TmodXmlMotorImportExport::XmlWriteBestMaatregelOstv(const TXmlNode& ANode) {
  // Reducing the inspections to distinct ids before the join keeps a best measure from being
  // repeated.
  TDataSetPtr q = Db().OpenQuery(
      Fmt(QStringLiteral("select b.* from (select distinct controleid from controle where subjectnr = %d) c join "
                         "bestmaatregelostv b on b.controlenr = c.controleid order by b.bestmaatregelostvid"),
          FSubjectID));
  const TXmlNode list = AppendElement(ANode, QStringLiteral("bestmaatregelenostv"));
  for (; !q->Eof(); q->Next()) {
    const TXmlNode record = AppendElement(list, QStringLiteral("bestmaatregelostv"));
    Helper().WriteElements(record, *q,
                           {"bestmaatregelostvid", {"controlenr", TElementKind::Int}, "overtredingtypenr", "maatregelnr",
                            "controlenropheffing"});
    // The inspection's case; -1 when the inspection has none.
    AppendTextElement(record, QStringLiteral("zaaknr"),
                      QString::number(Db().GetInteger(Fmt(QStringLiteral("select zaaknr from controle where controleid = %d"),
                                                          FieldIntDef(*q, QStringLiteral("CONTROLENR"), 0)),
                                                      -1)));
  }
}

// Objections and appeals are found through the subject's cases by ZAAKNR. A row known only by its
// "tegenzaaknr" is not selected, since the join doesn't look at that column.
void TmodXmlMotorImportExport::XmlWriteBezwaarBeroep(const TXmlNode& ANode) {
  WriteList(ANode,
            Fmt(QStringLiteral("SELECT B.* FROM (SELECT DISTINCT ZAAKID FROM ZAAK WHERE SUBJECTNR = %d) Z JOIN BEZWAARBEROEP B "
                               "ON B.ZAAKNR = Z.ZAAKID ORDER BY B.BEZWAARBEROEPID"),
                FSubjectID),
            QStringLiteral("bezwarenberoepen"), QStringLiteral("bezwaarberoep"),
            {"bezwaarberoepid", "zaaknr", "tegenzaaknr", "bezwaarberoeptypenr", "bezwaarberoepschriftdd", "heeftvovo",
             "hoorzittingvovodd", "uitspraakvrzrechter", "uitspraakvrzrechterdd", "zittingdd", "adviesabcdd",
             "adviesabc", "uitspraakdd", "uitspraak"});
}

// Writes the subject's orders for the product type of the current process only, so the result
// depends on both ids.
void TmodXmlMotorImportExport::XmlWriteLOD(const TXmlNode& ANode) {
  const int produktType = Data().GetProduktTypeNrFromProcesID(FProcesID);
  // Without a valid product type nothing is written, not even the empty list; a reader must accept
  // that "lods" is missing.
  if (produktType <= 0) return;
  TDataSetPtr q = Db().OpenQuery(Fmt(
      QStringLiteral("SELECT * FROM LODWANGSOM WHERE SUBJECTNR = %d AND PRODUKTTYPENR=%d"), FSubjectID, produktType));
  const TXmlNode list = AppendElement(ANode, QStringLiteral("lods"));
  for (; !q->Eof(); q->Next()) {
    const TXmlNode record = AppendElement(list, QStringLiteral("lod"));
    // Read separately because the id is needed both as an element and for finding the violation
    // that belongs to the order.
    const int id = FieldIntDef(*q, QStringLiteral("LODWANGSOMID"), 0);
    AppendTextElement(record, QStringLiteral("lodwangsomid"), QString::number(id));
    AppendTextElement(record, QStringLiteral("overtredingnr"), QString::number(ModData().GetOvertredingIDFromLodID(id)));
    // The value from the process can be used here, because the query only returns rows with this
    // product type.
    AppendTextElement(record, QStringLiteral("produkttypenr"), QString::number(produktType));
    Helper().WriteElements(record, *q,
                           {"bedragperdag", "totaalbedrag", "startdatum", "einddatum", "begstartdatum", "begeinddatum"});
  }
}

// Differs from XmlWriteLOD in not filtering on product type: all rows of the subject are written,
// and the "lobs" list is present even without any.
void TmodXmlMotorImportExport::XmlWriteLOB(const TXmlNode& ANode) {
  TDataSetPtr q = Db().OpenQuery(Fmt(QStringLiteral("SELECT * FROM LOBESTUURSDWANG WHERE SUBJECTNR = %d"), FSubjectID));
  const TXmlNode list = AppendElement(ANode, QStringLiteral("lobs"));
  for (; !q->Eof(); q->Next()) {
    const TXmlNode record = AppendElement(list, QStringLiteral("lob"));
    const int id = FieldIntDef(*q, QStringLiteral("LOBESTUURSDWANGID"), 0);
    AppendTextElement(record, QStringLiteral("lobestuursdwangid"), QString::number(id));
    AppendTextElement(record, QStringLiteral("overtredingnr"), QString::number(ModData().GetOvertredingIDFromLobID(id)));
    Helper().WriteElements(record, *q, {"maatregel", "begstartdatum", "begeinddatum"});
  }
}

// Writes only the most recent series of findings of the company, not its whole history. The order
// by date, with the id for equal dates, is what makes the last row the newest and the backward
// walk meaningful.
void TmodXmlMotorImportExport::XmlWriteHandhaving(const TXmlNode& ANode) {
  TDataSetPtr q = Db().OpenQuery(
      Fmt(QStringLiteral("SELECT * FROM HANDHAVING WHERE BEDRIJFNR = %d ORDER BY DATUM, HANDHAVINGID"), FBedrijfID));
  const TXmlNode list = AppendElement(ANode, QStringLiteral("handhavingen"));
  // Leaves an empty list for a company without findings. The loop below reads a row before it
  // tests anything, so it needs at least one.
  if (q->IsEmpty()) return;
  // The latest series: walking back from the last finding while the
  // sequence numbers fall (all below 100); an equal number ends it.
  int bound = 100;
  int first = 0;  // the series' first row; 0 while it is empty
  // Sequence numbers 1, 2, 3, 1, 2 show the walk: row 5 (2) and row 4 (1) are accepted, row 3 (3)
  // is not below 1 and stops it, so rows 4 and 5 are written.
  for (q->Last();; q->Prior()) {
    const int volgnummer = FieldIntDef(*q, QStringLiteral("VOLGNUMMER"), 0);
    // Because equal numbers stop the walk, 1, 2, 2 yields only the last row. A newest row numbered
    // 100 or more stops it at once and leaves the series empty.
    if (volgnummer >= bound) break;
    bound = volgnummer;
    first = q->RecNo();
    // The loop has no end condition of its own, so it must stop at the first row. Row numbers
    // start at 1, which leaves 0 free to mean that no row was accepted.
    if (first == 1) break;
  }
  // Without an accepted row there is no valid position to return to, and the list stays empty.
  if (first == 0) return;
  static const TElementSpecs specs = {"handhavingid", "bedrijfnr", "constnum",     "volgnummer",
                                      "datum",        "handhdef",  "constatering", "document"};
  // Goes back to the start of the series and reads forward, so the records come out oldest first
  // up to the newest finding.
  for (q->SetRecNo(first); !q->Eof(); q->Next())
    Helper().WriteElements(AppendElement(list, QStringLiteral("handhaving")), *q, specs);
}

// Writes the definitions of enforcement steps for the current area; the rows come from the data
// module instead of a query here.
void TmodXmlMotorImportExport::XmlWriteHandhavingDef(const TXmlNode& ANode) {
  TDataSetPtr q = ModData().ActivateHandHavingDef(-1, -1, FHuidigGebied);
  const TXmlNode list = AppendElement(ANode, QStringLiteral("handhavingsoorten"));
  // The first two elements have longer names than their columns: "handhavingdefid" reads
  // HANDHDEFID and "constateringnum" reads CONSTNUM.
  static const TElementSpecs specs = {{"handhavingdefid", TElementKind::Value, "HANDHDEFID"},
                                      {"constateringnum", TElementKind::Value, "CONSTNUM"},
                                      "volgnummer",
                                      "actie",
                                      "overtreding",
                                      "grond",
                                      "periode"};
  // The records are named "handhaving", just like those of XmlWriteHandhaving; only the enclosing
  // list tells a definition from a finding.
  for (; !q->Eof(); q->Next()) Helper().WriteElements(AppendElement(list, QStringLiteral("handhaving")), *q, specs);
}

// Writes the id and source document of each row in the table, without a filter on subject or
// company.
void TmodXmlMotorImportExport::XmlWriteHandhavingdocument(const TXmlNode& ANode) {
  WriteList(ANode, QStringLiteral("SELECT * FROM Handhavingdocument"), QStringLiteral("handhavingdocumenten"),
            QStringLiteral("handhavingdocument"), {"handhavingdocumentid", "brondocument"});
}

// Writes the subject's own main events in full, past ones included. List and record names equal
// those of XmlWriteToekomstigEvenement, which writes a few columns for all subjects, so a reader
// can't tell the two sections apart by name.
void TmodXmlMotorImportExport::XmlWriteHoofdevent(const TXmlNode& ANode) {
  WriteList(ANode, Fmt(QStringLiteral("SELECT * FROM HOOFDEVENT WHERE SUBJECTNR = %d"), FSubjectID),
            QStringLiteral("events"), QStringLiteral("event"),
            {"hoofdeventid",
             "subjectnr",
             "zaaknr",
             "aanbodgoederen",
             "aantalbezoekers",
             "aantalbrandblussers",
             "aantalbrandhaspels",
             "aantaldriehoeksborden",
             "aantalehboposten",
             "begindd",
             "beschrijvinglocatie",
             "beschrijvingperiode",
             "bingo",
             "blusmiddelenaanwezig",
             "bouwdata",
             "contactpersoonehbo",
             "damestoiletten",
             "data",
             "datageluid",
             "dataprkafsluitingen",
             "dataverkeersmaatregelen",
             "datawegafsluitingen",
             "derdeverstrektalcohol",
             "doeleindenwater",
             "doucheruimtes",
             "driehoeksborden",
             "driehoeksbordentotenmet",
             "driehoeksbordenvan",
             "ehboaanwezig",
             "ehbodiplomasperpost",
             "einddd",
             "evenementtypenr",
             "geluid",
             "herentoiletten",
             "kleedruimtes",
             "kooktoestellen",
             "leeftijdscategorie",
             "locatieopenvuur",
             "locaties",
             "loterij",
             "maatregelenoov",
             "naam",
             "openvuur",
             "overeenkomstigevenement",
             "overigeblusmiddelen",
             "overnachten",
             "prijzengeldbingo",
             "prijzengeldloterij",
             "prkafsluitingen",
             "riooltoiletwagens",
             "soortdrank",
             "soortkooktoestellen",
             "soortopenvuur",
             "telefoonnummer",
             "telefoonnummerehbo",
             "toiletgebouwen",
             "toiletten",
             "toiletwagens",
             "urinoirs",
             "verkeersmaatregelen",
             "voedselbereiding",
             "voorwerpen",
             "water",
             "waterspoelingtoiletwagens",
             "wegafsluitingen",
             "winstbingo",
             "winstloterij",
             "zondagswet"});
}
