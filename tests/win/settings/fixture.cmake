# The test looks for the settings file beside its own executable through this folder (a Unix path, seen by
# Wine under drive Z:).
set_tests_properties(${test_name} PROPERTIES ENVIRONMENT "CINELLE_TEST_EXE_DIR=$<TARGET_FILE_DIR:${test_name}>")
