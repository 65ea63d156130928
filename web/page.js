// Starts the game in the page: its arguments, the loading bar, the offline copy.
(function () {
  var fill = document.getElementById('loading-fill');
  var text = document.getElementById('loading-text');
  var loading = document.getElementById('loading');
  var canvas = document.getElementById('canvas');

  // Extra arguments for the game from the address (?arg=--seed&arg=7), for testing and debugging.
  var extra = new URLSearchParams(location.search).getAll('arg');

  window.Module = window.Module || {};
  Module.canvas = canvas;
  Module.arguments = ['--data-dir', '/data', '--save-dir', '/save'].concat(extra);
  Module.print = function (line) { console.log(line); };
  Module.printErr = function (line) { console.warn(line); };
  Module.setStatus = function (status) {
    // "Downloading data... (done/total)" while the packed data arrives.
    var m = /\((\d+(?:\.\d+)?)\/(\d+)\)/.exec(status || '');
    if (m) {
      var share = Math.min(1, Number(m[1]) / Number(m[2]));
      fill.style.width = (share * 100).toFixed(1) + '%';
      text.textContent = 'Loading… ' + Math.round(share * 100) + '%';
    } else if (status) {
      text.textContent = 'Starting…';
    }
  };
  Module.onFirstFrame = function () {
    window.maskfallFirstFrameAt = performance.now();
    fill.style.width = '100%';
    requestAnimationFrame(function () { loading.hidden = true; });
  };
  Module.onGameQuit = function () { document.getElementById('closed').hidden = false; };
  Module.onAbort = function (what) { text.textContent = 'The game could not start: ' + what; };
  document.getElementById('play-again').addEventListener('click', function () { location.reload(); });

  // No page scroll, pinch or double-tap zoom: every touch belongs to the game.
  ['touchmove', 'gesturestart', 'dblclick'].forEach(function (type) {
    document.addEventListener(type, function (e) { e.preventDefault(); }, { passive: false });
  });

  if ('serviceWorker' in navigator && (location.protocol === 'https:' || location.hostname === 'localhost' ||
                                      location.hostname === '127.0.0.1')) {
    navigator.serviceWorker.register('service-worker.js').catch(function (e) {
      console.warn('No offline copy: ' + e);
    });
  }
})();
