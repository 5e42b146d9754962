/*
 * Plays a case registry and a number service under one base path. Answer picks the reply by path
 * and SOAPAction and fills it from what the setters left behind, so a test sets those values
 * before its client calls. Replies are put together as text, and the one value read from a request
 * body is the case number. Setters and Answer share a lock.
 */
#include "TZakenmagazijnStub.h"

#include <QRegularExpression>

#include "qvxmllib.h"

namespace couplingtest {

namespace {

QByteArray Envelope(const QString& Body) {
  return (QStringLiteral("<s:Envelope xmlns:s=\"http://schemas.xmlsoap.org/soap/envelope/\"><s:Body>") + Body +
          QStringLiteral("</s:Body></s:Envelope>"))
      .toUtf8();
}

// Text is escaped here, so callers pass it raw; escaping it before would show the client a doubled
// escape.
QString Fault(const QString& Text) {
  return QStringLiteral("<s:Fault><faultcode>s:Client</faultcode><faultstring xml:lang=\"nl-NL\">") + XmlEscape(Text) +
         QStringLiteral("</faultstring></s:Fault>");
}

}  // namespace

TZakenmagazijnStub::TZakenmagazijnStub() = default;

TZakenmagazijnStub::~TZakenmagazijnStub() { Stop(); }

void TZakenmagazijnStub::AddZaak(const QString& Zaaknummer) {
  std::lock_guard l(FDataLock);
  FZaken.insert(Zaaknummer);
}

void TZakenmagazijnStub::SetDetailFout(const QString& Faultstring) {
  std::lock_guard l(FDataLock);
  FDetailFout = Faultstring;
}

// Both values are replaced, so a call without Fout also drops an earlier one.
void TZakenmagazijnStub::SetOperatiestatus(const std::optional<QString>& Status, const std::optional<QString>& Fout) {
  std::lock_guard l(FDataLock);
  FStatus = Status;
  FFout = Fout;
}

void TZakenmagazijnStub::SetZaaknummer(const QString& Zaaknummer) {
  std::lock_guard l(FDataLock);
  FZaaknummer = Zaaknummer;
}

QStringList TZakenmagazijnStub::Operations() const {
  QStringList operations;
  for (const TStubRequest& r : Requests()) operations.append(r.SoapAction());
  return operations;
}

QString TZakenmagazijnStub::Body(const QString& Operation, int Index) const {
  // Only requests of this operation lower Index, so 0 gives the first of them.
  for (const TStubRequest& r : Requests())
    if (r.SoapAction() == Operation && Index-- == 0) return r.Text();
  return QString();
}

TStubAnswer TZakenmagazijnStub::Answer(const TStubRequest& Request) {
  static const QStringList registry{QStringLiteral("/zm/ZakenmagazijnService"), QStringLiteral("/zm/ZakenmagazijnManager")};
  static const QStringList numbers{QStringLiteral("/zm/ZaaknummerService"), QStringLiteral("/zm/Zaaknummer")};
  const QString action = Request.SoapAction();
  std::lock_guard l(FDataLock);
  // Another action on a number path falls through to the 404 below, as those paths are not in
  // registry.
  if (numbers.contains(Request.Path) && action == QLatin1String("nieuwZaaknummer")) {
    const QString nummer = FZaaknummer.isEmpty() ? QString()
                                                 : QStringLiteral("<zaaknummerResponse>%1</zaaknummerResponse>")
                                                       .arg(XmlEscape(FZaaknummer));
    return TStubAnswer::Xml(Envelope(QStringLiteral("<nieuwZaaknummerResponse>") + nummer +
                                     QStringLiteral("</nieuwZaaknummerResponse>")));
  }
  if (!registry.contains(Request.Path)) return TStubAnswer::Empty(404);
  if (action == QLatin1String("zaakdetail")) {
    // Matches the element only when written without prefix or attributes, and takes the first one;
    // without a match zaak is empty.
    static const QRegularExpression id(QStringLiteral("<Identificatie>([^<]*)</Identificatie>"));
    const QString zaak = XmlUnescape(id.match(Request.Text()).captured(1));
    // A fault that was set goes before the lookup and so also hits known cases.
    if (!FDetailFout.isEmpty()) return TStubAnswer::Xml(Envelope(Fault(FDetailFout)));
    if (!FZaken.contains(zaak))
      return TStubAnswer::Xml(Envelope(Fault(QStringLiteral("Zaak met identificatie %1 niet gevonden").arg(zaak))));
    return TStubAnswer::Xml(Envelope(QStringLiteral("<ZaakDetailResponse><Zaakidentificatie>%1</Zaakidentificatie>"
                                                    "</ZaakDetailResponse>")
                                         .arg(XmlEscape(zaak))));
  }
  if (action == QLatin1String("multiplerequest")) {
    QString body = QStringLiteral("<MultipleResponse>");
    // Each element depends on its own optional: nullopt leaves it out, while an empty string still
    // writes an empty element.
    if (FStatus) body += QStringLiteral("<Operatiestatus>%1</Operatiestatus>").arg(XmlEscape(*FStatus));
    if (FFout) body += QStringLiteral("<Operatiefout>%1</Operatiefout>").arg(XmlEscape(*FFout));
    return TStubAnswer::Xml(Envelope(body + QStringLiteral("</MultipleResponse>")));
  }
  return TStubAnswer::Empty(404);
}

}  // namespace couplingtest
