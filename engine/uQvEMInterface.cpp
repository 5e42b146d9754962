/*
 * Reads what a user last entered for a data item and lets the host settle a registration number.
 * Both functions start in Execute with a parameter check, need a data case and hand their answer
 * back in Result. Each leaves a trace besides that answer: a status on the data, or a value kept
 * in the function object.
 */
#include "uQvEMInterface.h"

#include "uDataCase.h"
#include "uLog.h"
#include "uVarPath.h"

QString TQvEMIUseEditedValue::Name() { return QStringLiteral("editedvalue"); }
QString TQvEMIUseEditedValue::HelpText() { return QStringLiteral("Return the value of edited data of DATANAME."); }
QString TQvEMIUseEditedValue::Example() { return QStringLiteral("inputlasttime := editedvalue('question1');"); }
QString TQvEMIUseEditedValue::ParameterList() { return QStringLiteral("dataname"); }
void TQvEMIUseEditedValue::Initialize() { Configure(601, {1}, {vtValue}); }
void TQvEMIUseEditedValue::Execute(const QStringList& Parameters, QString& Result) {
  GlobalLog->AddLog(ltDebug, QStringLiteral("Executing editedvalue procedure"));
  CheckParameterCount(Parameters);
  const QString& dataName = Parameters.first();
  TDataCase& dataCase = RequireDatacase();
  const int iteration = dataCase.CurrentGraph() ? dataCase.CurrentGraph()->Iteration() : 0;
  GlobalLog->AddLogFmt(ltDebug, QStringLiteral("Executing editedvalue procedure dataname %s with iteration %d"),
                       {dataName, iteration});
  QString rest;
  TData* data = GetDataByPath(&dataCase, dataName, false, nullptr, rest);
  if (!data) {
    GlobalLog->AddLogFmt(ltDebug, QStringLiteral("did not find the data %s %d"), {dataName, iteration});
    // An unknown name is logged, not raised as an error, and Result keeps what it held.
    return;
  }
  Result = data->EditedValue();
  // Reading also writes: the status becomes dsInferred whatever it was before.
  data->SetStatus(dsInferred);
}

QString TQvZAV_MakeUniqueRegistrationNumber::Name() { return QStringLiteral("checkregistrationnumber"); }
QString TQvZAV_MakeUniqueRegistrationNumber::HelpText() { return QString(); }
QString TQvZAV_MakeUniqueRegistrationNumber::Example() { return QString(); }
QString TQvZAV_MakeUniqueRegistrationNumber::ParameterList() { return QStringLiteral("registration"); }
void TQvZAV_MakeUniqueRegistrationNumber::Initialize() { Configure(601, {1}, {vtVariable}); }
void TQvZAV_MakeUniqueRegistrationNumber::Execute(const QStringList& Parameters, QString& Result) {
  CheckParameterCount(Parameters);
  FRegistrationNumber = Parameters.first();
  // FRegistrationNumber must be filled before this call, since the handler receives only this
  // object. With no handler installed the proposed number comes back unchanged.
  if (const auto& host = RequireDatacase().OnMethodCallingHome()) host(this);
  Result = FRegistrationNumber;
}
