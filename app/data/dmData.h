#pragma once
// The central data module as most callers use it: TmodDataParent with the
// screens' small reference look-ups and one maintenance routine. Texts are
// escaped inside each operation, except GetSubjectSoortNr's Soort, which its
// caller passes escaped (see dmDataParent.h).
#include <QString>
#include <QStringList>

#include "dmDataParent.h"

class TmodData : public TmodDataParent {
 public:
  TmodData();
  ~TmodData() override;

  // Runs the base's creation, then clears LastSelectedDirectory, sets
  // DefaultBedrijfUitgeklapt and empties the place-name cache.
  void DataModuleCreate(QObject* Sender) override;
  void DataModuleDestroy(QObject* Sender);

  bool DefaultBedrijfUitgeklapt() const { return FDefaultBedrijfUitgeklapt; }
  void SetDefaultBedrijfUitgeklapt(bool Value) { FDefaultBedrijfUitgeklapt = Value; }

  // By name in any case; 0 when not found.
  int GetGebruikerIDByNaam(const QString& Naam);
  // Clears the list, then every user name in order.
  void GetGebruikersList(TStringObjectList& List);
  // True for an administrator; IsInkijk for a view-only user; SpecInkijk the
  // view-only specification. False, false and empty for an unknown user.
  bool IsAdmin(int GebruikerID, bool& IsInkijk, QString& SpecInkijk);
  // The module with the name (any case), created when missing. Raises
  // EAssertionFailed "APVNaam is leeg" for an empty name.
  int GetModuleIDFromAPVNaam(const QString& APVNaam);
  // 4 when not found.
  int GetOndernemingsType(const QString& Beschrijving);
  // Clear the list; descriptions with the id as object.
  void GetOndernemingsTypeList(TStringObjectList& AList);
  void GetOndernemingsVormList(TStringObjectList& AList);
  // Without the legal form 12.
  void GetRechtsVormList(TStringObjectList& AList);
  // -1 when not found.
  int GetOvertredingIDFromLobID(int LobID);
  int GetOvertredingIDFromLodID(int LodID);
  int GetPersoonIdFromSxoNr(int SxoNr);
  int GetSubjectIDFromBedrijfID(int BedrijfID);
  // Empty when not found.
  QString GetSubjectSoort(int SubjectID);
  // Soort arrives escaped. 0 when not found.
  int GetSubjectSoortNr(const QString& Soort);
  // -1 when not found.
  int GetSxoLocdSleutelBySubjectID(int SubjectID);
  // By KvK and branch number, else by KvK number alone; -1 (and BedrijfID
  // -1) when none.
  int GetSubjectIDByKvKnummer(const QString& KvK, const QString& Vestigingsnummer, int& BedrijfID);
  int GetBedrijfIDByKvKnummer(const QString& KvK, const QString& Vestigingsnummer);
  // The distinct place names of persons (cached until ClearPlaatsNamen).
  void GetPlaatsNamen(TStringObjectList& AList);
  void ClearPlaatsNamen();
  // Lines describing a property owner ("Geen pandeigenaar bekend." for an
  // id of 0 or less; empty for an unknown one).
  void GetPandeigenaarInfo(int PandeigenaarID, QStringList& InfoStrings, bool InclusiefNaam);
  // Derives the business form of subjects without subject type from their
  // kind text. No commit.
  void UpdateSubjectVormen();

 private:
  bool FDefaultBedrijfUitgeklapt = true;
  QStringList FPlaatsNamenLijst;
  bool FPlaatsNamenGelezen = false;
};

// The instance most callers use; set by the main block, which owns it.
extern TmodData* modData;
