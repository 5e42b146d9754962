#pragma once
// The company entry's tests: a user with full rights on every page of the
// entry, the look-up lists it fills (business forms with 3 the licensed
// trade, legal forms, company types, subject kinds, two police teams, a
// district) and a process model with start edges for product types 1 and 4.
#include "DossierFixture.h"

class EditBedrijfTest : public DossierTest {
 protected:
  void SetUp() override;

  // Sets the user's right on page "ba" + Pagina; -1 removes it.
  static void SetRecht(int Pagina, int Status);
  // A company subject with its BEDRIJF row; returns the subject.
  int AddCompany(const QString& Naam, int& Bedrijf);
  // A stored terrace of the company with a row for each day given.
  int AddTerras(int Bedrijf, int Nummer, const QString& Beschrijving, QList<int> Dagen = {});

  static constexpr int kTeamNoord = 501;
  static constexpr int kTeamZuid = 502;
};
