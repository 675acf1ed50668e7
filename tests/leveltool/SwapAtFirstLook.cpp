// A test shim, loaded with LD_PRELOAD: right after the process first looks at the name in
// VELMORA_SWAP_NAME (a stat, an access check or an open), the FIFO VELMORA_SWAP_FIFO is renamed
// over it. A reader that looks at a name twice then opens a FIFO that has no writer and waits
// for ever; a reader that opens the name once and checks what it opened reads the old file.
#include <dlfcn.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

template <typename Function>
Function Next(const char* name) {
  return reinterpret_cast<Function>(dlsym(RTLD_NEXT, name));
}

// Swaps once, after the first look at the watched name.
void Looked(const char* path) {
  static bool swapped = false;
  const char* watched = std::getenv("VELMORA_SWAP_NAME");
  const char* fifo = std::getenv("VELMORA_SWAP_FIFO");
  if (swapped || path == nullptr || watched == nullptr || fifo == nullptr) return;
  if (std::strcmp(path, watched) != 0) return;
  swapped = true;
  static const auto rename = Next<int (*)(const char*, const char*)>("rename");
  if (rename(fifo, watched) != 0) std::perror("SwapAtFirstLook: rename");
}

// The optional mode argument of the open calls.
mode_t ModeOf(int flags, va_list arguments) {
  return (flags & (O_CREAT | O_TMPFILE)) != 0 ? static_cast<mode_t>(va_arg(arguments, int)) : 0;
}

}  // namespace

extern "C" {

int stat(const char* path, struct stat* info) {
  static const auto next = Next<int (*)(const char*, struct stat*)>("stat");
  const int result = next(path, info);
  Looked(path);
  return result;
}

int lstat(const char* path, struct stat* info) {
  static const auto next = Next<int (*)(const char*, struct stat*)>("lstat");
  const int result = next(path, info);
  Looked(path);
  return result;
}

int fstatat(int folder, const char* path, struct stat* info, int flags) {
  static const auto next = Next<int (*)(int, const char*, struct stat*, int)>("fstatat");
  const int result = next(folder, path, info, flags);
  Looked(path);
  return result;
}

int statx(int folder, const char* path, int flags, unsigned mask, struct statx* info) {
  static const auto next = Next<int (*)(int, const char*, int, unsigned, struct statx*)>("statx");
  const int result = next(folder, path, flags, mask, info);
  Looked(path);
  return result;
}

int access(const char* path, int mode) {
  static const auto next = Next<int (*)(const char*, int)>("access");
  const int result = next(path, mode);
  Looked(path);
  return result;
}

int faccessat(int folder, const char* path, int mode, int flags) {
  static const auto next = Next<int (*)(int, const char*, int, int)>("faccessat");
  const int result = next(folder, path, mode, flags);
  Looked(path);
  return result;
}

int open(const char* path, int flags, ...) {
  static const auto next = Next<int (*)(const char*, int, ...)>("open");
  va_list arguments;
  va_start(arguments, flags);
  const mode_t mode = ModeOf(flags, arguments);
  va_end(arguments);
  const int result = next(path, flags, mode);
  Looked(path);
  return result;
}

int open64(const char* path, int flags, ...) {
  static const auto next = Next<int (*)(const char*, int, ...)>("open64");
  va_list arguments;
  va_start(arguments, flags);
  const mode_t mode = ModeOf(flags, arguments);
  va_end(arguments);
  const int result = next(path, flags, mode);
  Looked(path);
  return result;
}

int openat(int folder, const char* path, int flags, ...) {
  static const auto next = Next<int (*)(int, const char*, int, ...)>("openat");
  va_list arguments;
  va_start(arguments, flags);
  const mode_t mode = ModeOf(flags, arguments);
  va_end(arguments);
  const int result = next(folder, path, flags, mode);
  Looked(path);
  return result;
}

int __open_2(const char* path, int flags) {
  static const auto next = Next<int (*)(const char*, int)>("__open_2");
  const int result = next(path, flags);
  Looked(path);
  return result;
}

}  // extern "C"
