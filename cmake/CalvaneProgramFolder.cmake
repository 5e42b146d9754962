# calvane_program_files(<target> SOURCE <db folder> FOLDER <program folder>
#                       SCRIPTS <patterns...>
#                       [TEMPLATE_COMMAND <command...>] [TEMPLATE_DEPENDS <targets...>])
#
# What a first start reads beside the program, made from the db folder of
# the sources before <target> is built:
#   - "db": the files of SOURCE matching SCRIPTS (globs relative to it; a
#     folder is never copied), each copied again when it changes (target
#     <target>_db_scripts), and with TEMPLATE_COMMAND the template database
#     "db/calvane-template.fdb", made by the command with the folder "db"
#     and the template file appended, from the copies and after them, so it
#     is never older than they are (target <target>_db_template);
#   - "models": the step models of SOURCE/models, compiled (calvane_compile_models);
#   - "templates": "Status.docx", the zipped parts of SOURCE/templates/Status
#     (target <target>_templates).
# At every build, before anything is written into these three folders, what
# an earlier build put there and this build no longer makes is removed
# (target <target>_program_files), so a file removed or renamed in the
# sources, or no longer matched by the patterns, leaves nothing behind.
# What the builds never made there (a municipality's own models and
# templates) and the rest of the program folder are never touched.
function(calvane_program_files target)
  cmake_parse_arguments(P "" "SOURCE;FOLDER" "SCRIPTS;TEMPLATE_COMMAND;TEMPLATE_DEPENDS" ${ARGN})
  set(_kept)

  # The scripts, with the sample and its forms.
  list(TRANSFORM P_SCRIPTS PREPEND ${P_SOURCE}/ OUTPUT_VARIABLE _globs)
  file(GLOB _scripts CONFIGURE_DEPENDS LIST_DIRECTORIES false RELATIVE ${P_SOURCE} ${_globs})
  list(SORT _scripts)
  set(_copies)
  foreach(_file ${_scripts})
    get_filename_component(_dir ${P_FOLDER}/db/${_file} DIRECTORY)
    add_custom_command(OUTPUT ${P_FOLDER}/db/${_file}
      COMMAND ${CMAKE_COMMAND} -E make_directory ${_dir}
      COMMAND ${CMAKE_COMMAND} -E copy ${P_SOURCE}/${_file} ${P_FOLDER}/db/${_file}
      DEPENDS ${P_SOURCE}/${_file}
      VERBATIM)
    list(APPEND _copies ${P_FOLDER}/db/${_file})
    list(APPEND _kept db/${_file})
  endforeach()
  add_custom_target(${target}_db_scripts ALL DEPENDS ${_copies})
  add_dependencies(${target} ${target}_db_scripts)
  set(_fillers ${target}_db_scripts)

  if(P_TEMPLATE_COMMAND)
    set(_template ${P_FOLDER}/db/calvane-template.fdb)
    add_custom_command(OUTPUT ${_template}
      COMMAND ${P_TEMPLATE_COMMAND} ${P_FOLDER}/db ${_template}
      DEPENDS ${P_TEMPLATE_DEPENDS} ${P_FOLDER}/db/schema.sql ${P_FOLDER}/db/initial-data.sql
      COMMENT "Making the template database"
      VERBATIM)
    add_custom_target(${target}_db_template ALL DEPENDS ${_template})
    add_dependencies(${target}_db_template ${target}_db_scripts)
    add_dependencies(${target} ${target}_db_template)
    list(APPEND _fillers ${target}_db_template)
    list(APPEND _kept db/calvane-template.fdb)
  endif()

  # The status letter's template. Its parts are named on the command, so a
  # part added or removed makes the file anew.
  set(_status_dir ${P_SOURCE}/templates/Status)
  set(_status_docx ${P_FOLDER}/templates/Status.docx)
  file(GLOB_RECURSE _parts CONFIGURE_DEPENDS LIST_DIRECTORIES false RELATIVE ${_status_dir} ${_status_dir}/*)
  list(SORT _parts)
  if(_parts)
    list(TRANSFORM _parts PREPEND ${_status_dir}/ OUTPUT_VARIABLE _part_files)
    add_custom_command(OUTPUT ${_status_docx}
      COMMAND ${CMAKE_COMMAND} -E make_directory ${P_FOLDER}/templates
      COMMAND ${CMAKE_COMMAND} -E tar cf ${_status_docx} --format=zip -- ${_parts}
      WORKING_DIRECTORY ${_status_dir}
      DEPENDS ${_part_files}
      COMMENT "Zipping the Status template"
      VERBATIM)
    list(APPEND _kept templates/Status.docx)
  endif()
  add_custom_target(${target}_templates ALL DEPENDS ${_status_docx})
  add_dependencies(${target} ${target}_templates)
  list(APPEND _fillers ${target}_templates)

  calvane_compile_models(${target} ${P_SOURCE}/models ${P_FOLDER}/models)
  foreach(_model ${${target}_MODELS})
    list(APPEND _kept models/${_model})
  endforeach()
  list(APPEND _fillers ${target}_models)

  # The clearing runs at every build (it has no output), before the targets
  # that fill the folders, never beside them.
  set(_manifest ${CMAKE_CURRENT_BINARY_DIR}/CMakeFiles/${target}_program_files.txt)
  set(_made ${CMAKE_CURRENT_BINARY_DIR}/CMakeFiles/${target}_program_files_made.txt)
  list(JOIN _kept "\n" _lines)
  file(WRITE ${_manifest} "${_lines}\n")
  add_custom_target(${target}_program_files
    COMMAND ${CMAKE_COMMAND} -DFOLDER=${P_FOLDER} "-DSUBFOLDERS=db models templates" -DMANIFEST=${_manifest}
            -DMADE=${_made} -P ${CMAKE_CURRENT_FUNCTION_LIST_DIR}/MirrorFolder.cmake
    COMMENT "Clearing the program folder of what its sources no longer make"
    VERBATIM)
  foreach(_filler ${_fillers})
    add_dependencies(${_filler} ${target}_program_files)
  endforeach()
endfunction()
