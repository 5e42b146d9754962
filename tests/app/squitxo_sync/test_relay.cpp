// The synchronisation with the coupling's own requests, through a loopback
// DoraDez relay with the case system behind it.
#include <memory>

#include "CouplingDbTest.h"
#include "SyncFixture.h"
#include "TDoraDezStub.h"
#include "uZavDatabase.h"

using namespace couplingtest;

// Keeps the dialogs, windows and picker of the base fixture but swaps the coupling for one without
// the faked requests, so FVerzoeken stays empty here and the stub's messages show what was asked.
class SyncRelayTest : public SyncFixture {
 protected:
  void SetUp() override {
    SyncFixture::SetUp();
    FLimits = std::make_unique<TTestSoapLimits>();
    FStub = std::make_unique<TDoraDezStub>();
    SetSetting(QStringLiteral("squit_doradezservice_address"), FStub->Url(QStringLiteral("/relay/doradez")));
    // The module with its own requests.
    FKoppeling = std::make_unique<TmodSquitXOClientKoppeling>();
    // The new module is constructed before the assignment frees the old one, so the global is set
    // last to name the module in use.
    modSquitXOClientKoppeling = FKoppeling.get();
  }
  void TearDown() override {
    // The stub and the limits go in the reverse order of their making, before the base fixture.
    FStub.reset();
    FLimits.reset();
    SyncFixture::TearDown();
  }

  std::unique_ptr<TTestSoapLimits> FLimits;
  std::unique_ptr<TDoraDezStub> FStub;
};

TEST_F(SyncRelayTest, TheRunAsksTheDaysOfTheRangeAndFetchesEachCase) {
  Exec(QStringLiteral("update subject set sxolocdsleutel = '8120' where subjectid = %1").arg(FSubject));
  FStub->Antwoorden[QStringLiteral("zakenlijst")] = ZakenLijst({QStringLiteral("4711")});
  FStub->Antwoorden[QStringLiteral("zaak")] = Zaak(4711, 8120);
  FKoppeling->SynchroniseerSquit();
  const QStringList berichten = FStub->Berichten();
  // The list and the case only: the subject is already linked to dossier 8120, so no dossier is
  // fetched.
  ASSERT_EQ(berichten.size(), 2);
  // The dialog's range runs from 09:00 to 09:00, but the message carries only the days, written as
  // yyyymmdd.
  EXPECT_TRUE(berichten[0].contains(QStringLiteral("<startdatum>20240312</startdatum><einddatum>20240315</einddatum>")))
      << berichten[0].toStdString();
  EXPECT_TRUE(berichten[1].contains(QStringLiteral("<sxoSleutel>4711</sxoSleutel>"))) << berichten[1].toStdString();
  EXPECT_EQ(CommittedInt(QStringLiteral("select count(*) from zaak where sxozaaksleutel = '4711'")), 1);
  EXPECT_EQ(Int(QStringLiteral("select p.subjectnr from proces p join zaak z on z.procesnr = p.procesid where "
                            "z.sxozaaksleutel = '4711'")),
            FSubject);
  EXPECT_FALSE(FWachten->isVisible());
}

TEST_F(SyncRelayTest, TheRefreshReadsTheSubjectsDossierThroughTheRelay) {
  Exec(QStringLiteral("update subject set sxolocdsleutel = '8120' where subjectid = %1").arg(FSubject));
  // No answer is set for this request, so the dossier with the new name is the one the stub gives
  // by itself. The result is the subject's dossier key.
  EXPECT_EQ(FKoppeling->UpdateSquitSubjectFromZAV(FSubject), 8120);
  ASSERT_EQ(FStub->Berichten().size(), 1);
  EXPECT_TRUE(FStub->Berichten()[0].contains(QStringLiteral("<locatieDossierNr>8120</locatieDossierNr>")));
  EXPECT_EQ(Text(QStringLiteral("select naam from subject where subjectid = %1").arg(FSubject)),
            QStringLiteral("Café 't Hoekje"));
}
