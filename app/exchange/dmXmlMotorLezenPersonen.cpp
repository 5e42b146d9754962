// The data motor's readers of persons: the persons of a subject with their
// roles and register subscriptions, the person who is the subject, and the
// children of persons. None commits.
#include <QSet>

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
#include "uZavDatabase.h"
#include "uZavUtil.h"

namespace {

// The pointer is read again at each call, so the readers below use whatever database ZavDatabase
// refers to at that moment.
TFbBaseDatabase& Db() { return *ZavDatabase; }

}  // namespace

// For each element the person is removed from the subject, or found or created and then updated
// column by column, after which register subscription and roles follow. The order matters: the
// later steps need a valid person id, which is settled first. Persons are shared through their id,
// so an update here changes the person itself and not a copy for this subject.
void TmodXmlMotorImportExport::XmlReadLeidinggevenden(const TXmlNode& AExport) {
  // The setting is read once for the section, so the checks per person and the closing call after
  // the loop agree.
  const bool gba = TmodZavIniFile::InstellingIsJa(QStringLiteral("gba_service_aan"), FHuidigGebied);
  const QString persoon = QStringLiteral("PERSOON");
  for (TXmlNode node = AExport.firstChild(); !node.isNull(); node = node.nextSibling()) {
    const TExportRecord r(*this, node);
    const QString status = r.Text("updatestatus").toLower();
    const QString sofinummer = r.Text("sofinummer").toLower();
    int id = r.Int("persoonid", -1);
    if (id >= 0 && status == QLatin1String("delete")) {
      ModData().DeletePersoonFromSubject(id, FSubjectID);
      continue;
    }
    // An id that is missing or unknown in the table is not trusted as a key; the person is then
    // searched for by other data.
    if (Db().CountRecordFmt(QStringLiteral("select count(persoonid) from persoon where persoonid=%d"), {id}) == 0) {
      // A given sofinummer decides alone: when it is not found, no search by name follows and a
      // new person is made. If several rows carry the number, the lowest persoonid is taken.
      // Without a number, names, birthplace and birth date are used.
      if (!sofinummer.isEmpty())
        id = Db().GetInteger(
            Fmt(QStringLiteral("select persoonid from persoon where sofinummer='%s' order by persoonid"),
                SqlEscape(sofinummer)),
            -1);
      else
        id = Data().GetPersoonByNaam(r.Text("voornaam"), r.Text("achternaam"), r.Text("geboorteplaats"),
                                     r.Date("geboortedatum"));
      if (id == -1) {
        // Only a new person needs a surname. For a person already found the element may be absent,
        // and the stored surname stays.
        if (!r.Has("achternaam"))
          throw Exception(QStringLiteral(
              "Er wordt geprobeerd een nieuwe persoon toe te voegen, maar deze heeft geen achternaam. Dat mag niet."));
        id = NieuweRij(QStringLiteral("PERSOON"));
        // The bare row gives the column updates below something to work on; rechtspersoonnr starts
        // as -1.
        Db().ExecuteSQLStatement(
            Fmt(QStringLiteral("insert into persoon (persoonid, rechtspersoonnr) values (%d, -1)"), id));
      }
    }

    WriteColumns(*this, persoon, id, node,
                 {{"prob_politie", ukNumber, 0},
                  {"prob_justitie", ukNumber, 0},
                  {"prob_oud_macht", ukNumber, 0},
                  {"prob_voogdij", ukNumber, 0},
                  {"prob_curatele", ukNumber, 0},
                  {"prob_leeftijd", ukNumber, 0},
                  {"prob_svh", ukNumber, 0},
                  {"prob_bescheiden", ukNumber, 0},
                  {"vergunnninghouder", ukNumber, 0},
                  {"anummer", ukText, 15},
                  {"voornaam", ukText, 50},
                  {"tussenvoegsel", ukText, 20},
                  {"achternaam", ukText, 50},
                  {"voorletters", ukText, 10},
                  {"naam", ukText, 100}});
    // The street name governs the address parts: without it, a number or letter in the record is
    // ignored. With it all four columns are rewritten, so the composed straat keeps in step with
    // its parts.
    if (r.Has("straatnaam")) {
      const QString straatnaam = r.Text("straatnaam");
      // A house number that is missing or not a number becomes -1 and is stored as such.
      const int nummer = StrToIntOrMinusOne(r.Text("straatnummer"));
      QString letter = r.Text("straatletter");
      // The letter is stored with a leading space, so "a" becomes " a"; an empty letter stays
      // empty.
      if (!letter.isEmpty()) letter.prepend(QLatin1Char(' '));
      UpdateFieldValue(persoon, QStringLiteral("straatnaam"), id, straatnaam, ukText, 50);
      UpdateFieldValue(persoon, QStringLiteral("straatnummer"), id, QString::number(nummer), ukNumber, 0);
      UpdateFieldValue(persoon, QStringLiteral("straatletter"), id, letter, ukText, 10);
      UpdateFieldValue(persoon, QStringLiteral("straat"), id, FormatStraatHuisnummer(straatnaam, nummer, letter, false),
                       ukText, 60);
    }
    // Spaces are taken out so that "1234 AB" becomes "1234AB" and fits the six characters of the
    // column.
    if (r.Has("postcode"))
      UpdateFieldValue(persoon, QStringLiteral("postcode"), id, r.Raw("postcode").remove(QLatin1Char(' ')), ukText, 6);
    WriteColumns(
        *this, persoon, id, node,
        {{"plaats", ukText, 50}, {"land", ukText, 50}, {"geslacht", ukText, 0}, {"telefoonnummer", ukText, 15}});
    // telefoon is a second name for the same column. It is written after telefoonnummer, so it
    // wins when a record has both; email and emailadres work the same way.
    if (r.Has("telefoon"))
      UpdateFieldValue(persoon, QStringLiteral("telefoonnummer"), id, r.Raw("telefoon"), ukText, 15);
    WriteColumns(*this, persoon, id, node,
                 {{"mobiel", ukText, 15}, {"faxnummer", ukText, 15}, {"emailadres", ukText, 40}});
    if (r.Has("email")) UpdateFieldValue(persoon, QStringLiteral("emailadres"), id, r.Raw("email"), ukText, 40);
    WriteColumns(*this, persoon, id, node,
                 {{"geboortedatum", ukDate, 0},
                  {"geboorteplaats", ukText, 50},
                  {"geboorteland", ukText, 50},
                  {"sofinummer", ukText, 9},
                  {"isrechtspersoon", ukNumber, 0},
                  {"doecontrole", ukNumber, 0},
                  {"checkart8", ukText, 0},
                  {"checkdatum", ukDate, 0},
                  {"check_oudmacht", ukDate, 0},
                  {"check_voogdij", ukDate, 0},
                  {"check_curatele", ukDate, 0},
                  {"check_politie", ukDate, 0},
                  {"check_justitie", ukDate, 0},
                  {"reden", ukText, 255},
                  {"temptxt", ukText, 255},
                  {"vergverleend", ukNumber, 0},
                  {"datumvertrekuitnederland", ukDate, 0}});
    // One of the two elements is enough to have both remarks written, each from the text of its
    // own element. The text is passed as a parameter and not as part of the statement.
    if (r.Has("opm_politie") || r.Has("opm_justitie")) {
      Db().UpdateBlob(Fmt(QStringLiteral("UPDATE PERSOON SET opm_politie = :politie WHERE PERSOONID=%d"), id),
                      QStringLiteral("politie"), r.Text("opm_politie"));
      Db().UpdateBlob(Fmt(QStringLiteral("UPDATE PERSOON SET opm_justitie = :justitie WHERE PERSOONID=%d"), id),
                      QStringLiteral("justitie"), r.Text("opm_justitie"));
    }
    ReadAPVFieldValues(node, persoon, id);
    // Runs after the columns are stored. Persons removed above never get here, as their element
    // ends at the continue.
    if (gba)
      PersoonAbonnementen().CheckAndUpdatePersoonAbonnement(
          sofinummer, r.Text("sleutelgba").toLower(), Data().GetGebiedID(FSubjectID),
          r.Text("uitgbav").toLower() == QLatin1String("true"), r.Text("functieadresgbav").toLower());
    if (r.Has("rol")) WriteRollen(r, id);
  }
  // The collected subscription changes are processed once, after the last person, and not for each
  // person.
  if (gba) PersoonAbonnementen().VerwerkAbonnementenUpdates();
}

// Reads the person's roles for the subject, merges in what the record says and writes the list
// back. The flags are worked out before the write, because they fall back on the roles as stored.
void TmodXmlMotorImportExport::WriteRollen(const TExportRecord& r, int PersoonID) {
  const int rol = r.Int("rol", -1);
  // For product type 9, a record that carries a role ends the state in which all persons have
  // equal roles. The question is put again below, after this update.
  if (Data().CurrentProduktTypeID() == 9 && Data().AllRolesEqual(FSubjectID))
    Db().ExecuteSQLStatement(Fmt(QStringLiteral("update subject set rolgelijk = 0 where subjectid = %d"), FSubjectID));
  QStringList rollen;
  ModData().LeesVergunningRelatieLijst(PersoonID, FSubjectID, rollen);
  // With role 10 and no stored roles, the list starts with the entry "0=10" so that the update
  // below has something to work from.
  if (rol == 10 && rollen.isEmpty()) rollen.append(QStringLiteral("0=10"));
  const auto vlag = [&](const char* name, int rolNr) {
    // A flag in the record counts as set only for the exact text "1". A flag that is absent keeps
    // the role the person already has, so a partial record does not take roles away.
    return r.Has(name) ? r.Text(name) == QLatin1String("1") : Data().HeeftPersoonRol(PersoonID, FSubjectID, rolNr);
  };
  const bool aanvrager = vlag("isaanvrager", 0);
  const bool contactpersoon = vlag("iscontactpersoon", 1);
  const bool houder = vlag("ishouder", 2);
  ModData().UpdateRollenlist(FHuidigGebied, rollen, Data().AllRolesEqual(FSubjectID), aanvrager, contactpersoon, houder,
                             rol);
  ModData().SchrijfVergunningRelatieLijst(PersoonID, FSubjectID, rollen, true);
}

// Takes a single record and not a section. The person's data go to the row FSubPersoonID, and a
// few of them are then copied to the subject, so that its name, street, telephone number and
// contact person follow the person.
void TmodXmlMotorImportExport::XmlReadSubPersoon(const TXmlNode& ARecord) {
  if (ARecord.isNull()) return;
  const TExportRecord r(*this, ARecord);
  const QString subpersoon = QStringLiteral("SUBPERSOON");
  WriteColumns(*this, subpersoon, FSubPersoonID, ARecord,
               {{"VOORNAAM", ukText, 80},
                {"TUSSENVOEGSEL", ukText, 20},
                {"ACHTERNAAM", ukText, 80},
                {"STRAATNAAM", ukText, 50},
                {"STRAATNUMMER", ukNumber, 0},
                {"STRAATLETTER", ukText, 15},
                {"STRAAT", ukText, 60},
                {"POSTCODECIJFER", ukText, 4},
                {"POSTCODELETTER", ukText, 2},
                {"POSTCODE", ukText, 6},
                {"PLAATS", ukText, 50},
                {"GEBOORTEDATUM", ukDate, 0},
                {"GESLACHT", ukCode, 1},
                {"GEBOORTEPLAATS", ukText, 50},
                {"GEBOORTELAND", ukText, 50},
                {"POST_STRAATNAAM", ukText, 50},
                {"POST_STRAATNUMMER", ukNumber, 0},
                {"POST_STRAATLETTER", ukText, 15},
                {"POST_STRAAT", ukText, 60},
                {"POST_POSTCODECIJFER", ukText, 4},
                {"POST_POSTCODELETTER", ukText, 2},
                {"POST_POSTCODE", ukText, 6},
                {"POST_PLAATS", ukText, 50},
                {"POSTBUSNUMMER", ukText, 14},
                {"POSTB_POSTCODECIJFER", ukText, 4},
                {"POSTB_POSTCODELETTER", ukText, 2},
                {"POSTB_POSTCODE", ukText, 6},
                {"POSTB_PLAATS", ukText, 50},
                {"TELEFOONNUMMER", ukText, 15},
                {"MOBIELNUMMER", ukText, 15},
                {"FAXNUMMER", ukText, 15},
                {"EMAILADRES", ukText, 40},
                {"BSNUMMER", ukText, 9},
                {"AANVRAAGNAAM", ukText, 50}});
  // Like every column, the kind is written only when the record names it:
  // a record without it keeps the stored kind.
  if (r.Has("subpersoonsoort")) {
    const int soort = Data().GetSubpersoonsoortID(r.Text("subpersoonsoort"));
    // A description that yields no kind (-1) is passed on as an empty value, so -1 is not stored
    // as a reference.
    UpdateFieldValue(subpersoon, QStringLiteral("SUBPERSOONSOORTNR"), FSubPersoonID,
                     soort == -1 ? QString() : QString::number(soort), ukNumber, 0);
  }

  const QString subject = QStringLiteral("SUBJECT");
  const QString naam =
      (r.Text("voornaam") + QLatin1Char(' ') + r.Text("tussenvoegsel") + QLatin1Char(' ') + r.Text("achternaam"))
          .trimmed();
  // The copies to the subject are made only for values that are not empty. A record without a name
  // thus leaves the subject's name as it is, even though it updates the person.
  if (!naam.isEmpty()) UpdateFieldValue(subject, QStringLiteral("NAAM"), FSubjectID, naam, ukText, 80);
  if (const QString straat = r.Text("straat"); !straat.isEmpty())
    UpdateFieldValue(subject, QStringLiteral("STRAAT"), FSubjectID, straat, ukText, 60);
  if (const QString telefoon = r.Text("telefoonnummer"); !telefoon.isEmpty())
    UpdateFieldValue(subject, QStringLiteral("TELEFOONNUMMER"), FSubjectID, telefoon, ukText, 15);
  // The subject is its own contact person here: the same name goes to both columns, though with 15
  // instead of 80 as the length.
  if (!naam.isEmpty()) UpdateFieldValue(subject, QStringLiteral("CONTACTPERSOON"), FSubjectID, naam, ukText, 15);
  ReadAPVFieldValues(ARecord, subject, FSubjectID);
}

// Replaces the children of each parent named in the section. With parents 7, 7 and 9, the stored
// children of 7 are deleted once and two are inserted, then those of 9 are replaced. A parent who
// is not named keeps the stored children, so an empty section removes nothing.
void TmodXmlMotorImportExport::XmlReadKinderen(const TXmlNode& AExport) {
  QSet<int> ouders;
  for (TXmlNode node = AExport.firstChild(); !node.isNull(); node = node.nextSibling()) {
    const TExportRecord r(*this, node);
    const int ouder = r.Int("persoonnr", -1);
    // A child without a parent number is skipped without an error, and the import goes on with the
    // next one.
    if (ouder == -1) continue;
    // A parent's earlier children go once, before the section's first child
    // of that parent.
    if (!ouders.contains(ouder)) {
      ouders.insert(ouder);
      Db().ExecuteSQLStatement(QStringLiteral("DELETE FROM KIND WHERE PERSOONNR=") + QString::number(ouder));
    }
    // The name parts are cut before they are escaped, so the limit counts characters of the name
    // and not quotes added by escaping.
    const QString voornaam =
        TruncatedString(r.Text("voornaam"), ColumnLength(QStringLiteral("KIND"), QStringLiteral("VOORNAAM"), 50));
    const QString tussenvoegsel = TruncatedString(r.Text("tussenvoegsel"), 20);
    const QString achternaam =
        TruncatedString(r.Text("achternaam"), ColumnLength(QStringLiteral("KIND"), QStringLiteral("ACHTERNAAM"), 50));
    // The inner trim prevents a double space: "Jan", "" and "Smit" give "Jan Smit". With parts of
    // 50, 20 and 50 characters and two spaces the result can reach 122, so naam is given a length
    // of 120 of its own.
    const QString naam =
        ((voornaam + QLatin1Char(' ') + tussenvoegsel).trimmed() + QLatin1Char(' ') + achternaam).trimmed();
    const auto datum = [&](const char* name) { return SqlDateTimeLiteral(Db().GetDatabaseType(), r.Date(name)); };
    const QString insert =
        Fmt(QStringLiteral(
                "INSERT INTO KIND (KINDID, PERSOONNR, NAAM, VOORNAAM, TUSSENVOEGSEL, ACHTERNAAM, GEBOORTEPLAATS, "
                "GEBOORTEDATUM, DATUM_VOOGDIJ, DATUM_OUDMACHT) VALUES (%s, %d, '%s', '%s', '%s', '%s', '%s', %s, "
                "%s, %s)"),
            QString::number(NieuweRij(QStringLiteral("KIND"))), ouder, SqlEscape(naam, 120),
            SqlEscape(voornaam), SqlEscape(tussenvoegsel), SqlEscape(achternaam),
            ColumnText(QStringLiteral("KIND"), QStringLiteral("GEBOORTEPLAATS"), r.Text("geboorteplaats")),
            datum("geboortedatum"), datum("datum_voogdij"), datum("datum_oudmacht"));
    GlobalLog->AddLog(ltDebug, insert);
    Db().ExecuteSQLStatement(insert);
  }
}
