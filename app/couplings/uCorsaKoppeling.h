#pragma once
// One connection to Corsa's document service for one area: connects with
// the area's credentials, asks folder and document ids, stores a document
// with its metadata and file, fetches a document's file and lists a
// folder's documents. Made for one operation of TmodCorsaKoppeling and freed
// at its end; every call connects first and disconnects after.
//
// The service speaks SOAP 1.1, document/literal: a request's body is one
// element named after the operation in the service's namespace, holding one
// element per argument in order (array items named after their type,
// enumerations by name, bytes in base64); the SOAPAction is the namespace,
// "/" and the operation. Answers are read by local name. The session that
// Connect opens travels as a cookie.
//
// Failures: a failed Connect is kept in ErrorMessage ("Could not connect
// to corsa", then "corsawebservice not connected" for the call) and the call
// gives an empty text or False; a failure after Connect raises: a service
// that cannot be reached as ESoapTransportError "Corsa (gebied %d,
// <address>): <reason>", a SOAP fault as an Exception with its faultstring.
#include <QString>
#include <memory>

class TDocumentMetadata;
class TQvSoapClient;

// The service's namespace and its default address on the local machine,
// shared with the loopback service of the tests; its name in messages.
extern const QString CorsaNamespace;
extern const QString CorsaDefaultAddress;
extern const QString CorsaServiceName;

class TcorsaKoppeling {
 public:
  // Reads the area's settings ("corsa_url", "corsa_connection", ...).
  explicit TcorsaKoppeling(int Gebied);
  ~TcorsaKoppeling();
  TcorsaKoppeling(const TcorsaKoppeling&) = delete;
  TcorsaKoppeling& operator=(const TcorsaKoppeling&) = delete;

  // The folder id Corsa gives for the candidate name; empty on failure.
  QString newfolderID(const QString& FolderID);
  // The id Corsa gives for a new document of that id; empty on failure.
  QString GetNewDocID(const QString& CorsaDocId);
  // Stores the file as a document of the folder: its metadata, its file
  // (extension without dot) and its relation to the folder; returns the new
  // document id. Raises "Gebruiker niet gevonden!" when Corsa makes no
  // document, and FErrorMessage (or the service's last error) when it was
  // not stored; a relation that failed is logged (the document is stored).
  QString InsertDoc(const QString& ZavDocFileNameAndPath, const QString& CorsaDocFilename,
                    const QString& CorsadocFileExt, const QString& CorsaFolderId, const QString& CorsaDocId,
                    const TDocumentMetadata& Metadata);
  // Writes the document's file into ZavDocPath under ZavDocFilename (the
  // file-name part of Corsa's name when empty; it is set then). A written
  // file replaces the old one only whole. With FreeName a name from Corsa
  // that is taken in the folder becomes a free numbered one. False when
  // Corsa gave no bytes or no usable name, or the file could not be written.
  bool GetDoc(const QString& CorsaDocId, const QString& ZavDocPath, QString& ZavDocFilename, bool FreeName = false);
  // The folder's document list as Corsa's diffgram text; empty on failure.
  QString Getlist(const QString& FolderID);

  const QString& ErrorMessage() const { return FErrorMessage; }
  const QString& URL() const { return FURL; }
  QString FolderType;
  QString DocObjectType;
  QString FolderObjectType;
  QString DocType;
  QString FolderRubricId;
  QString FolderDocRelationTypecode;

 private:
  bool Connect();
  bool Disconnect();
  // Posts the operation with its argument elements; the answer's bytes.
  QByteArray Call(const QString& Operation, const QString& Arguments);
  void Call(const QString& Operation, const QString& Arguments, QByteArray& Answer);
  // Posts a whole message of the operation, UTF-8 in lines ended by CR LF.
  void Post(const QString& Operation, const QByteArray& Message, QByteArray& Answer);
  QString LastErrorMessage();

  int FGebied;
  QString FURL;
  QString FConnection;
  QString FUser;
  QString FPassword;
  bool FConnected = false;
  QString FErrorMessage;
  std::unique_ptr<TQvSoapClient> FClient;
};
