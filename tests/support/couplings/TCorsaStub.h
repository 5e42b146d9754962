#pragma once
// Corsa's document service for tests, on TSoapStub: one address
// ("/corsa"), the operation the SOAPAction after the service's namespace
// and "/". Connect opens a session (a cookie); folders get ids "F-1", ...
// for a candidate beginning with "ZAV", else keep the candidate; documents
// get "D-1", ...; their files, names and fields are kept; QueryExecute
// answers a folder's documents as a diffgram. Failures can be set per
// operation. A streamed file version is acknowledged, not kept.
#include <QByteArray>
#include <QList>
#include <QMap>
#include <QPair>
#include <QString>
#include <QStringList>

#include "TSoapStub.h"

namespace couplingtest {

class TCorsaStub : public TSoapStub {
 public:
  struct TDocument {
    QString Folder;
    QString Name;
    QString Extension;
    QByteArray Bytes;
    QList<QPair<QString, QString>> Fields;
  };

  TCorsaStub();
  ~TCorsaStub() override;

  QString Adres() const { return Url(QStringLiteral("/corsa")); }

  void AddDocument(const QString& Id, const TDocument& Document);
  TDocument Document(const QString& Id) const;
  // Connect answers false.
  void SetRefuseConnect(bool Value);
  // CreateMetaDocument answers no id.
  void SetNoDocument(bool Value);
  // CreateFileVersion, ModObjectRelation answer false.
  void SetVersionFails(bool Value);
  void SetRelationFails(bool Value);
  // GetFileVersion answers without bytes.
  void SetNoBytes(bool Value);

  // A GetFileVersion answer whose FileBytes are Size generated base64
  // characters, streamed.
  static TStubAnswer StreamedFile(const QString& DocumentName, qint64 Size);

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
  int FFolders = 0;
  int FIds = 0;
  bool FRefuseConnect = false;
  bool FNoDocument = false;
  bool FVersionFails = false;
  bool FRelationFails = false;
  bool FNoBytes = false;
  QString FLastError;
};

}  // namespace couplingtest
