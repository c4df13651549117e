// Draws a view on the canvas: only what the camera shows, symbols below a pixel as dots, labels
// where they fit. While a gesture runs, the picture is drawn once into layers that each frame
// only places: the still part and, for a move, the moving part offset by the drag.

import { cameraTransform, pointsBounds, toScreen } from "./geometry.js";
import { orderSlots } from "./order.js";
import { DOCKED, UNDOCKED_KIND } from "./packed.js";

const DEPTH_COLOURS = ["#fff0f0", "#cfe3ff", "#d7f5d0", "#ffe7c2", "#f3d3f5", "#d2f2f2",
                       "#f9d6d6", "#e6e6c8"];
const BACKGROUND = "#fbfbfd";
// How far a box's border and label reach past its edges, in pixels: a box that near a part
// of the picture drawn anew is drawn again with it.
export const SPILL = 4;

const DOT = [0x88, 0x88, 0x99];
const FILLS = ["#eeeeee", ...DEPTH_COLOURS];
const FILL_RGB = FILLS.map((c) => [1, 3, 5].map((i) => parseInt(c.slice(i, i + 2), 16)));

// The small boxes (x, y, w, h, fill index, five numbers each) and the dots of the region
// [left, top, right, bottom], written into the picture's pixels at once: one call instead of one
// a box.
function setPixels(context, region, dots, small) {
  const [left, top, right, bottom] = region;
  const width = right - left, height = bottom - top;
  if (!small.length && !dots.some(Boolean)) return;
  const image = context.getImageData(left, top, width, height);
  const data = image.data;
  const put = (x, y, [r, g, b]) => {
    const at = (y * width + x) * 4;
    data[at] = r; data[at + 1] = g; data[at + 2] = b; data[at + 3] = 255;
  };
  for (let i = 0; i < small.length; i += 5) {
    const rgb = FILL_RGB[small[i + 4]];
    const x0 = Math.max(0, Math.floor(small[i] - left)), y0 = Math.max(0, Math.floor(small[i + 1] - top));
    const x1 = Math.min(width, Math.ceil(small[i] + small[i + 2] - left));
    const y1 = Math.min(height, Math.ceil(small[i + 1] + small[i + 3] - top));
    for (let y = y0; y < y1; y++) for (let x = x0; x < x1; x++) put(x, y, rgb);
  }
  for (let i = 0; i < dots.length; i++) if (dots[i]) put(i % width, (i / width) | 0, DOT);
  context.putImageData(image, left, top);
}

// The index in FILLS of a symbol's fill, from how it is docked and its depth.
function fillOf(kind, depth) {
  if (kind !== DOCKED) return kind === UNDOCKED_KIND ? 0 : 1;
  return 2 + ((depth - 1) % (DEPTH_COLOURS.length - 1));
}

// Draws the symbols (but those whose slot skip marks, or only those keep marks) and the routes, over
// the whole canvas or, with clip [left, top, right, bottom] in whole pixels, over that part
// of it only, the rest left as it was. Returns the number of symbols drawn as boxes.
export function drawScene(context, view, camera, options = {}) {
  const { width, height } = context.canvas;
  const region = options.clip || [0, 0, width, height];
  const [left, top, right, bottom] = region;
  context.setTransform(1, 0, 0, 1, 0, 0);
  context.save();
  if (options.clip) {
    context.beginPath();
    context.rect(left, top, right - left, bottom - top);
    context.clip();
  }
  if (options.transparent) context.clearRect(left, top, right - left, bottom - top);
  else { context.fillStyle = BACKGROUND; context.fillRect(left, top, right - left, bottom - top); }
  if (options.grid) drawGrid(context, camera, options.grid);
  const drawn = view ? drawSymbols(context, view, camera, region, options) : 0;
  context.restore();
  return drawn;
}

function drawSymbols(context, view, camera, region, options) {
  const [left, top, right, bottom] = region;
  const regionWidth = right - left;
  context.lineWidth = 1;
  context.font = "11px system-ui, sans-serif";
  context.textBaseline = "top";
  const { skip, keep } = options;
  const dots = new Uint8Array(regionWidth * (bottom - top));
  const small = [];
  const { scale, x: cx, y: cy, height: base } = camera;
  // The canvas's state is set only when it changes: setting it costs as much as a box.
  let fillStyle = null;
  let dashed = false;
  context.strokeStyle = "#778";
  context.setLineDash([]);
  let drawn = 0;
  const { boxes, depths, kinds, symbols } = view.packed;
  const { slots, count } = orderSlots(view);
  for (let i = 0; i < count; i++) {
    const slot = slots[i];
    if (skip && skip[slot]) continue;
    if (keep && !keep[slot]) continue;
    // toScreen written out: this loop runs once per symbol of the view.
    const at = 4 * slot;
    const x0 = (boxes[at] - cx) * scale, x1 = (boxes[at + 1] - cx) * scale;
    const y1 = base - (boxes[at + 2] - cy) * scale, y0 = base - (boxes[at + 3] - cy) * scale;
    if (!(x1 + SPILL >= left && y1 + SPILL >= top && x0 - SPILL <= right && y0 - SPILL <= bottom)) continue;
    const w = x1 - x0, h = y1 - y0;
    if (w < 1.5 && h < 1.5) {
      const px = Math.floor(x0), py = Math.floor(y0);
      if (px >= left && py >= top && px < right && py < bottom) dots[(py - top) * regionWidth + px - left] = 1;
      continue;
    }
    drawn++;
    const fill = fillOf(kinds[slot], depths[slot]);
    // A box of a few pixels is set in the picture's pixels with the dots, over the rest.
    if (w < 4 && h < 4) {
      small.push(x0, y0, w, h, fill);
      continue;
    }
    if (FILLS[fill] !== fillStyle) context.fillStyle = fillStyle = FILLS[fill];
    context.fillRect(x0, y0, w, h);
    // Below a few pixels a border would cover the box: the fill alone shows it.
    if (w < 4 || h < 4) continue;
    const loose = kinds[slot] !== DOCKED;
    if (loose !== dashed) {
      dashed = loose;
      context.strokeStyle = loose ? "#c44" : "#778";
      context.setLineDash(loose ? [4, 3] : []);
    }
    context.strokeRect(x0 + 0.5, y0 + 0.5, w, h);
    if (w > 34 && h > 12) {
      context.fillStyle = fillStyle = "#223";
      context.fillText(symbols[slot].label || symbols[slot].name, x0 + 3, y0 + 2, w - 6);
    }
  }
  context.setLineDash([]);
  setPixels(context, region, dots, small);
  if (options.routes !== false && !keep) drawRoutes(context, view, camera, region);
  return drawn;
}

// The routes whose box meets the region, as one path.
function drawRoutes(context, view, camera, [left, top, right, bottom]) {
  context.strokeStyle = "#357";
  context.lineWidth = 1;
  context.globalAlpha = Math.max(0.08, Math.min(0.8, camera.scale * 0.6));
  context.beginPath();
  for (const route of view.routes.values()) {
    const [a, b, c, d] = route.bounds ??= pointsBounds(route.points);
    const [x0, y1] = toScreen(camera, a, c);
    const [x1, y0] = toScreen(camera, b, d);
    if (!(x1 + SPILL >= left && y1 + SPILL >= top && x0 - SPILL <= right && y0 - SPILL <= bottom)) continue;
    route.points.forEach(([x, y], i) => {
      const [sx, sy] = toScreen(camera, Number(x), Number(y));
      if (i === 0) context.moveTo(sx, sy); else context.lineTo(sx, sy);
    });
  }
  context.stroke();
  context.globalAlpha = 1;
}

// A picture drawn once, placed again for another camera or offset.
export function makeLayer(width, height) {
  const canvas = document.createElement("canvas");
  canvas.width = width;
  canvas.height = height;
  return canvas;
}

// Places a layer drawn with camera `from` as camera `to` shows it, moved by (dx, dy) pixels.
export function placeLayer(context, layer, from, to, dx = 0, dy = 0) {
  const t = cameraTransform(from, to);
  context.drawImage(layer, t.dx + dx, t.dy + dy, layer.width * t.k, layer.height * t.k);
}

export function clearTo(context, colour = BACKGROUND) {
  context.setTransform(1, 0, 0, 1, 0, 0);
  context.fillStyle = colour;
  context.fillRect(0, 0, context.canvas.width, context.canvas.height);
}

// The outline of a box, in screen pixels.
export function outline(context, camera, box, colour, width = 2, dash = []) {
  const [x0, y1] = toScreen(camera, box[0], box[2]);
  const [x1, y0] = toScreen(camera, box[1], box[3]);
  context.strokeStyle = colour;
  context.lineWidth = width;
  context.setLineDash(dash);
  context.strokeRect(x0, y0, x1 - x0, y1 - y0);
  context.setLineDash([]);
}

export function handles(context, camera, box) {
  context.fillStyle = "#000";
  for (const [wx, wy] of [[box[0], box[2]], [box[1], box[2]], [box[0], box[3]], [box[1], box[3]]]) {
    const [sx, sy] = toScreen(camera, wx, wy);
    context.fillRect(sx - 4, sy - 4, 8, 8);
  }
}

export function drawGrid(context, camera, grid) {
  const { width, height } = context.canvas;
  if (grid * camera.scale < 6) return;
  context.strokeStyle = "#e4e4ee";
  context.lineWidth = 1;
  context.beginPath();
  const startX = Math.floor(camera.x / grid) * grid;
  for (let x = startX; (x - camera.x) * camera.scale <= width; x += grid) {
    const sx = Math.round((x - camera.x) * camera.scale) + 0.5;
    context.moveTo(sx, 0); context.lineTo(sx, height);
  }
  const top = camera.y + height / camera.scale;
  for (let y = Math.floor(camera.y / grid) * grid; y <= top; y += grid) {
    const sy = Math.round(height - (y - camera.y) * camera.scale) + 0.5;
    context.moveTo(0, sy); context.lineTo(width, sy);
  }
  context.stroke();
}
