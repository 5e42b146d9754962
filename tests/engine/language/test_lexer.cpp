/*
 * Runs source lines through the lexer alone and checks token codes, texts, literal values, line
 * counts and errors. One helper binds a fresh lexer to a set of globals, pulls tokens until code
 * zero and returns a plain record. The globals point at the source and at two lists inside that
 * record, which the lexer fills itself while the loop collects the rest. The tests then compare
 * the record with expected values.
 */
#include <gtest/gtest.h>

#include "nodeparser.h"
#include "nodeparser.tab.h"
#include "uExceptions.h"

namespace {

struct TLexed {
  QList<int> codes;
  QStringList texts;
  QStringList strings;  // literal values, one per string token
  QStringList tokens;   // the Tokens list
  QStringList output;
  QString error;
  int lines = 0;
};

TLexed Lex(const QStringList& source) {
  TLexed result;
  TParserGlobals globals;
  // The lexer works through these pointers, so source and result must stay alive until the loop
  // ends.
  globals.yyinput = &source;
  globals.yyoutput = &result.output;
  globals.tokens = &result.tokens;
  TLexer lexer;
  lexer.Bind(&globals);
  lexer.Reset();
  try {
    for (int code = lexer.parse(); code != 0; code = lexer.parse()) {
      result.codes << code;
      result.texts << lexer.yytext();
      // LastString belongs to the token just read, so it is taken before the next parse call.
      if (code == TOK_CHARACTER_STRING) result.strings << lexer.LastString();
    }
  } catch (const Exception& e) {
    // Tokens collected before the failure stay in the result, so a test that expects a complete
    // scan must check error as well.
    result.error = e.Message();
  }
  result.lines = lexer.LineNo();
  return result;
}

}  // namespace

TEST(Lexer, KeywordsIgnoreCaseAndLongestMatchWins) {
  const TLexed lexed = Lex({"Model MODEL model Models andy and AnD div Div_x"});
  EXPECT_EQ(lexed.codes, (QList<int>{TOK_MODEL, TOK_MODEL, TOK_MODEL, TOK_IDENTIFIER,
                                     TOK_IDENTIFIER, TOK_AND, TOK_AND, TOK_DIV, TOK_IDENTIFIER}));
  EXPECT_EQ(lexed.texts[0], "Model");
  EXPECT_EQ(lexed.texts[3], "Models");
  EXPECT_TRUE(lexed.error.isEmpty());
}

TEST(Lexer, OperatorsAndNumbers) {
  struct Case {
    QString source;
    QList<int> codes;
  };
  // The longest match decides each split: "<><=<>>=>" reads as <>, <=, <>, >= and >. A real number
  // needs a digit after the point, so "1. " is a number and a dot. Characters outside the
  // language, such as ! or a stray }, are skipped without an error.
  const Case cases[] = {
      {"x:=1", {TOK_IDENTIFIER, TOK_ASSIGNMENT, TOK_DIGSEQ}},
      {"x : = 1", {TOK_IDENTIFIER, TOK_COLON, TOK_EQUAL, TOK_DIGSEQ}},
      {"1.5", {TOK_REALNUMBER}},
      {"1. ", {TOK_DIGSEQ, TOK_DOT}},
      {"1.x", {TOK_DIGSEQ, TOK_DOT, TOK_IDENTIFIER}},
      {"<><=<>>=>", {TOK_NOTEQUAL, TOK_LE, TOK_NOTEQUAL, TOK_GE, TOK_GT}},
      {"***^[](),;+-/.", {TOK_STARSTAR, TOK_STAR, TOK_POINTER, TOK_LBRAC, TOK_RBRAC, TOK_LPAREN,
                          TOK_RPAREN, TOK_COMMA, TOK_SEMICOLON, TOK_PLUS, TOK_MINUS, TOK_SLASH,
                          TOK_DOT}},
      {"say while with exit", {TOK_OUTPUT, TOK_WHILE, TOK_WITH, TOK_EXIT}},
      {"a ! # } \u20AC b", {TOK_IDENTIFIER, TOK_IDENTIFIER}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.source.toStdString());
    const TLexed lexed = Lex({c.source});
    EXPECT_EQ(lexed.codes, c.codes);
    EXPECT_TRUE(lexed.error.isEmpty()) << lexed.error.toStdString();
  }
  EXPECT_EQ(Lex({"1.5"}).texts, QStringList{"1.5"});
  EXPECT_EQ(Lex({"12. "}).texts, (QStringList{"12", "."}));
}

TEST(Lexer, StringLiterals) {
  struct Case {
    QStringList source;
    QStringList values;
  };
  // A doubled quote inside a literal stands for one quote: '''' is an opening quote, one pair and
  // a closing quote. A line end inside a literal becomes a line feed in the value.
  const Case cases[] = {
      {{"'it''s'"}, {"it's"}},
      {{"''"}, {""}},
      {{"''''"}, {"'"}},
      {{"'''a' 'b'"}, {"'a", "b"}},
      {{"'Hoofd Letters'"}, {"Hoofd Letters"}},
      {{"'twee", "regels'"}, {"twee\nregels"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.source.join('|').toStdString());
    const TLexed lexed = Lex(c.source);
    EXPECT_EQ(lexed.strings, c.values);
    EXPECT_TRUE(lexed.error.isEmpty());
  }
  // The value holds at most 255 characters; scanning goes on after the literal.
  const TLexed longLiteral = Lex({"'" + QString(300, 'a') + "' x"});
  ASSERT_EQ(longLiteral.strings.size(), 1);
  EXPECT_EQ(longLiteral.strings[0], QString(255, 'a'));
  EXPECT_EQ(longLiteral.codes.last(), TOK_IDENTIFIER);
}

TEST(Lexer, CommentsAndWhiteSpace) {
  // Comments do not nest: the first } closes both {, which makes b a token. The open { after c
  // swallows the lines that follow.
  const TLexed lexed = Lex({"a { one { two } b } c {", "d", "e"});
  EXPECT_EQ(lexed.texts, (QStringList{"a", "b", "c"}));

  // Line feeds skipped between tokens each give an empty Output line; those
  // inside comments and literals do not.
  const TLexed lines = Lex({"a", "", "{x", "y} b 'p", "q'"});
  // The three come after "a", after the empty line and after "q'", so the last source line ends in
  // a line feed too.
  EXPECT_EQ(lines.output.size(), 3);
  EXPECT_EQ(lines.lines, 5);
}

TEST(Lexer, TokensListNamesTokens) {
  // DIV has an empty name but still takes a place, so the names keep step with the codes.
  EXPECT_EQ(Lex({"a := b div 2"}).tokens,
            (QStringList{"_IDENTIFIER", "_ASSIGNMENT", "_IDENTIFIER", "", "_DIGSEQ"}));
  EXPECT_EQ(Lex({"model graph node begin end var dataset ask interface 'x' 1.5"}).tokens,
            (QStringList{"_MODEL", "_GRAPH", "_NODE", "_PBEGIN", "_END", "_VAR", "_DATASET",
                         "_INPUT", "_INTERFACE", "_CHARACTER_STRING", "_REALNUMBER"}));
}

TEST(Lexer, NulEndsTheSource) {
  const TLexed lexed = Lex({QString("a b") + QChar(0) + "c", "d"});
  EXPECT_EQ(lexed.texts, (QStringList{"a", "b"}));
  // The count stays at 1 because the second line is never reached.
  EXPECT_EQ(lexed.lines, 1);
}

TEST(Lexer, Limits) {
  EXPECT_TRUE(Lex({QString(254, 'a')}).error.isEmpty());
  EXPECT_EQ(Lex({QString(254, 'a')}).texts, QStringList{QString(254, 'a')});
  // A token of 254 characters fits and one of 255 does not; names and numbers report this with the
  // quote message too.
  EXPECT_EQ(Lex({QString(255, 'a')}).error, "sourcecode: quote not properly ended");
  EXPECT_EQ(Lex({QString(300, '7')}).error, "sourcecode: quote not properly ended");
  EXPECT_EQ(Lex({QString(255, '\'')}).error, "sourcecode: quote not properly ended");
  EXPECT_TRUE(Lex({QString(2047, ' ')}).error.isEmpty());
  EXPECT_EQ(Lex({"a", QString(2048, ' ')}).error, "sourcecode: input buffer overflow");
}
