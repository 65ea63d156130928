// Plays the browser build in Debian's Chromium, headless, on a phone's screen (390 x 844 CSS pixels,
// device scale 3, touch), driven over the DevTools protocol with touches where the game's objects
// are. Usage: node browser-test.mjs SERVER_STATE SCREENSHOT_FOLDER, SERVER_STATE the file in which
// server-fixture.sh wrote the process id and port of the static server on 127.0.0.1.
//  1. A fresh player: the home screen draws, Play runs the prologue, the map opens with a fact
//     popup, level 1 is won by touches, and after a reload the progress is still there.
//  2. The browser's storage refuses writes: the save error is shown and logged, and once the
//     storage works again nothing of the earlier progress is lost.
//  3. Offline after the first visit, the page starts from its offline copy.
import { mkdirSync, readFileSync, writeFileSync } from 'node:fs';
import { join } from 'node:path';
import { Game, check, intOf, launch, phone, playToFirstBoard, playToWin } from './game-driver.mjs';
import { pixel } from './png.mjs';

const [state, shots] = process.argv.slice(2);
if (!state || !shots) {
  console.error('usage: browser-test.mjs SERVER_STATE SCREENSHOT_FOLDER');
  process.exit(2);
}
const port = readFileSync(state, 'utf8').trim().split(/\s+/)[1];
mkdirSync(shots, { recursive: true });
let passed = 0, failed = 0;
const browser = await launch();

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
const game = new Game(await context.newPage(), `http://127.0.0.1:${port}/index.html`, shots);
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

  await playToFirstBoard(game, (name) => game.shot(name));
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
  await game.storageSettled();
  const before = await game.saveRecord();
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
  const until = Date.now() + 5000;
  while (!game.logged(message) && Date.now() < until) await game.page.waitForTimeout(100);
  check(game.logged(message), 'the save error was not reported');
  // The log panel shows it on the screen.
  await game.tap('LogPanelToggle');
  await game.page.waitForTimeout(1200);
  await game.shot('save-refused');

  await game.page.evaluate(() => sessionStorage.removeItem('maskfall-refuse-writes'));
  await game.open();
  const kept = await game.saveRecord();
  check(intOf(kept, 'next_level') === 2, `the progress is gone: next_level ${intOf(kept, 'next_level')}`);
  check(JSON.stringify(kept) === JSON.stringify(before), 'the refused write changed the stored record');
  check(!game.logged('refuses to store'), 'the storage still refuses writes');
});

await test('offline after the first visit the page starts from its offline copy', async () => {
  await game.page.waitForFunction(() => navigator.serviceWorker.controller, null, { timeout: 15000 });
  await context.setOffline(true);
  try {
    await game.open();
    await game.waitFor('PlayButton');
    const kept = await game.saveRecord();
    check(intOf(kept, 'next_level') === 2, 'the offline start lost the progress');
  } finally {
    await context.setOffline(false);
  }
});

await browser.close();
writeFileSync(join(shots, 'log.txt'), game.log.join('\n') + '\n');
console.log(`${passed} passed, ${failed} failed`);
process.exit(failed ? 1 : 0);
