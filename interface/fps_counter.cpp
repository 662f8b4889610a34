/*
 * Recounts ticks and frames per second from the window's running counters whenever the clock's
 * whole second changes. It also keeps one counter for the whole program.
 */
#include "interface/fps_counter.h"

#include "interface/clock.h"
#include "interface/window.h"

bool FpsCounter::Update()
{
    std::uint32_t second = Interface::Milliseconds() / 1000;
    if (second == last_second)
        return false;
    last_second = second;

    Interface::Window window = Interface::Window::Get();
    // The difference is taken in 64 bits and cut to 32 bits before the int, so counters of 1000
    // and then 1060 give 60.
    ticks_per_second = int(std::uint32_t(window.GetTickCounter() - last_tick_counter));
    last_tick_counter = window.GetTickCounter();
    frames_per_second = int(std::uint32_t(window.GetFrameCounter() - last_frame_counter));
    last_frame_counter = window.GetFrameCounter();
    return true;
}

FpsCounter &GlobalFpsCounter()
{
    static FpsCounter counter;
    return counter;
}
