#pragma once
// What the tables of hostile coupling answers share: the row, the hostile
// pieces, and the messages of the guarded answer reader for them.
#include <QByteArray>
#include <QList>
#include <QString>

#include "uXmlDom.h"

namespace couplingtest {

// An answer that must fail the call with a message starting with Raised.
struct THostileAnswer {
  const char* Name;
  QByteArray Answer;
  QString Raised;
};

// Document type declarations: the entity "n" standing for Value, or for a
// local file.
inline QByteArray InternalEntity(const QByteArray& Value) { return "<!DOCTYPE s [<!ENTITY n \"" + Value + "\">]>"; }
inline QByteArray ExternalEntity() { return "<!DOCTYPE s [<!ENTITY n SYSTEM \"file:///etc/hostname\">]>"; }

// Elements nested 100,000 deep.
inline QByteArray DeepNesting() { return QByteArray("<a>").repeated(100000) + QByteArray("</a>").repeated(100000); }

// A tag with Count attributes.
inline QByteArray ManyAttributes(int Count) {
  QByteArray text = "<a";
  for (int i = 0; i < Count; ++i) text += " a" + QByteArray::number(i) + "=''";
  return text + "/>";
}

// Twice the limit of attributes on one tag, hidden from a count that skipped
// to the first ">" after "<?" and then to the end of a comment.
inline QByteArray HiddenAttributes() { return "<?x > <!-- ?>" + ManyAttributes(2 * kXmlMaxAttributes); }

// A text in UTF-16LE with its byte order mark.
inline QByteArray Utf16(const QString& Text) {
  return QByteArray("\xFF\xFE", 2) + QByteArray(reinterpret_cast<const char*>(Text.utf16()), Text.size() * 2);
}

// The same tag in UTF-16LE, each attribute name starting with U+013E, whose
// low byte is ">".
inline QByteArray Utf16Attributes() {
  QString text = QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-16\"?><a");
  for (int i = 0; i < 2 * kXmlMaxAttributes; ++i) text += QStringLiteral(" \u013E%1=''").arg(i);
  text += QStringLiteral("/>");
  return Utf16(text);
}

// Twice the limit of attribute defaults declared for one element.
inline QByteArray DeclaredDefaults() {
  QByteArray text = "<!DOCTYPE a [<!ATTLIST a";
  for (int i = 0; i < 2 * kXmlMaxAttributes; ++i) text += " d" + QByteArray::number(i) + " CDATA 'x'";
  return text + ">]><a/>";
}

// One node past the limit of a million, in 4 MB: 64 MB of these once took
// 2.7 GB.
inline QByteArray EmptyElements() { return "<a>" + QByteArray("<b/>").repeated(1000000) + "</a>"; }

inline QString TooManyAttributes(const QString& Service) {
  return QStringLiteral("Ongeldig antwoord van %1: An element has more than %2 attributes")
      .arg(Service)
      .arg(kXmlMaxAttributes);
}

inline QString TooManyNodes(const QString& Service) {
  return QStringLiteral("Ongeldig antwoord van %1: The document has more than 1000000 nodes").arg(Service);
}

inline QString DtdRefused(const QString& Service) {
  return QStringLiteral("Ongeldig antwoord van %1: A document type declaration (DOCTYPE) is not allowed here")
      .arg(Service);
}

inline QString NestedTooDeep(const QString& Service) {
  return QStringLiteral("Ongeldig antwoord van %1: Elements are nested deeper than 256 levels").arg(Service);
}

// The rows of the reader's limits that every coupling's table takes.
inline QList<THostileAnswer> LimitRows(const QString& Service) {
  return {
      {"attributes behind a processing instruction", HiddenAttributes(), TooManyAttributes(Service)},
      {"declared attribute defaults", DeclaredDefaults(), TooManyAttributes(Service)},
      {"1,000,001 empty elements", EmptyElements(), TooManyNodes(Service)},
  };
}

}  // namespace couplingtest
