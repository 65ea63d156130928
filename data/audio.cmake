# Audio: sound effects synthesised from the recipes in audio/sfx, music and jingles written as note
# data in audio/music and audio/jingles, rendered with FluidSynth and a General MIDI soundfont, and
# encoded to Ogg Vorbis. Outputs: Audio/Music/<Track>.ogg and Audio/Sfx/<Effect>.ogg.
find_program(MASKFALL_FLUIDSYNTH fluidsynth REQUIRED)
find_program(MASKFALL_OGGENC oggenc REQUIRED)
set(MASKFALL_SOUNDFONT /usr/share/sounds/sf2/FluidR3_GM.sf2 CACHE FILEPATH "General MIDI soundfont the music is rendered with")
if(NOT EXISTS ${MASKFALL_SOUNDFONT})
  message(FATAL_ERROR "Soundfont ${MASKFALL_SOUNDFONT} not found: run tools/install-deps.sh (fluid-soundfont-gm)")
endif()

set(AUDIO_SRC ${CMAKE_CURRENT_SOURCE_DIR}/audio)
set(AUDIO_WORK ${CMAKE_CURRENT_BINARY_DIR}/audio-work)
set(AUDIO_OUT ${MASKFALL_DATA_DIR}/Audio)
file(MAKE_DIRECTORY ${AUDIO_WORK} ${AUDIO_OUT}/Music ${AUDIO_OUT}/Sfx)
# A fixed stream serial keeps the encoded files identical from build to build.
set(AUDIO_OGGENC ${MASKFALL_OGGENC} --quiet --quality 4 --serial 1)

set(AUDIO_OUTPUTS)

file(GLOB SFX_RECIPES CONFIGURE_DEPENDS ${AUDIO_SRC}/sfx/*.sfx)
foreach(recipe ${SFX_RECIPES})
  get_filename_component(name ${recipe} NAME_WE)
  set(out ${AUDIO_OUT}/Sfx/${name}.ogg)
  add_custom_command(OUTPUT ${out}
    COMMAND maskfall_audio sfx ${recipe} ${AUDIO_WORK}/${name}.wav
    COMMAND ${AUDIO_OGGENC} -o ${out} ${AUDIO_WORK}/${name}.wav
    DEPENDS ${recipe} maskfall_audio
    COMMENT "Synthesising sound effect ${name}" VERBATIM)
  list(APPEND AUDIO_OUTPUTS ${out})
  list(APPEND AUDIO_MIXED ${AUDIO_WORK}/${name}.wav)
endforeach()

# Note data: music loops go to Audio/Music, jingles (played like effects) to Audio/Sfx.
file(GLOB MUSIC_SOURCES CONFIGURE_DEPENDS ${AUDIO_SRC}/music/*.txt)
file(GLOB JINGLE_SOURCES CONFIGURE_DEPENDS ${AUDIO_SRC}/jingles/*.txt)
foreach(notes ${MUSIC_SOURCES} ${JINGLE_SOURCES})
  get_filename_component(name ${notes} NAME_WE)
  if(notes IN_LIST MUSIC_SOURCES)
    set(out ${AUDIO_OUT}/Music/${name}.ogg)
  else()
    set(out ${AUDIO_OUT}/Sfx/${name}.ogg)
  endif()
  set(work ${AUDIO_WORK}/${name})
  add_custom_command(OUTPUT ${out}
    COMMAND maskfall_audio midi ${notes} ${work}.mid
    # Chorus off: its free-running modulation would not repeat with the loop.
    COMMAND ${MASKFALL_FLUIDSYNTH} -n -i -q -C0 -R1 -g 0.5 -r 44100 -o audio.file.format=float
            -F ${work}-raw.wav ${MASKFALL_SOUNDFONT} ${work}.mid
    COMMAND maskfall_audio finish ${notes} ${work}-raw.wav ${work}.wav
    COMMAND ${AUDIO_OGGENC} -o ${out} ${work}.wav
    DEPENDS ${notes} maskfall_audio ${MASKFALL_SOUNDFONT}
    COMMENT "Rendering music ${name}" VERBATIM)
  list(APPEND AUDIO_OUTPUTS ${out})
  list(APPEND AUDIO_MIXED ${work}.wav)
endforeach()

# The mix check: every rendered sound measured (peak, RMS, loudness, treble, hit) and held to the
# rules in audio/mix.txt; a broken rule fails the build. The figures land in audio-work/mix.txt.
set(AUDIO_MIX_REPORT ${AUDIO_WORK}/mix.txt)
add_custom_command(OUTPUT ${AUDIO_MIX_REPORT}
  COMMAND maskfall_audio check ${AUDIO_SRC}/mix.txt ${AUDIO_MIX_REPORT} ${AUDIO_MIXED}
  DEPENDS ${AUDIO_SRC}/mix.txt ${AUDIO_OUTPUTS} maskfall_audio
  COMMENT "Checking the mix" VERBATIM)
list(APPEND AUDIO_OUTPUTS ${AUDIO_MIX_REPORT})

add_custom_target(maskfall_audio_assets DEPENDS ${AUDIO_OUTPUTS})
add_dependencies(maskfall_data maskfall_audio_assets)
