/*
 * Turns a request from the front office (horeca permit, event permit or change of managers) into a
 * case in the registry, a processed intake form and the product data that goes with it. An entry
 * operation hands its list of steps to Verwerk, which turns an exception into a reason for parking
 * and returns true when no reason was recorded. The steps pass their results on through member
 * fields: the numbers and product types from the message, the persons fetched, then FSubjectID,
 * FBedrijfID and FSubpersoonID. The order of a list therefore matters, since later steps rely on
 * what earlier ones filled. The horeca and event lists stop before the form is processed when the
 * checks have recorded a reason.
 */
#include "uOstvFoRequest.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QLineEdit>

#include "dmData.h"
#include "dmDataParent.h"
#include "dmStUFbgKoppeling.h"
#include "dmZAVIniFile.h"
#include "qvdblib.h"
#include "qvlib.h"
#include "qvlibFiles.h"
#include "qvxmllib.h"
#include "uAanvraag.h"
#include "uLog.h"
#include "uOstvFoRequestCodes.h"
#include "uStratenTabel.h"
#include "uZakenmagazijnClient.h"
#include "uZavAssert.h"
#include "uZavDatabase.h"
#include "uZavUtil.h"
#include "uZavXmlLib.h"
#include "ueDocsClient.h"

namespace {

void LogDebug(const QString& Text) { GlobalLog->AddLog(ltDebug, Text); }

QString TF(bool Value) { return BooleanToTrueFalse(Value); }

QString ProduktNaam(int ProduktType) { return modDataParent->GetProduktType(ProduktType); }

// The planned end of the case in the registry, in days after now.
int PlanDagen(bool Evenement, const QString& TypeEvenement, bool Beheerders, bool Betaald) {
  // For an event the type alone decides; payment plays no part, and an empty or unknown type gives
  // 42 days.
  if (Evenement) {
    if (TypeEvenement == QLatin1String("NUL_EVENT")) return 5;
    if (TypeEvenement == QLatin1String("GROND")) return 28;
    return 42;
  }
  // A change of managers gets 56 days whether paid or not. For a horeca request payment makes the
  // difference: 56 days when paid, 70 when not.
  if (Beheerders || Betaald) return 56;
  return 70;
}

}  // namespace

TOstvFoRequest::TOstvFoRequest()
    : FeDocsClient(std::make_unique<TeDocsClient>(1, QStringLiteral("DuvuveDevazud"))),
      FfrmAanvraag(std::make_unique<TfrmAanvraag>()),
      FZakenmagazijnClient(std::make_unique<TZakenmagazijnClient>(1)) {}

TOstvFoRequest::~TOstvFoRequest() { LogDebug(QStringLiteral("THorecaRequest.Destroy")); }

// --- entry operations ------------------------------------------------------------------

bool TOstvFoRequest::Verwerk(const QString& Naam, bool& KindFlag, const std::function<void()>& Stappen) {
  BeginVerwerking();
  LogDebug(Naam);
  // KindFlag refers to one of the three kind fields. It has to be set before the steps run,
  // because they choose elements, description and planned end by it.
  KindFlag = true;
  try {
    Stappen();
  } catch (...) {
    // An exception from a step does not reach the caller: it ends the list and is kept as a reason
    // for parking, with the operation's name and the original text. What earlier steps have done
    // is not undone here.
    VoegParkeerRedenToe(Fmt(QStringLiteral("Fout in %s: %s"), Naam, ExceptionMessage(std::current_exception())),
                        cPrkException);
  }
  // Runs after success and failure alike. It stands outside the try block, so an exception from it
  // does reach the caller.
  AfrondenVerwerking();
  // Looked at after the closing step, so a reason added there also makes the result false.
  return FParkeerRedenen.empty();
}

bool TOstvFoRequest::VerwerkHorecaAanvraag(const TXmlDocument& Request, const QString& SoapMsg,
                                           TDateTime Aanvraagdatum) {
  return Verwerk(QStringLiteral("VerwerkHorecaAanvraag"), FIsHorecaAanvraag,
                 [&] { StappenHoreca(Request, SoapMsg, Aanvraagdatum); });
}

bool TOstvFoRequest::VerwerkEvenementAanvraag(const TXmlDocument& Request, const QString& SoapMsg,
                                              TDateTime Aanvraagdatum) {
  return Verwerk(QStringLiteral("VerwerkEvenementAanvraag"), FIsEvenementAanvraag,
                 [&] { StappenEvenement(Request, SoapMsg, Aanvraagdatum); });
}

bool TOstvFoRequest::VerwerkWijzigingLeidinggevenden(const TXmlDocument& Request, const QString& SoapMsg,
                                                     TDateTime Aanvraagdatum) {
  return Verwerk(QStringLiteral("VerwerkWijzigingLeidinggevenden"), FIsWijzigingLeidinggevenden,
                 [&] { StappenWijzigingLeidinggevenden(Request, SoapMsg, Aanvraagdatum); });
}

bool TOstvFoRequest::VerwerkHorecaAanvraagRetry(const TXmlDocument& Request, TDateTime Aanvraagdatum,
                                                const QString& EDocsID) {
  // On a retry the message is known by its eDocs number, so the text passed on is empty. Flag and
  // number have to be in place before the normal operation starts.
  FIsRetry = true;
  FSoapExternDocID = EDocsID;
  return VerwerkHorecaAanvraag(Request, QString(), Aanvraagdatum);
}

bool TOstvFoRequest::VerwerkEvenementAanvraagRetry(const TXmlDocument& Request, TDateTime Aanvraagdatum,
                                                   const QString& EDocsID) {
  FIsRetry = true;
  FSoapExternDocID = EDocsID;
  return VerwerkEvenementAanvraag(Request, QString(), Aanvraagdatum);
}

bool TOstvFoRequest::VerwerkWijzigingLeidinggevendenRetry(const TXmlDocument& Request, TDateTime Aanvraagdatum,
                                                          const QString& EDocsID) {
  FIsRetry = true;
  FSoapExternDocID = EDocsID;
  return VerwerkWijzigingLeidinggevenden(Request, QString(), Aanvraagdatum);
}

void TOstvFoRequest::StappenHoreca(const TXmlDocument& Request, const QString& SoapMsg, TDateTime Aanvraagdatum) {
  VerwerkAanvraagAlgemeen(Request, SoapMsg, false, Aanvraagdatum);
  // Numbers and product types come before RegistreerZaak, which needs them to find the BIN and to
  // make the description.
  GetBsnOfKvkEnVestigingsnummer();
  VulAangevraagdeProdukttypesDh();
  HaalPersonenOpUitGBA();
  RegistreerZaak();
  PrepFrmAanvraag();
  VerwerkBedrijfstype();
  VerwerkElementRedenAanvraag();
  // Needs FSubjectID, which PrepFrmAanvraag looked up: without a subject no running processes can
  // be checked.
  CheckProductenHoreca();
  VerwerkElementZaak();
  VerwerkContactGegevens();
  // The last point at which the request can stop before the form is processed. The case was
  // already registered above, so a parked request does have a case.
  if (!FParkeerRedenen.empty()) return;
  // A negative number means that no subject was found, so there is nothing to lock yet; FSubjectID
  // is taken from the form after processing.
  if (FSubjectID >= 0) LockSubject();
  VerwerkAanvraagFormulier();
  // Comes after the form, because VerwerkAanvraagFormulier is what gives FBedrijfID its final
  // value.
  ZavDatabase->ExecuteSQLStatement(
      Fmt(QStringLiteral("update bedrijf set rechtsvormnr=%d where bedrijfid=%d"), FRechtsvormNr, FBedrijfID));
  CheckRequirements();
  SaveLeges();
  VerwerkElementenMedewerker();
  VerwerkElementenInrichtingsgegevens(QStringLiteral("inrichtingsgegevens"));
  VerwerkElementenTerrasgegevens();
  VerwerkElementExploitatie();
  VerwerkElementDrankEnHoreca();
  VerwerkElementAanwezigheid();
  VerwerkElementSpeelautomatenhal();
  VerwerkElementVoorlopigeVergunning();
  VerwerkElementSeksbedrijf();
  VerwerkBijlages();
}

void TOstvFoRequest::StappenEvenement(const TXmlDocument& Request, const QString& SoapMsg, TDateTime Aanvraagdatum) {
  VerwerkAanvraagAlgemeen(Request, SoapMsg, false, Aanvraagdatum);
  VulAangevraagdeProdukttypesEv();
  GetBsnOfKvkEnVestigingsnummer();
  HaalPersonenOpUitGBA();
  RegistreerZaak();
  PrepFrmAanvraag();
  CheckProductenEvenementen();
  // As with horeca, a recorded reason stops the list here, after the case was registered and
  // before the form is processed.
  if (!FParkeerRedenen.empty()) return;
  if (FSubjectID >= 0) LockSubject();
  // GetSubjectID may have filled the address already, but Initialize has loaded the form since, so
  // a company's address is put in again. An event without such a company takes its form data from
  // the first data part; other permits for a private person get neither.
  if (IsAangevraagd(cpOverigeVergunningen) && !FKvk.isEmpty())
    VulFrmAanvraagAdres();
  else if (IsAangevraagd(cpEvenementen))
    VerwerkElementGegevensDeel1();
  VerwerkContactGegevens();
  VerwerkAanvraagFormulier();
  CheckRequirements();
  if (IsAangevraagd(cpEvenementen)) VerwerkElementEvenementtype();
  if (IsAangevraagd(cpOverigeVergunningen)) SetTypeOverigeVergunning();
  SaveLeges();
  VerwerkElementAanvrager();
  VerwerkElementGegevensDeel2();
  VerwerkElementGeluidEnMuziek();
  VerwerkElementVerkeerEnBereikbaarheid();
  VerwerkElementOverige();
  VerwerkElementDrankEnEtenswaren();
  VerwerkElementCollecte();
  VerwerkElementEvangelie();
  VerwerkBijlages();
}

void TOstvFoRequest::StappenWijzigingLeidinggevenden(const TXmlDocument& Request, const QString& SoapMsg,
                                                     TDateTime Aanvraagdatum) {
  VerwerkAanvraagAlgemeen(Request, SoapMsg, false, Aanvraagdatum);
  PrepFrmAanvraag();
  // Managers can only be changed for a company that was found by its address. The exception parks
  // the request through Verwerk, before a case is registered.
  if (FBedrijfID == -1 || FSubjectID == -1) throw Exception(Fmt(QStringLiteral("Kan bedrijf op %s niet vinden."), FAdres));
  // The stored company comes first as the source of the KvK number; the message is consulted only
  // when none is stored.
  modDataParent->GetKvKNummer(FBedrijfID, FKvk, FVestigingsnummer);
  // Remembered now, because GetBsnOfKvkEnVestigingsnummer may fill FKvk, after which the field no
  // longer tells where the number came from.
  const bool kvkUitBericht = FKvk.isEmpty();
  if (kvkUitBericht) GetBsnOfKvkEnVestigingsnummer();
  VulAangevraagdeProdukttypesWbDh();
  HaalPersonenOpUitGBA();
  RegistreerZaak();
  // No test for a missing subject is needed here: the exception above has ruled out -1.
  LockSubject();
  // Writes back the number only when it came from the message; a stored one is left alone.
  if (kvkUitBericht) SchrijfKvk();
  VerwerkElementRedenAanvraag();
  VerwerkElementProducttype();
  CheckRequirements();
  SaveLeges();
  VerwerkElementenMedewerker();
}

// --- the common start ------------------------------------------------------------------

void TOstvFoRequest::VerwerkAanvraagAlgemeen(const TXmlDocument& Request, const QString& SoapMsg, bool IsZsDmsAanvraag,
                                             TDateTime Aanvraagdatum) {
  // The parameter has no effect: the base class gets false whatever the caller passes.
  Q_UNUSED(IsZsDmsAanvraag);
  TExternAanvraagRequest::VerwerkAanvraagAlgemeen(Request, SoapMsg, false, Aanvraagdatum);
  // This step and the next read FRequest and not the Request argument, so they follow the base
  // class's step.
  VerzamelBijlages();
  VerwerkElementBetaalgegevens();
}

void TOstvFoRequest::RegistreerSoapMsg(const QString& SoapMsg) {
  LogDebug(QStringLiteral("RegistreerSoapMsg"));
  const QString folder = WithTrailingBackslash(TmodZavIniFile::InstellingByName(
      FIsService ? QStringLiteral("duvuvedevazud_temp") : QStringLiteral("log_directory"), FHuidigGebied));
  if (!folder.isEmpty()) QDir().mkpath(folder);
  // The key comes from outside: masked, it cannot lead out of the folder.
  const QString sleutel = FExterneZaaksleutel.isEmpty() ? QString() : MaskInvalidFileNameChars(FExterneZaaksleutel);
  // The key "Z12" gives "aanvraagZ12.xml". Without a key the name is "aanvraag.xml", so such
  // messages overwrite one another's file. Only the file name uses the masked key; eDocs gets the
  // key as received.
  const QString bestand = PathInFolder(folder, Fmt(QStringLiteral("aanvraag%s.xml"), sleutel));
  SaveStringToUtf8File(bestand, SoapMsg);
  FSoapExternDocID.clear();
  // AddDocument can fail by returning false or by raising. Both leave gelukt false and meet in the
  // one exception below; the reason of a raised error goes to the log.
  bool gelukt = false;
  try {
    gelukt = FeDocsClient->AddDocument(FSoapExternDocID, FExterneZaaksleutel, bestand, dtAanvraag,
                                       QStringLiteral("Aanvraag (Soapbericht) afkomstig uit FO"), rvVertrouwelijk);
  } catch (...) {
    GlobalLog->AddLog(ltError, QStringLiteral("AddDocument mislukt: ") + ExceptionMessage(std::current_exception()));
  }
  if (!gelukt) {
    // Clears whatever number the failed call may have left, so that it cannot pass for a
    // registered document.
    FSoapExternDocID.clear();
    throw Exception(Fmt(QStringLiteral("Registratie soapbericht in eDocs is niet gelukt. Opgeslagen als '%s'."), bestand));
  }
  int versie = 0;
  std::unique_ptr<TExternDocument> document = FeDocsClient->GetDocumentInfo(FSoapExternDocID, versie, true);
  // The file is deleted only after eDocs has taken the message and returned the document's
  // details. If either step fails, the file stays on disk and the message can still be found
  // there.
  TryDeleteFile(bestand);
  // The message becomes the first-hand attachment "Aanvraag"; the list takes over ownership of the
  // document.
  FBijlages.emplace_back(QStringLiteral("Aanvraag"), std::move(document));
}

void TOstvFoRequest::VerzamelBijlages() {
  LogDebug(QStringLiteral("VerzamelBijlages"));
  // Selects the parent of a docid, whatever that parent is called. A parent holding two of them is
  // selected once, and VerwerkBijlage then reads the first.
  for (const TXmlNode& element : FRequest.selectNodes(QStringLiteral("//*[local-name()=\"docid\"]/.."))) VerwerkBijlage(element);
}

void TOstvFoRequest::VerwerkBijlage(const TXmlNode& Element) {
  LogDebug(QStringLiteral("VerwerkBijlage"));
  const QString docID = XmlNodeText(Element.selectSingleNode(QStringLiteral("*[local-name()='docid']")));
  const QString functie = XmlNodeText(Element.selectSingleNode(QStringLiteral("*[local-name()='docfunctie']")));
  int versie = 0;
  // An exception from GetDocumentInfo is not caught here, so one attachment that raises parks the
  // whole request.
  FBijlages.emplace_back(functie, FeDocsClient->GetDocumentInfo(docID, versie, true));
}

void TOstvFoRequest::VerwerkElementBetaalgegevens() {
  LogDebug(QStringLiteral("VerwerkElementBetaalgegevens"));
  const TXmlNode betaal = Vereist(QStringLiteral("betaalgegevens"));
  FBedrag = StrToIntOrMinusOne(Onder(betaal, QStringLiteral("bedrag")));
  // An amount of 0 counts as paid, whatever the message says about payment. Otherwise the text has
  // to be exactly "true"; "True" or "1" leaves FBetaald false, which gives a horeca case the
  // longer planned end.
  FBetaald = FBedrag == 0 || Onder(betaal, QStringLiteral("betaald")) == QLatin1String("true");
}

void TOstvFoRequest::GetBsnOfKvkEnVestigingsnummer() {
  LogDebug(QStringLiteral("GetBsnOfKvkEnVestigingsnummer"));
  if (FIsEvenementAanvraag) {
    // An event's applicant may be a person or a company, so both numbers are looked for here. The
    // other branch reads the company's numbers from "zaak" and leaves FBsn alone.
    const TXmlNode aanvrager = Vereist(QStringLiteral("aanvrager"));
    FBsn = Onder(aanvrager, QStringLiteral("bsn"));
    const TXmlNode kvk = aanvrager.selectSingleNode(QStringLiteral(".//*[local-name()='kvk']"));
    // Without a kvk element the null node is passed on as it is, since nothing can be selected
    // below it. The number is cut to 12 characters and the branch number to 20, the lengths
    // SchrijfKvk uses.
    FKvk = XmlNodeText(kvk.isNull() ? kvk : kvk.selectSingleNode(QStringLiteral("*[local-name()='kvknummer']"))).left(12);
    FVestigingsnummer =
        XmlNodeText(kvk.isNull() ? kvk : kvk.selectSingleNode(QStringLiteral("*[local-name()='vestigingsnummer']"))).left(20);
  } else {
    Vereist(QStringLiteral("zaak"));
    FKvk = Tekst(QStringLiteral("zaak"), QStringLiteral("kvk")).left(12);
    FVestigingsnummer = Tekst(QStringLiteral("zaak"), QStringLiteral("vestigingsNummer")).left(20);
  }
  // Equal means both empty or both filled, and either is refused. With a KvK number and no BSN the
  // comparison is false == true, so the request goes on. Later steps rely on this and test just
  // one of the two to tell a company from a person.
  if (FKvk.isEmpty() == FBsn.isEmpty())
    throw EAssertionFailed(
        QStringLiteral("GetBsnOfKvkEnVestigingsnummer: KvK nummer of BSN moet geleverd worden, maar niet allebei."));
  LogDebug(Fmt(QStringLiteral("FBsn: %s; FKvk: %s; FVestigingsnummer: %s"), FBsn, FKvk, FVestigingsnummer));
}

void TOstvFoRequest::HaalPersonenOpUitGBA() {
  LogDebug(QStringLiteral("HaalPersonenOpUitGBA"));
  // Takes the numbers from the whole message, whatever role the person has. The contains test
  // makes sure that somebody named twice is fetched once.
  for (const TXmlNode& element : FRequest.selectNodes(QStringLiteral("//*[local-name()='bsn']"))) {
    const QString bsn = XmlNodeText(element);
    // An empty number names nobody: such a person is found by name.
    if (bsn.isEmpty() || FBetrokkenen.contains(bsn)) continue;
    QString persoon, fout;
    bool gelukt = false;
    try {
      // The temporary TKoppelingModus lives until the end of this statement, so it spans the whole
      // GetPersoon call. An exception leaves gelukt false and is handled like a refusal.
      gelukt = TKoppelingModus(*this).Koppeling().GetPersoon(bsn, FHuidigGebied, persoon, fout);
    } catch (...) {
      fout = ExceptionMessage(std::current_exception());
    }
    // One person who cannot be fetched ends the step list, and the request is parked.
    if (!gelukt)
      throw Exception(Fmt(QStringLiteral("Ophalen persoon met bsn %s uit GBA faalt. Originele foutmelding: %s"), bsn, fout));
    FBetrokkenen.insert(bsn, persoon);
  }
}

void TOstvFoRequest::RegistreerZaak() {
  LogDebug(QStringLiteral("RegistreerZaak"));
  const QString omschrijving = GetZaakOmschrijving();
  // A case can exist already, for instance on a retry. It is left as it is: description and
  // planned end are not renewed.
  if (FZakenmagazijnClient->ZaakBestaat(FExterneZaaksleutel)) {
    LogDebug(QStringLiteral("Zaak bestaat al, niet registreren."));
    return;
  }
  LogDebug(QStringLiteral("Zaak bestaat nog niet, registreren."));
  // The BIN is looked up by KvK number, so a request from a private person passes an empty BIN
  // next to the BSN.
  const QString bin = FKvk.isEmpty() ? QString() : modDataParent->GetBIN(FKvk, FVestigingsnummer);
  const TDateTime eind =
      Now() + PlanDagen(FIsEvenementAanvraag, FTypeAangevraagdEvenement, FIsWijzigingLeidinggevenden, FBetaald);
  FZakenmagazijnClient->CreeerZaak(FExterneZaaksleutel, bin, FBsn, omschrijving, eind);
}

QString TOstvFoRequest::GetZaakOmschrijving() {
  if (FIsWijzigingLeidinggevenden) return QStringLiteral("Aan- of afmelden beheerders");
  if (FIsEvenementAanvraag) return QStringLiteral("Aanvraag evenementenvergunning");
  QStringList delen;
  for (const auto& [produktType, info] : FAangevraagdeProduktTypes) delen << ProduktNaam(produktType);
  // The cut to 80 characters comes after joining, so with many products the last name shown can
  // break off halfway.
  return delen.join(QStringLiteral("; ")).left(80);
}

// --- the intake form -------------------------------------------------------------------

void TOstvFoRequest::PrepFrmAanvraag() {
  LogDebug(QStringLiteral("PrepFrmAanvraag"));
  // Has to come before the form is prepared: Initialize loads the subject whose number is set on
  // the form.
  GetSubjectID();
  bool nieuwePersoon = false;
  // For other permits an unknown applicant with a BSN gets a subject right away, so that the form
  // can load it. Without a BSN the result is false and FSubjectID stays -1.
  if (IsAangevraagd(cpOverigeVergunningen) && FSubjectID == -1) nieuwePersoon = MaakPersoonSubject();
  TfrmAanvraag& f = *FfrmAanvraag;
  f.SubjectId = FSubjectID;
  f.NavRequestFrontOffice = true;
  f.Initialize();
  f.NieuweSubPersoon = nieuwePersoon;
  f.chkKeepInfo->setChecked(false);
  f.OstvZaaksleutel = FExterneZaaksleutel;
  // Initialize loads the subject afresh: a district the street table gave
  // for the message's address stays when the subject has none of its own.
  if (FStadsdeelIndex > 0 && f.cbxStadsdeel->currentIndex() <= 0) {
    // Index 0 counts as no district, just like Qt's -1 for no selection.
    f.cbxStadsdeel->setCurrentIndex(FStadsdeelIndex);
    f.Wijk = FWijk;
  }
  f.SetAfspraakDatum(FAanvraagDatum);
  f.cbxGeslacht->setCurrentIndex(2);
  if (IsAangevraagd(cpEvenementen)) f.SetSubjectType(astEvenement);
  if (IsAangevraagd(cpOverigeVergunningen) && FBsn.isEmpty())
    f.txtHandelsNaam->setText(Tekst(QStringLiteral("aanvrager"), QStringLiteral("naam")));
}

void TOstvFoRequest::GetSubjectID() {
  LogDebug(QStringLiteral("GetSubjectID"));
  // Stays -1 for an event, for which no existing subject is looked up.
  FSubjectID = -1;
  if (!IsAangevraagd(cpEvenementen)) {
    // Fills the form first, because the search for a company below reads its street, number and
    // letter from the form's fields.
    VulFrmAanvraagAdres();
    if (IsAangevraagd(cpOverigeVergunningen) && !FBsn.isEmpty()) {
      // A private person is found by BSN, which also yields FSubpersoonID; in the other branch the
      // address yields both the company and its subject.
      FSubjectID = modDataParent->GetSubjectIDByBsn(FBsn, FSubpersoonID);
    } else {
      const TfrmAanvraag& f = *FfrmAanvraag;
      FBedrijfID = modDataParent->GetBedrijfOrSubpersoonByAdres(f.txtStraatNaam->text(), f.txtStraatNummer->text(),
                                                                f.txtStraatLetter->text(), QStringLiteral("BEDRIJF"),
                                                                FSubjectID, true);
    }
  }
  LogDebug(Fmt(QStringLiteral("GetSubjectID finds SubjectID: %d; BedrijfID: %d; SubPersoonID: %d"), FSubjectID,
               FBedrijfID, FSubpersoonID));
}

bool TOstvFoRequest::MaakPersoonSubject() {
  // Without a BSN there is no person to store. False also keeps NieuweSubPersoon off on the form.
  if (FBsn.isEmpty()) return false;
  FSubjectID = modDataParent->CreateSubject(FHuidigGebied);
  const TXmlNode aanvrager = Vereist(QStringLiteral("aanvrager"));
  FSubpersoonID = PersoonXmlToDb(FBsn, Onder(aanvrager, QStringLiteral("email")).left(80),
                                 Onder(aanvrager, QStringLiteral("telefoonNummer")).left(15), true, false, false);
  return true;
}

void TOstvFoRequest::VulFrmAanvraagAdres() {
  LogDebug(QStringLiteral("VulFrmAanvraagAdres"));
  // The element itself is required and raises when it is missing. Missing parts below it give
  // empty form fields.
  const TXmlNode adres = Vereist(FIsEvenementAanvraag ? QStringLiteral("aanvrager") : QStringLiteral("zaak"));
  TfrmAanvraag& f = *FfrmAanvraag;
  const QString straat = Onder(adres, QStringLiteral("straat"));
  const QString huisnummer = Onder(adres, QStringLiteral("huisnummer"));
  const QString toevoeging = Onder(adres, QStringLiteral("toevoeging"));
  f.txtStraatNaam->setText(straat);
  f.txtStraatNummer->setText(huisnummer);
  f.txtStraatLetter->setText(toevoeging);
  f.txtPlaats->setText(Onder(adres, QStringLiteral("plaats")));
  QString cijfers, letters, postcode;
  NormalizePostcodeString(Onder(adres, QStringLiteral("postcode")), cijfers, letters, postcode, false, false);
  f.txtBedrijfPostcodeCijfer->setText(cijfers);
  f.txtBedrijfPostcodeLetter->setText(letters);
  // Used for the log and for the message when no company is found. An empty addition leaves a
  // space at the end: "Dam", "1" and "" give "Dam 1 ".
  FAdres = QStringList{straat, huisnummer, toevoeging}.join(QLatin1Char(' '));
  LogDebug(Fmt(QStringLiteral("Adres: %s"), FAdres));
  try {
    TfrmStratenTabel tabel;
    tabel.FindStadsdeelByAdres(straat, StrToIntOrZero(huisnummer));
    // Index and district are kept in fields besides being put on the form, because PrepFrmAanvraag
    // has to restore them after Initialize.
    FStadsdeelIndex = modDataParent->GetItemIndexOfWijk(tabel.WijkCode());
    FWijk = tabel.Wijk();
    f.cbxStadsdeel->setCurrentIndex(FStadsdeelIndex);
    f.Wijk = FWijk;
  } catch (...) {
    // A district that cannot be found does not stop the request: the error is logged and the
    // address stays on the form.
    GlobalLog->AddLog(ltError, Fmt(QStringLiteral("Opzoeken stadsdeel in stratentabel mislukt. Originele foutmelding: %s"),
                                   ExceptionMessage(std::current_exception())));
  }
}

void TOstvFoRequest::VerwerkContactGegevens() {
  LogDebug(QStringLiteral("VerwerkContactGegevens"));
  const TXmlNode contact = Vereist(FIsEvenementAanvraag ? QStringLiteral("aanvrager") : QStringLiteral("onderneming"));
  // For a private person the name is no trade name. FHandelsnaam is left alone then.
  if (!FIsEvenementAanvraag || !FKvk.isEmpty()) FHandelsnaam = Onder(contact, QStringLiteral("naam"));
  TfrmAanvraag& f = *FfrmAanvraag;
  const QString contactpersoon = SqlEscape(Onder(contact, QStringLiteral("contactpersoon")), 80);
  f.Briefhoofd = contactpersoon;
  f.Briefaanhef = contactpersoon;
  f.txtTelefoon->setText(Onder(contact, QStringLiteral("telefoonNummer")));
  f.txtEmail->setText(Onder(contact, QStringLiteral("email")));
  f.txtPostPlaats->setText(Onder(contact, QStringLiteral("plaats")));
  QString cijfers, letters, postcode;
  NormalizePostcodeString(Onder(contact, QStringLiteral("postcode")), cijfers, letters, postcode, false, false);
  f.txtPostPostcodeCijfer->setText(cijfers);
  f.txtPostPostcodeLetter->setText(letters);
  f.txtPostStraatNaam->setText(Onder(contact, QStringLiteral("straat")));
  f.txtPostStraatNummer->setText(Onder(contact, QStringLiteral("huisnummer")));
  f.txtPostStraatLetter->setText(Onder(contact, QStringLiteral("toevoeging")));
  f.PrefAdres = 1;
}

void TOstvFoRequest::VerwerkAanvraagFormulier() {
  TfrmAanvraag& f = *FfrmAanvraag;
  const int id = f.VerwerkAanvraag();
  // What the form returns depends on the applicant: with a BSN it is taken as the person's number,
  // otherwise as the company's.
  if (!FBsn.isEmpty())
    FSubpersoonID = id;
  else
    FBedrijfID = id;
  // The form may have created the subject, so its number is taken back for the steps that follow.
  FSubjectID = f.SubjectId;
  // Without a company there is no row for the trade name and KvK number.
  if (FBedrijfID < 0) return;
  // An empty name does not overwrite the stored one.
  if (!FHandelsnaam.isEmpty())
    ZavDatabase->ExecuteSQLStatement(Fmt(QStringLiteral("update bedrijf set handelsnaam='%s' where bedrijfid=%d"),
                                         SqlEscape(FHandelsnaam, 80), FBedrijfID));
  SchrijfKvk();
}

void TOstvFoRequest::SchrijfKvk() {
  // Does not test FBedrijfID itself. Callers make sure it is known: the form step returns early on
  // a negative number, and the managers' list raises on -1.
  ZavDatabase->ExecuteSQLStatement(
      Fmt(QStringLiteral("update bedrijf set kvknummer='%s', vestigingsnummer='%s' where bedrijfid=%d"),
          SqlEscape(FKvk, 12), SqlEscape(FVestigingsnummer, 20), FBedrijfID));
}

void TOstvFoRequest::CheckRequirements() {
  LogDebug(QStringLiteral("CheckRequirements"));
  // Guards the steps after the form, which build on a known subject and at least one product type.
  // Either exception parks the request.
  if (FSubjectID == -1) throw Exception(QStringLiteral("SubjectID is nog niet bekend."));
  if (FAangevraagdeProduktTypes.empty()) throw Exception(QStringLiteral("Produkttypes zijn nog niet bekend."));
}

// --- product checks --------------------------------------------------------------------

bool TOstvFoRequest::CheckProduct(QCheckBox* Chk, bool Aangevraagd, TCurrentProduktType ProduktType, bool CheckLopend) {
  const QString naam = ProduktNaam(ProduktType);
  LogDebug(Fmt(QStringLiteral("Product %s: Chk.Enabled: %s; Chk.Checked: %s; Aangevraagd: %s; CheckLopend: %s"), naam,
               TF(Chk->isEnabled()), TF(Chk->isChecked()), TF(Aangevraagd), TF(CheckLopend)));
  bool lopend = false;
  if (CheckLopend) {
    lopend = modData->SubjectHeeftLopendProces(FSubjectID, ProduktType);
    // Recorded even when the product is not asked for, because CheckConflicten compares new
    // products with running ones of another type.
    if (lopend) FLopendeProduktTypes.append(ProduktType);
  }
  // Three outcomes: a requested product is ticked, and parks the request when one is already
  // running; one neither requested nor running is unticked; one that is running but not requested
  // keeps the tick the form gave it.
  if (Aangevraagd) {
    Chk->setChecked(true);
    if (lopend) VoegParkeerRedenToe(Fmt(QStringLiteral("Heeft al een lopende aanvraag '%s'."), naam), cPrkInhoudelijk);
  } else if (!lopend) {
    Chk->setChecked(false);
  }
  LogDebug(Fmt(QStringLiteral("Na CheckProduct: Chk.Enabled: %s; Chk.Checked: %s"), TF(Chk->isEnabled()),
               TF(Chk->isChecked())));
  // A disabled box counts as not chosen, even when it was ticked above.
  return Chk->isEnabled() && Chk->isChecked();
}

bool TOstvFoRequest::CheckHorecaProduct(QCheckBox* Chk, TCurrentProduktType ProduktType) {
  // Running processes are looked up only for a known subject.
  const bool uitkomst = CheckProduct(Chk, IsAangevraagd(ProduktType), ProduktType, FSubjectID >= 0);
  LogDebug(Fmt(QStringLiteral("Final status %s: chk.Enabled: %s; chk.Checked: %s"), Chk->objectName(),
               TF(Chk->isEnabled()), TF(Chk->isChecked())));
  return uitkomst;
}

void TOstvFoRequest::CheckProductenHoreca() {
  LogDebug(QStringLiteral("CheckProductenHoreca"));
  LogDebug(Fmt(QStringLiteral("FIsWijzigingLeidinggevenden: %s"), TF(FIsWijzigingLeidinggevenden)));
  TfrmAanvraag& f = *FfrmAanvraag;
  // The results are stored first because each call also sets its box and can record a reason.
  // Placed directly in the && expression below, calls after the first false would be skipped.
  const bool exploitatie = CheckHorecaProduct(f.chkExploitatie, cpExploitatie);
  const bool coffeeshop = CheckHorecaProduct(f.chkCoffeeshop, cpExploitatieCoffeeshop);
  const bool seks = CheckHorecaProduct(f.chkSeksInrichting, cpSeksInrichting);
  const bool aanwezigheid = CheckHorecaProduct(f.chkAanwezigheid, cpAanwezigheid);
  const bool dh = CheckHorecaProduct(f.chkDH, cpDrankHoreca);
  const bool speelhal = CheckHorecaProduct(f.chkSpeelautomatenhal, cpSpeelautomaten);
  const bool voorlopig = CheckHorecaProduct(f.chkVoorlopigeVergunning, cpVoorlopigeVergunning);
  f.AlleenAanwezigheid = aanwezigheid && !exploitatie && !coffeeshop && !seks && !dh && !speelhal && !voorlopig;
  // Has to be last: it needs the complete list of running products that the calls above collect.
  CheckConflicten();
}

void TOstvFoRequest::CheckConflicten() {
  // Pairs of product type numbers that may not be combined. One order per pair is enough, since
  // the loop below tests both: {3, 32} covers a new 3 against a running 32 and a new 32 against a
  // running 3. The same type twice is not listed, because CheckProduct reports that case.
  static const int paren[][2] = {{3, 32},  {3, 24},  {3, 26},  {1, 32},  {1, 24},  {1, 26},  {5, 32},  {5, 24},
                                 {5, 26},  {23, 32}, {23, 24}, {23, 26}, {26, 32}, {26, 24}, {32, 24}};
  auto conflict = [this](int Nieuw, int Lopend) {
    if (IsAangevraagd(TCurrentProduktType(Nieuw)) && FLopendeProduktTypes.contains(TCurrentProduktType(Lopend)))
      VoegParkeerRedenToe(Fmt(QStringLiteral("Nieuwe aanvraag voor '%s' in conflict met lopende aanvraag voor '%s'."),
                              ProduktNaam(Nieuw), ProduktNaam(Lopend)),
                          cPrkInhoudelijk);
  };
  for (const auto& paar : paren) {
    conflict(paar[0], paar[1]);
    conflict(paar[1], paar[0]);
  }
}

void TOstvFoRequest::CheckProductenEvenementen() {
  LogDebug(QStringLiteral("CheckProductenEvenementen"));
  TfrmAanvraag& f = *FfrmAanvraag;
  // Only the last of these three calls looks for a running process, so a running event or tap
  // exemption does not park a new request.
  CheckProduct(f.chkEvenementen, IsAangevraagd(cpEvenementen), cpEvenementen, false);
  CheckProduct(f.chkArtikel35, IsAangevraagd(cpTapOntheffing), cpTapOntheffing, false);
  CheckProduct(f.chkOverigeVergunningen, IsAangevraagd(cpOverigeVergunningen), cpOverigeVergunningen, true);
}

// --- reason and managers' products -----------------------------------------------------

void TOstvFoRequest::VerwerkElementRedenAanvraag() {
  LogDebug(QStringLiteral("VerwerkElementRedenAanvraag"));
  TfrmAanvraag& f = *FfrmAanvraag;
  // A change of managers does not take its reason from the message; FRedenAanvraag keeps the value
  // it has.
  if (!FIsWijzigingLeidinggevenden) FRedenAanvraag = GetRedenAanvraagQv(Tekst(QStringLiteral("redenaanvraag")));
  const int index = f.cbxRedenAanvraag->findText(FRedenAanvraag, Qt::MatchFixedString | Qt::MatchCaseSensitive);
  // findText gives -1 when the text is not in the list. That and index 0 leave the selection
  // unchanged.
  if (!FRedenAanvraag.isEmpty() && index > 0) {
    f.cbxRedenAanvraag->setCurrentIndex(index);
    LogDebug(Fmt(QStringLiteral("FfrmAanvraag.cbxRedenAanvraag.Items.IndexOf(FRedenAanvraag): %d"), index));
  }
  // The drink and catering part has a reason of its own, read from below its own element and
  // independent of the general one.
  f.RedenAanvraagDH = GetRedenAanvraagQv(
      GetNodeTextQry(FRequest, QStringLiteral("//*[local-name()='drankenhoreca']/*[local-name()='redenaanvraag']")));
}

QString TOstvFoRequest::GetRedenAanvraagQv(const QString& Code) {
  LogDebug(QStringLiteral("GetRedenAanvraagQv"));
  QString reden;
  // The texts have to equal the entries of the form's list to the letter, including "namelijk",
  // since the search there is exact. An unknown or empty code gives an empty text and no error.
  if (Code == QLatin1String("NIEUWE_VESTIGING"))
    reden = QStringLiteral("nieuwe vestiging");
  else if (Code == QLatin1String("VERNIEUWING"))
    reden = QStringLiteral("vernieuwing");
  else if (Code == QLatin1String("OVERNAME_ZONDER_WIJZIGING"))
    reden = QStringLiteral("overname zonder wijziging");
  else if (Code == QLatin1String("OVERNAME_MET_WIJZIGING"))
    reden = QStringLiteral("overname met wijziging, namelijk");
  else if (Code == QLatin1String("UITBREIDING") || Code == QLatin1String("WIJZIGING_BESTAANDE_INRICHTING"))
    reden = QStringLiteral("uitbreiding of wijziging bestaande inrichting");
  LogDebug(Fmt(QStringLiteral("GetRedenAanvraagQv: %s"), reden));
  return reden;
}

void TOstvFoRequest::VerwerkElementProducttype() {
  LogDebug(QStringLiteral("VerwerkElementProducttype"));
  QList<TCurrentProduktType> typen;
  // The types are copied out first, so the map is not being walked while startProces runs.
  for (const auto& [produktType, info] : FAangevraagdeProduktTypes) typen.append(produktType);
  for (const TCurrentProduktType produktType : typen) startProces(produktType);
}

void TOstvFoRequest::startProces(TCurrentProduktType ProduktType) {
  const QString naam = ProduktNaam(ProduktType);
  LogDebug(Fmt(QStringLiteral("startProces(Produkttype: %d) - %s"), int(ProduktType), naam));
  const bool vergunning = modDataParent->SubjectHeeftVergunning(FSubjectID, ProduktType);
  const bool lopend = modData->SubjectHeeftLopendProces(FSubjectID, ProduktType);
  // A process starts only for an existing permit without a running process. A running one is
  // reported first, whether or not there is a permit. Both refusals record a reason without
  // raising, so the remaining types are still handled.
  if (vergunning && !lopend)
    FfrmAanvraag->InsertProces(ProduktType, modData->GetF2Code(ProduktType, true, true), false,
                               QStringLiteral("aanvraag_via_fo"), true);
  else if (lopend)
    VoegParkeerRedenToe(Fmt(QStringLiteral("Heeft al een lopende aanvraag '%s'."), naam), cPrkInhoudelijk);
  else
    VoegParkeerRedenToe(Fmt(QStringLiteral("Heeft geen bestaande vergunning '%s'."), naam), cPrkInhoudelijk);
}

// --- message helpers -------------------------------------------------------------------

QString TOstvFoRequest::Tekst(const QString& Name) const {
  QString text;
  GetNodeText(FRequest, Name, text);
  return text;
}

QString TOstvFoRequest::Tekst(const QString& Parent, const QString& Name) const {
  QString text;
  GetNodeText(FRequest, Parent, Name, text);
  return text;
}

bool TOstvFoRequest::Aanwezig(const QString& Name) const { return !Element(Name).isNull(); }

TXmlNode TOstvFoRequest::Element(const QString& Name) const {
  // Finds the first element of that name at any depth, whatever its namespace. The name is put
  // between single quotes in the query, so it must not contain one.
  return FRequest.selectSingleNode(QStringLiteral("//*[local-name()='%1']").arg(Name));
}

TXmlNode TOstvFoRequest::Vereist(const QString& Name) const {
  TXmlNode node = Element(Name);
  // Raising here ends the step list, and Verwerk turns the message into a reason for parking.
  if (node.isNull()) throw Exception(ostvfo::OntbrekendElement(Name));
  return node;
}

QString TOstvFoRequest::Onder(const TXmlNode& Parent, const QString& Name) {
  if (Parent.isNull()) return QString();
  // Searches at any depth below Parent and takes the first hit, so a deeper element of the same
  // name can be the one that is read.
  return XmlNodeText(Parent.selectSingleNode(QStringLiteral(".//*[local-name()='%1']").arg(Name)));
}
