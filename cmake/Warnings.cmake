# Warnings for our own targets; third-party headers come in as system includes. CI builds with
# VZ_WERROR=ON, so a new warning fails it.
option(VZ_WERROR "Treat compiler warnings as errors" OFF)

function(vz_warnings target)
  target_compile_options(${target} PRIVATE -Wall -Wextra -Wshadow)
  if(VZ_WERROR)
    target_compile_options(${target} PRIVATE -Werror)
  endif()
endfunction()
