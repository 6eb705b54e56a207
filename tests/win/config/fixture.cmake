# The program that works the settings dialog of Cinelle.scr from outside for the end-to-end scripts
# (tests/e2e/config_*.sh find it under e2e-driver/ of the build tree). It uses nothing of the program itself.
add_executable(config_driver ${CMAKE_SOURCE_DIR}/tests/e2e/driver/config_driver.cpp)
cinelle_warnings(config_driver)
target_link_libraries(config_driver PRIVATE user32 gdi32 comctl32)
target_link_options(config_driver PRIVATE -municode)
set_target_properties(config_driver PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/e2e-driver)
