/*
 * Sends records to the readers and turns what they stored into text, so that a test compares plain
 * strings. Write and WriteEmpty pass an exported section to DataFromEngine; Rows and Row then
 * query the database. SetUp runs the base class first and adds the company afterwards.
 */
#include "ReaderFixture.h"

#include "uDataSet.h"
#include "uFbBaseDatabase.h"
#include "uZavDatabase.h"

void ReaderTest::SetUp() {
  MotorTest::SetUp();
  AddCafe(1);
}

void ReaderTest::Write(const QString& Section, const QList<TFieldValues>& Rows) {
  FMotor->DataFromEngine(Section, Export(Rows));
}

void ReaderTest::WriteEmpty(const QString& Section) { FMotor->DataFromEngine(Section, Export({{{"x", ""}}}, {0})); }

QStringList ReaderTest::Rows(const QString& Sql) {
  QStringList rows;
  TDataSetPtr q = ZavDatabase->OpenQuery(Sql);
  for (; !q->Eof(); q->Next()) {
    QStringList fields;
    for (int i = 0; i < q->FieldCount(); ++i) {
      const TField& field = q->Fields(i);
      QString text;
      if (field.IsNull()) {
        text = QStringLiteral("<null>");
      } else if (field.DataType() == ftTime) {
        text = FormatDateTime(QStringLiteral("hh:nn"), field.AsDateTime());
      } else if (field.DataType() == ftDate || field.DataType() == ftDateTime) {
        const TDateTime value = field.AsDateTime();
        text = FormatDateTime(
            value == DateOf(value) ? QStringLiteral("dd-mm-yyyy") : QStringLiteral("dd-mm-yyyy hh:nn"), value);
      } else {
        text = field.AsString();
      }
      fields << text;
    }
    rows << fields.join(QLatin1Char('|'));
  }
  return rows;
}

QString ReaderTest::Row(const QString& Sql) { return Rows(Sql).value(0); }

int ReaderTest::Generator(const QString& Name) {
  // A step of 0 reads the generator without moving it: at 41 this gives 42, the key the next
  // insert takes.
  return ZavDatabase->GetInteger(QStringLiteral("select gen_id(%1, 0) + 1 from rdb$database").arg(Name), -1);
}

QString ReaderTest::Raised(const std::function<void()>& Work) {
  try {
    Work();
  } catch (const Exception& e) {
    // Only Exception is caught; an error of another type passes through to the test.
    return e.Message();
  }
  return QString();
}
