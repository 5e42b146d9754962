/*
 * Tests an integer list and a version-information class through their public calls. The list cases
 * cover its bounds, the shifting of items after a removal or insertion, and the identifier a list
 * writes to the global log when it is made and destroyed. The logging case needs its guard object
 * first, because it reads back the last logged line. The version cases compare build strings and
 * check file times, which come back as a day count with the time of day as its fraction.
 */
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTemporaryFile>

#include <cmath>

#include "QvIntlist.h"
#include "qvversion.h"
#include "uLog.h"

namespace {

// Lets the program's log keep its last debug line in memory only.
class GlobalDebugLog {
 public:
  GlobalDebugLog() {
    GlobalLog->SetLogToFile(false);
    GlobalLog->SetLogTypes({ltDebug});
  }
  // Back to the empty set, so that later tests in the process find the log filtered again; writing
  // to file stays off.
  ~GlobalDebugLog() { GlobalLog->SetLogTypes({}); }
};

}  // namespace

TEST(IntegerList, EmptyListRaisesOnFirstAndLast) {
  TIntegerList list;
  struct Case {
    std::function<int()> Call;
    QString Message;
  };
  const Case cases[] = {{[&] { return list.First(); }, "First failed: No values in list"},
                        {[&] { return list.Last(); }, "Last failed: No values in list"}};
  for (const Case& c : cases) {
    try {
      c.Call();
      ADD_FAILURE() << "no error for " << c.Message.toStdString();
    } catch (const Exception& e) {
      EXPECT_EQ(e.Message(), c.Message);
    }
  }
  list.Add(7);
  EXPECT_EQ(list.First(), 7);
  EXPECT_EQ(list.Last(), 7);
}

TEST(IntegerList, ListOperations) {
  TIntegerList list;
  for (int v : {5, 8, 5, 9}) list.Add(v);
  EXPECT_EQ(list.IndexOf(5), 0);
  EXPECT_EQ(list.IndexOf(4), -1);
  EXPECT_EQ(list.Remove(5), 0);  // only the first of two
  EXPECT_EQ(list.Remove(4), -1);
  // After the removal the list is 8, 5, 9; inserting 3 at index 1 gives 8, 3, 5, 9, and writing 1
  // at index 0 gives 1, 3, 5, 9.
  list.Insert(1, 3);
  list.SetInteger(0, 1);
  EXPECT_EQ(std::vector<int>(list.begin(), list.end()), (std::vector<int>{1, 3, 5, 9}));
  list.Delete(3);
  EXPECT_EQ(list.Count(), 3);
  EXPECT_EQ(list.Last(), 5);
  // With three items, index 3 is out of range for reading, yet Insert below accepts it as the
  // place after the last item.
  EXPECT_THROW(list.GetInteger(3), EListError);
  EXPECT_THROW(list.SetInteger(-1, 0), EListError);
  EXPECT_THROW(list.Insert(5, 0), EListError);
  list.Insert(3, 4);  // at the end
  EXPECT_EQ(list[3], 4);
  list.Clear();
  EXPECT_EQ(list.Count(), 0);
}

TEST(IntegerList, EachListLogsItsOwnIdentifier) {
  GlobalDebugLog debug;
  const QRegularExpression created("^TIntegerList\\.Create: ([0-9a-f]{32})$");
  QString first, second;
  {
    TIntegerList a;
    const auto m = created.match(GlobalLog->LastLogLine());
    ASSERT_TRUE(m.hasMatch()) << GlobalLog->LastLogLine().toStdString();
    first = m.captured(1);
    EXPECT_EQ(first, a.GUID());
    TIntegerList b;
    second = created.match(GlobalLog->LastLogLine()).captured(1);
    EXPECT_EQ(GlobalLog->LastLogLine(), "TIntegerList.Create: " + b.GUID());
  }
  EXPECT_NE(first, second);
  // Destroyed in reverse order: the first list is the last line.
  EXPECT_EQ(GlobalLog->LastLogLine(), "TIntegerList.Destroy: " + first);
}

TEST(VersionInfo, StringsComeFromTheBuild) {
  TQvVersionInfo info;
  EXPECT_EQ(info.FileVersion(), "2.5.1.300");
  EXPECT_TRUE(QRegularExpression("^\\d+\\.\\d+\\.\\d+\\.\\d+$").match(info.FileVersion()).hasMatch());
  EXPECT_EQ(info.ProductName(), "Calvane");
  EXPECT_EQ(info.GetVersionString(vtProductVersion), "2.5");
  EXPECT_EQ(info.CompanyName(), "Calvane");
  EXPECT_EQ(info.LegalTradeMark(), "");
}

TEST(VersionInfo, FileTimesAreUtcDateTimes) {
  QTemporaryFile file;
  ASSERT_TRUE(file.open());
  const QDateTime modified(QDate(2018, 3, 5), QTime(14, 7, 9), Qt::UTC);
  ASSERT_TRUE(file.setFileTime(modified, QFileDevice::FileModificationTime));
  // One day later than the modification time, so that mixing up the two times would show.
  ASSERT_TRUE(file.setFileTime(modified.addDays(1), QFileDevice::FileAccessTime));

  TQvVersionInfo info;
  info.SetDataInfo(file.fileName());
  // 05-03-2018 14:07:09 UTC as days since 30-12-1899.
  const double expected = 43164 + (14 * 3600 + 7 * 60 + 9) / 86400.0;
  // 14:07:09 is 50829 seconds, or about 0.5883 day; the tolerance of 1e-8 day is just under a
  // millisecond.
  EXPECT_NEAR(info.LastModificationTime(), expected, 1e-8);
  EXPECT_NEAR(info.LastAccessTime(), expected + 1, 1e-8);

  info.SetDataInfo(file.fileName() + ".weg");
  EXPECT_EQ(info.LastModificationTime(), 0);
  EXPECT_EQ(info.LastAccessTime(), 0);
  EXPECT_EQ(info.CreationTime(), 0);

  TQvVersionInfo program;  // the program file itself
  EXPECT_GT(program.LastModificationTime(), 43000);
}
