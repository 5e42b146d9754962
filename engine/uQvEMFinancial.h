#pragma once
// The financial and numeric functions of the models: five annuity functions
// (payment, present value, future value, number of periods, interest rate),
// rounding and truncation to a number of decimals, percentage, minimum,
// maximum, absolute value, and numbers and amounts in words. Arguments and
// results are texts; an unreadable number reads as 0.
#include "uQvExternalMethods.h"

// The common frame of the annuity functions: a wrong argument count or a
// refused argument ends the call with its message as the result, and a
// floating-point failure of the formula with "Result is not a valid number".
// Nothing is raised.
class TQvEMF_Annuity : public TQvExternalMethod {
 public:
  void Execute(const QStringList& Parameters, QString& Result) final;

 protected:
  // Raises with the message to return when an argument is refused.
  virtual void CheckArguments(const QList<double>& Arguments) const;
  // The result of the formula over the arguments in the model's order.
  // Raises on a floating-point failure.
  virtual QString Compute(const QList<double>& Arguments) const = 0;
  // Refuses an NPER below 1.
  static void RequirePositiveNper(double Nper);
};

// trunc(Value, Precision): Value moved toward zero by half a unit of the
// last decimal, written with Precision decimals.
class TQvEMF_Trunc : public TQvExternalMethod {
 public:
  static QString Name();
  static QString HelpText();
  static QString Example();
  static QString ParameterList();
  void Execute(const QStringList& Parameters, QString& Result) override;

 protected:
  void Initialize() override;
};

// round(Value, Precision): Value written with Precision decimals.
class TQvEMF_Round : public TQvExternalMethod {
 public:
  static QString Name();
  static QString HelpText();
  static QString Example();
  static QString ParameterList();
  void Execute(const QStringList& Parameters, QString& Result) override;

 protected:
  void Initialize() override;
};

// percentage(Value): Value / 100 with 2 decimals.
class TQvEMF_Percentage : public TQvExternalMethod {
 public:
  static QString Name();
  static QString HelpText();
  static QString Example();
  static QString ParameterList();
  void Execute(const QStringList& Parameters, QString& Result) override;

 protected:
  void Initialize() override;
};

// min(First value, Second value): the smaller, with 2 decimals.
class TQvEMF_Min : public TQvExternalMethod {
 public:
  static QString Name();
  static QString HelpText();
  static QString Example();
  static QString ParameterList();
  void Execute(const QStringList& Parameters, QString& Result) override;

 protected:
  void Initialize() override;
};

// max(First value, Second value): the greater, with 2 decimals.
class TQvEMF_Max : public TQvExternalMethod {
 public:
  static QString Name();
  static QString HelpText();
  static QString Example();
  static QString ParameterList();
  void Execute(const QStringList& Parameters, QString& Result) override;

 protected:
  void Initialize() override;
};

// absolute(Number): the absolute value in the general float notation.
class TQvEMF_Absolute : public TQvExternalMethod {
 public:
  static QString Name();
  static QString HelpText();
  static QString Example();
  static QString ParameterList();
  void Execute(const QStringList& Parameters, QString& Result) override;

 protected:
  void Initialize() override;
};

// inlegalwords(number, language): a 64-bit integer in Dutch legal words;
// "not a correct number" for anything else.
class TQvEMF_InLegalWords : public TQvExternalMethod {
 public:
  static QString Name();
  static QString HelpText();
  static QString Example();
  static QString ParameterList();
  void Execute(const QStringList& Parameters, QString& Result) override;

 protected:
  void Initialize() override;
};

// inwords(number, language): a 64-bit integer in Dutch or English words.
class TQvEMF_InWords : public TQvExternalMethod {
 public:
  static QString Name();
  static QString HelpText();
  static QString Example();
  static QString ParameterList();
  void Execute(const QStringList& Parameters, QString& Result) override;

 protected:
  void Initialize() override;
};

// infinancialwords(number, currency, cents, language): an amount in Dutch
// words; "not a correct number" when it is out of range.
class TQvEMF_InFinancialWords : public TQvExternalMethod {
 public:
  static QString Name();
  static QString HelpText();
  static QString Example();
  static QString ParameterList();
  void Execute(const QStringList& Parameters, QString& Result) override;

 protected:
  void Initialize() override;
};

// inlegalfinancialwords(number, currency, cents, language): an amount in
// Dutch legal words.
class TQvEMF_InLegalFinancialWords : public TQvExternalMethod {
 public:
  static QString Name();
  static QString HelpText();
  static QString Example();
  static QString ParameterList();
  void Execute(const QStringList& Parameters, QString& Result) override;

 protected:
  void Initialize() override;
};

// pmt(RATE, NPER, PV): the payment per period; RATE is a percentage.
class TQvEMF_PMT : public TQvEMF_Annuity {
 public:
  static QString Name();
  static QString HelpText();
  static QString Example();
  static QString ParameterList();

 protected:
  void Initialize() override;
  void CheckArguments(const QList<double>& Arguments) const override;
  QString Compute(const QList<double>& Arguments) const override;
};

// pv(RATE, NPER, PMT): the present value.
class TQvEMF_PV : public TQvEMF_Annuity {
 public:
  static QString Name();
  static QString HelpText();
  static QString Example();
  static QString ParameterList();

 protected:
  void Initialize() override;
  void CheckArguments(const QList<double>& Arguments) const override;
  QString Compute(const QList<double>& Arguments) const override;
};

// fv(RATE, NPER, PMT): the future value.
class TQvEMF_FV : public TQvEMF_Annuity {
 public:
  static QString Name();
  static QString HelpText();
  static QString Example();
  static QString ParameterList();

 protected:
  void Initialize() override;
  void CheckArguments(const QList<double>& Arguments) const override;
  QString Compute(const QList<double>& Arguments) const override;
};

// rate(NPER, PMT, PV, GUESS): the rate per period as a percentage, by
// Newton iteration from GUESS (0: 10 percent).
class TQvEMF_RATE : public TQvEMF_Annuity {
 public:
  static QString Name();
  static QString HelpText();
  static QString Example();
  static QString ParameterList();

 protected:
  void Initialize() override;
  QString Compute(const QList<double>& Arguments) const override;
};

// nper(RATE, PMT, PV): the number of periods.
class TQvEMF_NPER : public TQvEMF_Annuity {
 public:
  static QString Name();
  static QString HelpText();
  static QString Example();
  static QString ParameterList();

 protected:
  void Initialize() override;
  QString Compute(const QList<double>& Arguments) const override;
};

// Registers the fifteen financial and numeric functions in the engine's order.
void AddFinancialMethods(TQvExternalMethods& Methods);
