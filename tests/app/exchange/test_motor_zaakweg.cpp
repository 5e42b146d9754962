// The XML reader's road that deletes a case (an urgent closure taken back)
// goes through the one check: a case that a row names stays.
#include "MotorFixture.h"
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

}  // namespace
