# Install rules and the Debian packages (cpack -G DEB from the build folder).

install(TARGETS NOVA528APP_FID_4826093 RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR} COMPONENT client)
if(TARGET local-service)
  # A developer's tool: the stand-in for the service's servers, under a name of its own.
  install(PROGRAMS $<TARGET_FILE:local-service> RENAME nova528-local-service
    DESTINATION ${CMAKE_INSTALL_BINDIR} COMPONENT localservice)
  # Installed by file, so stripped here when asked (cmake --install --strip, cpack).
  install(CODE "if(CMAKE_INSTALL_DO_STRIP)
      execute_process(COMMAND \"${CMAKE_STRIP}\" \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/${CMAKE_INSTALL_BINDIR}/nova528-local-service\")
    endif()" COMPONENT localservice)
endif()

# Each package's own documents, as Debian asks: the copyright and a changelog of this version.
function(nova_package_docs component package)
  set(PACKAGE ${package})
  configure_file(${PROJECT_SOURCE_DIR}/data/changelog.in ${PROJECT_BINARY_DIR}/doc/${package}/changelog @ONLY)
  add_custom_command(OUTPUT ${PROJECT_BINARY_DIR}/doc/${package}/changelog.gz
    COMMAND gzip -9nf -k changelog
    WORKING_DIRECTORY ${PROJECT_BINARY_DIR}/doc/${package}
    DEPENDS ${PROJECT_BINARY_DIR}/doc/${package}/changelog VERBATIM)
  add_custom_target(doc-${package} ALL DEPENDS ${PROJECT_BINARY_DIR}/doc/${package}/changelog.gz)
  install(FILES ${PROJECT_SOURCE_DIR}/data/copyright ${PROJECT_BINARY_DIR}/doc/${package}/changelog.gz
    DESTINATION ${CMAKE_INSTALL_DATADIR}/doc/${package} COMPONENT ${component})
endfunction()
nova_package_docs(client nova528)
if(TARGET local-service)
  nova_package_docs(localservice nova528-local-service)
endif()

set(CPACK_PACKAGE_NAME nova528)
set(CPACK_STRIP_FILES ON)
set(CPACK_PACKAGE_VENDOR "NOVA528")
set(CPACK_PACKAGE_CONTACT "NOVA528 maintainers <maintainers@nova528.invalid>")
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
# Each package's synopsis is the first line of its own description below.
set(CPACK_GENERATOR DEB)
set(CPACK_DEB_COMPONENT_INSTALL ON)
set(CPACK_COMPONENTS_ALL client)
if(TARGET local-service)
  list(APPEND CPACK_COMPONENTS_ALL localservice)
endif()
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION net)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
# The libraries the executables link are found by dpkg-shlibdeps.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)

# What dpkg-shlibdeps cannot see: FFmpeg's libraries, opened only when the first video plays
# (their major versions are those the build compiled against), and what Qt loads by name at run
# time: the QML modules the screens import, the SQLite driver, the SVG icon engine and the
# platform plugins.
foreach(lib avcodec avutil swscale swresample)
  string(REGEX MATCH "^[0-9]+" major "${FFMPEG_lib${lib}_VERSION}")
  list(APPEND nova_runtime_depends "lib${lib}${major}")
endforeach()
list(APPEND nova_runtime_depends
  libqt6sql6-sqlite libqt6svg6 qt6-qpa-plugins
  qml6-module-qtquick qml6-module-qtquick-controls qml6-module-qtquick-templates qml6-module-qtquick-layouts
  qml6-module-qtquick-window qml6-module-qtquick-shapes qml6-module-qtqml-workerscript
  qml6-module-qtmultimedia qml6-module-qtwebengine)
list(JOIN nova_runtime_depends ", " nova_runtime_depends)

set(CPACK_DEBIAN_CLIENT_PACKAGE_NAME nova528)
set(CPACK_DEBIAN_CLIENT_PACKAGE_DEPENDS "${nova_runtime_depends}")
set(CPACK_DEBIAN_CLIENT_DESCRIPTION "live video chat with the hosts who are online
Browse the hosts who are online, open a host's profile, send gifts, and enter a
host's room for live video and sound, chat, and paid video with your own camera
and microphone.")
set(CPACK_DEBIAN_LOCALSERVICE_PACKAGE_NAME nova528-local-service)
set(CPACK_DEBIAN_LOCALSERVICE_PACKAGE_SECTION devel)
set(CPACK_DEBIAN_LOCALSERVICE_DESCRIPTION "local stand-in for the NOVA528 service's servers
A developer's tool: the gateway, web pages and media server of the video-chat
service on loopback, for running and testing the client without the service.")
include(CPack)
