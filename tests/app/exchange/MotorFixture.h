#pragma once
// The data motor tests: the shared base (a new database with ZavDatabase,
// modDataParent and modData, a dialog recorder and a clock fixed at
// 15-03-2024 09:00) with the helper module, process control and role texts
// installed as their globals, one motor, and the log's standard and error
// lines captured.
#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>
#include <memory>

#include "AppDbTest.h"
#include "AppModules.h"
#include "dmPersoonLib.h"
#include "dmProcesControl.h"
#include "dmXmlMotorHelper.h"
#include "dmXmlMotorImportExport.h"
#include "LogCapture.h"

// A field of an exported row: name and value.
using TFieldValues = QList<QPair<QString, QString>>;

class MotorTest : public AppDbTest {
 protected:
  void SetUp() override;
  void TearDown() override;

  // The motor's subject and process (and the helper's, through it).
  void SetContext(int Subject, int Proces = -1);
  // A company subject "Cafe" (FSubject, FBedrijf) with, unless ProduktType
  // is 0, a process of that product type (FProces), made the context.
  void AddCafe(int ProduktType = 1);

  // A dataset of one row named Row whose node "import" lists the fields.
  static QString Template(const QStringList& Fields, const QString& Row = QStringLiteral("row"));
  // The values of one field of the node "import", row by row; the rows'
  // count is the list's size.
  static QStringList Column(const QString& Dataset, const QString& Field);
  // A dataset whose rows carry the fields in a node "export"; rows whose
  // index is in Hidden are invisible.
  static QString Export(const QList<TFieldValues>& Rows, const QList<int>& Hidden = {});

  // The section through DataToEngine with a template of the fields.
  QString Read(const QString& Section, const QStringList& Fields);
  // The "import" element of a new document, for calling writers directly.
  static TXmlNode ImportNode();

  // Builders; each returns the new key.
  static int AddPersoon(const QString& Achternaam, const QString& Voornaam = QString(),
                        const QString& Postcode = QString());
  static void AddRol(int Persoon, int Subject, int ProduktType, int Rol);
  static int AddZaak(int Subject, int ProduktType, int Proces = 0, const QString& RegistratieNummer = QString());
  static int AddGebied(const QString& Naam);

  std::unique_ptr<TAppModules> FModules;
  TmodXmlMotorHelper* FHelper = nullptr;
  TmodProcesControl* FControl = nullptr;
  TmodPersoonLib* FPersoonLib = nullptr;
  std::unique_ptr<TmodXmlMotorImportExport> FMotor;
  std::unique_ptr<testsupport::TLogCapture> FLog;
  int FSubject = 0, FBedrijf = 0, FProces = -1;
};
