#pragma once
// A hand-made case and one interview group on an offscreen scroll area, on
// which the tests build controls with the real generators; and readable
// QString output for failed expectations.
#include <QScrollArea>
#include <QString>
#include <QStringList>
#include <gtest/gtest.h>
#include <memory>
#include <ostream>
#include <vector>

#include "CaseBuilders.h"
#include "dmInterfacesUserInput.h"
#include "uDataCase.h"
#include "uEngineUI.h"
#include "uInterface.h"

inline void PrintTo(const QString& text, std::ostream* os) { *os << '"' << text.toStdString() << '"'; }
inline void PrintTo(const QStringList& list, std::ostream* os) {
  *os << '{';
  for (const QString& text : list) *os << " \"" << text.toStdString() << '"';
  *os << " }";
}

namespace uitest {

// Graph "aanvraag" with node "persoon", whose items the tests add; the group
// "Persoon" on that node is the current group at offset 0.
class TScreenTest : public ::testing::Test {
 protected:
  TScreenTest();
  ~TScreenTest() override;

  // A new item of node "persoon" (the value is also its original value)
  // with a description of that base type.
  TData* AddItem(const QString& Name, const QString& Value, TDataType Type = dtString,
                 TDataStatus Status = dsInferred);
  // A screen interface with the unique tag Index (plus 100000 times
  // Iteration), bound to Data (nullptr: none).
  TUIInterface* Face(const QString& Component, TData* Data, int Index, int Iteration = 0);
  // The generator of that class (one per class, made on first use).
  template <typename T>
  T* Generator() {
    for (int i = 0; i < Registry.Count(); ++i)
      if (auto* found = dynamic_cast<T*>(Registry.Objects(i))) return found;
    return Registry.Add(QStringLiteral("win32"), TInterfaceTypeGenerator::Create<T>(&Screen));
  }
  // Run, CheckData and SetData with the interface loaded first.
  TInterfaceRequest Show(TInterfaceTypeGenerator* Generator, TUIInterface* Face);
  QString Check(TInterfaceTypeGenerator* Generator, TUIInterface* Face);
  void Take(TInterfaceTypeGenerator* Generator, TUIInterface* Face);
  // The first control with the tag.
  QWidget* Control(int Tag) { return FindInterviewControl(&Screen, Tag); }
  template <typename T>
  T* Control(int Tag) {
    return dynamic_cast<T*>(Control(Tag));
  }
  // Shows the group as one shown for reference above the current one.
  void MakeReference() { Group.SetIsCurrentGroup(false); }

  QScrollArea Screen;
  TDataCase Case;
  TGraph* Graph;
  TNode* Node;
  TGroup Group;
  TEngineUIRecorder UI;
  TInterfacesTypeGenerators Registry;
  std::vector<std::unique_ptr<TUIInterface>> Faces;
  std::vector<std::shared_ptr<TDataDescription>> Descriptions;
  int NextDataIndex = 100;
};

// Deletes the controls that were freed.
void FlushDeletes();

// Dataset text with one row per entry of Rows, each row one node NodeName
// whose fields are Fields with the row's values; rows named RowName,
// iterations 0, 1, ...
QString DatasetText(const QString& Name, const QString& RowName, const QString& NodeName, const QStringList& Fields,
                    const QList<QStringList>& Rows);

}  // namespace uitest
