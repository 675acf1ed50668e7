# Warning flags for the project's own targets, applied per target rather than globally. Every
# target of the project's own links velmora_warnings, so the release hardening rides along.
add_library(velmora_warnings INTERFACE)
target_compile_options(velmora_warnings INTERFACE
  $<$<CXX_COMPILER_ID:GNU,Clang>:-Wall -Wextra -Wpedantic -Wshadow -Wconversion -Wsign-conversion>)
target_compile_features(velmora_warnings INTERFACE cxx_std_20)
target_link_libraries(velmora_warnings INTERFACE velmora_hardening)
