#pragma once
// The search tests: a new database with the central data modules (the
// shared base), the settings module, process control and snapshots, the
// login dialog as the logged-in user, the search window and the list-letter
// dialog, and a letter production that records what it was asked to make.
#include <QList>
#include <QObject>
#include <QTimer>
#include <QWidget>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>

#include "AppDbTest.h"
#include "AppModules.h"
#include "DialogTestHelpers.h"
#include "LetterRecorder.h"

class TfrmInlog;
class TfrmPrintLijst;
class TfrmZoeken;

class SearchTest : public AppDbTest {
 protected:
  SearchTest();
  ~SearchTest() override;
  void SetUp() override;
  void TearDown() override;

  // The ids (first column) of the rows of a query, sorted.
  static QList<int> SortedIds(const QString& sql);
  static void AddUser(int id, const QString& naam, const QString& inlognaam, int type = 0, int afdeling = 0,
                      const QString& paswoord = QString());
  // A company subject with its company row (its start values, the ORG_
  // columns, as its working values); returns the subject id.
  static int Bedrijf(const QString& naam, const QString& straat = QString(), const QString& plaats = QString(),
                     const QString& postcode = QString());
  // A person subject with its sub-person row; returns the subject id.
  static int Persoon(const QString& naam, const QString& straat = QString(), const QString& plaats = QString(),
                     const QString& postcode = QString(), const QString& bsn = QString());
  static int BedrijfID(int subject);
  // A process of the subject for the user; returns its id.
  static int Proces(int subject, int produktType = 1, int gebruiker = 1, int groep = 0);
  // Logs the user in (data modules and login dialog).
  void Login(int gebruiker);

  // Settings, process control, snapshots and the data motor the list letter
  // writes its records through.
  std::unique_ptr<TAppModules> FModules;
  std::unique_ptr<TfrmInlog> FInlog;
  std::unique_ptr<TfrmZoeken> FZoeken;
  std::unique_ptr<TfrmPrintLijst> FPrintLijst;
  TLetterRecorder FLetters;
};
