// The program's own dlopen, in front of the system's: it answers at once the
// ICU library names that exist nowhere on the machine.
//
// On its first attachment in a process the Firebird 3 engine looks for an ICU
// by trying to load hundreds of versioned names (libicuuc.so.4, .so.4_19,
// .so.419 ... up to the installed version). Every failed dlopen of a bare
// name maps and unmaps the loader's cache, and in a process with threads each
// unmapping flushes the address translation of every core: half a second of
// every start-up, more than everything else the start does. A name that is in
// no folder the loader searches fails here without the search, through the
// system's dlopen of a path that is not there, so that the caller gets the
// usual failure and error text. Every other call goes to the system's dlopen
// unchanged.
#include <dlfcn.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>

namespace {

using TDlopen = void* (*)(const char*, int);

TDlopen SystemDlopen() {
  static const TDlopen next = reinterpret_cast<TDlopen>(dlsym(RTLD_NEXT, "dlopen"));
  return next;
}

// The loader's cache as read at the first look-up; empty when it cannot be
// read, and then every name goes to the loader.
const std::string& LoaderCache() {
  static const std::string cache = [] {
    std::string text;
    const int fd = ::open("/etc/ld.so.cache", O_RDONLY | O_CLOEXEC);
    if (fd < 0) return text;
    char buffer[65536];
    for (;;) {
      const ssize_t n = ::read(fd, buffer, sizeof buffer);
      if (n <= 0) break;
      text.append(buffer, static_cast<size_t>(n));
    }
    ::close(fd);
    return text;
  }();
  return cache;
}

bool FileExists(std::string_view folder, std::string_view name) {
  std::string path(folder.empty() ? std::string_view(".") : folder);
  path += '/';
  path += name;
  struct stat info {};
  return ::stat(path.c_str(), &info) == 0;
}

// The folders the loader searches without its cache: LD_LIBRARY_PATH and the
// system's own. Hardware-capability subfolders hold nothing the cache does
// not name.
constexpr const char* kSystemFolders[] = {"/lib/x86_64-linux-gnu", "/usr/lib/x86_64-linux-gnu",
                                          "/lib/aarch64-linux-gnu", "/usr/lib/aarch64-linux-gnu",
                                          "/lib64", "/usr/lib64", "/lib", "/usr/lib"};

// True only when the loader would certainly not find Name: not in its cache,
// not in a folder it searches. Anything it cannot tell counts as findable.
bool NowhereToBeFound(const char* name) {
  const std::string& cache = LoaderCache();
  if (cache.empty()) return false;
  // The cache stores every library with its full path, ended by a NUL.
  std::string entry = "/";
  entry += name;
  entry += '\0';
  if (cache.find(entry) != std::string::npos) return false;
  if (const char* paths = std::getenv("LD_LIBRARY_PATH")) {
    const std::string_view list(paths);
    if (list.find('$') != std::string_view::npos) return false;  // $ORIGIN and the like
    size_t start = 0;
    for (;;) {
      const size_t end = list.find_first_of(":;", start);
      if (FileExists(list.substr(start, end == std::string_view::npos ? end : end - start), name)) return false;
      if (end == std::string_view::npos) break;
      start = end + 1;
    }
  }
  for (const char* folder : kSystemFolders)
    if (FileExists(folder, name)) return false;
  return true;
}

bool IsIcuName(const char* file) {
  return file && std::strncmp(file, "libicu", 6) == 0 && std::strchr(file, '/') == nullptr &&
         std::strstr(file, ".so") != nullptr;
}

}  // namespace

extern "C" void* dlopen(const char* file, int mode) {
  const TDlopen systemDlopen = SystemDlopen();
  if (IsIcuName(file) && NowhereToBeFound(file)) {
    // A path without the search: the system's dlopen fails at once and
    // leaves its own error text for dlerror.
    const std::string missing = std::string("/usr/lib/") + file;
    return systemDlopen(missing.c_str(), mode);
  }
  // A tail call, so that the system's dlopen sees the original caller (whose
  // run path it searches) rather than the program.
  return systemDlopen(file, mode);
}
