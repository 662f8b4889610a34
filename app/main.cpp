// The entry function: the loop on the stack, prepared, then run until the program ends. The global engine objects
// were built before it (app/global_setup.cpp), and the screens registered by name (game/screens.h) before that; the
// command line is not used.
#include "app/global_setup.h"
#include "game/screens.h"
#include "program/program_state.h"

int main(int, char **)
{
    ProgramState program(GlobalSetup::Viewport(), GlobalSetup::MouseRecord());
    GlobalSetup::Prepare(program);
    program.Run();
    return 0;
}
