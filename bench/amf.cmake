nova_add_benchmark(bench_amf SOURCES ${CMAKE_CURRENT_LIST_DIR}/bench_amf.cpp LIBS platform_remoting platform_amf)
