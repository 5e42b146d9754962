/*
 * Turns calls about documents and folders into SOAP requests, built as text, and reads the results
 * back from the answers by element name. An operation runs Connect, one or more requests, usually
 * LastErrorMessage, then Disconnect, all through the one client that Post makes on first use,
 * because the session cookie lives in that client. Call wraps arguments in an envelope and hands
 * it to Post, which turns error answers into exceptions. FErrorMessage carries the latest error
 * text from these steps to the caller. File contents are kept out of the XML document and the
 * QString path, since they can be large.
 */
#include "uCorsaKoppeling.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QThread>
#include <cctype>
#include <cstdio>

#include "dmCorsaKoppeling.h"
#include "dmZAVIniFile.h"
#include "qvlibFiles.h"
#include "qvlibWindows.h"
#include "qvxmllib.h"
#include "uExternDocument.h"
#include "uLog.h"
#include "uQvSoapClient.h"
#include "uXmlBerichtLaden.h"
#include "uXmlDom.h"
#include "uZavXmlLib.h"

// A const at namespace scope is private to its source file by default; the extern declarations in
// the header are what make these three visible elsewhere.
const QString CorsaNamespace = QStringLiteral("http://www.calvane.nl/corsa71ws");
const QString CorsaDefaultAddress = QStringLiteral("http://localhost/wsCorsa7/Corsa71ws.asmx");
const QString CorsaServiceName = QStringLiteral("Corsa");

namespace {

const QString& kServiceName = CorsaServiceName;

// The value is escaped, the name is not: Element("Value", "a&b") gives <Value>a&amp;b</Value>.
// Both go in through one arg call, so a "%1" inside a value is left as text instead of being
// filled in again.
QString Element(const QString& Name, const QString& Value) {
  return QStringLiteral("<%1>%2</%1>").arg(Name, XmlEscape(Value));
}

// Answers use the same lower-case words: results are compared with "true" exactly, and a different
// text counts as a refusal.
QString Bool(bool Value) { return Value ? QStringLiteral("true") : QStringLiteral("false"); }

// A message is the envelope with the operation's element; it ends in CR LF,
// so the transport takes it as it is.
QString EnvelopeStart(const QString& Operation) {
  // The namespace is the default one on the operation's element, so the argument elements inherit
  // it and need no prefix. The element stays open until EnvelopeEnd is called with the same
  // operation.
  return QStringLiteral("<?xml version=\"1.0\" encoding=\"utf-8\"?>\r\n<soap:Envelope "
                        "xmlns:soap=\"http://schemas.xmlsoap.org/soap/envelope/\"><soap:Body><%1 xmlns=\"%2\">")
      .arg(Operation, CorsaNamespace);
}

QString EnvelopeEnd(const QString& Operation) {
  return QStringLiteral("</%1></soap:Body></soap:Envelope>\r\n").arg(Operation);
}

// An answer is read from its bytes in the encoding it declares. A damaged
// or hostile one raises EDamagedAnswer; one that is no XML gives an empty
// document, which reads as an empty result.
TXmlDocument Load(const QByteArray& Answer) { return LaadAntwoord(kServiceName, Answer); }
// For text that is already decoded, such as the error text that Post gets from the client.
TXmlDocument Load(const QString& Text) { return LaadAntwoord(kServiceName, Text); }

// Searches the descendants at any depth, not the node itself, and takes the first match. The name
// goes into the expression between single quotes as it is, so it may not contain one; callers here
// pass fixed names.
TXmlNode First(const TXmlNode& Node, const QString& LocalName) {
  return Node.selectSingleNode(QStringLiteral(".//*[local-name()='%1']").arg(LocalName));
}

// A missing element and an empty one both give an empty text, so callers cannot tell them apart.
QString Text(const TXmlNode& Node, const QString& LocalName) {
  const TXmlNode found = First(Node, LocalName);
  return found.isNull() ? QString() : XmlNodeText(found);
}

// The name's file part; a "\" counts as a folder separator.
QString FilePart(const QString& Name) {
  // "map\sub/brief.pdf" gives "brief.pdf". Without a separator lastIndexOf gives -1, so the cut
  // starts at 0 and the whole name stays; a name ending in a separator gives an empty text.
  QString native = Name;
  native.replace(QLatin1Char('\\'), QLatin1Char('/'));
  return native.mid(native.lastIndexOf(QLatin1Char('/')) + 1);
}

}  // namespace

// Only reads settings; no request goes out until an operation calls Connect. Later changes to the
// settings do not reach this object.
TcorsaKoppeling::TcorsaKoppeling(int Gebied) : FGebied(Gebied) {
  auto setting = [Gebied](const char* Naam) { return TmodZavIniFile::InstellingByName(QLatin1String(Naam), Gebied); };
  FURL = setting("corsa_url");
  // Only the address has a fallback; the other settings stay empty when they are not filled in and
  // go to the service that way.
  if (FURL.isEmpty()) FURL = CorsaDefaultAddress;
  FConnection = setting("corsa_connection");
  FUser = setting("corsa_user");
  FPassword = setting("corsa_password");
  FolderType = setting("corsa_foldertype");
  DocObjectType = setting("corsa_docobjecttype");
  FolderObjectType = setting("corsa_folderobjecttype");
  DocType = setting("corsa_doctype");
  FolderRubricId = setting("corsa_folderrubricid");
  FolderDocRelationTypecode = setting("corsa_folderdocrelation");
}

// Defined here and not in the header, because unique_ptr needs the complete TQvSoapClient to
// delete it and the header only declares that class.
TcorsaKoppeling::~TcorsaKoppeling() = default;

// --- the service -------------------------------------------------------------------------------

void TcorsaKoppeling::Call(const QString& Operation, const QString& Arguments, QByteArray& Answer) {
  Post(Operation, (EnvelopeStart(Operation) + Arguments + EnvelopeEnd(Operation)).toUtf8(), Answer);
}

// Sends a finished message and gives the raw answer. InsertDoc calls it directly with a message it
// assembled itself; the other requests come through Call.
void TcorsaKoppeling::Post(const QString& Operation, const QByteArray& Message, QByteArray& Answer) {
  // The client is made once and kept for the life of the object. A new one per request would lose
  // the cookie, and with it the session that Connect opened.
  if (!FClient) {
    FClient = std::make_unique<TQvSoapClient>();
    FClient->SetServerAddress(FURL);
    FClient->SetKeepCookies(true);
    TSoapOptions options;
    // The Connect message carries the password as readable text, so the client is told which text
    // is secret in its log.
    options.LogSecrets = {FPassword};
    FClient->SetOptions(options);
  }
  // Set for each request, since the same client serves different operations.
  FClient->SetSoapAction(CorsaNamespace + QLatin1Char('/') + Operation);
  int code = 0;
  QString error;
  CallSoapService(kServiceName, FGebied, [&] { FClient->SendRequestUtf8(Message, Answer, code, error); });
  // A code above 0 means an error answer, with its body in error. A SOAP fault gives its
  // faultstring as the message, a body without one is quoted instead, and an empty body leaves
  // only the code to report.
  if (code > 0) {
    const TXmlDocument fault = Load(error);
    // An error body that is no XML, such as an HTML page from a web server, can give an empty
    // document; the text then stays empty and the body is quoted below.
    const QString text = fault.documentElement().isNull() ? QString() : Text(fault, QStringLiteral("faultstring"));
    if (text.isEmpty() && error.isEmpty())
      throw ESoapTransportError(Fmt(QStringLiteral("Corsa (gebied %d, %s): HTTP-fout %d zonder inhoud"), FGebied,
                                    TQvSoapClient::MaskAddressPassword(FURL), code),
                                TQvSoapClient::MaskAddressPassword(FURL), Fmt(QStringLiteral("HTTP-fout %d zonder inhoud"), code));
    throw Exception(text.isEmpty() ? QuoteErrorContent(error, FClient->ErrorSize()) : text);
  }
}

// Convenience form for answers that are parsed straight away; GetDoc uses the other form because
// it edits the answer.
QByteArray TcorsaKoppeling::Call(const QString& Operation, const QString& Arguments) {
  QByteArray answer;
  Call(Operation, Arguments, answer);
  return answer;
}

// This is a request of its own to the service, so the operations ask for it before they call
// Disconnect.
QString TcorsaKoppeling::LastErrorMessage() {
  return Text(Load(Call(QStringLiteral("LastErrorMessage"), QString())), QStringLiteral("LastErrorMessageResult"));
}

// Exceptions from the requests end here: the log gets the details with the address masked, and
// FErrorMessage gets a general text. Callers therefore test the result. EncodedPass is false
// because the password is sent as it stands in the settings.
bool TcorsaKoppeling::Connect() {
  try {
    const QByteArray answer =
        Call(QStringLiteral("Connect"), Element(QStringLiteral("ApplicationID"), QString()) +
                                            Element(QStringLiteral("ConnectionID"), FConnection) +
                                            Element(QStringLiteral("UserName"), FUser) +
                                            Element(QStringLiteral("Password"), FPassword) +
                                            Element(QStringLiteral("EncodedPass"), Bool(false)));
    // An answer without ConnectResult reads as an empty text and so counts as not connected.
    FConnected = Text(Load(answer), QStringLiteral("ConnectResult")) == QLatin1String("true");
    FErrorMessage = LastErrorMessage();
  } catch (const ESoapTransportError& e) {
    // Already "Corsa (gebied <n>, <address>): <reason>".
    GlobalLog->AddLog(ltError, e.Message());
    FErrorMessage = QStringLiteral("Could not connect to corsa");
  } catch (const std::exception& e) {
    GlobalLog->AddLog(ltError, Fmt(QStringLiteral("Corsa (gebied %d, %s): %s"), FGebied,
                                   TQvSoapClient::MaskAddressPassword(FURL), ExceptionMessage(e)));
    FErrorMessage = QStringLiteral("Could not connect to corsa");
  }
  return FConnected;
}

bool TcorsaKoppeling::Disconnect() {
  FConnected = Text(Load(Call(QStringLiteral("Disconnect"), QString())), QStringLiteral("DisconnectResult")) ==
               QLatin1String("true");
  return FConnected;
}

// --- operations ----------------------------------------------------------------------------------

QString TcorsaKoppeling::newfolderID(const QString& FolderID) {
  if (!Connect()) {
    // Replaces the text that Connect left, so the caller sees this general message. InsertDoc does
    // the opposite and raises Connect's own text.
    FErrorMessage = QStringLiteral("corsawebservice not connected");
    return QString();
  }
  const QByteArray answer = Call(QStringLiteral("CreateMetaFolder"),
                              Element(QStringLiteral("ObjectID"), FolderID) + Element(QStringLiteral("ObjectKind"), FolderType) +
                                  QStringLiteral("<FieldValues /><ReferenceValues />"));
  // When no folder was made the id is missing and the result is empty; the reason is then in
  // FErrorMessage, fetched on the next line.
  const QString result = Text(Load(answer), QStringLiteral("NewObjectID"));
  FErrorMessage = LastErrorMessage();
  Disconnect();
  return result;
}

QString TcorsaKoppeling::GetNewDocID(const QString& CorsaDocId) {
  if (!Connect()) {
    FErrorMessage = QStringLiteral("corsawebservice not connected");
    return QString();
  }
  const QByteArray answer = Call(QStringLiteral("CreateMetaDocument"), Element(QStringLiteral("ObjectID"), CorsaDocId) +
                                                                         Element(QStringLiteral("ObjectKind"), DocType));
  const QString result = Text(Load(answer), QStringLiteral("NewObjectID"));
  Disconnect();
  return result;
}

// Works in three requests after Connect: CreateMetaDocument makes the document and gives its id,
// CreateFileVersion attaches the file to that id, and ModObjectRelation links it to the folder.
// The id returned is the one Corsa gave, which may differ from CorsaDocId. Unlike the other
// operations it raises when Connect fails, so an empty result cannot be overlooked.
QString TcorsaKoppeling::InsertDoc(const QString& ZavDocFileNameAndPath, const QString& CorsaDocFilename,
                                   const QString& CorsadocFileExt, const QString& CorsaFolderId,
                                   const QString& CorsaDocId, const TDocumentMetadata& Metadata) {
  // A document not stored must never count as stored: its caller deletes
  // the local file.
  if (!Connect()) throw Exception(FErrorMessage);
  QString velden;
  for (const QString& line : Metadata.text()) {
    // Splits at the first "=" only, so a value may contain more of them: "naam=a=b" gives the name
    // "naam" and the value "a=b".
    const qsizetype is = line.indexOf(QLatin1Char('='));
    velden += QStringLiteral("<NameValue>") + Element(QStringLiteral("Name"), line.left(is)) +
              Element(QStringLiteral("Value"), line.mid(is + 1)) + QStringLiteral("</NameValue>");
  }
  const QByteArray meta = Call(QStringLiteral("CreateMetaDocument"),
                            Element(QStringLiteral("ObjectID"), CorsaDocId) + Element(QStringLiteral("ObjectKind"), DocType) +
                                QStringLiteral("<FieldValues>%1</FieldValues><ReferenceValues />").arg(velden) +
                                Element(QStringLiteral("DuplicateID"), QString()) +
                                Element(QStringLiteral("DSPTemplateID"), QString()));
  const QString id = Text(Load(meta), QStringLiteral("NewObjectID"));
  // Without an id there is nothing to attach the file to, so this stops before the file is read.
  if (id.isEmpty()) throw Exception(QStringLiteral("Gebruiker niet gevonden!"));

  // The file goes into the message once, in base64.
  QByteArray bytes;
  {
    // The block closes the file and drops the raw bytes before the upload starts. Base64 makes 4
    // characters of every 3 bytes, so a file of 30 MB takes about 40 MB here.
    QFile file(ZavDocFileNameAndPath);
    if (!file.open(QIODevice::ReadOnly))
      throw Exception(Fmt(QStringLiteral("Cannot open file \"%s\". %s"), ZavDocFileNameAndPath, file.errorString()));
    bytes = file.readAll().toBase64();
  }
  const QString operation = QStringLiteral("CreateFileVersion");
  // The message is joined from bytes instead of going through Call, where the content would also
  // exist as a QString at two bytes per character. Base64 needs no escaping and is the same in
  // UTF-8, so it can stand between the two parts as it is.
  const QString voor = EnvelopeStart(operation) + Element(QStringLiteral("ObjectType"), DocObjectType) +
                       Element(QStringLiteral("ObjectID"), id) + QStringLiteral("<FileBytes>");
  const QString na =
      QStringLiteral("</FileBytes>") + Element(QStringLiteral("FileType"), QStringLiteral("ftNative")) +
      Element(QStringLiteral("FileVersion"), QStringLiteral("0")) + Element(QStringLiteral("FileExtension"), CorsadocFileExt) +
      Element(QStringLiteral("DocumentName"), CorsaDocFilename) + Element(QStringLiteral("VersionDescription"), QString()) +
      QStringLiteral("<Action><DSAction>acPDF</DSAction><DSAction>acOCR</DSAction><DSAction>acFTI</DSAction></Action>") +
      EnvelopeEnd(operation);
  const QByteArray voorUtf8 = voor.toUtf8();
  const QByteArray naUtf8 = na.toUtf8();
  QByteArray message;
  // With the full size reserved, the appends below do not have to move the content to a larger
  // buffer.
  message.reserve(voorUtf8.size() + bytes.size() + naUtf8.size());
  message += voorUtf8;
  message += bytes;
  // Releases the separate base64 copy, so that only the message holds the content while it is
  // sent.
  bytes = QByteArray();
  message += naUtf8;
  QByteArray antwoord;
  Post(operation, message, antwoord);
  message = QByteArray();
  if (Text(Load(antwoord), QStringLiteral("CreateFileVersionResult")) != QLatin1String("true")) {
    // Asked for while the session is still open; the fixed sentence below serves when the service
    // gives no reason.
    FErrorMessage = LastErrorMessage();
    throw Exception(FErrorMessage.isEmpty() ? QStringLiteral("Corsa heeft het bestand niet opgeslagen.") : FErrorMessage);
  }
  const QByteArray relatie = Call(QStringLiteral("ModObjectRelation"),
                               Element(QStringLiteral("Action"), QStringLiteral("MORA_Create")) +
                                   Element(QStringLiteral("ObjectType_1"), DocObjectType) +
                                   Element(QStringLiteral("ObjectID_1"), id) +
                                   Element(QStringLiteral("ObjectType_2"), FolderObjectType) +
                                   Element(QStringLiteral("ObjectID_2"), CorsaFolderId) +
                                   Element(QStringLiteral("RelationTypeID"), FolderDocRelationTypecode));
  FErrorMessage = LastErrorMessage();
  // The content is reachable by its id also without the folder relation.
  if (Text(Load(relatie), QStringLiteral("ModObjectRelationResult")) != QLatin1String("true"))
    GlobalLog->AddLog(ltError, Fmt(QStringLiteral("Corsa: document %s niet aan map %s gekoppeld: %s"), id, CorsaFolderId,
                                   FErrorMessage));
  Disconnect();
  return id;
}

// ZavDocFilename works both ways: a filled name is used for the file, an empty one is replaced by
// the name finally chosen.
bool TcorsaKoppeling::GetDoc(const QString& CorsaDocId, const QString& ZavDocPath, QString& ZavDocFilename,
                             bool FreeName) {
  if (!Connect()) {
    FErrorMessage = QStringLiteral("corsawebservice not connected");
    return false;
  }
  QByteArray answer;
  Call(QStringLiteral("GetFileVersion"),
       Element(QStringLiteral("ObjectType"), DocObjectType) + Element(QStringLiteral("ObjectID"), CorsaDocId) +
           Element(QStringLiteral("FileType"), QStringLiteral("ftNative")) +
           Element(QStringLiteral("FileVersion"), QStringLiteral("0")),
       answer);
  FErrorMessage = LastErrorMessage();
  // The file is decoded from the answer's bytes as they are; the rest of
  // the answer is small enough for a document.
  qsizetype start = 0;
  qsizetype end = 0;
  QByteArray inhoud;
  // start and end bound the text inside FileBytes, end not included. Without that element the
  // content stays empty and nothing is written.
  if (FindElementText(answer, "FileBytes", start, end)) {
    // fromRawData only points into the answer and copies nothing, so decoding must be finished
    // before the next line changes that buffer. The default decoding skips characters outside the
    // base64 alphabet, such as line breaks.
    inhoud = QByteArray::fromBase64(QByteArray::fromRawData(answer.constData() + start, end - start));
    answer.remove(start, end - start);
  }
  TXmlDocument doc = Load(answer);
  answer = QByteArray();
  bool result = false;
  if (!doc.documentElement().isNull()) {
    // A name from outside stays inside the folder.
    if (ZavDocFilename.isEmpty()) {
      ZavDocFilename = FilePart(Text(First(doc, QStringLiteral("VersionInfo")), QStringLiteral("DocumentName")));
      // What a Windows name cannot hold, or a name that would be hidden,
      // gets the name any document from outside gets; no name, "." and ".."
      // stay refused below.
      if (!ZavDocFilename.isEmpty() && ZavDocFilename != QLatin1String(".") && ZavDocFilename != QLatin1String(".."))
        ZavDocFilename = ExternBestandsnaam(ZavDocFilename);
    } else {
      // A name chosen by the caller is kept and its file replaced, so claiming a free name applies
      // only to names from Corsa.
      FreeName = false;
    }
    const bool ok = Text(doc, QStringLiteral("GetFileVersionResult")) == QLatin1String("true");
    // "." and ".." would point at the folder itself or its parent instead of a file in it.
    if (ok && !inhoud.isEmpty() && !ZavDocFilename.isEmpty() && ZavDocFilename != QLatin1String(".") &&
        ZavDocFilename != QLatin1String("..")) {
      // The outcome is not tested here; a folder that could not be made shows up below as a file
      // that does not open.
      QDir().mkpath(ZavDocPath);
      QString target = QDir(ZavDocPath).filePath(ZavDocFilename);
      // A name from Corsa is claimed by creating the file, so that a file
      // that is there or appears meanwhile (another workstation) is never
      // replaced: only the file made here is.
      QString geclaimd;
      if (FreeName) {
        QString fout;
        geclaimd = ClaimUniqueFileName(target, fout);
        if (geclaimd.isEmpty()) GlobalLog->AddLog(ltError, QStringLiteral("Corsa: ") + fout);
        // When the claim failed this makes the target empty, which the test before writing
        // refuses, so the result stays false.
        target = geclaimd;
        if (!geclaimd.isEmpty()) ZavDocFilename = FilePart(geclaimd);
      }
      // Written beside the target first: a failed write keeps the old file.
      const QString temp = target + QStringLiteral(".corsa-") + NewGuidHex();
      QFile file(temp);
      // The steps run in this order and the first failure stops the rest. A write of fewer bytes
      // than the content has, as on a full disk, also counts as failed.
      if (!target.isEmpty() && file.open(QIODevice::WriteOnly) && file.write(inhoud) == inhoud.size() &&
          file.flush()) {
        file.close();
        // QFile::rename refuses a target that exists, and the claimed file does exist, so this
        // case needs the C function.
        if (!geclaimd.isEmpty()) {
          // In place of the claimed file, in one step.
          result = ::rename(QFile::encodeName(temp).constData(), QFile::encodeName(target).constData()) == 0;
        } else {
          // A read-only old file can refuse removal on some systems, so write permission is added
          // first. It must be gone before QFile::rename, which does not overwrite.
          QFile::setPermissions(target, QFile::permissions(target) | QFile::WriteOwner | QFile::WriteUser);
          QFile::remove(target);
          result = QFile::rename(temp, target);
        }
      }
      file.close();
      // After a successful rename nothing is left under this name and the call has no effect;
      // after a failure it clears away the partial file.
      QFile::remove(temp);
      // Otherwise the empty file made to claim the name would stay behind and look like a fetched
      // document.
      if (!result && !geclaimd.isEmpty()) QFile::remove(geclaimd);
    }
  }
  Disconnect();
  return result;
}

QString TcorsaKoppeling::Getlist(const QString& FolderID) {
  if (!Connect()) {
    FErrorMessage = QStringLiteral("corsawebservice not connected");
    return QString();
  }
  // The query has one condition: the field named by FolderRubricId must equal the folder's id.
  // Subfolders are left out, and ReturnIDsOnly asks for ids without further fields.
  const QByteArray answer = Call(
      QStringLiteral("QueryExecute"),
      Element(QStringLiteral("ObjectType"), DocObjectType) + QStringLiteral("<QueryItems><QueryItem>") +
          Element(QStringLiteral("RubricType"), QStringLiteral("qrtRelatedDbField")) +
          Element(QStringLiteral("RubricID"), FolderRubricId) + Element(QStringLiteral("Condition"), QStringLiteral("qcAnd")) +
          Element(QStringLiteral("Operator"), QStringLiteral("qoEqual")) + Element(QStringLiteral("Value"), FolderID) +
          QStringLiteral("</QueryItem></QueryItems>") + Element(QStringLiteral("SkipEmptyConditions"), Bool(true)) +
          Element(QStringLiteral("SearchByQueryOrder"), Bool(true)) + Element(QStringLiteral("SearchSubFolders"), Bool(false)) +
          Element(QStringLiteral("SearchRelated"), Bool(false)) + Element(QStringLiteral("SearchRecursive"), Bool(false)) +
          Element(QStringLiteral("ReturnIDsOnly"), Bool(true)) + Element(QStringLiteral("MaxResult"), QStringLiteral("0")) +
          QStringLiteral("<ResultItems />"));
  const QString result = Text(Load(answer), QStringLiteral("diffgram"));
  FErrorMessage = LastErrorMessage();
  Disconnect();
  return result;
}
