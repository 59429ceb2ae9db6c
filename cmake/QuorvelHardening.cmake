# The usual hardening of a Linux program: stack protector, stack-clash and
# control-flow protection, position-independent executables, full RELRO, and
# fortified libc calls in optimised builds (_FORTIFY_SOURCE needs -O). Left off
# in sanitizer and fuzz builds, whose checks these would get in the way of.

option(QUORVEL_HARDEN "Build with the usual hardening flags (on unless sanitizing)" ON)
set(QUORVEL_HARDENING_SUMMARY "off")
if(QUORVEL_HARDEN AND NOT QUORVEL_SANITIZE AND NOT QUORVEL_FUZZ)
  include(CheckCXXCompilerFlag)
  include(CheckPIESupported)
  check_pie_supported(LANGUAGES CXX)
  set(CMAKE_POSITION_INDEPENDENT_CODE ON)

  add_compile_options(-fstack-protector-strong -Wformat -Wformat-security)
  foreach(flag -fstack-clash-protection -fcf-protection)
    string(MAKE_C_IDENTIFIER "QUORVEL_HAS${flag}" has_flag)
    check_cxx_compiler_flag(${flag} ${has_flag})
    if(${has_flag})
      add_compile_options(${flag})
    endif()
  endforeach()
  add_compile_options("$<$<NOT:$<CONFIG:Debug>>:-U_FORTIFY_SOURCE;-D_FORTIFY_SOURCE=2>")
  add_link_options(LINKER:-z,relro LINKER:-z,now)
  set(QUORVEL_HARDENING_SUMMARY "fortify (optimised builds), stack protector, PIE, full RELRO")
elseif(QUORVEL_SANITIZE OR QUORVEL_FUZZ)
  set(QUORVEL_HARDENING_SUMMARY "off for the sanitizer build")
endif()
