// The browser build as a phone keeps it, in Debian's chromium (puppeteer-core):
//   - installable: Chromium's own installability check finds nothing missing, the manifest
//     parses without error, and the icons and the link preview picture the page names load;
//   - offline: after a first visit the service worker holds every file of the build in one cache
//     named after the build; a second visit asks the server for nothing, and with the network
//     off the page loads and a tap on PLAY starts a level;
//   - updated: a new build put on the server (the same files under another version) is found at
//     the next visit, and the visit after it plays the new build from a cache that holds only it;
//   - one tab plays: a second tab shows "Sortline is open in another tab" and starts nothing, writes
//     nothing; its button takes over (the first tab stops writing, even when hidden, which is when
//     the game saves), and the first tab's button takes it back, afresh;
//   - a lost WebGL context: the page starts again and resumes the level, with the 2D canvas when
//     the context is not given back and with WebGL when it is;
//   - a failed download of index.wasm or index.data names the file and offers a retry that works.
//
//   node pwa-test.mjs PAGE_DIR ARTEFACTS_DIR
//
// The page is served from here (a small static server on 127.0.0.1) so that the build on offer
// can change under the same address. Screenshots go to ARTEFACTS_DIR.
import { execFileSync } from 'node:child_process';
import fs from 'node:fs';
import http from 'node:http';
import path from 'node:path';
import process from 'node:process';
import { fileURLToPath } from 'node:url';
import puppeteer from 'puppeteer-core';

const HERE = path.dirname(fileURLToPath(import.meta.url));
const ROOT = path.resolve(HERE, '..', '..');
const [pageDir, artefacts] = process.argv.slice(2);
if (!pageDir || !artefacts) {
  console.error('usage: node pwa-test.mjs PAGE_DIR ARTEFACTS_DIR');
  process.exit(2);
}
fs.mkdirSync(artefacts, { recursive: true });
const SIZE = { width: 390, height: 844, deviceScaleFactor: 2, isMobile: true, hasTouch: true };
// Only for a page that has stopped altogether: the waits below are for what the page does.
const STALLED_MS = 60000;
const sleep = (ms) => new Promise((r) => setTimeout(r, ms));

let failures = 0;
function check(ok, what) {
  console.log(`${ok ? 'ok  ' : 'FAIL'} ${what}`);
  if (!ok) failures++;
  return ok;
}

// --- two builds and a server that offers either ----------------------------------------------------
// Build A is the folder as make web left it; build B the same files finished under another version.
const siteA = path.join(artefacts, 'build-a');
const siteB = path.join(artefacts, 'build-b');
for (const site of [siteA, siteB]) {
  fs.rmSync(site, { recursive: true, force: true });
  fs.cpSync(pageDir, site, { recursive: true });
}
execFileSync('python3', [path.join(ROOT, 'web/pwa/finish.py'), siteB, ROOT, '--salt', 'the next build'], { stdio: 'ignore' });
const versionOf = (site) => /var SORTLINE_BUILD = '([0-9a-f]+)';/.exec(fs.readFileSync(path.join(site, 'index.html'), 'utf8'))[1];
const versionA = versionOf(siteA);
const versionB = versionOf(siteB);
check(versionA !== versionB, `the next build has a version of its own (${versionA}, ${versionB})`);

const TYPES = { '.html': 'text/html', '.js': 'text/javascript', '.wasm': 'application/wasm', '.png': 'image/png', '.webmanifest': 'application/manifest+json', '.txt': 'text/plain' };
let site = siteA;
let requests = []; // paths the server was asked for
let refuse = null; // (pathname) => HTTP status to answer instead of the file, or null
const server = http.createServer((req, res) => {
  const pathname = decodeURIComponent(new URL(req.url, 'http://x').pathname);
  requests.push(pathname);
  const status = refuse && refuse(pathname);
  if (status) {
    res.writeHead(status);
    return res.end();
  }
  const file = path.join(site, pathname.endsWith('/') ? pathname + 'index.html' : pathname);
  if (!file.startsWith(site) || !fs.existsSync(file) || !fs.statSync(file).isFile()) {
    res.writeHead(404);
    return res.end();
  }
  res.writeHead(200, { 'Content-Type': TYPES[path.extname(file)] || 'application/octet-stream', 'Cache-Control': 'no-cache' });
  res.end(fs.readFileSync(file));
});
await new Promise((r) => server.listen(0, '127.0.0.1', r));
const url = `http://127.0.0.1:${server.address().port}/`;

// --- the page --------------------------------------------------------------------------------------
function launch() {
  const args = ['--use-angle=swiftshader', '--enable-unsafe-swiftshader', '--accept-lang=en-US'];
  if (process.getuid && process.getuid() === 0) args.push('--no-sandbox');
  return puppeteer.launch({ executablePath: process.env.CHROMIUM || '/usr/bin/chromium', headless: true, args });
}

// A tab of `context` with its console kept; `page.lines` are its lines since it opened.
async function tab(context) {
  const page = await context.newPage();
  await page.setViewport(SIZE);
  page.lines = [];
  page.errors = [];
  page.on('console', (m) => page.lines.push(m.text()));
  page.on('pageerror', (e) => page.errors.push(e.message));
  return page;
}
const firstFrame = (page) =>
  page.waitForFunction(() => performance.getEntriesByName('sortline-first-frame').length > 0, { timeout: STALLED_MS });
// The game is up: a fresh start ("AfterInit") or a level a closed tab left, resumed.
const STARTED = /^(AfterInit|Resumed level )/;
const logged = (page, text, since = 0) => page.lines.slice(since).some((l) => (text instanceof RegExp ? text.test(l) : l.startsWith(text)));
// Until the page's console has `text` (after line `since`), for at most `frames` drawn frames.
async function waitLine(page, text, since, frames = 300) {
  const until = (await drawn(page)) + frames;
  const stalled = Date.now() + STALLED_MS;
  while (!logged(page, text, since)) {
    if ((await drawn(page)) > until || Date.now() > stalled) return false;
    await sleep(20);
  }
  return true;
}
const drawn = (page) => page.evaluate(() => (window.Module && Module.sortlineState ? Module.sortlineState.frames : 0));
async function framesDrawn(page, n) {
  const t = (await drawn(page)) + n;
  await page.waitForFunction((t) => !!window.Module && !!Module.sortlineState && Module.sortlineState.frames >= t, { polling: 'raf', timeout: STALLED_MS }, t);
}
// The splash's PLAY button (the UI canvas is 1080 x 1920 units fitted to the width).
const play = (page) => page.touchscreen.tap(SIZE.width / 2, SIZE.height / 2 + 330 * (SIZE.width / 1080));
// The pause panel's Resume button.
const resume = (page) => page.touchscreen.tap(SIZE.width / 2, SIZE.height / 2 - 150 * (SIZE.width / 1080));
// (Polled by time: a hidden page gets no animation frames.)
const storageIdle = (page) => page.waitForFunction(() => !!window.Module && !!Module.storageBusy && !Module.storageBusy(), { timeout: STALLED_MS, polling: 50 });
const shot = (page, name) => page.screenshot({ path: path.join(artefacts, `${name}.png`) });
const cacheNames = (page) => page.evaluate(() => caches.keys());

// --- installable, offline, updated ---------------------------------------------------------------
async function installAndOffline(context) {
  const page = await tab(context);
  site = siteA;
  await page.goto(url, { waitUntil: 'load' });
  await firstFrame(page);
  // The worker is registered after the first frame; it has stored the build once it controls the page.
  await page.waitForFunction(() => navigator.serviceWorker && navigator.serviceWorker.controller, { timeout: STALLED_MS });
  const cdp = await page.createCDPSession();
  const installability = await cdp.send('Page.getInstallabilityErrors');
  const errors = installability.installabilityErrors.map((e) => e.errorId);
  check(errors.length === 0, `the installability check finds nothing missing (${errors.join(', ') || 'no error'})`);
  const manifest = await cdp.send('Page.getAppManifest');
  check(manifest.errors.length === 0 && /"orientation": "portrait"/.test(manifest.data || ''), `the manifest parses without error (${manifest.errors.map((e) => e.message).join('; ')})`);
  const icons = JSON.parse(manifest.data).icons;
  check(['192x192', '512x512'].every((s) => icons.some((i) => i.sizes === s && i.purpose === 'maskable')), 'the manifest has maskable icons at 192 and 512');
  // The icons and the link preview the page names are there, as pictures.
  const linked = await page.evaluate(async () => {
    const wanted = [
      ...[...document.querySelectorAll('link[rel="icon"], link[rel="apple-touch-icon"]')].map((l) => l.href),
      ...[...document.querySelectorAll('meta[property="og:image"], meta[name="twitter:image"]')].map((m) => new URL(m.content, location.href).href),
    ];
    const out = [];
    for (const href of wanted) {
      const r = await fetch(href);
      const bytes = new Uint8Array(await r.arrayBuffer());
      out.push({ href, ok: r.ok && bytes[1] === 0x50 && bytes[2] === 0x4e && bytes[3] === 0x47 });
    }
    const description = document.querySelector('meta[name="description"]');
    return { out, description: description ? description.content : '' };
  });
  check(linked.out.length === 4 && linked.out.every((l) => l.ok), `the favicon, touch icon and preview picture load as PNG (${linked.out.map((l) => `${new URL(l.href).pathname} ${l.ok}`).join(', ')})`);
  check(linked.description.length > 50, `the page has a description ("${linked.description}")`);
  const names = await cacheNames(page);
  check(names.length === 1 && names[0] === `sortline-${versionA}`, `one cache, named after the build (${names})`);
  const stored = await page.evaluate(async (name) => (await (await caches.open(name)).keys()).map((r) => new URL(r.url).pathname), `sortline-${versionA}`);
  // (Only the folder's files: splash/ holds the pictures a first visit shows while it loads,
  // which a visit with the worker in charge never asks for.)
  const files = fs.readdirSync(siteA, { withFileTypes: true })
    .filter((f) => f.isFile() && f.name !== 'sw.js' && f.name !== 'index.html.symbols').map((f) => f.name);
  const missing = files.filter((f) => !stored.includes('/' + f));
  check(missing.length === 0, `the cache holds every file of the build (${stored.length} entries${missing.length ? `; missing ${missing}` : ''})`);

  // A second visit: nothing from the server but the browser's own look at sw.js.
  requests = [];
  await page.reload({ waitUntil: 'load' });
  await firstFrame(page);
  const asked = requests.filter((r) => r !== '/sw.js');
  check(asked.length === 0, `a second visit asks the server for nothing (${asked.join(', ') || 'none'})`);

  // With the network off.
  await page.setOfflineMode(true);
  let since = page.lines.length;
  await page.reload({ waitUntil: 'load' });
  await firstFrame(page);
  check(await waitLine(page, 'AfterInit', since), 'offline, the page loads and the game starts');
  await framesDrawn(page, 20);
  since = page.lines.length;
  await play(page);
  check(await waitLine(page, 'Max Score:', since), 'offline, a tap on PLAY starts a level');
  await framesDrawn(page, 30);
  await shot(page, 'offline-playing');
  await page.setOfflineMode(false);

  // A new build on the server: the next visit still plays the one kept, and finds the new one...
  site = siteB;
  await page.reload({ waitUntil: 'load' });
  await firstFrame(page);
  check((await page.evaluate(() => SORTLINE_BUILD)) === versionA, 'the visit right after an update plays the build kept, without waiting');
  const replaced = await page
    .waitForFunction((want) => caches.keys().then((k) => k.length === 1 && k[0] === want), { timeout: STALLED_MS, polling: 100 }, `sortline-${versionB}`)
    .then(() => true, () => false);
  check(replaced, `the new build is stored and the old cache removed (${await cacheNames(page)})`);
  // ...which the visit after plays, offline too.
  await page.setOfflineMode(true);
  since = page.lines.length;
  await page.reload({ waitUntil: 'load' });
  await firstFrame(page);
  const build = await page.evaluate(() => SORTLINE_BUILD);
  check(build === versionB && (await waitLine(page, STARTED, since)), `the visit after plays the new build, offline (${build})`);
  if (process.env.PWA_TEST_DEBUG) console.log(page.lines.slice(since).join('\n'));
  await page.setOfflineMode(false);
  check(page.errors.length === 0, `no page error (${page.errors.join('; ')})`);
  await page.close();
}

// --- one tab plays ----------------------------------------------------------------------------------
async function twoTabs(browser) {
  const context = await browser.createBrowserContext();
  site = siteA;
  const a = await tab(context);
  await a.bringToFront();
  await a.goto(url, { waitUntil: 'load' });
  await firstFrame(a);
  await framesDrawn(a, 20);
  let since = a.lines.length;
  await play(a);
  check(await waitLine(a, 'Max Score:', since), 'tabs: tab A plays');
  await framesDrawn(a, 30);

  // Tab B opens in front of A: A is hidden (and saves), B waits.
  since = a.lines.length;
  const b = await tab(context);
  await b.bringToFront();
  await b.goto(url, { waitUntil: 'load' });
  const notice = (page) => page.evaluate(() => (document.getElementById('tab-notice').className === 'shown' ? document.getElementById('tab-notice-text').textContent : null));
  await b.waitForFunction(() => document.getElementById('tab-notice').className === 'shown', { timeout: STALLED_MS });
  check((await notice(b)) === 'Sortline is open in another tab', `tabs: tab B says "${await notice(b)}"`);
  await storageIdle(a);
  check(logged(a, 'Game Saved', since), 'tabs: hidden, tab A saved');
  // B shown and hidden again (the moment the game would save): B has started nothing and written nothing.
  await a.bringToFront();
  await b.bringToFront();
  await framesDrawn(a, 0);
  const bState = await b.evaluate(() => ({ run: !!Module.calledRun, syncs: Module.syncCount || 0, tab: Module.tabState() }));
  check(!bState.run && bState.syncs === 0 && bState.tab === 'waiting', `tabs: the waiting tab runs no game and writes nothing (${JSON.stringify(bState)})`);
  await shot(b, 'tabs-b-waiting');

  // B's button: A steps back, B plays with A's save.
  since = b.lines.length;
  await b.click('#tab-notice-play');
  await firstFrame(b);
  check(await waitLine(b, STARTED, since), 'tabs: "Play here instead" starts the game in tab B');
  if (process.env.PWA_TEST_DEBUG) console.log(b.lines.join('\n'));
  check(!logged(b, 'No game saved!', since), "tabs: tab B starts from tab A's save");
  check((await a.evaluate(() => Module.tabState())) === 'stopped' && (await notice(a)) === 'Sortline is open in another tab', 'tabs: tab A stepped back and says so');
  // B saves when hidden; A, shown and hidden again, writes nothing over it.
  since = b.lines.length;
  await a.bringToFront();
  await storageIdle(b);
  check(logged(b, 'Game Saved', since), 'tabs: hidden, tab B saved');
  const syncsA = await a.evaluate(() => Module.syncCount || 0);
  const framesA = await drawn(a);
  await b.bringToFront();
  await framesDrawn(b, 30);
  await a.bringToFront();
  await sleep(300);
  const after = await a.evaluate(() => ({ syncs: Module.syncCount || 0, frames: Module.sortlineState.frames }));
  check(after.syncs === syncsA && after.frames === framesA, `tabs: the stopped tab A writes nothing and draws nothing (${syncsA} -> ${after.syncs} writes)`);
  await shot(a, 'tabs-a-stopped');

  // A's button takes it back: A starts afresh from B's save, B stops.
  since = a.lines.length;
  await Promise.all([a.waitForNavigation({ waitUntil: 'load' }), a.click('#tab-notice-play')]);
  await firstFrame(a);
  check(await waitLine(a, STARTED, since), 'tabs: tab A plays again, started afresh');
  check(!logged(a, 'No game saved!', since), "tabs: tab A starts from tab B's save");
  check((await b.evaluate(() => Module.tabState())) === 'stopped', 'tabs: tab B stepped back');
  for (const p of [a, b]) check(p.errors.length === 0, `tabs: no page error (${p.errors.join('; ')})`);
  await context.close();
}

// --- a lost WebGL context ---------------------------------------------------------------------------
async function lostContext(browser, giveBack) {
  const what = giveBack ? 'given back' : 'not given back';
  const context = await browser.createBrowserContext();
  site = siteA;
  const page = await tab(context);
  await page.goto(url, { waitUntil: 'load' });
  await firstFrame(page);
  await framesDrawn(page, 20);
  await play(page);
  check(await waitLine(page, 'Max Score:', 0), `lost context, ${what}: a level is in play`);
  await framesDrawn(page, 120);
  const since = page.lines.length;
  const navigated = page.waitForNavigation({ waitUntil: 'load', timeout: STALLED_MS });
  const lost = await page.evaluate((giveBack) => {
    const canvas = document.getElementById('canvas');
    const gl = canvas.getContext('webgl2') || canvas.getContext('webgl');
    const ext = gl && gl.getExtension('WEBGL_lose_context');
    if (!ext) return false;
    ext.loseContext();
    if (giveBack) setTimeout(() => ext.restoreContext(), 200);
    return true;
  }, giveBack);
  check(lost, `lost context, ${what}: the context is taken away`);
  await navigated;
  await firstFrame(page);
  const renderer = await page.evaluate(() => new URLSearchParams(location.search).get('renderer'));
  check(giveBack ? renderer === null : renderer === 'canvas', `lost context, ${what}: the page starts again with ${giveBack ? 'WebGL' : 'the 2D canvas'} (renderer ${renderer})`);
  check(await waitLine(page, 'Resumed level ', since), `lost context, ${what}: the level resumes where it was`);
  await framesDrawn(page, 20);
  const t0 = await page.evaluate(() => Module.sortlineState.time);
  await resume(page);
  await framesDrawn(page, 30);
  const t1 = await page.evaluate(() => Module.sortlineState.time);
  check(t1 > t0, `lost context, ${what}: Resume plays on (game time ${t0.toFixed(2)} -> ${t1.toFixed(2)} s)`);
  await shot(page, `lost-context-${giveBack ? 'webgl' : 'canvas'}`);
  check(page.errors.length === 0, `lost context, ${what}: no page error (${page.errors.join('; ')})`);
  await context.close();
}

// --- a failed download ------------------------------------------------------------------------------
async function failedLoad(browser, file, status) {
  const what = `${file} ${status ? `answered ${status}` : 'refused'}`;
  const context = await browser.createBrowserContext();
  site = siteA;
  const page = await tab(context);
  let failing = true;
  await page.setRequestInterception(true);
  page.on('request', (r) => {
    if (failing && new URL(r.url()).pathname === `/${file}`) {
      if (status) r.respond({ status, body: '' });
      else r.abort('failed');
    } else r.continue();
  });
  await page.goto(url, { waitUntil: 'load' });
  const shown = await page
    .waitForFunction(() => document.getElementById('status').classList.contains('failed'), { timeout: STALLED_MS })
    .then(() => true, () => false);
  const text = await page.evaluate(() => document.getElementById('status-text').textContent);
  const button = await page.evaluate(() => {
    const b = document.getElementById('status-retry');
    return b.offsetWidth > 0 ? b.textContent : null;
  });
  check(shown && text.includes(`${file} could not be loaded`), `${what}: the page says so ("${text}")`);
  check(button === 'Try again', `${what}: and offers to try again (${button})`);
  await shot(page, `failed-${file.replace('.', '-')}`);
  failing = false;
  await Promise.all([page.waitForNavigation({ waitUntil: 'load' }), page.click('#status-retry')]);
  await firstFrame(page);
  check(await waitLine(page, 'AfterInit', 0), `${what}: trying again starts the game`);
  await context.close();
}

// PWA_TEST_ONLY=install,tabs,context,failed runs only the parts named.
const ONLY = process.env.PWA_TEST_ONLY ? process.env.PWA_TEST_ONLY.split(',') : null;
const want = (name) => !ONLY || ONLY.includes(name);
// (A fresh browser for the installability check: Chromium never offers to install from a
// private context, which every other part uses to start with empty storage.)
const installer = want('install') ? await launch() : null;
const browser = await launch();
try {
  if (installer) await installAndOffline(installer.defaultBrowserContext());
  if (want('tabs')) await twoTabs(browser);
  if (want('context')) {
    await lostContext(browser, false);
    await lostContext(browser, true);
  }
  if (want('failed')) {
    await failedLoad(browser, 'index.wasm', 0);
    await failedLoad(browser, 'index.data', 404);
  }
} catch (e) {
  failures++;
  console.log(`FAIL ${e.stack || e}`);
} finally {
  await browser.close();
  if (installer) await installer.close();
  server.close();
}
console.log(failures === 0 ? 'pwa-test: all checks pass' : `pwa-test: ${failures} check(s) failed`);
process.exit(failures === 0 ? 0 : 1);
