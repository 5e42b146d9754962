#include "TEDocsStub.h"

#include <QRegularExpression>

#include "qvxmllib.h"
#include "ueDocsClient.h"

namespace couplingtest {

namespace {

const QByteArray kUuid = "uuid:7e2f0c1a-0000-4000-8000-000000000001+id=3";

QString Envelope(const QString& Body) {
  return QStringLiteral("<s:Envelope xmlns:s=\"http://schemas.xmlsoap.org/soap/envelope/\"><s:Body>") + Body +
         QStringLiteral("</s:Body></s:Envelope>");
}

QString Value(const QString& Text, const QString& Name) {
  const QRegularExpression re(QStringLiteral("<%1>([^<]*)</%1>").arg(Name));
  return XmlUnescape(re.match(Text).captured(1));
}

QString Attribute(const QString& Tag, const QString& Name) {
  const QRegularExpression re(QStringLiteral("\\b%1=\"([^\"]*)\"").arg(QRegularExpression::escape(Name)));
  return XmlUnescape(re.match(Tag).captured(1));
}

// The headers of a part up to its blank line; Pos moves past the blank line.
QList<QPair<QString, QString>> Headers(const QByteArray& Body, qsizetype& Pos) {
  QList<QPair<QString, QString>> result;
  const qsizetype end = Body.indexOf("\r\n\r\n", Pos);
  if (end < 0) return result;
  for (const QByteArray& line : Body.mid(Pos, end - Pos).split('\n')) {
    const QString text = QString::fromLatin1(line).trimmed();
    const qsizetype colon = text.indexOf(QLatin1Char(':'));
    if (colon > 0) result.append({text.left(colon), text.mid(colon + 1).trimmed()});
  }
  Pos = end + 4;
  return result;
}

QString Element(const QString& Name, const QString& Value) {
  return QStringLiteral("<%1>%2</%1>").arg(Name, XmlEscape(Value));
}

// An answer's parts up to an attachment's first byte: the root part with
// the envelope (Start opens documentInhoud) and the attachment's headers.
QByteArray AttachmentHead(const QString& Start, const QString& Id, bool ExtraHeader) {
  // The attachment's id as a URI, percent-encoded in the reference.
  const QByteArray cid = "http://tempuri.org/1/" + Id.toUtf8();
  QByteArray head = "--" + kUuid + "\r\nContent-ID: <http://tempuri.org/0>\r\nContent-Transfer-Encoding: 8bit\r\n"
                    "Content-Type: application/xop+xml;charset=utf-8;type=\"text/xml\"\r\n\r\n";
  head += Envelope(Start + QStringLiteral("<xop:Include href=\"cid:%1\" xmlns:xop=\"%2\"/></documentInhoud>"
                                          "</documentVersieOpvragenResponse>")
                               .arg(QString::fromLatin1(cid.toPercentEncoding()), EDocsXopNamespace))
              .toUtf8();
  head += "\r\n--" + kUuid + "\r\nContent-ID: <" + cid +
          ">\r\nContent-Transfer-Encoding: binary\r\nContent-Type: application/octet-stream\r\n";
  if (ExtraHeader) head += "X-Opslag-Controle: 4f2a\r\n";
  return head + "\r\n";
}

QByteArray AttachmentTail() { return "\r\n--" + kUuid + "--\r\n"; }

QString MultipartType() {
  return QStringLiteral("multipart/related; type=\"application/xop+xml\"; boundary=\"%1\"; "
                        "start=\"<http://tempuri.org/0>\"; start-info=\"text/xml\"")
      .arg(QString::fromLatin1(kUuid));
}

}  // namespace

TEDocsStub::TEDocsStub() = default;

TEDocsStub::~TEDocsStub() { Stop(); }

void TEDocsStub::AddZaak(const QString& Zaak) {
  std::lock_guard l(FDataLock);
  FZaken.insert(Zaak);
}

void TEDocsStub::AddDocument(const TDocument& Document) {
  std::lock_guard l(FDataLock);
  if (!FDocumenten.contains(Document.Id)) FVolgorde.append(Document.Id);
  FDocumenten.insert(Document.Id, Document);
}

TEDocsStub::TDocument TEDocsStub::Document(const QString& Id) const {
  std::lock_guard l(FDataLock);
  return FDocumenten.value(Id);
}

QStringList TEDocsStub::Documenten() const {
  std::lock_guard l(FDataLock);
  return FVolgorde;
}

void TEDocsStub::SetInhoud(TInhoud Inhoud) {
  std::lock_guard l(FDataLock);
  FInhoud = Inhoud;
}

void TEDocsStub::SetLegeInhoud(int Aantal) {
  std::lock_guard l(FDataLock);
  FLegeInhoud = Aantal;
}

void TEDocsStub::SetVersieTeksten(const std::optional<QStringList>& Teksten) {
  std::lock_guard l(FDataLock);
  FVersieTeksten = Teksten;
}

void TEDocsStub::SetZonderId(bool Value) {
  std::lock_guard l(FDataLock);
  FZonderId = Value;
}

QStringList TEDocsStub::Operations() const {
  QStringList operations;
  for (const TStubRequest& r : Requests()) operations.append(r.SoapAction().mid(EDocsWsdlNamespace.size()));
  return operations;
}

QString TEDocsStub::Body(const QString& Operation, int Index) const {
  for (const TStubRequest& r : Requests())
    if (r.SoapAction() == EDocsWsdlNamespace + Operation && Index-- == 0) return r.Text();
  return QString();
}

TEDocsStub::TUpload TEDocsStub::LastUpload() const {
  std::lock_guard l(FDataLock);
  return FUpload;
}

TStubAnswer TEDocsStub::Answer(const TStubRequest& Request) {
  if (Request.Path != QLatin1String("/edocs") || !Request.SoapAction().startsWith(EDocsWsdlNamespace))
    return TStubAnswer::Empty(404);
  const QString operation = Request.SoapAction().mid(EDocsWsdlNamespace.size());
  if (operation == QLatin1String("documentRegistreren")) return Registreer(Request);
  std::lock_guard l(FDataLock);
  QString body = Request.Text();
  // Streaming keeps no body: a question is about the last document.
  if (body.isEmpty() && Request.Size > 0 && !FVolgorde.isEmpty())
    body = Element(QStringLiteral("documentIdentificatie"), FVolgorde.last()) +
           Element(QStringLiteral("documentVersieIdentificatie"), QStringLiteral("1"));
  if (operation == QLatin1String("zaakRegistreren")) {
    const QString zaak = Value(body, QStringLiteral("zaakIdentificatie"));
    if (FZaken.contains(zaak))
      return TStubAnswer::Xml(
          Envelope(QStringLiteral("<s:Fault><faultcode>s:Client</faultcode><faultstring>Zaak bestaat al</faultstring>"
                                  "<detail><eDocsFout xmlns=\"%1\"><foutCode>BESTAANDE ZAAK</foutCode>"
                                  "<foutOmschrijving>%2</foutOmschrijving></eDocsFout></detail></s:Fault>")
                       .arg(EDocsNamespace, XmlEscape(zaak)))
              .toUtf8(),
          500);
    FZaken.insert(zaak);
    return TStubAnswer::Xml(Envelope(QStringLiteral("<zaakRegistrerenResponse xmlns=\"%1\"/>").arg(EDocsNamespace)).toUtf8());
  }
  if (operation == QLatin1String("zaakSluiten"))
    return TStubAnswer::Xml(Envelope(QStringLiteral("<zaakSluitenResponse xmlns=\"%1\"/>").arg(EDocsNamespace)).toUtf8());
  if (operation == QLatin1String("zaakDocumentenOpvragen")) {
    const QString zaak = Value(body, QStringLiteral("zaakIdentificatie"));
    const int maximum = Value(body, QStringLiteral("maximumAantal")).toInt();
    QString lijst;
    int n = 0;
    for (const QString& id : FVolgorde) {
      const TDocument& d = FDocumenten[id];
      if (d.Zaak != zaak || n++ >= maximum) continue;
      lijst += QStringLiteral("<document>") + Element(QStringLiteral("documentIdentificatie"), d.Id) +
               Element(QStringLiteral("documentTypeIdentificatie"), d.Type) +
               Element(QStringLiteral("documentOmschrijving"), d.Omschrijving) + QStringLiteral("</document>");
    }
    return TStubAnswer::Xml(Envelope(QStringLiteral("<zaakDocumentenOpvragenResponse xmlns=\"%1\"><documenten>%2"
                                                    "</documenten></zaakDocumentenOpvragenResponse>")
                                         .arg(EDocsNamespace, lijst))
                                .toUtf8());
  }
  if (operation == QLatin1String("documentOpvragen")) {
    const QString id = Value(body, QStringLiteral("documentIdentificatie"));
    if (!FDocumenten.contains(id))
      return TStubAnswer::Xml(Envelope(QStringLiteral("<s:Fault><faultcode>s:Client</faultcode><faultstring>Document "
                                                      "onbekend</faultstring></s:Fault>"))
                                  .toUtf8(),
                              500);
    const TDocument& d = FDocumenten[id];
    QStringList versies;
    if (FVersieTeksten) {
      versies = *FVersieTeksten;
    } else {
      for (int v = 1; v <= d.Versies.size(); ++v) versies.append(QString::number(v));
    }
    QString lijst;
    for (const QString& v : versies) lijst += Element(QStringLiteral("documentVersieIdentificatie"), v);
    return TStubAnswer::Xml(
        Envelope(QStringLiteral("<documentOpvragenResponse xmlns=\"%1\"><document>").arg(EDocsNamespace) +
                 Element(QStringLiteral("documentIdentificatie"), d.Id) +
                 Element(QStringLiteral("documentTypeIdentificatie"), d.Type) +
                 Element(QStringLiteral("documentRegistratieDatum"), d.Datum) +
                 Element(QStringLiteral("documentOmschrijving"), d.Omschrijving) +
                 Element(QStringLiteral("documentAuteur"), d.Auteur) +
                 Element(QStringLiteral("documentVertrouwelijkheid"), d.Vertrouwelijkheid) +
                 Element(QStringLiteral("zaakIdentificatie"), d.Zaak) + QStringLiteral("</document>") +
                 (FVersieTeksten && FVersieTeksten->isEmpty()
                      ? QString()
                      : QStringLiteral("<documentVersieIdentificatieList>%1</documentVersieIdentificatieList>").arg(lijst)) +
                 QStringLiteral("</documentOpvragenResponse>"))
            .toUtf8());
  }
  if (operation == QLatin1String("documentVersieOpvragen")) return Versie(body);
  if (operation == QLatin1String("documentVersieToevoegen")) {
    const QString id = Value(body, QStringLiteral("documentIdentificatie"));
    static const QRegularExpression inhoud(QStringLiteral("(<documentInhoud[^>]*>)([^<]*)</documentInhoud>"));
    const auto m = inhoud.match(body);
    TVersie versie;
    versie.ContentType = Attribute(m.captured(1), QStringLiteral("d4p1:contentType"));
    versie.Bestandsnaam = Attribute(m.captured(1), QStringLiteral("bestandnaam"));
    versie.Bytes = QByteArray::fromBase64(m.captured(2).toLatin1());
    FDocumenten[id].Versies.append(versie);
    return TStubAnswer::Xml(
        Envelope(QStringLiteral("<documentVersieToevoegenResponse xmlns=\"%1\"/>").arg(EDocsNamespace)).toUtf8());
  }
  return TStubAnswer::Empty(404);
}

TStubAnswer TEDocsStub::Registreer(const TStubRequest& Request) {
  static const QRegularExpression boundaryRe(QStringLiteral("boundary=\"([^\"]+)\""));
  const QByteArray boundary = "--" + boundaryRe.match(Request.Header(QStringLiteral("Content-Type"))).captured(1).toUtf8();
  const QByteArray& body = Request.Body;
  TUpload upload;
  qsizetype pos = body.indexOf(boundary + "\r\n");
  if (pos >= 0) {
    pos += boundary.size() + 2;
    upload.RootHeaders = Headers(body, pos);
    const qsizetype next = body.indexOf("\r\n" + boundary + "\r\n", pos);
    if (next >= 0) {
      upload.Envelope = QString::fromUtf8(body.mid(pos, next - pos));
      pos = next + boundary.size() + 4;
      upload.AttachmentHeaders = Headers(body, pos);
      const qsizetype end = body.lastIndexOf("\r\n" + boundary + "--");
      if (end >= pos) upload.Bytes = body.mid(pos, end - pos);
    }
  }
  std::lock_guard l(FDataLock);
  FUpload = upload;
  const QString& env = upload.Envelope;
  TDocument d;
  d.Id = QStringLiteral("DOC-%1").arg(++FVolgnummer);
  d.Zaak = Value(env, QStringLiteral("zaakIdentificatie"));
  d.Type = Value(env, QStringLiteral("documentTypeIdentificatie"));
  d.Omschrijving = Value(env, QStringLiteral("documentOmschrijving"));
  d.Auteur = Value(env, QStringLiteral("documentAuteur"));
  d.Vertrouwelijkheid = Value(env, QStringLiteral("documentVertrouwelijkheid"));
  static const QRegularExpression inhoud(QStringLiteral("<documentInhoud[^>]*>"));
  const QString tag = inhoud.match(env).captured(0);
  // A streamed upload kept nothing to answer with.
  d.Versies.append({Request.Body.isEmpty() && Request.Size > 0 ? QByteArray("gestreamd") : upload.Bytes,
                    tag.isEmpty() ? QStringLiteral(".pdf") : Attribute(tag, QStringLiteral("d4p1:contentType")),
                    Attribute(tag, QStringLiteral("bestandnaam"))});
  FVolgorde.append(d.Id);
  FDocumenten.insert(d.Id, d);
  const QString id = FZonderId ? QString() : Element(QStringLiteral("documentIdentificatie"), d.Id);
  return TStubAnswer::Xml(
      Envelope(QStringLiteral("<documentRegistrerenResponse xmlns=\"%1\">%2</documentRegistrerenResponse>")
                   .arg(EDocsNamespace, id))
          .toUtf8());
}

TStubAnswer TEDocsStub::Versie(const QString& Body) {
  const QString id = Value(Body, QStringLiteral("documentIdentificatie"));
  const int nummer = Value(Body, QStringLiteral("documentVersieIdentificatie")).toInt();
  const TDocument d = FDocumenten.value(id);
  const TVersie versie = nummer >= 1 && nummer <= d.Versies.size() ? d.Versies[nummer - 1] : TVersie();
  const QString start = QStringLiteral("<documentVersieOpvragenResponse xmlns=\"%1\"><documentInhoud "
                                       "xmlns:xmime=\"%2\" xmime:contentType=\"%3\" bestandnaam=\"%4\"")
                            .arg(EDocsNamespace, EDocsXmlMimeNamespace, XmlEscape(versie.ContentType),
                                 XmlEscape(versie.Bestandsnaam));
  const QString end = QStringLiteral("</documentVersieOpvragenResponse>");
  if (FLegeInhoud > 0 || FInhoud == TInhoud::Geen) {
    if (FLegeInhoud > 0) --FLegeInhoud;
    return TStubAnswer::Xml(Envelope(start + QStringLiteral(" />") + end).toUtf8());
  }
  if (FInhoud == TInhoud::Inline)
    return TStubAnswer::Xml(Envelope(start + QLatin1Char('>') + QString::fromLatin1(versie.Bytes.toBase64()) +
                                     QStringLiteral("</documentInhoud>") + end)
                                .toUtf8());
  TStubAnswer result = TStubAnswer::Xml(AttachmentHead(start + QLatin1Char('>'), id, FInhoud == TInhoud::AttachmentMetHeader) +
                                        versie.Bytes + AttachmentTail());
  result.ContentType = MultipartType();
  return result;
}

TStubAnswer TEDocsStub::StreamedAttachment(const QString& ContentType, qint64 Size) {
  const QString start = QStringLiteral("<documentVersieOpvragenResponse xmlns=\"%1\"><documentInhoud "
                                       "xmlns:xmime=\"%2\" xmime:contentType=\"%3\" bestandnaam=\"groot\">")
                            .arg(EDocsNamespace, EDocsXmlMimeNamespace, XmlEscape(ContentType));
  TStubAnswer result;
  result.ContentType = MultipartType();
  result.StreamHead = AttachmentHead(start, QStringLiteral("groot"), false);
  result.StreamSize = Size;
  result.StreamTail = AttachmentTail();
  return result;
}

}  // namespace couplingtest
