#pragma once
// The built-in functions a model calls by name: one class per function,
// derived from TQvExternalMethod, and one registry per engine that maps the
// names to the classes and keeps one object per class. Arguments and results
// are texts; the arguments reach Execute last first.
#include <QList>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>
#include <vector>

#include "uExceptions.h"

class TDataCase;
class TQvExternalMethod;

// Raised by the argument-count check.
CALVANE_DECLARE_EXCEPTION(EQvEMParameter, Exception)

// How an argument prefers to be passed; kept for tools that inspect the
// library, read by nothing in the engine.
enum TQvValueType { vtFunctionPointer, vtFunction, vtValue, vtVariable };

// The class-level side of a function class: its published description and
// how to make an object of it. QvMethodClass<T>() gives the one instance per
// class, which is what the registry registers.
struct TQvExternalMethodClass {
  QString (*Name)();
  QString (*HelpText)();
  QString (*Example)();
  QString (*ParameterList)();
  std::unique_ptr<TQvExternalMethod> (*Create)();
};

class TQvExternalMethod {
 public:
  virtual ~TQvExternalMethod() = default;
  TQvExternalMethod(const TQvExternalMethod&) = delete;
  TQvExternalMethod& operator=(const TQvExternalMethod&) = delete;

  // Makes an object of class T and runs its Initialize.
  template <typename T>
  static std::unique_ptr<TQvExternalMethod> Create();

  // Runs the function. Parameters hold one text per argument, the LAST
  // argument first; Result is empty on entry. Errors are exceptions.
  virtual void Execute(const QStringList& Parameters, QString& Result) = 0;

  // Class-level texts of the base (derived classes hide them with their own).
  static QString Name() { return QStringLiteral("THISISTHEBASECLASS"); }
  static QString HelpText() { return QString(); }
  static QString Example() { return QString(); }
  static QString ParameterList() { return QString(); }

  // The name of the object's own class.
  QString MethodName() const;
  const TQvExternalMethodClass* MethodClass() const { return FClass; }

  int Index() const { return FIndex; }
  bool IsProcedure() const { return FIsProcedure; }
  // Bit n set: n arguments are accepted (n = 0..15).
  quint16 ParameterCount() const { return FParameterCount; }
  // The preference of argument Index in the model's order; vtVariable
  // outside the list.
  TQvValueType ParameterPreference(int Index) const;
  TDataCase* Datacase() const { return FDatacase; }
  void SetDatacase(TDataCase* value) { FDatacase = value; }

  // The set of counts as bits.
  static quint16 ParameterCounts(std::initializer_list<int> Counts);
  // Argument Index in the model's order (0 = the first written), read from
  // Parameters, which hold the last argument first; empty when there is no
  // such argument.
  static QString Argument(const QStringList& Parameters, qsizetype Index);
  // The lines of a help text, example or parameter list joined by CR LF.
  static QString TextLines(const QStringList& Lines);

 protected:
  TQvExternalMethod() = default;
  // Sets Index, IsProcedure, ParameterCount and ParameterPreference.
  virtual void Initialize() = 0;
  // Clean-up before the object is freed.
  virtual void Finalize() {}
  // Raises EQvEMParameter unless the number of Parameters is accepted.
  void CheckParameterCount(const QStringList& Parameters) const;
  // Initialize's settings: the number, the accepted argument counts and the
  // preferences in the model's order (not a procedure).
  void Configure(int AIndex, std::initializer_list<int> Counts, QList<TQvValueType> Preferences);
  // The case of the call; raises when the function was called without one.
  TDataCase& RequireDatacase() const;

  TDataCase* FDatacase = nullptr;
  int FIndex = 0;
  bool FIsProcedure = false;
  quint16 FParameterCount = 0;
  QList<TQvValueType> FParameterPreference;

 private:
  friend class TQvExternalMethods;
  template <typename T>
  friend const TQvExternalMethodClass* QvMethodClass();
  const TQvExternalMethodClass* FClass = nullptr;
};

// Declares a function class with its published texts; the settings and the
// body live in the source file.
#define CALVANE_QVEM_CLASS_BODY                                              \
 public:                                                                     \
  static QString Name();                                                     \
  static QString HelpText();                                                 \
  static QString Example();                                                  \
  static QString ParameterList();                                            \
  void Execute(const QStringList& Parameters, QString& Result) override;     \
                                                                             \
 protected:                                                                  \
  void Initialize() override;

// The class reference of T (one static instance per class).
template <typename T>
const TQvExternalMethodClass* QvMethodClass() {
  static const TQvExternalMethodClass cls{&T::Name, &T::HelpText, &T::Example, &T::ParameterList,
                                          &TQvExternalMethod::Create<T>};
  return &cls;
}

template <typename T>
std::unique_ptr<TQvExternalMethod> TQvExternalMethod::Create() {
  std::unique_ptr<TQvExternalMethod> method(new T());
  method->FClass = QvMethodClass<T>();
  method->Initialize();
  return method;
}

// The registry of one engine: classes in registration order, each with its
// object, made at the first Find of the class.
class TQvExternalMethods {
 public:
  TQvExternalMethods() = default;
  // Frees the objects in list order (each after its Finalize).
  ~TQvExternalMethods();
  TQvExternalMethods(const TQvExternalMethods&) = delete;
  TQvExternalMethods& operator=(const TQvExternalMethods&) = delete;

  // Appends the class under its Name; no duplicate check. A null class
  // raises error 1021 (the registry stays as it was).
  void AddMethod(const TQvExternalMethodClass* AMethod);
  template <typename T>
  void AddMethod() { AddMethod(QvMethodClass<T>()); }
  // The object of the first class whose Name equals AName exactly, made on
  // first use, with its case set to ADatacase; nullptr when none.
  TQvExternalMethod* Find(const QString& AName, TDataCase* ADatacase);

  int Count() const { return static_cast<int>(FClassList.size()); }
  // The registered names in order.
  QStringList Names() const;

 private:
  struct TEntry {
    QString Name;
    std::unique_ptr<TQvExternalMethod> Method;
  };
  std::vector<TEntry> FMethodList;
  QList<const TQvExternalMethodClass*> FClassList;
};

// Registers the built-in function families that are part of the engine, in
// the engine's registration order.
void AddBuiltInMethods(TQvExternalMethods& Methods);
