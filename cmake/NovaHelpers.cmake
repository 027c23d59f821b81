# Project-wide compile settings and the one helper every test uses.

# Strict Qt: text encodings and URLs never convert by accident.
set(NOVA_QT_DEFINES
  QT_NO_CAST_FROM_ASCII
  QT_NO_URL_CAST_FROM_STRING
  QT_NO_NARROWING_CONVERSIONS_IN_CONNECT
  QT_NO_CAST_TO_ASCII
  QT_USE_QSTRINGBUILDER)

# One set of warnings for the product, its tests and its benchmarks; CI turns them into errors
# (NOVA_WERROR) so that a new one fails the build.
set(NOVA_WARNINGS -Wall -Wextra)
if(NOVA_WERROR)
  list(APPEND NOVA_WARNINGS -Werror)
endif()

# nova_library(name [STATIC] SOURCES ... LIBS ...): a library of the project with the shared settings.
function(nova_library name)
  cmake_parse_arguments(A "" "" "SOURCES;LIBS;PUBLIC_LIBS" ${ARGN})
  add_library(${name} STATIC ${A_SOURCES})
  target_compile_definitions(${name} PRIVATE ${NOVA_QT_DEFINES})
  target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR}/src)
  target_link_libraries(${name} PUBLIC ${A_PUBLIC_LIBS} PRIVATE ${A_LIBS})
  target_compile_options(${name} PRIVATE ${NOVA_WARNINGS})
endfunction()

# nova_add_test(name SOURCES ... LIBS ... [LABELS ...] [TIMEOUT s] [ENV k=v ...] [WRAPPER script]):
# one Qt Test executable per unit, registered with CTest; WRAPPER runs it as `script <test>`.
function(nova_add_test name)
  cmake_parse_arguments(A "" "TIMEOUT;WRAPPER" "SOURCES;LIBS;LABELS;ENV" ${ARGN})
  add_executable(${name} ${A_SOURCES})
  # Tests may build text from plain literals; the libraries they test may not.
  target_compile_definitions(${name} PRIVATE QT_NO_URL_CAST_FROM_STRING QT_USE_QSTRINGBUILDER
    NOVA_SOURCE_DIR="${PROJECT_SOURCE_DIR}" NOVA_BINARY_DIR="${PROJECT_BINARY_DIR}")
  target_include_directories(${name} PRIVATE ${PROJECT_SOURCE_DIR}/src ${PROJECT_SOURCE_DIR}/tests)
  target_link_libraries(${name} PRIVATE Qt6::Test ${A_LIBS})
  target_compile_options(${name} PRIVATE ${NOVA_WARNINGS})
  if(A_WRAPPER)
    add_test(NAME ${name} COMMAND ${A_WRAPPER} $<TARGET_FILE:${name}>)
  else()
    add_test(NAME ${name} COMMAND ${name})
  endif()
  if(NOT A_TIMEOUT)
    set(A_TIMEOUT 120)
  endif()
  # Each test gets folders of its own for app data, settings and caches, so parallel tests never
  # share an account store or write into the user's real home.
  set(home ${PROJECT_BINARY_DIR}/test-home/${name})
  file(MAKE_DIRECTORY ${home}/data ${home}/config ${home}/cache)
  # Under the sanitizers an undefined-behaviour report shows its stack; tests/ubsan.supp lists the
  # reports known to be false. GCC 12's runtime can take a thread's dynamic TLS block for one of a
  # glibc older than 2.25 and read past it, and the leak check at exit then dies ("Tracer caught
  # signal 11") now and then: its __tls_get_addr interception stays off. A test that sets
  # ASAN_OPTIONS of its own repeats it.
  set(sanitizer_env "")
  if(NOVA_SANITIZE)
    set(sanitizer_env "UBSAN_OPTIONS=print_stacktrace=1:suppressions=${PROJECT_SOURCE_DIR}/tests/ubsan.supp;ASAN_OPTIONS=intercept_tls_get_addr=0;")
  endif()
  set_tests_properties(${name} PROPERTIES TIMEOUT ${A_TIMEOUT}
    ENVIRONMENT "QT_QPA_PLATFORM=offscreen;QT_LOGGING_RULES=qt.qpa.*=false;XDG_DATA_HOME=${home}/data;XDG_CONFIG_HOME=${home}/config;XDG_CACHE_HOME=${home}/cache;${sanitizer_env}${A_ENV}")
  if(A_LABELS)
    set_tests_properties(${name} PROPERTIES LABELS "${A_LABELS}")
  endif()
endfunction()
