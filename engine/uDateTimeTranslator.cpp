/*
 * Four fixed name tables, one per language, supply the month and day names for date formatting,
 * while the other specifiers are left to the shared formatting routine under Dutch settings. A
 * translator object holds a single number, the 1-based place of its language in the table:
 * choosing an LCID sets it and formatting reads it. Formatting hides the name specifiers behind
 * placeholder characters, runs the ordinary formatter and then swaps the placeholders for names.
 * Two free functions use the same table to convert between language codes and LCIDs.
 */
#include "uDateTimeTranslator.h"

#include "uExceptions.h"

namespace {

// Row order matters: FOutputLanguage stores the row plus one, and the first row, English, serves
// when no language is chosen.
struct TLanguage {
  const char* Code;
  quint16 LCID;
  const char* LongMonths[12];
  const char* ShortMonths[12];
  const char* LongDays[7];   // Sunday first
  const char* ShortDays[7];
};

// The tables as they were always stored, with their odd capitals.
const TLanguage kLanguages[4] = {
    {"en-us", 1033,
     {"January", "February", "March", "April", "may", "June", "July", "August", "September", "October", "November",
      "December"},
     {"Jan", "Feb", "Mar", "Apr", "May", "Jun", "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"},
     {"Sunday", "Monday", "Tuesday", "Wednesday", "Thursday", "Friday", "Saturday"},
     {"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"}},
    {"nl-nl", 1043,
     {"januari", "februari", "maart", "april", "mei", "juni", "juli", "augustus", "september", "oktober", "november",
      "december"},
     {"jan", "feb", "mrt", "apr", "mei", "jun", "jul", "aug", "sep", "okt", "nov", "dec"},
     {"zondag", "maandag", "dinsdag", "woensdag", "donderdag", "vrijdag", "zaterdag"},
     {"zo", "ma", "di", "wo", "do", "vr", "za"}},
    {"fr-fr", 1036,
     {"janvier", "février", "mars", "avril", "mai", "juin", "juillet", "août", "septembre", "octobre", "novembre",
      "décembre"},
     {"Jan", "Fev", "Mar", "Avr", "Mai", "Jui", "Jul", "Aou", "Sep", "Oct", "Nov", "Dec"},
     {"dimanche", "lundi", "mardi", "mercredi", "jeudi", "vendredi", "samedi"},
     {"dim", "lun", "mar", "mer", "jeu", "ven", "sam"}},
    {"de-de", 1031,
     {"januar", "Februar", "März", "April", "Mai", "Juni", "Juli", "August", "September", "Oktober", "November",
      "Dezember"},
     {"Jan", "Feb", "Mar", "Apr", "Mai", "Jun", "Jul", "Aug", "Sep", "Okt", "Nov", "Dez"},
     {"Sonntag", "Montag", "Dienstag", "Mittwoch", "Donnerstag", "Freitag", "Samstag"},
     {"So", "Mo", "Di", "Mi", "Do", "Fr", "Sa"}},
};

constexpr quint16 kDefaultLCID = 1043;

QString Text(const char* utf8) { return QString::fromUtf8(utf8); }

}  // namespace

quint16 TDateTimeTranslator::OutputLanguage() const {
  return FOutputLanguage >= 1 && FOutputLanguage <= 4 ? kLanguages[FOutputLanguage - 1].LCID : 0;
}

void TDateTimeTranslator::SetOutputLanguage(quint16 value) {
  for (int i = 0; i < 4; ++i)
    if (kLanguages[i].LCID == value) {
      FOutputLanguage = quint16(i + 1);
      return;
    }
  // Cleared before the throw, so a caller that catches the exception is left without a language
  // and not with the earlier one.
  FOutputLanguage = 0;
  throw Exception(QStringLiteral("TDateTimeTranslator.SetInputLanguage Language not recognized (dutch, english, french, german)"));
}

QString TDateTimeTranslator::FormatDateTime(const QString& Format, TDateTime DateTime) const {
  // The machine's locale stands for the program's fixed Dutch settings.
  const TFormatSettings settings = DutchFormatSettings();
  QString format = Format;
  if (format.contains(QLatin1String("ddddd"))) {
    // Six letters go before five, or the shorter search would match inside the longer specifier.
    // Lower-casing turns an "MMMM" in the settings into the "mmmm" that is looked for below.
    format.replace(QLatin1String("dddddd"), settings.LongDateFormat.toLower());
    format.replace(QLatin1String("ddddd"), settings.ShortDateFormat.toLower());
  }
  // Name specifiers become characters the formatting passes through, and
  // are filled in afterwards from the tables.
  format.replace(QLatin1String("dddd"), QLatin1String("####"));
  // Long forms are replaced before short ones; the other way round "mmmm" would become "@@@m".
  format.replace(QLatin1String("ddd"), QLatin1String("###"));
  format.replace(QLatin1String("mmmm"), QLatin1String("@@@@"));
  format.replace(QLatin1String("mmm"), QLatin1String("@@@"));
  QString result = ::FormatDateTime(format, DateTime, settings);

  const TLanguage& language = kLanguages[FOutputLanguage >= 1 && FOutputLanguage <= 4 ? FOutputLanguage - 1 : 0];
  int year, month, day;
  DecodeDate(DateTime, year, month, day);
  // The tables start at 0 with Sunday, DayOfWeek at 1.
  const int weekday = DayOfWeek(DateTime) - 1;
  // With Dutch chosen, "d mmmm" for 5 March is "5 @@@@" by now and becomes "5 maart". Here too the
  // long placeholder goes first, since "@@@" also matches inside "@@@@".
  result.replace(QLatin1String("@@@@"), Text(language.LongMonths[month - 1]));
  result.replace(QLatin1String("@@@"), Text(language.ShortMonths[month - 1]));
  result.replace(QLatin1String("####"), Text(language.LongDays[weekday]));
  result.replace(QLatin1String("###"), Text(language.ShortDays[weekday]));
  return result;
}

quint16 LanguageCodeToLCID(const QString& Code) {
  for (const TLanguage& language : kLanguages)
    if (Code == QLatin1String(language.Code)) return language.LCID;
  return kDefaultLCID;
}

QString LCIDToLanguageCode(quint16 LCID) {
  for (const TLanguage& language : kLanguages)
    if (language.LCID == LCID) return QLatin1String(language.Code);
  return QString();
}
