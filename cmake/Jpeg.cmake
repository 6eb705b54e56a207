# libjpeg-turbo, the JPEG decoder of the picture loader, as the imported target cinelle_jpeg.
# Windows builds link the static library (with SIMD) that scripts/libjpeg builds from Debian's source package
# into .deps/, once for every tree of the same target; the native build uses the system's libjpeg62-turbo-dev.
if(CINELLE_WINDOWS)
  execute_process(COMMAND bash ${CMAKE_SOURCE_DIR}/scripts/libjpeg build ${CINELLE_TRIPLET}
    RESULT_VARIABLE jpeg_result OUTPUT_VARIABLE jpeg_output ERROR_VARIABLE jpeg_error
    OUTPUT_STRIP_TRAILING_WHITESPACE)
  # The script's last line of output is the installation prefix.
  string(REGEX REPLACE ".*\n" "" jpeg_prefix "${jpeg_output}")
  if(NOT jpeg_result EQUAL 0 OR NOT EXISTS "${jpeg_prefix}/lib/libjpeg.a")
    message(FATAL_ERROR "scripts/libjpeg build ${CINELLE_TRIPLET} failed:\n${jpeg_output}\n${jpeg_error}")
  endif()
  add_library(cinelle_jpeg STATIC IMPORTED GLOBAL)
  set_target_properties(cinelle_jpeg PROPERTIES IMPORTED_LOCATION ${jpeg_prefix}/lib/libjpeg.a
    INTERFACE_INCLUDE_DIRECTORIES ${jpeg_prefix}/include)
else()
  find_package(JPEG REQUIRED)
  add_library(cinelle_jpeg INTERFACE IMPORTED GLOBAL)
  target_link_libraries(cinelle_jpeg INTERFACE JPEG::JPEG)
endif()
