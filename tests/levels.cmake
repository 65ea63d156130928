# The shipped levels must pass the level checker (tools/level_check).
add_test(NAME levels.check COMMAND level_check ${CMAKE_SOURCE_DIR}/data/Levels)
# ... and must be what the design table (tools/level_design/levels.design) makes.
add_test(NAME levels.design COMMAND level_design --check ${CMAKE_SOURCE_DIR}/tools/level_design/levels.design
  ${CMAKE_SOURCE_DIR}/data/Levels)
# The balance bots are plain code over the board model; their tests build them in.
target_sources(maskfall_tests PRIVATE ${CMAKE_SOURCE_DIR}/tools/balance/bots.cpp)
target_include_directories(maskfall_tests PRIVATE ${CMAKE_SOURCE_DIR}/tools)
# The command line names the file and the fault of a broken level.
add_test(NAME levels.check_names_faults COMMAND level_check ${CMAKE_CURRENT_SOURCE_DIR}/data/levels/broken)
set_tests_properties(levels.check_names_faults PROPERTIES
  PASS_REGULAR_EXPRESSION "broken/5\\.json: cell 4 \\(column 1, row 1\\) is a bare LevelTile.*level_check: 4 file\\(s\\), 8 fault\\(s\\)")
