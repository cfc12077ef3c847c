# Cross-compiling for 64-bit Windows with Debian's mingw-w64 (the posix thread model,
# which has std::thread). The libraries built by scripts/windows_dependencias.sh lie in
# CONVERSOR_PREFIXO_WINDOWS (default: build-win/prefix of the source tree).
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)
set(ALVO_MINGW x86_64-w64-mingw32)

set(CMAKE_C_COMPILER ${ALVO_MINGW}-gcc-posix)
set(CMAKE_CXX_COMPILER ${ALVO_MINGW}-g++-posix)
set(CMAKE_RC_COMPILER ${ALVO_MINGW}-windres)

if(NOT CONVERSOR_PREFIXO_WINDOWS)
  if(DEFINED ENV{CONVERSOR_PREFIXO_WINDOWS})
    set(CONVERSOR_PREFIXO_WINDOWS $ENV{CONVERSOR_PREFIXO_WINDOWS})
  else()
    get_filename_component(CONVERSOR_PREFIXO_WINDOWS ${CMAKE_CURRENT_LIST_DIR}/../build-win/prefix
                           ABSOLUTE)
  endif()
endif()
# Seen by try_compile and by the projects the dependencies script builds.
list(APPEND CMAKE_TRY_COMPILE_PLATFORM_VARIABLES CONVERSOR_PREFIXO_WINDOWS)

set(CMAKE_FIND_ROOT_PATH /usr/${ALVO_MINGW} ${CONVERSOR_PREFIXO_WINDOWS})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# pkg-config sees the prefix's libraries only, never the build machine's.
set(ENV{PKG_CONFIG_LIBDIR} ${CONVERSOR_PREFIXO_WINDOWS}/lib/pkgconfig)
set(ENV{PKG_CONFIG_PATH} "")
set(ENV{PKG_CONFIG_SYSROOT_DIR} "")

# The tests run under wine.
find_program(WINE_PROGRAMA NAMES wine wine64)
if(WINE_PROGRAMA)
  set(CMAKE_CROSSCOMPILING_EMULATOR ${WINE_PROGRAMA})
endif()
