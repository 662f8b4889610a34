// Registration of the scenarios the test helper executable can run by name.
#pragma once

#include <functional>
#include <map>
#include <string>

namespace TestChild
{
    inline std::map<std::string, std::function<void()>> &Scenarios()
    {
        static std::map<std::string, std::function<void()>> scenarios;
        return scenarios;
    }

    struct Registrar
    {
        Registrar(const std::string &name, std::function<void()> func)
        {
            Scenarios().emplace(name, std::move(func));
        }
    };
}

#define TEST_CHILD_CONCAT_(a, b) a##b
#define TEST_CHILD_CONCAT(a, b) TEST_CHILD_CONCAT_(a, b)
// Defines a scenario; the body runs as the whole child process, which exits with 0 if the body returns.
#define TEST_CHILD_SCENARIO(name) \
    static void TEST_CHILD_CONCAT(Scenario_, name)(); \
    static TestChild::Registrar TEST_CHILD_CONCAT(scenario_registrar_, name)(#name, TEST_CHILD_CONCAT(Scenario_, name)); \
    static void TEST_CHILD_CONCAT(Scenario_, name)()
