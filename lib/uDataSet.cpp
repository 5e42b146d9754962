/*
 * Holds typed rows in memory and reads them through a cursor. Fields carry no values themselves:
 * each getter asks the owning set for the cell in the current row and converts it on demand. Cells
 * sit in row chunks beside a byte per cell that marks NULL, while texts and bytes lie in separate
 * blocks that a cell points into. Columns come first, then AddRow followed by the setters, which
 * fill the last row wherever the cursor stands.
 */
#include "uDataSet.h"

#include <QTime>
#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>

namespace {

double ScaleFactor(int scale) { return std::pow(10.0, scale); }

// The original platform's text-to-boolean reading: T(rue) and Y(es) count.
bool TextIsTrue(const QString& text) {
  // Only the first letter counts, so "true" and "Yes" are both true, but "1" must be the whole
  // text: "10" is false.
  const QString t = text.trimmed();
  if (t.isEmpty()) return false;
  const QChar c = t.at(0).toUpper();
  return c == QLatin1Char('T') || c == QLatin1Char('Y') || t == QLatin1String("1");
}

}  // namespace

// --- TField -----------------------------------------------------------------

TField::TField(const TDataSet* owner, int index, QString name, TFieldType type, int size, int scale)
    : FOwner(owner),
      FIndex(index),
      FFieldName(std::move(name)),
      FDataType(type),
      FSize(size),
      FScale(scale) {}

// Text and byte types answer from the declared size plus one, not from the length of the current
// value.
int TField::DataSize() const {
  switch (FDataType) {
    case ftSmallint:
    case ftWord:
    case ftBoolean:
      return 2;
    case ftInteger:
    case ftAutoInc:
    case ftDate:
    case ftTime:
      return 4;
    case ftLargeint:
    case ftFloat:
    case ftCurrency:
    case ftBCD:
    case ftDateTime:
    case ftBlob:
    case ftMemo:
      return 8;
    case ftString:
    case ftWideString:
    case ftBytes:
    case ftVarBytes:
      return FSize + 1;
    case ftUnknown:
      break;
  }
  return 0;
}

// The getters call this first: it raises on a closed set and answers for a set without a row,
// because CurrentIsNull and CurrentCell index the chunks unchecked.
bool TField::IsNull() const {
  FOwner->CheckActive();
  if (!FOwner->HasRow()) return true;
  return FOwner->CurrentIsNull(FIndex);
}

QString TField::AsString() const {
  if (IsNull()) return QString();
  const TDataSet::TCell& cell = FOwner->CurrentCell(FIndex);
  switch (FDataType) {
    case ftString:
    case ftWideString:
    case ftMemo:
      return QString::fromUtf8(FOwner->TextOf(cell));
    case ftBytes:
    case ftVarBytes:
    case ftBlob:
      // Latin-1 maps each byte to one character, so no byte value is lost or merged as it could be
      // when read as UTF-8.
      return QString::fromLatin1(FOwner->TextOf(cell));
    case ftBoolean:
      return cell.Int != 0 ? QStringLiteral("True") : QStringLiteral("False");
    case ftSmallint:
    case ftInteger:
    case ftWord:
    case ftAutoInc:
    case ftLargeint:
      return QString::number(cell.Int);
    case ftBCD:
      // Without decimals the integer is printed directly, since a double would lose digits beyond
      // 2^53.
      return FScale == 0 ? QString::number(cell.Int) : FloatToStr(AsFloat());
    case ftFloat:
    case ftCurrency:
      return FloatToStr(cell.Float);
    case ftDate:
      return DateToStr(cell.Float);
    case ftTime:
      return TimeToStr(cell.Float);
    case ftDateTime:
      return DateTimeToStr(cell.Float);
    case ftUnknown:
      break;
  }
  return QString();
}

qint64 TField::AsLargeInt() const {
  if (IsNull()) return 0;
  const TDataSet::TCell& cell = FOwner->CurrentCell(FIndex);
  switch (TDataSet::StorageOf(FDataType)) {
    case TDataSet::stInt:
      if (FScale == 0) return cell.Int;
      // A scaled value is stored as an integer: 250 at scale 2 is 2.5 and rounds to the even 2,
      // while 350 is 3.5 and gives 4.
      return BankersRound(static_cast<double>(cell.Int) / ScaleFactor(FScale));
    case TDataSet::stFloat:
      return BankersRound(cell.Float);
    case TDataSet::stText: {
      const QString text = AsString().trimmed();
      bool ok = false;
      const qint64 value = text.toLongLong(&ok);
      if (ok) return value;
      return StrToInt(text);  // raises the platform's conversion error
    }
    case TDataSet::stNone:
      break;
  }
  return 0;
}

int TField::AsInteger() const {
  const qint64 value = AsLargeInt();
  // Checked before narrowing, so 3000000000 raises instead of wrapping to a negative int.
  if (value < std::numeric_limits<int>::min() || value > std::numeric_limits<int>::max())
    throw EConvertError(QStringLiteral("%1: value %2 out of integer range").arg(FFieldName).arg(value));
  return static_cast<int>(value);
}

double TField::AsFloat() const {
  if (IsNull()) return 0;
  const TDataSet::TCell& cell = FOwner->CurrentCell(FIndex);
  switch (TDataSet::StorageOf(FDataType)) {
    case TDataSet::stInt:
      return FScale == 0 ? static_cast<double>(cell.Int)
                         : static_cast<double>(cell.Int) / ScaleFactor(FScale);
    case TDataSet::stFloat:
      return cell.Float;
    case TDataSet::stText:
      // Text is read with the program's format settings, so the decimal separator is theirs and
      // not the machine's.
      return StrToFloat(AsString());
    case TDataSet::stNone:
      break;
  }
  return 0;
}

// Date types already hold a day serial, so AsFloat returns it as it is; only text needs parsing.
TDateTime TField::AsDateTime() const {
  if (IsNull()) return 0;
  if (TDataSet::StorageOf(FDataType) == TDataSet::stText) return StrToDateTime(AsString());
  return AsFloat();
}

bool TField::AsBoolean() const {
  if (IsNull()) return false;
  const TDataSet::TCell& cell = FOwner->CurrentCell(FIndex);
  switch (TDataSet::StorageOf(FDataType)) {
    case TDataSet::stInt:
      return cell.Int != 0;
    case TDataSet::stFloat:
      return cell.Float != 0;
    case TDataSet::stText:
      return TextIsTrue(AsString());
    case TDataSet::stNone:
      break;
  }
  return false;
}

// Text storage returns a copy of the stored bytes, unconverted, which outlives the row. Other
// types give their AsString form in UTF-8.
QByteArray TField::AsBytes() const {
  if (IsNull()) return QByteArray();
  if (TDataSet::StorageOf(FDataType) == TDataSet::stText) {
    const TDataSet::TCell& cell = FOwner->CurrentCell(FIndex);
    return FOwner->TextOf(cell).toByteArray();
  }
  return AsString().toUtf8();
}

// Points straight into the text block without copying, so the view must not be used after Close or
// ClearRows. NULL and non-text types both give an empty view.
QByteArrayView TField::BytesView() const {
  if (IsNull() || TDataSet::StorageOf(FDataType) != TDataSet::stText) return QByteArrayView();
  return FOwner->TextOf(FOwner->CurrentCell(FIndex));
}

// NULL becomes an invalid QVariant, which AppendRecord skips, so a NULL stays NULL when a row is
// copied through variants.
QVariant TField::Value() const {
  if (IsNull()) return QVariant();
  switch (FDataType) {
    case ftString:
    case ftWideString:
    case ftMemo:
      return AsString();
    case ftBytes:
    case ftVarBytes:
    case ftBlob:
      return AsBytes();
    case ftBoolean:
      return AsBoolean();
    case ftSmallint:
    case ftInteger:
    case ftWord:
    case ftAutoInc:
    case ftLargeint:
      return AsLargeInt();
    case ftBCD:
      if (FScale == 0) return AsLargeInt();
      return AsFloat();
    case ftFloat:
    case ftCurrency:
      return AsFloat();
    case ftDate:
    case ftTime:
    case ftDateTime:
      return DateTimeToQDateTime(AsDateTime());
    case ftUnknown:
      break;
  }
  return QVariant();
}

// --- TDataSet ---------------------------------------------------------------

TDataSet::TDataSet(QString name) : FName(std::move(name)) {}

TDataSet::~TDataSet() { Close(); }

// Decides which member of a cell is in use, so the setter and the getters must agree on it. Dates
// and times are day serials in Float; booleans and BCD values are in Int.
TDataSet::TStorage TDataSet::StorageOf(TFieldType type) {
  switch (type) {
    case ftSmallint:
    case ftInteger:
    case ftWord:
    case ftBoolean:
    case ftAutoInc:
    case ftLargeint:
    case ftBCD:
      return stInt;
    case ftFloat:
    case ftCurrency:
    case ftDate:
    case ftTime:
    case ftDateTime:
      return stFloat;
    case ftString:
    case ftWideString:
    case ftMemo:
    case ftBytes:
    case ftVarBytes:
    case ftBlob:
      return stText;
    case ftUnknown:
      break;
  }
  return stNone;
}

void TDataSet::Open() {
  // Set before First, which raises on an inactive set. Rows added before opening are kept.
  FActive = true;
  First();
}

void TDataSet::Close() {
  // A second call ends here, so the notification runs once per opening, even if it calls Close
  // itself. The fields survive; only the rows go.
  if (!FActive) return;
  FActive = false;
  FEof = FBof = true;
  FRow = -1;
  FRowCount = 0;
  ClearRows();
  if (FAfterClose) {
    // Taken out first: the notification may drop the link to the set's owner.
    std::function<void()> afterClose = FAfterClose;
    afterClose();
  }
}

void TDataSet::CheckActive() const {
  if (!FActive)
    throw EDatabaseError(QStringLiteral("%1: Cannot perform this operation on a closed dataset").arg(FName));
}

void TDataSet::First() {
  CheckActive();
  // An empty set has row -1 and is at its beginning and its end at once.
  FRow = FRowCount > 0 ? 0 : -1;
  FBof = true;
  FEof = FRowCount == 0;
}

void TDataSet::Next() {
  CheckActive();
  if (FRow + 1 < FRowCount) {
    ++FRow;
    FBof = false;
  } else {
    // The cursor stays on the last row. With three rows the third Next sets only FEof, and the
    // fields still read row 2; a loop that tests for the end thus visits each row once.
    FEof = true;
  }
}

void TDataSet::Prior() {
  CheckActive();
  if (FRow > 0) {
    --FRow;
    FEof = false;
  } else {
    FBof = true;
  }
}

void TDataSet::Last() {
  CheckActive();
  // Gives -1 on an empty set, the same "no row" mark that First uses.
  FRow = FRowCount - 1;
  FEof = true;
  FBof = FRowCount == 0;
}

void TDataSet::SetRecNo(int recNo) {
  CheckActive();
  if (FRowCount == 0) return;
  // Record numbers count from 1 and are clamped: with five rows, 0 goes to the first and 9 to the
  // last. Unlike Last, this leaves FEof false there.
  FRow = qBound(1, recNo, FRowCount) - 1;
  FBof = FRow == 0;
  FEof = false;
}

TField& TDataSet::Fields(int index) const {
  if (index < 0 || index >= FieldCount())
    throw EDatabaseError(QStringLiteral("%1: Field index out of range").arg(FName));
  return *FFields[static_cast<size_t>(index)];
}

// Names are matched without regard to case, through the same upper-case key that AddField stores.
// An unknown name gives nullptr, where FieldByName raises.
TField* TDataSet::FindField(const QString& fieldName) const {
  const auto it = FFieldIndex.constFind(fieldName.toUpper());
  if (it == FFieldIndex.constEnd()) return nullptr;
  return FFields[static_cast<size_t>(*it)].get();
}

TField& TDataSet::FieldByName(const QString& fieldName) const {
  TField* field = FindField(fieldName);
  if (!field) throw EDatabaseError(QStringLiteral("%1: Field '%2' not found").arg(FName, fieldName));
  return *field;
}

QStringList TDataSet::FieldNames() const {
  QStringList names;
  for (const auto& field : FFields) names << field->FieldName();
  return names;
}

// Columns must be complete before the first row, because cells are located by the number of
// fields. The returned reference stays valid as more are added, since the vector holds pointers.
TField& TDataSet::AddField(const QString& name, TFieldType type, int size, int scale) {
  Q_ASSERT(FRowCount == 0);
  QString unique = name;
  // Makes duplicate names unique: a second "ID" becomes "ID_1" and a third "ID_2".
  for (int n = 1; FFieldIndex.contains(unique.toUpper()); ++n)
    unique = name + QLatin1Char('_') + QString::number(n);
  const int index = FieldCount();
  FFields.push_back(std::unique_ptr<TField>(new TField(this, index, unique, type, size, scale)));
  FFieldIndex.insert(unique.toUpper(), index);
  return *FFields.back();
}

namespace {

// Short texts are packed together in blocks of this size.
constexpr quint32 kTextBlockSize = 64 * 1024;
// Target size of a row chunk, null marks included; AddRow turns it into a number of rows.
constexpr int kChunkBytes = 32 * 1024;

}  // namespace

void TDataSet::ClearRows() {
  FRowCount = 0;
  FRowsPerChunk = 0;
  // Swapping with an empty vector gives the memory back, where clear() would keep the capacity.
  std::vector<TRowChunk>().swap(FChunks);
  std::vector<std::unique_ptr<char[]>>().swap(FTextBlocks);
  FTextBlock = FTextUsed = FTextSize = 0;
}

void TDataSet::AddRow() {
  const int fields = FieldCount();
  // Fixed at the first row after a clear. If a cell takes 8 bytes, ten fields need 90 bytes a row
  // and 364 rows fit; very wide rows still get 16 per chunk.
  if (FRowsPerChunk == 0) FRowsPerChunk = qMax(16, kChunkBytes / qMax(1, fields * int(sizeof(TCell) + 1)));
  if (FRowCount % FRowsPerChunk == 0) {
    const size_t cells = static_cast<size_t>(FRowsPerChunk) * static_cast<size_t>(fields);
    TRowChunk chunk{std::make_unique<TCell[]>(cells), std::make_unique_for_overwrite<quint8[]>(cells)};
    // Everything starts as NULL, and a setter lifts the mark, so a column that is never set stays
    // NULL.
    std::fill_n(chunk.Nulls.get(), cells, quint8(1));
    FChunks.push_back(std::move(chunk));
  }
  ++FRowCount;
  // A set that was opened empty gets its cursor on the first row that arrives, which also clears
  // FEof. The count must be raised before this.
  if (FActive && FRow < 0) First();
}

// Needs a current row. With 364 rows per chunk and ten fields, row 400 is row 36 of chunk 1, and
// field 3 is cell 363 there.
const TDataSet::TCell& TDataSet::CurrentCell(int field) const {
  const TRowChunk& chunk = FChunks[static_cast<size_t>(FRow / FRowsPerChunk)];
  return chunk.Cells[static_cast<size_t>(FRow % FRowsPerChunk) * FFields.size() + static_cast<size_t>(field)];
}

bool TDataSet::CurrentIsNull(int field) const {
  const TRowChunk& chunk = FChunks[static_cast<size_t>(FRow / FRowsPerChunk)];
  return chunk.Nulls[static_cast<size_t>(FRow % FRowsPerChunk) * FFields.size() +
                     static_cast<size_t>(field)] != 0;
}

QByteArrayView TDataSet::TextOf(const TCell& cell) const {
  const char* at = FTextBlocks[cell.Text.Block].get() + cell.Text.Offset;
  quint32 length;
  // The length stands in front of the bytes at an offset that need not be aligned, hence the copy
  // instead of a cast.
  std::memcpy(&length, at, sizeof length);
  return QByteArrayView(at + sizeof length, static_cast<qsizetype>(length));
}

TDataSet::TCell& TDataSet::LastRowCell(int field) {
  Q_ASSERT(FRowCount > 0 && field >= 0 && field < FieldCount());
  const int row = FRowCount - 1;
  TRowChunk& chunk = FChunks.back();
  const size_t index = static_cast<size_t>(row % FRowsPerChunk) * FFields.size() + static_cast<size_t>(field);
  // Asking for the cell already marks it as filled, so call this only to write a value.
  chunk.Nulls[index] = 0;
  return chunk.Cells[index];
}

// Stores the value as given; for BCD the caller applies the scale first, so 12.34 at scale 2 comes
// in as 1234.
void TDataSet::SetInt(int field, qint64 value) { LastRowCell(field).Int = value; }

void TDataSet::SetFloat(int field, double value) { LastRowCell(field).Float = value; }

void TDataSet::SetText(int field, const char* utf8, qsizetype length) {
  TCell& cell = LastRowCell(field);
  const quint32 size = static_cast<quint32>(length);
  const quint32 needed = size + static_cast<quint32>(sizeof size);
  quint32 block;
  quint32 offset;
  // Above 16 KB with its length prefix. FTextBlock is left alone, so later short texts go on
  // filling the shared block.
  if (needed > kTextBlockSize / 4) {
    // A large value gets a block of its own.
    FTextBlocks.push_back(std::make_unique_for_overwrite<char[]>(needed));
    block = static_cast<quint32>(FTextBlocks.size() - 1);
    offset = 0;
  } else {
    if (FTextBlocks.empty() || FTextUsed + needed > FTextSize) {
      FTextBlocks.push_back(std::make_unique_for_overwrite<char[]>(kTextBlockSize));
      FTextBlock = static_cast<quint32>(FTextBlocks.size() - 1);
      FTextUsed = 0;
      FTextSize = kTextBlockSize;
    }
    block = FTextBlock;
    offset = FTextUsed;
    FTextUsed += needed;
  }
  char* at = FTextBlocks[block].get() + offset;
  std::memcpy(at, &size, sizeof size);
  // Empty text may come with a null pointer, which memcpy must not get even for zero bytes. The
  // cell is then empty but not NULL.
  if (size) std::memcpy(at + sizeof size, utf8, size);
  cell.Text.Block = block;
  cell.Text.Offset = offset;
}

void TDataSet::SetText(int field, const QString& value) {
  const QByteArray utf8 = value.toUtf8();
  SetText(field, utf8.constData(), utf8.size());
}

void TDataSet::SetBytes(int field, const char* data, qsizetype length) { SetText(field, data, length); }

// Values go by position: missing ones leave their columns NULL and surplus ones are ignored.
void TDataSet::AppendRecord(const QVariantList& values) {
  AddRow();
  for (int i = 0; i < FieldCount() && i < values.size(); ++i) {
    const QVariant& v = values.at(i);
    if (!v.isValid() || v.isNull()) continue;
    const TFieldType type = FFields[static_cast<size_t>(i)]->DataType();
    switch (StorageOf(type)) {
      case stInt:
        // Rounding matters here: 0.29 * 100 is just under 29 in a double, and cutting it off would
        // store 28.
        if (type == ftBCD && FFields[static_cast<size_t>(i)]->Scale() > 0)
          SetInt(i, std::llround(v.toDouble() * ScaleFactor(FFields[static_cast<size_t>(i)]->Scale())));
        else
          SetInt(i, v.toLongLong());
        break;
      case stFloat:
        // Date and time variants are turned into day serials by their own branches; a time becomes
        // a fraction of a day, so 06:00 is 0.25.
        if (v.metaType().id() == QMetaType::QDateTime)
          SetFloat(i, QDateTimeToDateTime(v.toDateTime()));
        else if (v.metaType().id() == QMetaType::QDate)
          SetFloat(i, QDateToDateTime(v.toDate()));
        else if (v.metaType().id() == QMetaType::QTime)
          SetFloat(i, v.toTime().msecsSinceStartOfDay() / 86400000.0);
        else
          SetFloat(i, v.toDouble());
        break;
      case stText:
        // Byte arrays are stored untouched; going through toString would decode them as text and
        // could change them.
        if (v.metaType().id() == QMetaType::QByteArray) {
          const QByteArray bytes = v.toByteArray();
          SetBytes(i, bytes.constData(), bytes.size());
        } else {
          SetText(i, v.toString());
        }
        break;
      case stNone:
        break;
    }
  }
}
