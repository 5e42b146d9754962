#pragma once
// The client of a case and document system that speaks StUF-ZKN 0310 (a
// ZS-DMS) for one area: creates cases there, reports their status,
// suspension, result and end dates, checks that a case exists, asks new
// case and document identifications, and uploads, lists and reads the
// documents of a case. Made per use; it keeps only the area's settings,
// read when it is made.
//
// A case is coupled when its own ZAAK.ZAAKTYPE is not empty; its external
// key is ZAAK.EXTERNEZAAKSLEUTEL of its main case, or of itself when it has
// none. Every request is one SOAP 1.1 message of one line through
// TQvSoapClient::SimplySendRequest. Failures:
// - the transport's: a connection failure as ESoapTransportError "ZS-DMS
//   (gebied <n>, <address>): <reason>", an empty address as EAssertionFailed
//   "ZS-DMS (gebied <n>): ServerAddress not set.", an HTTP error as an
//   Exception with the answer (the StUF fault);
// - an answer that fails its check as EAssertionFailed with the text below.
// Nothing is committed except the MD5 that GetDocument stores with DoCommit.
#include <QString>
#include <QStringList>

#include "uCompat.h"
#include "uExternDocument.h"
#include "uZsDmsLib.h"

// The service name in the transport's errors.
extern const QString ZsDmsServiceName;

class TZsDmsClient {
 public:
  // Reads the area's settings. Raises "Onbekende leverancier ZsDms: '%s'."
  // for an unknown supplier.
  explicit TZsDmsClient(int GebiedID);
  TZsDmsClient(const TZsDmsClient&) = delete;
  TZsDmsClient& operator=(const TZsDmsClient&) = delete;

  int HuidigGebied() const { return FHuidigGebied; }
  TLeverancierZsDms Leverancier() const { return FLeverancier; }

  // --- cases ---------------------------------------------------------------------
  // For a coupled case: a new identification (Di02), then creeerZaak_Lk01;
  // ExternZaaknummer is the identification. Not coupled: nothing is sent and
  // ExternZaaknummer is empty. Raises EAssertionFailed "TZsDmsClient.
  // GetCreeerZaakRequest heeft een aanvrager onder de betrokkenen nodig."
  // for a company subject without applicant.
  void CreeerZaak(int ZaakID, QString& ExternZaaknummer);
  // Sends updateZaak_Lk01 with the fragment of case elements when the case
  // is coupled and has an external key; otherwise nothing.
  void UpdateZaak(int ZaakID, const QString& UpdateXML);
  // The same with the fragment of the decision's result (Resultaat empty:
  // none) and the dates (0: none). An untranslatable decision raises
  // before anything is sent.
  void UpdateZaak(int ZaakID, const QString& Resultaat, TDateTime EindTermijn, TDateTime Einddatum);
  // 1 suspends (reason "Onbekend" when empty), 0 resumes with the end term;
  // then the status "OP" or "ACC". Another status raises EAssertionFailed
  // "Onbekende status opschorting meegegeven: %d." before anything is sent.
  void ZaakOpschorten(int ZaakID, int NieuweOpschortstatus, const QString& RedenOpschorting, TDateTime EindTermijn);
  // Sends actualiseerZaakstatus_Lk01 for "ACC", "AF", "ON" or "OP" when the
  // case is coupled and has an external key (MedewerkerID is not sent).
  // Raises "Onbekende zaakstatus: %s" for another code.
  void ActualiseerZaakstatus(int ZaakID, const QString& Statuscode, const QString& MedewerkerID);
  // False without a request when the case has no external key; else true
  // when the ZS-DMS names exactly this case (a failed check raises).
  bool GeefZaakdetails(int ZaakID);
  // New identifications; raise "No ID found in response: %s".
  QString GenereerZaakID();
  QString GenereerDocumentID();

  // --- documents -----------------------------------------------------------------
  // Uploads the file as a new document of the ZS-DMS case ExternZaaknummer;
  // ExternID gets its new identification. True when acknowledged. A
  // missing file raises before the upload.
  bool AddDocument(QString& ExternID, const QString& ExternZaaknummer, const QString& FullFileName,
                   const QString& Beschrijving, const QString& Auteur, const QString& Titel,
                   const QString& DocumentType, TDateTime Creatiedatum);
  // The same with the document type "Overige" (the kind is not sent).
  bool AddDocument(QString& ExternID, const QString& ExternZaaknummer, const QString& FullFileName,
                   const QString& Beschrijving, const QString& Auteur, const QString& Titel,
                   TDocumentType DocumentType, TDateTime Creatiedatum);
  // The document types users choose from for an upload.
  void GetDocumenttypes(QStringList& DocumentTypes) const;
  // The documents of the case (at most 25), each completed from its own
  // read; empty without a request when the case has no external key.
  TExternDocumentList GetAllDocuments(int ZaakID);
  // Reads one document: fills ExternDoc when given, writes the content to
  // FileName when not empty, and with DocID 0 or more stores the file's MD5
  // in that row of GES_DOCUMENT (IsGesDoc) or DOCUMENT, committed with
  // DoCommit. True when there is no file to write or it was written. An
  // answer refused under the rules of every coupling's answer raises
  // EDamagedAnswer "Ongeldig antwoord van ZS-DMS: <reason>" as it arrives.
  bool GetDocument(int DocID, const QString& ExternID, const QString& FileName, TExternDocument* ExternDoc,
                   bool IsGesDoc, bool DoCommit);
  // The document's link in the ZS-DMS; empty when it gives none.
  QString GetDocumentLink(const QString& ExternID);
  // Not supported: raises "Not implemented: TZsDmsClient.UpdateDocument".
  bool UpdateDocument(const QString& FileName, const QString& ExternID);

 private:
  QString Stuurgegevens(const QString& Berichtcode, const QString& Functie, const QString& Entiteittype,
                        QString& Referentienummer) const;
  QString Send(const QString& Address, const QString& Operation, const QString& Message) const;
  // Sends a Lk01 notice and checks its Bv03 answer.
  void SendLk01(const QString& Operation, const QString& Message, const QString& Referentienummer) const;
  static void CheckBv03Response(const QString& Response, const QString& Referentienummer);
  QString Genereer(const QString& Operation, const QString& Functie);
  QString ZaakTypeBeschrijving(const QString& Code) const;
  QString GetIsVanElement(const QString& Code, const QString& Beschrijving) const;
  // The start of a notice about an existing case up to its description:
  // the envelope, the control block, the parameters and the object's key.
  QString ZaakWijziging(const QString& Mutatiesoort, const QString& Sleutel, const QString& Beschrijving,
                        QString& Referentienummer) const;
  QString GetCreeerZaakRequest(int ZaakID, const QString& Code, const QString& Identificatie,
                               QString& Referentienummer);
  QString GetResultaatXml(const QString& Resultaat, TDateTime EindTermijn, TDateTime Einddatum) const;
  QString GetOpschortingXml(int NieuweOpschortstatus, const QString& RedenOpschorting, TDateTime EindTermijn) const;
  void ProcessGeefZaakdetailsResponse(const QString& Response, const QString& ExternZaaknummer) const;
  void ProcessGeefLijstZaakdocumentenResponse(const QString& Response, const QString& ExternZaaknummer,
                                              TExternDocumentList& Documents);

  int FHuidigGebied;
  TLeverancierZsDms FLeverancier;
  QString FServerAddressBeantwoordVraag;
  QString FServerAddressOntvangAsynchroon;
  QString FServerAddressVrijeBerichten;
  TStufSysteem FZender;
  TStufSysteem FOntvanger;
  QString FStatusOntvangen;
  QString FStatusOntvangenVolgnummer;
  QString FStatusInBehandeling;
  QString FStatusInBehandelingVolgnummer;
  QString FStatusOpgeschort;
  QString FStatusOpgeschortVolgnummer;
  QString FStatusAfgehandeld;
  QString FStatusAfgehandeldVolgnummer;
};
