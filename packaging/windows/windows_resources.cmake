# The Windows resources of the build's programs and libraries: the version that Explorer's Details
# and the installed-programs list show, the application manifest, and the program's icon (drawn by
# make_icon.py at build time). Windows builds only.

find_program(NOTARA_PYTHON3 python3 REQUIRED)
set(NOTARA_ICON ${PROJECT_BINARY_DIR}/notara.ico)
add_custom_command(OUTPUT ${NOTARA_ICON}
    COMMAND ${NOTARA_PYTHON3} ${CMAKE_CURRENT_LIST_DIR}/make_icon.py ${NOTARA_ICON}
    DEPENDS ${CMAKE_CURRENT_LIST_DIR}/make_icon.py
    COMMENT "Drawing the icon")
add_custom_target(notara_icon DEPENDS ${NOTARA_ICON})

# notara_windows_resources(<target> DESCRIPTION <text> [ICON] [MANIFEST])
#   ICON      the icon as IDI_ICON1, the name Qt's Windows platform gives every window of the
#             program (the taskbar, Alt+Tab and the title bar show it) and Explorer shows the file by
#   MANIFEST  the application manifest (notara.manifest): long paths, DPI awareness, Windows 10/11
function(notara_windows_resources target)
    cmake_parse_arguments(ARG "ICON;MANIFEST" "DESCRIPTION" "" ${ARGN})
    get_target_property(type ${target} TYPE)
    if(type STREQUAL "EXECUTABLE")
        set(NOTARA_RC_FILE_TYPE VFT_APP)
        set(NOTARA_RC_FILE_NAME ${target}.exe)
    else()
        set(NOTARA_RC_FILE_TYPE VFT_DLL)
        set(NOTARA_RC_FILE_NAME ${target}.dll)
    endif()
    set(NOTARA_RC_NAME ${target})
    set(NOTARA_RC_DESCRIPTION "${ARG_DESCRIPTION}")
    set(NOTARA_RC_EXTRA "")
    set(rc ${CMAKE_CURRENT_BINARY_DIR}/${target}.rc)
    if(ARG_ICON)
        string(APPEND NOTARA_RC_EXTRA "IDI_ICON1 ICON \"${NOTARA_ICON}\"\n")
        add_dependencies(${target} notara_icon)
        set_source_files_properties(${rc} PROPERTIES OBJECT_DEPENDS ${NOTARA_ICON})
    endif()
    if(ARG_MANIFEST)
        # Resource 1 of type RT_MANIFEST (24): the manifest Windows reads when it starts the program.
        string(APPEND NOTARA_RC_EXTRA "1 24 \"${PROJECT_SOURCE_DIR}/packaging/windows/notara.manifest\"\n")
        set_property(SOURCE ${rc} APPEND PROPERTY OBJECT_DEPENDS ${PROJECT_SOURCE_DIR}/packaging/windows/notara.manifest)
    endif()
    configure_file(${PROJECT_SOURCE_DIR}/packaging/windows/version.rc.in ${rc} @ONLY)
    target_sources(${target} PRIVATE ${rc})
endfunction()
