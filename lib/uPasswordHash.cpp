#include "uPasswordHash.h"

// The hash's state is copied once per round; the low-level interface does that
// without the allocation that OpenSSL's own PBKDF2 makes for every round.
#define OPENSSL_SUPPRESS_DEPRECATED
#include <openssl/crypto.h>
#include <openssl/rand.h>
#include <openssl/sha.h>

#include <cstring>

#include <QByteArray>
#include <QStringList>

#include "uExceptions.h"

namespace {

const QString kPrefix = QStringLiteral("$p1$");
constexpr int kSaltBytes = 16;
constexpr int kKeyBytes = 16;
// PBKDF2-HMAC-SHA512 at the work factor recommended for it in 2023; a new
// factor needs a new prefix, so that older hashes keep matching.
constexpr int kIterations = 210000;
constexpr auto kBase64 = QByteArray::Base64Encoding | QByteArray::OmitTrailingEquals;

// HMAC-SHA512 with the key's inner and outer states computed once.
class THmacSha512 {
 public:
  explicit THmacSha512(const QByteArray& Key) {
    unsigned char block[SHA512_CBLOCK] = {};
    if (Key.size() > SHA512_CBLOCK)
      SHA512(reinterpret_cast<const unsigned char*>(Key.constData()), size_t(Key.size()), block);
    else
      std::memcpy(block, Key.constData(), size_t(Key.size()));
    unsigned char pad[SHA512_CBLOCK];
    for (int i = 0; i < SHA512_CBLOCK; ++i) pad[i] = block[i] ^ 0x36;
    SHA512_Init(&FInner);
    SHA512_Update(&FInner, pad, sizeof pad);
    for (int i = 0; i < SHA512_CBLOCK; ++i) pad[i] = block[i] ^ 0x5c;
    SHA512_Init(&FOuter);
    SHA512_Update(&FOuter, pad, sizeof pad);
    OPENSSL_cleanse(block, sizeof block);
    OPENSSL_cleanse(pad, sizeof pad);
  }
  ~THmacSha512() {
    OPENSSL_cleanse(&FInner, sizeof FInner);
    OPENSSL_cleanse(&FOuter, sizeof FOuter);
  }
  THmacSha512(const THmacSha512&) = delete;
  THmacSha512& operator=(const THmacSha512&) = delete;

  void Mac(const unsigned char* Data, size_t Size, unsigned char (&Out)[SHA512_DIGEST_LENGTH]) const {
    SHA512_CTX ctx = FInner;
    SHA512_Update(&ctx, Data, Size);
    SHA512_Final(Out, &ctx);
    ctx = FOuter;
    SHA512_Update(&ctx, Out, SHA512_DIGEST_LENGTH);
    SHA512_Final(Out, &ctx);
    OPENSSL_cleanse(&ctx, sizeof ctx);
  }

 private:
  SHA512_CTX FInner;
  SHA512_CTX FOuter;
};

// PBKDF2-HMAC-SHA512; the key is shorter than one digest, so one block.
QByteArray DeriveKey(const QString& password, const QByteArray& salt) {
  static_assert(kKeyBytes <= SHA512_DIGEST_LENGTH);
  const THmacSha512 hmac(password.toCaseFolded().toUtf8());
  QByteArray first = salt;
  first.append(QByteArray("\0\0\0\1", 4));  // the block's number, big-endian
  unsigned char u[SHA512_DIGEST_LENGTH];
  hmac.Mac(reinterpret_cast<const unsigned char*>(first.constData()), size_t(first.size()), u);
  unsigned char sum[SHA512_DIGEST_LENGTH];
  std::memcpy(sum, u, sizeof sum);
  for (int round = 1; round < kIterations; ++round) {
    hmac.Mac(u, sizeof u, u);
    for (int i = 0; i < SHA512_DIGEST_LENGTH; ++i) sum[i] ^= u[i];
  }
  const QByteArray key(reinterpret_cast<const char*>(sum), kKeyBytes);
  OPENSSL_cleanse(u, sizeof u);
  OPENSSL_cleanse(sum, sizeof sum);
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
  return CRYPTO_memcmp(typed.constData(), key.constData(), size_t(kKeyBytes)) == 0;
}

QString PasswordToStore(const QString& Stored) {
  return Stored.isEmpty() || IsPasswordHash(Stored) ? Stored : HashPassword(Stored);
}
