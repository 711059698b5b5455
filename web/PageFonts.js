// The page's fonts, handed to the browser before the game starts: the page draws its labels with
// the browser's own text drawing (web/PageText.cpp), in the same DejaVu fonts the desktop draws
// with. The fonts come in the page's data, at the paths the desktop opens them by; each is made
// a face of one family, and the game starts once both are ready (or with the reason they are
// not, which the game reports as a font it cannot open).
Module['preRun'] = Module['preRun'] || [];
Module['preRun'].push(function () {
  var faces = [
    { path: '/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf', weight: 'normal' },
    { path: '/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf', weight: 'bold' },
  ];
  var fonts = { family: 'Ballast DejaVu Sans', error: null, metrics: {} };
  Module['ballastFonts'] = fonts;
  addRunDependency('page-fonts');
  // The data package unpacks in its own step before the run; its files are there once that
  // step is over.
  Promise.resolve().then(function () {
    if (typeof FontFace !== 'function' || !document.fonts) throw new Error('this browser cannot load fonts');
    return Promise.all(faces.map(function (f) {
      var bytes;
      try {
        bytes = FS.readFile(f.path);
      } catch (e) {
        throw new Error(f.path + ' is not in the page\'s data');
      }
      fonts.metrics[f.weight] = pageFontMetrics(bytes, f.path);
      var face = new FontFace(fonts.family, bytes, { weight: f.weight });
      return face.load().then(function (loaded) {
        document.fonts.add(loaded);
        FS.unlink(f.path); // the browser holds the font now
      }, function (e) {
        throw new Error(f.path + ': ' + (e && e.message ? e.message : 'the browser cannot read it'));
      });
    }));
  }).catch(function (e) {
    fonts.error = e.message || String(e);
  }).then(function () {
    removeRunDependency('page-fonts');
  });
});

// The font's own measures, as FreeType gives them to the desktop: units per em ('head'),
// ascender, descender and line gap ('hhea').
function pageFontMetrics(bytes, path) {
  var view = new DataView(bytes.buffer, bytes.byteOffset, bytes.byteLength);
  var tables = {};
  var count = bytes.byteLength >= 12 ? view.getUint16(4) : 0;
  for (var i = 0; i < count && 12 + 16 * (i + 1) <= bytes.byteLength; i++) {
    var at = 12 + 16 * i;
    var tag = String.fromCharCode(bytes[at], bytes[at + 1], bytes[at + 2], bytes[at + 3]);
    tables[tag] = view.getUint32(at + 8);
  }
  if (tables.head === undefined || tables.hhea === undefined ||
      tables.head + 20 > bytes.byteLength || tables.hhea + 10 > bytes.byteLength)
    throw new Error(path + ' is not a TrueType font');
  var unitsPerEm = view.getUint16(tables.head + 18);
  if (unitsPerEm === 0) throw new Error(path + ' has no units per em');
  return {
    unitsPerEm: unitsPerEm,
    ascender: view.getInt16(tables.hhea + 4),
    descender: view.getInt16(tables.hhea + 6),
    lineGap: view.getInt16(tables.hhea + 8),
  };
}
