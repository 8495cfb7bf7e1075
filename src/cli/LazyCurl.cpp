// The companion's libcurl, loaded at the first call instead of at every start: only the update
// commands download, and loading the library with the thirty it brings (TLS, Kerberos, LDAP,
// ...) costs each start of any other command several times a salary check's own checking.
// The functions here stand in for the ones the downloader calls and hand each call to the
// library.

#include <curl/curl.h>

#include <cstdarg>

#include "cli/LazyLibrary.h"

#ifndef VZ_LIBCURL_SONAME
#define VZ_LIBCURL_SONAME "libcurl.so.4"
#endif

namespace {

void* Library() {
  static void* const library = vz::cli::OpenLibrary(VZ_LIBCURL_SONAME);
  return library;
}

template <class F>
F Resolve(const char* name) {
  return reinterpret_cast<F>(vz::cli::LibrarySymbol(Library(), VZ_LIBCURL_SONAME, name));
}

using AnyFunction = void (*)();

}  // namespace

extern "C" {
VZ_LAZY_CALL(CURLcode, curl_global_init, (long flags), (flags))
VZ_LAZY_CALL(CURL*, curl_easy_init, (), ())
VZ_LAZY_CALL(void, curl_easy_cleanup, (CURL * curl), (curl))
VZ_LAZY_CALL(CURLM*, curl_multi_init, (), ())
VZ_LAZY_CALL(CURLMcode, curl_multi_add_handle, (CURLM * multi, CURL* curl), (multi, curl))
VZ_LAZY_CALL(CURLMcode, curl_multi_remove_handle, (CURLM * multi, CURL* curl), (multi, curl))
VZ_LAZY_CALL(CURLMcode, curl_multi_perform, (CURLM * multi, int* running), (multi, running))
VZ_LAZY_CALL(CURLMcode, curl_multi_poll,
             (CURLM * multi, struct curl_waitfd* extra, unsigned int count, int timeout, int* ret),
             (multi, extra, count, timeout, ret))
VZ_LAZY_CALL(CURLMsg*, curl_multi_info_read, (CURLM * multi, int* queued), (multi, queued))
VZ_LAZY_CALL(CURLMcode, curl_multi_cleanup, (CURLM * multi), (multi))
VZ_LAZY_CALL(struct curl_slist*, curl_slist_append, (struct curl_slist * list, const char* text),
             (list, text))
VZ_LAZY_CALL(void, curl_slist_free_all, (struct curl_slist * list), (list))

// libcurl's own signatures end in an enum before "...". Both enums have the size of an int, so
// passing them is no promotion and va_start is sound; clang warns about enums in general.
static_assert(sizeof(CURLoption) == sizeof(int) && sizeof(CURLINFO) == sizeof(int));
#ifdef __clang__
#pragma clang diagnostic push
#pragma clang diagnostic ignored "-Wvarargs"
#endif

// The one argument after the option is passed on with the type the library reads for that
// option, which its number tells.
CURLcode curl_easy_setopt(CURL* curl, CURLoption option, ...) {
  static const auto real = Resolve<decltype(&::curl_easy_setopt)>("curl_easy_setopt");
  va_list args;
  va_start(args, option);
  CURLcode result;
  if (option < CURLOPTTYPE_OBJECTPOINT) {
    result = real(curl, option, va_arg(args, long));
  } else if (option < CURLOPTTYPE_FUNCTIONPOINT) {
    result = real(curl, option, va_arg(args, void*));
  } else if (option < CURLOPTTYPE_OFF_T) {
    result = real(curl, option, va_arg(args, AnyFunction));
  } else if (option < CURLOPTTYPE_BLOB) {
    result = real(curl, option, va_arg(args, curl_off_t));
  } else {
    result = real(curl, option, va_arg(args, void*));
  }
  va_end(args);
  return result;
}

// Every piece of information is written through a pointer.
CURLcode curl_easy_getinfo(CURL* curl, CURLINFO info, ...) {
  static const auto real = Resolve<decltype(&::curl_easy_getinfo)>("curl_easy_getinfo");
  va_list args;
  va_start(args, info);
  void* target = va_arg(args, void*);
  va_end(args);
  return real(curl, info, target);
}

#ifdef __clang__
#pragma clang diagnostic pop
#endif
}
