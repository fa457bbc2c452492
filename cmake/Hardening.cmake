# The hardening a Debian package gets from dpkg-buildflags, here in the build
# itself, so that a plain build from the README gets it too: position-
# independent executables, stack protector, stack clash protection, control-
# flow protection (x86), fortified libc calls where the compiler optimises, and
# a read-only relocation table resolved at start (RELRO with BIND_NOW).
#
# Each flag is tried first and left out, with a note, where the compiler or the
# linker refuses it (-fcf-protection exists for x86 only, for instance);
# VELDRAN_HARDEN=OFF leaves them all out, for compilers and platforms where
# they do harm or to compare against a build without them.
option(VELDRAN_HARDEN "Build with the hardening flags of a Debian package" ON)
if(NOT VELDRAN_HARDEN)
  return()
endif()

include(CheckCXXCompilerFlag)
include(CheckLinkerFlag)
include(CheckPIESupported)

check_pie_supported(OUTPUT_VARIABLE pie_message LANGUAGES CXX)
if(CMAKE_CXX_LINK_PIE_SUPPORTED)
  set(CMAKE_POSITION_INDEPENDENT_CODE ON)
else()
  message(STATUS "Hardening: no position-independent executables here: ${pie_message}")
endif()

# Which flag is tried under which result variable: the variables are cached,
# so each check runs once per build folder.
set(hardening_compile_flags
  VELDRAN_HAS_STACK_PROTECTOR -fstack-protector-strong
  VELDRAN_HAS_STACK_CLASH -fstack-clash-protection
  VELDRAN_HAS_CF_PROTECTION -fcf-protection
  VELDRAN_HAS_FORMAT_SECURITY "-Wformat -Werror=format-security")
while(hardening_compile_flags)
  list(POP_FRONT hardening_compile_flags result flags)
  check_cxx_compiler_flag("${flags}" ${result})
  if(${result})
    separate_arguments(flags UNIX_COMMAND "${flags}")
    add_compile_options(${flags})
  else()
    message(STATUS "Hardening: ${CMAKE_CXX_COMPILER_ID} refuses ${flags}; left out")
  endif()
endwhile()

foreach(flag relro now)
  check_linker_flag(CXX "LINKER:-z,${flag}" VELDRAN_HAS_Z_${flag})
  if(VELDRAN_HAS_Z_${flag})
    add_link_options("LINKER:-z,${flag}")
  else()
    message(STATUS "Hardening: the linker refuses -z ${flag}; left out")
  endif()
endforeach()

# glibc checks buffer sizes in the calls it can see through only with the
# optimiser on, and warns about the macro otherwise, so the Debug build goes
# without. The sanitizer and fuzzing builds go without too: a fortified call
# goes around the sanitizers' own checks of the same functions. A
# compiler that defines the macro itself (some distributions' do) is overruled
# rather than warned about.
if(NOT VELDRAN_SANITIZE AND NOT VELDRAN_TSAN AND NOT VELDRAN_FUZZ)
  add_compile_options(
    "$<$<CONFIG:Release,RelWithDebInfo,MinSizeRel>:-U_FORTIFY_SOURCE;-D_FORTIFY_SOURCE=2>")
endif()
