#pragma once
// XPath helpers that find elements by local name whatever their namespace
// prefix, copy a found element into a document of its own, and decode
// Base64 content. Each logs its call at debug level. A missing element gives
// an empty text, 0 or a nil document.
#include <QString>

#include "uCompat.h"
#include "uXmlDom.h"

// The text of the first element with that local name.
void GetNodeText(const TXmlNode& Doc, const QString& Name, QString& Text);
// The text of the first element Name directly under an element Parent.
void GetNodeText(const TXmlNode& Doc, const QString& Parent, const QString& Name, QString& Text);
// The text of the first element Name anywhere below an element Ancestor.
void GetDescendantNodeText(const TXmlNode& Doc, const QString& Ancestor, const QString& Name, QString& Text);
// The text of the first node the query selects.
QString GetNodeTextQry(const TXmlNode& Doc, const QString& XPath);
// The same; true when the query selected a node.
bool GetNodeTextQry(const TXmlNode& Doc, const QString& XPath, QString& Text);
// Loads the text into a new document and gives GetNodeText of it.
void GetNodeTextFromXml(const QString& Xml, const QString& Name, QString& Text);
// The text of the attribute (local name, namespace URI; empty for none) of
// the first element with local name Name.
void GetNodeAttribute(const TXmlNode& Doc, const QString& Name, const QString& AttributeName, QString& Value,
                      const QString& NamespaceURI = QString());
// XmlNodeDate of the first element with that local name.
TDateTime GetNodeDate(const TXmlNode& Doc, const QString& Name);

// A new document (selection language XPath) holding a copy of the node.
void GetNodeAsDoc(const TXmlNode& Node, TXmlDocument& NewDoc);
// The first node the query selects as a new document.
void GetNodeAsDocQry(const TXmlNode& Doc, const QString& XPath, TXmlDocument& NewDoc);
// The first element with that local name as a new document.
void GetNodeAsDoc(const TXmlNode& Doc, const QString& Name, TXmlDocument& NewDoc);
// The element Parent as a new document, then in it the element Name.
void GetNodeAsDoc(const TXmlNode& Doc, const QString& Parent, const QString& Name, TXmlDocument& NewDoc);
// The first element Name directly under an element Parent as a new document.
void GetSubNodeAsDoc(const TXmlNode& Doc, const QString& Parent, const QString& Name, TXmlDocument& NewDoc);

// The node's text decoded from Base64, the bytes read as UTF-8.
QString GetNodeBase64Text(const TXmlNode& Node);
// Decodes Base64 text and writes the bytes to the file (replacing it); true
// when the file was written and exists.
bool SaveBase64ToFile(const QString& Base64Text, const QString& FileName);
bool SaveNodeBase64ToFile(const TXmlNode& Node, const QString& FileName);
