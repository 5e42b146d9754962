/*
 * Sets up one company with rows in all the tables that belong to it, alters it, and reads it back
 * as text for comparison. BuildHistoryCompany comes first and returns the keys in a
 * THistoryCompany, which the other two functions need to find the rows. ChangeHistoryCompany then
 * updates, deletes and adds rows, so that a restore has each kind of change to undo.
 * DumpHistoryCompany can be called at any point after the build; a dump from before the change and
 * one from after a restore should be equal, because columns that may differ are left out. All of
 * them work directly on the shared database through Exec and ht::Rows.
 */
#include "HistoryCompany.h"

#include "HistoryTestFixture.h"
#include "uZavDatabase.h"

using ht::Exec;
using ht::Lit;

// Marks the document that ChangeHistoryCompany adds. DumpHistoryCompany filters on this name, so
// the document may remain after a restore without spoiling the comparison.
const QString kAddedDocument = QStringLiteral("Toegevoegd tijdens aanvraag");

namespace {

// Takes the next key from a database generator. The values depend on what ran before, so callers
// must keep the result and not count on fixed numbers.
int NewId(const char* generator) { return ZavDatabase->GetAnyID(QString::fromLatin1(generator)); }

QString N(int value) { return QString::number(value); }

// These are SQL expressions and not values, so they are pasted into a statement without quotes.
// The three differ in date and time: a swapped column or a lost time of day shows up in the dump.
// The month in letters leaves no doubt about the order of day and month.
const char kDate1[] = "cast('01-Feb-2020 10:15' as timestamp)";
const char kDate2[] = "cast('12-Aug-2021 00:00' as timestamp)";
const char kDate3[] = "cast('31-Dec-2023 23:59' as timestamp)";

// Adds a terrace with its opening times. Each text in tijden is a ready piece of SQL with the four
// values van1, tot1, van2 and tot2, where NULL stands for a missing second period. The
// measurements follow from maat: 4 gives a length of 4, a width of 5 and an area of 20.
void AddTerras(int bedrijf, int nummer, const QString& naam, int maat, const QList<QString>& tijden) {
  const int id = NewId("GEN_TERRASID");
  // The values match the columns by position only, so a new column needs its value at the same
  // place. Lit receives the name with a plain apostrophe, whereas the fixed texts have to double
  // it themselves.
  Exec(QStringLiteral("insert into terras (terrasid, bedrijfnr, nummer, beschrijving, ligging, lengte, breedte, oppervlakte, "
                      "afmeting, openvan, opentot, parasols, terrasschotten, inpandigterras, eilandterras, drijvendterras, "
                      "luifels, winterterras, openbaar, eigenterrein, vergverleend, reden, overig, verandering, sxonr) "
                      "values (") +
       N(id) + QLatin1Char(',') + N(bedrijf) + QLatin1Char(',') + N(nummer) + QLatin1Char(',') + Lit(naam) +
       QStringLiteral(", 'Aan de Dommel''s kade', ") + N(maat) + QLatin1Char(',') + N(maat + 1) + QLatin1Char(',') +
       N(maat * (maat + 1)) + QStringLiteral(", '4 x 5', ") + QString::fromLatin1(kDate1) + QLatin1Char(',') +
       QString::fromLatin1(kDate2) + QStringLiteral(", 1, 0, 1, 0, 1, 0, 1, 1, 0, 1, 'Vergund ''s zomers', 'Overig', "
                                                    "'Nieuw', 44)"));
  // Days are numbered in the order of the list, starting at 1. The first terrace thus has two
  // periods on day 1 and a single one, 11:00 to 00:00, on day 2.
  int dag = 1;
  for (const QString& tijd : tijden)
    Exec(QStringLiteral("insert into terrasoptijden (terrasoptijdenid, terrasnr, dag, van1, tot1, van2, tot2, checked) "
                        "values (") +
         N(NewId("GEN_TERRASOPTIJDENID")) + QLatin1Char(',') + N(id) + QLatin1Char(',') + N(dag++) + QLatin1Char(',') +
         tijd + QStringLiteral(", 1)"));
}

// Rooms differ only in number and name. The note on the height is filled although afwijkenhoogte
// is 0, so a restore has to bring back the notes as they are and may not derive them from the
// flags.
void AddLokaliteit(int bedrijf, int nummer, const QString& naam) {
  Exec(QStringLiteral("insert into lokaliteit (lokaliteitid, bedrijfnr, nummer, beschrijving, oppervlakte, hoogte, art46, "
                      "afwijkenhoogte, afwijkenoppervlakte, afwijkenventilatie, toelichtinghoogte, toelichtingoppervlakte, "
                      "toelichtingventilatie, verandering, reden, vergverleend, controledatum, sxonr) values (") +
       N(NewId("GEN_LOKALITEITID")) + QLatin1Char(',') + N(bedrijf) + QLatin1Char(',') + N(nummer) + QLatin1Char(',') +
       Lit(naam) + QStringLiteral(", 80, 3, 1, 0, 1, 1, 'Hoogte ''oud''', 'Oppervlak', 'Ventilatie ''s nachts', 'Gewijzigd', "
                                  "'Reden ''t is zo', 1, ") +
       QString::fromLatin1(kDate3) + QStringLiteral(", 12)"));
}

// Both module and verlening are pasted as SQL: module is a number or the word NULL, verlening one
// of the date expressions above. The case number is worked into the document number and the
// external id, so case 12 gives 'V-12' and 'ext-12' and each permit can be told apart.
void AddVergunning(int subject, int zaak, int produktType, const QString& module, const char* verlening) {
  Exec(QStringLiteral("insert into vergunning (vergunningid, subjectnr, zaaknr, produkttypenr, apvmodulenr, instantienr, "
                      "verleningdatum, geldigheidsdatum, aanvraagdatum, wijzigingsdatum, redenaanvraag, opschorting, "
                      "documentnummer, pad, koppelreg, externid) values (") +
       N(NewId("GEN_VERGUNNINGID")) + QLatin1Char(',') + N(subject) + QLatin1Char(',') + N(zaak) + QLatin1Char(',') +
       N(produktType) + QLatin1Char(',') + module + QStringLiteral(", 5, ") + QString::fromLatin1(verlening) +
       QLatin1Char(',') + QString::fromLatin1(kDate3) + QLatin1Char(',') + QString::fromLatin1(kDate1) + QLatin1Char(',') +
       QString::fromLatin1(kDate2) + QStringLiteral(", 'Nieuwe ''zaak''', 0, 'V-") + N(zaak) +
       QStringLiteral("', 'docs/v''s.pdf', 'K-''1', 'ext-") + N(zaak) + QStringLiteral("')"));
}

// An annex has two case numbers: zaak is its own, vergZaak is that of the permit it belongs to.
// The dump finds annexes through the second one.
void AddAanhangsel(int zaak, int vergZaak, int volgnummer) {
  Exec(QStringLiteral("insert into aanhangsel (aanhangselid, zaaknr, verg_zaaknr, volgnummer, verleningdatum, documentnummer, "
                      "pad, externid) values (") +
       N(NewId("GEN_AANHANGSELID")) + QLatin1Char(',') + N(zaak) + QLatin1Char(',') + N(vergZaak) + QLatin1Char(',') +
       N(volgnummer) + QLatin1Char(',') + QString::fromLatin1(kDate2) +
       QStringLiteral(", 'A-1', 'docs/aanhangsel ''1''.pdf', 'ext-a')"));
}

// Returns the new key so that the caller can keep it. The case number is 0, and the step is 7 for
// each document.
int AddDocument(int subject, int proces, int produktType, const QString& naam) {
  const int id = NewId("GEN_DOCUMENTID");
  Exec(QStringLiteral("insert into document (documentid, subjectnr, procesnr, zaaknr, produkttypenr, stapnr, naam, "
                      "beschrijving, documentnummer, datum, pad, md5checksum, externid) values (") +
       N(id) + QLatin1Char(',') + N(subject) + QLatin1Char(',') + N(proces) + QStringLiteral(", 0, ") + N(produktType) +
       QStringLiteral(", 7, ") + Lit(naam) + QStringLiteral(", 'Brief aan ''t Hoekje', 'D-9', ") +
       QString::fromLatin1(kDate1) + QStringLiteral(", 'docs/brief ''1''.doc', 'abcdef0123456789abcdef0123456789', 'ext-d')"));
  return id;
}

}  // namespace

// Writes the lookup rows first, then the subject, the company and what hangs below them, since
// later rows need the keys of earlier ones. The lookup rows have fixed numbers while the other
// keys mostly come from generators, so this is meant for a database that does not hold these
// lookup numbers yet.
THistoryCompany BuildHistoryCompany() {
  THistoryCompany c;
  // Each of these lookup tables holds a value the company starts with and another that
  // ChangeHistoryCompany switches to. The legal form, for instance, goes from 7 to 1 and the
  // company type from 3 to 4.
  Exec(QStringLiteral("insert into ondernemingsvorm (ondernemingsvormid, beschrijving) values (1, 'Commercieel')"));
  Exec(QStringLiteral("insert into ondernemingsvorm (ondernemingsvormid, beschrijving) values (5, 'Vennootschap ''s-Hertogenbosch')"));
  Exec(QStringLiteral("insert into ondernemingsvorm (ondernemingsvormid, beschrijving) values (6, 'Overig')"));
  // The doubled quote is stored as a single one, here as Caf'e. Such apostrophes occur throughout
  // the data, so code that pastes a stored text back into SQL without doubling them fails on this
  // company.
  Exec(QStringLiteral("insert into ondernemingstype (ondernemingstypeid, beschrijving) values (3, 'Caf''e')"));
  Exec(QStringLiteral("insert into ondernemingstype (ondernemingstypeid, beschrijving) values (4, 'Onbekend')"));
  Exec(QStringLiteral("insert into rechtsvorm (rechtsvormid, beschrijving) values (1, 'Eenmanszaak')"));
  Exec(QStringLiteral("insert into rechtsvorm (rechtsvormid, beschrijving) values (7, 'B.V. ''t Hoekje')"));
  // An exemption type carries its own product: type 40 goes with product 20 and type 41 with
  // product 9. The exemptions added below use the same pairs.
  Exec(QStringLiteral("insert into typeontheffing (typeontheffingid, produkttypenr, beschrijving) values (40, 20, 'Ontheffing ''s nachts')"));
  Exec(QStringLiteral("insert into typeontheffing (typeontheffingid, produkttypenr, beschrijving) values (41, 9, 'Tapontheffing')"));
  Exec(QStringLiteral("insert into apvmodule (apvmoduleid, naam) values (3, 'Kapvergunning')"));
  Exec(QStringLiteral("insert into apvmodule (apvmoduleid, naam) values (4, 'Standplaats')"));
  Exec(QStringLiteral("insert into exploitant (exploitantid, naam) values (60, 'Automaten ''t Zuiden')"));
  Exec(QStringLiteral("insert into exploitant (exploitantid, naam) values (61, 'Speelhal Noord')"));
  // One chapter with three items. The company starts with 71 and 72; item 73 stays free until
  // ChangeHistoryCompany adds it.
  Exec(QStringLiteral("insert into infochapter (infochapterid, gebiednr, chapter, volgnummer) values (70, 1, 'Inrichting''s eisen', 1)"));
  Exec(QStringLiteral("insert into info (infoid, infochapternr, name, withtext, volgnummer) values (71, 70, 'Brandblusser', 0, 1)"));
  Exec(QStringLiteral("insert into info (infoid, infochapternr, name, withtext, volgnummer) values (72, 70, 'Opmerking', 1, 2)"));
  Exec(QStringLiteral("insert into info (infoid, infochapternr, name, withtext, volgnummer) values (73, 70, 'Later', 1, 3)"));
  Exec(QStringLiteral("insert into sh_subject (sh_subjectid, naam, zichtbaar) values (80, 'Kapnummer', 1)"));

  c.Subject = NewId("GEN_SUBJECTID");
  // The org_ columns start out equal to their plain counterparts. ChangeHistoryCompany edits only
  // the plain ones, so afterwards the two differ.
  Exec(QStringLiteral("insert into subject (subjectid, gebiednr, naam, org_naam, plaats, telefoonnummer, org_telefoon, "
                      "contactpersoon, org_contactpersoon, subjectsoortnr, org_subjectsoortnr, subjectsoort, "
                      "org_subjectsoort, deleted, rolgelijk, isinaanvraag) values (") +
       N(c.Subject) + QStringLiteral(", 1, 'Cafe ''t Hoekje', 'Cafe ''t Hoekje', '''s-Hertogenbosch', '073-1234', '073-1234', "
                                     "'J. d''Arc', 'J. d''Arc', 2, 2, 'Caf''e', 'Caf''e', 0, 1, 0)"));
  c.Bedrijf = NewId("GEN_BEDRIJFID");
  // Addresses are stored both in parts and joined: 'Markt', 12 and 'a' next to 'Markt 12a', and
  // '5211' and 'AB' next to '5211 AB'. Keep both in step when changing one. The visiting address,
  // the postal address and the post office box all have different values, so a mix-up between them
  // is visible.
  Exec(QStringLiteral("insert into bedrijf (bedrijfid, subjectnr, ondernemingsvormnr, ondernemingstypenr, rechtsvormnr, naam, "
                      "handelsnaam, aanvraagnaam, straatnaam, straatnummer, straatletter, straat, postcodecijfer, "
                      "postcodeletter, postcode, plaats, post_straatnaam, post_straatnummer, post_straatletter, post_straat, "
                      "post_postcodecijfer, post_postcodeletter, post_postcode, post_plaats, postbusnummer, "
                      "postb_postcodecijfer, postb_postcodeletter, postb_postcode, postb_plaats, pref_adres, telefoonnummer, "
                      "mobielnummer, faxnummer, emailadres, webpagina, beschrijving, kvknummer, vestigingsnummer, "
                      "kvkinschrijfdatum, kvkgechecked, kadaster, heeftvergunning, datumplafondontheffing, bestregakkoord, "
                      "doelstelling, checkbibob, ismonument, toezichtsniveau) values (") +
       N(c.Bedrijf) + QLatin1Char(',') + N(c.Subject) +
       QStringLiteral(", 5, 3, 7, 'Cafe ''t Hoekje', 'Hoekje''s', 'J. d''Arc', 'Markt', 12, 'a', 'Markt 12a', '5211', 'AB', "
                      "'5211 AB', '''s-Hertogenbosch', 'Postweg', 4, 'b', 'Postweg 4b', '5212', 'CD', '5212 CD', 'Vught', "
                      "'Postbus 1', '5200', 'EF', '5200 EF', 'Den Bosch', 2, '073-1234', '06-1234', '073-9999', "
                      "'info@hoekje.nl', 'www.hoekje.nl', 'Bruin caf''e', '12345678', '000012345678', ") +
       QString::fromLatin1(kDate1) + QLatin1Char(',') + QString::fromLatin1(kDate2) + QStringLiteral(", 'Kadaster ''A''', 1, ") +
       QString::fromLatin1(kDate3) + QStringLiteral(", 1, 'Doel ''s avonds', ") + QString::fromLatin1(kDate1) +
       QStringLiteral(", 1, 3)"));

  // Two processes, for products 1 and 3, so that the documents below can be spread over more than
  // one process.
  c.ProcesHoreca = NewId("GEN_PROCESID");
  Exec(QStringLiteral("insert into proces (procesid, subjectnr, produkttypenr, groepnr, iscopy) values (") + N(c.ProcesHoreca) +
       QLatin1Char(',') + N(c.Subject) + QStringLiteral(", 1, 0, 0)"));
  c.ProcesExploitatie = NewId("GEN_PROCESID");
  Exec(QStringLiteral("insert into proces (procesid, subjectnr, produkttypenr, groepnr, iscopy) values (") +
       N(c.ProcesExploitatie) + QLatin1Char(',') + N(c.Subject) + QStringLiteral(", 3, 0, 0)"));

  // Terrace 1 will be edited and terrace 2 deleted by ChangeHistoryCompany, which finds them by
  // these numbers.
  AddTerras(c.Bedrijf, 1, QStringLiteral("Voor 't raam"), 4,
            {QStringLiteral("'10:00', '14:00', '15:30', '23:00'"), QStringLiteral("'11:00', '00:00', NULL, NULL")});
  AddTerras(c.Bedrijf, 2, QStringLiteral("Achter"), 6, {QStringLiteral("'09:00', '12:00', NULL, NULL")});
  AddLokaliteit(c.Bedrijf, 1, QStringLiteral("Gelagkamer 't Hoekje"));
  AddLokaliteit(c.Bedrijf, 2, QStringLiteral("Zaal"));
  // Each row starts with the day. Day 1 has two periods; day 7 has one and is marked as
  // koopzondag. The first will be deleted and the second changed.
  for (const QString& row : {QStringLiteral("1, '00:00', '02:00', '10:00', '23:59', 0"),
                             QStringLiteral("7, '12:00', '18:00', NULL, NULL, 1")})
    Exec(QStringLiteral("insert into bedrijfoptijden (bedrijfoptijdenid, bedrijfnr, dag, van1, tot1, van2, tot2, koopzondag) "
                        "values (") +
         N(NewId("GEN_BEDRIJFOPTIJDENID")) + QLatin1Char(',') + N(c.Bedrijf) + QLatin1Char(',') + row + QLatin1Char(')'));
  // Both periods run past midnight, as in 16:00 to 02:00, so the end is earlier on the clock than
  // the start.
  for (const QString& row : {QStringLiteral("5, '16:00', '02:00', 1, 'voor ''s middags', 'na 2 uur'"),
                             QStringLiteral("6, '14:00', '03:00', 0, 'vroeg', 'laat ''s nachts'")})
    Exec(QStringLiteral("insert into schenktijden (schenktijdenid, bedrijfnr, dag, van, tot, rondactiviteit, vanvoor, totna) "
                        "values (") +
         N(NewId("GEN_SCHENKTIJDENID")) + QLatin1Char(',') + N(c.Bedrijf) + QLatin1Char(',') + row + QLatin1Char(')'));

  c.PersoonA = NewId("GEN_PERSOONID");
  Exec(QStringLiteral("insert into persoon (persoonid, achternaam, voornaam) values (") + N(c.PersoonA) +
       QStringLiteral(", 'd''Arc', 'Jeanne')"));
  c.PersoonB = NewId("GEN_PERSOONID");
  Exec(QStringLiteral("insert into persoon (persoonid, achternaam, voornaam) values (") + N(c.PersoonB) +
       QStringLiteral(", 'Jansen', 'Piet')"));
  // The first person has two roles, 3 and 0, for the same product. Person and product together
  // therefore do not identify a row, and a restore must keep both. The last row has no start date,
  // which must come back as null.
  for (const QString& row : {N(c.PersoonA) + QStringLiteral(", 1, 3, cast('01-Feb-2020' as date)"),
                             N(c.PersoonA) + QStringLiteral(", 1, 0, cast('02-Feb-2020' as date)"),
                             N(c.PersoonB) + QStringLiteral(", 3, 4, NULL")})
    Exec(QStringLiteral("insert into rolpersoon (persoonnr, produkttypenr, rolnr, startdd, subjectnr) values (") + row +
         QLatin1Char(',') + N(c.Subject) + QLatin1Char(')'));

  // Each text ends with a comma because the dates and the location are added behind it. Its eight
  // values run from typeontheffingnr to externid.
  for (const QString& row :
       {QStringLiteral("40, 20, 'Nachtje ''s zomers', 'O-1', 'R-''1', 'K1', 'docs/o''1.pdf', 'ext-o1', "),
        QStringLiteral("41, 9, 'Tap', 'O-2', 'R-2', 'K2', 'docs/o2.pdf', 'ext-o2', ")})
    Exec(QStringLiteral("insert into ontheffing (ontheffingid, subjectnr, zaaknr, typeontheffingnr, produkttypenr, beschrijving, "
                        "documentnummer, registratienummer, koppelreg, pad, externid, datumverlening, "
                        "geldigheidsdatumeinde, locatie) values (") +
         N(NewId("GEN_ONTHEFFINGID")) + QLatin1Char(',') + N(c.Subject) + QStringLiteral(", 0, ") + row +
         QString::fromLatin1(kDate1) + QLatin1Char(',') + QString::fromLatin1(kDate3) + QStringLiteral(", 'Plein ''t Zand')"));

  Exec(QStringLiteral("insert into subjectinfo (subjectnr, infonr, infotext) values (") + N(c.Subject) +
       QStringLiteral(", 71, '')"));
  Exec(QStringLiteral("insert into subjectinfo (subjectnr, infonr, infotext) values (") + N(c.Subject) +
       QStringLiteral(", 72, 'Let op ''s avonds')"));
  Exec(QStringLiteral("insert into shv_subject (sh_subjectnr, subjectnr, waarde) values (80, ") + N(c.Subject) +
       QStringLiteral(", 'K-12')"));

  // The order counts for users of the list: the document of the horeca process is first, that of
  // the exploitation process second.
  c.Documenten.append(AddDocument(c.Subject, c.ProcesHoreca, 1, QStringLiteral("Brief 't Hoekje")));
  c.Documenten.append(AddDocument(c.Subject, c.ProcesExploitatie, 3, QStringLiteral("Exploitatie")));

  Exec(QStringLiteral("insert into speelauto (speelautoid, bedrijfnr, exploitantnr, speelautotypenr, serienummer, kleur, "
                      "regnummerexpvergunning, datumexpvergunning, geteld) values (") +
       N(NewId("GEN_SPEELAUTOID")) + QLatin1Char(',') + N(c.Bedrijf) +
       QStringLiteral(", 60, 1, 'S-1', 'Rood ''n wit', 'R-1', ") + QString::fromLatin1(kDate1) + QStringLiteral(", 1)"));
  // Has neither an operator nor a permit date. ChangeHistoryCompany gives it operator 61, so a
  // restore must be able to turn a filled column back into null.
  Exec(QStringLiteral("insert into speelauto (speelautoid, bedrijfnr, exploitantnr, speelautotypenr, serienummer, kleur, "
                      "regnummerexpvergunning, datumexpvergunning, geteld) values (") +
       N(NewId("GEN_SPEELAUTOID")) + QLatin1Char(',') + N(c.Bedrijf) +
       QStringLiteral(", NULL, 2, 'S-2', 'Blauw', 'R-2', NULL, 0)"));

  // Only the numbers are drawn here; they link permits and annexes. The list must be complete
  // before the calls below use its elements.
  for (int i = 0; i < 3; ++i) c.Zaken.append(NewId("GEN_ZAAKID"));
  // The granting dates rise with the position in Zaken, and the dump sorts permits by that date.
  // The first has no module, which covers a null in that column.
  AddVergunning(c.Subject, c.Zaken[0], 1, QStringLiteral("NULL"), kDate1);
  AddVergunning(c.Subject, c.Zaken[1], 20, QStringLiteral("3"), kDate2);
  AddVergunning(c.Subject, c.Zaken[2], 27, QStringLiteral("1"), kDate3);
  // Two annexes for the first permit, one for the second and none for the third. Their own case
  // numbers, 900 to 902, are fixed and do not come from the generator.
  AddAanhangsel(900, c.Zaken[0], 1);
  AddAanhangsel(901, c.Zaken[0], 2);
  AddAanhangsel(902, c.Zaken[1], 1);
  return c;
}

// Expects the untouched result of BuildHistoryCompany. In several tables the order of statements
// matters: rows are updated before new ones are added, because the updates select on the company
// or subject and would otherwise hit the new rows too.
void ChangeHistoryCompany(const THistoryCompany& c) {
  const QString b = N(c.Bedrijf);
  const QString s = N(c.Subject);
  // Gives nearly each column another value and sets some to NULL, so a column that a restore
  // forgets shows up in the dump. The visiting address is changed as well, but its new value is
  // expected to stay.
  Exec(QStringLiteral("update bedrijf set ondernemingsvormnr = 1, ondernemingstypenr = 4, rechtsvormnr = 1, naam = 'Nieuw', "
                      "handelsnaam = 'Nieuw', aanvraagnaam = 'Ander', straatnaam = 'Dorpsstraat', straatnummer = 1, "
                      "straatletter = NULL, straat = 'Dorpsstraat 1', postcodecijfer = '1111', postcodeletter = 'AA', "
                      "postcode = '1111 AA', plaats = 'Dorp', post_straatnaam = 'X', post_straatnummer = 9, "
                      "post_straatletter = 'z', post_straat = 'X 9z', post_postcodecijfer = '9999', post_postcodeletter = "
                      "'ZZ', post_postcode = '9999 ZZ', post_plaats = 'Y', postbusnummer = NULL, postb_postcodecijfer = "
                      "'0', postb_postcodeletter = 'A', postb_postcode = '0 A', postb_plaats = 'Q', pref_adres = 1, "
                      "telefoonnummer = '0', mobielnummer = '0', faxnummer = '0', emailadres = 'x@y', webpagina = 'w', "
                      "beschrijving = 'b', kvknummer = '1', vestigingsnummer = '2', kvkinschrijfdatum = NULL, "
                      "kvkgechecked = NULL, kadaster = 'k', heeftvergunning = 0, datumplafondontheffing = NULL, "
                      "bestregakkoord = 0, doelstelling = 'd', checkbibob = NULL, ismonument = 0, toezichtsniveau = 1 "
                      "where bedrijfid = ") +
       b);
  Exec(QStringLiteral("update subject set naam = 'Nieuw', telefoonnummer = '0', contactpersoon = 'Ander', plaats = 'Dorp', "
                      "subjectsoortnr = 9, subjectsoort = 'x' where subjectid = ") +
       s);
  // The opening times must go before the terrace itself: they are found through its number, and
  // once the terrace is gone the inner select returns nothing and they would be left behind.
  Exec(QStringLiteral("delete from terrasoptijden where terrasnr in (select terrasid from terras where bedrijfnr = ") + b +
       QStringLiteral(" and nummer = 2)"));
  Exec(QStringLiteral("delete from terras where bedrijfnr = ") + b + QStringLiteral(" and nummer = 2"));
  Exec(QStringLiteral("update terras set beschrijving = 'x', lengte = 1, vergverleend = 0, reden = NULL where bedrijfnr = ") + b);
  // Has no where clause, so it touches the opening times of all companies in the database. It runs
  // before terrace 3 is added, which therefore keeps its 01:00.
  Exec(QStringLiteral("update terrasoptijden set van1 = '08:00', checked = 0"));
  // A terrace that did not exist at the start. After a restore it has to be gone, together with
  // its opening time.
  AddTerras(c.Bedrijf, 3, QStringLiteral("Extra"), 2, {QStringLiteral("'01:00', '02:00', NULL, NULL")});
  Exec(QStringLiteral("update lokaliteit set beschrijving = 'x', afwijkenventilatie = 0, toelichtingventilatie = NULL, "
                      "reden = 'r', vergverleend = 0, controledatum = NULL where bedrijfnr = ") +
       b);
  // Added after the update above, so this room keeps its own name and its date, and differs from
  // the two edited rooms.
  AddLokaliteit(c.Bedrijf, 3, QStringLiteral("Kelder"));
  Exec(QStringLiteral("delete from bedrijfoptijden where dag = 1 and bedrijfnr = ") + b);
  // Only day 7 is left at this point, so this is the row that loses its koopzondag mark.
  Exec(QStringLiteral("update bedrijfoptijden set van1 = '13:00', koopzondag = 0 where bedrijfnr = ") + b);
  Exec(QStringLiteral("update schenktijden set vanvoor = 'x', totna = NULL, van = '10:00' where bedrijfnr = ") + b);
  // Must come before the insert below, which gives the same person a new role; the other way round
  // the new role would be deleted too.
  Exec(QStringLiteral("delete from rolpersoon where persoonnr = ") + N(c.PersoonB));
  // Changes one of the first person's two roles, from 3 to 5; the row with role 0 stays as it was.
  // A restore must therefore handle the rows of one person separately.
  Exec(QStringLiteral("update rolpersoon set rolnr = 5 where rolnr = 3 and subjectnr = ") + s);
  Exec(QStringLiteral("insert into rolpersoon (persoonnr, subjectnr, produkttypenr, rolnr, startdd) values (") +
       N(c.PersoonB) + QLatin1Char(',') + s + QStringLiteral(", 1, 8, NULL)"));
  // Sets both exemptions to the same description, type and product, so that only the document
  // number and the other untouched columns still tell them apart.
  Exec(QStringLiteral("update ontheffing set beschrijving = 'x', registratienummer = NULL, produkttypenr = 1, "
                      "typeontheffingnr = 41 where subjectnr = ") +
       s);
  // Relies on the description 'x' set just before. It removes the second exemption and leaves O-1
  // in its edited form.
  Exec(QStringLiteral("delete from ontheffing where beschrijving = 'x' and documentnummer = 'O-2'"));
  Exec(QStringLiteral("delete from subjectinfo where infonr = 71 and subjectnr = ") + s);
  // Item 71 has been deleted and 73 is not there yet, so only the text of item 72 changes.
  Exec(QStringLiteral("update subjectinfo set infotext = 'Anders' where subjectnr = ") + s);
  Exec(QStringLiteral("insert into subjectinfo (subjectnr, infonr, infotext) values (") + s + QStringLiteral(", 73, 'Nieuw')"));
  Exec(QStringLiteral("update shv_subject set waarde = 'K-99' where subjectnr = ") + s);
  // The two original documents are not altered here; this one only joins them and is recognised
  // later by its name.
  AddDocument(c.Subject, c.ProcesHoreca, 1, kAddedDocument);
  // Both machines end up with type 2 and operator 61. For the second one the type was 2 already,
  // so there only the operator, colour and, where different, the counting mark change.
  Exec(QStringLiteral("update speelauto set exploitantnr = 61, kleur = 'x', geteld = 0, speelautotypenr = 2 where bedrijfnr = ") + b);
  Exec(QStringLiteral("insert into speelauto (speelautoid, bedrijfnr, speelautotypenr, serienummer) values (") +
       N(NewId("GEN_SPEELAUTOID")) + QLatin1Char(',') + b + QStringLiteral(", 1, 'S-3')"));
  // Gives all three permits the same product and module, including the first, whose module was
  // null. The case numbers stay, and the delete below depends on them.
  Exec(QStringLiteral("update vergunning set apvmodulenr = 4, produkttypenr = 1, koppelreg = NULL, redenaanvraag = 'x', "
                      "instantienr = 9 where subjectnr = ") +
       s);
  Exec(QStringLiteral("delete from vergunning where zaaknr = ") + N(c.Zaken[2]));
  // A permit under case 999, which is not in Zaken. It belongs to the subject, so the dump shows
  // it as long as it has not been removed.
  AddVergunning(c.Subject, 999, 4, QStringLiteral("NULL"), kDate1);
  // Both annexes of the first permit get number 7, so their original order, 1 and 2, is lost and
  // has to come from the restore.
  Exec(QStringLiteral("update aanhangsel set volgnummer = 7, pad = 'x' where verg_zaaknr = ") + N(c.Zaken[0]));
  // Adds an annex to a permit from the original list, so the dump picks it up if a restore leaves
  // it in place.
  AddAanhangsel(903, c.Zaken[1], 2);
}

// Returns one entry per table, with the rows as text. The second argument of ht::Rows names
// columns to leave out, mainly keys that are new after a restore. Queries that can give several
// rows have a fixed order, since the lists are compared row by row.
QMap<QString, QStringList> DumpHistoryCompany(const THistoryCompany& c) {
  const QString b = N(c.Bedrijf);
  const QString s = N(c.Subject);
  // Joined with commas for the annex query at the end. The list may not be empty, because "in ()"
  // is not valid SQL; the build puts three numbers in it.
  QStringList zaken;
  for (const int zaak : c.Zaken) zaken.append(N(zaak));
  // The visiting address keeps its edited value, so it is no part of what
  // comes back.
  const QStringList bezoekadres = {QStringLiteral("STRAATNAAM"), QStringLiteral("STRAATNUMMER"),
                                   QStringLiteral("STRAATLETTER"), QStringLiteral("STRAAT"),
                                   QStringLiteral("POSTCODECIJFER"), QStringLiteral("POSTCODELETTER"),
                                   QStringLiteral("POSTCODE"), QStringLiteral("PLAATS")};
  QMap<QString, QStringList> dump;
  // Selects all columns, so a column added to the table later takes part in the comparison by
  // itself.
  dump[QStringLiteral("bedrijf")] = ht::Rows(QStringLiteral("select * from bedrijf where bedrijfid = ") + b, bezoekadres);
  // Here the columns are named, so a new one has to be added by hand. The org_ columns are not
  // compared.
  dump[QStringLiteral("subject")] = ht::Rows(
      QStringLiteral("select naam, plaats, telefoonnummer, contactpersoon, subjectsoortnr, subjectsoort, isinaanvraag from "
                     "subject where subjectid = ") +
      s);
  dump[QStringLiteral("terras")] = ht::Rows(
      QStringLiteral("select * from terras where bedrijfnr = ") + b + QStringLiteral(" order by nummer"), {QStringLiteral("TERRASID")});
  // The key of the terrace may differ after a restore, so the terrace's own number is selected in
  // its place. That number also shows whether the times went back to the right terrace.
  dump[QStringLiteral("terrasoptijden")] =
      ht::Rows(QStringLiteral("select t.nummer as terrasnummer, o.* from terrasoptijden o join terras t on t.terrasid = "
                              "o.terrasnr where t.bedrijfnr = ") +
                   b + QStringLiteral(" order by t.nummer, o.dag"),
               {QStringLiteral("TERRASOPTIJDENID"), QStringLiteral("TERRASNR")});
  dump[QStringLiteral("lokaliteit")] =
      ht::Rows(QStringLiteral("select * from lokaliteit where bedrijfnr = ") + b + QStringLiteral(" order by nummer"),
               {QStringLiteral("LOKALITEITID")});
  dump[QStringLiteral("bedrijfoptijden")] =
      ht::Rows(QStringLiteral("select * from bedrijfoptijden where bedrijfnr = ") + b + QStringLiteral(" order by dag"),
               {QStringLiteral("BEDRIJFOPTIJDENID")});
  dump[QStringLiteral("schenktijden")] =
      ht::Rows(QStringLiteral("select * from schenktijden where bedrijfnr = ") + b + QStringLiteral(" order by dag"),
               {QStringLiteral("SCHENKTIJDENID")});
  // The role is part of the order because one person can have several roles for one product;
  // without it the order of those rows would be open.
  dump[QStringLiteral("rolpersoon")] = ht::Rows(QStringLiteral("select * from rolpersoon where subjectnr = ") + s +
                                                QStringLiteral(" order by persoonnr, produkttypenr, rolnr"));
  // Sorted by document number, which ChangeHistoryCompany leaves alone, so the same exemption
  // takes the same place before and after.
  dump[QStringLiteral("ontheffing")] = ht::Rows(
      QStringLiteral("select * from ontheffing where subjectnr = ") + s + QStringLiteral(" order by documentnummer"),
      {QStringLiteral("ONTHEFFINGID")});
  // Compares chapter and item by their names and not by number. The joins also drop a row whose
  // item or chapter does not exist, so such a row would show up as a missing line.
  dump[QStringLiteral("subjectinfo")] =
      ht::Rows(QStringLiteral("select c.chapter, i.name, s.infotext from subjectinfo s, info i, infochapter c where "
                              "s.infonr = i.infoid and i.infochapternr = c.infochapterid and s.subjectnr = ") +
               s + QStringLiteral(" order by c.chapter, i.name"));
  // Restored documents get new keys, the base process and step 1.
  dump[QStringLiteral("document")] =
      ht::Rows(QStringLiteral("select * from document where subjectnr = ") + s + QStringLiteral(" and naam <> ") +
                   ht::Lit(kAddedDocument) + QStringLiteral(" order by naam"),
               {QStringLiteral("DOCUMENTID"), QStringLiteral("PROCESNR"), QStringLiteral("STAPNR")});
  // The serial number is not edited by the change, which makes it a steady order; a machine S-3
  // left behind appears as an extra last row.
  dump[QStringLiteral("speelauto")] = ht::Rows(
      QStringLiteral("select * from speelauto where bedrijfnr = ") + b + QStringLiteral(" order by serienummer"),
      {QStringLiteral("SPEELAUTOID")});
  // INSTANTIENR is not restored.
  dump[QStringLiteral("vergunning")] = ht::Rows(
      QStringLiteral("select * from vergunning where subjectnr = ") + s + QStringLiteral(" order by verleningdatum"),
      {QStringLiteral("VERGUNNINGID"), QStringLiteral("INSTANTIENR")});
  // Looks only at annexes of the original permits, through their case numbers. It does not need
  // the permits themselves, so annexes are compared even when their permit is gone.
  dump[QStringLiteral("aanhangsel")] =
      ht::Rows(QStringLiteral("select * from aanhangsel where verg_zaaknr in (") + zaken.join(QLatin1Char(',')) +
                   QStringLiteral(") order by verg_zaaknr, volgnummer"),
               {QStringLiteral("AANHANGSELID")});
  return dump;
}
