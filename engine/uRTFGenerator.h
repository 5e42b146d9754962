#pragma once
// Fills an RTF template from a case. The RTF is split into pieces (groups,
// control words, line breaks, plain text and markup elements), markup
// elements that the word processor split across formatting are rejoined
// into their first piece, and the pieces are written back with the template
// markup evaluated. A loop repeats by walking the document again from its
// start element to the end, so each repetition writes the rest of the
// document once more; the walk is a single pass with a jump, never a nested
// walk, so a loop over many rows does not grow the stack.
#include <QString>
#include <QStringList>
#include <vector>

#include "uHelperTextGenerator.h"

class TDataCase;
class TGraph;
class TVarModel;

class TRTFGenerator {
 public:
  // One piece of the parsed template, in document order. Level is the group
  // nesting (0 for the pieces directly under the document).
  struct TPiece {
    QString Text;
    int Level = 0;
  };

  TRTFGenerator() = default;
  virtual ~TRTFGenerator() = default;
  TRTFGenerator(const TRTFGenerator&) = delete;
  TRTFGenerator& operator=(const TRTFGenerator&) = delete;

  TDataCase* DataCase() const { return FDataCase; }
  void SetDataCase(TDataCase* value);
  // The template before Convert, the result after it (lines without their
  // line ends).
  QStringList& Text() { return FText; }
  bool Demo() const { return FDemo; }
  void SetDemo(bool value) { FDemo = value; }
  bool DoRenumRefs() const { return FDoRenumRefs; }
  void SetDoRenumRefs(bool value) { FDoRenumRefs = value; }
  // The pieces of the last parse.
  const std::vector<TPiece>& Pieces() const { return FPieces; }

  // Parses Text and, with DoGenerateNewText, replaces it by the result. An
  // error of the program's exception class is shown in an error box and the
  // conversion ends with whatever Text held then.
  void Convert(bool DoGenerateNewText);
  void Convert(QStringList& AText);

  // The bracket numbering ("[n1]", "[n2.label]", "[a]", "[r1]", "[n2.label-]").
  static QString CustomRenumRefs(const QString& AText);
  // The article numbering (" .. " and the references " ... ").
  static QString RenumArticles(const QString& AText);

 protected:
  // The text written for a markup piece; keeps the block and var counters.
  virtual QString OnVariableFound(const QString& Variable) = 0;

  TDataCase* FDataCase = nullptr;
  THelperTextGenerator FHTG;
  bool FDemo = false;
  bool FReactOnAll = false;
  int FIgnoreCounter = 0;
  int FIgnoreBlockCounter = 0;
  QString FCurrentLoopGraph;
  int FCurrentLoopIteration = 0;
  int FCurrentLoopDsIteration = 0;
  QString FCurrentLoopDataSet;
  TVarModel* FCurrentVarModel = nullptr;

 private:
  void ParseRTF(const QString& AText, int& Index, int Level);
  void AddTextNode(QString Piece, int Level);
  void AddPiece(const QString& Text, int Level) { FPieces.push_back({Text, Level}); }
  void EndRejoin();
  // The message of an unbalanced block structure; empty when balanced.
  QString CheckBlockBalance() const;
  QString Generate();
  // Handles the piece at Index; returns the index to go on with.
  qsizetype GeneratePiece(qsizetype Index, QString& Result);
  void StartLoop(qsizetype Index, const QString& Text);
  // Whether the loop repeats (the walk then goes on at the loop's start).
  bool EndLoop();

  QStringList FText;
  std::vector<TPiece> FPieces;
  std::vector<qsizetype> FNodeList;  // the pieces of the element being rejoined
  bool FInTag = false;
  bool FDoRenumRefs = false;
  qsizetype FStartLoop = -1;
  TGraph* FLoopingOverGraph = nullptr;
};

class TQvRTFGenerator : public TRTFGenerator {
 protected:
  QString OnVariableFound(const QString& Variable) override;
};
