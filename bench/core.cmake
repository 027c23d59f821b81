# The host-list stores and the bus.
nova_add_benchmark(bench_core SOURCES ${CMAKE_CURRENT_LIST_DIR}/bench_core.cpp LIBS nova_model)
