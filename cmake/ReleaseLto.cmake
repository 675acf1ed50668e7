# Link-time optimization for hot libraries in release builds.
include(CheckIPOSupported)
check_ipo_supported(RESULT velmora_ipo_supported LANGUAGES CXX)

# Lets the small functions of a library inline across its files and into its callers in release
# builds. Only with g++, whose driver links such objects into any program; with clang every
# program that links the library would have to be built for link-time optimization as well.
function(velmora_release_lto target)
  if(velmora_ipo_supported AND CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
    set_property(TARGET ${target} PROPERTY INTERPROCEDURAL_OPTIMIZATION_RELEASE TRUE)
  endif()
endfunction()
