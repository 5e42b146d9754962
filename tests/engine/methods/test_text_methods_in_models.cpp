// Text functions called by a compiled model, a counter that survives the
// case file, and an HTML template filled from the case of a scripted run.
#include <gtest/gtest.h>

#include "RunTestSupport.h"
#include "uDataCase.h"
#include "uTextGenerator.h"
#include "uVarPath.h"

namespace {

// Stands in for the text-production function: records a named fragment on
// the path, its ^references filled from the current node.
class TFragmentRecorder : public TQvExternalMethod {
 public:
  static QString Name() { return QStringLiteral("textoutput"); }
  // The result parameter is left untouched: the call matters for what it adds to the path, not for
  // a value.
  void Execute(const QStringList& Parameters, QString&) override {
    TDataCase& dataCase = RequireDatacase();
    // Without a current graph the node is null, and the fragment is then recorded without one.
    TNode* node = dataCase.CurrentGraph() ? dataCase.CurrentGraph()->CurrentNode() : nullptr;
    // The references are filled at the moment of the call, so the path keeps the finished text and
    // later changes to the case do not alter it.
    dataCase.AddToPathList(node, Argument(Parameters, 0), TranslateVariables(Argument(Parameters, 1), &dataCase));
  }

 protected:
  void Initialize() override { Configure(0, {3}, {vtValue, vtValue, vtValue}); }
};

// Saving on exit is what gives the counter test a case file to come back to. The answers are set
// before the start, so a test only has to call Next.
std::unique_ptr<runtest::TEngineFixture> Fixture() {
  auto f = std::make_unique<runtest::TEngineFixture>(QStringLiteral("tekstfuncties"));
  f->Engine->ExternalMethods().AddMethod<TFragmentRecorder>();
  f->Engine->SetSaveOnExit(true);
  f->Answer({{"naam", "Piet Veen"}, {"klaar", "1"}});
  return f;
}

TEST(TextMethodsInModels, ValuesAndAnHtmlTemplateFromTheCase) {
  auto f = Fixture();
  ASSERT_TRUE(f->Start(QStringLiteral("zaak"))) << f->Engine->LastError().toStdString();
  f->Engine->Next();
  EXPECT_EQ(f->Value(QStringLiteral("reken.deel")), QStringLiteral("bcd"));
  EXPECT_EQ(f->Value(QStringLiteral("reken.bedrag")), QStringLiteral("123.456,78"));
  EXPECT_EQ(f->Value(QStringLiteral("reken.teller")), QStringLiteral("4"));
  EXPECT_EQ(f->Value(QStringLiteral("reken.kopie")), QStringLiteral("PiEt VEEn"));

  TTextGenerator generator;
  generator.SetDataCase(f->Engine->DataCase());
  // The first variable is written with the prefix g. and the second without it, and both are found
  // in the case.
  generator.Text() = QStringList{"<div>", "<p><var name=g.reken.deel></var> <var name=reken.bedrag format=\"U\"></var></p>",
                                 "<p><textfragment name=groet></textfragment></p>", "</div>"};
  // Convert rewrites Text() in place, so the template is gone afterwards. The fragment groet is
  // filled with the text that the recorder put on the path during the run.
  generator.Convert();
  EXPECT_EQ(generator.Text(), (QStringList{"", "<div>", "  <p>bcd123.456,78", "  </p>", "  <p>Beste Piet Veen",
                                           "  </p>", "</div>"}));
  f->Engine->Stop(true);
}

// Runs the same case in two engines, one after the other. The counter reached 4 in the first run,
// so the 5 at the end can only come from the saved state; a fresh counter would start again.
TEST(TextMethodsInModels, CountersTravelWithTheCaseFile) {
  auto f = Fixture();
  ASSERT_TRUE(f->Start(QStringLiteral("zaak"))) << f->Engine->LastError().toStdString();
  f->Engine->Next();
  ASSERT_EQ(f->LastGroupName(), QStringLiteral("Klaar"));
  f->Engine->Stop(true);

  f->Engine = f->NewEngine();
  // The new engine has a registry of its own, so the recorder has to be added again before the
  // model runs.
  f->Engine->ExternalMethods().AddMethod<TFragmentRecorder>();
  ASSERT_TRUE(f->Start(QStringLiteral("zaak"))) << f->Engine->LastError().toStdString();
  // The second start resumes at the group where the first run stopped, not at the beginning.
  EXPECT_EQ(f->LastGroupName(), QStringLiteral("Klaar"));
  f->Engine->Next();
  EXPECT_FALSE(f->Engine->HasNext());
  EXPECT_EQ(f->Value(QStringLiteral("slot.volgende")), QStringLiteral("5"));
  // The counter is kept as a line of name and last value, so it holds the 5 just handed out and
  // not the next number.
  EXPECT_EQ(f->Engine->DataCase()->Sequences(), QStringLiteral("first=5\r\n"));
  f->Engine->Stop(true);
}

}  // namespace
