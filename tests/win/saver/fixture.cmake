# The movie files of the saver's Windows tests are made by ffmpeg before the tests run.
add_test(NAME win_saver_movies COMMAND bash ${CMAKE_CURRENT_LIST_DIR}/make_movies.sh
  ${CMAKE_BINARY_DIR}/test-fixtures/saver)
set_tests_properties(win_saver_movies PROPERTIES FIXTURES_SETUP saver_movies LABELS wine)
set_tests_properties(${test_name} PROPERTIES FIXTURES_REQUIRED saver_movies)
