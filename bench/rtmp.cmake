# The RTMP player the benchmark script times against ffprobe and ffmpeg (bench/rtmp-bench.sh).
add_executable(rtmp-probe ${CMAKE_CURRENT_LIST_DIR}/rtmp-probe.cpp)
target_compile_definitions(rtmp-probe PRIVATE ${NOVA_QT_DEFINES})
target_link_libraries(rtmp-probe PRIVATE platform_rtmp)
