// Deleting whole subjects, removing persons from subjects and forgetting
// persons after the retention period.
#include <QDir>
#include <QFile>
#include <QHash>

#include "ListsFixture.h"
#include "uSavepointGuard.h"
#include "uCouplingServices.h"
#include "uZavDatabase.h"

namespace {

// Fills the database and the document folders around a subject or a person, so that tests can
// delete it and compare the row counts of all tables with those from before. A table that gains a
// link to a subject, company, process, case or person should get a row in FullCompany or
// FullPersoon, otherwise the comparison cannot notice rows left behind in it.
class VerwijderenTest : public ListsTest {
 protected:
  // A row with a fresh id in IdColumn (none when empty); returns the id.
  int Row(const QString& table, const QString& idColumn, const QString& columns, const QString& values) {
    // The counter moves on even when there is no id column; the returned number is then not in the
    // row. Values go into the statement as they are, so callers add their own quotes.
    const int id = ++FNextId;
    if (idColumn.isEmpty())
      Exec(QStringLiteral("insert into %1 (%2) values (%3)").arg(table, columns, values));
    else
      Exec(QStringLiteral("insert into %1 (%2, %3) values (%4, %5)").arg(table, idColumn, columns).arg(id).arg(values));
    return id;
  }

  // The row count of every table of the program.
  QHash<QString, int> TableCounts() {
    QHash<QString, int> counts;
    for (const QString& table : Tables())
      counts.insert(table, Count(QStringLiteral("select count(*) from %1").arg(table)));
    return counts;
  }
  QStringList Tables() {
    QStringList tables;
    // The list comes from the database's definitions, so a new table joins the comparison without
    // a change here. Views are left out, as their rows belong to other tables.
    TDataSetPtr q = ZavDatabase->OpenQuery(
        QStringLiteral("select trim(rdb$relation_name) from rdb$relations where rdb$system_flag = 0 and rdb$view_blr is "
                       "null and rdb$relation_type = 0"));
    for (; !q->Eof(); q->Next()) tables.append(q->Fields(0).AsString());
    return tables;
  }

  // The ids that a test needs after building the subject. Folder ends in a slash, so file names
  // can be put straight behind it.
  struct TFullSubject {
    int Subject = 0, Bedrijf = 0, Proces = 0, Zaak = 0;
    QString Folder;
  };

  // A company subject with a row in every table that hangs on it, a case
  // with a dependant, its processes' own rows, and a person with role
  // Persons' roles; its document folder holds a file.
  TFullSubject FullCompany(const QList<int>& persons) {
    TFullSubject s;
    s.Subject = AddSubject(QStringLiteral("Cafe 't Hoekje"));
    s.Bedrijf = AddBedrijf(s.Subject);
    const QString b = QString::number(s.Bedrijf);
    const QString sj = QString::number(s.Subject);
    Row(QStringLiteral("GES_BEDRIJF"), QStringLiteral("GES_BEDRIJFID"), QStringLiteral("BEDRIJFNR"), b);
    // These tables share a naming rule: the id column is the table name followed by ID. A table
    // that breaks it cannot join the list.
    for (const char* table : {"DAGENREGELING", "SPEELAUTO", "HANDHAVING", "BEDRIJFOPTIJDEN", "BEDRIJF_INST", "BIBOB",
                              "SCHENKTIJDEN"})
      Row(QString::fromLatin1(table), QString::fromLatin1(table) + QStringLiteral("ID"), QStringLiteral("BEDRIJFNR"), b);
    // SHV_LOKALITEIT and TERRASOPTIJDEN hang on a child row and not on the company itself. They
    // can be found only through their parent, so a deletion has to deal with them while the
    // parent's id is still known.
    const int lok = Row(QStringLiteral("LOKALITEIT"), QStringLiteral("LOKALITEITID"), QStringLiteral("BEDRIJFNR"), b);
    Row(QStringLiteral("SHV_LOKALITEIT"), QString(), QStringLiteral("LOKALITEITNR"), QString::number(lok));
    const int terras = Row(QStringLiteral("TERRAS"), QStringLiteral("TERRASID"), QStringLiteral("BEDRIJFNR"), b);
    Row(QStringLiteral("TERRASOPTIJDEN"), QStringLiteral("TERRASOPTIJDENID"), QStringLiteral("TERRASNR"),
        QString::number(terras));
    // History of this company for person 0, who is not one of the test's persons. The row has to
    // go with the company and not with a person.
    Row(QStringLiteral("GES_ROLPERSOON"), QString(), QStringLiteral("PERSOONNR, BEDRIJFNR"), QStringLiteral("0, ") + b);
    Row(QStringLiteral("BEDRIJFZNPANDEIGENAAR"), QString(), QStringLiteral("BEDRIJFNR"), b);

    s.Proces = AddProces(s.Subject, 1);
    const QString p = QString::number(s.Proces);
    for (const char* table : {"STATE", "SIGNAL", "VLAGHISTORIE", "TERMIJN"})
      Row(QString::fromLatin1(table), QString::fromLatin1(table) + QStringLiteral("ID"), QStringLiteral("PROCESNR"), p);
    for (const char* table : {"ADVIES", "LOBESTUURSDWANG", "HOOFDEVENT", "VERGUNNING", "LODWANGSOM", "LEGES",
                              "ONTHEFFING", "BESCHDN", "DOCUMENT", "AANTEKENING", "GES_TERMIJN"})
      Row(QString::fromLatin1(table), QString::fromLatin1(table) + QStringLiteral("ID"), QStringLiteral("SUBJECTNR"), sj);
    for (const char* table : {"INTERNEBETROKKENE", "SUBJECTINFO", "SHV_SUBJECT"})
      Row(QString::fromLatin1(table), QString(), QStringLiteral("SUBJECTNR"), sj);
    const int controle = Row(QStringLiteral("CONTROLE"), QStringLiteral("CONTROLEID"), QStringLiteral("SUBJECTNR"), sj);
    Row(QStringLiteral("OVERTREDING"), QStringLiteral("OVERTREDINGID"), QStringLiteral("CONTROLENR"),
        QString::number(controle));
    Row(QStringLiteral("BESTMAATREGELOSTV"), QStringLiteral("BESTMAATREGELOSTVID"), QStringLiteral("CONTROLENR"),
        QString::number(controle));
    // The same table refers to a CONTROLE row through two columns. One row for each makes a
    // deletion that follows only CONTROLENR leave a row behind.
    Row(QStringLiteral("BESTMAATREGELOSTV"), QStringLiteral("BESTMAATREGELOSTVID"), QStringLiteral("CONTROLENROPHEFFING"),
        QString::number(controle));
    s.Zaak = AddZaak(s.Subject, 1, s.Proces, QStringLiteral("R-1"));
    // This row is tied to the case alone, so it is out of reach once the case's id is lost.
    Row(QStringLiteral("BEZWAARBEROEP"), QStringLiteral("BEZWAARBEROEPID"), QStringLiteral("ZAAKNR"),
        QString::number(s.Zaak));
    for (const int persoon : persons) AddRol(persoon, s.Subject);

    s.Folder = DocRoot() + sj + QLatin1Char('/');
    // Creates the subject's folder and a folder inside it in one go, so removing the folder has to
    // work through nested contents.
    QDir().mkpath(s.Folder + QStringLiteral("sub"));
    QFile file(s.Folder + QStringLiteral("brief.pdf"));
    // Opening for writing creates the file; it stays empty and is closed when the function
    // returns.
    EXPECT_TRUE(file.open(QIODevice::WriteOnly));
    return s;
  }

  // A person with a child, a document, a shadow value and a folder.
  int FullPersoon(const QString& naam, const QString& bsn = QString()) {
    const int persoon = AddPersoon(naam, bsn);
    const QString id = QString::number(persoon);
    Row(QStringLiteral("KIND"), QStringLiteral("KINDID"), QStringLiteral("PERSOONNR"), id);
    Row(QStringLiteral("DOCUMENTP"), QStringLiteral("DOCUMENTPID"), QStringLiteral("PERSOONNR"), id);
    Row(QStringLiteral("SHV_PERSOON"), QString(), QStringLiteral("PERSOONNR"), id);
    QDir().mkpath(PersoonMap(persoon));
    return persoon;
  }
  QString PersoonMap(int persoon) const {
    // Folders are grouped per thousand persons, counted from 1: person 999 is in pp1/p999/ and
    // person 1000 in pp2/p1000/. It must match the layout that the program uses, or the checks on
    // folders look in the wrong place.
    return DocRoot() + QStringLiteral("pp%1/p%2/").arg(persoon / 1000 + 1).arg(persoon);
  }
  bool PersoonExists(int persoon) {
    return Count(QStringLiteral("select count(*) from persoon where persoonid = %1").arg(persoon)) == 1;
  }

  // One counter serves all tables and is raised before use, so the first id handed out is 90001.
  int FNextId = 90000;
};

}  // namespace

TEST_F(VerwijderenTest, DeletingACompanyLeavesNothingOfItAndNothingElse) {
  // Another subject with everything too; one person takes part in both, one
  // has role history at the other company.
  const int beiden = FullPersoon(QStringLiteral("Beiden"));
  // This person gets no role at the other company, only a history row there. That alone has to be
  // enough to keep the person when the first company goes.
  const int historie = FullPersoon(QStringLiteral("Historie"));
  const TFullSubject other = FullCompany({beiden});
  Row(QStringLiteral("GES_ROLPERSOON"), QString(), QStringLiteral("PERSOONNR, BEDRIJFNR"),
      QStringLiteral("%1, %2").arg(historie).arg(other.Bedrijf));
  ZavDatabase->CommitRetaining();
  // Taken after the other company is complete and before the one to delete is built, so these are
  // the counts to which the deletion must return.
  const QHash<QString, int> before = TableCounts();

  const int alleen = FullPersoon(QStringLiteral("Alleen hier"));
  const TFullSubject s = FullCompany({alleen, beiden, historie});
  ZavDatabase->CommitRetaining();

  FData->DeleteBedrijf(s.Subject, s.Bedrijf);

  // The two kept persons lost their roles here, which went into their role
  // history; every other row is as before the subject came.
  QHash<QString, int> after = TableCounts();
  // The two extra rows are the roles of beiden and historie at the deleted company. The company's
  // own row for person 0 must be gone, and alleen leaves no history because the person is deleted.
  EXPECT_EQ(after.value(QStringLiteral("GES_ROLPERSOON")), before.value(QStringLiteral("GES_ROLPERSOON")) + 2);
  // Sets the one expected difference level, so that the loop can demand equal counts for all
  // tables without an exception.
  after.insert(QStringLiteral("GES_ROLPERSOON"), before.value(QStringLiteral("GES_ROLPERSOON")));
  for (auto it = before.cbegin(); it != before.cend(); ++it)
    EXPECT_EQ(after.value(it.key()), it.value()) << it.key().toStdString();
  EXPECT_TRUE(PersoonExists(beiden));
  EXPECT_TRUE(PersoonExists(historie));
  EXPECT_FALSE(PersoonExists(alleen));
  EXPECT_FALSE(QDir(PersoonMap(alleen)).exists());
  EXPECT_TRUE(QDir(PersoonMap(beiden)).exists());
  EXPECT_FALSE(QDir(s.Folder).exists());
  EXPECT_TRUE(QDir(other.Folder).exists());

  // Committed: another connection sees the subject gone.
  EXPECT_EQ(FDb->Connect(QStringLiteral("kijker"))
                ->GetInteger(QStringLiteral("select count(*) from subject where subjectid = %1").arg(s.Subject), -1),
            0);
}

TEST_F(VerwijderenTest, AFailedDeletionLeavesTheSubjectWhole) {
  const int alleen = FullPersoon(QStringLiteral("Alleen hier"));
  const TFullSubject s = FullCompany({alleen});
  Exec(QStringLiteral("CREATE EXCEPTION TST_NEE 'subject blijft'"));
  ZavDatabase->CommitRetaining();
  // The trigger refuses the delete of the subject row itself, so rows deleted before that point
  // have to come back through the rollback.
  Exec(QStringLiteral("CREATE TRIGGER TST_NODEL FOR SUBJECT BEFORE DELETE AS BEGIN EXCEPTION TST_NEE; END"));
  ZavDatabase->CommitRetaining();
  const QHash<QString, int> before = TableCounts();

  EXPECT_THROW(FData->DeleteBedrijf(s.Subject, s.Bedrijf), Exception);

  ZavDatabase->Refresh();
  EXPECT_EQ(TableCounts(), before);
  // A rollback does not bring files back, so folders may be removed only once the database work
  // has succeeded.
  EXPECT_TRUE(QFile::exists(s.Folder + QStringLiteral("brief.pdf")));
  EXPECT_TRUE(QDir(PersoonMap(alleen)).exists());
}

TEST_F(VerwijderenTest, DeletingAPersonSubjectCancelsItsSubscription) {
  // Records calls to the coupling as text with their arguments, so the test can check who was
  // unsubscribed and how often.
  TCouplingRecorder couplings;
  SetSetting(QStringLiteral("gba_service_aan"), QStringLiteral("ja"));
  const int subject = AddSubject(QStringLiteral("Jansen"));
  const int sub = AddSubPersoon(subject, QStringLiteral("123456782"));
  Row(QStringLiteral("SUBPERSOONOPADRES"), QString(), QStringLiteral("SUBPERSOONNR, ADRESNR"),
      QStringLiteral("%1, 1").arg(sub));
  const int proces = AddProces(subject, 19);
  Row(QStringLiteral("STATE"), QStringLiteral("STATEID"), QStringLiteral("PROCESNR"), QString::number(proces));
  FData->DeleteSubPersoon(subject, sub);
  // The whole list is compared, so a second cancellation or another coupling call would fail as
  // well.
  EXPECT_EQ(couplings.Calls, (QStringList{QStringLiteral("PersoonAbonnementOpzeggen(123456782)")}));
  for (const QString& sql : {QStringLiteral("select count(*) from subject where subjectid = %1").arg(subject),
                             QStringLiteral("select count(*) from subpersoon where subpersoonid = %1").arg(sub),
                             QStringLiteral("select count(*) from subpersoonopadres where subpersoonnr = %1").arg(sub),
                             QStringLiteral("select count(*) from state where procesnr = %1").arg(proces)})
    EXPECT_EQ(Count(sql), 0) << sql.toStdString();
}

TEST_F(VerwijderenTest, APersonIsDeletedOnlyWhenNothingKeepsIt) {
  TCouplingRecorder couplings;
  Exec(QStringLiteral("insert into gebied (gebiedid, beschrijving) values (2, 'Tweede')"));
  // The service is switched on for area 2 only, and the None round still expects the subscription
  // to be cancelled.
  SetSetting(QStringLiteral("gba_service_aan"), QStringLiteral("ja"), 2);
  // The reasons for keeping a person, one per round: the setting onthoud_personen, a history row
  // at another company, or a role at another subject. None has no reason, and there the person
  // must go.
  enum Keep { None, Onthoud, History, Elsewhere };
  for (const Keep keep : {None, Onthoud, History, Elsewhere}) {
    SCOPED_TRACE(int(keep));
    couplings.Calls.clear();
    // Written in each round, also as nee, because the value from the Onthoud round would otherwise
    // still hold in the rounds after it.
    SetSetting(QStringLiteral("onthoud_personen"), keep == Onthoud ? QStringLiteral("ja") : QStringLiteral("nee"));
    const int subject = AddSubject(QStringLiteral("Cafe"));
    const int persoon = FullPersoon(QStringLiteral("D'Hondt"), QStringLiteral("111222333"));
    AddRol(persoon, subject);
    if (keep == History)
      Row(QStringLiteral("GES_ROLPERSOON"), QString(), QStringLiteral("PERSOONNR, BEDRIJFNR"),
          QStringLiteral("%1, 77").arg(persoon));
    if (keep == Elsewhere) AddRol(persoon, AddSubject(QStringLiteral("Elders")));
    // Counted before the removal, since the starting point differs: 1 in the History round and 0
    // in the others. After it, a kept person must have one more.
    const int history = Count(QStringLiteral("select count(*) from ges_rolpersoon where persoonnr = %1").arg(persoon));

    FData->DeletePersoonFromSubject(persoon, subject);

    EXPECT_EQ(Count(QStringLiteral("select count(*) from rolpersoon where persoonnr = %1 and subjectnr = %2")
                        .arg(persoon)
                        .arg(subject)),
              0);
    if (keep == None) {
      EXPECT_FALSE(PersoonExists(persoon));
      // For a deleted person GES_ROLPERSOON must be empty too: the role that was just removed may
      // not stay behind as history.
      for (const char* table : {"ROLPERSOON", "GES_ROLPERSOON", "KIND", "DOCUMENTP", "SHV_PERSOON"})
        EXPECT_EQ(Count(QStringLiteral("select count(*) from %1 where persoonnr = %2").arg(QString::fromLatin1(table)).arg(persoon)),
                  0)
            << table;
      // The folder goes with the caller's commit.
      EXPECT_TRUE(QDir(PersoonMap(persoon)).exists());
      ZavDatabase->CommitRetaining();
      EXPECT_FALSE(QDir(PersoonMap(persoon)).exists());
      // Cancelled once, for the number given to FullPersoon. In the rounds where the person stays,
      // the list must remain empty.
      EXPECT_EQ(couplings.Calls, (QStringList{QStringLiteral("PersoonAbonnementOpzeggen(111222333)")}));
    } else {
      EXPECT_TRUE(PersoonExists(persoon));
      // The removed role went into the role history.
      EXPECT_EQ(Count(QStringLiteral("select count(*) from ges_rolpersoon where persoonnr = %1").arg(persoon)),
                history + 1);
      EXPECT_TRUE(QDir(PersoonMap(persoon)).exists());
      EXPECT_TRUE(couplings.Calls.isEmpty());
    }
  }
}

TEST_F(VerwijderenTest, APersonRemovedAndRolledBackByTheCallerKeepsItsFolder) {
  const int subject = AddSubject(QStringLiteral("Cafe"));
  const int persoon = FullPersoon(QStringLiteral("D'Hondt"));
  AddRol(persoon, subject);
  // Commits the starting point, so that the rollback below undoes the removal and not the creation
  // of the person.
  ZavDatabase->CommitRetaining();

  FData->DeletePersoonFromSubject(persoon, subject);
  ZavDatabase->RollbackRetaining();
  EXPECT_TRUE(PersoonExists(persoon));
  EXPECT_TRUE(QDir(PersoonMap(persoon)).exists());
  // A later commit of other work does not take the folder either.
  ZavDatabase->CommitRetaining();
  // The removal of the folder waits for a commit. A rollback has to drop that waiting work, or
  // this unrelated commit would delete the folder of a person who still exists.
  EXPECT_TRUE(QDir(PersoonMap(persoon)).exists());

  // Under a savepoint that is rolled back: the same.
  try {
    // The exception leaves the block before the guard is finished with, so the work since the
    // savepoint is undone while the surrounding transaction goes on.
    TSavepointGuard guard(*ZavDatabase);
    FData->DeletePersoonFromSubject(persoon, subject);
    throw Exception(QStringLiteral("afgebroken"));
  } catch (const Exception&) {
  }
  // This commit belongs to the outer transaction. Folder work noted under the savepoint must have
  // gone with it, although no full rollback took place.
  ZavDatabase->CommitRetaining();
  EXPECT_TRUE(PersoonExists(persoon));
  EXPECT_TRUE(QDir(PersoonMap(persoon)).exists());
}

TEST_F(VerwijderenTest, AForgettingThatFailsOnALaterPersonKeepsTheEarlierPersonsFolder) {
  // Seven years before this date is 1 March 2012. The history rows below ended in 2002, so both
  // persons are due to be forgotten.
  FClock->SetNow(QDateTime(QDate(2019, 3, 1), QTime(10, 0)));
  const int eerste = FullPersoon(QStringLiteral("Eerste"));
  const int tweede = FullPersoon(QStringLiteral("Tweede"));
  for (const int persoon : {eerste, tweede})
    Row(QStringLiteral("GES_ROLPERSOON"), QString(), QStringLiteral("PERSOONNR, STARTDD, EINDDD"),
        QStringLiteral("%1, '2001-01-01', '2002-01-01'").arg(persoon));
  Exec(QStringLiteral("CREATE EXCEPTION TST_NEE 'persoon blijft'"));
  ZavDatabase->CommitRetaining();
  // The trigger refuses only the second person, so the first one can be deleted before the failure
  // undoes everything.
  Exec(QStringLiteral("CREATE TRIGGER TST_NODEL FOR PERSOON BEFORE DELETE AS BEGIN IF (OLD.PERSOONID = %1) THEN "
                      "EXCEPTION TST_NEE; END")
           .arg(tweede));
  ZavDatabase->CommitRetaining();

  FData->ForgetPersonen(7);
  // The failure is shown and not thrown. Without this check the test could also pass when nothing
  // had been tried at all.
  ASSERT_EQ(FNotes->Messages.size(), 1);
  ZavDatabase->CommitRetaining();
  for (const int persoon : {eerste, tweede}) {
    EXPECT_TRUE(PersoonExists(persoon)) << persoon;
    EXPECT_TRUE(QDir(PersoonMap(persoon)).exists()) << persoon;
  }
}

TEST_F(VerwijderenTest, ReferenceChecksOfAPerson) {
  const int persoon = AddPersoon(QStringLiteral("Jansen"));
  const int a = AddSubject(QStringLiteral("A"));
  const int b = AddSubject(QStringLiteral("B"));
  AddRol(persoon, a);
  // The person's only role is at a. Leaving a out, nothing remains; leaving b out, the role at a
  // still counts.
  EXPECT_FALSE(FData->PersoonIsUsedBySubjectOtherThan(persoon, a));
  EXPECT_TRUE(FData->PersoonIsUsedBySubjectOtherThan(persoon, b));
  EXPECT_FALSE(FData->PersoonIsReferencedByHistory(persoon));
  Row(QStringLiteral("GES_ROLPERSOON"), QString(), QStringLiteral("PERSOONNR"), QString::number(persoon));
  EXPECT_TRUE(FData->PersoonIsReferencedByHistory(persoon));
}

TEST_F(VerwijderenTest, ForgettingRemovesExactlyTheExpiredPersons) {
  FClock->SetNow(QDateTime(QDate(2019, 3, 1), QTime(10, 0)));
  struct Person {
    const char* naam;
    const char* startdd;
    const char* einddd;
    bool currentRole;
    bool forgotten;  // the history row
    bool deleted;    // the person
  };
  // The limit is 1 March 2012. An end date decides when there is one: 28 February is expired, 2
  // March is not. Without an end date the start date decides in the same way. The row without
  // dates goes along here because other rows are expired. A person with a current role loses the
  // expired history but stays.
  const Person people[] = {
      {"Geeindigd", "2005-01-01", "2012-02-28", false, true, true},
      {"Open oud met rol", "2012-02-01", nullptr, true, true, false},
      {"Recent geeindigd", "2005-01-01", "2012-03-02", false, false, false},
      {"Open recent", "2012-03-02", nullptr, false, false, false},
      {"Zonder data", nullptr, nullptr, false, true, true},
  };
  const int subject = AddSubject(QStringLiteral("Cafe"));
  QList<int> ids;
  // A null pointer becomes the word NULL without quotes; a date gets its quotes here.
  const auto date = [](const char* d) { return d ? QStringLiteral("'%1'").arg(QString::fromLatin1(d)) : QStringLiteral("NULL"); };
  for (const Person& p : people) {
    const int persoon = AddPersoon(QString::fromLatin1(p.naam));
    ids.append(persoon);
    Row(QStringLiteral("GES_ROLPERSOON"), QString(),
        QStringLiteral("PERSOONNR, BEDRIJFNR, PRODUKTTYPENR, ROLNR, STARTDD, EINDDD"),
        QStringLiteral("%1, 12, 1, 0, %2, %3").arg(persoon).arg(date(p.startdd), date(p.einddd)));
    if (p.currentRole) AddRol(persoon, subject);
  }
  FData->ForgetPersonen(7);
  EXPECT_TRUE(FNotes->Messages.isEmpty());
  // ids was filled in the order of people, so one index serves both.
  for (int i = 0; i < ids.size(); ++i) {
    SCOPED_TRACE(people[i].naam);
    EXPECT_EQ(Count(QStringLiteral("select count(*) from ges_rolpersoon where persoonnr = %1").arg(ids[i])),
              people[i].forgotten ? 0 : 1);
    EXPECT_EQ(PersoonExists(ids[i]), !people[i].deleted);
  }
}

TEST_F(VerwijderenTest, UndatedHistoryIsForgottenOnlyWithExpiredHistory) {
  FClock->SetNow(QDateTime(QDate(2019, 3, 1), QTime(10, 0)));
  const int persoon = AddPersoon(QStringLiteral("Zonder data"));
  Row(QStringLiteral("GES_ROLPERSOON"), QString(), QStringLiteral("PERSOONNR, ROLNR"),
      QStringLiteral("%1, 0").arg(persoon));
  FData->ForgetPersonen(7);
  EXPECT_TRUE(PersoonExists(persoon));
  // The only history row has no dates and nothing else is expired, so it stays, unlike the same
  // kind of row in the test above.
  EXPECT_EQ(Count(QStringLiteral("select count(*) from ges_rolpersoon")), 1);
}

TEST_F(VerwijderenTest, AFailedForgettingIsShownAndRolledBack) {
  FClock->SetNow(QDateTime(QDate(2019, 3, 1), QTime(10, 0)));
  const int persoon = AddPersoon(QStringLiteral("Geeindigd"));
  Row(QStringLiteral("GES_ROLPERSOON"), QString(), QStringLiteral("PERSOONNR, STARTDD, EINDDD"),
      QStringLiteral("%1, '2001-01-01', '2002-01-01'").arg(persoon));
  Exec(QStringLiteral("CREATE EXCEPTION TST_NEE 'persoon blijft'"));
  ZavDatabase->CommitRetaining();
  Exec(QStringLiteral("CREATE TRIGGER TST_NODEL FOR PERSOON BEFORE DELETE AS BEGIN EXCEPTION TST_NEE; END"));
  ZavDatabase->CommitRetaining();
  FData->ForgetPersonen(7);
  // ASSERT and not EXPECT, because the lines below read Messages[0], which does not exist in an
  // empty list.
  ASSERT_EQ(FNotes->Messages.size(), 1);
  EXPECT_TRUE(FNotes->Messages[0].Text.startsWith(QStringLiteral("Exception in TmodDataParent.ForgetPersonen. Details:")));
  EXPECT_EQ(FNotes->Messages[0].Type, mtError);
  EXPECT_TRUE(PersoonExists(persoon));
  // The history row and the person stand or fall together: when the person cannot be deleted, the
  // history has to be there afterwards as well.
  EXPECT_EQ(Count(QStringLiteral("select count(*) from ges_rolpersoon")), 1);
}
