# The player's cases run the probe, a process of its own per case (tests/win/mf/probe), on clips ffmpeg makes
# before they run.
add_executable(mf_probe WIN32 ${CMAKE_CURRENT_LIST_DIR}/probe/mf_probe_win.cpp)
target_link_libraries(mf_probe PRIVATE cinelle_media shell32 ntdll)
target_link_options(mf_probe PRIVATE -municode)
cinelle_warnings(mf_probe)
set_target_properties(mf_probe PROPERTIES RUNTIME_OUTPUT_DIRECTORY $<TARGET_FILE_DIR:${test_name}>)
add_dependencies(${test_name} mf_probe)

add_test(NAME win_mf_movies COMMAND bash ${CMAKE_CURRENT_LIST_DIR}/make_movies.sh
  ${CMAKE_BINARY_DIR}/test-fixtures/mf)
set_tests_properties(win_mf_movies PROPERTIES FIXTURES_SETUP mf_movies LABELS wine)

# The sound-only clip needs an audio device, which Wine shows only while the audio server runs.
if(NOT TEST audio_server_start)
  add_test(NAME audio_server_start COMMAND ${CMAKE_SOURCE_DIR}/scripts/pulse start ${CMAKE_BINARY_DIR})
  add_test(NAME audio_server_stop COMMAND ${CMAKE_SOURCE_DIR}/scripts/pulse stop ${CMAKE_BINARY_DIR})
  set_tests_properties(audio_server_start PROPERTIES FIXTURES_SETUP audio_server RESOURCE_LOCK audio_server
    TIMEOUT 60 LABELS wine)
  set_tests_properties(audio_server_stop PROPERTIES FIXTURES_CLEANUP audio_server RESOURCE_LOCK audio_server
    TIMEOUT 60 LABELS wine)
endif()
set_tests_properties(${test_name} PROPERTIES FIXTURES_REQUIRED "mf_movies;audio_server"
  RESOURCE_LOCK audio_server ENVIRONMENT "GTEST_FILTER=-NoAudioServer.*")

# The NoAudioServer cases run once the audio server has stopped, where Wine has no device for a movie's sound.
add_test(NAME ${test_name}_audio_server_absent COMMAND ${CMAKE_SOURCE_DIR}/scripts/pulse stop ${CMAKE_BINARY_DIR})
add_test(NAME ${test_name}_no_audio_server COMMAND ${test_name} --gtest_filter=NoAudioServer.*
  --gtest_output=xml:Z:${CINELLE_RESULTS_DIR}/${test_name}_no_audio_server.xml)
set_tests_properties(${test_name}_audio_server_absent PROPERTIES FIXTURES_SETUP ${test_name}_no_audio_server
  RESOURCE_LOCK audio_server DEPENDS audio_server_stop TIMEOUT 60 LABELS wine)
set_tests_properties(${test_name}_no_audio_server PROPERTIES
  FIXTURES_REQUIRED "${test_name}_no_audio_server;mf_movies" RESOURCE_LOCK audio_server DEPENDS audio_server_stop
  TIMEOUT 600 LABELS wine)

