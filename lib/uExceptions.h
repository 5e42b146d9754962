#pragma once
// The one base of every error the program raises: a message text and,
// where the error wraps another, that inner error.
#include <QString>
#include <deque>
#include <exception>
#include <memory>
#include <string>

class Exception : public std::exception {
 public:
  explicit Exception(QString message) : FMessage(std::move(message)) {}
  Exception(QString message, std::exception_ptr inner)
      : FMessage(std::move(message)), FInner(std::move(inner)) {}
  ~Exception() override = default;

  const QString& Message() const { return FMessage; }
  void SetMessage(const QString& message);
  // The error this one wraps, or null.
  std::exception_ptr InnerException() const { return FInner; }
  // The name of the exception's class, as the original program's class names
  // ("Exception", "EDatabaseError", ...) for report texts.
  virtual QString ClassName() const { return QStringLiteral("Exception"); }

  // The message as UTF-8. The pointer stays valid for the exception's
  // life, also across later calls and a changed message.
  const char* what() const noexcept override;

 private:
  QString FMessage;
  std::exception_ptr FInner;
  // Every text what() handed out, the current one last; a deque keeps the
  // earlier ones in place when one is added.
  mutable std::deque<std::string> FWhat;
  mutable bool FWhatStale = true;
};

// Declares a derived error class with the original's name.
#define CALVANE_DECLARE_EXCEPTION(Name, Base)                                 \
  class Name : public Base {                                                  \
   public:                                                                    \
    using Base::Base;                                                         \
    QString ClassName() const override { return QStringLiteral(#Name); }      \
  };

// The message of any caught error: an Exception's message, a standard
// exception's what() read as UTF-8, or a fixed text for anything else.
QString ExceptionMessage(const std::exception_ptr& error);
QString ExceptionMessage(const std::exception& error);
