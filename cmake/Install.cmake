# What `cmake --install` puts where, and the Debian package made from it by CPack
# (scripts/package.sh). The install tree is laid out from the root of the file system, so the
# package and a trial install (`cmake --install build --prefix /tmp/root`) look alike:
#
#   opt/vavodozidirarer/        the program directory: executables and shipped data files
#   usr/bin/                    vavodozidirarer, vavodozidirarer-cli (links into the program dir)
#   usr/share/applications/     desktop entry
#   usr/share/metainfo/         AppStream metainfo
#   usr/share/icons/hicolor/    the program's logo, SVG and PNG sizes
#   usr/share/man/man1/         manual pages
#   usr/share/doc/vavodozidirarer/  copyright, changelog
#
# An installed program directory is not writable for its users: the programs then keep their
# data in a per-user directory (common/DataDir.h).

# The executables of the program directory, one a line. Those also in VZ_COMMANDS get a command
# on the PATH.
set(VZ_PROGRAMS
  vavodozidirarer
  vavodozidirarer-cli
  updater
)
set(VZ_COMMANDS vavodozidirarer vavodozidirarer-cli)

if(CMAKE_INSTALL_PREFIX_INITIALIZED_TO_DEFAULT)
  set(CMAKE_INSTALL_PREFIX "/" CACHE PATH "Install root" FORCE)
endif()
set(VZ_PACKAGE_NAME "vavodozidirarer")
set(VZ_APP_ID "cn.com.tervanebank.vavodozidirarer")
set(VZ_INSTALL_PROGRAM_DIR "opt/${VZ_PACKAGE_NAME}")
set(VZ_INSTALL_SHARE_DIR "usr/share")
set(VZ_PACKAGE_MAINTAINER "Tervane Bank <software@tervanebank.com.cn>"
    CACHE STRING "Maintainer of the Debian package (name <address>)")
set(VZ_PACKAGING_DIR "${CMAKE_SOURCE_DIR}/packaging")
set(VZ_PACKAGING_OUT "${CMAKE_BINARY_DIR}/packaging")
file(MAKE_DIRECTORY "${VZ_PACKAGING_OUT}")

# ---------------------------------------------------------------- program directory
foreach(program IN LISTS VZ_PROGRAMS)
  if(TARGET ${program})
    install(TARGETS ${program} RUNTIME DESTINATION "${VZ_INSTALL_PROGRAM_DIR}")
  endif()
endforeach()
install(DIRECTORY "${CMAKE_SOURCE_DIR}/data/" DESTINATION "${VZ_INSTALL_PROGRAM_DIR}")

# Commands on the PATH: absolute links into the program directory, as Debian wants links between
# top-level folders. A link is installed as the link itself.
cmake_path(APPEND CMAKE_INSTALL_PREFIX "${VZ_INSTALL_PROGRAM_DIR}" OUTPUT_VARIABLE vz_program_root)
foreach(command IN LISTS VZ_COMMANDS)
  if(TARGET ${command})
    file(CREATE_LINK "${vz_program_root}/${command}" "${VZ_PACKAGING_OUT}/${command}" SYMBOLIC)
    install(FILES "${VZ_PACKAGING_OUT}/${command}" DESTINATION "usr/bin")
  endif()
endforeach()

# ---------------------------------------------------------------- desktop integration
# Only with the GUI: the entry starts it, and its icons are drawn by Qt.
if(TARGET vavodozidirarer)
  install(FILES "${VZ_PACKAGING_DIR}/${VZ_APP_ID}.desktop"
          DESTINATION "${VZ_INSTALL_SHARE_DIR}/applications")
  configure_file("${VZ_PACKAGING_DIR}/${VZ_APP_ID}.metainfo.xml.in"
                 "${VZ_PACKAGING_OUT}/${VZ_APP_ID}.metainfo.xml" @ONLY)
  install(FILES "${VZ_PACKAGING_OUT}/${VZ_APP_ID}.metainfo.xml"
          DESTINATION "${VZ_INSTALL_SHARE_DIR}/metainfo")

  # The icon is the program's own logo: the SVG as it is, and PNGs drawn from it at build time.
  set(vz_logo "${CMAKE_SOURCE_DIR}/src/common/ui/resources/logo.svg")
  set(vz_icon_root "${VZ_INSTALL_SHARE_DIR}/icons/hicolor")
  install(FILES "${vz_logo}" DESTINATION "${vz_icon_root}/scalable/apps"
          RENAME "${VZ_PACKAGE_NAME}.svg")
  add_executable(RenderIcon EXCLUDE_FROM_ALL "${CMAKE_CURRENT_LIST_DIR}/RenderIcon.cpp")
  target_link_libraries(RenderIcon PRIVATE Qt6::Gui Qt6::Svg)
  set_target_properties(RenderIcon PROPERTIES RUNTIME_OUTPUT_DIRECTORY "${CMAKE_BINARY_DIR}/tools")
  vz_warnings(RenderIcon)
  set(vz_pngs)
  foreach(size 16 22 24 32 48 64 128 256)
    set(png "${VZ_PACKAGING_OUT}/icons/${size}/${VZ_PACKAGE_NAME}.png")
    add_custom_command(OUTPUT "${png}"
      COMMAND ${CMAKE_COMMAND} -E env QT_QPA_PLATFORM=offscreen
              $<TARGET_FILE:RenderIcon> "${vz_logo}" ${size} "${png}"
      DEPENDS RenderIcon "${vz_logo}"
      COMMENT "Icon ${size}x${size}")
    list(APPEND vz_pngs "${png}")
    install(FILES "${png}" DESTINATION "${vz_icon_root}/${size}x${size}/apps")
  endforeach()
  add_custom_target(vz_icons ALL DEPENDS ${vz_pngs})
endif()

# ---------------------------------------------------------------- manual pages and documents
# Debian wants them compressed with gzip -9n (no name, no time stamp: the same bytes each build).
find_program(VZ_GZIP gzip)
function(vz_install_gzipped source destination)
  get_filename_component(name "${source}" NAME)
  set(out "${VZ_PACKAGING_OUT}/gz/${name}.gz")
  add_custom_command(OUTPUT "${out}"
    COMMAND ${CMAKE_COMMAND} -E make_directory "${VZ_PACKAGING_OUT}/gz"
    COMMAND "${VZ_GZIP}" -9n -c "${source}" > "${out}"
    DEPENDS "${source}"
    COMMENT "Compressing ${name}")
  add_custom_target(vz_gz_${name} ALL DEPENDS "${out}")
  install(FILES "${out}" DESTINATION "${destination}")
endfunction()
foreach(command IN LISTS VZ_COMMANDS)
  if(TARGET ${command})
    vz_install_gzipped("${VZ_PACKAGING_DIR}/man/${command}.1" "${VZ_INSTALL_SHARE_DIR}/man/man1")
  endif()
endforeach()
set(vz_doc_dir "${VZ_INSTALL_SHARE_DIR}/doc/${VZ_PACKAGE_NAME}")
configure_file("${VZ_PACKAGING_DIR}/debian/changelog.in" "${VZ_PACKAGING_OUT}/changelog" @ONLY)
vz_install_gzipped("${VZ_PACKAGING_OUT}/changelog" "${vz_doc_dir}")
install(FILES "${VZ_PACKAGING_DIR}/debian/copyright" DESTINATION "${vz_doc_dir}")
install(FILES "${VZ_PACKAGING_DIR}/debian/lintian-overrides"
        DESTINATION "${VZ_INSTALL_SHARE_DIR}/lintian/overrides" RENAME "${VZ_PACKAGE_NAME}")

# ---------------------------------------------------------------- Debian package
set(CPACK_GENERATOR "DEB")
set(CPACK_PACKAGE_NAME "${VZ_PACKAGE_NAME}")
set(CPACK_PACKAGE_VERSION "${VZ_FILE_VERSION}")
set(CPACK_PACKAGE_CONTACT "${VZ_PACKAGE_MAINTAINER}")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "assistant for Tervane Bank's bulk payment files")
set(CPACK_PACKAGE_DESCRIPTION
    "Tervane银行网上银行助手: the desktop assistant that Tervane Bank gives
to the corporate customers of its online banking service. It prepares
salary payment files and batch transfer files for upload to the bank's
site: records are keyed into a grid or imported from text files and
workbooks, then checked, counted and totalled. It remembers payees,
finds bank branches by words of their names, and updates itself and
its data files from the bank's server. A command-line companion does
the checks and writes the salary file without a window.")
set(CPACK_PACKAGING_INSTALL_PREFIX "/")
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION "misc")
set(CPACK_DEBIAN_PACKAGE_PRIORITY "optional")
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE "http://www.tervanebank.com.cn/")
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# Chinese captions need a CJK font; the About box and help pages open through xdg-open.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "fonts-wqy-zenhei | fonts-noto-cjk, xdg-utils")
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
set(CPACK_PACKAGE_DIRECTORY "${CMAKE_BINARY_DIR}/package")
include(CPack)
