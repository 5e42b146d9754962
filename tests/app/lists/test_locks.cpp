// Subject locks between two workstations: two database objects on one
// database, each with its own data module and user.
#include "ListsFixture.h"
#include "OtherWorkstation.h"
#include "uZavDatabase.h"

namespace {

constexpr int kUserA = 7;
constexpr int kUserB = 8;

// Embedded, and through a Firebird server when the test server is set: two
// workstations on one server is how the program is shared.
class LocksTest : public ListsTest, public ::testing::WithParamInterface<bool> {
 protected:
  bool ThroughServer() const override { return GetParam(); }
  void SetUp() override {
    if (GetParam() && !testsupport::FbTestServer().Enabled())
      GTEST_SKIP() << "CALVANE_FB_SERVER not set: no Firebird server to test through";
    ListsTest::SetUp();
    AddUser(kUserA, QStringLiteral("Jan D'Hondt"));
    AddUser(kUserB, QStringLiteral("Els Bakker"));
    FData->SetGebruikernummer(kUserA);
    ZavDatabase->CommitRetaining();
  }
  void TearDown() override {
    if (!FDb) return;  // skipped before anything was made
    FB.reset();
    ListsTest::TearDown();
  }

  // Workstation B: its own connection, module and user.
  TmodData& B() {
    if (!FB) FB = std::make_unique<TOtherWorkstation>(*FDb, kUserB);
    return FB->Data();
  }

  // A subject with the given number of processes, committed.
  int Subject(int processes, QList<int>* ids = nullptr) {
    const int subject = AddSubject(QStringLiteral("Cafe 't Hoekje"));
    for (int i = 0; i < processes; ++i) {
      const int proces = AddProces(subject, 1, i);
      if (ids) ids->append(proces);
    }
    ZavDatabase->CommitRetaining();
    return subject;
  }

  // The user of each process's lock (-1 when free), as committed.
  QList<int> Holders(int subject) {
    QList<int> holders;
    ZavDatabase->Refresh();
    for (const int token :
         Ints(QStringLiteral("select coalesce(locked_by, -1) from proces where subjectnr = %1 order by procesid")
                  .arg(subject)))
      holders.append(token < 0 ? -1 : token % 1000);
    return holders;
  }

  std::unique_ptr<TOtherWorkstation> FB;
};

}  // namespace

TEST_P(LocksTest, AnotherWorkstationIsRefusedWithTheHoldersName) {
  const int subject = Subject(2);
  QString andere;
  ASSERT_TRUE(FData->LockSubject(subject, andere));
  EXPECT_EQ(Holders(subject), (QList<int>{kUserA, kUserA}));

  // B works on its own connection: its lock steps end its own transaction,
  // never A's.
  QString holder;
  B();
  const quint64 endsOfA = ZavDatabase->TransactionEndCount();
  const quint64 endsOfB = FB->Db().TransactionEndCount();
  EXPECT_FALSE(B().LockSubject(subject, holder));
  EXPECT_EQ(holder, QStringLiteral("Jan D'Hondt"));
  EXPECT_GT(FB->Db().TransactionEndCount(), endsOfB);
  EXPECT_EQ(ZavDatabase->TransactionEndCount(), endsOfA);
  EXPECT_NE(&FB->Db(), ZavDatabase.Get());
  EXPECT_EQ(Holders(subject), (QList<int>{kUserA, kUserA}));

  // Released by A, B gets it.
  EXPECT_TRUE(FData->UnLockSubject(subject, false));
  EXPECT_TRUE(B().LockSubject(subject, holder));
  EXPECT_EQ(Holders(subject), (QList<int>{kUserB, kUserB}));
}

TEST_P(LocksTest, TheSameUserOpeningTwiceIsRefusedToo) {
  const int subject = Subject(1);
  QString andere;
  ASSERT_TRUE(FData->LockSubject(subject, andere));
  EXPECT_FALSE(FData->LockSubject(subject, andere));
  EXPECT_EQ(andere, QStringLiteral("Jan D'Hondt"));
}

TEST_P(LocksTest, ALockOlderThanOneDayIsTakenOver) {
  struct Case {
    int hours;
    bool taken;
  };
  for (const Case c : {Case{23, false}, Case{25, true}}) {
    SCOPED_TRACE(c.hours);
    FClock->SetNow(QDateTime(QDate(2024, 3, 15), QTime(9, 0)));
    const int subject = Subject(2);
    QString holder;
    ASSERT_TRUE(B().LockSubject(subject, holder));
    FClock->AdvanceMSecs(qint64(c.hours) * 3600 * 1000);
    EXPECT_EQ(FData->LockSubject(subject, holder), c.taken);
    EXPECT_EQ(Holders(subject), c.taken ? (QList<int>{kUserA, kUserA}) : (QList<int>{kUserB, kUserB}));
  }
}

TEST_P(LocksTest, TheReadBackSettlesARace) {
  // Between A's test and A's write, B writes its own token: a trigger stands
  // in for B's write, replacing A's token by B's as the row is updated.
  Exec(QStringLiteral("CREATE TRIGGER TST_RACE FOR PROCES BEFORE UPDATE AS BEGIN "
                      "IF (NEW.LOCKED_BY >= 0 AND MOD(NEW.LOCKED_BY, 1000) = 7) THEN NEW.LOCKED_BY = 4321008; END"));
  ZavDatabase->CommitRetaining();
  const int subject = Subject(1);
  QString holder;
  EXPECT_FALSE(FData->LockSubject(subject, holder));
  EXPECT_EQ(holder, QStringLiteral("Els Bakker"));
  EXPECT_EQ(Holders(subject), (QList<int>{kUserB}));
}

TEST_P(LocksTest, EveryLockTestCommitsPendingWork) {
  const int subject = Subject(1);
  const auto committedSubjects = [&] {
    return FDb->Connect(QStringLiteral("kijker"))->GetInteger(QStringLiteral("select count(*) from subject"), -1);
  };
  const int before = committedSubjects();
  AddSubject(QStringLiteral("pending 1"));
  QString andere;
  FData->LockSubject(subject, andere);
  EXPECT_EQ(committedSubjects(), before + 1);

  AddSubject(QStringLiteral("pending 2"));
  int proces = 0;
  TDateTime time = 0;
  FData->GetLockInfo(subject, proces, andere, time);
  EXPECT_EQ(committedSubjects(), before + 2);
}

TEST_P(LocksTest, AllProcessesOfASubjectOrNone) {
  QList<int> processes;
  const int subject = Subject(4, &processes);
  Exec(QStringLiteral("update proces set locked_by = null, locked_time = null where subjectnr = %1").arg(subject));
  ZavDatabase->CommitRetaining();
  QString holder;
  ASSERT_TRUE(B().LockProces(processes[2], holder));

  EXPECT_FALSE(FData->LockSubject(subject, holder));
  EXPECT_EQ(holder, QStringLiteral("Els Bakker"));
  ZavDatabase->Refresh();
  // The first two were taken and released again, the fourth never tried.
  EXPECT_EQ(Ints(QStringLiteral("select coalesce(locked_by, -99) from proces where subjectnr = %1 order by procesid")
                     .arg(subject))
                .mid(0, 2),
            (QList<int>{-1, -1}));
  EXPECT_EQ(Holders(subject)[2], kUserB);
  EXPECT_EQ(Count(QStringLiteral("select count(*) from proces where procesid = %1 and locked_time is null and locked_by "
                                 "is null")
                      .arg(processes[3])),
            1);
}

TEST_P(LocksTest, ASubjectWithoutProcessesLocksAndIsNeverReleased) {
  const int subject = Subject(0);
  QString andere;
  EXPECT_TRUE(FData->LockSubject(subject, andere));
  EXPECT_FALSE(FData->UnLockSubject(subject, true));
  EXPECT_EQ(Count(QStringLiteral("select count(*) from vlaghistorie")), 0);
}

TEST_P(LocksTest, UnlockRecordsWhoReleasedWhoseLock) {
  QList<int> processes;
  const int subject = Subject(3, &processes);
  QString andere;
  ASSERT_TRUE(FData->LockSubject(subject, andere));

  // The release action of workstation B frees A's lock.
  FClock->AdvanceMSecs(3600 * 1000);
  EXPECT_TRUE(B().UnLockSubject(subject, true));
  EXPECT_EQ(Holders(subject), (QList<int>{-1, -1, -1}));
  EXPECT_EQ(Count(QStringLiteral("select count(*) from vlaghistorie")), 1);
  EXPECT_EQ(Int(QStringLiteral("select procesnr from vlaghistorie where code = 'unlock'")), processes[0]);
  EXPECT_EQ(Text(QStringLiteral("select beschrijving from vlaghistorie")),
            QStringLiteral("Vrijgegeven door Els Bakker. Gelocked door Jan D'Hondt op 2024-03-15 09.00.00"));

  // Nothing held any more: false and nothing written.
  EXPECT_FALSE(B().UnLockSubject(subject, true));
  ASSERT_TRUE(FData->LockSubject(subject, andere));
  EXPECT_TRUE(FData->UnLockSubject(subject, false));
  EXPECT_EQ(Count(QStringLiteral("select count(*) from vlaghistorie")), 1);
  EXPECT_EQ(Holders(subject), (QList<int>{-1, -1, -1}));
}

INSTANTIATE_TEST_SUITE_P(Backends, LocksTest, ::testing::Values(false, true),
                         [](const auto& info) { return info.param ? "Server" : "Embedded"; });
