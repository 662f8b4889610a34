// The game's entry as the start-up benchmark starts it: prepared as the game's own entry prepares it, it runs one
// tick, which switches to the menu, draws and presents that frame, says "presented" on the standard output and
// ends as the game ends. The frame loop's pacing, which only waits, is left out.
#include <cstdio>

#include "app/global_setup.h"
#include "game/screens.h"
#include "program/program_state.h"

int main(int, char **)
{
    ProgramState program(GlobalSetup::Viewport(), GlobalSetup::MouseRecord());
    GlobalSetup::Prepare(program);
    program.Tick();
    program.Render();
    std::puts("presented");
    std::fflush(stdout);
    return 0;
}
