# The photo cache's hit path and a host row's hand-over, as a scrolling list does them.
nova_add_benchmark(bench_dialogs SOURCES ${CMAKE_CURRENT_LIST_DIR}/bench_dialogs.cpp LIBS nova_ui platform_net)
target_include_directories(bench_dialogs PRIVATE ${PROJECT_SOURCE_DIR}/tests)
target_link_libraries(bench_dialogs PRIVATE Qt6::Network)
