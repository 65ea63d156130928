// The browser build's size and speed, measured: the compressed download, the first drawn frame, and
// the steps a second on a level's board, on the benchmark page (bench.html) in Debian's Chromium.
// Usage: node tools/web/bench.mjs [BUILD_FOLDER] (default build/web). Starts its own static server on
// 127.0.0.1 and stops it by its process id.
import { execFileSync } from 'node:child_process';
import { mkdtempSync, readFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { dirname, join } from 'node:path';
import { fileURLToPath } from 'node:url';
import { gzipSync } from 'node:zlib';
import { Game, launch, phone, playToFirstBoard } from './game-driver.mjs';

const here = dirname(fileURLToPath(import.meta.url));
const folder = process.argv[2] || join(here, '../../build/web');
const work = mkdtempSync(join(tmpdir(), 'maskfall-bench-'));
const state = join(work, 'server.state');
const fixture = join(here, 'server-fixture.sh');

let total = 0;
for (const f of ['maskfall.js', 'maskfall.wasm', 'maskfall.data']) {
  const raw = readFileSync(join(folder, f));
  const packed = gzipSync(raw, { level: 9 }).length;
  total += packed;
  console.log(`${f.padEnd(14)} ${(raw.length / 1e6).toFixed(2).padStart(6)} MB, gzip ${(packed / 1e6).toFixed(2)} MB`);
}
console.log(`download       ${(total / 1e6).toFixed(2)} MB compressed (budget 25 MB)`);

execFileSync(fixture, ['start', folder, state]);
const port = readFileSync(state, 'utf8').trim().split(/\s+/)[1];
const browser = await launch();
try {
  const firsts = [];
  for (let i = 0; i < 3; i++) {
    const context = await browser.newContext(phone);
    const game = new Game(await context.newPage(), `http://127.0.0.1:${port}/bench.html`, work);
    firsts.push(await game.open());
    await context.close();
  }
  firsts.sort((a, b) => a - b);
  console.log(`first frame    ${firsts.map((t) => t.toFixed(0)).join(', ')} ms after the page opened (budget 3000)`);

  for (const scale of [3, 1]) {
    const context = await browser.newContext({ ...phone, deviceScaleFactor: scale });
    const game = new Game(await context.newPage(), `http://127.0.0.1:${port}/bench.html`, work);
    await game.open();
    await playToFirstBoard(game);
    // The page's own loop for 5 s: steps, and the frames it drew (the settled board changes only
    // its ambient looks), then the same with a tap on the board every half second.
    const sample = () => game.page.evaluate(() => new Promise((done) => {
      const f0 = Module._maskfall_frame_count(), d0 = Module._maskfall_presented_count(), t0 = performance.now();
      setTimeout(() => {
        const s = (performance.now() - t0) / 1000;
        done({ steps: (Module._maskfall_frame_count() - f0) / s, drawn: (Module._maskfall_presented_count() - d0) / s });
      }, 5000);
    }));
    const settled = await sample();
    const tiles = (await game.objects()).filter((o) => o.name === 'Visual' && o.path.startsWith('GamePools/'));
    let taps = 0;
    const tapping = setInterval(() => { const t = tiles[taps++ % tiles.length]; game.tapAt(t.x, t.y).catch(() => {}); }, 500);
    const busy = await sample();
    clearInterval(tapping);
    const run = await game.page.evaluate(() => Module.maskfallRunBench(300));
    console.log(`board, scale ${scale}: settled ${settled.steps.toFixed(1)} steps/s, ${settled.drawn.toFixed(1)} frames/s drawn; ` +
                `playing ${busy.steps.toFixed(1)} steps/s, ${busy.drawn.toFixed(1)} frames/s drawn; ` +
                `${run.stepsPerSecond.toFixed(0)} steps/s back to back, each drawn to the end ` +
                `(${run.steps} in ${run.ms.toFixed(0)} ms)`);
    await context.close();
  }
} finally {
  await browser.close();
  execFileSync(fixture, ['stop', folder, state]);
}
