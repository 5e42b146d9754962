#pragma once
// Fills an HTML template from a case: the template is parsed into a tree of
// tag and text nodes, the case's text fragments are collected, and the tree
// is written back out with the template markup evaluated, one tag per line,
// indented two spaces per level, lines ended by CR LF. Values are inserted
// raw: templates rely on putting markup in through them.
#include <QString>
#include <QStringList>
#include <memory>
#include <vector>

#include "uHelperTextGenerator.h"

class TDataCase;
class TmodGroups;
class TVarModel;

class TTextGenerator {
 public:
  // One node of the parsed template: a tag ("<p>", without its attributes;
  // a comment whole), its attribute text ("#" + the raw text, always the
  // tag's first child), or a text (without its CR LF pairs).
  struct THtmlNode {
    QString Text;
    std::vector<std::unique_ptr<THtmlNode>> Children;
    THtmlNode* Add(const QString& AText);
    bool IsAttribute() const { return Text.startsWith(QLatin1Char('#')); }
  };

  TTextGenerator() = default;

  TDataCase* DataCase() const { return FDataCase; }
  void SetDataCase(TDataCase* value);
  // The group registry for question labels (the application sets none).
  TmodGroups* Groups() const { return FGroups; }
  void SetGroups(TmodGroups* value);
  // The template before Convert, the result after it.
  QStringList& Text() { return FText; }
  bool Demo() const { return FDemo; }
  void SetDemo(bool value) { FDemo = value; }

  // Fills Text in place. Raises error 1039 for a closing tag that does not
  // match its element (Text is then unchanged).
  void Convert();
  // Copies AText into Text, converts, and copies the result back.
  void Convert(QStringList& AText);

  // Parses AText after the first Index characters into children of
  // SourceNode; Index counts the characters consumed. A "<" without a ">"
  // ends the parse, keeping what came before; so does nesting deeper than
  // the engine's template depth limit.
  static void ParseHTML(const QString& AText, int& Index, int ALength, THtmlNode* SourceNode);

 private:
  static void ParseLevel(const QString& AText, int& Index, int ALength, THtmlNode* SourceNode, int Depth);
  void GenerateNode(const THtmlNode* Node, const QString& Indent, QString& Result);
  // The children after the attribute child.
  void GenerateContent(const THtmlNode* Node, const QString& Indent, QString& Result);

  TDataCase* FDataCase = nullptr;
  THelperTextGenerator FHTG;
  QStringList FText;
  bool FDemo = false;
  QString FCurrentLoopGraph;
  int FCurrentLoopIteration = 0;
  QString FCurrentLoopDataSet;
  TVarModel* FCurrentVarModel = nullptr;
  TTextFragmentList* FTextOutputList = nullptr;
  TmodGroups* FGroups = nullptr;
};
