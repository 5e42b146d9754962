/*
 * Turns model source into tokens for the generated parser and gives that parser the helpers that
 * build the source tree. TLexer::parse returns one token per call: it picks a scan method by the
 * first character, and each method reads one character too far and gives it back. Token then
 * records the text and logs the name. Bind must come before scanning, since it connects the input
 * lines. TParser's helpers create and link nodes in the shared node list and take line numbers
 * from the lexer.
 */
#include "nodeparser.h"

#include "nodeparser.tab.h"
#include "uExceptions.h"

namespace {

// Pattern numbers, in the order the scanner lists its patterns; among
// matches of equal length the earlier pattern wins (keywords before names).
enum TPattern {
  prKeyword = 1,
  prIdentifier,
  prDigseq,
  prRealnumber,
  prString,
  prOperator,
  prComment,
};

// The lexeme is in lower case because ScanWord compares lower-cased text. An empty name still adds
// an empty line to the token log.
struct TKeyword {
  const char* lexeme;
  int code;
  const char* name;  // the line written to Tokens
};

const TKeyword kKeywords[] = {
    {"and", TOK_AND, "_AND"},
    {"node", TOK_NODE, "_NODE"},
    {"dataset", TOK_DATASET, "_DATASET"},
    {"div", TOK_DIV, ""},
    {"else", TOK_ELSE, ""},
    {"end", TOK_END, "_END"},
    {"say", TOK_OUTPUT, "_OUTPUT"},
    {"ask", TOK_INPUT, "_INPUT"},
    {"interface", TOK_INTERFACE, "_INTERFACE"},
    {"goto", TOK_JUMP, "_JUMP"},
    {"runto", TOK_PROCEED, "_PROCEED"},
    {"lock", TOK_LOCK, "_LOCK"},
    {"call", TOK_CALL, "_CALL"},
    {"callnext", TOK_CALLNEXT, "_CALLNEXT"},
    {"if", TOK_IF, "_IF"},
    {"mod", TOK_MOD, ""},
    {"nil", TOK_NIL, ""},
    {"not", TOK_NOT, ""},
    {"or", TOK_OR, ""},
    {"begin", TOK_PBEGIN, "_PBEGIN"},
    {"graph", TOK_GRAPH, "_GRAPH"},
    {"model", TOK_MODEL, "_MODEL"},
    {"then", TOK_THEN, "_THEN"},
    {"var", TOK_VAR, "_VAR"},
    {"while", TOK_WHILE, "_WHILE"},
    {"with", TOK_WITH, ""},
    {"repeat", TOK_REPEAT, "_REPEAT"},
    {"exit", TOK_EXIT, "_EXIT"},
    {"until", TOK_UNTIL, "_UNTIL"},
};

// Patterns only match characters below 256; letters and digits are ASCII.
bool IsLetter(QChar c) {
  // The underscore counts as a letter, so a name may start with it.
  const char16_t u = c.unicode();
  return (u >= 'a' && u <= 'z') || (u >= 'A' && u <= 'Z') || u == '_';
}
bool IsDigit(QChar c) {
  const char16_t u = c.unicode();
  return u >= '0' && u <= '9';
}

constexpr char16_t kQuote = '\'';
constexpr char16_t kLineFeed = 10;

}  // namespace

// --- TLexer -----------------------------------------------------------------

void TLexer::Bind(const TParserGlobals* globals) {
  FGlobals = globals;
  // The input pointer is taken over now; if the globals later point to other lines, Bind has to be
  // called again.
  FRuntime.SetInput(globals ? globals->yyinput : nullptr);
}

void TLexer::Reset() {
  FRuntime.Reset();
  FYYText.clear();
  FLastString.clear();
}

int TLexer::Token(int code, const char* name) {
  // The text is copied because the next StartToken clears the runtime's own.
  FYYText = FRuntime.Text();
  if (FGlobals && FGlobals->tokens) FGlobals->tokens->append(QString::fromLatin1(name));
  return code;
}

int TLexer::parse() {
  for (;;) {
    FRuntime.StartToken();
    const QChar c = FRuntime.get_char();
    const char16_t u = c.unicode();
    // Code 0 tells the parser that the input has ended.
    if (u == 0) return 0;
    if (u >= 256) continue;  // no pattern matches it: skipped silently
    if (IsLetter(c)) return ScanWord(c);
    if (IsDigit(c)) return ScanNumber(c);
    switch (u) {
      case kQuote:
        return ScanString();
      case '{':
        SkipComment();
        continue;
      case kLineFeed:
        // Each line feed met between tokens adds an empty output line; those inside comments and
        // strings do not come through here.
        if (FGlobals && FGlobals->yyoutput) FGlobals->yyoutput->append(QString());
        continue;
      default:
        break;
    }

    // Operators and punctuation: the longest of the one- and two-character
    // forms.
    FRuntime.put_char(c);
    FRuntime.yymatch(prOperator);
    // Reads one character ahead to choose the longer form: ":=" gives one assignment token, while
    // for ":x" the x is given back and a colon is returned.
    auto pair = [&](char16_t second, int longCode, const char* longName, int shortCode,
                    const char* shortName) {
      const QChar next = FRuntime.get_char();
      if (next.unicode() == second) {
        FRuntime.put_char(next);
        FRuntime.yymatch(prOperator);
        return Token(longCode, longName);
      }
      FRuntime.unget_char(next);
      return Token(shortCode, shortName);
    };
    switch (u) {
      case ':': return pair('=', TOK_ASSIGNMENT, "_ASSIGNMENT", TOK_COLON, "");
      case '>': return pair('=', TOK_GE, "_GE", TOK_GT, "_GT");
      case '*': return pair('*', TOK_STARSTAR, "_STARSTAR", TOK_STAR, "_STAR");
      // Has two longer forms, "<=" and "<>", so it cannot use pair, which tests a single second
      // character.
      case '<': {
        const QChar next = FRuntime.get_char();
        if (next == QLatin1Char('=') || next == QLatin1Char('>')) {
          FRuntime.put_char(next);
          FRuntime.yymatch(prOperator);
          return next == QLatin1Char('=') ? Token(TOK_LE, "_LE") : Token(TOK_NOTEQUAL, "");
        }
        FRuntime.unget_char(next);
        return Token(TOK_LT, "_LT");
      }
      case ',': return Token(TOK_COMMA, "_COMMA");
      case '.': return Token(TOK_DOT, "_DOT");
      case '=': return Token(TOK_EQUAL, "_EQUAL");
      case '[': return Token(TOK_LBRAC, "_LBRAC");
      case ']': return Token(TOK_RBRAC, "");
      case '(': return Token(TOK_LPAREN, "_LPAREN");
      case ')': return Token(TOK_RPAREN, "_RPAREN");
      case ';': return Token(TOK_SEMICOLON, "_SEMICOLON");
      case '+': return Token(TOK_PLUS, "_PLUS");
      case '-': return Token(TOK_MINUS, "");
      case '/': return Token(TOK_SLASH, "");
      case '^': return Token(TOK_POINTER, "_POINTER");
      default:
        // The character was already put into the token text; the loop's next StartToken discards
        // it.
        break;  // starts no token: white space
    }
  }
}

int TLexer::ScanWord(QChar first) {
  FRuntime.put_char(first);
  FRuntime.yymatch(prIdentifier);
  QChar c = FRuntime.get_char();
  // Reads the whole word before looking for keywords, so "ending" is an identifier and not "end"
  // plus a rest.
  while (IsLetter(c) || IsDigit(c)) {
    FRuntime.put_char(c);
    FRuntime.yymatch(prIdentifier);
    c = FRuntime.get_char();
  }
  FRuntime.unget_char(c);
  // Only the comparison ignores case: "BEGIN" is found as a keyword, while the token text keeps
  // its spelling.
  const QString word = FRuntime.Text().toLower();
  for (const TKeyword& keyword : kKeywords)
    if (word == QLatin1String(keyword.lexeme)) return Token(keyword.code, keyword.name);
  return Token(TOK_IDENTIFIER, "_IDENTIFIER");
}

int TLexer::ScanNumber(QChar first) {
  FRuntime.put_char(first);
  FRuntime.yymatch(prDigseq);
  QChar c = FRuntime.get_char();
  while (IsDigit(c)) {
    FRuntime.put_char(c);
    FRuntime.yymatch(prDigseq);
    c = FRuntime.get_char();
  }
  if (c != QLatin1Char('.')) {
    FRuntime.unget_char(c);
    return Token(TOK_DIGSEQ, "_DIGSEQ");
  }
  // Digits and "." read so far; only a digit after it makes a real number.
  FRuntime.put_char(c);
  const QChar next = FRuntime.get_char();
  if (!IsDigit(next)) {
    // Given back in reverse order, so the "." is read again before the character after it. "3.x"
    // thus yields the number 3, then a dot, then x, and DropLast removes the dot from the number's
    // text.
    FRuntime.unget_char(next);
    FRuntime.unget_char(c);
    FRuntime.DropLast();
    return Token(TOK_DIGSEQ, "_DIGSEQ");
  }
  // The digit read ahead becomes the first one of the fraction, so "12.5" ends up whole in the
  // token text.
  c = next;
  while (IsDigit(c)) {
    FRuntime.put_char(c);
    FRuntime.yymatch(prRealnumber);
    c = FRuntime.get_char();
  }
  FRuntime.unget_char(c);
  return Token(TOK_REALNUMBER, "_REALNUMBER");
}

int TLexer::ScanString() {
  // The token text is the run of quotes that opens the literal; the rest of
  // the literal is read into its value, which holds at most 255 characters
  // (anything beyond is dropped up to the closing quote).
  const QChar quote(kQuote);
  FRuntime.put_char(quote);
  FRuntime.yymatch(prString);
  int run = 1;
  QChar c = FRuntime.get_char();
  while (c == quote) {
    FRuntime.put_char(c);
    FRuntime.yymatch(prString);
    ++run;
    c = FRuntime.get_char();
  }
  QString value;
  auto append = [&](QChar ch) {
    if (value.size() < kLexMaxLiteral) value.append(ch);
  };
  // After the opening quote, each doubled quote stands for one quote; an odd
  // one left over closes the literal.
  int rest = run - 1;
  // Traced for runs with nothing else inside: two quotes leave rest 1, an empty closed literal;
  // four leave 3, which adds one quote and closes. Three leave 2, which adds one quote and keeps
  // the literal open.
  for (; rest >= 2; rest -= 2) append(quote);
  bool closed = rest == 1;
  while (!closed) {
    // No error is raised: what was read so far becomes the value.
    if (c.isNull()) break;  // the source ended inside the literal
    if (c == quote) {
      const QChar next = FRuntime.get_char();
      if (next != quote) {
        c = next;
        closed = true;
        break;
      }
      append(quote);
    } else {
      // A line feed is taken like any other character, so a literal may run over several lines.
      append(c);
    }
    c = FRuntime.get_char();
  }
  // On every path c is the first character after the literal, or the NUL at the end, and belongs
  // to the next token.
  FRuntime.unget_char(c);
  FLastString = value;
  return Token(TOK_CHARACTER_STRING, "_CHARACTER_STRING");
}

void TLexer::SkipComment() {
  // Runs to the first "}", across lines, or to the end of the source.
  for (;;) {
    const QChar c = FRuntime.get_char();
    if (c.isNull()) {
      // The NUL is given back so that parse reads it and reports the end of the input.
      FRuntime.unget_char(c);
      return;
    }
    if (c == QLatin1Char('}')) return;
  }
}

// --- TParser ----------------------------------------------------------------

int TParser::parse() { return npparse(this); }

void TParser::ReportError(const QString& message) {
  if (FGlobals && FGlobals->yyerror) FGlobals->yyerror(message);
}

void TParser::AddGraph(const QString& name) {
  if (FGlobals && FGlobals->graphs) FGlobals->graphs->append(name);
}

TSourceTreeNode* TParser::makenode(const QString& text, TSourceTreeNodeType kind,
                                   std::initializer_list<TSourceTreeNode*> children) {
  // Needs bound globals with a node list; unlike ReportError and AddGraph, it does not test for
  // them.
  TSourceTreeNodes* tree = FGlobals->nodelist;
  TSourceTreeNode* node = tree->Add(nullptr, text, kind);
  // A null child is replaced by a node holding the lexer's current text, so the parent still gets
  // an entry for it.
  for (TSourceTreeNode* child : children) {
    if (child)
      child->SetParent(node);
    else
      tree->Add(node, lexer->yytext(), kind);
  }
  node->SetLine(lexer->LineNo());
  return node;
}

TSourceTreeNode* TParser::addsiblings(std::initializer_list<TSourceTreeNode*> nodes) {
  // All nodes are checked before any is moved, so the exception leaves the tree unchanged.
  for (TSourceTreeNode* node : nodes)
    if (!node) throw Exception(QStringLiteral("addsiblings aanname mogelijk fout"));
  auto it = nodes.begin();
  TSourceTreeNode* first = *it;
  // The first node becomes the parent of the others, and it is what the caller gets back. The list
  // must hold at least one node.
  for (++it; it != nodes.end(); ++it) (*it)->SetParent(first);
  first->SetLine(lexer->LineNo());
  return first;
}

void TParser::freenodes(std::initializer_list<TSourceTreeNode*> nodes) {
  for (TSourceTreeNode* node : nodes)
    if (node) FGlobals->nodelist->Delete(node);
}

void TParser::lowercasetree(TSourceTreeNode* node) {
  if (!node) return;
  // Works through its own stack instead of recursion, so a deeply nested tree does not use up the
  // call stack.
  QList<TSourceTreeNode*> stack{node};
  while (!stack.isEmpty()) {
    TSourceTreeNode* n = stack.takeLast();
    n->SetAText(n->AText().toLower());
    stack.append(n->ChildList());
  }
}
