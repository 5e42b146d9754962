// The data motor's writers of reference tables and dossier lists:
// exemptions, application snapshots, fees, notes, appendices, terms,
// children, gaming machines, serving hours, extra information, areas,
// districts, bodies, conditions and the process summary per product type.
#include <QHash>

#include "dmDataParent.h"
#include "dmXmlMotorImportExport.h"
#include "dmZAVIniFile.h"
#include "qvdblib.h"
#include "uDataSet.h"
#include "uFbBaseDatabase.h"
#include "uProduktType.h"
#include "uZavDatabase.h"
#include "uSubjectPersonen.h"

namespace {

// Dereferences the global database pointer anew at each call, so ZavDatabase has to be set before
// any writer in this file runs. Nothing is cached here, so a pointer that is replaced later is
// picked up by the next call.
TFbBaseDatabase& Db() { return *ZavDatabase; }

// What every gaming machine shows as its operator: the section carries no
// operator data.
const QString kNaamExploitant = QStringLiteral("onbekend");

}  // namespace

// Shared shape of the plain lists: one list element under ANode and one record element per row,
// with Specs naming the child elements and, where given as third value, the column to read when it
// differs from the element name. The cursor is walked once from where OpenQuery leaves it. Row
// order comes entirely from the SQL, so a query without ORDER BY gives no fixed order.
void TmodXmlMotorImportExport::WriteList(const TXmlNode& ANode, const QString& Sql, const QString& ListName,
                                         const QString& RecordName, const TElementSpecs& Specs) {
  TDataSetPtr q = Db().OpenQuery(Sql);
  // The list element is added before the first row is looked at, so a query without rows still
  // yields an empty list element.
  const TXmlNode list = AppendElement(ANode, ListName);
  for (; !q->Eof(); q->Next()) Helper().WriteElements(AppendElement(list, RecordName), *q, Specs);
}

// Gives the product type by which conditions and copy recipients are selected, which is not in
// every case the one stored with the process. Callers put the result straight into their WHERE
// clause, so the -1 for a process that is not found simply becomes a filter value.
int TmodXmlMotorImportExport::ProduktTypeVoorVoorwaarden() {
  TDataSetPtr q = Db().OpenQuery(Fmt(QStringLiteral("select produkttypenr from proces where procesid = %d"), FProcesID));
  if (q->RecordCount() != 1) return -1;
  const int produktType = FieldIntDef(*q, QStringLiteral("PRODUKTTYPENR"), 0);
  // Football permits take the conditions and copy recipients of events.
  return produktType == cpVoetbalVergunning ? int(cpEvenementen) : produktType;
}

// The two tables are joined on the type number, so an exemption whose type is absent from
// TYPEONTHEFFING drops out of the list. The case number is read twice: once as a plain integer and
// once, through the RegistratieNummer kind, as the source for the registration number.
void TmodXmlMotorImportExport::XmlWriteOntheffing(const TXmlNode& ANode) {
  WriteList(ANode,
            Fmt(QStringLiteral("SELECT ONTHEFFING.*, TYPEONTHEFFING.BESCHRIJVING as TypeOntheffing FROM ONTHEFFING, "
                               "TYPEONTHEFFING WHERE ONTHEFFING.SUBJECTNR=%d AND ONTHEFFING.TYPEONTHEFFINGNR = "
                               "TYPEONTHEFFING.typeontheffingid "),
                FSubjectID),
            QStringLiteral("ontheffingen"), QStringLiteral("ontheffing"),
            {"ontheffingid", "typeontheffing", {"zaaknr", TElementKind::Int},
             {"registratienummer", TElementKind::RegistratieNummer, "ZAAKNR"}, "beschrijving", "datumverlening",
             "locatie", "geldigheidsdatumeinde", "documentnummer", "koppelreg"});
}

void TmodXmlMotorImportExport::XmlWriteGesLokaliteiten(const TXmlNode& ANode) {
  // The rows hang on the number IsInAanvraag returns for the subject, not on FSubjectID itself.
  // XmlWriteGesTerras picks its rows through the same call, so premises and terraces come from the
  // same snapshot.
  const int snapshot = Data().IsInAanvraag(FSubjectID, true);
  TDataSetPtr q =
      Db().OpenQuery(Fmt(QStringLiteral("SELECT * FROM GES_LOK WHERE GES_BEDRIJFNR = %d ORDER BY NUMMER"), snapshot));
  const TXmlNode list = AppendElement(ANode, QStringLiteral("glokaliteiten"));
  static const TElementSpecs specs = {"nummer", "beschrijving", {"oppervlakte", TElementKind::Div100},
                                      {"hoogte", TElementKind::Div100}, "verandering", "art46", "vergverleend", "reden"};
  for (; !q->Eof(); q->Next()) {
    TXmlNode record = AppendElement(list, QStringLiteral("glokaliteit"));
    // The attribute stays empty; the number itself is written as a child element by the first
    // entry of specs. That is also why this method has its own loop, as WriteList sets no
    // attributes.
    record.setAttribute(QStringLiteral("nummer"), QString());
    Helper().WriteElements(record, *q, specs);
  }
}

void TmodXmlMotorImportExport::XmlWriteGesTerras(const TXmlNode& ANode) {
  const int snapshot = Data().IsInAanvraag(FSubjectID, true);
  TDataSetPtr q =
      Db().OpenQuery(Fmt(QStringLiteral("SELECT * FROM GES_TERRAS WHERE GES_BEDRIJFNR = %d ORDER BY NUMMER"), snapshot));
  const TXmlNode list = AppendElement(ANode, QStringLiteral("ges_terrassen"));
  // Terraces are renumbered from 0 in the order of NUMMER, and the stored value is used for
  // sorting alone. Rows stored as 2, 5 and 9 are written as 0, 1 and 2.
  for (int nummer = 0; !q->Eof(); q->Next(), ++nummer) {
    const TXmlNode record = AppendElement(list, QStringLiteral("ges_terras"));
    AppendTextElement(record, QStringLiteral("nummer"), QString::number(nummer));
    Helper().XmlWriteTerrasFields(*q, record);
  }
}

void TmodXmlMotorImportExport::XmlWriteDocbeschrijvingen(const TXmlNode& ANode) {
  WriteList(ANode, Fmt(QStringLiteral("select * from documentbeschrijving where gebiednr = %d"), FHuidigGebied),
            QStringLiteral("docbeschrijvingen"), QStringLiteral("docbeschrijving"),
            {{"naam", TElementKind::Text}, {"beschrijving", TElementKind::Text}, {"produkttypenr", TElementKind::Int},
             {"onderwerp", TElementKind::Text}});
}

// Writes a fixed series of product types, whether or not the subject has anything for them: 33
// numbers minus the three skipped ones gives 30 records. Each record runs at least three queries,
// so one call costs 90 or more.
void TmodXmlMotorImportExport::XmlWriteInterProces(const TXmlNode& ANode) {
  const TXmlNode list = AppendElement(ANode, QStringLiteral("interproces"));
  for (int produktType = 1; produktType <= 33; ++produktType)
    if (produktType != 10 && produktType != 11 && produktType != 21) XmlWriteInterProcesRecord(list, produktType);
}

// Combines three sources into one record: the edges of this product type that occur in the
// subject's state rows, the subject's process of that type, and the step in which the first edge
// ends. A product type unknown to the subject still gets a record, with install 0 and empty case
// fields.
void TmodXmlMotorImportExport::XmlWriteInterProcesRecord(const TXmlNode& AList, int ProduktTypeNr) {
  TDataSetPtr edges = Db().OpenQuery(
      Fmt(QStringLiteral("select * from edge where procestypenr=%d and edgeid in ( select edgenr from state where entity=%d )"),
          ProduktTypeNr, FSubjectID));
  // install means that at least one edge was found; status means that at least one of those edges
  // has a start step. Two edges with STARTSTEPNR null and 5 give install 1 and status 1; a single
  // edge with null gives install 1 and status 0.
  const bool install = !edges->IsEmpty();
  bool status = false;
  for (; install && !edges->Eof() && !status; edges->Next())
    status = !edges->FieldByName(QStringLiteral("STARTSTEPNR")).IsNull();
  // The loop above may have moved the cursor past the first row or to the end. ENDSTEPNR is read
  // further down from the current row, so without this rewind the step code would depend on where
  // the search for a start step stopped.
  edges->First();

  const TXmlNode record = AppendElement(AList, QStringLiteral("proces"));
  AppendTextElement(record, QStringLiteral("produkttypenr"), QString::number(ProduktTypeNr));
  AppendTextElement(record, QStringLiteral("install"), BooleanToOneZero(install));
  AppendTextElement(record, QStringLiteral("status"), BooleanToOneZero(status));
  TDataSetPtr proces =
      Db().OpenQuery(Fmt(QStringLiteral("select zaaknr from proces where subjectnr = %d and produkttypenr = %d"),
                         FSubjectID, ProduktTypeNr));
  // Both elements are written in either branch, so a reader finds the same children in every
  // record. When several processes match, the first row supplies the case number.
  if (proces->IsEmpty()) {
    AppendTextElement(record, QStringLiteral("zaaknr"), QString());
    AppendTextElement(record, QStringLiteral("registratienummer"), QString());
  } else {
    const int zaak = FieldIntDef(*proces, QStringLiteral("ZAAKNR"), 0);
    AppendTextElement(record, QStringLiteral("zaaknr"), QString::number(zaak));
    AppendTextElement(record, QStringLiteral("registratienummer"), Data().GetRegistratieNummer(zaak));
  }
  const int endStep = FindFieldInt(*edges, QStringLiteral("ENDSTEPNR"));
  AppendTextElement(record, QStringLiteral("stepcode"),
                    Db().GetText(Fmt(QStringLiteral("select code from step where stepid = %d"), endStep)));
}

// The IN subquery lists an edge once, even when several state rows of the process point to it. A
// join would repeat it for each of those rows.
void TmodXmlMotorImportExport::XmlWriteEdges(const TXmlNode& ANode) {
  WriteList(ANode,
            Fmt(QStringLiteral("SELECT code from edge where edgeid in (select edgenr from state where procesnr=%d)"),
                FProcesID),
            QStringLiteral("edges"), QStringLiteral("edginfo"), {{"edge", TElementKind::Text, "CODE"}});
}

void TmodXmlMotorImportExport::XmlWriteBibob(const TXmlNode& ANode) {
  WriteList(ANode, Fmt(QStringLiteral("SELECT * FROM BIBOB WHERE BEDRIJFNR = %d ORDER BY DATUM"), FBedrijfID),
            QStringLiteral("bibob"), QStringLiteral("melding"), {"bibobid", "datum", "beschrijving"});
}

// Loops by hand because rows without a code are left out altogether, which WriteList cannot do.
// With codes A, null and B the list holds two records. The code sits in a child element that has
// the same name as its record.
void TmodXmlMotorImportExport::XmlWriteSignals(const TXmlNode& ANode) {
  TDataSetPtr q = Db().OpenQuery(Fmt(QStringLiteral("SELECT * FROM SIGNAL WHERE PROCESNR = %d"), FProcesID));
  const TXmlNode list = AppendElement(ANode, QStringLiteral("signals"));
  for (; !q->Eof(); q->Next()) {
    if (q->FieldByName(QStringLiteral("CODE")).IsNull()) continue;
    AppendTextElement(AppendElement(list, QStringLiteral("signal")), QStringLiteral("signal"),
                      FieldText(*q, QStringLiteral("CODE")));
  }
}

// Conditions are chosen by product type and current area together, and VOLGNUMMER sets their order
// in the output. The product type has passed through ProduktTypeVoorVoorwaarden, so the
// produkttypenr inside a record is that of the condition row and can differ from the type of the
// process.
void TmodXmlMotorImportExport::XmlWriteVoorwaarden(const TXmlNode& ANode) {
  WriteList(ANode,
            Fmt(QStringLiteral("SELECT * FROM VOORWAARDE WHERE PRODUKTTYPENR = %d AND GEBIEDNR = %d ORDER BY VOLGNUMMER"),
                ProduktTypeVoorVoorwaarden(), FHuidigGebied),
            QStringLiteral("voorwaarden"), QStringLiteral("voorwaarde"),
            {{"voorwaardeid", TElementKind::Text}, {"produkttypenr", TElementKind::Text},
             {"voorwaarde", TElementKind::Text}, {"optie", TElementKind::Text}, {"terras", TElementKind::Text},
             {"inhoud", TElementKind::Text}});
}

// The list and each record in it share one element name. The fields are written in two calls
// because the operator name has no column and must come between the type number and the serial
// number; merging the calls would move it within the record.
void TmodXmlMotorImportExport::XmlWriteSpeelautomaat(const TXmlNode& ANode) {
  TDataSetPtr q = Db().OpenQuery(Fmt(QStringLiteral("SELECT * FROM SPEELAUTO WHERE BEDRIJFNR = %d"), FBedrijfID));
  const TXmlNode list = AppendElement(ANode, QStringLiteral("speelautomaten"));
  for (; !q->Eof(); q->Next()) {
    const TXmlNode record = AppendElement(list, QStringLiteral("speelautomaten"));
    Helper().WriteElements(record, *q, {"speelautoid", {"typenr", TElementKind::Value, "SPEELAUTOTYPENR"}});
    AppendTextElement(record, QStringLiteral("naamexploitant"), kNaamExploitant);
    Helper().WriteElements(record, *q,
                           {"serienummer", "kleur", {"nummervergunning", TElementKind::Value, "REGNUMMEREXPVERGUNNING"},
                            {"datumvergunning", TElementKind::Value, "DATUMEXPVERGUNNING"},
                            {"einddatumvergunning", TElementKind::Value, "DATUMEXPVERGUNNING"}});
  }
}

// Exports the whole table with no filter on subject or area, as do the next four writers. None of
// them sorts, so a reader should rely on the ids and not on the position of a record.
void TmodXmlMotorImportExport::XmlWriteInstanties(const TXmlNode& ANode) {
  WriteList(ANode, QStringLiteral("SELECT * FROM INSTANTIE"), QStringLiteral("instanties"), QStringLiteral("instantie"),
            {{"id", TElementKind::Value, "INSTANTIEID"}, "typeinst", "regio", {"naam", TElementKind::Value, "REGIO"},
             "contactpersoon", "straatnaam", "straatnummer", "straatletter", "straat", "postcodecijfer",
             "postcodeletter", "postcode", "plaats", "telefoonnummer", "emailadres", "faxnummer"});
}

void TmodXmlMotorImportExport::XmlWriteInstantiesSD(const TXmlNode& ANode) {
  WriteList(ANode, QStringLiteral("SELECT * FROM INSTANTIESD"), QStringLiteral("instantiessd"),
            QStringLiteral("instantie_sd"), {"instantienr", "stadsdeelnr"});
}

void TmodXmlMotorImportExport::XmlWriteStadsdelen(const TXmlNode& ANode) {
  WriteList(ANode, QStringLiteral("SELECT * FROM STADSDEEL"), QStringLiteral("stadsdelen"), QStringLiteral("stadsdeel"),
            {"stadsdeelid", "naam", "code"});
}

void TmodXmlMotorImportExport::XmlWriteGebieden(const TXmlNode& ANode) {
  WriteList(ANode, QStringLiteral("SELECT * FROM gebied"), QStringLiteral("gebieden"), QStringLiteral("gebied"),
            {"gebiedid", {"naam", TElementKind::Value, "BESCHRIJVING"}});
}

void TmodXmlMotorImportExport::XMLWriteSubjectSoorten(const TXmlNode& ANode) {
  WriteList(ANode, QStringLiteral("SELECT * FROM SUBJECTSOORT"), QStringLiteral("subjectsoort"), QStringLiteral("soort"),
            {{"soortnr", TElementKind::Text, "SUBJECTSOORTID"}, {"naam", TElementKind::Text, "BESCHRIJVING"}});
}

// Works in two passes: first the ids of the persons attached to the subject, then the children of
// each person. The persons are restricted to the current product type and to roles other than 0
// and 1. A person without children adds nothing to the list.
void TmodXmlMotorImportExport::XmlWriteKind(const TXmlNode& ANode) {
  QList<int> personen;
  {
    // The inner block ends the life of this dataset pointer before the queries on children start;
    // from then on only the collected ids are needed.
    TDataSetPtr q = Db().OpenQuery(
        QStringLiteral("SELECT P.PERSOONID FROM ") +
        SubjectPersonenBron(FSubjectID, Fmt(QStringLiteral("ROLNR<>0 AND ROLNR<>1 AND PRODUKTTYPENR=%d"),
                                            Data().CurrentProduktTypeID())) +
        QStringLiteral(" ORDER BY P.PERSOONID"));
    for (; !q->Eof(); q->Next()) personen.append(FieldIntDef(*q, QStringLiteral("PERSOONID"), 0));
  }
  const TXmlNode list = AppendElement(ANode, QStringLiteral("kinderen"));
  static const TElementSpecs specs = {"voornaam",       "tussenvoegsel", "achternaam",    "geboortedatum",
                                      "geboorteplaats", "datum_voogdij", "datum_oudmacht"};
  for (int persoon : personen) {
    TDataSetPtr kind = Db().OpenQuery(Fmt(QStringLiteral("select * from kind where persoonnr=%d"), persoon));
    // The sequence number restarts for each person, so it is unique only together with persoonnr.
    // A person with two children followed by one with a single child gives 1, 2, 1.
    for (int volgnr = 1; !kind->Eof(); kind->Next(), ++volgnr) {
      TXmlNode record = AppendElement(list, QStringLiteral("kind"));
      record.setAttribute(QStringLiteral("volgnr"), QString::number(volgnr));
      Helper().WriteElements(record, *kind, {"kindid"});
      AppendTextElement(record, QStringLiteral("persoonnr"), QString::number(persoon));
      Helper().WriteElements(record, *kind, specs);
    }
  }
}

// Limits the fees to the product type of the current process, where XmlWriteAlleLeges takes those
// of all types. The record layout is shared through XmlWriteLegesRecord, so a change there affects
// both lists.
void TmodXmlMotorImportExport::XmlWriteLeges(const TXmlNode& ANode) {
  const int produktType = Data().GetProduktTypeNrFromProcesID(FProcesID);
  // Leaves before the list element is created: without a valid product type the output has no
  // legesses element at all, whereas a valid type without fees gives an empty one.
  if (produktType <= 0) return;
  TDataSetPtr q = Db().OpenQuery(
      Fmt(QStringLiteral("SELECT * FROM LEGES WHERE SUBJECTNR = %d AND PRODUKTTYPENR=%d ORDER BY PERIODESTART"),
          FSubjectID, produktType));
  const TXmlNode list = AppendElement(ANode, QStringLiteral("legesses"));
  for (; !q->Eof(); q->Next()) XmlWriteLegesRecord(*q, list);
}

// Needs no process, as it filters on the subject alone. The fees are grouped by product type and
// run by start of period within each type.
void TmodXmlMotorImportExport::XmlWriteAlleLeges(const TXmlNode& ANode) {
  TDataSetPtr q = Db().OpenQuery(
      Fmt(QStringLiteral("SELECT * FROM LEGES WHERE SUBJECTNR = %d ORDER BY PRODUKTTYPENR, PERIODESTART"), FSubjectID));
  const TXmlNode list = AppendElement(ANode, QStringLiteral("legesses"));
  for (; !q->Eof(); q->Next()) XmlWriteLegesRecord(*q, list);
}

// Writes the row on which the caller has placed the dataset and does not move the cursor;
// advancing is left to the caller's loop. The two WriteElements calls surround the looked-up
// module name so that it lands between the amount and the payment fields.
void TmodXmlMotorImportExport::XmlWriteLegesRecord(const TDataSet& ADataSet, const TXmlNode& AList) {
  const TXmlNode record = AppendElement(AList, QStringLiteral("leges"));
  Helper().WriteElements(record, ADataSet,
                         {"legesid", "produkttypenr", "soortleges", "periodestart", "periodeeind",
                          {"bedrag", TElementKind::Value, "WAARDE"}});
  AppendTextElement(record, QStringLiteral("apvnaam"),
                    Data().GetAPVVergunning(FieldIntDef(ADataSet, QStringLiteral("APVMODULENR"), 0)));
  Helper().WriteElements(record, ADataSet,
                         {"betaald", "betaalwijze", {"zaaknr", TElementKind::Int},
                          {"registratienummer", TElementKind::RegistratieNummer, "ZAAKNR"}});
}

// Works in two steps: find the latest start date for the area, then read the tariffs that start on
// exactly that date. Tariffs with an earlier start are left out, even for a product type that has
// no row on the latest date. The area is looked up from the subject here, not taken from
// FHuidigGebied.
void TmodXmlMotorImportExport::XmlWriteLegesWaarden(const TXmlNode& ANode) {
  // The latest tariff date of the subject's own area, also when it lies in
  // the future: the rows are read for that area only, so another area's
  // later date must not hide this area's tariffs.
  const int gebied = Data().GetGebiedID(FSubjectID);
  TDateTime vanaf = 0;
  {
    TDataSetPtr q = Db().OpenQuery(
        Fmt(QStringLiteral("select distinct vanaf from legesw where gebiednr = %d order by vanaf"), gebied));
    // The dates are sorted ascending, so the last row is the latest. Without rows vanaf keeps its
    // starting value 0, which further on serves as the sign that there is nothing to read.
    if (!q->IsEmpty()) {
      q->Last();
      vanaf = FieldDateTime(*q, QStringLiteral("VANAF"));
    }
  }
  const TXmlNode list = AppendElement(ANode, QStringLiteral("legeswaarden"));
  // The list element already exists at this point, so an area without tariffs yields an empty list
  // instead of none.
  if (vanaf == 0) return;
  // The name table is joined on product type, module and fee kind together; a tariff lacking a
  // name for that exact combination is not exported. The date is formatted for the database type
  // in use, since the notation of date literals differs between databases.
  TDataSetPtr q = Db().OpenQuery(Fmt(
      QStringLiteral("SELECT legesw.*, legesnaam.naam FROM LEGESW, legesnaam WHERE GEBIEDNR = %d AND VANAF = %s and "
                     "legesw.produkttypenr = legesnaam.produkttypenr and legesw.APVMODULENR = legesnaam.APVMODULENR and "
                     "legesw.SOORTLEGES = legesnaam.SOORTLEGES"),
      gebied, SqlDateTimeLiteral(Db().GetDatabaseType(), vanaf)));
  for (; !q->Eof(); q->Next()) {
    const TXmlNode record = AppendElement(list, QStringLiteral("leges"));
    const int module = FieldIntDef(*q, QStringLiteral("APVMODULENR"), 0);
    Helper().WriteElements(record, *q, {"naam", "produkttypenr", {"apvmodulenr", TElementKind::Int}});
    // Module numbers below 1, including the 0 used as fallback, skip the lookup and give an empty
    // name, so the element is present in every record.
    AppendTextElement(record, QStringLiteral("apvnaam"), module < 1 ? QString() : Data().GetAPVVergunning(module));
    Helper().WriteElements(record, *q, {"soortleges", "waarde"});
  }
}

// The inner select reduces the subject's cases to distinct ids, so the join gives one row per
// refusal. The registration number and decision date are then fetched with a separate query per
// refusal, which makes the number of queries grow with the list.
void TmodXmlMotorImportExport::XmlWriteLgGeweigerd(const TXmlNode& ANode) {
  TDataSetPtr q = Db().OpenQuery(
      Fmt(QStringLiteral("Select L.ZaakNr From (Select Distinct ZaakID From Zaak Where SubjectNr = %d) Z Join Lg_Geweigerd L "
                         "On L.ZaakNr = Z.ZaakID Order By L.Lg_GeweigerdID"),
          FSubjectID));
  const TXmlNode list = AppendElement(ANode, QStringLiteral("lggeweigerden"));
  for (; !q->Eof(); q->Next()) {
    const int zaak = FieldIntDef(*q, QStringLiteral("ZAAKNR"), 0);
    const TXmlNode record = AppendElement(list, QStringLiteral("lggeweigerd"));
    AppendTextElement(record, QStringLiteral("zaaknr"), QString::number(zaak));
    TDataSetPtr z =
        Db().OpenQuery(Fmt(QStringLiteral("Select Registratienummer, Besluitdd From Zaak Where ZaakID = %d"), zaak));
    Helper().WriteElements(record, *z, {"registratienummer", {"datum", TElementKind::Value, "BESLUITDD"}});
  }
}

void TmodXmlMotorImportExport::XmlWriteAantekening(const TXmlNode& ANode) {
  TDataSetPtr q = Db().OpenQuery(Fmt(QStringLiteral("select * from aantekening where subjectnr=%d"), FSubjectID));
  const TXmlNode list = AppendElement(ANode, QStringLiteral("aantekeningen"));
  // The number is a running count from 1 in the order the rows arrive, not a stored value. As the
  // query does not sort, it identifies a note only within this one export.
  for (int nummer = 1; !q->Eof(); q->Next(), ++nummer) {
    TXmlNode record = AppendElement(list, QStringLiteral("aantekening"));
    record.setAttribute(QStringLiteral("nummer"), QString::number(nummer));
    Helper().WriteElements(record, *q, {"naam", "aantekening"});
  }
}

// The subject's permits are first reduced to distinct case numbers. If two permit rows share a
// case that has three appendices, a direct join would list six; this query lists three.
void TmodXmlMotorImportExport::XmlWriteAanhangsel(const TXmlNode& ANode) {
  WriteList(ANode,
            Fmt(QStringLiteral("select a.* from (select distinct zaaknr from vergunning where subjectnr=%d) v join "
                               "aanhangsel a on a.verg_zaaknr = v.zaaknr order by a.aanhangselid"),
                FSubjectID),
            QStringLiteral("aanhangsels"), QStringLiteral("aanhangsel"),
            {"aanhangselid", "zaaknr", "verg_zaaknr", "verleningdatum", "pad", "documentnummer", "volgnummer"});
}

void TmodXmlMotorImportExport::XmlWriteTermijnen(const TXmlNode& ANode) {
  WriteList(ANode, Fmt(QStringLiteral("select * from termijn where procesnr = %d"), FProcesID),
            QStringLiteral("termijnen"), QStringLiteral("termijn"),
            {"termijnid", "termijnsoortnr", "freetext", "startdd", "einddd"});
}

// Takes the product type from ProduktTypeVoorVoorwaarden just as XmlWriteVoorwaarden does, so the
// conditions and the copy recipients of a permit stay in step. Use the same source in both when
// changing either one.
void TmodXmlMotorImportExport::XmlWriteKopieVergunning(const TXmlNode& ANode) {
  WriteList(ANode,
            Fmt(QStringLiteral("SELECT * FROM SENDDOC WHERE SENDTYPE = 2 AND PRODUKTTYPENR=%d AND GEBIEDNR = %d"),
                ProduktTypeVoorVoorwaarden(), FHuidigGebied),
            QStringLiteral("kopies"), QStringLiteral("kopie"),
            {"afdeling", {"documentname", TElementKind::Value, "DOCUMENTNAAM"}});
}

// Has three outcomes: an empty list when the company has no rows, a single record for hours around
// an activity, or exactly seven records, one per weekday. The first row decides between the last
// two.
void TmodXmlMotorImportExport::XmlWriteSchenktijden(const TXmlNode& ANode) {
  TDataSetPtr q = Db().OpenQuery(Fmt(QStringLiteral("SELECT * FROM SCHENKTIJDEN WHERE BEDRIJFNR = %d"), FBedrijfID));
  const TXmlNode list = AppendElement(ANode, QStringLiteral("schenktijden"));
  if (q->IsEmpty()) return;
  if (FieldIntDef(*q, QStringLiteral("RONDACTIVITEIT"), 0) != 0) {
    // Serving hours around an activity: one record, whatever the other rows hold.
    const TXmlNode record = AppendElement(list, QStringLiteral("schenktijd"));
    AppendTextElement(record, QStringLiteral("dag"), QString());
    AppendTextElement(record, QStringLiteral("rondactiviteit"), QStringLiteral("1"));
    Helper().WriteElements(record, *q, {"vanvoor", "totna"});
    return;
  }
  // Runs over the days and not over the rows, so the week is complete and in order whatever is
  // stored. With rows for days 1 and 3, those two records get van and tot; days 2 and 4 to 7 are
  // written without these elements. A row whose DAG lies outside 1 to 7 does not appear.
  for (int dag = 1; dag <= 7; ++dag) {
    const TXmlNode record = AppendElement(list, QStringLiteral("schenktijd"));
    AppendTextElement(record, QStringLiteral("rondactiviteit"), QStringLiteral("0"));
    AppendTextElement(record, QStringLiteral("vanvoor"), QString());
    AppendTextElement(record, QStringLiteral("totna"), QString());
    bool found = false;
    // Each day searches from the first row again, because the rows are unsorted and the previous
    // search left the cursor somewhere else. The break keeps the cursor on the matching row, from
    // which the times are read below; with two rows for one day the first one counts.
    for (q->First(); !q->Eof(); q->Next())
      if (FieldIntDef(*q, QStringLiteral("DAG"), 0) == dag) {
        found = true;
        break;
      }
    AppendTextElement(record, QStringLiteral("dagnr"), QString::number(dag));
    if (found) {
      AppendTextElement(record, QStringLiteral("dag"), TmodXmlMotorHelper::IntToDag(FieldIntDef(*q, QStringLiteral("DAG"), 0)));
      Helper().WriteElements(record, *q, {{"van", TElementKind::Time}, {"tot", TElementKind::Time}});
    } else {
      AppendTextElement(record, QStringLiteral("dag"), TmodXmlMotorHelper::IntToDag(dag));
    }
  }
}

// The questions of the current area drive the output and the subject's answers are looked up
// beside them. Unanswered questions are therefore listed too, while an answer to a question
// outside this area does not show. Loading the answers into a hash first avoids a query per
// question.
void TmodXmlMotorImportExport::XmlWriteExtraInfo(const TXmlNode& ANode) {
  QHash<int, QString> antwoorden;  // infonr -> the subject's text (the first answer counts)
  {
    TDataSetPtr q = Db().OpenQuery(Fmt(QStringLiteral("select * from subjectinfo where subjectnr = %d"), FSubjectID));
    for (; !q->Eof(); q->Next()) {
      const int info = FieldIntDef(*q, QStringLiteral("INFONR"), -1);
      if (!antwoorden.contains(info)) antwoorden.insert(info, Helper().FieldValue(*q, QStringLiteral("INFOTEXT")));
    }
  }
  TDataSetPtr q = Db().OpenQuery(
      Fmt(QStringLiteral("select infochapter.*, info.* from infochapter, info where infochapter.infochapterid = "
                         "info.infochapternr and infochapter.gebiednr = %d order by infochapter.volgnummer, "
                         "info.volgnummer, infochapterid, infoid"),
          FHuidigGebied));
  const TXmlNode list = AppendElement(ANode, QStringLiteral("extrainfos"));
  for (; !q->Eof(); q->Next()) {
    const TXmlNode record = AppendElement(list, QStringLiteral("extrainfo"));
    // These three texts are written in lower case, and the column name is the element name in
    // capitals. The answer text further down keeps its own case.
    for (const char* name : {"chapter", "name", "category"})
      AppendTextElement(record, QString::fromLatin1(name),
                        Helper().FieldValue(*q, QString::fromLatin1(name).toUpper()).toLower());
    // A lookup through constFind tells a missing answer apart from an empty one: a stored answer
    // without text gives hasvalue 1 with an empty infotext, no answer gives hasvalue 0.
    const auto antwoord = antwoorden.constFind(FieldIntDef(*q, QStringLiteral("INFOID"), -1));
    AppendTextElement(record, QStringLiteral("hasvalue"),
                      antwoord != antwoorden.constEnd() ? QStringLiteral("1") : QStringLiteral("0"));
    Helper().WriteElements(record, *q, {"withtext"});
    AppendTextElement(record, QStringLiteral("infotext"), antwoord != antwoorden.constEnd() ? *antwoord : QString());
  }
}

// Takes its values from the settings object and runs no query, so modZavIniFile must have been set
// before this is called.
void TmodXmlMotorImportExport::XmlWriteDatabase(const TXmlNode& ANode) {
  TmodZavIniFile& ini = *modZavIniFile;
  const TXmlNode record = AppendElement(ANode, QStringLiteral("database"));
  AppendTextElement(record, QStringLiteral("locatie"), ini.DatabaseString());
  AppendTextElement(record, QStringLiteral("gebruiker"), ini.IniByName(QStringLiteral("username")));
  // As the file stores it: never the deciphered password.
  AppendTextElement(record, QStringLiteral("wachtwoord"), ini.StoredIniByName(QStringLiteral("password")));
}

void TmodXmlMotorImportExport::XmlWriteGebruiker(const TXmlNode& ANode) {
  TDataSetPtr q = Db().OpenQuery(Fmt(QStringLiteral("SELECT * FROM GEBRUIKER WHERE GEBRUIKERID=%d"), FGebruikerID));
  const TXmlNode record = AppendElement(ANode, QStringLiteral("gebruiker"));
  AppendTextElement(record, QStringLiteral("id"), FieldText(*q, QStringLiteral("GEBRUIKERID")));
  Helper().WriteElements(record, *q, {"naam"});
  // The department is looked up only for a user tied to a body. For other users the afdeling
  // element is left out, not written empty, so a reader has to allow for its absence.
  if (!q->FieldByName(QStringLiteral("INSTANTIENR")).IsNull())
    AppendTextElement(record, QStringLiteral("afdeling"),
                      Data().GetAfdelingNaam(FieldIntDef(*q, QStringLiteral("INSTANTIENR"), 0)));
  Helper().WriteElements(record, *q, {"telefoonnummer", "kantooruren", "gebruikertype"});
}
