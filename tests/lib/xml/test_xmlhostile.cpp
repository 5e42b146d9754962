// Hostile input: nothing a document or stylesheet says may reach the file
// system or the network, and no entity may blow up.
#include <gtest/gtest.h>

#include <QFile>
#include <QThread>
#include <QTemporaryDir>
#include <QUrl>

#include <libxml/parser.h>
#include <libxml/tree.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <memory>
#include <thread>
#include <vector>

#include "XmlTestUtil.h"
#include "qvxmllib.h"
#include "uXmlDom.h"
#include "uXmlInputScan.h"

namespace {

// Counts every connection made to a loopback port.
class TLoopbackListener {
 public:
  TLoopbackListener() {
    FSocket = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    address.sin_port = 0;
    bind(FSocket, reinterpret_cast<sockaddr*>(&address), sizeof address);
    listen(FSocket, 16);
    socklen_t length = sizeof address;
    getsockname(FSocket, reinterpret_cast<sockaddr*>(&address), &length);
    FPort = ntohs(address.sin_port);
    FThread = std::thread([this] {
      while (!FStop) {
        pollfd p{FSocket, POLLIN, 0};
        if (poll(&p, 1, 20) > 0) {
          const int client = accept(FSocket, nullptr, nullptr);
          if (client >= 0) {
            ++FConnections;
            close(client);
          }
        }
      }
    });
  }
  ~TLoopbackListener() {
    FStop = true;
    FThread.join();
    close(FSocket);
  }
  QString Url(const QString& path) const { return QStringLiteral("http://127.0.0.1:%1/%2").arg(FPort).arg(path); }
  int Connections() const { return FConnections; }

 private:
  int FSocket = -1;
  int FPort = 0;
  std::atomic<bool> FStop{false};
  std::atomic<int> FConnections{0};
  std::thread FThread;
};

const QString kSentinel = QStringLiteral("SENTINEL-7f3a");

struct THostileFixture : ::testing::Test {
  void SetUp() override {
    ASSERT_TRUE(dir.isValid());
    secretPath = dir.filePath("secret.txt");
    QFile file(secretPath);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(kSentinel.toUtf8());
  }
  QString SecretUrl() const { return QUrl::fromLocalFile(secretPath).toString(); }

  // Loads text; whether or not the load succeeds, the sentinel and the
  // network must stay untouched. Returns the loaded document.
  TXmlDocument LoadHostile(const QString& text) {
    TXmlDocument doc = TXmlDocument::create();
    doc.loadXML(text);
    EXPECT_FALSE(doc.xml().contains(kSentinel));
    EXPECT_FALSE(doc.documentElement().text().contains(kSentinel));
    return doc;
  }

  QTemporaryDir dir;
  QString secretPath;
  TLoopbackListener listener;
};

}  // namespace

TEST_F(THostileFixture, ExternalEntitiesAndDtdsAreNeverFetched) {
  const QStringList documents = {
      QStringLiteral("<!DOCTYPE a [<!ENTITY x SYSTEM \"%1\">]><a>&x;</a>").arg(SecretUrl()),
      QStringLiteral("<!DOCTYPE a [<!ENTITY x SYSTEM \"%1\">]><a>&x;</a>").arg(secretPath),
      QStringLiteral("<!DOCTYPE a [<!ENTITY x SYSTEM \"%1\">]><a>&x;</a>").arg(listener.Url("entity")),
      QStringLiteral("<!DOCTYPE a SYSTEM \"%1\"><a/>").arg(listener.Url("dtd")),
      QStringLiteral("<!DOCTYPE a PUBLIC \"-//X//Y\" \"%1\"><a>&undeclared;</a>").arg(listener.Url("public")),
      QStringLiteral("<!DOCTYPE a [<!ENTITY % p SYSTEM \"%1\"> %p;]><a/>").arg(listener.Url("parameter")),
      QStringLiteral("<!DOCTYPE a [<!ENTITY % p SYSTEM \"%1\"> %p;]><a/>").arg(SecretUrl()),
      QStringLiteral("<a xmlns:xi=\"http://www.w3.org/2001/XInclude\"><xi:include href=\"%1\" parse=\"text\"/></a>")
          .arg(SecretUrl()),
  };
  for (const QString& text : documents) {
    SCOPED_TRACE(text.toStdString());
    TXmlDocument doc = LoadHostile(text);
    // Selecting and transforming must not resolve anything either.
    if (doc.documentElement()) {
      doc.selectNodes("//node()");
      doc.cloneNode(true).xml();
    }
  }
  EXPECT_EQ(listener.Connections(), 0);

  // An unexpanded external entity stays a reference: written back, not read.
  TXmlDocument doc = LoadHostile(
      QStringLiteral("<!DOCTYPE a [<!ENTITY x SYSTEM \"%1\">]><a>v&x;w</a>").arg(secretPath));
  if (doc.documentElement()) {
    EXPECT_EQ(doc.documentElement().text(), "vw");
    EXPECT_TRUE(doc.documentElement().xml().contains("&x;"));
  }
}

TEST_F(THostileFixture, EntityExpansionBombsAreRefused) {
  // The classic one, and a wide one that stays under the library's own loop
  // detection but over the expansion budget.
  QString lol = QStringLiteral("<!DOCTYPE l [<!ENTITY l0 \"lol\">");
  for (int i = 1; i <= 9; ++i) {
    lol += QStringLiteral("<!ENTITY l%1 \"").arg(i);
    for (int j = 0; j < 10; ++j) lol += QStringLiteral("&l%1;").arg(i - 1);
    lol += QStringLiteral("\">");
  }
  lol += QStringLiteral("]><l>&l9;</l>");

  const QString chunk(4000, QLatin1Char('x'));
  QString wide = QStringLiteral("<!DOCTYPE w [<!ENTITY a \"%1\"><!ENTITY b \"").arg(chunk);
  for (int j = 0; j < 50; ++j) wide += QStringLiteral("&a;");
  wide += QStringLiteral("\">]><w>");
  for (int j = 0; j < 60; ++j) wide += QStringLiteral("&b;");
  wide += QStringLiteral("</w>");

  for (const QString& text : {lol, wide}) {
    TXmlDocument doc = TXmlDocument::create();
    EXPECT_FALSE(doc.loadXML(text));
    EXPECT_NE(doc.parseError().errorCode, 0);
    EXPECT_FALSE(doc.parseError().reason.isEmpty());
  }

  // Small internal entities are expanded as the text they stand for.
  TXmlDocument doc = TXmlDocument::create();
  ASSERT_TRUE(doc.loadXML("<!DOCTYPE a [<!ENTITY n \"Jansen &amp; Zn\"><!ENTITY e \"<b>&n;</b>\">]>"
                          "<a t=\"&n;\">&e;!</a>"));
  EXPECT_EQ(doc.documentElement().text(), "Jansen & Zn!");
  EXPECT_EQ(doc.documentElement().getAttribute("t"), "Jansen & Zn");
  EXPECT_EQ(doc.selectSingleNode("/a/b").text(), "Jansen & Zn");
}

TEST(XmlLargeText, ATextOverTenMegabytesLoadsOnlyWhenAskedForAndEntitiesStayWithinBudget) {
  const QString big(11 * 1000 * 1000, QLatin1Char('Q'));
  const QString text = QStringLiteral("<a><inhoud>") + big + QStringLiteral("</inhoud></a>");
  TXmlDocument doc = TXmlDocument::create();
  EXPECT_FALSE(doc.largeText());
  EXPECT_FALSE(doc.loadXML(text));
  doc.setLargeText(true);
  ASSERT_TRUE(doc.loadXML(text)) << doc.parseError().reason.toStdString();
  EXPECT_EQ(doc.selectSingleNode("/a/inhoud").text().size(), big.size());
  EXPECT_NO_THROW(CheckXmlText(text));

  // The expansion budget holds with the option on.
  const QString chunk(4000, QLatin1Char('x'));
  QString wide = QStringLiteral("<!DOCTYPE w [<!ENTITY a \"%1\"><!ENTITY b \"").arg(chunk);
  for (int j = 0; j < 50; ++j) wide += QStringLiteral("&a;");
  wide += QStringLiteral("\">]><w>");
  for (int j = 0; j < 60; ++j) wide += QStringLiteral("&b;");
  wide += QStringLiteral("</w>");
  EXPECT_FALSE(doc.loadXML(wide));
}

TEST_F(THostileFixture, StylesheetsCannotReadOrWriteFilesOrNetwork) {
  const QString written = dir.filePath("written.txt");
  const QString header = QStringLiteral(
      "<xsl:stylesheet version=\"1.0\" xmlns:xsl=\"http://www.w3.org/1999/XSL/Transform\""
      " xmlns:exsl=\"http://exslt.org/common\" extension-element-prefixes=\"exsl\">");
  const QStringList stylesheets = {
      header + QStringLiteral("<xsl:template match=\"/\"><xsl:copy-of select=\"document('%1')\"/>"
                              "</xsl:template></xsl:stylesheet>")
                   .arg(SecretUrl()),
      header + QStringLiteral("<xsl:template match=\"/\"><xsl:copy-of select=\"document('%1')\"/>"
                              "</xsl:template></xsl:stylesheet>")
                   .arg(listener.Url("document")),
      header + QStringLiteral("<xsl:template match=\"/\"><exsl:document href=\"%1\" method=\"text\">"
                              "%2</exsl:document></xsl:template></xsl:stylesheet>")
                   .arg(QUrl::fromLocalFile(written).toString(), kSentinel),
      header + QStringLiteral("<xsl:include href=\"%1\"/><xsl:template match=\"/\">x</xsl:template>"
                              "</xsl:stylesheet>")
                   .arg(listener.Url("include.xsl")),
      header + QStringLiteral("<xsl:import href=\"%1\"/><xsl:template match=\"/\">x</xsl:template>"
                              "</xsl:stylesheet>")
                   .arg(SecretUrl()),
  };
  TXmlDocument source = TXmlDocument::create();
  ASSERT_TRUE(source.loadXML("<r/>"));
  for (const QString& text : stylesheets) {
    SCOPED_TRACE(text.toStdString());
    TXmlDocument style = TXmlDocument::create();
    ASSERT_TRUE(style.loadXML(text));
    try {
      EXPECT_FALSE(source.transformNode(style).contains(kSentinel));
    } catch (const EXmlError&) {
      // Refusing outright is fine too.
    }
  }
  EXPECT_FALSE(QFile::exists(written));
  EXPECT_EQ(listener.Connections(), 0);
}

// ---------------------------------------------------------------------------
// Outside XML: every attack against every way a document is loaded.

namespace {

QByteArray Nested(int depth) {
  return QByteArray("<a>").repeated(depth) + QByteArray("</a>").repeated(depth);
}

QByteArray Attributes(int count) {
  QByteArray text;
  for (int i = 0; i < count; ++i) text += "a" + QByteArray::number(i) + "='' ";
  return text;
}

// Twice the limit: unguarded, such a tag loads, so the refusal is what an
// assertion sees.
constexpr int kManyAttributes = 2 * kXmlMaxAttributes;

// Attribute defaults as an ATTLIST declares them.
QByteArray Defaults(int count) {
  QByteArray text;
  for (int i = 0; i < count; ++i) text += " d" + QByteArray::number(i) + " CDATA 'x'";
  return text;
}

// A text in UTF-16LE with its byte order mark.
QByteArray Utf16(const QString& text) {
  return QByteArray("\xFF\xFE", 2) + QByteArray(reinterpret_cast<const char*>(text.utf16()), text.size() * 2);
}

// A tag whose attribute names start with U+013E, whose low byte is ">".
QByteArray Utf16Attributes(int count) {
  QString text = QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-16\"?><a");
  for (int i = 0; i < count; ++i) text += QStringLiteral(" \u013E%1=''").arg(i);
  return Utf16(text + QStringLiteral("/>"));
}

// A tag in UTF-7 whose "=" are written "+AD0-": not one "=" as it stands.
QByteArray Utf7Attributes(int count) {
  QByteArray text = "<?xml version=\"1.0\" encoding=\"UTF-7\"?><a";
  for (int i = 0; i < count; ++i) text += " a" + QByteArray::number(i) + "+AD0-''";
  return text + "/>";
}

// The same behind an XML declaration padded past 64 KB: a scan that read
// only its start would not see the encoding it names.
QByteArray Utf7AttributesBehindALongDeclaration(int count) {
  return Utf7Attributes(count).replace("version=\"1.0\"", "version=\"1.0\"" + QByteArray(70 * 1024, ' '));
}

// Markup an entity declares in character references: no "<" as it stands.
QByteArray EntityAttributes(int count) {
  QByteArray value = "&#60;b";
  for (int i = 0; i < count; ++i) value += " a" + QByteArray::number(i) + "=&#39;&#39;";
  return "<!DOCTYPE a [<!ENTITY e \"" + value + "/>\">]><a>&e;</a>";
}
QByteArray EntityDefaults(int count) {
  QByteArray value = "&#60;!ATTLIST a";
  for (int i = 0; i < count; ++i) value += " d" + QByteArray::number(i) + " CDATA &#39;x&#39;";
  return "<!DOCTYPE a [<!ENTITY % p \"" + value + ">\"> %p; ]><a/>";
}

// Ten to the power Levels copies of a 100-character entity, in an element
// or in an attribute. Small enough to stay quick when nothing holds.
QByteArray Bomb(int levels, bool inAttribute) {
  QByteArray text = "<!DOCTYPE b [<!ENTITY e0 \"" + QByteArray(100, 'x') + "\">";
  for (int i = 1; i <= levels; ++i) {
    text += "<!ENTITY e" + QByteArray::number(i) + " \"";
    for (int j = 0; j < 10; ++j) text += "&e" + QByteArray::number(i - 1) + ";";
    text += "\">";
  }
  const QByteArray ref = "&e" + QByteArray::number(levels) + ";";
  return text + (inAttribute ? "]><b c=\"" + ref + "\"/>" : "]><b>" + ref + "</b>");
}

// How a document is loaded.
enum class TMode { Plain, ProhibitDtd, LargeText };

struct TAttack {
  const char* Name;
  QByteArray Text;
  bool AsBytes;          // loadBytes (the encoding as declared), else loadXML
  const char* Plain;     // what the plain load gives: nullptr: it loads
  const char* Outside;   // what a load of outside XML gives
  bool Damaged;          // refused or bad encoding, for Outside
};

}  // namespace

TEST_F(THostileFixture, EveryAttackIsRefusedWithItsReasonOrLoadsHarmlessly) {
  const QString secret = SecretUrl();
  const char* const kDtd = "document type declaration";
  const char* const kDepth = "nested deeper than 256";
  const char* const kAttributes = "more than 256 attributes";
  const char* const kNodes = "more than 1000000 nodes";
  // Unguarded, the hidden attributes cost the library minutes at a hundred
  // thousand.
  const TDeadline deadline(45);
  const QByteArray many = Attributes(kManyAttributes);
  const std::vector<TAttack> attacks = {
      {"100,000-deep nesting", Nested(100000), false, kDepth, kDepth, true},
      {"257-deep nesting", Nested(257), false, kDepth, kDepth, true},
      {"billion laughs", Bomb(9, false), false, "", kDtd, true},
      {"entity expansion in an attribute", Bomb(5, true), false, "", kDtd, true},
      {"external entity", "<!DOCTYPE a [<!ENTITY x SYSTEM \"" + secret.toUtf8() + "\">]><a>&x;</a>", false, nullptr,
       kDtd, true},
      {"external DTD", "<!DOCTYPE a SYSTEM \"" + listener.Url("dtd").toUtf8() + "\"><a/>", false, nullptr, kDtd, true},
      {"parameter entity", "<!DOCTYPE a [<!ENTITY % p SYSTEM \"" + secret.toUtf8() + "\"> %p;]><a/>", false, nullptr,
       kDtd, true},
      // Each attribute is checked against all earlier ones: 20 s unguarded
      // at a hundred thousand.
      {"20,000 attributes", "<a " + many + "/>", false, kAttributes, kAttributes, true},
      {"20,000 attributes after a comment and a quoted \">\"", "<!-- <x --><a b=\">'\" " + many + "/>", false,
       kAttributes, kAttributes, true},
      // Once hidden from the count by what came before the tag.
      {"attributes behind a processing instruction", "<?x > <!-- ?><a " + many + "/>", false, kAttributes,
       kAttributes, true},
      {"attributes behind an entity value", "<!DOCTYPE a [<!ENTITY e \"x><!--\">]><a " + many + "/>", false,
       kAttributes, kAttributes, true},
      {"attributes named from U+013E in UTF-16", Utf16Attributes(kManyAttributes), true, kAttributes, kAttributes,
       true},
      {"attributes in UTF-7", Utf7Attributes(kManyAttributes), true, kAttributes, kAttributes, true},
      {"attributes in UTF-7 behind a declaration over 64 KB", Utf7AttributesBehindALongDeclaration(kManyAttributes),
       true, "XML declaration is too long", "XML declaration is too long", true},
      {"declared attribute defaults", "<!DOCTYPE a [<!ATTLIST a" + Defaults(kManyAttributes) + ">]><a/>", false,
       kAttributes, kAttributes, true},
      {"attributes of an entity in character references", EntityAttributes(kManyAttributes), false, kAttributes,
       kDtd, true},
      {"attribute defaults of a parameter entity in character references", EntityDefaults(kManyAttributes), false,
       kAttributes, kDtd, true},
      // A node takes dozens of times its bytes: 64 MB of these took 2.7 GB.
      {"1,000,001 empty elements", "<a>" + QByteArray("<b/>").repeated(kXmlMaxNodes) + "</a>", false, kNodes,
       kNodes, true},
      {"bare DOCTYPE", "<?xml version=\"1.0\"?>\n<!DOCTYPE a>\n<a/>", false, nullptr, kDtd, true},
      {"invalid UTF-8", "<?xml version=\"1.0\" encoding=\"UTF-8\"?><a>\xC3\x28</a>", true, "UTF-8", "UTF-8", true},
      {"unknown encoding", "<?xml version=\"1.0\" encoding=\"x-onbekend\"?><a/>", true, "", "", true},
      {"not well-formed", "<a><b></a>", false, "", "", false},
      {"empty", "", false, "empty", "empty", false},
  };
  for (const TAttack& attack : attacks) {
    for (const TMode mode : {TMode::Plain, TMode::ProhibitDtd, TMode::LargeText}) {
      SCOPED_TRACE(std::string(attack.Name) + (mode == TMode::Plain         ? " (plain)"
                                               : mode == TMode::ProhibitDtd ? " (DTD prohibited)"
                                                                            : " (large text)"));
      TXmlDocument doc = TXmlDocument::create();
      doc.setProhibitDtd(mode == TMode::ProhibitDtd);
      doc.setLargeText(mode == TMode::LargeText);
      const bool loaded = attack.AsBytes ? doc.loadBytes(attack.Text) : doc.loadXML(QString::fromUtf8(attack.Text));
      const char* expected = mode == TMode::Plain ? attack.Plain : attack.Outside;
      const TXmlParseError error = doc.parseError();
      if (!expected) {
        EXPECT_TRUE(loaded) << error.reason.toStdString();
        EXPECT_FALSE(doc.xml().contains(kSentinel));
        continue;
      }
      EXPECT_FALSE(loaded);
      EXPECT_TRUE(doc.documentElement().isNull());
      EXPECT_NE(error.errorCode, 0);
      EXPECT_TRUE(error.reason.contains(QLatin1String(expected))) << error.reason.toStdString();
      if (mode != TMode::Plain) {
        EXPECT_EQ(error.refused || error.badEncoding, attack.Damaged);
      }
    }
  }
  EXPECT_EQ(listener.Connections(), 0);
}

TEST(XmlOutsideInput, TheGuardStopsWhereTheOffenceIsAndLeavesLegitimateMessagesAlone) {
  // The position of the offence, for the log.
  TXmlDocument doc = TXmlDocument::create();
  doc.setLargeText(true);
  EXPECT_FALSE(doc.loadXML("<?xml version=\"1.0\"?>\n<!DOCTYPE a [<!ENTITY x \"y\">]>\n<a>&x;</a>"));
  EXPECT_TRUE(doc.parseError().refused);
  EXPECT_EQ(doc.parseError().line, 2);

  // 256 levels are a message (a text over 10 MB: XmlLargeText); the
  // settings survive a clone, so a copy refuses what its original refuses.
  ASSERT_TRUE(doc.loadXML(QString::fromUtf8(Nested(256)))) << doc.parseError().reason.toStdString();
  TXmlDocument copy = doc.cloneNode(true).ownerDocument();
  EXPECT_TRUE(copy.largeText());
  EXPECT_FALSE(copy.loadXML("<!DOCTYPE a><a/>"));

  // Outgoing SOAP messages are checked the same way.
  try {
    CheckXmlText(QStringLiteral("<!DOCTYPE a><a/>"));
    ADD_FAILURE() << "a DOCTYPE passed";
  } catch (const Exception& e) {
    EXPECT_TRUE(e.Message().startsWith(QLatin1String("Error parsing XML (SoapMessage). Line: 1, pos: ")));
    EXPECT_TRUE(e.Message().contains(QLatin1String("document type declaration")));
  }
  EXPECT_THROW(CheckXmlText(QString::fromUtf8(Nested(100000))), Exception);
}

// The deepest document a load allows, its last 56 levels an entity's, is
// loaded and walked on a thread with 512 KB of stack; a chain of entities
// that would nest 10,000 levels is refused there before it is made.
TEST(XmlOutsideInput, AThreadWithHalfAMegabyteOfStackWalksTheDeepestDocument) {
  // Blanks between the entity's levels: dropped where it is first used,
  // kept where xml:space says so.
  QByteArray levels;
  for (int i = 0; i < 56; ++i) levels += i ? "<a> " : "<a>";
  for (int i = 0; i < 56; ++i) levels += i < 55 ? "</a> " : "</a>";
  const QByteArray deepest = "<!DOCTYPE r [<!ENTITY e \"" + levels + "\">]><r>&e;<d xml:space='preserve'>" +
                             QByteArray("<d>").repeated(198) + "&e;" + QByteArray("</d>").repeated(199) + "</r>";
  QByteArray chain = "<!DOCTYPE r [";
  QByteArray references;
  for (int k = 0; k < 170; ++k) {
    chain += "<!ENTITY c" + QByteArray::number(k) + " \"" + QByteArray("<a>").repeated(60) +
             (k ? "&c" + QByteArray::number(k - 1) + ";" : QByteArray()) + QByteArray("</a>").repeated(60) + "\">";
    references += "&c" + QByteArray::number(k) + ";";
  }
  chain += "]><r>" + references + "</r>";

  struct TWalked {
    bool ChainLoaded = true;
    QString ChainReason;
    bool Loaded = false;
    int Elements = 0;
    int Deepest = 0;
    int Texts = 0;
    qsizetype Written = 0;
    qsizetype Cloned = 0;
  } walked;
  std::unique_ptr<QThread> thread(QThread::create([&] {
    TXmlDocument doc = TXmlDocument::create();
    walked.ChainLoaded = doc.loadXML(QString::fromUtf8(chain));
    walked.ChainReason = doc.parseError().reason;
    walked.Loaded = doc.loadXML(QString::fromUtf8(deepest));
    if (!walked.Loaded) return;
    walked.Elements = doc.getElementsByTagName(QStringLiteral("*")).length();
    walked.Deepest = doc.selectNodes(QStringLiteral("//*[count(ancestor::*) = 255]")).length();
    walked.Texts = doc.selectNodes(QStringLiteral("//text()")).length();
    walked.Written = doc.toText().size();
    walked.Cloned = doc.cloneNode(true).ownerDocument().documentElement().cloneNode(true).xml().size();
  }));
  thread->setStackSize(512 * 1024);
  thread->start();
  ASSERT_TRUE(thread->wait());
  EXPECT_FALSE(walked.ChainLoaded);
  EXPECT_TRUE(walked.ChainReason.contains(QLatin1String("nested deeper than 256"))) << walked.ChainReason.toStdString();
  ASSERT_TRUE(walked.Loaded);
  EXPECT_EQ(walked.Elements, 1 + 199 + 2 * 56);
  EXPECT_EQ(walked.Deepest, 1);
  EXPECT_EQ(walked.Texts, 2 * 55);
  EXPECT_GT(walked.Written, deepest.size());
  EXPECT_GT(walked.Cloned, 0);
}

TEST_F(THostileFixture, AStylesheetFileIsReadUnderTheSameGuard) {
  const QString file = dir.filePath("groot.xsl");
  QFile out(file);
  ASSERT_TRUE(out.open(QIODevice::WriteOnly));
  out.write("<?x > <!-- ?><xsl:stylesheet version=\"1.0\" xmlns:xsl=\"http://www.w3.org/1999/XSL/Transform\" " +
            Attributes(kManyAttributes) + "/>");
  out.close();
  TXmlDocument source = TXmlDocument::create();
  ASSERT_TRUE(source.loadXML("<r/>"));
  try {
    source.transformNodeByFile(file);
    ADD_FAILURE() << "the stylesheet was used";
  } catch (const EXmlError& e) {
    EXPECT_EQ(e.Message(), QStringLiteral("The stylesheet is not valid: An element has more than 256 attributes"));
  }
}

TEST(XmlOutsideInput, ABareLibraryParseKeepsTheSameGuard) {
  QString reason;
  int line = 0;
  int column = 0;
  const int huge = XML_PARSE_HUGE;
  for (const QByteArray& text : {QByteArray("<!DOCTYPE a><a/>"), Nested(100000), Bomb(9, false)}) {
    _xmlDoc* doc = ReadXmlGuarded(text, "deel.xml", nullptr, huge, false, reason, line, column);
    EXPECT_EQ(doc, nullptr);
    EXPECT_FALSE(reason.isEmpty());
    EXPECT_GE(line, 1);
  }
  _xmlDoc* doc = ReadXmlGuarded("<a>tekst</a>", "deel.xml", nullptr, huge, true, reason, line, column);
  ASSERT_NE(doc, nullptr);
  EXPECT_TRUE(reason.isEmpty());
  xmlFreeDoc(doc);
}

TEST(XmlOutsideInput, AnExcerptNamesTheStartAndTheLength) {
  EXPECT_EQ(TextExcerpt(QStringLiteral("<a/>")), QStringLiteral("<a/>"));
  const QString text = QString(199, QLatin1Char('x')) + QStringLiteral("\U0001F600") + QString(5000, QLatin1Char('y'));
  EXPECT_EQ(TextExcerpt(text), QString(199, QLatin1Char('x')) + QStringLiteral("... (5201 characters)"));
  EXPECT_EQ(TextExcerpt(text, 201), QString(199, QLatin1Char('x')) + QStringLiteral("\U0001F600... (5201 characters)"));
}

TEST(XmlOutsideInput, TheScanRefusesATagAsSoonAsItsPiecesPassTheLimit) {
  const TDeadline deadline(45);
  const QByteArray hidden = "<?x > <!-- ?><a " + Attributes(kManyAttributes) + "/>";
  const qsizetype limitReached = hidden.indexOf("a" + QByteArray::number(kXmlMaxAttributes) + "=");
  for (const qsizetype piece : {qsizetype(1), qsizetype(7), qsizetype(16 * 1024)}) {
    SCOPED_TRACE(piece);
    TXmlInputScan scan;
    qsizetype fed = 0;
    while (fed < hidden.size() && scan.Feed(hidden.mid(fed, piece))) fed += piece;
    EXPECT_TRUE(scan.Refused());
    // Refused with the piece that holds the attribute past the limit.
    EXPECT_LE(fed, limitReached + 7);
    EXPECT_EQ(scan.Reason(), QStringLiteral("An element has more than 256 attributes"));
    EXPECT_EQ(scan.Line(), 1);
  }

  // Messages in the encodings the parser reads pass in any pieces.
  const QByteArray latin1 = "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?>\n<a b='1' c=\"x > y\">caf\xE9 = 1</a>";
  const QByteArray utf16 = Utf16(QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-16\"?><a b='\u013E'/>"));
  for (const QByteArray& text : {latin1, utf16, Utf16(QStringLiteral("<a b='1'/>"))}) {
    TXmlInputScan scan;
    for (qsizetype at = 0; at < text.size(); ++at) EXPECT_TRUE(scan.Feed(text.mid(at, 1)));
    EXPECT_TRUE(scan.Finish()) << scan.Reason().toStdString();
    TXmlDocument doc = TXmlDocument::create();
    EXPECT_TRUE(doc.loadBytes(text)) << doc.parseError().reason.toStdString();
  }

  // UTF-16 whose declaration would switch the parser to another encoding
  // part way is refused, and so are encodings the parser would not read.
  for (const QByteArray& text :
       {Utf16(QStringLiteral("<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?><a/>")),
        QByteArray("\x00\x00\x00<\x00\x00\x00?", 8), QByteArray("\x4C\x6F\xA7\x94", 4)}) {
    TXmlInputScan scan;
    scan.Feed(text);
    EXPECT_FALSE(scan.Finish());
    TXmlDocument doc = TXmlDocument::create();
    EXPECT_FALSE(doc.loadBytes(text));
    EXPECT_TRUE(doc.parseError().refused);
  }
}
