# The chat log's longest line: added, laid out, and a line of a megabyte cut first; a profile with
# twenty thousand gifts opened and scrolled in the whole client's window.
nova_add_benchmark(bench_server_text SOURCES ${CMAKE_CURRENT_LIST_DIR}/bench_server_text.cpp
  LIBS nova_app nova_uiplugin local_service_lib Qt6::Test)
target_compile_definitions(bench_server_text PRIVATE NOVA_BINARY_DIR="${PROJECT_BINARY_DIR}")
target_include_directories(bench_server_text PRIVATE ${PROJECT_SOURCE_DIR}/tests)
