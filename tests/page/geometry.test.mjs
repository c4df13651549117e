import { test } from "node:test";
import assert from "node:assert/strict";
import { cameraTransform, fitCamera, resizeBox, screenRect, snap, snapMove, toScreen, toWorld, zoomAt }
  from "../../tools/veldock/serve/page/geometry.js";

const camera = { scale: 2, x: 10, y: -5, height: 600 };

test("screen and world coordinates are inverse, y flipped", () => {
  assert.deepEqual(toScreen(camera, 10, -5), [0, 600]);
  for (const [x, y] of [[0, 0], [123.5, -7.25], [1e5, 3e4]]) {
    const [wx, wy] = toWorld(camera, ...toScreen(camera, x, y));
    assert.ok(Math.abs(wx - x) < 1e-9 && Math.abs(wy - y) < 1e-9);
  }
});

test("zooming keeps the world point under the pointer", () => {
  const before = toWorld(camera, 300, 200);
  const zoomed = zoomAt(camera, 300, 200, 1.7);
  assert.equal(zoomed.scale, 3.4);
  const after = toWorld(zoomed, 300, 200);
  assert.ok(Math.abs(after[0] - before[0]) < 1e-9 && Math.abs(after[1] - before[1]) < 1e-9);
});

test("a picture drawn with one camera is placed where another camera draws the same points", () => {
  const to = zoomAt({ ...camera, x: 40, y: 12 }, 100, 50, 0.6);
  const t = cameraTransform(camera, to);
  for (const [x, y] of [[10, -5], [200, 300], [-50, 80]]) {
    const [sx, sy] = toScreen(camera, x, y);
    const [ex, ey] = toScreen(to, x, y);
    assert.ok(Math.abs(sx * t.k + t.dx - ex) < 1e-9 && Math.abs(sy * t.k + t.dy - ey) < 1e-9);
  }
});

test("fitting centres every box in the canvas", () => {
  const fitted = fitCamera([[0, 100, 0, 50], [200, 300, 20, 30], [NaN, 1, 2, 3]], 800, 600, 20);
  const [x0, y0] = toScreen(fitted, 0, 50);
  const [x1, y1] = toScreen(fitted, 300, 0);
  assert.ok(Math.abs(x0 - 20) < 1e-9 && Math.abs(800 - x1 - 20) < 1e-9, "the width fills the margins");
  assert.ok(Math.abs(y0 - (600 - y1)) < 1e-9, "centred in height");
});

test("coordinates land on two decimals or on the grid", () => {
  const cases = [[39.80999755859375, 0, 39.81], [-0.004, 0, -0], [17, 10, 20], [-14.9, 10, -10], [4.99, 5, 5]];
  for (const [value, grid, expected] of cases) assert.equal(snap(value, grid), expected, `${value} on ${grid}`);
  assert.deepEqual(snapMove([3, 13, 7, 9], 38.2, -1.4, 10), [37, 3], "the low corner lands on 40,10");
});

test("a corner dragged past the opposite one gives a box the right way round", () => {
  assert.deepEqual(resizeBox([0, 10, 0, 10], [1, 3], -5, 20), [-5, 0, 0, 20]);
  assert.deepEqual(resizeBox([0, 10, 0, 10], [0, 2], 4, 6), [4, 10, 6, 10]);
});

test("the part of the canvas boxes cover: whole pixels, a margin, within the canvas", () => {
  const cases = [
    { boxes: [[20, 30, 0, 5]], rect: [18, 578, 42, 592] },
    { boxes: [[20, 30, 0, 5], [40.2, 41, 10.1, 12]], rect: [18, 564, 64, 592] },
    { boxes: [[-100, 1000, -100, 1000]], rect: [0, 0, 800, 600] },
    { boxes: [[2000, 2100, 0, 5]], rect: null },
    { boxes: [], rect: null },
    { boxes: [[Infinity, -Infinity, Infinity, -Infinity]], rect: null },
  ];
  for (const { boxes, rect } of cases) assert.deepEqual(screenRect(camera, boxes, 800, 600, 2), rect, JSON.stringify(boxes));
});
