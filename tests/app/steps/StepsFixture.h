#pragma once
// A small process model for the step tests, on a fresh new database:
//
//   product type 1 (Drank en Horeca), main process:
//     edge 100 start  -> step 10 "Aanvraag"        (code dh1_0)
//     edge 101 10     -> step 11 "Beoordelen"      (code dh1_5a-5b, condition ja:nee, deadline 5)
//     edge 102 10     -> step 12 "Besluit"         (code dh1_b,     condition a&b)
//     edge 103 10     -> step 13 "Accepteren"      (code dh1_acc,   condition *ACC*)
//     edge 104 10     -> step 14 "Altijd"          (code dh1_alt,   no condition)
//     edge 105 10     -> step 15 "Nooit"           (code dh1_star,  condition *)
//   group 1 of type 1:
//     edge 110 start  -> step 20 "Groep starten"   (groep 1, copy process)
//     edge 111 20     -> step 21 "Groep verder"    (groep 1)
//   product type 3 (Exploitatie): start edge 300 -> step 30, edge 301 30 -> 31
//     with code ex1_5a-5b.
//
// The user (3, "Jan de Vries") and department (5) hold role 1, which every
// edge has; each step's rights key is "wf<stepid>" with status 1 unless a
// test changes it.
#include <QString>
#include <memory>

#include "AppDbTest.h"
#include "AppModules.h"
#include "dmHistory.h"
#include "dmProcesControl.h"

class StepsFixture : public AppDbTest {
 protected:
  void SetUp() override;
  void TearDown() override;

  static void AddStep(int id, const QString& description, const QString& model = QString());
  // start -1 makes a start edge.
  static void AddEdge(int id, int type, int start, int end, const QString& code, const QString& condition = QString(),
                      int deadline = 0, int groep = 0, int copy = 0, int vergunning = 0);
  // An open state of the process on the edge; deadline 0 is none.
  static int AddState(int proces, int edge, TDateTime deadline = 0, const QString& lastResult = QString(),
                      const QString& edgeCondition = QString());
  static void SetRight(int step, int status);
  // Open states of the process on these edges, in order.
  static QList<int> OpenEdges(int proces);

  int FSubject = 0;
  int FBedrijf = 0;
  std::unique_ptr<TAppModules> FModules;
};
