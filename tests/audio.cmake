# Audio tests: the shipped sounds in the built data folder, and the logic of the audio build tools.
get_target_property(_audio_test_defs maskfall_tests COMPILE_DEFINITIONS)
set(_audio_has_built_dir FALSE)
foreach(def IN LISTS _audio_test_defs)
  if(def MATCHES "^MASKFALL_BUILT_DATA_DIR=")
    set(_audio_has_built_dir TRUE)
  endif()
endforeach()
if(NOT _audio_has_built_dir)
  target_compile_definitions(maskfall_tests PRIVATE MASKFALL_BUILT_DATA_DIR="${MASKFALL_DATA_DIR}")
endif()

set(_audio_tool_dir ${CMAKE_SOURCE_DIR}/tools/audio)
target_sources(maskfall_tests PRIVATE
  ${_audio_tool_dir}/wav.cpp ${_audio_tool_dir}/notes.cpp ${_audio_tool_dir}/finish.cpp ${_audio_tool_dir}/sfx_synth.cpp
  ${_audio_tool_dir}/mix_check.cpp)
target_include_directories(maskfall_tests PRIVATE ${CMAKE_SOURCE_DIR}/tools)
