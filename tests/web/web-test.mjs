// Plays the browser build in Debian's chromium, through real touch events, as a player would:
// the splash shows, a tap on PLAY starts the tutorial of a first start (and starts the sound), its
// home button and the menu lead to level 1, the items are dragged to their bins and score, hiding
// the tab pauses and saves, the summary comes and closes, and a reload finds the progress and
// resumes the level in play. No page error and no failed request is allowed on the way.
//
// The player waits for the game, never for the wall clock: the page publishes, after each frame it
// draws, the frames drawn, the logic steps run, the game's own time and the level's items
// (Module.sortlineState, web/WebMain.cpp). Every wait is for a number of frames, for game time,
// or for something the game does; its limit is counted in the game's time too, so a machine that
// draws slowly plays the same level, only longer. (A wall-clock limit remains only as a guard
// against a page that stops drawing at all.)
//
//   node web-test.mjs URL ARTEFACTS_DIR
//
// Screenshots, the console of each run and the saves read back from IndexedDB are written to
// ARTEFACTS_DIR/<size>/. Exit status 1 and a line per failure when anything is wrong.
//
// Where things are on the screen comes from the game's own layout: the camera shows 10.8 world
// units across a screen up to 9:16 (the full 19.2 units of height on wider ones), the UI canvas
// is 1080 x 1920 reference units fitted to the width (game/scene/ScreenTemplates.cpp places the
// buttons), and level 1 is the second entry of resources/Data/levels.json. The items' places on
// the play field come from the page; the screenshots show that they are drawn there.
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
// Only for a page that no longer draws at all: no wait of the test comes near it otherwise.
const STALLED_MS = 180000;
const STEPS_PER_SECOND = 60; // the game's fixed logic step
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
// are coloured but never white), grouped into items. Returns their centres in CSS pixels, lowest
// (furthest along) first.
async function findItems(page, helper, size, geo, belt) {
  const top = geo.world(0, belt.topY).y;
  const bottom = geo.world(0, belt.bottomY).y;
  const half = belt.halfWidth * geo.unit * 0.7;
  const clip = { x: size.width / 2 - half, y: top, width: 2 * half, height: bottom - top };
  const png = await page.screenshot({ clip });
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
  return { items };
}

function changed(a, b) {
  let diff = 0;
  for (let i = 0; i < a.data.length; i += 4)
    if (Math.abs(a.data[i] - b.data[i]) + Math.abs(a.data[i + 1] - b.data[i + 1]) + Math.abs(a.data[i + 2] - b.data[i + 2]) > 60) diff++;
  return diff;
}

// --- the game's own clock -----------------------------------------------------------------------
// What the page publishes after each frame it draws (web/WebMain.cpp): { frames, steps, time,
// items: [{ x, y, status, code }] }, or null before the first frame.
const ON_BELT = 0;
const DRAGGING = 1;
const gameState = (page) => page.evaluate(() => (window.Module && Module.sortlineState) || null);

// Until `pred(arg)` holds in the page, tried after every animation frame (a visible page only).
const untilPage = (page, pred, arg) => page.waitForFunction(pred, { polling: 'raf', timeout: STALLED_MS }, arg);

// Until the game has drawn `n` frames more.
async function framesDrawn(page, n) {
  const s = await gameState(page);
  await untilPage(page, (t) => !!window.Module && !!Module.sortlineState && Module.sortlineState.frames >= t, (s ? s.frames : 0) + n);
}

// Until the game's time (which stands still while the game is paused) reaches `t` seconds.
const gameTimeReached = (page, t) => untilPage(page, (t) => !!window.Module && !!Module.sortlineState && Module.sortlineState.time >= t, t);

// Until the game's own clock (its logic steps, which run on while it is paused) has run `seconds`.
async function gameSeconds(page, seconds) {
  const s = await gameState(page);
  const t = (s ? s.steps : 0) + Math.ceil(seconds * STEPS_PER_SECOND);
  await untilPage(page, (t) => !!window.Module && !!Module.sortlineState && Module.sortlineState.steps >= t, t);
}

// Until `cond()` (something seen from here: the console, a screenshot, the storage) holds, for at
// most `seconds` of the game's own clock. Returns whether it held.
async function withinGame(page, seconds, cond) {
  const s0 = await gameState(page);
  const end = (s0 ? s0.steps : 0) + seconds * STEPS_PER_SECOND;
  const stalled = Date.now() + STALLED_MS;
  for (;;) {
    if (await cond()) return true;
    const s = await gameState(page);
    if ((s && s.steps >= end) || Date.now() > stalled) return !!(await cond());
    await sleep(20);
  }
}

// The same for a hidden page, which draws nothing and whose game stands: what is waited for is
// the page's own work (a save reaching IndexedDB), bounded only by the stall guard.
async function withinHidden(cond) {
  const stalled = Date.now() + STALLED_MS;
  for (;;) {
    if (await cond()) return true;
    if (Date.now() > stalled) return false;
    await sleep(20);
  }
}

// --- touch ------------------------------------------------------------------------------------
async function tap(page, p) {
  await page.touchscreen.tap(p.x, p.y);
}

// The rest of a drag whose finger is down: moved to `to` in a few steps and lifted there. Each
// move and the release get a drawn frame of their own, as a finger's would, and the finger rests
// a frame over the bin before it lifts (the bin's overlap with the item is found in that frame).
async function dragOn(page, from, to) {
  const steps = 4;
  for (let i = 1; i <= steps; i++) {
    await page.touchscreen.touchMove(from.x + ((to.x - from.x) * i) / steps, from.y + ((to.y - from.y) * i) / steps);
    await framesDrawn(page, 1);
  }
  await framesDrawn(page, 1);
  await page.touchscreen.touchEnd();
  await framesDrawn(page, 1);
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
  // Console lines are told apart by the order they came in (`since` is an index into the log).
  const logged = (text, since = 0) => log.slice(since).some((l) => l.text.startsWith(text));
  const logLine = (text, since = 0) => since + log.slice(since).findIndex((l) => l.text.startsWith(text));
  const waitLog = (text, since, seconds) => withinGame(page, seconds, () => logged(text, since));
  const shot = (name) => page.screenshot({ path: path.join(dir, `${name}.png`) });
  const firstPicture = async () => {
    await page.waitForFunction(() => performance.getEntriesByName('sortline-first-frame').length > 0, { timeout: STALLED_MS });
    return page.evaluate(() => performance.getEntriesByName('sortline-first-frame')[0].startTime);
  };
  const audioStates = () => page.evaluate(() => (Module.audioContexts || []).map((c) => c.state));
  const storageIdle = () => untilPage(page, () => !!window.Module && !!Module.storageBusy && !Module.storageBusy());
  const tag = (what) => `${size.name}: ${what}`;

  // The splash.
  await page.goto(url, { waitUntil: 'load' });
  const firstMs = await firstPicture();
  // How soon is make web-bench's to judge, on a machine kept for measuring: here it is a figure.
  console.log(`     ${size.name}: first picture after ${Math.round(firstMs)} ms`);
  check(await waitLog('AfterInit', 0, 5), tag('the game started up ("AfterInit")'));
  check(logged('No game saved!'), tag('a fresh browser has no save'));
  await gameSeconds(page, 0.5);
  await shot('1-splash');
  const states = await audioStates();
  check(states.length > 0 && states.every((s) => s === 'suspended'), tag(`sound waits for a gesture before the first tap (${states})`));

  // A tap on PLAY starts the tutorial (nothing is saved yet: a first start), and the sound with it.
  let since = log.length;
  await tap(page, geo.canvas(0, -330));
  check(await waitLog('Max Score:', since, 3), tag('a tap on PLAY starts a level'));
  const tutorialMax = log[logLine('Max Score:', since)]?.text;
  const running = async () => {
    const s = await audioStates();
    return s.length > 0 && s.every((x) => x === 'running');
  };
  await withinGame(page, 1, running);
  check(await running(), tag(`the first tap started the sound (${await audioStates()})`));
  await gameSeconds(page, 0.7);
  await shot('1b-tutorial');

  // The HUD's home button (the top band's left corner) leads to the menu; its first level button
  // starts level 1.
  since = log.length;
  await tap(page, { x: size.width / 2 - 465 * geo.canvasScale, y: 75 * geo.canvasScale });
  await gameSeconds(page, 0.5);
  await tap(page, geo.canvas(-264, 330));
  check(await waitLog('Max Score:', since, 3), tag("the menu's first level button starts a level"));
  const level1Max = log[logLine('Max Score:', since)]?.text;
  check(level1Max !== undefined && level1Max !== tutorialMax, tag(`level 1 (${level1Max}) follows the tutorial (${tutorialMax})`));

  // Level 1: drag every item to the bin of its colour, as it comes down the belt.
  const level = LEVELS[1];
  const belt = level.belts[0];
  // The belt between the machine at its top and the bins' row.
  const beltGeo = { topY: 6.8, bottomY: -4.3, halfWidth: belt.width / 2 };
  const binOf = (name) => {
    const bin = level.bins.find((b) => b.type.slice(0, 3) === name.slice(0, 3));
    return bin ? geo.world(bin.center[0], bin.center[1] + 0.3) : null;
  };
  // The score's stretch of the HUD band (ScreenTemplates: 250 wide at 160 right of the middle).
  const scoreClip = { x: size.width / 2 + (160 - 125) * geo.canvasScale, y: 0, width: 250 * geo.canvasScale, height: 150 * geo.canvasScale };
  const scorePixels = async () => {
    const png = await page.screenshot({ clip: scoreClip });
    const s = size.deviceScaleFactor;
    return pixels(helper, png, { x: 0, y: 0, w: Math.round(scoreClip.width * s), h: Math.round(scoreClip.height * s) });
  };
  // Items ride down the belt at its speed in the game's time (world units a second).
  const speed = belt.speed;
  const takeY = 4.5; // an item is taken once it is clear of the machine
  const lostY = beltGeo.bottomY + 1; // below this it is left to fall off the belt
  const levelStart = (await gameState(page)).time;

  // The first item: the game has it on the belt, and a screenshot taken meanwhile shows it drawn
  // between where the game had it just before and just after (the belt runs down the screen).
  await untilPage(page, (y) => Module.sortlineState.items.some((i) => i.status === 0 && i.y < y), takeY);
  const before = await gameState(page);
  const seen = await findItems(page, helper, size, geo, beltGeo);
  const after = await gameState(page);
  const first = before.items.find((i) => i.status === ON_BELT);
  const firstAfter = after.items.find((i) => i.status === ON_BELT);
  const slack = 0.5 * geo.unit;
  const drawnAt =
    first && firstAfter && seen.items.some((d) => d.y >= geo.world(0, first.y).y - slack && d.y <= geo.world(0, firstAfter.y).y + slack);
  check(
    !!drawnAt,
    tag(
      `the first item is drawn where the game has it (${first?.code} between y ${first?.y.toFixed(2)} and ${firstAfter?.y.toFixed(2)}; seen at ${seen.items
        .map((d) => Math.round(d.y))
        .join(', ')} px)`,
    ),
  );
  check(first && first.code === level.items[0], tag(`the level's first item comes first (${first?.code})`));

  // Then each item in turn, oldest first: where it will be when the press is taken is where it is
  // now plus the game time a press takes to reach the game (measured at every press).
  let latency = 4 / STEPS_PER_SECOND;
  let drops = 0;
  let misses = 0;
  let firstScored = null;
  let hiddenChecked = false;
  const endTime = levelStart + level.items.length * level.createInterval + 60; // game seconds
  while (!logged('All Items Done', since)) {
    const s0 = await gameState(page);
    if (s0.time > endTime) break;
    const target = s0.items.find((i) => i.status === ON_BELT && i.y >= lostY);
    if (!target || target.y > takeY) {
      // None clear of the machine yet: until the next one will be.
      const wait = target ? (target.y - takeY) / Math.abs(speed) : 0.1;
      await gameTimeReached(page, s0.time + Math.min(0.25, Math.max(wait, 1 / STEPS_PER_SECOND)));
      continue;
    }
    const bin = binOf(target.code);
    if (bin === null) {
      check(false, tag(`level 1 has a bin for ${target.code}`));
      break;
    }
    const beforeHud = drops === 0 ? await scorePixels() : null;
    if (process.env.WEB_TEST_DEBUG) await shot(`debug-${drops + misses}`);
    // Where it is now (the screenshot above took a while), and where it will be.
    const s = await gameState(page);
    const now = s.items.find((i) => i.status === ON_BELT && i.y >= lostY);
    if (!now) continue;
    const aimY = now.y + speed * latency;
    const at = geo.world(now.x, aimY);
    await page.touchscreen.touchStart(at.x, at.y);
    await framesDrawn(page, 1);
    const s1 = await gameState(page);
    // The press has been taken by now (it came before the frame just drawn): next time, aim as
    // far ahead as this one took.
    const took = s1.time - s.time;
    latency = Math.min(1, Math.max(1 / STEPS_PER_SECOND, took));
    // Picked, it stays where the finger took it (a press beside every item would take the oldest
    // one to throw instead, wherever it is).
    const held = s1.items.find((i) => i.status === DRAGGING);
    const picked = held && held.code === now.code && Math.abs(held.y - aimY) < 1;
    if (process.env.WEB_TEST_DEBUG)
      console.log(`     ${now.code} at y ${now.y.toFixed(2)} (t ${s.time.toFixed(2)}), aimed ${aimY.toFixed(2)}, press took ${took.toFixed(3)} s: ${picked ? 'held' : 'missed'}`);
    if (!picked) {
      // Missed (it came too late or too early): lifted where it was, and tried again.
      await page.touchscreen.touchEnd();
      await framesDrawn(page, 1);
      misses++;
      continue;
    }
    await dragOn(page, at, bin);
    drops++;
    if (beforeHud) {
      firstScored = await withinGame(page, 3, async () => changed(beforeHud, await scorePixels()) > 20);
      await shot('2-first-drop');
    }
    // Once, early in the level: the tab goes to the background and comes back.
    if (drops === 2 && !hiddenChecked) {
      hiddenChecked = true;
      // (A few frames first, for the game to take the drop: a release still queued when the page
      // hides is not handled until it comes back.)
      await framesDrawn(page, 3);
      const hideAt = log.length;
      await other.bringToFront();
      check((await page.evaluate(() => document.visibilityState)) === 'hidden', tag('the tab is hidden behind another'));
      check(await withinHidden(() => logged('Game Saved', hideAt)), tag('a hidden tab saves at once, as the desktop game does in the background'));
      check(await withinHidden(async () => (await storedSave(page)) !== null), tag('the save reached IndexedDB while hidden'));
      const hiddenTime = (await gameState(page)).time;
      await page.bringToFront();
      await gameSeconds(page, 0.4);
      await shot('3-paused');
      // The pause panel covers the level until Resume (its button at canvas (0, 150)): frames
      // are drawn, but the game's time stands and the belt above the panel's box stands still.
      const strip = deviceRect(size, size.width / 2 - 100 * geo.canvasScale, geo.canvas(0, 700).y, 200 * geo.canvasScale, 200 * geo.canvasScale);
      // (Taken again if the page lowered its drawing resolution in between, web/screen.js: the
      // same still picture, drawn coarser, is not the same pixels.)
      const drops = () => page.evaluate(() => (Module.sortlineScreen ? Module.sortlineScreen.drawing.drops.length : 0));
      let still0, still1, still2, still3;
      for (let tries = 0; tries < 4; tries++) {
        const dropsBefore = await drops();
        still0 = await gameState(page);
        still1 = await pixels(helper, await page.screenshot(), strip);
        await gameSeconds(page, 1);
        still2 = await pixels(helper, await page.screenshot(), strip);
        still3 = await gameState(page);
        if ((await drops()) === dropsBefore) break;
      }
      check(
        changed(still1, still2) === 0 && still3.frames > still0.frames && still3.time === still0.time && still0.time === hiddenTime,
        tag(`the game stays paused when the tab comes back (${still3.frames - still0.frames} frames drawn, game time ${still0.time.toFixed(2)} s to ${still3.time.toFixed(2)} s)`),
      );
      // The pause panel's sound switch (canvas (0, -30)) is a setting: off and on again, and
      // settings.json is in IndexedDB, beside the event log of the level started.
      for (let i = 0; i < 2; i++) {
        await tap(page, geo.canvas(0, -30));
        await framesDrawn(page, 2);
      }
      await storageIdle();
      const settings = await storedFile(page, 'settings.json');
      check(settings !== null && JSON.parse(settings.toString()) !== null, tag('the settings are in IndexedDB'));
      const events = await storedFile(page, 'analytics.jsonl');
      check(events !== null && events.toString().includes('level'), tag('the event log is in IndexedDB'));
      await tap(page, geo.canvas(0, 150));
      // Resumed: the game's time runs again.
      check(await withinGame(page, 1, async () => (await gameState(page)).time > hiddenTime), tag('Resume runs the game on'));
    }
  }
  check(firstScored === true, tag('a touch drag of the first item to its bin scored (the HUD changed)'));
  console.log(`     ${size.name}: ${drops} of the ${level.items.length} items dragged, ${misses} press(es) missed, ` +
    `${((await gameState(page)).time - levelStart).toFixed(1)} s of game time into the level`);
  check(drops === level.items.length, tag(`every item was dragged to its bin (${drops} of ${level.items.length})`));

  // Dragging moved neither the page nor its zoom.
  const view = await page.evaluate(() => [window.scrollX, window.scrollY, window.visualViewport ? window.visualViewport.scale : 1]);
  check(view[0] === 0 && view[1] === 0 && view[2] === 1, tag(`no page scroll or zoom after the drags (${view})`));

  // The summary comes after the last item; its coins button closes it and starts level 2.
  check(await waitLog('All Items Done', since, 60), tag('every item handled ("All Items Done")'));
  const doneAt = Math.max(since, logLine('All Items Done', since));
  check(await waitLog('Game Saved', doneAt, 5), tag('the level result is saved'));
  await gameSeconds(page, 4);
  await shot('4-summary');
  await storageIdle();
  const saved = await storedSave(page);
  check(saved !== null && saved.length > 0, tag('the save is in IndexedDB'));
  if (saved) fs.writeFileSync(path.join(dir, 'gamesave.save'), saved);
  since = log.length;
  for (let i = 0; i < 6 && !logged('Max Score:', since); i++) {
    await tap(page, geo.canvas(-210, -540));
    await waitLog('Max Score:', since, 1.5);
  }
  const next = log[logLine('Max Score:', since)]?.text;
  check(next !== undefined && next !== level1Max, tag(`closing the summary starts the next level (${next})`));
  await shot('5-next-level');

  // A reload finds the progress where it was: the save as stored before it, and the level that
  // was in play (the next one) going on where it was, paused.
  await storageIdle();
  const beforeReload = await storedSave(page);
  since = log.length;
  await page.reload({ waitUntil: 'load' });
  await firstPicture();
  check(await waitLog('Resumed level ', since, 5), tag('the reloaded page resumes the level in play ("Resumed level")'));
  const resumedLine = log[logLine('Resumed level ', since)]?.text ?? '';
  const resumedMatch = /^Resumed level ([0-9]+) at frame [0-9]+$/.exec(resumedLine);
  check(resumedMatch !== null && Number(resumedMatch[1]) >= 1, tag(`the level resumed is the one in play (${resumedLine})`));
  check(!logged('No game saved!', since), tag('the reloaded page loads the save'));
  const reloaded = await storedSave(page);
  check(reloaded !== null && beforeReload !== null && reloaded.equals(beforeReload), tag('the save after the reload is the one stored before it'));
  if (reloaded) fs.writeFileSync(path.join(dir, 'gamesave-reloaded.save'), reloaded);
  await gameSeconds(page, 0.5);
  await shot('6-reloaded');
  const pausedAt = (await gameState(page)).time;
  await gameSeconds(page, 0.5);
  check((await gameState(page)).time === pausedAt, tag('the resumed level waits, paused'));
  // This time with a mouse: its clicks land where they point on a screen of several device
  // pixels a CSS pixel too. Resume on the pause panel (canvas (0, 150)) plays the level on.
  const resumeButton = geo.canvas(0, 150);
  await page.mouse.click(resumeButton.x, resumeButton.y);
  check(await withinGame(page, 2, async () => (await gameState(page)).time > pausedAt), tag('a mouse click on Resume after the reload plays the level on'));
  await gameSeconds(page, 0.8);
  await shot('7-after-reload');

  // The page follows the window: turned on its side and back, the canvas is the window's size
  // in device pixels each time (at the page's drawing resolution: lower than the device's where
  // frames came slowly, web/screen.js), within a second of the game's frames.
  for (const [w, h, name] of [[size.height, size.width, '8-turned'], [size.width, size.height, '9-upright']]) {
    await page.setViewport({ width: w, height: h, deviceScaleFactor: size.deviceScaleFactor, isMobile: true, hasTouch: true });
    // The canvas and the ratio the page draws at, read together (a drop may come at any frame).
    const canvasSize = () =>
      page.evaluate((dpr) => {
        const c = document.getElementById('canvas');
        return { size: [c.width, c.height], drawn: (Module.sortlineScreen && Module.sortlineScreen.drawing.ratio) || dpr };
      }, size.deviceScaleFactor);
    const wantOf = (drawn) => [Math.floor(w * drawn + 1e-9), Math.floor(h * drawn + 1e-9)];
    // (A lowered ratio is a float in SDL: its product may round a pixel the other way.)
    const near = ({ size: c, drawn }) => {
      const want = wantOf(drawn);
      const slack = drawn === size.deviceScaleFactor ? 0 : 1;
      return Math.abs(c[0] - want[0]) <= slack && Math.abs(c[1] - want[1]) <= slack;
    };
    await withinGame(page, 1, async () => near(await canvasSize()));
    const seen = await canvasSize();
    const canvas = seen.size;
    const want = wantOf(seen.drawn);
    check(near(seen), tag(`resized to ${w}x${h}, the canvas is ${canvas.join('x')} pixels (${want.join('x')})`));
    await framesDrawn(page, 2);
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
    await page.waitForFunction(() => performance.getEntriesByName('sortline-first-frame').length > 0, { timeout: STALLED_MS });
    await gameSeconds(page, 0.8);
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

// --- the splash picture while the page loads ------------------------------------------------------
// On a first visit the page shows the game's splash as a picture until the game draws; over a
// throttled line (so that the picture comes well before the game), in each language and at two
// phone shapes, the picture must be the frame the game then draws (the loading bar low over it
// aside), and go when the game draws. A window of no shape a picture was made for gets none.
const SPLASH_LINE = { offline: false, latency: 20, downloadThroughput: 20e6 / 8, uploadThroughput: 5e6 / 8 };
async function splashPicture() {
  const dir = path.join(artefacts, 'splash-picture');
  fs.mkdirSync(dir, { recursive: true });
  const cases = [
    { locale: 'en-US', width: 390, height: 844, deviceScaleFactor: 3, shown: true },
    { locale: 'de-DE', width: 390, height: 844, deviceScaleFactor: 3, shown: true },
    { locale: 'fr-FR', width: 360, height: 640, deviceScaleFactor: 2, shown: true },
    { locale: 'es-ES', width: 412, height: 915, deviceScaleFactor: 2.625, shown: true },
    { locale: 'en-US', width: 400, height: 700, deviceScaleFactor: 2, shown: false },
  ];
  for (const c of cases) {
    const tag = (what) => `splash picture, ${c.locale} ${c.width}x${c.height} at ${c.deviceScaleFactor}x: ${what}`;
    const browser = await launch([`--accept-lang=${c.locale}`]);
    const page = await browser.newPage();
    const helper = await browser.newPage();
    await page.bringToFront();
    await page.setViewport({ width: c.width, height: c.height, deviceScaleFactor: c.deviceScaleFactor, isMobile: true, hasTouch: true });
    const cdp = await page.createCDPSession();
    await cdp.send('Network.enable');
    await cdp.send('Network.setCacheDisabled', { cacheDisabled: true });
    await cdp.send('Network.emulateNetworkConditions', SPLASH_LINE);
    const problems = [];
    page.on('pageerror', (e) => problems.push(e.message));
    page.goto(url, { waitUntil: 'load', timeout: STALLED_MS }).catch((e) => problems.push(String(e)));
    const mark = (name) => performance.getEntriesByName(name).length > 0;
    await page.waitForFunction(() => performance.getEntriesByName('sortline-splash-picture').length > 0 ||
      performance.getEntriesByName('sortline-first-frame').length > 0, { timeout: STALLED_MS });
    const before = await page.evaluate(mark, 'sortline-splash-picture');
    const shot = before ? await page.screenshot({ path: path.join(dir, `${c.locale}-${c.width}-picture.png`) }) : null;
    await page.waitForFunction(mark, { timeout: STALLED_MS }, 'sortline-first-frame');
    const gone = await page.evaluate(() => document.getElementById('splash-picture').className === '' && !document.getElementById('splash-picture').hasAttribute('src'));
    // The game's own frame: the page's controls over it (the full-screen button) are not in it.
    await page.addStyleTag({ content: '#sortline-fullscreen { visibility: hidden !important; }' });
    await page.evaluate(() => new Promise((r) => requestAnimationFrame(() => requestAnimationFrame(r))));
    const live = await page.screenshot({ path: path.join(dir, `${c.locale}-${c.width}-game.png`) });
    if (!c.shown) {
      check(!before && !(await page.evaluate(mark, 'sortline-splash-picture')), tag('no picture for a shape none was made for'));
    } else {
      check(before, tag('the picture is on the screen before the game draws'));
      check(gone, tag("the game's first frame takes the picture's place"));
      if (before) {
        // Above the loading bar (the lowest eighth): the same picture but for WebP's loss.
        const rect = { x: 0, y: 0, w: Math.round(c.width * c.deviceScaleFactor), h: Math.round(c.height * c.deviceScaleFactor * 0.875) };
        const [a, b] = [await pixels(helper, shot, rect), await pixels(helper, live, rect)];
        let sum = 0, far = 0, n = 0;
        for (let i = 0; i < a.data.length; i++) {
          if (i % 4 === 3) continue;
          const d = Math.abs(a.data[i] - b.data[i]);
          sum += d;
          if (d > 24) far++;
          n++;
        }
        const mean = sum / n;
        check(mean < 3 && far / n < 0.01, tag(`the picture is the game's first frame (mean difference ${mean.toFixed(2)} of 255, ${(100 * far / n).toFixed(2)} % of samples off by more than 24)`));
      }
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
  if (!ONLY || ONLY.includes('splash-picture')) await splashPicture();
} catch (e) {
  failures++;
  console.log(`FAIL ${e.stack || e}`);
}
console.log(failures === 0 ? 'web-test: all checks pass' : `web-test: ${failures} check(s) failed`);
process.exit(failures === 0 ? 0 : 1);
