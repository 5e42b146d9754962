#pragma once
// Qualified names of case variables ("var", "node.var", "graph.node.var",
// each part optionally with an iteration in brackets, a dataset field path
// after the variable), texts with ^references replaced by values, and the
// deletion of a case file with its documents folder.
#include <QString>

class TData;
class TDataCase;
class TNode;
class TSourceTreeNodes;

// Cuts the first part off Path (up to the first "." or "["); a bracketed
// iteration after it (a number or a qualified name, forced) goes into
// Iteration and sets IterationGiven, a "." clears it, a last part leaves it.
QString NextPathPart(QString& Path, int& Iteration, TDataCase* ACase, TNode* Node, bool& IterationGiven);

// The data item Name resolves to relative to Node (nullptr: the current
// graph's current node), creating a named graph iteration where the name
// asks for it; Rest receives the field path inside a dataset variable.
// nullptr when the name does not resolve.
TData* GetDataByPath(TDataCase* ACase, const QString& Name, bool UseIterationZero, TNode* Node, QString& Rest);

// The value Name resolves to (a dataset field when the name goes on past the
// variable); empty when it does not resolve or, without Force, when the item
// has no established value. Errors of a bracketed iteration propagate.
QString GetValueByPath(const QString& Name, TDataCase* ACase, bool UseIterationZero, bool Force = false,
                       TNode* Node = nullptr);

// Writes Value to the variable, or to the dataset field in the variable's
// cached dataset view; nothing when the name does not resolve. The status
// stays as it was.
void SetValueByPath(const QString& Name, const QString& Value, TDataCase* ACase, TNode* Node = nullptr,
                    bool UseIterationZero = false);

// Text with every ^name and ^{name} replaced by its value; references inside
// inserted values are replaced too (up to a fixed number of replacements).
// A "^" without a name ends the translation. When the text holds a "^",
// every "\n" becomes a line break.
QString TranslateVariables(const QString& Text, TDataCase* ACase, bool UseIterationZero = false,
                           TNode* Node = nullptr, bool Force = false);
// The same for SQL: apostrophes in inserted values doubled, always forced.
QString TranslateVariablesForSQL(const QString& Text, TDataCase* ACase, bool UseIterationZero = false,
                                 TNode* Node = nullptr);

// Deletes a case file and its documents folder ("documents/" + the part of
// the file's base name after its last "." beside the file).
void DeleteCase(const QString& FileName);

// Whether the tree's node at that flat position is a dataset declaration list.
bool IsTypedVarList(const TSourceTreeNodes* ATree, int Position);
