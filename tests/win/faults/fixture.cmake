# The program the interrupted-save case starts and kills: it saves the settings file in a loop. It lies beside
# the test executable, where the test looks for it.
add_executable(settings_save_loop ${CMAKE_CURRENT_LIST_DIR}/child/save_loop_win.cpp)
target_link_libraries(settings_save_loop PRIVATE cinelle_settings)
target_include_directories(settings_save_loop PRIVATE ${CMAKE_SOURCE_DIR})
cinelle_warnings(settings_save_loop)
# The program the save race starts twice per trial, once as the settings dialog's OK, once as the saver's close.
add_executable(settings_race_pass ${CMAKE_CURRENT_LIST_DIR}/child/race_pass_win.cpp)
target_link_libraries(settings_race_pass PRIVATE cinelle_settings)
target_include_directories(settings_race_pass PRIVATE ${CMAKE_SOURCE_DIR})
cinelle_warnings(settings_race_pass)
add_dependencies(${test_name} settings_save_loop settings_race_pass Cinelle)

# The saver closing over a settings file it cannot write: the folder is made from outside Wine.
set(readonly_dir ${CMAKE_BINARY_DIR}/readonly-saver-folder)
set(readonly_movie "Z:${CMAKE_BINARY_DIR}/test-fixtures/saver/long.avi")
string(REPLACE "/" "\\" readonly_movie "${readonly_movie}")
add_test(NAME readonly_saver_setup COMMAND bash ${CMAKE_CURRENT_LIST_DIR}/readonly_folder.sh setup
  ${readonly_dir} $<TARGET_FILE:Cinelle> ${readonly_movie})
add_test(NAME readonly_saver_cleanup COMMAND bash ${CMAKE_CURRENT_LIST_DIR}/readonly_folder.sh cleanup ${readonly_dir})
set_tests_properties(readonly_saver_setup PROPERTIES FIXTURES_SETUP readonly_saver LABELS wine)
set_tests_properties(readonly_saver_cleanup PROPERTIES FIXTURES_CLEANUP readonly_saver LABELS wine)

# The saver cases play the movies the saver's tests make and, as those do, keep the audio server's mixer
# to themselves (the saver mutes and restores it).
if(NOT TEST audio_server_start)
  add_test(NAME audio_server_start COMMAND ${CMAKE_SOURCE_DIR}/scripts/pulse start ${CMAKE_BINARY_DIR})
  add_test(NAME audio_server_stop COMMAND ${CMAKE_SOURCE_DIR}/scripts/pulse stop ${CMAKE_BINARY_DIR})
  set_tests_properties(audio_server_start PROPERTIES FIXTURES_SETUP audio_server RESOURCE_LOCK audio_server
    TIMEOUT 60 LABELS wine)
  set_tests_properties(audio_server_stop PROPERTIES FIXTURES_CLEANUP audio_server RESOURCE_LOCK audio_server
    TIMEOUT 60 LABELS wine)
endif()
# The in-place kill loop runs as another user in an entry of its own (in_place_kill.sh), not here as root.
set_tests_properties(${test_name} PROPERTIES FIXTURES_REQUIRED "readonly_saver;saver_movies;audio_server"
  RESOURCE_LOCK audio_server ENVIRONMENT "CINELLE_READONLY_DIR=${readonly_dir};GTEST_FILTER=-InPlaceKill.*")
add_test(NAME win_faults_in_place_kill COMMAND bash ${CMAKE_CURRENT_LIST_DIR}/in_place_kill.sh
  $<TARGET_FILE:${test_name}> ${CMAKE_BINARY_DIR}/in-place-kill ${CINELLE_RESULTS_DIR}/win_faults_in_place_kill.xml)
set_tests_properties(win_faults_in_place_kill PROPERTIES TIMEOUT 900 LABELS wine)
