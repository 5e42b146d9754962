# cmake -DFOLDER=<program folder> -DSUBFOLDERS="<name> ..." -DMANIFEST=<file> -P MirrorFolder.cmake
#
# Clears the named subfolders of FOLDER of whatever the build does not make
# there: every file, link and folder below them whose path relative to
# FOLDER is neither a line of MANIFEST nor a folder holding one is removed.
# A link is removed itself, never followed. Nothing outside the named
# subfolders is looked at; a folder that does not exist yet is left alone.
cmake_minimum_required(VERSION 3.25)
foreach(_var FOLDER SUBFOLDERS MANIFEST)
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

file(STRINGS "${MANIFEST}" _kept)
# Every folder on the way to a kept file stays.
set(_kept_folders)
foreach(_file ${_kept})
  get_filename_component(_dir "${_file}" DIRECTORY)
  while(NOT _dir STREQUAL "")
    list(APPEND _kept_folders "${_dir}")
    get_filename_component(_dir "${_dir}" DIRECTORY)
  endwhile()
endforeach()

string(REPLACE " " ";" _subfolders "${SUBFOLDERS}")
foreach(_sub ${_subfolders})
  # Only a plain name below FOLDER: never the folder itself or above it.
  if(_sub MATCHES "(^|/)\\.\\.?(/|$)" OR IS_ABSOLUTE "${_sub}")
    message(FATAL_ERROR "MirrorFolder: ${_sub} is not a subfolder")
  endif()
  if(IS_SYMLINK "${FOLDER}/${_sub}" OR NOT IS_DIRECTORY "${FOLDER}/${_sub}")
    continue()
  endif()
  file(GLOB_RECURSE _entries LIST_DIRECTORIES true RELATIVE "${FOLDER}" "${FOLDER}/${_sub}/*")
  # The deepest first, so that a folder is looked at once it is emptied.
  list(SORT _entries ORDER DESCENDING)
  foreach(_entry ${_entries})
    if(_entry IN_LIST _kept)
      continue()
    endif()
    if(IS_DIRECTORY "${FOLDER}/${_entry}" AND NOT IS_SYMLINK "${FOLDER}/${_entry}")
      if(_entry IN_LIST _kept_folders)
        continue()
      endif()
      file(REMOVE_RECURSE "${FOLDER}/${_entry}")
    else()
      file(REMOVE "${FOLDER}/${_entry}")
    endif()
    message(STATUS "Removed ${FOLDER}/${_entry}")
  endforeach()
endforeach()
