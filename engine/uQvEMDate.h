#pragma once
// The date functions of the models: parts of a date, differences between
// dates, dates shifted by days, months or years, the first and last day of a
// month or year, today, and a date written in words. Dates travel as texts
// in the case's date format ("d-m-yyyy"); a text that is no date reads as
// now, silently.
#include "uQvExternalMethods.h"

// years(Date): the year.
class TQvEMD_Years : public TQvExternalMethod {
 public:
  static QString Name();
  static QString HelpText();
  static QString Example();
  static QString ParameterList();
  void Execute(const QStringList& Parameters, QString& Result) override;

 protected:
  void Initialize() override;
};

// months(Date): the month, January = 1.
class TQvEMD_Months : public TQvExternalMethod {
 public:
  static QString Name();
  static QString HelpText();
  static QString Example();
  static QString ParameterList();
  void Execute(const QStringList& Parameters, QString& Result) override;

 protected:
  void Initialize() override;
};

// days(Date): the day of the month.
class TQvEMD_Days : public TQvExternalMethod {
 public:
  static QString Name();
  static QString HelpText();
  static QString Example();
  static QString ParameterList();
  void Execute(const QStringList& Parameters, QString& Result) override;

 protected:
  void Initialize() override;
};

// dayofweek(Date): Sunday = 1 ... Saturday = 7.
class TQvEMD_dayofweek : public TQvExternalMethod {
 public:
  static QString Name();
  static QString HelpText();
  static QString Example();
  static QString ParameterList();
  void Execute(const QStringList& Parameters, QString& Result) override;

 protected:
  void Initialize() override;
};

// datetext(Date, Formatstring) or datetext(Date): the date with month and
// day names in the case's language. Accepts any number of arguments.
class TQvEMD_datetext : public TQvExternalMethod {
 public:
  static QString Name();
  static QString HelpText();
  static QString Example();
  static QString ParameterList();
  void Execute(const QStringList& Parameters, QString& Result) override;

 protected:
  void Initialize() override;
};

// texttodate(Text, Format string): Text read in the order of the format,
// written in the case's format; Text itself when the conversion fails.
class TQvEMD_texttodate : public TQvExternalMethod {
 public:
  static QString Name();
  static QString HelpText();
  static QString Example();
  static QString ParameterList();
  void Execute(const QStringList& Parameters, QString& Result) override;

 protected:
  void Initialize() override;
};

// age(At date, From date): whole years from From date to At date.
class TQvEMD_Age : public TQvExternalMethod {
 public:
  static QString Name();
  static QString HelpText();
  static QString Example();
  static QString ParameterList();
  void Execute(const QStringList& Parameters, QString& Result) override;

 protected:
  void Initialize() override;
};

// daysbetween(Start date, End date): whole days, never negative.
class TQvEMD_daydiff : public TQvExternalMethod {
 public:
  static QString Name();
  static QString HelpText();
  static QString ParameterList();
  void Execute(const QStringList& Parameters, QString& Result) override;

 protected:
  void Initialize() override;
};

// weeksbetween(Start date, End date): whole weeks, never negative.
class TQvEMD_weekdiff : public TQvExternalMethod {
 public:
  static QString Name();
  static QString HelpText();
  static QString Example();
  static QString ParameterList();
  void Execute(const QStringList& Parameters, QString& Result) override;

 protected:
  void Initialize() override;
};

// monthsbetween(Start date, End date): whole average months of 30.4375 days.
class TQvEMD_monthdiff : public TQvExternalMethod {
 public:
  static QString Name();
  static QString HelpText();
  static QString Example();
  static QString ParameterList();
  void Execute(const QStringList& Parameters, QString& Result) override;

 protected:
  void Initialize() override;
};

// now(): today's date.
class TQvEMD_Now : public TQvExternalMethod {
 public:
  static QString Name();
  static QString HelpText();
  static QString Example();
  void Execute(const QStringList& Parameters, QString& Result) override;

 protected:
  void Initialize() override;
};

// nowtime(): today's date and the time of day (no time at midnight).
class TQvEMD_NowTime : public TQvExternalMethod {
 public:
  static QString Name();
  static QString HelpText();
  void Execute(const QStringList& Parameters, QString& Result) override;

 protected:
  void Initialize() override;
};

// firstofmonth(Date): the first day of Date's month.
class TQvEMD_FirstOfMonth : public TQvExternalMethod {
 public:
  static QString Name();
  static QString HelpText();
  static QString Example();
  static QString ParameterList();
  void Execute(const QStringList& Parameters, QString& Result) override;

 protected:
  void Initialize() override;
};

// firstofyear(Date): 1 January of Date's year.
class TQvEMD_FirstOfYear : public TQvExternalMethod {
 public:
  static QString Name();
  static QString HelpText();
  static QString ParameterList();
  void Execute(const QStringList& Parameters, QString& Result) override;

 protected:
  void Initialize() override;
};

// lastofmonth(Date): the last day of Date's month.
class TQvEMD_LastOfMonth : public TQvExternalMethod {
 public:
  static QString Name();
  static QString HelpText();
  static QString Example();
  static QString ParameterList();
  void Execute(const QStringList& Parameters, QString& Result) override;

 protected:
  void Initialize() override;
};

// addyears(Date, Number of years): raises EConvertError when the number is
// no integer.
class TQvEMD_addyears : public TQvExternalMethod {
 public:
  static QString Name();
  static QString HelpText();
  static QString Example();
  static QString ParameterList();
  void Execute(const QStringList& Parameters, QString& Result) override;

 protected:
  void Initialize() override;
};

// addmonths(Date, Number of months): raises EConvertError when the number
// is no integer.
class TQvEMD_addmonths : public TQvExternalMethod {
 public:
  static QString Name();
  static QString HelpText();
  static QString Example();
  static QString ParameterList();
  void Execute(const QStringList& Parameters, QString& Result) override;

 protected:
  void Initialize() override;
};

// adddays(Date, Number of days): an unreadable number adds nothing.
class TQvEMD_adddays : public TQvExternalMethod {
 public:
  static QString Name();
  static QString HelpText();
  static QString Example();
  static QString ParameterList();
  void Execute(const QStringList& Parameters, QString& Result) override;

 protected:
  void Initialize() override;
};

// Registers the eighteen date functions in the engine's order.
void AddDateMethods(TQvExternalMethods& Methods);
