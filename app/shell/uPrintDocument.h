#pragma once
// A print job: one letter for one subject outside the process steps (the
// status overview, a fee receipt, an information package). It gathers the
// sections of the subject's data the letter needs into a document whose
// root is "prints", sets the letter's condition signals and hands both to
// letter production.
#include <QSet>
#include <QString>

#include "uXmlDom.h"

class TPapaTekstProd;

// The letter production print jobs and list letters hand their documents
// to: the program's frmTekstProduktie unless another is set (tests set a
// recorder; nullptr restores the program's).
TPapaTekstProd& PrintTekstProduktie();
void SetPrintTekstProduktie(TPapaTekstProd* Value);

// The sections a print job can write, in the original's order.
enum TPrintableInfo {
  piBestuurders,
  piAlleBestuurders,
  piBestuurdersNietLeidinggevende,
  piRechtspersonen,
  piOndernemers,
  piLeidinggevenden,
  piVergunninghouders,
  piNietOperationeleLeidinggevenden,
  piOpeningstijden,
  piLokaliteiten,
  piTerrassen,
  piLeges,
  piVergunningen,
  piGeschiedenis,
  piKvK,
  piBijzonderheden,
  piNAW,
  piBedrijfsEnRechtsvorm
};
using TPrintInfos = QSet<TPrintableInfo>;

class TPrintDocument {
 public:
  TPrintDocument() = default;

  // The subject; must be above 0.
  int SubjectID = -1;
  // The process the letter belongs to; -1 for a letter outside any process
  // (its conditions are then run-wide signals during the production).
  int ProcesID = -1;
  // The product type the letter's tags without a number read: that of the
  // case, permit or window the letter is for; below 0 that of ProcesID.
  int ProduktTypeNr = -1;
  // The letter template; must not be empty.
  QString Document;
  TPrintInfos PrintInfos;
  // A node of the caller's; when set, production reads it instead of the
  // generated "prints" element.
  TXmlNode XMLInfo;
  QString StartedMRUFilename;

  // Runs the job. Raises EAssertionFailed before anything is written when
  // the subject or the document is missing. What production registers is
  // committed when it returns; a production that raises is shown, what it
  // left uncommitted is rolled back and the job ends normally.
  void Generate();

  // The sections written into Prints, in their fixed order (for Generate and
  // its tests).
  void WriteSections(const TXmlNode& Prints) const;
  // The signals of a job without a process, in their order.
  QStringList Signals() const;
};
