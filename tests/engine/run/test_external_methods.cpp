// The built-in function registry and the argument-count check.
#include <gtest/gtest.h>

#include "RunTestSupport.h"
#include "uDataCase.h"
#include "uEngineErrors.h"
#include "uQvExternalMethods.h"

namespace {

// Counts is a bit mask in which bit n allows n arguments, so each class below differs by its mask
// and its name alone.
template <int Counts>
class TCountedMethod : public TQvExternalMethod {
 public:
  void Execute(const QStringList& Parameters, QString& Result) override {
    CheckParameterCount(Parameters);
    Result = QStringLiteral("ok");
  }

 protected:
  void Initialize() override {
    FParameterCount = quint16(Counts);
    // Preferences are given for the first two positions; positions outside the list fall back to
    // vtVariable.
    FParameterPreference = {vtValue, vtFunction};
  }
};

// Bit 1 alone is set: exactly one argument.
class TYears : public TCountedMethod<0b10> {
 public:
  static QString Name() { return QStringLiteral("years"); }
};
class TOneOrTwo : public TCountedMethod<0b110> {
 public:
  static QString Name() { return QStringLiteral("oneortwo"); }
};
class TAnyCount : public TCountedMethod<0xFFFF> {
 public:
  static QString Name() { return QStringLiteral("any"); }
};
// Shares its name with TYears on purpose, to show which of the two Find returns.
class TSecondYears : public TCountedMethod<0b1> {
 public:
  static QString Name() { return QStringLiteral("years"); }
};
// Declares no Name of its own, so the class-level text of the base comes through.
class TNameless : public TCountedMethod<0b1> {};

// Runs the method with the given number of arguments and returns either its result or the text of
// the count error, so both outcomes can be compared as strings.
QString CheckMessage(TQvExternalMethod* method, int arguments) {
  QStringList parameters;
  for (int i = 0; i < arguments; ++i) parameters << QString::number(i);
  QString result;
  try {
    method->Execute(parameters, result);
  } catch (const EQvEMParameter& e) {
    return e.Message();
  }
  return result;
}

TEST(ExternalMethodsTest, FindIsExactAndKeepsOneObjectPerClass) {
  TQvExternalMethods methods;
  methods.AddMethod<TYears>();
  methods.AddMethod<TOneOrTwo>();
  methods.AddMethod<TSecondYears>();
  // Names keeps the order of registration and does not drop the duplicate.
  EXPECT_EQ(methods.Names(), (QStringList{"years", "oneortwo", "years"}));
  EXPECT_EQ(methods.Find(QStringLiteral("Years"), nullptr), nullptr);
  EXPECT_EQ(methods.Find(QStringLiteral("year"), nullptr), nullptr);

  TDataCase first, second;
  TQvExternalMethod* found = methods.Find(QStringLiteral("years"), &first);
  ASSERT_NE(found, nullptr);
  EXPECT_EQ(found->Datacase(), &first);
  // Find hands out the same object again and points it at the datacase of the latest call. A
  // caller that keeps the pointer therefore sees its datacase change with a later Find.
  EXPECT_EQ(methods.Find(QStringLiteral("years"), &second), found);
  EXPECT_EQ(found->Datacase(), &second);
  // The earlier of two classes with one name wins.
  EXPECT_EQ(found->MethodClass(), QvMethodClass<TYears>());
}

TEST(ExternalMethodsTest, RegisteringNothingRaises1021) {
  TQvExternalMethods methods;
  try {
    // The check comes before anything is stored, so the registry still counts zero methods
    // afterwards.
    methods.AddMethod(nullptr);
    ADD_FAILURE();
  } catch (const EEngineError& e) {
    EXPECT_EQ(e.Message(), QStringLiteral("Error 1021; De methode die wordt toegevoegd bestaat niet"));
  }
  EXPECT_EQ(methods.Count(), 0);
}

TEST(ExternalMethodsTest, ArgumentCountCheck) {
  TQvExternalMethods methods;
  methods.AddMethod<TYears>();
  methods.AddMethod<TOneOrTwo>();
  methods.AddMethod<TAnyCount>();
  TQvExternalMethod* years = methods.Find(QStringLiteral("years"), nullptr);
  TQvExternalMethod* oneOrTwo = methods.Find(QStringLiteral("oneortwo"), nullptr);
  TQvExternalMethod* any = methods.Find(QStringLiteral("any"), nullptr);
  EXPECT_EQ(CheckMessage(years, 1), QStringLiteral("ok"));
  EXPECT_EQ(CheckMessage(years, 0),
            QStringLiteral("method years; number of expected parameters differs (1 expected, 0 found)"));
  EXPECT_EQ(CheckMessage(years, 2),
            QStringLiteral("method years; number of expected parameters differs (1 expected, 2 found)"));
  // The message lists the allowed counts taken from the mask: 0b110 has bits 1 and 2 set, hence "1
  // or 2".
  EXPECT_EQ(CheckMessage(oneOrTwo, 3),
            QStringLiteral("method oneortwo; number of expected parameters differs (1 or 2 expected, 3 found)"));
  // The mask has sixteen bits, for the counts 0 to 15. With all of them set 15 arguments pass, but
  // 16 has no bit and is refused.
  EXPECT_EQ(CheckMessage(any, 15), QStringLiteral("ok"));
  // The first 35 characters are enough to recognise the error without spelling out the long list
  // of allowed counts.
  EXPECT_EQ(CheckMessage(any, 16).left(35), QStringLiteral("method any; number of expected para"));
}

TEST(ExternalMethodsTest, ClassLevelTextsAndPreferences) {
  const TQvExternalMethodClass* base = QvMethodClass<TNameless>();
  EXPECT_EQ(base->Name(), QStringLiteral("THISISTHEBASECLASS"));
  EXPECT_EQ(base->HelpText(), QString());
  auto method = base->Create();
  EXPECT_EQ(method->ParameterPreference(0), vtValue);
  EXPECT_EQ(method->ParameterPreference(1), vtFunction);
  EXPECT_EQ(method->ParameterPreference(5), vtVariable);
  EXPECT_EQ(method->ParameterPreference(-1), vtVariable);
  // Bit 1 is 2 and bit 2 is 4, together 6.
  EXPECT_EQ(TQvExternalMethod::ParameterCounts({1, 2}), 0b110);
}

}  // namespace
