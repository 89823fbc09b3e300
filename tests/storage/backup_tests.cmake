notara_add_test(atomic_file_test SOURCES ${CMAKE_CURRENT_LIST_DIR}/atomic_file_test.cpp LIBS notara_storage)
notara_add_test(backup_files_test SOURCES ${CMAKE_CURRENT_LIST_DIR}/backup_files_test.cpp LIBS notara_storage)
target_compile_definitions(backup_files_test PRIVATE
    NOTARA_BACKUP_SAMPLE="${CMAKE_CURRENT_LIST_DIR}/data/backup-v2-sample.json")
notara_add_test(storage_paths_test SOURCES ${CMAKE_CURRENT_LIST_DIR}/storage_paths_test.cpp LIBS notara_storage)
