#include "ueDocsClient.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringList>
#include <QThread>
#include <QUrl>
#include <algorithm>
#include <functional>

#include "dmDataParent.h"
#include "dmZAVIniFile.h"
#include "qvlibFiles.h"
#include "qvlibWindows.h"
#include "qvxmllib.h"
#include "uLog.h"
#include "uQvSoapClient.h"
#include "uXmlBerichtLaden.h"
#include "uXmlDom.h"
#include "uZakenmagazijnClient.h"
#include "uZavDatabase.h"
#include "uZavAssert.h"
#include "uZavUtil.h"
#include "uZavXmlLib.h"
#include "ueDocsNoContentException.h"

const QString EDocsServiceName = QStringLiteral("eDocs");
const QString EDocsNamespace = QStringLiteral("http://edocs.gemeente.invalid/schemas/documents/1.0/");
const QString EDocsWsdlNamespace = QStringLiteral("http://edocs.gemeente.invalid/schemas/document-wsdl/1.0/");
const QString EDocsXmlMimeNamespace = QStringLiteral("http://www.w3.org/2005/05/xmlmime");
const QString EDocsXopNamespace = QStringLiteral("http://www.w3.org/2004/08/xop/include");
const QString EDocsAttachmentPrefix = QStringLiteral("http://www.calvane.nl/edocs/");

const std::array<QString, 4> VertrouwelijkheidTexts{QStringLiteral("GEHEIM"), QStringLiteral("VERTROUWELIJK"),
                                                    QStringLiteral("INTERN"), QStringLiteral("OPENBAAR")};

namespace {

constexpr int kTries = 3;
constexpr unsigned long kPauseMs = 250;
const QString kCrLf = QStringLiteral("\r\n");
const QString kSoapEnvelope = QStringLiteral("http://schemas.xmlsoap.org/soap/envelope/");
const QString kXsi = QStringLiteral("http://www.w3.org/2001/XMLSchema-instance");
const QString kXsd = QStringLiteral("http://www.w3.org/2001/XMLSchema");

void LogDebug(const QString& Text) { GlobalLog->AddLog(ltDebug, Text); }
void LogError(const QString& Text) { GlobalLog->AddLog(ltError, Text); }

// A name's file part; a stored "\\" counts as a folder separator.
QString FilePart(const QString& Name) {
  QString native = Name;
  native.replace(QLatin1Char('\\'), QLatin1Char('/'));
  return QFileInfo(native).fileName();
}

// The extension of the file part with its dot; empty when none.
QString ExtractFileExt(const QString& Name) {
  const QString file = FilePart(Name);
  const qsizetype dot = file.lastIndexOf(QLatin1Char('.'));
  return dot < 0 ? QString() : file.mid(dot);
}

QString ChangeFileExt(const QString& Name, const QString& Extension) {
  return Name.left(Name.size() - ExtractFileExt(Name).size()) + Extension;
}

QString ExtractFilePath(const QString& Name) { return Name.left(Name.size() - FilePart(Name).size()); }

QString Element(int Level, const QString& Name, const QString& Value) {
  return QString(2 * Level, QLatin1Char(' ')) + QLatin1Char('<') + Name + QLatin1Char('>') + XmlEscape(Value) +
         QStringLiteral("</") + Name + QStringLiteral(">\r\n");
}

// The documentInhoud start tag with the file's type and name.
QString InhoudStart(int Level, const QString& FileName) {
  return QString(2 * Level, QLatin1Char(' ')) +
         QStringLiteral("<documentInhoud d4p1:contentType=\"%1\" bestandnaam=\"%2\" xmlns:d4p1=\"%3\">")
             .arg(XmlEscape(ExtractFileExt(FileName)), XmlEscape(FilePart(FileName)), EDocsXmlMimeNamespace);
}

// An answer that declares a DTD or is otherwise damaged raises; one that
// is no XML gives an empty document.
template <typename T>
TXmlDocument LoadAnswer(const T& Answer, bool LargeText = false) {
  return LaadAntwoord(EDocsServiceName, Answer, LargeText);
}

TXmlNode First(const TXmlNode& Node, const QString& LocalName) {
  return Node.selectSingleNode(QStringLiteral(".//*[local-name()='%1']").arg(LocalName));
}

QString ElementText(const TXmlNode& Node, const QString& LocalName) {
  const TXmlNode found = First(Node, LocalName);
  return found.isNull() ? QString() : XmlNodeText(found);
}

// Only the start of the answer: it may hold a whole file.
[[noreturn]] void Unreadable(const QString& Response) {
  throw Exception(Fmt(QStringLiteral("Cannot parse response: %s"), TextExcerpt(Response)));
}

// The first position of Pattern at or after From; -1 when absent.
qsizetype FindBytes(const QByteArray& Data, const QByteArray& Pattern, qsizetype From) {
  return Data.indexOf(Pattern, std::max<qsizetype>(From, 0));
}

// The envelope of an answer's bytes (UTF-8); empty when there is none.
QByteArray EnvelopeOf(const QByteArray& Response) {
  const qsizetype start = Response.indexOf("<s:Envelope");
  if (start < 0) return QByteArray();
  static const QByteArray end = "</s:Envelope>";
  const qsizetype stop = Response.indexOf(end, start);
  if (stop < 0) return QByteArray();
  return Response.mid(start, stop + end.size() - start);
}

// Writes a fetched document's bytes to FileName, whole and on the disk, or
// removes what it wrote and raises saying why in Dutch (a full disk as a
// full disk): a fetch that could not be stored is never taken for a
// document that is not there.
void SchrijfOpgehaald(const QString& FileName, const QByteArray& Bytes) {
  QString reden;
  int fd;
  do {
    fd = ::open(QFile::encodeName(FileName).constData(), O_WRONLY | O_CREAT | O_TRUNC | O_NOFOLLOW | O_CLOEXEC, 0666);
  } while (fd < 0 && errno == EINTR);
  if (fd < 0) {
    reden = Fmt(QStringLiteral("Kan bestand '%s' niet schrijven: %s"), FileName, SchrijfReden(FileName, errno));
  } else {
    ::close(fd);
    if (WriteIntoClaimed(Bytes, FileName, reden)) return;
    // A copy cut short is no document.
    QFile::remove(FileName);
  }
  throw Exception(reden);
}

// Writes the attachment whose Content-ID the answer names: the bytes after
// the blank line that ends the part's headers up to the CR LF before the
// next boundary.
void ExtractAttachment(const QByteArray& Response, const QString& AttachmentID, const QString& FileName) {
  const qsizetype a = FindBytes(Response, (QStringLiteral("Content-ID: <") + AttachmentID + QLatin1Char('>')).toLatin1(), 0);
  if (a < 0) throw Exception(Fmt(QStringLiteral("ContentID (%s) not found as attachment."), AttachmentID));
  const qsizetype b = FindBytes(Response, "Content-Type:", a + 1);
  if (b < 0) throw Exception(QStringLiteral("Content-type not found after start of attachment"));
  const qsizetype f = FindBytes(Response, "\r\n", b + 1);
  if (f < 0) throw Exception(QStringLiteral("No enters found after Content-type of attachment"));
  // Other headers may follow the Content-Type line.
  const qsizetype blank = FindBytes(Response, "\r\n\r\n", f);
  if (blank < 0) throw Exception(QStringLiteral("No enters found after Content-type of attachment"));
  const qsizetype start = blank + 4;
  const qsizetype u = FindBytes(Response, "--uuid:", start);
  if (u < 0 || u - 2 < start) throw Exception(QStringLiteral("\"--uuid\" not found after start of attachment"));
  SchrijfOpgehaald(FileName, QByteArray::fromRawData(Response.constData() + start, u - 2 - start));
}

// The extension a received content type stands for; empty when unknown.
QString ContentTypeExtension(const QString& ContentType) {
  if (ContentType == QLatin1String("application/pdf")) return QStringLiteral("pdf");
  if (ContentType == QLatin1String("image/x-png") || ContentType == QLatin1String("image/png"))
    return QStringLiteral("png");
  if (ContentType == QLatin1String("image/x-citrix-pjpeg") || ContentType == QLatin1String("image/pjpeg") ||
      ContentType == QLatin1String("image/jpeg"))
    return QStringLiteral("jpg");
  if (ContentType.startsWith(QLatin1Char('.'))) return ContentType.mid(1).toLower();
  return QString();
}

}  // namespace

TeDocsClient::TeDocsClient(int Gebied, const QString& ASubject) : Subject(ASubject), HuidigGebied(Gebied) {
  Gebruiker = TmodZavIniFile::InstellingByName(QStringLiteral("edocs_gebruiker"), Gebied);
  Wachtwoord = TmodZavIniFile::InstellingByName(QStringLiteral("edocs_wachtwoord"), Gebied);
  FServerAdres = TmodZavIniFile::InstellingByName(QStringLiteral("edocs_server_adres"), Gebied);
  FVraaggegevens = QStringLiteral("      <vraagGegevens>\r\n") + Element(4, QStringLiteral("gebruiker"), Gebruiker) +
                   Element(4, QStringLiteral("wachtwoord"), Wachtwoord) +
                   Element(4, QStringLiteral("subject"), Subject) + QStringLiteral("      </vraagGegevens>\r\n");
}

bool TeDocsClient::GetDocumenttypeByString(const QString& DocumenttypeString, TDocumentType& DocumentType) {
  for (int i = 0; i < DocumentTypeCount; ++i) {
    if (DocumentTypeTexts[size_t(i)] != DocumenttypeString) continue;
    DocumentType = TDocumentType(i);
    return true;
  }
  return false;
}

bool TeDocsClient::GetVertrouwelijkheidByString(const QString& VertrouwelijkheidString,
                                                TOstvoornseVertrouwelijkheid& Vertrouwelijkheid) {
  for (size_t i = 0; i < VertrouwelijkheidTexts.size(); ++i) {
    if (VertrouwelijkheidTexts[i] != VertrouwelijkheidString) continue;
    Vertrouwelijkheid = TOstvoornseVertrouwelijkheid(i);
    return true;
  }
  return false;
}

QString TeDocsClient::GetSoapMessageFromMultipart(const QString& Message) {
  LogDebug(QStringLiteral("GetSoapMessageFromMultipart"));
  QString result;
  const qsizetype start = Message.indexOf(QLatin1String("<s:Envelope"));
  static const QString end = QStringLiteral("</s:Envelope>");
  const qsizetype stop = start < 0 ? -1 : Message.indexOf(end, start);
  if (stop >= 0) result = Message.mid(start, stop + end.size() - start);
  LogDebug(QStringLiteral("Result:"));
  LogDebug(result);
  return result;
}

// --- messages ----------------------------------------------------------------------------

QString TeDocsClient::Request(const QString& Element, const QString& Body) const {
  return QStringLiteral("<s:Envelope xmlns:s=\"%1\">\r\n").arg(kSoapEnvelope) + QStringLiteral("  <s:Header />\r\n") +
         QStringLiteral("  <s:Body xmlns:xsi=\"%1\" xmlns:xsd=\"%2\">\r\n").arg(kXsi, kXsd) +
         QStringLiteral("    <%1 xmlns=\"%2\">\r\n").arg(Element, EDocsNamespace) + FVraaggegevens + Body +
         QStringLiteral("    </%1>\r\n").arg(Element) + QStringLiteral("  </s:Body>\r\n") +
         QStringLiteral("</s:Envelope>\r\n");
}

QString TeDocsClient::SendEDocsRequest(const QString& SoapAction, const QString& SoapMessage,
                                       const QString& MIMEBoundary, const QString& FullFilename) {
  LogDebug(QStringLiteral(
      "TeDocsClient.SendEDocsRequest(const SoapAction, SoapMessage, MIMEBoundary, FullFilename: String): String;"));
  TSoapOptions options;
  options.LogSecrets = {Wachtwoord};
  QString response;
  Tries([&] {
    if (!FullFilename.isEmpty() || !MIMEBoundary.isEmpty())
      response = TQvSoapClient::SimplySendMtomRequest(FServerAdres, SoapAction, SoapMessage, MIMEBoundary,
                                                      FullFilename, options);
    else
      response = TQvSoapClient::SimplySendRequest(FServerAdres, SoapAction, SoapMessage, options);
  });
  if (!response.isEmpty()) response = GetSoapMessageFromMultipart(response);
  LogDebug(QStringLiteral("Response:"));
  LogDebug(response);
  return response;
}

void TeDocsClient::SendEDocsRequest(const QString& SoapAction, const QString& SoapMessage,
                                    QByteArray& ResponseStream) {
  LogDebug(QStringLiteral(
      "TeDocsClient.SendEDocsRequest(const SoapAction, SoapMessage: String; out ResponseStream: TBytesStream);"));
  TSoapOptions options;
  options.LogSecrets = {Wachtwoord};
  Tries([&] { TQvSoapClient::SimplySendRequest(FServerAdres, SoapAction, SoapMessage, ResponseStream, options); });
}

void TeDocsClient::Tries(const std::function<void()>& Send) {
  for (int attempt = 1;; ++attempt) {
    try {
      CallSoapService(EDocsServiceName, HuidigGebied, Send);
      return;
    } catch (...) {
      LogError(Fmt(QStringLiteral("Exception in TeDocsClient.SendEDocsRequest, attempt %d:%s%s"), attempt, kCrLf,
                   ExceptionChainText(std::current_exception())));
      QThread::msleep(kPauseMs);
      if (attempt == kTries) throw;
    }
  }
}

// --- cases -------------------------------------------------------------------------------

void TeDocsClient::RegistreerZaak(const QString& EDocsZaaknummer) {
  QString code;
  if (!TZakenmagazijnClient::GetZaaktypeCode(EDocsZaaknummer, code))
    throw Exception(Fmt(QStringLiteral("Zaakidentificatie (%s) heeft onverwacht formaat."), EDocsZaaknummer));
  const QString message =
      Request(QStringLiteral("zaakRegistrerenRequest"), Element(3, QStringLiteral("zaakIdentificatie"), EDocsZaaknummer) +
                                                            Element(3, QStringLiteral("zaakTypeIdentificatie"), code));
  try {
    SendEDocsRequest(EDocsWsdlNamespace + QStringLiteral("zaakRegistreren"), message, QString(), QString());
  } catch (const Exception& e) {
    // The fault is read from the error content: the message quotes only its start.
    const auto* http = dynamic_cast<const EHttpError*>(&e);
    const TXmlDocument fault = LoadAnswer(GetSoapMessageFromMultipart(http ? http->Content() : e.Message()));
    if (fault.documentElement().isNull() || ElementText(fault, QStringLiteral("foutCode")) != QLatin1String("BESTAANDE ZAAK"))
      throw;
    LogDebug(Fmt(QStringLiteral("eDocs: zaak %s bestaat al."), EDocsZaaknummer));
  }
}

void TeDocsClient::SluitZaak(const QString& EDocsZaaknummer, TDateTime Einddatum) {
  SendEDocsRequest(EDocsWsdlNamespace + QStringLiteral("zaakSluiten"),
                   Request(QStringLiteral("zaakSluitenRequest"),
                           Element(3, QStringLiteral("zaakIdentificatie"), EDocsZaaknummer) +
                               Element(3, QStringLiteral("einddatum"),
                                       FormatDateTime(QStringLiteral("yyyy-mm-dd"), Einddatum))),
                   QString(), QString());
}

// --- uploads -----------------------------------------------------------------------------

QString TeDocsClient::GetDocumentRegistrerenRequest(const QString& Boundary, const QString& AttachmentID,
                                                    const QString& EDocsZaaknummer, const QString& FullFileName,
                                                    TDocumentType Documenttype, const QString& Beschrijving,
                                                    TOstvoornseVertrouwelijkheid Vertrouwelijkheid) const {
  // The author as a person's name, not in its SQL form.
  const QString auteur = modDataParent->GetCurrentGebruikerNaam().left(50);
  const QString document =
      QStringLiteral("      <document>\r\n") +
      Element(4, QStringLiteral("documentTypeIdentificatie"), DocumentTypeTexts[size_t(Documenttype)]) +
      Element(4, QStringLiteral("documentOmschrijving"), Beschrijving) +
      Element(4, QStringLiteral("documentAuteur"), auteur) +
      Element(4, QStringLiteral("documentVertrouwelijkheid"), VertrouwelijkheidTexts[size_t(Vertrouwelijkheid)]) +
      Element(4, QStringLiteral("zaakIdentificatie"), EDocsZaaknummer) + QStringLiteral("      </document>\r\n") +
      InhoudStart(3, FullFileName) + kCrLf +
      QStringLiteral("        <xop:Include href=\"cid:%1\" xmlns:xop=\"%2\" />\r\n")
          .arg(XmlEscape(AttachmentID), EDocsXopNamespace) +
      QStringLiteral("      </documentInhoud>\r\n");
  return QStringLiteral("--") + Boundary + kCrLf +
         QStringLiteral("Content-Type: application/xop+xml; charset=UTF-8; type=\"text/xml\"\r\n") +
         QStringLiteral("Content-Transfer-Encoding: 8bit\r\n") + QStringLiteral("Content-ID: ") + MtomRootContentId +
         kCrLf + kCrLf + Request(QStringLiteral("documentRegistrerenRequest"), document) + kCrLf +
         QStringLiteral("--") + Boundary + kCrLf + QStringLiteral("Content-Type: application/octetstream\r\n") +
         QStringLiteral("Content-Transfer-Encoding: binary\r\n") + QStringLiteral("Content-ID: <") + AttachmentID +
         QStringLiteral(">\r\n") + kCrLf;
}

bool TeDocsClient::AddDocumentOnce(QString& ExternID, const QString& EDocsZaaknummer, const QString& FullFileName,
                                   TDocumentType Documenttype, const QString& Beschrijving,
                                   TOstvoornseVertrouwelijkheid Vertrouwelijkheid) {
  const QString boundary = QStringLiteral("MIME_b:") + NewGuidHex();
  const QString attachment = EDocsAttachmentPrefix + NewGuidHex();
  const QString message = GetDocumentRegistrerenRequest(boundary, attachment, EDocsZaaknummer, FullFileName,
                                                        Documenttype, Beschrijving, Vertrouwelijkheid);
  const QString response =
      SendEDocsRequest(EDocsWsdlNamespace + QStringLiteral("documentRegistreren"), message, boundary, FullFileName);
  const TXmlDocument doc = LoadAnswer(response);
  const TXmlNode id = doc.documentElement().isNull() ? TXmlNode() : First(doc, QStringLiteral("documentIdentificatie"));
  if (id.isNull()) Unreadable(response);
  ExternID = XmlNodeText(id);
  // Read back: the store sometimes registers a document without its content.
  if (!ExternID.isEmpty()) GetDocument(-1, ExternID, QString(), false, true);
  return !ExternID.isEmpty();
}

bool TeDocsClient::AddDocument(QString& ExternID, const QString& EDocsZaaknummer, const QString& FullFileName,
                               TDocumentType Documenttype, const QString& Beschrijving,
                               TOstvoornseVertrouwelijkheid Vertrouwelijkheid) {
  for (int attempt = 1;; ++attempt) {
    try {
      return AddDocumentOnce(ExternID, EDocsZaaknummer, FullFileName, Documenttype, Beschrijving, Vertrouwelijkheid);
    } catch (const TeDocsNoContentException&) {
      LogError(Fmt(QStringLiteral("TeDocsNoContentException raised on attempt %d"), attempt));
      if (attempt == kTries)
        throw Exception(Fmt(QStringLiteral("Uploaden document %s naar eDocs mislukt: %d maal geprobeerd zonder inhoud "
                                           "terug te ontvangen."),
                            FullFileName, kTries),
                        std::current_exception());
      QThread::msleep(kPauseMs);
    } catch (...) {
      throw Exception(QStringLiteral("Onverwachte fout in TeDocsClient.SendEDocsRequest."), std::current_exception());
    }
  }
}

void TeDocsClient::UpdateDocument(const QString& FileName, const QString& ExternID) {
  if (ExternID.isEmpty()) throw EAssertionFailed(QStringLiteral("UpdateDocument: geen eDocsID om een document mee te updaten"));
  // The id is the store's: mapped, the stored version lands in the
  // program's own folder whatever the id holds; an id of dots alone names
  // no file.
  if (OutsideNamePart(ExternID).isEmpty())
    throw Exception(Fmt(QStringLiteral("Het eDocs-document \"%s\" kan niet bijgewerkt worden: zijn sleutel kan geen "
                                       "bestandsnaam worden. Er is niets opgehaald of verstuurd."),
                        ExternID));
  const QString naam = OutsideNamePart(ExternID + QLatin1Char('_') + FilePart(FileName), 240);
  // The store's version is fetched into a file created here, never into one
  // that is there or appears meanwhile, and removed after the comparison.
  const QString huidig = ClaimUniqueFileName(PathInFolder(UserAppDataFolder(QStringLiteral("zavedocs")), naam));
  bool gelijk = false;
  try {
    GetDocument(-1, ExternID, huidig, false, true);
    gelijk = modDataParent->GetMD5(FileName) == modDataParent->GetMD5(huidig);
  } catch (...) {
    QFile::remove(huidig);
    throw;
  }
  QFile::remove(huidig);
  if (gelijk) return;
  const QString message = Request(QStringLiteral("documentVersieToevoegenRequest"),
                                  Element(3, QStringLiteral("documentIdentificatie"), ExternID) +
                                      InhoudStart(3, FileName) + FileToBase64(FileName) +
                                      QStringLiteral("</documentInhoud>\r\n"));
  SendEDocsRequest(EDocsWsdlNamespace + QStringLiteral("documentVersieToevoegen"), message, QString(), QString());
}

// --- reading -----------------------------------------------------------------------------

std::unique_ptr<TExternDocument> TeDocsClient::ReadDocumentElement(const TXmlNode& Element) const {
  auto doc = std::make_unique<TExternDocument>();
  doc->Identificatie = ElementText(Element, QStringLiteral("documentIdentificatie"));
  LogDebug(QStringLiteral("Processing docID: ") + doc->Identificatie);
  if (!GetDocumenttypeByString(ElementText(Element, QStringLiteral("documentTypeIdentificatie")),
                               doc->TypeIdentificatie))
    doc->TypeIdentificatie = dtBijlage;
  const QDate datum =
      QDate::fromString(ElementText(Element, QStringLiteral("documentRegistratieDatum")), QStringLiteral("yyyy-MM-dd"));
  doc->RegistratieDatum = datum.isValid() ? EncodeDate(datum.year(), datum.month(), datum.day()) : 0;
  doc->Omschrijving = ElementText(Element, QStringLiteral("documentOmschrijving"));
  doc->Auteur = ElementText(Element, QStringLiteral("documentAuteur"));
  doc->Vertrouwelijkheid = ElementText(Element, QStringLiteral("documentVertrouwelijkheid"));
  doc->ZaakIdentificatie = ElementText(Element, QStringLiteral("zaakIdentificatie"));
  return doc;
}

TExternDocumentList TeDocsClient::GetAllDocuments(int ZaakID) {
  TExternDocumentList result;
  const QString zaaknummer = modDataParent->GetExternZaakIDByZaakID(ZaakID);
  QString code;
  if (!TZakenmagazijnClient::GetZaaktypeCode(zaaknummer, code)) return result;
  const QString response = SendEDocsRequest(
      EDocsWsdlNamespace + QStringLiteral("zaakDocumentenOpvragen"),
      Request(QStringLiteral("zaakDocumentenOpvragenRequest"),
              Element(3, QStringLiteral("zaakIdentificatie"), zaaknummer) +
                  Element(3, QStringLiteral("maximumAantal"), QStringLiteral("10"))),
      QString(), QString());
  const TXmlDocument doc = LoadAnswer(response);
  if (doc.documentElement().isNull() || First(doc, QStringLiteral("zaakDocumentenOpvragenResponse")).isNull())
    Unreadable(response);
  for (const TXmlNode& element : doc.selectNodes(QStringLiteral("//*[local-name()='document']")))
    result.push_back(ReadDocumentElement(element));
  return result;
}

std::unique_ptr<TExternDocument> TeDocsClient::GetDocumentInfo(const QString& ExternID, int& LaatsteVersie,
                                                               bool GetVersionInfo) {
  LogDebug(QStringLiteral("GetDocumentInfo"));
  if (ExternID.isEmpty())
    throw EAssertionFailed(QStringLiteral("GetDocumentInfo: geen eDocsID om een document mee op te halen"));
  const QString response = SendEDocsRequest(
      EDocsWsdlNamespace + QStringLiteral("documentOpvragen"),
      Request(QStringLiteral("documentOpvragenRequest"), Element(3, QStringLiteral("documentIdentificatie"), ExternID)),
      QString(), QString());
  LogDebug(QStringLiteral("ProcessGetDocumentResponse"));
  const TXmlDocument doc = LoadAnswer(response);
  if (doc.documentElement().isNull()) Unreadable(response);
  LaatsteVersie = 0;
  const TXmlNode versies = First(doc, QStringLiteral("documentVersieIdentificatieList"));
  if (!versies.isNull()) {
    for (TXmlNode child = versies.firstChild(); !child.isNull(); child = child.nextSibling()) {
      if (child.nodeType() != ntElement) continue;
      bool ok = false;
      const int versie = XmlNodeText(child).trimmed().toInt(&ok);
      LaatsteVersie = std::max(LaatsteVersie, ok ? versie : -1);
    }
  }
  if (LaatsteVersie == 0) Unreadable(response);
  const TXmlNodeList documents = doc.selectNodes(QStringLiteral("//*[local-name()='document']"));
  if (documents.length() == 0)
    throw Exception(Fmt(QStringLiteral("No document details found in: %s"), TextExcerpt(response)));
  std::unique_ptr<TExternDocument> result = ReadDocumentElement(documents.item(0));
  if (GetVersionInfo) {
    QString geenPad;
    GetDocumentVersie(ExternID, LaatsteVersie, geenPad, *result);
  }
  return result;
}

void TeDocsClient::UpdateDocumentInfo(TExternDocument& eDocsDoc) {
  int versie = 0;
  const std::unique_ptr<TExternDocument> info = GetDocumentInfo(eDocsDoc.Identificatie, versie, true);
  eDocsDoc.Auteur = info->Auteur;
  eDocsDoc.Bestandsnaam = info->Bestandsnaam;
  eDocsDoc.ContentType = info->ContentType;
  eDocsDoc.Identificatie = info->Identificatie;
  eDocsDoc.Omschrijving = info->Omschrijving;
  eDocsDoc.RegistratieDatum = info->RegistratieDatum;
  eDocsDoc.TypeIdentificatie = info->TypeIdentificatie;
  eDocsDoc.Vertrouwelijkheid = info->Vertrouwelijkheid;
  eDocsDoc.ZaakIdentificatie = info->ZaakIdentificatie;
}

bool TeDocsClient::GetDocument(int DocID, const QString& ExternID, const QString& FilePath, bool IsGesDoc,
                               bool DoCommit, QString* SavedPath) {
  int versie = 0;
  std::unique_ptr<TExternDocument> doc = GetDocumentInfo(ExternID, versie, false);
  QString path = FilePath;
  const bool result = GetDocumentVersie(ExternID, versie, path, *doc);
  if (SavedPath) *SavedPath = path;
  if (result && DocID >= 0) StoreFetchedMD5(DocID, path, IsGesDoc, DoCommit);
  return result;
}

bool TeDocsClient::GetDocumentVersie(const QString& ExternID, int Versie, QString& FilePath, TExternDocument& Doc) {
  LogDebug(QStringLiteral("GetDocumentVersie"));
  QByteArray response;
  SendEDocsRequest(EDocsWsdlNamespace + QStringLiteral("documentVersieOpvragen"),
                   Request(QStringLiteral("documentVersieOpvragenRequest"),
                           Element(3, QStringLiteral("documentIdentificatie"), ExternID) +
                               Element(3, QStringLiteral("documentVersieIdentificatie"), QString::number(Versie))),
                   response);
  return ProcessGetDocumentVersieResponse(response, FilePath, Doc);
}

bool TeDocsClient::ProcessGetDocumentVersieResponse(const QByteArray& Response, QString& FilePath,
                                                    TExternDocument& Doc) {
  LogDebug(QStringLiteral("ProcessGetDocumentVersieResponse"));
  const QByteArray envelope = EnvelopeOf(Response);
  // Inline content may be a large file in base64. The bytes are parsed as
  // they came: bytes that are no UTF-8 make the answer damaged.
  const TXmlDocument doc = LoadAnswer(envelope, true);
  const TXmlNode inhoud = doc.documentElement().isNull() ? TXmlNode() : First(doc, QStringLiteral("documentInhoud"));
  if (inhoud.isNull()) Unreadable(QString::fromUtf8(envelope.left(1024)));

  LogDebug(QStringLiteral("processSoapPart"));
  if (inhoud.hasAttribute(QStringLiteral("bestandnaam"))) {
    Doc.Bestandsnaam = SafeFileName(inhoud.getAttribute(QStringLiteral("bestandnaam")));
    LogDebug(Fmt(QStringLiteral("Received bestandnaam: %s"), Doc.Bestandsnaam));
  } else {
    LogDebug(QStringLiteral("Geen bestandnaam ontvangen."));
  }
  const TXmlNode type =
      inhoud.selectSingleNode(QStringLiteral("@*[local-name()='contentType' and namespace-uri()='%1']").arg(EDocsXmlMimeNamespace));
  // Without its content type the answer cannot be saved under a checked name.
  if (type.isNull()) Unreadable(QString::fromUtf8(envelope.left(1024)));
  Doc.ContentType = ContentTypeExtension(type.nodeValue()).toLower();
  LogDebug(Fmt(QStringLiteral("Received contenttype: %s"), Doc.ContentType));

  if (!FilePath.isEmpty()) {
    LogDebug(Fmt(QStringLiteral("FilePath: %s"), FilePath));
    QString received = Doc.ContentType;
    if (!received.startsWith(QLatin1Char('.'))) received.prepend(QLatin1Char('.'));
    LogDebug(Fmt(QStringLiteral("Received contenttype now: %s"), received));
    const QString expected = ExtractFileExt(FilePath).toLower();
    LogDebug(Fmt(QStringLiteral("Expected contenttype now: %s"), expected));
    if (received != expected && !(received == QLatin1String(".qvmail") && expected == QLatin1String(".txt")))
      throw EAssertionFailed(
          Fmt(QStringLiteral("Content type mismatch. Expected: %s, received: %s."), expected, received));
    if (received == QLatin1String(".qvmail")) {
      FilePath = ChangeFileExt(FilePath, QStringLiteral(".qvmail"));
      LogDebug(Fmt(QStringLiteral("FilePath now: %s"), FilePath));
    }
    if (QFileInfo::exists(FilePath) && !QFile::remove(FilePath))
      throw Exception(QStringLiteral("Kan het bestand niet opslaan. Er bestaat al een bestand met dezelfde naam dat "
                                     "niet gewist kan worden. Probeer het handmatig te wissen of vraag I&A om hulp. "
                                     "Het gaat om bestand \"") +
                      FilePath + QStringLiteral("\"."));
  }

  const TXmlNode first = inhoud.firstChild();
  if (first.isNull())
    throw TeDocsNoContentException(QStringLiteral("eDocs geef geen documentinhoud terug. Er is dus geen document."));
  const bool attachment = first.nodeType() == ntElement && first.attributes().length() > 0;
  QString attachmentID;
  if (attachment) {
    LogDebug(QStringLiteral("Heeft attachment."));
    attachmentID = QUrl::fromPercentEncoding(
        first.getAttribute(QStringLiteral("href")).remove(QStringLiteral("cid:")).toUtf8());
    LogDebug(Fmt(QStringLiteral("AttachmentID: %s"), attachmentID));
  } else {
    LogDebug(QStringLiteral("Document zit in node documentInhoud."));
  }
  if (FilePath.isEmpty()) return false;
  LogDebug(Fmt(QStringLiteral("save filename: %s"), FilePath));
  LogDebug(Fmt(QStringLiteral("save filedir: %s"), ExtractFilePath(FilePath)));
  QDir().mkpath(ExtractFilePath(FilePath));
  if (attachment)
    ExtractAttachment(Response, attachmentID, FilePath);
  else
    SchrijfOpgehaald(FilePath, QByteArray::fromBase64(inhoud.textUtf8()));
  return QFileInfo::exists(FilePath);
}
