# The browser build's libraries: the SDL2 family that tools/web/install-web-deps.sh compiled with
# emcc into build/web-deps/prefix, under the target names the desktop build links. HTTP and threads
# are the browser's own, so their targets are empty.
set(MASKFALL_WEB_DEPS ${CMAKE_SOURCE_DIR}/build/web-deps/prefix CACHE PATH "The SDL2 family built for the browser")
foreach(lib SDL2 SDL2_image SDL2_ttf SDL2_mixer freetype xml2 expat)
  if(NOT EXISTS ${MASKFALL_WEB_DEPS}/lib/lib${lib}.a)
    message(FATAL_ERROR "${MASKFALL_WEB_DEPS}/lib/lib${lib}.a is missing: run tools/web/install-web-deps.sh")
  endif()
endforeach()

add_library(PkgConfig::SDL2 INTERFACE IMPORTED)
target_include_directories(PkgConfig::SDL2 INTERFACE ${MASKFALL_WEB_DEPS}/include/SDL2)
# The helper libraries first: static archives are searched in order.
target_link_libraries(PkgConfig::SDL2 INTERFACE
  ${MASKFALL_WEB_DEPS}/lib/libSDL2_image.a ${MASKFALL_WEB_DEPS}/lib/libSDL2_ttf.a
  ${MASKFALL_WEB_DEPS}/lib/libSDL2_mixer.a ${MASKFALL_WEB_DEPS}/lib/libfreetype.a ${MASKFALL_WEB_DEPS}/lib/libSDL2.a)
# The cloud save: libxml2 reads the WebDAV answers; the password stays in memory (no keyring).
add_library(PkgConfig::CLOUD INTERFACE IMPORTED)
target_include_directories(PkgConfig::CLOUD INTERFACE ${MASKFALL_WEB_DEPS}/include/libxml2)
target_link_libraries(PkgConfig::CLOUD INTERFACE ${MASKFALL_WEB_DEPS}/lib/libxml2.a)
# The ads: expat reads the VAST documents; videos are not played (no FFmpeg in the browser build).
add_library(EXPAT::EXPAT INTERFACE IMPORTED)
target_include_directories(EXPAT::EXPAT INTERFACE ${MASKFALL_WEB_DEPS}/include)
target_link_libraries(EXPAT::EXPAT INTERFACE ${MASKFALL_WEB_DEPS}/lib/libexpat.a)
add_library(PkgConfig::FFMPEG INTERFACE IMPORTED)
add_library(CURL::libcurl INTERFACE IMPORTED)
add_library(Threads::Threads INTERFACE IMPORTED)

# Exceptions on (the saves rely on them), and the standard coroutine names for this libc++.
add_compile_options(-fexceptions)
add_link_options(-fexceptions)
include_directories(SYSTEM ${CMAKE_SOURCE_DIR}/src/host/platform/web/compat)
add_compile_options(-Wno-deprecated-experimental-coroutine)

# The data folder comes from a desktop build: its audio pipeline runs a tool built for this machine.
set(MASKFALL_WEB_DATA_DIR ${CMAKE_SOURCE_DIR}/build/release/gamedata CACHE PATH "A built data folder")
if(NOT EXISTS ${MASKFALL_WEB_DATA_DIR}/Levels)
  message(FATAL_ERROR "${MASKFALL_WEB_DATA_DIR} has no built data: build the target maskfall_data of a desktop build")
endif()
add_custom_target(maskfall_data)
