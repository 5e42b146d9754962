#pragma once
// Fills a word-processing template (.docx) from a case. The package is held
// in memory; the document part and the header and footer parts are filled
// one after the other: paragraphs and containers get identifying marks,
// loops are expanded into copies of text, runs or paragraphs, the markup
// elements (found also where the word processor split them over runs) are
// evaluated, and the structural passes remove dropped paragraphs, join
// paragraphs, turn line-break tokens and inline tags into paragraphs and
// run formatting, remove the marks and optionally number articles.
// Positions in texts count UTF-16 units from 1.
#include <QList>
#include <QString>
#include <QStringList>
#include <vector>

#include "uHelperTextGenerator.h"
#include "uXmlDom.h"

class TDataCase;

// One open loop of the loop pass or the element pass.
struct TLoopStack {
  QString DataSetName, CalledFrom, GraphName;
  int Iteration = 0;
  int StartIndex = 0;  // position of the start element's "<"
  int StartLoopElementIndex = 0;
  int EndLoopElementIndex = 0;
  int EndIndex = 0;
  int FirstParagraphIndex = -1;
};

class TDocXGenerator {
 public:
  void SetDataCase(TDataCase* value);
  TDataCase* DataCase() const { return FDataCase; }
  const QString& SourceFileName() const { return FSourceFileName; }
  void SetSourceFileName(const QString& value) { FSourceFileName = value; }
  const QString& TargetFileName() const { return FTargetFileName; }
  void SetTargetFileName(const QString& value) { FTargetFileName = value; }
  bool DoRenumRefs() const { return FDoRenumRefs; }
  void SetDoRenumRefs(bool value) { FDoRenumRefs = value; }

  // Fills the template into the target. Raises on a missing template, a
  // template that is no package or has no document part, a missing case and
  // the markup errors; the target is then not written.
  void Convert();
  // One part's bytes filled (the case's fragments must have been collected:
  // Convert does it, tests may call this after BeginConversion).
  QByteArray ProcessPart(const QByteArray& Part);
  void BeginConversion();

 private:
  // --- the text elements of the part being processed ---
  QString TextOf(int Index) const { return FTexts.at(Index); }
  void TakeTexts(TXmlDocument& Document);
  void WriteText(int Index, const QString& Text);
  // The lower-cased text after the opening character at Position up to the
  // closing character, read on through the following text elements.
  QString CollectTag(int Position, int Index, QChar Closing) const;
  // The position of the closing character, counted on over the following
  // text elements' lengths; a very large number when there is none.
  int ClosingPosition(int Position, int Index, QChar Closing) const;

  void ExpandLoops(TXmlDocument& Document);
  QList<int> LoopIterations(const TLoopStack& Loop, bool InPathOnly) const;
  QString LoopStartText(const TLoopStack& Loop, int Iteration) const;
  // Returns the number of text elements added.
  int RepeatLoop(TXmlDocument& Document, TLoopStack& Loop);

  void ElementPass(TXmlDocument& Document);
  void PushLoop(const TLoopStack& Entry);
  void PopLoop();

  TDataCase* FDataCase = nullptr;
  THelperTextGenerator FHTG;
  TTextFragmentList FTextOutputList;
  QString FSourceFileName, FTargetFileName;
  bool FDoRenumRefs = false;
  int FCurrentLoopIteration = 0;
  QString FCurrentLoopDataSet, FCurrentLoopGraph;
  std::vector<TLoopStack> FStackOfLoops;
  QList<int> FBlockStack;

  std::vector<TXmlNode> FTextNodes;
  QStringList FTexts;
};
