# Libraries the Windows builds link statically, each built from Debian's source package by its script in
# scripts/ into .deps/, once for every tree of the same target: cinelle_static_dep(<target> <script> <archive>)
# makes the imported target from what the script installed (its last line of output is the prefix).
function(cinelle_static_dep target script archive)
  execute_process(COMMAND bash ${CMAKE_SOURCE_DIR}/scripts/${script} build ${CINELLE_TRIPLET}
    RESULT_VARIABLE result OUTPUT_VARIABLE output ERROR_VARIABLE error OUTPUT_STRIP_TRAILING_WHITESPACE)
  string(REGEX REPLACE ".*\n" "" prefix "${output}")
  if(NOT result EQUAL 0 OR NOT EXISTS "${prefix}/lib/${archive}")
    message(FATAL_ERROR "scripts/${script} build ${CINELLE_TRIPLET} failed:\n${output}\n${error}")
  endif()
  add_library(${target} STATIC IMPORTED GLOBAL)
  set_target_properties(${target} PROPERTIES IMPORTED_LOCATION ${prefix}/lib/${archive}
    INTERFACE_INCLUDE_DIRECTORIES ${prefix}/include)
endfunction()
