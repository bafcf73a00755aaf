// Measures the browser build in Debian's headless chromium (make web-bench):
//   - a first visit on a slow line (1.6 Mbps / 150 ms, the cache cold): what it transfers before
//     the first picture, the first picture, and when a level can be played;
//   - the first picture: from the start of navigation to the game's first frame on the canvas
//     (the page marks it "sortline-first-frame"), over fresh loads with an empty cache;
//   - frames per second in level 1 with each renderer (WebGL, and SDL's software renderer into a
//     2D canvas: "?renderer=canvas"), at a phone's size and at 1080x1920: animation frames per
//     second in which the game drew (a WebGL draw call or a putImageData), and the script time of
//     each frame (the game's own work; WebGL's drawing itself happens in the GPU process).
//
//   node bench.mjs URL OUT.md
//
// Prints a Markdown table and writes it to OUT.md.
import fs from 'node:fs';
import os from 'node:os';
import process from 'node:process';
import puppeteer from 'puppeteer-core';

const [url, out] = process.argv.slice(2);
if (!url || !out) {
  console.error('usage: node bench.mjs URL OUT.md');
  process.exit(2);
}
const LOADS = Number(process.env.WEB_BENCH_LOADS || 5);
const SECONDS = Number(process.env.WEB_BENCH_SECONDS || 10);
const SIZES = [
  { name: '390x844 at 3x', width: 390, height: 844, deviceScaleFactor: 3 },
  { name: '390x844 at 1x', width: 390, height: 844, deviceScaleFactor: 1 },
  { name: '1080x1920', width: 1080, height: 1920, deviceScaleFactor: 1 },
];
const sleep = (ms) => new Promise((r) => setTimeout(r, ms));
const median = (xs) => [...xs].sort((a, b) => a - b)[Math.floor(xs.length / 2)];
const percentile = (xs, p) => [...xs].sort((a, b) => a - b)[Math.min(xs.length - 1, Math.floor(xs.length * p))];

// Counts, for every animation frame, the time its callbacks took and whether the game drew.
function frameMeter() {
  const raf = window.requestAnimationFrame.bind(window);
  const frames = [];
  let drew = false;
  const mark = (proto, name) => {
    const f = proto[name];
    proto[name] = function (...args) {
      drew = true;
      return f.apply(this, args);
    };
  };
  for (const p of [WebGLRenderingContext.prototype, window.WebGL2RenderingContext && WebGL2RenderingContext.prototype])
    if (p) ['drawElements', 'drawArrays'].forEach((n) => mark(p, n));
  mark(CanvasRenderingContext2D.prototype, 'putImageData');
  window.requestAnimationFrame = (cb) =>
    raf((ts) => {
      drew = false;
      const t0 = performance.now();
      cb(ts);
      frames.push({ ts, cost: performance.now() - t0, drew });
    });
  window.__frames = frames;
}

async function launch() {
  const args = ['--use-angle=swiftshader', '--enable-unsafe-swiftshader'];
  if (process.getuid && process.getuid() === 0) args.push('--no-sandbox');
  return puppeteer.launch({ executablePath: process.env.CHROMIUM || '/usr/bin/chromium', headless: true, args });
}

async function openPage(browser, size, query) {
  const context = await browser.createBrowserContext();
  const page = await context.newPage();
  await page.setViewport({ width: size.width, height: size.height, deviceScaleFactor: size.deviceScaleFactor, isMobile: true, hasTouch: true });
  await page.evaluateOnNewDocument(frameMeter);
  const problems = [];
  page.on('pageerror', (e) => problems.push(e.message));
  await page.goto(url + query, { waitUntil: 'load' });
  await page.waitForFunction(() => performance.getEntriesByName('sortline-first-frame').length > 0, { timeout: 30000 });
  const first = await page.evaluate(() => performance.getEntriesByName('sortline-first-frame')[0].startTime);
  return { context, page, first, problems };
}

// --- a slow line ----------------------------------------------------------------------------------
// A phone's first visit on a slow mobile line (1.6 Mbps down, 750 kbps up, 150 ms each way, as
// Chromium's network emulation gives it), the cache cold: the bytes that came over the line
// before the first picture, the first picture, and when level 1 can be played (a tap on PLAY as
// soon as the first frame is drawn, until the level has started: "Max Score:" in the log).
const SLOW_LINE = { offline: false, latency: 150, downloadThroughput: (1.6e6 / 8) * 0.9, uploadThroughput: (750e3 / 8) * 0.9 };
async function slowLine(browser, size) {
  const context = await browser.createBrowserContext();
  const page = await context.newPage();
  await page.setViewport({ width: size.width, height: size.height, deviceScaleFactor: size.deviceScaleFactor, isMobile: true, hasTouch: true });
  const cdp = await page.createCDPSession();
  await cdp.send('Network.enable');
  await cdp.send('Network.setCacheDisabled', { cacheDisabled: true });
  await cdp.send('Network.emulateNetworkConditions', SLOW_LINE);
  let bytes = 0;
  cdp.on('Network.loadingFinished', (e) => (bytes += e.encodedDataLength));
  const lines = [];
  page.on('console', (m) => lines.push({ at: Date.now(), text: m.text() }));
  const start = Date.now();
  // The page's splash picture (shown while the game loads) and the game's first frame, each kept
  // as a screenshot beside the table to be compared.
  const shots = out.replace(/[^/]*$/, '');
  page.goto(url, { waitUntil: 'load', timeout: 120000 }).catch(() => {});
  await page.waitForFunction(() => performance.getEntriesByName('sortline-splash-picture').length > 0 ||
    performance.getEntriesByName('sortline-first-frame').length > 0, { timeout: 120000 });
  const splash = await page.evaluate(() => {
    const e = performance.getEntriesByName('sortline-splash-picture')[0];
    return e ? e.startTime : null;
  });
  const splashBytes = bytes;
  if (splash !== null) await page.screenshot({ path: `${shots}slow-splash-picture.png` });
  await page.waitForFunction(() => performance.getEntriesByName('sortline-first-frame').length > 0, { timeout: 120000 });
  const first = await page.evaluate(() => performance.getEntriesByName('sortline-first-frame')[0].startTime);
  const before = bytes;
  await page.screenshot({ path: `${shots}slow-first-frame.png` });
  const scale = size.width / 1080;
  let playable = null;
  for (let i = 0; i < 200 && playable === null; i++) {
    await page.touchscreen.tap(size.width / 2, size.height / 2 + 330 * scale); // PLAY
    await sleep(100);
    const line = lines.find((l) => l.text.startsWith('Max Score:'));
    if (line) playable = line.at - start;
  }
  await context.close();
  return { splash, splashBytes, first, playable, bytes: before };
}

const browser = await launch();
const rows = [];
try {
  {
    const size = SIZES[0];
    const { splash, splashBytes, first, playable, bytes } = await slowLine(browser, size);
    const mib = (bytes / 1048576).toFixed(2);
    rows.push(`| 1.6 Mbps / 150 ms, cold: the page's splash picture on the screen (${splashBytes} bytes over the line by then) | ${splash === null ? 'not shown' : `${Math.round(splash)} ms`} | <= 3000 ms | ${splash !== null && splash <= 3000 ? 'yes' : 'no'} |`);
    rows.push(`| 1.6 Mbps / 150 ms, cold: transfer before the first picture, ${size.name} | ${bytes} bytes (${mib} MiB) | | |`);
    rows.push(`| 1.6 Mbps / 150 ms, cold: the game's first frame | ${Math.round(first)} ms | <= 3000 ms | ${first <= 3000 ? 'yes' : 'no'} |`);
    rows.push(`| 1.6 Mbps / 150 ms, cold: a level playable (PLAY tapped from the first frame) | ${playable === null ? 'never' : `${playable} ms`} | <= 6000 ms | ${playable !== null && playable <= 6000 ? 'yes' : 'no'} |`);
  }
  // First picture, WebGL, fresh context (empty cache and storage) each time.
  for (const size of [SIZES[0], SIZES[2]]) {
    const times = [];
    for (let i = 0; i < LOADS; i++) {
      const { context, first } = await openPage(browser, size, '');
      times.push(first);
      await context.close();
    }
    rows.push(`| first picture, ${size.name}, WebGL (${LOADS} fresh loads) | median ${Math.round(median(times))} ms, slowest ${Math.round(Math.max(...times))} ms | <= 3000 ms | ${Math.max(...times) <= 3000 ? 'yes' : 'no'} |`);
  }
  // Frames in level 1.
  for (const [renderer, query] of [['WebGL', ''], ['2D canvas', '?renderer=canvas']]) {
    for (const size of SIZES) {
      const { context, page, problems } = await openPage(browser, size, query);
      await sleep(800);
      const scale = size.width / 1080;
      await page.touchscreen.tap(size.width / 2, size.height / 2 + 330 * scale); // PLAY
      await sleep(4000); // the level is built and its first items are on the belt
      const from = await page.evaluate(() => window.__frames.length);
      await sleep(SECONDS * 1000);
      const frames = await page.evaluate((n) => window.__frames.slice(n), from);
      const span = (frames[frames.length - 1].ts - frames[0].ts) / 1000;
      const drawn = frames.filter((f) => f.drew).length;
      const fps = (drawn - 1) / span;
      const costs = frames.map((f) => f.cost);
      const ok = fps >= 59 && problems.length === 0;
      // The level as each renderer drew it, kept beside the table to be looked at.
      await page.screenshot({ path: `${out.replace(/[^/]*$/, '')}level1-${query ? 'canvas' : 'webgl'}-${size.name.replace(/ /g, '')}.png` });
      rows.push(`| level 1, ${renderer}, ${size.name} | ${fps.toFixed(1)} fps drawn (${(frames.length / span).toFixed(1)} animation frames/s); script per frame median ${median(costs).toFixed(1)} ms, 95th ${percentile(costs, 0.95).toFixed(1)} ms${problems.length ? `; page errors: ${problems.join('; ')}` : ''} | 60 fps | ${ok ? 'yes' : 'no'} |`);
      await context.close();
    }
  }
} finally {
  await browser.close();
}

const table = [
  `Chromium ${(await (async () => { const b = await launch(); const v = await b.version(); await b.close(); return v; })())}, headless, SwiftShader WebGL; ${os.cpus().length} cores, load average ${os.loadavg().map((l) => l.toFixed(1)).join(' / ')} at the end.`,
  '',
  '| measure | result | target | met |',
  '|---|---|---|---|',
  ...rows,
].join('\n');
console.log(table);
fs.writeFileSync(out, table + '\n');
