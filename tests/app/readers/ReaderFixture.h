#pragma once
// The reader tests: the data motor's fixture with a company subject "Cafe"
// and a process of product type 1 as the context, a way to send a section
// back as the model does, and rows read back as text.
#include <QString>
#include <QStringList>
#include <functional>

#include "MotorFixture.h"

class ReaderTest : public MotorTest {
 protected:
  void SetUp() override;

  // The section through DataFromEngine.
  void Write(const QString& Section, const QList<TFieldValues>& Rows);
  // A section whose only row is invisible: the reader gets no record.
  void WriteEmpty(const QString& Section);

  // Every row of the query with its columns joined by "|", NULL as "<null>",
  // dates as "dd-mm-yyyy hh:nn" ("dd-mm-yyyy" at midnight), times as "hh:nn".
  static QStringList Rows(const QString& Sql);
  // The first row; empty when none.
  static QString Row(const QString& Sql);
  // The message of the error Work raises; empty when it raises none.
  static QString Raised(const std::function<void()>& Work);
  // The new key of a generator without taking one.
  static int Generator(const QString& Name);
};
