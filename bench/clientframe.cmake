# The shipped client from its process start to a host's first picture, against ffplay tuned for
# latency (bench/client-first-frame.sh). client-drive is loaded into the client to take it from the
# main menu into the room and note the frame.
add_library(client-drive MODULE ${CMAKE_CURRENT_LIST_DIR}/client-drive.cpp)
target_compile_definitions(client-drive PRIVATE ${NOVA_QT_DEFINES})
target_link_libraries(client-drive PRIVATE Qt6::Quick Qt6::Multimedia)
add_executable(client-first-frame ${CMAKE_CURRENT_LIST_DIR}/client-first-frame.cpp)
target_compile_definitions(client-first-frame PRIVATE ${NOVA_QT_DEFINES} NOVA_BINARY_DIR="${PROJECT_BINARY_DIR}"
  NOVA_WEB_HOST="${NOVA_WEB_HOST}")
target_include_directories(client-first-frame PRIVATE ${PROJECT_SOURCE_DIR}/src ${PROJECT_SOURCE_DIR}/tests)
target_link_libraries(client-first-frame PRIVATE nova_app nova_uiplugin local_service_lib Qt6::Test Qt6::Multimedia)
add_dependencies(client-first-frame client-drive ffplay-first-frame NOVA528APP_FID_4826093)
