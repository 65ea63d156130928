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

# The game's scenario scripts against the server: each names its deployment file in a line
# "# ads-file: NAME" (the start script writes ads-NAME.json) and may add options in "# args: ...".
file(GLOB SERVED_SCRIPTS CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/served/scripts/*.script)
foreach(script ${SERVED_SCRIPTS})
  get_filename_component(name ${script} NAME_WE)
  file(STRINGS ${script} ads_line REGEX "^# ads-file: ")
  file(STRINGS ${script} args_line REGEX "^# args: ")
  string(REGEX REPLACE "^# ads-file: *" "" ads_name "${ads_line}")
  string(REGEX REPLACE "^# args: *" "" extra "${args_line}")
  separate_arguments(extra)
  add_test(NAME served.script.${name} COMMAND maskfall --headless --script ${script}
    --save-dir ${CMAKE_CURRENT_BINARY_DIR}/served_scripts/${name}/save --fresh-save
    --ads-file ${VAST_SERVER_DIR}/ads-${ads_name}.json --ca-file ${VAST_SERVER_DIR}/cert.pem ${extra})
  set_tests_properties(served.script.${name} PROPERTIES FIXTURES_REQUIRED vast_server RESOURCE_LOCK vast_server
    ENVIRONMENT "SDL_AUDIODRIVER=dummy;SDL_VIDEODRIVER=dummy;MASKFALL_VAST_SERVER_DIR=${VAST_SERVER_DIR}" TIMEOUT 180)
endforeach()
