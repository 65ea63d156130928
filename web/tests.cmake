# The browser tests (make web-test): the built page in Debian's Chromium, served by a static server
# on 127.0.0.1 that a fixture starts and stops by its process id.
enable_testing()
set(web_state ${CMAKE_BINARY_DIR}/web-server.state)
add_test(NAME web_server_start
  COMMAND ${CMAKE_SOURCE_DIR}/tools/web/server-fixture.sh start ${MASKFALL_WEB_OUTPUT} ${web_state})
add_test(NAME web_server_stop COMMAND ${CMAKE_SOURCE_DIR}/tools/web/server-fixture.sh stop ${MASKFALL_WEB_OUTPUT} ${web_state})
set_tests_properties(web_server_start PROPERTIES FIXTURES_SETUP web_server)
set_tests_properties(web_server_stop PROPERTIES FIXTURES_CLEANUP web_server)

add_test(NAME web_phone_play
  COMMAND node ${CMAKE_SOURCE_DIR}/tools/web/browser-test.mjs ${web_state} ${CMAKE_BINARY_DIR}/screenshots)
set_tests_properties(web_phone_play PROPERTIES FIXTURES_REQUIRED web_server TIMEOUT 600)
