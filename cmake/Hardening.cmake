# The distribution's hardening for release builds (the package is one), as Debian's
# dpkg-buildflags gives it with hardening=+all: a strong stack protector, fortified C library
# calls, stack clash and control-flow protection, format checks, full RELRO with immediate
# binding, and position-independent executables. A usage requirement of the project's own
# targets (through velmora_warnings), never a global flag; the debug, sanitizer and fuzz builds
# go without, since _FORTIFY_SOURCE needs optimization and the sanitizers check more themselves.
include(CheckCXXCompilerFlag)
include(CheckPIESupported)

add_library(velmora_hardening INTERFACE)
# The web edition runs in the browser's WebAssembly sandbox, which has no stack to smash, no
# dynamic loader and no ELF sections: none of this applies there.
if(EMSCRIPTEN)
  return()
endif()

set(velmora_hardening_flags -fstack-protector-strong -Wformat -Werror=format-security)
# Stack clash protection, and control-flow protection where the processor has it (x86).
foreach(flag -fstack-clash-protection -fcf-protection)
  string(MAKE_C_IDENTIFIER "velmora_has${flag}" supported)
  check_cxx_compiler_flag(${flag} ${supported})
  if(${supported})
    list(APPEND velmora_hardening_flags ${flag})
  endif()
endforeach()
# Undefined first, in the same list, so that a compiler that fortifies on its own by default
# does not warn about a second definition.
list(APPEND velmora_hardening_flags -U_FORTIFY_SOURCE -D_FORTIFY_SOURCE=2)

set(velmora_release "$<AND:$<CONFIG:Release>,$<CXX_COMPILER_ID:GNU,Clang>>")
target_compile_options(velmora_hardening INTERFACE
  "$<${velmora_release}:${velmora_hardening_flags}>")
target_link_options(velmora_hardening INTERFACE
  "$<${velmora_release}:LINKER:-z,relro;LINKER:-z,now>")
# Consumers are built position-independent, and executables linked as PIE.
check_pie_supported(LANGUAGES CXX)
set_property(TARGET velmora_hardening PROPERTY INTERFACE_POSITION_INDEPENDENT_CODE ON)
