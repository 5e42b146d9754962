#include "ToolsFixture.h"

#include <QDir>
#include <QFile>

#include "TestSupport.h"
#include "dmPersoonLib.h"
#include "dmProcesControl.h"
#include "dmXmlMotorHelper.h"
#include "dmXmlMotorImportExport.h"
#include "dmZAVIniFile.h"
#include "uPrintDocument.h"
#include "uZavDatabase.h"

ToolsTest::ToolsTest() = default;
ToolsTest::~ToolsTest() = default;

void ToolsTest::SetUp() {
  AppDbTest::SetUp();
  ASSERT_TRUE(FFolder.isValid());
  FIniFile = std::make_unique<TmodZavIniFile>();
  modZavIniFile = FIniFile.get();
  FProcesControl = std::make_unique<TmodProcesControl>();
  FProcesControl->DataModuleCreate(nullptr);
  modProcesControl = FProcesControl.get();
  FXmlMotorHelper = std::make_unique<TmodXmlMotorHelper>();
  modXmlMotorHelper = FXmlMotorHelper.get();
  FPersoonLib = std::make_unique<TmodPersoonLib>();
  FPersoonLib->DataModuleCreate(nullptr);
  modPersoonLib = FPersoonLib.get();
  FXmlMotor = std::make_unique<TmodXmlMotorImportExport>();
  modXmlMotorImportExport = FXmlMotor.get();
  FOpener = std::make_unique<TOpenerRecorder>();
  SetPrintTekstProduktie(&FLetters);
}

void ToolsTest::TearDown() {
  SetPrintTekstProduktie(nullptr);
  FOpener.reset();
  modXmlMotorImportExport = nullptr;
  FXmlMotor.reset();
  modPersoonLib = nullptr;
  FPersoonLib.reset();
  modXmlMotorHelper = nullptr;
  FXmlMotorHelper.reset();
  modProcesControl = nullptr;
  FProcesControl.reset();
  modZavIniFile = nullptr;
  FIniFile.reset();
  AppDbTest::TearDown();
}

QString ToolsTest::WriteFile(const QString& Name, const QStringList& Lines) const {
  const QString path = QDir(FFolder.path()).filePath(Name);
  QFile file(path);
  if (file.open(QIODevice::WriteOnly)) {
    for (const QString& line : Lines) file.write(line.toLatin1() + "\r\n");
  }
  return path;
}

void ToolsTest::Screenshot(QWidget& w, const QString& name) {
  w.show();
  w.resize(w.sizeHint().expandedTo(w.size()));
  w.grab().save(QDir(testsupport::BuildDir()).filePath(name + QStringLiteral(".png")));
}
