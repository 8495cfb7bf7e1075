# Libraries of the core. All come from Debian's -dev packages (see scripts/deps.sh).
find_package(PkgConfig REQUIRED)
pkg_check_modules(LIBZIP REQUIRED IMPORTED_TARGET libzip)
pkg_check_modules(EXPAT REQUIRED IMPORTED_TARGET expat)
set(VZ_CORE_LIBS PkgConfig::LIBZIP PkgConfig::EXPAT)
pkg_check_modules(LIBCURL REQUIRED IMPORTED_TARGET libcurl)
list(APPEND VZ_CORE_LIBS PkgConfig::LIBCURL)
pkg_check_modules(LIBMSPACK REQUIRED IMPORTED_TARGET libmspack)
list(APPEND VZ_CORE_LIBS PkgConfig::LIBMSPACK)
# Signatures of the update control files and digests of the downloaded files.
pkg_check_modules(LIBSODIUM REQUIRED IMPORTED_TARGET libsodium)
list(APPEND VZ_CORE_LIBS PkgConfig::LIBSODIUM)

# Qt's Chinese texts for its standard buttons and dialogs (Debian's qt6-translations-l10n), loaded
# by the program at start-up and checked by the GUI tests.
if(VZ_GUI)
  find_package(Qt6 REQUIRED COMPONENTS Core)
  get_target_property(VZ_QMAKE Qt6::qmake IMPORTED_LOCATION)
  execute_process(COMMAND "${VZ_QMAKE}" -query QT_INSTALL_TRANSLATIONS
                  OUTPUT_VARIABLE VZ_QT_TRANSLATIONS OUTPUT_STRIP_TRAILING_WHITESPACE)
  if(NOT EXISTS "${VZ_QT_TRANSLATIONS}/qtbase_zh_CN.qm")
    message(FATAL_ERROR "Qt's Chinese translation is missing: "
                        "${VZ_QT_TRANSLATIONS}/qtbase_zh_CN.qm (apt-get install qt6-translations-l10n)")
  endif()
endif()
