#include "uFbBaseDatabase.h"

#include <firebird/Interface.h>

#include <QCoreApplication>
#include <QFile>
#include <QScopeGuard>
#include <QThread>
#include <QMutexLocker>
#include <QSet>
#include <atomic>
#include <cstdio>
#include <cstring>
#include <condition_variable>
#include <mutex>
#include <thread>
#include <vector>
#include <utility>

#include <QDeadlineTimer>

#include "QvIntlist.h"
#include "uFbEmbedded.h"
#include "uCommitUitkomst.h"
#include "uFbLockWait.h"
#include "uSqlTekst.h"
#include "uNotify.h"
#include "uSavepointGuard.h"
#include "uTestPoint.h"

using namespace Firebird;

namespace {

const QString kCrLf = QStringLiteral("\r\n");

// Days between the server's day 0 (17-11-1858) and TDateTime's (30-12-1899).
constexpr int kDateOffset = 15018;
constexpr double kTimeUnitsPerDay = 86400.0 * ISC_TIME_SECONDS_PRECISION;

constexpr unsigned char kCharsetOctets = 1;

// A value of the message buffer, which need not be aligned for its type.
template <typename T>
T Load(const unsigned char* p) {
  T value;
  std::memcpy(&value, p, sizeof value);
  return value;
}

// The conventions of the original platform for days before day 0: the time
// is added as a positive fraction away from zero (-1.25 = 29-12-1899 06:00).
TDateTime ToDateTime(ISC_DATE date, ISC_TIME time) {
  const double days = static_cast<double>(date) - kDateOffset;
  const double fraction = static_cast<double>(time) / kTimeUnitsPerDay;
  return days < 0 ? days - fraction : days + fraction;
}

// Owns one reference of a client-library object.
template <typename T>
class TFbRef {
 public:
  explicit TFbRef(T* object = nullptr) : FObject(object) {}
  ~TFbRef() {
    if (FObject) FObject->release();
  }
  TFbRef(const TFbRef&) = delete;
  TFbRef& operator=(const TFbRef&) = delete;
  T* operator->() const { return FObject; }
  T* get() const { return FObject; }
  // Forgets the object after a call that released it (free, close, commit).
  void forget() { FObject = nullptr; }

 private:
  T* FObject;
};

// A status object for one operation; disposed at the end of it.
class TFbStatus {
 public:
  TFbStatus() : FRaw(FbMaster()->getStatus()), FWrapper(FRaw) {}
  ~TFbStatus() { FRaw->dispose(); }
  TFbStatus(const TFbStatus&) = delete;
  TFbStatus& operator=(const TFbStatus&) = delete;
  ThrowStatusWrapper* get() { return &FWrapper; }

 private:
  IStatus* FRaw;
  ThrowStatusWrapper FWrapper;
};

// Runs a block of client calls on a status object of its own and turns their
// failures into our errors.
template <typename F>
auto FbCall(F&& block) -> decltype(block(std::declval<ThrowStatusWrapper*>())) {
  TFbStatus holder;
  try {
    return block(holder.get());
  } catch (const FbException& e) {
    RaiseFbError(e.getStatus());
  }
}

// How one column of a fetched row is read from the message buffer.
struct TColumn {
  unsigned Type;
  unsigned SubType;
  int Scale;
  unsigned Length;
  unsigned Offset;
  unsigned NullOffset;
  unsigned CharSet;
};

TFieldType FieldTypeOf(const TColumn& c) {
  switch (c.Type) {
    case SQL_TEXT:
      return c.CharSet == kCharsetOctets ? ftBytes : ftString;
    case SQL_VARYING:
      return c.CharSet == kCharsetOctets ? ftVarBytes : ftString;
    case SQL_SHORT:
      return c.Scale < 0 ? ftBCD : ftSmallint;
    case SQL_LONG:
      return c.Scale < 0 ? ftBCD : ftInteger;
    case SQL_INT64:
      return c.Scale < 0 ? ftBCD : ftLargeint;
    case SQL_FLOAT:
    case SQL_DOUBLE:
    case SQL_D_FLOAT:
      return ftFloat;
    case SQL_TIMESTAMP:
      return ftDateTime;
    case SQL_TYPE_DATE:
      return ftDate;
    case SQL_TYPE_TIME:
      return ftTime;
    case SQL_BLOB:
      return c.SubType == 1 ? ftMemo : ftBlob;
    case SQL_BOOLEAN:
      return ftBoolean;
    default:
      return ftUnknown;
  }
}

int CharactersOf(const TColumn& c) {
  // UTF8 takes up to four bytes a character.
  return c.CharSet == 4 ? static_cast<int>(c.Length / 4) : static_cast<int>(c.Length);
}

QByteArray ReadBlob(ThrowStatusWrapper* status, IAttachment* attachment, ITransaction* transaction,
                    ISC_QUAD* id) {
  TFbRef<IBlob> blob(attachment->openBlob(status, transaction, id, 0, nullptr));
  QByteArray data;
  char buffer[32768];
  for (;;) {
    unsigned length = 0;
    const int result = blob->getSegment(status, sizeof buffer, buffer, &length);
    if (result == IStatus::RESULT_OK || result == IStatus::RESULT_SEGMENT)
      data.append(buffer, length);
    else
      break;
  }
  blob->close(status);
  blob.forget();
  return data;
}

// A read's columns and rows as the connection's thread hands them over.
// Its caller builds the set from them: then only these bytes pass from one
// processor to the other, not the set's own storage, which its reader goes
// over again.
class TFetched {
 public:
  void PutField(const char* Name, TFieldType Type, int Size, int Scale) {
    const auto length = static_cast<quint32>(std::strlen(Name));
    Fields.push_back({static_cast<quint32>(Names.size()), length, Type, Size, Scale});
    Names.insert(Names.end(), Name, Name + length);
  }

  void PutNull() { Cells.push_back(char(kNull)); }
  void PutInt(qint64 Value) { Put(kInt, &Value, sizeof Value); }
  void PutFloat(double Value) { Put(kFloat, &Value, sizeof Value); }
  void PutText(const char* Data, quint32 Length) {
    Put(kText, &Length, sizeof Length);
    Cells.insert(Cells.end(), Data, Data + Length);
  }
  void PutBlob(QByteArray Data) {
    const auto index = static_cast<quint32>(Blobs.size());
    Blobs.push_back(std::move(Data));
    Put(kBlob, &index, sizeof index);
  }

  void BuildInto(TDataSet& Set) const {
    for (const TFieldDef& f : Fields)
      Set.AddField(QString::fromUtf8(Names.data() + f.NameAt, f.NameLength), f.Type, f.Size, f.Scale);
    const int count = static_cast<int>(Fields.size());
    const char* p = Cells.data();
    const char* const end = p + Cells.size();
    while (count > 0 && p < end) {
      Set.AddRow();
      for (int f = 0; f < count; ++f) {
        switch (static_cast<unsigned char>(*p++)) {
          case kInt:
            Set.SetInt(f, Take<qint64>(p));
            break;
          case kFloat:
            Set.SetFloat(f, Take<double>(p));
            break;
          case kText: {
            const auto length = Take<quint32>(p);
            Set.SetText(f, p, length);
            p += length;
            break;
          }
          case kBlob: {
            const QByteArray& data = Blobs[Take<quint32>(p)];
            Set.SetText(f, data.constData(), data.size());
            break;
          }
          default:
            break;
        }
      }
    }
  }

  // Emptied for the next read of its connection, which then takes no
  // memory of the heap for a small result; what a large one took is given
  // back.
  void Clear() {
    constexpr size_t kKept = 64 * 1024;
    Fields.clear();
    Names.clear();
    Blobs.clear();
    if (Cells.capacity() > kKept)
      std::vector<char>().swap(Cells);
    else
      Cells.clear();
  }

 private:
  struct TFieldDef {
    quint32 NameAt;
    quint32 NameLength;
    TFieldType Type;
    int Size;
    int Scale;
  };
  std::vector<TFieldDef> Fields;
  std::vector<char> Names;
  // Per row and column: the kind, then the value.
  enum : unsigned char { kNull, kInt, kFloat, kText, kBlob };
  std::vector<char> Cells;
  std::vector<QByteArray> Blobs;

  void Put(unsigned char Kind, const void* Value, size_t Size) {
    const size_t at = Cells.size();
    Cells.resize(at + 1 + Size);
    Cells[at] = char(Kind);
    std::memcpy(Cells.data() + at + 1, Value, Size);
  }
  template <typename T>
  static T Take(const char*& p) {
    T value;
    std::memcpy(&value, p, sizeof value);
    p += sizeof value;
    return value;
  }
};

// Reads what a statement gives (a select's rows, the one row of an EXECUTE
// PROCEDURE or an INSERT ... RETURNING) into Into.
void ReadRows(ThrowStatusWrapper* status, IAttachment* attachment, ITransaction* transaction, const QByteArray& text,
              TFetched& Into) {
  TFbRef<IStatement> statement(attachment->prepare(status, transaction, static_cast<unsigned>(text.size()),
                                                   text.constData(), SQL_DIALECT_V6,
                                                   IStatement::PREPARE_PREFETCH_METADATA));
  TFbRef<IMessageMetadata> meta(statement->getOutputMetadata(status));
  const unsigned count = meta->getCount(status);
  std::vector<TColumn> columns(count);
  for (unsigned i = 0; i < count; ++i) {
    TColumn& c = columns[i];
    c.Type = meta->getType(status, i) & ~1u;
    c.SubType = static_cast<unsigned>(meta->getSubType(status, i));
    c.Scale = meta->getScale(status, i);
    c.Length = meta->getLength(status, i);
    c.Offset = meta->getOffset(status, i);
    c.NullOffset = meta->getNullOffset(status, i);
    c.CharSet = meta->getCharSet(status, i);
    const char* name = meta->getAlias(status, i);
    if (!*name) name = meta->getField(status, i);
    const TFieldType type = FieldTypeOf(c);
    const bool text = type == ftString || type == ftBytes || type == ftVarBytes;
    Into.PutField(name, type, text ? CharactersOf(c) : 0, c.Scale < 0 ? -c.Scale : 0);
  }
  std::vector<unsigned char> buffer(meta->getMessageLength(status));
  unsigned char* const row = buffer.data();

  const auto putRow = [&] {
    for (const TColumn& c : columns) {
      if (*reinterpret_cast<const ISC_SHORT*>(row + c.NullOffset)) {
        Into.PutNull();
        continue;
      }
      const unsigned char* p = row + c.Offset;
      switch (c.Type) {
        case SQL_TEXT: {
          unsigned length = c.Length;
          // CHAR values come padded with blanks; the original platform
          // trimmed them.
          if (c.CharSet != kCharsetOctets)
            while (length > 0 && p[length - 1] == ' ') --length;
          Into.PutText(reinterpret_cast<const char*>(p), length);
          break;
        }
        case SQL_VARYING: {
          const auto length = Load<ISC_USHORT>(p);
          Into.PutText(reinterpret_cast<const char*>(p) + sizeof length, length);
          break;
        }
        case SQL_SHORT:
          Into.PutInt(Load<ISC_SHORT>(p));
          break;
        case SQL_LONG:
          Into.PutInt(Load<ISC_LONG>(p));
          break;
        case SQL_INT64:
          Into.PutInt(Load<ISC_INT64>(p));
          break;
        case SQL_FLOAT:
          Into.PutFloat(Load<float>(p));
          break;
        case SQL_DOUBLE:
        case SQL_D_FLOAT:
          Into.PutFloat(Load<double>(p));
          break;
        case SQL_TIMESTAMP: {
          const auto v = Load<ISC_TIMESTAMP>(p);
          Into.PutFloat(ToDateTime(v.timestamp_date, v.timestamp_time));
          break;
        }
        case SQL_TYPE_DATE:
          Into.PutFloat(ToDateTime(Load<ISC_DATE>(p), 0));
          break;
        case SQL_TYPE_TIME:
          Into.PutFloat(static_cast<double>(Load<ISC_TIME>(p)) / kTimeUnitsPerDay);
          break;
        case SQL_BLOB: {
          ISC_QUAD id = Load<ISC_QUAD>(p);
          Into.PutBlob(ReadBlob(status, attachment, transaction, &id));
          break;
        }
        case SQL_BOOLEAN:
          Into.PutInt(*p ? 1 : 0);
          break;
        default:
          Into.PutNull();  // kinds the program never selects read as NULL
          break;
      }
    }
  };

  const unsigned kind = statement->getType(status);
  if (kind == isc_info_sql_stmt_select || kind == isc_info_sql_stmt_select_for_upd) {
    TFbRef<IResultSet> cursor(statement->openCursor(status, transaction, nullptr, nullptr, meta.get(), 0));
    while (cursor->fetchNext(status, row) == IStatus::RESULT_OK) putRow();
    cursor->close(status);
    cursor.forget();
  } else {
    // EXECUTE PROCEDURE and INSERT ... RETURNING give at most one row.
    statement->execute(status, transaction, nullptr, nullptr, count ? meta.get() : nullptr, count ? row : nullptr);
    if (count) putRow();
  }
  statement->free(status);
  statement.forget();
}

// Replaces the named parameter ":name" (outside literals, quoted names and
// comments, as the statement reader reads them) by "?"; returns how many
// places took it.
int ReplaceNamedParameter(QString& sql, const QString& name) {
  QString out;
  out.reserve(sql.size());
  int count = 0;
  for (const TSqlDeel& deel : SqlDelen(sql)) {
    if (deel.Soort == TSqlDeel::Parameter && SqlParameterNaam(sql, deel).compare(name, Qt::CaseInsensitive) == 0) {
      out += QLatin1Char('?');
      ++count;
    } else {
      out += QStringView(sql).mid(deel.Begin, deel.Eind - deel.Begin);
    }
  }
  sql = out;
  return count;
}

// Raised by OpenQuery and ExecuteSQLStatement around the caught error; a lock
// conflict keeps its class so callers can tell it apart.
[[noreturn]] void RaiseWrapped(const QString& message, std::exception_ptr inner) {
  try {
    std::rethrow_exception(inner);
  } catch (const EDatabaseRecordInUse&) {
    throw EDatabaseRecordInUse(message, inner);
  } catch (const EConnectionGivenUp&) {
    // Said in Dutch as it is, without the names of the program's insides.
    throw;
  } catch (...) {
  }
  throw EDatabaseError(message, inner);
}

// The pages in the connection's own page cache (SuperClassic gives every
// connection one); the engine's default when it does not say.
int CachePages(IAttachment* attachment) {
  constexpr int kDefault = 256;
  const unsigned char items[] = {isc_info_num_buffers, isc_info_end};
  unsigned char answer[16] = {};
  try {
    TFbStatus holder;
    attachment->getInfo(holder.get(), sizeof items, items, sizeof answer, answer);
  } catch (...) {
    return kDefault;
  }
  if (answer[0] != isc_info_num_buffers) return kDefault;
  const int length = answer[1] | (answer[2] << 8);
  if (length < 1 || length > 4) return kDefault;
  qint64 pages = 0;
  for (int i = length - 1; i >= 0; --i) pages = (pages << 8) | answer[3 + i];
  return int(qMin<qint64>(pages, 1 << 24));
}

// The server's number of the attachment (its CURRENT_CONNECTION); 0 when
// it cannot be read.
qint64 AttachmentId(IAttachment* attachment) {
  const unsigned char items[] = {isc_info_attachment_id, isc_info_end};
  unsigned char answer[16] = {};
  try {
    TFbStatus holder;
    attachment->getInfo(holder.get(), sizeof items, items, sizeof answer, answer);
  } catch (...) {
    return 0;
  }
  if (answer[0] != isc_info_attachment_id) return 0;
  const int length = answer[1] | (answer[2] << 8);
  if (length < 1 || length > 8) return 0;
  qint64 id = 0;
  for (int i = length - 1; i >= 0; --i) id = (id << 8) | answer[3 + i];
  return id;
}

// Attaches to the database as the program's connections do.
IAttachment* Attach(ThrowStatusWrapper* status, const QString& DatabaseString, const QString& UserName,
                    const QString& Password) {
  IUtil* util = FbMaster()->getUtilInterface();
  IXpbBuilder* dpb = util->getXpbBuilder(status, IXpbBuilder::DPB, nullptr, 0);
  IAttachment* attachment = nullptr;
  try {
    const QString user = UserName.isEmpty() ? QStringLiteral("SYSDBA") : UserName;
    dpb->insertString(status, isc_dpb_user_name, user.toUtf8().constData());
    if (!Password.isEmpty()) dpb->insertString(status, isc_dpb_password, Password.toUtf8().constData());
    // Every text is read and written as UTF-8, so the connection always
    // talks UTF8, whatever CharSet says; the server converts the columns.
    dpb->insertString(status, isc_dpb_lc_ctype, "UTF8");
    // Only the engine for a plain path: a missing engine gives a clear
    // error, and a local server never serves the file instead.
    if (IsEmbeddedDatabaseString(DatabaseString)) dpb->insertString(status, isc_dpb_config, "Providers=Engine12");
    TFbRef<IProvider> provider(FbMaster()->getDispatcher());
    const QByteArray path = QFile::encodeName(DatabaseString);
    attachment =
        provider->attachDatabase(status, path.constData(), dpb->getBufferLength(status), dpb->getBuffer(status));
  } catch (...) {
    dpb->dispose();
    throw;
  }
  dpb->dispose();
  return attachment;
}

// Attaches within the bound of an open (CallWithinBound).
IAttachment* AttachWithinBound(const QString& DatabaseString, const QString& UserName, const QString& Password) {
  // Copies: an attach left waiting in the engine may outlive the caller.
  const auto attached = std::make_shared<IAttachment*>(nullptr);
  CallWithinBound(
      TEngineCall::kOpen, DatabaseString,
      [attached, DatabaseString, UserName, Password] {
        FbCall([&](ThrowStatusWrapper* status) { *attached = Attach(status, DatabaseString, UserName, Password); });
      },
      [attached] { FbCall([&](ThrowStatusWrapper* status) { (*attached)->detach(status); }); });
  return *attached;
}

// Ends a connection within the bound of a close; one that is already broken
// is released all the same. A close left waiting in the engine raises
// EEngineCallLeft (said already): the engine still uses the connection.
void DetachOrRelease(IAttachment* Attachment, const QString& DatabaseString) {
  CallWithinBound(TEngineCall::kClose, DatabaseString, [Attachment] {
    try {
      TFbStatus holder;
      Attachment->detach(holder.get());
    } catch (...) {
      Attachment->release();
    }
  });
}

// Whether the server works on a call of the attachment Id: asked over a
// connection of its own (its user sees his own attachments in the
// monitoring tables). 1 when it does, 0 when it runs nothing for it or the
// attachment is gone; raises when the server cannot be asked.
// A running statement shows as such. A commit does not: the server lists no
// statement for it, not even while it runs the commit triggers, yet their
// transaction shows as active then. So does a transaction with an open
// cursor waiting to be fetched from, whose fetch may be the very answer that
// was lost: an active transaction counts only without such a cursor. (Once
// the triggers are done, writing the commit's pages shows nowhere.)
int ServerWorksFor(const QString& DatabaseString, const QString& UserName, const QString& Password, qint64 Id) {
  const QByteArray sql =
      QStringLiteral("select cast(count(*) as integer) from rdb$database where "
                     "exists (select 1 from mon$statements s where s.mon$attachment_id = %1 and s.mon$state = 1) "
                     "or exists (select 1 from mon$transactions t where t.mon$attachment_id = %1 and t.mon$state = 1 "
                     "and not exists (select 1 from mon$statements c where c.mon$transaction_id = t.mon$transaction_id "
                     "and c.mon$state = 2))")
          .arg(Id)
          .toUtf8();
  return FbCall([&](ThrowStatusWrapper* status) {
    TFbRef<IAttachment> attachment(Attach(status, DatabaseString, UserName, Password));
    int runs = 0;
    {
      const unsigned char tpb[] = {isc_tpb_version3, isc_tpb_read, isc_tpb_read_committed, isc_tpb_rec_version,
                                   isc_tpb_nowait};
      TFbRef<ITransaction> transaction(attachment->startTransaction(status, sizeof tpb, tpb));
      {
        TFbRef<IResultSet> rows(
            attachment->openCursor(status, transaction.get(), 0, sql.constData(), 3, nullptr, nullptr, nullptr,
                                   nullptr, 0));
        TFbRef<IMessageMetadata> meta(rows->getMetadata(status));
        std::vector<unsigned char> buffer(meta->getMessageLength(status));
        if (rows->fetchNext(status, buffer.data()) == IStatus::RESULT_OK) {
          qint32 count = 0;
          std::memcpy(&count, buffer.data() + meta->getOffset(status, 0), sizeof count);
          runs = count > 0 ? 1 : 0;
        }
        rows->close(status);
        rows.forget();
      }
      transaction->rollback(status);
      transaction.forget();
    }
    attachment->detach(status);
    attachment.forget();
    return runs;
  });
}

// Runs Ask in a thread of its own and waits for its answer at most Ms
// milliseconds: -1 when none came by then (a server that answers no
// question), or when Ask raised. The thread is left to end by itself.
int AskWithin(int Ms, std::function<int()> Ask) {
  struct TAsked {
    std::mutex Mutex;
    std::condition_variable Done;
    bool Finished = false;
    int Answer = -1;
  };
  const auto asked = std::make_shared<TAsked>();
  std::thread([asked, Ask = std::move(Ask)] {
    int answer = -1;
    try {
      answer = Ask();
    } catch (...) {
    }
    std::lock_guard<std::mutex> guard(asked->Mutex);
    asked->Answer = answer;
    asked->Finished = true;
    asked->Done.notify_all();
  }).detach();
  std::unique_lock<std::mutex> lock(asked->Mutex);
  asked->Done.wait_for(lock, std::chrono::milliseconds(Ms), [&] { return asked->Finished; });
  return asked->Finished ? asked->Answer : -1;
}

std::mutex gSavingMutex;
std::function<QString()> gSavingDescription;

// What a connection given up during a commit says instead of the work lost.
QString OutcomeUnknownText() {
  QString what;
  const QCoreApplication* app = QCoreApplication::instance();
  if (app && QThread::currentThread() == app->thread()) {
    std::function<QString()> describe;
    {
      std::lock_guard<std::mutex> guard(gSavingMutex);
      describe = gSavingDescription;
    }
    if (describe) try {
        what = describe();
      } catch (...) {
      }
  }
  if (what.isEmpty())
    return QStringLiteral("Het programma was werk aan het vastleggen toen het de verbinding opgaf: of dat werk bewaard "
                          "is, is niet bekend. Kijk na het opnieuw starten na of wat u het laatst opsloeg er staat, "
                          "voordat u het opnieuw invoert.");
  return QStringLiteral("Het programma was %1 aan het vastleggen toen het de verbinding opgaf: of dat bewaard is, is "
                        "niet bekend. Kijk na het opnieuw starten daar na of het er staat, voordat u het opnieuw "
                        "invoert.")
      .arg(what);
}

}  // namespace

void SetSavingDescription(std::function<QString()> Describe) {
  std::lock_guard<std::mutex> guard(gSavingMutex);
  gSavingDescription = std::move(Describe);
}

// --- Errors -------------------------------------------------------------------

bool EFbError::HasErrorCode(qint64 code) const {
  for (const qint64 c : FErrorCodes)
    if (c == code) return true;
  return false;
}

QString RecordInUseText() { return QStringLiteral("Het record is in gebruik door een andere gebruiker."); }

bool VerbindingVerloren(const std::exception_ptr& Fout) {
  try {
    std::rethrow_exception(Fout);
  } catch (const EConnectionGivenUp&) {
    // Lost or given up in the middle of a call: its outcome is not known.
    return true;
  } catch (const EFbError& e) {
    for (const qint64 code : {isc_network_error, isc_net_read_err, isc_net_write_err, isc_lost_db_connection,
                              isc_conn_lost, isc_att_shutdown, isc_shutdown})
      if (e.HasErrorCode(code)) return true;
  } catch (...) {
  }
  return false;
}

void RaiseFbError(IStatus* status) {
  std::vector<qint64> codes;
  const intptr_t* vector = status->getErrors();
  while (vector && *vector != isc_arg_end) {
    const intptr_t kind = vector[0];
    if (kind == isc_arg_gds) codes.push_back(static_cast<qint64>(vector[1]));
    // Every argument takes two places except the interpreted kind's text.
    vector += (kind == isc_arg_cstring) ? 3 : 2;
  }
  char text[4096];
  FbMaster()->getUtilInterface()->formatStatus(text, sizeof text, status);
  const QString message = QString::fromUtf8(text).trimmed();
  const int sqlCode = static_cast<int>(isc_sqlcode(status->getErrors()));
  EFbError error(message, codes, sqlCode);
  for (const qint64 code : codes) {
    if (code == isc_deadlock || code == isc_update_conflict || code == isc_concurrent_transaction ||
        code == isc_lock_conflict)
      throw EDatabaseRecordInUse(RecordInUseText(), std::make_exception_ptr(error));
  }
  throw error;
}

// --- A connection given up -----------------------------------------------------

namespace {
std::mutex gGivenUpMutex;
std::function<void(const QString&, bool)> gGivenUpNotice;

std::function<void(const QString&, bool)> GivenUpNotice() {
  std::lock_guard<std::mutex> guard(gGivenUpMutex);
  return gGivenUpNotice;
}
}  // namespace

void SetConnectionGivenUpNotice(std::function<void(const QString& Text, bool Stuck)> Notice) {
  std::lock_guard<std::mutex> guard(gGivenUpMutex);
  gGivenUpNotice = std::move(Notice);
}

// --- TFbBaseDatabase ----------------------------------------------------------

TFbBaseDatabase::TFbBaseDatabase() {
  for (int key = 1; key <= MaxOpenQueries; ++key)
    FQvQueries[static_cast<size_t>(key - 1)] =
        std::make_unique<TQvIBCQuery>(QStringLiteral("qry%1").arg(key));
}

TFbBaseDatabase::~TFbBaseDatabase() {
  for (const auto& slot : FQvQueries)
    if (slot->FInUse)
      Log(ltError, QStringLiteral("Query %1 still in use: %2").arg(slot->FQueryName, slot->FSQL));
  DetachDataSets();
  try {
    DropConnection();
  } catch (const EEngineCallLeft&) {
    // Said already; nobody is left to tell.
  }
  savepointunits::Forget(this);
}

void TFbBaseDatabase::Log(TLogType ALogType, const QString& AMessage) const {
  TLog* log = FLog ? FLog : (GlobalLog ? GlobalLog.Get() : nullptr);
  if (log) log->AddLog(ALogType, AMessage);
}

void TFbBaseDatabase::LogTransactionNumber() {
  const TLog* log = FLog ? FLog : (GlobalLog ? GlobalLog.Get() : nullptr);
  if (log && log->LogTypes().Contains(ltDebug)) GetCurrentTransaction();
}

bool TFbBaseDatabase::Connected() const { return FAttachment != nullptr; }

void TFbBaseDatabase::SetConnected(bool value) {
  if (value == Connected()) return;
  if (value)
    Connect();
  else
    DisConnect();
}

bool TFbBaseDatabase::InTransaction() const { return FTransaction != nullptr; }

void TFbBaseDatabase::Connect() {
  QMutexLocker locker(&FCriticalSection);
  Log(ltDebug,
      QStringLiteral("%1 Firebird Connect: on %2 as %3").arg(FDatabaseName, FDatabaseString, FUserName));
  if (FAttachment) return;
  // A full disk must end in an error here, not in a bus error later inside
  // the engine's memory-mapped lock table.
  ReserveDiskSpace(FDatabaseString, TLockSpaceStage::kBeforeAttach);
  FGivenUp.clear();
  FCalls = std::make_unique<TBoundCalls>(FDatabaseString);
  FAttachment = AttachWithinBound(FDatabaseString, FUserName, FPassword);
  try {
    const bool embedded = IsEmbeddedDatabaseString(FDatabaseString);
    int pages = 0;
    if (embedded) Bounded([&] { pages = CachePages(FAttachment); });
    ReserveDiskSpace(FDatabaseString, TLockSpaceStage::kAfterAttach, pages);
    if (embedded) FLockSpacePages = pages;
  } catch (...) {
    try {
      DropConnection();
    } catch (const EEngineCallLeft&) {
      // Said; the start ends with the first error.
    }
    throw;
  }
  if (!IsEmbeddedDatabaseString(FDatabaseString)) WatchServerConnection();
  static std::atomic<quint64> connections{0};
  FConnectionSerial = ++connections;
  Log(ltDebug, QStringLiteral("transDH parameters: %1")
                   .arg(QStringList{QStringLiteral("read_committed"), QStringLiteral("rec_version"),
                                    QStringLiteral("nowait")}
                            .join(kCrLf)));
}

void TFbBaseDatabase::WatchServerConnection() {
  // The client's sockets find a dead connection within the bound, and a
  // call that waits on a server that answers others is waited for past the
  // bound only while the server runs it.
  GuardServerSockets(FDatabaseString);
  qint64 id = 0;
  IAttachment* const attachment = FAttachment;
  Bounded([&] { id = AttachmentId(attachment); });
  if (id <= 0) {
    Log(ltError, FDatabaseName + QStringLiteral(": the connection's number could not be read."));
    return;
  }
  FCalls->SetWorkCheck([DatabaseString = FDatabaseString, UserName = FUserName, Password = FPassword, id] {
    return AskWithin(3000, [=] { return ServerWorksFor(DatabaseString, UserName, Password, id); });
  });
}

void TFbBaseDatabase::CancelOperation() {
  // No lock: the thread that runs the statement holds it.
  IAttachment* attachment = FAttachment;
  if (!attachment) return;
  try {
    TFbStatus holder;
    attachment->cancelOperation(holder.get(), fb_cancel_raise);
  } catch (...) {
    // Nothing running, or the connection going: nothing to stop.
  }
}

void TFbBaseDatabase::DisConnect() {
  QMutexLocker locker(&FCriticalSection);
  // qryExecute never stays open: statements run and finish in one call.
  for (const auto& slot : FQvQueries) {
    if (!slot->FQuery || !slot->FQuery->Active()) continue;
    const QString text =
        QStringLiteral("Query %1 is still open: \"%2\"").arg(slot->FQueryName, slot->FQuery->SQL());
    Log(ltError, text);
    if (FGUIMode) ShowMessage(text);
    slot->FQuery->Close();
  }
  DropConnection();
}

void TFbBaseDatabase::DetachDataSets() {
  for (const auto& slot : FQvQueries) {
    if (slot->FQuery) slot->FQuery->SetAfterClose(nullptr);
    slot->FQuery = nullptr;
    slot->FInUse = false;
  }
}

void TFbBaseDatabase::StartTransaction() {
  if (!FAttachment)
    throw EDatabaseError(QStringLiteral("%1: not connected to a database").arg(FDatabaseName));
  const unsigned char tpb[] = {isc_tpb_version3, static_cast<unsigned char>(FReadOnly ? isc_tpb_read : isc_tpb_write),
                               isc_tpb_read_committed, isc_tpb_rec_version, isc_tpb_nowait};
  Bounded([&] { FbCall([&](ThrowStatusWrapper* status) {
    FTransaction = FAttachment->startTransaction(status, sizeof tpb, tpb);
  }); });
}

void TFbBaseDatabase::EnsureTransaction() {
  if (!FTransaction) StartTransaction();
}

// Rolls back what is pending and lets go of the transaction, also when the
// connection is already gone.
void TFbBaseDatabase::DropTransaction() {
  if (!FTransaction) return;
  ++FTransactionEnds;
  DropAfterCommitActions();
  ITransaction* const transaction = FTransaction;
  FTransaction = nullptr;
  // A connection given up is waited on no more.
  if (!FGivenUp.isEmpty()) return;
  RollbackBounded(transaction);
}

void TFbBaseDatabase::RollbackBounded(ITransaction* Transaction) {
  try {
    Bounded([Transaction] {
      try {
        TFbStatus holder;
        Transaction->rollback(holder.get());
      } catch (...) {
        Transaction->release();
      }
    });
  } catch (const EConnectionGivenUp&) {
    // Given up on the way, and said.
  }
}

// Rolls back what is pending and lets go of the connection; a connection
// that is already broken is released all the same, and one given up is
// left as it is. A close left waiting in the engine (said in the log and on
// the standard error stream) is left to it and raises EEngineCallLeft, so
// that the caller ends as the refusal says.
void TFbBaseDatabase::DropConnection() {
  DropTransaction();
  if (!FAttachment) return;
  IAttachment* const attachment = FAttachment;
  FAttachment = nullptr;
  const bool givenUp = !FGivenUp.isEmpty();
  FGivenUp.clear();
  // The worker's thread ends first; one left in the engine stays there.
  FCalls.reset();
  if (FLockSpacePages >= 0) ReleaseLockSpace(FLockSpacePages);
  FLockSpacePages = -1;
  if (!givenUp) DetachOrRelease(attachment, FDatabaseString);
}

void TFbBaseDatabase::Bounded(const std::function<void()>& Block) {
  if (!FGivenUp.isEmpty()) throw EConnectionGivenUp(FGivenUp);
  if (!FCalls) FCalls = std::make_unique<TBoundCalls>(FDatabaseString);
  try {
    FCalls->Run(Block);
  } catch (...) {
    RaiseJudged(std::current_exception());
  }
}

void TFbBaseDatabase::RaiseJudged(const std::exception_ptr& Error) {
  try {
    std::rethrow_exception(Error);
  } catch (const EEngineCallLeft& e) {
    GiveUp(e.Message(), Error, FCalls && FCalls->Stuck());
  } catch (...) {
  }
  if (!VerbindingVerloren(Error)) std::rethrow_exception(Error);
  const QString server = IsEmbeddedDatabaseString(FDatabaseString)
                             ? QStringLiteral("de database %1").arg(FDatabaseString)
                             : QStringLiteral("de databaseserver %1").arg(FDatabaseString.section(QLatin1Char(':'), 0, 0));
  GiveUp(QStringLiteral("De verbinding met %1 is verbroken. Het programma stopt; wat vastgelegd is, blijft bewaard. "
                        "Ga na of de server aan staat en over het netwerk bereikbaar is, of vraag het de beheerder, "
                        "voordat u het programma opnieuw start.")
             .arg(server),
         Error, false);
}

void TFbBaseDatabase::GiveUp(const QString& Why, const std::exception_ptr& Inner, bool Stuck) {
  // What the open unit (a window's work under its savepoint) or the
  // transaction had pending is gone with the connection, unless its commit
  // was on its way: the server may have stored it, and a user told it was
  // lost would enter it again.
  const QString lost = FCommitting ? OutcomeUnknownText()
                       : UnitOpen(*this)
                           ? QStringLiteral("Het werk in het open venster was nog niet vastgelegd en is niet bewaard.")
                           : QStringLiteral("Wat nog niet vastgelegd was, is niet bewaard.");
  FGivenUp = Why + QLatin1Char(' ') + lost;
  ++FTransactionEnds;
  DropAfterCommitActions();
  Log(ltImportant, QStringLiteral("%1: connection given up: %2").arg(FDatabaseName, FGivenUp));
  std::fprintf(stderr, "%s\n", FGivenUp.toLocal8Bit().constData());
  std::fflush(stderr);
  if (const auto notice = GivenUpNotice()) notice(FGivenUp, Stuck);
  throw EConnectionGivenUp(FGivenUp, Inner);
}

QString TFbBaseDatabase::RewriteForInterbase6(const QString& AQuery) {
  const qsizetype where = AQuery.toLower().indexOf(QLatin1String("where"));
  if (where < 0) return AQuery;
  const qsizetype tail = where + 5;
  if (!AQuery.mid(tail).contains(QLatin1String("lower("), Qt::CaseInsensitive)) return AQuery;
  QString condition = AQuery.mid(tail).toUpper();
  condition.replace(QLatin1String("LOWER("), QLatin1String("UPPER("));
  return AQuery.left(tail) + condition;
}

QString TFbBaseDatabase::Rewritten(const QString& AQuery) const {
  return FUseInterbase6 ? RewriteForInterbase6(AQuery) : AQuery;
}

int TFbBaseDatabase::TakeSlot() {
  for (int key = 1; key <= MaxOpenQueries; ++key) {
    TQvIBCQuery& slot = *FQvQueries[static_cast<size_t>(key - 1)];
    if (!slot.FInUse) {
      slot.FInUse = true;
      return key;
    }
  }
  QString list;
  for (const auto& slot : FQvQueries) {
    list += kCrLf + slot->FQueryName;
    if (slot->FQuery && slot->FQuery->Active())
      list += QStringLiteral(": ") + slot->FQuery->SQL();
    else
      list += QStringLiteral(" still marked as in use");
  }
  Log(ltError, FDatabaseName + QStringLiteral(": alle queries in gebruik: "));
  Log(ltError, list);
  throw EDatabaseError(FDatabaseName + QStringLiteral(": maximum open queries bereikt") + kCrLf + list);
}

void TFbBaseDatabase::ReleaseSlot(int key) {
  QMutexLocker locker(&FCriticalSection);
  TQvIBCQuery& slot = *FQvQueries[static_cast<size_t>(key - 1)];
  Log(slot.FLogType, QStringLiteral("%1.%2 closed").arg(FDatabaseName, slot.FQueryName));
  if (slot.FQuery) slot.FQuery->SetAfterClose(nullptr);
  slot.FQuery = nullptr;
  slot.FInUse = false;
  slot.FLogType = ltDebug;
}

// What a read's call in the connection's thread fills in. One per
// connection, used again by its next read.
struct TFbBaseDatabase::TFetchCall {
  TFetched Rows;
  // Who goes on once the read is done: the connection's thread with Then
  // (what goes wrong after that is Then's), or its caller, gone with the
  // read's refusal (Then, made by the caller, must not run then).
  enum : int { kReading, kThenRuns, kCallerGone };
  std::atomic<int> Stage{kReading};
  std::exception_ptr ThenError;
};

std::unique_ptr<TDataSet> TFbBaseDatabase::Fetch(const QString& sql, const QString& queryName, const TThen* Then,
                                                 std::exception_ptr* ThenError) {
  EnsureTransaction();
  // Taken off the connection while in use: a read that a notice starts
  // meanwhile takes one of its own.
  std::unique_ptr<TFetchCall> call = std::move(FFetchCall);
  if (!call) call = std::make_unique<TFetchCall>();
  call->Stage = TFetchCall::kReading;
  call->ThenError = nullptr;
  TFetchCall* const filled = call.get();
  const bool stuck = FCalls && FCalls->Stuck();
  bool thenLeft = false;
  try {
    Bounded([&] {
      // Taken first: nothing of the caller's is looked at once the engine
      // has been called, for a call left at its bound may end after its
      // caller went on.
      TFetchCall* const into = filled;
      const QByteArray text = sql.toUtf8();
      IAttachment* const attachment = FAttachment;
      ITransaction* const transaction = FTransaction;
      const TThen* const then = Then;
      FbCall([&](ThrowStatusWrapper* status) { ReadRows(status, attachment, transaction, text, into->Rows); });
      if (!then) return;
      TestPoint("Fetch.Gelezen");
      int reading = TFetchCall::kReading;
      if (!into->Stage.compare_exchange_strong(reading, TFetchCall::kThenRuns)) return;
      try {
        FbCall(*then);
      } catch (...) {
        into->ThenError = std::current_exception();
      }
    });
  } catch (...) {
    // A call left in the engine keeps what it fills in for good: never
    // freed, even as the program ends, while the call may still get through.
    if (!stuck && FCalls && FCalls->Stuck()) {
      static QMutex keptMutex;
      static auto* const kept = new std::vector<std::unique_ptr<TFetchCall>>;
      QMutexLocker keptLocker(&keptMutex);
      kept->push_back(std::move(call));
    }
    // Refused while Then ran: the read itself was done. Else the read's
    // error, and Then does not run.
    int reading = TFetchCall::kReading;
    if (filled->Stage.compare_exchange_strong(reading, TFetchCall::kCallerGone)) throw;
    *ThenError = std::current_exception();
    thenLeft = true;
  }
  if (!thenLeft && filled->ThenError) {
    try {
      RaiseJudged(filled->ThenError);
    } catch (...) {
      *ThenError = std::current_exception();
    }
  }
  auto dataSet = std::make_unique<TDataSet>(queryName);
  dataSet->SetSQL(sql);
  filled->Rows.BuildInto(*dataSet);
  if (call) {
    call->Rows.Clear();
    FFetchCall = std::move(call);
  }
  dataSet->Open();
  return dataSet;
}

TDataSetPtr TFbBaseDatabase::OpenQuery(const QString& AQuery, TLogType ALogType) {
  return OpenQueryThen(AQuery, ALogType, nullptr, nullptr);
}

TDataSetPtr TFbBaseDatabase::OpenQueryThen(const QString& AQuery, TLogType ALogType, const TThen* Then,
                                           std::exception_ptr* ThenError) {
  QMutexLocker locker(&FCriticalSection);
  BeforeStatement(AQuery);
  const int key = TakeSlot();
  TQvIBCQuery& slot = *FQvQueries[static_cast<size_t>(key - 1)];
  slot.FLogType = ALogType;
  slot.FSQL = Rewritten(AQuery);
  Log(ALogType, QStringLiteral("%1.%2: %3").arg(FDatabaseName, slot.FQueryName, slot.FSQL));
  std::unique_ptr<TDataSet> dataSet;
  try {
    dataSet = Fetch(slot.FSQL, slot.FQueryName, Then, ThenError);
  } catch (...) {
    const std::exception_ptr error = std::current_exception();
    ReleaseSlot(key);
    const QString message =
        QStringLiteral("%1.OpenQuery error: %2").arg(FDatabaseName, ExceptionMessage(error));
    Log(ltError, message);
    RaiseWrapped(message, error);
  }
  slot.FQuery = dataSet.get();
  dataSet->SetAfterClose([this, key] { ReleaseSlot(key); });
  Log(ALogType, QStringLiteral("%1.%2 opened").arg(FDatabaseName, slot.FQueryName));
  return dataSet;
}

TDataSetPtr TFbBaseDatabase::OpenQueryFmt(const QString& AQuery, const QVariantList& Args,
                                          TLogType ALogType) {
  return OpenQuery(Format(AQuery, Args), ALogType);
}

TDataSetPtr TFbBaseDatabase::OpenQueryApart(const QString& AQuery) {
  QMutexLocker locker(&FCriticalSection);
  if (!FAttachment) throw EDatabaseError(QStringLiteral("%1: not connected to a database").arg(FDatabaseName));
  Log(ltDebug, QStringLiteral("%1.OpenQueryApart: %2").arg(FDatabaseName, AQuery));
  const unsigned char tpb[] = {isc_tpb_version3, isc_tpb_read, isc_tpb_read_committed, isc_tpb_rec_version,
                               isc_tpb_nowait};
  ITransaction* apart = nullptr;
  ITransaction* const eigen = FTransaction;
  std::unique_ptr<TDataSet> dataSet;
  try {
    Bounded([&] { FbCall([&](ThrowStatusWrapper* status) { apart = FAttachment->startTransaction(status, sizeof tpb, tpb); }); });
    FTransaction = apart;
    dataSet = Fetch(Rewritten(AQuery), QStringLiteral("apart"));
    FTransaction = eigen;
    Bounded([&] { FbCall([&](ThrowStatusWrapper* status) { apart->commit(status); }); });
  } catch (...) {
    FTransaction = eigen;
    const std::exception_ptr error = std::current_exception();
    // The error below goes on.
    if (apart) RollbackBounded(apart);
    const QString message = QStringLiteral("%1.OpenQuery error: %2").arg(FDatabaseName, ExceptionMessage(error));
    Log(ltError, message);
    RaiseWrapped(message, error);
  }
  return dataSet;
}

TDataSetPtr TFbBaseDatabase::OpenTable(const QString& TableName) {
  Log(ltDebug, FDatabaseName + QStringLiteral(".OpenTable: ") + TableName);
  return OpenQueryFmt(QStringLiteral("SELECT * FROM %s"), {TableName});
}

void TFbBaseDatabase::ExecuteSQLStatement(const QString& SQLStatement) {
  Log(ltDebug, QStringLiteral("%1.ExecuteSQLStatement('%2');").arg(FDatabaseName, SQLStatement));
  QString sql;
  {
    QMutexLocker locker(&FCriticalSection);
    BeforeStatement(SQLStatement);
    try {
      sql = Rewritten(SQLStatement);
      std::exception_ptr failed;
      CurrentTransactionThen(
          [&](ThrowStatusWrapper* status) {
            // After the transaction's number, in the same call of the engine.
            TestPoint("ExecuteSQLStatement.Uitvoeren");
            const QByteArray text = sql.toUtf8();
            FAttachment->execute(status, FTransaction, static_cast<unsigned>(text.size()), text.constData(),
                                 SQL_DIALECT_V6, nullptr, nullptr, nullptr, nullptr);
          },
          &failed);
      if (failed) std::rethrow_exception(failed);
    } catch (...) {
      const std::exception_ptr error = std::current_exception();
      const QString message =
          QStringLiteral("%1.ExecuteSQLStatement error: %2").arg(FDatabaseName, ExceptionMessage(error));
      // Not an error line: the caller decides, and error lines reach the
      // log's error handler.
      Log(ltDebug, message);
      RaiseWrapped(message, error);
    }
    Log(ltDebug, FDatabaseName + QStringLiteral(".qryExecute executed."));
  }
  Log(ltDebug, QStringLiteral("Executed: ") + sql);
}

void TFbBaseDatabase::ExecuteSQLStatementFmt(const QString& SQLStatement, const QVariantList& Args) {
  ExecuteSQLStatement(Format(SQLStatement, Args));
}

int TFbBaseDatabase::GetAnyID(const QString& GeneratorName) {
  Log(ltDebug, QStringLiteral("%1.GetAnyID('%2');").arg(FDatabaseName, GeneratorName));
  int result = -1;
  {
    TDataSetPtr query =
        OpenQuery(QStringLiteral("SELECT GEN_ID(%1,1) FROM RDB$DATABASE").arg(GeneratorName.toUpper()));
    if (!query->Eof() && query->FieldCount() > 0 && !query->Fields(0).IsNull())
      result = query->Fields(0).AsInteger();
  }
  if (result == -1) throw EDatabaseError(QStringLiteral("autoinc query werkt niet..."));
  Log(ltDebug, QStringLiteral("%1.GetAnyID('%2'): %3;").arg(FDatabaseName, GeneratorName).arg(result));
  return result;
}

int TFbBaseDatabase::CountRecord(const QString& SQLStatement, TLogType ALogType) {
  TDataSetPtr query = OpenQuery(SQLStatement, ALogType);
  if (query->FieldCount() == 0 || query->Fields(0).IsNull()) return 0;
  const int count = query->Fields(0).AsInteger();
  Log(ALogType, QStringLiteral("Count: %1").arg(count));
  return count;
}

int TFbBaseDatabase::CountRecordFmt(const QString& SQLStatement, const QVariantList& Args) {
  return CountRecord(Format(SQLStatement, Args), ltDebug);
}

namespace {

int IntegerOf(const TDataSetPtr& Query, int Default) {
  if (Query->Eof() || Query->FieldCount() == 0 || Query->Fields(0).IsNull()) return Default;
  return Query->Fields(0).AsInteger();
}

}  // namespace

int TFbBaseDatabase::GetInteger(const QString& AQuery, int ADefault, TLogType ALogType) {
  return IntegerOf(OpenQuery(AQuery, ALogType), ADefault);
}

int TFbBaseDatabase::GetIntegerFmt(const QString& AQuery, const QVariantList& Args, int ADefault) {
  return GetInteger(Format(AQuery, Args), ADefault, ltDebug);
}

QString TFbBaseDatabase::GetText(const QString& AQuery) {
  TDataSetPtr query = OpenQuery(AQuery);
  if (query->Eof() || query->FieldCount() == 0) return QString();
  return query->Fields(0).AsString();
}

QString TFbBaseDatabase::GetTextFmt(const QString& AQuery, const QVariantList& Args) {
  return GetText(Format(AQuery, Args));
}

void TFbBaseDatabase::GetIntegerList(const QString& AQuery, TIntegerList& AIntList, bool DoAdd, bool OmitNull,
                                     int Default) {
  if (!DoAdd) AIntList.Clear();
  TDataSetPtr query = OpenQuery(AQuery);
  if (query->FieldCount() == 0) return;
  const TField& field = query->Fields(0);
  // Id lists run to tens of thousands: what the list holds is looked up in
  // a hash set, never by searching the list.
  QSet<int> present(AIntList.begin(), AIntList.end());
  for (; !query->Eof(); query->Next()) {
    int value = Default;
    if (field.IsNull()) {
      if (OmitNull) continue;
    } else {
      value = field.AsInteger();
    }
    if (!present.contains(value)) {
      present.insert(value);
      AIntList.Add(value);
    }
  }
}

void TFbBaseDatabase::GetIntegerListFmt(const QString& AQuery, const QVariantList& Args,
                                        TIntegerList& AIntList, bool DoAdd, bool OmitNull, int Default) {
  GetIntegerList(Format(AQuery, Args), AIntList, DoAdd, OmitNull, Default);
}

int TFbBaseDatabase::GetCurrentTransaction() { return CurrentTransactionThen(TThen(), nullptr); }

int TFbBaseDatabase::CurrentTransactionThen(const TThen& Then, std::exception_ptr* ThenError) {
  QMutexLocker locker(&FCriticalSection);
  const int number = IntegerOf(OpenQueryThen(QStringLiteral("select current_transaction from rdb$database"), ltTest,
                                             Then ? &Then : nullptr, ThenError),
                               0);
  Log(ltDebug, QStringLiteral("Current transaction: %1").arg(number));
  return number;
}

void TFbBaseDatabase::CommitRetaining() {
  QMutexLocker locker(&FCriticalSection);
  if (savepointunits::CommitJoinsUnit(*this)) {
    // Committing now would store a screen's unfinished work and end its
    // savepoint: the work goes with that unit instead.
    Log(ltDebug, FDatabaseName + QStringLiteral(".CommitRetaining: joins the open unit."));
    return;
  }
  BeforeCommit();
  // A connection given up before sends no commit: its work is lost, as said.
  if (!FGivenUp.isEmpty()) throw EConnectionGivenUp(FGivenUp);
  std::exception_ptr failed;
  {
    // The read and the commit go in one hand-over: a refusal of it, as a
    // connection lost in it, leaves the commit's outcome unknown.
    FCommitting = true;
    const auto sent = qScopeGuard([this] { FCommitting = false; });
    try {
      CurrentTransactionThen(
          [&](ThrowStatusWrapper* status) {
            if (FTransaction) FTransaction->commitRetaining(status);
          },
          &failed);
    } catch (const EConnectionGivenUp&) {
      failed = std::current_exception();
    }
  }
  if (!FTransaction) return;
  bool beantwoord = false;
  try {
    if (failed) std::rethrow_exception(failed);
    beantwoord = true;
    // Stands for the answer lost on its way back: the server committed.
    TestPoint("CommitRetaining.NaCommit");
  } catch (...) {
    const std::exception_ptr fout = std::current_exception();
    if (!beantwoord && !VerbindingVerloren(fout)) throw;
    // Committed or not, the transaction is over; what was to follow its
    // commit must not run at some later one.
    ++FTransactionEnds;
    DropAfterCommitActions();
    Log(ltError, QStringLiteral("%1: the commit's outcome is not known: %2").arg(FDatabaseName, ExceptionMessage(fout)));
    throw ECommitUitkomstOnbekend(QStringLiteral("De verbinding met de database is verbroken tijdens het vastleggen; "
                                                 "of het vastgelegd is, is niet bekend."),
                                  fout);
  }
  // Counted once done: a commit that failed ended nothing, and a savepoint
  // guard around it may still roll back to its savepoint.
  ++FTransactionEnds;
  Log(ltDebug, FDatabaseName + QStringLiteral(".CommitRetaining;"));
  RunAfterCommitActions();
  savepointunits::TransactionEnded(*this);
  // Only for the log: the commit is done whatever this meets.
  try {
    LogTransactionNumber();
  } catch (...) {
    Log(ltError, QStringLiteral("%1: after the commit: %2").arg(FDatabaseName, ExceptionMessage(std::current_exception())));
  }
}

void TFbBaseDatabase::RollbackRetaining() {
  Log(ltDebug, FDatabaseName + QStringLiteral(".RollbackRetaining;"));
  QMutexLocker locker(&FCriticalSection);
  LogTransactionNumber();
  std::vector<TAfterCommit> taken;
  if (FTransaction) {
    ++FTransactionEnds;
    // Taken first: a rollback that fails leaves its outcome unknown, and
    // then nothing of them runs.
    taken = TakeAfterCommitActions();
    Bounded([&] { FbCall([&](ThrowStatusWrapper* status) {
      FTransaction->rollbackRetaining(status);
    }); });
  }
  UndoAfterCommitActions(std::move(taken));
  savepointunits::TransactionEnded(*this);
  LogTransactionNumber();
}

void TFbBaseDatabase::Rollback() {
  Log(ltDebug, FDatabaseName + QStringLiteral(".Rollback;"));
  QMutexLocker locker(&FCriticalSection);
  LogTransactionNumber();
  std::vector<TAfterCommit> taken;
  if (FTransaction) {
    ++FTransactionEnds;
    taken = TakeAfterCommitActions();
    Bounded([&] { FbCall([&](ThrowStatusWrapper* status) {
      FTransaction->rollback(status);
    }); });
    FTransaction = nullptr;
    StartTransaction();
  }
  UndoAfterCommitActions(std::move(taken));
  savepointunits::TransactionEnded(*this);
  LogTransactionNumber();
}

void TFbBaseDatabase::Refresh() {
  Log(ltDebug, FDatabaseName + QStringLiteral(".Refresh;"));
  QMutexLocker locker(&FCriticalSection);
  if (savepointunits::CommitJoinsUnit(*this)) {
    Log(ltDebug, FDatabaseName + QStringLiteral(".Refresh: a unit is open; nothing is committed."));
    return;
  }
  BeforeCommit();
  // As for CommitRetaining: said as given up, not as a refresh that failed.
  if (!FGivenUp.isEmpty()) throw EConnectionGivenUp(FGivenUp);
  LogTransactionNumber();
  if (FTransaction) {
    ++FTransactionEnds;
    Log(ltDebug, FDatabaseName + QStringLiteral(".Commit;"));
    try {
      // Stands for the connection lost before the refresh's commit.
      TestPoint("Refresh.Commit");
      FCommitting = true;
      const auto sent = qScopeGuard([this] { FCommitting = false; });
      Bounded([&] { FbCall([&](ThrowStatusWrapper* status) {
        FTransaction->commit(status);
      }); });
      FTransaction = nullptr;
      RunAfterCommitActions();
    } catch (...) {
      const std::exception_ptr error = std::current_exception();
      DropTransaction();
      try {
        StartTransaction();
      } catch (...) {
        // Left to the next data access, which starts one when it can.
      }
      throw EDatabaseError(QStringLiteral("%1: Error refreshing database connection.").arg(FDatabaseName),
                           error);
    }
  } else {
    Log(ltDebug, FDatabaseName + QStringLiteral(".Rollback;"));
  }
  // Work after the commit that read or wrote has started the next one.
  EnsureTransaction();
  savepointunits::TransactionEnded(*this);
  LogTransactionNumber();
}

void TFbBaseDatabase::UpdateBlob(const QString& SQLStatement, const QString& BlobParamName,
                                 const QString& BlobValue) {
  QMutexLocker locker(&FCriticalSection);
  Log(ltDebug, FDatabaseName + QStringLiteral(".UpdateBlob: Executing : ") + SQLStatement);
  Log(ltDebug, QStringLiteral("BlobParamName : ") + BlobParamName);
  Log(ltDebug, QStringLiteral("BlobValue : ") + BlobValue);
  BeforeStatement(SQLStatement);
  QString sql = SQLStatement;
  if (ReplaceNamedParameter(sql, BlobParamName) == 0)
    throw EDatabaseError(
        QStringLiteral("%1.UpdateBlob: Parameter '%2' not found").arg(FDatabaseName, BlobParamName));
  EnsureTransaction();
  Bounded([&] { FbCall([&](ThrowStatusWrapper* status) {
    const QByteArray text = sql.toUtf8();
    const QByteArray value = BlobValue.toUtf8();
    TFbRef<IStatement> statement(FAttachment->prepare(
        status, FTransaction, static_cast<unsigned>(text.size()), text.constData(), SQL_DIALECT_V6, 0));
    TFbRef<IMessageMetadata> described(statement->getInputMetadata(status));
    const unsigned count = described->getCount(status);
    TFbRef<IMetadataBuilder> builder(described->getBuilder(status));
    // A blob column takes a blob; any other column the text, which the
    // server converts.
    for (unsigned i = 0; i < count; ++i) {
      if ((described->getType(status, i) & ~1u) == SQL_BLOB) continue;
      builder->setType(status, i, SQL_VARYING + 1);
      builder->setLength(status, i, static_cast<unsigned>(qMax<qsizetype>(value.size(), 1)));
      builder->setCharSet(status, i, 4);  // UTF8
    }
    TFbRef<IMessageMetadata> meta(builder->getMetadata(status));
    std::vector<unsigned char> buffer(meta->getMessageLength(status));
    for (unsigned i = 0; i < count; ++i) {
      unsigned char* p = buffer.data() + meta->getOffset(status, i);
      ISC_SHORT notNull = 0;
      std::memcpy(buffer.data() + meta->getNullOffset(status, i), &notNull, sizeof notNull);
      if ((meta->getType(status, i) & ~1u) == SQL_BLOB) {
        ISC_QUAD id;
        TFbRef<IBlob> blob(FAttachment->createBlob(status, FTransaction, &id, 0, nullptr));
        // Segments are at most 64 kB - 1.
        for (qsizetype offset = 0; offset < value.size(); offset += 32768) {
          const qsizetype chunk = qMin<qsizetype>(32768, value.size() - offset);
          blob->putSegment(status, static_cast<unsigned>(chunk), value.constData() + offset);
        }
        blob->close(status);
        blob.forget();
        std::memcpy(p, &id, sizeof id);
      } else {
        const ISC_USHORT length = static_cast<ISC_USHORT>(value.size());
        std::memcpy(p, &length, sizeof length);
        std::memcpy(p + sizeof length, value.constData(), static_cast<size_t>(value.size()));
      }
    }
    statement->execute(status, FTransaction, meta.get(), buffer.data(), nullptr, nullptr);
    statement->free(status);
    statement.forget();
  }); });
  Log(ltDebug, FDatabaseName + QStringLiteral(".qryExecute executed."));
  Log(ltDebug, QStringLiteral("UpdateBlob: Executed : ") + SQLStatement);
}

bool TFbBaseDatabase::VeldBestaat(const QString& Veld, const QString& Tabel) {
  return CountRecordFmt(
             QStringLiteral("Select Count(*) from RDB$RELATION_FIELDS rf where lower(rf.RDB$RELATION_NAME) = '%s' "
                            "and lower(rf.RDB$FIELD_NAME) = '%s'"),
             {SqlEscape(Tabel.toLower()), SqlEscape(Veld.toLower())}) > 0;
}

void TFbBaseDatabase::VoegVeldAanTabelToe(const QString& Veld, const QString& Datatype,
                                          const QString& Tabel) {
  if (!VeldBestaat(Veld, Tabel))
    ExecuteSQLStatementFmt(QStringLiteral("ALTER TABLE %s ADD %s %s"), {Tabel, Veld, Datatype});
}

void TFbBaseDatabase::SavePoint(const QString&) {}

void TFbBaseDatabase::RunAfterCommit(std::function<void()> Action, std::function<void()> Undo) {
  if (Action || Undo) FAfterCommit.push_back({std::move(Action), std::move(Undo)});
}

void TFbBaseDatabase::RunAfterCommitActions() {
  // Taken first: an action may itself queue or commit.
  std::vector<TAfterCommit> actions;
  actions.swap(FAfterCommit);
  for (const auto& action : actions) {
    if (!action.Action) continue;
    try {
      action.Action();
    } catch (...) {
      Log(ltError, QStringLiteral("%1: work after the commit failed: %2")
                       .arg(FDatabaseName, ExceptionMessage(std::current_exception())));
    }
  }
}

std::vector<TFbBaseDatabase::TAfterCommit> TFbBaseDatabase::TakeAfterCommitActions(size_t Keep) {
  std::vector<TAfterCommit> taken;
  if (FAfterCommit.size() <= Keep) return taken;
  taken.assign(std::make_move_iterator(FAfterCommit.begin() + std::ptrdiff_t(Keep)),
               std::make_move_iterator(FAfterCommit.end()));
  FAfterCommit.resize(Keep);
  return taken;
}

void TFbBaseDatabase::UndoAfterCommitActions(std::vector<TAfterCommit> Taken) {
  if (Taken.empty()) return;
  Log(ltDebug, QStringLiteral("%1: %2 actions after the commit undone by a rollback").arg(FDatabaseName).arg(Taken.size()));
  for (auto it = Taken.rbegin(); it != Taken.rend(); ++it) {
    if (!it->Undo) continue;
    try {
      it->Undo();
    } catch (...) {
      Log(ltError, QStringLiteral("%1: undoing work after a rollback failed: %2")
                       .arg(FDatabaseName, ExceptionMessage(std::current_exception())));
    }
  }
}

void TFbBaseDatabase::DropAfterCommitActions(size_t Keep) {
  const std::vector<TAfterCommit> taken = TakeAfterCommitActions(Keep);
  if (!taken.empty())
    Log(ltDebug, QStringLiteral("%1: %2 actions after the commit dropped: the transaction's outcome is not known")
                     .arg(FDatabaseName)
                     .arg(taken.size()));
}

void TFbBaseDatabase::SetSavepoint(const QString& Name) {
  ExecuteSQLStatement(QStringLiteral("SAVEPOINT ") + Name);
}

void TFbBaseDatabase::RollbackToSavepoint(const QString& Name) {
  ExecuteSQLStatement(QStringLiteral("ROLLBACK TO SAVEPOINT ") + Name);
}

void TFbBaseDatabase::ReleaseSavepoint(const QString& Name) {
  ExecuteSQLStatement(QStringLiteral("RELEASE SAVEPOINT ") + Name);
}

QString TFbBaseDatabase::ToString() const {
  auto flag = [](bool value) { return value ? QStringLiteral("true") : QStringLiteral("false"); };
  return QStringList{QStringLiteral("%1:").arg(FDatabaseName),
                     QStringLiteral("DatabaseType:   %1").arg(QStringLiteral("Interbase")),
                     QStringLiteral("UserName:       %1").arg(FUserName),
                     QStringLiteral("Password:       %1").arg(QStringLiteral("********")),
                     QStringLiteral("DatabaseString: %1").arg(FDatabaseString),
                     QStringLiteral("UseDirect:      %1").arg(flag(FUseDirect)),
                     QStringLiteral("CharSet:        %1").arg(FCharset),
                     QStringLiteral("UseUnicode:     %1").arg(flag(FUseUnicode)),
                     QStringLiteral("UseInterbase6:  %1").arg(flag(FUseInterbase6)),
                     QStringLiteral("Connected:      %1").arg(flag(Connected()))}
      .join(kCrLf);
}

// --- Waiting for rows another transaction holds -------------------------------

TRowWaiter::~TRowWaiter() {
  if (!FAttachment) return;
  try {
    DetachOrRelease(FAttachment, FDatabase.DatabaseString());
  } catch (...) {
    // Left waiting in the engine, and said.
  }
}

bool TRowWaiter::Wait(const QString& Statement, int Seconds) {
  const TFbBaseDatabase& Database = FDatabase;
  const QString name = Database.DatabaseName();
  TLog* log = Database.LogTo() ? Database.LogTo() : (GlobalLog ? GlobalLog.Get() : nullptr);
  if (log) log->AddLog(ltDebug, QStringLiteral("%1.WaitForRows('%2', %3);").arg(name, Statement).arg(Seconds));
  if (!Database.Connected()) throw EDatabaseError(QStringLiteral("%1: not connected to a database").arg(name));
  if (!FAttachment) FAttachment = AttachWithinBound(Database.DatabaseString(), Database.UserName(), Database.Password());
  IAttachment* attachment = FAttachment;
  const quint32 timeout = quint32(qMax(1, Seconds));
  const unsigned char tpb[] = {isc_tpb_version3,
                               isc_tpb_write,
                               isc_tpb_read_committed,
                               isc_tpb_rec_version,
                               isc_tpb_wait,
                               isc_tpb_lock_timeout,
                               4,
                               static_cast<unsigned char>(timeout & 0xff),
                               static_cast<unsigned char>((timeout >> 8) & 0xff),
                               static_cast<unsigned char>((timeout >> 16) & 0xff),
                               static_cast<unsigned char>((timeout >> 24) & 0xff)};
  ITransaction* transaction = nullptr;
  bool released = true;
  std::exception_ptr error;
  FHolderTransaction = 0;
  // Within the bound of the work's waits: a server that no longer answers
  // or a stopped program is no row holder to wait for.
  TBoundCalls calls(Database.DatabaseString());
  try {
    calls.Run([&] {
      try {
        FbCall([&](ThrowStatusWrapper* status) { transaction = attachment->startTransaction(status, sizeof tpb, tpb); });
        const QByteArray text = Statement.toUtf8();
        TFbStatus holder;
        try {
          attachment->execute(holder.get(), transaction, static_cast<unsigned>(text.size()), text.constData(),
                              SQL_DIALECT_V6, nullptr, nullptr, nullptr, nullptr);
        } catch (const FbException& e) {
          // A conflict without the time-out: the holder committed while this
          // waited, and its rows are free now.
          bool timedOut = false;
          bool inUse = false;
          for (const intptr_t* v = e.getStatus()->getErrors(); v && *v != isc_arg_end;
               v += (v[0] == isc_arg_cstring) ? 3 : 2) {
            if (v[0] != isc_arg_gds) continue;
            if (v[1] == isc_lock_timeout) timedOut = true;
            if (v[1] == isc_deadlock || v[1] == isc_update_conflict || v[1] == isc_lock_conflict) inUse = true;
            // The transaction that holds the rows, where the server names it
            // (as a number, or as its text).
            if (v[1] == isc_concurrent_transaction && v[2] == isc_arg_number) FHolderTransaction = qint64(v[3]);
            if (v[1] == isc_concurrent_transaction && v[2] == isc_arg_string && v[3])
              FHolderTransaction = QByteArray(reinterpret_cast<const char*>(v[3])).toLongLong();
          }
          if (!timedOut && !inUse) RaiseFbError(e.getStatus());
          released = !timedOut;
        }
      } catch (...) {
        error = std::current_exception();
      }
      if (transaction) {
        try {
          TFbStatus holder;
          transaction->rollback(holder.get());
        } catch (...) {
          transaction->release();
        }
      }
    });
  } catch (const EEngineCallLeft& e) {
    const QString text = e.Message() + QStringLiteral(" Wat nog niet vastgelegd was, is niet bewaard.");
    if (log) log->AddLog(ltImportant, QStringLiteral("%1.WaitForRows: given up: %2").arg(name, text));
    if (const auto notice = GivenUpNotice()) notice(text, calls.Stuck());
    throw EConnectionGivenUp(text, std::current_exception());
  }
  if (error) RaiseWrapped(QStringLiteral("%1.WaitForRows error: %2").arg(name, ExceptionMessage(error)), error);
  if (log)
    log->AddLog(ltDebug, QStringLiteral("%1.WaitForRows: %2").arg(name, released ? QStringLiteral("free")
                                                                               : QStringLiteral("still held")));
  return released;
}
