#pragma once
// The national person register GBA-V, asked for one person by BSN with the
// LRD+ 1.1 question "vraag" over SOAP 1.1. The person-register coupling
// falls back on it when the municipality's own register knows nobody under
// the number and the area allows it. Every value put into the question is
// XML-escaped.
//
// Failures raise: an HTTP error with the server's error content; a service
// that cannot be reached as ESoapTransportError "Persoonsregister GBA-V
// (gebied %d, <address>): <reason>"; an empty address as "Persoonsregister
// GBA-V (gebied %d): ServerAddress not set."; a date in the answer that is
// no StUF date as StUFNaarDatum raises.
#include <QString>

// "Persoonsregister GBA-V": the service name in connection errors.
extern const QString GbaVServiceName;
// The namespace of the LRD+ 1.1 question.
extern const QString LrdPlusNamespace;

class TGbaVClient {
 public:
  // Takes the supplier ("gba_leverancier_brs" "Centric" adds the supplier's
  // header) and the address ("gba_server_adres_gba-v") of the area.
  explicit TGbaVClient(int Gebied);

  // One question. True with Persoon the person document ("uitgbav" "true")
  // when the answer names exactly one person; False with Error set and
  // Persoon "<person/>" otherwise. A damaged answer (a DTD, bytes not valid
  // in its encoding) raises naming the service, as transport failures do.
  bool GetPersoon(const QString& BSNummer, QString& Persoon, QString& Error);

  // The question as sent (lines joined by CR LF).
  QString MaakVraag(const QString& BSNummer) const;
  // Reads an answer text as GetPersoon does.
  static bool LeesAntwoord(const QString& Antwoord, QString& Persoon, QString& Error);

 private:
  int FGebied;
  bool FIsCentric;
  QString FServerAddress;
};
