// The RTF template generator: golden outputs byte for byte (split elements,
// escaped values, unbalanced blocks, loops, numbering, literal "<"), and a
// long dataset loop on a small stack, and the text file that keeps its old
// content when a save fails part way.
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QThread>
#include <gtest/gtest.h>

#include "MarkupFixture.h"
#include "TestSupport.h"
#include "qvlib.h"
#include "uExceptions.h"
#include "uEngineUI.h"
#include "uRTFGenerator.h"
#include "uTextFiles.h"

namespace {

QString DocumentFile(const QString& name) { return QStringLiteral(CALVANE_DOCUMENT_FILES "/") + name; }

QByteArray ReadBytes(const QString& name) {
  QFile file(DocumentFile(name));
  EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << name.toStdString();
  return file.readAll();
}

class RtfGeneratorTest : public ::testing::Test {
 protected:
  RtfGeneratorTest() {
    C.Add("zaak", 40, QStringLiteral("Caf\u00e9 \u20ac"));
    C.Add("plaats", 41, QStringLiteral("Utrecht"));
    Generator.SetDataCase(&C.Case);
  }

  // The template converted and saved as the text-production function does.
  QByteArray Converted(const QString& name, bool renumber = false) {
    QStringList lines = LinesOfText(TEncoding::ANSI().GetString(ReadBytes(QStringLiteral("rtf/") + name)));
    Generator.SetDoRenumRefs(renumber);
    Generator.Convert(lines);
    return TEncoding::ANSI().Encode(TextOfLines(lines));
  }

  TMarkupCase C;
  TQvRTFGenerator Generator;
  TEngineUIRecorder UI;
};

TEST_F(RtfGeneratorTest, GoldenOutputs) {
  struct TGolden {
    const char* Name;
    bool Renumber;
  };
  for (const TGolden& golden : {TGolden{"split_var", false}, TGolden{"escaped_value", false},
                                TGolden{"too_many_ends", false}, TGolden{"graph_loop", false},
                                TGolden{"dataset_loop", false}, TGolden{"open_var", false},
                                TGolden{"literal_lt", false}, TGolden{"renumber", true}}) {
    SCOPED_TRACE(golden.Name);
    TQvRTFGenerator fresh;  // one generator per conversion, as the function uses it
    fresh.SetDataCase(&C.Case);
    QStringList lines =
        LinesOfText(TEncoding::ANSI().GetString(ReadBytes(QStringLiteral("rtf/%1.rtf").arg(golden.Name))));
    fresh.SetDoRenumRefs(golden.Renumber);
    fresh.Convert(lines);
    const QByteArray output = TEncoding::ANSI().Encode(TextOfLines(lines));
    if (qEnvironmentVariableIsSet("CALVANE_WRITE_GOLDEN")) {
      QFile out(DocumentFile(QStringLiteral("rtf/%1.out").arg(golden.Name)));
      ASSERT_TRUE(out.open(QIODevice::WriteOnly));
      out.write(output);
    }
    EXPECT_EQ(output, ReadBytes(QStringLiteral("rtf/%1.out").arg(golden.Name)));
  }
  EXPECT_TRUE(UI.Messages.isEmpty());
}

TEST_F(RtfGeneratorTest, PiecesOfASplitElementAreJoinedIntoTheFirst) {
  QStringList lines{QStringLiteral("{\\b <}{\\i var name=\"naam\">}{</var>}")};
  Generator.Text() = lines;
  Generator.Convert(false);
  QStringList texts;
  for (const auto& piece : Generator.Pieces()) texts << piece.Text;
  EXPECT_EQ(texts, (QStringList{"{", "\\b ", "<var name=\"naam\">", "}", "{", "\\i ", "", "}", "{", "</var>", "}"}));
}

TEST_F(RtfGeneratorTest, BracketAndArticleNumbering) {
  EXPECT_EQ(TRTFGenerator::CustomRenumRefs("[n1] [n2.x] [n1] [n2.x-]"), "1 1.1 2 1.1");
  EXPECT_EQ(TRTFGenerator::CustomRenumRefs("[r1] [n1] [n1] [r2] [n9]"), " 1 2 2.0 2.0.0.0.0.0.0.0.1");
  EXPECT_EQ(TRTFGenerator::CustomRenumRefs("[n2.z-] [x1] [n1"), " [x1] [n1");
  EXPECT_EQ(TRTFGenerator::RenumArticles("a .. ABCDE b ... xABCDE c ... xabcde"), "a 1 ABCDE b 1 xABCDE c 1 xabcde");
}

// A loop repeats by walking on from its start; 20,000 repetitions must not
// need more stack than a small thread has.
TEST_F(RtfGeneratorTest, ALongDatasetLoopRunsOnASmallStack) {
  TVarModel model;
  for (int i = 0; i < 20000; ++i) {
    model.AddGraph(QStringLiteral("rij"), tsNormal, i, tvVisible);
    model.AddNode(QStringLiteral("r"));
    model.AddData(QStringLiteral("nr"), QString::number(i));
  }
  C.Add("rijen", 42, VarModelToText(&model));
  QStringList lines{QStringLiteral("{\\rtf1 <loop dataset=\"rijen\">{<var name=\"rijen.r.nr\"></var>}\\par"),
                    QStringLiteral("</loop>einde}")};
  QThread* thread = QThread::create([&] { Generator.Convert(lines); });
  thread->setStackSize(1024 * 1024);
  thread->start();
  thread->wait();
  delete thread;
  const QString text = TextOfLines(lines);
  EXPECT_TRUE(text.startsWith("{\\rtf1 {0}\\par\r\n{1}\\par\r\n"));
  EXPECT_TRUE(text.endsWith("{19999}\\par\r\neinde}\r\n"));
  EXPECT_EQ(text.count("\\par"), 20000);
}

}  // namespace

TEST(TextFilesTest, ASaveThatFailsPartWayKeepsTheOldFile) {
  QTemporaryDir dir;
  const QString path = dir.filePath(QStringLiteral("uit.rtf"));
  const QByteArray old(8000, 'o');
  QFile file(path);
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  file.write(old);
  file.close();
  // Larger than the limit below, so every write of it fails part way.
  const QStringList lines(100, QString(78, u'n'));
  {
    const testsupport::TFileSizeLimit limit(4096);
    EXPECT_THROW(SaveTextLines(path, lines, TEncoding::UTF8()), Exception);
  }
  ASSERT_TRUE(file.open(QIODevice::ReadOnly));
  EXPECT_EQ(file.readAll(), old);
  EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList{"uit.rtf"}) << "no temporary file is left behind";
}
