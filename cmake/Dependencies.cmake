# Libraries of the core. All come from Debian's -dev packages (see scripts/deps.sh).
find_package(PkgConfig REQUIRED)
pkg_check_modules(LIBZIP REQUIRED IMPORTED_TARGET libzip)
pkg_check_modules(EXPAT REQUIRED IMPORTED_TARGET expat)
set(VZ_CORE_LIBS PkgConfig::LIBZIP PkgConfig::EXPAT)
pkg_check_modules(LIBCURL REQUIRED IMPORTED_TARGET libcurl)
list(APPEND VZ_CORE_LIBS PkgConfig::LIBCURL)
pkg_check_modules(LIBMSPACK REQUIRED IMPORTED_TARGET libmspack)
list(APPEND VZ_CORE_LIBS PkgConfig::LIBMSPACK)
