#pragma once
// The intake of one case-creation notice of the external case system
// (a StUF-ZKN 0310 "zakLk01"): it finds or creates the subject (a company,
// or a person subject for product types 20 and 22), starts a case and a
// process for every requested case type, writes the company, its persons
// and roles, premises, terraces, opening hours, gaming machines and event,
// and stores the message as a document. A minimal notice only moves its
// key onto the existing case it belongs to. Whatever prevents processing
// parks the message with its reasons (TExternAanvraagRequest).
//
// Reading is in uZsDmsRequest.cpp, the writing steps in
// uZsDmsRequestSchrijven.cpp.
#include <QList>
#include <QString>
#include <memory>
#include <utility>
#include <vector>

#include "uExternAanvraagRequest.h"

class TZsDmsClient;

// A StUF date (yyyymmdd); 0 for an empty text. Raises "Tijdstip is geen
// nummer." for a non-digit and "Tijdstip in ongeldig formaat." for another
// length.
TDateTime StufDatum(const QString& Tekst);
// The extraElement whose attribute naam is Naam under the extraElementen
// node; null when there is none.
TXmlNode ZsDmsExtraElement(const TXmlNode& ExtraElementen, const QString& Naam);

enum TInrichtingsElementType { ieNone, ieLokaliteit, ieTerras };

// A premises or terrace element of the message.
class TInrichtingsElement {
 public:
  TInrichtingsElement(const QString& Naam, TInrichtingsElementType IeType, int Oppervlakte, bool Art46);
  // "terras" and "lokaliteit" (any case); anything else ieNone.
  static TInrichtingsElementType InrichtingsElementType(const QString& AType);
  // A terrace row (numbered by Terrasnummer) or a premises row (by
  // Lokaliteitnummer) of the company; the used number goes up by one.
  void InsertIntoDb(int BedrijfID, int& Lokaliteitnummer, int& Terrasnummer) const;

  TInrichtingsElementType FIeType;
  int FOppervlakte;
  bool FArt46;
  QString FNaam;
};

// The opening hours of one weekday (1 Sunday ... 7 Saturday).
class TOpeningstijden {
 public:
  TOpeningstijden(int Dagnr, TDateTime Van1, TDateTime Van2, TDateTime Tot1, TDateTime Tot2);
  void InsertIntoDb(int BedrijfID) const;

  TDateTime FVan1;
  TDateTime FTot2;
  TDateTime FTot1;
  int FDagnr;
  TDateTime FVan2;
};

class TZsDmsRequest : public TExternAanvraagRequest {
 public:
  // Reads the area's ZS-DMS settings; raises for an unknown supplier.
  explicit TZsDmsRequest(int GebiedID);
  ~TZsDmsRequest() override;

  // True when the message was accepted, false when it was parked. A park
  // that cannot be written raises.
  bool VerwerkAanvraag(const TXmlDocument& Request, const QString& SoapMsg, TDateTime Aanvraagdatum);
  // A message the document system holds already: not registered again.
  bool VerwerkAanvraagRetry(const TXmlDocument& Request, TDateTime Aanvraagdatum, const QString& SoapExternDocID);

 protected:
  void RegistreerSoapMsg(const QString& SoapMsg) override;

 private:
  friend class TZsDmsRequestTest;

  // --- reading -----------------------------------------------------------------------
  void VerwerkObject();
  void VerwerkAangevraagdeZaaktypes();
  void VerwerkObjectExtraElementen();
  void VerwerkHeeftBetrekkingOp();
  void VerwerkHeeftAlsInitiator();
  void VerwerkHeeftAlsOverigBetrokkene();
  void TryFindSubject(bool& IsSubPersoon);
  void CreateSubject(bool IsSubPersoon);

  void VerwerkZaaktype(const QString& ExternZaaktype, const QString& TypeInrichting, bool HasTypeInrichting,
                       int& ProduktTypeNr, bool Register);
  static bool isWijziging(const QString& EdgeCode, bool& BetreftLeidinggevenden);
  void VerwerkBedrijfsadres(const TXmlNode& Adres);
  void VerwerkExtraElementenHBO(const TXmlNode& ExtraElementen);
  void VerwerkInrichtingselement(const TXmlNode& Element, const TXmlNode& ExtraElementen);
  QString VerwerkRelatie(const TXmlNode& Relatie, int Kind);
  QString VerwerkRelatieGegevens(const TXmlNode& Relatie, const QString& Soort, int Kind, int& Rol);
  void AddRol(const QString& Id, int Rol);
  void VerwerkOpeningstijden(const TXmlNode& ExtraElementen);
  bool IsAangevraagd20Of22() const;

  // --- writing (uZsDmsRequestSchrijven.cpp) -----------------------------------------
  void StartProces(bool IsSubPersoon);
  void UpdateSubject(bool IsSubPersoon);
  void InsertBetrokkenen();
  void InsertAwExploitant(const QString& Id);
  void InsertInrichtsElementen();
  void InsertOpeningstijden();
  void InsertEvenement();
  void MaakPeriodeGraphs(const QString& Format, const QString& Bouw, int& Iteration, int& Nummer, TDateTime& First,
                         TDateTime& Last, QString& Graphs);
  void UpdateProces();

  // Role numbers per person identification, in message order.
  std::vector<std::pair<QString, QList<int>>> FRollen;
  std::vector<std::unique_ptr<TInrichtingsElement>> FInrichtingselementen;
  std::vector<std::unique_ptr<TOpeningstijden>> FOpeningstijden;
  QString FAanvragerEmail;
  QString FRedenAanvraagEx;
  TDateTime FRegistratiedatum = 0;
  QString FStraat;
  QString FSubjectNaam;
  int FSubjecttypenr = 0;
  QString FSubjectSoort;
  int FSubjectSoortnr = 0;
  QString FStatutaireNaam;
  QString FStraatnaam;
  int FHuisnummer = -1;
  QString FHuisnummerToevoeging;
  QString FPostcodeCijfer;
  QString FPostcodeLetter;
  QString FPlaatsnaam;
  QString FTelefoonnummer;
  QString FEmailAdres;
  QString FBriefhoofd;
  QString FBriefaanhef;
  bool FIsNewSubject = false;
  std::unique_ptr<TZsDmsClient> FZsDmsClient;
  QString FAanvragerIdentificatie;
  bool FHeeftExterneZsDms = false;
  bool FIsMaximaalGevuldBericht = false;
  TCurrentProduktType FHuidigZaaktype = TCurrentProduktType(0);
  QString FHoortBij;
  bool FMayCreateOrModify = false;
  // The object's extra elements of an event request (a node of FRequest).
  TXmlNode FExtraElementenEvenementen;
  int FZaakIDEvenement = -1;
  bool FBedrijfsadresBekend = false;
};
