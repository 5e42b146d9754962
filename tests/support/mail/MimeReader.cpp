/*
 * Takes a raw MIME message apart into a tree of TMimePart values. ReadMime splits headers from
 * body, works out type and file name, and then either calls itself for the sections of a multipart
 * body or undoes the transfer encoding of a single one. Parameter and DecodeQuotedPrintable serve
 * it as helpers and keep no state.
 */
#include "MimeReader.h"

#include <QRegularExpression>

#include "uMailMessage.h"

namespace mailstub {

namespace {

// The value of a parameter ("boundary", "filename", "filename*") of a
// header value; empty when absent.
QByteArray Parameter(const QByteArray& value, const QByteArray& name) {
  // The name must follow the start or a semicolon, so asking for "name" does not match inside
  // "filename=a.txt". It is escaped because "filename*" holds a regex sign.
  const QRegularExpression re(QStringLiteral(R"((?:^|;)\s*%1\s*=\s*("(?:[^"\\]|\\.)*"|[^;\s]*))")
                                  .arg(QRegularExpression::escape(QString::fromLatin1(name))),
                              QRegularExpression::CaseInsensitiveOption);
  const QRegularExpressionMatch m = re.match(QString::fromLatin1(value));
  if (!m.hasMatch()) return QByteArray();
  QString v = m.captured(1);
  if (v.startsWith(QLatin1Char('"'))) {
    v = v.mid(1, v.size() - 2);
    v.replace(QRegularExpression(QStringLiteral(R"(\\(.))")), QStringLiteral("\\1"));
  }
  return v.toLatin1();
}

QByteArray DecodeQuotedPrintable(const QByteArray& text) {
  QByteArray out;
  for (qsizetype i = 0; i < text.size(); ++i) {
    if (text[i] != '=') {
      out += text[i];
      continue;
    }
    // A soft line break: it adds nothing to the output, and i skips it.
    if (text.mid(i + 1, 2) == "\r\n") {
      i += 2;
      continue;
    }
    // Two hex digits make one byte: "=3D" gives "=".
    out += char(text.mid(i + 1, 2).toInt(nullptr, 16));
    i += 2;
  }
  return out;
}

}  // namespace

QByteArray TMimePart::Header(const QByteArray& name) const { return MailHeaderValue(Headers, name); }

TMimePart ReadMime(const QByteArray& message) {
  TMimePart part;
  part.Headers = ParseMailHeaders(message);
  const qsizetype split = message.indexOf("\r\n\r\n");
  const QByteArray body = split < 0 ? QByteArray() : message.mid(split + 4);
  const QByteArray type = part.Header("Content-Type");
  part.ContentType = type.left(type.indexOf(';')).trimmed().toLower();
  if (part.ContentType.isEmpty()) part.ContentType = "text/plain";

  const QByteArray disposition = part.Header("Content-Disposition");
  // The extended form wins over the plain file name, which wins over the name in Content-Type.
  const QByteArray extended = Parameter(disposition, "filename*");
  if (!extended.isEmpty())
    part.FileName = QString::fromUtf8(QByteArray::fromPercentEncoding(extended.mid(extended.indexOf("''") + 2)));
  else if (!Parameter(disposition, "filename").isEmpty())
    part.FileName = DecodeHeaderText(Parameter(disposition, "filename"));
  else
    part.FileName = DecodeHeaderText(Parameter(type, "name"));

  if (part.ContentType.startsWith("multipart/")) {
    const QByteArray boundary = "--" + Parameter(type, "boundary");
    qsizetype pos = body.indexOf(boundary);
    while (pos >= 0) {
      const qsizetype start = body.indexOf("\r\n", pos) + 2;
      if (body.mid(pos + boundary.size(), 2) == "--") break;
      // The line break before a boundary belongs to the boundary, not to the part; next + 2 steps
      // over it.
      const qsizetype next = body.indexOf("\r\n" + boundary, start);
      if (next < 0) break;
      part.Parts.append(ReadMime(body.mid(start, next - start)));
      pos = next + 2;
    }
    return part;
  }
  const QByteArray encoding = part.Header("Content-Transfer-Encoding").toLower();
  if (encoding == "base64")
    part.Content = QByteArray::fromBase64(body);
  else if (encoding == "quoted-printable")
    part.Content = DecodeQuotedPrintable(body);
  else
    part.Content = body;
  return part;
}

}  // namespace mailstub
