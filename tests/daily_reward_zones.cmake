# The daily reward across two runs on one save with the time zone moved from UTC-12 to UTC+14 in
# between. The zones are POSIX rules, which need no zone database and count the other way: WEST+12
# is twelve hours behind UTC.
set(zone_dir ${CMAKE_CURRENT_SOURCE_DIR}/scripts/daily_reward_zones)
set(zone_save ${CMAKE_CURRENT_BINARY_DIR}/scripts/daily_reward_zones/save)
add_test(NAME script.daily_reward_zones.west COMMAND maskfall --headless --script ${zone_dir}/west.script
  --save-dir ${zone_save} --fresh-save)
add_test(NAME script.daily_reward_zones.east COMMAND maskfall --headless --script ${zone_dir}/east.script
  --save-dir ${zone_save})
set_tests_properties(script.daily_reward_zones.west PROPERTIES FIXTURES_SETUP daily_reward_zones
  ENVIRONMENT "SDL_AUDIODRIVER=dummy;SDL_VIDEODRIVER=dummy;TZ=WEST+12" TIMEOUT 120)
set_tests_properties(script.daily_reward_zones.east PROPERTIES FIXTURES_REQUIRED daily_reward_zones
  ENVIRONMENT "SDL_AUDIODRIVER=dummy;SDL_VIDEODRIVER=dummy;TZ=EAST-14" TIMEOUT 120)
