#pragma once
// The list and document tests: the shared base (a new database with
// ZavDatabase, modDataParent and modData, a dialog recorder and a fixed
// clock) and a folder for documents (area 1's "doelbestanden").
#include <QByteArray>
#include <QList>
#include <QString>
#include <QTemporaryDir>
#include <memory>

#include "AppDbTest.h"

class ListsTest : public AppDbTest {
 protected:
  void SetUp() override;
  void TearDown() override;

  // The first column of every row, in the order the database gives them.
  static QList<int> Ints(const QString& sql);
  // The ids (first column) of the rows of a query, sorted.
  static QList<int> SortedIds(const QString& sql);

  static int AddSubPersoon(int subject, const QString& bsn = QString());
  // A process of a user (gebruikernr), where the shared builder takes a case.
  static int AddProces(int subject, int produktType, int groep = 0, int gebruiker = 0);
  static int AddZaak(int subject, int produktType, int proces, const QString& registratienummer);
  static int AddPersoon(const QString& achternaam, const QString& sofinummer = QString());
  static void AddRol(int persoon, int subject, int produktType = 1, int rol = 0);
  static void AddUser(int id, const QString& naam);
  // An edge of a process type (startStep -1 writes NULL); returns its id.
  static int AddEdge(const QString& code, int startStep, int procesType = 1);
  // A state of the process on the edge.
  static void AddState(int proces, int edge, int subject);

  // The folder of the documents (area 1's "doelbestanden"), ending in "/".
  QString DocRoot() const;
  // A new file below the temporary folder with the given bytes.
  QString WriteFile(const QString& relative, const QByteArray& bytes) const;

  std::unique_ptr<QTemporaryDir> FFiles;
};
