// A Squit XO location dossier onto a company subject: the subject's name,
// address, kind and key; the company's owner, postal and visiting address,
// business type, gaming machines, premises and terraces. The case system
// leads: what the dossier holds overwrites the company's data.
//
// Each group is read below its own element, so that the postal address
// never takes the visiting address's postcode or number.
#include <QList>
#include <QSet>
#include <limits>

#include "dmData.h"
#include "dmSquitXOClientKoppeling.h"
#include "dmSquitXOClientKoppelingIntern.h"
#include "qvdblib.h"
#include "qvlib.h"
#include "uDataSet.h"
#include "uExceptions.h"
#include "uFbBaseDatabase.h"
#include "uLog.h"
#include "uSavepointGuard.h"
#include "uZavDatabase.h"
#include "uZavUtil.h"

using namespace squitxo;

namespace {

constexpr TDatabaseType kDialect = dtInterbase;
// These two are the kinds of UpdateVeld: 1 writes an escaped text, 3 a whole number. They must
// keep the values its switch tests, since an unknown kind writes nothing and raises nothing.
constexpr int kTekst = 1;
constexpr int kGetal = 3;

// Gives an SQL expression, not a number: it goes into an insert unquoted through %s and the
// database draws the id there. Where the program needs the id afterwards, GetAnyID is used
// instead, as in UpdateLokaliteit.
QString NextId(const QString& Generator) { return SqlNextIdExpr(Generator, 1, kDialect); }

}  // namespace

void TmodSquitXOClientKoppeling::UpdateSubjectBedrijf(int SubjectID, const QString& LocDXML, bool IsNew) {
  LogDebug(QStringLiteral("update bedrijf"));
  // Parsed before the unit of work starts, so a text that is no XML raises with nothing written.
  const TXmlDocument doc = LaadXml(LocDXML, QStringLiteral("Locatiedossier"));
  // Half a dossier must never be stored, also not by a later commit of the
  // caller's (the unlock of the company's window commits).
  CommitAsOneUnit(*ZavDatabase, [&] {
    // Both halves belong to one unit: an error in the company, its premises or its terraces also
    // takes back what was written to the subject here.
    UpdateSubjectUitLocatieDossier(SubjectID, doc, IsNew);
    UpdateBedrijfUitLocatieDossier(SubjectID, doc);
  });
}

// ---------------------------------------------------------------------------
// The subject

void TmodSquitXOClientKoppeling::UpdateSubjectVeld(int SubjectID, const QString& Veld, int MaxLengte, int Soort,
                                                   const TXmlDocument& Doc, const QString& Pad) {
  const TXmlNode node = Doc.selectSingleNode(Pad);
  // A missing element leaves the column as it was, while an element that is present but empty does
  // overwrite it.
  if (node.isNull()) return;
  // Cut before UpdateVeld escapes: a doubled apostrophe is never split.
  const QString waarde = MaxLengte > 0 ? node.text().left(MaxLengte) : node.text();
  UpdateVeld(QStringLiteral("SUBJECT"), Veld, Soort, QString::number(SubjectID), QStringLiteral("SUBJECTID"), waarde);
}

// Writes the subject's columns in two ways. UpdateSubjectVeld skips an element the dossier lacks;
// the local veld writes regardless, so a dossier without a place name empties PLAATS. The ORG_
// columns are filled for a new subject only and keep that first value on later updates.
void TmodSquitXOClientKoppeling::UpdateSubjectUitLocatieDossier(int SubjectID, const TXmlDocument& Doc, bool IsNew) {
  const QString id = QString::number(SubjectID);
  auto veld = [&](const QString& Veld, int Soort, const QString& Waarde) {
    UpdateVeld(QStringLiteral("SUBJECT"), Veld, Soort, id, QStringLiteral("SUBJECTID"), Waarde);
  };
  const QString naam = QStringLiteral("//locatieDossier/naam");
  UpdateSubjectVeld(SubjectID, QStringLiteral("NAAM"), 80, kTekst, Doc, naam);
  if (IsNew) UpdateSubjectVeld(SubjectID, QStringLiteral("ORG_NAAM"), 80, kTekst, Doc, naam);

  // Letter and addition are joined with a blank, so "A" and "bis" are passed on as "A bis"; with
  // both missing a single blank is passed. A house number that is missing or no whole number
  // counts as 0.
  const QString straat = FormatStraatHuisnummer(
      Tekst(Doc, QStringLiteral("//locatieDossier/adres/straat")),
      StrToIntOrZero(Tekst(Doc, QStringLiteral("//locatieDossier/adres/huisnummer"))),
      Tekst(Doc, QStringLiteral("//locatieDossier/adres/huisletter")) + QLatin1Char(' ') +
          Tekst(Doc, QStringLiteral("//locatieDossier/adres/huisnummertoevoeging")),
      false);
  veld(QStringLiteral("STRAAT"), kTekst, straat);
  // Kept unescaped because it is used twice: UpdateVeld escapes it for SUBJECTTYPE, and the
  // look-up of its number below gets a copy escaped here.
  const QString vorm = Tekst(Doc, QStringLiteral("//locatieDossier/horeca/bedrijftype/ondernemingsvorm"));
  veld(QStringLiteral("SUBJECTTYPE"), kTekst, vorm);
  veld(QStringLiteral("PLAATS"), kTekst, Tekst(Doc, QStringLiteral("//locatieDossier/adres/plaatsnaam")));
  // The look-up takes the description escaped.
  veld(QStringLiteral("SUBJECTTYPENR"), kGetal,
       QString::number(modDataParent->GetIDOndernemingsvorm(SqlEscape(vorm))));
  const QString soort = Tekst(Doc, QStringLiteral("//locatieDossier/horeca/bedrijftype/soort"));
  veld(QStringLiteral("SUBJECTSOORT"), kTekst, soort);
  if (IsNew) veld(QStringLiteral("ORG_SUBJECTSOORT"), kTekst, soort);
  // Looked up once, so that SUBJECTSOORTNR and ORG_SUBJECTSOORTNR of a new subject get the same
  // number.
  const QString soortNr = QString::number(modData->GetSubjectSoortNr(SqlEscape(soort)));
  veld(QStringLiteral("SUBJECTSOORTNR"), kGetal, soortNr);
  if (IsNew) veld(QStringLiteral("ORG_SUBJECTSOORTNR"), kGetal, soortNr);

  const QString telefoon = QStringLiteral("//locatieDossier/subject/betrokkene/rechtspersoon/telefoonnummer");
  UpdateSubjectVeld(SubjectID, QStringLiteral("TELEFOONNUMMER"), 14, kTekst, Doc, telefoon);
  if (IsNew) UpdateSubjectVeld(SubjectID, QStringLiteral("ORG_TELEFOON"), 14, kTekst, Doc, telefoon);
  // The dossier's own id is kept on the subject as its link to the case system; a dossier without
  // an id leaves the existing link alone.
  UpdateSubjectVeld(SubjectID, QStringLiteral("SXOLOCDSLEUTEL"), 30, kTekst, Doc,
                    QStringLiteral("//locatieDossier/id"));
}

// ---------------------------------------------------------------------------
// The company

void TmodSquitXOClientKoppeling::UpdateBedrijfUitLocatieDossier(int SubjectID, const TXmlDocument& Doc) {
  // Fills the company's row in groups, then replaces its machines, premises and terraces. A group
  // whose element is missing is skipped as a whole; inside a group that is present, a missing text
  // element empties its column and a missing number becomes 0.
  const int bedrijfID = modDataParent->GetBedrijfIDFromSubjectID(SubjectID);
  if (bedrijfID == -1) {
    // Rows under company -1 would belong to nobody.
    GlobalLog->AddLog(ltError, Fmt(QStringLiteral("Subject %d heeft geen bedrijf: locatiedossier alleen op het subject "
                                                  "geschreven."),
                                   SubjectID));
    // Returns without raising, so the unit of work completes and the subject's new data stay.
    return;
  }
  const QString id = QString::number(bedrijfID);
  auto veld = [&](const char* Veld, int Soort, const QString& Waarde) {
    UpdateVeld(QStringLiteral("BEDRIJF"), QString::fromLatin1(Veld), Soort, id, QStringLiteral("BEDRIJFID"), Waarde);
  };
  veld("NAAM", kTekst, Tekst(Doc, QStringLiteral("//locatieDossier/naam")));

  const TXmlNode eigenaar = Doc.selectSingleNode(QStringLiteral("//locatieDossier/subject/betrokkene/rechtspersoon"));
  if (!eigenaar.isNull()) {
    // The leading dot keeps the search below the owner's element; "//" alone would start at the
    // top of the document and could take another party's value.
    veld("HANDELSNAAM", kTekst, Tekst(eigenaar, QStringLiteral(".//naamRechtspersoon")));
    veld("KVKNUMMER", kTekst, Tekst(eigenaar, QStringLiteral(".//handelsRegisternummer")));
    veld("TELEFOONNUMMER", kTekst, Tekst(eigenaar, QStringLiteral(".//telefoonnummer")));
    veld("FAXNUMMER", kTekst, Tekst(eigenaar, QStringLiteral(".//faxnummer")));
  }

  // Number, letter (addition first, as the program's address screens show
  // it) and postcode split in its digits and letters.
  auto adres = [&](const TXmlNode& Adres, const QString& Prefix, const QString& Straat) {
    // Prefix selects the set of columns: "POST_" gives POST_STRAATNAAM for the postal address, an
    // empty one gives STRAATNAAM for the visiting address.
    auto kolom = [&](const char* Naam) { return Prefix + QString::fromLatin1(Naam); };
    auto schrijf = [&](const QString& Veld, int Soort, const QString& Waarde) {
      UpdateVeld(QStringLiteral("BEDRIJF"), Veld, Soort, id, QStringLiteral("BEDRIJFID"), Waarde);
    };
    // The path comes from the caller because the two addresses name their street element
    // differently, "straatnaam" for the postal and "straat" for the visiting address.
    schrijf(kolom("STRAATNAAM"), kTekst, Tekst(Adres, Straat));
    schrijf(kolom("STRAATNUMMER"), kGetal,
            QString::number(StrToIntOrZero(Tekst(Adres, QStringLiteral(".//huisnummer")))));
    // Joined without a blank, unlike the subject's STRAAT: addition "bis" and letter "A" give
    // "bisA".
    schrijf(kolom("STRAATLETTER"), kTekst,
            Tekst(Adres, QStringLiteral(".//huisnummertoevoeging")) + Tekst(Adres, QStringLiteral(".//huisletter")));
    const QString postcode = Tekst(Adres, QStringLiteral(".//postcode"));
    schrijf(kolom("POSTCODE"), kTekst, postcode);
    // The split is by position and counts on a postcode without a blank: "1234AB" gives "1234" and
    // "AB". A text of four characters or fewer leaves the letters empty.
    schrijf(kolom("POSTCODECIJFER"), kTekst, postcode.mid(0, 4));
    schrijf(kolom("POSTCODELETTER"), kTekst, postcode.mid(4, 2));
    schrijf(kolom("PLAATS"), kTekst, Tekst(Adres, QStringLiteral(".//plaatsnaam")));
  };
  const TXmlNode post = Doc.selectSingleNode(QStringLiteral("//correspondentieadres"));
  if (!post.isNull()) adres(post, QStringLiteral("POST_"), QStringLiteral(".//straatnaam"));
  const TXmlNode bezoek = Doc.selectSingleNode(QStringLiteral("//locatieDossier/adres"));
  if (!bezoek.isNull()) adres(bezoek, QString(), QStringLiteral(".//straat"));

  const TXmlNode horeca = Doc.selectSingleNode(QStringLiteral("//locatieDossier/horeca"));
  // Without this element the machines, premises and terraces stay as they are; going on would read
  // their counts as 0 and delete the machines.
  if (horeca.isNull()) return;
  veld("BESCHRIJVING", kTekst, Tekst(horeca, QStringLiteral(".//omschrijving")).left(255));
  veld("ONDERNEMINGSTYPENR", kGetal,
       QString::number(modData->GetOndernemingsType(Tekst(horeca, QStringLiteral(".//bedrijftype/ondernemingstype")))));
  veld("ONDERNEMINGSVORMNR", kGetal,
       QString::number(modDataParent->GetIDOndernemingsvorm(
           SqlEscape(Tekst(horeca, QStringLiteral(".//bedrijftype/ondernemingsvorm"))))));
  veld("RECHTSVORMNR", kGetal,
       QString::number(modDataParent->GetRechtsvorm(Tekst(horeca, QStringLiteral(".//bedrijftype/rechtsvorm")))));
  UpdateSpeelautomaten(bedrijfID, horeca);
  const TXmlNode lokaliteiten = horeca.selectSingleNode(QStringLiteral(".//lokaliteiten"));
  // A missing list leaves the rows alone, but a list that is present without elements removes all
  // premises of the company. The same holds for the terraces below.
  if (!lokaliteiten.isNull()) UpdateLokaliteiten(bedrijfID, lokaliteiten);
  const TXmlNode terrassen = horeca.selectSingleNode(QStringLiteral(".//terrassen"));
  if (!terrassen.isNull()) UpdateTerrassen(bedrijfID, terrassen);
}

// Replaces the rows instead of comparing them: one row for each machine, type 2 for
// "behendigheidsautomaten" and type 1 for "kansspelautomaten". Counts of 2 and 1 give three rows
// with types 2, 2 and 1. A missing or invalid count is 0 and leaves no rows of that type. The ids
// are new after each update, so nothing can hold on to them.
void TmodSquitXOClientKoppeling::UpdateSpeelautomaten(int BedrijfID, const TXmlNode& Horeca) {
  Db().ExecuteSQLStatement(Fmt(QStringLiteral("delete from speelauto where bedrijfnr = %d"), BedrijfID));
  const QString insert =
      QStringLiteral("insert into speelauto(speelautoid, bedrijfnr, speelautotypenr) values (%s, %d, %d)");
  const int behendigheid = StrToIntOrZero(Tekst(Horeca, QStringLiteral(".//behendigheidsautomaten")));
  for (int i = 0; i < behendigheid; ++i)
    Db().ExecuteSQLStatement(Fmt(insert, NextId(QStringLiteral("GEN_SPEELAUTOID")), BedrijfID, 2));
  const int kansspel = StrToIntOrZero(Tekst(Horeca, QStringLiteral(".//kansspelautomaten")));
  for (int i = 0; i < kansspel; ++i)
    Db().ExecuteSQLStatement(Fmt(insert, NextId(QStringLiteral("GEN_SPEELAUTOID")), BedrijfID, 1));
}

// ---------------------------------------------------------------------------
// Premises

QMap<int, int> TmodSquitXOClientKoppeling::GetAllIDs(int BedrijfID, const QString& Tabelnaam) {
  LogDebug(Fmt(QStringLiteral("TmodSquitXOClientKoppeling.GetAllIDs(BedrijfID: %d; Tabelnaam: %s): "
                              "TDictionary<Integer, Integer>"),
               BedrijfID, Tabelnaam));
  QMap<int, int> result;
  // The key column is derived from the table's name, "lokaliteit" giving "lokaliteitid", so this
  // works only for tables that follow that pattern and have sxonr and bedrijfnr.
  const QString idVeld = Tabelnaam + QStringLiteral("id");
  TDataSetPtr q = Db().OpenQuery(
      Fmt(QStringLiteral("select %s, sxonr from %s where bedrijfnr = %d"), idVeld, Tabelnaam, BedrijfID));
  for (int positie = 0; !q->Eof(); q->Next(), ++positie) {
    int sxoNr = FieldIntDef(*q, QStringLiteral("sxonr"), 0);
    const int id = FieldIntDef(*q, idVeld, -1);
    // Gives rows without a number keys that differ from each other. Rows with sxonr NULL, 12 and
    // NULL get the keys 0, 12 and -2.
    if (sxoNr == 0) sxoNr = -positie;
    LogDebug(Fmt(QStringLiteral("Trying Result.Add(sxoNr: %d, id: %d)"), sxoNr, id));
    // QMap's insert would silently replace the earlier id; that row would then be missing from the
    // map and escape the clean-up in UpdateLokaliteiten.
    if (result.contains(sxoNr))
      throw Exception(Fmt(QStringLiteral("Twee rijen in %s van bedrijf %d hebben Squit XO-nummer %d."), Tabelnaam,
                          BedrijfID, sxoNr));
    result.insert(sxoNr, id);
  }
  return result;
}

// Updates the premises row with the dossier's number, or inserts one, and returns its id so that
// the caller knows which rows to keep. An existing row keeps its lokaliteitid; its nummer follows
// the order in the dossier.
int TmodSquitXOClientKoppeling::UpdateLokaliteit(int BedrijfID, int Volgnummer, const TXmlNode& Lokaliteit) {
  LogDebug(Fmt(QStringLiteral("TmodSquitXOClientKoppeling.UpdateLokaliteit(const bedrijfid: %d; volgnummer: %d)"),
               BedrijfID, Volgnummer));
  LogDebug(QStringLiteral("Node:") + Lokaliteit.xml());
  const int hoogte = HonderdstenUitTekst(Tekst(Lokaliteit, QStringLiteral("hoogte")));
  // Multiplied in 64 bits so that an overflow can be seen: 25 becomes 2500, while 30000000 would
  // become 3000000000, above the largest int, and raises.
  const qint64 honderdsten = qint64(StrToIntOrZero(Tekst(Lokaliteit, QStringLiteral("oppervlakte")))) * 100;
  if (honderdsten > std::numeric_limits<int>::max() || honderdsten < std::numeric_limits<int>::min())
    throw EConvertError(Fmt(QStringLiteral("Oppervlakte buiten bereik: %s"), Tekst(Lokaliteit, QStringLiteral("oppervlakte"))));
  const int oppervlakte = int(honderdsten);
  // Escaped here because the statements below are built directly and do not pass through
  // UpdateVeld.
  const QString beschrijving = SqlEscape(Tekst(Lokaliteit, QStringLiteral("beschrijving")));
  // A missing or unreadable id becomes -1. A second such element in one dossier finds the row of
  // the first and is then refused by the caller as named twice.
  const int nummer = StrToIntOrMinusOne(Tekst(Lokaliteit, QStringLiteral("id")));
  int id = Db().GetInteger(
      Fmt(QStringLiteral("select lokaliteitid from lokaliteit where bedrijfnr = %d and sxonr = %d"), BedrijfID, nummer),
      -1);
  if (id == -1) {
    // Drawn before the insert, because the id is also the return value.
    id = Db().GetAnyID(QStringLiteral("GEN_LOKALITEITID"));
    Db().ExecuteSQLStatement(Fmt(QStringLiteral("insert into lokaliteit(lokaliteitid, bedrijfnr, nummer, oppervlakte, "
                                                "hoogte, beschrijving, sxonr) values ( %d, %d, %d, %d, %d, '%s', %d)"),
                                 id, BedrijfID, Volgnummer, oppervlakte, hoogte, beschrijving, nummer));
  } else {
    Db().ExecuteSQLStatement(Fmt(QStringLiteral("update lokaliteit set oppervlakte = %d, hoogte = %d, "
                                                "beschrijving='%s', nummer = %d where lokaliteitid = %d"),
                                 oppervlakte, hoogte, beschrijving, Volgnummer, id));
  }
  return id;
}

// Makes the company's premises equal to the dossier's list. With rows numbered 10, 11 and NULL and
// a dossier naming 11 and 12, row 11 is updated, 12 is inserted, and 10 and the unnumbered row are
// deleted.
void TmodSquitXOClientKoppeling::UpdateLokaliteiten(int BedrijfID, const TXmlNode& Lokaliteiten) {
  LogDebug(Fmt(QStringLiteral("TmodSquitXOClientKoppeling.UpdateLokaliteiten(const bedrijfid: %d; Lokaliteiten: "
                              "IXMLDOMNode)"),
               BedrijfID));
  LogDebug(QStringLiteral("Lokaliteiten:"));
  LogDebug(Lokaliteiten.xml());
  // Taken before the loop, so it holds only rows that existed earlier; it also raises on duplicate
  // numbers before anything is changed here.
  const QMap<int, int> bestaand = GetAllIDs(BedrijfID, QStringLiteral("lokaliteit"));
  QMap<int, int> nieuw;
  QSet<int> gebleven;
  int volgnummer = 0;
  for (const TXmlNode& lokaliteit : Lokaliteiten.childNodes()) {
    // Child nodes can also be white space or comments, which must not use up a sequence number.
    if (lokaliteit.nodeType() != ntElement) continue;
    const int id = UpdateLokaliteit(BedrijfID, ++volgnummer, lokaliteit);
    const int sxoNr = StrToIntOrMinusOne(Tekst(lokaliteit, QStringLiteral("id")));
    LogDebug(Fmt(QStringLiteral("Trying NieuweLokaliteiten.Add(sxoNr: %d, lokaliteitid: %d)"), sxoNr, id));
    // The second element has already overwritten the first one's row at this point; the unit of
    // work in UpdateSubjectBedrijf takes that back when this raises.
    if (nieuw.contains(sxoNr))
      throw Exception(Fmt(QStringLiteral("Het locatiedossier noemt lokaliteit %d twee keer."), sxoNr));
    nieuw.insert(sxoNr, id);
    gebleven.insert(id);
  }
  // By id: what was neither matched nor made goes, premises entered in
  // this program (without a case-system number) too.
  for (const int id : bestaand)
    if (!gebleven.contains(id))
      Db().ExecuteSQLStatement(Fmt(QStringLiteral("delete from %s where %sid = %d"), QStringLiteral("lokaliteit"),
                                   QStringLiteral("lokaliteit"), id));
}

// ---------------------------------------------------------------------------
// Terraces

void TmodSquitXOClientKoppeling::UpdateTerrassen(int BedrijfID, const TXmlNode& Terrassen) {
  // Only the terraces there were before: a terrace inserted in this run is
  // never matched or deleted, and each old one is matched at most once.
  struct TOudTerras {
    int Id;
    int Breedte;
    int Lengte;
    // Set once an element of the dossier has claimed this row; rows still false at the end are
    // deleted.
    bool Gevonden = false;
  };
  QList<TOudTerras> oud;
  {
    // The order decides which of several equally sized terraces is matched first, and makes that
    // the same on each run. The enclosing block ends the query's scope before the table is
    // changed.
    TDataSetPtr q = Db().OpenQuery(Fmt(
        QStringLiteral("select terrasid, breedte, lengte from terras where bedrijfnr = %d order by nummer, terrasid"),
        BedrijfID));
    for (; !q->Eof(); q->Next())
      oud.append({FieldIntDef(*q, QStringLiteral("terrasid"), -1), FieldIntDef(*q, QStringLiteral("breedte"), 0),
                  FieldIntDef(*q, QStringLiteral("lengte"), 0)});
  }
  int volgnummer = 0;
  for (const TXmlNode& terras : Terrassen.childNodes()) {
    if (terras.nodeType() != ntElement) continue;
    // Goes only into inserted rows; a matched terrace keeps its nummer.
    ++volgnummer;
    // Terraces carry no case-system number here, so width and length in hundredths identify them.
    // "2,75" and "2.75" both give 275 and match a stored 275; a difference of one hundredth
    // already makes it another terrace.
    const int breedte = HonderdstenUitTekst(Tekst(terras, QStringLiteral("breedte")));
    const int lengte = HonderdstenUitTekst(Tekst(terras, QStringLiteral("lengte")));
    const int oppervlakte = HonderdstenUitTekst(Tekst(terras, QStringLiteral("oppervlakte")));
    const QString beschrijving = SqlEscape(Tekst(terras, QStringLiteral("beschrijving")));
    const QString ligging = SqlEscape(Tekst(terras, QStringLiteral("ligging")));
    // Takes the first old terrace of the same size not yet claimed, so two of 300 by 400 pair with
    // two different rows. The pointer stays valid because oud does not grow or shrink after it is
    // filled.
    TOudTerras* match = nullptr;
    for (TOudTerras& kandidaat : oud)
      if (!kandidaat.Gevonden && kandidaat.Breedte == breedte && kandidaat.Lengte == lengte) {
        match = &kandidaat;
        break;
      }
    if (match) {
      match->Gevonden = true;
      // Updating in place keeps the terrasid, and with it the rows in terrasoptijden that refer to
      // it.
      Db().ExecuteSQLStatement(Fmt(QStringLiteral("update terras set lengte = %d, breedte = %d, oppervlakte = %d, "
                                                  "beschrijving = '%s', ligging = '%s' where terrasid = %d"),
                                   lengte, breedte, oppervlakte, beschrijving, ligging, match->Id));
    } else {
      Db().ExecuteSQLStatement(Fmt(QStringLiteral("insert into terras(terrasid, bedrijfnr, nummer, lengte, breedte, "
                                                  "oppervlakte, beschrijving, ligging) values  ( %s, %d, %d, %d, %d, "
                                                  "%d, '%s', '%s')"),
                                   NextId(QStringLiteral("GEN_TERRASID")), BedrijfID, volgnummer, lengte, breedte,
                                   oppervlakte, beschrijving, ligging));
    }
  }
  // A terrace whose size changed ends here too: its old row goes, along with its terrasoptijden
  // rows, and the new size was inserted above.
  for (const TOudTerras& terras : oud) {
    if (terras.Gevonden) continue;
    // These rows refer to the terrace by terrasnr and go first; otherwise they would be left
    // pointing at nothing, or a foreign key would refuse the delete.
    Db().ExecuteSQLStatement(Fmt(QStringLiteral("delete from terrasoptijden where terrasnr = %d"), terras.Id));
    Db().ExecuteSQLStatement(Fmt(QStringLiteral("delete from terras where terrasid = %d"), terras.Id));
  }
}
