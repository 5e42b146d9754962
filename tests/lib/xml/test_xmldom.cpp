// The document object model layer: names, text, whitespace, selection,
// changes across documents, saving and transformation.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include "TestSupport.h"
#include "XmlTestUtil.h"
#include "uXmlDom.h"

namespace {

// A failed load records a test failure with the parser's reason, yet the document is still
// returned. EXPECT is used because the ASSERT macros return without a value and so cannot stand in
// a function that returns one; callers therefore go on with a document that may have no root.
TXmlDocument Load(const QString& text) {
  TXmlDocument doc = TXmlDocument::create();
  EXPECT_TRUE(doc.loadXML(text)) << doc.parseError().reason.toStdString();
  return doc;
}

// Names keep their written prefix and the order of the list, so one comparison checks what was
// found, how it is spelled and where it stands.
QStringList Names(const TXmlNodeList& list) {
  QStringList names;
  for (const TXmlNode& n : list) names << n.nodeName();
  return names;
}

// The prefixes w and v are bound to the same URI and o to another, while the four paragraphs share
// the local name p. Matching by written name, by URI and by local name thus each give a different
// set.
const QString kWordLike = QStringLiteral(
    "<w:document xmlns:w=\"urn:w\" xmlns:v=\"urn:w\" xmlns:o=\"urn:o\">"
    "<w:body><w:p w:val=\"1\">een</w:p><v:p>twee</v:p><w:p o:id=\"x\">drie</w:p><o:p>vier</o:p></w:body>"
    "</w:document>");

}  // namespace

TEST(XmlDomNames, ElementAndAttributeNamesAsWritten) {
  TXmlDocument doc = Load(kWordLike);
  TXmlNode p = doc.documentElement().firstChild().firstChild();
  EXPECT_EQ(p.nodeName(), "w:p");
  EXPECT_EQ(p.localName(), "p");
  EXPECT_EQ(p.prefix(), "w");
  EXPECT_EQ(p.namespaceURI(), "urn:w");
  // getNamedItem looks up the name as written, getQualifiedItem the local name with its URI. Both
  // routes must end at the same attribute node, so the two handles compare equal.
  TXmlNode val = p.attributes().getNamedItem("w:val");
  EXPECT_EQ(val.nodeType(), ntAttribute);
  EXPECT_EQ(val.localName(), "val");
  EXPECT_EQ(val.text(), "1");
  EXPECT_EQ(p.attributes().getQualifiedItem("val", "urn:w"), val);
  EXPECT_EQ(doc.nodeName(), "#document");
  EXPECT_EQ(p.firstChild().nodeName(), "#text");
  EXPECT_EQ(doc.documentElement().parentNode(), doc);
  // As in the DOM standard, an attribute belongs to its element but is not its child, so it
  // reports no parent.
  EXPECT_TRUE(val.parentNode().isNull());
}

TEST(XmlDomSelection, PrefixedNamesMatchAsWrittenWithoutRegistration) {
  TXmlDocument doc = Load(kWordLike);
  // Each row pairs a query with the texts expected in document order. The positions show the rule
  // best: in w:p[2] the v:p between the two is not counted, so the second match is "drie";
  // matching by URI would give "twee".
  struct Case {
    const char* query;
    QStringList texts;
  } cases[] = {
      {"//w:p", {"een", "drie"}},  // v:p has the same namespace but is written otherwise
      {"//v:p", {"twee"}},
      {"/w:document/w:body/w:p[2]", {"drie"}},
      {"//w:body/o:*", {"vier"}},
      {"//w:p[@w:val='1']", {"een"}},
      {"//w:p[@o:id]", {"drie"}},
      {"//*[local-name()='p']", {"een", "twee", "drie", "vier"}},
      {"//*[.='w:p']", {}},      // a prefix inside a literal is text
      {"//x:p", {}},             // a prefix the document never declares matches nothing
      {"child::w:body/child::w:p[last()]", {"drie"}},
  };
  // The queries start at the document element. Paths beginning with a slash still search from the
  // document itself, whereas "child::w:body" works because its context is w:document.
  for (const Case& c : cases) {
    QStringList texts;
    for (const TXmlNode& n : doc.documentElement().selectNodes(c.query)) texts << n.text();
    EXPECT_EQ(texts, c.texts) << c.query;
  }
  EXPECT_EQ(doc.selectSingleNode("//w:p/@w:val").nodeValue(), "1");
}

TEST(XmlDomSelection, SelectionNamespacesMatchByUri) {
  TXmlDocument doc = Load(kWordLike);
  doc.setProperty("SelectionLanguage", "XPath");
  // The two spaces between the declarations and the mix of single and double quotes are
  // deliberate: both forms have to be accepted.
  doc.setProperty("SelectionNamespaces", "xmlns:a='urn:w'  xmlns:b=\"urn:o\"");
  EXPECT_EQ(doc.getProperty("SelectionLanguage"), "XPath");
  // The prefix a occurs nowhere in the document. It stands for urn:w, so v:p now matches as well,
  // while the nodes found keep the names they were written with.
  EXPECT_EQ(Names(doc.selectNodes("//a:body/a:p")), (QStringList{"w:p", "v:p", "w:p"}));
  EXPECT_EQ(doc.selectNodes("//b:p").length(), 1);
  // A value without quotes and an unknown property name are reported by exception, not ignored.
  EXPECT_THROW(doc.setProperty("SelectionNamespaces", "xmlns:a=urn:w"), EXmlError);
  EXPECT_THROW(doc.setProperty("Nonsense", "1"), EXmlError);
}

TEST(XmlDomSelection, ErrorsAndNonNodeResults) {
  TXmlDocument doc = Load("<a><b/></a>");
  EXPECT_THROW(doc.selectNodes("//b["), EXmlError);
  // The expression is valid XPath but yields a number, which cannot be returned as a node list, so
  // it is an error like the malformed query above.
  EXPECT_THROW(doc.selectNodes("count(//b)"), EXmlError);
  // Finding nothing is not an error: a single selection gives a null node, and selecting from a
  // null node gives an empty list.
  EXPECT_TRUE(doc.selectSingleNode("//c").isNull());
  EXPECT_EQ(TXmlNode().selectNodes("//b").length(), 0);
}

TEST(XmlDomText, TextIsSetAsTextAndEscapedOnOutput) {
  TXmlDocument doc = Load("<a><b>old<c/>tail</b></a>");
  TXmlNode b = doc.selectSingleNode("//b");
  const QString markup = QStringLiteral("<x>&amp; \"q\" 'a'</x>");
  b.setText(markup);
  // The old text, the c element and the tail are all replaced by one text node; the tags in the
  // string create no elements.
  EXPECT_EQ(b.childNodes().length(), 1);
  EXPECT_EQ(b.text(), markup);
  // The "&amp;" in the string is five literal characters, so its ampersand is escaped again and
  // becomes "&amp;amp;". Quotes need no escaping in element content and stay as they are.
  EXPECT_EQ(b.xml(), "<b>&lt;x&gt;&amp;amp; \"q\" 'a'&lt;/x&gt;</b>");
  b.setAttribute("t", markup);
  EXPECT_EQ(b.getAttribute("t"), markup);
  // Parsing the output again proves that the escaping of both element text and attribute value can
  // be undone without loss.
  TXmlDocument again = Load(doc.xml());
  EXPECT_EQ(again.selectSingleNode("//b").text(), markup);
  EXPECT_EQ(again.selectSingleNode("//b").getAttribute("t"), markup);
  // Empty text leaves no child at all, not a text node of length zero.
  b.setText(QString());
  EXPECT_FALSE(b.hasChildNodes());
}

TEST(XmlDomText, TextOfMixedContentSkipsCommentsAndTrims) {
  TXmlDocument doc = Load("<a> x <!-- no --><b>y</b><![CDATA[ <z> ]]></a>");
  TXmlNode a = doc.documentElement();
  // The pieces " x ", "y" and " <z> " are joined to " x y <z> ", and then the outer ends are
  // trimmed; the blanks inside remain. The comment adds nothing.
  EXPECT_EQ(a.text(), "x y <z>");
  // Trimming belongs to text(). The node's own value keeps its blanks.
  EXPECT_EQ(a.firstChild().nodeValue(), " x ");
  EXPECT_EQ(a.lastChild().nodeType(), ntCData);
}

TEST(XmlDomWhitespace, BlankTextNodesDroppedUnlessPreserved) {
  const QString text = QStringLiteral(
      "<a>\n  <b> x </b>\n  <c>   </c>\n"
      "  <d xml:space=\"preserve\"> <e> <f xml:space=\"default\"> </f> </e> </d>\n</a>");
  TXmlDocument doc = Load(text);
  TXmlNode a = doc.documentElement();
  EXPECT_EQ(Names(a.childNodes()), (QStringList{"b", "c", "d"}));
  EXPECT_EQ(a.selectSingleNode("b").text(), "x");
  // Dropping applies to text nodes that are entirely blank. This one has other characters, so it
  // is stored with its blanks, and text() trims them on reading.
  EXPECT_EQ(a.selectSingleNode("b").firstChild().nodeValue(), " x ");
  EXPECT_FALSE(a.selectSingleNode("c").hasChildNodes());
  EXPECT_EQ(a.selectSingleNode("d").childNodes().length(), 3);
  // Five blanks survive: one before e, one before f, one inside f, one after f and one after e.
  // Under xml:space="preserve" text() does not trim them either.
  EXPECT_EQ(a.selectSingleNode("d").text(), "     ");
  // Below an element that preserves, every element does.
  EXPECT_EQ(a.selectSingleNode("d/e").childNodes().length(), 3);
  // The "default" on f does not switch dropping back on, so its single blank is kept.
  EXPECT_EQ(a.selectSingleNode("d/e/f").childNodes().length(), 1);

  TXmlDocument kept = TXmlDocument::create();
  kept.setPreserveWhiteSpace(true);
  ASSERT_TRUE(kept.loadXML(text));
  // Three elements plus the four line breaks with indentation around them make seven children.
  EXPECT_EQ(kept.documentElement().childNodes().length(), 7);
  EXPECT_EQ(kept.selectSingleNode("//b").text(), " x ");
}

TEST(XmlDomParse, ErrorGivesLinePositionAndReason) {
  TXmlDocument doc = TXmlDocument::create();
  EXPECT_FALSE(doc.loadXML("<a>\n  <b>\n</a>"));
  const TXmlParseError error = doc.parseError();
  EXPECT_NE(error.errorCode, 0);
  EXPECT_EQ(error.line, 3);
  EXPECT_GT(error.linepos, 0);
  EXPECT_TRUE(error.reason.contains("b")) << error.reason.toStdString();
  EXPECT_EQ(error.srcText, "</a>");
  // A failed load leaves no partial tree behind.
  EXPECT_TRUE(doc.documentElement().isNull());

  // The same document object is loaded again and again, so each failure must set its own code and
  // reason. "<p:a/>" is well formed apart from its undeclared prefix, and that alone has to fail
  // the load.
  for (const char* bad : {"", "   ", "<a>", "<a></b>", "<p:a/>", "<a/><b/>", "text"}) {
    EXPECT_FALSE(doc.loadXML(bad)) << bad;
    EXPECT_NE(doc.parseError().errorCode, 0) << bad;
    EXPECT_FALSE(doc.parseError().reason.isEmpty()) << bad;
  }
  // A successful load clears the error left by the failures before it.
  EXPECT_TRUE(doc.loadXML("<ok/>"));
  EXPECT_EQ(doc.parseError().errorCode, 0);
}

// A document of one long line: the error carries a window of the line around
// the error, not the whole line, and its offset counts characters.
TEST(XmlDomParse, AnErrorOnAVeryLongLineCarriesTheTextAroundIt) {
  QByteArray text = QByteArrayLiteral("<a>\xc3\xa9");  // "é" is one character of two bytes
  text += QByteArray(1 << 20, 'x');
  text += "</b>";
  TXmlDocument doc = TXmlDocument::create();
  ASSERT_FALSE(doc.loadXML(QString::fromUtf8(text)));
  const TXmlParseError error = doc.parseError();
  EXPECT_EQ(error.line, 1);
  EXPECT_LE(error.srcText.size(), 4100);
  EXPECT_TRUE(error.srcText.contains(QLatin1String("</b>")) || error.srcText.endsWith(QLatin1Char('x')))
      << error.srcText.right(40).toStdString();
  // On the first line both values describe the same place: linepos counts from 1 and filepos from
  // 0. Were one counted in bytes and the other in characters, the two-byte "é" would put them one
  // apart.
  EXPECT_EQ(error.filepos, error.linepos - 1);

  // On a later line the offset counts the characters before that line.
  ASSERT_FALSE(doc.loadXML(QString::fromUtf8("<a>\xc3\xa9\n</b>")));
  EXPECT_EQ(doc.parseError().line, 2);
  EXPECT_EQ(doc.parseError().srcText, "</b>");
  // The first line "<a>é" plus its line break is 5 characters but 6 bytes in UTF-8, so an offset
  // counted in bytes would be one too high.
  EXPECT_EQ(doc.parseError().filepos, 5 + doc.parseError().linepos - 1);

  // An error a megabyte into the line: the window holds the text on both
  // sides of it, and nothing of the line's start.
  const QByteArray far = "<a>" + QByteArray(1 << 20, 'x') + "<b></c>" + QByteArray(1 << 20, 'y') + "</a>";
  // loadXML takes decoded text and loadBytes raw bytes. Both must cut the window in the same way.
  for (const bool asText : {true, false}) {
    ASSERT_FALSE(asText ? doc.loadXML(QString::fromUtf8(far)) : doc.loadBytes(far));
    const QString window = doc.parseError().srcText;
    EXPECT_LE(window.size(), 4100);
    EXPECT_TRUE(window.contains(QLatin1String("<b></c>"))) << window.left(40).toStdString();
    EXPECT_TRUE(window.startsWith(QLatin1Char('x'))) << window.left(40).toStdString();
    EXPECT_TRUE(window.endsWith(QLatin1Char('y'))) << window.right(40).toStdString();
  }
}

// A document of 12 MB of texts loads at the text door as at the byte door,
// and both hold it to the same limits.
TEST(XmlDomParse, TheTextDoorTakesADocumentAsLargeAsTheByteDoor) {
  QByteArray texts = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<r>\n";
  int count = 0;
  // A line is 10,010 bytes, so the loop stops after 1,199 elements. Their texts of 10,000 bytes
  // are far below the limit for one text node; only the document as a whole is large.
  for (; texts.size() < 12 * 1000 * 1000; ++count) texts += "  <b>" + QByteArray(10 * 1000, 'x') + "</b>\n";
  const QByteArray loads = texts + "</r>\n";
  const QByteArray tooDeep = texts + QByteArray("<d>").repeated(257) + QByteArray("</d>").repeated(257) + "</r>\n";
  QByteArray attributes;
  // The names a0 to a256 are one more than the limit of 256. They must differ, because a repeated
  // attribute name would be refused as not well formed before it proved anything about the count.
  for (int i = 0; i < 257; ++i) attributes += " a" + QByteArray::number(i) + "=''";
  const QByteArray wide = texts + "<d" + attributes + "/></r>\n";
  // The library's limit on one text node holds at both doors.
  const QByteArray oneLargeText = texts + "<d>" + QByteArray(11 * 1000 * 1000, 'x') + "</d></r>\n";
  for (const bool asText : {true, false}) {
    SCOPED_TRACE(asText ? "text" : "bytes");
    TXmlDocument doc = TXmlDocument::create();
    // One document object serves the four loads per door, so the refusals follow a load that
    // succeeded.
    auto load = [&](const QByteArray& bytes) { return asText ? doc.loadXML(QString::fromUtf8(bytes)) : doc.loadBytes(bytes); };
    ASSERT_TRUE(load(loads)) << doc.parseError().reason.toStdString();
    EXPECT_EQ(doc.selectNodes("/r/b").length(), count);
    EXPECT_FALSE(load(tooDeep));
    EXPECT_TRUE(doc.parseError().reason.contains(QLatin1String("nested deeper than 256"))) << doc.parseError().reason.toStdString();
    EXPECT_FALSE(load(wide));
    EXPECT_TRUE(doc.parseError().reason.contains(QLatin1String("more than 256 attributes"))) << doc.parseError().reason.toStdString();
    EXPECT_FALSE(load(oneLargeText));
    EXPECT_TRUE(doc.parseError().reason.contains(QLatin1String("longer than 10000000 bytes"))) << doc.parseError().reason.toStdString();
  }
}

// One text node may hold 10,000,000 bytes and no byte more, read whole or
// in pieces (a character reference splits it), at both doors; with large
// texts allowed the byte more loads too.
TEST(XmlDomParse, ATextNodeHoldsTenMillionBytesAndNoMore) {
  const QByteArray half(5 * 1000 * 1000, 'x');
  const struct {
    const char* What;
    QByteArray Text;
  } texts[] = {
      {"whole", QByteArray(10 * 1000 * 1000, 'x')},
      {"in pieces", half + "&amp;" + half.left(half.size() - 1)},
  };
  for (const auto& each : texts) {
    for (const int more : {0, 1}) {
      const QByteArray bytes = "<r>" + each.Text + QByteArray(more, 'y') + "</r>";
      for (const bool asText : {true, false}) {
        for (const bool large : {false, true}) {
          SCOPED_TRACE(std::string(each.What) + (more ? " +1" : "") + (asText ? " text" : " bytes") +
                       (large ? " large" : ""));
          TXmlDocument doc = TXmlDocument::create();
          doc.setLargeText(large);
          const bool loaded = asText ? doc.loadXML(QString::fromUtf8(bytes)) : doc.loadBytes(bytes);
          // Of the four combinations of one byte more and large texts allowed, this is the one
          // that must fail. The continue skips the checks below, which need a loaded document.
          if (more && !large) {
            EXPECT_FALSE(loaded);
            EXPECT_TRUE(doc.parseError().reason.contains(QLatin1String("longer than 10000000 bytes")))
                << doc.parseError().reason.toStdString();
            continue;
          }
          ASSERT_TRUE(loaded) << doc.parseError().reason.toStdString();
          // The texts are plain ASCII, so the number of characters equals the number of bytes that
          // the limit counts.
          EXPECT_EQ(doc.documentElement().text().size(), 10 * 1000 * 1000 + more);
        }
      }
    }
  }
}

TEST(XmlDomParse, DeclaredEncodingOfTextIsIgnoredAndBytesAreDecoded) {
  // The euro sign does not exist in ISO-8859-1. The string is already decoded, so its declaration
  // must have no say in how the characters are read.
  const QString text = QStringLiteral("<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?><a>\u00e9\u20ac</a>");
  TXmlDocument doc = Load(text);
  EXPECT_EQ(doc.documentElement().text(), QStringLiteral("\u00e9\u20ac"));
  EXPECT_TRUE(doc.hasXmlDeclaration());

  TXmlDocument latin = TXmlDocument::create();
  // Here the declaration does decide: the byte E9 is "é" in ISO-8859-1 but by itself is not valid
  // UTF-8.
  ASSERT_TRUE(latin.loadBytes(QByteArray("<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?><a>\xe9</a>")));
  EXPECT_EQ(latin.documentElement().text(), QStringLiteral("\u00e9"));
}

TEST(XmlDomChanges, NodeOfAnotherDocumentMovesAndStaysUsable) {
  TXmlDocument target = Load("<root><list/></root>");
  TXmlNode item;
  {
    TXmlDocument source = Load("<item a=\"1\"/>");
    item = source.documentElement();
    // Appending a node of another document moves the node itself, with no import step, and the
    // handle must follow it after source is gone.
    target.selectSingleNode("//list").appendChild(item);
  }
  // The handle kept from the source document now edits the target.
  TXmlNode child = item.ownerDocument().createElement("naam");
  item.appendChild(child);
  child.setText("Jansen");
  EXPECT_EQ(target.documentElement().xml(), "<root><list><item a=\"1\"><naam>Jansen</naam></item></list></root>");
  EXPECT_EQ(item.ownerDocument(), target);

  // A node handle alone keeps its document alive.
  TXmlNode orphanRoot;
  {
    TXmlDocument temp = Load("<x><y>1</y></x>");
    // Only the handle to y leaves this block, yet the whole tree must stay reachable from it, up
    // to the root x.
    orphanRoot = temp.selectSingleNode("//y");
  }
  EXPECT_EQ(orphanRoot.text(), "1");
  EXPECT_EQ(orphanRoot.ownerDocument().documentElement().nodeName(), "x");
}

TEST(XmlDomChanges, InsertRemoveReplaceClone) {
  TXmlDocument doc = Load("<a><b/><c/></a>");
  TXmlNode a = doc.documentElement();
  TXmlNode b = a.firstChild();
  TXmlNode c = a.lastChild();
  a.insertBefore(doc.createElement("x"), c);
  EXPECT_EQ(Names(a.childNodes()), (QStringList{"b", "x", "c"}));
  TXmlNode removed = a.removeChild(b);
  EXPECT_EQ(removed, b);
  EXPECT_TRUE(b.parentNode().isNull());
  EXPECT_EQ(Names(a.childNodes()), (QStringList{"x", "c"}));
  // The new node comes first and the old one second, and the old one is returned. The b removed
  // above takes the place of c, so x, c becomes x, b.
  TXmlNode old = a.replaceChild(b, c);
  EXPECT_EQ(old, c);
  EXPECT_EQ(Names(a.childNodes()), (QStringList{"x", "b"}));
  a.appendChild(a.firstChild());  // moving within the parent
  EXPECT_EQ(Names(a.childNodes()), (QStringList{"b", "x"}));

  b.setAttribute("k", "v");
  b.appendChild(doc.createTextNode("t"));
  TXmlNode deep = b.cloneNode(true);
  // A shallow clone still copies the attributes; only the children are left out.
  TXmlNode shallow = b.cloneNode(false);
  EXPECT_EQ(deep.xml(), "<b k=\"v\">t</b>");
  EXPECT_EQ(shallow.xml(), "<b k=\"v\"/>");
  EXPECT_TRUE(deep.parentNode().isNull());

  EXPECT_THROW(b.appendChild(a), EXmlError);                   // into its own descendant
  // These four refusals keep the tree valid: a document has one root element, a null node cannot
  // be inserted, a node is removed only by its own parent, and an attribute cannot be a child.
  EXPECT_THROW(doc.appendChild(doc.createElement("second")), EXmlError);
  EXPECT_THROW(a.appendChild(TXmlNode()), EXmlError);
  EXPECT_THROW(a.removeChild(deep), EXmlError);
  EXPECT_THROW(a.appendChild(doc.createAttribute("z")), EXmlError);

  b.removeAttribute("k");
  EXPECT_FALSE(b.hasAttribute("k"));
  // A missing attribute reads as an empty string, so hasAttribute is needed to tell it from one
  // that is present but empty.
  EXPECT_EQ(b.getAttribute("k"), "");
}

TEST(XmlDomChanges, AdjacentTextNodesStaySeparateHandles) {
  TXmlDocument doc = Load("<a/>");
  TXmlNode a = doc.documentElement();
  TXmlNode t1 = a.appendChild(doc.createTextNode("een"));
  // libxml2's own xmlAddChild merges a text node into an adjacent one and frees the node passed
  // in. Here t2 must remain a node of its own, or the change below would reach a freed node or the
  // text of t1.
  TXmlNode t2 = a.appendChild(doc.createTextNode("twee"));
  EXPECT_EQ(a.childNodes().length(), 2);
  t2.setNodeValue("drie");
  EXPECT_EQ(t1.nodeValue(), "een");
  EXPECT_EQ(a.text(), "eendrie");
}

TEST(XmlDomNamespaces, CreatedPrefixedNamesBindWhereDeclared) {
  TXmlDocument doc = Load("<qvdoc:root xmlns:qvdoc=\"urn:map\"/>");
  // The prefix is split off at creation, before the element has a place in the tree. Its namespace
  // is known once it is appended below the root that declares qvdoc.
  TXmlNode marker = doc.createElement("qvdoc:marker");
  EXPECT_EQ(marker.prefix(), "qvdoc");
  EXPECT_EQ(marker.localName(), "marker");
  doc.documentElement().appendChild(marker);
  EXPECT_EQ(marker.namespaceURI(), "urn:map");
  EXPECT_EQ(doc.selectNodes("//qvdoc:marker").length(), 1);
  EXPECT_EQ(doc.documentElement().xml(), "<qvdoc:root xmlns:qvdoc=\"urn:map\"><qvdoc:marker/></qvdoc:root>");

  // A declaration set as an attribute binds the names written with it.
  TXmlDocument built = TXmlDocument::create();
  TXmlNode root = built.appendChild(built.createElement("m:root"));
  root.appendChild(built.createElement("m:item"));
  // The declaration comes after both elements were made and joined, so setting it must also bind
  // the descendants already in the tree.
  root.setAttribute("xmlns:m", "urn:map");
  EXPECT_EQ(root.namespaceURI(), "urn:map");
  EXPECT_EQ(root.firstChild().namespaceURI(), "urn:map");
  EXPECT_EQ(root.getAttribute("xmlns:m"), "urn:map");
  EXPECT_EQ(built.toText(), "<m:root xmlns:m=\"urn:map\"><m:item/></m:root>\r\n");

  // An element in a namespace keeps its declaration when taken out of its tree.
  TXmlDocument word = Load(kWordLike);
  TXmlNode p = word.selectSingleNode("//w:p");
  // Written separately, the element carries the declaration it needs from w:document. The
  // declarations of v and o, which it does not use, are left out.
  EXPECT_EQ(p.xml(), "<w:p xmlns:w=\"urn:w\" w:val=\"1\">een</w:p>");
  word.selectSingleNode("//w:body").removeChild(p);
  EXPECT_EQ(p.xml(), "<w:p xmlns:w=\"urn:w\" w:val=\"1\">een</w:p>");
  TXmlDocument plain = Load("<plain/>");
  plain.documentElement().appendChild(p);
  EXPECT_EQ(plain.documentElement().xml(), "<plain><w:p xmlns:w=\"urn:w\" w:val=\"1\">een</w:p></plain>");
  TXmlDocument reparsed = Load(plain.xml());
  EXPECT_EQ(reparsed.selectSingleNode("//w:p").namespaceURI(), "urn:w");

  // A plain element put under a default namespace stays out of it.
  TXmlDocument dflt = Load("<r xmlns=\"urn:d\"/>");
  dflt.documentElement().appendChild(dflt.createElement("x"));
  // Without xmlns="" a reader of this output would place x in urn:d, although it was created in no
  // namespace.
  EXPECT_EQ(dflt.documentElement().xml(), "<r xmlns=\"urn:d\"><x xmlns=\"\"/></r>");

  TXmlNode nsElement = dflt.createNode(ntElement, "s:y", "urn:s");
  EXPECT_EQ(nsElement.namespaceURI(), "urn:s");
  dflt.documentElement().appendChild(nsElement);
  EXPECT_EQ(dflt.documentElement().lastChild().xml(), "<s:y xmlns:s=\"urn:s\"/>");
}

TEST(XmlDomSave, DeclarationAndEncodingOnSave) {
  QTemporaryDir dir;
  const QString path = dir.filePath("uit.xml");
  TXmlDocument doc = Load("<?xml version=\"1.0\" encoding=\"UTF-8\"?><a>\u00e9</a>");
  // The result is a string of characters, so the declaration is written without the encoding that
  // the source named. Lines end in CR LF.
  EXPECT_EQ(doc.xml(), QStringLiteral("<?xml version=\"1.0\"?>\r\n<a>\u00e9</a>\r\n"));
  EXPECT_EQ(doc.toText(TXmlDeclaration::Never), QStringLiteral("<a>\u00e9</a>\r\n"));

  doc.save(path);
  QFile file(path);
  ASSERT_TRUE(file.open(QIODevice::ReadOnly));
  EXPECT_EQ(file.readAll(), QByteArray("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n<a>\xc3\xa9</a>\r\n"));
  file.close();

  // The encoding argument sets both the bytes and the declaration: "é" is now the single byte E9
  // instead of C3 A9, and load below relies on the declaration to read it back.
  doc.save(path, TXmlDeclaration::Always, "windows-1252");
  ASSERT_TRUE(file.open(QIODevice::ReadOnly));
  EXPECT_EQ(file.readAll(), QByteArray("<?xml version=\"1.0\" encoding=\"windows-1252\"?>\r\n<a>\xe9</a>\r\n"));
  file.close();

  TXmlDocument back = TXmlDocument::create();
  ASSERT_TRUE(back.load(path));
  EXPECT_EQ(back.documentElement().text(), QStringLiteral("\u00e9"));

  TXmlDocument none = Load("<a>\u20ac</a>");
  EXPECT_FALSE(none.hasXmlDeclaration());
  // AsDocument follows the source, which had no declaration, so none is written; the bytes are
  // UTF-8 by default.
  EXPECT_EQ(none.toBytes(TXmlDeclaration::AsDocument), QByteArray("<a>\xe2\x82\xac</a>\r\n"));
  // ISO-8859-1 has no euro sign, so U+20AC is written as the character reference 8364, its decimal
  // value, and not lost.
  EXPECT_EQ(none.toBytes(TXmlDeclaration::Never, "ISO-8859-1"), QByteArray("<a>&#8364;</a>\r\n"));

  // A file that cannot be read is a failed load with an error code, whereas a failed save throws.
  EXPECT_FALSE(back.load(dir.filePath("ontbreekt.xml")));
  EXPECT_NE(back.parseError().errorCode, 0);
  EXPECT_THROW(doc.save(dir.filePath("geen/map/uit.xml")), EXmlError);
}

TEST(XmlDomSave, ASaveThatFailsPartWayKeepsTheOldFile) {
  QTemporaryDir dir;
  const QString path = dir.filePath("uit.xml");
  // Larger than the limit below, so every write of it fails part way.
  TXmlDocument doc = Load("<a>" + QString(8000, u'x') + "</a>");
  doc.save(path);
  QFile file(path);
  ASSERT_TRUE(file.open(QIODevice::ReadOnly));
  const QByteArray old = file.readAll();
  file.close();
  // The new text has the same length as the old, so it is the comparison of contents, not size,
  // that shows whether the file was touched.
  doc.documentElement().setText(QString(8000, u'y'));
  {
    // The limit object lives just for this block, so the checks that follow run after its lifetime
    // has ended.
    const testsupport::TFileSizeLimit limit(4096);
    EXPECT_THROW(doc.save(path), EXmlError);
  }
  ASSERT_TRUE(file.open(QIODevice::ReadOnly));
  EXPECT_EQ(file.readAll(), old);
  EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList{"uit.xml"}) << "no temporary file is left behind";
}

namespace {

// In XSLT 1.0 a variable built from elements is a result tree fragment, and a path cannot step
// into it until node-set converts it. Both namespaces offer that function: one is used to sum 2
// and 3, the other to count the two elements.
const QString kNodeSetStylesheet = QStringLiteral(
    "<xsl:stylesheet version=\"1.0\" xmlns:xsl=\"http://www.w3.org/1999/XSL/Transform\""
    " xmlns:msxsl=\"urn:schemas-microsoft-com:xslt\" xmlns:exsl=\"http://exslt.org/common\">"
    "<xsl:output method=\"text\"/>"
    "<xsl:variable name=\"tmp\"><n>2</n><n>3</n></xsl:variable>"
    "<xsl:template match=\"/\">"
    "<xsl:value-of select=\"/r/@t\"/>:<xsl:value-of select=\"sum(msxsl:node-set($tmp)/n)\"/>"
    ":<xsl:value-of select=\"count(exsl:node-set($tmp)/n)\"/>"
    "</xsl:template></xsl:stylesheet>");

}  // namespace

TEST(XmlDomXslt, NodeSetFunctionsOfBothNamespaces) {
  TXmlDocument source = Load("<r t=\"som\"/>");
  TXmlDocument style = Load(kNodeSetStylesheet);
  EXPECT_EQ(source.transformNode(style), "som:5:2");
  // An element as source and the stylesheet's element serve as well.
  EXPECT_EQ(source.documentElement().transformNode(style.documentElement()), "som:5:2");
}

TEST(XmlDomXslt, TransformIntoDocumentAndErrors) {
  TXmlDocument source = Load("<r><i>a</i><i>b</i></r>");
  TXmlDocument style = Load(
      "<xsl:stylesheet version=\"1.0\" xmlns:xsl=\"http://www.w3.org/1999/XSL/Transform\">"
      "<xsl:template match=\"/\"><lijst><xsl:for-each select=\"//i\"><x><xsl:value-of select=\".\"/></x>"
      "</xsl:for-each></lijst></xsl:template></xsl:stylesheet>");
  // The result starts as a null document, so the transformation has to create it.
  TXmlDocument result;
  source.transformNodeToObject(style, result);
  ASSERT_FALSE(result.isNull());
  EXPECT_EQ(result.documentElement().xml(), "<lijst><x>a</x><x>b</x></lijst>");
  // The text form may begin with an XML declaration, so the test looks for the content instead of
  // comparing the whole string.
  EXPECT_TRUE(source.transformNode(style).contains("<lijst><x>a</x><x>b</x></lijst>"));
  // The source is not changed by the transformation.
  EXPECT_EQ(source.documentElement().xml(), "<r><i>a</i><i>b</i></r>");

  // Output declared in another encoding still arrives as the same characters.
  TXmlDocument latin = Load(
      "<xsl:stylesheet version=\"1.0\" xmlns:xsl=\"http://www.w3.org/1999/XSL/Transform\">"
      "<xsl:output encoding=\"ISO-8859-1\"/><xsl:template match=\"/\"><t>\u00e9\u20ac</t></xsl:template>"
      "</xsl:stylesheet>");
  // The result of the previous transformation is passed in again and must be replaced. The euro
  // sign is the telling character, as the declared output encoding cannot hold it directly.
  source.transformNodeToObject(latin, result);
  EXPECT_EQ(result.documentElement().text(), QStringLiteral("\u00e9\u20ac"));
  EXPECT_TRUE(source.transformNode(latin).contains(QStringLiteral("<t>\u00e9\u20ac</t>")));

  TXmlDocument notStyle = Load("<geen/>");
  EXPECT_THROW(source.transformNode(notStyle), EXmlError);
  TXmlDocument terminating = Load(
      "<xsl:stylesheet version=\"1.0\" xmlns:xsl=\"http://www.w3.org/1999/XSL/Transform\">"
      "<xsl:template match=\"/\"><xsl:message terminate=\"yes\">stop</xsl:message></xsl:template>"
      "</xsl:stylesheet>");
  // The exception is caught by hand because its message is checked: the text of the stylesheet's
  // xsl:message has to reach the caller.
  try {
    source.transformNode(terminating);
    ADD_FAILURE() << "no error";
  } catch (const EXmlError& e) {
    EXPECT_TRUE(e.Message().contains("stop")) << e.Message().toStdString();
  }
}

TEST(XmlDomReload, OldNodesStayValidAfterReload) {
  TXmlDocument doc = Load("<a><b>1</b></a>");
  TXmlNode b = doc.selectSingleNode("//b");
  // Loading replaces the tree while b still points into the former one, which must therefore live
  // as long as that handle.
  ASSERT_TRUE(doc.loadXML("<c/>"));
  EXPECT_EQ(b.text(), "1");
  EXPECT_EQ(doc.documentElement().nodeName(), "c");
  // Repeated loads into one object each replace the tree before, so the last value, 99, is what
  // remains.
  for (int i = 0; i < 100; ++i) ASSERT_TRUE(doc.loadXML(QStringLiteral("<n>%1</n>").arg(i)));
  EXPECT_EQ(doc.documentElement().text(), "99");
}
