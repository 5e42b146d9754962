#pragma once
// An in-memory result set: the rows of a query fetched whole, read row by row
// with fields looked up by name. The database object (uFbBaseDatabase) fills
// one per OpenQuery; code and tests can also build one by hand.
//
// Navigation follows the original platform's datasets: after Next on the last
// row Eof is true and the fields still read the last row; an empty set is Eof
// and Bof at once and its fields read NULL.
#include <QByteArray>
#include <QByteArrayView>
#include <QHash>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <functional>
#include <memory>
#include <vector>

#include "uCompat.h"
#include "uExceptions.h"

CALVANE_DECLARE_EXCEPTION(EDatabaseError, Exception)

// Field types in the original platform's order (the table log prints them by
// position).
enum TFieldType {
  ftUnknown,
  ftString,
  ftSmallint,
  ftInteger,
  ftWord,
  ftBoolean,
  ftFloat,
  ftCurrency,
  ftBCD,
  ftDate,
  ftTime,
  ftDateTime,
  ftBytes,
  ftVarBytes,
  ftAutoInc,
  ftBlob,
  ftMemo,
  ftWideString,
  ftLargeint
};

class TDataSet;

// One column of a dataset, read on the dataset's current row.
class TField {
 public:
  TField(const TField&) = delete;
  TField& operator=(const TField&) = delete;

  const QString& FieldName() const { return FFieldName; }
  TFieldType DataType() const { return FDataType; }
  // Characters of a text field; 0 for the other types.
  int Size() const { return FSize; }
  // Decimals of a fixed-point (ftBCD) field.
  int Scale() const { return FScale; }
  // Bytes of one value as the database stores it.
  int DataSize() const;
  int Index() const { return FIndex; }

  bool IsNull() const;
  // Text of the value: numbers in the general format, dates with the
  // program's format settings, CHAR padding removed; empty when NULL.
  QString AsString() const;
  // 0 when NULL; texts are converted (EConvertError when they are no number),
  // floats and fixed-point values are rounded.
  int AsInteger() const;
  qint64 AsLargeInt() const;
  double AsFloat() const;
  TDateTime AsDateTime() const;
  // False when NULL; numbers are true when not 0, texts when they start with
  // T or Y.
  bool AsBoolean() const;
  // The raw bytes of a binary value, the UTF-8 bytes of a text.
  QByteArray AsBytes() const;
  // The same bytes without a copy, for readers that keep texts once per
  // value: valid while the set stays open. Empty when NULL and for numbers
  // and dates.
  QByteArrayView BytesView() const;
  // The value as a QVariant (invalid when NULL): qint64, double, bool,
  // QString, QByteArray, or QDateTime for date and time fields.
  QVariant Value() const;

 private:
  friend class TDataSet;
  TField(const TDataSet* owner, int index, QString name, TFieldType type, int size, int scale);

  const TDataSet* FOwner;
  int FIndex;
  QString FFieldName;
  TFieldType FDataType;
  int FSize;
  int FScale;
};

class TDataSet {
 public:
  // Name: how the set calls itself in errors ("qry1: Field 'X' not found").
  explicit TDataSet(QString name = QString());
  // Closes the set, which gives its query slot back.
  virtual ~TDataSet();
  TDataSet(const TDataSet&) = delete;
  TDataSet& operator=(const TDataSet&) = delete;

  const QString& Name() const { return FName; }
  // The statement the set was opened with (empty for a hand-built set).
  const QString& SQL() const { return FSQL; }
  void SetSQL(const QString& sql) { FSQL = sql; }

  bool Active() const { return FActive; }
  // Makes the rows readable and goes to the first row.
  void Open();
  // Drops the rows and runs the after-close notification; a closed set
  // stays closed (calling Close again does nothing).
  void Close();
  // Called once after every Close of an open set (the database object
  // releases the query slot in it).
  void SetAfterClose(std::function<void()> afterClose) { FAfterClose = std::move(afterClose); }

  bool Eof() const { return !FActive || FEof; }
  bool Bof() const { return !FActive || FBof; }
  bool IsEmpty() const { return RecordCount() == 0; }
  // Whether the fields read a row: an open set that is not empty always
  // stands on one, also after Last or after Next past the end (Eof only
  // says that a walk has ended, not that no row is current).
  bool HasCurrentRow() const { return HasRow(); }
  void First();
  void Next();
  void Prior();
  void Last();
  int RecordCount() const { return FActive ? FRowCount : 0; }
  // 1-based number of the current row; 0 when there is none.
  int RecNo() const { return FActive && FRowCount > 0 ? FRow + 1 : 0; }
  // Makes row recNo (1-based, clamped to the rows) the current one.
  void SetRecNo(int recNo);

  int FieldCount() const { return static_cast<int>(FFields.size()); }
  TField& Fields(int index) const;
  // Case-insensitive; raises EDatabaseError "<name>: Field '<field>' not found".
  TField& FieldByName(const QString& fieldName) const;
  // Case-insensitive; nullptr when the set has no such field.
  TField* FindField(const QString& fieldName) const;
  QStringList FieldNames() const;

  // Building. Fields are added before rows; a name already present gets
  // "_1", "_2", ... appended.
  TField& AddField(const QString& name, TFieldType type, int size = 0, int scale = 0);
  // Appends a row from values in field order (missing or invalid values are
  // NULL); numbers, texts, bytes, booleans, QDateTime/QDate/QTime accepted.
  void AppendRecord(const QVariantList& values);
  // Low-level row building for the database fetch: AddRow appends a row of
  // NULLs, the setters fill a cell of that last row.
  void AddRow();
  void SetInt(int field, qint64 value);
  void SetFloat(int field, double value);
  void SetText(int field, const char* utf8, qsizetype length);
  void SetText(int field, const QString& value);
  void SetBytes(int field, const char* data, qsizetype length);

 private:
  friend class TField;
  // One value: a number, or where a text's bytes stand in the text blocks.
  union TCell {
    qint64 Int;
    double Float;
    struct {
      quint32 Block;
      quint32 Offset;  // of a 4-byte length followed by the bytes
    } Text;
  };
  // Rows are kept in chunks and texts in blocks small enough for the heap,
  // so a large result is never copied while it grows.
  struct TRowChunk {
    std::unique_ptr<TCell[]> Cells;   // row-major
    std::unique_ptr<quint8[]> Nulls;  // one per cell
  };
  enum TStorage { stNone, stInt, stFloat, stText };
  static TStorage StorageOf(TFieldType type);

  void CheckActive() const;
  bool HasRow() const { return FActive && FRowCount > 0; }
  const TCell& CurrentCell(int field) const;
  bool CurrentIsNull(int field) const;
  QByteArrayView TextOf(const TCell& cell) const;
  TCell& LastRowCell(int field);
  void ClearRows();

  QString FName;
  QString FSQL;
  bool FActive = false;
  bool FEof = true;
  bool FBof = true;
  int FRow = -1;
  int FRowCount = 0;
  int FRowsPerChunk = 0;
  std::vector<std::unique_ptr<TField>> FFields;
  QHash<QString, int> FFieldIndex;  // upper-case name -> index
  std::vector<TRowChunk> FChunks;
  std::vector<std::unique_ptr<char[]>> FTextBlocks;
  quint32 FTextBlock = 0;  // the block small texts go to
  quint32 FTextUsed = 0;   // bytes used in it
  quint32 FTextSize = 0;   // its size
  std::function<void()> FAfterClose;
};

using TDataSetPtr = std::unique_ptr<TDataSet>;
