#include "uXmlBerichtLaden.h"

#include "uCompat.h"
#include "uExceptions.h"

TXmlDocument LaadXmlBericht(const QString& Bericht, bool LargeText) {
  TXmlDocument doc = TXmlDocument::create();
  doc.setLargeText(LargeText);
  if (!doc.loadXML(Bericht)) {
    const TXmlParseError error = doc.parseError();
    throw Exception(Fmt(QStringLiteral("Error parsing XML. Line: %d, pos: %d, reason: %s, doc: %s"), error.line,
                        error.linepos, error.reason, Bericht));
  }
  doc.setProperty(QStringLiteral("SelectionLanguage"), QStringLiteral("XPath"));
  return doc;
}
