/*
 * Builds the bytes of an outgoing mail message and takes the headers of a received one apart
 * again. WriteMailMessage drives the writing: it sends the headers, the quoted-printable text and
 * the base64 attachments in order through one TMailWriter, so nothing is collected in memory
 * beyond the text and one attachment block. Reading works on headers alone: ParseMailHeaders
 * splits the raw bytes into name and value pairs, MailHeaderValue looks one up, and
 * DecodeHeaderText turns its encoded words into text. The two directions share no state.
 */
#include "uMailMessage.h"

#include <QFile>
#include <QFileInfo>
#include <QIODevice>
#include <QRegularExpression>
#include <QStringDecoder>

#include "qvlibFiles.h"
#include "uClock.h"
#include "uCompat.h"
#include "uExceptions.h"
#include "uTextRules.h"

namespace {

const QByteArray kCrLf("\r\n");
// Header lines are folded before this length where the value allows it.
constexpr int kFoldAt = 76;
// Raw bytes per base64 line of 76 characters.
constexpr int kBase64LineBytes = 57;
// Attachments are read in blocks of this many raw bytes (whole base64 lines).
constexpr qint64 kAttachmentBlock = kBase64LineBytes * 1024;

// Holds a reference to the caller's device, which must be open for writing and outlive the writer.
class TMailWriter {
 public:
  explicit TMailWriter(QIODevice& out) : FOut(out) {}
  void Write(const QByteArray& bytes) {
    // A short write counts as a failure too, so a message that is cut off cannot pass unnoticed.
    if (FOut.write(bytes) != bytes.size())
      throw Exception(Fmt("Schrijven van het bericht mislukt: %s", FOut.errorString()));
  }
  void Line(const QByteArray& bytes) { Write(bytes + kCrLf); }

 private:
  QIODevice& FOut;
};

// Accepts 0x20 to 0x7E and also the empty text. Line breaks fall outside the range, so a subject
// or file name holding one is encoded instead of breaking its header line.
bool IsPrintableAscii(const QString& text) {
  for (const QChar c : text)
    if (c.unicode() < 0x20 || c.unicode() > 0x7E) return false;
  return true;
}

QByteArray RandomHex(int bytes) { return RandomBytes(bytes).toHex(); }

// "name: value" for an address list, folded after a comma where the line
// would grow too long.
QByteArray AddressHeader(const char* name, const QStringList& addresses) {
  QByteArray header(name);
  header += ':';
  int lineLength = header.size();
  for (int i = 0; i < addresses.size(); ++i) {
    const QByteArray address = addresses[i].toUtf8();
    const QByteArray separator = i == 0 ? QByteArray(" ") : QByteArray(", ");
    // The 2 stands for the comma and space. With "To: " and a 40-character address the line is at
    // 44; a second address of 30 gives 76 and stays, one of 31 gives 77 and moves to the next
    // line. The first address is never folded.
    if (i > 0 && lineLength + 2 + address.size() > kFoldAt) {
      header += "," + kCrLf + " ";
      // The new line already holds the one blank that marks it as a continuation.
      lineLength = 1;
    } else {
      header += separator;
      lineLength += separator.size();
    }
    header += address;
    lineLength += address.size();
  }
  return header;
}

// The file name parameters of an attachment: plain when printable ASCII,
// else encoded words in "name" (read by older programs) and the RFC 2231
// form in "filename*".
void FileNameParameters(const QString& fileName, QByteArray& typeParam, QByteArray& dispositionParam) {
  if (IsPrintableAscii(fileName)) {
    typeParam = "name=" + QuotedString(fileName.toLatin1());
    dispositionParam = "filename=" + QuotedString(fileName.toLatin1());
    return;
  }
  // The folds between encoded words are taken out because the whole name stands inside one pair of
  // quotes on a single line.
  typeParam = "name=\"" + EncodeHeaderText(fileName).replace("\r\n ", " ") + "\"";
  dispositionParam = "filename*=UTF-8''" +
                     fileName.toUtf8().toPercentEncoding(QByteArray(), QByteArray(), '%');
}

void WriteAttachment(TMailWriter& writer, const QString& path) {
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly))
    throw Exception(Fmt("Bijlage %s kan niet gelezen worden: %s", path, file.errorString()));
  const QString fileName = QFileInfo(path).fileName();
  QByteArray typeParam, dispositionParam;
  FileNameParameters(fileName, typeParam, dispositionParam);
  writer.Line("Content-Type: " + FileMimeType(fileName).toLatin1() + ";");
  writer.Line(" " + typeParam);
  writer.Line("Content-Transfer-Encoding: base64");
  writer.Line("Content-Disposition: attachment;");
  writer.Line(" " + dispositionParam);
  writer.Line(QByteArray());
  while (true) {
    const QByteArray block = file.read(kAttachmentBlock);
    // An empty block means either the end of the file or a read error, and atEnd tells them apart.
    // An empty file passes here at once and leaves a part with headers only.
    if (block.isEmpty()) {
      if (!file.atEnd())
        throw Exception(Fmt("Bijlage %s kan niet gelezen worden: %s", path, file.errorString()));
      break;
    }
    const QByteArray encoded = block.toBase64();
    QByteArray lines;
    // Each 76 characters gain 2 for the line end, which is size / 38; the extra 2 cover a shorter
    // last line. A full block gives 77824 characters, so 1024 lines and 2048 added bytes.
    lines.reserve(encoded.size() + encoded.size() / 38 + 2);
    for (qsizetype i = 0; i < encoded.size(); i += 76) lines += encoded.mid(i, 76) + kCrLf;
    writer.Write(lines);
  }
}

// Fixed English names, because the mail date format does not follow the user's language.
const char* const kDayNames[] = {"Mon", "Tue", "Wed", "Thu", "Fri", "Sat", "Sun"};
const char* const kMonthNames[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                   "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};

}  // namespace

QByteArray QuotedString(const QByteArray& Text) {
  QByteArray out("\"");
  for (const char c : Text) {
    if (c == '"' || c == '\\') out += '\\';
    out += c;
  }
  return out + '"';
}

// Moment must be valid: an invalid date has day and month 0, which would index before the tables.
QByteArray MailDateText(const QDateTime& Moment) {
  const QDate d = Moment.date();
  const QTime t = Moment.time();
  const int offsetMinutes = Moment.offsetFromUtc() / 60;
  // Hours and minutes are split from the absolute value and the sign is put in front, so -210
  // minutes becomes "-0330".
  const int absOffset = std::abs(offsetMinutes);
  return QStringLiteral("%1, %2 %3 %4 %5 %6%7%8")
      .arg(QLatin1String(kDayNames[d.dayOfWeek() - 1]))
      .arg(d.day())
      .arg(QLatin1String(kMonthNames[d.month() - 1]))
      .arg(d.year(), 4, 10, QLatin1Char('0'))
      .arg(t.toString(QStringLiteral("HH:mm:ss")))
      .arg(offsetMinutes < 0 ? QLatin1Char('-') : QLatin1Char('+'))
      .arg(absOffset / 60, 2, 10, QLatin1Char('0'))
      .arg(absOffset % 60, 2, 10, QLatin1Char('0'))
      .toLatin1();
}

// Text outside printable ASCII is encoded as a whole, its plain parts included. A full word takes
// 60 base64 characters plus 12 of framing, so 72. Characters stay whole because DecodeHeaderText
// decodes each word by itself.
QByteArray EncodeHeaderText(const QString& Text) {
  if (IsPrintableAscii(Text)) return Text.toLatin1();
  // Encoded words of at most 75 characters: 45 bytes of UTF-8 each, never
  // splitting a character (or a surrogate pair).
  constexpr int kWordBytes = 45;
  QByteArray out;
  QByteArray chunk;
  auto flush = [&] {
    if (chunk.isEmpty()) return;
    if (!out.isEmpty()) out += kCrLf + " ";
    out += "=?UTF-8?B?" + chunk.toBase64() + "?=";
    chunk.clear();
  };
  for (qsizetype i = 0; i < Text.size(); ++i) {
    qsizetype length = 1;
    if (Text[i].isHighSurrogate() && i + 1 < Text.size() && Text[i + 1].isLowSurrogate()) length = 2;
    const QByteArray bytes = Text.mid(i, length).toUtf8();
    // Flushing before the character is added keeps it in one word: 15 euro signs of 3 bytes fill a
    // word exactly, and the sixteenth starts the next.
    if (chunk.size() + bytes.size() > kWordBytes) flush();
    chunk += bytes;
    i += length - 1;
  }
  flush();
  return out;
}

// The result always ends with a line end, even for empty text, so a boundary line can follow
// directly.
QByteArray EncodeQuotedPrintable(const QString& Text) {
  QString normalised = Text;
  // The pair is replaced first; otherwise "\r\n" would turn into two line breaks.
  normalised.replace(QLatin1String("\r\n"), QLatin1String("\n")).replace(QLatin1Char('\r'), QLatin1Char('\n'));
  const QList<QByteArray> lines = normalised.toUtf8().split('\n');
  QByteArray out;
  for (const QByteArray& line : lines) {
    QByteArray encodedLine;
    int column = 0;
    for (qsizetype i = 0; i < line.size(); ++i) {
      const unsigned char c = static_cast<unsigned char>(line[i]);
      const bool last = i == line.size() - 1;
      QByteArray piece;
      // Blanks stay readable except at the end of a line, where mail
      // programs may strip them.
      if ((c >= 33 && c <= 126 && c != '=') || ((c == ' ' || c == '\t') && !last))
        piece = QByteArray(1, char(c));
      else
        piece = "=" + QByteArray::number(c, 16).toUpper().rightJustified(2, '0');
      // One column is kept free for the "=" of the soft line break, so 75 characters plus "=" make
      // 76. A piece such as "=E9" is moved as a whole and never split.
      if (column + piece.size() > kFoldAt - 1) {
        encodedLine += "=" + kCrLf;
        column = 0;
      }
      encodedLine += piece;
      column += piece.size();
    }
    out += encodedLine + kCrLf;
  }
  return out;
}

// Out receives the message piece by piece. When an attachment cannot be read the exception comes
// after the headers and text were written, so the caller must discard what Out holds then.
void WriteMailMessage(const TMailMessage& Message, QIODevice& Out) {
  TMailWriter writer(Out);
  writer.Line("From: " + Message.From.toUtf8());
  if (!Message.To.isEmpty()) writer.Line(AddressHeader("To", Message.To));
  if (!Message.Cc.isEmpty()) writer.Line(AddressHeader("Cc", Message.Cc));
  writer.Line("Subject: " + EncodeHeaderText(Message.Subject));
  writer.Line("Date: " + MailDateText(Clock().Now()));
  writer.Line("Message-ID: <" + RandomHex(12) + "." + QByteArray::number(Clock().Now().toSecsSinceEpoch()) +
              "@calvane>");
  writer.Line("MIME-Version: 1.0");

  // The block ends its last header line itself; the extra kCrLf added at each use is the blank
  // line between headers and text.
  const QByteArray textHeaders =
      "Content-Type: text/plain; charset=UTF-8" + kCrLf + "Content-Transfer-Encoding: quoted-printable" + kCrLf;
  if (Message.Attachments.isEmpty()) {
    writer.Write(textHeaders + kCrLf);
    writer.Write(EncodeQuotedPrintable(Message.Body));
    return;
  }
  // The boundary cannot occur in base64 or quoted-printable text ("=_").
  const QByteArray boundary = "=_calvane_" + RandomHex(12);
  // In quoted-printable a "=" is followed by two hex digits or a line end, and base64 has no "_",
  // which is why the boundary cannot turn up in a part.
  writer.Line("Content-Type: multipart/mixed;");
  writer.Line(" boundary=\"" + boundary + "\"");
  writer.Line(QByteArray());
  writer.Line("--" + boundary);
  writer.Write(textHeaders + kCrLf);
  writer.Write(EncodeQuotedPrintable(Message.Body));
  for (const QString& path : Message.Attachments) {
    writer.Line("--" + boundary);
    WriteAttachment(writer, path);
  }
  // The trailing "--" marks the last boundary; without it a reader cannot tell that the message is
  // complete.
  writer.Line("--" + boundary + "--");
}

// --- Reading ------------------------------------------------------------------

QList<QPair<QByteArray, QByteArray>> ParseMailHeaders(const QByteArray& Message) {
  QList<QPair<QByteArray, QByteArray>> headers;
  qsizetype pos = 0;
  while (pos < Message.size()) {
    qsizetype end = Message.indexOf('\n', pos);
    if (end < 0) end = Message.size();
    QByteArray line = Message.mid(pos, end - pos);
    pos = end + 1;
    // Lines may end in "\r\n" or in a bare "\n".
    if (line.endsWith('\r')) line.chop(1);
    // The first empty line ends the headers, so the body is not looked at.
    if (line.isEmpty()) break;
    // A folded line joins the value before it and keeps its leading blank: "a" followed by " b"
    // gives "a b". That blank also separates encoded words.
    if ((line[0] == ' ' || line[0] == '\t') && !headers.isEmpty()) {
      headers.last().second += line;
      continue;
    }
    const qsizetype colon = line.indexOf(':');
    // Lines without a colon, or with nothing before it, are skipped.
    if (colon <= 0) continue;
    headers.append({line.left(colon).trimmed(), line.mid(colon + 1).trimmed()});
  }
  return headers;
}

// Names match regardless of case. Of repeated headers the first one counts, and a missing header
// gives the same empty result as an empty one.
QByteArray MailHeaderValue(const QList<QPair<QByteArray, QByteArray>>& Headers, const QByteArray& Name) {
  for (const auto& header : Headers)
    if (header.first.compare(Name, Qt::CaseInsensitive) == 0) return header.second;
  return QByteArray();
}

namespace {

// Undoes the Q form, where "_" is a space and "=E9" the byte 0xE9. A "=" without two hex digits
// after it is kept as it stands.
QByteArray DecodeQEncoding(const QByteArray& text) {
  QByteArray out;
  for (qsizetype i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (c == '_') {
      out += ' ';
    } else if (c == '=' && i + 2 < text.size()) {
      bool ok = false;
      const int value = text.mid(i + 1, 2).toInt(&ok, 16);
      if (ok) {
        out += char(value);
        i += 2;
      } else {
        out += c;
      }
    } else {
      out += c;
    }
  }
  return out;
}

QString DecodeCharset(const QByteArray& bytes, const QByteArray& charset) {
  const QByteArray name = charset.toLower();
  if (name == "windows-1252" || name == "cp1252") return DecodeWin1252(bytes);
  // Latin-1 labels are read as Windows-1252, as mail programs do.
  if (name == "iso-8859-1" || name == "us-ascii" || name == "latin1") return DecodeWin1252(bytes);
  QStringDecoder decoder(name.constData());
  // A charset name that Qt does not know still gives text, through the same decoding as unlabelled
  // bytes.
  if (!decoder.isValid()) return DecodeUtf8OrWin1252(bytes);
  return decoder.decode(bytes);
}

}  // namespace

QString DecodeHeaderText(const QByteArray& Value) {
  // Captures the charset, the B or Q letter and the payload; a language suffix after "*" in the
  // charset is matched but dropped.
  static const QRegularExpression word(QStringLiteral(R"(=\?([^?*]+)(?:\*[^?]*)?\?([BbQq])\?([^?]*)\?=)"));
  // Work on the bytes through Latin-1 so that positions match.
  const QString latin = QString::fromLatin1(Value);
  QString out;
  qsizetype pos = 0;
  bool previousWasWord = false;
  QRegularExpressionMatchIterator it = word.globalMatch(latin);
  while (it.hasNext()) {
    const QRegularExpressionMatch m = it.next();
    const QString between = latin.mid(pos, m.capturedStart() - pos);
    // Blanks between two encoded words are only folding and are dropped, so "=?UTF-8?Q?a?=
    // =?UTF-8?Q?b?=" gives "ab". Other text in between keeps its blanks, as does anything before
    // the first word.
    if (!(previousWasWord && between.trimmed().isEmpty())) out += DecodeUtf8OrWin1252(between.toLatin1());
    const QByteArray payload = m.captured(3).toLatin1();
    const QByteArray bytes = m.captured(2).compare(QLatin1String("B"), Qt::CaseInsensitive) == 0
                                 ? QByteArray::fromBase64(payload)
                                 : DecodeQEncoding(payload);
    out += DecodeCharset(bytes, m.captured(1).toLatin1());
    pos = m.capturedEnd();
    previousWasWord = true;
  }
  // Handles the text after the last word, or the whole value when it holds no encoded word.
  out += DecodeUtf8OrWin1252(latin.mid(pos).toLatin1());
  return out;
}
