// Runs inside emcc's output before the game's main: the data folder in IndexedDB, sound started
// by the player's first touch, the renderer asked for in the address, and the loading screen.

// The folder the game keeps its save, settings and event log in (DATA_FOLDER in web/WebMain.cpp).
var SORTLINE_DATA_FOLDER = '/data';

Module.preRun = Module.preRun || [];
Module.preRun.push(function () {
  // --- progress kept in IndexedDB ----------------------------------------------------------
  // The folder is an IDBFS mount: files live in memory and are copied to IndexedDB by a sync.
  // It is read back before main runs, so the game finds last time's save where it looks.
  FS.mkdir(SORTLINE_DATA_FOLDER);
  FS.mount(IDBFS, {}, SORTLINE_DATA_FOLDER);
  addRunDependency('sortline-data');
  // (While the folder is read back, its files are written into memory: that is no change.)
  var loading = true;
  var read = function () {
    FS.syncfs(true, function (err) {
      loading = false;
      if (err) console.warn('Sortline: progress cannot be read from this browser\'s storage (' + err + ')');
      removeRunDependency('sortline-data');
    });
  };
  // Only the tab that plays reads and writes the folder (web/pwa/tabs.js): it is read once this
  // tab holds the right to.
  if (Module.whenThisTabPlays) Module.whenThisTabPlays(read);
  else read();

  // Every change the game makes in the folder (a save, the settings, an event) is written
  // through to IndexedDB as soon as the game's own code has returned to the browser: a file
  // closed after writing, a rename (a save replacing the old one) or a removal marks the folder.
  var inFolder = function (path) {
    return typeof path === 'string' && path.indexOf(SORTLINE_DATA_FOLDER + '/') === 0;
  };
  var syncing = false, again = false, queued = false;
  var sync = function () {
    queued = false;
    // A tab that another one has taken over from writes nothing more (web/pwa/tabs.js).
    if (Module.tabStopped && Module.tabStopped()) return;
    if (syncing) { again = true; return; }
    syncing = true;
    FS.syncfs(false, function (err) {
      syncing = false;
      if (err) console.warn('Sortline: progress not stored (' + err + ')');
      Module.syncCount = (Module.syncCount || 0) + 1;
      if (again) { again = false; sync(); }
    });
  };
  // Whether a write is still on its way to IndexedDB (a test reads the stored files once not).
  Module.storageBusy = function () { return syncing || queued || again; };
  var changed = function () {
    if (queued || loading) return;
    queued = true;
    Promise.resolve().then(sync);
  };
  var close = FS.close;
  FS.close = function (stream) {
    var written = stream && inFolder(stream.path) && (stream.flags & 3) !== 0;  // O_WRONLY / O_RDWR
    var result = close.apply(this, arguments);
    if (written) changed();
    return result;
  };
  var rename = FS.rename;
  FS.rename = function (from, to) {
    var result = rename.apply(this, arguments);
    if (inFolder(from) || inFolder(to)) changed();
    return result;
  };
  var unlink = FS.unlink;
  FS.unlink = function (path) {
    var result = unlink.apply(this, arguments);
    if (inFolder(path)) changed();
    return result;
  };
  // Leaving or hiding the page stores the folder too. The game saves when the page is hidden
  // (its writes mark the folder); this listener is added after the game's own, at the first
  // frame, so it comes last.
  window.addEventListener('pagehide', sync);
  Module.storeOnHide = function () {
    document.addEventListener('visibilitychange', function () {
      if (document.visibilityState === 'hidden') changed();
    });
  };

  // --- renderer -------------------------------------------------------------------------------
  // WebGL by default; "?renderer=canvas" draws with SDL's software renderer into a 2D canvas,
  // for browsers whose WebGL is slow or missing.
  var renderer = new URLSearchParams(location.search).get('renderer');
  if (renderer === 'canvas') ENV.SDL_RENDER_DRIVER = 'software';
  else if (renderer === 'webgl') ENV.SDL_RENDER_DRIVER = 'opengles2';
});

// --- sound ----------------------------------------------------------------------------------
// Browsers start audio only from a user gesture, and a touch start does not count as one: each
// audio context the game opens is resumed on the first tap's end, click or key.
(function () {
  var Base = window.AudioContext || window.webkitAudioContext;
  if (!Base) return;
  var contexts = [];
  var Recorded = function () {
    var ctx = Reflect.construct(Base, arguments, Recorded);
    contexts.push(ctx);
    return ctx;
  };
  Recorded.prototype = Base.prototype;
  Object.setPrototypeOf(Recorded, Base);
  window.AudioContext = Recorded;
  if (window.webkitAudioContext) window.webkitAudioContext = Recorded;
  var resume = function () {
    contexts.forEach(function (ctx) { if (ctx.state === 'suspended') ctx.resume(); });
  };
  ['pointerup', 'touchend', 'mousedown', 'click', 'keydown'].forEach(function (type) {
    window.addEventListener(type, resume, { capture: true, passive: true });
  });
  Module.audioContexts = contexts;
})();

// --- the frame's time -----------------------------------------------------------------------
// Each animation frame's timestamp (the display's time for the frame), for the game's clock: the
// moment the browser gets round to calling back varies far more.
(function () {
  var raf = window.requestAnimationFrame;
  window.requestAnimationFrame = function (callback) {
    return raf.call(window, function (time) {
      Module.animationFrameTime = time;
      callback(time);
    });
  };
})();

// --- the first picture ----------------------------------------------------------------------
Module.postMainLoop = function () {
  Module.postMainLoop = null;
  performance.mark('sortline-first-frame');
  if (Module.storeOnHide) Module.storeOnHide();
  if (Module.firstFrame) Module.firstFrame();
};

// --- what the player's browser asks for -------------------------------------------------------
// The browser's wish for less motion (prefers-reduced-motion), which the game follows until its
// own setting is chosen: 1 to reduce, 0 for none, -1 when the browser does not say.
Module.prefersReducedMotion = function () {
  if (!window.matchMedia) return -1;
  if (window.matchMedia('(prefers-reduced-motion: reduce)').matches) return 1;
  return window.matchMedia('(prefers-reduced-motion: no-preference)').matches ? 0 : -1;
};
// A short vibration where the device can (the game asks on a wrong bin or a lost item, when its
// vibration switch is on); a browser without it, or one that refuses it, just stays still.
Module.vibrate = function (ms) {
  Module.vibrations = (Module.vibrations || 0) + 1;
  if (!navigator.vibrate) return;
  try { navigator.vibrate(ms); } catch (e) { /* not allowed here: no buzz */ }
};
