# The shipped levels must pass the level checker (tools/level_check).
add_test(NAME levels.check COMMAND level_check ${CMAKE_SOURCE_DIR}/data/Levels)
