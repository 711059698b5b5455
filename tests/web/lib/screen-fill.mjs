// How much of a screenshot is bare: rows and columns in which every pixel is pure black
// (what a screen shows where nothing was drawn).
export function blackLines(img) {
  const black = (x, y) => {
    const o = (y * img.width + x) * 4;
    return img.rgba[o] === 0 && img.rgba[o + 1] === 0 && img.rgba[o + 2] === 0;
  };
  let rows = 0, columns = 0;
  for (let y = 0; y < img.height; y++) {
    let all = true;
    for (let x = 0; x < img.width && all; x++) all = black(x, y);
    if (all) rows++;
  }
  for (let x = 0; x < img.width; x++) {
    let all = true;
    for (let y = 0; y < img.height && all; y++) all = black(x, y);
    if (all) columns++;
  }
  return { rows, columns };
}
