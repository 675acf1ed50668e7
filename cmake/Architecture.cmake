# Configure-time checks of the project's layering: plain C++ libraries link no Qt, and the game's
# window library is linked by nothing but the game and its own tests and benchmarks.

# Targets that must stay plain C++ on the standard library alone.
set(VELMORA_PLAIN_LIBRARIES velmora_rules velmora_levelformat velmora_solver velmora_generator
                            velmora_fileio)
# Source folders whose targets may link velmora_window.
set(VELMORA_WINDOW_USERS window tests/window bench/window)

function(velmora_collect_targets directory out)
  get_property(targets DIRECTORY ${directory} PROPERTY BUILDSYSTEM_TARGETS)
  get_property(children DIRECTORY ${directory} PROPERTY SUBDIRECTORIES)
  foreach(child IN LISTS children)
    velmora_collect_targets(${child} child_targets)
    list(APPEND targets ${child_targets})
  endforeach()
  set(${out} ${targets} PARENT_SCOPE)
endfunction()

# Everything `target` links, directly or through the libraries it links.
function(velmora_linked_closure target out)
  set(seen)
  set(pending ${target})
  while(pending)
    list(POP_FRONT pending current)
    foreach(property LINK_LIBRARIES INTERFACE_LINK_LIBRARIES)
      get_target_property(libraries ${current} ${property})
      foreach(library IN LISTS libraries)
        if(NOT library IN_LIST seen)
          list(APPEND seen ${library})
          if(TARGET ${library})
            list(APPEND pending ${library})
          endif()
        endif()
      endforeach()
    endforeach()
  endwhile()
  set(${out} ${seen} PARENT_SCOPE)
endfunction()

function(velmora_check_architecture)
  foreach(library IN LISTS VELMORA_PLAIN_LIBRARIES)
    if(NOT TARGET ${library})
      continue()
    endif()
    velmora_linked_closure(${library} linked)
    foreach(dependency IN LISTS linked)
      if(dependency MATCHES "Qt")
        message(FATAL_ERROR "${library} must stay plain C++, but it links ${dependency}")
      endif()
    endforeach()
  endforeach()

  velmora_collect_targets(${CMAKE_SOURCE_DIR} targets)
  foreach(target IN LISTS targets)
    velmora_linked_closure(${target} linked)
    if(NOT "velmora_window" IN_LIST linked)
      continue()
    endif()
    get_target_property(source_dir ${target} SOURCE_DIR)
    file(RELATIVE_PATH folder ${CMAKE_SOURCE_DIR} ${source_dir})
    if(NOT folder IN_LIST VELMORA_WINDOW_USERS)
      message(FATAL_ERROR "${target} (in ${folder}/) links velmora_window, the game's own "
                          "library; only ${VELMORA_WINDOW_USERS} may")
    endif()
  endforeach()
endfunction()

# Every target is known only at the end of the configure step.
cmake_language(DEFER DIRECTORY ${CMAKE_SOURCE_DIR} CALL velmora_check_architecture)
