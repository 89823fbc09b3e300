# Editing and saving, queries, trash and checklists of the workspace.
foreach(name workspace_editing_test workspace_queries_test workspace_trash_test workspace_checklist_test)
    notara_add_test(${name}
        SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/${name}.cpp
        LIBS notara_workspace_test_support)
endforeach()
