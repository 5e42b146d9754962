#pragma once
// The registry tests' fixture: a registry whose "login.xml", "login.xsl" and
// ini file live in a temporary folder, builders of the file's elements and
// of case files.
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <functional>
#include <memory>
#include <ostream>

#include "LogCapture.h"
#include "uUserManagement.h"

inline void PrintTo(const QString& text, std::ostream* os) { *os << '"' << text.toStdString() << '"'; }

namespace registrytest {

struct TModelSpec {
  int ID = 0;
  QString Name{};
  QString MaintainedBy = QStringLiteral("-1");
  QString Directory{};
  QString Description{};
  QString Language = QStringLiteral("nl-nl");
};
QString ModelElement(const TModelSpec& Spec);

struct TUserSpec {
  int ID = 0;
  QString UserName{};
  QString Role = QStringLiteral("user");
  QString Access{};  // model_access elements
  QString FullName{};
  QString Version = QStringLiteral("1.7");
  QString Password = QStringLiteral("0");
};
QString UserElement(const TUserSpec& Spec);

// A model_access element with access ("yes"/"no") and tickets.
QString AccessElement(int ModelID, bool Access, int Tickets);
// The whole file; Other goes first into userconfig.
QString LoginXml(const QStringList& Models, const QStringList& Users, const QString& Other = QString());

// Writes a case file with that name, user and index (technical version
// Technical, the current one when empty).
void WriteCaseFile(const QString& FileName, const QString& CaseName, const QString& UserName, const QString& Index,
                   const QString& Technical = QString());

class RegistryTest : public ::testing::Test {
 protected:
  RegistryTest();
  ~RegistryTest() override;

  QString Path(const QString& Name) const;
  void WriteFile(const QString& Name, const QString& Text) const;
  QString ReadFile(const QString& Name) const;
  // Writes "login.xml" and loads it.
  void Load(const QString& Xml, bool AllTheModels = true);
  // Polls until the condition holds; ends the test program after a minute.
  static void WaitFor(const std::function<bool()>& Condition);

  // The log captured from here on. It outlives the registry, whose thread
  // may still be logging when a test ends.
  testsupport::TLogCapture& Log(TLogTypes Types);

  QTemporaryDir Dir;
  std::unique_ptr<testsupport::TLogCapture> FLog;
  std::unique_ptr<TUserManagement> Registry;
};

}  // namespace registrytest
