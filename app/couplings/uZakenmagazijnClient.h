#pragma once
// The client of the municipality's case registry ("zakenmagazijn") and its
// case-number service: registers the program's cases there, reports their
// planned end date, status and end, checks that a case is known and asks
// new case numbers. Both services speak SOAP 1.1 with an addressing Action
// header; every message is text in lines ended by CR LF, every outside text
// XML-escaped. A registry case number is three characters (the case type
// code), a dot and a remainder; the program keeps it in
// ZAAK.EXTERNEZAAKSLEUTEL.
//
// Failures raise: an HTTP error with its content (the fault); a service
// that cannot be reached as ESoapTransportError "Zakenmagazijn (gebied %d,
// <address>): <reason>"; an empty base address as EAssertionFailed
// "Zakenmagazijn (gebied %d): ServerAddress not set."; a failed operation
// with the texts below.
#include <QString>

#include "uCompat.h"

// The fixed values of the municipality's installation, shared with the
// loopback registry of the tests.
extern const QString ZakenmagazijnServiceName;
extern const QString ZakenmagazijnAddressingNamespace;
extern const QString ZakenmagazijnNamespace;
extern const QString ZaaknummerNamespace;
// The municipality's test server: this exact base address selects the
// test paths.
extern const QString ZakenmagazijnTestAdres;
extern const QString ZakenmagazijnOehNaam;

class TZakenmagazijnClient {
 public:
  // Contacts nothing; every operation reads the area's base address
  // ("zakenmagazijn_server_adres_base") when it runs.
  explicit TZakenmagazijnClient(int GebiedID);

  int HuidigGebied() const { return FHuidigGebied; }

  // Registers a new case (request, case and status "ON"); the subject is
  // the company's BIN when given, else the person's BSN; EinddatumGepland 0
  // is left out. True on success; raises "Zaakidentificatie (%s) heeft
  // onverwacht formaat." for a number without a case type code, the
  // registry's error, or "Registratie zaak %s in zakenmagazijn is niet
  // gelukt.".
  bool CreeerZaak(const QString& OstvZaaknummer, const QString& BIN, const QString& BSN,
                  const QString& ZaaktypeOmschrijving, TDateTime EinddatumGepland);
  // The first three characters of a number "XXX.…"; False and empty
  // otherwise.
  static bool GetZaaktypeCode(const QString& Zaaknummer, QString& ZaaktypeCode);
  // A new number for the case type, year and month; empty when the answer
  // holds none.
  QString NieuwZaaknummer(const QString& Zaaktype, int Jaartal, int Maand);
  // For the case's registry number (its main case's for a sub-case).
  bool UpdateZaak(int ZaakID, const QString& Statuscode, TDateTime EinddatumGepland);
  // When the registry knows the case: its planned end date (its end date
  // for "AF") and status ("ACC", "ON", "AF"; any other only the date). True
  // when the case is unknown there (nothing sent) or the update succeeded;
  // otherwise raises.
  bool UpdateZaak(const QString& OstvZaaksleutel, const QString& Statuscode, TDateTime EinddatumGepland);
  // The update with status "AF" and the end date.
  bool SluitZaak(int ZaakID, TDateTime Einddatum);
  // True when the registry knows the case; raises "ZakenMagazijn
  // retourneert onverwachte foutmelding in ZaakBestaat(%s): %s" for another
  // fault.
  bool ZaakBestaat(const QString& Zaaknummer);

  // The service addresses for the area's base address; empty without one.
  QString GetZakenmagazijnUrl();
  QString GetZaaknummerUrl();

 private:
  QString Send(const QString& Address, const QString& Operation, const QString& Message) const;
  QString Datum(TDateTime Value) const;
  QString GetCreeerZaakRequest(const QString& Zaaknummer, const QString& ZaaktypeCode, const QString& BIN,
                               const QString& BSN, const QString& ZaaktypeOmschrijving, TDateTime EinddatumGepland) const;
  QString GetUpdateZaakRequest(const QString& Zaaknummer, const QString& Statuscode, TDateTime Datum) const;
  // True for "operatie succesvol"; raises the registry's error; False for
  // an empty status without error.
  static bool CheckOperatieStatus(const QString& Response);

  int FHuidigGebied;
  QString FDateTimeFormat;
  QString FServerAdres;
};

// The instance for area 1 that lives as long as the registered couplings;
// null before.
extern TZakenmagazijnClient* ZakenmagazijnClient;
