/*
 * Turns XPath lookups on a DOM node into plain results: a text, a date, a separate document or a
 * decoded file. The query builders splice element names into tests on local-name(),
 * selectSingleNode takes the first match, and a miss travels on as a null node for XmlNodeText or
 * XmlNodeDate to translate. Functions that give a document serialise the node found and parse it
 * again, which cuts the result loose from its source. Both file writers share one helper.
 * GlobalLog must be set beforehand, because the debug line dereferences it.
 */
#include "uZavXmlLib.h"

#include <QFile>
#include <QSaveFile>

#include "qvxmllib.h"
#include "uLog.h"

namespace {

void Debug(const QString& line) { GlobalLog->AddLog(ltDebug, line); }

QString ByLocalName(const QString& name) { return QStringLiteral("//*[local-name()='%1']").arg(name); }

// The single slash demands a direct child: for Adres and Plaats it matches Adres/Plaats but not
// Adres/Blok/Plaats. Both names land between single quotes, so neither may contain an apostrophe.
QString ChildByLocalName(const QString& parent, const QString& name) {
  return QStringLiteral("//*[local-name()='%1']/*[local-name()='%2']").arg(parent, name);
}

QString FirstText(const TXmlNode& doc, const QString& query) { return XmlNodeText(doc.selectSingleNode(query)); }

}  // namespace

void GetNodeText(const TXmlNode& Doc, const QString& Name, QString& Text) {
  Debug(QStringLiteral("GetNodeText(doc, '%1')").arg(Name));
  Text = FirstText(Doc, ByLocalName(Name));
}

void GetNodeText(const TXmlNode& Doc, const QString& Parent, const QString& Name, QString& Text) {
  Debug(QStringLiteral("GetNodeText(doc, '%1', '%2')").arg(Parent, Name));
  Text = FirstText(Doc, ChildByLocalName(Parent, Name));
}

void GetDescendantNodeText(const TXmlNode& Doc, const QString& Ancestor, const QString& Name, QString& Text) {
  Debug(QStringLiteral("GetDescendantNodeText(doc, '%1', '%2')").arg(Ancestor, Name));
  Text = FirstText(Doc, QStringLiteral("//*[local-name()='%1']//*[local-name()='%2']").arg(Ancestor, Name));
}

QString GetNodeTextQry(const TXmlNode& Doc, const QString& XPath) {
  Debug(QStringLiteral("GetNodeTextQry(doc, '%1')").arg(XPath));
  const QString text = FirstText(Doc, XPath);
  Debug(QStringLiteral("GetNodeTextQry(doc, '%1') returns '%2'").arg(XPath, text));
  return text;
}

// An empty element and a missing one both leave Text empty; the returned flag, taken from the node
// itself, tells them apart. Text is overwritten even when nothing was found.
bool GetNodeTextQry(const TXmlNode& Doc, const QString& XPath, QString& Text) {
  const TXmlNode node = Doc.selectSingleNode(XPath);
  Text = XmlNodeText(node);
  const bool found = !node.isNull();
  Debug(QStringLiteral("GetNodeTextQry(doc, '%1'; out '%2'): %3")
            .arg(XPath, Text, found ? QStringLiteral("true") : QStringLiteral("false")));
  return found;
}

void GetNodeTextFromXml(const QString& Xml, const QString& Name, QString& Text) {
  TXmlDocument doc = TXmlDocument::create();
  // The lookup relies on local-name(), an XPath function, so the query language is set before
  // anything is selected.
  doc.setProperty(QStringLiteral("SelectionLanguage"), QStringLiteral("XPath"));
  doc.loadXML(Xml);
  GetNodeText(doc, Name, Text);
}

void GetNodeAttribute(const TXmlNode& Doc, const QString& Name, const QString& AttributeName, QString& Value,
                      const QString& NamespaceURI) {
  Debug(QStringLiteral("GetNodeAttribute(doc, '%1', '%2', '%3')").arg(Name, AttributeName, NamespaceURI));
  const TXmlNode node = Doc.selectSingleNode(ByLocalName(Name));
  Value = node.attributes().getQualifiedItem(AttributeName, NamespaceURI).text();
}

TDateTime GetNodeDate(const TXmlNode& Doc, const QString& Name) {
  Debug(QStringLiteral("GetNodeDate(doc, '%1')").arg(Name));
  return XmlNodeDate(Doc.selectSingleNode(ByLocalName(Name)));
}

void GetNodeAsDoc(const TXmlNode& Node, TXmlDocument& NewDoc) {
  Debug(QStringLiteral("GetNodeAsDoc"));
  if (Node.isNull()) {
    NewDoc = TXmlDocument();
    return;
  }
  NewDoc = TXmlDocument::create();
  NewDoc.setProperty(QStringLiteral("SelectionLanguage"), QStringLiteral("XPath"));
  // The copy has this node as its root. A query starting with // begins at the document root, so
  // on the copy it searches this element and its contents instead of the whole source.
  NewDoc.loadXML(Node.xml());
}

void GetNodeAsDocQry(const TXmlNode& Doc, const QString& XPath, TXmlDocument& NewDoc) {
  Debug(QStringLiteral("GetNodeAsDocQry(doc, '%1')").arg(XPath));
  const TXmlNode node = Doc.selectSingleNode(XPath);
  if (node.isNull()) {
    NewDoc = TXmlDocument();
    return;
  }
  GetNodeAsDoc(node, NewDoc);
}

void GetNodeAsDoc(const TXmlNode& Doc, const QString& Name, TXmlDocument& NewDoc) {
  Debug(QStringLiteral("GetNodeAsDoc(doc, '%1')").arg(Name));
  const TXmlNode node = Doc.selectSingleNode(ByLocalName(Name));
  if (node.isNull()) {
    NewDoc = TXmlDocument();
    return;
  }
  GetNodeAsDoc(node, NewDoc);
}

// Searches in two steps, so just the first Parent is looked into, and Name may sit at any depth
// there. If the first of two Parent elements lacks Name and the second has it, the result is nil,
// whereas GetSubNodeAsDoc would find a direct child of the second.
void GetNodeAsDoc(const TXmlNode& Doc, const QString& Parent, const QString& Name, TXmlDocument& NewDoc) {
  Debug(QStringLiteral("GetNodeAsDoc(doc, '%1', '%2')").arg(Parent, Name));
  TXmlDocument parentDoc;
  GetNodeAsDoc(Doc, Parent, parentDoc);
  if (parentDoc.isNull()) {
    NewDoc = TXmlDocument();
    return;
  }
  GetNodeAsDoc(parentDoc, Name, NewDoc);
}

void GetSubNodeAsDoc(const TXmlNode& Doc, const QString& Parent, const QString& Name, TXmlDocument& NewDoc) {
  Debug(QStringLiteral("GetSubNodeAsDoc(doc, '%1', '%2')").arg(Parent, Name));
  const TXmlNode node = Doc.selectSingleNode(ChildByLocalName(Parent, Name));
  if (node.isNull()) {
    NewDoc = TXmlDocument();
    return;
  }
  GetNodeAsDoc(node, NewDoc);
}

QString GetNodeBase64Text(const TXmlNode& Node) {
  Debug(QStringLiteral("GetNodeBase64Text"));
  // Base64 is plain ASCII, so the Latin-1 conversion loses nothing of valid input; SmFu, for
  // example, decodes to Jan.
  return QString::fromUtf8(QByteArray::fromBase64(XmlNodeText(Node).toLatin1()));
}

namespace {

bool SaveDecodedBase64(const QByteArray& Base64, const QString& FileName) {
  const QByteArray bytes = QByteArray::fromBase64(Base64);
  // QSaveFile collects the bytes in a temporary file and replaces the target at commit(). The
  // chain below stops at the first failing step, and without a commit an existing target stays as
  // it was. Empty input passes: zero bytes written equals size zero, so an empty file results.
  QSaveFile file(FileName);
  // The flush is checked here: commit() would put a temporary file whose
  // buffered bytes failed to reach the disk in place of the old one.
  const bool written =
      file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size() && file.flush() && file.commit();
  return written && QFile::exists(FileName);
}

}  // namespace

bool SaveBase64ToFile(const QString& Base64Text, const QString& FileName) {
  Debug(QStringLiteral("SaveBase64ToFile('%1')").arg(FileName));
  return SaveDecodedBase64(Base64Text.toLatin1(), FileName);
}

bool SaveNodeBase64ToFile(const TXmlNode& Node, const QString& FileName) {
  Debug(QStringLiteral("SaveNodeBase64ToFile('%1')").arg(FileName));
  // The node's bytes as they are: base64 decoding skips the blanks that
  // trimming would remove.
  return SaveDecodedBase64(Node.textUtf8(), FileName);
}
