# Fonts: OFL faces from Debian's font packages, copied into <data>/Fonts/ so the game never depends
# on what the player's system has. Cherry Bomb sets titles and numbers, Lato the body text.
set(MASKFALL_FONTS
  /usr/share/fonts/opentype/cherrybomb/CherryBomb-Regular.otf
  /usr/share/fonts/truetype/lato/Lato-Regular.ttf
  /usr/share/fonts/truetype/lato/Lato-Bold.ttf
  /usr/share/fonts/truetype/lato/Lato-Black.ttf)
set(FONT_OUTPUTS)
foreach(font ${MASKFALL_FONTS})
  if(NOT EXISTS ${font})
    message(FATAL_ERROR "Missing font ${font}: run tools/install-deps.sh (fonts-cherrybomb, fonts-lato)")
  endif()
  get_filename_component(name ${font} NAME)
  set(out ${MASKFALL_DATA_DIR}/Fonts/${name})
  add_custom_command(OUTPUT ${out}
    COMMAND ${CMAKE_COMMAND} -E copy ${font} ${out}
    DEPENDS ${font} VERBATIM)
  list(APPEND FONT_OUTPUTS ${out})
endforeach()
# The licences travel with the fonts (the packages' copyright files carry the OFL text).
foreach(pkg fonts-cherrybomb fonts-lato)
  if(NOT EXISTS /usr/share/doc/${pkg}/copyright)
    continue()
  endif()
  set(out ${MASKFALL_DATA_DIR}/Fonts/${pkg}.copyright.txt)
  add_custom_command(OUTPUT ${out}
    COMMAND ${CMAKE_COMMAND} -E copy /usr/share/doc/${pkg}/copyright ${out}
    DEPENDS /usr/share/doc/${pkg}/copyright VERBATIM)
  list(APPEND FONT_OUTPUTS ${out})
endforeach()
add_custom_target(maskfall_fonts DEPENDS ${FONT_OUTPUTS})
add_dependencies(maskfall_data maskfall_fonts)
