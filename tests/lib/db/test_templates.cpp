// The databases the tests copy: a script that fails fails every fixture
// that asks for it, none waits for another.
#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>
#include <chrono>
#include <future>
#include <thread>

#include "DbFixture.h"

TEST(TemplateDatabases, AScriptThatFailsFailsAgainForTheNextFixture) {
  QTemporaryDir build;
  const QByteArray before = qgetenv("CALVANE_BUILD_DIR");
  qputenv("CALVANE_BUILD_DIR", build.path().toLocal8Bit());
  const QString script = build.filePath(QStringLiteral("kapot.sql"));
  QFile file(script);
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  file.write("CREATE TABLE KAPOT (ID INTEGER NOT NULL PRIMARY KEY);\nDIT IS GEEN SQL;\n");
  file.close();

  EXPECT_ANY_THROW(testsupport::TemplateDatabase(script));
  // Asked again on a thread of its own, so that waiting turns into a
  // failure instead of a hang.
  auto answer = std::make_shared<std::promise<bool>>();
  std::future<bool> raised = answer->get_future();
  std::thread([answer, script] {
    try {
      testsupport::TemplateDatabase(script);
      answer->set_value(false);
    } catch (...) {
      answer->set_value(true);
    }
  }).detach();
  ASSERT_EQ(raised.wait_for(std::chrono::seconds(60)), std::future_status::ready);
  EXPECT_TRUE(raised.get());
  qputenv("CALVANE_BUILD_DIR", before);
}
