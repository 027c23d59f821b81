# The room as a user meets it, whole processes under Xvfb: a host row's tap to the host's first
# picture in the window against ffplay on the same stream (bench/room-first-frame.sh), and a long
# run of chat lines over the playing video (bench/room-chat-run.sh). ffplay-first-frame is loaded
# into ffplay to note its first picture shown.
add_library(ffplay-first-frame MODULE ${CMAKE_CURRENT_LIST_DIR}/ffplay-first-frame.c)
target_link_libraries(ffplay-first-frame PRIVATE ${CMAKE_DL_LIBS})
foreach(tool room-first-frame room-chat-run)
  add_executable(${tool} ${CMAKE_CURRENT_LIST_DIR}/${tool}.cpp)
  target_compile_definitions(${tool} PRIVATE ${NOVA_QT_DEFINES} NOVA_BINARY_DIR="${PROJECT_BINARY_DIR}")
  target_include_directories(${tool} PRIVATE ${PROJECT_SOURCE_DIR}/src ${PROJECT_SOURCE_DIR}/tests)
  target_link_libraries(${tool} PRIVATE nova_app nova_uiplugin local_service_lib Qt6::Test Qt6::Multimedia)
endforeach()
add_dependencies(room-first-frame ffplay-first-frame)
