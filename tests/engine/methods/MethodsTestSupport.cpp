/*
 * Gives the function tests one way to call a built-in function and check what comes back. The
 * fixture's constructor sets the clock and fills the registry; Call then sends a name and its
 * arguments through CallMethod with the fixture's case. ExpectAll and CallError both rest on Call,
 * so whatever a call changes in the case is there for the next one. ExpectDescription stands
 * apart: it compares a class and a fresh object of it with a table row and needs no case.
 */
#include "MethodsTestSupport.h"

#include <QLocale>

#include "MethodCall.h"

namespace {

// Whatever the machine's locale, the functions write the case's fixed
// format: the whole run uses a Dutch default locale (and passes under
// LANG=C as well).
class TDutchLocale : public ::testing::Environment {
 public:
  void SetUp() override { QLocale::setDefault(QLocale(QLocale::Dutch, QLocale::Netherlands)); }
};
// Registered while statics are initialized, so before the tests run; googletest takes ownership of
// the object and deletes it.
const auto* const kDutchLocale = ::testing::AddGlobalTestEnvironment(new TDutchLocale);

}  // namespace

MethodsTest::MethodsTest() : Clock(QDateTime(QDate(2026, 3, 14), QTime(10, 0, 0))) { AddBuiltInMethods(Methods); }

QString MethodsTest::Call(const QString& Name, const QStringList& Arguments) {
  return CallMethod(Methods, Name, Arguments, &Case);
}

// The calls run in the order written, on one case: a row may depend on the effect of the rows
// above it.
void MethodsTest::ExpectAll(std::initializer_list<TCallCase> Cases) {
  for (const TCallCase& c : Cases)
    EXPECT_EQ(Call(QString::fromLatin1(c.Name), c.Arguments), QString::fromUtf8(c.Expected))
        << c.Name << "(" << c.Arguments.join(QStringLiteral(", ")).toStdString() << ")";
}

QString MethodsTest::CallError(const QString& Name, const QStringList& Arguments) {
  try {
    Call(Name, Arguments);
  } catch (const Exception& e) {
    return e.Message();
  }
  return QString();
}

void ExpectDescription(const TMethodRow& Row) {
  SCOPED_TRACE(Row.Name);
  EXPECT_EQ(Row.Class->Name(), QString::fromLatin1(Row.Name));
  EXPECT_EQ(Row.Class->ParameterList(), QString::fromLatin1(Row.ParameterList).replace('|', "\r\n"));
  auto method = Row.Class->Create();
  EXPECT_EQ(method->Index(), Row.Index);
  EXPECT_EQ(method->ParameterCount(), TQvExternalMethod::ParameterCounts(Row.Counts));
  EXPECT_FALSE(method->IsProcedure());
  // Arguments that the row lists no preference for must answer vtVariable.
  for (int i = 0; i < 5; ++i)
    EXPECT_EQ(method->ParameterPreference(i), Row.Preferences.value(i, vtVariable)) << "argument " << i;
}
