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
//
// Requests to the case system (dmSquitXOVerzoeken.cpp) are built as XML
// texts, every value XML-escaped, and go through the layer underneath
// (TmodSquitXOCustomClientKoppeling) with a settings document of their own.
// Answers are read by local name. Relay faults and connection failures pass
// through; a waiting window shown for a request is closed again also then.
#include <QList>
#include <QMap>
#include <QString>
#include <functional>

#include "dmSquitXOCustomClientKoppeling.h"
#include "uCompat.h"
#include "uCouplingServices.h"
#include "uSxoDocument.h"

class TXmlDocument;
class TXmlNode;

class TmodSquitXOClientKoppeling : public ISquitXO {
 public:
  TmodSquitXOClientKoppeling();
  TmodSquitXOClientKoppeling(const TmodSquitXOClientKoppeling&) = delete;
  TmodSquitXOClientKoppeling& operator=(const TmodSquitXOClientKoppeling&) = delete;

  // --- requests ----------------------------------------------------------------------

  // The case with the key (area 1). True when the answer holds a non-empty
  // "zaakDetail"; Zaak is the whole answer. An answer that is no XML is
  // logged and gives false; one without a case is logged and shown as a
  // warning (raised in a server program) and gives false.
  bool GetZaak(const QString& SxoSleutel, QString& Zaak);
  // The list of at most 100 cases of kind "ZAV", or of every case from
  // StartDatum to EindDatum (days only); the answer in ZakenLijst.
  bool GetZakenLijst(QString& ZakenLijst);
  bool GetZakenLijst(TDateTime StartDatum, TDateTime EindDatum, QString& ZakenLijst);
  // The location dossier with the id; raises "GetLocatieDossier krijgt geen
  // SxoSleutel mee." for an id below 1 before anything is sent.
  bool GetLocatieDossier(int GebiedID, int SxoSleutel, QString& LocDXML);
  bool GetLocatieDossierLijst(int GebiedID, TSxoLocDStatus Filter, QString& LocDLijstXML);
  // A reference table of the area's case system ("Actor", "ExternZaaktype").
  bool GetReferentieTabel(int GebiedID, const QString& Tabelnaam, QString& ReferentieTabelXML) override;
  bool GetReferentieTabellen(int GebiedID, QString& ReferentieTabellenXML);
  // Warns about users whose login name is no code of the area's "Actor"
  // table; any failure is shown as an error. Raises nothing.
  void ControleerInlogNamen(int GebiedID);

  // Announces the process's case (with the waiting window); SxoSleutel is
  // the new key, empty when the answer holds none. Raises the refusals of
  // MaakZaak (nothing sent) and "Kan antwoord op PutZaak niet verwerken..."
  // for an answer that is no XML.
  bool PutZaak(int ProcesNr, QString& SxoSleutel) override;
  // Closes the process's case (with the waiting window); raises
  // "Zaaksleutel niet gevonden bij proces!" without sending when it has no
  // key.
  bool SluitZaak(int ProcesID) override;
  // Sends the company subject's location dossier; raises the refusals of
  // MaakLocatieDossier (nothing sent).
  bool PutLocatieDossier(int SubjectNr) override;
  // Sends each ".rtf" fragment in list order; stops at the first missing or
  // other file by raising. Always false.
  bool PutFragmenten(const QList<TSxoDocument>& Fragmenten);
  // Sends the caller's text as it is (with the waiting window).
  bool PutBeoordelingen(const QString& BeoordelingenXML, QString& Error);

  // The "putZaak" request of a process. Raises when its subject, the
  // subject's dossier id, its case or the case's external type is missing.
  QString MaakZaak(int ProcesNr);
  // The "putLocatieDossier" request of a subject. Raises when the subject
  // has no dossier id or no company.
  QString MaakLocatieDossier(int SubjectNr);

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
  void UpdateSubjectBedrijf(int SubjectID, const QString& LocDXML, bool IsNew) override;

  // --- synchronisation and refresh (dmSquitXOSynchronisatie.cpp) ------------------

  // Asks a date range (the date dialog; anything but OK ends here) and
  // imports each case the case system lists for it, with the waiting window
  // shown. An error stops the run; the cases before it stay imported.
  void SynchroniseerSquit();
  // Imports one main case with the waiting window shown; returns its
  // subject.
  int UpdateSquitSubjectFromSquit(int SXOZaakNummer);
  // Imports a case: the main case when SXODeelZaakNummer is -1, else the
  // part case. A case text passed in is used; an empty one is fetched and
  // handed back. Finds the case's subject (by the case key, the location
  // dossier, or the user's pick of a company), or makes one; adds a new case
  // (a known one is updated only in a server program); refreshes the company
  // from its dossier while no process of it runs; commits and returns the
  // subject. When it raises nothing of the import is left pending (work it
  // committed on the way, such as a new process, stays).
  int UpdateSquitSubjectFromSquit(int SXODeelZaakNummer, int SXOHoofdzaakNummer, QString& DeelzaakXML,
                                  QString& HoofdzaakXML);
  // Refreshes the subject's company from its location dossier, unless a
  // process of it runs or the area's "squit_zav_leidend_vanuit_zav" is
  // "ja"; returns the dossier id. Raises "Subject niet aan SXO gekoppeld."
  // for a subject without one.
  int UpdateSquitSubjectFromZAV(int SubjectID);
  // The first subject with the location dossier; -1 when none.
  int GetSubjectIDFromSquitLocatiedossierNummer(int SXOLocDNummer);

  // The service's forms: the import with copies of the texts, and the
  // waiting window of the run (shown again with its text when Text is
  // empty).
  int UpdateSquitSubjectFromSquit(int DeelZaakNr, int HoofdzaakNr, const QString& DeelzaakXML,
                                  const QString& HoofdzaakXML) override;
  void ShowWaiting(const QString& Text) override;
  void SetWaitingMessage(const QString& Text) override;
  void CloseWaiting() override;

  // The requests the synchronisation and refresh send: the module's own
  // unless replaced (tests).
  struct TVerzoeken {
    std::function<bool(TDateTime StartDatum, TDateTime EindDatum, QString& ZakenLijst)> GetZakenLijst;
    std::function<bool(const QString& SxoSleutel, QString& Zaak)> GetZaak;
    std::function<bool(int GebiedID, int SxoSleutel, QString& LocDXML)> GetLocatieDossier;
  };
  TVerzoeken Verzoeken;

 private:
  // Requests.
  QString MaakBetrokkene(int PersoonID);
  QString LeesFragment(const QString& Document);

  // Synchronisation.
  void HaalZaakOp(int SxoSleutel, QString& ZaakXML);
  int ZoekOfMaakSubject(const QString& ZaakXML, int LocDNummer, bool& IsNew);
  int ZoekBedrijfBijLocatieDossier(const QString& LocDXML);
  int NieuwSubjectUitLocatieDossier(const QString& LocDXML);
  int NieuwSubjectUitZaak();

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
