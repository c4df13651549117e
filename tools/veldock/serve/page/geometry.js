// World and screen coordinates of the studio's canvas, and the box arithmetic the page needs.
// A box is [min1, max1, min2, max2] in world units, y up; the screen's y goes down.
// A camera is { scale, x, y, height }: screen = (world - (x, y)) * scale, flipped in y
// within a canvas of that height.

export function toScreen(camera, wx, wy) {
  return [(wx - camera.x) * camera.scale, camera.height - (wy - camera.y) * camera.scale];
}

export function toWorld(camera, sx, sy) {
  return [sx / camera.scale + camera.x, (camera.height - sy) / camera.scale + camera.y];
}

// The camera zoomed by factor about a screen point, which keeps the world point under it.
export function zoomAt(camera, sx, sy, factor) {
  const [wx, wy] = toWorld(camera, sx, sy);
  const scale = Math.min(1e6, Math.max(1e-6, camera.scale * factor));
  return { ...camera, scale, x: wx - sx / scale, y: wy - (camera.height - sy) / scale };
}

// The camera moved so that the picture follows the pointer by (dx, dy) screen pixels.
export function panBy(camera, dx, dy) {
  return { ...camera, x: camera.x - dx / camera.scale, y: camera.y + dy / camera.scale };
}

// The camera that shows every box, centred, in a width x height canvas with a margin in pixels.
export function fitCamera(boxes, width, height, margin = 20) {
  let min1 = Infinity, max1 = -Infinity, min2 = Infinity, max2 = -Infinity;
  for (const [a, b, c, d] of boxes) {
    if (![a, b, c, d].every(Number.isFinite)) continue;
    min1 = Math.min(min1, a); max1 = Math.max(max1, b);
    min2 = Math.min(min2, c); max2 = Math.max(max2, d);
  }
  if (!Number.isFinite(min1)) { min1 = 0; max1 = 400; min2 = 0; max2 = 300; }
  const scale = Math.max(1e-6, Math.min((width - 2 * margin) / Math.max(max1 - min1, 1),
                                        (height - 2 * margin) / Math.max(max2 - min2, 1)));
  const x = (min1 + max1) / 2 - width / 2 / scale;
  const y = (min2 + max2) / 2 - height / 2 / scale;
  return { scale, x, y, height };
}

// How the picture drawn with camera `from` is placed to show it as camera `to` would:
// a uniform scale k and an offset, for drawImage while the real picture is redrawn.
export function cameraTransform(from, to) {
  const k = to.scale / from.scale;
  return { k, dx: (from.x - to.x) * to.scale, dy: to.height * (1 - k) - (from.y - to.y) * to.scale };
}

// A coordinate as the page sends it: on the grid when there is one, else to two decimals,
// so that a move lands on 39.81 and not on 39.80999755859375.
export function snap(value, grid) {
  if (grid > 0) return Math.round(value / grid) * grid;
  return Math.round(value * 100) / 100;
}

// The move of a box by (dx, dy) adjusted so that its low corner lands on the grid.
export function snapMove(box, dx, dy, grid) {
  return [snap(box[0] + dx, grid) - box[0], snap(box[2] + dy, grid) - box[2]].map((v) => snap(v, 0));
}

export function normalizeBox([a, b, c, d]) {
  return [Math.min(a, b), Math.max(a, b), Math.min(c, d), Math.max(c, d)];
}

export function boxArea([a, b, c, d]) {
  return (b - a) * (d - c);
}

// A box that holds nothing yet, for extendBox to grow.
export function noBox() {
  return [Infinity, -Infinity, Infinity, -Infinity];
}

// Grows bounds, in place, to hold a box: the four numbers of boxes from at.
export function extendBox(bounds, boxes, at = 0) {
  if (boxes[at] < bounds[0]) bounds[0] = boxes[at];
  if (boxes[at + 1] > bounds[1]) bounds[1] = boxes[at + 1];
  if (boxes[at + 2] < bounds[2]) bounds[2] = boxes[at + 2];
  if (boxes[at + 3] > bounds[3]) bounds[3] = boxes[at + 3];
}

// The box that holds a route's points.
export function pointsBounds(points) {
  const bounds = noBox();
  for (const point of points) {
    const x = Number(point[0]), y = Number(point[1]);
    bounds[0] = Math.min(bounds[0], x); bounds[1] = Math.max(bounds[1], x);
    bounds[2] = Math.min(bounds[2], y); bounds[3] = Math.max(bounds[3], y);
  }
  return bounds;
}

// The whole pixels of a width x height canvas that the world boxes cover as the camera shows
// them, `margin` pixels more on each side for what is drawn on their edges, as
// [left, top, right, bottom]; null when none of them is on the canvas.
export function screenRect(camera, boxes, width, height, margin) {
  const bounds = noBox();
  for (const box of boxes) extendBox(bounds, box);
  if (!(bounds[0] <= bounds[1] && bounds[2] <= bounds[3])) return null;
  const [x0, y1] = toScreen(camera, bounds[0], bounds[2]);
  const [x1, y0] = toScreen(camera, bounds[1], bounds[3]);
  const left = Math.max(0, Math.floor(x0) - margin), right = Math.min(width, Math.ceil(x1) + margin);
  const top = Math.max(0, Math.floor(y0) - margin), bottom = Math.min(height, Math.ceil(y1) + margin);
  return left < right && top < bottom ? [left, top, right, bottom] : null;
}

export function translateBox([a, b, c, d], dx, dy) {
  return [a + dx, b + dx, c + dy, d + dy];
}

// The box after dragging one corner handle to a world point.
export function resizeBox(box, handle, wx, wy) {
  const next = box.slice();
  next[handle[0]] = wx;
  next[handle[1]] = wy;
  return normalizeBox(next);
}
