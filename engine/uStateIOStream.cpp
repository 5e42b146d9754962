/*
 * Reads and writes the two kinds of compressed file, the saved case and the model, as a row of
 * sections that start with a signature and the technical version. A case file has a header and a
 * body; a model file has a header, the environment, the interface groups, a case body and the
 * source with its syntax tree. Later parts refer to earlier ones by index, so the order of
 * sections and records matters. The environment lists live in the object and must be filled before
 * a case is read. Saving builds the content in memory, compresses it and swaps it in through a
 * temporary file. Read, skip and write methods mirror one another field by field and must change
 * together.
 */
#include "uStateIOStream.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QIODevice>
#include <QThread>
#include <cerrno>
#include <cmath>
#include <functional>
#include <cstdio>
#include <cstring>
#include <unistd.h>

#include "dmGroups.h"
#include "uDataCase.h"
#include "uEngineErrors.h"
#include "uEngineUI.h"
#include "uLog.h"
#include "uObjectStream.h"
#include "uSourceTree.h"
#include "qvlibWindows.h"
#include "uClock.h"

namespace {

// CheckVersion compares this for equality, so raising the constant makes the loaders refuse files
// written before. LoadMetaData reads such files all the same, with a shorter header.
const QString STechnicalVersion = QString::fromLatin1(kTechnicalVersion);
// AddStandardStyles recognises its two styles by these captions, and ReadUITail finds its fallback
// style by the first one. Changing a text would add a second style to models saved with the former
// caption.
const QString SStandardText = QStringLiteral("Standard text");
const QString SStandardTitle = QStringLiteral("Standard title");

// An ordinal read as an Integer; anything outside the enumeration is a
// damaged value.
template <typename E>
E ReadOrdinal(TReader& reader, int count) {
  // The count is the last enumerator plus one. For a syntax tree node the caller passes snPointer
  // + 1 = 65, so 0 to 64 are accepted while -1 and 65 throw before the cast can yield a value
  // outside the enumeration.
  const qint32 value = reader.ReadInteger();
  if (value < 0 || value >= count) throw EReadError(QStringLiteral("Invalid property value"));
  return static_cast<E>(value);
}

// An empty directory stays empty, so a name built from it is relative to the current directory;
// adding the slash would turn it into a path at the file system root.
QString WithSlash(const QString& directory) {
  if (directory.isEmpty() || directory.endsWith(QLatin1Char('/'))) return directory;
  return directory + QLatin1Char('/');
}

// The lines of a string list as one text, each line ended by CR LF.
QString JoinLines(const QStringList& lines) {
  // The break after the last line keeps an empty list and a list with one empty line apart: the
  // first is stored as an empty text, the second as a single CR LF, and SplitLines gives back the
  // same list in both cases.
  QString text;
  for (const QString& line : lines) text += line + QStringLiteral("\r\n");
  return text;
}

// A text cut into lines at CR LF, LF or CR; a final line break ends the last
// line rather than starting an empty one.
QStringList SplitLines(const QString& text) {
  // Traced for a CR LF LF b: the CR at position 1 ends "a" and takes the LF with it, the LF at 3
  // ends an empty line, and the rest from 4 on is "b". Blank lines inside the text are kept, which
  // keeps the line numbers of a model source right.
  QStringList lines;
  const qsizetype size = text.size();
  const QChar* units = text.constData();
  qsizetype start = 0;
  for (qsizetype i = 0; i < size; ++i) {
    const QChar c = units[i];
    if (c != QLatin1Char('\r') && c != QLatin1Char('\n')) continue;
    lines.append(text.mid(start, i - start));
    // The LF of a CR LF pair is stepped over here; otherwise it would end an additional empty
    // line.
    if (c == QLatin1Char('\r') && i + 1 < size && units[i + 1] == QLatin1Char('\n')) ++i;
    start = i + 1;
  }
  // Text after the last break is a line of its own. When the text ends with a break, start equals
  // size and nothing is appended.
  if (start < size) lines.append(text.mid(start));
  return lines;
}

// Rounds halves to the even integer, as screen positions are scaled.
int RoundEven(double value) { return int(std::nearbyint(value)); }

// The standard description of that name; nullptr for any other name.
const TStandardDataDescription* FindStandardDescription(const QString& name) {
  // The pointer stays valid after the return because the list is a static object that lives until
  // the program ends.
  for (const TStandardDataDescription& standard : StandardDataDescriptions())
    if (standard.Name == name) return &standard;
  return nullptr;
}

// Every section starts with the signature, a list and the technical version:
// CheckVersion reads that start, BeginSection writes it.
void CheckVersion(TReader& reader, const std::function<void(const QString&)>& refuse) {
  // The list opened here stays open: the code that reads the section checks for the closing vaNull
  // itself. The callback is expected to throw; if it returned, reading would continue with fields
  // of another layout.
  reader.ReadSignature();
  reader.CheckValue(TValueType::vaList);
  const QString version = reader.ReadString();
  if (version != STechnicalVersion) refuse(version);
}

// Leaves the list open on purpose. The caller has to close it with WriteListEnd after its own
// fields, at the place where the matching reader checks for vaNull.
void BeginSection(TWriter& writer) {
  writer.WriteSignature();
  writer.WriteListBegin();
  writer.WriteString(STechnicalVersion);
}

// The fields that the headers of a case file and of a model file share, after
// the technical version: version, locked, the two dates, a reserved integer,
// name, source and user name.
void WriteHeaderFields(TWriter& writer, TDataCase* dataCase) {
  writer.WriteString(dataCase->Version());
  writer.WriteBoolean(dataCase->Locked());
  writer.WriteDate(dataCase->DateCreate());
  writer.WriteDate(dataCase->DateEnter());
  // LoadMetaData reports this integer as the index of a file whose header has no extension pairs.
  writer.WriteInteger(qint32(0));
  writer.WriteString(dataCase->Name());
  writer.WriteString(QString());
  writer.WriteString(dataCase->UserName());
}

// The values carry no names, so they have to be consumed in the order and with the types of
// WriteHeaderFields. One read too many or too few would shift everything that follows.
void SkipHeaderFields(TReader& reader) {
  reader.ReadString();   // version
  reader.ReadBoolean();  // locked
  reader.ReadDate();
  reader.ReadDate();
  reader.ReadInteger();
  reader.ReadString();  // name
  reader.ReadString();  // source
  reader.ReadString();  // user name
}

}  // namespace

// Built on the first call and shared from then on. The names act as keys:
// AddStandardDataDescriptions uses them to decide which descriptions are missing and which base
// type a description of that name must have.
const QList<TStandardDataDescription>& StandardDataDescriptions() {
  static const QList<TStandardDataDescription> standards = {
      {QStringLiteral("Text"), dtString},         {QStringLiteral("Number"), dtInteger},
      {QStringLiteral("OnOff"), dtBoolean},       {QStringLiteral("List"), dtSetOfString},
      {QStringLiteral("Date"), dtDate},           {QStringLiteral("DateTime"), dtDateTime},
      {QStringLiteral("Memo"), dtBlob},           {QStringLiteral("Dataset"), dtGraph}};
  return standards;
}

// --- Construction and the environment lists -----------------------------------

TStateIOStream::TStateIOStream() = default;

TStateIOStream::~TStateIOStream() { ClearCache(); }

// The pointers are borrowed; FStyles keeps the ownership. They end with ClearCache, so a groups
// object or interface that received them must not use them after that.
QList<TFontX*> TStateIOStream::Styles() const {
  QList<TFontX*> styles;
  styles.reserve(qsizetype(FStyles.size()));
  for (const auto& style : FStyles) styles.append(style.get());
  return styles;
}

// A linear search in which the first match wins. The result is borrowed, and nullptr tells
// ReadUITail to fall back on the standard text style.
TFontX* TStateIOStream::GetStyleByIndex(int Index) const {
  for (const auto& style : FStyles)
    if (style->Index() == Index) return style.get();
  return nullptr;
}

// Returns a share in the ownership, so the enumeration outlives ClearCache for as long as the
// caller holds it. An unknown index gives an empty pointer.
std::shared_ptr<TEnumeration> TStateIOStream::GetEnumerationByIndex(int Index) const {
  for (const auto& enumeration : FEnumerations)
    if (enumeration->Index() == Index) return enumeration;
  return nullptr;
}

// Resolves the type index stored in data records and grid items. The index -1, written for "no
// description", yields an empty pointer as long as no description carries that index itself.
std::shared_ptr<TDataDescription> TStateIOStream::GetDataDescriptionByIndex(int Index) const {
  for (const auto& description : FDataDescriptions)
    if (description->Index() == Index) return description;
  return nullptr;
}

// Styles are destroyed here, while enumerations and data descriptions survive in the objects that
// still share them. The index counters are left alone, since the read methods reset them at the
// start of a load. The start position has to return to 0 because it points into the list just
// emptied.
void TStateIOStream::ClearCache() {
  FStyles.clear();
  FEnumerations.clear();
  FDataDescriptions.clear();
  FFirstEnumerationOfLoad = 0;
}

// Takes ownership and returns a borrowed pointer. The counter follows the highest index seen, so
// that new styles can be numbered above the loaded ones: indexes 3, 7 and 5 leave it at 7. The
// index is read before the move, which empties the parameter.
TFontX* TStateIOStream::AddStyle(std::unique_ptr<TFontX> Style) {
  FStyleCounter = qMax(FStyleCounter, Style->Index());
  FStyles.push_back(std::move(Style));
  return FStyles.back().get();
}

// Raises the counter to the highest index before the pointer is moved into the list, for the same
// reason as in AddStyle.
void TStateIOStream::AddEnumeration(std::shared_ptr<TEnumeration> Enumeration) {
  FEnumerationCounter = qMax(FEnumerationCounter, Enumeration->Index());
  FEnumerations.append(std::move(Enumeration));
}

// As with the other two lists, the counter has to be updated while the parameter still owns the
// object.
void TStateIOStream::AddDataDescription(std::shared_ptr<TDataDescription> Description) {
  FDataDescriptionCounter = qMax(FDataDescriptionCounter, Description->Index());
  FDataDescriptions.append(std::move(Description));
}

// Sets the factor between stored positions, which are in 96 DPI units, and screen positions. At 96
// it is exactly 1; at 120 it is 120 / 96 * 1.01 = 1.2625. ReadUITail multiplies by it and
// WritePosition divides by it, so the value must not change between loading a model and saving it.
void TStateIOStream::SetDPI(int value) {
  FDPI = value;
  FDPIFactor = value == 96 ? 1.0 : value / 96.0 * 1.01;
}

// --- Case file: writing ---------------------------------------------------------

void TStateIOStream::WriteCaseHeader(TWriter& Writer, TDataCase* DataCase, qint64 TargetSize) {
  // The header repeats name, user, dates and index of the body, so that LoadMetaCasus and
  // LoadMetaData can describe a case without reading its graphs.
  BeginSection(Writer);
  WriteHeaderFields(Writer, DataCase);
  // This integer exists in the case header but not in the model header; LoadMetaData needs its
  // MainModel argument to know whether to read it.
  Writer.WriteInteger(qint64(TargetSize));
  // The number of extension pairs that follow, each a string and an integer: the case index and
  // the run parameters. A reader that knows fewer pairs can skip the rest by this count.
  Writer.WriteInteger(qint32(2));
  Writer.WriteString(DataCase->Index());
  Writer.WriteInteger(qint32(0));
  Writer.WriteString(DataCase->RunParameters());
  Writer.WriteInteger(qint32(0));
  Writer.WriteListEnd();
}

// Writes the section that both a case file and a model file contain. Its field order differs from
// the header's, with the graph index after the version and the locked flag near the end, so
// WriteHeaderFields cannot be used here.
void TStateIOStream::WriteCaseBody(TWriter& Writer, TDataCase* DataCase) {
  BeginSection(Writer);
  Writer.WriteString(DataCase->Version());
  Writer.WriteInteger(qint32(DataCase->CurrentGraphIndex()));
  Writer.WriteDate(DataCase->DateCreate());
  Writer.WriteDate(DataCase->DateEnter());
  Writer.WriteInteger(qint32(0));
  Writer.WriteString(DataCase->Name());
  Writer.WriteString(QString());
  Writer.WriteString(DataCase->UserName());
  Writer.WriteInteger(qint32(DataCase->Height()));
  Writer.WriteInteger(qint32(DataCase->Width()));
  Writer.WriteBoolean(DataCase->Locked());
  Writer.WriteString(DataCase->Sequences());
  // Index and iteration together identify the current graph, as the same graph index can occur in
  // several iterations. Without a current graph the iteration is stored as 0.
  TGraph* current = DataCase->CurrentGraph();
  Writer.WriteInteger(qint32(current ? current->Iteration() : 0));
  // The flag 1 of the first pair announces the jump-list part.
  Writer.WriteInteger(qint32(2));
  Writer.WriteString(DataCase->Index());
  Writer.WriteInteger(qint32(1));
  Writer.WriteString(DataCase->PersistentDocGUID());
  Writer.WriteInteger(qint32(0));
  Writer.WriteListEnd();

  // Graphs come before the path, because a path record names its graph, node and data item by
  // index and the reader looks them up in the graphs already read.
  Writer.WriteInteger(qint32(DataCase->GraphCount()));
  for (int i = 0; i < DataCase->GraphCount(); ++i) WriteGraphRecord(Writer, DataCase->GetGraph(i));
  Writer.WriteInteger(qint32(DataCase->PathCount()));
  for (int i = 0; i < DataCase->PathCount(); ++i) WritePathRecord(Writer, DataCase->GetPathItem(i));
  Writer.WriteListEnd();

  // The first entries, as many as JumpList holds, are left out. With 5 persistent entries and 2 in
  // JumpList, the count written is 3 and the entries at positions 2, 3 and 4 follow.
  TJumpList& persistent = DataCase->JumpListPersistent();
  const int passed = DataCase->JumpList().Count();
  Writer.WriteInteger(qint32(persistent.Count() - passed));
  for (int i = passed; i < persistent.Count(); ++i)
    WriteJumpRecord(Writer, persistent.Strings(i), persistent.Objects(i));
  // Closes the jump-list part. Its reader checks for this mark only when the flag in the first
  // extension pair announced the part, so flag, count and mark belong together.
  Writer.WriteListEnd();
}

// The graph's own fields stand inside a list, while its nodes follow after the list end, preceded
// by their count. The reader relies on that split to check the fields before it starts on the
// nodes.
void TStateIOStream::WriteGraphRecord(TWriter& Writer, TGraph* Graph) {
  Writer.WriteListBegin();
  Writer.WriteString(Graph->Name());
  Writer.WriteInteger(qint32(Graph->CurrentNodeIndex()));
  Writer.WriteInteger(qint32(Graph->StartNodeIndex()));
  Writer.WriteInteger(qint32(Graph->Iteration()));
  Writer.WriteInteger(qint32(Graph->Index()));
  Writer.WriteInteger(qint32(Graph->IndexPrevious()));
  Writer.WriteInteger(qint32(Graph->IterationPrevious()));
  Writer.WriteInteger(qint32(Graph->SourceTreeIndex()));
  Writer.WriteInteger(qint32(Graph->Status()));
  Writer.WriteString(Graph->ISGuid());
  // One extension pair with CalledFrom as its string. ReadGraphRecord takes it when the count is
  // at least 1 and skips further pairs.
  Writer.WriteInteger(qint32(1));
  Writer.WriteString(Graph->CalledFrom());
  Writer.WriteInteger(qint32(0));
  Writer.WriteListEnd();
  Writer.WriteInteger(qint32(Graph->NodeCount()));
  for (int i = 0; i < Graph->NodeCount(); ++i) WriteNodeRecord(Writer, Graph->GetNode(i));
}

// Built like a graph record: the node's fields inside a list, then the number of data items and
// the items themselves.
void TStateIOStream::WriteNodeRecord(TWriter& Writer, TNode* Node) {
  Writer.WriteListBegin();
  Writer.WriteInteger(qint32(Node->Index()));
  Writer.WriteInteger(qint32(Node->Iteration()));
  Writer.WriteString(Node->Name());
  Writer.WriteInteger(qint32(Node->CurrentStatementIndex()));
  Writer.WriteInteger(qint32(Node->StartStatementIndex()));
  Writer.WriteInteger(qint32(Node->SourceTreeIndex()));
  Writer.WriteInteger(qint32(Node->Status()));
  Writer.WriteString(Node->YellowNote());
  Writer.WriteString(Node->ISGuid());
  Writer.WriteEmptyExtension();
  Writer.WriteListEnd();
  Writer.WriteInteger(qint32(Node->DataCount()));
  for (int i = 0; i < Node->DataCount(); ++i) WriteDataRecord(Writer, Node->GetData(i));
}

void TStateIOStream::WriteDataRecord(TWriter& Writer, TData* Data) {
  Writer.WriteListBegin();
  Writer.WriteInteger(qint32(Data->Index()));
  Writer.WriteInteger(qint32(Data->CurrentInterfaceIndex()));
  Writer.WriteInteger(qint32(Data->Iteration()));
  Writer.WriteString(Data->Name());
  Writer.WriteInteger(qint32(Data->Status()));
  Writer.WriteString(Data->Value());
  // A data item without a resolved description keeps the index it holds, so the reference is not
  // lost in the file merely because the description object is absent.
  Writer.WriteInteger(qint32(Data->Description() ? Data->Description()->Index() : Data->DescriptionIndex()));
  Writer.WriteString(Data->OriginalValue());
  Writer.WriteString(Data->EditedValue());
  Writer.WriteString(Data->DatasetName());
  Writer.WriteEmptyExtension();
  Writer.WriteListEnd();
}

// Turns the pointers of a path item into indexes, with -1 for an absent object. If the item has no
// node of its own, the node of its data item is used, so that the data index can be resolved again
// on reading. The record has no enclosing list, which is why SkipPathRecord must count its fields.
void TStateIOStream::WritePathRecord(TWriter& Writer, const TPathItem* Item) {
  TNode* node = Item->Node() ? Item->Node() : (Item->Data() ? Item->Data()->Node() : nullptr);
  TGraph* graph = node ? node->Graph() : nullptr;
  Writer.WriteInteger(qint32(graph ? graph->Index() : -1));
  Writer.WriteInteger(qint32(graph ? graph->Iteration() : -1));
  Writer.WriteInteger(qint32(node ? node->Index() : -1));
  // On disk -1 means "no data", so an existing item with that index could not be told from a
  // missing one. The error leaves the file on disk untouched, because the content is still being
  // built in memory.
  if (Item->Data() && Item->Data()->Index() == -1) RaiseEngineError(TEngineError::E1027DataIndex);
  Writer.WriteInteger(qint32(Item->Data() ? Item->Data()->Index() : -1));
  Writer.WriteString(Item->JumpListText());
  Writer.WriteInteger(qint32(Item->Mark() ? 1 : 0));
  Writer.WriteInteger(qint32(Item->Group() ? Item->Group()->Index() : -1));
  Writer.WriteInteger(qint32(Item->NewStatus()));
  Writer.WriteInteger(qint32(Item->OldStatus()));
  Writer.WriteString(Item->OldValue());
  Writer.WriteInteger(qint32(Item->StatementIndex()));
  // Two pairs: the description with the flag for text output, then the text itself with a spare
  // integer. The flag decides in ReadPathRecord which form of AddToPathList is used.
  Writer.WriteInteger(qint32(2));
  Writer.WriteString(Item->TextOutputDescription());
  Writer.WriteInteger(qint32(Item->HasTextOutput() ? 1 : 0));
  Writer.WriteString(Item->TextOutput());
  Writer.WriteInteger(qint32(0));
}

// Accepts an entry without an item or group and stores -1 for the group and, without an item, 0
// for the iteration. ReadJumpRecord drops such an entry unless a group with index -1 exists.
void TStateIOStream::WriteJumpRecord(TWriter& Writer, const QString& Text, const TJumpListItem* Item) {
  Writer.WriteListBegin();
  Writer.WriteString(Text);
  Writer.WriteInteger(qint32(Item && Item->Group() ? Item->Group()->Index() : -1));
  Writer.WriteInteger(qint32(Item ? Item->Iteration() : 0));
  Writer.WriteInteger(qint32(0));
  Writer.WriteListEnd();
}

// Header and body go into one buffer, one directly after the other; LoadCase reads both with a
// single reader in the same order.
QByteArray TStateIOStream::CaseContent(TDataCase* DataCase, qint64 TargetSize) {
  TWriter writer;
  WriteCaseHeader(writer, DataCase, TargetSize);
  WriteCaseBody(writer, DataCase);
  return writer.TakeBuffer();
}

// Builds the complete content before compressing it, so an error in a record reaches the caller
// before a target is touched.
QByteArray TStateIOStream::CompressedCase(TDataCase* DataCase, qint64 TargetSize) {
  GlobalLog->AddLog(ltDebug, QStringLiteral("Saving Datacase"));
  const QByteArray content = CaseContent(DataCase, TargetSize);
  try {
    const double kb = double(ProcessWorkingSetSize()) / 1024.0;
    GlobalLog->AddLog(ltImportant, QStringLiteral("compression on: %1").arg(FormatFloat(QStringLiteral(",.#"), kb) +
                                                                          QStringLiteral(" Kb")));
  } catch (const std::exception&) {
    // The memory figure is only informative.
  }
  return CompressBuffer(content);
}

// The stream's size before the write goes into the header. A short write counts as a failure and
// is reported with the text of the stream.
void TStateIOStream::SaveCase(TDataCase* DataCase, QIODevice& Stream) {
  const QByteArray compressed = CompressedCase(DataCase, Stream.size());
  if (Stream.write(compressed) != compressed.size()) throw Exception(Stream.errorString());
}

// Remembers the index of the case as FCasusID and saves under the file name set in this object; an
// empty name is refused by the overload called here.
void TStateIOStream::SaveCase(TDataCase* DataCase) {
  FCasusID = DataCase->Index();
  SaveCase(DataCase, FCasusFileName);
}

// Compression and file replacement are separate steps with separate log texts. The size in the
// header is 0 on this route, since no open target stream exists.
void TStateIOStream::SaveCase(TDataCase* DataCase, const QString& FileName) {
  if (FileName.isEmpty()) throw Exception(QStringLiteral("SaveCase: no case file name"));
  QByteArray compressed;
  try {
    compressed = CompressedCase(DataCase, 0);
  } catch (const Exception& e) {
    GlobalLog->AddLog(ltError, QStringLiteral("save case failed: ") + e.Message());
    // Rethrows the exception unchanged after logging it, so the caller still sees the failure and
    // ReplaceFile is not reached.
    throw;
  }
  ReplaceFile(FileName, compressed, QStringLiteral("save case failed: "), QStringLiteral("copy temp to real case failed: "));
}

void TStateIOStream::ReplaceFile(const QString& FileName, const QByteArray& Compressed, const QString& WritePrefix,
                                 const QString& ReplacePrefix) {
  // The temporary file stands in the directory of the target, because a rename works only within
  // one file system. For /data/plan.v2.mdl the complete base name is plan.v2 and the temporary
  // file is /data/plan.v2.tmp.
  const QFileInfo info(FileName);
  const QString temp = info.path() + QLatin1Char('/') + info.completeBaseName() + QStringLiteral(".tmp");
  {
    QFile file(temp);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
      throw Exception(QStringLiteral("Cannot create file \"%1\". %2").arg(temp, file.errorString()));
    // The conditions run in order and stop at the first failure: full length written, buffer of
    // QFile flushed, data forced to disk by fsync. Without the last step a crash soon after the
    // rename could leave the new name with incomplete content.
    const bool written = file.write(Compressed) == Compressed.size() && file.flush() && ::fsync(file.handle()) == 0;
    // Taken before close and remove, which could change the error text of the file object.
    const QString reason = file.errorString();
    file.close();
    if (!written) {
      QFile::remove(temp);
      GlobalLog->AddLog(ltError, WritePrefix + reason);
      throw Exception(QStringLiteral("Cannot write file \"%1\". %2").arg(temp, reason));
    }
  }
  // Renaming replaces the old file in one step: it is either the old or the
  // new content, never a half-written one.
  const QByteArray from = QFile::encodeName(temp);
  const QByteArray to = QFile::encodeName(FileName);
  if (std::rename(from.constData(), to.constData()) == 0) return;
  GlobalLog->AddLogFmt(ltImportant, QStringLiteral("locked: file %s"), {FileName});
  // The first failure is treated as a passing lock: after half a second the rename is tried once
  // more before the save is given up. The calling thread is blocked for that time.
  QThread::msleep(500);
  if (std::rename(from.constData(), to.constData()) == 0) return;
  // errno has to be turned into text before the next calls, since removing the temporary file may
  // overwrite it.
  const QString reason = QString::fromLocal8Bit(std::strerror(errno));
  QFile::remove(temp);
  GlobalLog->AddLog(ltError, ReplacePrefix + reason);
  throw Exception(QStringLiteral("Cannot replace file \"%1\". %2").arg(FileName, reason));
}

// --- Case file: reading ---------------------------------------------------------

void TStateIOStream::LoadCase(TDataCase* DataCase, TmodGroups* Groups, const QString& FileName) {
  // Reads both sections of a case file. Data descriptions must be loaded already, because the data
  // records refer to them by index; Groups may be nullptr, and then path and jumps are passed
  // over.
  if (!QFileInfo::exists(FileName)) RaiseEngineError(TEngineError::E1028CaseFileMissing, FileName);
  const QByteArray content = DecompressFile(FileName);
  TReader reader(content);
  CheckVersion(reader, [&](const QString& found) {
    RaiseEngineError(TEngineError::E1029CaseVersion, FileName, found, STechnicalVersion);
  });
  SkipHeaderFields(reader);
  reader.ReadInteger();  // size of the target when the save began
  const qint32 pairs = reader.ReadInteger();
  // The first pair holds the case index, which is skipped here because the body carries it again
  // and sets it from there.
  if (pairs >= 1) reader.SkipExtensionPairs(1);
  // Run parameters exist in the header alone, so they are set on the case before the body is read.
  if (pairs >= 2) {
    DataCase->SetRunParameters(reader.ReadString());
    reader.ReadInteger();
  }
  if (pairs > 2) reader.SkipExtensionPairs(pairs - 2);
  reader.CheckValue(TValueType::vaNull);
  ReadCaseBody(DataCase, Groups, reader);
}

// Reads a body section from a case file or from inside a model file. FHasMark starts as true and
// keeps that value when no groups are given, as the path records are then not examined.
void TStateIOStream::ReadCaseBody(TDataCase* DataCase, TmodGroups* Groups, TReader& Reader) {
  FHasMark = true;
  if (!DataCase) throw Exception(QStringLiteral("datacase not assigned"));
  // Must precede the records, so that the case already has the descriptions, model name and
  // directory when graphs and data items are added to it.
  DataCase->SetAllDataDescriptions(FDataDescriptions);
  DataCase->SetModelName(FModuleName);
  DataCase->SetDirectory(FDirectory);
  CheckVersion(Reader, [](const QString& found) { RaiseEngineError(TEngineError::E1030, found, STechnicalVersion); });
  ReadCaseBodyRecords(DataCase, Groups, Reader, false);
}

// Reads the records after the version check. Scratch marks a run whose result is thrown away: it
// leaves out setting FHasMark from the path count and repairing the path list.
void TStateIOStream::ReadCaseBodyRecords(TDataCase* DataCase, TmodGroups* Groups, TReader& Reader, bool Scratch) {
  DataCase->SetVersion(Reader.ReadString());
  DataCase->SetCurrentGraphIndex(Reader.ReadInteger());
  DataCase->SetDateCreate(Reader.ReadDate());
  DataCase->SetDateEnter(Reader.ReadDate());
  Reader.ReadInteger();
  DataCase->SetName(Reader.ReadString());
  Reader.ReadString();
  DataCase->SetUserName(Reader.ReadString());
  DataCase->SetHeight(Reader.ReadInteger());
  DataCase->SetWidth(Reader.ReadInteger());
  DataCase->SetLocked(Reader.ReadBoolean());
  DataCase->SetSequences(Reader.ReadString());
  const qint32 currentIteration = Reader.ReadInteger();

  bool hasJumpPart = false;
  // A body without extension pairs has no stored index and gets a new GUID, so loading it twice
  // gives two different indexes. With one pair the index and the jump flag are present, with two
  // also the document GUID; further pairs are skipped.
  const qint32 pairs = Reader.ReadInteger();
  if (pairs <= 0) {
    DataCase->SetIndex(NewGuidNoBraces());
  } else {
    DataCase->SetIndex(Reader.ReadString());
    hasJumpPart = Reader.ReadInteger() == 1;
    if (pairs >= 2) {
      DataCase->SetPersistentDocGUID(Reader.ReadString());
      Reader.ReadInteger();
    }
    if (pairs > 2) Reader.SkipExtensionPairs(pairs - 2);
  }
  Reader.CheckValue(TValueType::vaNull);

  // A negative or zero count reads no graphs, since the loop does not start. The same holds for
  // the other counted records below.
  const qint32 graphs = Reader.ReadInteger();
  for (qint32 i = 0; i < graphs; ++i) ReadGraphRecord(DataCase, DataCase->AddGraph(), Reader);

  // Without groups the path and the jumps are not wanted, but the section is
  // still passed over whole, so that a following section is read from its
  // start.
  const qint32 paths = Reader.ReadInteger();
  if (Groups) {
    // An empty path counts as marked. With records present, the flag starts as false and
    // ReadPathRecord raises it at the first marked one: 3 records without a mark leave false, 0
    // records leave true.
    if (!Scratch) FHasMark = paths == 0;
    for (qint32 i = 0; i < paths; ++i) ReadPathRecord(DataCase, Groups, Reader);
    // Runs after the last path record, when the list is complete.
    if (!Scratch) DataCase->FixPathlist();
  } else {
    for (qint32 i = 0; i < paths; ++i) SkipPathRecord(Reader);
  }
  Reader.CheckValue(TValueType::vaNull);
  if (hasJumpPart) {
    const qint32 jumps = Reader.ReadInteger();
    for (qint32 i = 0; i < jumps; ++i) {
      if (Groups)
        ReadJumpRecord(DataCase, Groups, Reader);
      else
        SkipJumpRecord(Reader);
    }
    Reader.CheckValue(TValueType::vaNull);
  }
  // Has to wait until the graphs are read, because it looks up the graph by the index and
  // iteration taken from the head of the section.
  DataCase->SetCurrentGraph(DataCase->GetGraphByIndex(DataCase->CurrentGraphIndex(), currentIteration));
}

// Fills a graph the caller has already added to the case. Fields are set in file order, and the
// vaNull check confirms that the record ended where expected before the nodes are read.
void TStateIOStream::ReadGraphRecord(TDataCase* DataCase, TGraph* Graph, TReader& Reader) {
  Reader.CheckValue(TValueType::vaList);
  Graph->SetName(Reader.ReadString());
  Graph->SetCurrentNodeIndex(Reader.ReadInteger());
  Graph->SetStartNodeIndex(Reader.ReadInteger());
  Graph->SetIteration(Reader.ReadInteger());
  Graph->SetIndex(Reader.ReadInteger());
  Graph->SetIndexPrevious(Reader.ReadInteger());
  Graph->SetIterationPrevious(Reader.ReadInteger());
  Graph->SetSourceTreeIndex(Reader.ReadInteger());
  Graph->SetStatus(ReadOrdinal<TGraphStatus>(Reader, gsInPath + 1));
  Graph->SetLoaded(true);
  Graph->SetISGuid(Reader.ReadString());
  const qint32 pairs = Reader.ReadInteger();
  // Without an extension pair CalledFrom is left as it was. Any pairs beyond the first are passed
  // over so that the closing mark comes next.
  if (pairs >= 1) {
    Graph->SetCalledFrom(Reader.ReadString());
    Reader.ReadInteger();
    Reader.SkipExtensionPairs(pairs - 1);
  }
  Reader.CheckValue(TValueType::vaNull);
  const qint32 nodes = Reader.ReadInteger();
  for (qint32 i = 0; i < nodes; ++i) {
    // The node belongs to the graph from the start but is registered with the case after its
    // record is read, when index, iteration and name are set.
    TNode* node = Graph->AddNode();
    ReadNodeRecord(DataCase, node, Reader);
    DataCase->AddNode(node);
  }
}

// Mirrors WriteNodeRecord. The status is checked against the enumeration, and a value out of range
// ends the whole load with an EReadError.
void TStateIOStream::ReadNodeRecord(TDataCase* DataCase, TNode* Node, TReader& Reader) {
  Reader.CheckValue(TValueType::vaList);
  Node->SetIndex(Reader.ReadInteger());
  Node->SetIteration(Reader.ReadInteger());
  Node->SetName(Reader.ReadString());
  Node->SetCurrentStatementIndex(Reader.ReadInteger());
  Node->SetStartStatementIndex(Reader.ReadInteger());
  Node->SetSourceTreeIndex(Reader.ReadInteger());
  Node->SetStatus(ReadOrdinal<TNodeStatus>(Reader, nsInPath + 1));
  Node->SetLoaded(true);
  Node->SetYellowNote(Reader.ReadString());
  Node->SetISGuid(Reader.ReadString());
  Reader.SkipExtensionList();
  Reader.CheckValue(TValueType::vaNull);
  const qint32 items = Reader.ReadInteger();
  for (qint32 i = 0; i < items; ++i) {
    // As with nodes, the item is created by its owner, filled, and then made known to the case.
    TData* data = Node->AddData();
    ReadDataRecord(data, Reader);
    DataCase->AddData(data);
  }
}

// Reads one data item. Its values are kept even when its type cannot be found, so that damage to
// the environment does not cost the user the contents of the case.
void TStateIOStream::ReadDataRecord(TData* Data, TReader& Reader) {
  Reader.CheckValue(TValueType::vaList);
  Data->SetIndex(Reader.ReadInteger());
  Data->SetCurrentInterfaceIndex(Reader.ReadInteger());
  Data->SetIteration(Reader.ReadInteger());
  Data->SetName(Reader.ReadString());
  Data->SetStatus(ReadOrdinal<TDataStatus>(Reader, dsInitialized + 1));
  Data->SetValue(Reader.ReadString());
  // There are three outcomes: -1 means that no type was stored, a known index is resolved to the
  // shared description, and an unknown index is logged and treated as no type. Loading goes on in
  // each case.
  const qint32 descriptionIndex = Reader.ReadInteger();
  if (descriptionIndex == -1) {
    Data->SetDescription(nullptr);
  } else if (auto description = GetDataDescriptionByIndex(descriptionIndex)) {
    Data->SetDescription(description);
  } else {
    GlobalLog->AddLogFmt(ltError, QStringLiteral("data type not found (data index '%d' name '%s', data type index '%d'"),
                         {Data->Index(), Data->Name(), descriptionIndex});
    Data->SetDescription(nullptr);
  }
  Data->SetOriginalValue(Reader.ReadString());
  Data->SetEditedValue(Reader.ReadString());
  Data->SetDatasetName(Reader.ReadString());
  Reader.SkipExtensionList();
  Reader.CheckValue(TValueType::vaNull);
}

// Reads the fields first and acts on them afterwards, so that leaving early still puts the reader
// at the next record.
void TStateIOStream::ReadPathRecord(TDataCase* DataCase, TmodGroups* Groups, TReader& Reader) {
  const qint32 graphIndex = Reader.ReadInteger();
  const qint32 graphIteration = Reader.ReadInteger();
  const qint32 nodeIndex = Reader.ReadInteger();
  const qint32 dataIndex = Reader.ReadInteger();
  const QString jumpListText = Reader.ReadString();
  const bool mark = Reader.ReadInteger() == 1;
  // Raises the flag and does not lower it, so one marked record is enough for the whole path.
  if (mark) FHasMark = true;

  // The lookups form a chain: without a graph there is no node, and without a node no data. A
  // stored -1 or an index that is not found gives nullptr at that step and at those below it.
  TGraph* graph = graphIndex != -1 ? DataCase->GetGraphByIndex(graphIndex, graphIteration) : nullptr;
  TNode* node = graph && nodeIndex != -1 ? graph->GetNodeByIndex(nodeIndex) : nullptr;
  TData* data = node && dataIndex != -1 ? node->GetDataByIndex(dataIndex) : nullptr;

  const qint32 groupIndex = Reader.ReadInteger();
  TGroup* group = groupIndex != -1 ? Groups->GetGroupByIndex(groupIndex) : nullptr;
  const TDataStatus newStatus = ReadOrdinal<TDataStatus>(Reader, dsInitialized + 1);
  const TDataStatus oldStatus = ReadOrdinal<TDataStatus>(Reader, dsInitialized + 1);
  const QString oldValue = Reader.ReadString();
  const qint32 statementIndex = Reader.ReadInteger();

  QString textOutputName;
  QString textOutput;
  bool hasTextOutput = false;
  const qint32 pairs = Reader.ReadInteger();
  if (pairs >= 1) {
    textOutputName = Reader.ReadString();
    hasTextOutput = Reader.ReadInteger() == 1;
  }
  if (pairs >= 2) {
    textOutput = Reader.ReadString();
    Reader.ReadInteger();
  }
  if (pairs > 2) Reader.SkipExtensionPairs(pairs - 2);

  // Several records may refer to the same node, and the later one overwrites the earlier. After
  // loading, a node therefore holds the statement and data item of its last path record, with no
  // current data if that record had none.
  if (node) {
    node->SetCurrentStatementIndex(statementIndex);
    node->SetCurrentData(data);
  }
  // A group entry makes sense only with a data item. Such a record is logged and left out of the
  // path, though the position of the node set just above remains.
  if (group && !data) {
    GlobalLog->AddLog(ltError, QStringLiteral("Case index ") + DataCase->Index() +
                                   QStringLiteral(": Assigned group, not assigned data, oldvalue ") + oldValue);
    return;
  }
  // Text output entries carry a node, a name and a text, and the other overload takes the full
  // change of a data item. The flag from the file chooses between them, not whether the text is
  // empty, so an empty output is kept as an output.
  if (hasTextOutput)
    DataCase->AddToPathList(node, textOutputName, textOutput);
  else
    DataCase->AddToPathList(group, data, jumpListText, mark, newStatus, oldStatus, oldValue, node);
}

// Rebuilds one entry of the persistent jump list. Groups must not be nullptr here; the caller uses
// SkipJumpRecord in that case.
void TStateIOStream::ReadJumpRecord(TDataCase* DataCase, TmodGroups* Groups, TReader& Reader) {
  Reader.CheckValue(TValueType::vaList);
  const QString text = Reader.ReadString();
  const qint32 groupIndex = Reader.ReadInteger();
  const qint32 iteration = Reader.ReadInteger();
  Reader.ReadInteger();
  Reader.CheckValue(TValueType::vaNull);
  // The record is completely consumed at this point, so an entry whose group is gone can be
  // dropped without disturbing the next one.
  TGroup* group = Groups->GetGroupByIndex(groupIndex);
  if (!group) {
    GlobalLog->AddLogFmt(ltImportant, QStringLiteral("Group %d not found?"), {groupIndex});
    return;
  }
  auto* item = new TJumpListItem(group, iteration);
  item->SetOrgJumplistText(text);
  DataCase->JumpListPersistent().Add(text, item);
}

// Passes over exactly the fields of WritePathRecord: the graph index, its iteration, the node and
// the data index come first, followed by the jump text.
void TStateIOStream::SkipPathRecord(TReader& Reader) {
  for (int i = 0; i < 4; ++i) Reader.ReadInteger();
  Reader.ReadString();
  // Mark, group index, new status and old status. They are read as plain integers, so a status out
  // of range is not noticed on this route.
  for (int i = 0; i < 4; ++i) Reader.ReadInteger();
  Reader.ReadString();
  Reader.ReadInteger();
  Reader.SkipExtensionList();
}

// Consumes the same fields as ReadJumpRecord without needing groups to look them up in.
void TStateIOStream::SkipJumpRecord(TReader& Reader) {
  Reader.CheckValue(TValueType::vaList);
  Reader.ReadString();
  Reader.ReadInteger();
  Reader.ReadInteger();
  Reader.ReadInteger();
  Reader.CheckValue(TValueType::vaNull);
}

// Moves the reader past the case embedded in a model when a separate case file has been loaded
// instead. The section stores no length, so it is parsed into a throwaway case and throwaway
// groups, which are destroyed on return.
void TStateIOStream::SkipCaseSection(TReader& Reader) {
  TDataCase scratch;
  scratch.SetAllDataDescriptions(FDataDescriptions);
  TmodGroups scratchGroups;
  // Marked records in the embedded case would raise FHasMark, which must keep describing the case
  // that was really loaded. It is therefore saved here and put back at the end.
  const bool hasMark = FHasMark;
  Reader.ReadSignature();
  Reader.CheckValue(TValueType::vaList);
  // The technical version is read but not compared.
  Reader.ReadString();
  ReadCaseBodyRecords(&scratch, &scratchGroups, Reader, true);
  FHasMark = hasMark;
}

// --- Case file: header data ------------------------------------------------------

std::unique_ptr<TCasusInfo> TStateIOStream::LoadMetaCasus(const QString& FileName) {
  // Reads just the header of a case file. The whole file is decompressed for it, but no graphs are
  // built and no environment is needed.
  if (!QFileInfo::exists(FileName)) RaiseEngineError(TEngineError::E1033, FileName);
  auto info = std::make_unique<TCasusInfo>();
  info->FileName = FileName;
  const QByteArray content = DecompressFile(FileName);
  TReader reader(content);
  CheckVersion(reader, [&](const QString& found) {
    throw EConvertError(FormatEngineError(TEngineError::E1034, {FileName, found, STechnicalVersion}));
  });
  info->Version = reader.ReadString();
  info->Locked = reader.ReadBoolean();
  info->DateCreate = reader.ReadDate();
  info->DateEnter = reader.ReadDate();
  reader.ReadInteger();
  info->Name = reader.ReadString();
  reader.ReadString();
  info->UserName = reader.ReadString();
  // The target size of the case header; a model header has no such field at this place.
  reader.ReadInteger();
  const qint32 pairs = reader.ReadInteger();
  // Without a stored index a fresh GUID is made, so the ID then differs from one call to the next.
  // Otherwise the first pair gives it and the remaining pairs are skipped.
  if (pairs <= 0) {
    info->ID = NewGuidNoBraces();
  } else {
    info->ID = reader.ReadString();
    reader.ReadInteger();
    reader.SkipExtensionPairs(pairs - 1);
  }
  reader.CheckValue(TValueType::vaNull);
  return info;
}

// Fills List with name=value lines from the header of a case or model file. It does not refuse a
// different technical version, which makes it usable for finding out what a file is. List is
// emptied first, so after an error it holds no lines of an earlier file.
void TStateIOStream::LoadMetaData(QStringList& List, const QString& FileName, bool MainModel) {
  List.clear();
  if (!QFileInfo::exists(FileName)) RaiseEngineError(TEngineError::E1035, FileName);
  const QByteArray content = DecompressFile(FileName);
  TReader reader(content);
  reader.ReadSignature();
  reader.CheckValue(TValueType::vaList);
  // Works on a local value, so the decimal point holds for these lines and not for the rest of the
  // program. Dates are given as numbers, and a local decimal comma would make the text depend on
  // the machine.
  TFormatSettings dot = FormatSettings();
  dot.DecimalSeparator = QLatin1Char('.');

  const QString technical = reader.ReadString();
  List.append(QStringLiteral("technicalversion=") + technical);
  const QString version = reader.ReadString();
  List.append(QStringLiteral("version=") + version);
  GlobalLog->AddLogFmt(ltDebug, QStringLiteral("Reading version %s from file %s"), {version, FileName});
  List.append(QStringLiteral("locked=") + (reader.ReadBoolean() ? QStringLiteral("true") : QStringLiteral("false")));
  List.append(QStringLiteral("datecreate=") + FloatToStr(reader.ReadDate(), dot));
  List.append(QStringLiteral("dateenter=") + FloatToStr(reader.ReadDate(), dot));
  // Kept for the case without extension pairs, where it serves as the index further down.
  const qint32 c = reader.ReadInteger();
  List.append(QStringLiteral("name=") + reader.ReadString());
  List.append(QStringLiteral("source=") + reader.ReadString());
  List.append(QStringLiteral("username=") + reader.ReadString());
  if (!MainModel) reader.ReadInteger();
  // Extension pairs are looked for only when the technical version is the current one; for another
  // version the count is taken as 0 and the integer read earlier becomes the index.
  const qint32 pairs = technical == STechnicalVersion ? reader.ReadInteger() : 0;
  if (pairs <= 0) {
    List.append(QStringLiteral("index=") + QString::number(c));
  } else {
    List.append(QStringLiteral("index=") + reader.ReadString());
    reader.ReadInteger();
  }
}

// --- Model file: names --------------------------------------------------------------

QString TStateIOStream::GetModelExtension() const {
  return FIsWorkFlow ? QStringLiteral(".mdlwf") : QStringLiteral(".mdl");
}

// The directory may be given with or without its final slash. Loading and saving both take the
// name from here, so changing the directory, module name or workflow flag between them redirects
// the save.
QString TStateIOStream::ModelFileName() const { return WithSlash(FDirectory) + FModuleName + GetModelExtension(); }

QString TStateIOStream::MediaFileName(const QString& Name, TMediaInterfaceComp MediaType) const {
  QString extension;
  switch (MediaType) {
    // Without a media type there is no file, and callers must treat the empty name that way. For
    // directory d, module m, name logo and mcJPG the result is d/mlogo.jpg, with no separator
    // between module and name.
    case mcNone: return QString();
    case mcJPG: extension = QStringLiteral(".jpg"); break;
    case mcBMP: extension = QStringLiteral(".bmp"); break;
    case mcGIF: extension = QStringLiteral(".gif"); break;
    case mcAVI: extension = QStringLiteral(".avi"); break;
  }
  return WithSlash(FDirectory) + FModuleName + Name + extension;
}

// --- Model file: reading ------------------------------------------------------------

void TStateIOStream::LoadModel(QStringList* Source, TSourceTreeNodes* SourceTree, TDataCase* DataCase,
                               TmodGroups* Groups) {
  // Reads the sections in file order. Source and SourceTree are needed together; if either is
  // nullptr the last section is left unread, which does no harm because nothing follows it.
  // DataCase is required.
  const QString fileName = ModelFileName();
  if (!QFileInfo::exists(fileName)) RaiseEngineError(TEngineError::E1036, fileName);
  const QByteArray content = DecompressFile(fileName);
  TReader reader(content);

  CheckVersion(reader, [&](const QString& found) {
    RaiseEngineError(TEngineError::E1037, QFileInfo(fileName).fileName(), found, STechnicalVersion);
  });
  SkipHeaderFields(reader);
  reader.SkipExtensionList();
  // Four integers that WriteModelHeader fills with 0; they must be consumed to reach the end mark
  // of the header.
  for (int i = 0; i < 4; ++i) reader.ReadInteger();
  reader.CheckValue(TValueType::vaNull);

  ReadEnvironmentSection(reader);

  // The groups section has to be read even when the caller wants no groups, as the case body lies
  // behind it. The scratch object receives it and is destroyed on return.
  std::unique_ptr<TmodGroups> scratchGroups;
  if (!Groups) scratchGroups = std::make_unique<TmodGroups>();
  TmodGroups* groups = Groups ? Groups : scratchGroups.get();
  // The styles have just been read with the environment, so they can be handed over before the
  // interfaces that use them are read.
  groups->SetStyles(Styles());
  ReadGroupsSection(groups, reader);
  // Without groups of the caller only the case's graphs are wanted.
  TmodGroups* caseGroups = Groups;

  // A cached case file that is named but missing counts as not named, so the
  // model's own case is read and the reader stays in step with the sections.
  const bool cached = !FCachedCasusFileName.isEmpty() && QFileInfo::exists(FCachedCasusFileName);
  // The cached case file has priority over the named one, and the case inside the model is used
  // when neither exists. After loading from a separate file the embedded section must still be
  // skipped, or the source section would be read from the wrong place.
  if (cached) {
    LoadCase(DataCase, caseGroups, FCachedCasusFileName);
    SkipCaseSection(reader);
  } else if (!FCasusFileName.isEmpty() && QFileInfo::exists(FCasusFileName)) {
    LoadCase(DataCase, caseGroups, FCasusFileName);
    SkipCaseSection(reader);
  } else {
    ReadCaseBody(DataCase, caseGroups, reader);
  }

  if (Source && SourceTree) {
    ReadSourceSection(Source, SourceTree, reader);
    DataCase->SetSourceTree(SourceTree);
  }
}

// Enumerations come before data descriptions, because a description refers to its enumeration by
// index and the lookup happens while it is read.
void TStateIOStream::ReadEnvironmentSection(TReader& Reader) {
  CheckVersion(Reader, [](const QString& found) { RaiseEngineError(TEngineError::E1031, found, STechnicalVersion); });
  ReadStyles(Reader);
  ReadEnumerations(Reader);
  ReadDataDescriptions(Reader);
  Reader.CheckValue(TValueType::vaNull);
}

// Resets the counter and then lets AddStyle raise it to the highest stored index. The standard
// styles are added afterwards, so their new indexes come from a counter that knows the loaded
// ones.
void TStateIOStream::ReadStyles(TReader& Reader) {
  FStyleCounter = 0;
  const qint32 count = Reader.ReadInteger();
  for (qint32 i = 0; i < count; ++i) ReadStyle(Reader);
  AddStandardStyles();
}

// The style is handed to the list only after its end mark was verified; an exception before that
// destroys it and leaves the list unchanged.
void TStateIOStream::ReadStyle(TReader& Reader) {
  auto style = std::make_unique<TFontX>();
  Reader.CheckValue(TValueType::vaList);
  style->SetCaption(Reader.ReadString());
  style->SetFontName(Reader.ReadString());
  style->SetIndex(Reader.ReadInteger());
  style->SetSize(Reader.ReadInteger());
  style->SetBold(Reader.ReadBoolean());
  style->SetItalic(Reader.ReadBoolean());
  style->SetUnderline(Reader.ReadBoolean());
  style->SetColor(Reader.ReadInteger());
  style->SetFontHeight(Reader.ReadInteger());
  Reader.SkipExtensionList();
  Reader.CheckValue(TValueType::vaNull);
  AddStyle(std::move(style));
}

// Makes sure that both standard styles exist, comparing captions exactly. A style from the file
// with the same caption is kept with its own font and size.
void TStateIOStream::AddStandardStyles() {
  const auto has = [this](const QString& caption) {
    return std::any_of(FStyles.begin(), FStyles.end(), [&](const auto& s) { return s->Caption() == caption; });
  };
  if (!has(SStandardText)) {
    auto style = std::make_unique<TFontX>();
    style->SetCaption(SStandardText);
    style->SetFontName(QStringLiteral("arial"));
    style->SetIndex(GetNewStyleIndex());
    style->SetSize(10);
    style->SetColor(0);
    FStyles.push_back(std::move(style));
  }
  if (!has(SStandardTitle)) {
    auto style = std::make_unique<TFontX>();
    style->SetCaption(SStandardTitle);
    style->SetFontName(QStringLiteral("arial"));
    style->SetIndex(GetNewStyleIndex());
    style->SetSize(11);
    style->SetBold(true);
    style->SetColor(0);
    FStyles.push_back(std::move(style));
  }
}

// Enumerations already in the list are not removed here. FFirstEnumerationOfLoad marks where this
// model's part begins: with 2 entries present, the new ones start at position 2.
void TStateIOStream::ReadEnumerations(TReader& Reader) {
  FEnumerationCounter = 0;
  FFirstEnumerationOfLoad = FEnumerations.size();
  const qint32 count = Reader.ReadInteger();
  for (qint32 i = 0; i < count; ++i) ReadEnumeration(Reader);
  if (FEnumerations.isEmpty()) AddStandardEnumeration();
}

// Reads an enumeration with its entries, each followed by an extension list of its own, before the
// extension list of the whole.
void TStateIOStream::ReadEnumeration(TReader& Reader) {
  auto enumeration = std::make_shared<TEnumeration>();
  Reader.CheckValue(TValueType::vaList);
  enumeration->SetIndex(Reader.ReadInteger());
  const qint32 entries = Reader.ReadInteger();
  for (qint32 i = 0; i < entries; ++i) {
    // The file holds value before name while Add takes name before value, so the two variables
    // keep the order straight. WriteEnumeration writes them in this same order.
    const QString value = Reader.ReadString();
    const QString name = Reader.ReadString();
    enumeration->Add(name, value, false);
    Reader.SkipExtensionList();
  }
  Reader.SkipExtensionList();
  Reader.CheckValue(TValueType::vaNull);
  AddEnumeration(std::move(enumeration));
}

// Gives a model without enumerations one list with No and Yes, so that the List and Dataset
// descriptions created afterwards have something to refer to.
void TStateIOStream::AddStandardEnumeration() {
  auto enumeration = std::make_shared<TEnumeration>();
  enumeration->SetIndex(GetNewEnumIndex());
  enumeration->Add(QStringLiteral("0"), QStringLiteral("No"), false);
  enumeration->Add(QStringLiteral("1"), QStringLiteral("Yes"), false);
  FEnumerations.append(std::move(enumeration));
}

// Loaded descriptions are added first, which brings the counter up to their highest index before
// the missing standard ones are numbered.
void TStateIOStream::ReadDataDescriptions(TReader& Reader) {
  FDataDescriptionCounter = 0;
  const qint32 count = Reader.ReadInteger();
  for (qint32 i = 0; i < count; ++i) ReadDataDescription(Reader);
  AddStandardDataDescriptions();
}

// The enumeration index is held back until the record is finished and then resolved to the object.
// The base type is checked against kDataTypeCount, so an unknown type stops the load.
void TStateIOStream::ReadDataDescription(TReader& Reader) {
  auto description = std::make_shared<TDataDescription>();
  Reader.CheckValue(TValueType::vaList);
  description->SetIndex(Reader.ReadInteger());
  description->SetBaseType(ReadOrdinal<TDataType>(Reader, kDataTypeCount));
  const qint32 enumerationIndex = Reader.ReadInteger();
  description->SetInputLength(Reader.ReadInteger());
  description->SetIsReadOnly(Reader.ReadBoolean());
  description->SetMaskError(Reader.ReadString());
  description->SetMaximum(Reader.ReadInteger());
  description->SetMinimum(Reader.ReadInteger());
  description->SetName(Reader.ReadString());
  description->SetNotNull(Reader.ReadBoolean());
  description->SetPrecision(Reader.ReadInteger());
  description->SetStringMask(Reader.ReadString());
  description->SetLocalDataType(Reader.ReadInteger() == 1);
  Reader.SkipExtensionList();
  Reader.CheckValue(TValueType::vaNull);
  // Only the enumerations of this model count; an index not read gives none.
  if (enumerationIndex != -1) {
    for (qsizetype i = FFirstEnumerationOfLoad; i < FEnumerations.size(); ++i)
      if (FEnumerations[i]->Index() == enumerationIndex) {
        description->SetEnumeration(FEnumerations[i]);
        break;
      }
  }
  AddDataDescription(std::move(description));
}

// Runs in two passes. The first forces the base type of descriptions that bear a standard name: a
// stored "Number" with another type becomes dtInteger. The second creates the standard
// descriptions that are still missing.
void TStateIOStream::AddStandardDataDescriptions() {
  for (const auto& description : FDataDescriptions)
    if (const TStandardDataDescription* standard = FindStandardDescription(description->Name()))
      description->SetBaseType(standard->Type);
  for (const TStandardDataDescription& standard : StandardDataDescriptions()) {
    const QString& name = standard.Name;
    const bool present = std::any_of(FDataDescriptions.begin(), FDataDescriptions.end(),
                                     [&](const auto& d) { return d->Name() == name; });
    if (present) continue;
    auto description = std::make_shared<TDataDescription>();
    description->SetIndex(GetNewDataDescriptionIndex());
    description->SetName(name);
    description->SetBaseType(standard.Type);
    description->SetIsReadOnly(false);
    description->SetNotNull(false);
    if (name == QLatin1String("Text")) description->SetInputLength(255);
    // List and Dataset get the first enumeration of the whole list as a default. The check for an
    // empty list is needed because first() requires at least one element.
    if ((name == QLatin1String("List") || name == QLatin1String("Dataset")) && !FEnumerations.isEmpty())
      description->SetEnumeration(FEnumerations.first());
    FDataDescriptions.append(std::move(description));
  }
}

void TStateIOStream::ReadSourceSection(QStringList* Source, TSourceTreeNodes* SourceTree, TReader& Reader) {
  CheckVersion(Reader, [](const QString& found) { RaiseEngineError(TEngineError::E1038, found, STechnicalVersion); });
  *Source = SplitLines(Reader.ReadString());
  // One pool serves the whole tree, since the reader passes it through the recursion to every node
  // text.
  TStringPool texts;
  // With an empty tree RootNode gives nil and the first record becomes the root. In a tree that
  // already has nodes it would be hung below the existing root, so callers should pass an empty
  // one.
  ReadSourceNodeFromStream(Reader, SourceTree->RootNode(), SourceTree, texts);
  Reader.CheckValue(TValueType::vaNull);
}

void TStateIOStream::ReadSourceNodeFromStream(TReader& Reader, TSourceTreeNode* Parent, TSourceTreeNodes* Tree,
                                              TStringPool& Texts) {
  // Adds the node and then its children recursively, parents before children, as
  // WriteSourceNodeToStream wrote them. The depth of the recursion equals the depth of the tree.
  Reader.CheckValue(TValueType::vaList);
  // Added with an empty text and a placeholder type, both replaced below. The pooled form avoids a
  // separate allocation for each node of a large tree.
  TSourceTreeNode* node = Tree->AddPooled(Parent, QString(), snFile);
  node->SetLine(Reader.ReadInteger());
  // Replaces the index that the tree assigned on adding. Graphs, nodes and variables of a case
  // refer to declarations by the stored number, so that number has to survive loading.
  node->SetIndex(Reader.ReadInteger());
  node->SetNodeType(ReadOrdinal<TSourceTreeNodeType>(Reader, snPointer + 1));
  node->SetAText(Reader.ReadString(Texts));
  Reader.SkipExtensionList();
  Reader.CheckValue(TValueType::vaNull);
  const qint32 children = Reader.ReadInteger();
  // The count comes from the file: a damaged one must not reserve gigabytes.
  if (children > 0) node->ReserveChildren(qMin(children, 4096));
  for (qint32 i = 0; i < children; ++i) ReadSourceNodeFromStream(Reader, node, Tree, Texts);
}

// Binds the interfaces to data items of the case, and so needs the groups and the graphs loaded
// first. The full name is tried before the stored indexes, because it still fits after the indexes
// have shifted. Lookups use iteration 0.
void TStateIOStream::KoppelDataInterfaces(TDataCase* DataCase, TmodGroups* Groups) {
  for (int g = 0; g < Groups->GroupCount(); ++g) {
    TGroup* group = Groups->GetGroup(g);
    group->SetGraph(nullptr);
    for (int i = 0; i < group->InterfaceCount(); ++i) {
      TInterface* face = group->GetInterface(i);
      if (!face->FullName().isEmpty()) {
        if (TData* data = DataCase->GetDataByName(face->FullName(), 0)) {
          group->SetNode(data->Node());
          face->SetData(data);
          // A match by name refreshes the three stored indexes, so that they agree with the item
          // found.
          face->SetDataIndex(data->Index());
          face->SetNodeIndex(data->Node()->Index());
          face->SetGraphIndex(data->Node()->Graph()->Index());
          face->SetChanged(false);
          continue;
        }
      }
      // The fallback goes from graph to node to data item and stops at the first index that is -1
      // or not found. An interface that fails here keeps whatever binding it had.
      TGraph* graph = face->GraphIndex() != -1 ? DataCase->GetGraphByIndex(face->GraphIndex(), 0) : nullptr;
      TNode* node = nullptr;
      if (graph && face->NodeIndex() != -1) {
        node = graph->GetNodeByIndex(face->NodeIndex());
        group->SetGraph(graph);
      }
      if (node && face->DataIndex() != -1) {
        group->SetNode(node);
        // The node was found but the data item may still be missing.
        face->SetData(node->GetDataByIndex(face->DataIndex()));
        face->SetChanged(false);
      }
    }
  }
}

// --- Model file: writing ------------------------------------------------------------

void TStateIOStream::WriteModelHeader(TWriter& Writer, TDataCase* DataCase) {
  // Differs from the case header in two ways: there is no target size, and the single extension
  // pair is followed by four reserved integers.
  BeginSection(Writer);
  WriteHeaderFields(Writer, DataCase);
  Writer.WriteInteger(qint32(1));
  Writer.WriteString(DataCase->Index());
  Writer.WriteInteger(qint32(0));
  for (int i = 0; i < 4; ++i) Writer.WriteInteger(qint32(0));
  Writer.WriteListEnd();
}

// The field order must match ReadStyle. Interfaces store the index of their style, so that index
// is what has to remain stable across a save.
void TStateIOStream::WriteStyle(TWriter& Writer, const TFontX* Style) {
  Writer.WriteListBegin();
  Writer.WriteString(Style->Caption());
  Writer.WriteString(Style->FontName());
  Writer.WriteInteger(qint32(Style->Index()));
  Writer.WriteInteger(qint32(Style->Size()));
  Writer.WriteBoolean(Style->Bold());
  Writer.WriteBoolean(Style->Italic());
  Writer.WriteBoolean(Style->Underline());
  Writer.WriteInteger(qint32(Style->Color()));
  Writer.WriteInteger(qint32(Style->FontHeight()));
  Writer.WriteEmptyExtension();
  Writer.WriteListEnd();
}

// The number of entries comes first, and each entry ends with an empty extension list, which
// ReadEnumeration skips even though it holds nothing yet.
void TStateIOStream::WriteEnumeration(TWriter& Writer, const TEnumeration* Enumeration) {
  Writer.WriteListBegin();
  Writer.WriteInteger(qint32(Enumeration->Index()));
  Writer.WriteInteger(qint32(Enumeration->Count()));
  for (int i = 0; i < Enumeration->Count(); ++i) {
    Writer.WriteString(Enumeration->GetValue(i));
    Writer.WriteString(Enumeration->GetName(i));
    Writer.WriteEmptyExtension();
  }
  Writer.WriteEmptyExtension();
  Writer.WriteListEnd();
}

// The enumeration is stored by its index, or -1 for none. It has to be among those written before
// the descriptions, or the index cannot be resolved on reading.
void TStateIOStream::WriteDataDescription(TWriter& Writer, const TDataDescription* Description) {
  Writer.WriteListBegin();
  Writer.WriteInteger(qint32(Description->Index()));
  Writer.WriteInteger(qint32(Description->BaseType()));
  Writer.WriteInteger(qint32(Description->Enumeration() ? Description->Enumeration()->Index() : -1));
  Writer.WriteInteger(qint32(Description->InputLength()));
  Writer.WriteBoolean(Description->IsReadOnly());
  Writer.WriteString(Description->MaskError());
  Writer.WriteInteger(qint32(Description->Maximum()));
  Writer.WriteInteger(qint32(Description->Minimum()));
  Writer.WriteString(Description->Name());
  Writer.WriteBoolean(Description->NotNull());
  Writer.WriteInteger(qint32(Description->Precision()));
  Writer.WriteString(Description->StringMask());
  Writer.WriteInteger(qint32(Description->LocalDataType() ? 1 : 0));
  Writer.WriteEmptyExtension();
  Writer.WriteListEnd();
}

// Writes the lists as they are held in this object, standard entries included. On the next load
// those are found by caption or name and are not created again.
void TStateIOStream::WriteEnvironmentSection(TWriter& Writer) {
  BeginSection(Writer);
  Writer.WriteInteger(qint32(FStyles.size()));
  for (const auto& style : FStyles) WriteStyle(Writer, style.get());
  Writer.WriteInteger(qint32(FEnumerations.size()));
  for (const auto& enumeration : FEnumerations) WriteEnumeration(Writer, enumeration.get());
  Writer.WriteInteger(qint32(FDataDescriptions.size()));
  for (const auto& description : FDataDescriptions) WriteDataDescription(Writer, description.get());
  Writer.WriteListEnd();
}

// Writes the node, the number of its children and then the children recursively, which gives a
// depth-first order with parents first. The count stands outside the list of the node's fields.
void TStateIOStream::WriteSourceNodeToStream(TWriter& Writer, const TSourceTreeNode* Node) {
  Writer.WriteListBegin();
  Writer.WriteInteger(qint32(Node->Line()));
  Writer.WriteInteger(qint32(Node->Index()));
  Writer.WriteInteger(qint32(Node->NodeType()));
  Writer.WriteString(Node->AText());
  Writer.WriteEmptyExtension();
  Writer.WriteListEnd();
  Writer.WriteInteger(qint32(Node->Count()));
  for (const TSourceTreeNode* child : Node->ChildList()) WriteSourceNodeToStream(Writer, child);
}

// The source text and the tree built from it are stored together, so a model can be run after
// loading without being parsed again.
void TStateIOStream::WriteSourceSection(TWriter& Writer, const QStringList& Source, TSourceTreeNodes* SourceTree) {
  BeginSection(Writer);
  Writer.WriteString(JoinLines(Source));
  TSourceTreeNode* root = SourceTree ? SourceTree->RootNode() : nullptr;
  // The reader expects at least one node record, so a model without a tree is refused. This
  // happens while the content is built, before the model file on disk is replaced.
  if (!root) throw Exception(QStringLiteral("SaveModel: the model has no syntax tree"));
  WriteSourceNodeToStream(Writer, root);
  Writer.WriteListEnd();
}

// Builds the uncompressed content of a model in one buffer. The five sections must keep this
// order, which LoadModel follows; the environment precedes the groups because interfaces name
// styles and descriptions by index.
QByteArray TStateIOStream::SaveModelToStream(const QStringList& Source, TSourceTreeNodes* SourceTree,
                                             TDataCase* DataCase, TmodGroups* Groups) {
  TWriter writer;
  WriteModelHeader(writer, DataCase);
  GlobalLog->AddLog(ltDebug, QStringLiteral("Saving Environment"));
  WriteEnvironmentSection(writer);
  GlobalLog->AddLog(ltDebug, QStringLiteral("Saving Groups"));
  WriteGroupsSection(writer, Groups);
  GlobalLog->AddLog(ltDebug, QStringLiteral("Saving Datacase"));
  WriteCaseBody(writer, DataCase);
  GlobalLog->AddLog(ltDebug, QStringLiteral("Saving Source"));
  WriteSourceSection(writer, Source, SourceTree);
  return writer.TakeBuffer();
}

// Takes the uncompressed content from SaveModelToStream and compresses it here, so callers must
// not pass a buffer that is compressed already.
void TStateIOStream::SaveStreamToFile(const QByteArray& Content) {
  ReplaceFile(ModelFileName(), CompressBuffer(Content), QStringLiteral("save model failed: "),
              QStringLiteral("copy temp to real model failed: "));
}

void TStateIOStream::SaveModel(const QStringList& Source, TSourceTreeNodes* SourceTree, TDataCase* DataCase,
                               TmodGroups* Groups) {
  SaveStreamToFile(SaveModelToStream(Source, SourceTree, DataCase, Groups));
}

// --- Interface groups section ---------------------------------------------------------

void TStateIOStream::ReadGroupsSection(TmodGroups* Groups, TReader& Reader) {
  // Both environment lists are emptied before reading, so a groups object used again does not
  // collect the entries of two models. The groups themselves are appended.
  CheckVersion(Reader, [](const QString& found) { RaiseEngineError(TEngineError::E1032, found, STechnicalVersion); });
  Groups->Environmentlist().clear();
  const qint32 environments = Reader.ReadInteger();
  for (qint32 i = 0; i < environments; ++i) Groups->Environmentlist().append(Reader.ReadString());
  Groups->HasEnvironmentlist().clear();
  const qint32 hasEnvironments = Reader.ReadInteger();
  for (qint32 i = 0; i < hasEnvironments; ++i) Groups->HasEnvironmentlist().append(Reader.ReadString());
  const qint32 groups = Reader.ReadInteger();
  for (qint32 i = 0; i < groups; ++i) {
    auto group = std::make_unique<TGroup>();
    const int highest = ReadGroupFromStream(group.get(), Reader);
    // The group's records are consumed even if it is empty, so dropping it leaves the reader at
    // the next group. The user is told its name, and the object is freed at the end of the pass.
    if (highest == -1) {
      EngineUI().ShowInformation(QStringLiteral("empty group! \n") + group->Name());
      continue;
    }
    Groups->AddGroup(std::move(group));
    // Keeps the next free interface number above those in use: if the highest in a group is 7 and
    // the next number is 5, it becomes 8. A lower highest number changes nothing.
    if (highest >= Groups->NewInterfaceId()) Groups->SetNewInterfaceId(highest + 1);
  }
  Reader.CheckValue(TValueType::vaNull);
}

// Returns the highest interface index of the group, at least 1, or -1 for a group without data
// interfaces. The caller distinguishes a usable group from an empty one by that -1.
int TStateIOStream::ReadGroupFromStream(TGroup* Group, TReader& Reader) {
  Reader.CheckValue(TValueType::vaList);
  Group->SetIndex(Reader.ReadInteger());
  Group->SetInterfaceTypes(IntToInterfaceTypes(Reader.ReadInteger()));
  Group->SetDescription(Reader.ReadString());
  Group->SetScreenmode(ReadOrdinal<TScreenMode>(Reader, smXXXInsert + 1));
  Group->SetMenuIndent(Reader.ReadInteger());
  Group->SetName(Reader.ReadString());
  Reader.SkipExtensionList();
  Reader.CheckValue(TValueType::vaNull);
  const qint32 count = Reader.ReadInteger();
  int highest = 0;
  for (qint32 i = 0; i < count; ++i) {
    std::unique_ptr<TInterface> face = ReadInterfaceRecord(Reader);
    // A record of a dropped class yields no object; it was still counted in the file, so the loop
    // must go on by the stored count.
    if (!face) continue;
    highest = qMax(highest, face->Index());
    Group->AddInterface(std::move(face));
  }
  // Either condition makes the group unusable: no records at all, or records of which none counts
  // as a data interface.
  if (count == 0 || Group->DataInterfaceCount() == 0) return -1;
  return qMax(highest, 1);
}

// Creates the object from the stored class name, reads the fields shared by the classes and then
// the tail that belongs to the class. An unknown name has to stop the load, since the length of
// its tail is not known.
std::unique_ptr<TInterface> TStateIOStream::ReadInterfaceRecord(TReader& Reader) {
  Reader.CheckValue(TValueType::vaList);
  const QString className = Reader.ReadString();
  // Records of this class are read past and produce no interface. SkipTextOutputRecord also
  // consumes the end mark, so nothing more may be read here.
  if (className == QLatin1String("TTextOutputInterface")) {
    SkipTextOutputRecord(Reader);
    return nullptr;
  }
  std::unique_ptr<TInterface> face = CreateInterfaceByClassName(className);
  if (!face) throw EReadError(QStringLiteral("Unknown interface class '%1' in the interface groups").arg(className));
  ReadInterfaceCommon(face.get(), Reader);
  // The grid test has to come before the test for TUIInterface: a grid is also a TUIInterface, and
  // taking that branch would leave its columns unread. WriteInterfaceRecord tests in the same
  // order.
  if (auto* grid = dynamic_cast<TGridInterface*>(face.get())) ReadGridTail(grid, Reader);
  else if (auto* ui = dynamic_cast<TUIInterface*>(face.get())) ReadUITail(ui, Reader);
  else if (auto* db = dynamic_cast<TDBInterface*>(face.get())) ReadDBTail(db, Reader);
  else if (auto* xml = dynamic_cast<TXMLInterface*>(face.get())) ReadXMLTail(xml, Reader);
  else if (auto* mail = dynamic_cast<TEmailInterface*>(face.get())) ReadEmailTail(mail, Reader);
  else if (auto* flow = dynamic_cast<TWorkFlowInterface*>(face.get())) ReadWorkFlowTail(flow, Reader);
  else if (auto* matrix = dynamic_cast<TMatrixInterface*>(face.get())) ReadMatrixTail(matrix, Reader);
  else if (auto* result = dynamic_cast<TMatrixResultInterface*>(face.get())) ReadMatrixResultTail(result, Reader);
  // Cleared after the setters have run, so that an interface just loaded counts as unchanged.
  face->SetChanged(false);
  Reader.CheckValue(TValueType::vaNull);
  // An interface without a name gets its class name plus a random number; nothing here checks that
  // the result is unique.
  if (face->Name().isEmpty()) face->SetName(className + QString::number(RandomInt(2147483647)));
  return face;
}

// Mirrors WriteInterfaceCommon. The data, node and graph indexes are stored as numbers only, and
// KoppelDataInterfaces turns them into a binding once a case is present.
void TStateIOStream::ReadInterfaceCommon(TInterface* Interface, TReader& Reader) {
  Interface->SetDataIndex(Reader.ReadInteger());
  Interface->SetNodeIndex(Reader.ReadInteger());
  Interface->SetGraphIndex(Reader.ReadInteger());
  Interface->SetPreference(Reader.ReadInteger());
  Interface->SetIndex(Reader.ReadInteger());
  Interface->SetName(Reader.ReadString());
  Interface->SetBron(Reader.ReadString());
  Interface->SetElements(Reader.ReadString());
  Interface->SetInformationSourceID(Reader.ReadString());
  Interface->SetExtra(Reader.ReadString());
  Reader.SkipExtensionList();
  const qint32 environments = Reader.ReadInteger();
  for (qint32 i = 0; i < environments; ++i) Interface->AddEnvironment(Reader.ReadString());
  // An interface has at least one environment after loading, and the next save will write this
  // default out.
  if (environments == 0) Interface->AddEnvironment(QStringLiteral("default"));
  Interface->SetRWType(ReadOrdinal<TRWType>(Reader, rwWriteOnLock + 1));
  Interface->SetInterfaceType(ReadOrdinal<TInterfaceType>(Reader, kInterfaceTypeCount));
  Interface->SetInterfaceComp(Reader.ReadString());
  // Older models name two components differently.
  if (Interface->InterfaceComp() == QLatin1String("interbase"))
    Interface->SetInterfaceType(itDatabase);
  else if (Interface->InterfaceComp() == QLatin1String("linkedlabel"))
    Interface->SetInterfaceComp(QStringLiteral("linklabel"));
}

// Reads the fields of visible interfaces; ReadGridTail calls it too, so a new field here changes
// both kinds of record.
void TStateIOStream::ReadUITail(TUIInterface* Interface, TReader& Reader) {
  Interface->SetHeight(Reader.ReadInteger());
  Interface->SetHint(Reader.ReadString());
  Interface->SetLeft(Reader.ReadInteger());
  Interface->SetMediaName(Reader.ReadString());
  Interface->SetMediaType(ReadOrdinal<TMediaInterfaceComp>(Reader, mcAVI + 1));
  // The file holds a media path only if FIncludeMediaStreams was set when it was written. The flag
  // must have the same value on reading, otherwise a string is read too many or too few.
  if (Interface->MediaType() != mcNone) {
    const QString mediaFile = FIncludeMediaStreams ? Reader.ReadString()
                                                   : MediaFileName(Interface->MediaName(), Interface->MediaType());
    // The contents are loaded into the interface. If the name is empty or the file cannot be
    // opened, the type is set back to mcNone, so that no interface claims media it does not have.
    QFile file(mediaFile);
    if (!mediaFile.isEmpty() && file.open(QIODevice::ReadOnly))
      Interface->NewMedia() = file.readAll();
    else
      Interface->SetMediaType(mcNone);
  }
  // Falls back on the standard text style when the stored index is unknown, which
  // AddStandardStyles has put in the list. The pointer is borrowed from FStyles.
  TFontX* style = GetStyleByIndex(Reader.ReadInteger());
  if (!style)
    for (const auto& s : FStyles)
      if (s->Caption() == SStandardText) {
        style = s.get();
        break;
      }
  Interface->SetStyle(style);
  Interface->SetText(Reader.ReadString());
  Interface->SetTop(Reader.ReadInteger());
  Interface->SetWidth(Reader.ReadInteger());
  Reader.SkipExtensionList();
  // Scaling comes last because it works on the four position values set above.
  ScaleToDPI(Interface);
}

// Converts stored 96 DPI units to the screen. At 120 DPI the factor is 1.2625, so a left edge of
// 100 becomes 126.25 and is rounded to 126; WritePosition turns 126 back into 126 / 1.2625 = 99.8,
// hence 100.
void TStateIOStream::ScaleToDPI(TUIInterface* Interface) {
  if (FDPI == 96) return;
  Interface->SetLeft(RoundEven(Interface->Left() * FDPIFactor));
  Interface->SetTop(RoundEven(Interface->Top() * FDPIFactor));
  Interface->SetWidth(RoundEven(Interface->Width() * FDPIFactor));
  Interface->SetHeight(RoundEven(Interface->Height() * FDPIFactor));
}

// The tail of a visible interface comes first, then the grid's switches, stored as integers where
// 1 means true, and then the columns.
void TStateIOStream::ReadGridTail(TGridInterface* Interface, TReader& Reader) {
  ReadUITail(Interface, Reader);
  Interface->SetAddAllowed(Reader.ReadInteger() == 1);
  Interface->SetColumnNames(Reader.ReadInteger() == 1);
  Interface->SetDeleteAllowed(Reader.ReadInteger() == 1);
  Reader.SkipExtensionList();
  const qint32 items = Reader.ReadInteger();
  for (qint32 i = 0; i < items; ++i) {
    TGridItem* item = Interface->Add();
    item->SetColumnName(Reader.ReadString());
    item->SetDataName(Reader.ReadString());
    item->SetColumnWidth(Reader.ReadInteger());
    item->SetGridFieldType(ReadOrdinal<TGridFieldType>(Reader, gftCombobox + 1));
    // The first pair of a column carries the URL as its string and the index of the data
    // description as its integer. An index of -1 leaves the column without a description; without
    // a pair both fields keep their defaults.
    const qint32 pairs = Reader.ReadInteger();
    if (pairs >= 1) {
      item->SetURL(Reader.ReadString());
      item->SetDataDescription(GetDataDescriptionByIndex(Reader.ReadInteger()));
      Reader.SkipExtensionPairs(pairs - 1);
    }
  }
}

// The SQL text is one string in the file and is cut into lines here, the inverse of JoinLines in
// WriteInterfaceRecord.
void TStateIOStream::ReadDBTail(TDBInterface* Interface, TReader& Reader) {
  Interface->SetDBConnection(Reader.ReadString());
  Interface->SQL() = SplitLines(Reader.ReadString());
  Interface->SetFilter(Reader.ReadString());
  Reader.SkipExtensionList();
}

void TStateIOStream::ReadXMLTail(TXMLInterface* Interface, TReader& Reader) {
  Interface->SetXPath(Reader.ReadString());
  Interface->SetXMLSource(Reader.ReadString());
  Reader.SkipExtensionList();
}

void TStateIOStream::ReadEmailTail(TEmailInterface* Interface, TReader& Reader) {
  Interface->SetServerDescription(Reader.ReadString());
  Reader.SkipExtensionList();
}

// After five strings come the edges, preceded by their count. Each edge ends with a spare integer
// that has to be consumed before the next edge begins.
void TStateIOStream::ReadWorkFlowTail(TWorkFlowInterface* Interface, TReader& Reader) {
  Interface->SetCode(Reader.ReadString());
  Interface->SetModel(Reader.ReadString());
  Interface->SetRoles(Reader.ReadString());
  Interface->SetStates(Reader.ReadString());
  Interface->SetDescription(Reader.ReadString());
  const qint32 edges = Reader.ReadInteger();
  for (qint32 i = 0; i < edges; ++i) {
    TWorkflowEdge* edge = Interface->Add();
    edge->SetCode(Reader.ReadString());
    edge->SetCondition(Reader.ReadString());
    edge->SetTarget(Reader.ReadString());
    edge->SetDeadline(Reader.ReadInteger());
    edge->SetDLMessage(Reader.ReadString());
    Reader.ReadInteger();
  }
  Reader.SkipExtensionList();
}

void TStateIOStream::ReadMatrixTail(TMatrixInterface* Interface, TReader& Reader) {
  Interface->SetMatrixName(Reader.ReadString());
  Reader.SkipExtensionList();
}

void TStateIOStream::ReadMatrixResultTail(TMatrixResultInterface* Interface, TReader& Reader) {
  Interface->SetRanking(Reader.ReadInteger());
  Reader.SkipExtensionList();
}

// Follows the layout of ReadInterfaceCommon and of a three-string tail by hand: five integers,
// five strings, the extension list, then the environment count with one environment, two type
// integers and four strings. A change to the common fields has to be made here as well.
void TStateIOStream::SkipTextOutputRecord(TReader& Reader) {
  for (int i = 0; i < 5; ++i) Reader.ReadInteger();
  for (int i = 0; i < 5; ++i) Reader.ReadString();
  Reader.SkipExtensionList();
  Reader.ReadInteger();
  Reader.ReadString();
  Reader.ReadInteger();
  Reader.ReadInteger();
  for (int i = 0; i < 4; ++i) Reader.ReadString();
  Reader.SkipExtensionList();
  Reader.CheckValue(TValueType::vaNull);
}

// Writes the two environment lists and then the groups, each list with its count in front, as
// ReadGroupsSection expects.
void TStateIOStream::WriteGroupsSection(TWriter& Writer, TmodGroups* Groups) {
  BeginSection(Writer);
  Writer.WriteInteger(qint32(Groups->Environmentlist().size()));
  for (const QString& environment : Groups->Environmentlist()) Writer.WriteString(environment);
  Writer.WriteInteger(qint32(Groups->HasEnvironmentlist().size()));
  for (const QString& environment : Groups->HasEnvironmentlist()) Writer.WriteString(environment);
  Writer.WriteInteger(qint32(Groups->GroupCount()));
  for (int i = 0; i < Groups->GroupCount(); ++i) WriteToGroupStream(Groups->GetGroup(i), Writer);
  Writer.WriteListEnd();
}

// The group's fields are enclosed in a list and the interfaces follow it, counted. The interface
// types are packed into one integer and unpacked by IntToInterfaceTypes on reading.
void TStateIOStream::WriteToGroupStream(TGroup* Group, TWriter& Writer) {
  Writer.WriteListBegin();
  Writer.WriteInteger(qint32(Group->Index()));
  Writer.WriteInteger(qint32(InterfaceTypesToInt(Group->InterfaceTypes())));
  Writer.WriteString(Group->Description());
  Writer.WriteInteger(qint32(Group->Screenmode()));
  Writer.WriteInteger(qint32(Group->MenuIndent()));
  Writer.WriteString(Group->Name());
  Writer.WriteEmptyExtension();
  Writer.WriteListEnd();
  Writer.WriteInteger(qint32(Group->InterfaceCount()));
  for (int i = 0; i < Group->InterfaceCount(); ++i) WriteInterfaceRecord(Writer, Group->GetInterface(i));
}

// The class name comes first because the reader needs it to create the right object before it can
// read the rest.
void TStateIOStream::WriteInterfaceRecord(TWriter& Writer, TInterface* Interface) {
  Writer.WriteListBegin();
  Writer.WriteString(Interface->ClassName());
  WriteInterfaceCommon(Writer, Interface);
  // A grid must be caught ahead of the general TUIInterface branch, or its columns would be
  // missing from the file. A class that matches none of the branches is written with the common
  // fields alone.
  if (auto* grid = dynamic_cast<TGridInterface*>(Interface)) {
    WriteGridTail(Writer, grid);
  } else if (auto* ui = dynamic_cast<TUIInterface*>(Interface)) {
    WriteUITail(Writer, ui);
  } else if (auto* db = dynamic_cast<TDBInterface*>(Interface)) {
    Writer.WriteString(db->DBConnection());
    Writer.WriteString(JoinLines(db->SQL()));
    Writer.WriteString(db->Filter());
    Writer.WriteEmptyExtension();
  } else if (auto* xml = dynamic_cast<TXMLInterface*>(Interface)) {
    Writer.WriteString(xml->XPath());
    Writer.WriteString(xml->XMLSource());
    Writer.WriteEmptyExtension();
  } else if (auto* mail = dynamic_cast<TEmailInterface*>(Interface)) {
    Writer.WriteString(mail->ServerDescription());
    Writer.WriteEmptyExtension();
  } else if (auto* flow = dynamic_cast<TWorkFlowInterface*>(Interface)) {
    Writer.WriteString(flow->Code());
    Writer.WriteString(flow->Model());
    Writer.WriteString(flow->Roles());
    Writer.WriteString(flow->States());
    Writer.WriteString(flow->Description());
    Writer.WriteInteger(qint32(flow->Count()));
    for (int i = 0; i < flow->Count(); ++i) {
      const TWorkflowEdge* edge = flow->GetEdges(i);
      Writer.WriteString(edge->Code());
      Writer.WriteString(edge->Condition());
      Writer.WriteString(edge->Target());
      Writer.WriteInteger(qint32(edge->Deadline()));
      Writer.WriteString(edge->DLMessage());
      Writer.WriteInteger(qint32(0));
    }
    Writer.WriteEmptyExtension();
  } else if (auto* matrix = dynamic_cast<TMatrixInterface*>(Interface)) {
    Writer.WriteString(matrix->MatrixName());
    Writer.WriteEmptyExtension();
  } else if (auto* result = dynamic_cast<TMatrixResultInterface*>(Interface)) {
    Writer.WriteInteger(qint32(result->Ranking()));
    Writer.WriteEmptyExtension();
  }
  // Writing also changes the interface: it counts as saved from here on, even though the file
  // itself is written later.
  Interface->SetChanged(false);
  Writer.WriteListEnd();
}

void TStateIOStream::WriteInterfaceCommon(TWriter& Writer, TInterface* Interface) {
  // A bound item gives the indexes; an unbound interface keeps those it was
  // read with, so saving a model that was not bound to a case loses nothing.
  if (TData* data = Interface->Data()) {
    Writer.WriteInteger(qint32(data->Index()));
    Writer.WriteInteger(qint32(data->Node() ? data->Node()->Index() : -1));
    // Without a node or graph the index becomes -1, which KoppelDataInterfaces takes as not bound
    // at that level.
    Writer.WriteInteger(qint32(data->Node() && data->Node()->Graph() ? data->Node()->Graph()->Index() : -1));
  } else {
    Writer.WriteInteger(qint32(Interface->DataIndex()));
    Writer.WriteInteger(qint32(Interface->NodeIndex()));
    Writer.WriteInteger(qint32(Interface->GraphIndex()));
  }
  Writer.WriteInteger(qint32(Interface->Preference()));
  Writer.WriteInteger(qint32(Interface->Index()));
  Writer.WriteString(Interface->Name());
  Writer.WriteString(Interface->Bron());
  Writer.WriteString(Interface->Elements());
  Writer.WriteString(Interface->InformationSourceID());
  Writer.WriteString(Interface->Extra());
  Writer.WriteEmptyExtension();
  Writer.WriteInteger(qint32(Interface->EnvironmentCount()));
  for (const QString& environment : Interface->Environmentlist()) Writer.WriteString(environment);
  Writer.WriteInteger(qint32(Interface->RWType()));
  Writer.WriteInteger(qint32(Interface->InterfaceType()));
  Writer.WriteString(Interface->InterfaceComp());
}

// Takes the DPI scaling back, so that the file holds 96 DPI units whatever screen it was saved on.
// Rounding, not truncation, is what brings a value back: 126 at a factor of 1.2625 gives 99.8 and
// is stored as 100.
void TStateIOStream::WritePosition(TWriter& Writer, int Value) {
  if (FDPI == 96)
    Writer.WriteInteger(qint32(Value));
  else
    Writer.WriteInteger(qint64(std::nearbyint(Value / FDPIFactor)));
}

// The order is height, hint, left, media, style, text, top, width; ReadUITail depends on it. The
// four position values go through WritePosition, the others are stored as they are.
void TStateIOStream::WriteUITail(TWriter& Writer, TUIInterface* Interface) {
  WritePosition(Writer, Interface->Height());
  Writer.WriteString(Interface->Hint());
  WritePosition(Writer, Interface->Left());
  Writer.WriteString(Interface->MediaName());
  Writer.WriteInteger(qint32(Interface->MediaType()));
  if (Interface->MediaType() != mcNone) {
    const QString mediaFile = MediaFileName(Interface->MediaName(), Interface->MediaType());
    // Written exactly when the reader reads it.
    if (FIncludeMediaStreams) Writer.WriteString(mediaFile);
    // Media held in memory are written out beside the model if the file is absent; an existing
    // file is left as it is. A failure here ends the save before the model file is replaced.
    if (!FIncludeMediaStreams && Interface->Media() && !QFileInfo::exists(mediaFile)) {
      QFile file(mediaFile);
      if (!file.open(QIODevice::WriteOnly) || file.write(*Interface->Media()) != Interface->Media()->size())
        throw Exception(QStringLiteral("Cannot create file \"%1\". %2").arg(mediaFile, file.errorString()));
    }
  }
  // An interface without a style object keeps the index it stores, so that the link to the style
  // is not lost.
  Writer.WriteInteger(qint32(Interface->Style() ? Interface->Style()->Index() : Interface->StyleIndex()));
  Writer.WriteString(Interface->Text());
  WritePosition(Writer, Interface->Top());
  WritePosition(Writer, Interface->Width());
  Writer.WriteEmptyExtension();
}

// Starts with the common visible part, as ReadGridTail does, and stores the switches as 1 or 0.
void TStateIOStream::WriteGridTail(TWriter& Writer, TGridInterface* Interface) {
  WriteUITail(Writer, Interface);
  Writer.WriteInteger(qint32(Interface->AddAllowed() ? 1 : 0));
  Writer.WriteInteger(qint32(Interface->ColumnNames() ? 1 : 0));
  Writer.WriteInteger(qint32(Interface->DeleteAllowed() ? 1 : 0));
  Writer.WriteEmptyExtension();
  Writer.WriteInteger(qint32(Interface->Count()));
  for (int i = 0; i < Interface->Count(); ++i) {
    const TGridItem* item = Interface->GetItem(i);
    Writer.WriteString(item->ColumnName());
    Writer.WriteString(item->DataName());
    Writer.WriteInteger(qint32(item->ColumnWidth()));
    Writer.WriteInteger(qint32(item->GridFieldType()));
    // One extension pair for the column: the URL and the index of its data description, or -1 when
    // it has none.
    Writer.WriteInteger(qint32(1));
    Writer.WriteString(item->URL());
    Writer.WriteInteger(qint32(item->DataDescription() ? item->DataDescription()->Index() : -1));
  }
}
