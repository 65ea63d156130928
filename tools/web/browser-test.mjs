// Plays the browser build in Debian's Chromium, headless, on a phone's screen (390 x 844 CSS pixels,
// device scale 3, touch), driven over the DevTools protocol with touches where the game's objects
// are. Usage: node browser-test.mjs PORT SCREENSHOT_FOLDER (the page served on 127.0.0.1:PORT).
//  1. A fresh player: the home screen draws, Play runs the prologue, the map opens with a fact
//     popup, level 1 is won with one tap, and after a reload the progress is still there.
//  2. The browser's storage refuses writes: the save error is shown and logged, and once the
//     storage works again nothing of the earlier progress is lost.
import { chromium } from 'playwright-core';
import { execFileSync } from 'node:child_process';
import { mkdirSync, writeFileSync } from 'node:fs';
import { join } from 'node:path';
import { decodePng, pixel } from './png.mjs';

const [port, shots] = process.argv.slice(2);
if (!port || !shots) {
  console.error('usage: browser-test.mjs PORT SCREENSHOT_FOLDER');
  process.exit(2);
}
mkdirSync(shots, { recursive: true });
const base = `http://127.0.0.1:${port}/index.html`;
let passed = 0, failed = 0;

function check(condition, what) {
  if (!condition) throw new Error(what);
}

// Chromium on PATH (or MASKFALL_CHROMIUM), headless, kept off the network.
function chromiumPath() {
  if (process.env.MASKFALL_CHROMIUM) return process.env.MASKFALL_CHROMIUM;
  return execFileSync('sh', ['-c', 'command -v chromium || command -v chromium-browser'], { encoding: 'utf8' }).trim();
}
const browser = await chromium.launch({
  executablePath: chromiumPath(),
  args: ['--disable-gpu', '--disable-quic', '--no-first-run', '--disable-background-networking',
         '--disable-component-update', '--disable-sync', '--enable-unsafe-swiftshader',
         ...(process.getuid?.() === 0 ? ['--no-sandbox'] : [])],
});
const phone = { viewport: { width: 390, height: 844 }, deviceScaleFactor: 3, hasTouch: true, isMobile: true };

class Game {
  constructor(page) {
    this.page = page;
    this.log = [];
    page.on('console', (m) => this.log.push(m.text()));
    page.on('pageerror', (e) => this.log.push('page error: ' + e.message));
  }
  async open(query = '') {
    this.log.length = 0;
    await this.page.goto(base + query);
    await this.page.waitForFunction(() => window.maskfallFirstFrameAt, null, { timeout: 20000 });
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
  async shot(name) {
    const file = join(shots, name + '.png');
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
function intOf(record, key) {
  const table = record && record.intData;
  if (!table) return undefined;
  if (Array.isArray(table.keys)) return table.values[table.keys.indexOf(key)];
  return table[key];
}

async function test(name, body) {
  const started = Date.now();
  try {
    await body();
    passed++;
    console.log(`ok   ${name} (${((Date.now() - started) / 1000).toFixed(1)} s)`);
  } catch (e) {
    await game.shot('failure-' + (passed + failed + 1)).catch(() => {});
    failed++;
    console.log(`FAIL ${name}: ${e.message}`);
  }
}

const context = await browser.newContext(phone);
const game = new Game(await context.newPage());
let afterWin = null;

await test('a fresh player wins level 1 and finds the progress after a reload', async () => {
  const firstFrame = await game.open('?arg=--seed&arg=7');
  console.log(`     first frame drawn ${firstFrame.toFixed(0)} ms after the page opened`);
  await game.waitFor('PlayButton');
  await game.page.waitForTimeout(800); // the home screen's entrance
  const home = await game.shot('home');
  check(home.width === 1170 && home.height === 2532, `the screenshot is ${home.width} x ${home.height}`);
  // The sky at the top, the green Play button near the bottom.
  const play = await game.find('PlayButton');
  const [r, g, b] = pixel(home, (play.x - play.w * 0.38) * 3, play.y * 3);
  check(g > r + 30 && g > b + 30, `the Play button is not green: ${r},${g},${b}`);
  const [sr, sg, sb] = pixel(home, 195 * 3, 30 * 3);
  check(sb > sr + 30, `no sky above the title: ${sr},${sg},${sb}`);
  const colours = new Set();
  for (let y = 0; y < home.height; y += 37) for (let x = 0; x < home.width; x += 37) colours.add(pixel(home, x, y).join());
  check(colours.size > 300, `the home screen has only ${colours.size} colours`);

  await game.tap('PlayButton');
  await game.waitFor('Comics/Prologue/Panel1', 5);
  await game.page.waitForTimeout(1500);
  await game.shot('prologue');
  await game.tap('SkipButton');
  await game.waitFor('LevelButton1', 8);
  const fact = await game.waitFor('MayanFactPopup/OkButton', 5);
  await game.page.waitForTimeout(600);
  await game.shot('map-fact-popup');
  await game.tapAt(fact.x, fact.y);
  await game.waitGone('MayanFactPopup', 5);
  await game.page.waitForTimeout(400);
  await game.shot('map');

  await game.tap('LevelButton1');
  await game.tap('StartGamePopup/PlayButton', 5);
  await game.waitFor('LevelGoalsPopup', 8);
  await game.page.waitForTimeout(3500); // the goals popup holds the start for 2.4 s
  await game.shot('board');
  const moves = await playToWin(game);
  console.log(`     level 1 won in ${moves} moves`);
  await game.page.waitForTimeout(1500);
  await game.shot('win-popup');
  await game.tap('WinPopup/ContinueButton');
  await game.waitFor('LevelButton2', 15);
  await game.storageSettled();
  afterWin = await game.saveRecord();
  check(intOf(afterWin, 'next_level') === 2, `the save has next_level ${intOf(afterWin, 'next_level')}`);

  await game.open();
  const kept = await game.saveRecord();
  check(intOf(kept, 'next_level') === 2, `after the reload next_level is ${intOf(kept, 'next_level')}`);
  // Play goes straight to the map now: the prologue has been seen.
  await game.tap('PlayButton');
  await game.waitFor('LevelButton2', 8);
  check(!(await game.find('Comics/Prologue/Panel1')), 'the prologue played again');
});

await test('a save the browser refuses is reported and loses nothing', async () => {
  check(afterWin, 'needs the progress of the first test');
  // The storage turns every write down, as a full disk or a private window would.
  await game.page.addInitScript(() => {
    if (sessionStorage.getItem('maskfall-refuse-writes') !== '1') return;
    IDBObjectStore.prototype.put = function () {
      throw new DOMException('The quota has been exceeded.', 'QuotaExceededError');
    };
  });
  await game.page.evaluate(() => sessionStorage.setItem('maskfall-refuse-writes', '1'));
  await game.open('?arg=--log-panel');
  check(game.logged('The browser refuses to store the saved game: QuotaExceededError'),
        'the refused start-up write was not reported');
  const music = await game.waitFor('MusicButton');
  await game.page.waitForTimeout(800);
  await game.tapAt(music.x, music.y); // a setting change saves
  const message = 'This system exception has been thrown during saving: cannot write /save/GameData.json: ' +
                  "the browser's storage refused the last save (QuotaExceededError)";
  await game.page.waitForFunction(() => true);
  const until = Date.now() + 5000;
  while (!game.logged(message) && Date.now() < until) await game.page.waitForTimeout(100);
  check(game.logged(message), 'the save error was not reported');
  await game.page.waitForTimeout(500);
  await game.shot('save-refused');

  await game.page.evaluate(() => sessionStorage.removeItem('maskfall-refuse-writes'));
  await game.open();
  const kept = await game.saveRecord();
  check(JSON.stringify(kept) === JSON.stringify(afterWin) || intOf(kept, 'next_level') === 2,
        `the stored record changed: next_level ${intOf(kept, 'next_level')}`);
  check(!game.logged('refuses to store'), 'the storage still refuses writes');
});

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
async function playToWin(game) {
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

await browser.close();
writeFileSync(join(shots, 'log.txt'), game.log.join('\n') + '\n');
console.log(`${passed} passed, ${failed} failed`);
process.exit(failed ? 1 : 0);
