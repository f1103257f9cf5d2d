# Fails when a source file includes a project header from a layer above its own.
#
# Layers, lowest first: core (the subsystem folders without their Qt files), ui/ (widget
# helpers shared by windows), windows (*_window, *_dialog and *_view files of the
# subsystem folders), app/ (the main window and start-up). A file may include its own
# layer and those below it; cli/ may include the core only. Tests, benchmarks, fuzz
# targets and scripts may include anything.
#
# Usage: cmake -DSOURCE_DIR=<repository> -P check_include_directions.cmake

get_filename_component(SOURCE_DIR "${SOURCE_DIR}" ABSOLUTE)
set(checked_folders harmony engine results grid scoring strength_dialog settings keyboard annotate
    session corpus explain ui app cli)

function(layer_of path out_layer)
  if(path MATCHES "^app/")
    set(layer 3)
  elseif(path MATCHES "^cli/")
    set(layer cli)
  elseif(path MATCHES "^ui/")
    set(layer 1)
  elseif(path MATCHES "_(window|dialog|view)\\.(hpp|cpp)$")
    set(layer 2)
  else()
    set(layer 0)
  endif()
  set(${out_layer} ${layer} PARENT_SCOPE)
endfunction()

set(layer_names core ui windows app)
set(violations "")
foreach(folder ${checked_folders})
  file(GLOB sources RELATIVE ${SOURCE_DIR} ${SOURCE_DIR}/${folder}/*.cpp
       ${SOURCE_DIR}/${folder}/*.hpp)
  foreach(source ${sources})
    layer_of(${source} own)
    if(own STREQUAL "cli")
      set(allowed 0)
    else()
      set(allowed ${own})
    endif()
    file(STRINGS ${SOURCE_DIR}/${source} includes REGEX "^[ \t]*#[ \t]*include[ \t]*\"")
    foreach(line ${includes})
      string(REGEX REPLACE "^[ \t]*#[ \t]*include[ \t]*\"([^\"]+)\".*$" "\\1" header "${line}")
      if(NOT header MATCHES "^([a-z_]+)/")
        continue()
      endif()
      list(FIND checked_folders "${CMAKE_MATCH_1}" known)
      if(known EQUAL -1)
        continue()
      endif()
      layer_of(${header} target)
      if(target STREQUAL "cli")
        if(NOT own STREQUAL "cli")
          string(APPEND violations "  ${source} includes ${header} (the command line's)\n")
        endif()
      elseif(target GREATER allowed)
        list(GET layer_names ${target} target_name)
        string(APPEND violations "  ${source} includes ${header} (a layer above: ${target_name})\n")
      endif()
    endforeach()
  endforeach()
endforeach()

if(violations)
  message(FATAL_ERROR "Includes against the direction app/ -> windows -> ui/ -> core:\n"
                      "${violations}")
endif()
