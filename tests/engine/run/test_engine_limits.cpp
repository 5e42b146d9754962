// The limits that stop a model from running for ever: the same group over
// and over, groups taking turns without a screen, statements in one run,
// and the steps of one jump forward.
#include <gtest/gtest.h>

#include "RunTestSupport.h"
#include "TestSupport.h"
#include "uDataCase.h"
#include "uEngineErrors.h"

using runtest::TEngineFixture;
using runtest::TLogCapture;

namespace {

TEST(EngineLimits, TheSameGroupMayComeBack501TimesButNot502) {
  TEngineFixture f(QStringLiteral("lussen"));
  f.Answer({{"route", "scherm"}});
  ASSERT_TRUE(f.Start()) << f.Engine->LastError().toStdString();
  ASSERT_EQ(f.LastGroupName(), QStringLiteral("X"));
  for (int i = 0; i < kMaxSameGroupPasses; ++i) {
    f.Engine->Next();
    ASSERT_EQ(f.LastGroupName(), QStringLiteral("X")) << i;
  }
  try {
    f.Engine->Next();
    ADD_FAILURE() << "no error on the 502nd time";
  } catch (const EEngineError& e) {
    EXPECT_EQ(e.Message(), QStringLiteral("Error 1001; graph g, node a, oneindige loop gedetecteerd!"));
  }
}

TEST(EngineLimits, ScreensTakingTurnsAreFineWhileTheUserAnswersThem) {
  TEngineFixture f(QStringLiteral("wissel"));
  ASSERT_TRUE(f.Start());
  for (int i = 0; i < 3 * kMaxSameGroupPasses + 2; ++i) f.Engine->Next();
  EXPECT_EQ(f.Engine->LastError(), QString());
  EXPECT_EQ(f.LastGroupName(), QStringLiteral("Z"));
  EXPECT_EQ(f.Markers(), (QStringList{"X", "Y", "Z"}));
}

// An automatic source that answers its own question and opens the other
// node's question again.
class TReopeningSource : public TInterfaceFixedTypeGenerator {
 public:
  static inline int Runs = 0;
  TInterfaceRequest Run(TGroup*) override {
    ++Runs;
    if (!FData) return irPass;
    FData->SetStatus(dsInterfacedPass);
    for (const auto& graph : FDataCase->GraphList())
      for (int n = 0; n < graph->NodeCount(); ++n)
        for (int d = 0; d < graph->GetNode(n)->DataCount(); ++d)
          if (TData* other = graph->GetNode(n)->GetData(d); other != FData) other->SetStatus(dsTouched);
    return irPass;
  }
  QString GetTemplateXMl() override { return QString(); }
  void GetParamList(QStringList&) override {}

 protected:
  void Initialize() override {
    FInterfaceType = itFixed;
    FInterfaceComp = QStringLiteral("heropen");
  }
  void Finalize() override {}
};

TEST(EngineLimits, GroupsTakingTurnsWithoutAScreenAreStoppedAfter100000Passes) {
  testsupport::TTestDeadline deadline(60, QStringLiteral("groups taking turns without a screen were not stopped"));
  TReopeningSource::Runs = 0;
  TEngineFixture f(QStringLiteral("heropen"));
  f.Engine->InterfacesTypeGenerators().Add(QStringLiteral("fixed"),
                                            TInterfaceTypeGenerator::Create<TReopeningSource>());
  EXPECT_FALSE(f.Start());
  EXPECT_TRUE(f.Engine->LastError().startsWith(QStringLiteral("Error 1001; graph g, node ")))
      << f.Engine->LastError().toStdString();
  EXPECT_EQ(f.UI.Errors(), QStringList{f.Engine->LastError()});
  // The pass that goes over the limit is the 100,001st.
  EXPECT_EQ(TReopeningSource::Runs, 100001);
}

TEST(EngineLimits, ScreensTakingTurnsWhileTheJumpListIsBuiltEndTheRun) {
  // Every screen is answered by itself: the run goes round until the
  // statement limit of one run stops it.
  TEngineFixture f(QStringLiteral("wissel"));
  f.Engine->SetGenerateJumpList(true);
  EXPECT_FALSE(f.Start());
  EXPECT_TRUE(f.Engine->LastError().startsWith(QStringLiteral("Error 1002; graph g, node ")))
      << f.Engine->LastError().toStdString();
  EXPECT_FALSE(f.Engine->modInterfaces()->ReturnDefaults());
}

TEST(EngineLimits, StatementsOfOneRun) {
  // Node d counts to the limit given by the automatic source; with the
  // question and the set-up around the loop its run takes 2 * limit + 4
  // statements.
  {
    TEngineFixture f(QStringLiteral("lussen"));
    f.Answer({{"route", "lus"}, {"grens", QString::number((kMaxStatementsPerRun - 4) / 2)}});
    ASSERT_TRUE(f.Start()) << f.Engine->LastError().toStdString();
    EXPECT_EQ(f.LastGroupName(), QStringLiteral("Klaar"));
    EXPECT_EQ(f.Engine->modEngine()->StatementCounter(), kMaxStatementsPerRun);
  }
  {
    TLogCapture log;
    TEngineFixture f(QStringLiteral("lussen"));
    f.Answer({{"route", "lus"}, {"grens", QString::number((kMaxStatementsPerRun - 4) / 2 + 1)}});
    EXPECT_FALSE(f.Start());
    const QString error = QStringLiteral("Error 1002; graph g, node d; Oneindige herhaling gedetecteerd!");
    EXPECT_EQ(f.Engine->LastError(), error);
    EXPECT_EQ(f.Engine->modEngine()->StatementCounter(), kMaxStatementsPerRun + 1);
    EXPECT_EQ(log.Count(error), 2);  // by the interpreter, then by the failed start
  }
}

TEST(EngineLimits, JumpingForwardGivesUpAfterItsStepsWithoutRaising) {
  TLogCapture log(TLogTypes{ltError});
  TEngineFixture f(QStringLiteral("lussen"));
  f.Answer({{"route", "vooruit"}, {"pv", "1"}, {"qv", "verder"}});
  ASSERT_TRUE(f.Start());
  f.Engine->Next();
  f.Engine->Next();
  ASSERT_EQ(f.LastGroupName(), QStringLiteral("T"));
  f.Engine->JumpBack(f.Engine->DataCase()->JumpList().Objects(0));
  ASSERT_EQ(f.JumpTexts().size(), 1);
  ASSERT_EQ(f.PersistentTexts().size(), 3);

  // From now on Q always sends the run back to P: T stays ahead for ever.
  for (int i = 0; i <= kMaxJumpForwardSteps; ++i) f.Answer({{"qv", "terug"}});
  f.Engine->JumpForward(f.Engine->DataCase()->JumpListPersistent().Objects(2));
  const QString error = f.Engine->LastError();
  EXPECT_TRUE(error.startsWith(QStringLiteral("Error 1021; graph g, node "))) << error.toStdString();
  EXPECT_TRUE(error.endsWith(QStringLiteral(", jumpforward: oneindige loop gedetecteerd!")));
  EXPECT_TRUE(log.Contains(error));
  // 1501 Next calls, every second one on Q.
  EXPECT_EQ(f.Script->Remaining(QStringLiteral("qv")), (kMaxJumpForwardSteps + 1) - (kMaxJumpForwardSteps + 1) / 2);
  EXPECT_EQ(f.PersistentTexts().size(), 3);
}

}  // namespace
