#pragma once
// Letter production that makes nothing, for tests of the screens that ask
// for letters: each GenerateDocument records the document, the properties,
// XMLInfo's text, the run-wide signals and the extra documents of that
// moment. Fail raises its text; Quiet reports the failure the way the real
// production does (shown, not raised: Gelukt false).
#include <QList>
#include <QString>
#include <QStringList>
#include <functional>

#include "uPapaTekstProd.h"

class TLetterRecorder : public TPapaTekstProd {
 public:
  struct TCall {
    QString Document;
    int GebruikerID, ProcesID, BedrijfID, SubjectID, SubPersoonID, HuidigGebied;
    QString StartedMRUFilename;
    bool XMLInfoNull;
    QString XML;
    // The signals of process -1; empty without a process control module.
    QStringList Signals;
    QStringList DocMultiple;
    bool DocPrint, DoSave;
    // The product type the letter's tags without a number read.
    int ProduktTypeNr;
  };
  void GenerateDocument(const QString& Document) override;
  bool IsConditionTrue(const QString&) override { return false; }

  QList<TCall> Calls;
  QString Fail;
  bool Quiet = false;
  // Runs inside GenerateDocument once the call is recorded, before a
  // failure; it may raise itself.
  std::function<void(const TCall&)> During;
};
