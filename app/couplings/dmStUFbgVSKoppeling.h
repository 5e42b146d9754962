#pragma once
// The two person-register messages that go through the VariZid relay (a
// person look-up and a subscription change), and the two documents the
// person-register coupling sends with them: the person request and the
// relay's settings. Every value put into these documents is XML-escaped.
#include <QString>

// "VariZid-relay": the service name in the relay's connection errors.
extern const QString VariZidServiceName;

class TmodStUFbgVSKoppeling {
 public:
  TmodStUFbgVSKoppeling() = default;
  TmodStUFbgVSKoppeling(const TmodStUFbgVSKoppeling&) = delete;
  TmodStUFbgVSKoppeling& operator=(const TmodStUFbgVSKoppeling&) = delete;

  // Sends the person request document PersonXML to the area's VariZid relay
  // and replaces it by the relay's answer, the person document. Raises
  // "De StUFbgVSClient wordt niet meer ondersteund. Gebruik de
  // VariZidService." when the area's "gba_use_varizidservice" is not "ja";
  // relay faults and transport failures as TCallQvSoapService raises them,
  // the latter named "VariZid-relay (gebied %d, <address>): <reason>"; an
  // answer or person text that declares a DTD, or whose bytes are no UTF-8,
  // as EDamagedAnswer "Ongeldig antwoord van VariZid-relay: <reason>".
  void GetPersonInformation(int GebiedID, QString& PersonXML, const QString& Settings, QString& Success);
  // Sends a subscription change ("Add" or "Remove"); returns the relay's
  // success text (empty on every normal return). Failures as above.
  QString UpdatePersonRegistration(int GebiedID, const QString& PersonXML, const QString& Settings,
                                   const QString& Action);
};

extern TmodStUFbgVSKoppeling* modStUFbgVSKoppeling;

// The person's key: the BSN left-padded with "0" to at least 9 characters.
QString BsnMetVoorloopnullen(const QString& BSN);

// The person request document: "sofinummer" the padded key, "sleutelVerzendend"
// the key as given, "sleutelOntvangend" the register's key, every other
// item empty; no declaration, no blanks between elements.
QString MaakPersoonXml(const QString& Sleutel, const QString& SleutelGBA);

// The relay's settings document for an area and mode ("synchroon" for a
// look-up, "asynchroon" for a subscription change), from the area's
// settings. ServiceMode takes the log path from "duvuvedevazud_temp"
// instead of "log_directory". Draws one GEN_STUFBGID value for its reference
// number.
QString MaakSettingsXml(int Gebied, const QString& Mode, bool ServiceMode);
