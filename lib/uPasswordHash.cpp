/*
 * Makes salted password hashes, written as the prefix, the salt, a "$" and the key, and checks
 * typed passwords against them. HashPassword and PasswordMatches both go through DeriveKey, so
 * they fold case and stretch the password alike. SplitHash decides whether a stored value is a
 * hash at all; one that is not gets compared as plain text until PasswordToStore has converted it.
 */
#include "uPasswordHash.h"

#include <openssl/crypto.h>
#include <openssl/evp.h>
#include <openssl/rand.h>

#include <QByteArray>
#include <QStringList>

#include "uExceptions.h"

namespace {

const QString kPrefix = QStringLiteral("$p1$");
// Sixteen bytes become 22 Base64 characters without padding, so a stored hash takes 4 + 22 + 1 +
// 22 = 49 characters.
constexpr int kSaltBytes = 16;
constexpr int kKeyBytes = 16;
// PBKDF2-HMAC-SHA512 at the work factor recommended for it in 2023; a new
// factor needs a new prefix, so that older hashes keep matching.
constexpr int kIterations = 210000;
// Shared by writing and reading. This alphabet has no "$", so the separator cannot occur inside a
// part.
constexpr auto kBase64 = QByteArray::Base64Encoding | QByteArray::OmitTrailingEquals;

// PBKDF2-HMAC-SHA512 of the case-folded password.
QByteArray DeriveKey(const QString& password, const QByteArray& salt) {
  QByteArray secret = password.toCaseFolded().toUtf8();
  QByteArray key(kKeyBytes, Qt::Uninitialized);
  const int ok = PKCS5_PBKDF2_HMAC(secret.constData(), int(secret.size()),
                                   reinterpret_cast<const unsigned char*>(salt.constData()), int(salt.size()),
                                   kIterations, EVP_sha512(), kKeyBytes, reinterpret_cast<unsigned char*>(key.data()));
  // Wiped before the result is checked, so the copy of the password is also cleared when this
  // throws.
  OPENSSL_cleanse(secret.data(), size_t(secret.size()));
  if (ok != 1) throw Exception(QStringLiteral("Het wachtwoord kan niet versleuteld worden."));
  return key;
}

// Salt and key of a stored hash; false when the value is no hash.
bool SplitHash(const QString& stored, QByteArray& salt, QByteArray& key) {
  if (!stored.startsWith(kPrefix)) return false;
  const QStringList parts = stored.mid(kPrefix.size()).split(QLatin1Char('$'));
  if (parts.size() != 2) return false;
  const auto decode = [](const QString& text, QByteArray& out, int bytes) {
    const QByteArray::FromBase64Result r =
        QByteArray::fromBase64Encoding(text.toLatin1(), kBase64 | QByteArray::AbortOnBase64DecodingErrors);
    // Both parts must decode to their exact length; otherwise the whole value counts as no hash.
    if (!r || r.decoded.size() != bytes) return false;
    out = r.decoded;
    return true;
  };
  return decode(parts[0], salt, kSaltBytes) && decode(parts[1], key, kKeyBytes);
}

}  // namespace

QString HashPassword(const QString& Password) {
  if (Password.isEmpty()) return QString();
  QByteArray salt(kSaltBytes, Qt::Uninitialized);
  // A fresh salt makes two hashes of one password differ, so compare through PasswordMatches and
  // not by text.
  if (RAND_bytes(reinterpret_cast<unsigned char*>(salt.data()), kSaltBytes) != 1)
    throw Exception(QStringLiteral("Het wachtwoord kan niet versleuteld worden (geen toevalsgetallen)."));
  return kPrefix + QString::fromLatin1(salt.toBase64(kBase64)) + QLatin1Char('$') +
         QString::fromLatin1(DeriveKey(Password, salt).toBase64(kBase64));
}

bool IsPasswordHash(const QString& Stored) {
  QByteArray salt, key;
  return SplitHash(Stored, salt, key);
}

bool PasswordMatches(const QString& Stored, const QString& Typed) {
  QByteArray salt, key;
  if (!SplitHash(Stored, salt, key)) return QString::compare(Stored, Typed, Qt::CaseInsensitive) == 0;
  const QByteArray typed = DeriveKey(Typed, salt);
  // Takes equally long wherever the first difference lies, unlike an ordinary comparison.
  return CRYPTO_memcmp(typed.constData(), key.constData(), size_t(kKeyBytes)) == 0;
}

// Empty values and existing hashes come back unchanged, so applying it twice does not hash a hash.
QString PasswordToStore(const QString& Stored) {
  return Stored.isEmpty() || IsPasswordHash(Stored) ? Stored : HashPassword(Stored);
}
