// The program's own dlopen: the ICU names the database engine tries at its
// first attachment are answered without the loader's search when they exist
// nowhere, and every other library loads as before.
#include <dlfcn.h>
#include <gtest/gtest.h>

#include <QDir>
#include <QRegularExpression>
#include <QStringList>
#include <cstring>

namespace {

// The file name of the system's ICU ("libicuuc.so.72"); empty without one.
QString InstalledIcu() {
  const QRegularExpression versioned(QStringLiteral("^libicuuc\\.so\\.\\d+$"));
  for (const char* folder : {"/usr/lib/x86_64-linux-gnu", "/lib/x86_64-linux-gnu", "/usr/lib/aarch64-linux-gnu",
                             "/usr/lib64", "/usr/lib"})
    for (const QString& name : QDir(QString::fromLatin1(folder)).entryList({QStringLiteral("libicuuc.so.*")}))
      if (versioned.match(name).hasMatch()) return name;
  return {};
}

}  // namespace

TEST(IcuLookup, TheProgramsOwnDlopenIsTheOneEveryLibraryCalls) {
  EXPECT_EQ(dlsym(RTLD_DEFAULT, "dlopen"), reinterpret_cast<void*>(&dlopen));
}

TEST(IcuLookup, AnIcuNameThatExistsNowhereFailsWithTheLoadersError) {
  for (const char* name : {"libicuuc.so.4_19", "libicuuc.so.419", "libicui18n.so.5_2"}) {
    SCOPED_TRACE(name);
    dlerror();
    EXPECT_EQ(dlopen(name, RTLD_LAZY), nullptr);
    const char* error = dlerror();
    ASSERT_NE(error, nullptr);
    EXPECT_NE(std::strstr(error, name), nullptr) << error;
  }
}

TEST(IcuLookup, TheInstalledIcuAndOtherLibrariesLoadAsBefore) {
  void* zlib = dlopen("libz.so.1", RTLD_LAZY);
  EXPECT_NE(zlib, nullptr);
  if (zlib) dlclose(zlib);
  EXPECT_EQ(dlopen("libcalvane-nowhere.so.1", RTLD_LAZY), nullptr);
  const QString icu = InstalledIcu();
  if (icu.isEmpty()) GTEST_SKIP() << "no ICU on this machine";
  void* loaded = dlopen(icu.toLocal8Bit().constData(), RTLD_LAZY);
  EXPECT_NE(loaded, nullptr) << icu.toStdString();
  if (loaded) dlclose(loaded);
}
