// Level 1 on a phone's screen (390 x 844 CSS px at 3 device pixels each, WebGL through
// SwiftShader, make web-bench): how long it takes on the wall clock against the game's own time,
// the frames drawn a second in its first seconds and in its last ten, and the drawing resolution
// the page settles at (web/screen.js lowers it where frames come slower than 30 a second).
// Nobody sorts: the items ride off the belt, so the level lasts its item list's time.
//
//   node bench-level.mjs URL [LABEL]
//
// Prints one Markdown table row.
import process from 'node:process';
import puppeteer from 'puppeteer-core';

const [url, label = 'this build'] = process.argv.slice(2);
if (!url) {
  console.error('usage: node bench-level.mjs URL [LABEL]');
  process.exit(2);
}
const size = { width: 390, height: 844, dpr: 3 };
const sleep = (ms) => new Promise((r) => setTimeout(r, ms));
const s = size.width / 1080;
const canvas = (x, y) => ({ x: size.width / 2 + x * s, y: size.height / 2 - y * s });

// Every animation frame in which the game drew (a WebGL draw call), with its timestamp.
function meter() {
  const raf = window.requestAnimationFrame.bind(window);
  const frames = [];
  let drew = false;
  for (const p of [WebGLRenderingContext.prototype, window.WebGL2RenderingContext && WebGL2RenderingContext.prototype])
    if (p)
      for (const n of ['drawElements', 'drawArrays']) {
        const f = p[n];
        p[n] = function (...a) {
          drew = true;
          return f.apply(this, a);
        };
      }
  window.requestAnimationFrame = (cb) =>
    raf((ts) => {
      drew = false;
      cb(ts);
      if (drew) frames.push(ts);
    });
  window.__drawn = frames;
}

const args = ['--use-angle=swiftshader', '--enable-unsafe-swiftshader', '--accept-lang=en-US'];
if (process.getuid && process.getuid() === 0) args.push('--no-sandbox');
const browser = await puppeteer.launch({ executablePath: process.env.CHROMIUM || '/usr/bin/chromium', headless: true, args });
try {
  const page = await browser.newPage();
  await page.setViewport({ width: size.width, height: size.height, deviceScaleFactor: size.dpr, isMobile: true, hasTouch: true });
  await page.evaluateOnNewDocument(meter);
  const log = [];
  page.on('console', (m) => log.push({ text: m.text(), at: Date.now() }));
  await page.goto(url, { waitUntil: 'load' });
  const until = async (text, ms) => {
    const end = Date.now() + ms;
    while (Date.now() < end) {
      const l = log.find((x) => x.text.startsWith(text));
      if (l) return l;
      await sleep(50);
    }
    throw new Error(`no "${text}" within ${ms} ms`);
  };
  await until('AfterInit', 60000);
  await sleep(1500);
  // PLAY starts the tutorial at a first start; its home button, then level 1 on the menu.
  const tap = async (p) => page.touchscreen.tap(p.x, p.y);
  await tap(canvas(0, -330));
  await until('Max Score:', 20000);
  await sleep(2000);
  await tap({ x: size.width / 2 - 465 * s, y: 75 * s });
  await sleep(2000);
  log.length = 0;
  await tap(canvas(-264, 330));
  const start = await until('Max Score:', 20000);
  const t0 = await page.evaluate(() => ({ wall: performance.now(), time: Module.sortlineState.time }));
  const done = await until('All Items Done', 600000);
  const t1 = await page.evaluate(() => ({ wall: performance.now(), time: Module.sortlineState.time }));
  const drawn = await page.evaluate(() => window.__drawn.slice());
  const fps = (from, to) => drawn.filter((t) => t >= from && t < to).length / ((to - from) / 1000);
  const first = fps(t0.wall, t0.wall + 4000);
  const last = fps(t1.wall - 10000, t1.wall);
  const ratio = await page.evaluate(() => (Module.sortlineScreen && Module.sortlineScreen.drawing ? Module.sortlineScreen.drawing.ratio : window.devicePixelRatio));
  const wall = (t1.wall - t0.wall) / 1000;
  const game = t1.time - t0.time;
  void start;
  void done;
  console.log(
    `| level 1, WebGL, 390x844 at 3x, ${label} | ${wall.toFixed(1)} s on the wall for ${game.toFixed(1)} s of game time; ` +
      `${first.toFixed(1)} fps in its first 4 s, ${last.toFixed(1)} fps in its last 10 s; drawn at ${Number(ratio).toFixed(2)} pixels a CSS pixel at the end |`,
  );
} finally {
  await browser.close();
}
