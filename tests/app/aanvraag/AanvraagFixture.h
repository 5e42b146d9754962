#pragma once
// What the intake tests share: a user with the intake rights, the start
// edges and data-entry edges of every product, the letter and coupling
// recorders, the form as the program's global instance, and a filled-in
// company intake.
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>

#include "AppDbTest.h"
#include "AppModules.h"
#include "LetterRecorder.h"
#include "dmHistory.h"
#include "dmProcesControl.h"
#include "dmZAVIniFile.h"
#include "uAanvraag.h"
#include "uCouplingServices.h"

class AanvraagTest : public AppDbTest {
 protected:
  static constexpr int kUser = 7;
  static constexpr int kAfdeling = 3;

  void SetUp() override;
  void TearDown() override;

  // Runs Action on the form for the subject (-1: new): shown modally (Action
  // runs once the dialog shows; a dialog left open is closed) or hidden, as
  // the front office uses it. Returns the dialog's result when shown, -1
  // when hidden.
  int Open(int Subject, bool Shown, const std::function<void(TfrmAanvraag&)>& Action);
  // A new company "Cafe 't Hoekje", Kerkstraat 12 a, 1234 AB Dorp, applicant
  // Jan van Dijk (Man), "Drank en Horeca" ticked, appointment 21-03-2024.
  static void VulBedrijf(TfrmAanvraag& f);
  // Fills and confirms a new company intake on the hidden form; returns the
  // subject.
  int NieuwBedrijf(const std::function<void(TfrmAanvraag&)>& Extra = {});
  static void SetRecht(const QString& code, int status);
  // A company subject at an address, with a process of the type when above 0.
  static int BestaandBedrijf(const QString& naam, const QString& straat, int nummer, const QString& letter,
                             int& bedrijf);
  // Puts the process on its data-entry edge (a running application).
  static void ZetLopend(int proces, int produktType);
  static QString Prefix(int produktType);

  std::unique_ptr<TAppModules> FModules;
  std::unique_ptr<TCouplingRecorder> FKoppeling;
  TLetterRecorder FBrief;
  std::unique_ptr<TfrmAanvraag> FForm;
};
