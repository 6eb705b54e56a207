# libjpeg-turbo, the JPEG decoder of the picture loader, as the imported target cinelle_jpeg: on Windows the
# static library (with SIMD) that scripts/libjpeg builds (cmake/StaticDeps.cmake), natively the system's
# libjpeg62-turbo-dev.
if(CINELLE_WINDOWS)
  cinelle_static_dep(cinelle_jpeg libjpeg libjpeg.a)
else()
  find_package(JPEG REQUIRED)
  add_library(cinelle_jpeg INTERFACE IMPORTED GLOBAL)
  target_link_libraries(cinelle_jpeg INTERFACE JPEG::JPEG)
endif()
