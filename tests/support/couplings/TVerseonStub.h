#pragma once
// Verseon's web service for tests, on TSoapStub: one address ("/verseon"),
// the operation the SOAPAction after the service's namespace and "/". It
// keeps cases and their documents: OpvragenZaak lists a case's documents,
// OpvragenDocument gives a document's content, BewaarZaak makes a case
// ("VZ-1", ...) and keeps its NAW, BewaarDocument and WijzigDocument store a
// document ("VD-1", ...) or a new version, WijzigZaak keeps the status.
// Every answer sets the cookie "VerseonSessie=v1". A request that is not
// well-formed XML gets a SOAP fault (500). A streamed document is
// acknowledged, not kept.
#include <QByteArray>
#include <QList>
#include <QMap>
#include <QPair>
#include <QString>
#include <QStringList>

#include "TSoapStub.h"

namespace couplingtest {

class TVerseonStub : public TSoapStub {
 public:
  struct TDocument {
    QString Zaak;
    QString Naam;
    QByteArray Bytes;
  };

  TVerseonStub();
  ~TVerseonStub() override;

  QString Adres() const { return Url(QStringLiteral("/verseon")); }

  // Adds (or replaces) a document of a case; the case exists from then on.
  void AddDocument(const QString& Id, const TDocument& Document);
  TDocument Document(const QString& Id) const;
  // A case without documents.
  void AddZaak(const QString& Zaak);
  // The NAW of each case BewaarZaak made, as name=value lines in the order
  // they came.
  QList<QStringList> BewaardeZaken() const;
  // The status WijzigZaak gave each case.
  QMap<QString, QString> Statussen() const;

  // An OpvragenDocument answer whose FileData are Size generated base64
  // characters, streamed.
  static TStubAnswer StreamedDocument(qint64 Size);

  QStringList Operations() const;
  QString Body(const QString& Operation, int Index = 0) const;
  // The Cookie header of each request, in order.
  QStringList Cookies() const;

 protected:
  TStubAnswer Answer(const TStubRequest& Request) override;

 private:
  mutable std::mutex FDataLock;
  QMap<QString, TDocument> FDocuments;
  QStringList FOrder;
  QStringList FZaken;
  QList<QStringList> FBewaardeZaken;
  QMap<QString, QString> FStatussen;
  int FZaakIds = 0;
  int FDocumentIds = 0;
};

}  // namespace couplingtest
