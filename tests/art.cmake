# Art tests: the sprites, fonts and map layout in the built data folder.
get_target_property(_art_test_defs maskfall_tests COMPILE_DEFINITIONS)
if(NOT "${_art_test_defs}" MATCHES "MASKFALL_BUILT_DATA_DIR=")
  target_compile_definitions(maskfall_tests PRIVATE MASKFALL_BUILT_DATA_DIR="${MASKFALL_DATA_DIR}")
endif()
