#pragma once
// One document or text fragment to be sent to the Squit XO case system; a
// plain value, so lists of them (QList<TSxoDocument>) own their items.
#include <QString>

class TSxoDocument {
 public:
  TSxoDocument() = default;
  // Fills the fields of the same names; the case system's user code stays
  // empty until set.
  TSxoDocument(const QString& Document, const QString& Auteur, const QString& Kenmerk, const QString& Omschrijving,
               const QString& SXOZaakNummer, const QString& Fragmentnaam, int Volgnummer)
      : FAuteur(Auteur),
        FDocument(Document),
        FFragmentnaam(Fragmentnaam),
        FKenmerk(Kenmerk),
        FOmschrijving(Omschrijving),
        FSxoZaaknummer(SXOZaakNummer),
        FVolgnummer(Volgnummer) {}

  const QString& Auteur() const { return FAuteur; }
  void SetAuteur(const QString& Value) { FAuteur = Value; }
  // Full path of the file to send.
  const QString& Document() const { return FDocument; }
  void SetDocument(const QString& Value) { FDocument = Value; }
  // The fragment's name in the case system.
  const QString& Fragmentnaam() const { return FFragmentnaam; }
  void SetFragmentnaam(const QString& Value) { FFragmentnaam = Value; }
  const QString& Kenmerk() const { return FKenmerk; }
  void SetKenmerk(const QString& Value) { FKenmerk = Value; }
  const QString& Omschrijving() const { return FOmschrijving; }
  void SetOmschrijving(const QString& Value) { FOmschrijving = Value; }
  const QString& SxoGebruikercode() const { return FSxoGebruikercode; }
  void SetSxoGebruikercode(const QString& Value) { FSxoGebruikercode = Value; }
  // The case's key in the case system.
  const QString& SxoZaakNummer() const { return FSxoZaaknummer; }
  void SetSxoZaakNummer(const QString& Value) { FSxoZaaknummer = Value; }
  int Volgnummer() const { return FVolgnummer; }
  void SetVolgnummer(int Value) { FVolgnummer = Value; }

 private:
  QString FAuteur;
  QString FDocument;
  QString FFragmentnaam;
  QString FKenmerk;
  QString FOmschrijving;
  QString FSxoGebruikercode;
  QString FSxoZaaknummer;
  int FVolgnummer = 0;
};
