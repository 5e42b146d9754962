#pragma once
// Reader and writer of the engine's case files (".cas") and model files
// (".mdl", ".mdlwf"). Both are zlib containers of object-stream sections
// (uObjectStream): a case file holds a header and a case body; a model file a
// header, its environment (styles, enumerations, type descriptions), its
// interface groups, its own initial case and its source with the syntax tree.
#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>
#include <memory>
#include <vector>

#include "uCompat.h"
#include "uData.h"
#include "uFontX.h"
#include "uInterface.h"
#include "uObjectStream.h"

class QIODevice;
class TDataCase;
class TGraph;
class TNode;
class TPathItem;
class TJumpListItem;
class TmodGroups;
class TReader;
class TSourceTreeNode;
class TSourceTreeNodes;
class TWriter;

// The layout version every section of both file kinds carries.
inline constexpr char kTechnicalVersion[] = "1.9";

// A data description every model has: its name and base type.
struct TStandardDataDescription {
  QString Name;
  TDataType Type;
};
// The standard data descriptions, in the order a new model holds them.
const QList<TStandardDataDescription>& StandardDataDescriptions();

// The header of one case file.
class TCasusInfo {
 public:
  QString Version;
  QString Name;
  TDateTime DateCreate = 0;
  TDateTime DateEnter = 0;
  QString ID;  // the case index
  QString UserName;
  bool Locked = false;
  QString FileName;
};

class TStateIOStream {
 public:
  TStateIOStream();
  ~TStateIOStream();
  TStateIOStream(const TStateIOStream&) = delete;
  TStateIOStream& operator=(const TStateIOStream&) = delete;

  // --- The model's environment as last read (owned by the stream) ---
  QList<TFontX*> Styles() const;
  const QList<std::shared_ptr<TEnumeration>>& Enumerations() const { return FEnumerations; }
  const QList<std::shared_ptr<TDataDescription>>& DataDescriptions() const { return FDataDescriptions; }
  // The first entry with that Index; nullptr when there is none.
  TFontX* GetStyleByIndex(int Index) const;
  std::shared_ptr<TEnumeration> GetEnumerationByIndex(int Index) const;
  std::shared_ptr<TDataDescription> GetDataDescriptionByIndex(int Index) const;
  // Raise the counter and return the new value.
  int GetNewStyleIndex() { return ++FStyleCounter; }
  int GetNewDataDescriptionIndex() { return ++FDataDescriptionCounter; }
  int GetNewEnumIndex() { return ++FEnumerationCounter; }
  // Frees every style, enumeration and description the stream holds.
  void ClearCache();
  // Appends to the environment (the model compiler builds it this way).
  TFontX* AddStyle(std::unique_ptr<TFontX> Style);
  void AddEnumeration(std::shared_ptr<TEnumeration> Enumeration);
  void AddDataDescription(std::shared_ptr<TDataDescription> Description);

  // --- Where the files are ---
  const QString& Directory() const { return FDirectory; }
  void SetDirectory(const QString& value) { FDirectory = value; }
  const QString& ModuleName() const { return FModuleName; }
  void SetModuleName(const QString& value) { FModuleName = value; }
  const QString& CasusID() const { return FCasusID; }
  void SetCasusID(const QString& value) { FCasusID = value; }
  bool IsWorkFlow() const { return FIsWorkFlow; }
  void SetIsWorkFlow(bool value) { FIsWorkFlow = value; }
  bool IncludeMediaStreams() const { return FIncludeMediaStreams; }
  void SetIncludeMediaStreams(bool value) { FIncludeMediaStreams = value; }
  int DPI() const { return FDPI; }
  // DPIFactor becomes 1 at 96, else DPI / 96 * 1.01.
  void SetDPI(int value);
  double DPIFactor() const { return FDPIFactor; }
  const QString& CachedCasusFileName() const { return FCachedCasusFileName; }
  void SetCachedCasusFileName(const QString& value) { FCachedCasusFileName = value; }
  // After a case body was read with groups: the path was empty or holds a mark.
  bool HasMark() const { return FHasMark; }
  const QString& CasusFileName() const { return FCasusFileName; }
  void SetCasusFileName(const QString& value) { FCasusFileName = value; }

  // --- Case files ---
  // Saves under CasusFileName, with CasusID taken from the case's Index.
  void SaveCase(TDataCase* DataCase);
  // Writes the case to a temporary file beside FileName and then puts it in
  // place, so a failed save leaves the old file as it was. Raises on any
  // failure (after logging it).
  void SaveCase(TDataCase* DataCase, const QString& FileName);
  // The compressed case, written to the device.
  void SaveCase(TDataCase* DataCase, QIODevice& Stream);
  // The uncompressed content of a case file (header and body).
  QByteArray CaseContent(TDataCase* DataCase, qint64 TargetSize = 0);
  // Reads a case file into an empty case; Groups resolve the groups of path
  // and jump records. Error 1028 for a missing file, 1029 for another
  // technical version, 1030 for a body of another one.
  void LoadCase(TDataCase* DataCase, TmodGroups* Groups, const QString& FileName);
  // The header of a case file, owned by the caller. Error 1033 for a missing
  // file; EConvertError (error 1034) for another technical version.
  std::unique_ptr<TCasusInfo> LoadMetaCasus(const QString& FileName);
  // One "key=value" line per header field of a model file (MainModel) or a
  // case file: technicalversion, version, locked, datecreate, dateenter,
  // name, source, username, index. Error 1035 for a missing file.
  void LoadMetaData(QStringList& List, const QString& FileName, bool MainModel);

  // --- Model files ---
  // ".mdl", or ".mdlwf" for a workflow model.
  QString GetModelExtension() const;
  QString ModelFileName() const;
  // Directory + module name + media name + the media's extension; empty for
  // mcNone.
  QString MediaFileName(const QString& Name, TMediaInterfaceComp MediaType) const;
  // Reads the model file: environment, groups (into Groups, or scratch groups
  // when nil), the case (from the run's case file when there is one, else the
  // model's own) and, when Source and SourceTree are both given, the source
  // text and the syntax tree. Errors 1036, 1037, 1031, 1032, 1030, 1038.
  void LoadModel(QStringList* Source, TSourceTreeNodes* SourceTree, TDataCase* DataCase, TmodGroups* Groups);
  // Binds the groups' interfaces to the data items of the case's first
  // iterations.
  void KoppelDataInterfaces(TDataCase* DataCase, TmodGroups* Groups);
  // Writes the model file (temporary file first, then put in place); raises
  // on failure and leaves an existing model file as it was.
  void SaveModel(const QStringList& Source, TSourceTreeNodes* SourceTree, TDataCase* DataCase, TmodGroups* Groups);
  // The uncompressed content of a model file.
  QByteArray SaveModelToStream(const QStringList& Source, TSourceTreeNodes* SourceTree, TDataCase* DataCase,
                               TmodGroups* Groups);
  // Compresses the content into the model file.
  void SaveStreamToFile(const QByteArray& Content);

  // --- Single records ---
  void ReadSourceNodeFromStream(TReader& Reader, TSourceTreeNode* Parent, TSourceTreeNodes* Tree,
                                TStringPool& Texts);
  void WriteSourceNodeToStream(TWriter& Writer, const TSourceTreeNode* Node);
  void ReadStyle(TReader& Reader);
  void ReadEnumeration(TReader& Reader);
  void ReadDataDescription(TReader& Reader);
  void WriteStyle(TWriter& Writer, const TFontX* Style);
  void WriteEnumeration(TWriter& Writer, const TEnumeration* Enumeration);
  void WriteDataDescription(TWriter& Writer, const TDataDescription* Description);
  // -1 for a group without interfaces bound to data, else the highest
  // interface Index read (at least 1).
  int ReadGroupFromStream(TGroup* Group, TReader& Reader);
  void WriteToGroupStream(TGroup* Group, TWriter& Writer);

 private:
  // Case file half.
  // The case file's content, compressed, with the save's log lines.
  QByteArray CompressedCase(TDataCase* DataCase, qint64 TargetSize);
  void WriteCaseHeader(TWriter& Writer, TDataCase* DataCase, qint64 TargetSize);
  void WriteCaseBody(TWriter& Writer, TDataCase* DataCase);
  void WriteGraphRecord(TWriter& Writer, TGraph* Graph);
  void WriteNodeRecord(TWriter& Writer, TNode* Node);
  void WriteDataRecord(TWriter& Writer, TData* Data);
  void WritePathRecord(TWriter& Writer, const TPathItem* Item);
  void WriteJumpRecord(TWriter& Writer, const QString& Text, const TJumpListItem* Item);
  void ReadCaseBody(TDataCase* DataCase, TmodGroups* Groups, TReader& Reader);
  // Scratch mode: no version check, no FixPathlist, HasMark untouched.
  void ReadCaseBodyRecords(TDataCase* DataCase, TmodGroups* Groups, TReader& Reader, bool Scratch);
  void ReadGraphRecord(TDataCase* DataCase, TGraph* Graph, TReader& Reader);
  void ReadNodeRecord(TDataCase* DataCase, TNode* Node, TReader& Reader);
  void ReadDataRecord(TData* Data, TReader& Reader);
  void ReadPathRecord(TDataCase* DataCase, TmodGroups* Groups, TReader& Reader);
  void ReadJumpRecord(TDataCase* DataCase, TmodGroups* Groups, TReader& Reader);
  void SkipPathRecord(TReader& Reader);
  void SkipJumpRecord(TReader& Reader);
  void SkipCaseSection(TReader& Reader);
  // Writes the content to FileName through a temporary file; raises.
  void ReplaceFile(const QString& FileName, const QByteArray& Compressed, const QString& WritePrefix,
                   const QString& ReplacePrefix);

  // Model file half.
  void ReadEnvironmentSection(TReader& Reader);
  void ReadStyles(TReader& Reader);
  void ReadEnumerations(TReader& Reader);
  void ReadDataDescriptions(TReader& Reader);
  void AddStandardStyles();
  void AddStandardEnumeration();
  void AddStandardDataDescriptions();
  void ReadSourceSection(QStringList* Source, TSourceTreeNodes* SourceTree, TReader& Reader);
  void WriteModelHeader(TWriter& Writer, TDataCase* DataCase);
  void WriteEnvironmentSection(TWriter& Writer);
  void WriteSourceSection(TWriter& Writer, const QStringList& Source, TSourceTreeNodes* SourceTree);

  // Interface groups section.
  void ReadGroupsSection(TmodGroups* Groups, TReader& Reader);
  std::unique_ptr<TInterface> ReadInterfaceRecord(TReader& Reader);
  void ReadInterfaceCommon(TInterface* Interface, TReader& Reader);
  void ReadUITail(TUIInterface* Interface, TReader& Reader);
  void ReadGridTail(TGridInterface* Interface, TReader& Reader);
  void ReadDBTail(TDBInterface* Interface, TReader& Reader);
  void ReadXMLTail(TXMLInterface* Interface, TReader& Reader);
  void ReadEmailTail(TEmailInterface* Interface, TReader& Reader);
  void ReadWorkFlowTail(TWorkFlowInterface* Interface, TReader& Reader);
  void ReadMatrixTail(TMatrixInterface* Interface, TReader& Reader);
  void ReadMatrixResultTail(TMatrixResultInterface* Interface, TReader& Reader);
  void SkipTextOutputRecord(TReader& Reader);
  void ScaleToDPI(TUIInterface* Interface);
  void WriteGroupsSection(TWriter& Writer, TmodGroups* Groups);
  void WriteInterfaceRecord(TWriter& Writer, TInterface* Interface);
  void WriteInterfaceCommon(TWriter& Writer, TInterface* Interface);
  void WriteUITail(TWriter& Writer, TUIInterface* Interface);
  void WriteGridTail(TWriter& Writer, TGridInterface* Interface);
  void WritePosition(TWriter& Writer, int Value);

  std::vector<std::unique_ptr<TFontX>> FStyles;
  QList<std::shared_ptr<TEnumeration>> FEnumerations;
  QList<std::shared_ptr<TDataDescription>> FDataDescriptions;
  int FStyleCounter = 0;
  int FDataDescriptionCounter = 0;
  int FEnumerationCounter = 0;
  // Where this load's enumerations start (descriptions refer to those only).
  qsizetype FFirstEnumerationOfLoad = 0;
  QString FDirectory;
  QString FModuleName;
  QString FCasusID;
  bool FIsWorkFlow = false;
  bool FIncludeMediaStreams = false;
  int FDPI = 96;
  double FDPIFactor = 1.0;
  QString FCachedCasusFileName;
  bool FHasMark = false;
  QString FCasusFileName;
};
