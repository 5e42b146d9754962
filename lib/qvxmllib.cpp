/*
 * Builds small XML documents, escapes values for them and reads typed values back from nodes. Text
 * elements go through AddTextElement, with numbers turned into text first. The readers take a null
 * node as empty, 0 or false, so the result of a failed lookup can be passed on directly, whereas
 * AddTextElement raises on one. Dates become day serials through TryStrToDate and TryStrToTime
 * after the zone suffix and the fraction have been brought into the form those accept.
 */
#include "qvxmllib.h"

#include <QRegularExpression>
#include <algorithm>

#include "qvlib.h"

void NewXmlDocument(const QString& RootName, const QString& RootText, const QString& AttributeName,
                    TXmlNode& Root) {
  TXmlDocument doc = TXmlDocument::create();
  TXmlNode root = doc.appendChild(doc.createElement(RootName));
  if (!AttributeName.isEmpty()) root.setAttribute(AttributeName, QString());
  if (!RootText.isEmpty()) root.setText(RootText);
  // Assigned last, so an error while building leaves the caller's node as it was.
  Root = root;
}

TXmlNode NewXmlDocument(const QString& RootName, const QString& RootText, const QString& AttributeName) {
  TXmlNode root;
  NewXmlDocument(RootName, RootText, AttributeName, root);
  return root;
}

void AddTextElement(const TXmlNode& Node, const QString& Name, const QString& Text) {
  if (Node.isNull()) throw EXmlError(QStringLiteral("AddTextElement: no node to add '%1' to").arg(Name));
  TXmlDocument doc = Node.ownerDocument();
  // The element is made and filled before it is attached; an invalid name raises while the parent
  // is still unchanged.
  TXmlNode element = doc.createElement(Name);
  element.appendChild(doc.createTextNode(Text));
  TXmlNode parent = Node;
  parent.appendChild(element);
}

void AddIntElement(const TXmlNode& Node, const QString& Name, qint64 Value) {
  AddTextElement(Node, Name, QString::number(Value));
}

void AddFloatElement(const TXmlNode& Node, const QString& Name, double Value) {
  // FloatToStr writes no thousands separators, so a comma in its result can only be the decimal
  // one.
  AddTextElement(Node, Name, FloatToStr(Value).replace(QLatin1Char(','), QLatin1Char('.')));
}

// Characters XML 1.0 forbids: controls other than tab, LF and CR, and the
// two non-characters U+FFFE and U+FFFF.
static bool IsForbiddenXmlChar(QChar c) {
  const char16_t u = c.unicode();
  return (u < 0x20 && u != 0x09 && u != 0x0A && u != 0x0D) || u == 0xFFFE || u == 0xFFFF;
}

QString XmlEscape(const QString& Text) {
  QString result = Text;
  // A value holding one (a vertical tab pasted from a word processor) would
  // make the whole document unparseable: such characters are left out.
  result.removeIf(IsForbiddenXmlChar);
  // Has to be the first replacement: run later, it would turn the "&lt;" made from "<" into
  // "&amp;lt;".
  result.replace(QLatin1String("&"), QLatin1String("&amp;"));
  result.replace(QLatin1String("<"), QLatin1String("&lt;"));
  result.replace(QLatin1String(">"), QLatin1String("&gt;"));
  result.replace(QLatin1String("\""), QLatin1String("&quot;"));
  result.replace(QLatin1String("'"), QLatin1String("&apos;"));
  // Only the pair is replaced; a lone CR or LF stays in the text.
  result.replace(QLatin1String("\r\n"), QLatin1String("&#xa;"));
  return result;
}

QString XmlEncode(const QString& Text) { return XmlEscape(Text); }

QString XmlUnescape(const QString& Text) {
  QString result = Text;
  result.replace(QLatin1String("&lt;"), QLatin1String("<"));
  result.replace(QLatin1String("&gt;"), QLatin1String(">"));
  result.replace(QLatin1String("&quot;"), QLatin1String("\""));
  result.replace(QLatin1String("&apos;"), QLatin1String("'"));
  result.replace(QLatin1String("&#xa;"), QLatin1String("\r\n"));
  // "&amp;lt;" contains no "&lt;" for the replacements above, so it ends here as "&lt;" and is not
  // decoded twice.
  result.replace(QLatin1String("&amp;"), QLatin1String("&"));
  return result;
}

void SetXmlNodeTextEscaped(const TXmlNode& Node, const QString& Value) {
  if (Node.isNull()) return;
  TXmlNode node = Node;
  node.setText(XmlEncode(Value));
}

QString XmlAttributeValue(const TXmlNode& Node, const QString& Name) {
  const TXmlNamedNodeMap attributes = Node.attributes();
  if (attributes.length() == 0) return QString();
  return attributes.getNamedItem(Name).nodeValue();
}

QString XmlNodeText(const TXmlNode& Node) { return Node.isNull() ? QString() : Node.text(); }

int XmlNodeInt(const TXmlNode& Node) { return Node.isNull() ? 0 : StrToIntOrZero(Node.text()); }

double XmlNodeFloat(const TXmlNode& Node) { return Node.isNull() ? 0 : StrToFloatAnySeparator(Node.text()); }

bool XmlNodeBoolean(const TXmlNode& Node) { return !Node.isNull() && TextToBoolean(Node.text()); }

namespace {

// Reads "year-month-day" without touching the program's own date settings.
TDateTime ReadIsoDate(const QString& text) {
  TFormatSettings settings = FormatSettings();
  // The first letter of the pattern makes TryStrToDate read the year first.
  settings.ShortDateFormat = QStringLiteral("yyyy-mm-dd");
  settings.DateSeparator = QLatin1Char('-');
  TDateTime value = 0;
  return TryStrToDate(text, value, settings) ? value : 0;
}

// A time-zone suffix ("Z", "+01:00", "-05:00") after a date or time.
const QRegularExpression& ZoneSuffix() {
  // The short form also fits the "-05" that ends "2018-03-05", so a plain date must not be passed
  // through this pattern; XmlNodeDate counts the dashes before it does.
  static const QRegularExpression re(QStringLiteral("(Z|[+-]\\d\\d(:?\\d\\d)?)$"));
  return re;
}

}  // namespace

TDateTime XmlNodeDate(const TXmlNode& Node) {
  if (Node.isNull()) return 0;
  QString text = Node.text();
  if (text.isEmpty()) return 0;
  // A day serial with a time loses the time: "43164.75" gives 43164, which is 5 March 2018.
  if (IsFloatText(text)) return static_cast<TDateTime>(Trunc(StrToFloatAnySeparator(text)));
  const qsizetype plus = text.indexOf(QLatin1Char('+'));
  if (plus >= 0) text.truncate(plus);
  // "2018-03-05Z" and "2018-03-05-05:00" are dates with a zone as well; the
  // three-part date itself never ends in a zone-like suffix of its own.
  if (text.count(QLatin1Char('-')) > 2 || text.endsWith(QLatin1Char('Z'))) text.remove(ZoneSuffix());
  return ReadIsoDate(text);
}

TDateTime XmlNodeDateTime(const TXmlNode& Node) {
  if (Node.isNull()) return 0;
  const QString text = Node.text();
  const qsizetype t = text.indexOf(QLatin1Char('T'));
  const QString datePart = t >= 0 ? text.left(t) : QString();
  // Without a "T" the whole text is taken as a time and the date stays 0.
  QString timePart = t >= 0 ? text.mid(t + 1) : text;

  // A two-digit year is read in this century; a four-digit year as written.
  static const QRegularExpression fourDigitYear(QStringLiteral("^\\d{4}-"));
  TDateTime date = 0;
  if (!datePart.isEmpty())
    date = ReadIsoDate(fourDigitYear.match(datePart).hasMatch() ? datePart : QStringLiteral("20") + datePart);

  // The time as written: a zone suffix is dropped, a fraction of a second is
  // read as milliseconds.
  timePart.remove(ZoneSuffix());
  // ScanTime takes the digits after the decimal separator as a whole number of milliseconds, so
  // ".5" is padded to "500" and ".123456" cut to "123".
  static const QRegularExpression fraction(QStringLiteral("^(\\d+:\\d+:\\d+)[.,](\\d+)$"));
  const QRegularExpressionMatch m = fraction.match(timePart);
  if (m.hasMatch())
    timePart = m.captured(1) + FormatSettings().DecimalSeparator + m.captured(2).left(3).leftJustified(3, QLatin1Char('0'));
  TDateTime time = 0;
  if (!TryStrToTime(timePart, time)) time = 0;
  return date + time;
}

// Repeats until no "&amp;" is left: "&amp;amp;lt;" becomes "&amp;lt;" and then "&lt;". Each round
// shortens the text, so the loop ends.
QString DomFirstChildValue(const TXmlNode& Node) {
  if (Node.isNull()) return QString();
  const TXmlNode child = Node.firstChild();
  if (child.isNull()) return QString();
  QString value = child.nodeValue();
  while (value.contains(QLatin1String("&amp;"))) value.replace(QLatin1String("&amp;"), QLatin1String("&"));
  return value;
}

void CheckXmlText(const QString& Text) {
  TXmlDocument doc = TXmlDocument::create();
  // A message may carry a whole file in base64.
  doc.setLargeText(true);
  if (doc.loadXML(Text)) return;
  const TXmlParseError error = doc.parseError();
  throw Exception(Fmt(QStringLiteral("Error parsing XML (SoapMessage). Line: %d, pos: %d, reason: %s"), error.line,
                      error.linepos, error.reason));
}

QString TextExcerpt(const QString& Text, int MaxChars) {
  if (Text.size() <= MaxChars) return Text;
  qsizetype length = std::max(MaxChars, 0);
  // Lengths count UTF-16 units. With a limit of 3, "ab" followed by an emoji and "cd" is cut to
  // "ab" and reported as 6 characters. A negative limit counts as 0.
  if (length > 0 && Text.at(length - 1).isHighSurrogate()) --length;
  return Text.left(length) + QStringLiteral("... (%1 characters)").arg(Text.size());
}
