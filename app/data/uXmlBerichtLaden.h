#pragma once
// Loading a stored message into a document with XPath selection; a text
// that is no XML raises with the parser's line, position and reason and
// the start of the text with its length, so the log shows what was stored.
#include <QString>

#include "uExceptions.h"
#include "uXmlDom.h"

// A message the parser refuses for what it is: not XML, bytes invalid in
// their encoding, or past a limit of its size or shape. The same text is
// refused again at every reading.
CALVANE_DECLARE_EXCEPTION(EOngeldigBericht, Exception)

// LargeText lifts the parser's limit on large text nodes (a document's
// content in base64); the message may then declare no DTD. A refused text
// raises EOngeldigBericht; a load that failed for another reason (the
// parser ran out of memory) raises Exception with the same text, since the
// same text may load at another time.
TXmlDocument LaadXmlBericht(const QString& Bericht, bool LargeText = false);

// An answer of a coupling that is refused as damaged or hostile rather than
// merely unreadable: it declares a DTD, its bytes are not valid in its
// encoding, it nests too deep, an element has too many attributes, it has
// too many nodes or its entities expand too far. The message
// is "Ongeldig antwoord van <Service>: <Reason>" (the parser's reason).
class EDamagedAnswer : public Exception {
 public:
  EDamagedAnswer(const QString& Service, const QString& Reason);
  const QString& Service() const { return FService; }
  const QString& Reason() const { return FReason; }
  QString ClassName() const override { return QStringLiteral("EDamagedAnswer"); }

 private:
  QString FService;
  QString FReason;
};

// Loads a coupling's answer into a document with XPath selection. The
// answer may declare no DTD; with LargeText its text nodes may be large (a
// file in base64). A damaged answer raises EDamagedAnswer; one that is
// merely not well-formed XML gives an empty document (parseError() says
// why), for the caller to report as its coupling does. The byte form reads
// the encoding from the answer's declaration (UTF-8 without one).
TXmlDocument LaadAntwoord(const QString& Service, const QString& Answer, bool LargeText = false);
TXmlDocument LaadAntwoord(const QString& Service, const QByteArray& Answer, bool LargeText = false);
