// The program's instances put the couplings behind the data layer's seam
// and take them away again.
#include <gtest/gtest.h>

#include <QTemporaryDir>

#include "ShellTestFixture.h"
#include "uCouplingServices.h"
#include "uDossierDocumentSysteem.h"
#include "uMain.h"

// With no supplier set, the real client fails with its own message. That error, and not
// ECouplingUnavailable, shows that a client is registered.
TEST_F(ShellTest, TheProgramRegistersTheZsDmsClientForItsLifetime) {
  StartProgram();
  // The real client: it reads the area's supplier, which is not set.
  try {
    NewZsDmsClient(2);
    ADD_FAILURE() << "no error";
  } catch (const ECouplingUnavailable&) {
    ADD_FAILURE() << "not registered";
  } catch (const Exception& e) {
    EXPECT_EQ(e.Message(), QStringLiteral("Onbekende leverancier ZsDms: ''."));
  }
  EXPECT_NO_THROW(ExternDocumenten());
  // Ends the program's lifetime within the test; TearDown's later reset then finds nothing to
  // free.
  FInstances.reset();
  EXPECT_THROW(NewZsDmsClient(2), ECouplingUnavailable);
  EXPECT_THROW(ExternDocumenten(), ECouplingUnavailable);
}

// Each call is made with the instances alive and, but for Zakenmagazijn, again after they are
// freed, when it must throw ECouplingUnavailable.
TEST_F(ShellTest, TheDocumentStoreAndTheDocumentsListsSystemsAreRegisteredWhileTheProgramLives) {
  StartProgram();
  EXPECT_NO_THROW(EDocs());
  EXPECT_NO_THROW(NewEDocsDocumentClient(1, QStringLiteral("ZAV")));
  EXPECT_NO_THROW(NewDossierDocumentSysteem(TDocumentSysteem::EDocs, 1));
  EXPECT_NO_THROW(Zakenmagazijn());
  EXPECT_NO_THROW(NewDossierDocumentSysteem(TDocumentSysteem::Corsa, 1));
  // Verseon is the program's one form.
  EXPECT_NO_THROW(NewDossierDocumentSysteem(TDocumentSysteem::Verseon, 1));
  EXPECT_NO_THROW(Verseon());
  FInstances.reset();
  EXPECT_THROW(EDocs(), ECouplingUnavailable);
  EXPECT_THROW(NewEDocsDocumentClient(1, QStringLiteral("ZAV")), ECouplingUnavailable);
  EXPECT_THROW(NewDossierDocumentSysteem(TDocumentSysteem::EDocs, 1), ECouplingUnavailable);
  EXPECT_THROW(NewDossierDocumentSysteem(TDocumentSysteem::Corsa, 1), ECouplingUnavailable);
  EXPECT_THROW(NewDossierDocumentSysteem(TDocumentSysteem::Verseon, 1), ECouplingUnavailable);
  EXPECT_THROW(Verseon(), ECouplingUnavailable);
}

// StartProgram is not needed here: the instances SetUp made already register this coupling, before
// any login.
TEST_F(ShellTest, ThePersonRegisterCouplingIsRegisteredWhileTheProgramLives) {
  EXPECT_NO_THROW(PersoonAbonnementen());
  FInstances.reset();
  EXPECT_THROW(PersoonAbonnementen(), ECouplingUnavailable);
}

TEST_F(ShellTest, TheRegistersNotificationsAreAppliedAtTheStartWhenSwitchedOn) {
  for (const bool aan : {false, true}) {
    SCOPED_TRACE(aan);
    // Set before the start, which is when the switch must take effect; the second round replaces
    // the first round's value in the same database.
    SetSetting(QStringLiteral("gba_service_aan"), aan ? QStringLiteral("ja") : QStringLiteral("nee"));
    {
      // A new recorder for each round keeps the first start's calls out of the second count, and
      // the block ends it before Restart.
      TCouplingRecorder recorder;
      StartProgram();
      // The filter drops other coupling calls, so the list must hold exactly one matching call
      // when switched on and none when off.
      EXPECT_EQ(recorder.Calls.filter(QStringLiteral("DoStUFbgUpdate")),
                aan ? QStringList{"DoStUFbgUpdate(true, false)"} : QStringList());
    }
    Restart();
  }
}

TEST_F(ShellTest, SwitchingTheLogOnAlsoLogsTheRegistersUnhandledNotificationsWhenSwitchedOn) {
  QTemporaryDir logFolder;
  // Sends the log to a temporary folder that goes with the test.
  SetSetting(QStringLiteral("log_directory"), logFolder.path());
  for (const bool aan : {false, true}) {
    SCOPED_TRACE(aan);
    SetSetting(QStringLiteral("gba_service_aan"), aan ? QStringLiteral("ja") : QStringLiteral("nee"));
    {
      TCouplingRecorder recorder;
      StartProgram();
      // The action toggles, so logging has to be off here for the trigger to switch it on.
      ASSERT_FALSE(frmMain->acLogging->isChecked());
      frmMain->acLogging->trigger();
      ASSERT_TRUE(frmMain->acLogging->isChecked());
      EXPECT_EQ(recorder.Calls.filter(QStringLiteral("LogOnverwerkteKennisgevingen")),
                aan ? QStringList{"LogOnverwerkteKennisgevingen()"} : QStringList());
      // Queued before the trigger, so that a question asked while logging is switched off finds
      // its answer ready. The next round then starts with logging off again.
      FNotes->Answer(mrNo);
      frmMain->acLogging->trigger();
    }
    Restart();
  }
}
