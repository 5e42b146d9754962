#pragma once
// The Squit XO case-system coupling. Per area the setting
// "squit_koppeling_aan" = "ja" switches it on; the callers test it.
//
// What the case system hands over is written here from its XML texts:
// - a case (dmSquitXOZaakImport.cpp): a process with its case and start
//   state, the applicant's names on process, subject and company, and the
//   applicant and other parties as persons with a role on the subject;
// - a location dossier (dmSquitXOLocatieDossier.cpp): the company subject's
//   name, addresses, business type, gaming machines, premises and terraces.
//   The case system leads: what the dossier holds overwrites the company.
//
// Texts from the case system go into statements escaped once, after any cut
// to a column's length.
#include <QMap>
#include <QString>

#include "uCompat.h"

class TXmlDocument;
class TXmlNode;

class TmodSquitXOClientKoppeling {
 public:
  TmodSquitXOClientKoppeling() = default;
  TmodSquitXOClientKoppeling(const TmodSquitXOClientKoppeling&) = delete;
  TmodSquitXOClientKoppeling& operator=(const TmodSquitXOClientKoppeling&) = delete;

  // --- cases and persons -------------------------------------------------------------

  // Imports (or with UpdateOnly updates the start term and number of) the
  // case with key SXOZaakNummer for the subject, then writes its persons,
  // and commits (retaining). With BasisIsHoofdzaak HoofdzaakXML is the case;
  // otherwise DeelzaakXML is, and HoofdzaakXML (the main case, which holds
  // the persons) is read only in a server program. A new process and case
  // are committed before the persons are written. Raises "Geen zaaktype
  // gevonden in zaak SXO." for a case without type, the data layer's error
  // when not exactly one case type matches, and the persons' errors.
  void AddOrUpdateZaak(int SubjectID, int SXOZaakNummer, const QString& HoofdzaakXML, const QString& DeelzaakXML,
                       bool UpdateOnly, bool BasisIsHoofdzaak);
  // Writes one column of one row. Waarde is plain text: kind 1 (text,
  // escaped here; empty writes ''), 3 (integer, 0 when invalid) or 9 (a day
  // number written as a timestamp, -1 when invalid); kinds 3 and 9 write
  // NULL for an empty value; any other kind writes nothing. A failing
  // statement is shown ("SQL FAILED:" with the statement; only logged in a
  // server program) and its error raised again.
  void UpdateVeld(const QString& Tabel, const QString& Veld, int Soort, const QString& ID, const QString& KeyVeld,
                  const QString& Waarde);
  // The person role of a case-system role text; 0 for an unknown one.
  static int GetRolNrFromSxoRol(const QString& SxoRol);

  // --- location dossier ------------------------------------------------------------

  // Writes the location dossier onto the subject and its company and commits
  // (retaining); the ORG_ columns of the subject only when IsNew. One unit
  // of work: on a failure nothing of it stays and the error is raised (the
  // other work pending in the transaction is kept). Raises when the text is
  // no XML, and when two premises carry the same case-system number.
  void UpdateSubjectBedrijf(int SubjectID, const QString& LocDXML, bool IsNew);

 private:
  // Cases.
  void updateZaak(int SXOZaakNummer, TDateTime StartDatum, const QString& Registratienummer, int& ProcesID,
                  int& ProdukttypeNr);
  void addZaak(const TXmlDocument& ZaakDoc, const TXmlDocument& HoofdzaakDoc, int SubjectID, int SXOZaakNummer,
               TDateTime StartDatum, const QString& Registratienummer, int& ProcesID, int& ProdukttypeNr);
  void VerwerkPersonen(const TXmlDocument& Doc, int ProcesID, int SubjectID, int ProdukttypeNr);
  void MaakContactpersoon(const TXmlDocument& Doc, int ProcesID, int SubjectID);
  void VerwerkPersoon(const TXmlNode& Persoon, int SubjectID, int ProdukttypeNr);
  void VerwerkRechtspersoon(const TXmlNode& Rechtspersoon, int SubjectID, int ProdukttypeNr);
  int GetPersoonID(const TXmlNode& Persoon, int SubjectID, int ProdukttypeNr);
  int GetRechtspersoonID(const TXmlNode& Rechtspersoon, int SubjectID, int ProdukttypeNr);
  int NieuwPersoon(const QString& Nummer, int SubjectID, int RolNr, int SxoNr, int ProdukttypeNr);
  void UpdateNatuurlijkPersoon(int PersoonID, const TXmlNode& Persoon);
  void UpdateRechtspersoon(int PersoonID, const TXmlNode& Rechtspersoon);
  void UpdateAdres(int PersoonID, const TXmlNode& Adres, const QString& Toevoeging);
  void UpdatePersoonVeld(int PersoonID, const QString& Veld, int Soort, const QString& Waarde);

  // Location dossier.
  void UpdateSubjectUitLocatieDossier(int SubjectID, const TXmlDocument& Doc, bool IsNew);
  void UpdateSubjectVeld(int SubjectID, const QString& Veld, int MaxLengte, int Soort, const TXmlDocument& Doc,
                         const QString& Pad);
  void UpdateBedrijfUitLocatieDossier(int SubjectID, const TXmlDocument& Doc);
  void UpdateSpeelautomaten(int BedrijfID, const TXmlNode& Horeca);
  void UpdateLokaliteiten(int BedrijfID, const TXmlNode& Lokaliteiten);
  // SXONR to id of the company's rows of the table; a row without SXONR gets
  // minus its row position. Raises when two rows have one SXONR.
  QMap<int, int> GetAllIDs(int BedrijfID, const QString& Tabelnaam);
  int UpdateLokaliteit(int BedrijfID, int Volgnummer, const TXmlNode& Lokaliteit);
  void UpdateTerrassen(int BedrijfID, const TXmlNode& Terrassen);
};

// The instance of the run; set by the main block, which owns it.
extern TmodSquitXOClientKoppeling* modSquitXOClientKoppeling;

// Hundredths of a decimal text with either separator ("2,75" and "2.75"
// give 275), taken exactly from its digits and rounded halves to even
// ("2.675" gives 268); 0 for an empty or invalid text. Raises EConvertError
// for a value whose hundredths do not fit a whole number of the database.
int HonderdstenUitTekst(const QString& Text);
