#pragma once
// A connection of its own through the bare client library, with the
// program's transaction parameters: the floor a benchmark compares the
// program with.
#include <QString>
#include <firebird/Interface.h>

class TBareConnection {
 public:
  explicit TBareConnection(const QString& Database);
  ~TBareConnection();
  TBareConnection(const TBareConnection&) = delete;
  TBareConnection& operator=(const TBareConnection&) = delete;

  Firebird::ITransaction* StartTransaction();
  // Runs Sql in a transaction of its own and commits it.
  void Execute(const QByteArray& Sql);
  // Prepares Sql, fetches all its rows and frees it; the number of rows.
  int FetchAll(Firebird::ITransaction* Transaction, const QByteArray& Sql);
  Firebird::ThrowStatusWrapper& Status() { return FStatus; }

 private:
  Firebird::IStatus* FRaw;
  Firebird::ThrowStatusWrapper FStatus;
  Firebird::IProvider* FProvider;
  Firebird::IXpbBuilder* FDpb;
  Firebird::IAttachment* FAttachment;
};
