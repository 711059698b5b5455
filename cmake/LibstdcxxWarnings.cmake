# g++ 12 warns with -Wrestrict inside libstdc++'s own std::string code (char_traits::copy
# reached from operator+ and assign, mostly in -O3 release builds) about overlaps of sizes
# no string can have: GCC's bug 105329, fixed in g++ 13. The warning comes from the
# library's headers, not from this code, so it is turned off for that compiler only.
if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU" AND CMAKE_CXX_COMPILER_VERSION VERSION_LESS 13)
  add_compile_options(-Wno-restrict)
endif()
