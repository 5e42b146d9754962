/*
 * Keeps cases, documents and statuses in memory and plays a SOAP service over them. Answer takes
 * the operation from the SOAPAction, finds the element of that name in the body and reads or
 * changes the stored data. Tests fill and read the same data through the public methods, under one
 * lock. Operations, Body and Cookies don't use that data but go through the requests received.
 */
#include "TVerseonStub.h"

#include "qvxmllib.h"
#include "uVerseon.h"
#include "uXmlDom.h"

namespace couplingtest {

namespace {

QString Element(const QString& Name, const QString& Value) {
  return QStringLiteral("<ns:%1>%2</ns:%1>").arg(Name, XmlEscape(Value));
}

// Content is inserted as XML, so plain values must be escaped first, as Element does. The single
// arg call replaces all placeholders at once and leaves a %1 inside Content alone.
QByteArray Answer(const QString& Operation, const QString& Content) {
  return QStringLiteral("<?xml version=\"1.0\" encoding=\"utf-8\"?><soapenv:Envelope xmlns:soapenv=\"%1\" "
                        "xmlns:ns=\"%2\"><soapenv:Body><ns:%3Response><ns:%3Result>%4</ns:%3Result></ns:%3Response>"
                        "</soapenv:Body></soapenv:Envelope>")
      .arg(SoapEnvelopeNamespace, VerseonNamespace, Operation, Content)
      .toUtf8();
}

TStubAnswer WithCookie(TStubAnswer Answer) {
  Answer.Headers.append({QStringLiteral("Set-Cookie"), QStringLiteral("VerseonSessie=v1; Path=/")});
  return Answer;
}

TStubAnswer Fault(const QString& Text) {
  return WithCookie(TStubAnswer::Xml(
      QStringLiteral("<soapenv:Envelope xmlns:soapenv=\"%1\"><soapenv:Body><soapenv:Fault><faultcode>soapenv:Client"
                     "</faultcode><faultstring>%2</faultstring></soapenv:Fault></soapenv:Body></soapenv:Envelope>")
          .arg(SoapEnvelopeNamespace, XmlEscape(Text))
          .toUtf8(),
      500));
}

}  // namespace

// Builds an ordinary answer with a bar where the file data belongs and cuts it there into head and
// tail; the Size characters in between are not built here. The qualified name is needed because
// the member Answer hides the free function.
TStubAnswer TVerseonStub::StreamedDocument(qint64 Size) {
  const QByteArray whole = couplingtest::Answer(
      QStringLiteral("OpvragenDocument"), QStringLiteral("<ns:ProductBestand><ns:FileData>|</ns:FileData></ns:ProductBestand>"));
  const qsizetype bar = whole.indexOf('|');
  TStubAnswer result;
  result.StreamHead = whole.left(bar);
  result.StreamSize = Size;
  result.StreamTail = whole.mid(bar + 1);
  return result;
}

TVerseonStub::TVerseonStub() = default;

// Stop() is called here because Answer is virtual and uses the members of this class: by the time
// the base destructor runs, both the override and the members are gone.
TVerseonStub::~TVerseonStub() { Stop(); }

void TVerseonStub::AddDocument(const QString& Id, const TDocument& Document) {
  std::lock_guard l(FDataLock);
  // FOrder keeps the ids in order of arrival, as FDocuments sorts by key and would put VD-10
  // before VD-2. A replaced document keeps its place.
  if (!FDocuments.contains(Id)) FOrder.append(Id);
  FDocuments.insert(Id, Document);
  if (!FZaken.contains(Document.Zaak)) FZaken.append(Document.Zaak);
}

TVerseonStub::TDocument TVerseonStub::Document(const QString& Id) const {
  std::lock_guard l(FDataLock);
  return FDocuments.value(Id);
}

void TVerseonStub::AddZaak(const QString& Zaak) {
  std::lock_guard l(FDataLock);
  if (!FZaken.contains(Zaak)) FZaken.append(Zaak);
}

QList<QStringList> TVerseonStub::BewaardeZaken() const {
  std::lock_guard l(FDataLock);
  return FBewaardeZaken;
}

QMap<QString, QString> TVerseonStub::Statussen() const {
  std::lock_guard l(FDataLock);
  return FStatussen;
}

QStringList TVerseonStub::Operations() const {
  QStringList operations;
  for (const TStubRequest& r : Requests()) operations.append(r.SoapAction().mid(VerseonNamespace.size() + 1));
  return operations;
}

QString TVerseonStub::Body(const QString& Operation, int Index) const {
  // Index goes down only on a matching operation, because && stops at the first false. With Index
  // 1 the first match lowers it to 0 and the second match is returned.
  for (const TStubRequest& r : Requests())
    if (r.SoapAction() == VerseonNamespace + QLatin1Char('/') + Operation && Index-- == 0) return r.Text();
  return QString();
}

QStringList TVerseonStub::Cookies() const {
  QStringList cookies;
  for (const TStubRequest& r : Requests()) cookies.append(r.Header(QStringLiteral("Cookie")));
  return cookies;
}

TStubAnswer TVerseonStub::Answer(const TStubRequest& Request) {
  if (Request.Path != QLatin1String("/verseon")) return TStubAnswer::Empty(404);
  const QString operation = Request.SoapAction().mid(VerseonNamespace.size() + 1);
  auto answer = [&](const QString& Content) {
    return WithCookie(TStubAnswer::Xml(couplingtest::Answer(operation, Content)));
  };
  // Held until the answer is ready. The mutex is not recursive, so Document, AddZaak and the other
  // locking methods must not be called from here.
  std::lock_guard l(FDataLock);
  // A size without a body marks a streamed request, which leaves nothing to parse. BewaarDocument
  // then only uses up a number: if VD-1 is given out here, Document returns empty fields for it
  // and the next stored document is VD-2.
  if (Request.Body.isEmpty() && Request.Size > 0) {
    // A streamed document: acknowledged, not kept.
    if (operation == QLatin1String("BewaarDocument"))
      return answer(Element(QStringLiteral("Productkenmerk"), QStringLiteral("VD-%1").arg(++FDocumentIds)));
    return answer(QStringLiteral("true"));
  }
  TXmlDocument doc = TXmlDocument::create();
  doc.setLargeText(true);
  doc.setProperty(QStringLiteral("SelectionNamespaces"),
                  QStringLiteral("xmlns:soapenv='%1' xmlns:ns='%2'").arg(SoapEnvelopeNamespace, VerseonNamespace));
  if (!doc.loadBytes(Request.Body)) return Fault(QStringLiteral("Bericht is geen XML: ") + doc.parseError().reason);
  // The body must hold the element that the SOAPAction names; a mismatch ends in the fault for an
  // unknown operation.
  const TXmlNode body = doc.selectSingleNode(QStringLiteral("/soapenv:Envelope/soapenv:Body/ns:") + operation);
  if (body.isNull()) return Fault(QStringLiteral("Onbekende operatie: ") + operation);
  auto value = [&](const QString& Path) { return XmlNodeText(body.selectSingleNode(Path)); };

  if (operation == QLatin1String("OpvragenZaak")) {
    const QString zaak = value(QStringLiteral("ns:EDMSIdentificatie"));
    QString content = Element(QStringLiteral("EDMSIdentificatie"), zaak);
    // A known case without documents gets an empty RolDocumenten, an unknown case none at all.
    if (FZaken.contains(zaak)) {
      content += QStringLiteral("<ns:RolDocumenten>");
      for (const QString& id : FOrder)
        if (FDocuments[id].Zaak == zaak)
          content += QStringLiteral("<ns:Document>") + Element(QStringLiteral("Productkenmerk"), id) +
                     Element(QStringLiteral("ProductOmschrijving"), FDocuments[id].Naam) + QStringLiteral("</ns:Document>");
      content += QStringLiteral("</ns:RolDocumenten>");
    }
    return answer(content);
  }
  if (operation == QLatin1String("OpvragenDocument")) {
    const QString id = value(QStringLiteral("ns:registratieKenmerk"));
    // An unknown id gives empty FileData, not a fault.
    const QByteArray bytes = FDocuments.value(id).Bytes;
    return answer(QStringLiteral("<ns:ProductBestand>") +
                  Element(QStringLiteral("FileData"), QString::fromLatin1(bytes.toBase64())) +
                  QStringLiteral("</ns:ProductBestand>"));
  }
  if (operation == QLatin1String("BewaarZaak")) {
    QStringList naw;
    // Each child of NAW becomes one entry without its prefix: an element Plaats with the text
    // Delft gives Plaats=Delft.
    for (TXmlNode n = body.selectSingleNode(QStringLiteral("ns:zaak/ns:RolNamens/ns:NAW")).firstChild(); !n.isNull();
         n = n.nextSibling())
      naw.append(n.localName() + QLatin1Char('=') + XmlNodeText(n));
    FBewaardeZaken.append(naw);
    const QString zaak = QStringLiteral("VZ-%1").arg(++FZaakIds);
    FZaken.append(zaak);
    // The status is kept here too, so Statussen lists a new case before any WijzigZaak.
    FStatussen.insert(zaak, value(QStringLiteral("ns:zaak/ns:ProductStatus")));
    return answer(Element(QStringLiteral("EDMSIdentificatie"), zaak));
  }
  if (operation == QLatin1String("BewaarDocument")) {
    const QString zaak = value(QStringLiteral("ns:doc/ns:DocKenmerkProduct"));
    if (!FZaken.contains(zaak)) return Fault(QStringLiteral("Onbekende zaak: ") + zaak);
    const QString id = QStringLiteral("VD-%1").arg(++FDocumentIds);
    FOrder.append(id);
    FDocuments.insert(id, {zaak, QString(),
                           QByteArray::fromBase64(value(QStringLiteral("ns:doc/ns:ProductBestand/ns:FileData")).toLatin1())});
    return answer(Element(QStringLiteral("Productkenmerk"), id));
  }
  if (operation == QLatin1String("WijzigDocument")) {
    const QString id = value(QStringLiteral("ns:doc/ns:DocKenmerkProduc"));
    if (!FDocuments.contains(id)) return Fault(QStringLiteral("Onbekend document: ") + id);
    // Only the bytes change; the case, the name and the place in the list stay.
    FDocuments[id].Bytes =
        QByteArray::fromBase64(value(QStringLiteral("ns:doc/ns:ProductBestand/ns:FileData")).toLatin1());
    return answer(QStringLiteral("true"));
  }
  if (operation == QLatin1String("WijzigZaak")) {
    FStatussen.insert(value(QStringLiteral("ns:zaak/ns:EDMSIdentificatie")), value(QStringLiteral("ns:zaak/ns:ProductStatus")));
    return answer(QStringLiteral("true"));
  }
  return Fault(QStringLiteral("Onbekende operatie: ") + operation);
}

}  // namespace couplingtest
