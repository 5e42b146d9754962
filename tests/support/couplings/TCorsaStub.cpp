#include "TCorsaStub.h"

#include <QRegularExpression>

#include "qvxmllib.h"
#include "uCorsaKoppeling.h"

namespace couplingtest {

namespace {

QString Value(const QString& Text, const QString& Name) {
  const QRegularExpression re(QStringLiteral("<%1>([^<]*)</%1>").arg(Name));
  return XmlUnescape(re.match(Text).captured(1));
}

QString Element(const QString& Name, const QString& Value) {
  return QStringLiteral("<%1>%2</%1>").arg(Name, XmlEscape(Value));
}

QByteArray Answer(const QString& Operation, const QString& Content) {
  return (QStringLiteral("<?xml version=\"1.0\" encoding=\"utf-8\"?><soap:Envelope "
                         "xmlns:soap=\"http://schemas.xmlsoap.org/soap/envelope/\"><soap:Body><%1Response xmlns=\"%2\">")
              .arg(Operation, CorsaNamespace) +
          Content + QStringLiteral("</%1Response></soap:Body></soap:Envelope>").arg(Operation))
      .toUtf8();
}

QString Bool(bool Value) { return Value ? QStringLiteral("true") : QStringLiteral("false"); }

}  // namespace

TStubAnswer TCorsaStub::StreamedFile(const QString& DocumentName, qint64 Size) {
  const QByteArray whole = couplingtest::Answer(
      QStringLiteral("GetFileVersion"),
      Element(QStringLiteral("GetFileVersionResult"), Bool(true)) + QStringLiteral("<FileBytes>|</FileBytes>") +
          QStringLiteral("<VersionInfo>") + Element(QStringLiteral("DocumentName"), DocumentName) +
          QStringLiteral("</VersionInfo>"));
  const qsizetype bar = whole.indexOf('|');
  TStubAnswer result;
  result.ContentType = QStringLiteral("text/xml; charset=utf-8");
  result.StreamHead = whole.left(bar);
  result.StreamSize = Size;
  result.StreamTail = whole.mid(bar + 1);
  return result;
}

TCorsaStub::TCorsaStub() = default;

TCorsaStub::~TCorsaStub() { Stop(); }

void TCorsaStub::AddDocument(const QString& Id, const TDocument& Document) {
  std::lock_guard l(FDataLock);
  if (!FDocuments.contains(Id)) FOrder.append(Id);
  FDocuments.insert(Id, Document);
}

TCorsaStub::TDocument TCorsaStub::Document(const QString& Id) const {
  std::lock_guard l(FDataLock);
  return FDocuments.value(Id);
}

void TCorsaStub::SetRefuseConnect(bool Value) {
  std::lock_guard l(FDataLock);
  FRefuseConnect = Value;
}

void TCorsaStub::SetNoDocument(bool Value) {
  std::lock_guard l(FDataLock);
  FNoDocument = Value;
}

void TCorsaStub::SetVersionFails(bool Value) {
  std::lock_guard l(FDataLock);
  FVersionFails = Value;
}

void TCorsaStub::SetRelationFails(bool Value) {
  std::lock_guard l(FDataLock);
  FRelationFails = Value;
}

void TCorsaStub::SetNoBytes(bool Value) {
  std::lock_guard l(FDataLock);
  FNoBytes = Value;
}

QStringList TCorsaStub::Operations() const {
  QStringList operations;
  for (const TStubRequest& r : Requests()) operations.append(r.SoapAction().mid(CorsaNamespace.size() + 1));
  return operations;
}

QString TCorsaStub::Body(const QString& Operation, int Index) const {
  for (const TStubRequest& r : Requests())
    if (r.SoapAction() == CorsaNamespace + QLatin1Char('/') + Operation && Index-- == 0) return r.Text();
  return QString();
}

QStringList TCorsaStub::Cookies() const {
  QStringList cookies;
  for (const TStubRequest& r : Requests()) cookies.append(r.Header(QStringLiteral("Cookie")));
  return cookies;
}

TStubAnswer TCorsaStub::Answer(const TStubRequest& Request) {
  if (Request.Path != QLatin1String("/corsa")) return TStubAnswer::Empty(404);
  const QString operation = Request.SoapAction().mid(CorsaNamespace.size() + 1);
  const QString body = Request.Text();
  std::lock_guard l(FDataLock);
  auto answer = [&](const QString& Content) { return TStubAnswer::Xml(couplingtest::Answer(operation, Content)); };
  if (operation == QLatin1String("Connect")) {
    FLastError = FRefuseConnect ? QStringLiteral("Onbekende gebruiker") : QString();
    TStubAnswer result = answer(Element(QStringLiteral("ConnectResult"), Bool(!FRefuseConnect)));
    result.Headers.append({QStringLiteral("Set-Cookie"), QStringLiteral("CorsaSessie=s1; Path=/")});
    return result;
  }
  if (operation == QLatin1String("Disconnect")) return answer(Element(QStringLiteral("DisconnectResult"), Bool(false)));
  if (operation == QLatin1String("LastErrorMessage"))
    return answer(Element(QStringLiteral("LastErrorMessageResult"), FLastError));
  if (operation == QLatin1String("CreateMetaFolder")) {
    const QString kandidaat = Value(body, QStringLiteral("ObjectID"));
    const QString id = kandidaat.startsWith(QLatin1String("ZAV")) ? QStringLiteral("F-%1").arg(++FFolders) : kandidaat;
    return answer(Element(QStringLiteral("CreateMetaFolderResult"), Bool(true)) + Element(QStringLiteral("NewObjectID"), id));
  }
  if (operation == QLatin1String("CreateMetaDocument")) {
    if (FNoDocument) {
      FLastError = QStringLiteral("Gebruiker onbekend");
      return answer(Element(QStringLiteral("CreateMetaDocumentResult"), Bool(false)) +
                    Element(QStringLiteral("NewObjectID"), QString()));
    }
    const QString id = QStringLiteral("D-%1").arg(++FIds);
    TDocument d;
    static const QRegularExpression pair(QStringLiteral("<NameValue><Name>([^<]*)</Name><Value>([^<]*)</Value></NameValue>"));
    for (auto it = pair.globalMatch(body); it.hasNext();) {
      const auto m = it.next();
      d.Fields.append({XmlUnescape(m.captured(1)), XmlUnescape(m.captured(2))});
    }
    FOrder.append(id);
    FDocuments.insert(id, d);
    return answer(Element(QStringLiteral("CreateMetaDocumentResult"), Bool(true)) + Element(QStringLiteral("NewObjectID"), id));
  }
  if (operation == QLatin1String("CreateFileVersion")) {
    if (body.isEmpty() && Request.Size > 0)
      return answer(Element(QStringLiteral("CreateFileVersionResult"), Bool(true)));
    const QString id = Value(body, QStringLiteral("ObjectID"));
    if (FVersionFails) {
      FLastError = QStringLiteral("Schijf vol");
      return answer(Element(QStringLiteral("CreateFileVersionResult"), Bool(false)));
    }
    TDocument& d = FDocuments[id];
    d.Bytes = QByteArray::fromBase64(Value(body, QStringLiteral("FileBytes")).toLatin1());
    d.Name = Value(body, QStringLiteral("DocumentName"));
    d.Extension = Value(body, QStringLiteral("FileExtension"));
    return answer(Element(QStringLiteral("CreateFileVersionResult"), Bool(true)) +
                  QStringLiteral("<VersionInfo><Version>1</Version></VersionInfo>"));
  }
  if (operation == QLatin1String("ModObjectRelation")) {
    if (FRelationFails) {
      FLastError = QStringLiteral("Relatie geweigerd");
      return answer(Element(QStringLiteral("ModObjectRelationResult"), Bool(false)));
    }
    FDocuments[Value(body, QStringLiteral("ObjectID_1"))].Folder = Value(body, QStringLiteral("ObjectID_2"));
    return answer(Element(QStringLiteral("ModObjectRelationResult"), Bool(true)));
  }
  if (operation == QLatin1String("QueryExecute")) {
    const QString map = Value(body, QStringLiteral("Value"));
    QString rows;
    for (const QString& id : FOrder)
      if (FDocuments[id].Folder == map) rows += QStringLiteral("<Table>") + Element(QStringLiteral("ID"), id) + QStringLiteral("</Table>");
    const QString diffgram = rows.isEmpty() ? QString() : QStringLiteral("<NewDataSet>") + rows + QStringLiteral("</NewDataSet>");
    return answer(QStringLiteral("<QueryExecuteResult>") + Element(QStringLiteral("schema"), QString()) +
                  Element(QStringLiteral("diffgram"), diffgram) + QStringLiteral("</QueryExecuteResult>"));
  }
  if (operation == QLatin1String("GetFileVersion")) {
    const QString id = Value(body, QStringLiteral("ObjectID"));
    const TDocument d = FDocuments.value(id);
    const bool found = FDocuments.contains(id) && !FNoBytes;
    return answer(Element(QStringLiteral("GetFileVersionResult"), Bool(found)) +
                  Element(QStringLiteral("FileBytes"), found ? QString::fromLatin1(d.Bytes.toBase64()) : QString()) +
                  QStringLiteral("<VersionInfo>") + Element(QStringLiteral("DocumentName"), d.Name) +
                  Element(QStringLiteral("FileExtension"), d.Extension) + QStringLiteral("</VersionInfo>"));
  }
  return TStubAnswer::Xml(QByteArray(), 500);
}

}  // namespace couplingtest
