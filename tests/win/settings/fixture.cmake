# The test looks for the settings file beside its own executable through this folder (a Unix path, seen by
# Wine under drive Z:).
set_tests_properties(${test_name} PROPERTIES ENVIRONMENT "CINELLE_TEST_EXE_DIR=$<TARGET_FILE_DIR:${test_name}>")

# A folder that refuses new files and renames while its settings file may be written, as the system folder is
# for an ordinary user once the installer has granted modify rights on that one file. The immutable flag stands
# in for the access rights, which Wine run as root does not enforce.
set(locked_dir ${CMAKE_BINARY_DIR}/locked-settings-folder)
add_test(NAME locked_folder_setup COMMAND bash -c
  "chattr -i '${locked_dir}' 2>/dev/null; rm -rf '${locked_dir}' && mkdir -p '${locked_dir}' && printf '[UserName=taro]\\r\\nMovieFiles=a.avi\\r\\n\\r\\n' > '${locked_dir}/Cinelle.ini' && chattr +i '${locked_dir}'")
add_test(NAME locked_folder_cleanup COMMAND bash -c "chattr -i '${locked_dir}'; rm -rf '${locked_dir}'")
set_tests_properties(locked_folder_setup PROPERTIES FIXTURES_SETUP locked_folder)
set_tests_properties(locked_folder_cleanup PROPERTIES FIXTURES_CLEANUP locked_folder)
set_tests_properties(${test_name} PROPERTIES FIXTURES_REQUIRED locked_folder
  ENVIRONMENT "CINELLE_TEST_EXE_DIR=$<TARGET_FILE_DIR:${test_name}>;CINELLE_LOCKED_DIR=${locked_dir}")
