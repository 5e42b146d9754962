/* Grammar of the model language and the syntax tree each rule builds.
   A state whose only action is one reduction reduces without reading a
   lookahead token (the generator's default), which decides the text that a
   leaf standing in for a missing child receives. */

%require "3.8"
%define api.pure full
%define api.prefix {np}
%define api.value.type {TSourceTreeNode*}
%define api.token.prefix {TOK_}
%define parse.error simple
%parse-param {TParser* parser}
%lex-param {TParser* parser}
/* The dangling else, attached to the nearest if by shifting. */
%expect 1

%code requires {
class TSourceTreeNode;
class TParser;
}

%code provides {
int nplex(NPSTYPE* lvalp, TParser* parser);
void nperror(TParser* parser, const char* message);
int npparse(TParser* parser);
}

%code top {
/* The state stack holds at most 1024 entries; it never grows, so the
   exceptions of the lexer leave nothing allocated behind. */
#define YYINITDEPTH 1025
#define YYMAXDEPTH 1025
}

%code {
#include "nodeparser.h"

#define P parser
}

%token AND 257 ASSIGNMENT 258 NODE 259 CHARACTER_STRING 260 COLON 261
%token COMMA 262 DIGSEQ 263 DATASET 264 DIV 265 DOT 266 ELSE 267 END 268
%token EQUAL 269 OUTPUT 270 INPUT 271 INTERFACE 272 GE 273 JUMP 274
%token PROCEED 275 LOCK 276 CALL 277 CALLNEXT 278 GT 279 IDENTIFIER 280
%token IF 281 LBRAC 283 LE 284 LPAREN 285 LT 286 MINUS 287 MOD 288 NIL 289
%token NOT 290 NOTEQUAL 291 OR 293 PBEGIN 294 PLUS 296 GRAPH 297 MODEL 298
%token RBRAC 299 REALNUMBER 300 RPAREN 301 SEMICOLON 302 SLASH 304 STAR 305
%token STARSTAR 306 THEN 307 POINTER 308 VAR 309 WHILE 310 WITH 311
%token REPEAT 312 EXIT 313 UNTIL 314

%start file

%%

file
  : MODEL identifier semicolon graphlist
      { $$ = P->makenode("file", snFile, {$2, $4}); P->freenodes({$3}); }
  ;

graphlist
  : graph             { $$ = P->makenode("graphlist", snGraphlist, {$1}); }
  | graphlist graph   { $$ = P->addsiblings({$1, $2}); }
  ;

graph
  : graph_header semicolon graph_block dot
      { $$ = P->makenode("graph", snGraph, {$1, $3, $4}); P->freenodes({$2}); }
  ;

dot
  : DOT   { $$ = P->makenode(".", sn_Dot, {}); }
  ;

graph_header
  : graph_keyword identifier
      {
        $$ = P->makenode("graph_header", snGraph_header, {$2});
        P->freenodes({$1});
        P->AddGraph($2->GetItem(0)->AText());
      }
  ;

graph_block
  : PBEGIN nodelist END   { $$ = $2; }
  | PBEGIN END            { $$ = nullptr; P->ReportError("Empty graph"); }
  ;

nodelist
  : node            { $$ = P->makenode("nodelist", snNodelist, {$1}); }
  | nodelist node   { $$ = P->addsiblings({$1, $2}); }
  ;

node
  : node_header var_part node_body semicolon
      {
        if ($2)
          $$ = P->makenode("node", snNode, {$1, $2, $3});
        else
          $$ = P->makenode("node", snNode, {$1, $3});
        P->freenodes({$4});
      }
  ;

var_part
  : var_declaration DATASET typed_var_list   { $$ = P->makenode("var", snVar, {$1, $3}); }
  | DATASET typed_var_list                   { $$ = P->makenode("var", snVar, {$2}); }
  | var_declaration                          { $$ = P->makenode("var", snVar, {$1}); }
  | %empty                                   { $$ = nullptr; }
  ;

var_declaration
  : VAR identifier_list semicolon   { $$ = $2; P->freenodes({$3}); }
  ;

typed_var_list
  : graph_typed_var                  { $$ = P->makenode("typed_var_list", snTyped_var_list, {$1}); }
  | typed_var_list graph_typed_var   { $$ = P->addsiblings({$1, $2}); }
  ;

graph_typed_var
  : identifier COLON type_denoter semicolon
      { $$ = P->makenode("graph_typed_var", snGraph_typed_var, {$1, $3}); P->freenodes({$4}); }
  ;

type_denoter
  : identifier   { $$ = P->makenode("type_denoter", snType_denoter, {$1}); }
  ;

node_header
  : NODE identifier semicolon
      { $$ = P->makenode("node_header", snNode_header, {$2}); P->freenodes({$3}); }
  ;

identifier_list
  : identifier_list comma identifier   { $$ = P->addsiblings({$1, $3}); P->freenodes({$2}); }
  | identifier                         { $$ = P->makenode("list", snList, {$1}); }
  ;

node_body
  : compound_statement   { $$ = $1; }
  ;

compound_statement
  : PBEGIN statement_sequence END   { $$ = $2; }
  ;

statement_sequence
  : statement_sequence semicolon statement
      { $$ = $3 ? P->addsiblings({$1, $3}) : $1; P->freenodes({$2}); }
  | statement
      { $$ = P->makenode("Statements", snStatements, {$1}); }
  ;

statement
  : assignment_statement   { $$ = $1; }
  | procedure_statement    { $$ = $1; }
  | compound_statement     { $$ = $1; }
  | if_statement           { $$ = $1; }
  | repeat_statement       { $$ = $1; }
  | goto_statement         { $$ = P->makenode("goto_statement", snGoto_statement, {$1}); }
  | IO_statement           { $$ = P->makenode("IO_statement", snIO_statement, {$1}); }
  | %empty                 { $$ = nullptr; }
  ;

repeat_statement
  : REPEAT statement_sequence UNTIL boolean_expression
      { $$ = P->makenode("repeat_statement", snRepeat_statement, {$2, $4}); }
  ;

if_statement
  : IF boolean_expression THEN statement
      { $$ = P->makenode("if_statement", snIf_statement, {$2, $4}); }
  | IF boolean_expression THEN statement else_statement
      { $$ = P->makenode("if_statement", snIf_statement, {$2, $4, $5}); }
  ;

else_statement
  : ELSE statement   { $$ = P->makenode("else_statement", snElse_statement, {$2}); }
  ;

assignment_statement
  : variable_access ASSIGNMENT expression
      { $$ = P->makenode("assignment_statement", snAssignment_statement, {$1, $3}); }
  ;

variable_access
  : identifier          { $$ = P->makenode("variable_access", snVariable_access, {$1}); }
  | indexed_variable    { $$ = $1; }
  | field_designator    { $$ = $1; }
  ;

indexed_variable
  : variable_access LBRAC expression RBRAC
      { $$ = P->makenode("indexed_variable", snIndexed_variable, {$1, $3}); }
  ;

indexed_identifier
  : identifier LBRAC expression RBRAC
      { $$ = P->makenode("indexed_identifier", snIndexed_variable, {$1, $3}); }
  ;

field_designator
  : variable_access DOT identifier
      { $$ = P->makenode("field_designator", snField_designator, {$1, $3}); }
  ;

procedure_statement
  : identifier actual_parameter_list
      { $$ = P->makenode("external_procedure", snExternal_procedure, {$1, $2}); }
  | identifier   { $$ = $1; }
  ;

actual_parameter_list
  : LPAREN RPAREN                      { $$ = P->makenode("parameter", snParameter, {}); }
  | LPAREN parameter_sequence RPAREN   { $$ = $2; }
  ;

parameter_sequence
  : parameter_sequence comma actual_parameter
      { $$ = P->addsiblings({$1, $3}); P->freenodes({$2}); }
  | actual_parameter
      { $$ = P->makenode("parameter", snParameter, {$1}); }
  ;

actual_parameter
  : pointer      { $$ = $1; }
  | expression   { $$ = $1; }
  ;

pointer
  : POINTER identifier   { $$ = P->makenode("pointer", snPointer, {$2}); }
  ;

goto_statement
  : JUMP identifier                { $$ = P->makenode("jump", snJump, {$2}); }
  | CALL identifier                { $$ = P->makenode("call", snCall, {$2}); }
  | CALLNEXT identifier            { $$ = P->makenode("callnext", snCallNext, {$2}); }
  | CALL indexed_identifier        { $$ = P->makenode("iterate", snIterate, {$2}); }
  | PROCEED identifier             { $$ = P->makenode("proceed", snProceed, {$2}); }
  | LOCK                           { $$ = P->makenode("lock", snLock, {}); }
  ;

IO_statement
  : INPUT identifier       { $$ = P->makenode("interface", snInterface, {$2}); }
  | INTERFACE identifier   { $$ = P->makenode("interface", snInterface, {$2}); }
  ;

boolean_expression
  : expression   { $$ = P->makenode("boolean_expression", snBoolean_expression, {$1}); }
  ;

expression
  : simple_expression
      { $$ = P->makenode("expression", snExpression, {$1}); }
  | simple_expression relational_operator simple_expression
      { $$ = P->addsiblings({$2, $1, $3}); }
  ;

simple_expression
  : term
      { $$ = P->makenode("simple_expression", snSimple_expression, {$1}); }
  | simple_expression adding_operator term
      { $$ = P->addsiblings({$2, $1, $3}); }
  ;

term
  : factor                               { $$ = $1; }
  | term multiplying_operator factor     { $$ = P->addsiblings({$2, $1, $3}); }
  ;

factor
  : MINUS factor   { $$ = P->makenode("factor", snFactor, {$2}); }
  | PLUS factor    { $$ = $2; }
  | primary        { $$ = $1; }
  ;

primary
  : variable_access        { $$ = $1; }
  | unsigned_constant      { $$ = $1; }
  | function_designator    { $$ = $1; }
  | LPAREN expression RPAREN
      {
        TSourceTreeNode* closing = P->makenode("RPAREN", snRparen, {nullptr});
        $$ = P->makenode("LPAREN", snLPAREN, {nullptr, $2, closing});
      }
  | NOT primary            { $$ = P->makenode("_NOT", sn_NOT, {$2}); }
  ;

unsigned_constant
  : unsigned_number
      { $$ = P->makenode("unsigned_number", snUnsigned_number, {$1}); }
  | CHARACTER_STRING
      {
        TSourceTreeNode* value = P->makenode(P->lexer->LastString(), snValue, {});
        $$ = P->makenode("constantstring", snConstantstring, {value});
      }
  | NIL
      { $$ = P->makenode("_NIL", sn_NIL, {}); }
  ;

unsigned_number
  : DIGSEQ       { $$ = P->makenode(P->lexer->yytext(), snValue, {}); }
  | REALNUMBER   { $$ = P->makenode(P->lexer->yytext(), snValue, {}); }
  ;

function_designator
  : identifier actual_parameter_list
      { $$ = P->makenode("function", snFunction, {$1, $2}); }
  ;

adding_operator
  : PLUS    { $$ = P->makenode("+", snPlus, {}); }
  | MINUS   { $$ = P->makenode("-", snMinus, {}); }
  | OR      { $$ = P->makenode("OR", snOR, {}); }
  ;

multiplying_operator
  : STAR    { $$ = P->makenode("*", snMultiply, {}); }
  | SLASH   { $$ = P->makenode("/", snDivide, {}); }
  | DIV     { $$ = P->makenode("DIV", snDIV, {}); }
  | MOD     { $$ = P->makenode("MOD", snMOD, {}); }
  | AND     { $$ = P->makenode("AND", snAND, {}); }
  ;

relational_operator
  : EQUAL      { $$ = P->makenode("_EQUAL", sn_EQUAL, {}); }
  | NOTEQUAL   { $$ = P->makenode("_NOTEQUAL", sn_NOTEQUAL, {}); }
  | LT         { $$ = P->makenode("_LT", sn_LT, {}); }
  | GT         { $$ = P->makenode("_GT", sn_GT, {}); }
  | LE         { $$ = P->makenode("_LE", sn_LE, {}); }
  | GE         { $$ = P->makenode("_GE", sn_GE, {}); }
  ;

graph_keyword
  : GRAPH   { $$ = P->makenode("_GRAPH", snGraph, {nullptr}); }
  ;

identifier
  : IDENTIFIER
      {
        $$ = P->makenode("identifier", snIdentifier, {nullptr});
        P->lowercasetree($$);
      }
  ;

semicolon
  : SEMICOLON   { $$ = P->makenode("semicolon", snSemicolon, {nullptr}); }
  ;

comma
  : COMMA   { $$ = P->makenode("_COMMA", sn_COMMA, {nullptr}); }
  ;

%%

int nplex(NPSTYPE* lvalp, TParser* parser) {
  *lvalp = nullptr;
  return parser->NextToken();
}

void nperror(TParser* parser, const char* message) {
  const QString text = QString::fromLatin1(message);
  // The generator calls a full stack "memory exhausted".
  parser->ReportError(text == QLatin1String("memory exhausted") ? QStringLiteral("yyparse stack overflow")
                                                            : text);
}
