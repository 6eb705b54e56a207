# The movie files of the saver's Windows tests are made by ffmpeg before the tests run.
add_test(NAME win_saver_movies COMMAND bash ${CMAKE_CURRENT_LIST_DIR}/make_movies.sh
  ${CMAKE_BINARY_DIR}/test-fixtures/saver)
set_tests_properties(win_saver_movies PROPERTIES FIXTURES_SETUP saver_movies LABELS wine)

# The saver-window cases start the built Cinelle.scr, and the mute case reads the mixer of a running audio
# server, whose state no other test may change meanwhile.
add_dependencies(${test_name} Cinelle)
if(NOT TEST audio_server_start)
  add_test(NAME audio_server_start COMMAND ${CMAKE_SOURCE_DIR}/scripts/pulse start ${CMAKE_BINARY_DIR})
  add_test(NAME audio_server_stop COMMAND ${CMAKE_SOURCE_DIR}/scripts/pulse stop ${CMAKE_BINARY_DIR})
  set_tests_properties(audio_server_start PROPERTIES FIXTURES_SETUP audio_server RESOURCE_LOCK audio_server
    TIMEOUT 60 LABELS wine)
  set_tests_properties(audio_server_stop PROPERTIES FIXTURES_CLEANUP audio_server RESOURCE_LOCK audio_server
    TIMEOUT 60 LABELS wine)
endif()
set_tests_properties(${test_name} PROPERTIES FIXTURES_REQUIRED "saver_movies;audio_server"
  RESOURCE_LOCK audio_server)
