/*
 * Checks the replaceable parts behind messages, clock and program starting, and the exception
 * class. A recorder or fixed clock takes over when it is constructed, and the code under test then
 * reaches it through the ordinary global functions. The clock test also shows that the former
 * clock returns when the scope ends.
 */
#include <gtest/gtest.h>

#include "uClock.h"
#include "uExceptions.h"
#include "uNotify.h"
#include "uOpener.h"

TEST(NotificationSeam, RecorderAnswersFromQueueThenDefaults) {
  TNotificationRecorder rec;
  rec.Answer(mrNo);
  EXPECT_FALSE(ConfirmYesNo("Doorgaan?"));
  EXPECT_TRUE(ConfirmYesNo("Nog eens?"));      // default: Yes
  EXPECT_FALSE(AskRetryCancel("Bestand in gebruik"));  // default: Cancel (no OK, no Yes)
  ShowError("Fout");
  ASSERT_EQ(rec.Messages.size(), 4);
  // Questions answered by a default are recorded as well, in the order they were asked.
  EXPECT_EQ(rec.Texts(), (QStringList{"Doorgaan?", "Nog eens?", "Bestand in gebruik", "Fout"}));
  EXPECT_EQ(rec.Messages[3].Type, mtError);
}

TEST(NotificationSeam, HourglassIsNestedAndRestoredOnException) {
  TNotificationRecorder rec;
  try {
    THourglass outer;
    {
      THourglass inner;
      EXPECT_TRUE(rec.Busy);
    }
    EXPECT_TRUE(rec.Busy);
    throw Exception("mislukt");
  } catch (const Exception& e) {
    EXPECT_EQ(e.Message(), "mislukt");
  }
  EXPECT_FALSE(rec.Busy);
  // One change on and one off: the inner hourglass adds none, and unwinding the exception ends the
  // outer one.
  EXPECT_EQ(rec.BusyChanges, 2);
}

TEST(ClockSeam, FixedClockStandsStillAndRestores) {
  const QDateTime t(QDate(2018, 3, 5), QTime(14, 7, 9));
  {
    TFixedClock clock(t);
    EXPECT_EQ(Clock().Now(), t);
    clock.AdvanceDays(2);
    EXPECT_EQ(Clock().Now(), t.addDays(2));
    EXPECT_EQ(RandomBytes(5).size(), 5);
  }
  EXPECT_NE(Clock().Now(), t);
}

TEST(OpenerSeam, RecorderSeesWhatWouldBeStarted) {
  TOpenerRecorder rec;
  Opener().OpenDocument("/tmp/brief.pdf", {});
  EXPECT_TRUE(Opener().StartProgram("/usr/bin/viewer", {"a b"}, true));
  EXPECT_EQ(rec.Opened, QStringList{"/tmp/brief.pdf"});
  ASSERT_EQ(rec.Programs.size(), 1);
  EXPECT_TRUE(rec.Programs[0].Wait);
  EXPECT_EQ(rec.Programs[0].Arguments, QStringList{"a b"});
}

TEST(Exceptions, WhatStaysValidForTheExceptionsLife) {
  Exception e(QStringLiteral("eerste fout: ") + QString(100, QLatin1Char('x')));
  const char* first = e.what();
  const std::string kept = first;
  // Further calls, and a changed message, leave the earlier text in place.
  for (int i = 0; i < 3; ++i) EXPECT_STREQ(e.what(), kept.c_str());
  // The pointer in first must survive this, so the old text has to be kept beside the new one.
  e.SetMessage(QStringLiteral("tweede fout: ") + QString(300, QLatin1Char('y')));
  EXPECT_EQ(QString::fromUtf8(e.what()), e.Message());
  // Compares the pointers, not the texts: repeated calls return the same address.
  EXPECT_EQ(e.what(), e.what());
  EXPECT_STREQ(first, kept.c_str());
}

TEST(Exceptions, InnerErrorIsKept) {
  try {
    try {
      throw Exception("binnen");
    } catch (...) {
      // std::current_exception has to be called inside the handler, while "binnen" is still being
      // handled.
      throw Exception("buiten", std::current_exception());
    }
  } catch (const Exception& e) {
    EXPECT_EQ(ExceptionMessage(e.InnerException()), "binnen");
  }
}
