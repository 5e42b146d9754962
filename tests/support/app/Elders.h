#pragma once
// Another workstation on the test's database, as its user changes rights and
// settings there: each statement committed at once, so that the program
// under test sees it at its next read.
#include <QString>
#include <memory>
#include <vector>

#include "DbFixture.h"
#include "uFbBaseDatabase.h"

class TElders {
 public:
  explicit TElders(const testsupport::TDbFixture& Db) : FDb(Db.Connect(QStringLiteral("werkplekB"))) {}
  ~TElders() { FDb->DisConnect(); }
  TElders(const TElders&) = delete;
  TElders& operator=(const TElders&) = delete;

  void operator()(const QString& Sql) const {
    FDb->ExecuteSQLStatement(Sql);
    FDb->CommitRetaining();
  }
  void operator()(const char* Sql) const { (*this)(QString::fromUtf8(Sql)); }
  // Area 1's value of the setting Naam, which exists.
  void Instelling(const QString& Naam, const QString& Waarde) const { (*this)(InstellingSql(Naam).arg(Waarde)); }
  // The statement that gives area 1's setting Naam the value put in for %1.
  static QString InstellingSql(const QString& Naam) {
    return QStringLiteral("update gebiedinst set waarde = '%1' where gebiednr = 1 and instellingnr = (select "
                          "instellingid from instelling where naam = '") +
           Naam + QStringLiteral("')");
  }

 private:
  std::unique_ptr<TFbBaseDatabase> FDb;
};

// A right taken away on another workstation (Neem) and given back (Geef),
// with the refusal a press in between gives.
struct TIntrekking {
  const char* Wat;
  QString Neem, Geef;
  const char* Weigering;
};

// The two ways a fee's right goes: the setting "alleen_leges_adm", and
// the user's code through CodeSql ("update gebruikerrechten set status = %1
// where ...").
inline std::vector<TIntrekking> LegesIntrekkingen(const QString& CodeSql) {
  const QString instelling = TElders::InstellingSql(QStringLiteral("alleen_leges_adm"));
  return {
      {"the setting", instelling.arg("ja"), instelling.arg("nee"),
       "U bent niet bevoegd deze actie uit te voeren (instelling alleen_leges_adm)."},
      {"the code", CodeSql.arg(0), CodeSql.arg(1),
       "U bent niet bevoegd deze actie uit te voeren (geen toestemming voor dit onderdeel)."},
  };
}
