#pragma once
// The program's small XML helpers: documents with a root element, child
// elements with text, its own escaping of values placed in XML text, typed
// values read from nodes, and a well-formedness check.
#include <QString>

#include "uCompat.h"
#include "uXmlDom.h"

// A new document with one root element (and, when given, an attribute of
// that name with an empty value and the text). Returns the root element,
// which may be appended to another document's node. Raises EXmlError on an
// invalid name.
void NewXmlDocument(const QString& RootName, const QString& RootText, const QString& AttributeName,
                    TXmlNode& Root);
TXmlNode NewXmlDocument(const QString& RootName, const QString& RootText = QString(),
                        const QString& AttributeName = QString());

// Appends a child element Name holding one text node with Text. Raises
// EXmlError when Node is nil.
void AddTextElement(const TXmlNode& Node, const QString& Name, const QString& Text);
void AddIntElement(const TXmlNode& Node, const QString& Name, qint64 Value);
// The float in the general format, always with "." as decimal separator.
void AddFloatElement(const TXmlNode& Node, const QString& Name, double Value);

// "&", "<", ">", the double quote and the apostrophe as entities, and CR LF
// as "&#xa;"; characters XML 1.0 forbids are left out. XmlEncode is the
// same routine.
QString XmlEscape(const QString& Text);
QString XmlEncode(const QString& Text);
// The reverse; "&amp;" last, so an escaped entity text comes back as itself.
QString XmlUnescape(const QString& Text);
// Sets the node's text to XmlEncode(Value) (so it is escaped once more when
// written out); a nil node is ignored.
void SetXmlNodeTextEscaped(const TXmlNode& Node, const QString& Value);

// The value of the element's attribute; empty when missing.
QString XmlAttributeValue(const TXmlNode& Node, const QString& Name);
// The node's text; empty, 0 or false for a nil node.
QString XmlNodeText(const TXmlNode& Node);
int XmlNodeInt(const TXmlNode& Node);
double XmlNodeFloat(const TXmlNode& Node);
bool XmlNodeBoolean(const TXmlNode& Node);
// A number as a day number, else "yyyy-mm-dd" with any time-zone suffix
// dropped; 0 when nil, empty or unreadable.
TDateTime XmlNodeDate(const TXmlNode& Node);
// "date T time": a date with a two- or four-digit year ("18-03-05",
// "2018-03-05") and a time ("14:07:09", fractions and a time-zone suffix
// allowed; the time is taken as written). A part that does not read counts 0.
TDateTime XmlNodeDateTime(const TXmlNode& Node);
// The value of the first child with every "&amp;" turned into "&" (also a
// doubly escaped one); empty when there is no node or child.
QString DomFirstChildValue(const TXmlNode& Node);
// Raises an Exception "Error parsing XML (SoapMessage). Line: %d, pos: %d,
// reason: %s" when the text is not well-formed XML, or has a document type
// declaration (SOAP allows none; the message may hold large text).
void CheckXmlText(const QString& Text);
// A message for an error text: whole when it has at most MaxChars
// characters, else its first MaxChars (a surrogate pair is not split),
// "..." and its length as " (%d characters)". A broken message of many
// megabytes must not become a log line of that size.
QString TextExcerpt(const QString& Text, int MaxChars = 200);
