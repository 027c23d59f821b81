# Start-up to the first frame, as whole processes: the client and a bare Qt Quick window.
add_executable(startup-bare ${CMAKE_CURRENT_SOURCE_DIR}/startup-bare.cpp)
target_link_libraries(startup-bare PRIVATE Qt6::Quick Qt6::QuickControls2)
add_executable(startup-client ${CMAKE_CURRENT_SOURCE_DIR}/startup-client.cpp)
target_compile_definitions(startup-client PRIVATE ${NOVA_QT_DEFINES})
target_link_libraries(startup-client PRIVATE nova_app nova_uiplugin)
