// A second process on a test database, driven line by line over stdin:
//   connect <data folder>|<database string>   exec <sql>   int <sql>
//   commit   refresh   quit
//   connections <n>|<sql>   n more connections to the same database, each
//                           reading the integer once; answers the last
//   each <sql>              every connection reads the integer; answers the last
//   drop <n>                closes the last n of the more connections
//   close                   closes every connection
//   fsize <bytes>           no file may grow past that size any more (what a
//                           write past it gets, EFBIG or SIGXFSZ, is left to
//                           the library)
//   hide                    its open files can no longer be looked into by
//                           other processes of its account (as those of a
//                           process that changed its account)
// Each command answers one line: "ok [value]" or "error <class>|<message>".
#include <QCoreApplication>
#include <QTextStream>
#include <cstdio>
#include <iostream>
#include <memory>
#include <string>
#include <vector>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <unistd.h>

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
  std::vector<std::unique_ptr<TFbBaseDatabase>> more;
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
      } else if (command == QLatin1String("connections")) {
        const int count = argument.section(QLatin1Char('|'), 0, 0).toInt();
        const QString sql = argument.section(QLatin1Char('|'), 1);
        int value = -1;
        for (int i = 0; i < count; ++i) {
          auto extra = std::make_unique<TFbBaseDatabase>();
          extra->SetDatabaseName(QStringLiteral("peerDatabase%1").arg(more.size() + 2));
          extra->SetDatabaseString(db->DatabaseString());
          extra->Connect();
          more.push_back(std::move(extra));
          value = more.back()->GetInteger(sql, -1);
        }
        Answer(QStringLiteral("ok %1").arg(value));
      } else if (command == QLatin1String("drop")) {
        for (int i = argument.toInt(); i > 0 && !more.empty(); --i) more.pop_back();
        Answer(QStringLiteral("ok"));
      } else if (command == QLatin1String("each")) {
        int value = db->GetInteger(argument, -1);
        for (const auto& extra : more) value = extra->GetInteger(argument, -1);
        Answer(QStringLiteral("ok %1").arg(value));
      } else if (command == QLatin1String("commit")) {
        db->CommitRetaining();
        Answer(QStringLiteral("ok"));
      } else if (command == QLatin1String("refresh")) {
        db->Refresh();
        Answer(QStringLiteral("ok"));
      } else if (command == QLatin1String("close")) {
        more.clear();
        db.reset();
        Answer(QStringLiteral("ok"));
      } else if (command == QLatin1String("fsize")) {
        struct rlimit limit {};
        ::getrlimit(RLIMIT_FSIZE, &limit);
        limit.rlim_cur = rlim_t(argument.toLongLong());
        Answer(::setrlimit(RLIMIT_FSIZE, &limit) == 0 ? QStringLiteral("ok") : QStringLiteral("error Unknown|setrlimit"));
      } else if (command == QLatin1String("hide")) {
        Answer(::prctl(PR_SET_DUMPABLE, 0) == 0 ? QStringLiteral("ok") : QStringLiteral("error Unknown|prctl"));
      } else if (command == QLatin1String("quit")) {
        break;
      } else {
        Answer(QStringLiteral("error Unknown|") + command);
      }
    } catch (const Exception& e) {
      Answer(QStringLiteral("error %1|%2").arg(e.ClassName(), e.Message().simplified()));
    }
  }
  more.clear();
  db.reset();
  ShutdownFirebird();
  Answer(QStringLiteral("bye"));
  if (EngineStuck()) {
    ::fflush(nullptr);
    ::_exit(0);
  }
  return 0;
}
