# Backup, restore, TXT export and the update check of the workspace.
notara_add_test(workspace_backup_test
    SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/workspace_backup_test.cpp
    LIBS notara_workspace_test_support)
notara_add_test(workspace_export_test
    SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/workspace_export_test.cpp
    LIBS notara_workspace_test_support)
notara_add_test(workspace_updates_test QT_MAIN
    SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/workspace_updates_test.cpp
    LIBS notara_workspace_test_support notara_https_test_server)
