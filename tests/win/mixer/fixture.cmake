# The WinmmMixer cases need mixer devices, which Wine shows only while an audio server runs: the audio_server
# fixture starts PulseAudio with a null sink before them and stops it afterwards. The NoAudioServer cases run
# in a process of their own once it has stopped, since winmm takes its list of devices once per process.
# Tests that change or read the state of the audio server's mixer take the lock of the same name, so that no
# other test mutes or unmutes underneath them.
if(NOT TEST audio_server_start)
  add_test(NAME audio_server_start COMMAND ${CMAKE_SOURCE_DIR}/scripts/pulse start ${CMAKE_BINARY_DIR})
  add_test(NAME audio_server_stop COMMAND ${CMAKE_SOURCE_DIR}/scripts/pulse stop ${CMAKE_BINARY_DIR})
  set_tests_properties(audio_server_start PROPERTIES FIXTURES_SETUP audio_server RESOURCE_LOCK audio_server
    TIMEOUT 60 LABELS wine)
  set_tests_properties(audio_server_stop PROPERTIES FIXTURES_CLEANUP audio_server RESOURCE_LOCK audio_server
    TIMEOUT 60 LABELS wine)
endif()
set_tests_properties(${test_name} PROPERTIES FIXTURES_REQUIRED audio_server RESOURCE_LOCK audio_server
  ENVIRONMENT "GTEST_FILTER=-NoAudioServer.*")

add_test(NAME ${test_name}_audio_server_absent COMMAND ${CMAKE_SOURCE_DIR}/scripts/pulse stop ${CMAKE_BINARY_DIR})
add_test(NAME ${test_name}_no_audio_server COMMAND ${test_name} --gtest_filter=NoAudioServer.*
  --gtest_output=xml:Z:${CINELLE_RESULTS_DIR}/${test_name}_no_audio_server.xml)
set_tests_properties(${test_name}_audio_server_absent PROPERTIES FIXTURES_SETUP ${test_name}_no_audio_server
  RESOURCE_LOCK audio_server DEPENDS audio_server_stop TIMEOUT 60 LABELS wine)
set_tests_properties(${test_name}_no_audio_server PROPERTIES FIXTURES_REQUIRED ${test_name}_no_audio_server
  RESOURCE_LOCK audio_server DEPENDS audio_server_stop TIMEOUT 600 LABELS wine)
