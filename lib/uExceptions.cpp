/*
 * Turns errors into text, building the UTF-8 copy only when what() is first called after a message
 * change.
 */
#include "uExceptions.h"

void Exception::SetMessage(const QString& message) {
  FMessage = message;
  FWhatStale = true;
}

const char* Exception::what() const noexcept {
  // Initially true, so back() below never meets an empty deque.
  if (FWhatStale) {
    FWhat.push_back(FMessage.toStdString());
    FWhatStale = false;
  }
  return FWhat.back().c_str();
}

QString ExceptionMessage(const std::exception& error) {
  if (const auto* own = dynamic_cast<const Exception*>(&error)) return own->Message();
  return QString::fromUtf8(error.what());
}

QString ExceptionMessage(const std::exception_ptr& error) {
  // Rethrowing a null exception_ptr is undefined behaviour, so null gives an empty text.
  if (!error) return QString();
  try {
    std::rethrow_exception(error);
  } catch (const std::exception& e) {
    return ExceptionMessage(e);
  } catch (...) {
    return QStringLiteral("Unknown exception");
  }
}
