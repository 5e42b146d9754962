#include "uQvExternalMethods.h"

#include "uEngineErrors.h"
#include "uQvEMDate.h"
#include "uQvEMFinancial.h"

QString TQvExternalMethod::MethodName() const { return FClass ? FClass->Name() : Name(); }

TQvValueType TQvExternalMethod::ParameterPreference(int Index) const {
  if (Index < 0 || Index >= FParameterPreference.size()) return vtVariable;
  return FParameterPreference.at(Index);
}

quint16 TQvExternalMethod::ParameterCounts(std::initializer_list<int> Counts) {
  quint16 bits = 0;
  for (int n : Counts)
    if (n >= 0 && n <= 15) bits = quint16(bits | (1u << n));
  return bits;
}

void TQvExternalMethod::CheckParameterCount(const QStringList& Parameters) const {
  const qsizetype n = Parameters.size();
  if (n <= 15 && ((FParameterCount >> n) & 1u)) return;
  // Only counts up to 10 are ever listed: no function takes more than four.
  QString expected;
  for (int count = 0; count <= 10; ++count)
    if ((FParameterCount >> count) & 1u) expected += QStringLiteral(" or ") + QString::number(count);
  expected.remove(0, 4);
  throw EQvEMParameter(QStringLiteral("method %1; number of expected parameters differs (%2 expected, %3 found)")
                           .arg(MethodName(), expected, QString::number(n)));
}

QString TQvExternalMethod::Argument(const QStringList& Parameters, qsizetype Index) {
  if (Index < 0 || Index >= Parameters.size()) return QString();
  return Parameters.at(Parameters.size() - 1 - Index);
}

QString TQvExternalMethod::TextLines(const QStringList& Lines) { return Lines.join(QStringLiteral("\r\n")); }

TQvExternalMethods::~TQvExternalMethods() {
  for (TEntry& entry : FMethodList) {
    if (!entry.Method) continue;
    entry.Method->Finalize();
    entry.Method.reset();
  }
}

void TQvExternalMethods::AddMethod(const TQvExternalMethodClass* AMethod) {
  if (!AMethod) RaiseEngineError(TEngineError::E1021MethodMissing);
  FMethodList.push_back({AMethod->Name(), nullptr});
  FClassList.append(AMethod);
}

TQvExternalMethod* TQvExternalMethods::Find(const QString& AName, TDataCase* ADatacase) {
  for (qsizetype i = 0; i < FClassList.size(); ++i) {
    if (FClassList.at(i)->Name() != AName) continue;
    std::unique_ptr<TQvExternalMethod>& method = FMethodList[size_t(i)].Method;
    if (!method) method = FClassList.at(i)->Create();
    method->SetDatacase(ADatacase);
    return method.get();
  }
  return nullptr;
}

QStringList TQvExternalMethods::Names() const {
  QStringList names;
  for (const TEntry& entry : FMethodList) names.append(entry.Name);
  return names;
}

void AddBuiltInMethods(TQvExternalMethods& Methods) {
  // Each function family registers its classes here, in the engine's order
  // (dates, finance, text, text production, datasets, the others).

  // Dates and finance: the first 33 entries.
  AddDateMethods(Methods);
  AddFinancialMethods(Methods);
}
