# The media player and publisher tools the media benchmark script times (bench/media-bench.sh).
foreach(tool media-play media-publish)
  add_executable(${tool} ${CMAKE_CURRENT_LIST_DIR}/${tool}.cpp)
  target_compile_definitions(${tool} PRIVATE ${NOVA_QT_DEFINES})
  target_link_libraries(${tool} PRIVATE platform_media platform_capture platform_rtmp Qt6::Gui Qt6::Multimedia)
endforeach()
