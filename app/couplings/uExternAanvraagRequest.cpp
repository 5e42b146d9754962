/*
 * Carries one incoming request from its raw message to a committed outcome. The intake commits the
 * message together with a provisional park row; later steps write persons, roles, gaming machines
 * and attachments, leaning on FSubjectID, FBetrokkenen and FBijlages, which must be filled before
 * them. FParkeerRedenen decides the end: empty means accepted, one entry is enough to roll back
 * and park. BeginVerwerking has to run first, because that rollback goes back to the last commit,
 * and AfrondenVerwerking last, because it releases the lock and commits the result.
 */
#include "uExternAanvraagRequest.h"

#include "dmData.h"
#include "dmDataParent.h"
#include "dmStUFbgKoppeling.h"
#include "dmZAVIniFile.h"
#include "qvdblib.h"
#include "qvlib.h"
#include "qvlibFiles.h"
#include "uLog.h"
#include "uOstvFoRequestCodes.h"
#include "uSavepointGuard.h"
#include "uTestPoint.h"
#include "uZavAssert.h"
#include "uZavDatabase.h"
#include "uZavUtil.h"
#include "uZavXmlLib.h"

namespace {

constexpr TDatabaseType kDialect = dtInterbase;

void LogDebug(const QString& Text) { GlobalLog->AddLog(ltDebug, Text); }

QString TF(bool Value) { return BooleanToTrueFalse(Value); }

// The reason a request is parked with from the moment its message is stored
// until its outcome replaces it.
const QString kOnderbroken = QStringLiteral(
    "Verwerking onderbroken: het programma stopte voordat de aanvraag verwerkt of geparkeerd was. Verwerk het bericht "
    "opnieuw.");

// The result of GetNodeText is dropped: text starts empty, so a node that yields nothing reads as
// an empty string. Callers that must tell a missing value apart test for empty themselves, as
// PersoonXmlToDb does for sofinummer.
QString Tekst(const TXmlNode& Doc, const QString& Name) {
  QString text;
  GetNodeText(Doc, Name, text);
  return text;
}

}  // namespace

TExternAanvraagRequest::TExternAanvraagRequest() {
  FFormatSettings = FormatSettings();
  FFormatSettings.DateSeparator = QLatin1Char('-');
  FFormatSettings.ShortDateFormat = QStringLiteral("yyyy-mm-dd");
  FFormatSettings.TimeSeparator = QLatin1Char(':');
  FFormatSettings.ShortTimeFormat = QStringLiteral("h:mm");
  FFormatSettings.LongTimeFormat = QStringLiteral("h:mm");
}

// Defined here and not in the header, where TmodStUFbgKoppeling is only declared: the unique_ptr
// that owns one needs the complete type to delete it.
TExternAanvraagRequest::~TExternAanvraagRequest() = default;

// The program's object is looked up again on each call and wins whenever it exists. Otherwise one
// own object is made at the first call and kept until the request is freed, so a request that
// never asks the register creates none.
TmodStUFbgKoppeling& TExternAanvraagRequest::StUFbgKoppeling() {
  if (modStUFbgKoppeling) return *modStUFbgKoppeling;
  if (!FEigenStUFbgKoppeling) FEigenStUFbgKoppeling = std::make_unique<TmodStUFbgKoppeling>();
  return *FEigenStUFbgKoppeling;
}

// The old mode is part of the "or", so this can switch service mode on but never off. A user's
// request (FOud false, FIsService false) keeps its dialogs unless Stil is true. The reference is
// taken once, so the destructor restores the same object that was changed here.
TExternAanvraagRequest::TKoppelingModus::TKoppelingModus(TExternAanvraagRequest& Request, bool Stil)
    : FKoppeling(Request.StUFbgKoppeling()), FOud(FKoppeling.ServiceMode()) {
  FKoppeling.SetServiceMode(FOud || Request.FIsService || Stil);
}

// Puts back the mode found at construction, also when the call in between raised. Nested uses
// therefore unwind in the right order.
TExternAanvraagRequest::TKoppelingModus::~TKoppelingModus() { FKoppeling.SetServiceMode(FOud); }

// Adding a reason raises nothing and stops nothing; it only makes AfrondenVerwerking roll back and
// park. A caller that cannot continue has to leave its own steps itself.
void TExternAanvraagRequest::VoegParkeerRedenToe(const QString& Melding, TParkeerCategorie Categorie) {
  FParkeerRedenen.push_back(std::make_unique<TParkeerReden>(Melding, Categorie));
}

// One entry per product type: asking for the same type again replaces its Info and frees the
// earlier one. A null Info still counts as requested, because IsAangevraagd looks at the key
// alone.
void TExternAanvraagRequest::VraagAan(TCurrentProduktType ProduktType, std::unique_ptr<TZaaktypeInfo> Info) {
  FAangevraagdeProduktTypes[ProduktType] = std::move(Info);
}

void TExternAanvraagRequest::VerwerkAanvraagAlgemeen(const TXmlDocument& Request, const QString& SoapMsg,
                                                     bool IsZsDmsAanvraag, TDateTime Aanvraagdatum) {
  LogDebug(QStringLiteral("TExternAanvraagRequest.VerwerkAanvraagAlgemeen"));
  FAanvraagDatum = Aanvraagdatum;
  FRequest = Request;
  if (IsZsDmsAanvraag)
    GetNodeText(FRequest, QStringLiteral("object"), QStringLiteral("identificatie"), FExterneZaaksleutel);
  else
    GetNodeText(FRequest, QStringLiteral("zaakid"), FExterneZaaksleutel);
  // A retry skips both steps, so the message is neither stored nor registered a second time. The
  // test below 1 covers both 0 (not set) and -1 (no row). FFoBerichtID itself stays as the caller
  // set it; the new row's id goes to FOpgeslagenFoBerichtID.
  if (!FIsRetry) {
    if (FFoBerichtID < 1) BewaarBericht(SoapMsg);
    RegistreerSoapMsg(SoapMsg);
  }
}

void TExternAanvraagRequest::BewaarBericht(const QString& SoapMsg) {
  TZavDatabase& db = *ZavDatabase;
  // Drawn before the insert because the park row below has to refer to the same message.
  const int id = db.GetAnyID(QStringLiteral("GEN_FOBERICHTID"));
  {
    // The database object logs a blob's value: a received message must not
    // end up in the log.
    const TLogTypes types = GlobalLog->LogTypes();
    // Clears just the debug bit and leaves the other log types on, so errors during the insert can
    // still be logged.
    GlobalLog->SetLogTypes(TLogTypes::FromValue(types.Value() & ~quint16(1u << ltDebug)));
    // Restores the log types when the block ends, also when UpdateBlob raises; without it one
    // failed insert would leave debug logging off for the rest of the program.
    struct THerstel {
      TLogTypes Types;
      ~THerstel() { GlobalLog->SetLogTypes(Types); }
    } herstel{types};
    db.UpdateBlob(Fmt(QStringLiteral("insert into fobericht (foberichtid, bericht) values (%d, :bericht)"), id),
                  QStringLiteral("bericht"), SoapMsg);
  }
  TestPoint("BewaarBericht.NaBericht");
  // Parked with the message at once: when the program stops before the
  // request is processed or parked with its own reasons, it still stands
  // among the unprocessed requests. The end of the request removes this row
  // in the commit of its outcome. Without it the message is only stored, as
  // before.
  try {
    // The savepoint sets the park row apart from the message insert before it. A failure here is
    // logged and not passed on, so the commit below still keeps the message.
    TSavepointGuard guard(db);
    TParkeerRedenen onderbroken;
    onderbroken.push_back(std::make_unique<TParkeerReden>(kOnderbroken, cPrkException));
    FVoorlopigFoutBerichtID = SchrijfParkering(FExterneZaaksleutel, QString(), id, onderbroken, FAanvraagDatum);
    guard.Release();
  } catch (const std::exception& e) {
    // With -1, VerwijderVervangenParkeringen skips this id and does not look for a row that was
    // not written.
    FVoorlopigFoutBerichtID = -1;
    GlobalLog->AddLog(ltError, QStringLiteral("Bericht niet voorlopig geparkeerd: ") + ExceptionMessage(e));
  }
  TestPoint("BewaarBericht.VoorCommit");
  // The message and its park row in one commit: a stop between two commits
  // would leave a stored message that no list offers.
  db.CommitRetaining();
  // Set after the commit, because AfrondenVerwerking may let a park row refer to this id following
  // a rollback; it must name a row that the rollback cannot take away.
  FOpgeslagenFoBerichtID = id;
  TestPoint("BewaarBericht.NaCommit");
  LogDebug(Fmt(QStringLiteral("Bericht opgeslagen in FOBERICHT: %d"), id));
}

// Takes the reasons first and then the row they refer to through FOFOUTBERICHTNR. Ids below 1
// stand for no row: with a provisional row 57 and FFoutBerichtID -1, only the rows of 57 go. The
// ids are kept, so the call can be repeated after a rollback has brought the rows back.
void TExternAanvraagRequest::VerwijderVervangenParkeringen() {
  for (const int id : {FVoorlopigFoutBerichtID, FFoutBerichtID}) {
    if (id < 1) continue;
    ZavDatabase->ExecuteSQLStatement(Fmt(QStringLiteral("DELETE FROM FOFOUTREDEN WHERE FOFOUTBERICHTNR=%d"), id));
    ZavDatabase->ExecuteSQLStatement(Fmt(QStringLiteral("DELETE FROM FOFOUTBERICHT WHERE FOFOUTBERICHTID=%d"), id));
  }
}

// Reads all values into locals first, then runs one insert in one of three shapes; IsSubpersoon is
// tested before IsRechtspersoon there. Most texts are escaped while reading, but sofinummer,
// geslacht and the postcode parts stay raw until the insert. Keep to one place per value, as
// escaping twice would double apostrophes in the stored text.
int TExternAanvraagRequest::PersoonXmlToDb(const QString& BSN, const QString& Email, const QString& Telefoonnummer,
                                           bool IsSubpersoon, bool IsZsDmsAanvraag, bool IsRechtspersoon) {
  LogDebug(Fmt(QStringLiteral("TExternAanvraagRequest.PersoonXmlToDb(BSN: %s; Email: %s; Telefoonnummer: %s; IsSubpersoon: "
                              "%s; IsZsDmsAanvraag: %s; IsRechtspersoon: %s): Integer"),
               BSN, Email, Telefoonnummer, TF(IsSubpersoon), TF(IsZsDmsAanvraag), TF(IsRechtspersoon)));
  if (!FBetrokkenen.contains(BSN))
    throw Exception(Fmt(QStringLiteral("Persoon met bsn %s zit niet in FBetrokkenen."), BSN));
  TXmlDocument doc = TXmlDocument::create();
  doc.setProperty(QStringLiteral("SelectionLanguage"), QStringLiteral("XPath"));
  doc.loadXML(FBetrokkenen.value(BSN));

  TmodDataParent& dp = *modDataParent;
  QString naam, plaats, geboorteland, geboorteplaats, geslacht, achternaam, tussenvoegsel, voorletters, voornamen,
      huisletter, straatnaam, straat, postcode, cijfers, letters, sofinummer, email, telefoon, sleutel;
  // Both go into the SQL without quotes, so they must hold either the word NULL or a complete date
  // expression.
  QString geboortedatum = QStringLiteral("NULL"), vertrek = QStringLiteral("NULL");
  int huisnummer = -1, geheim = 0;
  if (IsRechtspersoon) {
    naam = SqlEscape(Tekst(doc, QStringLiteral("statutaireNaam")), 100);
    plaats = SqlEscape(dp.VertaalPlaats(Tekst(doc, QStringLiteral("woonplaatsnaam"))), 50);
  } else {
    sofinummer = Tekst(doc, QStringLiteral("sofinummer"));
    // An empty sofinummer means the register did not deliver this person. Raising here comes
    // before an id is drawn or a row written.
    if (sofinummer.isEmpty()) throw Exception(Fmt(QStringLiteral("Persoon met bsn %s zit niet in GBA."), BSN));
    geboortedatum = SqlDateTimeOrNull(kDialect, GetNodeDate(doc, QStringLiteral("geboortedatum")));
    vertrek = SqlDateTimeOrNull(kDialect, GetNodeDate(doc, QStringLiteral("datumvertrekuitnederland")));
    geboorteland = SqlEscape(dp.VertaalLand(Tekst(doc, QStringLiteral("geboorteland"))), 50);
    geboorteplaats = SqlEscape(dp.VertaalPlaats(Tekst(doc, QStringLiteral("geboorteplaats"))), 50);
    geslacht = Tekst(doc, QStringLiteral("geslacht"));
    achternaam = SqlEscape(Tekst(doc, QStringLiteral("geslachtsnaam")), 50);
    tussenvoegsel = SqlEscape(Tekst(doc, QStringLiteral("tussenvoegsel")), 20);
    voorletters = SqlEscape(Tekst(doc, QStringLiteral("voorletters")), 10);
    voornamen = SqlEscape(Tekst(doc, QStringLiteral("voornamen")), 50);
    const QString letter = Tekst(doc, QStringLiteral("huisletter"));
    huisletter = SqlEscape(letter, 10);
    huisnummer = StrToIntOrMinusOne(Tekst(doc, QStringLiteral("huisnummer")));
    // A missing or non-numeric indicator counts as 0.
    geheim = StrToIntDef(Tekst(doc, QStringLiteral("indicatieGeheim")).trimmed(), 0);
    // The separate digits and letters are stored in SUBPERSOON only; PERSOON gets the combined
    // postcode.
    NormalizePostcodeString(Tekst(doc, QStringLiteral("postcode")), cijfers, letters, postcode, false, false);
    const QString naamStraat = Tekst(doc, QStringLiteral("straatnaam"));
    straatnaam = SqlEscape(naamStraat, 50);
    straat = FormatStraatHuisnummer(naamStraat, huisnummer, letter, true);
    plaats = SqlEscape(dp.VertaalPlaats(Tekst(doc, QStringLiteral("woonplaatsnaam"))), 50);
    sleutel = Tekst(doc, QStringLiteral("sleutelVerzendend"));
  }
  // The case system delivers the contact details inside the person document, so the Email and
  // Telefoonnummer parameters are ignored for it, although the log lines show them.
  if (IsZsDmsAanvraag) {
    email = Tekst(doc, QStringLiteral("email"));
    telefoon = Tekst(doc, QStringLiteral("telefoonNummer"));
  } else {
    email = Email;
    telefoon = Telefoonnummer;
  }
  email = SqlEscape(email, 80);
  telefoon = SqlEscape(telefoon, 15);
  LogDebug(QStringLiteral("done reading xml"));

  TZavDatabase& db = *ZavDatabase;
  int id = -1;
  QString sql;
  if (IsSubpersoon) {
    if (FSubjectID < 0) throw EAssertionFailed(QStringLiteral("Geen subjectid om subpersoon mee te maken."));
    id = db.GetAnyID(QStringLiteral("gen_subpersoonid"));
    sql = Fmt(QStringLiteral("INSERT INTO SUBPERSOON (SUBPERSOONID, SUBJECTNR, VOORLETTERS, VOORNAAM, TUSSENVOEGSEL, "
                             "ACHTERNAAM, STRAAT, STRAATNAAM, STRAATNUMMER, STRAATLETTER, POSTCODE, POSTCODECIJFER, "
                             "POSTCODELETTER, PLAATS, LAND, TELEFOONNUMMER, MOBIELNUMMER, FAXNUMMER, GEBOORTEDATUM, BSNUMMER, "
                             "GEBOORTEPLAATS, GESLACHT, GEBOORTELAND, EMAILADRES, INDICATIEGEHEIM, DATUMVERTREKUITNEDERLAND) "
                             "VALUES (%d, %d, '%s', '%s', '%s', '%s', '%s', '%s', %d, '%s', '%s', '%s', '%s', '%s', '', '%s', "
                             "'', '', %s, '%s', '%s', '%s', '%s', '%s', %d, %s)"),
              id, FSubjectID, voorletters, voornamen, tussenvoegsel, achternaam, straat, straatnaam, huisnummer,
              huisletter, SqlEscape(postcode), SqlEscape(cijfers), SqlEscape(letters), plaats, telefoon, geboortedatum,
              SqlEscape(sofinummer), geboorteplaats, SqlEscape(geslacht), geboorteland, email, geheim, vertrek);
  } else if (IsRechtspersoon) {
    id = db.GetAnyID(QStringLiteral("gen_persoonid"));
    sql = Fmt(QStringLiteral("INSERT INTO PERSOON (PERSOONID, NAAM, PLAATS, ISRECHTSPERSOON, RECHTSPERSOONNR) VALUES "
                             "(%d, '%s', '%s', 1, -1)"),
              id, naam, plaats);
  } else {
    id = db.GetAnyID(QStringLiteral("gen_persoonid"));
    sql = Fmt(QStringLiteral("INSERT INTO PERSOON (PERSOONID, TITEL, VOORLETTERS, VOORNAAM, TUSSENVOEGSEL, ACHTERNAAM, STRAAT, "
                             "STRAATNAAM, STRAATNUMMER, STRAATLETTER, POSTCODE, PLAATS, LAND, TELEFOONNUMMER, MOBIEL, "
                             "FAXNUMMER, GEBOORTEDATUM, SOFINUMMER, GEBOORTEPLAATS, GESLACHT, GEBOORTELAND, EMAILADRES, "
                             "ISGEVAARLIJK, VOLMACHTNR, ISRECHTSPERSOON, RECHTSPERSOONNR, INDICATIEGEHEIM, "
                             "DATUMVERTREKUITNEDERLAND) VALUES (%d, '', '%s', '%s', '%s', '%s', '%s', '%s', %d, '%s', '%s', "
                             "'%s', '', '%s', '', '', %s, '%s', '%s', '%s', '%s', '%s', 0, -1, 0, -1, %d, %s)"),
              id, voorletters, voornamen, tussenvoegsel, achternaam, straat, straatnaam, huisnummer, huisletter,
              SqlEscape(postcode), plaats, telefoon, geboortedatum, SqlEscape(sofinummer), geboorteplaats,
              SqlEscape(geslacht), geboorteland, email, geheim, vertrek);
  }
  db.ExecuteSQLStatement(sql);
  // sleutel is read only for natural persons, so a legal person never gets here with a key. The
  // temporary TKoppelingModus lives until the end of the full statement, which keeps the service
  // mode in force during the call and restores it right after.
  if (TmodZavIniFile::InstellingIsJa(QStringLiteral("gba_service_aan"), FHuidigGebied) && !sleutel.isEmpty()) {
    LogDebug(QStringLiteral("Update abonnement."));
    TKoppelingModus(*this).Koppeling().CheckAndUpdatePersoonAbonnement(sofinummer, sleutel, FHuidigGebied, false, QString());
  } else {
    LogDebug(QStringLiteral("Abonnement wordt niet geüpdatet. SleutelGBA: ") + sleutel);
  }
  LogDebug(Fmt(QStringLiteral("TExternAanvraagRequest.PersoonXmlToDb(BSN: %s; Email: %s; Telefoonnummer: %s; IsSubpersoon: "
                              "%s; IsZsDmsAanvraag: %s): %d"),
               BSN, Email, Telefoonnummer, TF(IsSubpersoon), TF(IsZsDmsAanvraag), id));
  return id;
}

// Without requested product types this writes nothing, so VraagAan has to come first.
void TExternAanvraagRequest::SetRol(int PersoonID, int Rol) {
  LogDebug(Fmt(QStringLiteral("TExternAanvraagRequest.SetRol(PersoonID: %d; Rol: %d)"), PersoonID, Rol));
  for (const auto& [produktType, info] : FAangevraagdeProduktTypes) SetRol(PersoonID, Rol, int(produktType));
}

// The role is tied to FSubjectID as it is now; the subject must be known before the call.
void TExternAanvraagRequest::SetRol(int PersoonID, int Rol, int ProdukttypeNr) {
  LogDebug(Fmt(QStringLiteral("TExternAanvraagRequest.SetRol(PersoonID: %d; Rol: %d; ProdukttypeNr: %d)"), PersoonID, Rol,
               ProdukttypeNr));
  modDataParent->AddRolPersoon(Rol, PersoonID, ProdukttypeNr, FSubjectID, Now());
}

// Each pass inserts one row whose id is drawn inside the statement: FAantalKans 3 gives three rows
// that differ in SPEELAUTOID alone. FBedrijfID and FExploitantID start at -1 and must be set
// before.
void TExternAanvraagRequest::InsertKansspelautomaten() {
  LogDebug(QStringLiteral("TExternAanvraagRequest.InsertKansspelautomaten"));
  for (int i = 0; i < FAantalKans; ++i)
    ZavDatabase->ExecuteSQLStatement(
        Fmt(QStringLiteral("INSERT INTO SPEELAUTO(SPEELAUTOID, SPEELAUTOTYPENR, BEDRIJFNR, EXPLOITANTNR) VALUES (%s         "
                           ", 1              , %d       , %d)"),
            SqlNextIdExpr(QStringLiteral("GEN_SPEELAUTOID"), 1, kDialect), FBedrijfID, FExploitantID));
}

void TExternAanvraagRequest::VerwerkBijlages() {
  LogDebug(QStringLiteral("TExternAanvraagRequest.VerwerkBijlages"));
  // The request is one unit of work: the document counter must not be
  // committed halfway, or a later failure would leave it raised.
  for (auto& [naam, document] : FBijlages) document->AddToDb(FSubjectID, FHuidigGebied, 0, false);
}

// RaiseSubjectLockedException does not return, so the flag stays false when someone else holds the
// lock and AfrondenVerwerking leaves that lock alone.
void TExternAanvraagRequest::LockSubject() {
  QString andere;
  if (!modData->LockSubject(FSubjectID, andere)) RaiseSubjectLockedException(andere);
  FSubjectGelockt = true;
}

// Compares the holder's name with that of the login "frontoffice", to tell a lock of another
// running request from that of an ordinary user. Both texts end up in the exception.
void TExternAanvraagRequest::RaiseSubjectLockedException(const QString& AndereGebruiker) {
  LogDebug(Fmt(QStringLiteral("RaiseSubjectLockedException(AndereGebruiker: %s) - FSubjectID: %d; "), AndereGebruiker,
               FSubjectID));
  const QString naam = modDataParent->GetSubjectNaam(FSubjectID);
  const QString frontoffice =
      modDataParent->GetGebruikerNaam(modDataParent->GetGebruikerIDByInlogNaam(QStringLiteral("frontoffice")));
  if (AndereGebruiker == frontoffice)
    throw Exception(Fmt(QStringLiteral("De aanvraag wordt waarschijnlijk door een andere DuvuveDevazud verwerkt (het subject "
                                       "%s is in gebruik door %s)."),
                        naam, AndereGebruiker));
  throw Exception(Fmt(QStringLiteral("Het subject %s is in gebruik door %s."), naam, AndereGebruiker));
}

void TExternAanvraagRequest::BeginVerwerking() {
  if (UnitOpen(*ZavDatabase))
    throw Exception(QStringLiteral("De aanvraag is niet verwerkt: een ander venster heeft wijzigingen die nog niet "
                                   "opgeslagen zijn. Sluit dat venster eerst en verwerk de aanvraag dan opnieuw."));
  // Sets the point to which a later park rolls back. Without it, changes already pending would be
  // undone together with the request's.
  ZavDatabase->CommitRetaining();
}

// The accepted path is tried first, and a failure in it becomes a park reason instead of an
// exception. If UpdateSubjectMelding raises, for example, the list holds one reason, the removal
// below is skipped and the request is parked. The list is therefore tested anew at each step, and
// the order of the steps matters.
void TExternAanvraagRequest::AfrondenVerwerking() {
  TZavDatabase& db = *ZavDatabase;
  if (FParkeerRedenen.empty() && FSubjectID >= 0) {
    try {
      modDataParent->UpdateSubjectMelding(FSubjectID, QString());
    } catch (const std::exception& e) {
      VoegParkeerRedenToe(ExceptionMessage(e), cPrkException);
    }
  }
  // The rows that stood for this request while it ran go in the commit of
  // its outcome, so that a stop never leaves a processed request parked, or
  // a parked one twice.
  if (FParkeerRedenen.empty()) {
    try {
      VerwijderVervangenParkeringen();
    } catch (const std::exception& e) {
      VoegParkeerRedenToe(ExceptionMessage(e), cPrkException);
    }
  }
  std::exception_ptr parkeerFout;
  if (!FParkeerRedenen.empty()) {
    LogDebug(QStringLiteral("Moet aanvraag parkeren."));
    // No other screen's work is pending (BeginVerwerking): all since the
    // last commit is the request's. The attachments' rows go, and with them
    // their copies in the subject's folder (their notes' undo).
    db.RollbackRetaining();
    // Without a document id the screen reads the message from the row
    // stored at the start; with one it fetches it from the document system.
    const int berichtNr =
        FSoapExternDocID.isEmpty() && FOpgeslagenFoBerichtID > 0 ? FOpgeslagenFoBerichtID : FFoBerichtID;
    // Example: without a document id, with stored row 812 and FFoBerichtID 0, the park refers to
    // 812. On a retry nothing was stored, so the caller's FFoBerichtID is used.
    try {
      TSavepointGuard guard(db);
      ParkeerAanvraag(FExterneZaaksleutel, FSoapExternDocID, berichtNr, FParkeerRedenen, FAanvraagDatum);
      // Needed again even if the accepted path already did it, since the rollback restored those
      // rows. Within the same savepoint, the new park row and the removal of the old ones succeed
      // or fail together.
      VerwijderVervangenParkeringen();
      guard.Release();
    } catch (...) {
      // Held back so that the subject is unlocked first; raised at once, it would leave the lock
      // in place.
      parkeerFout = std::current_exception();
    }
  }
  if (FSubjectGelockt) {
    modData->UnLockSubject(FSubjectID, false);
    FSubjectGelockt = false;
  }
  // Leaves before the commit, so a failed park reaches the caller and is not committed here as an
  // outcome.
  if (parkeerFout) std::rethrow_exception(parkeerFout);
  db.CommitRetaining();
  // Runs after the request's own commit, so a failure here cannot undo an accepted request. A
  // parked request skips it.
  if (FParkeerRedenen.empty() && TmodZavIniFile::InstellingIsJa(QStringLiteral("gba_service_aan"), FHuidigGebied)) {
    // The pending changes stay in their table when the register cannot
    // take them now; the request itself is done, so its failure is only
    // logged, also for a user.
    try {
      TKoppelingModus(*this, true).Koppeling().VerwerkAbonnementenUpdates();
      db.CommitRetaining();
    } catch (const std::exception& e) {
      GlobalLog->AddLog(ltError, QStringLiteral("VerwerkAbonnementenUpdates mislukt: ") + ExceptionMessage(e));
    }
  }
  LogDebug(QStringLiteral("Verwerking aanvraag klaar."));
}

// Forwards to ostvfo with Output replaced, not appended to. Note that Tm, the end date, comes
// before Van.
void TExternAanvraagRequest::MaakDatumNode(const QString& Opening, const QString& Sluiting, QString& Output,
                                           const QString& Bouw, TDateTime Tm, TDateTime Van) {
  Output = ostvfo::MaakDatumNode(Opening, Sluiting, Bouw, Tm, Van);
}
