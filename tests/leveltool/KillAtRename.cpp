// A test shim, loaded with LD_PRELOAD: sends the process SIGTERM just before each rename, the
// moment at which a kill would leave a named temporary file behind.
#include <dlfcn.h>

#include <csignal>

namespace {

template <typename Function>
Function Next(const char* name) {
  return reinterpret_cast<Function>(dlsym(RTLD_NEXT, name));
}

}  // namespace

extern "C" int rename(const char* from, const char* to) {
  static const auto next = Next<int (*)(const char*, const char*)>("rename");
  std::raise(SIGTERM);
  return next(from, to);
}

extern "C" int renameat(int fromFolder, const char* from, int toFolder, const char* to) {
  static const auto next = Next<int (*)(int, const char*, int, const char*)>("renameat");
  std::raise(SIGTERM);
  return next(fromFolder, from, toFolder, to);
}

extern "C" int renameat2(int fromFolder, const char* from, int toFolder, const char* to,
                         unsigned flags) {
  static const auto next = Next<int (*)(int, const char*, int, const char*, unsigned)>("renameat2");
  std::raise(SIGTERM);
  return next(fromFolder, from, toFolder, to, flags);
}
