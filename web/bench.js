// The benchmark page's measure (tools/web/bench.mjs drives it): times `steps` whole steps back to
// back, each drawn and presented, on whatever screen the game shows, and reports the steps a second
// the browser could run (also in the page title).
Module.maskfallRunBench = function (steps) {
  steps = steps || 600;
  var ms = Module._maskfall_bench_steps(steps);
  var result = { steps: steps, ms: ms, stepsPerSecond: steps * 1000 / ms };
  document.title = 'Maskfall benchmark: ' + result.stepsPerSecond.toFixed(0) + ' steps/s';
  console.log('bench ' + JSON.stringify(result));
  return result;
};
