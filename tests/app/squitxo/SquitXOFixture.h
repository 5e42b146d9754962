#pragma once
// The Squit XO import tests: AppDbTest with the start-case dialog (hidden),
// the coupling modules, the nine start edges of the dialog's product types
// with their steps, a start edge for exploitation, the case types the
// fixture cases name, the reference tables of business type, form, legal
// form and kind, the coupling switched on in area 1, a user logged in, and
// a company subject.
#include <QString>
#include <memory>

#include "AppDbTest.h"
#include "dmProcesControl.h"
#include "dmSquitXOClientKoppeling.h"
#include "dmSquitXOCustomClientKoppeling.h"
#include "uStartZaak.h"

class SquitXOFixture : public AppDbTest {
 protected:
  void SetUp() override;
  void TearDown() override;

  // A fixture file of tests/app/couplings/fixtures/squitxo.
  static QString Fixture(const QString& Name);
  // The EDGEID of an edge code; -1 when none.
  static int Edge(const QString& Code);
  static void AddZaakType(const QString& Zaaktype, const QString& EdgeCode, const QString& SecondEdge,
                          const QString& Onderdeel = QString());
  // The coupling's server mode.
  void SetServer(bool Value) { FCustom->SetDraaitInWebserver(Value); }

  int FGebruiker = 0;
  int FSubject = 0;
  int FBedrijf = 0;
  std::unique_ptr<TmodProcesControl> FProcesControl;
  std::unique_ptr<TmodSquitXOCustomClientKoppeling> FCustom;
  std::unique_ptr<TmodSquitXOClientKoppeling> FKoppeling;
  std::unique_ptr<TfrmStartZaak> FStartZaak;
};
