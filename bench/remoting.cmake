# The online-list load end to end against the local service in process: call, HTTP, envelope,
# rows into the store, NET_107.
nova_add_benchmark(bench_remoting SOURCES ${CMAKE_CURRENT_LIST_DIR}/bench_remoting.cpp
  LIBS nova_chat local_service_lib)
