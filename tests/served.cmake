# Tests against a local VAST ad server: started once by a fixture (HTTPS on 127.0.0.1 with a
# certificate and media files made on the spot), stopped by its process id when they are done.
set(VAST_SERVER_DIR ${CMAKE_CURRENT_BINARY_DIR}/vast_server)
add_test(NAME vast_server.start COMMAND ${CMAKE_CURRENT_SOURCE_DIR}/served/start_vast_server.sh ${VAST_SERVER_DIR})
add_test(NAME vast_server.stop COMMAND ${CMAKE_CURRENT_SOURCE_DIR}/served/stop_vast_server.sh ${VAST_SERVER_DIR})
set_tests_properties(vast_server.start PROPERTIES FIXTURES_SETUP vast_server TIMEOUT 120)
set_tests_properties(vast_server.stop PROPERTIES FIXTURES_CLEANUP vast_server)

file(GLOB SERVED_TEST_SOURCES CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/served/*.cpp)
add_executable(maskfall_served_tests ${SERVED_TEST_SOURCES})
target_link_libraries(maskfall_served_tests PRIVATE maskfall_app GTest::gtest GTest::gtest_main)
target_include_directories(maskfall_served_tests PRIVATE ${CMAKE_CURRENT_SOURCE_DIR})
target_compile_definitions(maskfall_served_tests PRIVATE MASKFALL_VAST_SERVER_DIR="${VAST_SERVER_DIR}")
gtest_discover_tests(maskfall_served_tests DISCOVERY_TIMEOUT 60 TEST_PREFIX served.
  PROPERTIES FIXTURES_REQUIRED vast_server RESOURCE_LOCK vast_server
             ENVIRONMENT "SDL_AUDIODRIVER=dummy;SDL_VIDEODRIVER=dummy" TIMEOUT 120)
