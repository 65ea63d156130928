# The cloud-save tests against a real WebDAV server: a fixture starts lighttpd on 127.0.0.1 with a
# certificate made for the run (tests/support/webdav_server.sh) and stops it by its process id. A
# second fixture does the same with Apache's mod_dav (tests/support/apache_webdav_server.sh), whose
# entity tags are weak in the second after a write; the client's tests and the main scenarios run
# against it too.
set(WEBDAV_DIR ${CMAKE_CURRENT_BINARY_DIR}/webdav-server)
set(WEBDAV_SCRIPT ${CMAKE_CURRENT_SOURCE_DIR}/support/webdav_server.sh)
add_test(NAME cloud.server.start COMMAND ${WEBDAV_SCRIPT} start ${WEBDAV_DIR})
set_tests_properties(cloud.server.start PROPERTIES FIXTURES_SETUP webdav TIMEOUT 60)
add_test(NAME cloud.server.stop COMMAND ${WEBDAV_SCRIPT} stop ${WEBDAV_DIR})
set_tests_properties(cloud.server.stop PROPERTIES FIXTURES_CLEANUP webdav TIMEOUT 30)
set(APACHE_DIR ${CMAKE_CURRENT_BINARY_DIR}/apache-webdav-server)
set(APACHE_SCRIPT ${CMAKE_CURRENT_SOURCE_DIR}/support/apache_webdav_server.sh)
add_test(NAME cloud.apache.start COMMAND ${APACHE_SCRIPT} start ${APACHE_DIR})
set_tests_properties(cloud.apache.start PROPERTIES FIXTURES_SETUP apache_webdav TIMEOUT 60)
add_test(NAME cloud.apache.stop COMMAND ${APACHE_SCRIPT} stop ${APACHE_DIR})
set_tests_properties(cloud.apache.stop PROPERTIES FIXTURES_CLEANUP apache_webdav TIMEOUT 30)

# KillDuringSync kills the game 24 times in a run; MASKFALL_KILL_RUNS=200 (in the environment of
# ctest) asks for the full run.
set(CLOUD_TEST_ENV "MASKFALL_WEBDAV_ENV=${WEBDAV_DIR}/server.env;MASKFALL_WEBDAV_SCRIPT=${WEBDAV_SCRIPT};MASKFALL_CREDENTIALS=file;SDL_AUDIODRIVER=dummy;SDL_VIDEODRIVER=dummy")

file(GLOB CLOUD_TEST_SOURCES CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/cloud/*.cpp)
add_executable(maskfall_cloud_tests ${CLOUD_TEST_SOURCES})
target_link_libraries(maskfall_cloud_tests PRIVATE maskfall_app GTest::gtest GTest::gtest_main)
target_include_directories(maskfall_cloud_tests PRIVATE ${CMAKE_CURRENT_SOURCE_DIR})
target_compile_definitions(maskfall_cloud_tests PRIVATE
  MASKFALL_TEST_DATA_DIR="${CMAKE_CURRENT_SOURCE_DIR}/data"
  MASKFALL_SOURCE_DIR="${CMAKE_SOURCE_DIR}"
  MASKFALL_BINARY="$<TARGET_FILE:maskfall>")
add_dependencies(maskfall_cloud_tests maskfall maskfall_data)
gtest_discover_tests(maskfall_cloud_tests TEST_PREFIX cloud. DISCOVERY_TIMEOUT 60
  PROPERTIES FIXTURES_REQUIRED webdav ENVIRONMENT "${CLOUD_TEST_ENV}" TIMEOUT 300)

# The same client against Apache: the requests and the game-services back end, suite by suite.
set(APACHE_TEST_ENV "MASKFALL_WEBDAV_ENV=${APACHE_DIR}/server.env;MASKFALL_CREDENTIALS=file;SDL_AUDIODRIVER=dummy;SDL_VIDEODRIVER=dummy")
foreach(suite DavClient WebDavGameServices)
  add_test(NAME cloud.apache.${suite} COMMAND maskfall_cloud_tests --gtest_filter=${suite}.*)
  set_tests_properties(cloud.apache.${suite} PROPERTIES FIXTURES_REQUIRED apache_webdav
    ENVIRONMENT "${APACHE_TEST_ENV}" TIMEOUT 120)
endforeach()

# Scenario scripts against the server: the real game, headless, signing in to the fixture's accounts.
file(GLOB CLOUD_SCRIPTS CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/scripts/cloud/*.script)
foreach(script ${CLOUD_SCRIPTS})
  get_filename_component(name ${script} NAME_WE)
  set(overlay ${CMAKE_CURRENT_SOURCE_DIR}/scripts/cloud/${name})
  set(work ${CMAKE_CURRENT_BINARY_DIR}/scripts/cloud/${name})
  set(args --headless --script ${script} --save-dir ${work}/save --fresh-save)
  if(IS_DIRECTORY ${overlay})
    list(APPEND args --overlay ${overlay})
  endif()
  add_test(NAME script.cloud.${name} COMMAND maskfall ${args})
  set_tests_properties(script.cloud.${name} PROPERTIES FIXTURES_REQUIRED webdav ENVIRONMENT "${CLOUD_TEST_ENV}"
    WORKING_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR} TIMEOUT 120)
  # The main paths once more against Apache: sign-in, an empty cloud, a download, pending changes
  # going up, a win's upload read back byte for byte, another device's write since the last sync.
  if(name MATCHES "^(01|02|05|07|11)_")
    set(apache_args --headless --script ${script} --save-dir ${work}-apache/save --fresh-save)
    if(IS_DIRECTORY ${overlay})
      list(APPEND apache_args --overlay ${overlay})
    endif()
    add_test(NAME script.cloud.apache.${name} COMMAND maskfall ${apache_args})
    set_tests_properties(script.cloud.apache.${name} PROPERTIES FIXTURES_REQUIRED apache_webdav
      ENVIRONMENT "${APACHE_TEST_ENV}" WORKING_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR} TIMEOUT 120)
  endif()
endforeach()
