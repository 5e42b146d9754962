// The data motor's writers of the dossier's core: the company, the
// sub-person, the process with its required documents, and the cases.
#include "dmData.h"
#include "dmDataParent.h"
#include "dmXmlMotorImportExport.h"
#include "qvdblib.h"
#include "uDataSet.h"
#include "uFbBaseDatabase.h"
#include "uZavDatabase.h"
#include "uZavUtil.h"

namespace {

// Appends the dossier's company, sub-person, process, required documents and cases as XML elements
// under the node the caller passes in. The ids held by the motor object (company, sub-person,
// subject and process) select the rows, so they must be set before a writer runs, and the global
// database must exist. Plain columns go through the helper's WriteElements in the order listed,
// and derived values are appended between those calls, so the order of the statements is the order
// of the output. A missing company or sub-person leaves its element out, while the single-case
// writer raises unless exactly one case is found.
TFbBaseDatabase& Db() { return *ZavDatabase; }

// The row of a single-record section; nullptr when there is none. Several
// rows raise the writer's error, named after Method.
TDataSetPtr OpenSingleRecord(const QString& Sql, const char* Method) {
  // The count decides between three outcomes: 0 rows give nullptr, 1 row gives the open dataset,
  // and 2 or more raise.
  TDataSetPtr q = Db().OpenQuery(Sql);
  if (q->RecordCount() > 1)
    throw Exception(Fmt(QStringLiteral("Error in %s.%s: %s"), QStringLiteral("TmodXmlMotorImportExport"),
                        QString::fromLatin1(Method), QStringLiteral("Recordset gebruiker levert <> 1 waarde op")));
  // No row is not an error here. Both callers test for nullptr and return without adding their
  // element.
  if (q->RecordCount() == 0) return nullptr;
  return q;
}

// A stored date lies after the moment 30 days before now (NULL never does).
bool BinnenDertigDagen(const TDataSet& ADataSet, const QString& FieldName) {
  // The comparison is strict and includes the time of day. With now at 31 March 12:00 the limit is
  // 1 March 12:00, so a value of 1 March 00:00 fails and 2 March 00:00 passes. A date in the
  // future passes as well.
  return FieldDateTime(ADataSet, FieldName) > Now() - 30;
}

}  // namespace

// Trims first, so a number of only spaces counts as empty and gives an empty text instead of a
// bare prefix. " 123 " becomes "Postbus 123".
QString TmodXmlMotorImportExport::PostbusTekst(const QString& Postbusnummer) {
  const QString nummer = Postbusnummer.trimmed();
  return nummer.isEmpty() ? QString() : QStringLiteral("Postbus ") + nummer;
}

// Writes one company record from three sources: the BEDRIJF row, lookups by subject, and a permit
// check that also needs the process. The company, subject and process ids must therefore belong
// together.
void TmodXmlMotorImportExport::XmlWriteBedrijf(const TXmlNode& ANode) {
  TDataSetPtr q = OpenSingleRecord(Fmt(QStringLiteral("SELECT * FROM BEDRIJF WHERE BEDRIJFID=%d"), FBedrijfID),
                                   "XmlWriteBedrijf");
  // Returning before AppendElement keeps an empty "bedrijf" element out of the output.
  if (!q) return;
  TmodXmlMotorHelper& h = Helper();
  const TXmlNode record = AppendElement(ANode, QStringLiteral("bedrijf"));
  QString cijfers, letters, postcode;
  // Fills the three variables declared above from the single POSTCODE column. The postcode
  // elements below are written from these results, not from the raw column.
  NormalizePostcodeString(FieldText(*q, QStringLiteral("POSTCODE")), cijfers, letters, postcode, false, false);

  // The two names are crossed: element "naam" takes column HANDELSNAAM and "handelsnaam" takes
  // column NAAM. Keep this in mind when tracing a value back to the table.
  h.WriteElements(record, *q,
                  {"bedrijfid",
                   {"naam", TElementKind::Value, "HANDELSNAAM"},
                   {"handelsnaam", TElementKind::Value, "NAAM"},
                   "straatnaam",
                   "straatnummer",
                   "straatletter",
                   "straat"});
  AppendTextElement(record, QStringLiteral("postcode"), postcode);
  AppendTextElement(record, QStringLiteral("postcodecijfer"), cijfers);
  AppendTextElement(record, QStringLiteral("postcodeletter"), letters);
  h.WriteElements(record, *q,
                  {"postbusnummer", "plaats", "post_straat", "post_straatnaam", "post_straatnummer",
                   "post_straatletter", "post_postcode", "post_plaats", "postbusnummer", "postb_postcode",
                   "postb_plaats", "telefoonnummer"});
  // The district's name, code and number are looked up by subject, not derived from the address in
  // this row.
  AppendTextElement(record, QStringLiteral("stadsdeel"), Data().GetStadsdeelFromSubject(FSubjectID));
  AppendTextElement(record, QStringLiteral("stadsdeelcode"), Data().GetStadsdeelCodeFromSubject(FSubjectID));
  AppendTextElement(record, QStringLiteral("stadsdeelnr"), QString::number(Data().GetStadsdeelIDFromSubject(FSubjectID)));
  h.WriteElements(record, *q,
                  {"mobielnummer", "faxnummer", "emailadres", "beschrijving", "webpagina", "kvknummer",
                   "kvkinschrijfdatum", "kvkgechecked", "checkbibob"});
  // The permit check applies to the product type of the current process, so the same company can
  // give another answer under another process.
  const int produktType = Data().GetProduktTypeNrFromProcesID(FProcesID);
  AppendTextElement(record, QStringLiteral("heeftvergunning"),
                    BooleanToOneZero(Data().SubjectHeeftVergunning(FSubjectID, produktType)));
  h.WriteElements(record, *q, {"aanvraagnaam", "pref_adres"});

  // The preferred address: 0 (also empty or no number) visiting, 1 postal,
  // anything else the post-office box.
  const int voorkeur = StrToIntOrZero(FieldText(*q, QStringLiteral("PREF_ADRES")));
  QString favStraat, favPostcode, favPlaats;
  // Only 0 and 1 have a branch of their own, so 2, 7 and -1 all end at the post-office box.
  if (voorkeur == 0) {
    favStraat = h.FieldValue(*q, QStringLiteral("STRAAT"));
    // Taken from the column, not from the normalised postcode above, so "fav_postcode" and
    // "postcode" can differ in form.
    favPostcode = h.FieldValue(*q, QStringLiteral("POSTCODE"));
    favPlaats = h.FieldValue(*q, QStringLiteral("PLAATS"));
  } else if (voorkeur == 1) {
    favStraat = h.FieldValue(*q, QStringLiteral("POST_STRAAT"));
    favPostcode = h.FieldValue(*q, QStringLiteral("POST_POSTCODE"));
    favPlaats = h.FieldValue(*q, QStringLiteral("POST_PLAATS"));
  } else {
    // The box number takes the place of a street. With a blank number the street text stays empty,
    // while postcode and town are still read from the box columns.
    favStraat = PostbusTekst(h.FieldValue(*q, QStringLiteral("POSTBUSNUMMER")));
    favPostcode = h.FieldValue(*q, QStringLiteral("POSTB_POSTCODE"));
    favPlaats = h.FieldValue(*q, QStringLiteral("POSTB_PLAATS"));
  }
  AppendTextElement(record, QStringLiteral("fav_straat"), favStraat);
  AppendTextElement(record, QStringLiteral("fav_postcode"), favPostcode);
  AppendTextElement(record, QStringLiteral("fav_plaats"), favPlaats);
  h.WriteElements(record, *q, {"kadaster"});
  // NULL leaves out both the number and the description; a stored 0 still writes both. Testing
  // first is needed because the read below has 0 as its default and could not tell the two apart.
  if (!q->FieldByName(QStringLiteral("ONDERNEMINGSVORMNR")).IsNull()) {
    const int vorm = FieldIntDef(*q, QStringLiteral("ONDERNEMINGSVORMNR"), 0);
    AppendTextElement(record, QStringLiteral("ondernemingsvormnr"), QString::number(vorm));
    AppendTextElement(record, QStringLiteral("ondernemingsvorm"), Data().GetOndernemingsVormBeschrijving(vorm));
  }
  // Here the element carries the number column itself, without a description looked up next to it.
  h.WriteElements(record, *q, {{"ondernemingstype", TElementKind::Value, "ONDERNEMINGSTYPENR"}});
  // Follows the same rule as the form above: number and description appear together or not at all.
  if (!q->FieldByName(QStringLiteral("RECHTSVORMNR")).IsNull()) {
    const int vorm = FieldIntDef(*q, QStringLiteral("RECHTSVORMNR"), 0);
    AppendTextElement(record, QStringLiteral("rechtsvormnr"), QString::number(vorm));
    AppendTextElement(record, QStringLiteral("rechtsvorm"), Data().GetRechtsvormBeschrijving(vorm));
  }
  h.WriteElements(record, *q, {"datumplafondontheffing", "bestregakkoord", "bijzonderheden"});
  AppendTextElement(record, QStringLiteral("soort"), ModData().GetSubjectSoort(FSubjectID));
  h.WriteElements(record, *q, {"doe_integratie", "ismonument"});
  // The extra field values are stored per subject, so they are requested with the subject id and
  // not the company id, and land in the same record.
  h.WriteAPVFieldValues(record, QStringLiteral("SUBJECT"), FSubjectID);
}

// Mirrors the company writer for a natural person: the row comes from the sub-person id, but
// district, kind and extra fields come from the subject id.
void TmodXmlMotorImportExport::XmlWriteSubpersoon(const TXmlNode& ANode) {
  // The error text spells the method "XmlWriteSubPersoon", with a capital P; search for that
  // spelling when tracing the message.
  TDataSetPtr q = OpenSingleRecord(Fmt(QStringLiteral("SELECT * FROM SUBPERSOON WHERE SUBPERSOONID=%d"), FSubPersoonID),
                                   "XmlWriteSubPersoon");
  if (!q) return;
  TmodXmlMotorHelper& h = Helper();
  const TXmlNode record = AppendElement(ANode, QStringLiteral("subpersoon"));
  h.WriteElements(record, *q, {"subpersoonid", "voornaam", "voorletters", "tussenvoegsel", "achternaam"});
  // Joins prefix and surname and trims, so a missing prefix leaves no leading space: "van" and
  // "Dijk" give "van Dijk", an empty prefix gives "Dijk".
  const QString achternaam =
      (FieldText(*q, QStringLiteral("TUSSENVOEGSEL")) + QLatin1Char(' ') + FieldText(*q, QStringLiteral("ACHTERNAAM")))
          .trimmed();
  // Trimming again covers a missing first name. Because the surname part is already trimmed, "Jan"
  // without a prefix gives "Jan Dijk" with a single space.
  AppendTextElement(record, QStringLiteral("naam"),
                    (FieldText(*q, QStringLiteral("VOORNAAM")) + QLatin1Char(' ') + achternaam).trimmed());
  h.WriteElements(record, *q,
                  {"straatnaam", "straatnummer", "straatletter", "straat", "postcodecijfer", "postcodeletter"});
  QString postcode = h.FieldValue(*q, QStringLiteral("POSTCODE"));
  // Only a text of exactly six characters gets the space: "1234AB" becomes "1234 AB", while "1234
  // AB" has seven and stays as it is.
  if (postcode.size() == 6) postcode.insert(4, QLatin1Char(' '));
  AppendTextElement(record, QStringLiteral("postcode"), postcode);
  h.WriteElements(record, *q, {"plaats", "geboortedatum", "geslacht", "geboorteplaats", "geboorteland"});
  AppendTextElement(record, QStringLiteral("stadsdeel"), Data().GetStadsdeelFromSubject(FSubjectID));
  AppendTextElement(record, QStringLiteral("stadsdeelcode"), Data().GetStadsdeelCodeFromSubject(FSubjectID));
  AppendTextElement(record, QStringLiteral("stadsdeelnr"), QString::number(Data().GetStadsdeelIDFromSubject(FSubjectID)));
  h.WriteElements(record, *q,
                  {"post_straatnaam", "post_straatnummer", "post_straatletter", "post_straat", "post_postcodecijfer",
                   "post_postcodeletter", "post_postcode", "post_plaats", "postbusnummer", "postb_postcodecijfer",
                   "postb_postcodeletter", "postb_postcode", "postb_plaats", "telefoonnummer", "mobielnummer",
                   "faxnummer", "emailadres", "bsnummer", "aanvraagnaam"});
  AppendTextElement(record, QStringLiteral("subpersoonsoort"),
                    Data().GetSubpersoonsoort(FieldIntDef(*q, QStringLiteral("SUBPERSOONSOORTNR"), 0)));
  AppendTextElement(record, QStringLiteral("soort"), ModData().GetSubjectSoort(FSubjectID));
  h.WriteAPVFieldValues(record, QStringLiteral("SUBJECT"), FSubjectID);
}

// Writes the process row in two column lists, followed by a number looked up from subject and
// product type.
void TmodXmlMotorImportExport::XmlWriteProces(const TXmlNode& ANode) {
  TDataSetPtr q = Db().OpenQuery(Fmt(QStringLiteral("select * from proces where procesid = %d"), FProcesID));
  TmodXmlMotorHelper& h = Helper();
  const TXmlNode record = AppendElement(ANode, QStringLiteral("proces"));
  // The id comes from the motor's own field, not from the row that was read.
  AppendTextElement(record, QStringLiteral("id"), QString::number(FProcesID));
  // Both lists are static because they don't depend on the row; they are built on the first call
  // and reused. ZAAKNR feeds two elements, the case number itself and the registration number
  // derived from it.
  static const TElementSpecs first = {
      "produkttypenr",        "aanvraagdatum",     "aanvraagdatumoud",  "bevestigingaanvraagdatum",
      "aanvraagnaam",         "voorneemdatum",     "aanvraagmodel",     "bekendmakingdatum",
      "verleningdatum",       "contactpersoon",    "reactiedatum",      "verzoekdatum",
      "rappeldatum",          "controletijdstip",  "controledatum",     "controledatum2",
      "controleleidingdatum", "opschorting",       "politiedatum",      "polconst1datum",
      "polconst2datum",       "starttermijn",      "eindtermijn",       "waarschuwingdatum",
      "opmerking",            "opmerkinggebruiker", "opmerkingaanvrager", "constatering1",
      "constatering2",        {"zaaknr", TElementKind::Int},
      {"registratienummer", TElementKind::RegistratieNummer, "ZAAKNR"}};
  static const TElementSpecs last = {"documentvlgnr", "numberofchecks", "numberofletters", "inzagestart",
                                     "inzageeind",    "redenaanvraag",  "stapbeschrijving", "temptext",
                                     "tempdatum",     "aanvraagondertekenddd", "uwkenmerk", "aanvrageremail"};
  h.WriteElements(record, *q, first);
  h.WriteElements(record, *q, last);
  AppendTextElement(record, QStringLiteral("voorstelregnummer"),
                    ModData().GetVoorstelRegNummer(FSubjectID, FieldIntDef(*q, QStringLiteral("PRODUKTTYPENR"), 0), -1,
                                                   false));
}

// Writes the documents required for this subject within this process, with the description and
// explanation of each one's definition.
void TmodXmlMotorImportExport::XmlWriteProcesBescheiden(const TXmlNode& ANode) {
  TDataSetPtr q = Db().OpenQuery(Fmt(
      QStringLiteral("SELECT beschdnid, instbeschdnnr, isok, intok FROM BESCHDN WHERE SUBJECTNR = %d AND procesnr = %d"),
      FSubjectID, FProcesID));
  // Added before the loop, so a process without required documents still gets an empty list.
  const TXmlNode list = AppendElement(ANode, QStringLiteral("procesbescheiden"));
  for (; !q->Eof(); q->Next()) {
    const TXmlNode record = AppendElement(list, QStringLiteral("bescheiden"));
    Helper().WriteElements(record, *q, {"beschdnid", "instbeschdnnr"});
    // Runs one lookup per required document, so the number of queries grows with the list.
    TDataSetPtr inst = Db().OpenQuery(
        Fmt(QStringLiteral("select beschrijving, toelichting from instbeschdn where instbeschdnid = %d"),
            FieldIntDef(*q, QStringLiteral("INSTBESCHDNNR"), 0)));
    AppendTextElement(record, QStringLiteral("beschrijving"), FindFieldText(*inst, QStringLiteral("BESCHRIJVING")));
    AppendTextElement(record, QStringLiteral("toelichting"), FindFieldText(*inst, QStringLiteral("TOELICHTING")));
    // ISOK holds a date and INTOK the value. INTOK 1 with a date 10 days ago gives "1"; with a
    // date 45 days ago it gives "0", whatever INTOK holds.
    AppendTextElement(record, QStringLiteral("isok"),
                      BinnenDertigDagen(*q, QStringLiteral("ISOK"))
                          ? QString::number(FieldIntDef(*q, QStringLiteral("INTOK"), 0))
                          : QStringLiteral("0"));
  }
}

// Writes the one case of the current process, wrapped in the same "zaken" list that XmlWriteZaken
// uses, so a reader finds both in one shape.
void TmodXmlMotorImportExport::XmlWriteZaak(const TXmlNode& ANode) {
  TDataSetPtr q = Db().OpenQuery(
      Fmt(QStringLiteral("SELECT * FROM ZAAK WHERE ZAAKID = (SELECT ZAAKNR FROM PROCES WHERE PROCESID = %d) "), FProcesID));
  // A process without a case number finds 0 rows and raises too. The check comes before the list
  // is added, so the node is unchanged on failure.
  if (q->RecordCount() != 1) throw Exception(Fmt(QStringLiteral("Enkele zaak vindt %d zaken."), q->RecordCount()));
  XmlWriteZaakRecord(AppendElement(ANode, QStringLiteral("zaken")), *q);
}

// Writes the cases of the subject in order of id; unlike the single-case writer it accepts none
// and then leaves an empty list.
void TmodXmlMotorImportExport::XmlWriteZaken(const TXmlNode& ANode) {
  TDataSetPtr q = Db().OpenQuery(Fmt(QStringLiteral("SELECT * FROM ZAAK WHERE SUBJECTNR = %d order by zaakid "), FSubjectID));
  const TXmlNode list = AppendElement(ANode, QStringLiteral("zaken"));
  for (; !q->Eof(); q->Next()) XmlWriteZaakRecord(list, *q);
}

// Writes the dataset's current row and does not move it; stepping through the rows is the caller's
// task.
void TmodXmlMotorImportExport::XmlWriteZaakRecord(const TXmlNode& ANode, const TDataSet& ADataSet) {
  static const TElementSpecs specs = {"zaakid",       "subjectnr",     "procesnr",          "produkttypenr",
                                      "registratienummer", "beoordeling", "redenaanvraag",   "aanvraagdd",
                                      "starttermijn", "eindtermijn",   "besluit",           "toelichting",
                                      "bijzonderheid", "besluitdd",    "kenbaardd",         "wijzekenbaar",
                                      "fasenr",       "fasebeschrijving", "publicatiedd",   "userdescription"};
  Helper().WriteElements(AppendElement(ANode, QStringLiteral("zaak")), ADataSet, specs);
}
