#pragma once
// The document functions called as the engine calls them, on the markup
// test case whose model folder and document folder lie in a temporary
// folder of the test.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <algorithm>

#include "LogCapture.h"
#include "MarkupFixture.h"
#include "MethodCall.h"
#include "uEngineUI.h"
#include "uQvExternalMethods.h"

inline QByteArray FileBytes(const QString& FileName) {
  QFile file(FileName);
  if (!file.open(QIODevice::ReadOnly)) return QByteArray("<missing>");
  return file.readAll();
}

inline void WriteFile(const QString& FileName, const QByteArray& Bytes) {
  QDir().mkpath(QFileInfo(FileName).absolutePath());
  QFile file(FileName);
  ASSERT_TRUE(file.open(QIODevice::WriteOnly)) << FileName.toStdString();
  file.write(Bytes);
}

class DocumentsTest : public ::testing::Test {
 protected:
  DocumentsTest() {
    AddBuiltInMethods(Methods);
    C.Case.SetDirectory(Dir.path() + QStringLiteral("/model"));
    C.Case.SetIndex(QStringLiteral("case1"));
    C.Case.SetModelName(QStringLiteral("vergunning"));
    C.Case.SetDocumentFolder(QString(), QString());
    QDir().mkpath(Model());
  }

  QString Model() const { return Dir.path() + QStringLiteral("/model/"); }
  QString Documents() const { return C.Case.DocumentFolder(); }

  // Calls the function with the arguments as the model writes them.
  QString Call(const QString& Name, const QStringList& Arguments, TDataCase* Case) {
    return CallMethod(Methods, Name, Arguments, Case);
  }
  QString Call(const QString& Name, const QStringList& Arguments) { return Call(Name, Arguments, &C.Case); }

  QString CallError(const QString& Name, const QStringList& Arguments, TDataCase* Case) {
    try {
      Call(Name, Arguments, Case);
    } catch (const Exception& e) {
      return e.Message();
    }
    return QString();
  }

  QTemporaryDir Dir;
  TMarkupCase C;
  TQvExternalMethods Methods;
  testsupport::TLogCapture Log;
  TEngineUIRecorder UI;
};
