#pragma once
// What the front-office intake tests share: the clock at 15-03-2024 09:00,
// the service user "frontoffice" logged in, a clerk, the case registry and
// the document store as loopback stubs, the folders the intake writes to,
// and the modules the hidden intake form needs.
#include <QString>
#include <QTemporaryDir>
#include <memory>

#include "AppModules.h"
#include "CouplingDbTest.h"
#include "TEDocsStub.h"
#include "TZakenmagazijnStub.h"
#include "dmHistory.h"
#include "dmProcesControl.h"
#include "dmZAVIniFile.h"
#include "uExternAanvraagRequest.h"
#include "uFbBaseDatabase.h"
#include "uXmlDom.h"

// The base's steps, opened up for the tests.
class TTestRequest : public TExternAanvraagRequest {
 public:
  using TExternAanvraagRequest::AfrondenVerwerking;
  using TExternAanvraagRequest::FAangevraagdeProduktTypes;
  using TExternAanvraagRequest::FAantalKans;
  using TExternAanvraagRequest::FAanvraagDatum;
  using TExternAanvraagRequest::FBedrijfID;
  using TExternAanvraagRequest::FBetrokkenen;
  using TExternAanvraagRequest::FBijlages;
  using TExternAanvraagRequest::FExploitantID;
  using TExternAanvraagRequest::FExterneZaaksleutel;
  using TExternAanvraagRequest::FIsRetry;
  using TExternAanvraagRequest::FSoapExternDocID;
  using TExternAanvraagRequest::FSubjectID;
  using TExternAanvraagRequest::InsertKansspelautomaten;
  using TExternAanvraagRequest::LockSubject;
  using TExternAanvraagRequest::PersoonXmlToDb;
  using TExternAanvraagRequest::SetRol;
  using TExternAanvraagRequest::VerwerkAanvraagAlgemeen;
  using TExternAanvraagRequest::VerwerkBijlages;
  using TExternAanvraagRequest::VoegParkeerRedenToe;
  using TExternAanvraagRequest::VraagAan;

  int Registraties = 0;
  QString Geregistreerd;

 protected:
  void RegistreerSoapMsg(const QString& SoapMsg) override {
    ++Registraties;
    Geregistreerd = SoapMsg;
  }
};

class FrontOfficeTest : public CouplingDbTest {
 protected:
  static constexpr int kFrontOffice = 20;
  static constexpr int kClerk = 21;

  void SetUp() override;
  void TearDown() override;

  // The text of a fixture message of tests/app/couplings/fixtures/frontoffice.
  static QString Bericht(const QString& Naam);
  // The message as the failed-requests screen hands it over.
  static TXmlDocument Doc(const QString& Tekst);
  // Holds the subject's processes for the user as a clerk's screen of
  // another program that still runs does.
  void LockVoor(int Subject, int Gebruiker);
  // The holders of the subject's process locks, committed, "-1" when free.
  int CommittedLock(int Proces);
  // The edge-code prefix of a product type's processes ("iadr1" for 1).
  static QString Prefix(int ProduktType);
  // Puts the process on its data-entry edge: an application runs on it.
  static void ZetLopend(int Proces, int ProduktType);
  // A company subject at the address with the kvk number.
  static int BestaandBedrijf(const QString& Naam, const QString& Straat, int Nummer, const QString& Letter,
                             int& Bedrijf);
  // The folder the unattended intake writes messages to.
  QString TempMap() const { return FDir.filePath(QStringLiteral("fo")); }

  QTemporaryDir FDir;
  // The connection of the other program whose lock LockVoor writes.
  std::unique_ptr<TFbBaseDatabase> FAnderProgramma;
  std::unique_ptr<couplingtest::TEDocsStub> FEDocs;
  std::unique_ptr<couplingtest::TZakenmagazijnStub> FZm;
  std::unique_ptr<TAppModules> FModules;
};
