# The full board soak: 20000 bot taps over random boards (a few minutes; the unit test runs 1000).
option(MASKFALL_SOAK "Register the 20000-tap board soak as the CTest test board.soak (label soak)" OFF)
if(MASKFALL_SOAK)
  add_test(NAME board.soak COMMAND maskfall_tests --gtest_filter=Soak.*)
  set_tests_properties(board.soak PROPERTIES
    ENVIRONMENT "MASKFALL_SOAK_TAPS=20000;SDL_AUDIODRIVER=dummy;SDL_VIDEODRIVER=dummy"
    LABELS soak TIMEOUT 3600)
endif()
