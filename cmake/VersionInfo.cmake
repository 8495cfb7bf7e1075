# Version information of our executables. Windows keeps it in a version resource; here the same
# VS_VERSIONINFO block goes into the ELF section ".vz_version", where GetFileVersion reads it.
#
# VersionInfoGen (a small build tool) writes a source holding the block; the block is
# written by src/common/VersionInfoBuilder.cpp, which the tool compiles on its own so it
# needs nothing else of the program. It is defined before the sanitizer options are set, so it
# stays a plain tool of the build machine.

set(VZ_VERSION_TRANSLATION "080403A8")  # language 0804 (Chinese, PRC), code page 03A8 (936)
set(VZ_COMPANY_NAME "Tervane银行")
set(VZ_PRODUCT_NAME "Tervane银行网上银行助手")

add_executable(VersionInfoGen EXCLUDE_FROM_ALL
  "${CMAKE_CURRENT_LIST_DIR}/VersionInfoGen.cpp"
  "${CMAKE_CURRENT_LIST_DIR}/../src/common/VersionInfoBuilder.cpp")
target_include_directories(VersionInfoGen PRIVATE "${CMAKE_CURRENT_LIST_DIR}/../src")
set_target_properties(VersionInfoGen PROPERTIES RUNTIME_OUTPUT_DIRECTORY "${CMAKE_BINARY_DIR}/tools")
vz_warnings(VersionInfoGen)

# Embeds the program's version information into an executable target.
#   vz_embed_version(<target> [DESCRIPTION <text>])
function(vz_embed_version target)
  cmake_parse_arguments(arg "" "DESCRIPTION" "" ${ARGN})
  if(NOT arg_DESCRIPTION)
    set(arg_DESCRIPTION "${VZ_PRODUCT_NAME}")
  endif()
  set(out "${CMAKE_BINARY_DIR}/version/${target}_version.cpp")
  add_custom_command(OUTPUT "${out}"
    COMMAND ${CMAKE_COMMAND} -E make_directory "${CMAKE_BINARY_DIR}/version"
    COMMAND VersionInfoGen "${out}" "${VZ_FILE_VERSION}" "${VZ_VERSION_TRANSLATION}"
            "CompanyName=${VZ_COMPANY_NAME}"
            "FileDescription=${arg_DESCRIPTION}"
            "FileVersion=${VZ_FILE_VERSION}"
            "InternalName=${target}"
            "LegalCopyright=Copyright (C) ${VZ_COMPANY_NAME}"
            "OriginalFilename=$<TARGET_FILE_NAME:${target}>"
            "ProductName=${VZ_PRODUCT_NAME}"
            "ProductVersion=${VZ_FILE_VERSION}"
    DEPENDS VersionInfoGen
    COMMENT "Version information for ${target}"
    VERBATIM)
  target_sources(${target} PRIVATE "${out}")
endfunction()
