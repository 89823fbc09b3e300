# Start-up, storage location, side files and the welcome guide.
foreach(name workspace_loading_test workspace_onboarding_test)
    notara_add_test(${name} QT_MAIN
        SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/${name}.cpp ${CMAKE_CURRENT_SOURCE_DIR}/workspace_loading_support.h
        LIBS notara_workspace_test_support)
endforeach()
