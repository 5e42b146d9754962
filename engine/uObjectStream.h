#pragma once
// The tagged value encoding shared by the engine's own files (case, model and
// information-source files): a section is the signature "TPF0" followed by
// values, each a one-byte tag and its little-endian payload. Sections lie back
// to back in one buffer, which is stored as a zlib stream.
#include <QByteArray>
#include <QByteArrayView>
#include <QHash>
#include <QString>

#include "uExceptions.h"

// A damaged or unexpected value while reading a section: "Invalid stream
// format", "Invalid property value" or "Stream read error".
CALVANE_DECLARE_EXCEPTION(EReadError, Exception)
// The zlib library refused to compress or decompress; the message is its text.
CALVANE_DECLARE_EXCEPTION(EZCompressionError, Exception)
CALVANE_DECLARE_EXCEPTION(EZDecompressionError, Exception)

enum class TValueType : quint8 {
  vaNull = 0x00,
  vaList = 0x01,
  vaInt8 = 0x02,
  vaInt16 = 0x03,
  vaInt32 = 0x04,
  vaExtended = 0x05,
  vaString = 0x06,
  vaFalse = 0x08,
  vaTrue = 0x09,
  vaLString = 0x0C,
  vaDate = 0x11,
  vaWString = 0x12,
  vaInt64 = 0x13,
  vaUTF8String = 0x14,
  vaDouble = 0x15,
};

inline constexpr char kObjectStreamSignature[] = "TPF0";

// The 80-bit extended form of a double (bytes 0-7 the significand with its
// explicit integer bit, bytes 8-9 sign and biased exponent). Exact.
QByteArray DoubleToExtended(double value);
// The nearest double to an 80-bit extended value (ties to even); extended
// values beyond the double range give infinity, tiny ones a subnormal or zero.
double ExtendedToDouble(const char bytes[10]);

// Appends values to a growing byte buffer.
class TWriter {
 public:
  TWriter() = default;

  void WriteSignature();
  void WriteListBegin();
  void WriteListEnd();
  // The smallest of vaInt8, vaInt16 and vaInt32 that holds the value.
  void WriteInteger(qint32 value);
  // An Integer when the value fits 32 bits, else vaInt64.
  void WriteInteger(qint64 value);
  void WriteBoolean(bool value);
  // Days since 30-12-1899 as an IEEE double.
  void WriteDate(double value);
  // vaExtended: the double widened exactly.
  void WriteFloat(double value);
  // vaString, vaLString, vaUTF8String or vaWString, whichever the text's
  // make-up asks (mostly non-ASCII short texts go as UTF-16).
  void WriteString(const QString& value);
  // An extension list without pairs.
  void WriteEmptyExtension();

  const QByteArray& Buffer() const { return FBuffer; }
  QByteArray TakeBuffer() { return std::move(FBuffer); }
  qint64 Size() const { return FBuffer.size(); }

 private:
  void WriteValue(TValueType type) { FBuffer.append(static_cast<char>(type)); }
  template <typename T>
  void WriteLE(T value);

  QByteArray FBuffer;
};

// Texts already read, by their encoded value (tag, length and bytes), so that
// equal texts share one string: a model's tree repeats its identifiers and
// operators hundreds of thousands of times. The keys point into the reader's
// buffer and are valid while it is.
struct TPooledText {
  QByteArrayView Encoded;
  friend bool operator==(TPooledText a, TPooledText b) noexcept { return a.Encoded == b.Encoded; }
};
// A plain multiplicative hash: the keys are a few dozen bytes, looked up once
// per tree node, where Qt's general byte hash costs more than the lookup.
size_t qHash(TPooledText key, size_t seed = 0) noexcept;
using TStringPool = QHash<TPooledText, QString>;

// Reads values from a byte buffer, starting at a position. The buffer must
// outlive the reader. Every failure raises EReadError and leaves the
// position wherever it stood.
class TReader {
 public:
  explicit TReader(const QByteArray& buffer, qint64 position = 0);

  // "Invalid stream format" unless the next four bytes are "TPF0".
  void ReadSignature();
  // "Invalid property value" unless the next byte is exactly that tag.
  void CheckValue(TValueType expected);
  // vaInt8, vaInt16 or vaInt32, sign-extended.
  qint32 ReadInteger();
  // vaInt64 or any Integer form.
  qint64 ReadInt64();
  bool ReadBoolean();
  // vaDate, or any integer form taken as a number of days.
  double ReadDate();
  // vaExtended, vaDouble or any integer form.
  double ReadFloat();
  // Single-byte forms as Windows-1252, vaWString as UTF-16LE, vaUTF8String
  // as UTF-8.
  QString ReadString();
  // The same text, shared with an equal one read through the pool before.
  QString ReadString(TStringPool& Pool);
  // Reads an extension count and passes over its pairs (String, Integer).
  void SkipExtensionList();
  void SkipExtensionPairs(qint32 count);

  // The tag of the next value without consuming it.
  TValueType NextValue() const;
  // Where the next value starts; a following section's reader begins here.
  qint64 Position() const { return FPosition; }
  void SetPosition(qint64 value) { FPosition = value; }
  bool AtEnd() const { return FPosition >= FBuffer.size(); }

 private:
  TValueType ReadValue();
  const char* Take(qint64 count);
  template <typename T>
  T ReadLE();
  qint32 ReadIntegerPayload(TValueType type);
  quint32 ReadLength();
  // Passes over a text value; its payload and the number of its units.
  TValueType TakeString(const char*& payload, qsizetype& units);
  static QString DecodeString(TValueType type, const char* payload, qsizetype units);

  const QByteArray& FBuffer;
  qint64 FPosition;
};

// The whole buffer as a zlib stream (default level, 15 window bits, memory
// level 8, default strategy). Raises EZCompressionError.
QByteArray CompressBuffer(const QByteArray& content);
// Inflates a whole zlib stream (header required). A stream that is not zlib,
// damaged or cut short raises EZDecompressionError with zlib's text.
QByteArray DecompressBuffer(const QByteArray& compressed);
// Reads a whole file and inflates it. A file that cannot be read raises
// EReadError with the system's reason.
QByteArray DecompressFile(const QString& fileName);
