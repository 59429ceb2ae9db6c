# Which optional parts the build makes. Tests and benchmarks are AUTO by
# default: built when their Debian packages are found, left out (and said so)
# when not. ON makes a missing package an error; OFF leaves the part out.

set(QUORVEL_TESTS AUTO CACHE STRING
    "Build the tests: AUTO (each kind when its packages are found), ON or OFF")
set(QUORVEL_BENCH AUTO CACHE STRING
    "Build the benchmark programs: AUTO (when Google Benchmark is found), ON or OFF")
set_property(CACHE QUORVEL_TESTS PROPERTY STRINGS AUTO ON OFF)
set_property(CACHE QUORVEL_BENCH PROPERTY STRINGS AUTO ON OFF)

set(QUORVEL_PARTS_SUMMARY "")

# quorvel_part(OUT LABEL CHOICE FOUND MISSING PACKAGE GROUP): sets OUT to
# whether the part LABEL is built and adds its line to QUORVEL_PARTS_SUMMARY.
# CHOICE is the cache value (AUTO, ON, OFF), FOUND whether MISSING was found,
# PACKAGE the Debian package that brings it, GROUP its scripts/install-deps.sh
# group.
function(quorvel_part out label choice found missing package group)
  string(TOUPPER "${choice}" choice)
  if(choice STREQUAL "AUTO")
    set(built ${found})
    set(why "${missing} not found (${package})")
  elseif(choice)
    if(NOT found)
      message(FATAL_ERROR "The ${label} were asked for, but ${missing} was not found: install "
                          "${package} (bash scripts/install-deps.sh ${group}), or configure "
                          "with AUTO or OFF.")
    endif()
    set(built TRUE)
  else()
    set(built FALSE)
    set(why "turned off")
  endif()
  string(LENGTH "${label}" length)
  math(EXPR pad "18 - ${length}")
  string(REPEAT " " ${pad} spaces)
  if(built)
    set(line "  ${label}${spaces}yes")
    set(${out} TRUE PARENT_SCOPE)
  else()
    set(line "  ${label}${spaces}no: ${why}")
    set(${out} FALSE PARENT_SCOPE)
  endif()
  set(QUORVEL_PARTS_SUMMARY "${QUORVEL_PARTS_SUMMARY}${line}\n" PARENT_SCOPE)
endfunction()

set(gtest_found FALSE)
set(tmux_found FALSE)
if(QUORVEL_TESTS)
  find_package(GTest QUIET)
  set(gtest_found ${GTest_FOUND})
  find_program(QUORVEL_TMUX tmux)
  if(QUORVEL_TMUX)
    set(tmux_found TRUE)
  endif()
endif()
set(benchmark_found FALSE)
if(QUORVEL_BENCH)
  find_package(benchmark QUIET)
  set(benchmark_found ${benchmark_FOUND})
endif()

quorvel_part(QUORVEL_BUILD_UNIT_TESTS "unit tests" "${QUORVEL_TESTS}" "${gtest_found}"
             GoogleTest libgtest-dev tests)
quorvel_part(QUORVEL_BUILD_E2E_TESTS "end-to-end tests" "${QUORVEL_TESTS}" "${tmux_found}"
             tmux tmux tests)
quorvel_part(QUORVEL_BUILD_BENCH "benchmarks" "${QUORVEL_BENCH}" "${benchmark_found}"
             "Google Benchmark" libbenchmark-dev bench)
if(QUORVEL_FUZZ)
  string(APPEND QUORVEL_PARTS_SUMMARY "  fuzz targets      yes\n")
else()
  string(APPEND QUORVEL_PARTS_SUMMARY "  fuzz targets      no: -DQUORVEL_FUZZ=ON with clang++\n")
endif()
