# cmake -DCALVANE=<source tree> -DWORK=<scratch folder> -DGENERATOR=<generator>
#       [-DMAKE_PROGRAM=<build program>] -P check_program_files.cmake
#
# A scratch project whose program folder is made by calvane_program_files
# from a db folder of its own (a stand-in compiles the models, another makes
# the template database by joining the two scripts) is built; then a model
# is renamed, a part of the status template removed, a subfolder put in the
# sample's forms and a pattern dropped from the copy rules, while an
# administrator puts models, templates, a folder and a link of his own
# beside the build's; after each build the build's files are exactly what
# the sources make, a folder they no longer make is gone, and whatever the
# build never made is still there: the ini file, the data folder, the own
# files whatever their names hold, and what a link points to. Last, a copy
# taken away is made again, and the template database with it.
cmake_minimum_required(VERSION 3.25)

set(_src ${WORK}/src)
set(_bin ${WORK}/bin)
set(_app ${_bin}/app)
file(REMOVE_RECURSE ${WORK})

function(put name content)
  file(WRITE ${_src}/${name} "${content}")
endfunction()

function(run)
  execute_process(COMMAND ${ARGN} RESULT_VARIABLE _rc OUTPUT_VARIABLE _out ERROR_VARIABLE _out)
  if(NOT _rc EQUAL 0)
    message(FATAL_ERROR "${ARGN}\nfailed (${_rc}):\n${_out}")
  endif()
endfunction()

function(build)
  run(${CMAKE_COMMAND} --build ${_bin})
endfunction()

# Fails unless the program folder holds exactly the files given (and the
# folders on their way), nothing more and no empty folder.
function(expect_folder)
  set(_expected)
  foreach(_file ${ARGN})
    list(APPEND _expected ${_file})
    get_filename_component(_dir ${_file} DIRECTORY)
    while(NOT _dir STREQUAL "")
      list(APPEND _expected ${_dir})
      get_filename_component(_dir ${_dir} DIRECTORY)
    endwhile()
  endforeach()
  list(REMOVE_DUPLICATES _expected)
  list(SORT _expected)
  file(GLOB_RECURSE _found LIST_DIRECTORIES true RELATIVE ${_app} ${_app}/*)
  list(SORT _found)
  if(NOT _found STREQUAL _expected)
    set(_extra ${_found})
    list(REMOVE_ITEM _extra ${_expected})
    set(_missing ${_expected})
    list(REMOVE_ITEM _missing ${_found})
    message(FATAL_ERROR "${CMAKE_CURRENT_FUNCTION}: the program folder is not what its sources make\n"
                        "  left behind: ${_extra}\n  missing: ${_missing}")
  endif()
endfunction()

function(expect_zip zip)
  execute_process(COMMAND ${CMAKE_COMMAND} -E tar tf ${zip} OUTPUT_VARIABLE _list RESULT_VARIABLE _rc)
  string(STRIP "${_list}" _list)
  string(REPLACE "\n" ";" _members "${_list}")
  # The parts only, not the folders an archiver may list.
  list(FILTER _members EXCLUDE REGEX "/$")
  list(SORT _members)
  set(_expected ${ARGN})
  list(SORT _expected)
  if(NOT _rc EQUAL 0 OR NOT _members STREQUAL _expected)
    message(FATAL_ERROR "${zip} holds ${_members}, not ${_expected}")
  endif()
endfunction()

function(expect_template)
  file(READ ${_app}/db/schema.sql _schema)
  file(READ ${_app}/db/initial-data.sql _data)
  file(READ ${_app}/db/calvane-template.fdb _template)
  if(NOT _template STREQUAL "${_schema}${_data}")
    message(FATAL_ERROR "The template database is not made from the scripts beside the program")
  endif()
  if(NOT ${_app}/db/calvane-template.fdb IS_NEWER_THAN ${_app}/db/schema.sql)
    message(FATAL_ERROR "The template database is older than the script beside the program")
  endif()
endfunction()

# --- the scratch project ---------------------------------------------------
put(CMakeLists.txt [=[
cmake_minimum_required(VERSION 3.25)
project(scratch NONE)
include(${CALVANE}/cmake/CalvaneTesting.cmake)
include(${CALVANE}/cmake/CalvaneProgramFolder.cmake)
add_executable(modelc IMPORTED)
set_target_properties(modelc PROPERTIES IMPORTED_LOCATION ${CMAKE_CURRENT_SOURCE_DIR}/modelc.sh)
add_custom_target(program ALL)
include(${CMAKE_CURRENT_SOURCE_DIR}/rules.cmake)
calvane_program_files(program
  SOURCE ${CMAKE_CURRENT_SOURCE_DIR}/db
  FOLDER ${CMAKE_CURRENT_BINARY_DIR}/app
  SCRIPTS ${SCRIPTS}
  TEMPLATE_COMMAND ${CMAKE_COMMAND} -P ${CMAKE_CURRENT_SOURCE_DIR}/template.cmake)
]=])
put(rules.cmake "set(SCRIPTS *.sql sample/*.sql sample/forms/*)\n")
put(modelc.sh "#!/bin/sh\ncat \"$1\" \"$2\" > \"$3\"\n")
file(CHMOD ${_src}/modelc.sh PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE)
put(template.cmake [=[
file(READ ${CMAKE_ARGV3}/schema.sql _schema)
file(READ ${CMAKE_ARGV3}/initial-data.sql _data)
file(WRITE ${CMAKE_ARGV4} "${_schema}${_data}")
]=])
put(db/schema.sql "create table a (b integer);\n")
put(db/initial-data.sql "insert into a values (1);\n")
put(db/starting-data.sql "insert into a values (2);\n")
put(db/notes.txt "not copied\n")
put(db/sample/10-afdeling.sql "insert into a values (3);\n")
put(db/sample/forms/model_a.rtf "{\\rtf1 a}\n")
put(db/models/aanvraag.txt "model Aanvraag;\n")
put(db/models/aanvraag.groups "group A\n")
put(db/models/besluit.txt "model Besluit;\n")
put(db/models/besluit.groups "group B\n")
put("db/templates/Status/[Content_Types].xml" "<Types/>\n")
put(db/templates/Status/_rels/.rels "<Relationships/>\n")
put(db/templates/Status/word/document.xml "<document/>\n")
put(db/templates/Status/word/header1.xml "<header/>\n")

set(_generator -G ${GENERATOR})
if(MAKE_PROGRAM)
  list(APPEND _generator -DCMAKE_MAKE_PROGRAM=${MAKE_PROGRAM})
endif()
run(${CMAKE_COMMAND} -S ${_src} -B ${_bin} ${_generator} -DCALVANE=${CALVANE})
build()
expect_folder(
  db/schema.sql db/initial-data.sql db/starting-data.sql db/calvane-template.fdb
  db/sample/10-afdeling.sql db/sample/forms/model_a.rtf
  models/aanvraag.mdl models/besluit.mdl templates/Status.docx)
expect_zip(${_app}/templates/Status.docx "[Content_Types].xml" _rels/.rels word/document.xml word/header1.xml)
expect_template()

# --- what a workstation and the build put there themselves ---------------
file(WRITE ${_app}/ktrw.ini "filename=data/calvane.fdb\n")
file(WRITE ${_app}/data/calvane.fdb "database\n")
file(WRITE ${WORK}/outside/keep.txt "not the build's\n")
file(CREATE_LINK ${WORK}/outside ${_app}/db/outside SYMBOLIC)
file(WRITE ${_app}/models/stray.mdl "put there by hand\n")
file(WRITE ${_app}/models/eigen/vergunning.mdl "a municipality's own model\n")
file(WRITE ${_app}/templates/eigen.docx "a municipality's own template\n")
set(_own ktrw.ini data/calvane.fdb db/outside models/stray.mdl models/eigen/vergunning.mdl templates/eigen.docx)

# --- the sources change ----------------------------------------------------
file(RENAME ${_src}/db/models/besluit.txt ${_src}/db/models/beslissing.txt)
file(RENAME ${_src}/db/models/besluit.groups ${_src}/db/models/beslissing.groups)
file(REMOVE ${_src}/db/templates/Status/word/header1.xml)
put(db/sample/forms/oud/model_b.rtf "{\\rtf1 b}\n")
put(rules.cmake "set(SCRIPTS *.sql sample/forms/*)\n")
build()
expect_folder(${_own}
  db/schema.sql db/initial-data.sql db/starting-data.sql db/calvane-template.fdb
  db/sample/forms/model_a.rtf
  models/aanvraag.mdl models/beslissing.mdl templates/Status.docx)
expect_zip(${_app}/templates/Status.docx "[Content_Types].xml" _rels/.rels word/document.xml)
if(NOT EXISTS ${WORK}/outside/keep.txt)
  message(FATAL_ERROR "A file outside the program folder was removed through a link")
endif()

# --- a folder the sources no longer make goes with its files ----------------
put(rules.cmake "set(SCRIPTS *.sql)\n")
build()
expect_folder(${_own}
  db/schema.sql db/initial-data.sql db/starting-data.sql db/calvane-template.fdb
  models/aanvraag.mdl models/beslissing.mdl templates/Status.docx)

# --- a made file behind a link planted in its place is left alone ---------
put(rules.cmake "set(SCRIPTS *.sql sample/forms/*)\n")
build()
file(REMOVE_RECURSE ${_app}/db/sample)
file(WRITE ${WORK}/planted/forms/model_a.rtf "not the build's\n")
file(CREATE_LINK ${WORK}/planted ${_app}/db/sample SYMBOLIC)
put(rules.cmake "set(SCRIPTS *.sql)\n")
build()
if(NOT EXISTS ${WORK}/planted/forms/model_a.rtf)
  message(FATAL_ERROR "A file was removed through a link planted in the program folder")
endif()
file(REMOVE ${_app}/db/sample)

# --- own files whose names a list would split ------------------------------
# CMake reads ';' as a list's separator and keeps '[' ... ']' together: no
# such name may make the clearing remove the data folder or the ini file.
# Here the names carry "SEMI" for the ';' they are given on disk.
set(_odd "models/ownSEMIdata" "models/xSEMIktrw.ini" "models/[aSEMIb" "templates/b]SEMI c.docx" "models/line\nbreak.mdl")
foreach(_name IN LISTS _odd)
  string(REPLACE "SEMI" ";" _name "${_name}")
  file(WRITE "${_app}/${_name}" "put there by hand\n")
endforeach()
file(RENAME ${_src}/db/models/beslissing.txt ${_src}/db/models/besluit.txt)
file(RENAME ${_src}/db/models/beslissing.groups ${_src}/db/models/besluit.groups)
build()
foreach(_name IN LISTS _odd _own)
  string(REPLACE "SEMI" ";" _name "${_name}")
  if(NOT EXISTS "${_app}/${_name}" AND NOT IS_SYMLINK "${_app}/${_name}")
    message(FATAL_ERROR "The build removed ${_name}, which it never made")
  endif()
endforeach()
if(EXISTS ${_app}/models/beslissing.mdl OR NOT EXISTS ${_app}/models/besluit.mdl)
  message(FATAL_ERROR "The renamed model is not what the build made")
endif()
foreach(_name IN LISTS _odd)
  string(REPLACE "SEMI" ";" _name "${_name}")
  file(REMOVE "${_app}/${_name}")
endforeach()

# --- a copy taken away is made again, and the template after it ------------
file(REMOVE ${_app}/db/schema.sql)
build()
expect_template()

# --- the clearing's own lists, whatever a made name holds --------------------
# The build's rules make no name that a CMake list would split, so the
# clearing is run here by itself on a folder of its own, with the lists a
# build would give it.
set(_folder ${WORK}/direct/app)
set(_making ${WORK}/direct/making.txt)
set(_made ${WORK}/direct/made.txt)
function(clear_folder)
  run(${CMAKE_COMMAND} -DFOLDER=${_folder} "-DSUBFOLDERS=db models templates" -DMANIFEST=${_making}
      -DMADE=${_made} -P ${CALVANE}/cmake/MirrorFolder.cmake)
endfunction()
# Names spelt with "SEMI", "OPEN" and "CLOSE" for ';', '[' and ']', which
# a CMake list keeps apart.
function(spelt name out)
  string(REPLACE "SEMI" ";" _name "${name}")
  string(REPLACE "OPEN" "[" _name "${_name}")
  string(REPLACE "CLOSE" "]" _name "${_name}")
  set(${out} "${_name}" PARENT_SCOPE)
endfunction()
# Fails unless the files after STAYS are there and those after GONE not.
function(expect_files)
  cmake_parse_arguments(E "" "" "STAYS;GONE" ${ARGN})
  foreach(_name IN LISTS E_STAYS)
    spelt("${_name}" _file)
    if(NOT EXISTS "${_folder}/${_file}")
      message(FATAL_ERROR "The clearing removed ${_file}")
    endif()
  endforeach()
  foreach(_name IN LISTS E_GONE)
    spelt("${_name}" _file)
    if(EXISTS "${_folder}/${_file}")
      message(FATAL_ERROR "The clearing left ${_file} behind")
    endif()
  endforeach()
endfunction()
# A made name holding ';', '[' or ']' is one name: no part of it is taken
# for a name of its own ("models/a", an administrator's file), and the made
# file itself goes once it is no longer made.
set(_odd "models/aSEMIb.mdl" "models/OPENc.mdl" "models/dCLOSE.mdl" "templates/eOPENSEMICLOSEf.docx")
set(_own models/a models/b.mdl models/gewoon.mdl)
set(_text "")
foreach(_name IN LISTS _odd ITEMS models/gewoon.mdl)
  spelt("${_name}" _name)
  string(APPEND _text "${_name}\n")
  file(WRITE "${_folder}/${_name}" "made\n")
endforeach()
file(WRITE ${_making} "${_text}")
clear_folder()
file(WRITE ${_folder}/models/a "an administrator's own\n")
file(WRITE ${_folder}/models/b.mdl "an administrator's own\n")
file(WRITE ${_making} "models/gewoon.mdl\n")
clear_folder()
expect_files(STAYS ${_own} GONE ${_odd})

# The made list belongs to its program folder: a list written for another
# folder makes this one lose nothing.
file(WRITE ${_made} "${WORK}/direct/elders\nmodels/a\nmodels/b.mdl\n")
clear_folder()
expect_files(STAYS ${_own})
