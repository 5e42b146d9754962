#pragma once
// The person document: the element "person" in which every person-register
// coupling hands a person to the rest of the program, one child element with
// text per item ("sofinummer", "geslachtsnaam", "datumOverlijden", ...).
// Readers look items up by name, so child order carries no meaning, and a
// missing element reads as an empty one. "<person/>" is the empty person:
// the register knows nobody under the number asked for.
#include <QString>

#include "uCompat.h"
#include "uXmlDom.h"

class TPersonDocument {
 public:
  // The empty person.
  TPersonDocument();
  // Reads a person document; a text that is no XML reads as the empty person.
  static TPersonDocument FromXml(const QString& Xml);

  // --- reading ------------------------------------------------------------------
  // The text of the item: the first "//person/<Name>", else the first element
  // with that local name; empty when there is none.
  QString Item(const QString& Name) const;
  // A date item: a day number, or "yyyy-mm-dd" (anything from a "+" on
  // ignored); 0 when missing or unreadable.
  TDateTime DateItem(const QString& Name) const;
  // Not found: "sofinummer" is empty.
  bool Gevonden() const;
  // "datumOverlijden" is a day number above 0.
  bool Overleden() const;
  // "uitgbav" is "true".
  bool UitGbaV() const;

  // --- writing ------------------------------------------------------------------
  // Appends the item as a child element; the text is escaped as XML requires.
  void Add(const QString& Name, const QString& Value);
  // A date as its day number without fraction; "0" for no date.
  void AddDate(const QString& Name, TDateTime Value);
  // The serialised "person" element ("<person/>" without items).
  QString Xml() const;

  // The text of a date item: "25569" for 1 January 1970, "0" for none.
  static QString DateText(TDateTime Value);

 private:
  TXmlNode Node(const QString& Name) const;

  TXmlDocument FDoc;
  TXmlNode FPerson;
};
