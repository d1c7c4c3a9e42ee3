#pragma once

namespace gh {

class Texture2D;

// Screen read-back. The headless engine draws nothing by itself; when a subsystem needs the screen's
// pixels, this software rasteriser draws what the UI shows: the meshes of the canvases' graphics
// (positions, vertex colours, texture coordinates into their sprite or texture).
//
// What a frame looks like (docs/engine.md, "Screen read-back"):
// - the screen starts opaque black; cameras in order of depth clear their part of the screen to
//   their background colour (solid colour and skybox alike; depth-only and nothing clear nothing),
//   then draw the canvases they show: the screen-space-camera canvases set to them and every
//   world-space canvas, each graphic only when the camera's culling mask holds its object's layer;
//   the overlay canvases (and camera canvases whose camera is missing or off) come last, over
//   everything;
// - canvases of one camera, and the overlays, in order of sorting order, then in the order they were
//   enabled; inside a canvas its drawing order: parents before children, siblings and components in
//   order;
// - a graphic is drawn when it is enabled on an active object and its canvas renderer does not cull
//   it; its vertex colours are multiplied by its renderer colour, its material's colour, the alpha of
//   the canvas groups above it and the nearest texel of its texture (clamped at the edges); the
//   result is blended over the screen by its alpha;
// - Mask and RectMask2D clip what lies below them to the screen rectangle their rect covers; a mask
//   that hides its graphic is not drawn itself;
// - a pixel is covered when its centre lies inside a triangle; on an edge shared by two triangles
//   exactly one of them covers it, so a quad never blends a pixel twice. Texture coordinates and
//   colours are interpolated across each triangle (with perspective cameras, correctly for depth);
//   triangles reaching behind a perspective camera are left out.
class CanvasRasterizer {
public:
    // Draws the screen's rectangle (x, y, width, height), in pixels from the bottom-left corner of the
    // screen, into `target`, screen pixel (x, y) landing on the target's pixel (destX, destY). Pixels
    // of the rectangle that lie outside the screen or outside the target are left as they were.
    static void ReadScreen(Texture2D& target, int x, int y, int width, int height, int destX = 0,
                           int destY = 0);
    // The whole screen as a new texture of the screen's size.
    static Texture2D* RenderScreen();
};

}  // namespace gh
