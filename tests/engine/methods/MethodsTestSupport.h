#pragma once
// The built-in functions called as the engine calls them: found by name in
// an engine's registry with a case, the arguments handed over last first,
// on a clock that stands at 14 March 2026, 10:00:00.
#include <gtest/gtest.h>

#include <QStringList>

#include "RunTestSupport.h"
#include "uClock.h"
#include "uDataCase.h"
#include "uQvExternalMethods.h"

// One call and the text it must give.
struct TCallCase {
  const char* Name;
  QStringList Arguments;
  const char* Expected;
};

// One function class as the registration table describes it.
struct TMethodRow {
  const TQvExternalMethodClass* Class;
  const char* Name;
  int Index;
  std::initializer_list<int> Counts;
  QList<TQvValueType> Preferences;
  const char* ParameterList;  // lines joined by "|"
};

// Expects the class's name, parameter list, number, accepted counts and
// preferences to be the row's, and no procedure.
void ExpectDescription(const TMethodRow& Row);

class MethodsTest : public ::testing::Test {
 protected:
  MethodsTest();

  // Expects each call to give its text.
  void ExpectAll(std::initializer_list<TCallCase> Cases);

  // Calls the function with the arguments as the model writes them.
  QString Call(const QString& Name, const QStringList& Arguments = {});
  // The message of the error the call raises; empty when it raises none.
  QString CallError(const QString& Name, const QStringList& Arguments = {});

  TFixedClock Clock;
  TDataCase Case;
  TQvExternalMethods Methods;
};
