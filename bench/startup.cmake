# Start-up to the first frame, as whole processes: the client and a bare Qt Quick window.
add_executable(startup-bare ${CMAKE_CURRENT_SOURCE_DIR}/startup-bare.cpp)
target_link_libraries(startup-bare PRIVATE Qt6::Quick Qt6::QuickControls2)
add_executable(startup-client ${CMAKE_CURRENT_SOURCE_DIR}/startup-client.cpp)
target_compile_definitions(startup-client PRIVATE ${NOVA_QT_DEFINES})
target_link_libraries(startup-client PRIVATE nova_app nova_uiplugin)

# A long host list: the call, the sort, the first frame, then a scroll from end to end.
add_executable(list-scroll ${CMAKE_CURRENT_SOURCE_DIR}/list-scroll.cpp)
target_compile_definitions(list-scroll PRIVATE ${NOVA_QT_DEFINES})
target_link_libraries(list-scroll PRIVATE nova_app nova_uiplugin local_service_lib)
