# Remote calls a second on loopback, over a kept-alive connection and over a new one each time.
nova_add_benchmark(bench_gateway SOURCES ${CMAKE_CURRENT_LIST_DIR}/bench_gateway.cpp
  LIBS platform_remoting platform_netaccess local_service_lib)
