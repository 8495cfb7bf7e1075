#pragma once

// A shared library the companion loads at its first call instead of at every start. Each
// stand-in file defines, for its library, Library() (the handle, opened once) and
// Resolve<F>(name); VZ_LAZY_CALL then defines a function of the library's header as a call of
// the library's own.

namespace vz::cli {

// dlopen of soname; raises vz::Error naming it when it cannot be loaded.
void* OpenLibrary(const char* soname);

// The address of name in library; raises vz::Error naming both when it has none.
void* LibrarySymbol(void* library, const char* soname, const char* name);

}  // namespace vz::cli

#define VZ_LAZY_CALL(result, name, parameters, arguments)       \
  result name parameters {                                      \
    static const auto real = Resolve<decltype(&::name)>(#name); \
    return real arguments;                                      \
  }
