// Built-in functions called by a compiled model through the evaluator.
#include <gtest/gtest.h>

#include "RunTestSupport.h"

namespace {

TEST(MethodsInModels, ArgumentsArriveInTheModelsOrder) {
  runtest::TEngineFixture f(QStringLiteral("functies"));
  ASSERT_TRUE(f.Start()) << f.Engine->LastError().toStdString();
  // The reversed order would give -14.
  EXPECT_EQ(f.Value(QStringLiteral("reken.leeftijd")), QStringLiteral("13"));
  EXPECT_EQ(f.Value(QStringLiteral("reken.maand")), QStringLiteral("28-2-2013"));
  EXPECT_EQ(f.Value(QStringLiteral("reken.tekst")), QStringLiteral("vrijdag 5 december 1980"));
  f.Engine->Stop();
}

}  // namespace
