# The updater inside the program: resource "UPD", the `updater` executable compressed as SZDD.
#
# SzddPack (a small build tool, built before the sanitizer options are set) compresses the
# updater, stripped of its debugging information, and writes a source whose assembly pulls the
# image in with .incbin, between the symbols vz_updater_image_begin and vz_updater_image_end in
# the section ".vz_upd"; src/update/UpdaterImage.cpp finds it through them.

add_executable(SzddPack EXCLUDE_FROM_ALL
  "${CMAKE_CURRENT_LIST_DIR}/../src/tools/SzddPack.cpp"
  "${CMAKE_CURRENT_LIST_DIR}/../src/update/Szdd.cpp")
target_include_directories(SzddPack PRIVATE "${CMAKE_CURRENT_LIST_DIR}/../src")
set_target_properties(SzddPack PROPERTIES RUNTIME_OUTPUT_DIRECTORY "${CMAKE_BINARY_DIR}/tools")
vz_warnings(SzddPack)

set(VZ_UPDATER_IMAGE_DIR "${CMAKE_BINARY_DIR}/updater-image")
set(VZ_UPDATER_IMAGE_SOURCE "${VZ_UPDATER_IMAGE_DIR}/updater_image.cpp")
if(CMAKE_OBJCOPY)
  set(vz_strip_command "${CMAKE_OBJCOPY}" --strip-debug "$<TARGET_FILE:updater>"
      "${VZ_UPDATER_IMAGE_DIR}/updater.stripped")
else()
  set(vz_strip_command "${CMAKE_COMMAND}" -E copy "$<TARGET_FILE:updater>"
      "${VZ_UPDATER_IMAGE_DIR}/updater.stripped")
endif()
add_custom_command(
  OUTPUT "${VZ_UPDATER_IMAGE_SOURCE}" "${VZ_UPDATER_IMAGE_DIR}/updater.szdd"
  COMMAND ${CMAKE_COMMAND} -E make_directory "${VZ_UPDATER_IMAGE_DIR}"
  COMMAND ${vz_strip_command}
  COMMAND SzddPack "${VZ_UPDATER_IMAGE_DIR}/updater.stripped"
          "${VZ_UPDATER_IMAGE_DIR}/updater.szdd" "${VZ_UPDATER_IMAGE_SOURCE}"
  DEPENDS updater SzddPack
  COMMENT "Packing the updater as resource UPD"
  VERBATIM)
add_custom_target(vz_updater_image DEPENDS "${VZ_UPDATER_IMAGE_SOURCE}")

# Links the updater image into an executable target: vz_embed_updater(<target>)
function(vz_embed_updater target)
  add_dependencies(${target} vz_updater_image)
  target_sources(${target} PRIVATE "${VZ_UPDATER_IMAGE_SOURCE}")
  set_source_files_properties("${VZ_UPDATER_IMAGE_SOURCE}" TARGET_DIRECTORY ${target}
    PROPERTIES GENERATED TRUE OBJECT_DEPENDS "${VZ_UPDATER_IMAGE_DIR}/updater.szdd")
endfunction()
