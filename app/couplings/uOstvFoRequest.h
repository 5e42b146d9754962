#pragma once
// The intake of one request message from the municipality's front office:
// a hospitality request ("horecaAanvraagRequest"), an event request
// ("evenementAanvraagRequest") or the (de)registration of an
// establishment's managers ("horecaAanAfmeldenBeheerdersRequest"). It finds
// or creates the subject, fetches the persons named from the person
// register, registers the case in the case registry and the raw message in
// the document store, checks the requested products against running
// applications, locks the subject, lets its own hidden intake form create
// or update the subject and start the processes, and writes the message's
// details into the dossier. Any problem parks the message
// (TExternAanvraagRequest).
//
// The failed-requests screen creates one object per message, may call
// SetIsService(false) and SetFoBerichtID, calls one entry operation and
// frees the object. Log texts name the class "THorecaRequest".
#include <QList>
#include <QString>
#include <functional>
#include <memory>

#include "uExternAanvraagRequest.h"

class QCheckBox;
class TeDocsClient;
class TfrmAanvraag;
class TXmlNodeList;
class TZakenmagazijnClient;

class TOstvFoRequest : public TExternAanvraagRequest {
 public:
  TOstvFoRequest();
  ~TOstvFoRequest() override;

  // Each returns true when the request was accepted, false when it was
  // parked. A park that cannot be written raises (nothing of it stays; the
  // subject is released first).
  bool VerwerkHorecaAanvraag(const TXmlDocument& Request, const QString& SoapMsg, TDateTime Aanvraagdatum);
  bool VerwerkEvenementAanvraag(const TXmlDocument& Request, const QString& SoapMsg, TDateTime Aanvraagdatum);
  bool VerwerkWijzigingLeidinggevenden(const TXmlDocument& Request, const QString& SoapMsg, TDateTime Aanvraagdatum);
  // A message stored earlier in the document store under EDocsID: not
  // written to a file nor stored again.
  bool VerwerkHorecaAanvraagRetry(const TXmlDocument& Request, TDateTime Aanvraagdatum, const QString& EDocsID);
  bool VerwerkEvenementAanvraagRetry(const TXmlDocument& Request, TDateTime Aanvraagdatum, const QString& EDocsID);
  bool VerwerkWijzigingLeidinggevendenRetry(const TXmlDocument& Request, TDateTime Aanvraagdatum,
                                            const QString& EDocsID);

  // The request's own intake form (never shown).
  TfrmAanvraag& FrmAanvraag() const { return *FfrmAanvraag; }

 protected:
  void RegistreerSoapMsg(const QString& SoapMsg) override;
  void VerwerkAanvraagAlgemeen(const TXmlDocument& Request, const QString& SoapMsg, bool IsZsDmsAanvraag,
                               TDateTime Aanvraagdatum) override;

 private:
  // The tests drive single steps.
  friend class TOstvFoRequestTest;

  // --- the frame and the steps the kinds share (uOstvFoRequest.cpp) -------------
  bool Verwerk(const QString& Naam, bool& KindFlag, const std::function<void()>& Stappen);
  void StappenHoreca(const TXmlDocument& Request, const QString& SoapMsg, TDateTime Aanvraagdatum);
  void StappenEvenement(const TXmlDocument& Request, const QString& SoapMsg, TDateTime Aanvraagdatum);
  void StappenWijzigingLeidinggevenden(const TXmlDocument& Request, const QString& SoapMsg, TDateTime Aanvraagdatum);

  void VerzamelBijlages();
  void VerwerkBijlage(const TXmlNode& Element);
  void VerwerkElementBetaalgegevens();
  void GetBsnOfKvkEnVestigingsnummer();
  void HaalPersonenOpUitGBA();
  void RegistreerZaak();
  QString GetZaakOmschrijving();
  void PrepFrmAanvraag();
  void GetSubjectID();
  bool MaakPersoonSubject();
  void VulFrmAanvraagAdres();
  void VerwerkContactGegevens();
  void VerwerkAanvraagFormulier();
  void CheckRequirements();
  // Returns whether the box ends enabled and checked.
  bool CheckProduct(QCheckBox* Chk, bool Aangevraagd, TCurrentProduktType ProduktType, bool CheckLopend);
  bool CheckHorecaProduct(QCheckBox* Chk, TCurrentProduktType ProduktType);
  void CheckProductenHoreca();
  void CheckConflicten();
  void CheckProductenEvenementen();
  void VerwerkElementRedenAanvraag();
  static QString GetRedenAanvraagQv(const QString& Code);
  void VerwerkElementProducttype();
  void startProces(TCurrentProduktType ProduktType);
  // Escaped "update bedrijf set kvknummer=..., vestigingsnummer=...".
  void SchrijfKvk();

  // Helpers for every reader: the message's elements by local name.
  // The text of the first element Name anywhere in the message.
  QString Tekst(const QString& Name) const;
  // The text of the first element Name directly under the first Parent.
  QString Tekst(const QString& Parent, const QString& Name) const;
  // Whether the message has such an element (even an empty one).
  bool Aanwezig(const QString& Name) const;
  // The first element Name anywhere in the message; null when none.
  TXmlNode Element(const QString& Name) const;
  // The same for an element the message must have; raises "Element '%s'
  // ontbreekt in het bericht." without it.
  TXmlNode Vereist(const QString& Name) const;
  // The text of the first element Name anywhere below Parent; empty when
  // none (or Parent is null).
  static QString Onder(const TXmlNode& Parent, const QString& Name);

  // --- the element readers ---------------------------------------------------------
  // Bodies: hospitality and managers in uOstvFoRequestHoreca.cpp, events in
  // uOstvFoRequestEvenement.cpp, fees and persons in uOstvFoRequestLeges.cpp; the code
  // tables they read are in uOstvFoRequestCodes.h.

  // Hospitality and managers.
  void VulAangevraagdeProdukttypesDh();
  void VulAangevraagdeProdukttypesWbDh();
  void VerwerkBedrijfstype();
  void VerwerkElementZaak();
  void VerwerkElementenInrichtingsgegevens(const QString& ElementNaam);
  void VerwerkElementInrichtingsgegevens(const TXmlNode& Element, int Nummer, const QString& ElementNaam);
  void VerwerkElementenTerrasgegevens();
  void VerwerkElementTerrasgegevens(const TXmlNode& Element, int Nummer);
  void VerwerkElementExploitatie();
  void SetSubjectSoort(const QString& Soort);
  void SetOpeningstijden(const QString& Code);
  void VerwerkElementDrankEnHoreca();
  void VerwerkElementAanwezigheid();
  int VerwerkElementLeverancier(const TXmlNode& Element);
  void VerwerkElementSpeelautomatenhal();
  void VerwerkElementVoorlopigeVergunning();
  void VerwerkElementSeksbedrijf();
  void VerwerkElementSeksbedrijfTelefoonnummer(const TXmlNode& Element);
  int GetRechtsvormNr(const QString& Code);

  // Events.
  void VulAangevraagdeProdukttypesEv();
  void VerwerkElementGegevensDeel1();
  void VerwerkElementGegevensDeel2();
  void VerwerkElementOmschrijving(const TXmlNode& Element);
  void VerwerkElementActiviteitenProfiel(const TXmlNode& Element);
  void VerwerkElementAantalBezoekers(const TXmlNode& Element);
  void SetLeeftijdscategorie(const QString& Code);
  void VerwerkElementLocaties(const TXmlNode& Element);
  void VerwerkElementLocatie(const TXmlNode& Element, int Iteration, QString& Output);
  QString GetLocatieIteration(int Iteration, const QString& Stadsdeel, const QString& Straat, bool Binnen);
  void VerwerkElementEvenementData(const TXmlNode& Element);
  void VerwerkElementBouwdata(const TXmlNode& Element);
  void VerwerkElementEvenementtype();
  void SetTypeOverigeVergunning();
  void VerwerkElementAanvrager();
  void VerwerkElementGeluidEnMuziek();
  void VerwerkElementVerkeerEnBereikbaarheid();
  void VerwerkElementOverige();
  void VerwerkElementDrankEnEtenswaren();
  void VerwerkElementCollecte();
  void VerwerkElementEvangelie();
  // The one location and the days of a collection or evangelisation.
  void EenLocatieEnDagen(const TXmlNode& Element);
  int GetStadsdeelcode(const QString& StadsdeelFO);

  // Fees and persons.
  void SaveLeges();
  void VerwerkKostRegel(const TXmlNode& KostRegel);
  void InsertLeges(int ProduktType, int Waarde);
  void VerwerkElementenMedewerker();
  // The person id; -1 for a person removed or not found to remove.
  int VerwerkElementMedewerker(const TXmlNode& Element, QList<int>& PersoonIDs, bool MetRollen);

  // --- fields --------------------------------------------------------------------------
  // Street, house number and addition from the message, joined by blanks.
  QString FAdres;
  // The payment's amount; -1 when absent.
  int FBedrag = -1;
  bool FBetaald = false;
  std::unique_ptr<TeDocsClient> FeDocsClient;
  std::unique_ptr<TfrmAanvraag> FfrmAanvraag;
  bool FIsEvenementAanvraag = false;
  bool FIsHorecaAanvraag = false;
  bool FIsWijzigingLeidinggevenden = false;
  QString FTypeAangevraagdEvenement;
  std::unique_ptr<TZakenmagazijnClient> FZakenmagazijnClient;
  // What the street table gave for the message's address.
  int FStadsdeelIndex = -1;
  QString FWijk;
};
