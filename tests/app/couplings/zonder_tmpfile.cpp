// Preloaded into a peer program: its folders take no unnamed file, as on a
// network share, so every claim names its file at once. Only an open with
// O_TMPFILE is refused; every other open goes to the C library as it came.
#include <dlfcn.h>
#include <fcntl.h>

#include <cerrno>
#include <cstdarg>

namespace {

using TOpen = int (*)(const char*, int, ...);

int Open(const char* Naam, const char* Path, int Flags, va_list Args) {
  mode_t mode = 0;
  if ((Flags & O_CREAT) || (Flags & __O_TMPFILE) == __O_TMPFILE) mode = va_arg(Args, mode_t);
  if ((Flags & __O_TMPFILE) == __O_TMPFILE) {
    errno = EOPNOTSUPP;
    return -1;
  }
  static TOpen echt = nullptr;
  if (!echt) echt = reinterpret_cast<TOpen>(dlsym(RTLD_NEXT, Naam));
  return echt(Path, Flags, mode);
}

}  // namespace

extern "C" int open(const char* Path, int Flags, ...) {
  va_list args;
  va_start(args, Flags);
  const int fd = Open("open", Path, Flags, args);
  va_end(args);
  return fd;
}

extern "C" int open64(const char* Path, int Flags, ...) {
  va_list args;
  va_start(args, Flags);
  const int fd = Open("open64", Path, Flags, args);
  va_end(args);
  return fd;
}
