# The sample levels: each text source here is packed into a level file by velmora-level pack,
# in the build folder's levels/. The built files are listed in the global property
# VELMORA_LEVEL_FILES, in play order, for installing and for the tests that prove every level
# solvable; the texts in VELMORA_LEVEL_TEXTS. Included from the top-level CMakeLists.txt rather
# than added as a folder, so that levels/ holds nothing but levels: `velmora-level verify levels/`
# reads every .txt file in it.
file(GLOB level_sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_LIST_DIR}/[0-9][0-9]-*.txt)
list(SORT level_sources)
set_property(GLOBAL PROPERTY VELMORA_LEVEL_TEXTS ${level_sources})
if(NOT TARGET velmora-level)
  # The web build has no level tool: its page packs the texts with the code that pack uses.
  return()
endif()

set(level_dir ${PROJECT_BINARY_DIR}/levels)
file(MAKE_DIRECTORY ${level_dir})
set(level_files)
foreach(source IN LISTS level_sources)
  get_filename_component(name ${source} NAME_WE)
  set(output ${level_dir}/${name}.lvl)
  add_custom_command(
    OUTPUT ${output}
    COMMAND $<TARGET_FILE:velmora-level> pack ${source} ${output}
    DEPENDS ${source} velmora-level
    COMMENT "Packing level ${name}"
    VERBATIM)
  list(APPEND level_files ${output})
endforeach()

add_custom_target(levels ALL DEPENDS ${level_files})
set_property(GLOBAL PROPERTY VELMORA_LEVEL_FILES ${level_files})
