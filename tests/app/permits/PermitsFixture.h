#pragma once
// The permit, gaming-machine, fee and bye-law window tests: the data-module
// fixture with a user, a subject folder in a temporary directory, a
// recording letter production and small builders of permits, annexes and
// snapshots.
#include <QApplication>
#include <QPointer>
#include <QTemporaryDir>
#include <QTimer>
#include <QTreeWidget>
#include <functional>
#include <memory>

#include "DialogTestHelpers.h"
#include "AppDbTest.h"
#include "AppModules.h"
#include "LetterRecorder.h"
#include "dmXmlMotorHelper.h"
#include "uCouplingServices.h"

// The coupling recorder whose document store hands back a file the test
// names.
class TEDocsRecorder : public TCouplingRecorder {
 public:
  QString GetFile(int SubjectID, const QString& ExternID, const QString& OriginalName) override {
    TCouplingRecorder::GetFile(SubjectID, ExternID, OriginalName);
    return GetFileResult;
  }
  QString GetFileResult;
};

class PermitsTest : public AppDbTest {
 protected:
  void SetUp() override;
  void TearDown() override;

  static QString Ts(TDateTime Value);
  static TDateTime Dag(int Jaar, int Maand, int Dag);
  static int AddZaak(int Subject, const QString& Nummer, int ProduktType = 1);
  // A permit; Type -1 leaves PRODUKTTYPENR NULL, a 0 date NULL, a null Pad NULL.
  static int AddVergunning(int Subject, int Type, int Zaak, const QString& Pad = QString(), TDateTime Verlening = 0,
                           TDateTime Geldig = 0, int Module = -1);
  static int AddAanhangsel(int Zaak, int VergZaak, int Volgnummer, const QString& Pad = QString(),
                           const QString& Documentnummer = QString());
  static int AddGesBedrijf(int Bedrijf);
  static int AddGesVergunning(int GesBedrijf, const QString& ProduktType, int Zaak, const QString& Pad,
                              TDateTime Verlening, TDateTime Geldig);
  static int AddGesAanhangsel(int GesVergunning, int Zaak, int VergZaak, int Volgnummer, const QString& Pad);
  // The subject's document folder.
  QString SubjectMap(int Subject) const;

  QTemporaryDir FDir;
  std::unique_ptr<TAppModules> FModules;
  TLetterRecorder FBonnen;
};

