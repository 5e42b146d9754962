#include "uXmlBerichtLaden.h"

#include "uCompat.h"
#include "qvxmllib.h"
#include "uExceptions.h"

#include <libxml/xmlerror.h>

#include <type_traits>

namespace {

// Whether the text can hold no root element: its first character after
// blanks (and a byte-order mark) is no "<", or no "<" in it opens an element.
bool GeenElement(const QString& Text) {
  qsizetype i = 0;
  while (i < Text.size() && (Text[i].isSpace() || Text[i] == QChar(0xFEFF))) ++i;
  if (i == Text.size() || Text[i] != QLatin1Char('<')) return true;
  for (qsizetype at = Text.indexOf(QLatin1Char('<'), i); at >= 0 && at + 1 < Text.size();
       at = Text.indexOf(QLatin1Char('<'), at + 1)) {
    const QChar c = Text[at + 1];
    if (c.isLetter() || c == QLatin1Char('_') || c == QLatin1Char(':') || c.unicode() >= 0x80) return false;
  }
  return true;
}

// Whether the parser refused the text for what it is, so that it refuses the
// same text at every reading: past a limit of the guard (nesting,
// attributes, nodes, entities, a DTD), bytes invalid in their encoding, or
// not well-formed. Not so when the parser itself failed (no memory, an
// internal error, or no error reported at all): the text may load later.
bool DoorDeTekstGeweigerd(const TXmlParseError& Error, const QString& Text) {
  if (Error.refused || Error.badEncoding) return true;
  const int code = Error.errorCode;
  // "Document is empty" is also what the load reports when the parser gave
  // no reason: the text's own when text stands before its first "<", or
  // when it holds no element at all (a declaration or a comment alone).
  if (code == XML_ERR_DOCUMENT_EMPTY) return GeenElement(Text);
  return (code > XML_ERR_DOCUMENT_EMPTY && code <= XML_ERR_NAME_TOO_LONG) ||
         (code >= XML_NS_ERR_XML_NAMESPACE && code < XML_NS_ERR_XML_NAMESPACE + 100);
}

}  // namespace

TXmlDocument LaadXmlBericht(const QString& Bericht, bool LargeText) {
  TXmlDocument doc = TXmlDocument::create();
  doc.setLargeText(LargeText);
  if (!doc.loadXML(Bericht)) {
    const TXmlParseError error = doc.parseError();
    const QString text = Fmt(QStringLiteral("Error parsing XML. Line: %d, pos: %d, reason: %s, doc: %s"), error.line,
                             error.linepos, error.reason, TextExcerpt(Bericht));
    if (DoorDeTekstGeweigerd(error, Bericht)) throw EOngeldigBericht(text);
    throw Exception(text);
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
