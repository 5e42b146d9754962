#pragma once
// The case screens' tests: the data-module fixture with the XML writer, a
// recording letter production and small builders of exemptions and cases.
#include <QApplication>
#include <QPointer>
#include <QTimer>
#include <QTreeWidget>
#include <functional>
#include <memory>

#include "DialogTestHelpers.h"
#include "AppDbTest.h"
#include "AppModules.h"
#include "LetterRecorder.h"

#include "dmXmlMotorHelper.h"

class CaseScreensTest : public AppDbTest {
 protected:
  void SetUp() override;
  void TearDown() override;

  static int AddZaak(int Subject, const QString& Nummer, int ProduktType = 1);
  static int AddType(const QString& Naam);
  // An exemption; Type -1 leaves the type NULL, a 0 date NULL.
  static int AddOntheffing(int Subject, int Type, int Zaak, const QString& Beschrijving, TDateTime Verlening = 0,
                           TDateTime Einde = 0, const QString& Pad = QString());
  static QString Ts(TDateTime Value);

  std::unique_ptr<TAppModules> FModules;
  TLetterRecorder FLetters;
};

