/*
 * Holds a person's items as child elements of one XML element. Lookups search FDoc, while adding
 * and serialising go through FPerson, so both must belong to the same document.
 */
#include "uPersonDocument.h"

#include "qvxmllib.h"

TPersonDocument::TPersonDocument() {
  FPerson = NewXmlDocument(QStringLiteral("person"));
  FDoc = FPerson.ownerDocument();
}

TPersonDocument TPersonDocument::FromXml(const QString& Xml) {
  TPersonDocument result;
  TXmlDocument doc = TXmlDocument::create();
  doc.setProperty(QStringLiteral("SelectionLanguage"), QStringLiteral("XPath"));
  // Both fields change together or not at all; on failure the empty person made by the constructor
  // stays.
  if (doc.loadXML(Xml) && !doc.documentElement().isNull()) {
    result.FDoc = doc;
    result.FPerson = doc.documentElement();
  }
  return result;
}

TXmlNode TPersonDocument::Node(const QString& Name) const {
  TXmlNode node = FDoc.selectSingleNode(QStringLiteral("//person/") + Name);
  // Catches namespaced elements, which the plain path misses: "p:sofinummer" is found as
  // "sofinummer".
  if (node.isNull()) node = FDoc.selectSingleNode(QStringLiteral("//*[local-name()='%1']").arg(Name));
  return node;
}

QString TPersonDocument::Item(const QString& Name) const { return XmlNodeText(Node(Name)); }

TDateTime TPersonDocument::DateItem(const QString& Name) const { return XmlNodeDate(Node(Name)); }

bool TPersonDocument::Gevonden() const { return !Item(QStringLiteral("sofinummer")).isEmpty(); }

// A missing or unreadable date reads as 0 and so counts as not deceased.
bool TPersonDocument::Overleden() const { return DateItem(QStringLiteral("datumOverlijden")) > 0; }

bool TPersonDocument::UitGbaV() const { return Item(QStringLiteral("uitgbav")) == QLatin1String("true"); }

// Appends without replacing: after a second Add of one name, Item still returns the first text.
void TPersonDocument::Add(const QString& Name, const QString& Value) { AddTextElement(FPerson, Name, Value); }

void TPersonDocument::AddDate(const QString& Name, TDateTime Value) { Add(Name, DateText(Value)); }

QString TPersonDocument::Xml() const { return FPerson.xml(); }

QString TPersonDocument::DateText(TDateTime Value) { return QString::number(Trunc(Value)); }
