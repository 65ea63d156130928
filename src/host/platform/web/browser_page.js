// The browser side of the platform layer, run before the game's main.
//  - The save folder (/save) lives on IndexedDB: loaded before main, copied back after each change.
//    A copy is one IndexedDB transaction, so a refused one leaves the stored folder as it was; the
//    failure is kept in Module.maskfallStorage and the next write is refused with its reason.
//  - One tab of the game holds the save folder's lock (Web Locks) while it lives; another tab only
//    reads the folder and never copies its own over it (folder_lock_web.cpp).
//  - Browsers keep audio silent until the player touches the page: every audio context is resumed
//    on the first touch, click or key.

var maskfallSaveFolder = '/save';

Module['maskfallStorage'] = {
  lock: 'none', // 'held', 'another' (a tab of the game before this one has it), 'none' (no locks)
  failed: false,
  reason: '',
  busy: false,
  pending: false,
  copies: 0,
  // Copies the folder to IndexedDB; a change during a copy is taken by one more copy after it.
  flush: function () {
    var s = Module['maskfallStorage'];
    if (s.lock === 'another') return;
    if (s.busy) { s.pending = true; return; }
    s.busy = true;
    s.pending = false;
    FS.syncfs(false, function (err) {
      s.busy = false;
      s.copies++;
      if (err) {
        s.failed = true;
        s.reason = String((err && (err.name || err.message)) || err);
        err = 'The save folder could not be stored in the browser: ' + s.reason;
        console.error(err);
      } else {
        s.failed = false;
        s.reason = '';
      }
      if (s.pending) s.flush();
    });
  },
  // True once no copy is running or waiting.
  idle: function () {
    var s = Module['maskfallStorage'];
    return !s.busy && !s.pending;
  }
};

Module['preRun'] = Module['preRun'] || [];
Module['preRun'].push(function () {
  FS.mkdir(maskfallSaveFolder);
  FS.mount(IDBFS, {}, maskfallSaveFolder);
  addRunDependency('maskfall-save-folder');
  var s = Module['maskfallStorage'];
  if (!navigator.locks) return load();
  navigator.locks.request('maskfall-save-folder', { ifAvailable: true }, function (lock) {
    s.lock = lock ? 'held' : 'another';
    load();
    if (lock) return new Promise(function () {}); // held until the page goes
  });

  function load() {
  FS.syncfs(true, function (err) {
    if (err) {
      s.failed = true;
      s.reason = String((err && (err.name || err.message)) || err);
      console.error('The saved game could not be read from the browser: ' + s.reason);
      removeRunDependency('maskfall-save-folder');
      return;
    }
    if (s.lock === 'another') {
      removeRunDependency('maskfall-save-folder');
      return;
    }
    // One small write before the game starts tells whether the storage takes writes at all
    // (private windows, a full disk), so the first save can already say so.
    FS.writeFile(maskfallSaveFolder + '/.storage-check', String(Date.now()));
    s.busy = true;
    FS.syncfs(false, function (err2) {
      s.busy = false;
      if (err2) {
        s.failed = true;
        s.reason = String((err2 && (err2.name || err2.message)) || err2);
        console.error('The browser refuses to store the saved game: ' + s.reason);
      }
      removeRunDependency('maskfall-save-folder');
    });
  });
  }
});

(function unlockAudioOnFirstTouch() {
  if (typeof window === 'undefined') return;
  var Native = window.AudioContext || window.webkitAudioContext;
  if (!Native) return;
  var contexts = [];
  function TrackedAudioContext(options) {
    var context = new Native(options);
    contexts.push(context);
    return context;
  }
  TrackedAudioContext.prototype = Native.prototype;
  window.AudioContext = TrackedAudioContext;
  if (window.webkitAudioContext) window.webkitAudioContext = TrackedAudioContext;
  function resume() {
    contexts.forEach(function (c) { if (c.state === 'suspended') c.resume(); });
  }
  // Not once only: a phone may suspend audio again while the page is in the background.
  ['touchend', 'pointerup', 'mousedown', 'keydown'].forEach(function (type) {
    window.addEventListener(type, resume, true);
  });
})();

// Leaving the page: one last copy of the save folder (usually already done after each change).
if (typeof document !== 'undefined') {
  document.addEventListener('visibilitychange', function () {
    if (document.visibilityState === 'hidden' && Module['maskfallStorage'] && runtimeInitialized)
      Module['maskfallStorage'].flush();
  });
}
