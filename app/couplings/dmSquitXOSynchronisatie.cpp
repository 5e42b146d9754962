// Cases and location dossiers of the Squit XO case system into this
// program: the synchronisation over a date range, the import of one case
// with the search for its subject, and the refresh of a company from its
// location dossier before the user works on it.
#include "dmData.h"
#include "dmDataParent.h"
#include "dmSquitXOClientKoppeling.h"
#include "dmSquitXOClientKoppelingIntern.h"
#include "dmSquitXOCustomClientKoppeling.h"
#include "dmZAVIniFile.h"
#include "qvdblib.h"
#include "qvlib.h"
#include "uBijwerkenSquitXO.h"
#include "uCouplingServices.h"
#include "uDataSet.h"
#include "uExceptions.h"
#include "uFbBaseDatabase.h"
#include "uLog.h"
#include "uNotify.h"
#include "uSavepointGuard.h"
#include "uSelectFromDataset.h"
#include "uSquitXOWaiting.h"

using namespace squitxo;

namespace {

// Runs one import so that a failure leaves nothing of it pending, and
// nothing else taken back: what a screen has pending stays.
int AlsEenImport(const std::function<int()>& Import) {
  int result = -1;
  // RunOwnWork is given a callable without a value, so the import's return value comes out through
  // the captured result.
  RunOwnWork(Db(), [&] { result = Import(); });
  return result;
}

}  // namespace

// Ties the three requests to this object's own methods. The import code calls them through
// Verzoeken, so another function can be put in their place without touching that code. The lambdas
// hold this, so they may not be called after the object is gone.
TmodSquitXOClientKoppeling::TmodSquitXOClientKoppeling() {
  Verzoeken.GetZakenLijst = [this](TDateTime StartDatum, TDateTime EindDatum, QString& ZakenLijst) {
    return GetZakenLijst(StartDatum, EindDatum, ZakenLijst);
  };
  Verzoeken.GetZaak = [this](const QString& SxoSleutel, QString& Zaak) { return GetZaak(SxoSleutel, Zaak); };
  Verzoeken.GetLocatieDossier = [this](int GebiedID, int SxoSleutel, QString& LocDXML) {
    return GetLocatieDossier(GebiedID, SxoSleutel, LocDXML);
  };
}

void TmodSquitXOClientKoppeling::ShowWaiting(const QString& Text) { SquitXOToonWachten(Text); }

void TmodSquitXOClientKoppeling::SetWaitingMessage(const QString& Text) { SquitXOWachtBericht(Text); }

void TmodSquitXOClientKoppeling::CloseWaiting() { SquitXOSluitWachten(); }

// For callers that hold the XML as constants. The work is done on local copies, so a case text
// fetched on the way does not come back to the caller. The copies must stay non-const: they select
// the overload with QString references, where const ones would make this method call itself.
int TmodSquitXOClientKoppeling::UpdateSquitSubjectFromSquit(int DeelZaakNr, int HoofdzaakNr, const QString& DeelzaakXML,
                                                             const QString& HoofdzaakXML) {
  QString deelzaak = DeelzaakXML;
  QString hoofdzaak = HoofdzaakXML;
  return UpdateSquitSubjectFromSquit(DeelZaakNr, HoofdzaakNr, deelzaak, hoofdzaak);
}

// ---------------------------------------------------------------------------
// The synchronisation run

void TmodSquitXOClientKoppeling::SynchroniseerSquit() {
  // Checked before anything is shown or asked, because the range can only come from this dialog.
  if (!frmBijwerkenSquitXO) throw ECouplingUnavailable(QStringLiteral("Squit XO: de datumdialoog ontbreekt."));
  const TDateTime nu = Now();
  // A TDateTime counts in days, so the proposed range runs from three days ago, at the same time
  // of day, up to now.
  frmBijwerkenSquitXO->SetStartDatum(nu - 3);
  frmBijwerkenSquitXO->SetEindDatum(nu);
  // Leaving the dialog in another way than OK ends the run before a request is sent.
  if (frmBijwerkenSquitXO->Execute() != mrOk) return;

  TWachtvenster wachten(*this, QStringLiteral("Zaken synchroniseren..."));
  SquitXOVerwerkBerichten();
  QString zakenLijst;
  Verzoeken.GetZakenLijst(frmBijwerkenSquitXO->StartDatum(), frmBijwerkenSquitXO->EindDatum(), zakenLijst);
  const TXmlDocument doc = LaadXml(zakenLijst, QStringLiteral("De zakenlijst"));
  // The path finds only the first case; the others are reached as its siblings. That walk also
  // meets nodes that are not elements, which the type test below passes over.
  for (TXmlNode zaak = doc.selectSingleNode(QStringLiteral("//zakenLijst/zaak")); !zaak.isNull();
       zaak = zaak.nextSibling()) {
    SquitXOVerwerkBerichten();
    if (zaak.nodeType() != ntElement) continue;
    const int sleutel = StrToIntOrMinusOne(Tekst(zaak, QStringLiteral("sxoSleutel")));
    // Each case is an import of its own. An exception from one leaves this loop, so the cases
    // after it are not handled in this run. A case whose key is missing or not a positive number
    // is skipped.
    if (sleutel > 0) UpdateSquitSubjectFromSquit(sleutel);
  }
}

// Imports by one number, taken as that of a main case: the -1 for the part case selects it. Both
// XML texts start empty, which makes HaalZaakOp fetch the case.
int TmodSquitXOClientKoppeling::UpdateSquitSubjectFromSquit(int SXOZaakNummer) {
  TWachtvenster wachten(*this, QStringLiteral("Controle status zaak..."));
  SquitXOVerwerkBerichten();
  QString deelzaak;
  QString hoofdzaak;
  return UpdateSquitSubjectFromSquit(-1, SXOZaakNummer, deelzaak, hoofdzaak);
}

// ---------------------------------------------------------------------------
// One case

int TmodSquitXOClientKoppeling::UpdateSquitSubjectFromSquit(int SXODeelZaakNummer, int SXOHoofdzaakNummer,
                                                             QString& DeelzaakXML, QString& HoofdzaakXML) {
  LogDebug(Fmt(QStringLiteral("UpdateSquitSubjectFromSquit(SXODeelZaakNummer: %d; SXOHoofdzaakNummer: %d)"),
               SXODeelZaakNummer, SXOHoofdzaakNummer));
  // The part case wins when both numbers are given. With (-1, 812) the key is 812 and the text is
  // HoofdzaakXML; with (813, 812) the key is 813 and the text is DeelzaakXML.
  const bool basisIsHoofdzaak = SXODeelZaakNummer == -1 && SXOHoofdzaakNummer != -1;
  const int sleutel = basisIsHoofdzaak ? SXOHoofdzaakNummer : SXODeelZaakNummer;
  // A reference, not a copy: the text that HaalZaakOp fetches lands in the caller's string, and
  // AddOrUpdateZaak below receives it through the same parameter.
  QString& zaakXML = basisIsHoofdzaak ? HoofdzaakXML : DeelzaakXML;
  const bool server = SquitXODraaitInWebserver();

  return AlsEenImport([&] {
    // Comes first, since it throws when the case cannot be had, and at that point nothing in the
    // database has been changed.
    HaalZaakOp(sleutel, zaakXML);

    int subject = -1;
    // A case counts as known once a process number of 1 or higher belongs to its key.
    const bool bekend = modData->GetProcesnrBySxoZaaknr(sleutel) >= 1;
    if (bekend) {
      SetWaitingMessage(QStringLiteral("Bekende zaak."));
      subject = modData->GetSubjectIDBySxoZaaknummer(sleutel);
    }
    bool isNieuw = false;
    // Reached for a new case, and also for a known one whose subject was not found. The search
    // goes from cheap to costly: first the subject already linked to the dossier number, then
    // matching or creating in ZoekOfMaakSubject.
    if (subject == -1) {
      SetWaitingMessage(QStringLiteral("Op zoek naar het subject."));
      const TXmlDocument zaakDoc = LaadXml(zaakXML, QStringLiteral("Zaak"));
      const int locD = StrToIntOrMinusOne(Tekst(zaakDoc, QStringLiteral("//zaak/locatieDossierId")));
      if (locD > 0) subject = GetSubjectIDFromSquitLocatiedossierNummer(locD);
      if (subject == -1) subject = ZoekOfMaakSubject(zaakXML, locD, isNieuw);
    }

    // A new case is added in both settings. A known one is updated only on the web server; in the
    // desktop program its record stays as it is. The fifth argument tells the two apart: false for
    // adding, true for updating.
    if (!bekend) {
      LogDebug(QStringLiteral("Geen bekende zaak."));
      AddOrUpdateZaak(subject, sleutel, HoofdzaakXML, DeelzaakXML, false, basisIsHoofdzaak);
    } else if (server) {
      AddOrUpdateZaak(subject, sleutel, HoofdzaakXML, DeelzaakXML, true, basisIsHoofdzaak);
    }

    // A subject made from its dossier just now has it already.
    if ((modData->CountRunningProces(subject) == 0 || server) && !isNieuw) {
      // Read from the database again, not taken from the case: a known case never looked up its
      // dossier number above, and a company matched a moment ago got its key in ZoekOfMaakSubject.
      // A subject without a dossier has no positive key and is left alone.
      const int locD = modData->GetSxoLocdSleutelBySubjectID(subject);
      if (locD > 0) {
        QString dossier;
        Verzoeken.GetLocatieDossier(1, locD, dossier);
        UpdateSubjectBedrijf(subject, dossier, false);
      }
    }
    // Stores the import before the subject number is handed out, with the transaction kept open
    // for further work.
    Db().CommitRetaining();
    return subject;
  });
}

// Makes sure the case text is there. A text the caller already had is used as it stands, without a
// check that it belongs to the key; only an empty one is fetched, and a failed fetch becomes an
// exception so that the import stops.
void TmodSquitXOClientKoppeling::HaalZaakOp(int SxoSleutel, QString& ZaakXML) {
  LogDebug(QStringLiteral("Misschien moeten we de zaak nog ophalen..."));
  if (!ZaakXML.isEmpty()) {
    LogDebug(QStringLiteral("Zaak was al opgehaald."));
    return;
  }
  LogDebug(QStringLiteral("Zaak uit SXO ophalen."));
  if (!Verzoeken.GetZaak(QString::number(SxoSleutel), ZaakXML)) throw Exception(QStringLiteral("Zaak ophalen faalt."));
}

// Gives -1 when no subject carries this dossier number, which the import takes as the sign to
// search further.
int TmodSquitXOClientKoppeling::GetSubjectIDFromSquitLocatiedossierNummer(int SXOLocDNummer) {
  return Db().GetInteger(
      Fmt(QStringLiteral("select subjectid from subject where SXOLOCDSLEUTEL ='%d'"), SXOLocDNummer), -1);
}

// ---------------------------------------------------------------------------
// The case's subject

int TmodSquitXOClientKoppeling::ZoekOfMaakSubject(const QString& ZaakXML, int LocDNummer, bool& IsNew) {
  Q_UNUSED(ZaakXML);
  LogDebug(QStringLiteral("geen bedrijf"));
  IsNew = false;
  int subject = -1;
  QString dossier;
  if (LocDNummer > 0) {
    // Fetched once and used twice: for matching with an existing company and, if that finds none,
    // for filling the new one.
    Verzoeken.GetLocatieDossier(1, LocDNummer, dossier);
    // Matching lets a user pick from a list, and a web server has nobody to do that. There a
    // dossier without a linked subject leads straight to a new company.
    if (!SquitXODraaitInWebserver()) {
      LogDebug(QStringLiteral("matching"));
      subject = ZoekBedrijfBijLocatieDossier(dossier);
    }
  }
  if (subject != -1) {
    LogDebug(QStringLiteral("Match gevonden, koppelen."));
    // Storing the key makes the next import find this subject by its dossier number, without
    // asking the user again. IsNew stays false, so the caller can still refresh the matched
    // company from its dossier.
    Db().ExecuteSQLStatement(Fmt(QStringLiteral("update subject set SXOLOCDSLEUTEL ='%d' where subjectid=%d"),
                                 LocDNummer, subject));
    return subject;
  }
  subject = LocDNummer > 0 ? NieuwSubjectUitLocatieDossier(dossier) : NieuwSubjectUitZaak();
  IsNew = true;
  return subject;
}

// Lets the user point out the company in at most two rounds: first those at the dossier's postcode
// and house number, then those whose subject has no dossier yet. Gives the subject number, or -1
// when neither round ends in a choice, after which the caller makes a new company.
int TmodSquitXOClientKoppeling::ZoekBedrijfBijLocatieDossier(const QString& LocDXML) {
  const TXmlDocument doc = LaadXml(LocDXML, QStringLiteral("Locatiedossier"));
  const QString postcode = Tekst(doc, QStringLiteral("//locatieDossier/adres/postcode"));
  const int huisnummer = StrToIntOrMinusOne(Tekst(doc, QStringLiteral("//locatieDossier/adres/huisnummer")));

  // The waiting window goes away while the user chooses, and comes back with an empty text
  // afterwards.
  CloseWaiting();
  int result = -1;
  {
    TfrmSelectFromDataset kiezer;
    {
      TDataSetPtr q = Db().OpenQuery(
          Fmt(QStringLiteral("select subjectnr, naam, straat, plaats from bedrijf where postcode = '%s' and "
                             "straatnummer = %d"),
              SqlEscape(postcode), huisnummer));
      // The dialog is skipped when there is nothing to show. An empty list and a cancelled dialog
      // both leave result at -1, so both lead to the second round.
      if (!q->IsEmpty() && kiezer.ToonBedrijven(*q) == mrOk) result = FieldIntDef(*q, QStringLiteral("subjectnr"), -1);
    }
    if (result == -1) {
      // Every company without a location dossier, its subject found by key
      // rather than a sub-query asked for each company; in key order.
      TDataSetPtr q = Db().OpenQuery(QStringLiteral(
          "select b.subjectnr, b.naam, b.straat, b.plaats from bedrijf b join subject s on s.subjectid = b.subjectnr "
          "where (s.SXOLOCDSLEUTEL IS NULL) or (s.SXOLOCDSLEUTEL  = 0) order by b.bedrijfid"));
      if (!q->IsEmpty() && kiezer.ToonBedrijven(*q) == mrOk) result = FieldIntDef(*q, QStringLiteral("subjectnr"), -1);
    }
  }
  ShowWaiting(QString());
  return result;
}

// Makes a subject and its company from a dossier. The inserts write only keys, fixed flags and the
// three type numbers; the dossier itself is then handed to UpdateSubjectBedrijf, with true as last
// argument where the refreshes elsewhere pass false.
int TmodSquitXOClientKoppeling::NieuwSubjectUitLocatieDossier(const QString& LocDXML) {
  LogDebug(QStringLiteral("insert nieuw bedrijf obv locatiedossier"));
  const TXmlDocument doc = LaadXml(LocDXML, QStringLiteral("Locatiedossier"));
  const int subject = Db().GetAnyID(QStringLiteral("GEN_SUBJECTID"));
  const QString id = Tekst(doc, QStringLiteral("//locatieDossier/id"));
  // The id links the subject to its dossier, so a dossier without one is refused before the first
  // row is written.
  if (id.isEmpty()) throw Exception(QStringLiteral("Geen locatiedossier id, kan niet verder."));
  Db().ExecuteSQLStatement(Fmt(QStringLiteral("insert into subject(subjectid, rolgelijk, deleted, sxolocdsleutel, "
                                              "eigenaar) values (%d, 1, 0, '%s', '%s')"),
                               subject, SqlEscape(id), modDataParent->GetCurrentDBGebruikerNaam()));

  const int bedrijf = Db().GetAnyID(QStringLiteral("GEN_BEDRIJFID"));
  // An id that is not there (-1) is written as the first.
  auto geldig = [](int ID) { return ID == -1 ? 1 : ID; };
  // The dossier gives descriptions, while the company row needs numbers. A description that yields
  // -1 is stored as 1; a number such as 3 stays 3.
  const int type = geldig(modData->GetOndernemingsType(
      Tekst(doc, QStringLiteral("//locatieDossier/horeca/bedrijftype/ondernemingstype"))));
  const int vorm = geldig(modDataParent->GetIDOndernemingsvorm(
      SqlEscape(Tekst(doc, QStringLiteral("//locatieDossier/horeca/bedrijftype/ondernemingsvorm")))));
  const int rechtsvorm = geldig(
      modDataParent->GetRechtsvorm(Tekst(doc, QStringLiteral("//locatieDossier/horeca/bedrijftype/rechtsvorm"))));
  Db().ExecuteSQLStatement(Fmt(QStringLiteral("insert into bedrijf(bedrijfid, subjectnr, ondernemingsvormnr, "
                                              "ondernemingstypenr, rechtsvormnr, doe_integratie) values (%d, %d, %d, "
                                              "%d, %d, 1)"),
                               bedrijf, subject, vorm, type, rechtsvorm));
  Db().CommitRetaining();
  UpdateSubjectBedrijf(subject, LocDXML, true);
  return subject;
}

// Makes a subject and company for a case that names no dossier. The dossier key becomes -1, which
// fails the tests for a positive key, so no dossier is requested for this subject.
int TmodSquitXOClientKoppeling::NieuwSubjectUitZaak() {
  LogDebug(QStringLiteral("insert nieuw bedrijf obv sxo zaak"));
  LogDebug(QStringLiteral("insert nieuw subject"));
  const int subject = Db().GetAnyID(QStringLiteral("GEN_SUBJECTID"));
  Db().ExecuteSQLStatement(Fmt(QStringLiteral("insert into subject(subjectid, rolgelijk, deleted, sxolocdsleutel, "
                                              "eigenaar) values (%d, 1, 0, -1, '%s')"),
                               subject, modDataParent->GetCurrentDBGebruikerNaam()));
  LogDebug(QStringLiteral("insert nieuw bedrijf"));
  LogDebug(QStringLiteral("waardes verzinnen tot we meer info uit de zaak kunnen halen"));
  const int bedrijf = Db().GetAnyID(QStringLiteral("GEN_BEDRIJFID"));
  // Enterprise form, type and legal form all get 1, the same value the dossier variant falls back
  // on. Name and address are not filled here.
  Db().ExecuteSQLStatement(Fmt(QStringLiteral("insert into bedrijf(bedrijfid, subjectnr, ondernemingsvormnr, "
                                              "ondernemingstypenr, rechtsvormnr, doe_integratie) values (%d, %d, %d, "
                                              "%d, %d, 1)"),
                               bedrijf, subject, 1, 1, 1));
  return subject;
}

// ---------------------------------------------------------------------------
// Refresh before use

int TmodSquitXOClientKoppeling::UpdateSquitSubjectFromZAV(int SubjectID) {
  TWachtvenster wachten(*this, QStringLiteral("Subject ZAV aan Squit XO locatiedossier koppelen..."));
  SquitXOVerwerkBerichten();
  LogDebug(QStringLiteral("UpdateSquitSubjectFromZAV"));
  // The request goes out under the subject's own area, where the import asks for every dossier
  // under area 1.
  const int gebied = modDataParent->GetGebiedID(SubjectID);
  const int locD = modData->GetSxoLocdSleutelBySubjectID(SubjectID);
  if (locD <= 0) throw Exception(QStringLiteral("Subject niet aan SXO gekoppeld."));
  // The company is overwritten only while no process is running for it, and only if the area's
  // setting does not say yes. In the other cases its data stays untouched.
  if (modData->CountRunningProces(SubjectID) == 0 &&
      !TmodZavIniFile::InstellingIsJa(QStringLiteral("squit_zav_leidend_vanuit_zav"), gebied)) {
    LogDebug(QStringLiteral("getting xml"));
    QString dossier;
    Verzoeken.GetLocatieDossier(gebied, locD, dossier);
    LogDebug(Fmt(QStringLiteral("updating %d"), SubjectID));
    UpdateSubjectBedrijf(SubjectID, dossier, false);
  }
  // The dossier key is returned whether or not the company was refreshed; it says that the subject
  // is linked, not that anything changed.
  return locD;
}
