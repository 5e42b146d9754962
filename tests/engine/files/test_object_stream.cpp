// Tagged values, 80-bit floats and the zlib container of the engine's files.
#include <gtest/gtest.h>

#include <QByteArray>
#include <QString>
#include <bit>
#include <cmath>
#include <limits>
#include <random>

#include "FilesTestSupport.h"
#include "uObjectStream.h"

namespace {

// QByteArray::fromHex skips characters that are not hex digits and raises nothing, so a typo in a
// table changes the bytes silently. "06 03" gives the two bytes 06 and 03.
QByteArray Hex(const char* text) { return QByteArray::fromHex(QByteArray(text).replace(' ', "")); }

// Each call starts from an empty writer, so the result holds just what the callback wrote and can
// be compared whole.
QByteArray Written(const std::function<void(TWriter&)>& write) {
  TWriter writer;
  write(writer);
  return writer.TakeBuffer();
}

// Runs one read and turns the outcome into text: the message of the Exception raised, or "no
// error". A read that wrongly succeeds therefore shows up as a plain mismatch against the expected
// message. Exceptions of other types pass through and fail the test.
template <typename Fn>
QString ReadError(const QByteArray& bytes, Fn read) {
  TReader reader(bytes);
  try {
    read(reader);
  } catch (const Exception& e) {
    return e.Message();
  }
  return QStringLiteral("no error");
}

// One row serves both directions: bytes is the output expected for text and also the input that
// must read back as text.
struct StringCase {
  const char* name;
  QString text;
  QByteArray bytes;
};

TEST(ObjectStreamTest, StringsAreWrittenInTheFormTheirMakeUpAsks) {
  const QString ascii300(300, QLatin1Char('x'));
  // Tag 06 has a one-byte length, 0C and 14 a four-byte little-endian length in bytes, and 12 a
  // four-byte count of UTF-16 units. 300 is 0x012C, hence 2C 01 00 00, while 255 still fits the
  // single byte FF. "café" takes 5 bytes as UTF-8 against 8 as UTF-16 and goes out as UTF-8; a
  // lone "é" or two Greek letters take equal space in both and go out as UTF-16. Empty text uses
  // tag 12 with count 0, not 06 00.
  const StringCase cases[] = {
      {"short ascii", QStringLiteral("1.9"), Hex("06 03 31 2E 39")},
      {"empty", QString(), Hex("12 00 00 00 00")},
      {"one accented letter as UTF-16", QStringLiteral("\u00E9"), Hex("12 01 00 00 00 E9 00")},
      {"mostly ASCII with an accent as UTF-8", QStringLiteral("caf\u00E9"), Hex("14 05 00 00 00 63 61 66 C3 A9")},
      {"255 ASCII characters stay short", QString(255, QLatin1Char('a')),
       Hex("06 FF") + QByteArray(255, 'a')},
      {"300 ASCII characters", ascii300, Hex("0C 2C 01 00 00") + QByteArray(300, 'x')},
      {"Greek as UTF-16", QStringLiteral("\u03B1\u03B2"), Hex("12 02 00 00 00 B1 03 B2 03")},
  };
  for (const StringCase& c : cases) {
    SCOPED_TRACE(c.name);
    // Comparing hex text rather than raw bytes makes a failure print readable bytes.
    EXPECT_EQ(Written([&](TWriter& w) { w.WriteString(c.text); }).toHex(' '), c.bytes.toHex(' '));
    TReader reader(c.bytes);
    EXPECT_EQ(reader.ReadString(), c.text);
    // Being at the end shows that the length was read in the right unit, with no payload left
    // over.
    EXPECT_TRUE(reader.AtEnd());
  }
}

// Covers reading only, for both single-byte tags: 06 with its one-byte length and 0C with its
// four-byte length.
TEST(ObjectStreamTest, SingleByteStringsFromOtherToolsAreDecodedAsWindows1252) {
  // 0x80 is the euro sign and 0xE9 an e with acute accent in that code page;
  // read as UTF-8 both would be invalid.
  const struct {
    QByteArray bytes;
    QString text;
  } cases[] = {
      {Hex("06 04 80 20 E9 74"), QStringLiteral("\u20AC \u00E9t")},
      {Hex("0C 02 00 00 00 80 E9"), QStringLiteral("\u20AC\u00E9")},
  };
  for (const auto& c : cases) {
    TReader reader(c.bytes);
    EXPECT_EQ(reader.ReadString(), c.text);
  }
}

TEST(ObjectStreamTest, TextsReadThroughAPoolAreTheSameAndEqualOnesShareTheirCharacters) {
  const QByteArray longText = Hex("0C 2C 01 00 00") + QByteArray(300, 'x');
  // "ab" comes three times, the second time as UTF-16, so the pool meets equal texts in different
  // encodings. The 300-character text comes twice, and an empty one ends the run.
  const QByteArray bytes = Hex("06 02 61 62") + Hex("12 02 00 00 00 61 00 62 00") + Hex("06 02 61 62") +
                           Hex("06 04 80 20 E9 74") + Hex("14 05 00 00 00 63 61 66 C3 A9") + longText + longText +
                           Hex("06 00");
  TReader reader(bytes);
  TStringPool pool;
  QStringList texts;
  while (!reader.AtEnd()) texts << reader.ReadString(pool);
  EXPECT_EQ(texts, QStringList({"ab", "ab", "ab", QStringLiteral("\u20AC \u00E9t"), QStringLiteral("caf\u00E9"),
                                QString(300, QLatin1Char('x')), QString(300, QLatin1Char('x')), QString()}));
  // constData does not detach a QString, so equal pointers mean that both strings share one
  // buffer. The two compared here both came from tag 06; the UTF-16 one between them is checked
  // for equal text only.
  EXPECT_EQ(texts[0].constData(), texts[2].constData());
  // A damaged value raises as it does without a pool.
  const QByteArray damagedBytes = Hex("0C FF FF FF 7F 41");
  TReader damaged(damagedBytes);
  EXPECT_THROW(damaged.ReadString(pool), EReadError);
}

struct IntegerCase {
  qint64 value;
  // Selects the qint64 overload of WriteInteger instead of the qint32 one. Both must choose the
  // same width for the same value, as the two rows for 0 show.
  bool large;
  QByteArray bytes;
};

TEST(ObjectStreamTest, IntegersTakeTheSmallestWidth) {
  // Tags 02, 03, 04 and 13 carry 1, 2, 4 and 8 bytes, little-endian two's complement. The rows sit
  // on both sides of each limit: 127 fits one byte and 128 needs two, while -129 is 0xFF7F and is
  // stored as 7F FF.
  const IntegerCase cases[] = {
      {0, false, Hex("02 00")},
      {127, false, Hex("02 7F")},
      {-128, false, Hex("02 80")},
      {128, false, Hex("03 80 00")},
      {-129, false, Hex("03 7F FF")},
      {32767, false, Hex("03 FF 7F")},
      {-32769, false, Hex("04 FF 7F FF FF")},
      {40000, false, Hex("04 40 9C 00 00")},
      {std::numeric_limits<qint32>::min(), false, Hex("04 00 00 00 80")},
      {0, true, Hex("02 00")},
      {2147483647LL, true, Hex("04 FF FF FF 7F")},
      {2147483648LL, true, Hex("13 00 00 00 80 00 00 00 00")},
      {-2147483649LL, true, Hex("13 FF FF FF 7F FF FF FF FF")},
  };
  for (const IntegerCase& c : cases) {
    SCOPED_TRACE(c.value);
    const QByteArray written = Written([&](TWriter& w) {
      // The casts pick the overload. Narrowing to qint32 loses nothing, because the rows with
      // large unset all lie in that range.
      if (c.large) w.WriteInteger(qint64(c.value));
      else w.WriteInteger(qint32(c.value));
    });
    EXPECT_EQ(written.toHex(' '), c.bytes.toHex(' '));
    TReader reader(c.bytes);
    EXPECT_EQ(reader.ReadInt64(), c.value);
    // ReadInteger returns 32 bits, so it is tried only on values that fit; the refusal of a
    // vaInt64 is checked in ReaderRefusesWhatItCannotTake.
    if (c.value >= std::numeric_limits<qint32>::min() && c.value <= std::numeric_limits<qint32>::max()) {
      TReader narrow(c.bytes);
      EXPECT_EQ(narrow.ReadInteger(), c.value);
    }
  }
}

TEST(ObjectStreamTest, BooleansDatesAndMarkers) {
  const QByteArray bytes = Written([](TWriter& w) {
    // The signature is four bare bytes, 54 50 46 30, with no tag before them. After it come 01 to
    // open the list, 09 for true, 08 for false, 11 with the eight bytes of the double 1.5, and 00
    // to close the list.
    w.WriteSignature();
    w.WriteListBegin();
    w.WriteBoolean(true);
    w.WriteBoolean(false);
    w.WriteDate(1.5);
    w.WriteListEnd();
  });
  EXPECT_EQ(bytes.toHex(' '), Hex("54 50 46 30 01 09 08 11 00 00 00 00 00 00 F8 3F 00").toHex(' '));
  TReader reader(bytes);
  reader.ReadSignature();
  // CheckValue consumes the tag it checks, which is why the boolean can be read straight after it.
  reader.CheckValue(TValueType::vaList);
  EXPECT_TRUE(reader.ReadBoolean());
  EXPECT_FALSE(reader.ReadBoolean());
  EXPECT_EQ(reader.ReadDate(), 1.5);
  reader.CheckValue(TValueType::vaNull);
  EXPECT_TRUE(reader.AtEnd());
}

TEST(ObjectStreamTest, ReaderAcceptsTheWiderFormsOfEachKind) {
  // A date written as an Integer or a vaInt64 is a number of days.
  EXPECT_EQ(TReader(Hex("02 00")).ReadDate(), 0.0);
  EXPECT_EQ(TReader(Hex("13 05 00 00 00 00 00 00 00")).ReadDate(), 5.0);
  // Floats: vaDouble and integers too.
  EXPECT_EQ(TReader(Hex("15 00 00 00 00 00 00 04 40")).ReadFloat(), 2.5);
  EXPECT_EQ(TReader(Hex("03 80 00")).ReadFloat(), 128.0);
  // 2147483648 is one more than a qint32 holds, so the result shows that all eight bytes are used;
  // a double represents it exactly.
  EXPECT_EQ(TReader(Hex("13 00 00 00 80 00 00 00 00")).ReadFloat(), 2147483648.0);
}

TEST(ObjectStreamTest, ReaderRefusesWhatItCannotTake) {
  // The reader keeps two failures apart: a tag that does not suit the call gives the first
  // message, and running out of bytes gives the second.
  const QString invalid = QStringLiteral("Invalid property value");
  const QString readError = QStringLiteral("Stream read error");
  EXPECT_EQ(ReadError(Hex("13 00 00 00 80 00 00 00 00"), [](TReader& r) { r.ReadInteger(); }), invalid);
  EXPECT_EQ(ReadError(Hex("06 01 41"), [](TReader& r) { r.ReadInteger(); }), invalid);
  EXPECT_EQ(ReadError(Hex("02 01"), [](TReader& r) { r.ReadBoolean(); }), invalid);
  EXPECT_EQ(ReadError(Hex("02 01"), [](TReader& r) { r.ReadString(); }), invalid);
  EXPECT_EQ(ReadError(Hex("09"), [](TReader& r) { r.ReadFloat(); }), invalid);
  EXPECT_EQ(ReadError(Hex("01"), [](TReader& r) { r.CheckValue(TValueType::vaNull); }), invalid);
  // All four bytes are present but the last is 31 instead of 30, so this is a format error. The
  // two-byte signature at the end of this test is a read error instead.
  EXPECT_EQ(ReadError(Hex("54 50 46 31"), [](TReader& r) { r.ReadSignature(); }),
            QStringLiteral("Invalid stream format"));
  // Past the end: a cut payload, a length beyond the content, nothing at all.
  EXPECT_EQ(ReadError(Hex("04 01 02"), [](TReader& r) { r.ReadInteger(); }), readError);
  // The length claims 0x7FFFFFFF bytes where one follows, so it has to be checked against the
  // remaining content.
  EXPECT_EQ(ReadError(Hex("0C FF FF FF 7F 41"), [](TReader& r) { r.ReadString(); }), readError);
  // The count is in UTF-16 units: 2 asks for four bytes and only two are there.
  EXPECT_EQ(ReadError(Hex("12 02 00 00 00 41 00"), [](TReader& r) { r.ReadString(); }), readError);
  EXPECT_EQ(ReadError(QByteArray(), [](TReader& r) { r.ReadBoolean(); }), readError);
  EXPECT_EQ(ReadError(Hex("54 50"), [](TReader& r) { r.ReadSignature(); }), readError);
}

TEST(ObjectStreamTest, ExtensionListsArePassedOver) {
  // The trailing boolean is the marker for where skipping must stop. Halting early at an integer
  // would make ReadBoolean raise. The skipped values mix one-byte and four-byte integers with a
  // filled and an empty string, so several payload sizes have to be stepped over correctly.
  const QByteArray bytes = Written([](TWriter& w) {
    w.WriteInteger(qint32(2));
    w.WriteString(QStringLiteral("later field"));
    w.WriteInteger(qint32(7));
    w.WriteString(QString());
    w.WriteInteger(qint32(40000));
    w.WriteBoolean(true);
  });
  TReader reader(bytes);
  reader.SkipExtensionList();
  EXPECT_TRUE(reader.ReadBoolean());
}

TEST(ObjectStreamTest, SectionsBackToBackAreReadInTurn) {
  TWriter writer;
  writer.WriteSignature();
  writer.WriteListBegin();
  writer.WriteString(QStringLiteral("first"));
  writer.WriteListEnd();
  // Taken between the two sections, this is the offset where the second begins: 4 signature bytes,
  // 1 to open the list, 7 for "first" and 1 to close it, 13 in all.
  const qint64 firstEnd = writer.Size();
  writer.WriteSignature();
  writer.WriteListBegin();
  writer.WriteInteger(qint32(-5));
  writer.WriteListEnd();
  const QByteArray content = writer.TakeBuffer();

  TReader first(content);
  first.ReadSignature();
  first.CheckValue(TValueType::vaList);
  EXPECT_EQ(first.ReadString(), QStringLiteral("first"));
  first.CheckValue(TValueType::vaNull);
  EXPECT_EQ(first.Position(), firstEnd);

  // Starts at the offset where the first reader stopped, so sections can be chained without
  // storing their lengths.
  TReader second(content, first.Position());
  second.ReadSignature();
  second.CheckValue(TValueType::vaList);
  EXPECT_EQ(second.ReadInteger(), -5);
  second.CheckValue(TValueType::vaNull);
  EXPECT_TRUE(second.AtEnd());
}

// --- 80-bit floats ------------------------------------------------------------

TEST(ExtendedFloatTest, KnownValuesHaveTheirExtendedBytes) {
  // The first eight bytes are the significand, little-endian with its leading 1 stored explicitly;
  // the last two hold the sign and an exponent biased by 16383. For -2.0 the exponent is 0x4000,
  // and the sign bit makes it 0xC000, stored as 00 C0. For 2^-1074 it is 16383 - 1074 = 15309, or
  // 0x3BCD.
  const struct {
    double value;
    const char* bytes;
  } cases[] = {
      {0.0, "00 00 00 00 00 00 00 00 00 00"},
      {1.0, "00 00 00 00 00 00 00 80 FF 3F"},
      {-2.0, "00 00 00 00 00 00 00 80 00 C0"},
      {0.5, "00 00 00 00 00 00 00 80 FE 3F"},
      {1.9, "00 30 33 33 33 33 33 F3 FF 3F"},
      {std::numeric_limits<double>::infinity(), "00 00 00 00 00 00 00 80 FF 7F"},
      // The smallest subnormal double, 2^-1074, is a normal extended value.
      {std::numeric_limits<double>::denorm_min(), "00 00 00 00 00 00 00 80 CD 3B"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.value);
    EXPECT_EQ(DoubleToExtended(c.value).toHex(' '), Hex(c.bytes).toHex(' '));
    EXPECT_EQ(ExtendedToDouble(Hex(c.bytes).constData()), c.value);
  }
}

TEST(ExtendedFloatTest, EveryKindOfDoubleRoundTripsBitForBit) {
  // The subnormal entries matter because their leading 1 is not at the top of the fraction: the
  // conversion has to normalise them on the way out and shift them back on the way in.
  std::vector<double> values = {
      0.0, -0.0, 1.0, -1.0, 0.1, 1.0 / 3.0, 123456.789, 1e308, -1e-308,
      std::numeric_limits<double>::max(), std::numeric_limits<double>::min(),
      std::numeric_limits<double>::denorm_min(), 3 * std::numeric_limits<double>::denorm_min(),
      std::numeric_limits<double>::min() / 3, -std::numeric_limits<double>::infinity(),
      45678.123456789,  // a date-time
  };
  // The fixed seed makes a failure repeatable. Using raw 64-bit patterns spreads the values over
  // all exponents, which also brings in some NaNs and subnormals.
  std::mt19937_64 random(20240611);
  for (int i = 0; i < 20000; ++i) values.push_back(std::bit_cast<double>(random()));
  for (double value : values) {
    // NaN compares unequal to itself, so it needs its own check; only its being a NaN is required,
    // not its payload bits.
    if (std::isnan(value)) {
      EXPECT_TRUE(std::isnan(ExtendedToDouble(DoubleToExtended(value).constData())));
      continue;
    }
    const double back = ExtendedToDouble(DoubleToExtended(value).constData());
    // Comparing bits tells -0.0 from 0.0, which == would not. ASSERT stops at the first mismatch
    // instead of reporting thousands.
    ASSERT_EQ(std::bit_cast<quint64>(back), std::bit_cast<quint64>(value)) << value;
  }
}

TEST(ExtendedFloatTest, NarrowingRoundsToTheNearestDoubleTiesToEven) {
  // 1 + 2^-53 lies exactly between 1 and the next double: ties go to the even 1.
  // 1 + 3 * 2^-53 lies between 1 + 2^-52 (odd) and 1 + 2^-51 (even).
  // 1 + 2^-53 + 2^-63 is above the tie and rounds up.
  const struct {
    // A double keeps the top 53 of these 64 bits, so the low 11 decide the rounding and 0x400 is
    // exactly half. In 0x...C00 the last kept bit, 0x800, is 1, so the tie rounds up to 0x...1000,
    // which is 1 + 2^-51.
    quint64 significand;
    double expected;
  } cases[] = {
      {0x8000000000000400ULL, 1.0},
      {0x8000000000000C00ULL, 1.0 + std::ldexp(1.0, -51)},
      {0x8000000000000401ULL, 1.0 + std::ldexp(1.0, -52)},
      {0xFFFFFFFFFFFFFC00ULL, 2.0},  // rounds up into the next binade
  };
  for (const auto& c : cases) {
    QByteArray bytes(10, '\0');
    for (int i = 0; i < 8; ++i) bytes[i] = char((c.significand >> (8 * i)) & 0xFF);
    // Sign and exponent 0x3FFF stand for a factor of 2^0, so the significand alone gives a value
    // from 1 up to just below 2.
    bytes[8] = char(0xFF);
    bytes[9] = char(0x3F);
    EXPECT_EQ(ExtendedToDouble(bytes.constData()), c.expected);
  }
  // Beyond the double range: infinity; far below: zero.
  EXPECT_TRUE(std::isinf(ExtendedToDouble(Hex("00 00 00 00 00 00 00 80 00 50").constData())));
  // Exponent 0x2000 means 2^(8192 - 16383) = 2^-8191, far below the smallest subnormal double.
  EXPECT_EQ(ExtendedToDouble(Hex("00 00 00 00 00 00 00 80 00 20").constData()), 0.0);
}

TEST(ExtendedFloatTest, FloatValuesGoThroughTheWriterAsExtended) {
  // 2.5 is 1.25 * 2, so the significand starts with A0 and the exponent is 0x4000; tag 05 precedes
  // the ten bytes.
  const QByteArray bytes = Written([](TWriter& w) { w.WriteFloat(2.5); });
  EXPECT_EQ(bytes.toHex(' '), Hex("05 00 00 00 00 00 00 00 A0 00 40").toHex(' '));
  EXPECT_EQ(TReader(bytes).ReadFloat(), 2.5);
}

// --- Container ----------------------------------------------------------------

TEST(CompressedContainerTest, ContentRoundTripsThroughAZlibStream) {
  QByteArray content;
  // The numbers repeat after 1000 steps, so the content is five copies of one block of 3890 bytes.
  // That repetition is what lets the size check below hold.
  for (int i = 0; i < 5000; ++i) content.append(QByteArray::number(i * 7919 % 1000)).append(',');
  const QByteArray compressed = CompressBuffer(content);
  // Two header bytes and a four-byte checksum are the least a zlib stream carries. ASSERT is
  // needed because the next lines index into the result.
  ASSERT_GE(compressed.size(), 6);
  EXPECT_EQ(quint8(compressed[0]), 0x78);  // deflate, 32K window
  // The zlib header, read as a big-endian 16-bit number, must be a multiple of 31: 78 9C, for
  // example, is 30876 = 31 * 996.
  EXPECT_EQ(((quint8(compressed[0]) << 8) | quint8(compressed[1])) % 31, 0);
  EXPECT_LT(compressed.size(), content.size());
  EXPECT_EQ(DecompressBuffer(compressed), content);
  // Empty content must still yield a real stream, since decompressing zero bytes is an error in
  // the next test.
  EXPECT_EQ(DecompressBuffer(CompressBuffer(QByteArray())), QByteArray());
}

TEST(CompressedContainerTest, DamagedStreamsFailWithZlibsText) {
  const QByteArray good = CompressBuffer(QByteArray(10000, 'a') + "tail");
  const struct {
    const char* name;
    QByteArray bytes;
  } cases[] = {
      {"not zlib", QByteArray("plain text, not compressed")},
      {"cut short", good.left(good.size() / 2)},
      {"empty", QByteArray()},
      {"raw deflate without header", good.mid(2)},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // A try block rather than EXPECT_THROW, because the caught message is examined too. It only
    // has to be non-empty, so the test does not depend on zlib's wording.
    try {
      DecompressBuffer(c.bytes);
      ADD_FAILURE() << "no error";
    } catch (const EZDecompressionError& e) {
      EXPECT_FALSE(e.Message().isEmpty());
    }
  }
}

}  // namespace
