// The size of the game's frame. Every drawing, the view and the level bounds
// use it, whatever the size of the screen; only presenting knows the real one.
#pragma once

const int FRAME_W = 800;
const int FRAME_H = 600;
