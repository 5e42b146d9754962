#pragma once
// The common base of the model-language lexer and parser: one operation that
// runs them.

class TLexerParserBase {
 public:
  TLexerParserBase() = default;
  virtual ~TLexerParserBase() = default;
  TLexerParserBase(const TLexerParserBase&) = delete;
  TLexerParserBase& operator=(const TLexerParserBase&) = delete;

  // The lexer answers the next token code (0 at the end of the source); the
  // parser answers 0 for an accepted source and 1 after an error.
  virtual int parse() = 0;
};
