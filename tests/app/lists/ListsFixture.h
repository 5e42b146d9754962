#pragma once
// Each test gets a fresh copy of a new database (schema and first rows) with
// ZavDatabase connected to it, modDataParent and modData installed, a
// recorder answering dialogs, a fixed clock and a folder for documents
// (area 1's "doelbestanden").
#include <gtest/gtest.h>

#include <QDateTime>
#include <QList>
#include <QString>
#include <QTemporaryDir>
#include <memory>
#include <ostream>

#include "DbFixture.h"
#include "dmData.h"
#include "uClock.h"
#include "uNotify.h"

inline void PrintTo(const QString& text, std::ostream* os) { *os << '"' << text.toStdString() << '"'; }

class ListsTest : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;

  // Statements and reads on ZavDatabase, inside its open transaction.
  static void Exec(const QString& sql);
  static int Int(const QString& sql, int def = -999);
  static QString Text(const QString& sql);
  static int Count(const QString& sql);
  // The first column of every row, in the order the database gives them.
  static QList<int> Ints(const QString& sql);
  // The ids (first column) of the rows of a query, sorted.
  static QList<int> SortedIds(const QString& sql);

  static int AddSubject(const QString& naam, int gebied = 1, int deleted = 0);
  static int AddBedrijf(int subject, const QString& naam = QStringLiteral("Cafe"));
  static int AddSubPersoon(int subject, const QString& bsn = QString());
  static int AddProces(int subject, int produktType, int groep = 0, int gebruiker = 0);
  static int AddZaak(int subject, int produktType, int proces, const QString& registratienummer);
  static int AddPersoon(const QString& achternaam, const QString& sofinummer = QString());
  static void AddRol(int persoon, int subject, int produktType = 1, int rol = 0);
  static void AddUser(int id, const QString& naam);
  // An edge of a process type (startStep -1 writes NULL); returns its id.
  static int AddEdge(const QString& code, int startStep, int procesType = 1);
  // A state of the process on the edge.
  static void AddState(int proces, int edge, int subject);
  static void SetSetting(const QString& naam, const QString& waarde, int gebied = 1);

  // The folder of the documents (area 1's "doelbestanden"), ending in "/".
  QString DocRoot() const;
  // A new file below the temporary folder with the given bytes.
  QString WriteFile(const QString& relative, const QByteArray& bytes) const;

  std::unique_ptr<testsupport::TDbFixture> FDb;
  std::unique_ptr<TmodDataParent> FParent;
  std::unique_ptr<TmodData> FData;
  std::unique_ptr<TNotificationRecorder> FNotes;
  std::unique_ptr<TFixedClock> FClock;
  std::unique_ptr<QTemporaryDir> FFiles;
};
