#pragma once
// A throwaway certificate authority made at test time (OpenSSL), and server
// certificates it signs, so TLS peers run on the loopback address without
// any file from outside the test.
#include <QString>
#include <QTemporaryDir>
#include <memory>

typedef struct x509_st X509;
typedef struct evp_pkey_st EVP_PKEY;

namespace couplingtest {

// A key and a certificate; frees both.
struct TKeyAndCert {
  TKeyAndCert() = default;
  TKeyAndCert(TKeyAndCert&& other) noexcept;
  TKeyAndCert& operator=(TKeyAndCert&& other) noexcept;
  ~TKeyAndCert();
  EVP_PKEY* Key = nullptr;
  X509* Cert = nullptr;
};

class TTestCa {
 public:
  explicit TTestCa(const QString& CommonName = QStringLiteral("Calvane test CA"));
  ~TTestCa();
  TTestCa(const TTestCa&) = delete;
  TTestCa& operator=(const TTestCa&) = delete;

  // The CA certificate as a PEM file (a CA bundle for the client).
  const QString& BundleFile() const { return FBundleFile; }
  // A server certificate for a DNS name or an IP address (as subject
  // alternative name), signed by this CA.
  TKeyAndCert Issue(const QString& Name) const;

 private:
  TKeyAndCert FCa;
  QTemporaryDir FDir;
  QString FBundleFile;
};

}  // namespace couplingtest
