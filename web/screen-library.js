// Linked into the page with --js-library: the device pixel ratio SDL asks for (when it sizes the
// canvas's drawing buffer: at the start, at each resize) is the one the page draws at
// (Module.drawingRatio, web/screen.js), which can be lower than the device's.
mergeInto(LibraryManager.library, {
  emscripten_get_device_pixel_ratio: function () {
    if (Module.drawingRatio) return Module.drawingRatio();
    return window.devicePixelRatio || 1;
  },
});
