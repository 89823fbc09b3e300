# Atomic file writes, backup documents and the per-user folders.
target_sources(notara_storage PRIVATE
    ${CMAKE_CURRENT_LIST_DIR}/platform_files.cpp
    ${CMAKE_CURRENT_LIST_DIR}/atomic_file.cpp
    ${CMAKE_CURRENT_LIST_DIR}/backup_files.cpp
    ${CMAKE_CURRENT_LIST_DIR}/storage_paths.cpp
)
