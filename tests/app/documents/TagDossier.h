/*
 * Fills the test database with one dossier and gives the text each letter tag must produce from
 * it. Build derives ids from a base number, writes the single rows for subject, business, process
 * and person, adds the numbered rows per family and returns ids, row count and mark. Expected
 * takes that result and works out the same ids and texts again, without reading the database. The
 * two therefore have to change together: a new text or date in an insert needs the matching value
 * in the list. The information items are shared by dossiers, so AddInfoChapter writes them
 * separately from Build.
 */
#pragma once
// A dossier with Rows rows in every family of letter tags that reads rows,
// and the tags with the value each must give. Values carry the row's number
// and the dossier's mark, so a tag that reads another row, or another
// dossier, shows it.
#include <QString>
#include <vector>

#include "AppDbTest.h"

namespace tagdossier {

// Build fills this and Expected reads it. The base number has no field of its own, because
// SubPersoon is base + 99 and gives it back.
struct TDossier {
  int Subject = 0;
  int Bedrijf = 0;
  int Proces = 0;
  int SubPersoon = 0;
  int Rows = 0;
  QString Mark;
};

// Ids of a dossier's rows start at Base + 1.
inline TDossier Build(int rows, const QString& mark, int base) {
  using apptest::Exec;
  // The row number is pasted in as a single digit behind fixed digits, as in day 0{r} or hour
  // 2{r}, and the information items stop at 3. So rows has to stay within 1 to 3, and Expected
  // narrows that to 1 or 3. Ids of cases run from base + 201 to base + 403. Two dossiers whose
  // bases differ by 100 would therefore clash, since 301 is also 100 + 201.
  TDossier d;
  d.Rows = rows;
  d.Mark = mark;
  d.Subject = base + 97;
  d.Bedrijf = base + 98;
  d.Proces = base + 96;
  Exec(QStringLiteral("insert into subject (subjectid, naam, gebiednr, deleted, rolgelijk) values (%1, 'Subject %2', 1, "
                      "0, 1)")
           .arg(d.Subject)
           .arg(mark));
  // Part of the families below hangs on this business id and part on the subject id. This row ties
  // the two together.
  Exec(QStringLiteral("insert into bedrijf (bedrijfid, subjectnr, naam) values (%1, %2, 'bedrijf %3')")
           .arg(d.Bedrijf)
           .arg(d.Subject)
           .arg(mark));
  // The process has no case: the case families read the subject's rows.
  Exec(QStringLiteral("insert into proces (procesid, subjectnr, produkttypenr, groepnr, zaaknr, stapbeschrijving) "
                      "values (%1, %2, 1, 0, 0, 'stap %3')")
           .arg(d.Proces)
           .arg(d.Subject)
           .arg(mark));
  // Expected subtracts 99 from this id to get the base back, so the offset may change only in both
  // places at once.
  d.SubPersoon = base + 99;
  Exec(QStringLiteral("insert into subpersoon (subpersoonid, subjectnr, achternaam) values (%1, %2, 'persoon %3')")
           .arg(d.SubPersoon)
           .arg(d.Subject)
           .arg(mark));
  // Dag 2 is the row that openingstijden.maandag.van1 must read. The hour differs with the row
  // count, 9 for one row and 11 otherwise, so the opening times of a one-row and a three-row
  // dossier can't be mixed up unseen. The 9 also shows that the tag gives 9:15 without a leading
  // zero.
  Exec(QStringLiteral("insert into bedrijfoptijden (bedrijfoptijdenid, bedrijfnr, dag, van1) values (%1, %2, 2, "
                      "cast('%3:15' as time))")
           .arg(base)
           .arg(d.Bedrijf)
           .arg(rows == 1 ? 9 : 11));
  // Fills in the markers of one insert for row i. The replacements mind case, so {s} is the mark
  // and {S} the subject, {b} the base and {B} the business. A marker may stand against other
  // digits: with base 1000 and row 2, {b}+20{r} becomes 1000+202, which the database adds up to
  // 1202.
  const auto q = [&](const QString& sql, int i) {
    Exec(QString(sql)
             .replace(QStringLiteral("{id}"), QString::number(base + i))
             .replace(QStringLiteral("{r}"), QString::number(i))
             .replace(QStringLiteral("{s}"), mark)
             .replace(QStringLiteral("{S}"), QString::number(d.Subject))
             .replace(QStringLiteral("{B}"), QString::number(d.Bedrijf))
             .replace(QStringLiteral("{b}"), QString::number(base)));
  };
  // Rows go in by ascending number, so ids, dates and volume numbers all rise with r. That is why
  // "last" can mean row Rows and "first" row 1 whichever of these a family sorts by.
  for (int i = 1; i <= rows; ++i) {
    // The visitor count is the row's id, which makes it differ per dossier as well as per row. The
    // end day must come out as dag plus lengte: row 3 starts on 3 June with length 2, so Expected
    // asks for 5 June.
    q(QStringLiteral(
          "insert into dagenregeling (dagenregelingid, bedrijfnr, dag, lengte, beschrijving, bezoekaantal, "
          "tijd) values ({id}, {B}, cast('2024-06-0{r}' as timestamp), 2, 'feest {r} {s}', {id}, '2{r}:00')"),
      i);
    // Permits ordered by their grant date, each on its own case; the
    // appendices hang on the first permit's case.
    q(QStringLiteral(
          "insert into zaak (zaakid, subjectnr, produkttypenr, registratienummer) values ({b}+20{r}, {S}, 1, "
          "'verg {r} {s}')"),
      i);
    // The documentnummer sits on the permit and the registratienummer on its case, so the two
    // vergunning tags together show that the right case is found through zaaknr. Both must give
    // row 1, the earliest grant date.
    q(QStringLiteral(
          "insert into vergunning (vergunningid, subjectnr, zaaknr, produkttypenr, verleningdatum, "
          "documentnummer) values ({id}, {S}, {b}+20{r}, 1, cast('2020-01-0{r}' as timestamp), 'vergdoc {r} {s}')"),
      i);
    // This case carries no subjectnr, unlike the cases of permits and exemptions. An appendix is
    // tied to the subject only through verg_zaaknr.
    q(QStringLiteral(
          "insert into zaak (zaakid, produkttypenr, registratienummer) values ({b}+30{r}, 1, 'aanh {r} {s}')"),
      i);
    // Each appendix points at base + 201, whatever its own number. So aanhangsel.vergunning must
    // give "verg 1" while the other aanhangsel tags give row Rows, and
    // aanhangsel.registratienummer comes from the appendix's own case, base + 30{r}.
    q(QStringLiteral("insert into aanhangsel (aanhangselid, zaaknr, verg_zaaknr, volgnummer, documentnummer, pad, "
                     "verleningdatum) values ({id}, {b}+30{r}, {b}+201, {r}, 'bijlage {r} {s}', 'pad {r} {s}', "
                     "cast('2022-02-1{r}' as timestamp))"),
      i);
    // Orders of the current product type and of another.
    q(QStringLiteral(
          "insert into lodwangsom (lodwangsomid, subjectnr, produkttypenr, overtredingnr, startdatum) values "
          "({id}, {S}, 1, {id}, cast('2023-03-0{r}' as timestamp))"),
      i);
    // These orders have product type 19, while the process has type 1. Their ids, base + 11 and
    // up, are higher than those of the first group, so a plain lodwangsom tag that forgot the
    // product type would take one of these as the last row. With three rows,
    // lodwangsom.overtredingnr must give base + 3 and the tag ending in .19 must give base + 53.
    q(QStringLiteral("insert into lodwangsom (lodwangsomid, subjectnr, produkttypenr, overtredingnr) values "
                     "({b}+1{r}, {S}, 19, {b}+5{r})"),
      i);
    // No product type is set here. The violation number equals the row's id, so it tells dossiers
    // apart too.
    q(QStringLiteral("insert into lobestuursdwang (lobestuursdwangid, subjectnr, overtredingnr, maatregel) values "
                     "({id}, {S}, {id}, 'dwang {r} {s}')"),
      i);
    // Exemption cases use the range base + 40{r}, clear of the permits (20{r}) and the appendices
    // (30{r}) in the same table.
    q(QStringLiteral(
          "insert into zaak (zaakid, subjectnr, produkttypenr, registratienummer) values ({b}+40{r}, {S}, 1, "
          "'ont {r} {s}')"),
      i);
    q(QStringLiteral("insert into ontheffing (ontheffingid, subjectnr, zaaknr, beschrijving, locatie) values "
                     "({id}, {S}, {b}+40{r}, 'ontheffing {r} {s}', 'plein {r} {s}')"),
      i);
    // Fees without a case, so read by period start.
    q(QStringLiteral("insert into leges (legesid, subjectnr, produkttypenr, soortleges, periodestart, betalingdd, "
                     "waarde, aantal, betaald, betaalwijze) values ({id}, {S}, 1, 1, cast('2021-0{r}-01' as "
                     "timestamp), cast('2021-01-1{r}' as timestamp), {r}00, {id}, 1, {r})"),
      i);
    q(QStringLiteral(
          "insert into controle (controleid, subjectnr, controleur) values ({id}, {S}, 'controleur {r} {s}')"),
      i);
    q(QStringLiteral("insert into bezwaarberoep (bezwaarberoepid, subjectnr, uitspraak) values ({id}, {S}, "
                     "'uitspraak {r} {s}')"),
      i);
    q(QStringLiteral("insert into hoofdevent (hoofdeventid, subjectnr, naam) values ({id}, {S}, 'evenement {r} {s}')"),
      i);
    // Contacts get role 1 and the ids base + 11 and up; applicants below get role 0 and base + 21
    // and up. The numbered persoon tags must still put applicants first, although their ids are
    // higher. With one row persoon.achternaam.1 is the contact; with three rows it is applicant 2.
    q(QStringLiteral("insert into persoon (persoonid, achternaam, geslacht) values ({b}+1{r}, 'Contact {r} {s}', 'V')"),
      i);
    q(QStringLiteral("insert into rolpersoon (persoonnr, subjectnr, rolnr) values ({b}+1{r}, {S}, 1)"), i);
    q(QStringLiteral(
          "insert into persoon (persoonid, achternaam, geslacht) values ({b}+2{r}, 'Aanvrager {r} {s}', 'M')"),
      i);
    q(QStringLiteral("insert into rolpersoon (persoonnr, subjectnr, rolnr) values ({b}+2{r}, {S}, 0)"), i);
    // Nummer counts from 1 but the tag's suffix counts from 0, so lokaliteit.oppervlakte.1 must
    // read row 2 and give 2000. With one row that suffix points past the end and must give an
    // empty value.
    q(QStringLiteral("insert into lokaliteit (lokaliteitid, bedrijfnr, nummer, beschrijving, oppervlakte) values "
                     "({id}, {B}, {r}, 'ruimte {r} {s}', {r}000)"),
      i);
    q(QStringLiteral("insert into terras (terrasid, bedrijfnr, nummer, beschrijving, oppervlakte) values "
                     "({id}, {B}, {r}, 'terras {r} {s}', {r}00)"),
      i);
    q(QStringLiteral("insert into instantie (instantieid, typeinst, regio) values ({id}, 1, 'regio {r} {s}')"), i);
    // Business and institution are joined here, and typeinst 1 is the same on both sides.
    q(QStringLiteral("insert into bedrijf_inst (bedrijf_instid, bedrijfnr, instantienr, typeinst) values ({id}, {B}, "
                     "{id}, 1)"),
      i);
    // Operator r has r machines: the last has the most.
    q(QStringLiteral("insert into exploitant (exploitantid, naam) values ({id}, 'exploitant {r} {s}')"), i);
    // The machine id has the operator in the tens and the machine in the units: operator 3 gets
    // base + 131 to base + 133. Three rows make 1 + 2 + 3 = 6 machines, the n * (n + 1) / 2 that
    // automaat.totaal must give.
    for (int m = 1; m <= i; ++m)
      q(QStringLiteral("insert into speelauto (speelautoid, bedrijfnr, exploitantnr, speelautotypenr) values "
                       "({b}+%1, {B}, {id}, 1)")
            .arg(100 + 10 * i + m),
        i);
    q(QStringLiteral("insert into pandeigenaar (pandeigenaarid, naam) values ({id}, 'eigenaar {r} {s}')"), i);
    // The owner has no link to the business itself; it runs through this row.
    q(QStringLiteral("insert into bedrijfznpandeigenaar (bedrijfnr, pandeigenaarnr) values ({B}, {id})"), i);
    // Constnum is r - 1, so row 1 has constnum 0 and volgnummer 0. That is the row
    // handhaving.constatering.1.1 must give, so this family's suffixes count from 1.
    q(QStringLiteral("insert into handhaving (handhavingid, bedrijfnr, constnum, volgnummer, constatering) values "
                     "({id}, {B}, {r}-1, 0, 'bevinding {r} {s}')"),
      i);
    // Infonr 901 to 903 are the ids that AddInfoChapter gives its items.
    q(QStringLiteral("insert into subjectinfo (subjectnr, infonr, infotext) values ({S}, 90{r}, 'tekst {r} {s}')"), i);
  }
  return d;
}

// Information items of every dossier; each dossier has rows of the first
// Rows items.
inline void AddInfoChapter() {
  // These ids are fixed and don't shift with a base, so this runs once per database and not once
  // per dossier. The tags ask for "hoofdstuk" in lower case, while the chapter is stored with a
  // capital.
  apptest::Exec(
      QStringLiteral("insert into infochapter (infochapterid, gebiednr, chapter) values (90, 1, 'Hoofdstuk')"));
  // There are three items whatever the row count. For a dossier with one row, items 2 and 3 exist
  // but have no text, which is the "nee" case of extrainfojanee.
  for (int i = 1; i <= 3; ++i)
    apptest::Exec(QStringLiteral("insert into info (infoid, infochapternr, name) values (90%1, 90, 'item %1')").arg(i));
}

// Tag is the name without its angle brackets. An empty Value means that the tag must be filled in
// with nothing.
struct TTagValue {
  QString Tag;
  QString Value;
};

// The tags and the values the rules give on Dossier: "last row" families
// read row Rows, "first row" families row 1 or, in descending key order,
// row Rows.
inline std::vector<TTagValue> Expected(const TDossier& d) {
  // The list below tells n == 1 from all other counts and then counts on row 3, for instance in
  // lokaliteit.beschrijving.2. Only dossiers of one or three rows fit it.
  const int n = d.Rows;
  const QString s = d.Mark;
  // Uses the same {r} and {s} markers as the inserts, so a text can be compared with its insert by
  // eye. Row 0 is passed where the text has no {r}.
  const auto v = [&](const char* text, int row) {
    return QString::fromUtf8(text)
        .replace(QStringLiteral("{r}"), QString::number(row))
        .replace(QStringLiteral("{s}"), s);
  };
  const int base = d.SubPersoon - 99;
  // The empty first entry lets the month number serve as index: n = 3 gives "maart". A fourth row
  // would read past the end.
  const QString months[] = {QString(), QStringLiteral("januari"), QStringLiteral("februari"), QStringLiteral("maart")};
  QString items, janee;
  // Lists only the items that have a row. For one row and mark A this is "- item 1, tekst 1 A\par
  // ", where the blank after \par belongs to the control word.
  for (int i = 1; i <= n; ++i) items += v("- item {r}, tekst {r} {s}\\par ", i);
  // Runs over all three items, not over n, because items without a row must appear as well, with
  // "nee".
  for (int i = 1; i <= 3; ++i)
    janee += i <= n ? v("item {r}\\tab ja namelijktekst {r} {s}\\par ", i) : v("item {r}\\tab nee \\par ", i);
  // A tag written with a capital, such as Festiviteit.beschrijving, must give the same value with
  // a capital first letter. The values of gebruiker.naam, instelling.afdeling and ktr.datum don't
  // come from rows that Build writes, so the test that uses this list has to set up that user,
  // department and date itself.
  return {
      {QStringLiteral("bedrijf.naam"), v("bedrijf {s}", 0)},
      {QStringLiteral("subpersoon.achternaam"), v("persoon {s}", 0)},
      {QStringLiteral("festiviteit.beschrijving"), v("feest {r} {s}", n)},
      {QStringLiteral("festiviteit.bezoekaantal"), QString::number(base + n)},
      {QStringLiteral("festiviteit.tijd"), v("2{r}:00", n)},
      {QStringLiteral("festiviteit.dag"), v("{r} juni 2024", n)},
      {QStringLiteral("festiviteit.einddag"), QString::number(n + 2) + QStringLiteral(" juni 2024")},
      {QStringLiteral("Festiviteit.beschrijving"), v("Feest {r} {s}", n)},
      {QStringLiteral("gebruiker.naam"), QStringLiteral("Ambtenaar")},
      {QStringLiteral("proces.stapbeschrijving"), v("stap {s}", 0)},
      {QStringLiteral("controle.controleur"), v("controleur {r} {s}", n)},
      {QStringLiteral("bezwaarberoep.uitspraak"), v("uitspraak {r} {s}", n)},
      {QStringLiteral("instelling.afdeling"), QStringLiteral("Vergunningen")},
      {QStringLiteral("leges.huidig.aantal"), QString::number(base + n)},
      {QStringLiteral("leges.huidig.betalingdd"), v("1{r} januari 2021", n)},
      {QStringLiteral("leges.huidig.periodestart"), QStringLiteral("1 ") + months[n] + QStringLiteral(" 2021")},
      {QStringLiteral("leges.huidig.waarde"), v("{r}.00", n)},
      {QStringLiteral("leges.huidig.betaald"), QStringLiteral("ja")},
      {QStringLiteral("leges.huidig.betaalwijze"), n == 1 ? QStringLiteral("Pin") : QStringLiteral("Bank of giro")},
      {QStringLiteral("hoofdevenement.naam"), v("evenement {r} {s}", 1)},
      {QStringLiteral("interproces.ex_regnr"), QString()},
      {QStringLiteral("vergunning.documentnummer"), v("vergdoc {r} {s}", 1)},
      {QStringLiteral("vergunning.registratienummer.1"), v("verg {r} {s}", 1)},
      {QStringLiteral("aanhangsel.documentnummer"), v("bijlage {r} {s}", n)},
      {QStringLiteral("aanhangsel.pad.1"), v("pad {r} {s}", n)},
      {QStringLiteral("aanhangsel.volgnummer"), QString::number(n)},
      {QStringLiteral("aanhangsel.verleningdatum"), v("1{r} februari 2022", n)},
      {QStringLiteral("aanhangsel.registratienummer"), v("aanh {r} {s}", n)},
      {QStringLiteral("aanhangsel.vergunning"), v("verg {r} {s}", 1)},
      {QStringLiteral("Aanhangsel.documentnummer"), v("Bijlage {r} {s}", n)},
      {QStringLiteral("lodwangsom.overtredingnr"), QString::number(base + n)},
      {QStringLiteral("lodwangsom.startdatum"), v("{r} maart 2023", n)},
      {QStringLiteral("lodwangsom.overtredingnr.19"), QString::number(base + 50 + n)},
      {QStringLiteral("lobestuursdwang.maatregel"), v("dwang {r} {s}", n)},
      {QStringLiteral("lobestuursdwang.overtredingnr"), QString::number(base + n)},
      {QStringLiteral("Lobestuursdwang.maatregel"), v("Dwang {r} {s}", n)},
      {QStringLiteral("contactpersoon.achternaam"), v("Contact {r} {s}", 1)},
      {QStringLiteral("aanvrager.achternaam"), v("Aanvrager {r} {s}", 1)},
      {QStringLiteral("persoon.achternaam.0"), v("Aanvrager {r} {s}", 1)},
      {QStringLiteral("persoon.achternaam.1"), n == 1 ? v("Contact 1 {s}", 0) : v("Aanvrager 2 {s}", 0)},
      {QStringLiteral("persoon.aanroep.0"), QStringLiteral("de heer")},
      {QStringLiteral("persoon.achternaam.9"), QString()},
      {QStringLiteral("lokaliteit.beschrijving.0"), v("ruimte 1 {s}", 0)},
      {QStringLiteral("lokaliteit.oppervlakte.1"), n == 1 ? QString() : QStringLiteral("2000")},
      {QStringLiteral("lokaliteit.beschrijving.2"), n == 1 ? QString() : v("ruimte 3 {s}", 0)},
      {QStringLiteral("terras.beschrijving.1"), n == 1 ? QString() : v("terras 2 {s}", 0)},
      {QStringLiteral("politieteam.regio"), v("regio {r} {s}", 1)},
      {QStringLiteral("automaat.totaal"), QString::number(n * (n + 1) / 2)},
      {QStringLiteral("autoexploitant.naam"), v("exploitant {r} {s}", n)},
      {QStringLiteral("ontheffing.beschrijving"), v("ontheffing {r} {s}", n)},
      {QStringLiteral("ontheffing.locatie.1"), v("plein {r} {s}", n)},
      {QStringLiteral("ontheffing.registratienummer"), v("ont {r} {s}", n)},
      {QStringLiteral("Ontheffing.beschrijving"), v("Ontheffing {r} {s}", n)},
      {QStringLiteral("pandeigenaar.naam"), v("eigenaar {r} {s}", 1)},
      {QStringLiteral("handhaving.constatering.1.1"), v("bevinding 1 {s}", 0)},
      {QStringLiteral("openingstijden.maandag.van1"), n == 1 ? QStringLiteral("9:15") : QStringLiteral("11:15")},
      {QStringLiteral("extrainfo.hoofdstuk"), items},
      {QStringLiteral("extrainfojanee.hoofdstuk"), janee},
      {QStringLiteral("extrainfoexact.hoofdstuk#item 1"), v("tekst 1 {s}", 0)},
      {QStringLiteral("ktr.datum"), QStringLiteral("15 maart 2024")},
  };
}

}  // namespace tagdossier
