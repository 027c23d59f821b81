# The room connection: the server's status calls and chat lines handled by the client object, and
# the round trip of a chat line through the local media server.
nova_add_benchmark(bench_room SOURCES ${CMAKE_CURRENT_LIST_DIR}/bench_room.cpp LIBS nova_chat local_service_lib)
