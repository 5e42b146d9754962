/*
 * Builds a self-signed CA with OpenSSL when TTestCa is constructed and writes its certificate to a
 * PEM file in a temporary directory. Issue then makes a new key and a server certificate signed
 * with the CA key. The file is removed with the TTestCa, so a client must have read it before
 * then.
 */
#include "TTestCa.h"

#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/x509.h>
#include <openssl/x509v3.h>

#include <QRegularExpression>
#include <stdexcept>
#include <utility>

namespace couplingtest {

namespace {

void Check(bool ok, const char* what) {
  if (!ok) throw std::runtime_error(std::string("TTestCa: ") + what);
}

EVP_PKEY* NewKey() {
  EVP_PKEY* key = EVP_EC_gen("P-256");
  Check(key != nullptr, "EVP_EC_gen");
  return key;
}

// The value "hash" is worked out from the public key of Cert and "keyid" from the subject key
// identifier of Issuer, so both must be set before this is called for them.
void AddExtension(X509* Cert, X509* Issuer, int Nid, const char* Value) {
  X509V3_CTX ctx;
  X509V3_set_ctx_nodb(&ctx);
  X509V3_set_ctx(&ctx, Issuer, Cert, nullptr, nullptr, 0);
  X509_EXTENSION* ext = X509V3_EXT_conf_nid(nullptr, &ctx, Nid, Value);
  Check(ext != nullptr, "X509V3_EXT_conf_nid");
  X509_add_ext(Cert, ext, -1);
  X509_EXTENSION_free(ext);
}

X509* NewCert(EVP_PKEY* Key, const QString& CommonName, X509* Issuer, long Serial) {
  X509* cert = X509_new();
  Check(cert != nullptr, "X509_new");
  // The field counts from zero: 2 means X.509 v3, the version that allows extensions.
  X509_set_version(cert, 2);
  ASN1_INTEGER_set(X509_get_serialNumber(cert), Serial);
  X509_gmtime_adj(X509_getm_notBefore(cert), -3600);
  X509_gmtime_adj(X509_getm_notAfter(cert), 7 * 24 * 3600);
  X509_set_pubkey(cert, Key);
  X509_NAME* name = X509_get_subject_name(cert);
  const QByteArray cn = CommonName.toUtf8();
  X509_NAME_add_entry_by_txt(name, "CN", MBSTRING_UTF8, reinterpret_cast<const unsigned char*>(cn.constData()), -1, -1,
                             0);
  X509_set_issuer_name(cert, Issuer ? X509_get_subject_name(Issuer) : name);
  return cert;
}

}  // namespace

TKeyAndCert::TKeyAndCert(TKeyAndCert&& other) noexcept
    : Key(std::exchange(other.Key, nullptr)), Cert(std::exchange(other.Cert, nullptr)) {}

// Swapping hands the old pair to other, whose destructor frees it.
TKeyAndCert& TKeyAndCert::operator=(TKeyAndCert&& other) noexcept {
  std::swap(Key, other.Key);
  std::swap(Cert, other.Cert);
  return *this;
}

TKeyAndCert::~TKeyAndCert() {
  X509_free(Cert);
  EVP_PKEY_free(Key);
}

TTestCa::TTestCa(const QString& CommonName) {
  FCa.Key = NewKey();
  FCa.Cert = NewCert(FCa.Key, CommonName, nullptr, 1);
  AddExtension(FCa.Cert, FCa.Cert, NID_basic_constraints, "critical,CA:TRUE");
  AddExtension(FCa.Cert, FCa.Cert, NID_key_usage, "critical,keyCertSign,cRLSign");
  AddExtension(FCa.Cert, FCa.Cert, NID_subject_key_identifier, "hash");
  Check(X509_sign(FCa.Cert, FCa.Key, EVP_sha256()) > 0, "X509_sign CA");

  FBundleFile = FDir.filePath(QStringLiteral("ca.pem"));
  FILE* f = fopen(FBundleFile.toLocal8Bit().constData(), "wb");
  Check(f != nullptr, "open bundle");
  const bool written = PEM_write_X509(f, FCa.Cert) == 1;
  // Closed before the check, as a throw would otherwise leave the file open.
  fclose(f);
  Check(written, "PEM_write_X509");
}

TTestCa::~TTestCa() = default;

TKeyAndCert TTestCa::Issue(const QString& Name) const {
  // Shared by all TTestCa objects in the process; the first certificate issued gets 101, while a
  // CA itself has 1.
  static long serial = 100;
  TKeyAndCert result;
  result.Key = NewKey();
  result.Cert = NewCert(result.Key, Name, FCa.Cert, ++serial);
  // A name of only digits and dots is entered as IP, another as DNS, so localhost becomes
  // DNS:localhost.
  const bool ip = QRegularExpression(QStringLiteral("^[0-9.]+$")).match(Name).hasMatch();
  const QByteArray san = ((ip ? QStringLiteral("IP:") : QStringLiteral("DNS:")) + Name).toUtf8();
  AddExtension(result.Cert, FCa.Cert, NID_subject_alt_name, san.constData());
  AddExtension(result.Cert, FCa.Cert, NID_basic_constraints, "critical,CA:FALSE");
  AddExtension(result.Cert, FCa.Cert, NID_ext_key_usage, "serverAuth");
  AddExtension(result.Cert, FCa.Cert, NID_authority_key_identifier, "keyid");
  // Signing comes last, since the signature covers the extensions added above.
  Check(X509_sign(result.Cert, FCa.Key, EVP_sha256()) > 0, "X509_sign server");
  return result;
}

}  // namespace couplingtest
