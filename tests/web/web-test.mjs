// Plays the browser build in Debian's chromium, through real touch events, as a player would:
// the splash shows, a tap on PLAY starts the tutorial of a first start (and starts the sound), its
// home button and the menu lead to level 1, the items are dragged
// to their bins and score, hiding the tab pauses and saves, the summary comes and closes, and a
// reload finds the progress. No page error and no failed request is allowed on the way.
//
//   node web-test.mjs URL ARTEFACTS_DIR
//
// Screenshots, the console of each run and the saves read back from IndexedDB are written to
// ARTEFACTS_DIR/<size>/. Exit status 1 and a line per failure when anything is wrong.
//
// Where things are on the screen comes from the game's own layout: the camera shows 10.8 world
// units across a screen up to 9:16 (the full 19.2 units of height on wider ones), the UI canvas
// is 1080 x 1920 reference units fitted to the width (game/scene/ScreenTemplates.cpp places the
// buttons), and level 1 is the second entry of resources/Data/levels.json. The items themselves
// are found on the belt in screenshots, as a player's eyes would.
//
// For a closer look: WEB_TEST_ONLY=390x844,1080x1920,languages,comfort runs only the parts named, and
// WEB_TEST_DEBUG=1 prints each drag and keeps a screenshot of it.
import fs from 'node:fs';
import path from 'node:path';
import process from 'node:process';
import { fileURLToPath } from 'node:url';
import puppeteer from 'puppeteer-core';

const HERE = path.dirname(fileURLToPath(import.meta.url));
const ROOT = path.resolve(HERE, '..', '..');
const [url, artefacts] = process.argv.slice(2);
if (!url || !artefacts) {
  console.error('usage: node web-test.mjs URL ARTEFACTS_DIR');
  process.exit(2);
}

const LEVELS = JSON.parse(fs.readFileSync(path.join(ROOT, 'resources/Data/levels.json'), 'utf8'));
const FIRST_PICTURE_MS = 3000;
const ONLY = process.env.WEB_TEST_ONLY ? process.env.WEB_TEST_ONLY.split(',') : null;
const SIZES = [
  // A phone as it is: 390 x 844 CSS pixels at three device pixels each.
  { name: '390x844', width: 390, height: 844, deviceScaleFactor: 3 },
  { name: '1080x1920', width: 1080, height: 1920, deviceScaleFactor: 1 },
].filter((z) => !ONLY || ONLY.includes(z.name));
const sleep = (ms) => new Promise((r) => setTimeout(r, ms));

let failures = 0;
function check(ok, what) {
  if (!ok) {
    failures++;
    console.log(`FAIL ${what}`);
  } else {
    console.log(`ok   ${what}`);
  }
  return ok;
}

// --- the screen's geometry --------------------------------------------------------------------
function geometry(size) {
  const { width: w, height: h } = size;
  const unit = w / h > 9 / 16 ? h / 19.2 : w / 10.8; // CSS pixels per world unit
  const canvasScale = w / h > 9 / 16 ? h / 1920 : w / 1080; // CSS pixels per canvas unit
  return {
    world: (x, y) => ({ x: w / 2 + x * unit, y: h / 2 - y * unit }),
    canvas: (x, y) => ({ x: w / 2 + x * canvasScale, y: h / 2 - y * canvasScale }),
    unit,
    canvasScale,
  };
}

// --- pictures -----------------------------------------------------------------------------------
// Screenshots are decoded in a blank helper page: pixels of a rectangle as RGBA bytes.
async function pixels(helper, png, rect) {
  const data = await helper.evaluate(
    async (b64, r) => {
      const blob = await (await fetch('data:image/png;base64,' + b64)).blob();
      const bmp = await createImageBitmap(blob);
      const c = new OffscreenCanvas(bmp.width, bmp.height);
      const g = c.getContext('2d');
      g.drawImage(bmp, 0, 0);
      return Array.from(g.getImageData(r.x, r.y, r.w, r.h).data);
    },
    png.toString('base64'),
    rect,
  );
  return { ...rect, data };
}

// Screenshot pixels are device pixels; rectangles are given in CSS pixels.
function deviceRect(size, x, y, w, h) {
  const s = size.deviceScaleFactor;
  return { x: Math.round(x * s), y: Math.round(y * s), w: Math.max(1, Math.round(w * s)), h: Math.max(1, Math.round(h * s)) };
}

// Items on the level-1 belt (it runs down the middle of the screen): rows of the belt's middle
// strip that hold white pixels (every item has a white outline; the belt is grey, and its stains
// are coloured but never white), grouped into items. Returns their centres in CSS pixels, lowest (furthest along) first, and when the
// picture was taken.
async function findItems(page, helper, size, geo, belt) {
  const top = geo.world(0, belt.topY).y;
  const bottom = geo.world(0, belt.bottomY).y;
  const half = belt.halfWidth * geo.unit * 0.7;
  const clip = { x: size.width / 2 - half, y: top, width: 2 * half, height: bottom - top };
  const before = Date.now();
  const png = await page.screenshot({ clip });
  const at = (before + Date.now()) / 2;
  const s = size.deviceScaleFactor;
  // Each row: the mean x of its item pixels, or null (worked out in the helper page, so only
  // one number a row comes back).
  const rows = await helper.evaluate(async (b64) => {
    const bmp = await createImageBitmap(await (await fetch('data:image/png;base64,' + b64)).blob());
    const c = new OffscreenCanvas(bmp.width, bmp.height);
    const g = c.getContext('2d');
    g.drawImage(bmp, 0, 0);
    const { data, width, height } = g.getImageData(0, 0, bmp.width, bmp.height);
    const out = [];
    for (let y = 0; y < height; y++) {
      let hits = 0, sumX = 0;
      for (let x = 0; x < width; x++) {
        const i = 4 * (y * width + x);
        const mn = Math.min(data[i], data[i + 1], data[i + 2]);
        if (mn > 225) {
          hits++;
          sumX += x;
        }
      }
      out.push(hits >= 2 ? sumX / hits : null);
    }
    return out;
  }, png.toString('base64'));
  const gap = 0.35 * geo.unit * s;
  const runs = [];
  let run = null;
  rows.forEach((cx, y) => {
    if (cx === null) return;
    if (run && y - run.last <= gap) {
      run.last = y;
      run.xs.push(cx);
    } else {
      run = { first: y, last: y, xs: [cx] };
      runs.push(run);
    }
  });
  const items = runs
    .filter((r) => r.last - r.first >= 0.3 * geo.unit * s)
    .map((r) => ({
      x: clip.x + r.xs.reduce((a, b) => a + b, 0) / r.xs.length / s,
      y: clip.y + (r.first + r.last) / 2 / s,
    }))
    .sort((a, b) => b.y - a.y);
  return { items, at };
}

function changed(a, b) {
  let diff = 0;
  for (let i = 0; i < a.data.length; i += 4)
    if (Math.abs(a.data[i] - b.data[i]) + Math.abs(a.data[i + 1] - b.data[i + 1]) + Math.abs(a.data[i + 2] - b.data[i + 2]) > 60) diff++;
  return diff;
}

// --- touch ------------------------------------------------------------------------------------
async function tap(page, p) {
  await page.touchscreen.tap(p.x, p.y);
}

// A finger down on `from`, moved to `to` over `ms` in small steps, lifted there. It rests a
// moment after touching and before lifting, as a finger does: the press and the release each
// get a frame of their own.
async function drag(page, from, to, ms) {
  await page.touchscreen.touchStart(from.x, from.y);
  await sleep(60);
  const steps = 12;
  for (let i = 1; i <= steps; i++) {
    await page.touchscreen.touchMove(from.x + ((to.x - from.x) * i) / steps, from.y + ((to.y - from.y) * i) / steps);
    await sleep(ms / steps);
  }
  await sleep(60);
  await page.touchscreen.touchEnd();
}

// --- the page's storage ---------------------------------------------------------------------------
// A file of the data folder as IndexedDB holds it (IDBFS keeps each file of the mounted folder
// under its path), or null.
async function storedFile(page, name) {
  const bytes = await page.evaluate(
    (key) =>
      new Promise((resolve) => {
        const open = indexedDB.open('/data');
        open.onerror = () => resolve(null);
        open.onsuccess = () => {
          const db = open.result;
          if (!db.objectStoreNames.contains('FILE_DATA')) return resolve(null);
          const get = db.transaction('FILE_DATA').objectStore('FILE_DATA').get(key);
          get.onsuccess = () => resolve(get.result && get.result.contents ? Array.from(get.result.contents) : null);
          get.onerror = () => resolve(null);
        };
      }),
    `/data/${name}`,
  );
  return bytes ? Buffer.from(bytes) : null;
}
const storedSave = (page) => storedFile(page, 'gamesave.save');

// Headless chromium plays sound without asking; a phone's browser starts an audio context only
// from a user gesture. This stands in for that rule: contexts start suspended, and resume()
// works only while the page has transient user activation (a touch end, a click, a key).
function phoneAudioRule() {
  const Base = window.AudioContext;
  if (!Base) return;
  class GatedAudioContext extends Base {
    constructor(...args) {
      super(...args);
      super.suspend();
    }
    resume() {
      return navigator.userActivation.isActive ? super.resume() : Promise.resolve();
    }
  }
  window.AudioContext = GatedAudioContext;
}

// --- one run at one size --------------------------------------------------------------------------
async function run(browser, size) {
  const dir = path.join(artefacts, size.name);
  fs.mkdirSync(dir, { recursive: true });
  const geo = geometry(size);
  const context = await browser.createBrowserContext();
  const page = await context.newPage();
  const helper = await context.newPage();
  const other = await context.newPage(); // the tab that hides the game's for a while
  await page.bringToFront();
  await page.setViewport({ width: size.width, height: size.height, deviceScaleFactor: size.deviceScaleFactor, isMobile: true, hasTouch: true });
  await page.evaluateOnNewDocument(phoneAudioRule);

  const log = [];
  const problems = [];
  page.on('console', (m) => log.push({ at: Date.now(), type: m.type(), text: m.text() }));
  page.on('pageerror', (e) => problems.push(`page error: ${e.message}`));
  page.on('requestfailed', (r) => problems.push(`request failed: ${r.url()} ${r.failure()?.errorText}`));
  page.on('response', (r) => {
    if (r.status() >= 400) problems.push(`HTTP ${r.status()}: ${r.url()}`);
  });
  const logged = (text, since = 0) => log.some((l) => l.at >= since && l.text.startsWith(text));
  const waitLog = async (text, since, ms) => {
    const end = Date.now() + ms;
    while (Date.now() < end) {
      if (logged(text, since)) return true;
      await sleep(50);
    }
    return false;
  };
  const shot = (name) => page.screenshot({ path: path.join(dir, `${name}.png`) });
  const firstPicture = async () => {
    await page.waitForFunction(() => performance.getEntriesByName('sortline-first-frame').length > 0, { timeout: 30000 });
    return page.evaluate(() => performance.getEntriesByName('sortline-first-frame')[0].startTime);
  };
  const audioStates = () => page.evaluate(() => (Module.audioContexts || []).map((c) => c.state));
  const tag = (what) => `${size.name}: ${what}`;

  // The splash.
  await page.goto(url, { waitUntil: 'load' });
  const firstMs = await firstPicture();
  check(firstMs < FIRST_PICTURE_MS, tag(`first picture after ${Math.round(firstMs)} ms (at most ${FIRST_PICTURE_MS})`));
  check(await waitLog('AfterInit', 0, 5000), tag('the game started up ("AfterInit")'));
  check(logged('No game saved!'), tag('a fresh browser has no save'));
  await sleep(500);
  await shot('1-splash');
  const states = await audioStates();
  check(states.length > 0 && states.every((s) => s === 'suspended'), tag(`sound waits for a gesture before the first tap (${states})`));

  // A tap on PLAY starts the tutorial (nothing is saved yet: a first start), and the sound with it.
  let since = Date.now();
  await tap(page, geo.canvas(0, -330));
  check(await waitLog('Max Score:', since, 3000), tag('a tap on PLAY starts a level'));
  const tutorialMax = log.find((l) => l.at >= since && l.text.startsWith('Max Score:'))?.text;
  await sleep(300);
  const playing = await audioStates();
  check(playing.length > 0 && playing.every((s) => s === 'running'), tag(`the first tap started the sound (${playing})`));
  await sleep(700);
  await shot('1b-tutorial');

  // The HUD's home button (the top band's left corner) leads to the menu; its first level button
  // starts level 1.
  since = Date.now();
  await tap(page, { x: size.width / 2 - 465 * geo.canvasScale, y: 75 * geo.canvasScale });
  await sleep(500);
  await tap(page, geo.canvas(-264, 330));
  check(await waitLog('Max Score:', since, 3000), tag('the menu\'s first level button starts a level'));
  const level1Max = log.find((l) => l.at >= since && l.text.startsWith('Max Score:'))?.text;
  check(level1Max !== undefined && level1Max !== tutorialMax, tag(`level 1 (${level1Max}) follows the tutorial (${tutorialMax})`));

  // Level 1: drag every item to the bin of its colour, as it comes down the belt.
  const level = LEVELS[1];
  const belt = level.belts[0];
  // The belt between the machine at its top and the bins' row.
  const beltGeo = { topY: 6.8, bottomY: -4.3, halfWidth: belt.width / 2 };
  const binOf = (code) => {
    const bin = level.bins.find((b) => b.type.slice(0, 3) === code.slice(0, 3));
    return geo.world(bin.center[0], bin.center[1] + 0.3);
  };
  // The score's stretch of the HUD band (ScreenTemplates: 250 wide at 160 right of the middle).
  const scoreClip = { x: size.width / 2 + (160 - 125) * geo.canvasScale, y: 0, width: 250 * geo.canvasScale, height: 150 * geo.canvasScale };
  const scorePixels = async () => {
    const png = await page.screenshot({ clip: scoreClip });
    const s = size.deviceScaleFactor;
    return pixels(helper, png, { x: 0, y: 0, w: Math.round(scoreClip.width * s), h: Math.round(scoreClip.height * s) });
  };
  // Where item k of the level's list is: it comes out of the machine k + 1 creation intervals
  // after the level started (the "Max Score:" line) and rides down at the belt's speed, so its
  // height on the screen is  C + speed * (t - start - (k + 1) * interval)  for one constant C
  // (where items come out, less any time the game lost to slow frames). C is measured on the
  // items seen in screenshots and kept up to date; it tells each item apart from the others,
  // which ride almost four units apart.
  const speed = (Math.abs(belt.speed) * geo.unit) / 1000; // CSS pixels per millisecond
  const interval = level.createInterval * 1000;
  const start = log.find((l) => l.text.startsWith('Max Score:') && l.at >= since)?.at ?? Date.now();
  const predicted = (k, t, c) => c + speed * (t - start - (k + 1) * interval);
  // Until the first item is seen, C is not known (the level's first frames, which load its
  // pictures, may hold the game back for a moment): the first item is the first thing seen
  // moving in the belt's upper half once its creation time has come.
  let C = null;
  const window = 1.8 * geo.unit; // how far from the prediction a seen item may be (under half the spacing)
  const takeLine = geo.world(0, 4.5).y; // an item is taken once it is clear of the machine
  const lostLine = geo.world(0, beltGeo.bottomY + 1).y;
  let drops = 0;
  let missed = 0;
  let firstScored = null;
  let hiddenChecked = false;
  while (C === null && Date.now() - start < 30000) {
    if (Date.now() - start < interval) {
      await sleep(100);
      continue;
    }
    const a = await findItems(page, helper, size, geo, beltGeo);
    const b = await findItems(page, helper, size, geo, beltGeo);
    const first = b.items.find(
      (i) => i.y < geo.world(0, 0).y && a.items.some((j) => i.y - j.y > 0.5 * speed * (b.at - a.at) && i.y - j.y < 2 * speed * (b.at - a.at)),
    );
    if (first) C = first.y - speed * (b.at - start - interval);
  }
  check(C !== null, tag('the first item comes down the belt'));
  for (let k = 0; C !== null && k < level.items.length && Date.now() - start < 150000; ) {
    const now = Date.now();
    if (predicted(k, now, C) < takeLine) {
      await sleep(Math.min(200, (takeLine - predicted(k, now, C)) / speed));
      continue;
    }
    if (predicted(k, now, C) > lostLine + window) {
      missed++;
      k++;
      continue;
    }
    const seen = await findItems(page, helper, size, geo, beltGeo);
    const near = seen.items
      .map((d) => ({ d, err: Math.abs(d.y - predicted(k, seen.at, C)) }))
      .filter((m) => m.err < window)
      .sort((a, b) => a.err - b.err)[0];
    if (!near) {
      await sleep(50);
      continue;
    }
    C += near.d.y - predicted(k, seen.at, C);
    const item = { x: near.d.x, y: near.d.y, at: seen.at, index: k };
    k++;
    const beforeHud = drops === 0 ? await scorePixels() : null;
    // It moves on while the finger comes down: aim where it is now.
    const at = { x: item.x, y: item.y + speed * (Date.now() + 30 - item.at) };
    if (process.env.WEB_TEST_DEBUG) {
      console.log(`     item ${item.index} (${level.items[item.index]}) at ${Math.round(at.y)}, seen ${JSON.stringify(seen.items.map((d) => Math.round(d.y)))}`);
      await shot(`debug-${item.index}`);
    }
    await drag(page, at, binOf(level.items[item.index]), 450);
    drops++;
    if (beforeHud) {
      await sleep(250);
      firstScored = changed(beforeHud, await scorePixels()) > 20;
      await shot('2-first-drop');
    }
    // Once, early in the level: the tab goes to the background and comes back.
    if (drops === 2 && !hiddenChecked) {
      hiddenChecked = true;
      // (A moment first, for the game to take the drop: a release still queued when the page
      // hides is not handled until it comes back.)
      await sleep(500);
      const hideAt = Date.now();
      await other.bringToFront();
      check(await page.evaluate(() => document.visibilityState) === 'hidden', tag('the tab is hidden behind another'));
      check(await waitLog('Game Saved', hideAt, 1000), tag('a hidden tab saves at once, as the desktop game does in the background'));
      await sleep(500);
      check((await storedSave(page)) !== null, tag('the save reached IndexedDB while hidden'));
      await page.bringToFront();
      await sleep(400);
      await shot('3-paused');
      // The pause panel covers the level until Resume (its button at canvas (0, 150)): the
      // belt above the panel's box stands still.
      const strip = deviceRect(size, size.width / 2 - 100 * geo.canvasScale, geo.canvas(0, 700).y, 200 * geo.canvasScale, 200 * geo.canvasScale);
      const still1 = await pixels(helper, await page.screenshot(), strip);
      await sleep(1000);
      const still2 = await pixels(helper, await page.screenshot(), strip);
      check(changed(still1, still2) === 0, tag('the game stays paused when the tab comes back'));
      // The pause panel's sound switch (canvas (0, -30)) is a setting: off and on again, and
      // settings.json is in IndexedDB, beside the event log of the level started.
      for (let i = 0; i < 2; i++) {
        await tap(page, geo.canvas(0, -30));
        await sleep(300);
      }
      const settings = await storedFile(page, 'settings.json');
      check(settings !== null && JSON.parse(settings.toString()) !== null, tag('the settings are in IndexedDB'));
      const events = await storedFile(page, 'analytics.jsonl');
      check(events !== null && events.toString().includes('level'), tag('the event log is in IndexedDB'));
      const resumedAt = Date.now();
      await tap(page, geo.canvas(0, 150));
      await sleep(300);
      // The items waited with the game: they go on from where they were.
      C -= speed * (resumedAt - hideAt);
    }
  }
  check(firstScored === true, tag('a touch drag of the first item to its bin scored (the HUD changed)'));
  // How many were caught depends on how fast this machine takes screenshots: the level's
  // result (at least a star, below) is what counts.
  console.log(`     ${size.name}: ${drops} of the ${level.items.length} items dragged, ${missed} passed by, ${((Date.now() - start) / 1000).toFixed(1)} s into the level`);

  // Dragging moved neither the page nor its zoom.
  const view = await page.evaluate(() => [window.scrollX, window.scrollY, window.visualViewport ? window.visualViewport.scale : 1]);
  check(view[0] === 0 && view[1] === 0 && view[2] === 1, tag(`no page scroll or zoom after the drags (${view})`));

  // The summary comes after the last item; its coins button closes it and starts level 2.
  check(await waitLog('All Items Done', since, 60000), tag('every item handled ("All Items Done")'));
  const doneAt = log.find((l) => l.at >= since && l.text.startsWith('All Items Done'))?.at ?? Date.now();
  check(await waitLog('Game Saved', doneAt, 5000), tag('the level result is saved'));
  await sleep(4000);
  await shot('4-summary');
  const saved = await storedSave(page);
  check(saved !== null && saved.length > 0, tag('the save is in IndexedDB'));
  if (saved) fs.writeFileSync(path.join(dir, 'gamesave.save'), saved);
  since = Date.now();
  for (let i = 0; i < 6 && !logged('Max Score:', since); i++) {
    await tap(page, geo.canvas(-210, -540));
    await sleep(1500);
  }
  const next = log.find((l) => l.at >= since && l.text.startsWith('Max Score:'))?.text;
  check(next !== undefined && next !== level1Max, tag(`closing the summary starts the next level (${next})`));
  await shot('5-next-level');

  // A reload finds the progress where it was.
  const beforeReload = await storedSave(page);
  since = Date.now();
  await page.reload({ waitUntil: 'load' });
  await firstPicture();
  check(await waitLog('AfterInit', since, 5000), tag('the reloaded page started up'));
  check(logged('Game Loaded', since) && !logged('No game saved!', since), tag('the reloaded page loads the save'));
  const reloaded = await storedSave(page);
  check(reloaded !== null && beforeReload !== null && reloaded.equals(beforeReload), tag('the save after the reload is the one stored before it'));
  if (reloaded) fs.writeFileSync(path.join(dir, 'gamesave-reloaded.save'), reloaded);
  await sleep(500);
  await shot('6-reloaded');
  since = Date.now();
  // This time with a mouse: its clicks land where they point on a screen of several device
  // pixels a CSS pixel too.
  const play = geo.canvas(0, -330);
  await page.mouse.click(play.x, play.y);
  check(await waitLog('Max Score:', since, 3000), tag('a mouse click on PLAY after the reload starts a level'));
  const resumed = log.find((l) => l.at >= since && l.text.startsWith('Max Score:'))?.text;
  check(resumed === next, tag(`PLAY after the reload goes on with the next level (${resumed})`));
  await sleep(800);
  await shot('7-after-reload');

  // The page follows the window: turned on its side and back, the canvas is the window's size
  // in device pixels each time.
  for (const [w, h, name] of [[size.height, size.width, '8-turned'], [size.width, size.height, '9-upright']]) {
    await page.setViewport({ width: w, height: h, deviceScaleFactor: size.deviceScaleFactor, isMobile: true, hasTouch: true });
    await sleep(800);
    const canvas = await page.evaluate(() => [document.getElementById('canvas').width, document.getElementById('canvas').height]);
    const want = [Math.round(w * size.deviceScaleFactor), Math.round(h * size.deviceScaleFactor)];
    check(canvas[0] === want[0] && canvas[1] === want[1], tag(`resized to ${w}x${h}, the canvas is ${canvas.join('x')} pixels (${want.join('x')})`));
    await shot(name);
  }

  for (const p of problems) check(false, tag(p));
  if (problems.length === 0) check(true, tag('no page error and no failed request'));
  const t0 = log.length ? log[0].at : 0;
  fs.writeFileSync(path.join(dir, 'console.txt'), log.map((l) => `${((l.at - t0) / 1000).toFixed(2)} ${l.type}: ${l.text}`).join('\n') + '\n');
  await context.close();
}

// --- the languages -----------------------------------------------------------------------------
// The browser's language (its preferred languages, --accept-lang) picks the game's: the splash's
// PLAY button reads differently in each of the four (screenshots kept).
async function languages() {
  const size = { name: 'languages', width: 390, height: 844, deviceScaleFactor: 2 };
  const dir = path.join(artefacts, size.name);
  fs.mkdirSync(dir, { recursive: true });
  const geo = geometry(size);
  const button = { x: geo.canvas(-200, -330).x, y: geo.canvas(0, -270).y, width: 400 * geo.canvasScale, height: 120 * geo.canvasScale };
  const pictures = {};
  for (const locale of ['en-US', 'de-DE', 'fr-FR', 'es-ES']) {
    const browser = await launch([`--accept-lang=${locale}`]);
    const page = await browser.newPage();
    const helper = await browser.newPage();
    await page.bringToFront();
    await page.setViewport({ width: size.width, height: size.height, deviceScaleFactor: size.deviceScaleFactor, isMobile: true, hasTouch: true });
    const problems = [];
    page.on('pageerror', (e) => problems.push(e.message));
    await page.goto(url, { waitUntil: 'load' });
    await page.waitForFunction(() => performance.getEntriesByName('sortline-first-frame').length > 0, { timeout: 30000 });
    await sleep(800);
    await page.screenshot({ path: path.join(dir, `splash-${locale}.png`) });
    const png = await page.screenshot({ clip: button });
    pictures[locale] = await pixels(helper, png, { x: 0, y: 0, w: Math.round(button.width * 2), h: Math.round(button.height * 2) });
    check(problems.length === 0, `${locale}: no page error (${problems.join('; ')})`);
    await browser.close();
  }
  const names = Object.keys(pictures);
  for (let i = 0; i < names.length; i++)
    for (let j = i + 1; j < names.length; j++)
      check(changed(pictures[names[i]], pictures[names[j]]) > 100, `the splash's PLAY differs between ${names[i]} and ${names[j]}`);
}

// --- what the browser asks for -------------------------------------------------------------------
// The page passes the browser's prefers-reduced-motion to the game, whose settings follow it at a
// first start (its log says so); an item lost in level 1 makes the device vibrate (navigator.vibrate
// is recorded here, as a desktop browser has nothing to buzz).
async function comfort() {
  const size = { name: 'comfort', width: 390, height: 844, deviceScaleFactor: 2 };
  const geo = geometry(size);
  for (const reduce of [true, false]) {
    const tag = (what) => `comfort, ${reduce ? 'reduced motion' : 'no preference'}: ${what}`;
    const browser = await launch(['--accept-lang=en-US']);
    const page = await browser.newPage();
    await page.setViewport({ width: size.width, height: size.height, deviceScaleFactor: size.deviceScaleFactor, isMobile: true, hasTouch: true });
    await page.emulateMediaFeatures([{ name: 'prefers-reduced-motion', value: reduce ? 'reduce' : 'no-preference' }]);
    await page.evaluateOnNewDocument(() => {
      window.vibrated = [];
      Object.defineProperty(Navigator.prototype, 'vibrate', { configurable: true, value: (ms) => (window.vibrated.push(ms), true) });
    });
    const log = [];
    const problems = [];
    page.on('console', (m) => log.push(m.text()));
    page.on('pageerror', (e) => problems.push(e.message));
    await page.goto(url, { waitUntil: 'load' });
    await page.waitForFunction(() => performance.getEntriesByName('sortline-first-frame').length > 0, { timeout: 30000 });
    const said = `Less motion as the system asks: ${reduce ? 'on' : 'off'}`;
    check(log.some((l) => l.startsWith(said)), tag(`the game follows the page ("${said}")`));
    if (reduce) {
      // PLAY starts the tutorial (its misses cost nothing); home, then level 1, whose items ride
      // off the field while nobody sorts them.
      await sleep(500);
      await tap(page, geo.canvas(0, -330));
      await sleep(1500);
      await tap(page, { x: size.width / 2 - 465 * geo.canvasScale, y: 75 * geo.canvasScale });
      await sleep(500);
      await tap(page, geo.canvas(-264, 330));
      check((await page.evaluate(() => window.vibrated.length)) === 0, tag('nothing vibrated before a mistake'));
      let vibrated = [];
      for (let t = 0; t < 60000 && vibrated.length === 0; t += 250) {
        await sleep(250);
        vibrated = await page.evaluate(() => window.vibrated.slice());
      }
      check(vibrated.length > 0 && vibrated[0] > 0 && vibrated[0] <= 200, tag(`a lost item vibrates briefly (${vibrated})`));
    }
    check(problems.length === 0, tag(`no page error (${problems.join('; ')})`));
    await browser.close();
  }
}

// Debian's chromium, headless, WebGL through SwiftShader.
function launch(extra = []) {
  const args = ['--use-angle=swiftshader', '--enable-unsafe-swiftshader', ...extra];
  // Chromium's sandbox cannot run as root; anyone else keeps it.
  if (process.getuid && process.getuid() === 0) args.push('--no-sandbox');
  return puppeteer.launch({ executablePath: process.env.CHROMIUM || '/usr/bin/chromium', headless: true, args });
}

try {
  const browser = await launch(['--accept-lang=en-US']);
  try {
    for (const size of SIZES) await run(browser, size);
  } finally {
    await browser.close();
  }
  if (!ONLY || ONLY.includes('languages')) await languages();
  if (!ONLY || ONLY.includes('comfort')) await comfort();
} catch (e) {
  failures++;
  console.log(`FAIL ${e.stack || e}`);
}
console.log(failures === 0 ? 'web-test: all checks pass' : `web-test: ${failures} check(s) failed`);
process.exit(failures === 0 ? 0 : 1);
