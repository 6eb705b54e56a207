# The program's own hand cursor, for the test of the fallback that loads it from the executable's resources.
set(app_test_rc ${CMAKE_CURRENT_BINARY_DIR}/app_test_cursor.rc)
file(WRITE ${app_test_rc} "Hand CURSOR \"${CMAKE_SOURCE_DIR}/resources/hand.cur\"\n")
target_sources(${test_name} PRIVATE ${app_test_rc})
