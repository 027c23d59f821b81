# The chat log's longest line: added, laid out, and a line of a megabyte cut first.
nova_add_benchmark(bench_server_text SOURCES ${CMAKE_CURRENT_LIST_DIR}/bench_server_text.cpp LIBS nova_ui)
