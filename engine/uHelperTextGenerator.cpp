/*
 * Fills the markup of model texts with data from a case: variables, text fragments and conditional
 * blocks. ReplaceVar and CheckBlock read their attributes, find the data through the same helpers
 * (a cell of the looped dataset, or a data item of the case, possibly with a cell inside it), and
 * require an accepted status before using a value. ReplaceVar then formats through
 * DataValueToString, while CheckBlock compares directly or through EvaluateCondition. Text
 * fragments are gathered beforehand by CollectTextOutputs, and ReplaceTextFragment finds nothing
 * until that list is filled.
 */
#include "uHelperTextGenerator.h"

#include <QCollator>
#include <QLocale>
#include <cmath>

#include "dmGroups.h"
#include "qvlib.h"
#include "uCompat.h"
#include "uDataCase.h"
#include "uEngineLog.h"
#include "uVarModel.h"
#include "uVarPath.h"

namespace {

constexpr char16_t kRightDoubleQuote = u'\u201D';

// Backslash-n, then CR LF, then LF.
QString ReplaceLineBreaks(const QString& Text, const QString& LineBreak) {
  // CR LF has to go before the single LF, or a CR would stay behind in front of the break.
  // LineBreak itself must hold neither "\n" written out nor a real line feed, since a later step
  // would replace it again.
  QString s = Text;
  s.replace(QLatin1String("\\n"), LineBreak);
  s.replace(QLatin1String("\r\n"), LineBreak);
  s.replace(QLatin1Char('\n'), LineBreak);
  return s;
}

// Data in any other status counts as having no value: ReplaceVar prints nothing for it and
// CheckBlock hides the block.
bool StatusOkay(const TData* Data) {
  const TDataStatus status = Data->Status();
  return status == dsInferred || status == dsInterfacedWait || status == dsInterfacedPass;
}

void Log(TLogType Type, const QString& Format, const QVariantList& Args) {
  // Tested before formatting, so a switched-off log type costs no formatting; Args is built by the
  // caller in either case.
  if (EngineLogOn(Type)) GlobalLog->AddLogFmt(Type, Format, Args);
}

// A cell of a dataset table: the field of the node in the row, looked up as
// the markup does (node by exact name, field without regard to case).
struct TCell {
  // The two flags tell a missing field from an empty one: a cell with DataFound set and an empty
  // Value is a real, empty cell.
  bool NodeFound = false;  // row and node exist
  bool DataFound = false;
  QString Value;
  QString RowName, NodeName, DataName;
};

// Moves the table's current graph, node and data while searching and does not restore them. Each
// level is made current before the next name is looked up.
TCell FindCell(TVarModel* Table, int Row, const QString& NodeName, const QString& DataName) {
  TCell cell;
  // Also catches negative row numbers and loop iterations past the last row, which then simply
  // give no cell.
  if (!Table || Row < 0 || Row >= Table->GraphCount()) return cell;
  Table->SetCurrentGraph(Row);
  const int node = Table->GetNodeByName(NodeName);
  if (node < 0) return cell;
  Table->SetCurrentNode(node);
  cell.NodeFound = true;
  cell.RowName = Table->GetGraph(Row).Name;
  cell.NodeName = NodeName;
  // A field name with a dot is refused after NodeFound is set, so the caller sees a known node
  // with an unknown field.
  if (DataName.contains(QLatin1Char('.'))) return cell;
  const int data = Table->GetDataByName(DataName);
  if (data < 0) return cell;
  Table->SetCurrentData(data);
  cell.DataFound = true;
  cell.Value = Table->GetData().Value;
  cell.DataName = Table->GetData().Name;
  return cell;
}

// The cell a qualified name addresses past its data item: the part after the
// second "." is "data[row].node.field" or "data.node.field" (row 0). The
// item's value must be dataset text. Any failure gives no cell.
bool CellInDatasetValue(TData* Data, const QString& Name, QString& Value) {
  // For "g.n.d[2].m.f" the rest is "d[2].m.f", so row is 2, after is "m.f", the node is m and the
  // field f. For "g.n.d.m.f" row stays 0. The item name d is skipped without a check. Value is
  // written only on success, which both callers rely on: ReplaceVar keeps an empty text,
  // CheckBlock the item's whole value.
  try {
    const int first = Name.indexOf(QLatin1Char('.'));
    const int second = first < 0 ? -1 : Name.indexOf(QLatin1Char('.'), first + 1);
    // A plain "graph.node.data" gets past this test; it fails further on because nothing follows
    // the data name.
    if (second < 0) return false;
    const QString rest = Name.mid(second + 1);
    const int bracket = rest.indexOf(QLatin1Char('['));
    const int dot = rest.indexOf(QLatin1Char('.'));
    int row = 0;
    QString after;
    // A bracket counts as a row index only when it comes before the first dot; one further on
    // belongs to a later part of the name.
    if (bracket >= 0 && (dot < 0 || bracket < dot)) {
      const int close = rest.indexOf(QLatin1Char(']'), bracket);
      if (close < 0) return false;
      row = StrToIntOrMinusOne(rest.mid(bracket + 1, close - bracket - 1));
      after = rest.mid(close + 1);
      if (!after.startsWith(QLatin1Char('.'))) return false;
      after.remove(0, 1);
    } else {
      if (dot < 0) return false;
      after = rest.mid(dot + 1);
    }
    const int nodeEnd = after.indexOf(QLatin1Char('.'));
    if (nodeEnd < 0) return false;
    const TCell cell = FindCell(Data->VarModel(), row, after.left(nodeEnd), after.mid(nodeEnd + 1));
    if (!cell.DataFound) return false;
    Value = cell.Value;
    return true;
  } catch (...) {
    return false;
  }
}

// The engine data a dataset cell mirrors: the case graph named like the row
// (iteration 0), its node and data of the cell's names.
const TDataDescription* CellDescription(TDataCase* ACase, const TCell& Cell) {
  // Any missing step gives nullptr, and DataValueToString then formats without type, precision or
  // enumeration.
  TGraph* graph = ACase->GetGraphByName(Cell.RowName, 0);
  TNode* node = graph ? graph->GetNodeByName(Cell.NodeName) : nullptr;
  TData* data = node ? node->GetDataByName(Cell.DataName) : nullptr;
  return data ? data->Description() : nullptr;
}

// "node.field" relative to a loop dataset's row.
TCell DatasetRelativeCell(TData* Dataset, int Row, const QString& Rest) {
  // "m.f" is split into node m and field f; a later dot stays in the field name, which FindCell
  // refuses. An exception while reading the dataset gives a cell with both flags false.
  const int dot = Rest.indexOf(QLatin1Char('.'));
  const QString nodeName = dot < 0 ? Rest : Rest.left(dot);
  const QString dataName = dot < 0 ? QString() : Rest.mid(dot + 1);
  try {
    return FindCell(Dataset->VarModel(), Row, nodeName, dataName);
  } catch (...) {
    return TCell();
  }
}

bool IsLoopDatasetName(const QString& Name, const QString& CurrentLoopDataSet) {
  // The added dot makes the match end on a whole name: with loop dataset "g.n.d", "g.n.d.m.f"
  // matches but "g.n.d2.m.f" does not.
  return !CurrentLoopDataSet.isEmpty() && Name.startsWith(CurrentLoopDataSet + QLatin1Char('.'));
}

// The data a name refers to outside a dataset loop's rows: inside a graph
// loop's later iterations a name of that graph at the loop iteration,
// otherwise the name at the given iteration.
TData* FindData(TDataCase* ACase, const QString& Name, int CurrentLoopIteration, const QString& CurrentLoopGraph,
                int LookupIteration) {
  // In iteration 2 of a loop over graph g, "g.n.d" is read at iteration 2, while "h.n.d" is read
  // at LookupIteration. Iteration 0 always takes the second way.
  if (CurrentLoopIteration > 0 && !CurrentLoopGraph.isEmpty() &&
      Name.startsWith(CurrentLoopGraph + QLatin1Char('.')))
    return ACase->GetDataByName(Name, CurrentLoopIteration);
  return ACase->GetDataByName(Name, LookupIteration);
}

// A value holding dataset text; other values that merely contain "<" (a
// piece of markup a model put in a text) are values like any other.
bool HoldsDataset(TData* Data) { return Data->Value().contains(QLatin1Char('<')) && Data->VarModel(); }

QString Grouped(const QString& Digits, QChar Separator) {
  QString s = Digits;
  // Inserting from the right keeps the positions still to come valid: 1234567 becomes 1234,567 and
  // then 1,234,567. Starting after the sign keeps "-123" from turning into "-,123".
  const int start = s.startsWith(QLatin1Char('-')) ? 1 : 0;
  for (int pos = s.size() - 3; pos > start; pos -= 3) s.insert(pos, Separator);
  return s;
}

// The "N" family of format codes applied to Text.
QString NumberFormat(const QString& Code, const QString& Text, const TDataDescription* Description) {
  // The result is put together from text pieces, so digits are cut or padded and never rounded. A
  // code that matches none of the patterns returns Text unchanged.
  QString code = AsciiUpperCase(Code);
  const double value = StrToFloatAnySeparator(Text);
  // The sign is added separately because truncation would lose it between -1 and 0: -0.5 gives
  // "-0" as integer part.
  QString intPart = QString::number(std::trunc(std::fabs(value)), 'f', 0);
  if (value < 0) intPart.prepend(QLatin1Char('-'));
  QString fraction;
  // The decimals come from the text, not from the double, so they stay exactly as written: "3,75"
  // gives "75". A whole number leaves the fraction empty, even if the text has zeros after the
  // separator.
  if (value != std::trunc(value)) {
    int i = 0;
    while (i < Text.size() && Text[i] != QLatin1Char('.') && Text[i] != QLatin1Char(',')) ++i;
    for (++i; i < Text.size() && Text[i].unicode() >= '0' && Text[i].unicode() <= '9'; ++i) fraction += Text[i];
  }
  int digit = -1;
  // A final digit asks for that number of decimals and is handled as the "-" form first. For
  // "N.,2" and 1234.5 the code becomes "N.,-", the result "1.234,-", and the "-" is replaced below
  // by "50", giving "1.234,50".
  if (!code.isEmpty() && code.back().unicode() >= '0' && code.back().unicode() <= '9') {
    digit = code.back().unicode() - '0';
    code.back() = QLatin1Char('-');
  }
  // Precision is a minimum for the codes without a digit: with precision 2, "5" becomes "50" but
  // "12345" is not shortened.
  QString padded = fraction;
  if (Description)
    while (padded.size() < Description->Precision()) padded += QLatin1Char('0');

  QString result;
  if (code == QLatin1String("N,")) result = Grouped(intPart, QLatin1Char(','));
  else if (code == QLatin1String("N.")) result = Grouped(intPart, QLatin1Char('.'));
  else if (code == QLatin1String("N.,")) result = Grouped(intPart, QLatin1Char('.')) + QLatin1Char(',') + padded;
  else if (code == QLatin1String("N_,")) result = intPart + QLatin1Char(',') + padded;
  else if (code == QLatin1String("N,.")) result = Grouped(intPart, QLatin1Char(',')) + QLatin1Char('.') + padded;
  else if (code == QLatin1String("N_.")) result = intPart + QLatin1Char('.') + padded;
  else if (code == QLatin1String("N.,-")) result = Grouped(intPart, QLatin1Char('.')) + QLatin1String(",-");
  else if (code == QLatin1String("N_,-")) result = intPart + QLatin1String(",-");
  else if (code == QLatin1String("N,.-")) result = Grouped(intPart, QLatin1Char(',')) + QLatin1String(".-");
  else if (code == QLatin1String("N_.-")) result = intPart + QLatin1String(".-");
  else return Text;

  if (digit >= 0 && result.endsWith(QLatin1Char('-'))) {
    result.chop(1);
    // Extra decimals are cut off: 2.789 with two decimals ends in "78".
    result += fraction.left(digit).leftJustified(digit, QLatin1Char('0'));
  }
  // Drops a separator with no decimals behind it, so "5," becomes "5". Results ending in "-" keep
  // theirs.
  if (result.endsWith(QLatin1Char('.')) || result.endsWith(QLatin1Char(','))) result.chop(1);
  return result;
}

// Upper-cases (A-Z only) the first character and, with AfterSpaces, every
// character that follows a space.
QString UpperInitials(const QString& Text, bool AfterSpaces) {
  QString s = Text;
  for (int i = 0; i < s.size(); ++i) {
    // "de heer jansen" becomes "De Heer Jansen" with AfterSpaces and "De heer jansen" without.
    // Other separators, such as a hyphen, start no new word.
    if (i > 0 && !(AfterSpaces && s[i - 1] == QLatin1Char(' '))) continue;
    if (s[i].unicode() >= 'a' && s[i].unicode() <= 'z') s[i] = QChar(s[i].unicode() - ('a' - 'A'));
  }
  return s;
}

const QCollator& DutchCollator() {
  // Built once, on first use. Text comparisons in conditions therefore follow Dutch sorting order
  // and ignore case, so "Ja" equals "ja".
  static const QCollator collator = [] {
    QCollator c{QLocale(QLocale::Dutch, QLocale::Netherlands)};
    c.setCaseSensitivity(Qt::CaseInsensitive);
    return c;
  }();
  return collator;
}

[[noreturn]] void RaiseNoCase(const char* Operation) {
  throw Exception(QStringLiteral("THelperTextGenerator.%1: er is geen casus").arg(QLatin1String(Operation)));
}

}  // namespace

// --- Text fragments -------------------------------------------------------------------------

bool TTextFragmentList::Add(const QString& Name, int Iteration, const QString& Text, const QString& CalledFrom) {
  // Name and iteration together form the key and are matched exactly, so callers must agree on
  // letter case; both users in this code lower-case the name.
  const auto key = qMakePair(Name, Iteration);
  if (TTextFragmentHolder* holder = FByNameAndIteration.value(key)) {
    // Joins the new text with a space. CalledFrom stays that of the first text, and the entry does
    // not become the last one for its name.
    holder->Value += QLatin1Char(' ') + Text;
    return true;
  }
  auto holder = std::make_unique<TTextFragmentHolder>();
  holder->Description = Name;
  holder->Iteration = Iteration;
  holder->Value = Text;
  holder->CalledFrom = CalledFrom;
  // The maps hold plain pointers to objects owned through FHolders. Those objects live on the
  // heap, so the pointers stay valid when FHolders grows.
  FByNameAndIteration.insert(key, holder.get());
  // Points to the iteration added most recently, not the highest: after adding iterations 0, 3 and
  // 1, FindLast gives 1.
  FLastByName.insert(Name, holder.get());
  FHolders.push_back(std::move(holder));
  return false;
}

void TTextFragmentList::Clear() {
  // The lookups are emptied before their owner, so they hold no pointers to deleted entries.
  FByNameAndIteration.clear();
  FLastByName.clear();
  FHolders.clear();
}

const TTextFragmentHolder* TTextFragmentList::Find(const QString& Name, int Iteration) const {
  return FByNameAndIteration.value(qMakePair(Name, Iteration));
}

const TTextFragmentHolder* TTextFragmentList::FindLast(const QString& Name) const { return FLastByName.value(Name); }

// Adds to List without clearing it, so a second run with the same list repeats the texts.
// Fragments with the same name and iteration are joined in the order of the path.
void THelperTextGenerator::CollectTextOutputs(TDataCase* ACase, TTextFragmentList& List) {
  Log(ltDebug, QStringLiteral("Getting all textoutputs"), {});
  if (!ACase) return;
  for (const auto& item : ACase->Pathlist()) {
    if (!item->HasTextOutput()) continue;
    TNode* node = item->Node();
    // An item without a node counts as iteration 0, the same place as texts from a graph's first
    // pass.
    const int iteration = node ? node->Iteration() : 0;
    const QString name = AsciiLowerCase(item->TextOutputDescription());
    // ReplaceTextFragment needs the graph name to decide whether a text of iteration 0 may be used
    // in a later loop iteration.
    const QString calledFrom = node && node->Graph() ? node->Graph()->Name() : QString();
    if (List.Add(name, iteration, item->TextOutput(), calledFrom))
      Log(ltDebug, QStringLiteral("adding text to holder %s[%d]: %s"), {name, iteration, item->TextOutput()});
    else
      Log(ltDebug, QStringLiteral("adding text to holder %s[%d] %s"), {name, iteration, item->TextOutput()});
  }
}

// --- Attributes -----------------------------------------------------------------------------

QString THelperTextGenerator::GetAttributeValue(const QString& Attributes, const QString& AttName) {
  if (AttName.isEmpty()) return QString();
  // Takes the first place where the name occurs, with exact case, and then the next "=" after it.
  const int found = Attributes.indexOf(AttName);
  if (found < 0) return QString();
  int i = Attributes.indexOf(QLatin1Char('='), found + AttName.size());
  if (i < 0) return QString();
  const int n = Attributes.size();
  for (++i; i < n && Attributes[i] == QLatin1Char(' ');) ++i;
  const int start = i;
  // Single quotes protect spaces and ">" and stay in the result, while one outer pair of double
  // quotes is removed. So condition="'x > 5'" gives 'x > 5' with its single quotes, which
  // CheckBlock strips.
  bool quoted = false;
  for (; i < n; ++i) {
    const QChar c = Attributes[i];
    if (c == QLatin1Char('\''))
      quoted = !quoted;
    else if (!quoted && (c == QLatin1Char(' ') || c == QLatin1Char('>')))
      break;
  }
  QString value = Attributes.mid(start, i - start);
  const auto isDoubleQuote = [](QChar c) { return c == QLatin1Char('"') || c == QChar(kRightDoubleQuote); };
  // Either kind of double quote may stand at either end. The length test keeps a lone quote from
  // being taken for a pair.
  if (value.size() >= 2 && isDoubleQuote(value.front()) && isDoubleQuote(value.back()))
    value = value.mid(1, value.size() - 2);
  return value;
}

bool THelperTextGenerator::HasAttributeValue(const QString& Attributes, const QString& AttName) {
  if (AttName.isEmpty()) return false;
  const int found = Attributes.indexOf(AttName);
  if (found < 0) return false;
  const int equals = Attributes.indexOf(QLatin1Char('='), found);
  if (equals < 0) return false;
  // The text from the match up to "=" must be the whole name, so "value" is not found in
  // values="1", nor when a space stands before the "=".
  return Attributes.mid(found, equals - found).compare(AttName, Qt::CaseInsensitive) == 0;
}

// --- var ------------------------------------------------------------------------------------

QString THelperTextGenerator::ReplaceVar(const QString& Attributes, int CurrentLoopIteration,
                                         const QString& CurrentLoopDataSet, const QString& CurrentLoopGraph,
                                         TDocType DocType) {
  if (!FDataCase) return QString();
  QString name = GetAttributeValue(Attributes, QStringLiteral("name"));
  const QString format = GetAttributeValue(Attributes, QStringLiteral("format"));
  // A leading "?" asks for the question label that belongs to the data instead of its value.
  const bool label = name.startsWith(QLatin1Char('?'));
  if (label) name.remove(0, 1);

  // Picks the iteration for names outside the loop. A name in the current graph takes that graph's
  // iteration, say 3. Another name takes the loop iteration in a graph loop, but 0 in a dataset
  // loop, where the loop iteration is a row number. FindData may still choose the loop's iteration
  // for a name of the looped graph.
  int lookupIteration = 0;
  TGraph* current = FDataCase->CurrentGraph();
  if (!label && current && current->CurrentNode()) {
    Log(ltDebug, QStringLiteral("Trying to set iteration %s."), {current->Name()});
    if (name.startsWith(current->Name() + QLatin1Char('.'))) {
      lookupIteration = current->Iteration();
      Log(ltDebug, QStringLiteral("Found: iteration %d"), {lookupIteration});
    } else {
      lookupIteration = CurrentLoopDataSet.isEmpty() ? CurrentLoopIteration : 0;
    }
  }
  Log(ltStandard, QStringLiteral("ReplaceVars: replacing '%s'"), {name});

  TData* data = nullptr;
  bool hasCell = false;  // the result is a cell's value (possibly empty)
  QString cellValue;
  if (!label && IsLoopDatasetName(name, CurrentLoopDataSet)) {
    data = FDataCase->GetDataByName(CurrentLoopDataSet, lookupIteration);
    if (data) {
      // Set before the cell is looked up, so a missing cell prints as empty text and not as the
      // whole dataset.
      hasCell = true;
      // The loop iteration is the row. With loop dataset "g.n.d", the name "g.n.d.m.f" leaves
      // "m.f" to look up.
      const TCell cell = DatasetRelativeCell(data, CurrentLoopIteration, name.mid(CurrentLoopDataSet.size() + 1));
      if (cell.NodeFound && !cell.DataFound)
        Log(ltStandard, QStringLiteral("ReplaceVars: not found '%s'"),
            {name.mid(CurrentLoopDataSet.size() + 1).section(QLatin1Char('.'), 1)});
      // Without a format the cell is printed as stored: a boolean stays "1" and line breaks are
      // not converted.
      if (cell.DataFound)
        cellValue = format.isEmpty()
                        ? cell.Value
                        : DataValueToString(cell.Value, CellDescription(FDataCase, cell), format, DocType);
    }
  } else {
    data = FindData(FDataCase, name, CurrentLoopIteration, CurrentLoopGraph, lookupIteration);
    if (data && !label && HoldsDataset(data)) {
      hasCell = true;
      // The result is ignored on purpose of the empty default: a name that addresses no cell
      // prints nothing. A cell found this way is printed without the format.
      CellInDatasetValue(data, name, cellValue);
    }
  }

  if (!data) {
    Log(ltStandard, QStringLiteral("ReplaceVars: data not found '%s'"), {name});
    return QString();
  }
  // Comes before the status check, so a question's label can be shown while its data has no
  // accepted value yet.
  if (label) {
    if (!FGroups) return QString();
    TGroup* group = FGroups->GetGroupByData(data);
    if (!group) group = FGroups->GetGroupByDataIndex(data);
    TUIInterface* labelInterface = group ? group->GetQuestionLabelByDataIndex(data->Index()) : nullptr;
    // The label's text may contain variables of its own, which are filled in here.
    return labelInterface ? TranslateVariables(labelInterface->Text(), FDataCase) : QString();
  }
  // For a cell this is the status of the dataset as a whole.
  if (!StatusOkay(data)) {
    Log(ltStandard, QStringLiteral("ReplaceVars: data found '%s',  (%s) status NOT okay"), {name, QString()});
    return QString();
  }
  const QString result = hasCell ? cellValue : DataValueToString(data->Value(), data->Description(), format, DocType);
  Log(ltStandard, QStringLiteral("ReplaceVars: data found '%s', (%s) status okay"), {name, result});
  return result;
}

// --- textfragment ---------------------------------------------------------------------------

QString THelperTextGenerator::ReplaceTextFragment(const QString& Attributes, int CurrentLoopIteration,
                                                  const QString& CurrentLoopDataSet,
                                                  const QString& CurrentLoopGraph, TDocType DocType) {
  if (!FDataCase) return QString();
  // Fragments are stored under lower-case names, so the name asked for is lowered as well.
  const QString name = AsciiLowerCase(GetAttributeValue(Attributes, QStringLiteral("name")));
  const TTextFragmentHolder* holder = nullptr;
  if (FTextOutputList) {
    holder = FTextOutputList->Find(name, CurrentLoopIteration);
    if (holder) {
      Log(ltDebug, QStringLiteral("using holder %s[%d] : %s"), {name, CurrentLoopIteration, holder->Value});
    } else if (CurrentLoopIteration > 0) {
      const TTextFragmentHolder* backup = FTextOutputList->Find(name, 0);
      // In a later iteration a text of iteration 0 is used only if another graph wrote it. One
      // written by the looped graph itself belongs to its first pass and must not be repeated in
      // the others.
      if (backup && backup->CalledFrom != CurrentLoopGraph) {
        holder = backup;
        Log(ltDebug, QStringLiteral("Backup: using holder %s[%d] : %s"), {name, 0, holder->Value});
      }
    } else if (CurrentLoopDataSet.isEmpty() && CurrentLoopGraph.isEmpty()) {
      // Outside any loop, a fragment that exists only at other iterations is still shown, using
      // the entry added last.
      holder = FTextOutputList->FindLast(name);
      if (holder)
        Log(ltDebug, QStringLiteral("Panic, no loops and no iteration 0: using holder %s[%d] : %s"),
            {name, holder->Iteration, holder->Value});
    }
  }
  if (!holder) {
    Log(ltDebug, QStringLiteral("NOT FOUND: textfragment %s[%d] (dataset %s, graph %s)"),
        {name, CurrentLoopIteration, CurrentLoopDataSet, CurrentLoopGraph});
    return QString();
  }
  // Indexed by DocType, so the order must follow the values of TDocType and a new type needs an
  // entry. The braces keep the RTF control word apart from the letters that follow it.
  static const QString kBreaks[] = {QStringLiteral("{\\par}"), QStringLiteral("<br/>"), QStringLiteral("{qv:br/}")};
  return ReplaceLineBreaks(holder->Value, kBreaks[DocType]);
}

// --- block ----------------------------------------------------------------------------------

bool THelperTextGenerator::CheckBlock(const QString& Attributes, int CurrentLoopIteration,
                                      const QString& CurrentLoopDataSet, const QString& CurrentLoopGraph,
                                      bool CaseInsensitive) {
  // Without a case the block is kept, whereas ReplaceVar and ReplaceTextFragment give empty text.
  if (!FDataCase) return true;
  const QString switchName = GetAttributeValue(Attributes, QStringLiteral("switch"));
  const bool hasCondition = HasAttributeValue(Attributes, QStringLiteral("condition"));
  const bool hasValue = HasAttributeValue(Attributes, QStringLiteral("value"));
  bool negated = false;
  QString valueText;
  if (hasCondition) {
    valueText = GetAttributeValue(Attributes, QStringLiteral("condition"));
    // GetAttributeValue leaves single quotes in place, so one at each end is removed here.
    if (valueText.startsWith(QLatin1Char('\''))) valueText.remove(0, 1);
    if (valueText.endsWith(QLatin1Char('\''))) valueText.chop(1);
  } else if (hasValue) {
    valueText = GetAttributeValue(Attributes, QStringLiteral("value"));
    if (valueText.startsWith(QLatin1Char('\''))) valueText.remove(0, 1);
    // The "!" stands inside the quotes, so it is tested after the opening quote is gone: '!ja'
    // gives negated and "ja".
    negated = valueText.startsWith(QLatin1Char('!'));
    if (negated) valueText.remove(0, 1);
    if (valueText.endsWith(QLatin1Char('\''))) valueText.chop(1);
  }
  Log(ltDebug, QStringLiteral("Getting block '%s', with value '%s'"), {switchName, valueText});

  TData* data = nullptr;
  QString switchValue;
  if (IsLoopDatasetName(switchName, CurrentLoopDataSet)) {
    // The looped dataset is read at iteration 0; the loop iteration selects the row. A missing
    // cell leaves the switch value empty, and the block is still decided on that.
    data = FDataCase->GetDataByName(CurrentLoopDataSet, 0);
    if (data)
      switchValue =
          DatasetRelativeCell(data, CurrentLoopIteration, switchName.mid(CurrentLoopDataSet.size() + 1)).Value;
  } else {
    data = FindData(FDataCase, switchName, CurrentLoopIteration, CurrentLoopGraph, 0);
    if (!data) {
      GlobalLog->AddLogFmt(ltError, QStringLiteral("data %s not found"), {switchName});
    } else {
      switchValue = data->Value();
      // If the name addresses no cell, switchValue keeps the item's whole text.
      if (HoldsDataset(data)) CellInDatasetValue(data, switchName, switchValue);
    }
  }
  if (CaseInsensitive) switchValue = AsciiLowerCase(switchValue);

  if (!data) {
    Log(ltDebug, QStringLiteral("block switch: data NOT found"), {});
    // Missing data hides the block even for a negated value; the same goes for a status that is
    // not accepted.
    return false;
  }
  if (!StatusOkay(data)) {
    Log(ltDebug, QStringLiteral("block switch: data found, but not okay"), {});
    return false;
  }
  Log(ltDebug, QStringLiteral("block switch: data found and okay"), {});
  // A block carrying both is decided by its condition: that is the text read.
  if (hasCondition) return EvaluateCondition(valueText, switchValue);
  // Comparing with negated flips the outcome: for "!ja" and the value "nee", equality is false,
  // which differs from true, so the block is shown.
  if (hasValue) return (switchValue == valueText) != negated;
  // With a switch alone, the block depends only on the data being there with an accepted status.
  return true;
}

// Splits the condition into tokens, puts Value in place of x, and works through groups of operand,
// operator and operand from left to right.
bool THelperTextGenerator::EvaluateCondition(const QString& Condition, const QString& Value) const {
  if (!FDataCase) RaiseNoCase("EvaluateCondition");
  QStringList tokens;
  QString token;
  const auto endToken = [&] {
    const QString trimmed = token.trimmed();
    // Empty tokens are dropped, so repeated spaces, or a space next to an operator, do not shift
    // the groups of three.
    if (!trimmed.isEmpty()) tokens << trimmed;
    token.clear();
  };
  bool quoted = false;
  for (int i = 0; i < Condition.size(); ++i) {
    const QChar c = Condition[i];
    if (c == QLatin1Char('"')) {
      // The quote itself is not kept; it only makes spaces part of the operand.
      quoted = !quoted;
    } else if (c == QLatin1Char(' ') && !quoted) {
      endToken();
    } else if (c == QLatin1Char('<') || c == QLatin1Char('=') || c == QLatin1Char('>')) {
      endToken();
      QString op(c);
      const QChar next = i + 1 < Condition.size() ? Condition[i + 1] : QChar();
      // Joins "<>", "<=" and ">=" into one token, so "x>=5" splits into x, >= and 5 without
      // needing spaces.
      if ((c == QLatin1Char('<') && (next == QLatin1Char('>') || next == QLatin1Char('='))) ||
          (c == QLatin1Char('>') && next == QLatin1Char('='))) {
        op += next;
        ++i;
      }
      tokens << op;
    } else {
      token += c;
    }
  }
  endToken();
  // Done after splitting, so a value with spaces or operator signs stays one operand.
  for (QString& t : tokens)
    if (t.compare(QLatin1String("x"), Qt::CaseInsensitive) == 0) t = Value;

  const TFormatSettings& settings = FDataCase->FormatSettings();
  const auto compare = [&settings](const QString& A, const QString& Op, const QString& B) {
    int order;
    // Compares as numbers only if both sides are numbers: 10 is then greater than 9, while as text
    // "10" would sort before "9".
    if (IsFloatTextFmt(A, settings) && IsFloatTextFmt(B, settings)) {
      const double a = StrToFloatOrZeroFmt(A, settings);
      const double b = StrToFloatOrZeroFmt(B, settings);
      order = a < b ? -1 : (a > b ? 1 : 0);
    } else {
      order = DutchCollator().compare(A, B);
    }
    if (Op == QLatin1String("=")) return order == 0;
    if (Op == QLatin1String("<")) return order < 0;
    if (Op == QLatin1String("<=")) return order <= 0;
    if (Op == QLatin1String(">")) return order > 0;
    if (Op == QLatin1String(">=")) return order >= 0;
    if (Op == QLatin1String("<>")) return order != 0;
    return false;
  };

  // Starting with true and "and" makes the first comparison decide. A condition with fewer than
  // three tokens is therefore true.
  bool result = true;
  bool isOr = false;
  qsizetype i = 0;
  while (tokens.size() - i >= 3) {
    // Skips a comparison that cannot change the result. There is no precedence: "a or b and c" is
    // worked out as "(a or b) and c". For x > 5 or x = 2 with value 2, the first gives false and
    // the second then true.
    if (isOr ? !result : result) result = compare(tokens[i], tokens[i + 1], tokens[i + 2]);
    i += 3;
    // Any connecting word other than "or" counts as "and".
    if (i < tokens.size()) isOr = tokens[i++].compare(QLatin1String("or"), Qt::CaseInsensitive) == 0;
  }
  return result;
}

// --- Values ---------------------------------------------------------------------------------

QString THelperTextGenerator::DataValueToString(const QString& AValue, const TDataDescription* Description,
                                                const QString& AFormat, TDocType DocType) {
  // AValue stays the stored value while text is passed from code to code. "datades" and "dtformat"
  // start again from AValue, so they undo codes placed before them; the letter and number codes
  // build on the text so far.
  QString text = AValue;
  if (Description && Description->BaseType() == dtBoolean)
    text = AValue == QLatin1String("1") ? QStringLiteral("waar") : QStringLiteral("niet waar");
  static const QString kBreaks[] = {QStringLiteral("\\par"), QStringLiteral("<br/>"), QStringLiteral("{qv:br/}")};
  text = ReplaceLineBreaks(text, kBreaks[DocType]);
  // The line ending is added in a separate step because ReplaceLineBreaks would convert a CR LF
  // inside its own replacement.
  if (DocType == dtRTF) text.replace(QLatin1String("\\par"), QStringLiteral("\\par\r\n"));
  if (AFormat.isEmpty()) return text;

  QStringList codes = AFormat.split(QLatin1Char(':'));
  // Only the last code is trimmed; a space around an earlier one keeps it from being recognised.
  codes.last() = codes.last().trimmed();
  const TEnumeration* enumeration = Description ? Description->Enumeration() : nullptr;
  for (qsizetype i = 0; i < codes.size(); ++i) {
    const QString& code = codes.at(i);
    if (code == QLatin1String("datades")) {
      if (i + 1 < codes.size()) {
        if (!FDataCase) RaiseNoCase("DataValueToString");
        // Everything after "datades:" is the name of a description, joined again because the name
        // may itself contain ":".
        const QString descriptionName = codes.mid(i + 1).join(QLatin1Char(':'));
        // Drops the data's own enumeration, so an unknown description name gives empty text rather
        // than a lookup in the wrong list.
        enumeration = nullptr;
        const auto& descriptions = FDataCase->AllDataDescriptions();
        // Searched from the back, so the last description wins when several share a name.
        for (auto it = descriptions.crbegin(); it != descriptions.crend(); ++it)
          if (*it && (*it)->Name() == descriptionName) {
            enumeration = (*it)->Enumeration();
            break;
          }
      }
      text = enumeration ? enumeration->ValueByName(AValue) : QString();
    } else if (code == QLatin1String("dtformat")) {
      // An empty value stays empty, and the remaining codes are still run.
      if (AValue.isEmpty()) {
        text.clear();
        continue;
      }
      if (!FDataCase) RaiseNoCase("DataValueToString");
      double serial = 0;
      TDateTime date = 0;
      // A value that reads as a number is taken as a date serial; otherwise it is tried as date
      // text, and if that fails too it is shown as stored.
      if (TryStrToFloat(AValue, serial, FDataCase->FormatSettings()))
        text = FormatDateTime(QStringLiteral("d mmmm yyyy"), serial, DutchFormatSettings());
      else if (TryStrToDateTime(AValue, date, FDataCase->FormatSettings()))
        text = FormatDateTime(QStringLiteral("d mmmm yyyy"), date, DutchFormatSettings());
      else
        text = AValue;
    } else if (code == QLatin1String("l")) {
      text = AsciiLowerCase(text);
    } else if (code == QLatin1String("U") || code == QLatin1String("u")) {
      text = AsciiUpperCase(text);
    } else if (code == QLatin1String("u1")) {
      // A text of one character is left as it is.
      if (text.size() >= 2) text = UpperInitials(text, false);
    } else if (code == QLatin1String("a1")) {
      if (text.size() >= 2) text = UpperInitials(text, true);
    } else if (code.startsWith(QLatin1Char('N')) || code.startsWith(QLatin1Char('n'))) {
      try {
        text = NumberFormat(code, text, Description);
      } catch (const std::exception&) {
        GlobalLog->AddLogFmt(ltError, QStringLiteral("SOMETHING WENT VERY WRONG IN CONVERTING %s (value %s)"),
                             {AValue, text});
        // A failed conversion ends the formatting and gives the stored value, without the effect
        // of any earlier code.
        return AValue;
      }
    }
  }
  return text;
}
