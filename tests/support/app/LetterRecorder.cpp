/*
 * Stands in for letter production by copying the current state into Calls, then playing out the
 * configured outcome.
 */
#include "LetterRecorder.h"

#include "dmProcesControl.h"
#include "uExceptions.h"

void TLetterRecorder::GenerateDocument(const QString& Document) {
  const TCall call{Document,
                   GebruikerID(),
                   ProcesID(),
                   BedrijfID(),
                   SubjectID(),
                   SubPersoonID(),
                   HuidigGebied(),
                   StartedMRUFilename(),
                   XMLInfo().isNull(),
                   XMLInfo().isNull() ? QString() : XMLInfo().xml(),
                   modProcesControl ? modProcesControl->InteralSignals() : QStringList(),
                   DocMultiple(),
                   DocPrint(),
                   DoSave(),
                   ProduktTypeNr()};
  // Stored before During or Fail can throw, so a raised failure still leaves its call. Fail wins
  // over Quiet, whose reset of Gelukt is then skipped.
  Calls.append(call);
  SetGelukt(true);
  if (During) During(call);
  if (!Fail.isEmpty()) throw Exception(Fail);
  if (Quiet) SetGelukt(false);
}
