# libyuv, the conversion and scaling of the Media Foundation player's frames, as the imported target cinelle_yuv:
# on Windows the static library that scripts/libyuv builds (cmake/StaticDeps.cmake), natively, where its tests
# run, the system's libyuv-dev.
if(CINELLE_WINDOWS)
  cinelle_static_dep(cinelle_yuv libyuv libyuv.a)
else()
  find_path(YUV_INCLUDE_DIR libyuv.h REQUIRED)
  find_library(YUV_LIBRARY yuv REQUIRED)
  add_library(cinelle_yuv UNKNOWN IMPORTED GLOBAL)
  set_target_properties(cinelle_yuv PROPERTIES IMPORTED_LOCATION ${YUV_LIBRARY}
    INTERFACE_INCLUDE_DIRECTORIES ${YUV_INCLUDE_DIR})
endif()
