#pragma once
// Helpers of the run tests: every log line captured in order, models parsed
// from source, and readable QString output for failed expectations.
#include <QHash>
#include <QString>
#include <QStringList>
#include <memory>
#include <ostream>

#include <QTemporaryDir>

#include "LogCapture.h"
#include "uEngineUI.h"
#include "uLog.h"
#include "uQvEngine.h"
#include "uQvParser.h"
#include "uScriptedGenerator.h"
#include "uSourceTree.h"
#include "uUserManagement.h"

inline void PrintTo(const QString& text, std::ostream* os) { *os << '"' << text.toStdString() << '"'; }
inline void PrintTo(const QStringList& list, std::ostream* os) {
  *os << '{';
  for (const QString& text : list) *os << " \"" << text.toStdString() << '"';
  *os << " }";
}

namespace runtest {

// The shared capture of the program's log lines.
using TLogCapture = testsupport::TLogCapture;

// A parser holding the tree of the source.
std::unique_ptr<TQvParser> Parsed(const QString& Source);

// Every node of the tree in pre-order.
QList<TSourceTreeNode*> AllNodes(TSourceTreeNodes* Tree);

// The identifier leaves of variable references named in Names get the given
// texts (the compiled form of a name is the index of what it names).
void SetVariableLeaves(TSourceTreeNodes* Tree, const QHash<QString, QString>& Names);

// A file's bytes ("<missing>" when it cannot be read); a file written anew.
QByteArray FileBytes(const QString& FileName);
void WriteBytes(const QString& FileName, const QByteArray& Bytes);

// The path of a compiled run fixture model.
QString CompiledModel(const QString& Name);

// An engine on a copy of a compiled fixture model in a folder of its own,
// with scripted generators answering its questions.
class TEngineFixture {
 public:
  explicit TEngineFixture(const QString& ModelName);
  // A model compiled here from source and groups text.
  TEngineFixture(const QString& ModelName, const QStringList& Source, const QString& GroupsText);
  ~TEngineFixture();

  // Start with the usual host settings (environment "default", DPI 96).
  bool Start(const QString& CaseID = QString(), const QString& CasusFileName = QString(), bool Suspended = false,
             bool IgnoreCasusIndexFile = false);
  // Queues answers: "name=value", ...
  void Answer(std::initializer_list<QPair<QString, QString>> Answers);
  // The item "node.data" or "graph.node.data" of an iteration; nullptr.
  TData* Item(const QString& Qualified, int Iteration = 0) const;
  QString Value(const QString& Qualified, int Iteration = 0) const;
  // The jump list's texts, trimmed.
  QStringList JumpTexts() const;
  QStringList PersistentTexts() const;
  // The group names of the path's markers, in order.
  QStringList Markers() const;
  QString LastGroupName() const;
  // A new fixture engine started on the same folder (after Stop).
  std::unique_ptr<TQvEngine> NewEngine();

  QTemporaryDir Dir;
  TModelInfo Model;
  std::shared_ptr<TScriptedAnswers> Script;
  TEngineUIRecorder UI;
  std::unique_ptr<TQvEngine> Engine;
};

}  // namespace runtest
