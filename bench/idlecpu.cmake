# What the client costs the processor while its screen waits, plays a room's video or shows the
# menu, under Xvfb with software OpenGL (bench/idle-cpu.sh).
add_executable(idle-cpu ${CMAKE_CURRENT_LIST_DIR}/idle-cpu.cpp)
target_compile_definitions(idle-cpu PRIVATE ${NOVA_QT_DEFINES} NOVA_BINARY_DIR="${PROJECT_BINARY_DIR}")
target_include_directories(idle-cpu PRIVATE ${PROJECT_SOURCE_DIR}/src ${PROJECT_SOURCE_DIR}/tests)
target_link_libraries(idle-cpu PRIVATE nova_app nova_uiplugin local_service_lib Qt6::Test Qt6::Multimedia)
