// Outside XML of every shape costs a parse in proportion to its size, at
// every door it comes in by: loaded whole, or refused with its reason before
// the library's work on it grows with the square of anything.
#include <gtest/gtest.h>

#include <QFile>

#include <libxml/parser.h>
#include <libxml/tree.h>

#include <functional>

#include "HostileAnswers.h"
#include "RaisedMessage.h"
#include "ZsDmsTest.h"
#include "qvxmllib.h"
#include "uXmlDom.h"
#include "uZsDmsClient.h"

using namespace couplingtest;

namespace {

// Under the sanitizers every byte costs several times as much: the large
// shapes are a tenth of their size there, still far beyond any limit's
// reach.
#if defined(__SANITIZE_ADDRESS__)
constexpr int kPercentOfSize = 10;
#else
constexpr int kPercentOfSize = 100;
#endif

// What a door made of a document: loaded, refused by a guard with its
// reason, or failed as not well-formed.
struct TOutcome {
  bool Loaded = false;
  bool Refused = false;
  QString Reason;
};

TOutcome FromDocument(bool Loaded, const TXmlParseError& Error) {
  return {Loaded, !Loaded && Error.refused, Error.reason};
}

QByteArray Attributes(int Count, const char* Name = "a") {
  QByteArray text;
  for (int i = 0; i < Count; ++i) text += " " + QByteArray(Name) + QByteArray::number(i) + "=''";
  return text;
}

// Elements nested Levels deep, each declaring Each prefixes, around Inner.
QByteArray Declaring(int Levels, int Each, const QByteArray& Inner) {
  QByteArray text;
  for (int l = 0; l < Levels; ++l) {
    text += "<e";
    for (int i = 0; i < Each; ++i) text += " xmlns:p" + QByteArray::number(l * Each + i) + "='urn:p'";
    text += ">";
  }
  return text + Inner + QByteArray("</e>").repeated(Levels);
}

// A shape: a document type declaration (or nothing) and the elements that
// stand in the root; what a door that accepts a DTD gives, and what one that
// refuses it gives. Expected: nullptr loads, "" fails as not well-formed,
// else refused with a reason holding it.
struct TShape {
  const char* Name;
  QByteArray Doctype;
  QByteArray Elements;
  const char* WithDtd;
  const char* WithoutDtd;
};

class XmlShapesTest : public ZsDmsTest {
 protected:
  // The answer to a document read, with the shape's declaration before its
  // root and its elements inside the document object.
  QByteArray Answer(const TShape& Shape) {
    TZsDmsStubDocument d;
    d.Identificatie = QStringLiteral("DOC-7");
    d.ZaakIdentificatie = QStringLiteral("ZK-0100");
    d.Titel = QStringLiteral("Besluit");
    d.Beschrijving = QStringLiteral("Besluit op de aanvraag");
    d.Auteur = QStringLiteral("J. de Vries");
    d.Link = QStringLiteral("https://dms.invalid/doc/DOC-7");
    d.Vertrouwelijkheid = QStringLiteral("VERTROUWELIJK");
    d.Bestandsnaam = QStringLiteral("DOC-7.pdf");
    d.Inhoud = "%PDF-1.4 inhoud";
    QByteArray answer = FStub->La01(QStringLiteral("edcLa01"), QStringLiteral("EDC"), QString(),
                                    "<ZKN:antwoord>" + FStub->DocumentObject(d) + "</ZKN:antwoord>");
    const qsizetype inhoud = answer.indexOf("<ZKN:inhoud");
    const qsizetype proloog = answer.startsWith("<?xml") ? answer.indexOf("?>") + 2 : 0;
    answer.insert(inhoud, Shape.Elements);
    answer.insert(proloog, Shape.Doctype);
    return answer;
  }

  TOutcome ReadDocument(const TShape& Shape) {
    FStub->Queue(TStubAnswer::Xml(Answer(Shape)));
    TZsDmsClient client(kGebied);
    bool loaded = false;
    const QString raised = RaisedMessage([&] {
      loaded = client.GetDocument(-1, QStringLiteral("DOC-7"), FDir.filePath(QStringLiteral("doel.pdf")), nullptr,
                                  false, true);
    });
    const QString damaged = QStringLiteral("Ongeldig antwoord van ZS-DMS: ");
    if (raised.startsWith(damaged)) return {false, true, raised.mid(damaged.size())};
    return {loaded && raised.isEmpty(), false, raised};
  }
};

TEST_F(XmlShapesTest, EveryShapeIsLoadedOrRefusedAtEveryDoorWithoutWorkBeyondItsSize) {
  AllowLargeMessages();
  const char* const kDtd = "document type declaration";
  const char* const kAttributes = "more than 256 attributes";
  const char* const kNamespaces = "more than 256 namespace declarations in scope";
  const char* const kNodes = "more than 1000000 nodes";
  // Unguarded, the rows below take from seconds to minutes each: ctest's
  // time-out ends such a run.

  const QByteArray fiftyMegabytes = QByteArray("<b/>").repeated(50 * 1000 * 1000 / 4 / 100 * kPercentOfSize);
  const QByteArray oneMegabyte = QByteArray("<b/>").repeated(1000 * 1000 / 4);
  const QByteArray duplicate = "<x a='1' a='2'/>";
  const QByteArray empties = QByteArray("<b/>").repeated(1000);
  QByteArray parameterDefaults = "&#60;!ATTLIST e";
  for (int i = 0; i < 200; ++i) parameterDefaults += " d" + QByteArray::number(i) + " CDATA 'x'";
  QByteArray ownAndDefaults = "&#60;!ATTLIST e";
  for (int i = 0; i < 9000; ++i) ownAndDefaults += " d" + QByteArray::number(i) + " CDATA 'x'";
  // Deep elements that carry the most attributes, above many small ones.
  QByteArray deep;
  for (int l = 0; l < 240; ++l) deep += "<e" + Attributes(250) + ">";
  deep += QByteArray("<b/>").repeated(9000 * kPercentOfSize) + QByteArray("</e>").repeated(240);
  QByteArray plain;
  while (plain.size() < 20 * 1000 * 1000 / 100 * kPercentOfSize) plain += "<b>" + QByteArray(40, 'x') + "</b>";

  // The rows of namespace declarations come last: with a guard put back
  // they run into the time-out.
  const std::vector<TShape> shapes = {
      {"99 elements of 10,000 attributes", {}, QByteArray("<e" + Attributes(10000) + "/>").repeated((99 * kPercentOfSize + 99) / 100),
       kAttributes, kAttributes},
      {"2,000 elements at the limit of attributes", {}, QByteArray("<e" + Attributes(256) + "/>").repeated(20 * kPercentOfSize),
       nullptr, nullptr},
      {"an entity of 1,000 empty elements referenced 5,000 times",
       "<!DOCTYPE r [<!ENTITY e \"" + empties + "\">]>", QByteArray("&e;").repeated(5000), kNodes, kDtd},
      {"9,000 attributes and 9,000 defaults of a parameter entity",
       "<!DOCTYPE r [<!ENTITY % p \"" + ownAndDefaults + ">\"> %p; ]>", "<e" + Attributes(9000) + "/>",
       kAttributes, kAttributes},
      {"200 attributes and 200 defaults of a parameter entity",
       "<!DOCTYPE r [<!ENTITY % p \"" + parameterDefaults + ">\"> %p; ]>", "<e" + Attributes(200) + "/>",
       kAttributes, kDtd},
      {"an error inside an entity, then 9,999 namespace declarations in scope and 1 MB of elements",
       "<!DOCTYPE r [<!ENTITY e \"" + duplicate + Declaring(40, 250, oneMegabyte) + "\">]>", "&e;", kNamespaces,
       kDtd},
      {"240 levels of 250 attributes above 900,000 elements", {}, deep, nullptr, nullptr},
      {"a plain document of 20 MB", {}, plain, nullptr, nullptr},
      {"9,999 namespace declarations on one element, then 50 MB of elements", {},
       Declaring(1, 9999, fiftyMegabytes), kAttributes, kAttributes},
      {"9,999 namespace declarations in scope, then 50 MB of elements", {}, Declaring(40, 250, fiftyMegabytes),
       kNamespaces, kNamespaces},
      // The library reads on past the error without the guard's callbacks.
      {"an error, then 9,999 namespace declarations in scope and 50 MB of elements", {},
       duplicate + Declaring(40, 250, fiftyMegabytes), "", ""},
  };

  const QString file = FDir.filePath(QStringLiteral("bericht.xml"));
  struct TDoor {
    const char* Name;
    bool AcceptsDtd;
    std::function<TOutcome(const TShape&, const QByteArray&)> Read;
  };
  const std::vector<TDoor> doors = {
      {"a stored message", true,
       [](const TShape&, const QByteArray& text) {
         TXmlDocument doc = TXmlDocument::create();
         const bool loaded = doc.loadXML(QString::fromUtf8(text));
         return FromDocument(loaded, doc.parseError());
       }},
      {"a file of a coupling's folder", true,
       [&file](const TShape&, const QByteArray& text) {
         QFile out(file);
         EXPECT_TRUE(out.open(QIODevice::WriteOnly));
         out.write(text);
         out.close();
         TXmlDocument doc = TXmlDocument::create();
         const bool loaded = doc.load(file);
         return FromDocument(loaded, doc.parseError());
       }},
      {"an answer", false,
       [](const TShape&, const QByteArray& text) {
         TXmlDocument doc = TXmlDocument::create();
         doc.setProhibitDtd(true);
         const bool loaded = doc.loadBytes(text);
         return FromDocument(loaded, doc.parseError());
       }},
      {"an answer with large texts", false,
       [](const TShape&, const QByteArray& text) {
         TXmlDocument doc = TXmlDocument::create();
         doc.setProhibitDtd(true);
         doc.setLargeText(true);
         const bool loaded = doc.loadBytes(text);
         return FromDocument(loaded, doc.parseError());
       }},
      {"a part of a letter", false,
       [](const TShape&, const QByteArray& text) {
         QString reason;
         int line = 0;
         int column = 0;
         _xmlDoc* doc = ReadXmlGuarded(text, "deel.xml", nullptr,
                                       XML_PARSE_NONET | XML_PARSE_NOWARNING | XML_PARSE_NOERROR | XML_PARSE_HUGE,
                                       true, reason, line, column);
         if (doc) xmlFreeDoc(doc);
         return TOutcome{doc != nullptr, !reason.isEmpty(), reason};
       }},
      {"a ZS-DMS document answer", false,
       [this](const TShape& shape, const QByteArray&) { return ReadDocument(shape); }},
  };

  for (const TShape& shape : shapes) {
    const QByteArray text = shape.Doctype + "<r>" + shape.Elements + "</r>";
    for (const TDoor& door : doors) {
      SCOPED_TRACE(std::string(shape.Name) + " through " + door.Name);
      const char* expected = door.AcceptsDtd ? shape.WithDtd : shape.WithoutDtd;
      const TOutcome outcome = door.Read(shape, text);
      if (!expected) {
        EXPECT_TRUE(outcome.Loaded) << outcome.Reason.left(300).toStdString();
        continue;
      }
      EXPECT_FALSE(outcome.Loaded);
      EXPECT_EQ(outcome.Refused, *expected != 0) << outcome.Reason.left(300).toStdString();
      // A door that refuses any DTD may find the declaration before or after
      // the count that refuses the shape, as the answer happens to arrive.
      const bool refusedForItsDtd =
          !door.AcceptsDtd && !shape.Doctype.isEmpty() && outcome.Reason.contains(QLatin1String(kDtd));
      EXPECT_TRUE(outcome.Reason.contains(QLatin1String(expected)) || refusedForItsDtd)
          << outcome.Reason.left(300).toStdString();
    }
  }
}

}  // namespace
