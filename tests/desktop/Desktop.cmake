# SPDX-License-Identifier: MIT
# Desktop services against real files in a temporary home, real child processes and a private D-Bus daemon;
# the package files through the freedesktop validators.
find_package(Qt6 REQUIRED COMPONENTS Gui DBus)

chimora_test(desktop_tests
    desktop/AssetsTest.cpp
    desktop/DesktopTestSupport.cpp
    desktop/OpenWebSiteTest.cpp
    desktop/ProcessTest.cpp
    desktop/StartupEntryTest.cpp
    desktop/UiThreadTest.cpp
)
target_link_libraries(desktop_tests PRIVATE chimora_test_support chimora_desktop Qt6::Gui)
target_compile_definitions(desktop_tests PRIVATE CHIMORA_SOURCE_DIR="${PROJECT_SOURCE_DIR}")
set_tests_properties(desktop_tests PROPERTIES ENVIRONMENT QT_QPA_PLATFORM=offscreen)

# Keep-awake needs a bus of its own: a session bus with nothing to activate, so no real portal can answer.
add_executable(desktop_sleep_tests desktop/SleepTest.cpp)
target_link_libraries(desktop_sleep_tests PRIVATE chimora_test_support chimora_desktop)
add_test(NAME desktop_sleep_tests
         COMMAND dbus-run-session --config-file=${CMAKE_CURRENT_SOURCE_DIR}/desktop/session-bus.conf --
                 $<TARGET_FILE:desktop_sleep_tests>)

add_test(NAME desktop_entry_valid
         COMMAND desktop-file-validate ${PROJECT_SOURCE_DIR}/packaging/com.brenwick.chimora.desktop)
set_tests_properties(desktop_entry_valid PROPERTIES FAIL_REGULAR_EXPRESSION "(error|warning|hint): ")
add_test(NAME desktop_metainfo_valid
         COMMAND appstreamcli validate --no-net --pedantic
                 ${PROJECT_BINARY_DIR}/packaging/com.brenwick.chimora.metainfo.xml)
add_test(NAME desktop_install_layout
         COMMAND ${CMAKE_CURRENT_SOURCE_DIR}/desktop/install-layout.sh ${PROJECT_BINARY_DIR})

# The .deb built from this build folder, judged by lintian; it installs the build as the layout check does,
# and both write the build folder's install manifest.
add_test(NAME desktop_package_lint
         COMMAND ${CMAKE_CURRENT_SOURCE_DIR}/desktop/package-lint.sh ${PROJECT_BINARY_DIR})
set_tests_properties(desktop_install_layout desktop_package_lint PROPERTIES RESOURCE_LOCK install_manifest)
# The package installer asks dpkg once and treats a package apt is still busy with as installed.
add_test(NAME desktop_install_deps
         COMMAND ${CMAKE_CURRENT_SOURCE_DIR}/desktop/install-deps.sh ${PROJECT_SOURCE_DIR}/scripts/install-deps)
