#pragma once
// An external method called as the engine calls it: the model writes the
// arguments first to last, the engine hands them over last first.
#include <gtest/gtest.h>

#include <QString>
#include <QStringList>
#include <algorithm>

#include "uQvExternalMethods.h"

class TDataCase;

// The method's result; an unknown name fails the test and gives "".
inline QString CallMethod(TQvExternalMethods& Methods, const QString& Name, const QStringList& Arguments,
                          TDataCase* Case) {
  TQvExternalMethod* method = Methods.Find(Name, Case);
  if (!method) {
    ADD_FAILURE() << "no function " << Name.toStdString();
    return QString();
  }
  QStringList parameters = Arguments;
  std::reverse(parameters.begin(), parameters.end());
  QString result;
  method->Execute(parameters, result);
  return result;
}
