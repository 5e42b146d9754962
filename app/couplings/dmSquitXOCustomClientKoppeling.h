#pragma once
// The layer under every Squit XO operation: the settings document that goes
// with each call, one request and reply through the DoraDez relay (logged
// both ways), and sending a whole file to a case (PutDocument). It also
// knows where it runs: inside the desktop program, or inside a server
// program without a user, where no dialog may be shown and the case import
// and process start take their server branches.
//
// Failures of an exchange are raised, never returned: a relay or case-system
// fault with the relay's text, an unreachable relay as ESoapTransportError
// "Squit XO (gebied %d, <address>): <reason>", an empty address as
// "Squit XO (gebied %d): ServerAddress not set.".
#include <QString>

// "Squit XO": the service name in the relay's connection errors.
extern const QString SquitXOServiceName;

// What a request is for; it does not change the settings document.
enum TSxoServiceType {
  sxoBeantwoordVraag,
  sxoOntvangAsynchroon,
  sxoLocatieDossier,
  sxoDocument,
  sxoReferentieTabel,
  sxoBevindingen,
  sxoBeoordelingen
};

// The status filter of the location-dossier list ("A", "V").
enum TSxoLocDStatus { sxoLocDStatusA, sxoLocDStatusV };

class TmodSquitXOCustomClientKoppeling {
 public:
  TmodSquitXOCustomClientKoppeling() = default;
  TmodSquitXOCustomClientKoppeling(const TmodSquitXOCustomClientKoppeling&) = delete;
  TmodSquitXOCustomClientKoppeling& operator=(const TmodSquitXOCustomClientKoppeling&) = delete;

  // The desktop program sets it false at start-up and never changes it.
  bool DraaitInWebserver() const { return FDraaitInWebserver; }
  void SetDraaitInWebserver(bool Value) { FDraaitInWebserver = Value; }

  // Sends Request with Settings through the area's DoraDez relay; Reply
  // receives the case system's answer. True with an empty Error; failures
  // raise (see above).
  bool CallClient(int GebiedID, const QString& Settings, const QString& Request, QString& Reply, QString& Error);
  // The same; IOXML holds the request on entry and the reply on return.
  bool CallClient(int GebiedID, QString& IOXML, const QString& Settings);
  // The same for callers that do not need the reply.
  bool CallClient(int GebiedID, const QString& Settings, const QString& Request, QString& Error);

  // The settings document of one call: the sending application ("ZAV", or
  // "ZavSxoServer" in a server program), whether the log records debug
  // lines, and a reference number of its own (the area's "gemeentepostcode"
  // without blanks, the time as "yyyyddmmhhnnssz" and the next GEN_STUFSXOID
  // value in ten digits). User is not used.
  QString GetSettings(int GebiedID, TSxoServiceType ServiceType, const QString& User = QString());

  // Sends one file to a case: its content in base64 when the area's
  // "squit_use_doradezservice" is "ja", else its path. Raises
  // EAssertionFailed when the file does not exist (nothing is sent), the
  // read error when it cannot be read, and the exchange's failures.
  bool PutDocument(int GebiedID, const QString& Document, const QString& Gebruikercode, const QString& Kenmerk,
                   const QString& Omschrijving, const QString& SXOZaakNummer);

 private:
  bool FDraaitInWebserver = false;
};

// The instance of the run; set by the main block, which owns it.
extern TmodSquitXOCustomClientKoppeling* modSquitXOCustomClientKoppeling;

// Whether the Squit XO coupling runs in a server program; false when the
// module is not there.
bool SquitXODraaitInWebserver();
