#pragma once
// What the tables of hostile coupling answers share: the row, the hostile
// pieces, and the messages of the guarded answer reader for them.
#include <QByteArray>
#include <QString>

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

inline QString DtdRefused(const QString& Service) {
  return QStringLiteral("Ongeldig antwoord van %1: A document type declaration (DOCTYPE) is not allowed here")
      .arg(Service);
}

inline QString NestedTooDeep(const QString& Service) {
  return QStringLiteral("Ongeldig antwoord van %1: Elements are nested deeper than 256 levels").arg(Service);
}

}  // namespace couplingtest
