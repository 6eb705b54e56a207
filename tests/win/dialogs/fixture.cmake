# The picture dialog's template and glyph come from the program's resources.
target_sources(${test_name} PRIVATE ${CMAKE_SOURCE_DIR}/resources/picture_dialog.rc)
