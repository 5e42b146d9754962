// A second process on a test database, driven line by line over stdin:
//   connect <data folder>|<database string>[|<user>|<password>]
//   exec <sql>   int <sql>   commit   refresh   quit
//   connections <n>|<sql>   n more connections to the same database, each
//                           reading the integer once; answers the last
//   each <sql>              every connection reads the integer; answers the last
//   drop <n>                closes the last n of the more connections
//   close                   closes every connection
//   disconnect              DisConnect of the first connection, its errors answered
//   fsize <bytes>           no file may grow past that size any more (what a
//                           write past it gets, EFBIG or SIGXFSZ, is left to
//                           the library)
//   hide                    its open files can no longer be looked into by
//                           other processes of its account (as those of a
//                           process that changed its account)
//   tryrows <ms>|<sql>      runs the update while its rows are held, waiting
//                           for them up to ms (TryWhileRowsHeld); answers
//                           "ok free" or "ok held", and rolls it back
//   said                    what a wait said last (SetWaitNotice), and whether
//                           a call is left waiting in the engine: "ok <1|0> <text>"
//   nosharedlocks           a shared lock without waiting (flock) fails
//                           with ENOLCK from now on, as on a file system
//                           that cannot give it
// Each command answers one line: "ok [value]" or "error <class>|<message>".
#include <QCoreApplication>
#include <QTextStream>
#include <cstdio>
#include <iostream>
#include <memory>
#include <string>
#include <vector>
#include <errno.h>
#include <linux/filter.h>
#include <linux/seccomp.h>
#include <stddef.h>
#include <sys/file.h>
#include <sys/prctl.h>
#include <sys/syscall.h>
#include <sys/resource.h>
#include <unistd.h>

#include "uFbBaseDatabase.h"
#include "uFbEmbedded.h"
#include "uFbLockWait.h"

namespace {

void Answer(const QString& text) {
  std::cout << text.toStdString() << std::endl;
}

// flock(fd, LOCK_SH | LOCK_NB) fails with ENOLCK; every other call runs.
bool FailSharedLocks() {
  struct sock_filter filter[] = {
      BPF_STMT(BPF_LD | BPF_W | BPF_ABS, offsetof(struct seccomp_data, nr)),
      BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, SYS_flock, 0, 3),
      BPF_STMT(BPF_LD | BPF_W | BPF_ABS, offsetof(struct seccomp_data, args[1])),
      BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, LOCK_SH | LOCK_NB, 0, 1),
      BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ERRNO | (ENOLCK & SECCOMP_RET_DATA)),
      BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ALLOW),
  };
  struct sock_fprog program = {static_cast<unsigned short>(sizeof filter / sizeof filter[0]), filter};
  return ::prctl(PR_SET_NO_NEW_PRIVS, 1, 0, 0, 0) == 0 &&
         ::prctl(PR_SET_SECCOMP, SECCOMP_MODE_FILTER, &program, 0, 0) == 0;
}

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  QString said;
  SetWaitNotice([&](const QString& Text) {
    if (!Text.isEmpty()) said = Text;
  });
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
        db->SetDatabaseString(argument.section(QLatin1Char('|'), 1, 1));
        db->SetUserName(argument.section(QLatin1Char('|'), 2, 2));
        db->SetPassword(argument.section(QLatin1Char('|'), 3));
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
      } else if (command == QLatin1String("disconnect")) {
        db->DisConnect();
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
      } else if (command == QLatin1String("tryrows")) {
        const QString sql = argument.section(QLatin1Char('|'), 1);
        const bool free = TryWhileRowsHeld(*db, sql, argument.section(QLatin1Char('|'), 0, 0).toLongLong(),
                                           [&] { db->ExecuteSQLStatement(sql); });
        db->RollbackRetaining();
        Answer(free ? QStringLiteral("ok free") : QStringLiteral("ok held"));
      } else if (command == QLatin1String("said")) {
        Answer(QStringLiteral("ok %1 %2").arg(EngineStuck() ? 1 : 0).arg(said.simplified()));
      } else if (command == QLatin1String("nosharedlocks")) {
        Answer(FailSharedLocks() ? QStringLiteral("ok") : QStringLiteral("error Unknown|seccomp"));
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
