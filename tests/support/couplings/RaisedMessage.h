#pragma once
// The message of the error a call raises, for tables of failures.
#include <QString>
#include <utility>

#include "uExceptions.h"

namespace couplingtest {

// Empty when Call raises nothing.
template <typename F>
QString RaisedMessage(F&& Call) {
  try {
    std::forward<F>(Call)();
  } catch (const Exception& e) {
    return e.Message();
  }
  return QString();
}

}  // namespace couplingtest
