// A second process on a test database, driven line by line over stdin:
//   connect <data folder>|<database string>   exec <sql>   int <sql>
//   commit   refresh   quit
// Each command answers one line: "ok [value]" or "error <class>|<message>".
#include <QCoreApplication>
#include <QTextStream>
#include <cstdio>
#include <iostream>
#include <memory>
#include <string>

#include "uFbBaseDatabase.h"
#include "uFbEmbedded.h"

namespace {

void Answer(const QString& text) {
  std::cout << text.toStdString() << std::endl;
}

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  std::unique_ptr<TFbBaseDatabase> db;
  std::string input;
  while (std::getline(std::cin, input)) {
    const QString line = QString::fromStdString(input);
    const QString command = line.section(QLatin1Char(' '), 0, 0);
    const QString argument = line.section(QLatin1Char(' '), 1);
    try {
      if (command == QLatin1String("connect")) {
        PrepareEmbeddedFirebird(argument.section(QLatin1Char('|'), 0, 0));
        db = std::make_unique<TFbBaseDatabase>();
        db->SetDatabaseName(QStringLiteral("peerDatabase"));
        db->SetDatabaseString(argument.section(QLatin1Char('|'), 1));
        db->Connect();
        Answer(QStringLiteral("ok"));
      } else if (command == QLatin1String("exec")) {
        db->ExecuteSQLStatement(argument);
        Answer(QStringLiteral("ok"));
      } else if (command == QLatin1String("int")) {
        Answer(QStringLiteral("ok %1").arg(db->GetInteger(argument, -1)));
      } else if (command == QLatin1String("commit")) {
        db->CommitRetaining();
        Answer(QStringLiteral("ok"));
      } else if (command == QLatin1String("refresh")) {
        db->Refresh();
        Answer(QStringLiteral("ok"));
      } else if (command == QLatin1String("quit")) {
        break;
      } else {
        Answer(QStringLiteral("error Unknown|") + command);
      }
    } catch (const Exception& e) {
      Answer(QStringLiteral("error %1|%2").arg(e.ClassName(), e.Message().simplified()));
    }
  }
  db.reset();
  ShutdownFirebird();
  Answer(QStringLiteral("bye"));
  return 0;
}
