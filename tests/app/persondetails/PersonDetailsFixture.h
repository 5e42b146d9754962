#pragma once
// The tests of a person's details window, its children, bye-law fields and
// history, and of the case list and case window: a new database with the
// central data modules (AppDbTest), the settings module and the program's
// case window, with builders of the rows these screens read.
#include <QStringList>
#include <memory>

#include "AppDbTest.h"
#include "AppModules.h"
#include "DialogTestHelpers.h"
#include "dmPersoonLib.h"
#include "dmZAVIniFile.h"
#include "uCompat.h"
#include "uZaak.h"

class QTreeWidget;

class PersonDetailsTest : public AppDbTest {
 protected:
  void SetUp() override;
  void TearDown() override;

  // A natural person (legal person with Naam); returns the id.
  static int AddPersoon(const QString& Achternaam, const QString& Voornaam = QStringLiteral("Jan"),
                        const QString& Tussenvoegsel = QString(), const QString& Sofinummer = QString(),
                        int IsRechtspersoon = 0, const QString& Naam = QString());
  // A case of the subject, decided on BesluitDD (0: undecided, NULL).
  static int AddZaak(int Subject, int ProduktType = 1, TDateTime BesluitDD = 0);
  // A column of a case set to a text (apostrophes doubled) or a date.
  static void SetZaak(int Zaak, const QString& Kolom, const QString& Waarde);
  static void SetZaakDatum(int Zaak, const QString& Kolom, TDateTime Waarde);
  static QString Ts(TDateTime Value);

  std::unique_ptr<TAppModules> FModules;
  std::unique_ptr<TfrmZaak> FZaak;
};
