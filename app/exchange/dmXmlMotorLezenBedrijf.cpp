// The data motor's readers of the company itself: the company record with
// its addresses and the subject's summary, premises, terraces, opening and
// serving hours and gaming machines. None commits.
#include <QSet>

#include "QvIntlist.h"
#include "dmData.h"
#include "dmDataParent.h"
#include "dmXmlMotorImportExport.h"
#include "dmXmlMotorRecord.h"
#include "qvdblib.h"
#include "qvlib.h"
#include "uDataSet.h"
#include "uFbBaseDatabase.h"
#include "uZavDatabase.h"
#include "uZavUtil.h"

namespace {

// ZavDatabase must be set before a reader runs, since it is dereferenced on each call and no
// reference is kept between calls.
TFbBaseDatabase& Db() { return *ZavDatabase; }
// The literal depends on the type of the database. It goes into statements through a bare %s, so
// no quotes may be put around it there.
QString DateTimeLiteral(TDateTime Value) { return SqlDateTimeLiteral(Db().GetDatabaseType(), Value); }
QString TimeLiteral(TDateTime Value) { return SqlTimeLiteral(Db().GetDatabaseType(), Value); }

// A number of the weekdays 1 to 7 that a section has not named.
QSet<int> AlleDagen() { return {1, 2, 3, 4, 5, 6, 7}; }

}  // namespace

// Expects FBedrijfID and FSubjectID to be set already: the first keys each write to BEDRIJF, the
// second the summary and the extra fields of the subject. A null record leaves the company as it
// is. The columns are written in small groups instead of one statement, because the postcodes and
// look-ups between them need handling of their own.
void TmodXmlMotorImportExport::XmlReadBedrijf(const TXmlNode& ARecord) {
  if (ARecord.isNull()) return;
  const TExportRecord r(*this, ARecord);
  const QString bedrijf = QStringLiteral("BEDRIJF");
  // The element names cross the column names, as the import document has them.
  if (r.Has("handelsnaam"))
    UpdateFieldValue(bedrijf, QStringLiteral("NAAM"), FBedrijfID, r.Raw("handelsnaam"), ukText, 50);
  if (r.Has("naam")) UpdateFieldValue(bedrijf, QStringLiteral("HANDELSNAAM"), FBedrijfID, r.Raw("naam"), ukText, 80);
  WriteColumns(*this, bedrijf, FBedrijfID, ARecord,
               {{"STRAATNAAM", ukText, 50}, {"STRAATNUMMER", ukNumber, 0}, {"STRAATLETTER", ukText, 0}});
  // A postcode cannot go through WriteColumns, as one element fills three columns. The empty
  // prefix picks the visiting address; the calls further down pass POST_ and POSTB_ for the other
  // two sets of columns.
  if (r.Has("postcode")) WritePostcode(r.Raw("postcode"), QString());
  WriteColumns(*this, bedrijf, FBedrijfID, ARecord,
               {{"POSTBUSNUMMER", ukText, 0},
                {"POST_STRAATNAAM", ukText, 50},
                {"POST_STRAATNUMMER", ukNumber, 0},
                {"POST_STRAATLETTER", ukText, 15},
                {"POST_STRAAT", ukText, 60}});
  if (r.Has("post_postcode")) WritePostcode(r.Raw("post_postcode"), QStringLiteral("POST_"));
  WriteColumns(*this, bedrijf, FBedrijfID, ARecord, {{"POST_PLAATS", ukText, 50}, {"POSTBUSNUMMER", ukText, 14}});
  if (r.Has("postb_postcode")) WritePostcode(r.Raw("postb_postcode"), QStringLiteral("POSTB_"));
  WriteColumns(*this, bedrijf, FBedrijfID, ARecord,
               {{"POSTB_PLAATS", ukText, 50},
                {"PLAATS", ukText, 50},
                {"PREF_ADRES", ukNumber, 0},
                {"TELEFOONNUMMER", ukText, 0},
                {"FAXNUMMER", ukText, 0},
                {"EMAILADRES", ukText, 0},
                {"BESCHRIJVING", ukText, 0},
                {"WEBPAGINA", ukText, 0},
                {"KVKNUMMER", ukText, 0},
                {"KVKINSCHRIJFDATUM", ukDate, 0},
                {"KVKGECHECKED", ukDate, 0},
                {"HEEFTVERGUNNING", ukNumber, 0}});
  // The element ondernemingstype already carries the number, so it is written as it stands,
  // without the look-up that the two descriptions further down need.
  if (r.Has("ondernemingstype"))
    UpdateFieldValue(bedrijf, QStringLiteral("ONDERNEMINGSTYPENR"), FBedrijfID, r.Raw("ondernemingstype"), ukNumber, 0);
  WriteColumns(*this, bedrijf, FBedrijfID, ARecord,
               {{"ONDERNEMINGSTYPENR", ukNumber, 0},
                {"DATUMPLAFONDONTHEFFING", ukDate, 0},
                {"CHECKBIBOB", ukDate, 0},
                {"AANVRAAGNAAM", ukText, 50},
                {"KADASTER", ukText, 0}});
  // The business form's look-up takes its text escaped; the legal form's
  // escapes itself.
  if (r.Has("ondernemingsvorm"))
    UpdateFieldValue(bedrijf, QStringLiteral("ONDERNEMINGSVORMNR"), FBedrijfID,
                     QString::number(Data().GetIDOndernemingsvorm(SqlEscape(r.Raw("ondernemingsvorm")))), ukNumber, 0);
  // The document gives the legal form as text while the column holds a number, so the text is
  // first turned into its id. Do not add SqlEscape here: a quote in the text would then be doubled
  // twice.
  if (r.Has("rechtsvorm"))
    UpdateFieldValue(bedrijf, QStringLiteral("RECHTSVORMNR"), FBedrijfID,
                     QString::number(Data().GetIDRechtsvorm(r.Raw("rechtsvorm"))), ukNumber, 0);
  WriteColumns(*this, bedrijf, FBedrijfID, ARecord,
               {{"BESTREGAKKOORD", ukNumber, 0},
                {"BIJZONDERHEDEN", ukText, 0},
                {"DOE_INTEGRATIE", ukNumber, 0},
                {"ISMONUMENT", ukNumber, 0}});
  // Has to follow the writes to BEDRIJF above. For elements the record lacks, the summary reads
  // the company row back, and run earlier it would copy the old values into SUBJECT.
  WriteSubjectSamenvatting(r);
  // These values are keyed on the subject, not on the company, hence FSubjectID where the column
  // writes above use FBedrijfID.
  ReadAPVFieldValues(ARecord, QStringLiteral("SUBJECT"), FSubjectID);
}

// Splits one postcode into digits, letters and the full form and stores all three. Prefix becomes
// part of the column names: POST_ gives POST_POSTCODECIJFER, POST_POSTCODELETTER and
// POST_POSTCODE. It is pasted in unescaped, so it must be a constant from the code and not a text
// from the document.
void TmodXmlMotorImportExport::WritePostcode(const QString& Text, const QString& Prefix) {
  QString cijfers, letters, postcode;
  NormalizePostcodeString(Text.trimmed(), cijfers, letters, postcode, false, false);
  Db().ExecuteSQLStatement(
      Fmt(QStringLiteral("UPDATE BEDRIJF SET %sPOSTCODECIJFER = '%s', %sPOSTCODELETTER = '%s' WHERE BEDRIJFID = %d"),
          Prefix, SqlEscape(cijfers), Prefix, SqlEscape(letters), FBedrijfID));
  // The full form comes from the same normalisation as the two parts. Whoever changes one of these
  // statements must keep the other in step, or the three columns will contradict each other.
  Db().ExecuteSQLStatement(Fmt(QStringLiteral("UPDATE BEDRIJF SET %sPOSTCODE = '%s' WHERE BEDRIJFID = %d"), Prefix,
                               SqlEscape(postcode), FBedrijfID));
}

// Copies the main company data into the SUBJECT row. Each value comes from the record when the
// element is present, even if it is empty, and otherwise from the stored BEDRIJF row. The update
// therefore always has a value for each of its fixed columns, also when the import names only a
// few.
void TmodXmlMotorImportExport::WriteSubjectSamenvatting(const TExportRecord& r) {
  QString naam, straat, plaats, telefoon, aanvraagNaam;
  {
    // The query lives only inside this block, so it is released before the update of SUBJECT runs.
    // The texts are declared outside the block because they must outlast it.
    TDataSetPtr q = Db().OpenQuery(Fmt(
        QStringLiteral("select naam, straatnaam, straatnummer, straatletter, telefoonnummer, plaats, aanvraagnaam from "
                       "bedrijf where bedrijfid = %d"),
        FBedrijfID));
    // Holds the data set by reference and so may not be used after this block.
    const auto field = [&](const char* name) { return FindFieldText(*q, QString::fromLatin1(name)); };
    naam = r.Has("naam") ? r.Text("naam") : field("NAAM");
    // The street name decides the source of the whole address line. When it is present, the number
    // and letter come from the record too, so a new street is not joined to an old house number.
    // With only a street name given, the number becomes 0 and the letter stays empty.
    if (r.Has("straatnaam")) {
      QString letter = r.Text("straatletter");
      if (!letter.isEmpty()) letter.prepend(QLatin1Char(' '));
      straat = FormatStraatHuisnummer(r.Text("straatnaam"), StrToIntOrZero(r.Text("straatnummer")), letter, false);
    } else {
      straat = FormatStraatHuisnummer(field("STRAATNAAM"), FindFieldInt(*q, QStringLiteral("STRAATNUMMER")),
                                      field("STRAATLETTER"), false);
    }
    aanvraagNaam = r.Has("aanvraagnaam") ? r.Text("aanvraagnaam") : field("AANVRAAGNAAM");
    plaats = r.Has("plaats") ? r.Text("plaats") : field("PLAATS");
    telefoon = r.Has("telefoonnummer") ? r.Text("telefoonnummer") : field("TELEFOONNUMMER");
  }
  // Unlike the values above, the kind has no fallback to the database. When it is missing or
  // empty, the fragment below stays empty and both kind columns keep what they hold.
  const QString soort = r.Has("soort") ? r.Text("soort") : QString();
  const QString subject = QStringLiteral("SUBJECT");
  // The kind's look-up takes its text escaped.
  const QString soortDeel = soort.isEmpty()
                                ? QString()
                                : Fmt(QStringLiteral(", subjectsoort='%s', subjectsoortnr = %d"),
                                      ColumnText(QStringLiteral("SUBJECT"), QStringLiteral("SUBJECTSOORT"), soort),
                                      ModData().GetSubjectSoortNr(SqlEscape(soort)));
  // The kind's fragment brings its own leading comma, so it can follow the last fixed column or
  // vanish without breaking the SET list.
  Db().ExecuteSQLStatement(
      Fmt(QStringLiteral("update subject set naam = '%s', straat = '%s', plaats = '%s', "
                         "telefoonnummer = '%s', contactpersoon = '%s' %s where subjectid = %d"),
          ColumnText(subject, QStringLiteral("NAAM"), naam), ColumnText(subject, QStringLiteral("STRAAT"), straat),
          ColumnText(subject, QStringLiteral("PLAATS"), plaats),
          ColumnText(subject, QStringLiteral("TELEFOONNUMMER"), telefoon),
          ColumnText(subject, QStringLiteral("CONTACTPERSOON"), aanvraagNaam), soortDeel, FSubjectID));
}

// Handles each premises record by itself: delete, add or update. Premises that the section does
// not name are kept; one goes only when its record says so, unlike the terraces, where absence is
// enough.
void TmodXmlMotorImportExport::XmlReadLokaliteiten(const TXmlNode& AExport) {
  for (TXmlNode node = AExport.firstChild(); !node.isNull(); node = node.nextSibling()) {
    const TExportRecord r(*this, node);
    // Lower-cased, so that Delete and DELETE count as well.
    const QString status = r.Text("updatestatus").toLower();
    int id = r.Int("lokaliteitid", -1);
    if (id >= 0 && status == QLatin1String("delete")) {
      // The rows in SHV_LOKALITEIT refer to the premises and go first, so that none is left
      // pointing at a deleted one.
      Db().ExecuteSQLStatement(Fmt(QStringLiteral("DELETE FROM SHV_LOKALITEIT WHERE LOKALITEITNR=%d"), id));
      Db().ExecuteSQLStatement(Fmt(QStringLiteral("DELETE FROM LOKALITEIT WHERE LOKALITEITID=%d"), id));
      continue;
    }
    // A missing id, read as -1, and an id that the table does not know both count 0 and lead to a
    // new row. The document's own number is then dropped: an unknown 57 is stored under whatever
    // id NieuweRij returns.
    if (Db().CountRecordFmt(QStringLiteral("select count(lokaliteitid) from LOKALITEIT where lokaliteitid=%d"), {id}) ==
        0) {
      id = NieuweRij(QStringLiteral("LOKALITEIT"));
      // Only the key and the company go in here. The update below fills the rest for new and
      // existing rows alike, so the long column list exists once.
      Db().ExecuteSQLStatement(
          Fmt(QStringLiteral("insert into LOKALITEIT (lokaliteitid, bedrijfnr) values (%d, %d)"), id, FBedrijfID));
    }
    const TDateTime controle = r.Date("controledatum");
    // Writes the whole row. A missing element does not keep the old value but overwrites it with
    // its default: -1 for art46, 0 for vergverleend, an empty text for reden. A date of zero or
    // less becomes NULL.
    Db().ExecuteSQLStatement(
        Fmt(QStringLiteral(
                "UPDATE LOKALITEIT SET BEDRIJFNR = %d, NUMMER = %d, BESCHRIJVING = '%s', HOOGTE = %d, OPPERVLAKTE = "
                "%d, VERANDERING = '%s', ART46 = %d, REDEN = '%s', VERGVERLEEND = %d, CONTROLEDATUM = %s, "
                "TOELICHTINGOPPERVLAKTE = '%s', TOELICHTINGHOOGTE = '%s', AFWIJKENOPPERVLAKTE = %d, "
                "AFWIJKENHOOGTE = %d, AFWIJKENVENTILATIE = %d, TOELICHTINGVENTILATIE = '%s' WHERE LOKALITEITID = "
                "%d"),
            FBedrijfID, r.Int("nummer", -1), SqlEscape(r.Text("beschrijving"), 120), r.Hundredths("hoogte"),
            r.Hundredths("oppervlakte"), SqlEscape(r.Text("verandering"), 50), r.Int("art46", -1),
            SqlEscape(r.Text("reden"), 255), r.Int("vergverleend", 0),
            controle <= 0 ? QStringLiteral("NULL") : DateTimeLiteral(controle),
            SqlEscape(r.Text("toelichtingoppervlakte"), 1024), SqlEscape(r.Text("toelichtinghoogte"), 1024),
            r.Int("afwijkenoppervlakte", -1), r.Int("afwijkenhoogte", -1), r.Int("afwijkenventilatie", -1),
            SqlEscape(r.Text("toelichtingventilatie"), 1024), id));
    // Comes after the insert, because id may have been replaced there and the extra fields must
    // hang on the stored row.
    ReadAPVFieldValues(node, QStringLiteral("LOKALITEIT"), id);
  }
}

// Makes the stored terraces equal to the section. The list starts with all terraces of the
// company, each record strikes its own id, and what is left at the end is deleted. The list must
// be read before the loop: read later, it would also hold the rows just inserted, and these would
// be deleted again.
void TmodXmlMotorImportExport::XmlReadTerrassen(const TXmlNode& AExport) {
  TIntegerList over;
  Db().GetIntegerList(Fmt(QStringLiteral("select terrasid from terras where BEDRIJFNR=%d"), FBedrijfID), over, false,
                      true, 0);
  int nummer = 0;
  for (TXmlNode node = AExport.firstChild(); !node.isNull(); node = node.nextSibling()) {
    const TExportRecord r(*this, node);
    // The number follows from the place in the section and not from an element, so the third
    // record gets NUMMER 3. Changing the order of the records renumbers the terraces.
    ++nummer;
    const int id = r.Int("terrasid", -1);
    over.Remove(id);
    const QString oppervlakte = QString::number(r.Hundredths("oppervlakte"));
    const QString lengte = QString::number(r.Hundredths("lengte"));
    const QString breedte = QString::number(r.Hundredths("breedte"));
    const QString beschrijving = SqlEscape(r.Text("beschrijving"), 100);
    const QString ligging = SqlEscape(r.Text("ligging"), 255);
    const QString reden = SqlEscape(r.Text("reden"), 1024);
    const QString overig = SqlEscape(r.Text("overig"), 50);
    const QString verandering = SqlEscape(r.Text("verandering"), 50);
    const int vergVerleend = r.Int("vergverleend", -1);
    const int openbaar = r.Int("openbaar", -1);
    const int eigenTerrein = r.Int("eigenterrein", -1);
    // Ids above zero update; a missing id, read as -1, or 0 inserts. The company is set only on
    // insert.
    if (id > 0) {
      Db().ExecuteSQLStatement(
          Fmt(QStringLiteral("UPDATE TERRAS SET NUMMER=%d, OPPERVLAKTE=%s, LENGTE=%s, BREEDTE=%s, BESCHRIJVING='%s', "
                             "LIGGING='%s',VERGVERLEEND=%d, OPENBAAR=%d, EIGENTERREIN=%d, REDEN='%s',OVERIG='%s',"
                             "VERANDERING='%s' WHERE TERRASID = %d"),
              nummer, oppervlakte, lengte, breedte, beschrijving, ligging, vergVerleend, openbaar, eigenTerrein, reden,
              overig, verandering, id));
    } else {
      Db().ExecuteSQLStatement(
          Fmt(QStringLiteral(
                  "INSERT INTO TERRAS (TERRASID, BEDRIJFNR, NUMMER, OPPERVLAKTE, LENGTE, BREEDTE, BESCHRIJVING, "
                  "LIGGING, VERGVERLEEND, OPENBAAR, EIGENTERREIN, REDEN, OVERIG, VERANDERING) VALUES (%d, %d, %d, "
                  "%s, %s, %s, '%s', '%s', %d, %d, %d, '%s', '%s', '%s')"),
              NieuweRij(QStringLiteral("TERRAS")), FBedrijfID, nummer, oppervlakte, lengte, breedte,
              beschrijving, ligging, vergVerleend, openbaar, eigenTerrein, reden, overig, verandering));
    }
  }
  // What the section no longer names goes, also when it is empty.
  for (int id : over) {
    // The opening hours of the terrace refer to it through TERRASNR, so they go before the terrace
    // itself.
    Db().ExecuteSQLStatement(Fmt(QStringLiteral("DELETE FROM TERRASOPTIJDEN WHERE TERRASNR=%d"), id));
    Db().ExecuteSQLStatement(Fmt(QStringLiteral("DELETE FROM TERRAS WHERE TERRASID=%d"), id));
  }
}

// Stores two time spans for each weekday named and deletes the other days. An empty section
// changes nothing, so it cannot be used to clear the week.
void TmodXmlMotorImportExport::XmlReadOpeningstijden(const TXmlNode& AExport) {
  if (!AExport.hasChildNodes() || FBedrijfID < 0) return;
  QSet<int> ontbreekt = AlleDagen();
  for (TXmlNode node = AExport.firstChild(); !node.isNull(); node = node.nextSibling()) {
    const TExportRecord r(*this, node);
    const int dag = r.Int("dagnr", -1);
    // Taking out a number that is not in the set does nothing. With records for days 1 to 5, the
    // set ends as 6 and 7, and only those rows are deleted below.
    ontbreekt.remove(dag);
    Data().SetBedrijfOpTijden(r.Time("van1"), r.Time("tot1"), r.Time("van2"), r.Time("tot2"), FBedrijfID, dag);
  }
  for (int dag : ontbreekt)
    Db().ExecuteSQLStatement(
        Fmt(QStringLiteral("delete from bedrijfoptijden where bedrijfnr=%d and dag=%d"), FBedrijfID, dag));
}

// The section has two forms, chosen by its first record: hours around an activity, kept as texts
// in one row, or a time span for each weekday. Days that receive no row in the chosen form are
// deleted, so the week never mixes old and new hours. An empty section changes nothing.
void TmodXmlMotorImportExport::XmlReadSchenktijden(const TXmlNode& AExport) {
  if (!AExport.hasChildNodes() || FBedrijfID < 0) return;
  QSet<int> ontbreekt = AlleDagen();
  const auto bestaat = [&](int dag) {
    return Db().CountRecordFmt(
               QStringLiteral("select count(SCHENKTIJDENID) from SCHENKTIJDEN where bedrijfnr = %d and dag = %d"),
               {FBedrijfID, dag}) >= 1;
  };
  // This is a piece of SQL and not a fetched number, which is why it can be built once and pasted
  // into more than one insert.
  const QString nieuweId = SqlNextIdExpr(QStringLiteral("GEN_SCHENKTIJDENID"), 1, Db().GetDatabaseType());
  const TExportRecord eerste(*this, AExport.firstChild());
  if (TextToBoolean(eerste.Text("rondactiviteit"))) {
    // Around an activity only the first record counts, on weekday 1.
    const QString vanVoor = SqlEscape(eerste.Text("vanvoor"), 40);
    const QString totNa = SqlEscape(eerste.Text("totna"), 40);
    if (!bestaat(1))
      Db().ExecuteSQLStatement(
          Fmt(QStringLiteral("INSERT INTO SCHENKTIJDEN (SCHENKTIJDENID, BEDRIJFNR, RONDACTIVITEIT, "
                             "DAG, VANVOOR, TOTNA) VALUES (%s, %d, 1, 1, '%s', '%s')"),
              nieuweId, FBedrijfID, vanVoor, totNa));
    else
      Db().ExecuteSQLStatement(Fmt(QStringLiteral("UPDATE SCHENKTIJDEN SET VAN = %s, TOT = %s, RONDACTIVITEIT = 1, "
                                                  "VANVOOR = '%s', TOTNA = '%s' WHERE BEDRIJFNR = %d AND DAG = 1"),
                                   TimeLiteral(EncodeTime(8, 0, 0, 0)), TimeLiteral(EncodeTime(23, 0, 0, 0)), vanVoor,
                                   totNa, FBedrijfID));
    // Only day 1 is struck, so the loop at the end removes days 2 to 7 that an earlier import by
    // weekday may have left.
    ontbreekt.remove(1);
  } else {
    // Starts at the first child again, since that record was only inspected for its form and still
    // has to be stored as a day.
    for (TXmlNode node = AExport.firstChild(); !node.isNull(); node = node.nextSibling()) {
      const TExportRecord r(*this, node);
      const int dag = r.Int("dagnr", -1);
      ontbreekt.remove(dag);
      const QString van = TimeLiteral(r.Time("van"));
      const QString tot = TimeLiteral(r.Time("tot"));
      // Asked anew for each record, so a second record for the same day updates the row that the
      // first one inserted. The update also clears the activity mark and its two texts, which a
      // row from the other form may still carry.
      if (!bestaat(dag))
        Db().ExecuteSQLStatement(
            Fmt(QStringLiteral("INSERT INTO SCHENKTIJDEN (SCHENKTIJDENID, BEDRIJFNR, RONDACTIVITEIT, "
                               "DAG, VAN, TOT) VALUES (%s, %d, 0, %d, %s, %s)"),
                nieuweId, FBedrijfID, dag, van, tot));
      else
        Db().ExecuteSQLStatement(Fmt(QStringLiteral("UPDATE SCHENKTIJDEN SET RONDACTIVITEIT = 0, VAN = %s, TOT = %s, "
                                                    "VANVOOR = '', TOTNA = '' WHERE BEDRIJFNR = %d AND DAG = %d"),
                                     van, tot, FBedrijfID, dag));
    }
  }
  for (int dag : ontbreekt)
    Db().ExecuteSQLStatement(
        Fmt(QStringLiteral("delete from SCHENKTIJDEN where bedrijfnr=%d and dag=%d"), FBedrijfID, dag));
}

void TmodXmlMotorImportExport::XmlReadSpeelautomaten(const TXmlNode& AExport) {
  // An empty section keeps every machine.
  if (!AExport.hasChildNodes()) return;
  TIntegerList over;
  // Read before the loop, so machines inserted below are not in the list and escape the delete at
  // the end.
  Db().GetIntegerList(Fmt(QStringLiteral("SELECT SPEELAUTOID FROM SPEELAUTO WHERE BEDRIJFNR = %d"), FBedrijfID), over,
                      false, true, 0);
  for (TXmlNode node = AExport.firstChild(); !node.isNull(); node = node.nextSibling()) {
    const TExportRecord r(*this, node);
    const int id = r.Int("speelautoid", -1);
    const QString serienummer = SqlEscape(r.Text("serienummer"));
    const QString kleur = SqlEscape(r.Text("kleur"));
    const QString vergunning = SqlEscape(r.Text("nummervergunning"));
    const QString datum = DateTimeLiteral(r.Date("einddatumvergunning"));
    // Only a missing id means a new machine. The type number is written on insert alone; the
    // update leaves the stored type as it is.
    if (id == -1) {
      Db().ExecuteSQLStatement(
          Fmt(QStringLiteral("INSERT INTO SPEELAUTO (SPEELAUTOID, BEDRIJFNR, SPEELAUTOTYPENR, "
                             "SERIENUMMER, KLEUR, REGNUMMEREXPVERGUNNING, DATUMEXPVERGUNNING) VALUES "
                             "(%s, %d, %d, '%s', '%s', '%s', %s)"),
              QString::number(NieuweRij(QStringLiteral("SPEELAUTO"))), FBedrijfID,
              r.Int("typenr", -1), serienummer, kleur, vergunning, datum));
    } else {
      Db().ExecuteSQLStatement(
          Fmt(QStringLiteral("UPDATE SPEELAUTO SET KLEUR='%s', SERIENUMMER='%s', "
                             "REGNUMMEREXPVERGUNNING='%s', DATUMEXPVERGUNNING=%s WHERE SPEELAUTOID=%d"),
              kleur, serienummer, vergunning, datum, id));
      // A machine that was updated is struck from the list and so stays.
      over.Remove(id);
    }
  }
  // What remains are the company's machines that no record named.
  for (int id : over) Db().ExecuteSQLStatement(Fmt(QStringLiteral("DELETE FROM SPEELAUTO WHERE SPEELAUTOID=%d"), id));
}
