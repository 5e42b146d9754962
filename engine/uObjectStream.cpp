/*
 * Writes and reads a binary stream of tagged values, and packs or unpacks whole buffers with zlib.
 * The writer appends to a byte buffer, choosing a compact form for integers and strings; the
 * reader walks a buffer by position, takes the tag and then the payload that the tag calls for.
 * Payload bytes go through one bounds check, so truncated data raises EReadError instead of
 * reading past the end. Reads must follow the order of the writes, because nothing in the stream
 * names a value. Compression is a separate step around the finished buffer, with its own
 * exceptions.
 */
#include "uObjectStream.h"

#include <QFile>
#include <algorithm>
#include <bit>
#include <limits>
#include <cstdint>
#include <cstring>
#include <zlib.h>
#ifdef __linux__
#include <sys/mman.h>
#endif

#include "uCompat.h"

namespace {

const QString SInvalidStreamFormat = QStringLiteral("Invalid stream format");
const QString SInvalidPropertyValue = QStringLiteral("Invalid property value");
const QString SReadError = QStringLiteral("Stream read error");

constexpr int kDoubleBias = 1023;
constexpr int kExtendedBias = 16383;

// vaInt64 is left out because its payload is wider than ReadIntegerPayload returns; ReadFloat
// handles it in a case of its own.
bool IsIntegerForm(TValueType t) {
  return t == TValueType::vaInt8 || t == TValueType::vaInt16 || t == TValueType::vaInt32;
}

}  // namespace

// --- 80-bit floats ------------------------------------------------------------

QByteArray DoubleToExtended(double value) {
  // The 80-bit form stores its leading 1 explicitly in bit 63, where a double leaves it implied,
  // so the 52 fraction bits move up by 11 to sit just below it. For 1.0 the exponent field 1023
  // becomes 16383 and the significand is 2^63. The conversion is exact for finite values.
  const quint64 bits = std::bit_cast<quint64>(value);
  const bool negative = (bits >> 63) != 0;
  const int exponent = int((bits >> 52) & 0x7FF);
  const quint64 fraction = bits & ((quint64(1) << 52) - 1);

  // Zero matches none of the branches below and keeps both fields at 0; its sign still goes out,
  // so -0.0 survives.
  quint64 significand = 0;
  int biased = 0;
  if (exponent == 0x7FF) {
    biased = 0x7FFF;
    significand = (quint64(1) << 63) | (fraction << 11);
    if (fraction != 0) significand |= quint64(1) << 62;  // keep NaNs quiet
  } else if (exponent != 0) {
    biased = exponent - kDoubleBias + kExtendedBias;
    significand = (quint64(1) << 63) | (fraction << 11);
  } else if (fraction != 0) {
    // A subnormal double is normal in the wider exponent range.
    const int top = 63 - std::countl_zero(fraction);  // position of its leading bit
    // The leading bit is moved up to bit 63 and the exponent lowered to match. The smallest
    // subnormal, 2^-1074, has top 0 and gets the biased exponent 15309.
    significand = fraction << (63 - top);
    biased = (top - 1074) + kExtendedBias;
  }
  // Ten bytes, low byte first: eight of significand, then two holding the sign in the top bit and
  // the 15-bit exponent.
  QByteArray out(10, '\0');
  for (int i = 0; i < 8; ++i) out[i] = char((significand >> (8 * i)) & 0xFF);
  const quint16 signExp = quint16((negative ? 0x8000 : 0) | (biased & 0x7FFF));
  out[8] = char(signExp & 0xFF);
  out[9] = char(signExp >> 8);
  return out;
}

// Narrows to a double, rounding half to even. Values too large become infinity and values too
// small become zero, both with the sign kept, so no input raises. The caller must supply ten
// readable bytes.
double ExtendedToDouble(const char bytes[10]) {
  quint64 m = 0;
  for (int i = 7; i >= 0; --i) m = (m << 8) | quint8(bytes[i]);
  const quint16 signExp = quint16(quint8(bytes[8]) | (quint8(bytes[9]) << 8));
  const bool negative = (signExp & 0x8000) != 0;
  const int biased = signExp & 0x7FFF;
  const quint64 sign = negative ? (quint64(1) << 63) : 0;

  if (biased == 0x7FFF) {
    // Shifting out the explicit integer bit leaves the fraction: zero means infinity, anything
    // else a NaN, which is made quiet and keeps its upper payload bits.
    if ((m << 1) == 0) return std::bit_cast<double>(sign | (quint64(0x7FF) << 52));
    return std::bit_cast<double>(sign | (quint64(0x7FF) << 52) | (quint64(1) << 51) |
                                 ((m >> 11) & ((quint64(1) << 51) - 1)));
  }
  if (m == 0) return std::bit_cast<double>(sign);

  // value = m * 2^(e - 63), with the denormal exponent for a biased 0.
  int e = (biased == 0 ? 1 : biased) - kExtendedBias;
  // Unnormalised input is brought to a leading 1 in bit 63, so that the range tests on e below
  // hold for the real size of the value. The zero test above guarantees there is a bit to find.
  const int lead = std::countl_zero(m);
  m <<= lead;
  e -= lead;

  if (e > kDoubleBias) return std::bit_cast<double>(sign | (quint64(0x7FF) << 52));
  if (e >= -1022) {
    // Keeps 53 bits and rounds on the 11 dropped ones, where 0x400 is exactly half. A tie goes up
    // only when the kept value is odd.
    quint64 mant = m >> 11;
    const quint64 rest = m & 0x7FF;
    if (rest > 0x400 || (rest == 0x400 && (mant & 1))) ++mant;
    // Rounding up a mantissa of all ones carries into bit 53. It is halved again and the exponent
    // raised, which can push the largest values over into infinity.
    if (mant >> 53) {
      mant >>= 1;
      ++e;
      if (e > kDoubleBias) return std::bit_cast<double>(sign | (quint64(0x7FF) << 52));
    }
    return std::bit_cast<double>(sign | (quint64(e + kDoubleBias) << 52) |
                                 (mant & ((quint64(1) << 52) - 1)));
  }
  // Subnormal result: count in units of 2^-1074.
  const int shift = -1011 - e;  // > 11
  // Beyond 64 the value is below half of the smallest subnormal and rounds to zero. At exactly 64
  // it may still round up to one unit, which is why that case goes on.
  if (shift > 64) return std::bit_cast<double>(sign);
  // 128 bits are needed because shift can reach 64, and shifting a 64-bit integer by its full
  // width is undefined.
  const unsigned __int128 wide = static_cast<unsigned __int128>(m);
  quint64 q = shift == 64 ? 0 : quint64(wide >> shift);
  const unsigned __int128 rest = wide & ((static_cast<unsigned __int128>(1) << shift) - 1);
  const unsigned __int128 half = static_cast<unsigned __int128>(1) << (shift - 1);
  if (rest > half || (rest == half && (q & 1))) ++q;
  // q == 2^52 lands exactly on the smallest normal through the bit layout.
  return std::bit_cast<double>(sign | q);
}

// --- Writer -------------------------------------------------------------------

template <typename T>
void TWriter::WriteLE(T value) {
  using U = std::make_unsigned_t<T>;
  // The unsigned copy makes the shifts plain bit moves for negative values too. Low byte first,
  // whatever the byte order of the host.
  U u = static_cast<U>(value);
  for (size_t i = 0; i < sizeof(T); ++i) {
    FBuffer.append(char(u & 0xFF));
    if constexpr (sizeof(T) > 1) u = U(u >> 8);
  }
}

void TWriter::WriteSignature() { FBuffer.append(kObjectStreamSignature, 4); }
void TWriter::WriteListBegin() { WriteValue(TValueType::vaList); }
void TWriter::WriteListEnd() { WriteValue(TValueType::vaNull); }

// Picks the smallest form that holds the value: 127 goes out as vaInt8, 128 as vaInt16 and 40000
// as vaInt32. ReadInteger accepts these three.
void TWriter::WriteInteger(qint32 value) {
  if (value >= -128 && value <= 127) {
    WriteValue(TValueType::vaInt8);
    WriteLE<qint8>(qint8(value));
  } else if (value >= -32768 && value <= 32767) {
    WriteValue(TValueType::vaInt16);
    WriteLE<qint16>(qint16(value));
  } else {
    WriteValue(TValueType::vaInt32);
    WriteLE<qint32>(value);
  }
}

void TWriter::WriteInteger(qint64 value) {
  // Values that fit in 32 bits take the shorter forms, which also keeps them readable by
  // ReadInteger; that method rejects vaInt64.
  if (value >= std::numeric_limits<qint32>::min() && value <= std::numeric_limits<qint32>::max()) {
    WriteInteger(qint32(value));
    return;
  }
  WriteValue(TValueType::vaInt64);
  WriteLE<qint64>(value);
}

void TWriter::WriteBoolean(bool value) { WriteValue(value ? TValueType::vaTrue : TValueType::vaFalse); }

void TWriter::WriteDate(double value) {
  WriteValue(TValueType::vaDate);
  WriteLE<quint64>(std::bit_cast<quint64>(value));
}

void TWriter::WriteFloat(double value) {
  WriteValue(TValueType::vaExtended);
  FBuffer.append(DoubleToExtended(value));
}

// Chooses between UTF-8 and 16-bit units by size, UTF-8 only when strictly smaller. "één" takes 5
// bytes against 6 and goes out as UTF-8; a lone "é" takes 2 against 2 and goes out as vaWString,
// as does an empty text. The length written counts bytes, but 16-bit units for vaWString.
void TWriter::WriteString(const QString& value) {
  const QByteArray utf8 = value.toUtf8();
  const qint64 units = value.size();
  if (utf8.size() < 2 * units) {
    // Without a byte of 0x80 or above the text is plain ASCII and can use the byte-string tags,
    // which the reader does not decode as UTF-8. Up to 255 bytes a one-byte length is enough.
    const bool wide = std::any_of(utf8.begin(), utf8.end(), [](char c) { return quint8(c) >= 0x80; });
    if (wide) {
      WriteValue(TValueType::vaUTF8String);
      WriteLE<quint32>(quint32(utf8.size()));
    } else if (utf8.size() > 255) {
      WriteValue(TValueType::vaLString);
      WriteLE<quint32>(quint32(utf8.size()));
    } else {
      WriteValue(TValueType::vaString);
      WriteLE<quint8>(quint8(utf8.size()));
    }
    FBuffer.append(utf8);
    return;
  }
  WriteValue(TValueType::vaWString);
  WriteLE<quint32>(quint32(units));
  for (QChar c : value) WriteLE<quint16>(c.unicode());
}

// A pair count of zero, which SkipExtensionList reads back as nothing to skip.
void TWriter::WriteEmptyExtension() { WriteInteger(qint32(0)); }

// --- Reader -------------------------------------------------------------------

TReader::TReader(const QByteArray& buffer, qint64 position) : FBuffer(buffer), FPosition(position) {}

// The gate for payload reads: checks that count bytes remain, then steps over them. On failure the
// position stays put, though a tag read earlier has already been consumed. The result points into
// FBuffer and is not a copy.
const char* TReader::Take(qint64 count) {
  if (count < 0 || FPosition < 0 || FPosition + count > FBuffer.size()) throw EReadError(SReadError);
  const char* p = FBuffer.constData() + FPosition;
  FPosition += count;
  return p;
}

template <typename T>
T TReader::ReadLE() {
  const char* p = Take(sizeof(T));
  using U = std::make_unsigned_t<T>;
  U u = 0;
  for (int i = int(sizeof(T)) - 1; i >= 0; --i) {
    if constexpr (sizeof(T) > 1) u = U(u << 8);
    u = U(u | quint8(p[i]));
  }
  return static_cast<T>(u);
}

// The byte is not checked against the known tags; callers reject the ones they do not expect.
TValueType TReader::ReadValue() { return static_cast<TValueType>(quint8(*Take(1))); }

// Looks at the coming tag without moving, so a caller can choose the matching read or detect the
// end of a list.
TValueType TReader::NextValue() const {
  if (FPosition < 0 || FPosition >= FBuffer.size()) throw EReadError(SReadError);
  return static_cast<TValueType>(quint8(FBuffer.at(FPosition)));
}

void TReader::ReadSignature() {
  const char* p = Take(4);
  if (std::memcmp(p, kObjectStreamSignature, 4) != 0) throw EReadError(SInvalidStreamFormat);
}

void TReader::CheckValue(TValueType expected) {
  if (ReadValue() != expected) throw EReadError(SInvalidPropertyValue);
}

// Expects the tag to have been consumed already. The shorter forms are sign-extended, so the byte
// 0xFF under vaInt8 gives -1.
qint32 TReader::ReadIntegerPayload(TValueType type) {
  switch (type) {
    case TValueType::vaInt8: return ReadLE<qint8>();
    case TValueType::vaInt16: return ReadLE<qint16>();
    case TValueType::vaInt32: return ReadLE<qint32>();
    default: throw EReadError(SInvalidPropertyValue);
  }
}

qint32 TReader::ReadInteger() { return ReadIntegerPayload(ReadValue()); }

qint64 TReader::ReadInt64() {
  const TValueType type = ReadValue();
  if (type == TValueType::vaInt64) return ReadLE<qint64>();
  return ReadIntegerPayload(type);
}

bool TReader::ReadBoolean() {
  switch (ReadValue()) {
    case TValueType::vaTrue: return true;
    case TValueType::vaFalse: return false;
    default: throw EReadError(SInvalidPropertyValue);
  }
}

// Also accepts integer forms, so a whole number stored as an integer reads as a date value. The
// extended and plain double tags are refused here.
double TReader::ReadDate() {
  const TValueType type = ReadValue();
  if (type == TValueType::vaDate) return std::bit_cast<double>(ReadLE<quint64>());
  if (type == TValueType::vaInt64) return double(ReadLE<qint64>());
  return ReadIntegerPayload(type);
}

double TReader::ReadFloat() {
  const TValueType type = ReadValue();
  switch (type) {
    case TValueType::vaExtended: return ExtendedToDouble(Take(10));
    case TValueType::vaDouble: return std::bit_cast<double>(ReadLE<quint64>());
    case TValueType::vaInt64: return double(ReadLE<qint64>());
    default:
      if (!IsIntegerForm(type)) throw EReadError(SInvalidPropertyValue);
      return ReadIntegerPayload(type);
  }
}

quint32 TReader::ReadLength() { return ReadLE<quint32>(); }

// Steps over a whole string without decoding it, leaving payload inside the buffer. units counts
// bytes, except for vaWString, where it counts 16-bit units and the payload is twice as long.
TValueType TReader::TakeString(const char*& payload, qsizetype& units) {
  const TValueType type = ReadValue();
  switch (type) {
    case TValueType::vaString: units = ReadLE<quint8>(); break;
    case TValueType::vaLString:
    case TValueType::vaUTF8String:
    case TValueType::vaWString: units = qsizetype(ReadLength()); break;
    default: throw EReadError(SInvalidPropertyValue);
  }
  payload = Take(type == TValueType::vaWString ? qint64(units) * 2 : qint64(units));
  return type;
}

QString TReader::DecodeString(TValueType type, const char* payload, qsizetype units) {
  switch (type) {
    case TValueType::vaUTF8String: return QString::fromUtf8(payload, units);
    case TValueType::vaWString: {
      QString s(units, Qt::Uninitialized);
      // Units are put together byte by byte because the payload can start at an odd address and is
      // stored low byte first.
      char16_t* out = reinterpret_cast<char16_t*>(s.data());
      for (qsizetype i = 0; i < units; ++i)
        out[i] = char16_t(quint8(payload[2 * i]) | (quint8(payload[2 * i + 1]) << 8));
      return s;
    }
    default: return DecodeWin1252(payload, units);
  }
}

QString TReader::ReadString() {
  const char* payload = nullptr;
  qsizetype units = 0;
  const TValueType type = TakeString(payload, units);
  return DecodeString(type, payload, units);
}

namespace {
constexpr qsizetype kPooledUnits = 32;
}  // namespace

// Hashes eight bytes per step, and a shorter tail as one word padded with zeros. The length is
// mixed in at the start, so that a tail and the same tail followed by zero bytes do not feed in
// identical data.
size_t qHash(TPooledText key, size_t seed) noexcept {
  constexpr quint64 kMultiplier = 0x9E3779B97F4A7C15ull;
  const char* p = key.Encoded.data();
  qsizetype left = key.Encoded.size();
  quint64 h = quint64(seed) ^ (quint64(left) * kMultiplier);
  for (; left >= 8; left -= 8, p += 8) {
    quint64 word;
    std::memcpy(&word, p, 8);
    h = (std::rotl(h, 5) ^ word) * kMultiplier;
  }
  if (left > 0) {
    quint64 word = 0;
    std::memcpy(&word, p, size_t(left));
    h = (std::rotl(h, 5) ^ word) * kMultiplier;
  }
  // The table takes the low bits, which the multiplications fill last.
  h ^= h >> 32;
  h *= kMultiplier;
  h ^= h >> 29;
  return size_t(h);
}

// Gives repeated short strings one shared QString instead of decoding them again. The key covers
// the encoded bytes including tag and length, so the same text stored in two forms gets two
// entries.
QString TReader::ReadString(TStringPool& Pool) {
  const qint64 start = FPosition;
  const char* payload = nullptr;
  qsizetype units = 0;
  const TValueType type = TakeString(payload, units);
  const QByteArrayView encoded(FBuffer.constData() + start, FPosition - start);
  // Long texts are nearly always unique: hashing them costs more than it saves.
  if (units > kPooledUnits) return DecodeString(type, payload, units);
  const auto found = Pool.constFind(TPooledText{encoded});
  if (found != Pool.constEnd()) return *found;
  const QString text = DecodeString(type, payload, units);
  Pool.insert(TPooledText{encoded}, text);
  return text;
}

// Each pair is a string followed by an integer; both are read just to move the position. A count
// of zero or below skips nothing.
void TReader::SkipExtensionPairs(qint32 count) {
  for (qint32 i = 0; i < count; ++i) {
    ReadString();
    ReadInteger();
  }
}

void TReader::SkipExtensionList() { SkipExtensionPairs(ReadInteger()); }

// --- Container ----------------------------------------------------------------

namespace {

// Must run before deflateEnd or inflateEnd, while the stream's message is still there. zlib does
// not set a message for every error, hence the fallback on the code.
QString ZlibText(const z_stream& zs, int code) {
  if (zs.msg) return QString::fromLatin1(zs.msg);
  return QString::fromLatin1(zError(code));
}

}  // namespace

QByteArray CompressBuffer(const QByteArray& content) {
  z_stream zs{};
  int rc = deflateInit2(&zs, Z_DEFAULT_COMPRESSION, Z_DEFLATED, 15, 8, Z_DEFAULT_STRATEGY);
  if (rc != Z_OK) throw EZCompressionError(ZlibText(zs, rc));
  QByteArray out;
  // deflateBound gives the worst-case size for these settings, so a single deflate call with
  // Z_FINISH can complete the stream.
  out.resize(qsizetype(deflateBound(&zs, uLong(content.size()))));
  zs.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(content.constData()));
  zs.avail_in = uInt(content.size());
  zs.next_out = reinterpret_cast<Bytef*>(out.data());
  zs.avail_out = uInt(out.size());
  rc = deflate(&zs, Z_FINISH);
  if (rc != Z_STREAM_END) {
    // Z_OK here means the output space ran out; its own text would not describe an error, so the
    // buffer error's text is used.
    const QString text = ZlibText(zs, rc == Z_OK ? Z_BUF_ERROR : rc);
    deflateEnd(&zs);
    throw EZCompressionError(text);
  }
  out.resize(qsizetype(zs.total_out));
  deflateEnd(&zs);
  return out;
}

namespace {

// A model inflates to megabytes of fresh memory. In ordinary pages that is
// thousands of page faults, which cost more than inflating itself; asking for
// huge pages over the aligned part of the buffer turns them into a few. Only
// advice: where the system has no huge pages nothing changes.
void AdviseHugePages(char* data, qsizetype size) {
#if defined(__linux__) && defined(MADV_HUGEPAGE)
  constexpr std::uintptr_t kHugePage = std::uintptr_t(2) * 1024 * 1024;
  // The start is rounded up and the end down to 2 MB boundaries, so the advice stays inside the
  // buffer. A buffer without a whole aligned 2 MB block gives end <= begin and is left alone.
  const auto begin = (reinterpret_cast<std::uintptr_t>(data) + kHugePage - 1) & ~(kHugePage - 1);
  const auto end = (reinterpret_cast<std::uintptr_t>(data) + std::uintptr_t(size)) & ~(kHugePage - 1);
  if (end > begin) ::madvise(reinterpret_cast<void*>(begin), end - begin, MADV_HUGEPAGE);
#else
  Q_UNUSED(data);
  Q_UNUSED(size);
#endif
}

}  // namespace

// Inflates one zlib stream, growing the output until the stream reports its end. Bytes after that
// end are ignored; empty, damaged or cut-off input raises EZDecompressionError.
QByteArray DecompressBuffer(const QByteArray& compressed) {
  z_stream zs{};
  int rc = inflateInit2(&zs, 15);
  if (rc != Z_OK) throw EZDecompressionError(ZlibText(zs, rc));
  zs.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(compressed.constData()));
  zs.avail_in = uInt(compressed.size());
  QByteArray out;
  // Engine files inflate to about six times their size; one guess that holds
  // spares copying the whole output when the buffer grows.
  qsizetype chunk = std::max<qsizetype>(4096, compressed.size() * 8);
  for (;;) {
    const qsizetype done = out.size();
    out.resize(done + chunk);
    AdviseHugePages(out.data() + done, chunk);
    // Set again on every round, because the resize may have moved the buffer.
    zs.next_out = reinterpret_cast<Bytef*>(out.data() + done);
    zs.avail_out = uInt(chunk);
    rc = inflate(&zs, Z_NO_FLUSH);
    // Trims to what was really produced, so the next round appends right after it and the final
    // result has no unused tail.
    out.resize(qsizetype(zs.total_out));
    if (rc == Z_STREAM_END) break;
    // Without progress and without input left the stream was cut short.
    if (rc == Z_OK && (zs.avail_in > 0 || zs.avail_out == 0)) {
      // A full output buffer calls for another round even when the input is used up, since inflate
      // may still hold output back. Growth doubles, with 64 MB as the ceiling for a further chunk.
      chunk = std::min<qsizetype>(chunk * 2, 64 * 1024 * 1024);
      continue;
    }
    const QString text = ZlibText(zs, rc == Z_OK ? Z_BUF_ERROR : rc);
    inflateEnd(&zs);
    throw EZDecompressionError(text);
  }
  inflateEnd(&zs);
  return out;
}

QByteArray DecompressFile(const QString& fileName) {
  QFile file(fileName);
  if (!file.open(QIODevice::ReadOnly)) throw EReadError(file.errorString());
  const QByteArray data = file.readAll();
  // readAll has no error result of its own and may return partial data, so the file's state is
  // checked before inflating. File trouble raises EReadError, bad content EZDecompressionError.
  if (file.error() != QFileDevice::NoError) throw EReadError(file.errorString());
  return DecompressBuffer(data);
}
