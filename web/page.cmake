# The page: maskfall.js, maskfall.wasm and maskfall.data beside the phone page, its manifest, icons
# and service worker, all in MASKFALL_WEB_OUTPUT (build/web by default).
set(MASKFALL_WEB_OUTPUT ${CMAKE_SOURCE_DIR}/build/web CACHE PATH "Where the page is put together")

set_target_properties(maskfall PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${MASKFALL_WEB_OUTPUT} SUFFIX ".js")
target_link_options(maskfall PRIVATE
  -sALLOW_MEMORY_GROWTH=1 -sINITIAL_MEMORY=67108864 -sFETCH=1 -sFETCH_SUPPORT_INDEXEDDB=0 -sFORCE_FILESYSTEM=1 -lidbfs.js -lGL
  -sMODULARIZE=0 -sEXIT_RUNTIME=0 -sENVIRONMENT=web
  "-sEXPORTED_RUNTIME_METHODS=['FS','ccall','UTF8ToString']"
  # page_probe.cpp: nothing in the game calls these, the page's scripts do.
  "-sEXPORTED_FUNCTIONS=['_main','_maskfall_page_objects','_maskfall_bench_steps','_maskfall_frame_count','_maskfall_presented_count']"
  --js-library ${CMAKE_SOURCE_DIR}/src/host/platform/web/browser_library.js
  --pre-js ${CMAKE_SOURCE_DIR}/src/host/platform/web/browser_page.js
  --preload-file ${MASKFALL_WEB_DATA_DIR}@/data)
set_property(TARGET maskfall APPEND PROPERTY LINK_DEPENDS ${CMAKE_SOURCE_DIR}/src/host/platform/web/browser_page.js
  ${CMAKE_SOURCE_DIR}/src/host/platform/web/browser_library.js)

# Icons for the home screen, drawn from the same picture as the desktop's.
find_program(RSVG_CONVERT rsvg-convert REQUIRED)
set(web_files)
foreach(size 192 512)
  set(icon ${MASKFALL_WEB_OUTPUT}/icons/maskfall-${size}.png)
  add_custom_command(OUTPUT ${icon}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${MASKFALL_WEB_OUTPUT}/icons
    COMMAND ${RSVG_CONVERT} --width ${size} --height ${size} --output ${icon} ${CMAKE_SOURCE_DIR}/packaging/maskfall.svg
    DEPENDS ${CMAKE_SOURCE_DIR}/packaging/maskfall.svg VERBATIM)
  list(APPEND web_files ${icon})
endforeach()
foreach(f index.html bench.html page.css page.js bench.js manifest.webmanifest service-worker.js)
  add_custom_command(OUTPUT ${MASKFALL_WEB_OUTPUT}/${f}
    COMMAND ${CMAKE_COMMAND} -E copy ${CMAKE_SOURCE_DIR}/web/${f} ${MASKFALL_WEB_OUTPUT}/${f}
    DEPENDS ${CMAKE_SOURCE_DIR}/web/${f} VERBATIM)
  list(APPEND web_files ${MASKFALL_WEB_OUTPUT}/${f})
endforeach()
add_custom_target(maskfall_page ALL DEPENDS ${web_files})
add_dependencies(maskfall maskfall_page)
include(${CMAKE_CURRENT_LIST_DIR}/tests.cmake)
