// The term dialog of a process: postponement, suspension and the case system.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QDateEdit>

#include "StepsFixture.h"
#include "uCouplingServices.h"
#include "uSetTermijn.h"

namespace {

// Drives the term dialog without a window: its questions are answered from a queue, and the
// outcome is read back from the proces row.
class TermijnTest : public StepsFixture {
 protected:
  void SetUp() override {
    StepsFixture::SetUp();
    FProces = AddProces(FSubject, 1);
    FDialog.FProcesID = FProces;
    // Each question takes the next queued answer, so FAnswers must follow the order in which the
    // dialog asks. An empty queue answers false, as a cancelled prompt would.
    FDialog.OnInputQuery = [this](const QString&, const QString&, QString& Value) {
      if (FAnswers.isEmpty()) return false;
      Value = FAnswers.takeFirst();
      return true;
    };
  }
  QString Eind() {
    return Text(QStringLiteral("select cast(eindtermijn as date) from proces where procesid = %1").arg(FProces));
  }
  int FProces = 0;
  QStringList FAnswers;
  TfrmSetTermijn FDialog;
};

TEST_F(TermijnTest, NoEndTermShowsToday) {
  FDialog.Initialize();
  EXPECT_EQ(FDialog.dtpEindeTermijn->date(), QDate(2024, 3, 15));
  FDialog.UpdateTermijnen();
  EXPECT_EQ(Eind(), QStringLiteral("15-03-2024"));
}

// Each postponement replaces the previous one: 2 weeks and then 3 weeks from 01-04-2024 give
// 22-04-2024, not a sum of the clicks.
TEST_F(TermijnTest, PostponementsCountFromTheLoadedEnd) {
  TCouplingRecorder couplings;
  SetSetting(QStringLiteral("zakenmagazijn_koppeling"), QStringLiteral("ja"));
  Exec(QStringLiteral("update proces set eindtermijn = '2024-04-01' where procesid = %1").arg(FProces));
  FDialog.Initialize();
  FAnswers = QStringList{QStringLiteral("2"), QStringLiteral("eerst"), QStringLiteral("3"), QStringLiteral("stukken")};
  FDialog.cmdVerdagenClick();
  FDialog.cmdVerdagenClick();
  // One answer is enough here: the text is no whole number, which gives a note and leaves the
  // dialog usable for the next click.
  FAnswers = QStringList{QStringLiteral("2x")};
  FDialog.cmdVerdagenClick();
  EXPECT_EQ(FNotes->Texts(), QStringList{QStringLiteral("2x is not an integer")});
  FAnswers = QStringList{QStringLiteral("3"), QStringLiteral("stukken")};
  FDialog.cmdVerdagenClick();
  FDialog.UpdateTermijnen();
  EXPECT_EQ(Eind(), QStringLiteral("22-04-2024"));
  EXPECT_EQ(Text(QStringLiteral("select beschrijving from vlaghistorie where procesnr = %1").arg(FProces)),
            QStringLiteral("De aanvraag is verdaagd met 3 weken vanwege stukken (Jan de Vries)"));
  // Three accepted clicks still lead to a single case update, carrying the final date.
  EXPECT_EQ(couplings.Calls, QStringList{QStringLiteral("Zakenmagazijn.UpdateZaak(0, , 22-04-2024)")});
}

TEST_F(TermijnTest, SuspendingAndLiftingMovesBothDates) {
  Exec(QStringLiteral("update proces set starttermijn = '2024-03-01', eindtermijn = '2024-04-01' where procesid = %1")
           .arg(FProces));
  // The clock is set before suspending and again before lifting; the ten days between, 1 to 11
  // March, are what both dates move by.
  FClock->SetNow(QDateTime(QDate(2024, 3, 1), QTime(9, 0)));
  FDialog.Initialize();
  FAnswers = QStringList{QStringLiteral("advies")};
  FDialog.chkOpschorting->setChecked(true);
  // setChecked does not emit clicked, so the handler is called by hand after the box has its new
  // state.
  FDialog.chkOpschortingClick();
  FClock->SetNow(QDateTime(QDate(2024, 3, 11), QTime(9, 0)));
  FDialog.chkOpschorting->setChecked(false);
  FDialog.chkOpschortingClick();
  FDialog.UpdateTermijnen();
  EXPECT_EQ(Eind(), QStringLiteral("11-04-2024"));
  EXPECT_EQ(Text(QStringLiteral("select cast(starttermijn as date) from proces where procesid = %1").arg(FProces)),
            QStringLiteral("11-03-2024"));
  EXPECT_EQ(Count(QStringLiteral("select count(*) from proces where opschorting is null")), 1);
}

}  // namespace
