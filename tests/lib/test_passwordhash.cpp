// Passwords as the database keeps them: a salted hash in the column's 50
// characters, compared without regard to case; values from before the
// hashing still compare as they did.
#include <gtest/gtest.h>

#include <QByteArray>
#include <QList>
#include <QSet>

#include "uPasswordHash.h"

namespace {

TEST(PasswordHash, AHashFitsTheColumnIsSaltedAndMatchesInAnyCase) {
  const QString password = QStringLiteral("Ëén-Geheim_Wachtwoord");  // 21 characters, not ASCII
  QSet<QString> hashes;
  for (int i = 0; i < 3; ++i) {
    const QString hash = HashPassword(password);
    EXPECT_TRUE(hash.startsWith(QStringLiteral("$p1$"))) << hash.toStdString();
    EXPECT_EQ(hash.size(), 49);
    EXPECT_TRUE(IsPasswordHash(hash));
    EXPECT_FALSE(hash.contains(QLatin1Char('\'')));
    hashes.insert(hash);
    EXPECT_TRUE(PasswordMatches(hash, password));
    EXPECT_TRUE(PasswordMatches(hash, password.toUpper()));
    EXPECT_TRUE(PasswordMatches(hash, password.toLower()));
    EXPECT_FALSE(PasswordMatches(hash, password.left(20)));
    EXPECT_FALSE(PasswordMatches(hash, QString()));
    EXPECT_EQ(PasswordToStore(hash), hash);
  }
  EXPECT_EQ(hashes.size(), 3);  // a fresh salt each time
}

// Every byte of the salt is drawn at random: across five hashes each of the
// 16 positions takes more than one value (a position fixed by chance: one in
// 2^32 per position).
TEST(PasswordHash, EveryByteOfTheSaltVaries) {
  QList<QByteArray> salts;
  for (int i = 0; i < 5; ++i) {
    const QString hash = HashPassword(QStringLiteral("geheim"));
    const QByteArray::FromBase64Result salt = QByteArray::fromBase64Encoding(
        hash.section(QLatin1Char('$'), 2, 2).toLatin1(),
        QByteArray::Base64Encoding | QByteArray::OmitTrailingEquals | QByteArray::AbortOnBase64DecodingErrors);
    ASSERT_TRUE(salt) << hash.toStdString();
    ASSERT_EQ(salt.decoded.size(), 16);
    salts.append(salt.decoded);
  }
  for (int position = 0; position < 16; ++position) {
    QSet<char> bytes;
    for (const QByteArray& salt : salts) bytes.insert(salt.at(position));
    EXPECT_GT(bytes.size(), 1) << "position " << position;
  }
}

TEST(PasswordHash, EmptyAndClearValuesCompareAsBefore) {
  EXPECT_EQ(HashPassword(QString()), QString());
  EXPECT_EQ(PasswordToStore(QString()), QString());
  struct TCase {
    const char* stored;
    const char* typed;
    bool matches;
  };
  const TCase cases[] = {
      {"", "", true},          {"", "x", false},         {"Geheim", "gEHEIM", true}, {"Geheim", "Geheim ", false},
      {"geheim", "", false},   {"$p1$kort", "$P1$KORT", true},  // no well-formed hash: a password in clear
      {"$p1$AAAAAAAAAAAAAAAAAAAAAA$AAAAAAAAAAAAAAAAAAAAAA", "", false},
  };
  for (const TCase& c : cases)
    EXPECT_EQ(PasswordMatches(QString::fromUtf8(c.stored), QString::fromUtf8(c.typed)), c.matches)
        << c.stored << " / " << c.typed;
  EXPECT_FALSE(IsPasswordHash(QStringLiteral("$p1$kort")));
  const QString upgraded = PasswordToStore(QStringLiteral("Geheim"));
  EXPECT_TRUE(IsPasswordHash(upgraded));
  EXPECT_TRUE(PasswordMatches(upgraded, QStringLiteral("GEHEIM")));
}

TEST(PasswordHash, AStoredHashKeepsMatchingOnlyUnderTheSameWorkFactor) {
  // Made outside the program: PBKDF2-HMAC-SHA512 of the case-folded UTF-8
  // password, salt 01..10 (hex), 16 bytes of key. Every hash already in a
  // database depends on these rounds: a change would lock out every user.
  const QString password = QStringLiteral("Ëén-Geheim_Wachtwoord");
  const QString stored = QStringLiteral("$p1$AQIDBAUGBwgJCgsMDQ4PEA$Bfxnvd30p7OZpoubAyHDCg");
  EXPECT_TRUE(IsPasswordHash(stored));
  EXPECT_TRUE(PasswordMatches(stored, password));
  EXPECT_TRUE(PasswordMatches(stored, password.toUpper()));
  // A password of more UTF-8 bytes than the hash's block (150 > 128): HMAC
  // takes the password's own hash as its key.
  const QString lang = QStringLiteral("ËÉÖ").repeated(25);
  EXPECT_TRUE(PasswordMatches(QStringLiteral("$p1$AQIDBAUGBwgJCgsMDQ4PEA$JVKS+QwGDHoKfX1s4Idxsg"), lang));
  // The same salt and password under another derivation.
  struct TCase {
    const char* how;
    const char* stored;
  };
  const TCase others[] = {
      {"1 round", "$p1$AQIDBAUGBwgJCgsMDQ4PEA$f2pmrnr6+OwNYx+dJMPz1Q"},
      {"100000 rounds", "$p1$AQIDBAUGBwgJCgsMDQ4PEA$qRf5ut7TfsQOQI7rTAogqg"},
      {"209999 rounds", "$p1$AQIDBAUGBwgJCgsMDQ4PEA$oyXfuJSJfcXSc4yW+RV2yg"},
      {"210001 rounds", "$p1$AQIDBAUGBwgJCgsMDQ4PEA$gxyR4iajJ7b/Sb7P23sDhg"},
      {"SHA-256", "$p1$AQIDBAUGBwgJCgsMDQ4PEA$I8IZNUISh1M4kWq1S206CA"},
      {"case not folded", "$p1$AQIDBAUGBwgJCgsMDQ4PEA$mVHXEIo/xoBdln9uTMgaxg"},
  };
  for (const TCase& c : others) {
    ASSERT_TRUE(IsPasswordHash(QString::fromLatin1(c.stored))) << c.how;
    EXPECT_FALSE(PasswordMatches(QString::fromLatin1(c.stored), password)) << c.how;
  }
}

}  // namespace
