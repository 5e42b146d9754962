#pragma once
// Formats dates with month and day names in a chosen language (English,
// Dutch, French or German) from its own tables, whatever the machine's
// language is.
#include <QString>

#include "uCompat.h"

class TDateTimeTranslator {
 public:
  TDateTimeTranslator() = default;

  // The LCID of the chosen language; 0 when none is chosen.
  quint16 OutputLanguage() const;
  // Chooses the language of an LCID (1033, 1043, 1036, 1031); any other
  // chooses none and raises.
  void SetOutputLanguage(quint16 value);

  // FormatDateTime with "mmmm", "mmm", "dddd" and "ddd" (lower case) taken
  // from the chosen language's tables; without a language, English.
  QString FormatDateTime(const QString& Format, TDateTime DateTime) const;

 private:
  quint16 FOutputLanguage = 0;  // 1..4, 0 = none
};

// The LCID of a language code ("en-us", "nl-nl", "fr-fr", "de-de"; exact);
// any other text gives the program's default language (Dutch, 1043).
quint16 LanguageCodeToLCID(const QString& Code);
// The code of an LCID; empty for any other.
QString LCIDToLanguageCode(quint16 LCID);
