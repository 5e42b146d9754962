/*
 * Produces one document for a subject through the text production. Generate first hands the
 * production its ids and an XML tree, then lets the shared XML helper write the requested sections
 * into that tree, and finally runs the production as a unit of work of its own. PrintInfos decides
 * both which sections are written and, when there is no process, which signals the letter's
 * conditions can see. Production and helper are shared objects, so their settings are made anew
 * for each document.
 */
#include "uPrintDocument.h"

#include "dmDataParent.h"
#include "dmProcesControl.h"
#include "dmXmlMotorHelper.h"
#include "uLog.h"
#include "uNotify.h"
#include "uSavepointGuard.h"
#include "uTekstProduktie.h"
#include "uZavAssert.h"
#include "uZavDatabase.h"

namespace {

// Takes precedence over frmTekstProduktie while it is set. It is not owned here, so whoever sets
// it must keep the object alive and set nullptr to return to the normal one.
TPapaTekstProd* gTekstProduktie = nullptr;

// The signals of the sections, in the order they are set.
const QPair<TPrintableInfo, const char*> SectionSignals[] = {
    {piNAW, "naw"},
    {piBedrijfsEnRechtsvorm, "vormen"},
    {piKvK, "kvk"},
    {piBijzonderheden, "bijzonderheden"},
    {piBestuurders, "bestuurders"},
    {piOndernemers, "ondernemers"},
    {piLeidinggevenden, "leidinggevenden"},
    {piLokaliteiten, "lokaliteiten"},
    {piTerrassen, "terras"},
    {piOpeningstijden, "openingstijden"},
    {piVergunningen, "vergunningen"},
    {piGeschiedenis, "geschiedenis"},
};

}  // namespace

TPapaTekstProd& PrintTekstProduktie() {
  if (gTekstProduktie) return *gTekstProduktie;
  if (!frmTekstProduktie) throw EAssertionFailed(QStringLiteral("Er is geen tekstproduktie."));
  return *frmTekstProduktie;
}

void SetPrintTekstProduktie(TPapaTekstProd* Value) { gTekstProduktie = Value; }

// The data exchange's helper module, which writes the sections.
static TmodXmlMotorHelper& Schrijver() {
  if (!modXmlMotorHelper) throw EAssertionFailed(QStringLiteral("Er is geen XML-module voor het printdocument."));
  return *modXmlMotorHelper;
}

// The sections come in the order of these lines, whatever the order in PrintInfos. Some values,
// such as piNAW and piKvK, have no section here and only count in Signals.
void TPrintDocument::WriteSections(const TXmlNode& Prints) const {
  TmodXmlMotorHelper& w = Schrijver();
  const auto has = [this](TPrintableInfo info) { return PrintInfos.contains(info); };
  if (has(piAlleBestuurders)) w.XmlWriteAlleBestuurders(Prints, true);
  if (has(piRechtspersonen)) w.XmlWriteRechtspersonen(Prints, true);
  if (has(piOndernemers)) w.XmlWriteOndernemers(Prints, true);
  if (has(piLeidinggevenden)) w.XmlWriteLeidinggevenden(Prints, true);
  if (has(piNietOperationeleLeidinggevenden)) w.XmlWriteNietOperationeleLeidinggevenden(Prints, true);
  // One choice writes three sections, each under its own name.
  if (has(piOpeningstijden))
    for (const char* naam : {"openingstijden", "openingstijden1", "openingstijden2"})
      w.XmlWriteOpeningstijden(Prints, QString::fromLatin1(naam));
  if (has(piLokaliteiten)) w.XMlWriteLokaliteit(Prints);
  if (has(piTerrassen)) w.XmlWriteTerras(Prints);
  if (has(piBestuurders)) w.XmlWriteBestuurders(Prints, false);
  if (has(piBestuurdersNietLeidinggevende)) w.XmlWriteBestuurdersNietLeidinggevende(Prints);
  if (has(piVergunningen)) w.XmlWriteVergunningen(Prints);
  if (has(piGeschiedenis)) w.XmlWriteGeschiedenis(Prints, true);
}

// Starts with exactly one signal for the kind of person, followed by the chosen sections in table
// order. Legal form 2 with piKvK and piNAW chosen gives "natuurlijkpersoon", "naw", "kvk"; legal
// form 1 would start with "rechtspersoon".
QStringList TPrintDocument::Signals() const {
  const int rechtsvorm = modDataParent->GetRechtsvormNR(modDataParent->GetBedrijfIDFromSubjectID(SubjectID));
  QStringList result{rechtsvorm == 2 || rechtsvorm == 3 ? QStringLiteral("natuurlijkpersoon")
                                                        : QStringLiteral("rechtspersoon")};
  for (const auto& [info, signal] : SectionSignals)
    if (PrintInfos.contains(info)) result.append(QString::fromLatin1(signal));
  return result;
}

// Errors during the preparation go to the caller as exceptions. An error in the production itself
// is logged and shown here, after which the method returns normally, so a return is no proof that
// a document was made.
void TPrintDocument::Generate() {
  if (SubjectID <= 0) throw EAssertionFailed(QStringLiteral("PrintDocument heeft geen subjectid gekregen."));
  if (Document.isEmpty()) throw EAssertionFailed(QStringLiteral("PrintDocument heeft geen document gekregen."));

  TXmlDocument prints = TXmlDocument::create();
  prints.loadXML(QStringLiteral("<prints></prints>"));
  TPapaTekstProd& produktie = PrintTekstProduktie();
  produktie.SetGebruikerID(modDataParent->Gebruikernummer());
  produktie.SetProcesID(ProcesID);
  produktie.SetProduktTypeNr(ProduktTypeNr);
  produktie.SetBedrijfID(modDataParent->GetBedrijfIDFromSubjectID(SubjectID));
  produktie.SetSubjectID(SubjectID);
  produktie.SetHuidigGebied(modDataParent->GetGebiedID(SubjectID));
  produktie.SetSubPersoonID(modDataParent->GetSubPersoonIDFromSubjectID(SubjectID));
  produktie.SetStartedMRUFilename(StartedMRUFilename);
  const TXmlNode root = prints.selectSingleNode(QStringLiteral("//prints"));
  produktie.SetXMLInfo(root);

  TmodXmlMotorHelper& schrijver = Schrijver();
  // The helper is shared with the data exchange, so this switch has to go back to false on both
  // paths: after the sections are written and when writing them fails.
  schrijver.SetConcatTussenVoegsel(true);
  try {
    schrijver.SetSubjectID(SubjectID);
    schrijver.SetProcesID(ProcesID);
    WriteSections(root);
    // Comes after the sections, so that the caller's own XML is the last one the production
    // receives.
    if (!XMLInfo.isNull()) produktie.SetXMLInfo(XMLInfo);
  } catch (...) {
    schrijver.SetConcatTussenVoegsel(false);
    throw;
  }
  schrijver.SetConcatTussenVoegsel(false);

  // Without a process the letter's conditions are run-wide signals that
  // live only while the letter is made.
  const bool zonderProces = ProcesID == -1;
  // The destructor removes the signals on every way out, including the early return after a failed
  // production. It is set up before the first signal is added, so an exception halfway through
  // adding them is covered too.
  struct TSignalen {
    bool Actief;
    ~TSignalen() {
      if (Actief) modProcesControl->RemoveSignal(-1, QStringLiteral("ALL_FLAGS"));
    }
  } signalen{zonderProces};
  if (zonderProces) {
    // Signals left under -1 would otherwise count as conditions for this letter, so the set is
    // emptied before its own are added.
    modProcesControl->RemoveSignal(-1, QStringLiteral("ALL_FLAGS"));
    for (const QString& signal : Signals()) modProcesControl->AddSignal(-1, signal);
  }

  // Commits what is pending before the production starts, so an error in the production cannot
  // take that earlier work with it.
  ZavDatabase->CommitRetaining();
  // A production that returned registered what it made (the letter's row,
  // its number and links; a failed letter's own row was already undone
  // inside production): it stays in the dossier. Only a production that
  // raised has what it left uncommitted undone, and only that: what a
  // screen has pending stays.
  try {
    RunOwnWork(*ZavDatabase, [&] { produktie.GenerateDocument(Document); });
  } catch (...) {
    const QString message = ExceptionMessage(std::current_exception());
    GlobalLog->AddLog(ltError, message);
    ShowError(QStringLiteral("Programma zei: ") + QLatin1Char('\r') + message);
    ShowError(QStringLiteral("Helaas kon het document niet gemaakt worden, het programma gaat desondanks door"));
    return;
  }
  // Reached only when the production returned without an exception; the failure branch above
  // leaves the method before this commit.
  ZavDatabase->CommitRetaining();
}
