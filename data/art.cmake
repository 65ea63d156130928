# Art pipeline: every art/<path>.svg becomes <data>/<path>.png at the pixel size written in the SVG
# (its size on the 1080 x 1920 reference canvas) and <data>/@2x/<path>.png at double size for large
# windows. Backgrounds and comic panels get no 2x copy: they are drawn at about their reference size
# (a panel spans the screen's width) and are the bulk of the data folder.
# Files whose name starts with "_" (mock-ups, scratch) are not sprites and are skipped.
find_program(RSVG_CONVERT rsvg-convert REQUIRED)

set(ART_DIR ${CMAKE_CURRENT_SOURCE_DIR}/art)
file(GLOB_RECURSE ART_SVGS CONFIGURE_DEPENDS RELATIVE ${ART_DIR} ${ART_DIR}/*.svg)
list(FILTER ART_SVGS EXCLUDE REGEX "(^|/)_")

# Text in the logo and titles is set in Cherry Bomb through fontconfig; without it rsvg-convert
# silently falls back to another face.
execute_process(COMMAND fc-list "Cherry Bomb" OUTPUT_VARIABLE _cherry_bomb ERROR_QUIET)
if(NOT _cherry_bomb)
  message(WARNING "The font Cherry Bomb is not installed (fonts-cherrybomb); the logo will render in a fallback face")
endif()

set(ART_OUTPUTS)
foreach(svg ${ART_SVGS})
  string(REGEX REPLACE "\\.svg$" ".png" png ${svg})
  set(variants "1:${MASKFALL_DATA_DIR}/${png}")
  if(NOT svg MATCHES "^(Backgrounds|Comics)/")
    list(APPEND variants "2:${MASKFALL_DATA_DIR}/@2x/${png}")
  endif()
  foreach(variant ${variants})
    string(REGEX REPLACE "^([0-9]+):.*" "\\1" zoom ${variant})
    string(REGEX REPLACE "^[0-9]+:" "" out ${variant})
    string(MAKE_C_IDENTIFIER "${zoom}_${png}" depname)
    set(depfile ${CMAKE_BINARY_DIR}/CMakeFiles/maskfall_art_deps/${depname}.d)
    add_custom_command(OUTPUT ${out}
      COMMAND ${CMAKE_COMMAND} -DRSVG=${RSVG_CONVERT} -DSVG=${ART_DIR}/${svg} -DPNG=${out} -DZOOM=${zoom}
              -DDEPFILE=${depfile} -P ${ART_DIR}/rasterise.cmake
      DEPENDS ${ART_DIR}/${svg} ${ART_DIR}/rasterise.cmake
      DEPFILE ${depfile}
      COMMENT "Rasterising ${svg} at ${zoom}x" VERBATIM)
    list(APPEND ART_OUTPUTS ${out})
  endforeach()
endforeach()

# Layout data that belongs to the art (the level map's button positions) travels with it.
file(GLOB_RECURSE ART_JSON CONFIGURE_DEPENDS RELATIVE ${ART_DIR} ${ART_DIR}/*.json)
list(FILTER ART_JSON EXCLUDE REGEX "(^|/)_")
foreach(json ${ART_JSON})
  set(out ${MASKFALL_DATA_DIR}/${json})
  add_custom_command(OUTPUT ${out}
    COMMAND ${CMAKE_COMMAND} -E copy ${ART_DIR}/${json} ${out}
    DEPENDS ${ART_DIR}/${json} VERBATIM)
  list(APPEND ART_OUTPUTS ${out})
endforeach()

add_custom_target(maskfall_art DEPENDS ${ART_OUTPUTS})
add_dependencies(maskfall_data maskfall_art)

# Desktop icon, drawn like the rest of the art.
set(MASKFALL_ICON_SVG ${CMAKE_SOURCE_DIR}/packaging/maskfall.svg)
if(EXISTS ${MASKFALL_ICON_SVG})
  set(icon_outputs)
  foreach(size 48 128 256 512)
    set(icon ${CMAKE_BINARY_DIR}/icons/${size}x${size}/maskfall.png)
    add_custom_command(OUTPUT ${icon}
      COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_BINARY_DIR}/icons/${size}x${size}
      COMMAND ${RSVG_CONVERT} --width ${size} --height ${size} --output ${icon} ${MASKFALL_ICON_SVG}
      DEPENDS ${MASKFALL_ICON_SVG} COMMENT "Rendering the ${size} px app icon" VERBATIM)
    list(APPEND icon_outputs ${icon})
    install(FILES ${icon} DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps)
  endforeach()
  # The same icon inside the data folder, for the window.
  set(icon ${MASKFALL_DATA_DIR}/UI/AppIcon.png)
  add_custom_command(OUTPUT ${icon}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${MASKFALL_DATA_DIR}/UI
    COMMAND ${RSVG_CONVERT} --width 128 --height 128 --output ${icon} ${MASKFALL_ICON_SVG}
    DEPENDS ${MASKFALL_ICON_SVG} COMMENT "Rendering the window icon" VERBATIM)
  list(APPEND icon_outputs ${icon})
  add_custom_target(maskfall_icons DEPENDS ${icon_outputs})
  add_dependencies(maskfall_data maskfall_icons)
  install(FILES ${MASKFALL_ICON_SVG} DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps)
endif()
