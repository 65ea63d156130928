// Drives the browser build in Debian's Chromium over the DevTools protocol, as a player would: it
// finds the game's objects on the page (page_probe.cpp) and touches them. Shared by the browser
// tests and the benchmark.
import { chromium } from 'playwright-core';
import { execFileSync } from 'node:child_process';
import { join } from 'node:path';
import { decodePng } from './png.mjs';

export function check(condition, what) {
  if (!condition) throw new Error(what);
}

// Chromium on PATH, or the one MASKFALL_CHROMIUM names.
export function chromiumPath() {
  if (process.env.MASKFALL_CHROMIUM) return process.env.MASKFALL_CHROMIUM;
  return execFileSync('sh', ['-c', 'command -v chromium || command -v chromium-browser'], { encoding: 'utf8' }).trim();
}
// Headless, kept off the network, sound held back until a touch as on a phone; the sandbox is only turned off for root, which it refuses.
export async function launch() {
  return chromium.launch({
    executablePath: chromiumPath(),
    args: ['--disable-gpu', '--disable-quic', '--no-first-run', '--disable-background-networking',
           '--disable-component-update', '--disable-sync', '--enable-unsafe-swiftshader',
           '--autoplay-policy=user-gesture-required',
           ...(process.getuid?.() === 0 ? ['--no-sandbox'] : [])],
  });
}

// A phone's screen: 390 x 844 CSS pixels at device scale 3, touch first.
export const phone = { viewport: { width: 390, height: 844 }, deviceScaleFactor: 3, hasTouch: true, isMobile: true };

export class Game {
  // `base`: the address of the page, "http://127.0.0.1:PORT/index.html"; `shots`: the screenshot folder.
  constructor(page, base, shots) {
    this.page = page;
    this.base = base;
    this.shots = shots;
    this.log = [];
    page.on('console', (m) => this.log.push(m.text()));
    page.on('pageerror', (e) => this.log.push('page error: ' + e.message));
  }
  async open(query = '') {
    this.log.length = 0;
    await this.page.goto(this.base + query);
    await this.page.waitForFunction(() => window.maskfallFirstFrameAt, null, { timeout: 60000 });
    return this.page.evaluate(() => window.maskfallFirstFrameAt);
  }
  async objects() {
    return this.page.evaluate(() => JSON.parse(UTF8ToString(Module._maskfall_page_objects())));
  }
  // The first object on the screen whose path ends with `name` (a name or "Parent/Name").
  async find(name) {
    const { innerWidth, innerHeight } = await this.page.evaluate(() => ({ innerWidth, innerHeight }));
    return (await this.objects()).find((o) => (o.path === name || o.path.endsWith('/' + name)) &&
                                              o.x >= 0 && o.y >= 0 && o.x < innerWidth && o.y < innerHeight);
  }
  async waitFor(name, seconds = 10) {
    const until = Date.now() + seconds * 1000;
    for (;;) {
      const found = await this.find(name);
      if (found) return found;
      if (Date.now() > until) throw new Error(`no ${name} on the screen after ${seconds} s`);
      await this.page.waitForTimeout(100);
    }
  }
  async waitGone(name, seconds = 10) {
    const until = Date.now() + seconds * 1000;
    while (await this.find(name)) {
      if (Date.now() > until) throw new Error(`${name} still on the screen after ${seconds} s`);
      await this.page.waitForTimeout(100);
    }
  }
  async tapAt(x, y) {
    await this.page.touchscreen.tap(x, y);
  }
  // Taps `name` once it is on the screen and its popup or scene has finished coming in.
  async tap(name, seconds = 10) {
    await this.waitFor(name, seconds);
    await this.page.waitForTimeout(700);
    const o = await this.waitFor(name, 1);
    await this.tapAt(o.x, o.y);
    return o;
  }
  // Taps `name` until `after` (a name) is on the screen: a tap while a popup is still coming in
  // does nothing, and on a busy machine that takes longer.
  async tapUntil(name, after, tries = 5) {
    for (let i = 0; i < tries; i++) {
      const o = await this.find(name);
      if (o) await this.tapAt(o.x, o.y);
      if (await this.waitFor(after, 2).catch(() => null)) return;
    }
    throw new Error(`tapping ${name} did not bring ${after}`);
  }
  async tapUntilGone(name, tries = 5) {
    for (let i = 0; i < tries; i++) {
      const o = await this.find(name);
      if (!o) return;
      await this.tapAt(o.x, o.y);
      await this.page.waitForTimeout(1500);
    }
    if (await this.find(name)) throw new Error(`tapping ${name} did not close it`);
  }
  async shot(name) {
    const file = join(this.shots, name + '.png');
    const png = await this.page.screenshot({ path: file });
    return decodePng(png);
  }
  async saveRecord() {
    return this.page.evaluate(() => {
      try { return JSON.parse(new TextDecoder().decode(FS.readFile('/save/GameData.json'))); } catch { return null; }
    });
  }
  async storageSettled() {
    await this.page.waitForFunction(() => Module.maskfallStorage.idle(), null, { timeout: 10000 });
  }
  logged(text) {
    return this.log.some((line) => line.includes(text));
  }
}

// The value stored under `key` in the save record's int table ({"keys":[...],"values":[...]} or a map).
export function intOf(record, key) {
  const table = record && record.intData;
  if (!table) return undefined;
  if (Array.isArray(table.keys)) return table.values[table.keys.indexOf(key)];
  return table[key];
}

// A fresh player's way from the home screen to level 1's board: Play, the prologue (skipped), the
// map's first fact popup, level 1's start popup. `shot(name)` is called at each screen.
export async function playToFirstBoard(game, shot = async () => {}) {
  await game.tap('PlayButton');
  await game.waitFor('Comics/Prologue/Panel1', 5);
  await game.page.waitForTimeout(1500);
  await shot('prologue');
  await game.tap('SkipButton');
  await game.waitFor('LevelButton1', 8);
  await game.waitFor('MayanFactPopup/OkButton', 5);
  await game.page.waitForTimeout(600);
  await shot('map-fact-popup');
  await game.tapUntilGone('MayanFactPopup/OkButton');
  await shot('map');
  await game.tapUntil('LevelButton1', 'StartGamePopup/PlayButton');
  await game.page.waitForTimeout(700);
  await game.tapUntil('StartGamePopup/PlayButton', 'LevelGoalsPopup');
  await game.page.waitForTimeout(3500); // the goals popup holds the start for 2.4 s
  await shot('board');
}

// The board as a player sees it once it has settled: each cell's tile kind ("Block1Pool", ... for the
// coloured blocks, "special" for anything else drawn on a cell: boosters), or null while tiles move.
async function readBoard(game, grid) {
  const near = (values, v) => values.findIndex((c) => Math.abs(c - v) <= 2);
  const cells = new Array(grid.xs.length * grid.ys.length).fill(null);
  for (const o of await game.objects()) {
    if (o.path.startsWith('Canvas') || o.name === 'Glow') continue;
    const column = near(grid.xs, o.x), row = near(grid.ys, o.y);
    if (column < 0 || row < 0) continue;
    const block = /^GamePools\/(Block\d+Pool)\/.*Visual$/.exec(o.path);
    const index = row * grid.xs.length + column;
    if (block) cells[index] = block[1];
    else if (!cells[index] && !/^GamePools\//.test(o.path) && o.path !== 'Backdrop') cells[index] = cells[index] || 'special';
  }
  return cells.every((c) => c) ? cells : null;
}

// Wins the level on the screen the way a player would: taps a booster when there is one, otherwise
// the largest group of one colour, until the win popup comes.
export async function playToWin(game) {
  const tiles = (await game.objects()).filter((o) => o.name === 'Visual' && o.path.startsWith('GamePools/'));
  const grid = { xs: [...new Set(tiles.map((t) => t.x))].sort((a, b) => a - b),
                 ys: [...new Set(tiles.map((t) => t.y))].sort((a, b) => a - b) };
  check(grid.xs.length * grid.ys.length === tiles.length, `the board is not a grid: ${tiles.length} tiles`);
  const width = grid.xs.length, height = grid.ys.length;
  for (let move = 0; move < 40; move++) {
    let board = null;
    const until = Date.now() + 10000;
    while (!board) {
      if (await game.find('WinPopup/ContinueButton')) return move;
      if (Date.now() > until) throw new Error(`the board did not settle after move ${move}`);
      const first = await readBoard(game, grid);
      await game.page.waitForTimeout(150);
      const second = await readBoard(game, grid);
      if (first && second && first.join() === second.join()) board = second;
    }
    let best = board.findIndex((c) => c === 'special');
    if (best < 0) {
      let bestSize = 1;
      const seen = new Set();
      for (let i = 0; i < board.length; i++) {
        if (seen.has(i)) continue;
        const group = [i];
        seen.add(i);
        for (let k = 0; k < group.length; k++) {
          const c = group[k], x = c % width, y = Math.floor(c / width);
          for (const [nx, ny] of [[x - 1, y], [x + 1, y], [x, y - 1], [x, y + 1]]) {
            const n = ny * width + nx;
            if (nx >= 0 && ny >= 0 && nx < width && ny < height && !seen.has(n) && board[n] === board[i]) {
              seen.add(n);
              group.push(n);
            }
          }
        }
        if (group.length > bestSize) [best, bestSize] = [i, group.length];
      }
    }
    check(best >= 0, 'no move left on the board');
    await game.tapAt(grid.xs[best % width], grid.ys[Math.floor(best / width)]);
    await game.page.waitForTimeout(400);
  }
  throw new Error('the level was not won');
}

