/*
 * Works on one attachment through Firebird's own object interface. The constructor builds the
 * parameter block and attaches, and the other methods run on that attachment. They share FStatus,
 * which throws on an error, so results are used without a check. A transaction from
 * StartTransaction is the caller's to end before this object goes.
 */
#include "BareConnection.h"

#include <vector>

#include "uFbEmbedded.h"

using namespace Firebird;

TBareConnection::TBareConnection(const QString& Database)
    : FRaw(FbMaster()->getStatus()), FStatus(FRaw), FProvider(FbMaster()->getDispatcher()) {
  FDpb = FbMaster()->getUtilInterface()->getXpbBuilder(&FStatus, IXpbBuilder::DPB, nullptr, 0);
  FDpb->insertString(&FStatus, isc_dpb_user_name, "SYSDBA");
  FDpb->insertString(&FStatus, isc_dpb_lc_ctype, "UTF8");
  FDpb->insertString(&FStatus, isc_dpb_config, "Providers=Engine12");
  const QByteArray path = Database.toUtf8();
  FAttachment = FProvider->attachDatabase(&FStatus, path.constData(), FDpb->getBufferLength(&FStatus),
                                          FDpb->getBuffer(&FStatus));
}

TBareConnection::~TBareConnection() {
  // A failing detach throws through FStatus. An exception leaving a destructor ends the process,
  // so it stops here and the releases below still run.
  try {
    FAttachment->detach(&FStatus);
  } catch (...) {
  }
  FDpb->dispose();
  FProvider->release();
  FRaw->dispose();
}

ITransaction* TBareConnection::StartTransaction() {
  // With nowait, a lock conflict raises an error at once instead of blocking.
  static const unsigned char tpb[] = {isc_tpb_version3, isc_tpb_write, isc_tpb_read_committed, isc_tpb_rec_version,
                                      isc_tpb_nowait};
  return FAttachment->startTransaction(&FStatus, sizeof tpb, tpb);
}

void TBareConnection::Execute(const QByteArray& Sql) {
  ITransaction* transaction = StartTransaction();
  FAttachment->execute(&FStatus, transaction, 0, Sql.constData(), SQL_DIALECT_V6, nullptr, nullptr, nullptr, nullptr);
  transaction->commit(&FStatus);
}

int TBareConnection::FetchAll(ITransaction* Transaction, const QByteArray& Sql) {
  IStatement* statement = FAttachment->prepare(&FStatus, Transaction, 0, Sql.constData(), SQL_DIALECT_V6,
                                               IStatement::PREPARE_PREFETCH_METADATA);
  IMessageMetadata* meta = statement->getOutputMetadata(&FStatus);
  // One row's message, sized from the metadata; each fetch overwrites it, since only the count is
  // kept.
  std::vector<unsigned char> buffer(meta->getMessageLength(&FStatus));
  IResultSet* cursor = statement->openCursor(&FStatus, Transaction, nullptr, nullptr, meta, 0);
  int rows = 0;
  while (cursor->fetchNext(&FStatus, buffer.data()) == IStatus::RESULT_OK) ++rows;
  cursor->close(&FStatus);
  meta->release();
  statement->free(&FStatus);
  return rows;
}
