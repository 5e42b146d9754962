#include "uXmlBerichtLaden.h"

#include "uCompat.h"
#include "qvxmllib.h"
#include "uExceptions.h"

#include <type_traits>

TXmlDocument LaadXmlBericht(const QString& Bericht, bool LargeText) {
  TXmlDocument doc = TXmlDocument::create();
  doc.setLargeText(LargeText);
  if (!doc.loadXML(Bericht)) {
    const TXmlParseError error = doc.parseError();
    throw EOngeldigBericht(Fmt(QStringLiteral("Error parsing XML. Line: %d, pos: %d, reason: %s, doc: %s"),
                               error.line, error.linepos, error.reason, TextExcerpt(Bericht)));
  }
  doc.setProperty(QStringLiteral("SelectionLanguage"), QStringLiteral("XPath"));
  return doc;
}

EDamagedAnswer::EDamagedAnswer(const QString& Service, const QString& Reason)
    : Exception(Fmt(QStringLiteral("Ongeldig antwoord van %s: %s"), Service, Reason)),
      FService(Service),
      FReason(Reason) {}

namespace {

template <typename T>
TXmlDocument LaadAntwoordVan(const QString& Service, const T& Answer, bool LargeText) {
  TXmlDocument doc = TXmlDocument::create();
  doc.setProperty(QStringLiteral("SelectionLanguage"), QStringLiteral("XPath"));
  doc.setProhibitDtd(true);
  doc.setLargeText(LargeText);
  bool loaded = false;
  if constexpr (std::is_same_v<T, QByteArray>)
    loaded = doc.loadBytes(Answer);
  else
    loaded = doc.loadXML(Answer);
  if (!loaded) {
    const TXmlParseError error = doc.parseError();
    if (error.refused || error.badEncoding) throw EDamagedAnswer(Service, error.reason);
  }
  return doc;
}

}  // namespace

TXmlDocument LaadAntwoord(const QString& Service, const QString& Answer, bool LargeText) {
  return LaadAntwoordVan(Service, Answer, LargeText);
}

TXmlDocument LaadAntwoord(const QString& Service, const QByteArray& Answer, bool LargeText) {
  return LaadAntwoordVan(Service, Answer, LargeText);
}
