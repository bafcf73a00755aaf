// The page's screen, checked in Debian's chromium: what the game draws and where.
//   - Both renderers (WebGL, and SDL's software renderer into a 2D canvas, "?renderer=canvas")
//     draw the whole screen at 1, 2.6 and 3 device pixels a CSS pixel: the canvas is the size the
//     game says it draws at (its log's "Screen Width"), the picture covers the canvas, the 2D
//     canvas's picture matches the WebGL one, and a tap lands on what is drawn.
//   - A phone's safe area (47 CSS px of notch, 34 of home bar, emulated): the HUD's top row and
//     the tray keep inside it.
//   - A weak GPU (emulated: each frame costs time in proportion to the pixels drawn): the drawing
//     resolution comes down until frames come at 30 a second, and the game's time keeps to the
//     display's.
//   - The splash offers full screen in the game's language; a phone on its side shows a view that
//     asks to turn it upright, over the paused game.
//   - The console stays quiet (the game's log on the debug level; "?log" shows it), and the page
//     does not forbid zoom.
//
//   node screen-test.mjs URL ARTEFACTS_DIR
//
// Waits are counted in the game's own logic steps (Module.sortlineState, web/WebMain.cpp), with a
// wall-clock guard only against a page that stops. Screenshots go to ARTEFACTS_DIR. Exit status 1
// and a line per failure when anything is wrong. SCREEN_TEST_ONLY=fill,safe,weak,front,console runs
// only the parts named.
import fs from 'node:fs';
import path from 'node:path';
import process from 'node:process';
import puppeteer from 'puppeteer-core';

const [url, artefacts] = process.argv.slice(2);
if (!url || !artefacts) {
  console.error('usage: node screen-test.mjs URL ARTEFACTS_DIR');
  process.exit(2);
}
fs.mkdirSync(artefacts, { recursive: true });
const ONLY = process.env.SCREEN_TEST_ONLY ? process.env.SCREEN_TEST_ONLY.split(',') : null;
const wanted = (part) => !ONLY || ONLY.includes(part);
const STALLED_MS = 180000;
const STEPS_PER_SECOND = 60;
const sleep = (ms) => new Promise((r) => setTimeout(r, ms));

let failures = 0;
function check(ok, what) {
  if (!ok) failures++;
  console.log(`${ok ? 'ok  ' : 'FAIL'} ${what}`);
  return ok;
}

function launch(extra = []) {
  const args = ['--use-angle=swiftshader', '--enable-unsafe-swiftshader', '--accept-lang=en-US', ...extra];
  if (process.getuid && process.getuid() === 0) args.push('--no-sandbox');
  return puppeteer.launch({ executablePath: process.env.CHROMIUM || '/usr/bin/chromium', headless: true, args });
}

// UI canvas units (1080 x 1920 fitted to the width on a screen up to 9:16) to CSS pixels.
const canvasPoint = (size, x, y) => {
  const s = size.width / size.height > 9 / 16 ? size.height / 1920 : size.width / 1080;
  return { x: size.width / 2 + x * s, y: size.height / 2 - y * s };
};

const state = (page) => page.evaluate(() => (window.Module && Module.sortlineState) || null);
async function gameSeconds(page, seconds) {
  const s = await state(page);
  const t = (s ? s.steps : 0) + Math.ceil(seconds * STEPS_PER_SECOND);
  await page.waitForFunction((t) => !!window.Module && !!Module.sortlineState && Module.sortlineState.steps >= t, { polling: 'raf', timeout: STALLED_MS }, t);
}
// Until `cond()` holds, for at most `seconds` of the game's logic steps.
async function withinGame(page, seconds, cond) {
  const s0 = await state(page);
  const end = (s0 ? s0.steps : 0) + seconds * STEPS_PER_SECOND;
  const stalled = Date.now() + STALLED_MS;
  for (;;) {
    if (await cond()) return true;
    const s = await state(page);
    if ((s && s.steps >= end) || Date.now() > stalled) return !!(await cond());
    await sleep(50);
  }
}

// A page at one size, its console and its problems recorded.
async function open(browser, size, query = '', options = {}) {
  const context = await browser.createBrowserContext();
  const page = await context.newPage();
  await page.setViewport({ width: size.width, height: size.height, deviceScaleFactor: size.dpr, isMobile: true, hasTouch: true });
  if (options.insets) {
    const cdp = await page.createCDPSession();
    await cdp.send('Emulation.setSafeAreaInsetsOverride', { insets: { top: 0, right: 0, bottom: 0, left: 0, ...options.insets } });
  }
  if (options.beforeLoad) await page.evaluateOnNewDocument(options.beforeLoad);
  const log = [];
  const problems = [];
  page.on('console', (m) => log.push({ type: m.type(), text: m.text() }));
  page.on('pageerror', (e) => problems.push(`page error: ${e.message}`));
  page.on('requestfailed', (r) => problems.push(`request failed: ${r.url()}`));
  await page.goto(url + query, { waitUntil: 'load' });
  await page.waitForFunction(() => performance.getEntriesByName('sortline-first-frame').length > 0, { timeout: STALLED_MS });
  const logged = (text) => log.some((l) => l.text.startsWith(text));
  return { context, page, log, problems, logged };
}

// The screenshot's pixels averaged over blocks of `block` CSS pixels: { w, h, rgb: [r, g, b, ...] }.
async function blocks(helper, png, size, block) {
  return helper.evaluate(
    async (b64, dpr, block) => {
      const bmp = await createImageBitmap(await (await fetch('data:image/png;base64,' + b64)).blob());
      const c = new OffscreenCanvas(bmp.width, bmp.height);
      const g = c.getContext('2d');
      g.drawImage(bmp, 0, 0);
      const { data, width, height } = g.getImageData(0, 0, bmp.width, bmp.height);
      // (Blocks of a whole number of CSS pixels, at any number of device pixels to one.)
      const side = block * dpr;
      const w = Math.floor(width / side), h = Math.floor(height / side);
      const rgb = new Array(w * h * 3).fill(0), count = new Array(w * h).fill(0);
      for (let y = 0; y < Math.floor(h * side); y++)
        for (let x = 0; x < Math.floor(w * side); x++) {
          const i = 4 * (y * width + x), b = Math.floor(y / side) * w + Math.floor(x / side);
          rgb[3 * b] += data[i];
          rgb[3 * b + 1] += data[i + 1];
          rgb[3 * b + 2] += data[i + 2];
          count[b]++;
        }
      return { w, h, rgb: rgb.map((v, i) => v / count[Math.floor(i / 3)]) };
    },
    png.toString('base64'),
    size.dpr,
    block,
  );
}
// Mean difference of two block pictures, 0..255 a channel.
function meanDiff(a, b) {
  let sum = 0;
  for (let i = 0; i < a.rgb.length; i++) sum += Math.abs(a.rgb[i] - b.rgb[i]);
  return sum / a.rgb.length;
}
// Mean difference of two block pictures in each third of the screen (3 x 3, row by row): a
// picture drawn into a corner of the canvas differs from a whole one in eight of them.
function thirds(a, b) {
  const out = [];
  for (let cy = 0; cy < 3; cy++)
    for (let cx = 0; cx < 3; cx++) {
      let sum = 0, n = 0;
      for (let y = Math.floor((cy * a.h) / 3); y < Math.floor(((cy + 1) * a.h) / 3); y++)
        for (let x = Math.floor((cx * a.w) / 3); x < Math.floor(((cx + 1) * a.w) / 3); x++)
          for (let k = 0; k < 3; k++, n++) sum += Math.abs(a.rgb[3 * (y * a.w + x) + k] - b.rgb[3 * (y * b.w + x) + k]);
      out.push(sum / n);
    }
  return out;
}

// --- both renderers fill the screen ----------------------------------------------------------
async function fill(browser) {
  const helper = await browser.newPage();
  // At 1 device pixel a CSS pixel WebGL's picture is the canvas's own size: the reference the
  // others are held to, each at its CSS size (averaged over blocks of 6 CSS px).
  const screens = [
    { width: 390, height: 844, ratios: [1, 3] },
    { width: 412, height: 915, ratios: [1, 2.6] },
  ];
  for (const screen of screens) {
    let reference = null;
    for (const dpr of screen.ratios) {
      const size = { name: `${screen.width}x${screen.height} at ${dpr}x`, width: screen.width, height: screen.height, dpr };
      const pictures = {};
      for (const [renderer, query] of [['WebGL', ''], ['2D canvas', '?renderer=canvas']]) {
        const tag = (what) => `${renderer}, ${size.name}: ${what}`;
        const { context, page, log, problems, logged } = await open(browser, size, query);
        await gameSeconds(page, 1.5);
        const canvas = await page.evaluate(() => {
          const c = document.getElementById('canvas');
          const r = c.getBoundingClientRect();
          return { w: c.width, h: c.height, cssW: r.width, cssH: r.height };
        });
        // WebGL draws at the device's pixels; the 2D canvas at the CSS size, scaled up by the browser.
        const ratio = renderer === 'WebGL' ? dpr : 1;
        check(canvas.cssW === size.width && canvas.cssH === size.height, tag(`the canvas covers the page (${canvas.cssW}x${canvas.cssH} CSS px)`));
        check(
          Math.abs(canvas.w - Math.floor(size.width * ratio)) <= 1 && Math.abs(canvas.h - Math.floor(size.height * ratio)) <= 1,
          tag(`the canvas draws at ${ratio} pixel(s) a CSS pixel (${canvas.w}x${canvas.h})`),
        );
        const said = log.find((l) => l.text.startsWith('Screen Width: '));
        check(said && Number(said.text.slice('Screen Width: '.length)) === canvas.w, tag(`the game's screen is the canvas (${said ? said.text : 'no line'}, canvas ${canvas.w} wide)`));
        const png = await page.screenshot({ path: path.join(artefacts, `splash-${query ? 'canvas' : 'webgl'}-${size.name.replace(/ /g, '')}.png`) });
        const pic = await blocks(helper, png, size, 6);
        if (!reference) reference = pic;
        else {
          const by = thirds(pic, reference);
          check(by.every((d) => d < 12), tag(`the picture fills the canvas: each third as at 1x (differences ${by.map((d) => d.toFixed(1)).join(' ')})`));
        }
        pictures[renderer] = pic;
        if (renderer === '2D canvas' && dpr === 3) {
          // A tap on PLAY, where the splash draws it, starts the tutorial.
          const at = canvasPoint(size, 0, -330);
          const since = log.length;
          await page.touchscreen.tap(at.x, at.y);
          const started = await withinGame(page, 3, async () => log.slice(since).some((l) => l.text.startsWith('Max Score:')));
          check(started, tag('a tap on PLAY as drawn starts a level'));
        }
        check(logged('AfterInit') && problems.length === 0, tag(`the game started, no page error (${problems.join('; ')})`));
        await context.close();
      }
      const diff = meanDiff(pictures.WebGL, pictures['2D canvas']);
      check(diff < 10, `${size.name}: the 2D canvas's splash matches the WebGL one (mean difference ${diff.toFixed(1)} of 255)`);
    }
  }
  await helper.close();
}

// --- the safe area ----------------------------------------------------------------------------
// The HUD's home button (the blue round one at the top left) and the tray's slots, found in the
// screenshot below the notch's inset and above the home bar's.
async function safe(browser) {
  const size = { name: '390x844 at 3x', width: 390, height: 844, dpr: 3 };
  const insets = { top: 47, bottom: 34 };
  const helper = await browser.newPage();
  const rows = {};
  for (const withInsets of [false, true]) {
    const tag = (what) => `safe area ${withInsets ? '47 / 34 px' : 'none'}: ${what}`;
    const { context, page, log, problems } = await open(browser, size, '', withInsets ? { insets } : {});
    await gameSeconds(page, 0.8);
    const since = log.length;
    const play = canvasPoint(size, 0, -330);
    await page.touchscreen.tap(play.x, play.y);
    check(await withinGame(page, 3, async () => log.slice(since).some((l) => l.text.startsWith('Max Score:'))), tag('PLAY starts the tutorial'));
    await gameSeconds(page, 2.5);
    const png = await page.screenshot({ path: path.join(artefacts, `safe-area-${withInsets ? 'insets' : 'none'}.png`) });
    // Per CSS pixel row: whether the left part of the screen (where the home button is) holds
    // its blue, and whether the middle holds the light rims of the tray's slots.
    rows[withInsets] = await helper.evaluate(async (b64, dpr) => {
      const bmp = await createImageBitmap(await (await fetch('data:image/png;base64,' + b64)).blob());
      const c = new OffscreenCanvas(bmp.width, bmp.height);
      const g = c.getContext('2d');
      g.drawImage(bmp, 0, 0);
      const { data, width, height } = g.getImageData(0, 0, bmp.width, bmp.height);
      const blue = [], slot = [];
      for (let y = 0; y < height; y += dpr) {
        let b = 0, s = 0;
        for (let x = 0; x < width; x++) {
          const i = 4 * (y * width + x);
          const [r, gg, bb] = [data[i], data[i + 1], data[i + 2]];
          if (x < width * 0.15 && bb > 180 && r < 90 && bb - r > 100) b++;
          if (x > width * 0.2 && x < width * 0.8 && r > 150 && gg > 150 && bb > 150) s++;
        }
        blue.push(b);
        slot.push(s);
      }
      return { blue, slot };
    }, png.toString('base64'), size.dpr);
    const r = rows[withInsets];
    const first = r.blue.findIndex((b) => b > 3);
    const lastSlot = r.slot.length - 1 - [...r.slot].reverse().findIndex((s) => s > 20);
    console.log(`     ${tag(`home button from ${first} CSS px, tray to ${lastSlot} CSS px of ${size.height}`)}`);
    if (withInsets) {
      check(first >= insets.top, tag(`the HUD's top row is below the top inset (its home button from ${first} px)`));
      check(lastSlot <= size.height - insets.bottom && lastSlot > size.height / 2, tag(`the tray is above the bottom inset (down to ${lastSlot} px)`));
      const before = rows[false].blue.findIndex((b) => b > 3);
      check(before < insets.top && first > before, tag(`without insets the same row sits higher (${before} px): the insets moved it`));
    }
    check(problems.length === 0, tag(`no page error (${problems.join('; ')})`));
    await context.close();
  }
  await helper.close();
}

// --- a weak GPU -------------------------------------------------------------------------------
// Stands in for a GPU that fills pixels slowly: each animation frame first spends time in
// proportion to the canvas's pixels (about 45 ms at 1170 x 2532, 20 frames a second).
function weakGpu() {
  const raf = window.requestAnimationFrame.bind(window);
  window.requestAnimationFrame = (cb) =>
    raf((ts) => {
      const c = document.getElementById('canvas');
      const cost = c ? (c.width * c.height) / 66000 : 0;
      const end = performance.now() + cost;
      while (performance.now() < end) {}
      cb(ts);
    });
}

async function weak(browser) {
  const size = { name: '390x844 at 3x', width: 390, height: 844, dpr: 3 };
  const tag = (what) => `weak GPU, ${size.name}: ${what}`;
  const { context, page, log, problems } = await open(browser, size, '', { beforeLoad: weakGpu });
  // Frames and steps over a stretch of the display's time (animation frame timestamps).
  const sample = async (seconds) => {
    const a = await page.evaluate(() => ({ t: Module.animationFrameTime, ...Module.sortlineState }));
    await gameSeconds(page, seconds);
    const b = await page.evaluate(() => ({ t: Module.animationFrameTime, ...Module.sortlineState }));
    const wall = (b.t - a.t) / 1000;
    return { fps: (b.frames - a.frames) / wall, game: (b.steps - a.steps) / STEPS_PER_SECOND / wall };
  };
  await gameSeconds(page, 0.5);
  const before = await sample(2);
  check(before.fps < 30, tag(`frames come slowly at first (${before.fps.toFixed(1)} a second)`));
  check(Math.abs(before.game - 1) < 0.05, tag(`the game's time keeps to the display's while frames are slow (${before.game.toFixed(3)} game s a second)`));
  const dropped = await withinGame(page, 30, () => page.evaluate(() => Module.sortlineScreen.drawing.drops.length > 0 && (() => {
    const c = document.getElementById('canvas');
    return c.width === Math.floor(390 * Module.sortlineScreen.drawing.ratio);
  })()));
  const drawing = await page.evaluate(() => Module.sortlineScreen.drawing);
  check(dropped, tag(`the drawing resolution comes down (${drawing.drops.map((d) => `${d.from.toFixed(2)} to ${d.to.toFixed(2)} at ${d.fps} fps`).join(', ')})`));
  // It goes on down until frames come at 30 a second, or the floor.
  await withinGame(page, 40, async () => {
    const s = await sample(1.5);
    return s.fps >= 30 || (await page.evaluate(() => Module.sortlineScreen.drawing.ratio)) <= 1;
  });
  const after = await sample(3);
  const ratio = await page.evaluate(() => Module.sortlineScreen.drawing.ratio);
  const canvas = await page.evaluate(() => [document.getElementById('canvas').width, document.getElementById('canvas').height]);
  check(after.fps >= 30 || ratio <= 1, tag(`then frames keep 30 a second (${after.fps.toFixed(1)} at ${ratio.toFixed(2)} pixels a CSS pixel, canvas ${canvas.join('x')})`));
  check(Math.abs(after.game - 1) < 0.05, tag(`and the game's time still keeps to the display's (${after.game.toFixed(3)})`));
  // The game's screen stayed the device's pixels (the picture is scaled to the canvas): no new
  // screen size reached it, and a tap lands where PLAY is drawn.
  check(!log.some((l) => l.text.startsWith('Level journal stopped')) && log.filter((l) => l.text.startsWith('Screen Width: ')).length === 1 &&
    log.find((l) => l.text.startsWith('Screen Width: ')).text === 'Screen Width: 1170', tag('the game\'s screen stays 1170 pixels wide, its journal kept'));
  const since = log.length;
  const play = canvasPoint(size, 0, -330);
  await page.touchscreen.tap(play.x, play.y);
  check(await withinGame(page, 3, async () => log.slice(since).some((l) => l.text.startsWith('Max Score:'))), tag('a tap on PLAY as drawn starts a level'));
  check(problems.length === 0, tag(`no page error (${problems.join('; ')})`));
  await page.screenshot({ path: path.join(artefacts, 'weak-gpu.png') });
  await context.close();
}

// --- full screen, and a phone on its side -----------------------------------------------------
// The splash's full-screen button, in the game's language, clear of the splash's own pictures:
// a tap on it fills the screen (and starts no level); after PLAY it is gone. A phone turned on
// its side in a level shows the view that asks to turn it back, over the game, paused; upright
// again the view goes and the game waits, paused. A desktop window on its side plays on.
async function front(browser) {
  for (const [language, words] of [['en-US', 'Full screen'], ['de-DE', 'Vollbild']]) {
    const size = { name: '390x844 at 3x', width: 390, height: 844, dpr: 3 };
    const tag = (what) => `full screen, ${language}: ${what}`;
    const other = language === 'en-US' ? null : await launch([`--accept-lang=${language}`]);
    const { context, page, log, problems } = await open(other || browser, size);
    await gameSeconds(page, 1);
    const shown = () => page.evaluate(() => {
      const b = document.getElementById('sortline-fullscreen');
      if (!b || getComputedStyle(b).display === 'none') return null;
      const r = b.getBoundingClientRect();
      return { text: b.textContent, x0: r.left, y0: r.top, x1: r.right, y1: r.bottom, fits: b.scrollWidth <= b.clientWidth + 1 };
    });
    const b = await shown();
    check(b && b.text === words, tag(`the splash offers it ("${b ? b.text : 'no button'}")`));
    if (b) {
      // The logo's top (canvas y 420 + 317 / 2) lies below it; it stays on the screen.
      const logoTop = canvasPoint(size, 0, 420 + 317 / 2).y;
      check(b.y1 < logoTop && b.x0 >= 0 && b.x1 <= size.width && b.y0 >= 0 && b.fits, tag(`it sits in the top corner, its words inside it, clear of the logo (${Math.round(b.x0)},${Math.round(b.y0)} .. ${Math.round(b.x1)},${Math.round(b.y1)}; logo from ${Math.round(logoTop)})`));
      await page.screenshot({ path: path.join(artefacts, `fullscreen-button-${language}.png`) });
      const since = log.length;
      await page.touchscreen.tap((b.x0 + b.x1) / 2, (b.y0 + b.y1) / 2);
      const full = await withinGame(page, 2, () => page.evaluate(() => !!document.fullscreenElement));
      check(full, tag('a tap on it fills the screen'));
      await gameSeconds(page, 0.5);
      check(!log.slice(since).some((l) => l.text.startsWith('Max Score:')) && (await shown()) === null, tag('the tap went to the button alone, and in full screen it is gone'));
      await page.evaluate(() => document.exitFullscreen && document.fullscreenElement && document.exitFullscreen());
      await withinGame(page, 2, async () => (await shown()) !== null);
    }
    const play = canvasPoint(size, 0, -330);
    let since = log.length;
    await page.touchscreen.tap(play.x, play.y);
    check(await withinGame(page, 3, async () => log.slice(since).some((l) => l.text.startsWith('Max Score:'))), tag('PLAY starts the tutorial'));
    await gameSeconds(page, 0.5);
    check((await shown()) === null, tag('in play the button is gone'));
    if (language === 'en-US') {
      // On its side: the view over the paused game.
      const turnShown = () => page.evaluate(() => {
        const t = document.getElementById('sortline-turn');
        return t && getComputedStyle(t).display !== 'none' ? t.textContent : null;
      });
      await gameSeconds(page, 1);
      await page.setViewport({ width: size.height, height: size.width, deviceScaleFactor: size.dpr, isMobile: true, hasTouch: true });
      const turned = await withinGame(page, 2, async () => (await turnShown()) !== null);
      check(turned && (await turnShown()) === 'Turn your phone upright to play', tag(`a phone on its side shows "${await turnShown()}"`));
      await gameSeconds(page, 0.3);
      const t0 = (await state(page)).time;
      await gameSeconds(page, 1);
      check((await state(page)).time === t0, tag('and the game is paused under it'));
      await page.screenshot({ path: path.join(artefacts, 'turn-upright.png') });
      await page.setViewport({ width: size.width, height: size.height, deviceScaleFactor: size.dpr, isMobile: true, hasTouch: true });
      check(await withinGame(page, 2, async () => (await turnShown()) === null), tag('upright again, the view goes'));
      await gameSeconds(page, 1);
      check((await state(page)).time === t0, tag('and the game waits, paused'));
      await page.screenshot({ path: path.join(artefacts, 'turned-back.png') });
      // A desktop window on its side is no phone: it plays on.
      await page.setViewport({ width: size.height, height: size.width, deviceScaleFactor: 1, isMobile: false, hasTouch: false });
      await gameSeconds(page, 1);
      check((await turnShown()) === null, tag('a desktop window on its side shows no such view'));
    }
    check(problems.length === 0, tag(`no page error (${problems.join('; ')})`));
    await context.close();
    if (other) await other.close();
  }
}

// --- the console and the viewport -------------------------------------------------------------
async function consoleQuiet(browser) {
  const size = { name: '390x844', width: 390, height: 844, dpr: 2 };
  for (const query of ['', '?log']) {
    const tag = (what) => `console${query ? ' with ?log' : ''}: ${what}`;
    const { context, page, log, problems } = await open(browser, size, query);
    await gameSeconds(page, 1);
    const said = log.find((l) => l.text.startsWith('AfterInit'));
    if (query) {
      check(said && said.type === 'warn', tag(`the game's log shows (${said ? said.type : 'no line'})`));
    } else {
      const loud = log.filter((l) => l.type !== 'debug');
      check(said && said.type === 'debug', tag(`the game's log is on the debug level (${said ? said.type : 'no line'})`));
      check(loud.length === 0, tag(`nothing else on the console (${loud.map((l) => `${l.type}: ${l.text}`).slice(0, 3).join('; ')})`));
      const viewport = await page.evaluate(() => document.querySelector('meta[name=viewport]').content);
      check(!/user-scalable\s*=\s*(no|0)/.test(viewport) && !/maximum-scale/.test(viewport), tag(`the page does not forbid zoom ("${viewport}")`));
      const still = await page.evaluate(() => [getComputedStyle(document.body).touchAction, getComputedStyle(document.getElementById('canvas')).touchAction]);
      check(still.every((t) => t === 'none'), tag(`the page stays still under the fingers (touch-action ${still.join(', ')})`));
    }
    check(problems.length === 0, tag(`no page error (${problems.join('; ')})`));
    await context.close();
  }
}

try {
  const browser = await launch();
  try {
    if (wanted('fill')) await fill(browser);
    if (wanted('safe')) await safe(browser);
    if (wanted('weak')) await weak(browser);
    if (wanted('front')) await front(browser);
    if (wanted('console')) await consoleQuiet(browser);
  } finally {
    await browser.close();
  }
} catch (e) {
  failures++;
  console.log(`FAIL ${e.stack || e}`);
}
console.log(failures === 0 ? 'screen-test: all checks pass' : `screen-test: ${failures} check(s) failed`);
process.exit(failures === 0 ? 0 : 1);
