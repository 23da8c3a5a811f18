# Desktop services: web links, start at login, keep-awake, version and child processes.
find_package(Qt6 REQUIRED COMPONENTS DBus)
target_sources(chimora_core PRIVATE
    ${CMAKE_CURRENT_LIST_DIR}/DesktopUtils.cpp
    ${CMAKE_CURRENT_LIST_DIR}/ProcessUtils.cpp
    ${CMAKE_CURRENT_LIST_DIR}/SleepUtils.cpp
    ${CMAKE_CURRENT_LIST_DIR}/SystemStartup.cpp
)
target_link_libraries(chimora_core PUBLIC Qt6::DBus)
target_compile_definitions(chimora_core PRIVATE CHIMORA_VERSION="${PROJECT_VERSION}")
