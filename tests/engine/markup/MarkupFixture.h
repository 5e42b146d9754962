#pragma once
// A hand-made case for the template markup tests: graph "g" (current, on
// node "n") with the values the markup formats, a dataset "personen" of
// three rows of which the second is hidden, and graph "tchild" with
// iterations 0, 1 and 2.
#include <QString>
#include <QStringList>
#include <memory>
#include <ostream>

#include "CaseBuilders.h"
#include "uData.h"
#include "uDataCase.h"
#include "uVarModel.h"

inline void PrintTo(const QString& text, std::ostream* os) { *os << '"' << text.toStdString() << '"'; }

class TMarkupCase {
 public:
  TMarkupCase() {
    G = casebuild::AddGraph(Case, "g", 0, 10);
    N = casebuild::AddNode(Case, G, "n", 0, 11);
    Naam = Add("naam", 12, "Jan");
    Open = Add("open", 13, "geheim", dsNotInPath);
    Vlag = Add("vlag", 14, "1");
    Vlag->NewDataDescription()->SetBaseType(dtBoolean);
    Adres = Add("adres", 15, "Dorpsstraat 1\r\nUtrecht");
    Datum = Add("datum", 16, "5-12-1980");
    Bedrag = Add("bedrag", 17, "1234567.891");
    Bedrag->NewDataDescription()->SetPrecision(2);
    Keuze = Add("keuze", 18, "ja");
    Html = Add("html", 19, "<b>vet</b> & 1 < 2");
    Personen = Add("personen", 20, PersonenText());
    Case.SetCurrentGraph(G);
    G->SetCurrentNode(N);

    for (int i = 0; i < 3; ++i) {
      TGraph* child = casebuild::AddGraph(Case, "tchild", 1, 30);
      child->SetIteration(i);
      child->SetStatus(gsInPath);
      TNode* c = casebuild::AddNode(Case, child, "c", 0, 31);
      c->SetIteration(i);
      TData* nr = casebuild::AddData(Case, c, "nr", 32, QString::number(i));
      nr->SetIteration(i);
      Child[i] = c;
    }
  }

  TData* Add(const QString& name, int index, const QString& value, TDataStatus status = dsInferred) {
    return casebuild::AddData(Case, N, name, index, value, status);
  }

  // Rows "persoon" with node "p" holding naam and leeftijd; row 1 hidden.
  static QString PersonenText() {
    TVarModel model;
    const char* names[] = {"Piet", "Klaas", "Marie"};
    const char* ages[] = {"40", "17", "65"};
    for (int i = 0; i < 3; ++i) {
      model.AddGraph(QStringLiteral("persoon"), tsNormal, i, i == 1 ? tvInvisible : tvVisible);
      model.AddNode(QStringLiteral("p"));
      model.AddData(QStringLiteral("naam"), QString::fromLatin1(names[i]));
      model.AddData(QStringLiteral("leeftijd"), QString::fromLatin1(ages[i]));
    }
    return VarModelToText(&model);
  }

  TDataCase Case;
  TGraph* G;
  TNode* N;
  TNode* Child[3];
  TData *Naam, *Open, *Vlag, *Adres, *Datum, *Bedrag, *Keuze, *Html, *Personen;
};
