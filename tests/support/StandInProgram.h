#pragma once
// A stand-in for a program the application starts with a file (a viewer,
// lp, soffice, a converter): a small script that records the arguments of
// each start, exactly as it received them, so that a test sees what the
// started program would have read. And a guard that makes a folder the
// working folder for a while, for names given relative to it.
#include <gtest/gtest.h>

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QList>
#include <QString>
#include <QStringList>
#include <QThread>

namespace testsupport {

class TStandInProgram {
 public:
  // Writes the script at Path (its folder must exist); each start records
  // its arguments in a file of its own in the folder "<Path>.starts".
  explicit TStandInProgram(const QString& Path) : FPath(Path), FStarts(Path + QStringLiteral(".starts")) {
    EXPECT_FALSE(FStarts.contains(QLatin1Char('\''))) << FStarts.toStdString();
    QDir().mkpath(FStarts);
    QFile script(FPath);
    EXPECT_TRUE(script.open(QIODevice::WriteOnly | QIODevice::Truncate));
    // One NUL after each argument; the record appears whole, by a rename.
    script.write(QStringLiteral("#!/bin/sh\n"
                                "d='%1'\n"
                                "for a do printf '%s\\0' \"$a\"; done > \"$d/$$.tmp\" && mv \"$d/$$.tmp\" \"$d/$$.args\"\n")
                     .arg(FStarts)
                     .toUtf8());
    script.close();
    script.setPermissions(script.permissions() | QFile::ExeOwner | QFile::ExeUser);
  }

  const QString& Path() const { return FPath; }

  // The arguments of every start recorded so far. A program started without
  // being waited for records a moment later: with Expected the call waits
  // (a minute at most) until that many starts are there.
  QList<QStringList> Starts(int Expected = 0) const {
    QDeadlineTimer deadline(60000);
    QStringList files = Records();
    while (files.size() < Expected && !deadline.hasExpired()) {
      QThread::msleep(10);
      files = Records();
    }
    QList<QStringList> starts;
    for (const QString& name : files) {
      QFile record(QDir(FStarts).filePath(name));
      EXPECT_TRUE(record.open(QIODevice::ReadOnly));
      QStringList arguments;
      for (const QByteArray& argument : record.readAll().split('\0')) arguments << QString::fromUtf8(argument);
      arguments.removeLast();  // after the last NUL
      starts << arguments;
    }
    return starts;
  }

  // Forgets the starts recorded so far.
  void Clear() const {
    for (const QString& name : Records()) QFile::remove(QDir(FStarts).filePath(name));
  }

 private:
  QStringList Records() const { return QDir(FStarts).entryList({QStringLiteral("*.args")}, QDir::Files); }

  QString FPath;
  QString FStarts;
};

// Makes the folder the working folder until the guard goes.
class TWorkingFolder {
 public:
  explicit TWorkingFolder(const QString& Folder) : FBefore(QDir::currentPath()) {
    EXPECT_TRUE(QDir::setCurrent(Folder)) << Folder.toStdString();
  }
  ~TWorkingFolder() { QDir::setCurrent(FBefore); }
  TWorkingFolder(const TWorkingFolder&) = delete;
  TWorkingFolder& operator=(const TWorkingFolder&) = delete;

 private:
  QString FBefore;
};

}  // namespace testsupport
