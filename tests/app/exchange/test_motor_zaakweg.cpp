// The motor's roads that delete a case go through the one check: a case
// that a row names stays.
#include <functional>

#include "MotorFixture.h"
#include "ZaakGegevens.h"
#include "uZavDatabase.h"

namespace {

using ZaakWegTest = MotorTest;

TEST_F(ZaakWegTest, AnUrgentClosureTakenBackKeepsItsCaseWhileAFeeNamesIt) {
  AddCafe(22);
  for (const bool metLeges : {true, false}) {
    SCOPED_TRACE(metLeges);
    const int zaak = AddZaak(FSubject, 22, FProces);
    Exec(QStringLiteral("insert into controle (controleid, subjectnr, zaaknrspoedsluiting) values (gen_id(gen_controleid, "
                        "1), %1, %2)")
             .arg(FSubject)
             .arg(zaak));
    if (metLeges)
      Exec(QStringLiteral("insert into leges (legesid, zaaknr, waarde) values (gen_id(gen_legesid, 1), %1, 7700)").arg(zaak));
    FMotor->DataFromEngine(QStringLiteral("zaak"),
                           Export({{{"zaakid", QString::number(zaak)}, {"updatestatus", "delete spoedsluiting"}}}));
    EXPECT_EQ(Count(QStringLiteral("select count(*) from zaak where zaakid = %1 and besluitdd is null").arg(zaak)),
              metLeges ? 1 : 0);
    EXPECT_EQ(Count(QStringLiteral("select count(*) from leges where zaaknr = %1").arg(zaak)), metLeges ? 1 : 0);
    EXPECT_EQ(Count(QStringLiteral("select count(*) from controle where zaaknrspoedsluiting = %1").arg(zaak)), 0);
  }
}

// The motor's roads that delete a case (found with a search for
// "DeleteZaak(" in app/exchange: an urgent closure taken back, and a write
// that runs again removing the case its earlier run added): a case holding
// a row of any kind stays, undecided, and its process still names it; a
// bare one goes and no process names it.
TEST_F(ZaakWegTest, TheMotorsRoadsKeepACaseThatRowsNameAndRemoveABareOne) {
  AddCafe(22);
  struct Weg {
    const char* naam;
    std::function<void(int zaak)> doe;
  };
  const Weg wegen[] = {
      {"spoedsluiting",
       [&](int zaak) {
         Exec(QStringLiteral("insert into controle (controleid, subjectnr, zaaknrspoedsluiting) values "
                             "(gen_id(gen_controleid, 1), %1, %2)")
                  .arg(FSubject)
                  .arg(zaak));
         FMotor->DataFromEngine(QStringLiteral("zaak"),
                                Export({{{"zaakid", QString::number(zaak)}, {"updatestatus", "delete spoedsluiting"}}}));
       }},
      {"herschrijven", [&](int zaak) { FMotor->VerwijderRijen({{QStringLiteral("ZAAK"), zaak}}); }},
  };
  for (const Weg& weg : wegen) {
    for (const auto& gegeven : apptest::kZaakGegevens) {
      SCOPED_TRACE(std::string(weg.naam) + ": " + gegeven.tabel);
      const int zaak = AddZaak(FSubject, 22, FProces, QStringLiteral("2026/00021"));
      Exec(QStringLiteral("update proces set zaaknr = %1 where procesid = %2").arg(zaak).arg(FProces));
      Exec(QString::fromLatin1(gegeven.rij).arg(zaak));
      weg.doe(zaak);
      EXPECT_EQ(Count(QStringLiteral("select count(*) from zaak where zaakid = %1 and besluitdd is null").arg(zaak)), 1);
      EXPECT_EQ(Count(QStringLiteral("select count(*) from %1 where %2 = %3")
                          .arg(QLatin1String(gegeven.tabel), QLatin1String(gegeven.kolom))
                          .arg(zaak)),
                1);
      EXPECT_EQ(Int(QStringLiteral("select zaaknr from proces where procesid = %1").arg(FProces)), zaak);
      Exec(QStringLiteral("delete from zaak where hoofdzaaknr = %1").arg(zaak));
    }
    SCOPED_TRACE(std::string(weg.naam) + ": kaal");
    const int zaak = AddZaak(FSubject, 22, FProces, QStringLiteral("2026/00022"));
    Exec(QStringLiteral("update proces set zaaknr = %1 where procesid = %2").arg(zaak).arg(FProces));
    weg.doe(zaak);
    EXPECT_EQ(Count(QStringLiteral("select count(*) from zaak where zaakid = %1").arg(zaak)), 0);
    EXPECT_EQ(Count(QStringLiteral("select count(*) from proces where zaaknr = %1").arg(zaak)), 0);
  }
}

}  // namespace
