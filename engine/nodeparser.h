#pragma once
// Lexer and parser of the model language. The lexer cuts a model's source
// into tokens; the parser (an LALR(1) parser generated from nodeparser.y)
// builds the syntax tree from them. Both work on the lists a TQvParser binds
// to them before each parse.
#include <QString>
#include <QStringList>
#include <functional>
#include <initializer_list>

#include "dlib.h"
#include "lexlib.h"
#include "uSourceTree.h"

// The lists one parse reads and fills.
struct TParserGlobals {
  const QStringList* yyinput = nullptr;  // the source lines
  QStringList* yyoutput = nullptr;       // one empty line per skipped line feed
  QStringList* tokens = nullptr;         // token names in reading order
  QStringList* graphs = nullptr;         // graph names in source order
  TSourceTreeNodes* nodelist = nullptr;  // the tree being built
  // Reports a parse error (the message without the line).
  std::function<void(const QString&)> yyerror;
};

class TLexer : public TLexerParserBase {
 public:
  TLexer() = default;
  // The code of the next token; 0 at the end of the source.
  int parse() override;

  void Bind(const TParserGlobals* globals);
  // Back to the start of the bound input.
  void Reset();
  // The number of source lines loaded so far.
  int LineNo() const { return FRuntime.yylineno(); }
  void SetLineNo(int value) { FRuntime.SetLineNo(value); }
  // The text of the last token read.
  const QString& yytext() const { return FYYText; }
  // The value of the last string literal read.
  const QString& LastString() const { return FLastString; }

 private:
  int Token(int code, const char* name);
  int ScanWord(QChar first);
  int ScanNumber(QChar first);
  int ScanString();
  void SkipComment();

  const TParserGlobals* FGlobals = nullptr;
  TLexRuntime FRuntime;
  QString FYYText;
  QString FLastString;
};

class TParser : public TLexerParserBase {
 public:
  TParser() = default;
  // Parses the whole source: 0 when the model was accepted, 1 after an error.
  // Errors reach the bound error reporter; exceptions of the lexer and of the
  // tree building pass through.
  int parse() override;

  TLexer* lexer = nullptr;
  void Bind(const TParserGlobals* globals) { FGlobals = globals; }

  // Tree building for the grammar's actions. A missing child becomes a leaf
  // of the new node's kind holding the text of the last token read.
  TSourceTreeNode* makenode(const QString& text, TSourceTreeNodeType kind,
                            std::initializer_list<TSourceTreeNode*> children);
  // Appends nodes 2..n as the last children of node 1; a missing node fails.
  TSourceTreeNode* addsiblings(std::initializer_list<TSourceTreeNode*> nodes);
  // Frees the given nodes, skipping missing ones.
  void freenodes(std::initializer_list<TSourceTreeNode*> nodes);
  // Lower-cases the text of a node and of every node below it.
  static void lowercasetree(TSourceTreeNode* node);

  void ReportError(const QString& message);
  void AddGraph(const QString& name);
  int NextToken() { return lexer->parse(); }

 private:
  const TParserGlobals* FGlobals = nullptr;
};
