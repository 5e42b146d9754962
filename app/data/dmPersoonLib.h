#pragma once
// The role text of a person on a subject or in a dossier snapshot, such as
// "Bestuurder, leidinggevend, aanvrager", worded by product type and by the
// area's choice between the older and the newer naming of roles.
#include <QHash>
#include <QString>
#include <memory>

class TDataSet;
class TmodDataParent;
class QObject;

class TmodPersoonLib {
 public:
  TmodPersoonLib();
  ~TmodPersoonLib();
  TmodPersoonLib(const TmodPersoonLib&) = delete;
  TmodPersoonLib& operator=(const TmodPersoonLib&) = delete;

  // Forgets the naming settings read so far.
  void DataModuleCreate(QObject* Sender);

  // The role text of the person on the subject (Ges_Bedrijfnr -1) or in the
  // snapshot Ges_Bedrijfnr for one product type; VolmachtNr -1 when the
  // person named no attorney. "Geen directe rol" when there is no function
  // role.
  QString GetPersoonBeschrijving(int PersoonNR, int SubjectNR, int GebiedID, int ProduktTypeNR, int VolmachtNr,
                                 int Ges_Bedrijfnr);
  // The same for the person in the dataset's current row (PERSOONID and
  // VOLMACHTNR, a NULL VOLMACHTNR meaning no attorney).
  QString GetPersoonBeschrijving(const TDataSet& ADataSet, int SubjectNR, int GebiedID, int ProduktTypeNR,
                                 int Ges_Bedrijfnr);
  // The role text for the lowest product type in which the person has a role
  // on the subject, in area 1; with IncludeProdBeschrijving followed by the
  // product type's description in brackets.
  QString GetPersoonBeschrijvingWillekeurigProdukt(int SubjectNr, int PersoonNr, bool IncludeProdBeschrijving);
  // The role text of the person in the current row of a snapshot's person
  // dataset (GES_PERSOONID, else PERSOONID); snapshots of the older layout
  // are read from GES_PERSOON.
  QString GetHistoryPersoonBeschrijving(const TDataSet& ADataSet, int GesBedrijfNR, int GebiedID, int ProduktTypeNR);
  // The text of a person of an older-layout snapshot; empty when the row
  // does not exist.
  QString GetPersoonBeschrijvingOudeManier(int GesBedrijfNr, int GesPersoonNr);

 private:
  // The three naming switches of one area.
  struct TOudeNaamgeving {
    bool Exploitatie = false;
    bool APV = false;
    bool Aanwezigheid = false;
  };
  // The switches of the area, read once per area and kept for the run.
  const TOudeNaamgeving& OudeNaamgeving(int GebiedID);
  QString TranslateRol(TDataSet& ADataSet, int GebiedID, int ProduktTypeNR, int VolmachtNR);
  QString RolesText(const QString& sql, int GebiedID, int ProduktTypeNR, int VolmachtNR);
  TmodDataParent& Data();

  QHash<int, TOudeNaamgeving> FOudeNaamgeving;
  std::unique_ptr<TmodDataParent> FOwnData;
};

// The one role-text module; set by the main block, which owns it.
extern TmodPersoonLib* modPersoonLib;
