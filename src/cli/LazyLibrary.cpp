#include "cli/LazyLibrary.h"

#include <dlfcn.h>

#include <string>

#include "common/Errors.h"

namespace vz::cli {

void* OpenLibrary(const char* soname) {
  void* loaded = dlopen(soname, RTLD_NOW | RTLD_LOCAL);
  if (loaded == nullptr) {
    throw Error(std::string("Cannot load ") + soname + ". " + dlerror());
  }
  return loaded;
}

void* LibrarySymbol(void* library, const char* soname, const char* name) {
  void* symbol = dlsym(library, name);
  if (symbol == nullptr) {
    throw Error(std::string("Cannot load ") + name + " from " + soname + ".");
  }
  return symbol;
}

}  // namespace vz::cli
