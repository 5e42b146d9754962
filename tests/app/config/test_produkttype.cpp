// Product types derived from the codes of process-model edges.
#include <gtest/gtest.h>

#include "uProduktType.h"
#include "uZavAssert.h"

namespace {

// For edge_apv_ev2_3 first "edge_" goes, then "apv_" goes and sets the flag, and ev2_3 is cut at
// its first underscore to ev2. A code without an underscore gives an empty result, as "dh1" shows.
// "Edge_dh1_5a" does not begin with the small-letter prefix, so it is cut to "Edge".
TEST(ProduktTypeTest, ProcesTypeCodeStripsThePrefixesAndCutsAtTheUnderscore) {
  struct {
    const char* EdgeCode;
    const char* Code;
    bool IsApv;
  } cases[] = {
      {"edge_dh1_5a", "dh1", false}, {"dh1_5a", "dh1", false},    {"edge_ex1_0-1a", "ex1", false},
      {"edge_apv_ev2_3", "ev2", true}, {"apv_hh1_2", "hh1", true}, {"apvx", "", true},
      {"Edge_dh1_5a", "Edge", false}, {"dh1", "", false},          {"", "", false},
      // Every "edge_" goes once the code begins with one, in any case.
      {"edge_dh1_EDGE_5a", "dh1", false},
  };
  for (const auto& c : cases) {
    // Starts as the opposite of the expected value, so the function has to write the flag in both
    // cases.
    bool isApv = !c.IsApv;
    EXPECT_EQ(GetProcesTypeCode(QString::fromLatin1(c.EdgeCode), isApv), QString::fromLatin1(c.Code)) << c.EdgeCode;
    EXPECT_EQ(isApv, c.IsApv) << c.EdgeCode;
  }
}

// Order matters because prefixes overlap: dh15 and dh151 must meet the dh15 entry before a shorter
// dh one, while dh13 falls through to cpDrankHoreca. An apv code with an unknown or empty
// remainder still gives cpAPV.
TEST(ProduktTypeTest, NumberFollowsThePrefixTableInOrder) {
  struct {
    const char* EdgeCode;
    int Number;
  } cases[] = {
      {"edge_dh1_5a", cpDrankHoreca},     {"dh13_1", cpDrankHoreca},        {"edge_dh15_2", cpTapOntheffing},
      {"dh151_2", cpTapOntheffing},       {"sxo1_1", cpDrankHoreca},        {"edge_ex1_5a", cpExploitatie},
      {"aw1_1", cpAanwezigheid},          {"bb2_1", cpBibob},               {"bzb1_1", cpBijzonderheid},
      {"bz5_1", cpBijzonderheid},         {"cv1_1", cpExploitatieCoffeeshop}, {"es1_1", cpEscort},
      {"ev3_1", cpEvenementen},           {"gs1_1", cpExploitatieGrowshop}, {"hh2_1", cpHandhaving},
      {"os1_1", cpNachtOntheffing},       {"ov1_1", cpOverigeVergunningen}, {"si1_1", cpSeksInrichting},
      {"vov1_1", cpVoetbalVergunning},    {"vt1_1", cpTerrasVergunning},    {"vv1_1", cpVoorlopigeVergunning},
      {"edge_apv_zz9_1", cpAPV},          {"apv_1", cpAPV},
  };
  for (const auto& c : cases)
    EXPECT_EQ(GetProduktTypeNrFromEdgeCode(QString::fromLatin1(c.EdgeCode)), c.Number) << c.EdgeCode;
}

TEST(ProduktTypeTest, UnknownCodesRaiseTheAssertion) {
  // "dh1" fails although its prefix is known, because without an underscore the derived code is
  // empty. "DH1_5a" fails on case.
  for (const char* code : {"dh1", "Edge_dh1_5a", "zz1_1", "DH1_5a", ""}) {
    try {
      GetProduktTypeNrFromEdgeCode(QString::fromLatin1(code));
      ADD_FAILURE() << "no error for " << code;
    } catch (const EAssertionFailed& e) {
      // The message carries the edge code as passed in, not the stripped form, which is why the
      // exception is caught here and its text compared.
      EXPECT_EQ(e.Message(), QStringLiteral("Geen produkttypenr gevonden bij edgecode %1.").arg(QLatin1String(code)));
    }
  }
}

TEST(ProduktTypeTest, SetsHoldEveryProductType) {
  TCurrentProduktTypes set{cpDrankHoreca, cpBezwaarEnBeroep};
  EXPECT_TRUE(set.Contains(cpBezwaarEnBeroep));
  EXPECT_FALSE(set.Contains(cpZeroo));
  set.Exclude(cpDrankHoreca);
  set.Include(cpZeroo);
  // The extra parentheses keep the preprocessor from splitting the macro argument at the comma
  // inside the braces.
  EXPECT_EQ(set, (TCurrentProduktTypes{cpZeroo, cpBezwaarEnBeroep}));
}

}  // namespace
