# Fails when a source file includes a project header it may not:
#  - a header of a folder that its own folder does not build on (the table below, which
#    follows the libraries' target_link_libraries: a folder lists every folder it may
#    include, those it reaches through others too; "core" stands for every core folder);
#  - a header in another folder's internal/ (only the folder itself and its tests,
#    tests/<folder>/, see those);
#  - a Qt header anywhere but under gui/ (and the tests, benchmarks and tools of gui/).
# Tests, benchmarks, fuzz targets and scripts may include any folder's public headers.
#
# Usage: cmake -DSOURCE_DIR=<repository> -P check_include_directions.cmake

cmake_minimum_required(VERSION 3.25)
get_filename_component(SOURCE_DIR "${SOURCE_DIR}" ABSOLUTE)

set(core_folders base harmony score xml musicxml formats analysis scoring tonality results
    render annotate session explain compare corpus midi)

set(allowed_base)
set(allowed_harmony)
set(allowed_score base)
set(allowed_xml base)
set(allowed_musicxml base score xml)
set(allowed_formats base harmony score scoring)
set(allowed_analysis base harmony score)
set(allowed_scoring base harmony score)
set(allowed_tonality base harmony score analysis)
set(allowed_results base harmony score)
set(allowed_render base harmony score scoring results)
set(allowed_annotate base harmony score xml musicxml analysis scoring tonality results)
set(allowed_session base harmony score xml musicxml formats analysis scoring tonality results
    render annotate compare)
set(allowed_explain ${allowed_session} session)
set(allowed_compare base harmony score formats analysis scoring tonality)
set(allowed_corpus base harmony score xml musicxml formats analysis scoring tonality results render
    compare)
set(allowed_midi base harmony)
list(REMOVE_ITEM core_folders midi)
set(allowed_cli ${core_folders})
list(APPEND core_folders midi)
# The Python module binds the core: any of its public headers, no window.
set(allowed_python core)
set(allowed_gui/widgets core)
set(allowed_gui/grid core gui/widgets)
set(allowed_gui/keyboard core gui/widgets)
set(allowed_gui/explain core gui/widgets)
set(allowed_gui/settings core gui/widgets)
set(allowed_gui/main core gui/widgets gui/grid gui/keyboard gui/explain gui/settings)

set(gui_folders gui/widgets gui/grid gui/keyboard gui/explain gui/settings gui/main)
set(checked_folders ${core_folders} cli python ${gui_folders})
set(free_folders tests bench fuzz scripts)

# The folder of the table a path lies in ("gui/grid" for gui/grid/x.cpp), or "" for none.
function(table_folder path out)
  set(folder "")
  if(path MATCHES "^(gui/[a-z_]+)/")
    set(folder ${CMAKE_MATCH_1})
  elseif(path MATCHES "^([a-z_]+)/")
    set(folder ${CMAKE_MATCH_1})
  endif()
  list(FIND checked_folders "${folder}" known)
  if(known EQUAL -1)
    set(folder "")
  endif()
  set(${out} "${folder}" PARENT_SCOPE)
endfunction()

set(violations "")
set(sources)
foreach(folder ${checked_folders} ${free_folders})
  file(GLOB_RECURSE folder_sources RELATIVE ${SOURCE_DIR} ${SOURCE_DIR}/${folder}/*.cpp
       ${SOURCE_DIR}/${folder}/*.hpp)
  list(APPEND sources ${folder_sources})
endforeach()
list(FILTER sources EXCLUDE REGEX "^tests/fixtures/")

foreach(source ${sources})
  table_folder(${source} own)
  set(allowed ${allowed_${own}})
  if("core" IN_LIST allowed)
    list(APPEND allowed ${core_folders})
  endif()
  set(may_use_qt FALSE)
  if(source MATCHES "^(gui|tests/gui|bench/gui)/" OR source MATCHES "^scripts/")
    set(may_use_qt TRUE)
  endif()
  file(STRINGS ${SOURCE_DIR}/${source} includes REGEX "^[ \t]*#[ \t]*include[ \t]*[\"<]")
  foreach(line ${includes})
    if(line MATCHES "^[ \t]*#[ \t]*include[ \t]*<(Q[A-Za-z]*|qt[a-z]*)[/>]")
      if(NOT may_use_qt)
        string(APPEND violations "  ${source} includes Qt (<${CMAKE_MATCH_1}>) outside gui/\n")
      endif()
      continue()
    endif()
    if(NOT line MATCHES "^[ \t]*#[ \t]*include[ \t]*\"([^\"]+)\"")
      continue()
    endif()
    set(header ${CMAKE_MATCH_1})
    table_folder(${header} target)
    if(target STREQUAL "")
      continue()
    endif()
    if(header MATCHES "^${target}/internal/" AND NOT own STREQUAL target
       AND NOT source MATCHES "^tests/${target}/")
      string(APPEND violations "  ${source} includes ${header} (the internals of ${target}/)\n")
    elseif(NOT own STREQUAL "" AND NOT own STREQUAL target AND NOT target IN_LIST allowed)
      string(APPEND violations "  ${source} includes ${header} (${own}/ does not build on ${target}/)\n")
    endif()
  endforeach()
endforeach()

if(violations)
  message(FATAL_ERROR "Includes that the folders' table does not allow:\n${violations}")
endif()
