notara_add_bench(workspace_bench SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/workspace_bench.cpp LIBS notara_workspace)
