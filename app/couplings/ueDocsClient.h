#pragma once
// The client of the municipality's document store ("eDocs"): registers and
// closes the case registry's cases there and uploads, versions, lists and
// fetches their documents. Made per use for an area and the name of the
// calling application; it keeps only the area's settings.
//
// Every request is SOAP 1.1 text in lines ended by CR LF with the
// credentials block after the request element's start tag; every outside
// text is XML-escaped. An upload is an MTOM message whose attachment the
// transport streams from the file; a fetched version stays bytes: only its
// envelope is decoded, an attachment is written from the answer as it is.
//
// Failures: each request is tried three times 250 ms apart (each try is the
// transport's own attempts); then the last failure is raised: a service
// that cannot be reached as ESoapTransportError "eDocs (gebied %d,
// <address>): <reason>", an empty address as EAssertionFailed "eDocs
// (gebied %d): ServerAddress not set.", an HTTP error as an Exception with
// its content (the fault). Unreadable answers raise "Cannot parse response:
// %s".
#include <QByteArray>
#include <QString>
#include <array>
#include <functional>
#include <memory>

#include "uCompat.h"
#include "uExternDocument.h"

class TXmlNode;

// The fixed values of the store, shared with the loopback store of the
// tests.
extern const QString EDocsServiceName;
extern const QString EDocsNamespace;
extern const QString EDocsWsdlNamespace;
extern const QString EDocsXmlMimeNamespace;
extern const QString EDocsXopNamespace;
// Attachment ids are this prefix and a GUID.
extern const QString EDocsAttachmentPrefix;

// The confidentiality of an upload.
enum TOstvoornseVertrouwelijkheid { rvGeheim, rvVertrouwelijk, rvIntern, rvOpenbaar };
extern const std::array<QString, 4> VertrouwelijkheidTexts;

class TeDocsClient {
 public:
  // Reads edocs_gebruiker, edocs_wachtwoord and edocs_server_adres of the
  // area; Subject names the calling application ("ZAV", or a user's name).
  TeDocsClient(int Gebied, const QString& Subject);
  TeDocsClient(const TeDocsClient&) = delete;
  TeDocsClient& operator=(const TeDocsClient&) = delete;

  QString Gebruiker;
  QString Wachtwoord;
  QString Subject;
  int HuidigGebied;

  // Registers the case; a case the store already has ("BESTAANDE ZAAK")
  // is only logged. Raises "Zaakidentificatie (%s) heeft onverwacht
  // formaat." for a number without a case type code.
  void RegistreerZaak(const QString& EDocsZaaknummer);
  void SluitZaak(const QString& EDocsZaaknummer, TDateTime Einddatum);
  // Uploads the file as a new document of the case and reads it back; an
  // upload that comes back without content is made again, three times at
  // most ("Uploaden document %s naar eDocs mislukt: %d maal geprobeerd
  // zonder inhoud terug te ontvangen."); any other failure raises
  // "Onverwachte fout in TeDocsClient.SendEDocsRequest." with the cause as
  // inner exception. True with the new id.
  bool AddDocument(QString& ExternID, const QString& EDocsZaaknummer, const QString& FullFileName,
                   TDocumentType Documenttype, const QString& Beschrijving,
                   TOstvoornseVertrouwelijkheid Vertrouwelijkheid);
  // Adds the file as a new version when its content differs from the
  // store's current version (fetched into "zavedocs", where it stays, as
  // "<id>_<file name>" mapped by OutsideNamePart). An id that names nothing
  // (dots and blanks) raises "Het eDocs-document "<id>" kan niet bijgewerkt
  // worden: zijn sleutel kan geen bestandsnaam worden. Er is niets opgehaald
  // of verstuurd." before anything is asked.
  void UpdateDocument(const QString& FileName, const QString& ExternID);
  // The documents of the program's case (at most 10); empty without a
  // request when the case has no registry number.
  TExternDocumentList GetAllDocuments(int ZaakID);
  // Saves the latest version's content to FilePath (a received ".qvmail"
  // lands under that extension; SavedPath, when given, gets the path used).
  // True when the file exists afterwards, False without a path. With DocID
  // 0 or more the file's MD5 goes into that row of GES_DOCUMENT (IsGesDoc)
  // or DOCUMENT, committed with DoCommit.
  bool GetDocument(int DocID, const QString& ExternID, const QString& FilePath, bool IsGesDoc, bool DoCommit,
                   QString* SavedPath = nullptr);
  // The document's metadata and its latest version number; with
  // GetVersionInfo also that version's file name and content type.
  std::unique_ptr<TExternDocument> GetDocumentInfo(const QString& ExternID, int& LaatsteVersie, bool GetVersionInfo);
  void UpdateDocumentInfo(TExternDocument& eDocsDoc);

  static bool GetDocumenttypeByString(const QString& DocumenttypeString, TDocumentType& DocumentType);
  static bool GetVertrouwelijkheidByString(const QString& VertrouwelijkheidString,
                                           TOstvoornseVertrouwelijkheid& Vertrouwelijkheid);
  // From the first "<s:Envelope" up to and including the first
  // "</s:Envelope>"; empty when either is missing.
  static QString GetSoapMessageFromMultipart(const QString& Message);

 private:
  QString Request(const QString& Element, const QString& Body) const;
  QString SendEDocsRequest(const QString& SoapAction, const QString& SoapMessage, const QString& MIMEBoundary,
                           const QString& FullFilename);
  void SendEDocsRequest(const QString& SoapAction, const QString& SoapMessage, QByteArray& ResponseStream);
  // Three tries of Send 250 ms apart, each failure logged; the last raised.
  void Tries(const std::function<void()>& Send);
  QString GetDocumentRegistrerenRequest(const QString& Boundary, const QString& AttachmentID,
                                        const QString& EDocsZaaknummer, const QString& FullFileName,
                                        TDocumentType Documenttype, const QString& Beschrijving,
                                        TOstvoornseVertrouwelijkheid Vertrouwelijkheid) const;
  bool AddDocumentOnce(QString& ExternID, const QString& EDocsZaaknummer, const QString& FullFileName,
                       TDocumentType Documenttype, const QString& Beschrijving,
                       TOstvoornseVertrouwelijkheid Vertrouwelijkheid);
  // Reads a version: fills Bestandsnaam and ContentType of Doc and writes
  // the content to FilePath when given (which may change to ".qvmail").
  bool GetDocumentVersie(const QString& ExternID, int Versie, QString& FilePath, TExternDocument& Doc);
  bool ProcessGetDocumentVersieResponse(const QByteArray& Response, QString& FilePath, TExternDocument& Doc);
  std::unique_ptr<TExternDocument> ReadDocumentElement(const TXmlNode& Element) const;

  QString FServerAdres;
  QString FVraaggegevens;
};
