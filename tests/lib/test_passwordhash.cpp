// Passwords as the database keeps them: a salted hash in the column's 50
// characters, compared without regard to case; values from before the
// hashing still compare as they did.
#include <gtest/gtest.h>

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

}  // namespace
