// A script's rows go in under one commit per run of rows, with the same
// outcome as a commit after every statement.
#include <gtest/gtest.h>

#include <exception>

#include "DbFixture.h"
#include "TestSupport.h"
#include "uFbBaseDatabase.h"
#include "uFbEmbedded.h"

using namespace testsupport;

// Scripts are run through ExecuteSqlScript on a fixture database made from the schema, and the
// outcome is judged from outside. Committed opens a second connection for each question, so rows
// still pending on the script's own connection do not count. It returns -1 when the query gives no
// value, which keeps that apart from a count of 0.
class SqlScriptTest : public ::testing::Test {
 protected:
  TDbFixture FFixture{FixturePath(QStringLiteral("lib/db/schema.sql"))};
  // What another connection sees: only what was committed.
  int Committed(const QString& sql) const {
    auto other = FFixture.Connect(QStringLiteral("other"));
    const int value = other->GetInteger(sql, -1);
    other->DisConnect();
    return value;
  }
};

TEST_F(SqlScriptTest, RowsAndDefinitionsInTurnAllEndCommitted) {
  // Row statements and definitions alternate, so a run of rows is ended by a definition three
  // times over: before the index, before the sequence and, for the last two rows, by the end of
  // the script.
  ExecuteSqlScript(FFixture.Db(),
                   QStringLiteral("CREATE TABLE T (ID INTEGER NOT NULL PRIMARY KEY, N VARCHAR(10));\n"
                                  "INSERT INTO T VALUES (1, 'a');\n"
                                  "INSERT INTO T VALUES (2, 'b');\n"
                                  "CREATE INDEX IDX_T_N ON T (N);\n"
                                  "update T set N = 'c' where ID = 2;\n"
                                  "ALTER SEQUENCE GEN_PERSOONID RESTART WITH 41;\n"
                                  "INSERT INTO T VALUES (3, 'd');\n"
                                  "DELETE FROM T WHERE ID = 1;\n"));
  EXPECT_EQ(Committed(QStringLiteral("select count(*) from T")), 2);
  EXPECT_EQ(Committed(QStringLiteral("select count(*) from T where N = 'c'")), 1);
  EXPECT_EQ(Committed(QStringLiteral("select count(*) from rdb$indices where rdb$index_name = 'IDX_T_N'")), 1);
  // A step of 0 reads the sequence without advancing it.
  EXPECT_EQ(Committed(QStringLiteral("select gen_id(GEN_PERSOONID, 0) from rdb$database")), 41);
}

TEST_F(SqlScriptTest, WhatRanBeforeAFailingStatementStaysCommitted) {
  ExecuteSqlScript(FFixture.Db(), QStringLiteral("CREATE TABLE T (ID INTEGER NOT NULL PRIMARY KEY);"));
  // The third insert repeats key 1 and fails, so the fourth is not run.
  EXPECT_THROW(ExecuteSqlScript(FFixture.Db(), QStringLiteral("INSERT INTO T VALUES (1);\n"
                                                              "INSERT INTO T VALUES (2);\n"
                                                              "INSERT INTO T VALUES (1);\n"
                                                              "INSERT INTO T VALUES (4);\n")),
               std::exception);
  // Discards whatever is still open, so the two rows counted next must have been committed before
  // the exception left the script.
  FFixture.Db().RollbackRetaining();
  EXPECT_EQ(Committed(QStringLiteral("select count(*) from T")), 2);
  EXPECT_EQ(Committed(QStringLiteral("select count(*) from T where ID = 4")), 0);
}
