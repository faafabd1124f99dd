# Hardened defaults for every build: the stack protector, _FORTIFY_SOURCE, full RELRO with
# immediate binding, and position-independent executables. They go first on the command lines,
# so the flags a user or a distribution gives (CXXFLAGS, CPPFLAGS, LDFLAGS, as dpkg-buildflags
# sets them) come after them and win. KORVAL_HARDENING=OFF leaves them out.

include(CheckCXXCompilerFlag)
include(CheckCXXSourceCompiles)
include(CMakePushCheckState)
include(CheckLinkerFlag)
include(CheckPIESupported)

option(KORVAL_HARDENING "Build with the stack protector, _FORTIFY_SOURCE, full RELRO and PIE" ON)

# CMake reads CXXFLAGS and LDFLAGS from the environment at the first configure, but not CPPFLAGS,
# where distributions put _FORTIFY_SOURCE; this keeps them the same way.
set(KORVAL_CPPFLAGS "$ENV{CPPFLAGS}" CACHE STRING "Preprocessor flags for every compile (CPPFLAGS at the first configure)")
string(STRIP "${KORVAL_CPPFLAGS}" korval_cppflags)
# debhelper hands CPPFLAGS over inside CXXFLAGS already.
string(FIND " ${CMAKE_CXX_FLAGS} " " ${korval_cppflags} " korval_cppflags_given)
if(NOT korval_cppflags STREQUAL "" AND korval_cppflags_given EQUAL -1)
  set(CMAKE_CXX_FLAGS "${korval_cppflags} ${CMAKE_CXX_FLAGS}")
endif()

# WebAssembly has no stack to smash nor an ELF program to relocate: the web build takes none of them.
if(KORVAL_HARDENING AND NOT EMSCRIPTEN)
  check_cxx_compiler_flag(-fstack-protector-strong KORVAL_HAS_STACK_PROTECTOR)
  if(KORVAL_HAS_STACK_PROTECTOR)
    set(CMAKE_CXX_FLAGS "-fstack-protector-strong ${CMAKE_CXX_FLAGS}")
  endif()

  set(korval_optimised_configs Release,RelWithDebInfo,MinSizeRel)
  # _FORTIFY_SOURCE works only when optimising (the C library warns otherwise), stands in the way
  # of the sanitizers' own checks, and is left to the user or the compiler where either sets it
  # (some compilers define it themselves whenever they optimise).
  cmake_push_check_state(RESET)
  set(CMAKE_REQUIRED_FLAGS -O2)
  check_cxx_source_compiles("
    #ifndef _FORTIFY_SOURCE
    #error no _FORTIFY_SOURCE
    #endif
    int main() {}" KORVAL_COMPILER_FORTIFIES)
  cmake_pop_check_state()
  if(NOT KORVAL_SANITIZE AND NOT KORVAL_COMPILER_FORTIFIES
     AND NOT CMAKE_CXX_FLAGS MATCHES "_FORTIFY_SOURCE|-fsanitize")
    add_compile_definitions($<$<CONFIG:${korval_optimised_configs}>:_FORTIFY_SOURCE=2>)
  endif()

  check_linker_flag(CXX "LINKER:-z,relro,-z,now" KORVAL_HAS_RELRO_NOW)
  if(KORVAL_HAS_RELRO_NOW)
    set(CMAKE_EXE_LINKER_FLAGS "-Wl,-z,relro -Wl,-z,now ${CMAKE_EXE_LINKER_FLAGS}")
  endif()
  if(NOT DEFINED CMAKE_POSITION_INDEPENDENT_CODE AND NOT "${CMAKE_CXX_FLAGS} ${CMAKE_EXE_LINKER_FLAGS}" MATCHES "-no-pie|-fno-pie|-fno-PIE")
    check_pie_supported(LANGUAGES CXX)
    if(CMAKE_CXX_LINK_PIE_SUPPORTED)
      set(CMAKE_POSITION_INDEPENDENT_CODE ON)
    endif()
  endif()
endif()
