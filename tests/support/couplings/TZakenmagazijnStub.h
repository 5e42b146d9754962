#pragma once
// The municipality's case registry and its case-number service for tests,
// on TSoapStub. Both live under one base address ("/zm"): the registry at
// "/ZakenmagazijnService", the number service at "/ZaaknummerService" (and
// at the test server's paths "/ZakenmagazijnManager" and "/Zaaknummer");
// the operation is the SOAPAction. Answers:
// - zaakdetail: the case when it is known, else a fault "Zaak met
//   identificatie %s niet gevonden" in a 200 answer (or the fault set);
// - multiplerequest: the Operatiestatus set ("operatie succesvol") with the
//   Operatiefout set, or none at all;
// - nieuwZaaknummer: the number set, or no zaaknummerResponse.
#include <QSet>
#include <QString>
#include <QStringList>
#include <optional>

#include "TSoapStub.h"

namespace couplingtest {

class TZakenmagazijnStub : public TSoapStub {
 public:
  TZakenmagazijnStub();
  ~TZakenmagazijnStub() override;

  // The base address the client is given.
  QString BaseUrl() const { return Url(QStringLiteral("/zm")); }

  void AddZaak(const QString& Zaaknummer);
  // A fault text zaakdetail answers for every case (empty: none).
  void SetDetailFout(const QString& Faultstring);
  // nullopt: the answer has no Operatiestatus.
  void SetOperatiestatus(const std::optional<QString>& Status, const std::optional<QString>& Fout = std::nullopt);
  // Empty: the answer has no zaaknummerResponse.
  void SetZaaknummer(const QString& Zaaknummer);

  // The operations received, in order.
  QStringList Operations() const;
  // The body of the n-th request of an operation; empty when there is none.
  QString Body(const QString& Operation, int Index = 0) const;

 protected:
  TStubAnswer Answer(const TStubRequest& Request) override;

 private:
  mutable std::mutex FDataLock;
  QSet<QString> FZaken;
  QString FDetailFout;
  std::optional<QString> FStatus = QStringLiteral("operatie succesvol");
  std::optional<QString> FFout;
  QString FZaaknummer = QStringLiteral("ZAV.2024.001");
};

}  // namespace couplingtest
