/*
 * Gives child programs an environment that points at a private home instead of that of the person
 * running the tests. Variables holds the replaced values and kHidden the names to drop;
 * ShellPrefix turns both into an env command line, and Environment into a full list for Start. Run
 * is Start followed by waiting for the child.
 */
#include "PrivateUser.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <iterator>
#include <utility>

#include "testsupport/RunTool.h"

extern char** environ;

namespace shell_fixtures {

namespace {

// Removed rather than replaced, both in ShellPrefix and in Environment.
constexpr const char* kHidden[] = {"DISPLAY", "WAYLAND_DISPLAY", "HALVO_CONFIG_DIR", "DBUS_SESSION_BUS_ADDRESS"};

}  // namespace

PrivateUser::PrivateUser()
{
    // All three lie below Home at this point, so creating them with their parents makes the home
    // too.
    for (const std::string& folder : {ConfigHome(), DataHome(), CacheHome()})
        std::filesystem::create_directories(folder);
}

std::map<std::string, std::string> PrivateUser::Variables() const
{
    return {{"HOME", Home()},
            {"XDG_CONFIG_HOME", ConfigHome()},
            {"XDG_DATA_HOME", DataHome()},
            {"XDG_CACHE_HOME", CacheHome()}};
}

std::string PrivateUser::ShellPrefix() const
{
    std::string prefix = "env";
    // env takes its -u options only ahead of the NAME=value pairs.
    for (const char* hidden : kHidden)
        prefix += std::string(" -u ") + hidden;
    for (const auto& [name, value] : Variables())
        prefix += " " + name + "=" + test_support::ShellQuoted(value);
    return prefix + " ";
}

std::vector<std::string> PrivateUser::Environment() const
{
    const auto variables = Variables();
    std::vector<std::string> environment;
    for (char** variable = environ; *variable; ++variable) {
        const std::string text = *variable;
        const std::string name = text.substr(0, text.find('='));
        const bool hidden = std::find(std::begin(kHidden), std::end(kHidden), name) != std::end(kHidden);
        // Inherited values of the replaced names are left out here, as the name would otherwise
        // stand in the list twice.
        if (!variables.contains(name) && !hidden)
            environment.push_back(text);
    }
    for (const auto& [name, value] : variables)
        environment.push_back(name + "=" + value);
    return environment;
}

pid_t PrivateUser::Start(std::vector<std::string> command, const std::string& log) const
{
    // argv and envp only point into these strings, so neither vector may change before the spawn.
    std::vector<std::string> environment = Environment();
    std::vector<char*> argv, envp;
    for (std::string& argument : command)
        argv.push_back(argument.data());
    argv.push_back(nullptr);
    for (std::string& variable : environment)
        envp.push_back(variable.data());
    envp.push_back(nullptr);
    posix_spawn_file_actions_t output;
    posix_spawn_file_actions_init(&output);
    posix_spawn_file_actions_addopen(&output, STDOUT_FILENO, log.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0600);
    // Must come after the open, so that errors join the output in the log.
    posix_spawn_file_actions_adddup2(&output, STDOUT_FILENO, STDERR_FILENO);
    pid_t child = 0;
    // An empty command is caught first, because argv[0] would then be null.
    if (command.empty() || posix_spawnp(&child, argv[0], &output, nullptr, argv.data(), envp.data()) != 0)
        child = 0;
    posix_spawn_file_actions_destroy(&output);
    return child;
}

int PrivateUser::Run(std::vector<std::string> command) const
{
    const pid_t child = Start(std::move(command));
    int status = 0;
    // A child ended by a signal has no exit status and gives -1 as well.
    if (child == 0 || waitpid(child, &status, 0) != child || !WIFEXITED(status))
        return -1;
    return WEXITSTATUS(status);
}

}  // namespace shell_fixtures
