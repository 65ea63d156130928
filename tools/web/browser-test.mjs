// Plays the browser build in Debian's Chromium, headless, on a phone's screen (390 x 844 CSS pixels,
// device scale 3, touch), driven over the DevTools protocol with touches where the game's objects
// are. Usage: node browser-test.mjs SERVER_STATE SCREENSHOT_FOLDER, SERVER_STATE the file in which
// server-fixture.sh wrote the process id and port of the static server on 127.0.0.1.
//  1. A fresh player: the home screen draws, Play runs the prologue, the map opens with a fact
//     popup, level 1 is won by touches, and after a reload the progress is still there.
//  2. The browser's storage refuses writes: the save error is shown and logged, and once the
//     storage works again nothing of the earlier progress is lost.
//  3. The daily reward reads the internet time from the page's own server.
//  4. Offline after the first visit, the page starts from its offline copy (and knows no internet time).
//     A second tab of the game only reads the save: the first tab's progress survives it.
//  5. A fresh phone: the loading bar fills, the page fills the screen and does not scroll or zoom,
//     the manifest's icons are there, audio starts on the first touch, and the home screen, the
//     map, the board and its popups lie whole on the screen.
//  6. An unreadable saved game is kept aside in the browser's storage, never overwritten.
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

async function test(name, body, on = () => game) {
  const started = Date.now();
  try {
    await body();
    passed++;
    console.log(`ok   ${name} (${((Date.now() - started) / 1000).toFixed(1)} s)`);
  } catch (e) {
    await on().shot('failure-' + (passed + failed + 1)).catch(() => {});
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

await test('the daily reward reads the internet time from the page\'s server', async () => {
  check(afterWin, 'needs the map of the first test');
  // A fact may come up first, when its interval has passed since the last one.
  if (await game.waitFor('MayanFactPopup/OkButton', 2).catch(() => null)) await game.tapUntilGone('MayanFactPopup/OkButton');
  await game.tapUntil('DailyRewardButton', 'DailyRewardPopup');
  await game.page.waitForTimeout(800);
  check(!(await game.find('InternetNotAvailablePanel')), 'the popup says there is no internet time');
  check(!game.logged('could not fetch'), 'the time request failed');
  await game.tap('RewardAvailablePanel/CollectButton');
  await game.waitFor('WaitingPanel', 5);
  await game.storageSettled();
  const stamp = (await game.saveRecord())?.stringData;
  const last = Array.isArray(stamp?.keys) ? stamp.values[stamp.keys.indexOf('LastRewardTime')] : stamp?.LastRewardTime;
  check(last, 'no LastRewardTime was stored');
  // Local time without a zone on both sides: the page and this script share the machine's zone.
  const off = Math.abs(new Date(last).getTime() - Date.now()) / 1000;
  check(off < 120, `the stored reward time ${last} is ${off.toFixed(0)} s away from now`);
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
    // The clock asks the network, never the offline copy, whose date is an old one.
    const until = Date.now() + 5000;
    while (!game.logged('Error: the browser could not fetch') && Date.now() < until) await game.page.waitForTimeout(100);
    check(game.logged('Error: the browser could not fetch'), 'offline the internet time came from a stored copy');
  } finally {
    await context.setOffline(false);
  }
});


await test('a second tab of the game only reads the save and loses nothing of the first', async () => {
  await game.open();
  const music = await game.waitFor('MusicButton');
  await game.page.waitForTimeout(800);
  const second = new Game(await context.newPage(), game.base, shots);
  await second.open();
  await second.waitFor('PlayButton');
  check(second.logged('The game is already running with this save. Progress made in this window will not be saved.'),
        'the second tab was not told');
  await game.page.bringToFront();
  await game.page.waitForTimeout(500);
  await game.storageSettled();
  const before = await game.saveRecord();
  await game.tapAt(music.x, music.y); // a setting change saves in the first tab
  await game.page.waitForTimeout(500);
  await game.storageSettled();
  const changed = await game.saveRecord();
  check(JSON.stringify(changed) !== JSON.stringify(before), 'the music button saved nothing');
  // The second tab goes to the background, where a page copies its folder to the storage.
  await second.page.bringToFront();
  const music2 = await second.waitFor('MusicButton');
  await second.tapAt(music2.x, music2.y);
  await second.page.evaluate(() => Module.maskfallStorage.flush());
  await second.page.waitForTimeout(500);
  await second.storageSettled();
  await second.page.close();
  await game.page.bringToFront();
  await game.open();
  const kept = await game.saveRecord();
  check(JSON.stringify(kept) === JSON.stringify(changed), 'the second tab wrote over the first tab\'s save');
});

// Whole on the screen: each named object's box lies inside the page's 390 x 844.
async function checkWhole(g, names) {
  for (const name of names) {
    const o = await g.waitFor(name, 5);
    check(o.x - o.w / 2 >= -1 && o.y - o.h / 2 >= -1 && o.x + o.w / 2 <= 391 && o.y + o.h / 2 <= 845,
          `${name} is cut off: ${o.w} x ${o.h} at ${o.x}, ${o.y}`);
  }
}
// The game's picture reaches every edge of the screen: no bars of the page's own colour.
function checkFilled(png, what) {
  for (const [x, y] of [[png.width / 2, 2], [png.width / 2, png.height - 3], [2, png.height / 2],
                        [png.width - 3, png.height / 2]]) {
    const [r, g, b] = pixel(png, Math.floor(x), Math.floor(y));
    check(Math.abs(r - 0x0e) + Math.abs(g - 0x16) + Math.abs(b - 0x10) > 12, `${what}: a bar at ${x}, ${y}`);
  }
}

const fresh = await browser.newContext(phone);
// Headless Chromium lets any page play sound; a phone holds an audio context until the player has
// touched the page. This brings the phone's rule in and keeps every context the page makes.
await fresh.addInitScript(() => {
  const Native = window.AudioContext;
  const resume = Native.prototype.resume;
  Native.prototype.resume = function () {
    return navigator.userActivation.hasBeenActive ? resume.call(this) : Promise.resolve();
  };
  window.maskfallTestAudio = [];
  window.AudioContext = function (options) {
    const c = new Native(options);
    c.suspend();
    window.maskfallTestAudio.push(c);
    return c;
  };
  window.AudioContext.prototype = Native.prototype;
});
const phoneGame = new Game(await fresh.newPage(), `http://127.0.0.1:${port}/index.html`, shots);

await test('a phone shows the whole game, loads with a bar, and plays sound after the first touch', async () => {
  const page = phoneGame.page;
  // A phone's network: the loading bar has time to show its progress.
  const cdp = await fresh.newCDPSession(page);
  await cdp.send('Network.enable');
  await cdp.send('Network.emulateNetworkConditions',
                 { offline: false, latency: 40, downloadThroughput: 12e6, uploadThroughput: 1e6 });
  await page.goto(phoneGame.base, { waitUntil: 'commit' });
  const seen = new Set();
  const until = Date.now() + 30000;
  while (!(await page.evaluate(() => window.maskfallFirstFrameAt).catch(() => null))) {
    check(Date.now() < until, 'no first frame after 30 s');
    const t = await page.evaluate(() => document.getElementById('loading-text')?.textContent).catch(() => null);
    if (t) seen.add(t);
    await page.waitForTimeout(50);
  }
  await cdp.send('Network.emulateNetworkConditions', { offline: false, latency: 0, downloadThroughput: -1, uploadThroughput: -1 });
  const shares = [...seen].map((t) => /Loading… (\d+)%/.exec(t)).filter(Boolean).map((m) => Number(m[1]));
  check(shares.some((v) => v > 0 && v < 100), `the loading bar showed no progress: ${[...seen].join(' | ')}`);
  await page.waitForFunction(() => document.getElementById('loading').hidden, null, { timeout: 5000 });

  // The page fills the screen at the phone's own resolution and never scrolls or zooms.
  const layout = await page.evaluate(() => {
    const r = Module.canvas.getBoundingClientRect();
    return { r: [r.left, r.top, r.width, r.height], w: Module.canvas.width, h: Module.canvas.height,
             sw: document.scrollingElement.scrollWidth, sh: document.scrollingElement.scrollHeight };
  });
  check(layout.r.join() === '0,0,390,844', `the canvas covers ${layout.r.join()}`);
  check(layout.w === 1170 && layout.h === 2532, `the canvas draws ${layout.w} x ${layout.h} pixels`);
  check(layout.sw === 390 && layout.sh === 844, `the page is ${layout.sw} x ${layout.sh}`);
  const manifest = await page.evaluate(async () => (await fetch('manifest.webmanifest')).json());
  check(manifest.display === 'fullscreen' && manifest.orientation === 'portrait', 'the manifest asks no portrait full screen');
  for (const icon of manifest.icons) {
    const size = await page.evaluate(async (src) => {
      const b = await createImageBitmap(await (await fetch(src)).blob());
      return `${b.width}x${b.height}`;
    }, icon.src);
    check(size === icon.sizes, `the icon ${icon.src} is ${size}, the manifest says ${icon.sizes}`);
  }

  // Chromium's own verdict on adding the page to the home screen (the test's browser context is a
  // private one, which alone keeps any page from installing).
  const { installabilityErrors } = await cdp.send('Page.getInstallabilityErrors');
  const errors = installabilityErrors.filter((e) => e.errorId !== 'in-incognito');
  check(errors.length === 0, `the page cannot be installed: ${JSON.stringify(errors)}`);

  await phoneGame.waitFor('PlayButton');
  await page.waitForTimeout(800);
  const audio = await page.evaluate(() => window.maskfallTestAudio.map((c) => c.state));
  check(audio.length > 0, 'the game made no audio context');
  check(audio.every((s) => s === 'suspended'), `audio plays before a touch: ${audio.join()}`);
  // A swipe neither scrolls nor zooms the page.
  await cdp.send('Input.dispatchTouchEvent', { type: 'touchStart', touchPoints: [{ x: 200, y: 500 }] });
  await cdp.send('Input.dispatchTouchEvent', { type: 'touchMove', touchPoints: [{ x: 200, y: 200 }] });
  await cdp.send('Input.dispatchTouchEvent', { type: 'touchEnd', touchPoints: [] });
  await page.waitForTimeout(300);
  const after = await page.evaluate(() => ({ states: window.maskfallTestAudio.map((c) => c.state),
                                             time: window.maskfallTestAudio[0].currentTime,
                                             scroll: [scrollX, scrollY, visualViewport.scale] }));
  check(after.states.every((s) => s === 'running'), `audio did not start on the first touch: ${after.states.join()}`);
  check(after.scroll.join() === '0,0,1', `the swipe moved the page: ${after.scroll.join()}`);
  await page.waitForTimeout(300);
  const later = await page.evaluate(() => window.maskfallTestAudio[0].currentTime);
  check(later > after.time, 'the audio clock stands still');

  checkFilled(await phoneGame.shot('phone-home'), 'home');
  await checkWhole(phoneGame, ['PlayButton', 'SettingsButton', 'ComicButton', 'SoundButton', 'MusicButton',
                               'AchievementButton']);
  await playToFirstBoard(phoneGame, async (name) => {
    if (name === 'map-fact-popup') await checkWhole(phoneGame, ['MayanFactPopup/OkButton']);
    if (name === 'map') {
      checkFilled(await phoneGame.shot('phone-map'), 'map');
      await checkWhole(phoneGame, ['TopBar/LivesBar', 'TopBar/CoinsBar', 'BackButton', 'DailyRewardButton',
                                   'AchievementButton']);
    }
  });
  checkFilled(await phoneGame.shot('phone-board'), 'board');
  await checkWhole(phoneGame, ['GameUi/TopBar', 'Booster1Button', 'Booster4Button', 'SettingsButton']);
  // Every cell of the board, half a cell round its centre.
  const tiles = (await phoneGame.objects()).filter((o) => o.name === 'Visual' && o.path.startsWith('GamePools/'));
  const xs = [...new Set(tiles.map((t) => t.x))].sort((a, b) => a - b);
  const pitch = (xs[xs.length - 1] - xs[0]) / (xs.length - 1);
  check(xs[0] - pitch / 2 >= -1 && xs[xs.length - 1] + pitch / 2 <= 391, `the board is cut off: columns at ${xs.join()}`);
  await phoneGame.tapUntil('SettingsButton', 'InGameSettingsPopup');
  await phoneGame.page.waitForTimeout(900);
  await phoneGame.shot('phone-settings-popup');
  const popup = (await phoneGame.objects()).filter((o) => /Popup\/.*Button$/.test(o.path) && o.w > 0);
  check(popup.length >= 2, `the settings popup shows ${popup.length} buttons`);
  await checkWhole(phoneGame, popup.map((o) => o.path));
}, () => phoneGame);

await test('an unreadable saved game is kept aside in the browser, never overwritten', async () => {
  const page = phoneGame.page;
  await phoneGame.open();
  await phoneGame.waitFor('PlayButton');
  await phoneGame.storageSettled();
  const broken = '{"intData": {"keys": ["next_level"], "values": [7';
  await page.evaluate((text) => {
    FS.writeFile('/save/GameData.json', text);
    Module.maskfallStorage.flush();
  }, broken);
  await phoneGame.storageSettled();
  await phoneGame.open();
  await phoneGame.waitFor('PlayButton');
  check(phoneGame.logged('The unreadable save file was moved to /save/GameData.json.corrupt-'),
        'the unreadable file was not moved aside');
  check(phoneGame.logged('Your saved game could not be read, so a new game was started.'),
        'the player was not told');
  await phoneGame.storageSettled();
  // After one more visit the kept copy is still in the browser's storage, word for word.
  await phoneGame.open();
  await phoneGame.waitFor('PlayButton');
  const kept = await page.evaluate(() => FS.readdir('/save').filter((n) => n.startsWith('GameData.json.corrupt-'))
    .map((n) => new TextDecoder().decode(FS.readFile('/save/' + n))));
  check(kept.length === 1 && kept[0] === broken, `the kept copies: ${JSON.stringify(kept)}`);
  check(await phoneGame.saveRecord(), 'no fresh saved game');
}, () => phoneGame);

await browser.close();
writeFileSync(join(shots, 'log.txt'), game.log.join('\n') + '\n');
writeFileSync(join(shots, 'phone-log.txt'), phoneGame.log.join('\n') + '\n');
console.log(`${passed} passed, ${failed} failed`);
process.exit(failed ? 1 : 0);
