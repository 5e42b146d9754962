#pragma once
// A small case built by hand, shared by the case-model tests, and readable
// QString output for failed expectations.
#include <QString>
#include <QStringList>
#include <ostream>

#include "CaseBuilders.h"
#include "uDataCase.h"
#include "uLog.h"

inline void PrintTo(const QString& text, std::ostream* os) { *os << '"' << text.toStdString() << '"'; }
inline void PrintTo(const QStringList& list, std::ostream* os) {
  *os << '{';
  for (const QString& text : list) *os << " \"" << text.toStdString() << '"';
  *os << " }";
}

// Graph "main" (index 0, source 10) with node "start" (index 0, source 11;
// items a = source 12 and b = 13) and node "vraag" (index 1, source 14;
// items naam = 15 and leeftijd = 16); graph "sub" (index 1, source 20) with
// node "regel" (index 0, source 21; items bedrag = 22 and ds = 23, a
// dataset of "sub"). Every item of iteration 0 is registered; main is the
// current graph, standing on "start".
class TCaseFixture {
 public:
  TCaseFixture() {
    Main = AddGraph("main", 0, 10);
    Start = AddNode(Main, "start", 0, 11);
    A = AddData(Start, "a", 12, "1");
    B = AddData(Start, "b", 13, "2");
    Vraag = AddNode(Main, "vraag", 1, 14);
    Naam = AddData(Vraag, "naam", 15, "Jan");
    Leeftijd = AddData(Vraag, "leeftijd", 16, "40");
    Sub = AddGraph("sub", 1, 20);
    Regel = AddNode(Sub, "regel", 0, 21);
    Bedrag = AddData(Regel, "bedrag", 22, "10.5");
    Ds = AddData(Regel, "ds", 23, "");
    Ds->SetDatasetName("sub");
    Case.SetCurrentGraph(Main);
    Main->SetCurrentNode(Start);
  }

  TGraph* AddGraph(const QString& name, int index, int source) {
    TGraph* graph = casebuild::AddGraph(Case, name, index, source);
    graph->SetStartNodeIndex(0);
    return graph;
  }
  TNode* AddNode(TGraph* graph, const QString& name, int index, int source) {
    return casebuild::AddNode(Case, graph, name, index, source);
  }
  TData* AddData(TNode* node, const QString& name, int index, const QString& value,
                 TDataStatus status = dsInferred) {
    return casebuild::AddData(Case, node, name, index, value, status);
  }

  TDataCase Case;
  TGraph* Main;
  TNode* Start;
  TData* A;
  TData* B;
  TNode* Vraag;
  TData* Naam;
  TData* Leeftijd;
  TGraph* Sub;
  TNode* Regel;
  TData* Bedrag;
  TData* Ds;
};

// Switches the log's types on for a test and reads its last line.
class TLogSwitch {
 public:
  TLogSwitch() {
    GlobalLog->SetLogToFile(false);
    GlobalLog->SetLogTypes({ltStandard, ltError, ltDebug, ltEngine, ltImportant});
  }
  ~TLogSwitch() { GlobalLog->SetLogTypes({}); }
  QString Last() const { return GlobalLog->LastLogLine(); }
};
