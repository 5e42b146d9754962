#include <gtest/gtest.h>

#include "TestSupport.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include "EngineModelFixture.h"
#include "uSourceTree.h"
#include "uVarModel.h"
#include "uVarPath.h"

namespace {

const QString kRows = QStringLiteral(
    "<dataset name=\"ds\">"
    "<graph iteration=\"0\" name=\"regel\" tuplestatus=\"normal\" visibility=\"visible\">"
    "<node name=\"regel\"><data name=\"bedrag\">5</data></node></graph>"
    "<graph iteration=\"1\" name=\"regel\" tuplestatus=\"normal\" visibility=\"visible\">"
    "<node name=\"regel\"><data name=\"bedrag\">7</data></node></graph></dataset>");

TEST(QualifiedNames, NodeWithIterationCreatesThatIteration) {
  TCaseFixture f;
  QString rest;
  ASSERT_FALSE(f.Case.HasGraphByName("main", 2));
  TData* data = GetDataByPath(&f.Case, "vraag[2].naam", false, nullptr, rest);
  ASSERT_NE(data, nullptr);
  EXPECT_EQ(data->Iteration(), 2);
  EXPECT_EQ(data->Name(), "naam");
  EXPECT_EQ(data->Node()->Graph(), f.Case.GetGraphByName("main", 2));
  EXPECT_EQ(rest, "");
  // UseIterationZero overrides the bracket.
  EXPECT_EQ(GetDataByPath(&f.Case, "vraag[2].naam", true, nullptr, rest), f.Naam);
  // The iteration may be a reference to a value.
  f.B->SetValue("3");
  TData* third = GetDataByPath(&f.Case, "vraag[^b].naam", false, nullptr, rest);
  ASSERT_NE(third, nullptr);
  EXPECT_EQ(third->Iteration(), 3);
}

TEST(QualifiedNames, OtherGraphTakesTheRunningIterationWhenItExists) {
  TCaseFixture f;
  QString rest;
  EXPECT_EQ(GetDataByPath(&f.Case, "sub.regel.bedrag", false, nullptr, rest), f.Bedrag);

  TGraph* main1 = f.Case.GetGraphByName("main", 1);
  main1->SetCurrentNode(main1->GetNodeByName("start"));
  f.Case.SetCurrentGraph(main1);
  // No iteration 1 of sub yet: its iteration 0, and nothing is created.
  EXPECT_EQ(GetDataByPath(&f.Case, "sub.regel.bedrag", false, nullptr, rest), f.Bedrag);
  EXPECT_FALSE(f.Case.HasGraphByName("sub", 1));
  TGraph* sub1 = f.Case.GetGraphByName("sub", 1);
  TData* bedrag1 = GetDataByPath(&f.Case, "sub.regel.bedrag", false, nullptr, rest);
  EXPECT_EQ(bedrag1, sub1->GetNode(0)->GetData(0));
  // The own graph by name follows the running iteration too.
  TData* naam1 = GetDataByPath(&f.Case, "main.vraag.naam", false, nullptr, rest);
  ASSERT_NE(naam1, nullptr);
  EXPECT_EQ(naam1->Iteration(), 1);
}

TEST(QualifiedNames, PlainNodeAndRelativeNames) {
  TCaseFixture f;
  QString rest;
  EXPECT_EQ(GetDataByPath(&f.Case, "b", false, nullptr, rest), f.B);
  EXPECT_EQ(GetDataByPath(&f.Case, "vraag.leeftijd", false, nullptr, rest), f.Leeftijd);
  EXPECT_EQ(GetDataByPath(&f.Case, "naam", false, f.Vraag, rest), f.Naam);
  EXPECT_EQ(GetDataByPath(&f.Case, "naam", false, nullptr, rest), nullptr);  // not in node start
  EXPECT_EQ(GetDataByPath(&f.Case, "Vraag.naam", false, nullptr, rest), nullptr);
}

TEST(QualifiedNames, DatasetFieldsAndVariablesNamedLikeGraphs) {
  TCaseFixture f;
  // A tree in which position 1 is a dataset declaration list: the variable
  // declared at position 2 is a dataset variable.
  TSourceTreeNodes tree;
  TSourceTreeNode* root = tree.Add(nullptr, "file", snFile);
  TSourceTreeNode* list = tree.Add(root, "typed_var_list", snTyped_var_list);
  tree.Add(list, "graph_typed_var", snGraph_typed_var);
  f.Case.SetSourceTree(&tree);
  EXPECT_TRUE(IsTypedVarList(&tree, 1));
  EXPECT_FALSE(IsTypedVarList(&tree, 0));
  EXPECT_FALSE(IsTypedVarList(&tree, 9));
  EXPECT_FALSE(IsTypedVarList(nullptr, 1));

  TData* rows = f.AddData(f.Start, "sub", 2, kRows);  // a dataset variable named like graph "sub"
  QString rest;
  EXPECT_EQ(GetDataByPath(&f.Case, "sub.regel.bedrag", false, nullptr, rest), rows);
  EXPECT_EQ(rest, "regel.bedrag");
  EXPECT_EQ(GetValueByPath("sub.regel[1].bedrag", &f.Case, false), "7");
  EXPECT_EQ(GetValueByPath("sub.regel.BEDRAG", &f.Case, false), "5");
  EXPECT_EQ(GetValueByPath("sub.regel[5].bedrag", &f.Case, false), "");
  EXPECT_EQ(GetValueByPath("sub.geen.bedrag", &f.Case, false), "");

  SetValueByPath("sub.regel[1].bedrag", "8", &f.Case);
  EXPECT_EQ(GetValueByPath("sub.regel[1].bedrag", &f.Case, false), "8");
  EXPECT_EQ(rows->Value(), kRows);  // the change lives in the view only
  SetValueByPath("sub.regel.geen", "9", &f.Case);  // nothing to write to
  EXPECT_EQ(rows->VarModel()->GetData(0, 0, 0).Value, "5");

  // Declared elsewhere (not a dataset variable): the name is the graph's.
  rows->SetIndex(5);
  EXPECT_EQ(GetDataByPath(&f.Case, "sub.regel.bedrag", false, nullptr, rest), f.Bedrag);
}

TEST(QualifiedNames, ValuesWithAndWithoutForce) {
  TCaseFixture f;
  f.Naam->SetStatus(dsTouched);
  EXPECT_EQ(GetValueByPath("vraag.naam", &f.Case, false), "");
  EXPECT_EQ(GetValueByPath("vraag.naam", &f.Case, false, true), "Jan");
  SetValueByPath("vraag.naam", "Piet", &f.Case);
  EXPECT_EQ(f.Naam->Value(), "Piet");
  EXPECT_EQ(f.Naam->Status(), dsTouched);  // the caller sets the status
  SetValueByPath("vraag.geen", "x", &f.Case);  // unresolved: nothing happens
}

TEST(References, TranslationRules) {
  TCaseFixture f;
  f.Naam->SetValue("D'Hondt");
  f.A->SetValue("=^start.b");  // a reference inside a value is translated too
  f.Leeftijd->SetStatus(dsTouched);
  struct TCase {
    const char* Text;
    const char* Expected;
    const char* ExpectedSQL;
  } cases[] = {
      {"Naam: ^naam.", "Naam: D'Hondt.", "Naam: D''Hondt."},
      {"^{naam}x", "D'Hondtx", "D''Hondtx"},
      {"(^naam]", "(D'Hondt]", "(D''Hondt]"},
      {"^naam, ^leeftijd", "D'Hondt, ", "D''Hondt, 40"},
      {"regel\\nregel", "regel\\nregel", "regel\\nregel"},  // no reference: "\n" stays
      {"^naam\\nregel", "D'Hondt\r\nregel", "D''Hondt\r\nregel"},
      {"^ eerst ^naam\\n", "^ eerst ^naam\r\n", "^ eerst ^naam\r\n"},  // a bare "^" stops the translation
      {"waarde ^start.a!", "waarde =2!", "waarde =2!"},
      {"^onbekend.", ".", "."},
  };
  for (const TCase& c : cases) {
    EXPECT_EQ(TranslateVariables(QString::fromUtf8(c.Text), &f.Case, false, f.Vraag), QString::fromUtf8(c.Expected))
        << c.Text;
    EXPECT_EQ(TranslateVariablesForSQL(QString::fromUtf8(c.Text), &f.Case, false, f.Vraag),
              QString::fromUtf8(c.ExpectedSQL))
        << c.Text;
  }
  EXPECT_EQ(TranslateVariables("^leeftijd", &f.Case, false, f.Vraag, true), "40");
}

TEST(References, AValueReferringToItselfEndsAfterExactly10000Replacements) {
  testsupport::TTestDeadline deadline(20, QStringLiteral("a self-referring value was replaced without end"));
  TCaseFixture f;
  f.A->SetValue("x^a");
  TLogSwitch log;
  const QString result = TranslateVariables("^a", &f.Case);
  // Each replacement leaves one "x" before the next "^a".
  EXPECT_EQ(result, QString(10000, QLatin1Char('x')) + QStringLiteral("^a"));
  EXPECT_TRUE(log.Last().contains("Translating stopped after 10000 replacements"));
}

TEST(CaseDeletion, DeletesTheFileAndOnlyItsOwnDocumentsFolder) {
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  const QString root = dir.path();
  const auto touch = [](const QString& path) {
    QDir().mkpath(QFileInfo(path).path());
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  };
  touch(root + "/model.12.cas");
  touch(root + "/documents/12/brief.pdf");
  touch(root + "/documents/13/brief.pdf");
  touch(root + "/model..cas");
  touch(root + "/elsewhere/keep.txt");
  QFile::link(root + "/elsewhere", root + "/documents/14");
  touch(root + "/model.14.cas");

  DeleteCase(root + "/model.12.cas");
  EXPECT_FALSE(QFile::exists(root + "/model.12.cas"));
  EXPECT_FALSE(QFileInfo::exists(root + "/documents/12"));
  EXPECT_TRUE(QFile::exists(root + "/documents/13/brief.pdf"));

  // An empty last part would name the documents folder itself.
  DeleteCase(root + "/model..cas");
  EXPECT_FALSE(QFile::exists(root + "/model..cas"));
  EXPECT_TRUE(QFile::exists(root + "/documents/13/brief.pdf"));

  // A folder that leads elsewhere is not the case's own.
  DeleteCase(root + "/model.14.cas");
  EXPECT_TRUE(QFile::exists(root + "/elsewhere/keep.txt"));

  DeleteCase(root + "/missing.15.cas");  // no file, no folder: nothing happens
}

}  // namespace
