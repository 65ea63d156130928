// The benchmark page: once the game shows a board, times 600 steps, each drawn and presented, and
// reports the steps a second the browser could run (Module.maskfallBench, and the page title).
(function () {
  Module.maskfallBench = null;
  function boardShown() {
    if (!Module._maskfall_page_objects) return false;
    var objects = JSON.parse(UTF8ToString(Module._maskfall_page_objects()));
    return objects.some(function (o) { return /^GameScene\b/.test(o.path) || o.name === 'LevelLocation'; });
  }
  Module.maskfallRunBench = function (steps) {
    var ms = Module._maskfall_bench_steps(steps || 600);
    Module.maskfallBench = { steps: steps || 600, ms: ms, stepsPerSecond: (steps || 600) * 1000 / ms };
    document.title = 'Maskfall benchmark: ' + Module.maskfallBench.stepsPerSecond.toFixed(0) + ' steps/s';
    console.log('bench ' + JSON.stringify(Module.maskfallBench));
    return Module.maskfallBench;
  };
  Module.maskfallBoardShown = boardShown;
})();
