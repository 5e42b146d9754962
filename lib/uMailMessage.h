#pragma once
// Internet mail messages (RFC 5322 with MIME): writing an outgoing message
// with its attachments streamed from their files, and reading the header
// texts of a received one. Line ends are CR LF throughout.
#include <QByteArray>
#include <QDateTime>
#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>

class QIODevice;

struct TMailMessage {
  QString From;
  // Each address once; blind copies never appear in the headers, so they
  // are not part of the message.
  QStringList To;
  QStringList Cc;
  QString Subject;
  // Lines separated by "\n" or "\r\n".
  QString Body;
  // Full paths of the files attached, in order. With none the message is a
  // single text part; with any it is multipart/mixed.
  QStringList Attachments;
};

// Writes the message to the device: From, To, Cc, Subject (encoded when not
// ASCII), Date (English names, from the clock seam), Message-ID,
// MIME-Version, a UTF-8 text part in quoted-printable and each attachment
// in base64 with its MIME type taken from the extension. Attachments are
// read in small blocks, never whole. Raises Exception naming the file when
// an attachment cannot be read, or when the device cannot be written.
void WriteMailMessage(const TMailMessage& Message, QIODevice& Out);

// The Date header's text for a moment: "Fri, 15 Mar 2024 09:00:00 +0100".
QByteArray MailDateText(const QDateTime& Moment);
// The text as a header value: as it stands when it is printable ASCII,
// otherwise as RFC 2047 encoded words (UTF-8, base64) folded onto lines.
QByteArray EncodeHeaderText(const QString& Text);
// The text as a quoted string of mail headers and IMAP commands: between
// double quotes, with backslash and double quote escaped by a backslash.
QByteArray QuotedString(const QByteArray& Text);
// The text encoded as quoted-printable UTF-8, lines ending in CR LF and
// none longer than 76 characters.
QByteArray EncodeQuotedPrintable(const QString& Text);

// --- Reading ------------------------------------------------------------------

// The header block of a message (up to the first empty line) as its fields
// in order, continuation lines unfolded; names as written.
QList<QPair<QByteArray, QByteArray>> ParseMailHeaders(const QByteArray& Message);
// The raw value of the first field with the name (any case); empty when
// absent.
QByteArray MailHeaderValue(const QList<QPair<QByteArray, QByteArray>>& Headers, const QByteArray& Name);
// A header value as text: RFC 2047 encoded words (B and Q, any character
// set Qt knows) decoded, blanks between adjacent encoded words dropped, and
// other bytes read as UTF-8 when valid, else as Windows-1252.
QString DecodeHeaderText(const QByteArray& Value);
