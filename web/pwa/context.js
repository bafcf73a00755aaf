// Runs inside emcc's output before the game's main: a WebGL context the browser takes away (a
// GPU reset, too many contexts, a phone's memory pressure) does not leave a blank page.
//
// The renderer's textures and buffers went with the context and SDL cannot make them again in
// place; the page starts afresh instead, which the game is built for: the level in play resumes
// where its journal left it (paused, as after a closed tab), and everything else comes from the
// save. The loop stops at once (nothing is drawn into a lost context), the last writes reach
// IndexedDB, and the page waits a moment for the browser to give the context back: given back,
// it loads again with WebGL; not given back, it loads with the 2D canvas renderer
// ("?renderer=canvas"), which needs no GPU.
Module.preRun = Module.preRun || [];
Module.preRun.push(function () {
  var canvas = Module.canvas;
  if (!canvas) return;
  // How long the browser gets to give the context back, milliseconds.
  var RESTORE_MS = 1500;
  // How long the last writes get to reach IndexedDB, milliseconds.
  var FLUSH_MS = 2000;
  var lost = false;
  var restored = false;
  var again = function () {
    var address = new URL(location.href);
    if (!restored) address.searchParams.set('renderer', 'canvas');
    console.info('Sortline: the drawing context was lost; starting again with ' + (restored ? 'WebGL' : 'the 2D canvas'));
    location.replace(address.toString());
  };
  canvas.addEventListener('webglcontextlost', function (e) {
    // Asks the browser to give it back.
    e.preventDefault();
    if (lost) return;
    lost = true;
    Module.contextLost = (Module.contextLost || 0) + 1;
    if (Module.pauseMainLoop) Module.pauseMainLoop();
    var flushUntil = Date.now() + FLUSH_MS;
    var waitUntil = Date.now() + RESTORE_MS;
    var wait = function () {
      var busy = Module.storageBusy && Module.storageBusy() && Date.now() < flushUntil;
      if (busy || (!restored && Date.now() < waitUntil)) return setTimeout(wait, 30);
      again();
    };
    wait();
  });
  canvas.addEventListener('webglcontextrestored', function () {
    restored = true;
  });
});
