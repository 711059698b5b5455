# Writes the version header at build time: the project's version and, when the
# source is a git checkout, its commit. Run with -DSOURCE_DIR= -DOUTPUT= -DVERSION=.
set(commit "")
# Only the source tree's own repository: a tarball unpacked inside some other
# checkout must not take that checkout's commit.
if(EXISTS "${SOURCE_DIR}/.git")
  find_package(Git QUIET)
  if(GIT_FOUND)
    execute_process(COMMAND "${GIT_EXECUTABLE}" -C "${SOURCE_DIR}" rev-parse --short=7 HEAD
                    OUTPUT_VARIABLE commit RESULT_VARIABLE rc OUTPUT_STRIP_TRAILING_WHITESPACE ERROR_QUIET)
    if(NOT rc EQUAL 0 OR NOT commit MATCHES "^[0-9a-f]+$")
      set(commit "")
    endif()
  endif()
endif()
# Rewritten only when it changes, so a build at the same commit recompiles nothing.
file(CONFIGURE OUTPUT "${OUTPUT}" CONTENT [[
#pragma once
// Made by cmake/BuildVersion.cmake at build time.
#define BALLAST_VERSION "@VERSION@"
#define BALLAST_GIT_COMMIT "@commit@"
]] @ONLY)
