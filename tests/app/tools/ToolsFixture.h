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
#include "AppModules.h"
#include "uOpener.h"
#include "LetterRecorder.h"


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

  std::unique_ptr<TAppModules> FModules;
  std::unique_ptr<TOpenerRecorder> FOpener;
  TLetterRecorder FLetters;
  QTemporaryDir FFolder;
};
