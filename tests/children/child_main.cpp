// The test helper executable: runs one named scenario that may end the process.
#include <iostream>

#include "tests/children/scenario.h"

int main(int argc, char **argv)
{
    if (argc != 2)
    {
        std::cerr << "usage: test_child SCENARIO\n";
        return 125;
    }
    auto &scenarios = TestChild::Scenarios();
    auto it = scenarios.find(argv[1]);
    if (it == scenarios.end())
    {
        std::cerr << "unknown scenario: " << argv[1] << "\n";
        return 126;
    }
    it->second();
    return 0;
}
