/*
 * Runs the vragen model once from Start to the last screen as a quick check that screens,
 * assignments and the jump list work together.
 */
#include <gtest/gtest.h>

#include "RunTestSupport.h"
#include "uDataCase.h"

using runtest::TEngineFixture;

TEST(EngineSmoke, Vragen) {
  runtest::TLogCapture log;
  TEngineFixture f(QStringLiteral("vragen"));
  f.Answer({{"naam", "Jan"}, {"leeftijd", "40"}, {"opmerking", "goed"}});
  ASSERT_TRUE(f.Start()) << f.Engine->LastError().toStdString();
  EXPECT_EQ(f.LastGroupName(), QStringLiteral("Naam"));
  f.Engine->Next();
  EXPECT_EQ(f.LastGroupName(), QStringLiteral("Leeftijd"));
  f.Engine->Next();
  EXPECT_EQ(f.LastGroupName(), QStringLiteral("Opmerking"));
  f.Engine->Next();
  EXPECT_FALSE(f.Engine->HasNext());
  EXPECT_EQ(f.Value("meerderjarig.oordeel2"), QStringLiteral("meerderjarig Jan"));
  EXPECT_EQ(f.JumpTexts(), (QStringList{"Naam", "Leeftijd van Jan", "Opmerking"}));
  // The captured log is printed only after a failed check, which keeps a good run quiet and gives
  // a failure its engine messages.
  if (HasFailure()) for (const QString& l : log.Lines()) std::cout << l.toStdString() << "\n";
}
