#pragma once
// The one entry point for turning model source text into a syntax tree:
// parses, checks that graph, node and variable names are unique and numbers
// the tree in pre-order, so that tree positions match those a case uses.
#include <QList>
#include <QStringList>
#include <memory>

#include "nodeparser.h"
#include "uSourceTree.h"

class TQvParser {
 public:
  TQvParser();
  // Frees the tree unless a caller took it.
  ~TQvParser();
  TQvParser(const TQvParser&) = delete;
  TQvParser& operator=(const TQvParser&) = delete;

  // Parses Input into a new tree. Answers false when Errors holds a line:
  // "Error Line N: ..." for syntax errors and empty graphs, the lexer's
  // "sourcecode: ..." failures, or one "duplicate graph/node/variable (...)"
  // complaint. The tree built so far is kept either way; only an accepted
  // tree is numbered in pre-order.
  bool Parse();

  QStringList& Input() { return FYYinput; }
  // One empty line per line feed skipped between tokens, over every parse.
  const QStringList& Output() const { return FYYoutput; }
  const QStringList& Tokens() const { return FTokens; }
  const QStringList& Errors() const { return FErrors; }
  // The graph names of the last parse, in source order, lower case.
  const QStringList& Graphs() const { return FGraph; }

  // The tree of the last parse, owned by this parser. Setting it replaces the
  // reference without freeing the old tree: a caller keeps a tree by reading
  // it and then setting nil.
  TSourceTreeNodes* ParseNodeList() const { return FParsenodelist; }
  void SetParseNodeList(TSourceTreeNodes* value) { FParsenodelist = value; }

  // The first node, searching depth-first from Start, whose chain of first
  // children has the kinds of APath; answers the node matching the last kind,
  // nil when there is none.
  static TSourceTreeNode* FindPath(TSourceTreeNode* Start,
                                   const QList<TSourceTreeNodeType>& APath);

 private:
  void BindGlobals();
  QString CheckGraphs(TSourceTreeNode* graphlist) const;
  QString CheckNodes(TSourceTreeNode* nodelist) const;
  QString CheckVariables(TSourceTreeNode* declarations) const;

  QStringList FYYinput;
  QStringList FYYoutput;
  QStringList FTokens;
  QStringList FVariables;
  QStringList FGraph;
  QStringList FNodes;
  QStringList FErrors;
  TSourceTreeNodes* FParsenodelist = nullptr;
  std::unique_ptr<TLexer> FLexer;
  std::unique_ptr<TParser> FParser;
  TParserGlobals FGlobals;
};
