# Debian's hardening, the flags `DEB_BUILD_MAINT_OPTIONS=hardening=+all dpkg-buildflags`
# gives on Debian 12 (leaving out -O2 and -g, which the build type sets): the stack
# protector, fortified libc calls, format checks, full RELRO with BIND_NOW, and a
# position-independent executable. Every native build gets them, so the program that is
# tested and measured is the one that is packaged. The sanitizer and fuzz builds go without:
# their run-time replaces what these guard, and fortified calls would pass by its checks.
# The page has none of it (WebAssembly has no such stack or loader).
option(BALLAST_HARDENING "Build with Debian's hardening flags" ON)
if(BALLAST_HARDENING AND NOT EMSCRIPTEN AND NOT BALLAST_SANITIZE AND NOT BALLAST_TSAN AND NOT BALLAST_FUZZ)
  add_compile_options(-fstack-protector-strong -Wformat -Werror=format-security -Wdate-time)
  # _FORTIFY_SOURCE works only on optimised code (glibc warns about it otherwise).
  add_compile_definitions($<$<NOT:$<CONFIG:Debug>>:_FORTIFY_SOURCE=2>)
  add_link_options(-Wl,-z,relro -Wl,-z,now)
  # Debian's g++ makes PIE by default; said here for compilers that do not. -fPIE, not
  # CMake's -fPIC for static libraries: these link only into executables.
  add_compile_options(-fPIE)
  add_link_options(-pie)
endif()
