// DrawMousePointer: the program's own mouse pointer (the system cursor is hidden at start-up), drawn by the screens
// that take clicks.
#pragma once

// Queues the pointer image centred on the mouse's rounded logical position, only while the window has the mouse.
void DrawMousePointer();
