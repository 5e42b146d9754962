/*
 * Turns a syntax tree back into model-language source, collecting lines in FSource. Execute walks
 * the tree from model to graphs to nodes. WriteNode hands a node's statements to WriteStatements,
 * and the statement writers recurse for nested blocks while WriteExpression returns text without
 * touching FSource. The writers only append, so Execute and WriteASingleStatement clear FSource
 * first, and WriteIf goes back to patch semicolons on lines already written. Validate works on
 * whatever FSource holds at that moment, so it belongs after a print.
 */
#include "uGenerateSource.h"

#include "uQvParser.h"

namespace {

// One indent step. WriteStatements adds it itself, so callers pass the indent of the enclosing
// keyword, not that of the statements.
const QString kStep = QStringLiteral("  ");

// The name held by an identifier node (its leaf), by a leaf itself, or by
// the identifier under a node whose first child is one (headers, flow
// statements, variable accesses).
QString NameOf(const TSourceTreeNode* node) {
  while (node && node->NodeType() != snIdentifier && node->Count() > 0) node = node->GetItem(0);
  // A null node has an empty name, so callers can pass the result of GetItem unchecked.
  if (!node) return QString();
  // An identifier keeps its text in a child leaf. A node without children falls through to the
  // next line and gives its own text.
  if (node->NodeType() == snIdentifier && node->Count() > 0) return node->GetItem(0)->AText();
  return node->AText();
}

// Gives the operator with its surrounding spaces. The empty string for other kinds is a signal:
// WriteExpression takes it to mean that the node is no binary operator.
QString OperatorText(TSourceTreeNodeType type) {
  switch (type) {
    case snPlus: return QStringLiteral(" + ");
    case snMinus: return QStringLiteral(" - ");
    case snOR: return QStringLiteral(" OR ");
    case snMultiply: return QStringLiteral(" * ");
    case snDivide: return QStringLiteral(" / ");
    case snDIV: return QStringLiteral(" DIV ");
    case snMOD: return QStringLiteral(" MOD ");
    case snAND: return QStringLiteral(" AND ");
    case sn_EQUAL: return QStringLiteral(" = ");
    case sn_NOTEQUAL: return QStringLiteral(" <> ");
    case sn_LT: return QStringLiteral(" < ");
    case sn_GT: return QStringLiteral(" > ");
    case sn_LE: return QStringLiteral(" <= ");
    case sn_GE: return QStringLiteral(" >= ");
    default: return QString();
  }
}

// An empty statement stands in the tree as a leaf.
bool IsEmptyStatement(const TSourceTreeNode* node) { return !node || node->Count() == 0; }

}  // namespace

// The tree's first node is the file: its first child leads to the model name, its second is the
// graph list. With an empty tree Source ends up empty, and without a graph list it holds just the
// "model" line.
void TPrettyprinter::Execute() {
  FSource.clear();
  if (!FSourceTree || FSourceTree->Count() == 0) return;
  const TSourceTreeNode* file = FSourceTree->GetItem(0);
  FSource << QStringLiteral("model ") + NameOf(file->GetItem(0)) + QLatin1Char(';');
  const TSourceTreeNode* graphlist = file->GetItem(1);
  if (!graphlist) return;
  for (const TSourceTreeNode* graph : graphlist->ChildList()) {
    // Kept in a field because WriteNode puts it in front of the node name in the position list. A
    // direct call of WriteNode uses the name left by the last Execute, or an empty one.
    FCurrentGraphName = NameOf(graph->GetItem(0));
    FSource << QString() << QStringLiteral("graph ") + FCurrentGraphName + QLatin1Char(';')
            << QStringLiteral("begin");
    // A graph whose second child is not a node list still gets its "graph", "begin" and "end."
    // lines.
    if (const TSourceTreeNode* nodelist = graph->GetItem(1); nodelist && nodelist->NodeType() == snNodelist)
      for (const TSourceTreeNode* node : nodelist->ChildList()) WriteNode(node);
    FSource << QString() << QStringLiteral("end.");
  }
}

// FSource is not cleared, so several nodes can be written one after another. A null node adds
// nothing, not even the blank line.
void TPrettyprinter::WriteNode(const TSourceTreeNode* ANode) {
  if (!ANode) return;
  const QString name = NameOf(ANode->GetItem(0));
  FSource << QString();
  if (FNodePositionList)
    FNodePositionList->append({FCurrentGraphName + QLatin1Char('/') + name, int(FSource.size())});
  FSource << QStringLiteral("  node ") + name + QLatin1Char(';');

  const TSourceTreeNode* declarations = ANode->GetItem(1);
  // The declarations are optional. If the second child is of another kind, the node goes straight
  // from its name to "begin".
  if (declarations && declarations->NodeType() == snVar) {
    for (const TSourceTreeNode* part : declarations->ChildList()) {
      if (part->NodeType() == snList) {
        FSource << QStringLiteral("  var");
        // Names are separated by "," and the last one is closed by ";", so a list of a and b
        // becomes "a," and "b;" on two lines.
        for (int i = 0; i < part->Count(); ++i)
          FSource << QStringLiteral("    ") + NameOf(part->GetItem(i)) +
                         QLatin1Char(i + 1 < part->Count() ? ',' : ';');
      } else if (part->NodeType() == snTyped_var_list) {
        FSource << QStringLiteral("  dataset");
        for (const TSourceTreeNode* entry : part->ChildList())
          FSource << QStringLiteral("    ") + NameOf(entry->GetItem(0)) + QStringLiteral(": ") +
                         NameOf(entry->GetItem(1)) + QLatin1Char(';');
      }
    }
  }
  FSource << QStringLiteral("  begin");
  // The statements are the last child, whether or not declarations stand before them. The count
  // check keeps the name, the first child, from being taken for a statement.
  if (ANode->Count() > 1) WriteStatements(ANode->ChildList().last(), kStep);
  FSource << QStringLiteral("  end;");
}

void TPrettyprinter::WriteStatements(const TSourceTreeNode* ANode, const QString& AIndent) {
  if (!ANode) return;
  const QString indent = AIndent + kStep;
  // A branch or body may be one bare statement instead of a list, and is then written directly. An
  // empty list also goes this way and writes nothing.
  if (ANode->NodeType() != snStatements || IsEmptyStatement(ANode)) {
    WriteStatement(ANode, indent);
    return;
  }
  const auto& statements = ANode->ChildList();
  // A list that starts with an empty statement keeps it as a lone ";", so
  // that the list reads back the same.
  if (statements.size() > 1 && IsEmptyStatement(statements.first())) FSource << indent + QLatin1Char(';');
  for (const TSourceTreeNode* statement : statements) WriteStatement(statement, indent);
}

void TPrettyprinter::WriteStatement(const TSourceTreeNode* ANode, const QString& AIndent) {
  // Writing no line at all matters: WriteBranch counts lines to find out whether a branch was
  // empty.
  if (IsEmptyStatement(ANode)) return;
  switch (ANode->NodeType()) {
    case snAssignment_statement:
      FSource << AIndent + WriteExpression(ANode->GetItem(0)) + QStringLiteral(" := ") +
                     WriteExpression(ANode->GetItem(1)) + QLatin1Char(';');
      break;
    case snExternal_procedure:
      FSource << AIndent + NameOf(ANode->GetItem(0)) + QLatin1Char('(') +
                     ParameterList(ANode->GetItem(1), QStringLiteral(", ")) + QStringLiteral(");");
      break;
    case snIdentifier:
      // A procedure called without parentheses.
      FSource << AIndent + NameOf(ANode) + QLatin1Char(';');
      break;
    case snStatements:
      // A block nested in a statement list.
      FSource << AIndent + QStringLiteral("begin");
      // Gets the same indent as "begin", since WriteStatements moves the inner lines one step
      // further in.
      WriteStatements(ANode, AIndent);
      FSource << AIndent + QStringLiteral("end;");
      break;
    case snGoto_statement: {
      // The statement is a wrapper; the kind of its child decides which keyword is written.
      const TSourceTreeNode* flow = ANode->GetItem(0);
      if (!flow) break;
      const QString name = NameOf(flow->GetItem(0));
      switch (flow->NodeType()) {
        case snJump: FSource << AIndent + QStringLiteral("goto ") + name + QLatin1Char(';'); break;
        case snCall: FSource << AIndent + QStringLiteral("call ") + name + QLatin1Char(';'); break;
        case snIterate: {
          // The child of an iterate is an indexed node: NameOf follows its first children to the
          // name, and its second child is the index expression, giving "call name[index];".
          const TSourceTreeNode* indexed = flow->GetItem(0);
          FSource << AIndent + QStringLiteral("call ") + name + QLatin1Char('[') +
                         WriteExpression(indexed ? indexed->GetItem(1) : nullptr) + QStringLiteral("];");
          break;
        }
        case snProceed: FSource << AIndent + QStringLiteral("runto ") + name + QLatin1Char(';'); break;
        case snLock: FSource << AIndent + QStringLiteral("lock;"); break;
        case snCallNext:
          FSource << AIndent + QStringLiteral("callnext ") + name + QLatin1Char(';');
          break;
        default: break;
      }
      break;
    }
    case snIO_statement:
      FSource << AIndent + QStringLiteral("interface ") + NameOf(ANode->GetItem(0)) + QLatin1Char(';');
      break;
    case snRepeat_statement:
      FSource << AIndent + QStringLiteral("repeat");
      WriteStatements(ANode->GetItem(0), AIndent);
      FSource << AIndent + QStringLiteral("until ") + WriteExpression(ANode->GetItem(1)) + QLatin1Char(';');
      break;
    case snIf_statement:
      WriteIf(ANode, AIndent);
      break;
    // Other node kinds write nothing.
    default:
      break;
  }
}

// The result is the growth of FSource, so a missing or empty branch answers false and WriteIf can
// close the line before it.
bool TPrettyprinter::WriteBranch(const TSourceTreeNode* ABranch, const QString& AIndent) {
  const qsizetype before = FSource.size();
  if (ABranch && ABranch->NodeType() == snStatements && !IsEmptyStatement(ABranch)) {
    FSource << AIndent + QStringLiteral("begin");
    WriteStatements(ABranch, AIndent);
    // Written without ";" because only WriteIf knows whether an "else" follows.
    FSource << AIndent + QStringLiteral("end");
  } else {
    WriteStatements(ABranch, AIndent);
  }
  return FSource.size() > before;
}

void TPrettyprinter::WriteIf(const TSourceTreeNode* ANode, const QString& AIndent) {
  const TSourceTreeNode* thenPart = ANode->GetItem(1);
  const TSourceTreeNode* elsePart = ANode->GetItem(2);
  // A third child of another kind is ignored, and the statement is printed as one without else.
  if (elsePart && elsePart->NodeType() != snElse_statement) elsePart = nullptr;

  FSource << AIndent + QStringLiteral("if ") + WriteExpression(ANode->GetItem(0)) + QStringLiteral(" then");
  // Remembered as an index because the branch appends more lines before it is known whether this
  // one needs a ";".
  const qsizetype ifLine = FSource.size() - 1;
  const bool wroteThen = WriteBranch(thenPart, AIndent);
  if (elsePart) {
    // The statement before "else" must not end with ";".
    if (wroteThen && FSource.last().endsWith(QLatin1Char(';'))) FSource.last().chop(1);
    FSource << AIndent + QStringLiteral("else");
    // Same use as ifLine: with nothing after it the line becomes "else;".
    const qsizetype elseLine = FSource.size() - 1;
    // An empty else-part is closed, so that the next statement stays out of it.
    if (!WriteBranch(elsePart->GetItem(0), AIndent)) FSource[elseLine] += QLatin1Char(';');
  } else if (!wroteThen) {
    // Likewise for an empty then-part without else.
    FSource[ifLine] += QLatin1Char(';');
  }
  // Closes a block that ended the statement. Comparing with this indent leaves deeper "end" lines
  // alone, as those belong to inner statements.
  if (FSource.last() == AIndent + QStringLiteral("end")) FSource.last() += QLatin1Char(';');
}

QString TPrettyprinter::ParameterList(const TSourceTreeNode* AParameters, const QString& ASeparator) const {
  // No parameter node gives an empty text, so a call still prints as "name()".
  if (!AParameters) return QString();
  QStringList parts;
  for (const TSourceTreeNode* parameter : AParameters->ChildList()) parts << WriteExpression(parameter);
  return parts.join(ASeparator);
}

QString TPrettyprinter::WriteExpression(const TSourceTreeNode* ANode) const {
  if (!ANode) return QString();
  switch (ANode->NodeType()) {
    case snVariable_access:
      return NameOf(ANode->GetItem(0));
    case snField_designator:
      // Recursion on the left part allows longer chains, such as a.b.c from a designator whose
      // left part is a.b.
      return WriteExpression(ANode->GetItem(0)) + QLatin1Char('.') + NameOf(ANode->GetItem(1));
    case snIndexed_variable: {
      // The indexed part is a name (indexed identifier), a variable, a
      // field of a record, or itself indexed.
      const TSourceTreeNode* base = ANode->GetItem(0);
      const QString target = base && base->NodeType() == snIdentifier ? NameOf(base) : WriteExpression(base);
      return target + QLatin1Char('[') + WriteExpression(ANode->GetItem(1)) + QLatin1Char(']');
    }
    case snBoolean_expression:
    case snExpression:
    case snSimple_expression:
      // These kinds are mere wrappers in the tree and add no text.
      return WriteExpression(ANode->GetItem(0));
    case snFactor:
      return QLatin1Char('-') + WriteExpression(ANode->GetItem(0));
    case sn_NOT:
      return QStringLiteral("NOT ") + WriteExpression(ANode->GetItem(0));
    case snLPAREN:
      // The inner expression is the second child. Grouping is printed from these nodes alone; the
      // operator case at the end adds no parentheses of its own.
      return QLatin1Char('(') + WriteExpression(ANode->GetItem(1)) + QLatin1Char(')');
    case snUnsigned_number:
      return ANode->GetItem(0) ? ANode->GetItem(0)->AText() : QString();
    case snConstantstring: {
      QString value = ANode->GetItem(0) ? ANode->GetItem(0)->AText() : QString();
      // Quotes inside a constant are doubled, so it's is written as 'it''s'.
      value.replace(QLatin1Char('\''), QStringLiteral("''"));
      return QLatin1Char('\'') + value + QLatin1Char('\'');
    }
    case sn_NIL:
      return QStringLiteral("NIL");
    case snFunction:
      return NameOf(ANode->GetItem(0)) + QLatin1Char('(') +
             ParameterList(ANode->GetItem(1), QStringLiteral(", ")) + QLatin1Char(')');
    case snParameter:
      return ParameterList(ANode, QStringLiteral(","));
    case snPointer:
      return QLatin1Char('^') + NameOf(ANode->GetItem(0));
    case snIdentifier:
      return NameOf(ANode);
    default:
      break;
  }
  const QString op = OperatorText(ANode->NodeType());
  if (op.isEmpty()) return QString();
  return WriteExpression(ANode->GetItem(0)) + op + WriteExpression(ANode->GetItem(1));
}

QString TPrettyprinter::WriteASingleStatement(const TSourceTreeNode* ANode) {
  // Source serves as the work area here, so text printed earlier is lost.
  FSource.clear();
  WriteStatements(ANode, QString());
  QString text;
  // Lines keep their indent when joined: "  if a = 1 then" and "    x := 2;" become "if a = 1 then
  // x := 2" after the trim and the removal of the last ";".
  for (const QString& line : std::as_const(FSource)) text += line + QLatin1Char(' ');
  text = text.trimmed();
  if (text.endsWith(QLatin1Char(';'))) text.chop(1);
  return text;
}

void TPrettyprinter::Validate() {
  TQvParser parser;
  // A string constant may hold a line break, which makes one entry of FSource span several lines.
  // Joining and splitting again gives the parser one entry per line.
  parser.Input() = FSource.join(QLatin1Char('\n')).split(QLatin1Char('\n'));
  parser.Parse();
  FErrorStr = parser.Errors().isEmpty() ? QStringLiteral("validate ok ") : parser.Errors().first();
}
