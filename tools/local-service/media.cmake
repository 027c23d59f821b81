# The media half of the local service: the room application on the RTMP server side and the
# hosts' generated streams. Included by this folder's CMakeLists.txt.
target_sources(local_service_lib PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/mediaservice.h ${CMAKE_CURRENT_LIST_DIR}/mediaservice.cpp
  ${CMAKE_CURRENT_LIST_DIR}/hoststreams.h ${CMAKE_CURRENT_LIST_DIR}/hoststreams.cpp)
target_link_libraries(local_service_lib PUBLIC platform_rtmp platform_rtmp_server platform_media Qt6::Gui Qt6::Multimedia)
