// Hostile input: nothing a document or stylesheet says may reach the file
// system or the network, and no entity may blow up.
#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>
#include <QUrl>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <thread>

#include "XmlTestUtil.h"
#include "qvxmllib.h"
#include "uXmlDom.h"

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
