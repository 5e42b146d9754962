#pragma once
// One document of a dossier as the documents list shows it: a row of
// DOCUMENT (the live dossier) or of GES_DOCUMENT (a dossier snapshot),
// completed with the case it belongs to and that case's registration
// number.
#include <QString>

#include "uCompat.h"

class TDataSet;

class TZavDocument {
 public:
  // From the current row of DsDocument (columns of GES_DOCUMENT when
  // IsGesDocument, else of DOCUMENT); the cursor does not move. A live row
  // without a case takes its process's running case (-1 when none).
  TZavDocument(int SubjectID, const TDataSet& DsDocument, bool IsGesDocument);

  // Sets ExternZaakID from the named external case system ("Verseon",
  // "SXO", "Ostv", "ZsDms", compared as written); "onbekend zaaksysteem"
  // for any other name.
  void FindExternZaakID(const QString& ZaakSysteem);

  QString Beschrijving;
  TDateTime Datum = 0;
  int DocumentID = 0;
  QString Documentnummer;
  // The extension of Pad with its dot, in lower case.
  QString Extension;
  QString ExternID;
  int Ges_BedrijfNr = -1;
  bool IsGesDocument = false;
  // A saved mail: ".msg" or ".txt".
  bool IsMsg = false;
  QString Md5Checksum;
  QString Naam;
  QString Pad;
  int ProcesNr = -1;
  int ProdukttypeNr = 0;
  QString Registratienummer;
  int StapNr = -1;
  // The state text the documents list gives it.
  QString Status;
  int SubjectNr = 0;
  int ZaakNr = 0;

  const QString& ExternZaakID() const { return FExternZaakID; }

 private:
  QString FExternZaakID;
};
