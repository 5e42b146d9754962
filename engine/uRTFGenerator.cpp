/*
 * Fills in an RTF template: ParseRTF cuts the text into FPieces, Generate walks these by index and
 * writes the result, and two numbering passes finish it. A markup element that formatting has
 * split is first joined into one piece, because the walk recognises elements by how a piece
 * begins. Loops work by sending the walk back to the index of their opening piece, with the
 * position kept in FStartLoop and the iteration fields. Blocks and variables work through
 * FReactOnAll, which sends each piece to OnVariableFound until the closing element is met. Convert
 * runs these steps in order and leaves the outcome in FText.
 */
#include "uRTFGenerator.h"

#include <QHash>

#include "qvlib.h"
#include "uDataCase.h"
#include "uEngineErrors.h"
#include "uEngineLog.h"
#include "uEngineUI.h"
#include "uTextFiles.h"
#include "uVarModel.h"

namespace {

const QString kCrLf = QStringLiteral("\r\n");

// The message replaces %1 unescaped; that works because the texts of CheckBlockBalance hold no
// backslash or brace.
const char* const kMessageDocument =
    "{\\rtf1\\ansi\\ansicpg1252\\deff0\\deflang1043{\\fonttbl{\\f0\\fnil\\fcharset0 Calibri;}}"
    "{\\*\\generator Msftedit 5.41.21.2510;}\\viewkind4\\uc1\\pard\\sa200\\sl276\\slmult1\\lang19\\f0\\fs22\\par %1}";

bool IsOneOf(QChar c, const char* set) {
  for (const char* p = set; *p; ++p)
    if (c == QLatin1Char(*p)) return true;
  return false;
}

void LogDebug(const QString& Text) {
  if (EngineLogOn(ltDebug)) GlobalLog->AddLog(ltDebug, Text);
}

// The attribute text of a markup piece: what follows its element name.
QString AttributesOf(const QString& Text, qsizetype NameLength) {
  QString attributes = Text.mid(NameLength);
  // Only the last ">" goes, so a ">" inside a quoted value stays.
  if (attributes.endsWith(QLatin1Char('>'))) attributes.chop(1);
  return attributes;
}

}  // namespace

void TRTFGenerator::SetDataCase(TDataCase* value) {
  FDataCase = value;
  // The helper looks up values by itself, so it must hold the same case as the loops here.
  FHTG.SetDataCase(value);
}

// --- Parsing --------------------------------------------------------------------------------

void TRTFGenerator::EndRejoin() {
  // Only the memory of the open element is dropped; the pieces collected for it stay in FPieces as
  // separate texts.
  FNodeList.clear();
  FInTag = false;
}

void TRTFGenerator::AddTextNode(QString Piece, int Level) {
  if (Piece.isEmpty()) return;
  // A line break inside an element is layout of the file, and would otherwise end up within its
  // attributes.
  if (Piece.startsWith(QLatin1Char('<'))) Piece.remove(kCrLf);
  if (Piece.startsWith(QLatin1Char('\r'))) {
    AddPiece(kCrLf, Level);
    Piece.remove(0, 2);
    if (Piece.isEmpty()) return;
  }
  AddPiece(Piece, Level);
  // While an element is open, its text parts are noted for joining. Control words and "{" are
  // passed over, so formatting does not become part of the element. A paragraph mark or a text
  // with a comma shows that the "<" opened no element, and the collecting stops.
  if (!FInTag) return;
  if (Piece.startsWith(QLatin1String("\\par")))
    EndRejoin();
  else if (Piece.startsWith(QLatin1Char('\\')) || Piece.startsWith(QLatin1Char('{')))
    return;
  else if (Piece.contains(QLatin1Char(',')))
    EndRejoin();
  else
    FNodeList.push_back(qsizetype(FPieces.size()) - 1);
}

void TRTFGenerator::ParseRTF(const QString& AText, int& Index, int Level) {
  const int length = int(AText.size());
  if (Index == 0) FInTag = false;
  // Groups nested deeper than any template has end the parse (as the end of
  // the text would), so a hostile file cannot exhaust the stack.
  if (Level >= kMaxTemplateDepth) {
    Index = length;
    return;
  }
  for (;;) {
    const int start = Index;
    while (Index < length) {
      const QChar c = AText.at(Index);
      if (c == QLatin1Char('\'')) {
        // Inside an open element a quoted value is skipped as a whole, so special characters in it
        // do not cut the piece. Elsewhere an apostrophe is plain text and only itself is passed.
        if (FInTag) {
          ++Index;
          while (Index < length && AText.at(Index) != QLatin1Char('\'')) ++Index;
        }
        ++Index;
        continue;
      }
      if (IsOneOf(c, "<>\\{}")) break;
      ++Index;
    }
    if (Index >= length) return;  // the text after the last special character is not kept

    const QChar c = AText.at(Index);
    // A ">" met here closes an element whose "<" was cut off earlier, or is plain text when none
    // is open.
    if (c == QLatin1Char('>')) {
      QString piece = AText.mid(start, Index - start + 1);
      if (piece.startsWith(QLatin1Char('<'))) piece.remove(kCrLf);
      AddPiece(piece, Level);
      if (FInTag) {
        FNodeList.push_back(qsizetype(FPieces.size()) - 1);
        if (!FNodeList.empty()) {
          // The whole element moves into the piece of its "<" and the others are emptied, not
          // removed, so indexes already noted stay right. For "<var na", "\b " and "me='x'>" the
          // first becomes "<var name='x'>", the control word stays and the third is empty.
          QString& first = FPieces[size_t(FNodeList.front())].Text;
          for (size_t i = 1; i < FNodeList.size(); ++i) {
            first += FPieces[size_t(FNodeList[i])].Text;
            FPieces[size_t(FNodeList[i])].Text.clear();
          }
        }
        EndRejoin();
      }
      ++Index;
      continue;
    }

    AddTextNode(AText.mid(start, Index - start), Level);
    if (c == QLatin1Char('\\')) {
      int end = Index + 1;
      if (end < length && AText.at(end) == QLatin1Char('u') && end + 2 < length && AText.at(end + 1).isDigit() &&
          AText.at(end + 2).isDigit()) {
        end += 1;
        while (end < length && AText.at(end).isDigit()) ++end;
        if (end < length) ++end;  // the fallback character
      } else {
        while (end < length && !IsOneOf(AText.at(end), "\r '{}~")) ++end;
        // The space that ends a control word belongs to it and must not become text of the
        // document.
        if (end < length && (AText.at(end) == QLatin1Char(' ') || AText.at(end) == QLatin1Char('\n'))) {
          ++end;
        } else if (end < length && AText.at(end) == QLatin1Char('\'')) {
          end = std::min(end + 2, length);
        }
      }
      AddTextNode(AText.mid(Index, end - Index), Level);
      Index = end;
    } else if (c == QLatin1Char('<')) {
      int end = Index + 1;
      bool quoted = false;
      while (end < length) {
        const QChar e = AText.at(end);
        // Special characters count only outside quotes, so a ">" within a value does not end the
        // element.
        if (e == QLatin1Char('\''))
          quoted = !quoted;
        else if (!quoted && IsOneOf(e, "<>\\{}~"))
          break;
        ++end;
      }
      if (end >= length) {  // an element left open at the end is dropped
        Index = length;
        return;
      }
      if (AText.at(end) == QLatin1Char('>')) {
        // The element is complete in one piece, so anything still being collected is given up;
        // FInTag must be off before AddTextNode, or the piece would be noted for joining.
        FInTag = false;
        AddTextNode(AText.mid(Index, end - Index + 1), Level);
        Index = end + 1;
      } else {
        // Formatting interrupts the element. FInTag goes on before AddTextNode, so that this first
        // part is noted as the piece that receives the rest.
        FNodeList.clear();
        FInTag = true;
        AddTextNode(AText.mid(Index, end - Index), Level);
        Index = end;
      }
    } else if (c == QLatin1Char('{')) {
      AddPiece(QStringLiteral("{"), Level);
      ++Index;
      // The inner call stops on its "}" without passing it; this level writes the brace and steps
      // over it, so both braces carry the outer level. When the text ends inside the group, the
      // "}" is added all the same. FInTag lives in the object, so an element may be joined across
      // groups.
      ParseRTF(AText, Index, Level + 1);
      AddPiece(QStringLiteral("}"), Level);
      ++Index;
    } else {  // "}"
      return;
    }
  }
}

// --- Generating -----------------------------------------------------------------------------

QString TRTFGenerator::CheckBlockBalance() const {
  int starts = 0;
  int ends = 0;
  for (const TPiece& piece : FPieces) {
    const QString lower = AsciiLowerCase(piece.Text);
    const bool isStart = lower.startsWith(QLatin1String("<block "));
    const bool isEnd = lower == QLatin1String("</block>");
    if (!isStart && !isEnd) continue;
    LogDebug(QStringLiteral("Found a block in %1").arg(lower));
    if (isStart)
      ++starts;
    else
      ++ends;
    // Tested at each end, since an end before its start would go unnoticed in the totals: one of
    // each still gives 1 and 1.
    if (ends > starts)
      return QStringLiteral("I passed 'block start' %1 but then I found too many 'block ends'!").arg(starts);
  }
  if (starts != ends)
    return QStringLiteral("Number of 'block starts (%1)' and 'block ends (%2)' are not equal!").arg(starts).arg(ends);
  return QString();
}

void TRTFGenerator::StartLoop(qsizetype Index, const QString& Text) {
  const QString attributes = AttributesOf(Text, 5);
  const QString graph = THelperTextGenerator::GetAttributeValue(attributes, QStringLiteral("graph"));
  if (!graph.isEmpty()) {
    LogDebug(QStringLiteral("Looping over graph ") + graph);
    // A negative FStartLoop means that the loop is entered anew, so counting restarts and the
    // first pass gets iteration 0. On a repetition FStartLoop is still set and the count goes on
    // from the previous pass.
    if (FStartLoop < 0) FCurrentLoopIteration = -1;
    FStartLoop = Index;
    FCurrentLoopGraph = graph;
    ++FCurrentLoopIteration;
    if (FDataCase && FDataCase->HasValidGraphByName(graph, FCurrentLoopIteration)) {
      FLoopingOverGraph = FDataCase->GetGraphByName(graph, FCurrentLoopIteration);
    } else {
      // With FStartLoop at -1, EndLoop answers false and does not send the walk back.
      FStartLoop = -1;
    }
  } else {
    FCurrentLoopDataSet = THelperTextGenerator::GetAttributeValue(attributes, QStringLiteral("dataset"));
    LogDebug(QStringLiteral("Looping over dataset ") + FCurrentLoopDataSet);
    TData* dataset = FDataCase ? FDataCase->GetDataByName(FCurrentLoopDataSet, 0) : nullptr;
    FCurrentVarModel = dataset ? dataset->VarModel() : nullptr;
    if (FCurrentVarModel) {
      if (FStartLoop < 0) FCurrentLoopDsIteration = -1;
      ++FCurrentLoopDsIteration;
      FStartLoop = Index;
      const int rows = FCurrentVarModel->GraphCount();
      // Rows that are not visible are skipped. With rows visible, hidden, visible the first pass
      // uses row 0; the next starts at 1 and moves on to 2.
      while (FCurrentLoopDsIteration < rows &&
             FCurrentVarModel->GetGraph(FCurrentLoopDsIteration).TupleVisibility != tvVisible)
        ++FCurrentLoopDsIteration;
      FCurrentLoopIteration = FCurrentLoopDsIteration;
      if (FCurrentLoopDsIteration >= rows) FStartLoop = -1;
    }
    // Reached for an unknown dataset or when no visible row is left; later elements must not take
    // values from this dataset.
    if (FStartLoop < 0) {
      FCurrentLoopDataSet.clear();
      FCurrentLoopDsIteration = -1;
      FCurrentLoopIteration = -1;
    }
  }
}

bool TRTFGenerator::EndLoop() {
  if (FStartLoop < 0) return false;
  bool repeat = false;
  if (FLoopingOverGraph) {
    repeat = FDataCase && FDataCase->HasValidGraphByName(FLoopingOverGraph->Name(), FCurrentLoopIteration + 1);
  } else if (FCurrentVarModel) {
    const int rows = FCurrentVarModel->GraphCount();
    // Looks ahead without moving the iteration, because StartLoop does the stepping when the walk
    // returns to the opening piece.
    for (int row = FCurrentLoopDsIteration + 1; row < rows && !repeat; ++row)
      repeat = FCurrentVarModel->GetGraph(row).TupleVisibility == tvVisible;
    if (!repeat) FCurrentLoopDataSet.clear();
  }
  if (repeat) return true;
  TGraph* current = FDataCase ? FDataCase->CurrentGraph() : nullptr;
  // Elements after the loop belong to the current graph again, so they get its iteration, or 0
  // without one.
  FCurrentLoopIteration = current ? current->Iteration() : 0;
  FCurrentLoopDsIteration = 0;
  FStartLoop = -1;
  FLoopingOverGraph = nullptr;
  FCurrentVarModel = nullptr;
  return false;
}

qsizetype TRTFGenerator::GeneratePiece(qsizetype Index, QString& Result) {
  const QString& text = FPieces[size_t(Index)].Text;
  // While something is being dropped, plain text and loop elements go to OnVariableFound as well.
  // It has to see the closing element to end the dropping, and a loop inside a dropped part is not
  // started.
  if (FReactOnAll) {
    Result += OnVariableFound(text);
  } else if (text.startsWith(QLatin1String("<loop"))) {
    if (FDemo) {
      Result += text;
      FStartLoop = Index;
    } else {
      StartLoop(Index, text);
    }
  } else if (text.startsWith(QLatin1String("</loop"))) {
    if (FDemo)
      FStartLoop = -1;
    else if (EndLoop())
      return FStartLoop;  // the repetition: on from the loop's start
  } else if (text.startsWith(QLatin1Char('<'))) {
    Result += OnVariableFound(text);
  } else if (!(FDemo && FStartLoop >= 0)) {
    Result += text;
  }
  return Index + 1;
}

QString TRTFGenerator::Generate() {
  QString result;
  bool repeated = false;
  qsizetype index = 0;
  const qsizetype count = qsizetype(FPieces.size());
  while (index < count) {
    // Each piece directly under the document starts with fresh counters,
    // until a loop has repeated: the repetitions walk on without a reset.
    if (!repeated && FPieces[size_t(index)].Level == 0) {
      // In a document that is one outer group only its own braces have level 0, so the counters
      // run on undisturbed through the contents.
      FIgnoreCounter = 0;
      FIgnoreBlockCounter = 0;
      FReactOnAll = false;
    }
    const qsizetype next = GeneratePiece(index, result);
    // Staying at or going below the current index happens only when a loop repeats; a normal step
    // is always one forward.
    if (next <= index) repeated = true;
    index = next;
  }
  return result;
}

void TRTFGenerator::Convert(bool DoGenerateNewText) {
  struct TListGuard {
    THelperTextGenerator& HTG;
    // The fragment list is local to Convert, so the helper must let go of it on every way out,
    // including an exception.
    ~TListGuard() { HTG.SetTextOutputlist(nullptr); }
  } guard{FHTG};
  FPieces.clear();
  FNodeList.clear();
  // Optional hyphens go before parsing, because their backslash would cut a word or an element
  // into pieces.
  FText = LinesOfText(TextOfLines(FText).remove(QStringLiteral("\\-")));
  const QString text = TextOfLines(FText);

  TTextFragmentList fragments;
  FHTG.SetTextOutputlist(&fragments);
  THelperTextGenerator::CollectTextOutputs(FDataCase, fragments);
  try {
    int index = 0;
    ParseRTF(text, index, 0);
    // Without generation only FPieces is filled, and FText keeps the template without its optional
    // hyphens.
    if (DoGenerateNewText) {
      const QString message = CheckBlockBalance();
      if (!message.isEmpty()) {
        FText = LinesOfText(QString::fromLatin1(kMessageDocument).arg(message));
      } else {
        QString result = Generate();
        // Both numberings work on the finished text, so articles repeated by a loop are counted
        // and those in dropped blocks are not.
        if (FDoRenumRefs) result = CustomRenumRefs(RenumArticles(result));
        FText = LinesOfText(result);
      }
    }
  } catch (const Exception& e) {
    // The error is shown, not passed on. FText is replaced only at the end, so it still holds the
    // cleaned template.
    EngineUI().ShowError(e.Message());
  }
}

void TRTFGenerator::Convert(QStringList& AText) {
  FText = AText;
  Convert(true);
  AText = FText;
}

// --- Numbering ------------------------------------------------------------------------------

QString TRTFGenerator::RenumArticles(const QString& AText) {
  QString text = AText;
  const QString article = QStringLiteral(" .. ");
  const QString reference = QStringLiteral(" ... ");
  QStringList keys;
  qsizetype pos = 0;
  while ((pos = text.indexOf(article, pos)) >= 0) {
    const QString number = QLatin1Char(' ') + QString::number(keys.size() + 1) + QLatin1Char(' ');
    // The five characters after the mark identify the article. The first " .. Lease" gives the key
    // "Lease" and becomes " 1 Lease".
    keys.append(text.mid(pos + article.size(), 5));
    text.replace(pos, article.size(), number);
    pos += number.size();
  }
  // References wait for a second pass, so that they can point to articles further on.
  pos = 0;
  while ((pos = text.indexOf(reference, pos)) >= 0) {
    // One character between the mark and the key is skipped: " ... (Lease" looks up "Lease". Case
    // is ignored, and with equal keys the first article wins.
    const QString key = text.mid(pos + reference.size() + 1, 5);
    QString number = QStringLiteral("Referentie artikel niet gevonden");
    for (qsizetype i = 0; i < keys.size(); ++i)
      if (keys.at(i).compare(key, Qt::CaseInsensitive) == 0) {
        number = QString::number(i + 1);
        break;
      }
    number = QLatin1Char(' ') + number + QLatin1Char(' ');
    text.replace(pos, reference.size(), number);
    pos += number.size();
  }
  return text;
}

namespace {

// A bracket code "[" letter [digit] ["." label] ["-"] "]".
struct TRefCode {
  bool Valid = false;
  int Level = 0;  // 1..9, or 10 for "a"
  QChar Kind;     // 'n', 'r' or 'a'
  QString Label;
  bool Reference = false;  // ends with "-]"
};

TRefCode ParseRefCode(const QString& Code) {
  TRefCode ref;
  if (Code.size() < 3) return ref;
  ref.Reference = Code.endsWith(QLatin1String("-]"));
  // Removes the brackets, and the "-" of a reference: "[n2.x-]" leaves "n2.x", which gives level 2
  // and label "x".
  QString body = Code.mid(1, Code.size() - (ref.Reference ? 3 : 2));
  ref.Kind = body.at(0);
  qsizetype at = 1;
  if (ref.Kind == QLatin1Char('a')) {
    ref.Level = 10;
  } else if (ref.Kind == QLatin1Char('n') || (ref.Kind == QLatin1Char('r') && !ref.Reference)) {
    if (body.size() < 2 || body.at(1) < QLatin1Char('1') || body.at(1) > QLatin1Char('9')) return ref;
    ref.Level = body.at(1).unicode() - '0';
    at = 2;
  } else {
    // Any other kind, including an "r" written as a reference, stays invalid, and the callers then
    // put the code back unchanged.
    return ref;
  }
  if (at < body.size()) {
    if (body.at(at) != QLatin1Char('.')) return ref;
    ref.Label = body.mid(at + 1);
  }
  ref.Valid = true;
  return ref;
}

// Calls Handle for every code of the text and puts its answer in its place.
template <typename F>
QString ReplaceCodes(const QString& Text, F Handle) {
  QString result;
  result.reserve(Text.size());
  qsizetype i = 0;
  while (i < Text.size()) {
    if (Text.at(i) != QLatin1Char('[')) {
      result += Text.at(i++);
      continue;
    }
    qsizetype end = i + 1;
    while (end < Text.size() && Text.at(end) != QLatin1Char(']') && Text.at(end) != QLatin1Char(' ')) ++end;
    // A space or the end of the text before "]" means that this "[" is ordinary text. Only the
    // bracket is copied, so a code starting later in the same stretch is still found.
    if (end >= Text.size() || Text.at(end) != QLatin1Char(']')) {
      result += Text.at(i++);
      continue;
    }
    const QString code = Text.mid(i, end - i + 1);
    result += Handle(code);
    // The answer is not searched again for codes; the walk goes on behind the original one.
    i = end + 1;
  }
  return result;
}

}  // namespace

QString TRTFGenerator::CustomRenumRefs(const QString& AText) {
  // Indexed by level, so entry 0 is unused and entry 10 counts the letters.
  int counters[11] = {};
  QHash<QString, QString> remembered;
  const QString first = ReplaceCodes(AText, [&](const QString& code) -> QString {
    const TRefCode ref = ParseRefCode(code);
    // References are kept for the second pass, when the labels behind them are known too.
    if (!ref.Valid || ref.Reference) return code;
    if (ref.Kind == QLatin1Char('r'))
      counters[ref.Level] = 0;
    else
      ++counters[ref.Level];
    // A step at one level restarts the deeper ones: [n1] [n2] [n2] [n1] [n2] gives 1, 1.1, 1.2, 2,
    // 2.1. Letters are the deepest level, so each numbered code restarts them at "a".
    for (int level = ref.Level + 1; level <= 10; ++level) counters[level] = 0;
    QString number;
    if (ref.Level == 10) {
      number = counters[10] > 0 ? QString(QChar(u'a' + (counters[10] - 1))) : QString();
    } else {
      number = QString::number(counters[1]);
      for (int level = 2; level <= ref.Level; ++level) number += QLatin1Char('.') + QString::number(counters[level]);
    }
    // A reset of level 1 leaves just "0", and nothing is written for it.
    if (number == QLatin1String("0")) number.clear();
    // The level is part of the key, so one label can serve several levels; used twice at the same
    // level, the later number replaces the earlier.
    if (!ref.Label.isEmpty()) remembered.insert(QString::number(ref.Level) + QLatin1Char('.') + ref.Label, number);
    return number;
  });
  return ReplaceCodes(first, [&](const QString& code) -> QString {
    const TRefCode ref = ParseRefCode(code);
    if (!ref.Valid || !ref.Reference) return code;
    // A reference to an unknown label disappears from the text, since the lookup then gives an
    // empty string.
    return remembered.value(QString::number(ref.Level) + QLatin1Char('.') + ref.Label);
  });
}

// --- TQvRTFGenerator ------------------------------------------------------------------------

QString TQvRTFGenerator::OnVariableFound(const QString& Variable) {
  QString written;
  if (Variable.startsWith(QLatin1String("<block"))) {
    // Inside a dropped block a nested one is only counted, not tested, so that its end does not
    // stop the dropping early. A failing block with another inside takes the counter through 1, 2,
    // 1, 0.
    if (FIgnoreBlockCounter > 0)
      ++FIgnoreBlockCounter;
    else if (!FHTG.CheckBlock(AttributesOf(Variable, 6), FCurrentLoopIteration, FCurrentLoopDataSet,
                              FCurrentLoopGraph, false))
      ++FIgnoreBlockCounter;
    FReactOnAll = FIgnoreBlockCounter > 0;
  } else if (Variable.startsWith(QLatin1String("<var")) || Variable.startsWith(QLatin1String("<textfragment"))) {
    // Read before the flag is set below: a variable inside a dropped part must write nothing.
    const bool dropping = FReactOnAll;
    ++FIgnoreCounter;
    // The value is written at the opening element; the template's own text up to the closing one
    // is then dropped.
    FReactOnAll = true;
    if (!dropping && !FDemo) {
      const bool isVar = Variable.startsWith(QLatin1String("<var"));
      const QString attributes = AttributesOf(Variable, isVar ? 4 : 13);
      // Values come as ordinary text, so characters outside the RTF character set have to be
      // escaped before they enter the document.
      written = RtfEscapeUnicode(
          isVar ? FHTG.ReplaceVar(attributes, FCurrentLoopIteration, FCurrentLoopDataSet, FCurrentLoopGraph, dtRTF)
                : FHTG.ReplaceTextFragment(attributes, FCurrentLoopIteration, FCurrentLoopDataSet,
                                           FCurrentLoopGraph, dtRTF));
    }
  } else if (Variable.startsWith(QLatin1String("</block"))) {
    // The end of a block that passed its test arrives with the counter at 0 and changes nothing.
    if (FIgnoreBlockCounter > 0) --FIgnoreBlockCounter;
    FReactOnAll = FIgnoreBlockCounter > 0;
  } else if (Variable.startsWith(QLatin1String("</var")) || Variable.startsWith(QLatin1String("</textfragment"))) {
    if (FIgnoreCounter > 0) --FIgnoreCounter;
    // After a variable the text flows again, unless a surrounding block is being dropped.
    FReactOnAll = FIgnoreBlockCounter > 0;
  }
  // Demo mode gives back the piece itself, so the markup stays visible; otherwise the elements
  // vanish and only a variable's value remains.
  return FDemo ? Variable : written;
}
