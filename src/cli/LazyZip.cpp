// The companion's libzip, loaded at the first call instead of at every start: only a command that
// reads an .xlsx workbook needs it, and loading it (with the libcrypto and libbz2 it brings)
// costs each start of any other command as much as a short command's whole work. The functions
// here stand in for the ones the workbook reader calls and hand each call to the library.

#include <zip.h>

#include "cli/LazyLibrary.h"

#ifndef VZ_LIBZIP_SONAME
#define VZ_LIBZIP_SONAME "libzip.so.4"
#endif

namespace {

void* Library() {
  static void* const library = vz::cli::OpenLibrary(VZ_LIBZIP_SONAME);
  return library;
}

template <class F>
F Resolve(const char* name) {
  return reinterpret_cast<F>(vz::cli::LibrarySymbol(Library(), VZ_LIBZIP_SONAME, name));
}

}  // namespace

extern "C" {
VZ_LAZY_CALL(void, zip_discard, (zip_t * zip), (zip))
VZ_LAZY_CALL(int, zip_error_code_zip, (const zip_error_t* error), (error))
VZ_LAZY_CALL(void, zip_error_fini, (zip_error_t * error), (error))
VZ_LAZY_CALL(void, zip_error_init, (zip_error_t * error), (error))
VZ_LAZY_CALL(void, zip_error_init_with_code, (zip_error_t * error, int code), (error, code))
VZ_LAZY_CALL(const char*, zip_error_strerror, (zip_error_t * error), (error))
VZ_LAZY_CALL(int, zip_fclose, (zip_file_t * file), (file))
VZ_LAZY_CALL(const char*, zip_file_strerror, (zip_file_t * file), (file))
VZ_LAZY_CALL(zip_file_t*, zip_fopen_index, (zip_t * zip, zip_uint64_t index, zip_flags_t flags),
             (zip, index, flags))
VZ_LAZY_CALL(zip_int64_t, zip_fread, (zip_file_t * file, void* buffer, zip_uint64_t length),
             (file, buffer, length))
VZ_LAZY_CALL(zip_error_t*, zip_get_error, (zip_t * zip), (zip))
VZ_LAZY_CALL(zip_int64_t, zip_name_locate, (zip_t * zip, const char* name, zip_flags_t flags),
             (zip, name, flags))
VZ_LAZY_CALL(zip_t*, zip_open, (const char* path, int flags, int* error), (path, flags, error))
VZ_LAZY_CALL(zip_t*, zip_open_from_source, (zip_source_t * source, int flags, zip_error_t* error),
             (source, flags, error))
VZ_LAZY_CALL(zip_source_t*, zip_source_buffer_create,
             (const void* data, zip_uint64_t length, int freep, zip_error_t* error),
             (data, length, freep, error))
VZ_LAZY_CALL(void, zip_source_free, (zip_source_t * source), (source))
VZ_LAZY_CALL(int, zip_stat_index,
             (zip_t * zip, zip_uint64_t index, zip_flags_t flags, zip_stat_t* stat),
             (zip, index, flags, stat))
VZ_LAZY_CALL(void, zip_stat_init, (zip_stat_t * stat), (stat))
VZ_LAZY_CALL(const char*, zip_strerror, (zip_t * zip), (zip))
}
