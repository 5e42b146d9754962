#pragma once
// The tools' tests: a new database with the settings module and process
// control, a letter production that records what it was asked to make, a
// recording opener and a temporary folder for the files the tools read.
#include <QList>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <QWidget>
#include <functional>
#include <memory>

#include "AppDbTest.h"
#include "uOpener.h"
#include "uPapaTekstProd.h"

class TmodProcesControl;
class TmodXmlMotorHelper;
class TmodXmlMotorImportExport;
class TmodPersoonLib;
class TmodZavIniFile;

// Letter production that makes nothing: each GenerateDocument records the
// document, the properties, XMLInfo's text, the run-wide signals and the
// extra documents of that moment. Fail raises its text; Quiet reports the
// failure the way the real production does (shown, not raised).
class TToolsLetters : public TPapaTekstProd {
 public:
  struct TCall {
    QString Document;
    int GebruikerID, ProcesID, BedrijfID, SubjectID, SubPersoonID, HuidigGebied;
    QString StartedMRUFilename;
    bool XMLInfoNull;
    QString XML;
    QStringList Signals;
    QStringList DocMultiple;
    bool DocPrint, DoSave;
  };
  void GenerateDocument(const QString& Document) override;
  bool IsConditionTrue(const QString&) override { return false; }

  QList<TCall> Calls;
  QString Fail;
  bool Quiet = false;
  // Runs inside GenerateDocument, before a failure.
  std::function<void(const TCall&)> During;
};

class ToolsTest : public AppDbTest {
 protected:
  ToolsTest();
  ~ToolsTest() override;
  void SetUp() override;
  void TearDown() override;

  // The folder's path with the file written in it (lines joined by CR LF).
  QString WriteFile(const QString& Name, const QStringList& Lines = {}) const;
  QString Folder() const { return FFolder.path(); }
  // A picture of the window in the build folder.
  static void Screenshot(QWidget& w, const QString& name);

  std::unique_ptr<TmodZavIniFile> FIniFile;
  std::unique_ptr<TmodProcesControl> FProcesControl;
  std::unique_ptr<TmodXmlMotorHelper> FXmlMotorHelper;
  std::unique_ptr<TmodPersoonLib> FPersoonLib;
  std::unique_ptr<TmodXmlMotorImportExport> FXmlMotor;
  std::unique_ptr<TOpenerRecorder> FOpener;
  TToolsLetters FLetters;
  QTemporaryDir FFolder;
};
