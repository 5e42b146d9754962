/*
 * Keeps the registry of functions a model can call by name, plus the helpers those functions
 * share. Registration stores a class and leaves its instance slot empty; the first lookup of the
 * name creates the instance, and later lookups reuse it. Every successful lookup also binds the
 * instance to the case passed in, so a lookup has to precede any work on a case. The registry owns
 * the instances and finalizes them when it is destroyed.
 */
#include "uQvExternalMethods.h"

#include "uEngineErrors.h"
#include "uQvEMDate.h"
#include "uQvEMDataset.h"
#include "uQvEMFinancial.h"
#include "uQvEMInterface.h"
#include "uQvEMStandard.h"
#include "uQvEMTextProduction.h"

QString TQvExternalMethod::MethodName() const { return FClass ? FClass->Name() : Name(); }

// An index outside the configured list yields vtVariable, so a function need only list preferences
// up to its last special parameter.
TQvValueType TQvExternalMethod::ParameterPreference(int Index) const {
  if (Index < 0 || Index >= FParameterPreference.size()) return vtVariable;
  return FParameterPreference.at(Index);
}

// Packs the accepted counts into a bit mask, one bit per count: {0, 2} gives binary 101, or 5.
// Counts outside 0 to 15 are dropped, as the mask has 16 bits.
quint16 TQvExternalMethod::ParameterCounts(std::initializer_list<int> Counts) {
  quint16 bits = 0;
  for (int n : Counts)
    if (n >= 0 && n <= 15) bits = quint16(bits | (1u << n));
  return bits;
}

void TQvExternalMethod::CheckParameterCount(const QStringList& Parameters) const {
  const qsizetype n = Parameters.size();
  // The bound on n comes first because the mask has no bit for a larger count.
  if (n <= 15 && ((FParameterCount >> n) & 1u)) return;
  // Only counts up to 10 are ever listed: no function takes more than four.
  QString expected;
  for (int count = 0; count <= 10; ++count)
    if ((FParameterCount >> count) & 1u) expected += QStringLiteral(" or ") + QString::number(count);
  // Drops the leading " or " of four characters: counts 1 and 2 build " or 1 or 2", which becomes
  // "1 or 2".
  expected.remove(0, 4);
  throw EQvEMParameter(QStringLiteral("method %1; number of expected parameters differs (%2 expected, %3 found)")
                           .arg(MethodName(), expected, QString::number(n)));
}

// Index counts from the end of the list: with {"c", "b", "a"}, index 0 gives "a" and index 2 gives
// "c". An index out of range gives a null string instead of an error.
QString TQvExternalMethod::Argument(const QStringList& Parameters, qsizetype Index) {
  if (Index < 0 || Index >= Parameters.size()) return QString();
  return Parameters.at(Parameters.size() - 1 - Index);
}

// Line breaks stand only between lines, so the last line gets none.
QString TQvExternalMethod::TextLines(const QStringList& Lines) { return Lines.join(QStringLiteral("\r\n")); }

// Clears the procedure flag, so a class that needs it set must do so after this call.
void TQvExternalMethod::Configure(int AIndex, std::initializer_list<int> Counts, QList<TQvValueType> Preferences) {
  FIndex = AIndex;
  FIsProcedure = false;
  FParameterCount = ParameterCounts(Counts);
  FParameterPreference = std::move(Preferences);
}

TDataCase& TQvExternalMethod::RequireDatacase() const {
  if (!FDatacase) throw Exception(QStringLiteral("method %1; no case").arg(MethodName()));
  return *FDatacase;
}

TQvExternalMethods::~TQvExternalMethods() {
  for (TEntry& entry : FMethodList) {
    // A function that was never looked up has no instance to finalize.
    if (!entry.Method) continue;
    entry.Method->Finalize();
    entry.Method.reset();
  }
}

void TQvExternalMethods::AddMethod(const TQvExternalMethodClass* AMethod) {
  if (!AMethod) RaiseEngineError(TEngineError::E1021MethodMissing);
  // Both lists grow together, since Find uses one index for the two.
  FMethodList.push_back({AMethod->Name(), nullptr});
  FClassList.append(AMethod);
}

// Matching is case-sensitive, and the first registration of a duplicate name wins. The registry
// keeps ownership of the result; an unknown name gives nullptr.
TQvExternalMethod* TQvExternalMethods::Find(const QString& AName, TDataCase* ADatacase) {
  for (qsizetype i = 0; i < FClassList.size(); ++i) {
    if (FClassList.at(i)->Name() != AName) continue;
    std::unique_ptr<TQvExternalMethod>& method = FMethodList[size_t(i)].Method;
    if (!method) method = FClassList.at(i)->Create();
    // Rebinds on each lookup, because the shared instance may still hold the case of an earlier
    // call.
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

// The order of registration is also the order Names returns.
void AddBuiltInMethods(TQvExternalMethods& Methods) {
  // The classes in the rows of the engine's registration table, which
  // interleaves the families.

  // Dates and finance: the first 33 entries.
  AddDateMethods(Methods);
  AddFinancialMethods(Methods);

  // Text, text-production, case, dataset and interface functions: the
  // entries after them.
  Methods.AddMethod<TQvEMCopyString>();
  Methods.AddMethod<TQvEMTrim>();
  Methods.AddMethod<TQvEMUppercase>();
  Methods.AddMethod<TQvEMTitleCase>();
  Methods.AddMethod<TQvEMLowercase>();
  Methods.AddMethod<TQvEMTP_generatetext>();
  Methods.AddMethod<TQvEMTP_generatedoc>();
  Methods.AddMethod<TQvEMTP_TextOutput>();
  Methods.AddMethod<TQvEMTP_sessionfilename>();
  Methods.AddMethod<TQvEMTP_ComputeMD5>();
  Methods.AddMethod<TQvEMTP_TransformXSLT>();
  Methods.AddMethod<TQvEMVT_graphtodataset>();
  Methods.AddMethod<TQvEMVT_getvaluefromcallingnode>();
  Methods.AddMethod<TQvEMVT_DeleteRow>();
  Methods.AddMethod<TQvEMVT_count>();
  Methods.AddMethod<TQvEMVT_Sort>();
  Methods.AddMethod<TQvEMVT_RenameDataset>();
  Methods.AddMethod<TQvEMVT_ResetDataset>();
  Methods.AddMethod<TQvEMGetUserName>();
  Methods.AddMethod<TQvEMGetFullName>();
  Methods.AddMethod<TQvEMGetCaseIndex>();
  Methods.AddMethod<TQvEMGetCaseName>();
  Methods.AddMethod<TQvEMSetCaseName>();
  Methods.AddMethod<TQvEMPos>();
  Methods.AddMethod<TQvEMRegExMatch>();
  Methods.AddMethod<TQvEMRegExAllMatches>();
  Methods.AddMethod<TQvEMCountGraph>();
  Methods.AddMethod<TQvEMLatestIteration>();
  Methods.AddMethod<TQvEMLength>();
  Methods.AddMethod<TQvEMInitVar>();
  Methods.AddMethod<TQvEMIUseEditedValue>();
  Methods.AddMethod<TQvEMNodeInPath>();
  Methods.AddMethod<TQvEMElevenTest>();
  Methods.AddMethod<TQvEMReplaceString>();
  Methods.AddMethod<TQvEMRunExternalProcess>();
  Methods.AddMethod<TQvEMNumToFormattedstring>();
  Methods.AddMethod<TQvEMGetParamByName>();
  Methods.AddMethod<TQvEMSequence>();
  Methods.AddMethod<TQvEMPower>();
  Methods.AddMethod<TQvEMCreateGuid>();
  Methods.AddMethod<TQvEMTP_GetPersistentDocGuid>();
  Methods.AddMethod<TQvEMTP_SetPersistentDocGuid>();
}
