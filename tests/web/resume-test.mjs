// A level survives its tab: the browser build in Debian's chromium (puppeteer-core), a level
// started by a tap, the tab closed in the middle of it, and the page opened again in the same
// browser: it resumes the level at the frame its journal in IndexedDB names, paused. The same
// journal played by the desktop game reaches the same state hash, and a journal the desktop game
// left, put into IndexedDB, resumes in the page at the desktop's state hash.
//
//   node resume-test.mjs URL ARTEFACTS_DIR SORTLINE_EXE
//
// Screenshots, consoles and the journals are written to ARTEFACTS_DIR. Exit status 1 and a line
// per failure when anything is wrong.
import { spawnSync } from 'node:child_process';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import process from 'node:process';
import puppeteer from 'puppeteer-core';

const [url, artefacts, exe] = process.argv.slice(2);
if (!url || !artefacts || !exe) {
  console.error('usage: node resume-test.mjs URL ARTEFACTS_DIR SORTLINE_EXE');
  process.exit(2);
}
fs.mkdirSync(artefacts, { recursive: true });
const SIZE = { width: 390, height: 844, deviceScaleFactor: 3, isMobile: true, hasTouch: true };
const sleep = (ms) => new Promise((r) => setTimeout(r, ms));

let failures = 0;
function check(ok, what) {
  console.log(`${ok ? 'ok  ' : 'FAIL'} resume: ${what}`);
  if (!ok) failures++;
  return ok;
}

// The data folder's files as IDBFS keeps them in IndexedDB ("/data", store FILE_DATA, by path).
function readStored(name) {
  return new Promise((resolve) => {
    const open = indexedDB.open('/data');
    open.onerror = () => resolve(null);
    open.onsuccess = () => {
      const db = open.result;
      if (!db.objectStoreNames.contains('FILE_DATA')) return resolve(null);
      const get = db.transaction('FILE_DATA').objectStore('FILE_DATA').get(`/data/${name}`);
      get.onsuccess = () => resolve(get.result && get.result.contents ? Array.from(get.result.contents) : null);
      get.onerror = () => resolve(null);
    };
  });
}
// Writes (bytes) or removes (null) a file of the stored folder, as IDBFS itself stores a file.
function writeStored(name, bytes) {
  return new Promise((resolve) => {
    const open = indexedDB.open('/data');
    open.onerror = () => resolve(false);
    open.onsuccess = () => {
      const tx = open.result.transaction('FILE_DATA', 'readwrite');
      const store = tx.objectStore('FILE_DATA');
      if (bytes === null) store.delete(`/data/${name}`);
      else store.put({ timestamp: new Date(), mode: 0o100644, contents: new Uint8Array(bytes) }, `/data/${name}`);
      tx.oncomplete = () => resolve(true);
      tx.onerror = () => resolve(false);
    };
  });
}

// The last frame a journal names ("at FRAMES LEVEL").
const journalAt = (text) => {
  const m = /\nat ([0-9]+) ([0-9]+)\n$/.exec(text || '');
  return m ? { frame: Number(m[1]), level: Number(m[2]) } : null;
};

// Opens the game in a new tab of `context`, keeping its console lines.
async function openGame(context, name) {
  const page = await context.newPage();
  await page.setViewport(SIZE);
  const lines = [];
  page.on('console', (m) => lines.push(m.text()));
  page.on('pageerror', (e) => lines.push(`page error: ${e.message}`));
  await page.goto(url, { waitUntil: 'load' });
  await page.waitForFunction(() => performance.getEntriesByName('sortline-first-frame').length > 0, { timeout: 30000 });
  const waitLine = async (pattern, ms) => {
    const end = Date.now() + ms;
    while (Date.now() < end) {
      const line = lines.find((l) => pattern.test(l));
      if (line) return line;
      await sleep(50);
    }
    return null;
  };
  const close = async () => {
    fs.writeFileSync(path.join(artefacts, `${name}.console.txt`), lines.join('\n') + '\n');
    await page.close();
  };
  return { page, lines, waitLine, close };
}

// Runs the desktop game; its exit code and what it wrote on standard error.
function runDesktop(args) {
  const r = spawnSync(exe, args, { encoding: 'utf8' });
  return { code: r.status, err: r.stderr || '' };
}

const hashOf = (text) => (/State hash at resume: ([0-9a-f]{16})/.exec(text) || [])[1] || null;

function launch() {
  const args = ['--use-angle=swiftshader', '--enable-unsafe-swiftshader', '--accept-lang=en-US'];
  if (process.getuid && process.getuid() === 0) args.push('--no-sandbox');
  return puppeteer.launch({ executablePath: process.env.CHROMIUM || '/usr/bin/chromium', headless: true, args });
}

try {
  const browser = await launch();
  try {
    // --- a tab closed in the middle of a level, and opened again --------------------------------
    const context = await browser.createBrowserContext();
    // A page of the same origin that is not the game: it reads IndexedDB while no game runs.
    const reader = await context.newPage();
    await reader.goto(new URL('fonts-LICENSE.txt', url).href, { waitUntil: 'load' });
    let game = await openGame(context, '1-played');
    check((await game.waitLine(/^AfterInit/, 10000)) !== null, 'the game started up');
    // PLAY on the splash (the canvas's middle column, 330 units below the centre) starts the
    // first start's level, the tutorial.
    const scale = SIZE.width / 1080;
    await game.page.touchscreen.tap(SIZE.width / 2, SIZE.height / 2 + 330 * scale);
    check((await game.waitLine(/^Max Score:/, 5000)) !== null, 'a tap on PLAY starts a level');
    await sleep(3000);
    await game.page.screenshot({ path: path.join(artefacts, '1-played.png') });
    await game.close(); // the tab is closed mid-level
    await sleep(500);
    const stored = await reader.evaluate(readStored, 'level.journal');
    const journal = stored ? Buffer.from(stored) : null;
    if (journal) fs.writeFileSync(path.join(artefacts, 'browser.journal'), journal);
    const at = journalAt(journal && journal.toString());
    check(at !== null && at.frame >= 60, `the journal is in IndexedDB (${at ? `level ${at.level}, frame ${at.frame}` : 'none'})`);
    const save = await reader.evaluate(readStored, 'gamesave.save');
    const settings = await reader.evaluate(readStored, 'settings.json');

    game = await openGame(context, '2-reopened');
    const resumed = await game.waitLine(/^Resumed level [0-9]+ at frame [0-9]+$/, 10000);
    check(at !== null && resumed === `Resumed level ${at.level} at frame ${at.frame}`, `the reopened tab resumes there (${resumed})`);
    const browserHash = hashOf(game.lines.join('\n'));
    await sleep(1000);
    await game.page.screenshot({ path: path.join(artefacts, '2-reopened.png') });
    check(!game.lines.some((l) => l.startsWith('page error')), 'no page error');
    await game.close();

    // --- the browser's journal played by the desktop game ------------------------------------------
    if (journal) {
      const dir = fs.mkdtempSync(path.join(os.tmpdir(), 'sortline-web-resume-'));
      fs.writeFileSync(path.join(dir, 'level.journal'), journal);
      if (save) fs.writeFileSync(path.join(dir, 'gamesave.save'), Buffer.from(save));
      if (settings) fs.writeFileSync(path.join(dir, 'settings.json'), Buffer.from(settings));
      const r = runDesktop(['--headless', '--data-dir', dir, '--frames', '1']);
      fs.rmSync(dir, { recursive: true, force: true });
      fs.writeFileSync(path.join(artefacts, '3-desktop-of-browser.txt'), r.err);
      check(r.err.includes(`Resumed level ${at.level} at frame ${at.frame}`), 'the desktop game resumes the browser\'s journal');
      check(browserHash !== null && hashOf(r.err) === browserHash, `the same state hash on both (${browserHash} / ${hashOf(r.err)})`);
    }
    await context.close();

    // --- a desktop journal resumed by the page -------------------------------------------------
    const dir = fs.mkdtempSync(path.join(os.tmpdir(), 'sortline-web-resume-'));
    const played = runDesktop(['--headless', '--data-dir', dir, '--level', '3', '--autoplay=0.8', '--seed', '5', '--size', '390x844', '--frames', '1500']);
    const desktopJournal = fs.existsSync(path.join(dir, 'level.journal')) ? fs.readFileSync(path.join(dir, 'level.journal')) : null;
    const desktopSave = fs.existsSync(path.join(dir, 'gamesave.save')) ? fs.readFileSync(path.join(dir, 'gamesave.save')) : null;
    const own = runDesktop(['--headless', '--data-dir', dir, '--frames', '1']);
    fs.rmSync(dir, { recursive: true, force: true });
    check(played.code === 0 && desktopJournal !== null, 'the desktop game left a journal of level 3');
    if (desktopJournal) {
      fs.writeFileSync(path.join(artefacts, 'desktop.journal'), desktopJournal);
      const fresh = await browser.createBrowserContext();
      let first = await openGame(fresh, '4-fresh');
      await first.waitLine(/^AfterInit/, 10000);
      await first.close();
      const writer = await fresh.newPage();
      await writer.goto(new URL('fonts-LICENSE.txt', url).href, { waitUntil: 'load' });
      check(await writer.evaluate(writeStored, 'level.journal', Array.from(desktopJournal)), 'the desktop journal is put into IndexedDB');
      await writer.evaluate(writeStored, 'gamesave.save', desktopSave ? Array.from(desktopSave) : null);
      await writer.close();
      const d = journalAt(desktopJournal.toString());
      const page = await openGame(fresh, '5-desktop-journal');
      const line = await page.waitLine(/^Resumed level [0-9]+ at frame [0-9]+$/, 10000);
      check(line === `Resumed level ${d.level} at frame ${d.frame}`, `the page resumes the desktop's journal (${line})`);
      const pageHash = hashOf(page.lines.join('\n'));
      check(pageHash !== null && pageHash === hashOf(own.err), `the same state hash on both (${pageHash} / ${hashOf(own.err)})`);
      await sleep(800);
      await page.page.screenshot({ path: path.join(artefacts, '5-desktop-journal.png') });
      await page.close();
      await fresh.close();
    }
  } finally {
    await browser.close();
  }
} catch (e) {
  failures++;
  console.log(`FAIL resume: ${e.stack || e}`);
}
console.log(failures === 0 ? 'resume-test: all checks pass' : `resume-test: ${failures} check(s) failed`);
process.exit(failures === 0 ? 0 : 1);
