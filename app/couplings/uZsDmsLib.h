#pragma once
// What the ZS-DMS messages (StUF-ZKN 0310 on StUF 0301) share: the
// namespaces, the control block, elements with a value or a nil, the
// supplier of an area, the result of a decision, and the reader of a
// document object. Every message is built as text; every text from outside
// is XML-escaped here.
#include <QString>

#include "uXmlDom.h"

class TExternDocument;
class TFbBaseDatabase;

extern const QString SoapEnvelopeNamespace;
extern const QString StUFNamespace;
extern const QString ZknNamespace;
extern const QString BgNamespace;
extern const QString XmimeNamespace;
extern const QString XsiNamespace;

// The ZS-DMS supplier of an area.
enum TLeverancierZsDms { lvHalvern, lvDecos, lvExxellence, lvPerfectView };

// The area's setting "zsdms_externe_leverancier" ("Exxellence", "Decos",
// "PerfectView", "Halvern", compared case-sensitively). Raises Exception
// "Onbekende leverancier ZsDms: '%s'." for any other value, the empty one
// included.
TLeverancierZsDms GetLeverancierZsDms(TFbBaseDatabase* ADatabase, int GebiedID);
TLeverancierZsDms GetLeverancierZsDms(int GebiedID);

// One side (zender or ontvanger) of a control block.
struct TStufSysteem {
  QString Organisatie;
  QString Applicatie;
  QString Administratie;
  QString Gebruiker;
};

// The control block ZKN:stuurgegevens: berichtcode, zender and ontvanger
// (organisatie, administratie and gebruiker left out when empty, applicatie
// always), a new referentienummer (handed back for the answer's check), the
// time stamp of now, and crossRefnummer, functie and entiteittype when not
// empty.
QString GetStuurgegevens(const QString& Berichtcode, const QString& CrossRefnummer, const QString& Functie,
                         const TStufSysteem& Zender, const TStufSysteem& Ontvanger, const QString& Entiteittype,
                         QString& Referentienummer);

// The element with the escaped value; for an empty value the empty element
// with xsi:nil "true" and StUF:noValue NoValue.
QString GetStufElement(const QString& Name, const QString& Value, const QString& NoValue = QStringLiteral("geenWaarde"));
// The empty element with xsi:nil "true", and StUF:noValue when given.
QString GetStufNilElement(const QString& Name, const QString& NoValue = QString());
// The element with the escaped value, also when it is empty.
QString GetTextElement(const QString& Name, const QString& Value);

// The case result of a decision (compared whole, in lower case). Raises
// Exception "Besluit %s kan niet vertaald worden naar een resultaat." for a
// decision in no list.
QString BesluitNaarResultaat(const QString& Besluit);

// Reads the first document object (local name "object") at or below Node:
// fills Doc when given, and with a Path writes the decoded content there
// (with SetExtension the path first takes the extension of the file-name
// part of the document's bestandsnaam, and Doc's TempFilePath becomes that
// path). True when there is no path or the file exists afterwards. Raises
// EAssertionFailed "Cannot parse response: %s" with the start of Node's XML
// (TextExcerpt) when there is no object.
bool ZsDmsObjectToExternDocument(const TXmlNode& Node, const QString& Path, TExternDocument* Doc, bool SetExtension);
