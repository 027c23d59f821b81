# The RTMP players the benchmark script times against ffprobe and ffmpeg (bench/rtmp-bench.sh):
# rtmp-probe receives only, so its CPU is the receive path's alone; rtmp-probe-decode also decodes
# the video, to find the first picture.
add_executable(rtmp-probe ${CMAKE_CURRENT_LIST_DIR}/rtmp-probe.cpp)
target_compile_definitions(rtmp-probe PRIVATE ${NOVA_QT_DEFINES})
target_link_libraries(rtmp-probe PRIVATE platform_rtmp)
add_executable(rtmp-probe-decode ${CMAKE_CURRENT_LIST_DIR}/rtmp-probe.cpp)
target_compile_definitions(rtmp-probe-decode PRIVATE ${NOVA_QT_DEFINES} RTMP_PROBE_DECODE)
target_link_libraries(rtmp-probe-decode PRIVATE platform_rtmp platform_media)
