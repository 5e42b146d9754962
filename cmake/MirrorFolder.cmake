# cmake -DFOLDER=<program folder> -DSUBFOLDERS="<name> ..." -DMANIFEST=<file>
#       -DMADE=<file> -P MirrorFolder.cmake
#
# Clears the named subfolders of FOLDER of what an earlier build put there
# and this build no longer makes. MANIFEST lists, one a line, the paths
# (relative to FOLDER) this build makes; MADE is the list this script keeps
# of what the builds made. Every path of MADE that MANIFEST no longer holds
# is removed (a link itself, never what it points to; never a folder), and
# then every folder on its way that is left empty. A file the builds never
# made is never touched, whatever its name holds: the folders are never
# listed, only the builds' own names are looked at. Nothing outside the
# named subfolders is looked at, nor anything reached through a link.
cmake_minimum_required(VERSION 3.25)
foreach(_var FOLDER SUBFOLDERS MANIFEST MADE)
  if(NOT DEFINED ${_var} OR "${${_var}}" STREQUAL "")
    message(FATAL_ERROR "MirrorFolder: ${_var} is not given")
  endif()
endforeach()
if(NOT IS_ABSOLUTE "${FOLDER}")
  message(FATAL_ERROR "MirrorFolder: ${FOLDER} is no absolute path")
endif()
if(NOT EXISTS "${MANIFEST}")
  message(FATAL_ERROR "MirrorFolder: no list ${MANIFEST}")
endif()

string(REPLACE " " ";" _subfolders "${SUBFOLDERS}")
foreach(_sub ${_subfolders})
  if(NOT _sub MATCHES "^[A-Za-z0-9_-]+$")
    message(FATAL_ERROR "MirrorFolder: ${_sub} is not a subfolder")
  endif()
endforeach()

# A list file holds one path a line. CMake would split a ';' inside a path
# and keep a '[' ... ']' together across paths, so these three are carried
# as control characters a file name from the sources never holds.
string(ASCII 1 _semicolon)
string(ASCII 2 _open)
string(ASCII 3 _close)
function(read_paths file out)
  set(_paths)
  if(EXISTS "${file}")
    file(READ "${file}" _text)
    string(REPLACE ";" "${_semicolon}" _text "${_text}")
    string(REPLACE "[" "${_open}" _text "${_text}")
    string(REPLACE "]" "${_close}" _text "${_text}")
    string(REPLACE "\n" ";" _lines "${_text}")
    foreach(_line IN LISTS _lines)
      if(NOT _line STREQUAL "")
        list(APPEND _paths "${_line}")
      endif()
    endforeach()
  endif()
  set(${out} "${_paths}" PARENT_SCOPE)
endfunction()

function(real_path encoded out)
  string(REPLACE "${_semicolon}" ";" _path "${encoded}")
  string(REPLACE "${_open}" "[" _path "${_path}")
  string(REPLACE "${_close}" "]" _path "${_path}")
  set(${out} "${_path}" PARENT_SCOPE)
endfunction()

# Only a path below one of the named subfolders, without '.' or '..'
# steps, and with no link among the folders on its way.
function(is_own_path path out)
  set(${out} FALSE PARENT_SCOPE)
  if(IS_ABSOLUTE "${path}" OR path MATCHES "(^|/)\\.\\.?(/|$)" OR path MATCHES "//")
    return()
  endif()
  string(FIND "${path}" "/" _slash)
  if(_slash LESS 1)
    return()
  endif()
  string(SUBSTRING "${path}" 0 ${_slash} _top)
  if(NOT _top IN_LIST _subfolders)
    return()
  endif()
  get_filename_component(_dir "${path}" DIRECTORY)
  while(NOT _dir STREQUAL "")
    if(IS_SYMLINK "${FOLDER}/${_dir}")
      return()
    endif()
    get_filename_component(_dir "${_dir}" DIRECTORY)
  endwhile()
  set(${out} TRUE PARENT_SCOPE)
endfunction()

read_paths("${MANIFEST}" _making)
read_paths("${MADE}" _made)
# The list is kept for one program folder; a list of another is not ours.
list(POP_FRONT _made _made_folder)
real_path("${_made_folder}" _made_folder)
if(NOT "${_made_folder}" STREQUAL "${FOLDER}")
  set(_made)
endif()

set(_kept ${_making})
foreach(_encoded IN LISTS _made)
  if(_encoded IN_LIST _making)
    continue()
  endif()
  real_path("${_encoded}" _path)
  is_own_path("${_path}" _own)
  if(NOT _own)
    continue()
  endif()
  set(_file "${FOLDER}/${_path}")
  if(IS_DIRECTORY "${_file}" AND NOT IS_SYMLINK "${_file}")
    # The builds make files only; a folder here was put by someone else.
    continue()
  endif()
  if(EXISTS "${_file}" OR IS_SYMLINK "${_file}")
    file(REMOVE "${_file}")
    if(EXISTS "${_file}" OR IS_SYMLINK "${_file}")
      # Tried again at the next build.
      list(APPEND _kept "${_encoded}")
      message(WARNING "MirrorFolder: could not remove ${_file}")
      continue()
    endif()
    message(STATUS "Removed ${_file}")
  endif()
  # The folders on its way that it leaves empty, up to the subfolder
  # (rmdir removes only an empty folder, never a link).
  get_filename_component(_dir "${_path}" DIRECTORY)
  while(_dir MATCHES "/")
    execute_process(COMMAND rmdir -- "${FOLDER}/${_dir}" RESULT_VARIABLE _rc ERROR_QUIET)
    if(NOT _rc EQUAL 0)
      break()
    endif()
    message(STATUS "Removed ${FOLDER}/${_dir}")
    get_filename_component(_dir "${_dir}" DIRECTORY)
  endwhile()
endforeach()

# What this build makes (and what could not be removed) is what the next
# build may remove; written whole under a new name and then put in place.
set(_text "${FOLDER}\n")
foreach(_encoded IN LISTS _kept)
  real_path("${_encoded}" _path)
  string(APPEND _text "${_path}\n")
endforeach()
file(WRITE "${MADE}.new" "${_text}")
file(RENAME "${MADE}.new" "${MADE}")
