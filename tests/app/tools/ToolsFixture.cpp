/*
 * Sets up and clears away what the tools' tests need on top of the base fixture. The modules and
 * the opener live only between SetUp and TearDown, and for that span letter production is pointed
 * at the recorder. Teardown undoes the steps in reverse order, so the base fixture goes last.
 */
#include "ToolsFixture.h"

#include <QDir>
#include <QFile>

#include "TestSupport.h"
#include "uPrintDocument.h"
#include "uZavDatabase.h"

ToolsTest::ToolsTest() = default;
ToolsTest::~ToolsTest() = default;

void ToolsTest::SetUp() {
  AppDbTest::SetUp();
  ASSERT_TRUE(FFolder.isValid());
  FModules = std::make_unique<TAppModules>(TAppModules::amIniFile | TAppModules::amProcesControl |
                                           TAppModules::amMotorModules);
  FOpener = std::make_unique<TOpenerRecorder>();
  SetPrintTekstProduktie(&FLetters);
}

void ToolsTest::TearDown() {
  // FLetters is a member and dies with the fixture, so the pointer to it is withdrawn first.
  SetPrintTekstProduktie(nullptr);
  FOpener.reset();
  FModules.reset();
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
