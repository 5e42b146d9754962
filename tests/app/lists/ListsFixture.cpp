/*
 * Gives the list and document tests a temporary document folder and short helpers that insert one
 * row each. SetUp lets the base class bring up the database first, because the folder's path is
 * stored as a setting in it. Helpers that return an id draw it from a generator before the insert,
 * so a test can link later rows to it. Values are placed in the SQL text itself, so free text such
 * as names passes through SqlEscape.
 */
#include "ListsFixture.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <algorithm>

#include "QvIntlist.h"
#include "qvdblib.h"
#include "uFbBaseDatabase.h"
#include "uZavDatabase.h"

void ListsTest::SetUp() {
  AppDbTest::SetUp();
  // DocRoot() reads FFiles, so this object must exist before the next two lines.
  FFiles = std::make_unique<QTemporaryDir>();
  QDir().mkpath(DocRoot());
  SetSetting(QStringLiteral("doelbestanden"), DocRoot());
}

// The base goes down while the folder still exists; resetting FFiles then deletes it from disk
// with its contents.
void ListsTest::TearDown() {
  AppDbTest::TearDown();
  FFiles.reset();
}

QList<int> ListsTest::Ints(const QString& sql) {
  QList<int> list;
  TDataSetPtr q = ZavDatabase->OpenQuery(sql);
  for (; !q->Eof(); q->Next()) list.append(q->Fields(0).AsInteger());
  return list;
}

QList<int> ListsTest::SortedIds(const QString& sql) {
  QList<int> list = Ints(sql);
  std::sort(list.begin(), list.end());
  return list;
}

// Without a bsn the column gets an empty string, not NULL.
int ListsTest::AddSubPersoon(int subject, const QString& bsn) {
  const int id = ZavDatabase->GetAnyID(QStringLiteral("GEN_SUBPERSOONID"));
  Exec(QStringLiteral("insert into subpersoon (subpersoonid, subjectnr, achternaam, bsnummer) values (%1, %2, 'Jansen', "
                      "'%3')")
           .arg(id)
           .arg(subject)
           .arg(bsn));
  return id;
}

int ListsTest::AddProces(int subject, int produktType, int groep, int gebruiker) {
  const int id = ZavDatabase->GetAnyID(QStringLiteral("GEN_PROCESID"));
  Exec(QStringLiteral("insert into proces (procesid, subjectnr, produkttypenr, groepnr, gebruikernr) values (%1, %2, %3, "
                      "%4, %5)")
           .arg(id)
           .arg(subject)
           .arg(produktType)
           .arg(groep)
           .arg(gebruiker));
  return id;
}

// A proces of 0 is written as the number 0, not as NULL. The case starts as not closed externally.
int ListsTest::AddZaak(int subject, int produktType, int proces, const QString& registratienummer) {
  const int id = ZavDatabase->GetAnyID(QStringLiteral("GEN_ZAAKID"));
  Exec(QStringLiteral("insert into zaak (zaakid, subjectnr, produkttypenr, procesnr, registratienummer, "
                      "externezaakgesloten) values (%1, %2, %3, %4, '%5', 0)")
           .arg(id)
           .arg(subject)
           .arg(produktType)
           .arg(proces)
           .arg(SqlEscape(registratienummer)));
  return id;
}

// The name and number are filled in by one arg call, so a "%3" inside the name is not taken for a
// placeholder.
int ListsTest::AddPersoon(const QString& achternaam, const QString& sofinummer) {
  const int id = ZavDatabase->GetAnyID(QStringLiteral("GEN_PERSOONID"));
  Exec(QStringLiteral("insert into persoon (persoonid, achternaam, sofinummer, isrechtspersoon) values (%1, '%2', '%3', 0)")
           .arg(id)
           .arg(SqlEscape(achternaam), sofinummer));
  return id;
}

void ListsTest::AddRol(int persoon, int subject, int produktType, int rol) {
  Exec(QStringLiteral("insert into rolpersoon (persoonnr, subjectnr, produkttypenr, rolnr, startdd) values (%1, %2, %3, %4, "
                      "'2020-01-01')")
           .arg(persoon)
           .arg(subject)
           .arg(produktType)
           .arg(rol));
}

// The single arg(id) fills both places of %1: id 7 gets the login name u7.
void ListsTest::AddUser(int id, const QString& naam) {
  Exec(QStringLiteral("insert into gebruiker (gebruikerid, naam, inlognaam, gebruikertype) values (%1, '%2', 'u%1', 0)")
           .arg(id)
           .arg(SqlEscape(naam)));
}

// A negative startStep becomes NULL, while 0 is stored as step 0.
int ListsTest::AddEdge(const QString& code, int startStep, int procesType) {
  const int id = ZavDatabase->GetAnyID(QStringLiteral("GEN_EDGEID"));
  Exec(QStringLiteral("insert into edge (edgeid, procestypenr, startstepnr, code) values (%1, %2, %3, '%4')")
           .arg(id)
           .arg(procesType)
           .arg(startStep < 0 ? QStringLiteral("NULL") : QString::number(startStep), code));
  return id;
}

// The id is drawn inside the statement because it is not handed back.
void ListsTest::AddState(int proces, int edge, int subject) {
  Exec(QStringLiteral("insert into state (stateid, procesnr, edgenr, entity) values (gen_id(gen_stateid, 1), %1, %2, %3)")
           .arg(proces)
           .arg(edge)
           .arg(subject));
}

QString ListsTest::DocRoot() const { return FFiles->filePath(QStringLiteral("docs")) + QLatin1Char('/'); }

// The path counts from the temporary folder, not from DocRoot(): "docs/5/a.txt" lands among the
// documents, "bron/a.txt" beside them.
QString ListsTest::WriteFile(const QString& relative, const QByteArray& bytes) const {
  const QString path = FFiles->filePath(relative);
  // QFile::open makes no folders, so the missing ones are made here.
  QDir().mkpath(QFileInfo(path).absolutePath());
  QFile file(path);
  // ASSERT macros cannot be used in a function that returns a value, so a failure is noted and the
  // path is still returned.
  if (!file.open(QIODevice::WriteOnly)) ADD_FAILURE() << "cannot write " << path.toStdString();
  file.write(bytes);
  return path;
}
