// The entry function: the loop on the stack, prepared, fitted to the window, then run until the program ends.
// The global engine objects were built before it (app/global_setup.cpp), and the screens registered by name
// (game/screens.h) before that; the command line is not used.
#include "game/screens.h"
#include "graphics/adaptive_viewport.h"
#include "graphics/mouse_matrix.h"
#include "app/global_setup.h"
#include "program/program_state.h"

int main(int, char **)
{
    ProgramState program(GlobalSetup::Viewport(), GlobalSetup::MouseRecord());
    program.Init();
    GlobalSetup::Viewport().Update();
    SetMouseMatrix(GlobalSetup::MouseRecord(), GlobalSetup::Viewport());
    program.Run();
    return 0;
}
