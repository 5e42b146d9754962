// The HTML template generator: golden outputs byte for byte, the 1039 error
// and templates cut off anywhere.
#include <QFile>
#include <gtest/gtest.h>

#include "MarkupFixture.h"
#include "uEngineErrors.h"
#include "uTextGenerator.h"

namespace {

// A file that cannot be opened fails the test but does not stop it: the read then gives no bytes,
// so the comparison that follows reports a difference as well.
QByteArray ReadFile(const QString& name) {
  QFile file(QStringLiteral(CALVANE_MARKUP_TEMPLATES "/") + name);
  EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << name.toStdString();
  return file.readAll();
}

// A template as the text-production function loads it: one entry per line.
QStringList TemplateLines(const QString& name) {
  QString text = QString::fromUtf8(ReadFile(name + QStringLiteral(".html")));
  // Only one final line feed goes. Without this, split would turn "a\n" into two entries, "a" and
  // an empty one, and the generator would see a line the template does not have.
  if (text.endsWith(QLatin1Char('\n'))) text.chop(1);
  return text.split(QLatin1Char('\n'));
}

// The result as saved: every line ended by CR LF.
QByteArray Saved(const QStringList& lines) {
  QByteArray bytes;
  for (const QString& line : lines) bytes += line.toUtf8() + "\r\n";
  return bytes;
}

class HtmlGeneratorTest : public ::testing::Test {
 protected:
  // Three steps on the path, each with its own value for regelnr, give the loop templates
  // something to repeat over.
  HtmlGeneratorTest() {
    const char* numbers[] = {"nul", "een", "twee"};
    for (int i = 0; i < 3; ++i) C.Case.AddToPathList(C.Child[i], "regelnr", numbers[i]);
    Generator.SetDataCase(&C.Case);
  }
  // Declared before the generator, which is handed a pointer to its case: members are destroyed in
  // reverse order, so the case outlives its user.
  TMarkupCase C;
  TTextGenerator Generator;
};

TEST_F(HtmlGeneratorTest, GoldenOutputs) {
  for (const char* name :
       {"p_var", "self_closing", "empty_element", "comment", "graph_loop", "dataset_loop", "nested_loops", "blocks"}) {
    SCOPED_TRACE(name);
    QStringList text = TemplateLines(QString::fromLatin1(name));
    // This overload works in place: the list goes in as the template and comes back as the output.
    Generator.Convert(text);
    EXPECT_EQ(QString::fromUtf8(Saved(text)),
              QString::fromUtf8(ReadFile(QString::fromLatin1(name) + QStringLiteral(".out"))));
  }
}

TEST_F(HtmlGeneratorTest, AClosingTagInOtherLetterCaseRaises1039) {
  Generator.Text() = TemplateLines("mismatch");
  try {
    Generator.Convert();
    ADD_FAILURE() << "no error";
  } catch (const EEngineError& e) {
    EXPECT_EQ(e.Message(), "Error 1039; element ERROR: <p> (met de attributen #class=a) eindigt met <P>");
  }
  // A conversion that raises must leave the template in Text() as it was, with no half-written
  // output.
  EXPECT_EQ(Generator.Text(), TemplateLines("mismatch"));
}

// In the second case the leading text is itself the first top-level node, so the paragraph after
// it is dropped. Without a case the result is an empty list, not a list with one empty line.
TEST_F(HtmlGeneratorTest, OnlyTheFirstTopLevelNodeIsWrittenAndOnlyWithACase) {
  Generator.Text() = QStringList{"<p>een</p>", "<p>twee</p>"};
  Generator.Convert();
  EXPECT_EQ(Generator.Text(), (QStringList{"", "<p>een", "</p>"}));

  Generator.Text() = QStringList{"  tekst <p>een</p>"};
  Generator.Convert();
  EXPECT_EQ(Generator.Text(), QStringList{"  tekst "});

  TTextGenerator bare;
  bare.Text() = QStringList{"<p><var name=naam></var></p>"};
  bare.Convert();
  EXPECT_EQ(bare.Text(), QStringList());
}

// The paragraph with the open quote vanishes, while the div around it still gets an end tag that
// the template never wrote.
TEST_F(HtmlGeneratorTest, UnfinishedTagsEndTheParseAndKeepWhatCameBefore) {
  Generator.Text() = QStringList{"<div><p>tekst</p><p class='open"};
  Generator.Convert();
  EXPECT_EQ(Generator.Text(), (QStringList{"", "<div>", "  <p>tekst", "  </p>", "</div>"}));

  Generator.Text() = QStringList{"<div><!-- nooit dicht"};
  Generator.Convert();
  EXPECT_EQ(Generator.Text(), (QStringList{"", "<div>"}));

  // Elements without attributes act as with empty attributes: a block
  // without a switch finds no data.
  Generator.Text() = QStringList{"<div><var></var><textfragment></textfragment><block><b>x</b></block></div>"};
  Generator.Convert();
  EXPECT_EQ(Generator.Text(), (QStringList{"", "<div>", "</div>"}));
}

TEST_F(HtmlGeneratorTest, TemplatesCutOffAnywhereEndCleanly) {
  for (const char* name : {"self_closing", "comment", "graph_loop", "dataset_loop", "nested_loops", "blocks"}) {
    // Joined with line feeds so that a cut can also fall on a line break; each prefix is split
    // into lines again before it is converted.
    const QString whole = TemplateLines(QString::fromLatin1(name)).join(QLatin1Char('\n'));
    // Both ends count: length 0 is the empty template and the last round the whole one. The output
    // is not compared; a cut may raise error 1039, and another exception type or message fails the
    // test.
    for (int length = 0; length <= whole.size(); ++length) {
      SCOPED_TRACE(std::string(name) + " cut at " + std::to_string(length));
      Generator.Text() = whole.left(length).split(QLatin1Char('\n'));
      try {
        Generator.Convert();
      } catch (const EEngineError& e) {
        EXPECT_TRUE(e.Message().startsWith("Error 1039;")) << e.Message().toStdString();
      }
    }
  }
}

TEST_F(HtmlGeneratorTest, DeepNestingEndsTheParse) {
  QString deep;
  for (int i = 0; i < kMaxTemplateDepth + 1000; ++i) deep += QStringLiteral("<i>");
  Generator.Text() = QStringList{deep};
  Generator.Convert();
  // The count fits an empty first line, an opening line for each level kept and a closing line for
  // each but the innermost: with n levels 1 + n + (n - 1) = 2n. The 1000 tags past the limit add
  // nothing.
  EXPECT_EQ(Generator.Text().size(), kMaxTemplateDepth * 2);
}

}  // namespace
