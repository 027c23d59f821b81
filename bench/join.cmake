# A player joining a room that another player is already in: from the connect to its first
# picture that decodes, against the local media server in process.
nova_add_benchmark(bench_join SOURCES ${CMAKE_CURRENT_LIST_DIR}/bench_join.cpp
  LIBS local_service_lib platform_rtmp platform_media)
