// Outside XML of every shape costs a parse in proportion to its size, at
// every door it comes in by: loaded whole, or refused with its reason before
// the library's work on it grows with the square of anything, and before
// its entities make what a limit refuses.
#include <gtest/gtest.h>

#include <QFile>
#include <QXmlStreamReader>

#include <libxml/parser.h>
#include <libxml/tree.h>
#include <libxml/xmlmemory.h>
#ifdef __SANITIZE_ADDRESS__
#include <sanitizer/lsan_interface.h>
#endif

#include <atomic>
#include <cstdlib>
#include <cstring>
#include <functional>

#include "HostileAnswers.h"
#include "RaisedMessage.h"
#include "ZsDmsTest.h"
#include "qvxmllib.h"
#include "uXmlBerichtLaden.h"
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
QByteArray Declaring(int Levels, int Each, const QByteArray& Inner, const char* Prefix = "p") {
  QByteArray text;
  for (int l = 0; l < Levels; ++l) {
    text += "<e";
    for (int i = 0; i < Each; ++i) text += " xmlns:" + QByteArray(Prefix) + QByteArray::number(l * Each + i) + "='urn:p'";
    text += ">";
  }
  return text + Inner + QByteArray("</e>").repeated(Levels);
}

// Elements that bring Count namespace declarations in scope around Inner,
// 100 an element at most.
QByteArray InScope(int Count, const QByteArray& Inner, const char* Prefix = "p") {
  if (Count <= 0) return Inner;
  const int levels = (Count + 99) / 100;
  QByteArray text;
  for (int l = 0; l < levels; ++l) {
    text += "<e";
    for (int i = l * 100; i < std::min(Count, (l + 1) * 100); ++i)
      text += " xmlns:" + QByteArray(Prefix) + QByteArray::number(i) + "='urn:p'";
    text += ">";
  }
  return text + Inner + QByteArray("</e>").repeated(levels);
}

QByteArray Nested(int Levels, const QByteArray& Inner, const char* Name = "d") {
  return QByteArray("<" + QByteArray(Name) + ">").repeated(Levels) + Inner +
         QByteArray("</" + QByteArray(Name) + ">").repeated(Levels);
}

// An internal entity's declaration.
QByteArray Entity(const QByteArray& Name, const QByteArray& Value) {
  return "<!ENTITY " + Name + " \"" + Value + "\">";
}

// Attribute defaults declared for an element type.
QByteArray Defaults(const QByteArray& Type, int Count) {
  QByteArray text = "<!ATTLIST " + Type;
  for (int i = 0; i < Count; ++i) text += " d" + QByteArray::number(i) + " CDATA 'x'";
  return text + ">";
}

// The bytes the XML library asks for while it is counted: the work a
// document costs it, in memory, whatever the machine's load.
std::atomic<qint64> gLibraryBytes{0};
void* CountedMalloc(size_t Size) {
  gLibraryBytes += qint64(Size);
  return std::malloc(Size);
}
void* CountedRealloc(void* Memory, size_t Size) {
  gLibraryBytes += qint64(Size);
  return std::realloc(Memory, Size);
}
char* CountedStrdup(const char* Text) {
  gLibraryBytes += qint64(std::strlen(Text) + 1);
  return strdup(Text);
}

// Blocks allocated while it stands are not counted as leaks.
class TLeakCheckPause {
 public:
  TLeakCheckPause() {
#ifdef __SANITIZE_ADDRESS__
    __lsan_disable();
#endif
  }
  ~TLeakCheckPause() { End(); }
  void End() {
#ifdef __SANITIZE_ADDRESS__
    if (FActive) __lsan_enable();
#endif
    FActive = false;
  }

 private:
  bool FActive = true;
};

// The library without memory for anything larger than a small block: a
// parser failing for a reason of its own, not of the text.
constexpr size_t kKleinBlok = 64 * 1024;
void* KleinMalloc(size_t Size) { return Size > kKleinBlok ? nullptr : std::malloc(Size); }
void* KleinRealloc(void* Memory, size_t Size) { return Size > kKleinBlok ? nullptr : std::realloc(Memory, Size); }
char* KleinStrdup(const char* Text) { return std::strlen(Text) >= kKleinBlok ? nullptr : strdup(Text); }

// A shape: a document type declaration (or nothing) and the elements that
// stand in the root; what a door that accepts a DTD gives, and what one that
// refuses it gives. Expected: nullptr loads, "" fails as not well-formed,
// else refused with a reason holding it. With InScope the elements stand
// within elements that bring that many namespace declarations in scope,
// those in scope where the door puts them included.
struct TShape {
  const char* Name;
  QByteArray Doctype;
  QByteArray Elements;
  const char* WithDtd;
  const char* WithoutDtd;
  int InScope = 0;
};

// The namespace declarations in scope where the element named Before
// starts.
int DeclarationsInScopeBefore(const QByteArray& Text, const QString& Before) {
  QXmlStreamReader reader(Text);
  std::vector<int> open;
  while (!reader.atEnd()) {
    reader.readNext();
    if (reader.isStartElement()) {
      if (reader.qualifiedName() == Before) break;
      open.push_back(int(reader.namespaceDeclarations().size()));
    } else if (reader.isEndElement()) {
      open.pop_back();
    }
  }
  EXPECT_FALSE(reader.hasError()) << reader.errorString().toStdString();
  int sum = 0;
  for (const int n : open) sum += n;
  return sum;
}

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

// A stored message is set aside as refused only for what its text is: an
// empty text or one without an element ("Document is empty" of the text
// itself). When the parser fails for a reason of its own (no memory), a
// message that is XML is left for a later fill.
TEST_F(XmlShapesTest, OnlyATextWithoutElementIsRefusedAsEmpty) {
  for (const char* text : {"", "   ", "tekst", "<?xml version=\"1.0\"?>", "<!-- alleen -->"})
    EXPECT_THROW(LaadXmlBericht(QString::fromUtf8(text)), EOngeldigBericht) << text;
  const QString bericht = QStringLiteral("<r><a>") + QString(512 * 1024, QLatin1Char('x')) + QStringLiteral("</a></r>");
  bool geweigerd = false;
  QString fout;
  ASSERT_EQ(xmlMemSetup(std::free, KleinMalloc, KleinRealloc, KleinStrdup), 0);
  // The XML library loses an input buffer when its memory runs out halfway:
  // its leak, not the program's.
  TLeakCheckPause pause;
  try {
    LaadXmlBericht(bericht, true);
  } catch (const EOngeldigBericht& e) {
    geweigerd = true;
    fout = e.Message();
  } catch (const Exception& e) {
    fout = e.Message();
  }
  xmlMemSetup(std::free, std::malloc, std::realloc, strdup);
  pause.End();
  EXPECT_FALSE(fout.isEmpty());
  EXPECT_FALSE(geweigerd) << fout.left(200).toStdString();
  EXPECT_NO_THROW(LaadXmlBericht(bericht, true));
}

TEST_F(XmlShapesTest, EveryShapeIsLoadedOrRefusedAtEveryDoorWithoutWorkBeyondItsSize) {
  AllowLargeMessages();
  const char* const kDtd = "document type declaration";
  const char* const kAttributes = "more than 256 attributes";
  const char* const kNamespaces = "more than 256 namespace declarations in scope";
  const char* const kNodes = "more than 1000000 nodes";
  const char* const kDepth = "nested deeper than 256 levels";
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
  // Entities whose texts nest 60 levels, or declare 100 namespaces, each
  // around the one before: every one counted once, nothing expanded, a
  // chain would make a million nodes 10,000 levels deep.
  QByteArray levelChain = "<!DOCTYPE r [";
  QByteArray namespaceChain = "<!DOCTYPE r [";
  QByteArray chainReferences;
  for (int k = 0; k < 170; ++k) {
    const QByteArray name = "c" + QByteArray::number(k);
    const QByteArray inner = k ? "&c" + QByteArray::number(k - 1) + ";" : QByteArray();
    levelChain += Entity(name, Nested(60, inner, "a"));
    namespaceChain += Entity(name, Declaring(1, 100, inner, ("q" + QByteArray::number(k) + "_").constData()));
    chainReferences += "&" + name + ";";
  }
  levelChain += "]>";
  namespaceChain += "]>";
  // The first reference stands where the entity is harmless: the library
  // parses its text there once.
  auto usedDeep = [](int Depth, int Levels) {
    return std::pair<QByteArray, QByteArray>("<!DOCTYPE r [" + Entity("e", Nested(Levels, {}, "a")) + "]>",
                                             "&e;" + Nested(Depth, "&e;"));
  };
  auto usedInScope = [](int Around, int Declarations) {
    return std::pair<QByteArray, QByteArray>("<!DOCTYPE r [" + Entity("e", Declaring(1, Declarations, "<b/>", "q")) + "]>",
                                             "&e;" + InScope(Around, "&e;"));
  };
  const auto [deepDtd, deepElements] = usedDeep(250, 60);
  const auto [lastLevelDtd, lastLevelElements] = usedDeep(200, 55);
  const auto [levelTooManyDtd, levelTooManyElements] = usedDeep(200, 56);
  const auto [declaringDtd, declaringElements] = usedInScope(200, 200);
  const auto [lastDeclarationDtd, lastDeclarationElements] = usedInScope(200, 56);
  const auto [declarationTooManyDtd, declarationTooManyElements] = usedInScope(200, 57);
  const QByteArray ownDefaults = "<!DOCTYPE r [<!ENTITY % p \"" + parameterDefaults + ">\"> %p; ]>";
  QByteArray sevenDeclarations;
  for (int i = 0; i < 7; ++i) sevenDeclarations += " xmlns:n" + QByteArray::number(i) + "='urn:n'";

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
      // Each limit at its edge: the last allowed and the first refused.
      {"an element of 257 attributes", {}, "<e" + Attributes(257) + "/>", kAttributes, kAttributes},
      {"256 namespace declarations in scope", {}, "<b/>", nullptr, nullptr, 256},
      {"257 namespace declarations in scope", {}, "<b/>", kNamespaces, kNamespaces, 257},
      // The defaults of a parameter entity are seen by the parse alone.
      {"56 attributes and 200 defaults of a parameter entity", ownDefaults, "<e" + Attributes(56) + "/>", nullptr,
       kDtd},
      {"57 attributes and 200 defaults of a parameter entity", ownDefaults, "<e" + Attributes(57) + "/>",
       kAttributes, kDtd},
      {"50 attributes, 7 namespace declarations and 200 defaults of a parameter entity", ownDefaults,
       "<e" + Attributes(50) + sevenDeclarations + "/>", kAttributes, kDtd},
      // Defaults count toward the element type they are declared for.
      {"3 times 90 defaults and an element with one attribute",
       "<!DOCTYPE r [" + Defaults("a", 90) + Defaults("b", 90) + Defaults("c", 90) + "]>", "<a x='1'/><b/><c/>",
       nullptr, kDtd},
      {"90 defaults and an element of 166 attributes", "<!DOCTYPE r [" + Defaults("a", 90) + Defaults("c", 90) + "]>",
       "<c" + Attributes(166) + "/>", nullptr, kDtd},
      {"90 defaults and an element of 167 attributes", "<!DOCTYPE r [" + Defaults("a", 90) + Defaults("c", 90) + "]>",
       "<c" + Attributes(167) + "/>", kAttributes, kAttributes},
      // An entity's nodes count where they land.
      {"an entity of 60 levels used 250 levels deep", deepDtd, deepElements, kDepth, kDtd},
      {"an entity of 55 levels used 200 levels deep", lastLevelDtd, lastLevelElements, nullptr, kDtd},
      {"an entity of 56 levels used 200 levels deep", levelTooManyDtd, levelTooManyElements, kDepth, kDtd},
      {"entities of 60 levels chained 170 times", levelChain, chainReferences, kDepth, kDtd},
      {"an entity declaring 200 namespaces used below 200 declarations", declaringDtd, declaringElements,
       kNamespaces, kDtd},
      {"an entity declaring 56 namespaces used below 200 declarations", lastDeclarationDtd,
       lastDeclarationElements, nullptr, kDtd},
      {"an entity declaring 57 namespaces used below 200 declarations", declarationTooManyDtd,
       declarationTooManyElements, kNamespaces, kDtd},
      {"entities declaring 100 namespaces chained 170 times", namespaceChain, chainReferences, kNamespaces, kDtd},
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
    // Whether the door tells a refusal from a text that is not well-formed.
    bool TellsRefusal = true;
    // The namespace declarations in scope where the door puts the elements.
    int InScope = 0;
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
       [this](const TShape& shape, const QByteArray&) { return ReadDocument(shape); }, true,
       DeclarationsInScopeBefore(Answer({}), QStringLiteral("ZKN:inhoud"))},
      {"a parked front-office request", true,
       [](const TShape&, const QByteArray& text) {
         const QString raised = RaisedMessage([&] { LaadXmlBericht(QString::fromUtf8(text)); });
         return TOutcome{raised.isEmpty(), false, raised};
       },
       false},
  };

  // What the library asks for is counted from here on.
  ASSERT_EQ(xmlMemSetup(std::free, CountedMalloc, CountedRealloc, CountedStrdup), 0);
  for (const TShape& given : shapes) {
    for (const TDoor& door : doors) {
      SCOPED_TRACE(std::string(given.Name) + " through " + door.Name);
      TShape shape = given;
      if (shape.InScope > 0) shape.Elements = InScope(shape.InScope - door.InScope, shape.Elements);
      const QByteArray text = shape.Doctype + "<r>" + shape.Elements + "</r>";
      const char* expected = door.AcceptsDtd ? shape.WithDtd : shape.WithoutDtd;
      gLibraryBytes = 0;
      const TOutcome outcome = door.Read(shape, text);
      if (!expected) {
        EXPECT_TRUE(outcome.Loaded) << outcome.Reason.left(300).toStdString();
        continue;
      }
      EXPECT_FALSE(outcome.Loaded);
      // Nothing is built past the point where a document is refused: the
      // library asks for no more than a copy of its text and a little.
      EXPECT_LE(gLibraryBytes.load(), 2 * text.size() + 16 * 1000 * 1000);
      if (door.TellsRefusal) {
        EXPECT_EQ(outcome.Refused, *expected != 0) << outcome.Reason.left(300).toStdString();
      }
      // A door that refuses any DTD may find the declaration before or after
      // the count that refuses the shape, as the answer happens to arrive.
      const bool refusedForItsDtd =
          !door.AcceptsDtd && !shape.Doctype.isEmpty() && outcome.Reason.contains(QLatin1String(kDtd));
      EXPECT_TRUE(outcome.Reason.contains(QLatin1String(expected)) || refusedForItsDtd)
          << outcome.Reason.left(300).toStdString();
    }
  }
  xmlMemSetup(std::free, std::malloc, std::realloc, strdup);
}

}  // namespace
