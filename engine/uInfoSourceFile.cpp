/*
 * Stores an information source (a name, a version, a list of sources and a list of groups with
 * their links) in a compressed binary form and an XML form, and rebuilds it from either. Both
 * forms carry the same technical version, and a loader refuses a file whose version text differs
 * before it changes the caller's object. The binary form has no field names, so its write and read
 * routines must name the same values in the same order; the XML form is looked up by element name.
 * Loading appends to the object it is given and does not empty it first. Saving catches standard
 * exceptions and reports them to the user and the log, while a load can also raise.
 */
#include "uInfoSourceFile.h"

#include <QBuffer>
#include <QFileInfo>
#include <QSaveFile>

#include "uCompat.h"
#include "uEngineUI.h"
#include "uExceptions.h"
#include "uInformationSource.h"
#include "uLog.h"
#include "uObjectStream.h"
#include "uXmlDom.h"

namespace {

// Shared by the binary and XML forms. Changing the constant behind it makes both loaders reject
// every file written before the change.
const QString STechnicalVersion = QString::fromLatin1(kInfoSourceTechnicalVersion);
const QString SBigWoops = QStringLiteral("Big woops : ");

// The name with its last extension replaced (or the extension added).
QString WithExtension(const QString& FileName, const QString& Extension) {
  // Both separators count on every platform. The dot must lie after the last one, so that a dot in
  // a folder name is not taken for an extension: "a.b/model" has its dot at 1 and its slash at 3,
  // and becomes "a.b/model.mdlis", while "a/model.old" becomes "a/model.mdlis".
  const qsizetype slash = qMax(FileName.lastIndexOf(QLatin1Char('/')), FileName.lastIndexOf(QLatin1Char('\\')));
  const qsizetype dot = FileName.lastIndexOf(QLatin1Char('.'));
  return (dot > slash ? FileName.left(dot) : FileName) + Extension;
}

// The end point for failures in all the save routines. They return nothing and do not pass the
// exception on, so a caller learns of a failed save only through this message and log entry.
void ReportWriteFailure(const QString& Message) {
  EngineUI().ShowError(Message);
  GlobalLog->AddLog(ltError, SBigWoops + Message);
}

// The uncompressed binary form.
QByteArray InfoSourceContent(TQvInformationSource* Source) {
  // The order of the writes below is the file format. ReadInfoSourceStream must consume the same
  // values in the same order, so a field added, dropped or moved here needs the same change there,
  // and a new technical version to keep older files from being misread.
  GlobalLog->AddLog(ltDebug, QStringLiteral("Saving Model"));
  TWriter writer;
  writer.WriteSignature();
  writer.WriteListBegin();
  writer.WriteString(STechnicalVersion);
  writer.WriteString(Source->ModelName());
  writer.WriteFloat(Source->Version());
  // The sources share one list: a count, then four values per source without markers of their own.
  // Two sources give the integer 2 followed by eight values. Groups and links differ, as each of
  // those records is wrapped in its own list.
  writer.WriteListBegin();
  writer.WriteInteger(Source->ISSourceCount());
  for (int i = 0; i < Source->ISSourceCount(); ++i) {
    const TISSource* source = Source->GetISSource(i);
    writer.WriteString(source->Description());
    writer.WriteFloat(source->Version());
    // Enum values are stored as plain numbers here and in the link records, so renumbering an
    // enumerator changes the meaning of existing files.
    writer.WriteInteger(static_cast<qint32>(source->SourceType()));
    writer.WriteString(source->SourceParameters());
  }
  writer.WriteListEnd();
  writer.WriteListBegin();
  writer.WriteInteger(Source->ISGroupCount());
  for (int i = 0; i < Source->ISGroupCount(); ++i) WriteGroupRecord(writer, Source->GetISGroup(i));
  writer.WriteListEnd();
  // The reserved list, always empty; the outer list stays open.
  writer.WriteListBegin();
  // A count of zero. The reader takes this number as the count of extension pairs to skip.
  writer.WriteInteger(0);
  writer.WriteListEnd();
  return writer.TakeBuffer();
}

// Writes the bytes under FileName through a temporary file; raises.
void ReplaceWithBytes(const QString& FileName, const QByteArray& Bytes) {
  // The old file stays in place until commit() succeeds. Leaving through one of the exceptions
  // below destroys the object uncommitted, which discards the temporary file.
  QSaveFile file(FileName);
  if (!file.open(QIODevice::WriteOnly))
    throw Exception(QStringLiteral("Cannot create file \"%1\". %2").arg(FileName, file.errorString()));
  // The flush is checked here: commit() would put a temporary file whose
  // buffered bytes failed to reach the disk in place of the old one.
  if (file.write(Bytes) != Bytes.size() || !file.flush() || !file.commit())
    throw Exception(QStringLiteral("Cannot write file \"%1\". %2").arg(FileName, file.errorString()));
}

// Where this is called matters: the save routines call it inside their try block, so a null source
// becomes a reported failure, while the loaders call it outside any try block, so the exception
// reaches their caller.
void RequireSource(const TQvInformationSource* Source) {
  if (!Source) throw Exception(QStringLiteral("Informationsource is not assigned"));
}

// --- XML leaves ---------------------------------------------------------------------

QString LeafText(const TXmlNode& Parent, const QString& Name) {
  // A missing element and an empty one both give an empty string, so callers cannot tell them
  // apart.
  const TXmlNode leaf = Parent.selectSingleNode(Name);
  return leaf.isNull() ? QString() : leaf.text();
}

// Decimal only. A missing element or text that is not wholly a number, such as "12a", gives 0,
// which the callers then cast to the enumerator with that value.
int LeafInteger(const TXmlNode& Parent, const QString& Name) {
  bool ok = false;
  const int value = LeafText(Parent, Name).trimmed().toInt(&ok, 10);
  return ok ? value : 0;
}

// With the program's decimal separator, then with "." read as ",", then
// with "," read as ".": files written elsewhere use either.
double LeafFloat(const TXmlNode& Parent, const QString& Name) {
  // If the program uses "," and the file holds "1.5", the first attempt fails and the second
  // parses "1,5". If the program uses "." and the file holds "1,5", the first two attempts both
  // see "1,5" and fail, and the third parses "1.5". Text that fails all three gives 0.
  const QString text = LeafText(Parent, Name);
  double value = 0;
  if (TryStrToFloat(text, value)) return value;
  if (TryStrToFloat(QString(text).replace(QLatin1Char('.'), QLatin1Char(',')), value)) return value;
  if (TryStrToFloat(QString(text).replace(QLatin1Char(','), QLatin1Char('.')), value)) return value;
  return 0;
}

// Writes "." whatever the program's separator is, so the XML does not depend on the settings of
// the machine that saved it. The settings are changed in a local copy, which leaves the program's
// own untouched.
QString FloatText(double Value) {
  TFormatSettings settings = FormatSettings();
  settings.DecimalSeparator = QLatin1Char('.');
  return FloatToStr(Value, settings);
}

// The element and its following element siblings.
template <typename F>
void ForEachSibling(TXmlNode Node, F Visit) {
  // A null start node, the result of a search without a match, means no visits, so empty sections
  // need no check by the caller. Element names are not compared: any element after the first match
  // is visited as if it were of the same kind.
  for (; !Node.isNull(); Node = Node.nextSibling())
    if (Node.nodeType() == ntElement) Visit(Node);
}

// Returns the appended element. The text is set through the DOM, so values are passed in
// unescaped.
TXmlNode AppendLeaf(TXmlDocument& Document, TXmlNode& Parent, const QString& Name, const QString& Text) {
  TXmlNode leaf = Document.createElement(Name);
  leaf.setText(Text);
  return Parent.appendChild(leaf);
}

}  // namespace

// --- Binary form ------------------------------------------------------------------------

bool LoadInfoSourceFile(const QString& FileName, TQvInformationSource* Source) {
  // A missing file raises, whereas a file that exists but cannot be opened is logged and gives
  // false. Callers need to handle both outcomes.
  if (!QFileInfo::exists(FileName))
    throw Exception(QStringLiteral("Cannot find informationsource file '%1'").arg(FileName));
  QFile file(FileName);
  if (!file.open(QIODevice::ReadOnly)) {
    GlobalLog->AddLog(ltError, SBigWoops + file.errorString());
    return false;
  }
  return ReadInfoSourceStream(file, Source);
}

// Reads from the stream's current position to its end. A standard exception during decoding,
// including a wrong version or an unexpected marker, is logged and turned into false. Records are
// added to Source as they are read, so after false it may hold part of the data and should not be
// used as a loaded model.
bool ReadInfoSourceStream(QIODevice& Stream, TQvInformationSource* Source) {
  RequireSource(Source);
  try {
    const QByteArray content = DecompressBuffer(Stream.readAll());
    TReader reader(content);
    reader.ReadSignature();
    reader.CheckValue(TValueType::vaList);
    const QString version = reader.ReadString();
    // Compared as text, not as a number, so "2" and "2.0" would not match. The check comes before
    // the first setter call, so a file of another version leaves Source unchanged.
    if (version != STechnicalVersion)
      throw Exception(
          QStringLiteral("Loading informationsource file: Reading technical version %1, while expected technical version %2")
              .arg(version, STechnicalVersion));
    Source->SetModelName(reader.ReadString());
    Source->SetVersion(reader.ReadFloat());

    // Each CheckValue pairs with a marker from the writer: vaList with WriteListBegin, vaNull with
    // WriteListEnd. They catch a reader that is out of step with the data at the list border,
    // before the values that follow are misread.
    reader.CheckValue(TValueType::vaList);
    const qint32 sources = reader.ReadInteger();
    for (qint32 i = 0; i < sources; ++i) {
      TISSource* source = Source->AddISSource();
      source->SetDescription(reader.ReadString());
      source->SetVersion(reader.ReadFloat());
      source->SetSourceType(static_cast<TSourceType>(reader.ReadInteger()));
      source->SetSourceParameters(reader.ReadString());
    }
    reader.CheckValue(TValueType::vaNull);

    reader.CheckValue(TValueType::vaList);
    const qint32 groups = reader.ReadInteger();
    for (qint32 i = 0; i < groups; ++i) {
      // One group record as WriteGroupRecord lays it out: three strings, the link count, then the
      // links, each in a list of its own. A group with two links thus holds two nested lists
      // before its closing marker.
      reader.CheckValue(TValueType::vaList);
      TISGroup* group = Source->AddISGroup(reader.ReadString());
      group->SetText(reader.ReadString());
      group->SetSourceName(reader.ReadString());
      const qint32 links = reader.ReadInteger();
      for (qint32 l = 0; l < links; ++l) ReadLinkRecord(group, reader);
      reader.CheckValue(TValueType::vaNull);
    }
    reader.CheckValue(TValueType::vaNull);

    reader.CheckValue(TValueType::vaList);
    // Skips as many pairs as the file announces, so entries in the reserved list do not stop the
    // load. Reading ends after this list's closing marker, and the outer list is not checked for
    // one.
    reader.SkipExtensionPairs(reader.ReadInteger());
    reader.CheckValue(TValueType::vaNull);
    return true;
  } catch (const std::exception& e) {
    GlobalLog->AddLog(ltError, SBigWoops + ExceptionMessage(e));
    return false;
  }
}

// Mirrors WriteLinkRecord value for value. The link joins the group as soon as its first string is
// read, so an exception further on leaves a partly filled link behind.
void ReadLinkRecord(TISGroup* Group, TReader& Reader) {
  Reader.CheckValue(TValueType::vaList);
  TISLink* link = Group->AddISLink(Reader.ReadString());
  link->SetLinkParameter(Reader.ReadString());
  link->SetDescription(Reader.ReadString());
  // The link type comes before the source name and parameter, and the source type after them. Both
  // are bare integers, so swapping the two reads would raise no error by itself.
  link->SetLinkType(static_cast<TISLinkType>(Reader.ReadInteger()));
  link->SetSourceName(Reader.ReadString());
  link->SetSourceParameter(Reader.ReadString());
  link->SetSourceType(static_cast<TSourceType>(Reader.ReadInteger()));
  Reader.CheckValue(TValueType::vaNull);
}

// The extension of FileName is replaced by ".mdlis", so the file written can differ from the name
// passed in. The content is built and compressed in full before the target is opened, so a failure
// in that step leaves an existing file as it was.
void SaveInfoSourceFile(const QString& FileName, TQvInformationSource* Source) {
  try {
    RequireSource(Source);
    ReplaceWithBytes(WithExtension(FileName, QStringLiteral(".mdlis")), CompressBuffer(InfoSourceContent(Source)));
  } catch (const std::exception& e) {
    ReportWriteFailure(ExceptionMessage(e));
  }
}

// Writes at the current position of a stream the caller has opened. There is no temporary file
// here: a short write is reported, but the bytes already written remain in the stream.
void WriteInfoSourceStream(QIODevice& Stream, TQvInformationSource* Source) {
  try {
    RequireSource(Source);
    const QByteArray compressed = CompressBuffer(InfoSourceContent(Source));
    if (Stream.write(compressed) != compressed.size()) throw Exception(Stream.errorString());
  } catch (const std::exception& e) {
    ReportWriteFailure(ExceptionMessage(e));
  }
}

// The link count must equal the number of link records that follow, as the reader loops on that
// count and then expects the closing marker.
void WriteGroupRecord(TWriter& Writer, const TISGroup* Group) {
  Writer.WriteListBegin();
  Writer.WriteString(Group->GUID());
  Writer.WriteString(Group->Text());
  Writer.WriteString(Group->SourceName());
  Writer.WriteInteger(Group->ISLinkCount());
  for (int i = 0; i < Group->ISLinkCount(); ++i) WriteLinkRecord(Writer, Group->GetISLink(i));
  Writer.WriteListEnd();
}

// Keep this order in step with ReadLinkRecord; the values carry no names in the file.
void WriteLinkRecord(TWriter& Writer, const TISLink* Link) {
  Writer.WriteListBegin();
  Writer.WriteString(Link->GUID());
  Writer.WriteString(Link->LinkParameter());
  Writer.WriteString(Link->Description());
  Writer.WriteInteger(static_cast<qint32>(Link->LinkType()));
  Writer.WriteString(Link->SourceName());
  Writer.WriteString(Link->SourceParameter());
  Writer.WriteInteger(static_cast<qint32>(Link->SourceType()));
  Writer.WriteListEnd();
}

// --- XML form ---------------------------------------------------------------------------

bool LoadInfoSourceXml(const QString& FileName, TQvInformationSource* Source) {
  // Outside any try block, as this loader has none: exceptions raised here or further down reach
  // the caller.
  RequireSource(Source);
  TXmlDocument document = TXmlDocument::create();
  document.load(FileName);  // a missing or malformed file leaves it empty
  const TXmlNode information = document.selectSingleNode(QStringLiteral("/informationsource/information"));
  // Without the information element the result is false with no message, unlike the version
  // mismatch below, which is both logged and shown.
  if (information.isNull()) return false;
  const QString version = LeafText(information, QStringLiteral("technicalversion"));
  if (version != STechnicalVersion) {
    const QString message = QStringLiteral("Loading informationsource file %1 with techversion %2, needs %3")
                                .arg(FileName, version, STechnicalVersion);
    GlobalLog->AddLog(ltError, message);
    EngineUI().ShowError(message);
    return false;
  }
  Source->SetVersion(LeafFloat(information, QStringLiteral("version")));

  // The search yields the first source element, and the walk continues over its siblings. Missing
  // leaves do not stop the load; they become empty strings or zeros.
  ForEachSibling(document.selectSingleNode(QStringLiteral("/informationsource/sources/source")),
                 [Source](const TXmlNode& node) {
                   TISSource* source = Source->AddISSource();
                   source->SetDescription(LeafText(node, QStringLiteral("description")));
                   source->SetVersion(LeafFloat(node, QStringLiteral("version")));
                   source->SetSourceType(static_cast<TSourceType>(LeafInteger(node, QStringLiteral("sourcetype"))));
                   source->SetSourceParameters(LeafText(node, QStringLiteral("parameter")));
                 });
  ForEachSibling(document.selectSingleNode(QStringLiteral("/informationsource/groups/group")),
                 [Source](const TXmlNode& node) {
                   TISGroup* group = Source->AddISGroup(LeafText(node, QStringLiteral("guid")));
                   group->SetText(LeafText(node, QStringLiteral("text")));
                   group->SetSourceName(LeafText(node, QStringLiteral("sourcename")));
                   // The search is relative to this group, so it finds the group's own links. The
                   // walk treats every element after the first link as a link, which works because
                   // WriteXmlGroup puts the links last.
                   ForEachSibling(node.selectSingleNode(QStringLiteral("link")),
                                  [group](const TXmlNode& link) { ReadXmlLink(group, link); });
                 });
  return true;
}

// Values are fetched by element name, so unlike in ReadLinkRecord the order of these calls need
// not follow the file.
void ReadXmlLink(TISGroup* Group, const TXmlNode& Node) {
  TISLink* link = Group->AddISLink(LeafText(Node, QStringLiteral("guid")));
  link->SetLinkParameter(LeafText(Node, QStringLiteral("linkparameter")));
  link->SetDescription(LeafText(Node, QStringLiteral("description")));
  link->SetLinkType(static_cast<TISLinkType>(LeafInteger(Node, QStringLiteral("linktype"))));
  link->SetSourceType(static_cast<TSourceType>(LeafInteger(Node, QStringLiteral("sourcetype"))));
  link->SetSourceName(LeafText(Node, QStringLiteral("sourcename")));
  link->SetSourceParameter(LeafText(Node, QStringLiteral("sourceparameter")));
}

void SaveInfoSourceXml(const QString& FileName, TQvInformationSource* Source) {
  try {
    RequireSource(Source);
    TXmlDocument document = TXmlDocument::create();
    // Supplies the root element that BuildInfoSourceXml appends to.
    document.loadXML(QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?><informationsource/>"));
    BuildInfoSourceXml(document, Source);
    // The document's own save goes through a temporary file as well.
    document.save(WithExtension(FileName, QStringLiteral(".xmlis")), TXmlDeclaration::Always, QStringLiteral("UTF-8"));
  } catch (const std::exception& e) {
    ReportWriteFailure(ExceptionMessage(e));
  }
}

// Document must already have its root element. The sources and groups elements are written even
// when they have no children; on loading, the search inside them then finds nothing and no records
// are added.
void BuildInfoSourceXml(TXmlDocument& Document, TQvInformationSource* Source) {
  TXmlNode root = Document.documentElement();
  TXmlNode information = root.appendChild(Document.createElement(QStringLiteral("information")));
  AppendLeaf(Document, information, QStringLiteral("technicalversion"), STechnicalVersion);
  AppendLeaf(Document, information, QStringLiteral("modelname"), Source->ModelName());
  AppendLeaf(Document, information, QStringLiteral("version"), FloatText(Source->Version()));

  TXmlNode sources = root.appendChild(Document.createElement(QStringLiteral("sources")));
  for (int i = 0; i < Source->ISSourceCount(); ++i) {
    const TISSource* source = Source->GetISSource(i);
    TXmlNode element = sources.appendChild(Document.createElement(QStringLiteral("source")));
    AppendLeaf(Document, element, QStringLiteral("description"), source->Description());
    AppendLeaf(Document, element, QStringLiteral("version"), FloatText(source->Version()));
    AppendLeaf(Document, element, QStringLiteral("sourcetype"), QString::number(static_cast<int>(source->SourceType())));
    AppendLeaf(Document, element, QStringLiteral("parameter"), source->SourceParameters());
  }
  TXmlNode groups = root.appendChild(Document.createElement(QStringLiteral("groups")));
  for (int i = 0; i < Source->ISGroupCount(); ++i) WriteXmlGroup(Document, groups, Source->GetISGroup(i));
}

// The group's own leaves must stay ahead of the links. The loader starts at the first link and
// takes all later sibling elements for links, so a leaf appended after them would be read as an
// extra, empty link.
void WriteXmlGroup(TXmlDocument& Document, TXmlNode& Parent, const TISGroup* Group) {
  TXmlNode element = Parent.appendChild(Document.createElement(QStringLiteral("group")));
  AppendLeaf(Document, element, QStringLiteral("guid"), Group->GUID());
  AppendLeaf(Document, element, QStringLiteral("text"), Group->Text());
  AppendLeaf(Document, element, QStringLiteral("sourcename"), Group->SourceName());
  for (int i = 0; i < Group->ISLinkCount(); ++i) WriteXmlLink(Document, element, Group->GetISLink(i));
}

// The element names must match those in ReadXmlLink; a name changed on one side only loads as an
// empty string or 0 without an error.
void WriteXmlLink(TXmlDocument& Document, TXmlNode& Parent, const TISLink* Link) {
  TXmlNode element = Parent.appendChild(Document.createElement(QStringLiteral("link")));
  AppendLeaf(Document, element, QStringLiteral("guid"), Link->GUID());
  AppendLeaf(Document, element, QStringLiteral("linkparameter"), Link->LinkParameter());
  AppendLeaf(Document, element, QStringLiteral("description"), Link->Description());
  AppendLeaf(Document, element, QStringLiteral("linktype"), QString::number(static_cast<int>(Link->LinkType())));
  AppendLeaf(Document, element, QStringLiteral("sourcetype"), QString::number(static_cast<int>(Link->SourceType())));
  AppendLeaf(Document, element, QStringLiteral("sourcename"), Link->SourceName());
  AppendLeaf(Document, element, QStringLiteral("sourceparameter"), Link->SourceParameter());
}
