# Refuses an include that runs up the layers of Layers.cmake: reads every source file of the
# client's folders and of the folders apart under ROOT, and fails naming the file and line of
# each include that reaches a folder beside or above its own (or a folder apart, the tests or
# the benchmarks). On success it touches STAMP, when given, so the build runs it again only
# after a source has changed.
#
#   cmake -DROOT=<source tree> [-DSTAMP=<file>] -P CheckLayers.cmake
#
# An include is judged by the file it reaches, found as the compiler finds it: beside the
# including file first for "...", then under the tree's root, which is the one include path of
# the program's sources. So "../app/zel.h" is caught as surely as "app/zel.h".
cmake_minimum_required(VERSION 3.25)
include(${CMAKE_CURRENT_LIST_DIR}/Layers.cmake)

if(NOT ROOT)
  message(FATAL_ERROR "CheckLayers.cmake: ROOT names no source tree")
endif()
cmake_path(SET root NORMALIZE "${ROOT}")
string(REGEX REPLACE "/$" "" root "${root}")

vastel_layer_folders(layer_folders)

# vastel_allowed_folders(folder out): the folders whose files `folder` may include.
function(vastel_allowed_folders folder out)
  set(allowed ${folder})
  vastel_layer_rank(${folder} rank)
  if(rank GREATER_EQUAL 0)
    foreach(other IN LISTS layer_folders)
      vastel_layer_rank(${other} other_rank)
      if(other_rank GREATER rank)
        list(APPEND allowed ${other})
      endif()
    endforeach()
  endif()
  set(${out} ${allowed} PARENT_SCOPE)
endfunction()

# vastel_refusal(folder target out): why `folder` may not include from `target`.
function(vastel_refusal folder target out)
  vastel_layer_rank(${folder} rank)
  vastel_layer_rank(${target} target_rank)
  if(rank GREATER_EQUAL 0 AND target_rank GREATER_EQUAL 0 AND target_rank EQUAL rank)
    set(${out} "${target}/ sits beside ${folder}/ on the same layer" PARENT_SCOPE)
  elseif(rank GREATER_EQUAL 0 AND target_rank GREATER_EQUAL 0)
    set(${out} "${target}/ is a layer above ${folder}/" PARENT_SCOPE)
  else()
    set(${out} "${folder}/ may not include from ${target}/" PARENT_SCOPE)
  endif()
endfunction()

set(problems "")
foreach(folder IN LISTS layer_folders VASTEL_APART_FOLDERS)
  if(NOT IS_DIRECTORY "${root}/${folder}")
    continue()
  endif()
  vastel_allowed_folders(${folder} allowed)
  file(GLOB_RECURSE files LIST_DIRECTORIES false
       "${root}/${folder}/*.h" "${root}/${folder}/*.hpp" "${root}/${folder}/*.cpp"
       "${root}/${folder}/*.cc")
  list(SORT files)
  foreach(file IN LISTS files)
    file(READ "${file}" text)
    if(NOT text MATCHES "#[ \t]*include")
      continue()
    endif()
    # One list element per line: the characters a CMake list gives a meaning to are replaced
    # first, so that the line numbers stay true.
    string(REPLACE "\r" "" text "${text}")
    string(REPLACE "\\" "/" text "${text}")
    string(REPLACE ";" "," text "${text}")
    string(REPLACE "[" "(" text "${text}")
    string(REPLACE "]" ")" text "${text}")
    string(REPLACE "\n" ";" lines "${text}")
    get_filename_component(dir "${file}" DIRECTORY)
    file(RELATIVE_PATH shown "${root}" "${file}")
    set(number 0)
    foreach(line IN LISTS lines)
      math(EXPR number "${number} + 1")
      if(NOT line MATCHES "^[ \t]*#[ \t]*include[ \t]*([\"<])([^\">]+)[\">]")
        continue()
      endif()
      string(STRIP "${CMAKE_MATCH_0}" directive)
      set(quoted "${CMAKE_MATCH_1}")
      set(included "${CMAKE_MATCH_2}")
      # A path that starts with "./" or "../" names a place beside the including file even
      # when nothing is there yet.
      if(quoted STREQUAL "\"" AND (EXISTS "${dir}/${included}" OR included MATCHES "^\\.\\.?/"))
        cmake_path(SET reached NORMALIZE "${dir}/${included}")
      else()
        cmake_path(SET reached NORMALIZE "${root}/${included}")
      endif()
      cmake_path(IS_PREFIX root "${reached}" NORMALIZE inside)
      if(NOT inside)
        continue()
      endif()
      file(RELATIVE_PATH below_root "${root}" "${reached}")
      if(NOT below_root MATCHES "^([^/]+)/")
        continue()
      endif()
      set(target "${CMAKE_MATCH_1}")
      if(target IN_LIST allowed OR NOT IS_DIRECTORY "${root}/${target}")
        continue()
      endif()
      vastel_refusal(${folder} ${target} why)
      string(APPEND problems "${shown}:${number}: ${directive}: ${why}\n")
    endforeach()
  endforeach()
endforeach()

if(problems)
  # Each finding on a line of its own, as a compiler reports one, so an editor can jump to it.
  string(JOIN " > " order ${VASTEL_LAYERS})
  message(NOTICE "${problems}Layers, top to bottom: ${order}. A folder includes only "
                 "folders below it.")
  message(FATAL_ERROR "An include runs up the layers")
endif()
if(STAMP)
  file(TOUCH "${STAMP}")
endif()
