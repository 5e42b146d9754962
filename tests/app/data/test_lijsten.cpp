// The list with objects that the look-ups fill, and the coupling services
// the data layer calls upward.
#include <gtest/gtest.h>

#include "QvIntlist.h"
#include "uCouplingServices.h"
#include "uKeyValue.h"
#include "uStringObjectList.h"

// Checks the list that keeps an object beside each text, and the access functions for the
// couplings. Those functions raise ECouplingUnavailable until a TCouplingRecorder exists; while it
// lives it answers the calls and notes them in order as text, and once it is destroyed they raise
// again.
TEST(StringObjectList, KeepsTextsWithTheirObjects) {
  TStringObjectList list;
  EXPECT_EQ(list.Add(QStringLiteral("Drank en Horeca"), 1), 0);
  EXPECT_EQ(list.Add(QStringLiteral("Bibob"), QVariant::fromValue(TKeyValue(17, 4))), 1);
  EXPECT_EQ(list.Add(QStringLiteral("leeg")), 2);
  EXPECT_EQ(list.Add(QStringLiteral("tekst"), QStringLiteral("1")), 3);
  EXPECT_EQ(list.Count(), 4);
  EXPECT_EQ(list.ObjectInt(0), 1);
  EXPECT_EQ(list.Objects(1).value<TKeyValue>().Value(), 4);
  EXPECT_FALSE(list.Objects(2).isValid());
  EXPECT_EQ(list.IndexOf(QStringLiteral("Bibob")), 1);
  EXPECT_EQ(list.IndexOf(QStringLiteral("bibob")), -1);
  EXPECT_EQ(list.IndexOfObject(1), 0);  // a text "1" is no id
  // The 17 is the first part of the pair stored with "Bibob"; a search by integer does not look
  // inside such a pair.
  EXPECT_EQ(list.IndexOfObject(17), -1);
  // Four entries make 0 to 3 the valid indexes, so 4 is the first one past the end.
  EXPECT_THROW(list.Strings(4), EListError);
  EXPECT_THROW(list.Objects(-1), EListError);
  list.Clear();
  EXPECT_TRUE(list.IsEmpty());
}

TEST(CouplingServices, CallsWithoutARegisteredCouplingRaise) {
  EXPECT_THROW(PersoonAbonnementen().PersoonAbonnementOpzeggen(QStringLiteral("123456782")), ECouplingUnavailable);
  EXPECT_THROW(Zakenmagazijn(), ECouplingUnavailable);
  EXPECT_THROW(NewZsDmsClient(1), ECouplingUnavailable);
  EXPECT_THROW(EDocs(), ECouplingUnavailable);
  EXPECT_THROW(ExternDocumenten(), ECouplingUnavailable);
}

TEST(CouplingServices, TheRecorderAnswersForItsLifetime) {
  {
    TCouplingRecorder recorder;
    PersoonAbonnementen().PersoonAbonnementOpzeggen(QStringLiteral("123456782"));
    // This sets the answer SluitZaak gives; the call is still recorded, without its second
    // argument.
    recorder.SluitZaakResult = false;
    EXPECT_FALSE(Zakenmagazijn().SluitZaak(7, 0));
    auto client = NewZsDmsClient(2);
    client->ActualiseerZaakstatus(7, QStringLiteral("AF"), QStringLiteral("3"));
    client->UpdateZaak(7, QStringLiteral("verleend"), 0, 0);
    EDocs().MoveAllToDms(12);
    EXPECT_EQ(recorder.Calls,
              (QStringList{QStringLiteral("PersoonAbonnementOpzeggen(123456782)"), QStringLiteral("SluitZaak(7)"),
                           QStringLiteral("ZsDms(2).ActualiseerZaakstatus(7, AF, 3)"),
                           QStringLiteral("ZsDms(2).UpdateZaak(7, verleend)"), QStringLiteral("MoveAllToDms(12)")}));
    recorder.FailWith = QStringLiteral("time-out");
    EXPECT_THROW(EDocs().MoveAllToDms(13), Exception);
    // The failing call is recorded too: five earlier calls plus this one make 6.
    EXPECT_EQ(recorder.Calls.size(), 6);
  }
  EXPECT_THROW(EDocs(), ECouplingUnavailable);
}
