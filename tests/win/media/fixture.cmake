# The media tests open the movies the saver's tests make, and the helper cases start the built Cinelle.scr.
add_dependencies(${test_name} Cinelle)
# The Media Foundation cases of the helper open the clips of tests/win/mf.
set_tests_properties(${test_name} PROPERTIES FIXTURES_REQUIRED "saver_movies;mf_movies")
# The handle-table case reads the system's table through ntdll.
target_link_libraries(${test_name} PRIVATE ntdll)
