// Functions of emscripten's library that SDL's browser code calls by name: linked in by depending
// on them here, since nothing in the C code names them.
mergeInto(LibraryManager.library, {
  maskfall_link_sdl_support__deps: ['$autoResumeAudioContext', '$dynCall'],
  maskfall_link_sdl_support: function () {},
});
