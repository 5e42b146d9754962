#pragma once
// StUF-bg 0204 over SOAP 1.1 straight to the municipality's person register:
// a person by BSN (vraagBericht, read into the person document) and the two
// notifications that keep the register's subscription for a person up to
// date (kennisgevingsBericht). Every value put into a message is
// XML-escaped.
//
// Failures raise: an HTTP error with the server's error content (the SOAP
// fault) as message; a service that cannot be reached as
// ESoapTransportError "Persoonsregister StUF-bg (gebied %d, <address>):
// <reason>"; an empty address as "Persoonsregister StUF-bg (gebied %d):
// ServerAddress not set.".
#include <QHash>
#include <QString>
#include <QStringList>

enum TGbaAction { gbaNone, gbaAdd, gbaRemove };

// "Persoonsregister StUF-bg": the service name in connection errors.
extern const QString GbaServiceName;

class TGbaClient {
 public:
  // The client uses the settings of this area, read when the first message
  // is built and again when settings were saved since.
  explicit TGbaClient(int Gebied);

  // Asks the register (setting "gba_server_adres_synchroon") for the person
  // with the BSN. Persoon is the person document ("<person/>" when the answer
  // holds no person); Error is "Antwoord bevat geen body." when the answer
  // holds neither a person nor a StUF body, else empty.
  void GetPersoon(const QString& BSNummer, QString& Persoon, QString& Error);
  // Registers a person taken from GBA-V: a notification "add" with the
  // stored person's data (setting "gba_server_adres_asynchroon"). Error
  // stays empty.
  void PlaatsAfnemerindicatieNavGbaV(const QString& SleutelZAV, QString& Error);
  // A notification carrying only the person's keys: gbaAdd and gbaNone add,
  // gbaRemove removes. Error stays empty.
  void UpdatePersoonRegistratie(const QString& SleutelZAV, const QString& SleutelGBA, TGbaAction Actie,
                                QString& Error);

  // The messages as sent (lines joined by CR LF); each draws a GEN_STUFBGID
  // value for its reference number.
  QString MaakVraagBericht(const QString& BSNummer);
  QString MaakAfnemerindicatieBericht(const QString& SleutelZAV);
  QString MaakMutatieBericht(const QString& SleutelZAV, const QString& SleutelGBA, TGbaAction Actie);

  // The person document of an answer text (see GetPersoon).
  static void LeesStUFbgAntwoord(const QString& Antwoord, QString& Persoon, QString& Error);

 private:
  enum class TSoort { Vraag, Kennisgeving };
  QString Bericht(TSoort Soort, const QString& Mutatiesoort, const QString& IndicatorOvername,
                  const QStringList& Entiteiten);
  QString Verstuur(const QString& AdresInstelling, const QString& Bericht);
  QString Setting(const QString& Name);

  int FGebied;
  // The area's settings, read at once when first needed and again after a
  // save in the settings screen.
  QHash<QString, QString> FSettings;
  int FSettingsGeneratie = -1;
};

// A stored house letter text: "a by" or "a to" gives letter and
// aanduidingBijHuisnummer, "a 12" letter and addition, "a" the letter;
// any other text is the addition as a whole.
void SplitsHuisletter(const QString& Tekst, QString& Huisletter, QString& Toevoeging, QString& Aanduiding);
