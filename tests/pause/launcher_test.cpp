// The programs started by the launchers people use, each on a real pseudo-terminal: the pause
// holds until a key wherever its output is the controlling terminal, in the foreground, whatever
// else the launcher starts or ends meanwhile, and there is no pause where it is not.

#include "every_program.h"
#include "terminal.h"

#include <csignal>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <map>
#include <sstream>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;

// What /proc tells of a process: its parent, its controlling terminal (0: none) and the first
// word of its command line.
struct Process {
    char state = 0;
    pid_t parent = 0;
    dev_t terminal = 0;
    std::string argv0;
};

bool read_process(pid_t pid, Process& process)
{
    const std::string dir = "/proc/" + std::to_string(pid);
    std::ifstream stat_file(dir + "/stat");
    std::string stat;
    if (!std::getline(stat_file, stat))
        return false;
    // After the command's name, which may hold any byte but ends with the last ')': the state,
    // the parent, the group, the session and the terminal.
    std::istringstream fields(stat.substr(stat.rfind(')') + 2));
    long parent, group, session;
    unsigned long terminal;
    if (!(fields >> process.state >> parent >> group >> session >> terminal))
        return false;
    process.parent = static_cast<pid_t>(parent);
    // The kernel's encoding: the minor number's low byte, the major number, the minor's rest.
    process.terminal = terminal == 0 ? 0
                                     : makedev((terminal >> 8) & 0xfff,
                                               (terminal & 0xff) | ((terminal >> 12) & 0xfff00));
    std::ifstream cmdline(dir + "/cmdline");
    std::getline(cmdline, process.argv0, '\0');
    return true;
}

// The process that runs path, top or one of its descendants; 0 when there is none.
pid_t program_process(pid_t top, const std::string& path)
{
    std::map<pid_t, Process> all;
    std::error_code error;
    for (const fs::directory_entry& entry : fs::directory_iterator("/proc", error)) {
        const std::string name = entry.path().filename();
        if (name.find_first_not_of("0123456789") != std::string::npos)
            continue;
        Process process;
        if (read_process(std::stoi(name), process))
            all[std::stoi(name)] = process;
    }
    for (const auto& [pid, process] : all) {
        if (process.argv0 != path)
            continue;
        for (pid_t up = pid; up > 1 && all.contains(up); up = all.at(up).parent)
            if (up == top)
                return pid;
    }
    return 0;
}

// The terminal device with the number given, in /dev/pts.
std::string terminal_path(dev_t device)
{
    std::error_code error;
    for (const fs::directory_entry& entry : fs::directory_iterator("/dev/pts", error)) {
        struct stat about;
        if (stat(entry.path().c_str(), &about) == 0 && S_ISCHR(about.st_mode) &&
            about.st_rdev == device)
            return entry.path();
    }
    return "";
}

// The program, found paused: line mode and echo off on its controlling terminal, which is the
// test's terminal or one the launcher made for it (script, sudo).
struct Paused {
    pid_t pid = 0;
    dev_t terminal = 0;
    std::string why_not;  // where pid is 0: why the search ended
};

Paused paused_program(pid_t launcher, const std::string& path, std::chrono::milliseconds timeout)
{
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    // Since when the program's terminal has had one of line mode and echo off and not the
    // other: the pause sets both in one change, and a mode so half set stays so.
    std::chrono::steady_clock::time_point half_set_since{};
    do {
        Process process;
        // The launcher is gone, once its shell has reaped it: a pause to come can no longer be
        // its program's.
        if (!read_process(launcher, process) || process.state == 'Z')
            return {0, 0, "the launcher has ended"};
        const pid_t pid = program_process(launcher, path);
        if (pid != 0 && read_process(pid, process) && process.terminal != 0) {
            const int tty = open(terminal_path(process.terminal).c_str(),
                                 O_RDONLY | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
            termios mode;
            const bool read = tty >= 0 && tcgetattr(tty, &mode) == 0;
            if (tty >= 0)
                close(tty);
            if (read && !(mode.c_lflag & (ICANON | ECHO)))
                return {pid, process.terminal, ""};
            const auto now = std::chrono::steady_clock::now();
            if (!read || !(mode.c_lflag & ICANON) == !(mode.c_lflag & ECHO))
                half_set_since = {};
            else if (half_set_since == std::chrono::steady_clock::time_point{})
                half_set_since = now;
            else if (now - half_set_since >= 1s)
                return {0, 0,
                        std::string("the program's terminal has kept ") +
                            (mode.c_lflag & ECHO ? "echo on with line mode off"
                                                 : "line mode on with echo off") +
                            " for a second"};
        }
        std::this_thread::sleep_for(5ms);
    } while (std::chrono::steady_clock::now() < deadline);
    return {0, 0, "none by the deadline"};
}

// A folder of the test's own, gone at its end.
class Folder {
public:
    Folder()
    {
        std::string name = (fs::temp_directory_path() / "launcher-test-XXXXXX").string();
        if (mkdtemp(name.data()) == nullptr)
            throw std::runtime_error("mkdtemp failed");
        path_ = name;
    }
    ~Folder() { fs::remove_all(path_); }
    Folder(const Folder&) = delete;
    Folder& operator=(const Folder&) = delete;
    const std::string& path() const { return path_; }

private:
    std::string path_;
};

// Where the program's controlling terminal is under the launcher.
enum class Where {
    same,    // the test's terminal
    own,     // a pseudo-terminal the launcher made and relays
    either,  // as the system's set-up says (sudo's use_pty)
};

struct Launcher {
    const char* name;
    // The command; in each word {program} stands for the program's path, {folder} for a
    // folder of the test's own (holding a Makefile that runs the program), {ends} for
    // ends_at_the_pause.
    std::vector<std::string> words;
    bool pauses;
    Where terminal = Where::same;
    // Shown on the terminal by ends_at_the_pause, once what it starts has ended.
    const char* mark = nullptr;
    // The number through a pipe, where the program cannot read the terminal: behind the
    // foreground, or under nohup, which makes a terminal on standard input unreadable.
    bool number_piped = false;
    // The file in the folder that the program's output goes to, instead of the terminal.
    const char* output_file = nullptr;
    // What must be there: the files it runs, with the Debian package of each, and root's
    // rights (su without a password, a mount namespace, or a program that runs as root, whose
    // pause only root may watch in /proc).
    std::vector<std::pair<const char*, const char*>> needs = {};
    bool as_root = false;
    // It preloads a library into the program (stdbuf), which the sanitizers' runtime refuses.
    bool preloads = false;
    // Started as a background job (cmd &).
    bool background = false;
    // A command that must succeed here, where the system may forbid what the launcher does
    // (a user namespace, unprivileged).
    const char* must_work = nullptr;
    // How long the pause is watched to hold before the key: past what the launcher ends on a
    // clock of its own.
    std::chrono::milliseconds hold = 100ms;
};

void PrintTo(const Launcher& launcher, std::ostream* os)
{
    *os << launcher.name;
}

// The sudoers setting given, in a mount namespace of its own, where a folder over
// /etc/sudoers.d holds it alone: the system's own set-up is left as it is.
std::vector<std::string> sudo_with(const char* setting)
{
    const std::string script = "mount -t tmpfs -o mode=0755 tmpfs /etc/sudoers.d &&"
                               " printf 'Defaults %s\\n' \"$1\" >/etc/sudoers.d/launcher_test &&"
                               " chmod 0440 /etc/sudoers.d/launcher_test &&"
                               " exec /usr/bin/sudo -n \"$2\"";
    return {"/usr/bin/unshare",
            "-m",
            "--propagation",
            "private",
            "/bin/sh",
            "-c",
            script,
            "sh",
            setting,
            "{program}"};
}

const std::pair<const char*, const char*> sudo{"/usr/bin/sudo", "sudo"};
const std::pair<const char*, const char*> unshare{"/usr/bin/unshare", "util-linux"};
const std::pair<const char*, const char*> su{"/usr/bin/su", "util-linux"};
const std::pair<const char*, const char*> bwrap{"/usr/bin/bwrap", "bubblewrap"};

// A PID namespace of the program's own, in a user namespace, which needs no root: the program
// is the namespace's first process, and both the terminal's foreground group and its own are
// outside the namespace, where they read as 0 whoever has the terminal.
const std::vector<std::string> unshare_pid = {"/usr/bin/unshare", "-U", "-r", "-p", "-f",
                                              "{program}"};
const char* const unshare_pid_works = "/usr/bin/unshare -U -r -p -f true";
// A container's PID namespace, where bwrap's own first process starts the program.
const std::vector<std::string> bwrap_pid = {"/usr/bin/bwrap", "--dev-bind", "/", "/",
                                            "--unshare-pid",  "{program}"};
const char* const bwrap_pid_works = "/usr/bin/bwrap --dev-bind / / --unshare-pid true";

// clang-format off
const Launcher launchers[] = {
    {"shell", {"{program}"}, true},
    // A child the program inherits from the shell it replaces ends while it waits.
    {"inherited_child", {"/bin/sh", "-c", "\"$1\" '[child ended]' & exec \"$2\"", "sh", "{ends}", "{program}"},
     true, Where::same, "[child ended]"},
    // Held past the sleep's end, half a second after the start, with a wide margin.
    {.name = "inherited_sleep", .words = {"/bin/sh", "-c", "sleep 0.5 & exec \"$1\"", "sh", "{program}"},
     .pauses = true, .hold = 700ms},
    // The thread that started it ends; its process goes on.
    {"thread", {"{ends}", "--thread", "[thread ended]", "{program}"}, true, Where::same, "[thread ended]"},
    {"env", {"/usr/bin/env", "{program}"}, true},
    {"nice", {"/usr/bin/nice", "{program}"}, true},
    {"stdbuf", {"/usr/bin/stdbuf", "-o0", "{program}"}, true, Where::same, nullptr, false, nullptr,
     {}, false, true},
    {"flock", {"/usr/bin/flock", "{folder}/lock", "{program}"}, true, Where::same, nullptr, false,
     nullptr, {{"/usr/bin/flock", "util-linux"}}},
    {"make", {"/usr/bin/make", "-s", "-f", "{folder}/Makefile"}, true, Where::same, nullptr, false,
     nullptr, {{"/usr/bin/make", "make"}}},
    // The job's first process, timeout is its group's leader, and its child stays in the
    // foreground with --foreground or without.
    {"timeout", {"/usr/bin/timeout", "600", "{program}"}, true},
    {"timeout_foreground", {"/usr/bin/timeout", "--foreground", "600", "{program}"}, true},
    // Started by a script, timeout puts its child in a group of its own, behind the
    // foreground, unless --foreground.
    {"timeout_in_a_script", {"/bin/sh", "-c", "/usr/bin/timeout 600 \"$1\"; exit $?", "sh", "{program}"},
     false, Where::same, nullptr, true},
    {"timeout_foreground_in_a_script",
     {"/bin/sh", "-c", "/usr/bin/timeout --foreground 600 \"$1\"; exit $?", "sh", "{program}"}, true},
    {"script", {"/usr/bin/env", "SHELL=/bin/sh", "/usr/bin/script", "-qec", "'{program}'", "/dev/null"},
     true, Where::own, nullptr, false, nullptr, {{"/usr/bin/script", "bsdutils"}}},
    // su -c runs the command in its own session and group, or in a pseudo-terminal of its own
    // (--pty).
    {"su", {"/usr/bin/su", "-c", "'{program}'", "root"}, true, Where::either, nullptr, false,
     nullptr, {su}, true},
    {"sudo", {"/usr/bin/sudo", "-n", "{program}"}, true, Where::either, nullptr, false, nullptr, {sudo}, true},
    {"sudo_use_pty", sudo_with("use_pty"), true, Where::own, nullptr, false, nullptr, {sudo, unshare}, true},
    {"sudo_without_pty", sudo_with("!use_pty"), true, Where::same, nullptr, false, nullptr,
     {sudo, unshare}, true},
    {"python_subprocess",
     {"/usr/bin/python3", "-c", "import subprocess, sys; sys.exit(subprocess.run(sys.argv[1:]).returncode)",
      "{program}"},
     true, Where::same, nullptr, false, nullptr, {{"/usr/bin/python3", "python3"}}},
    {"nohup", {"/bin/sh", "-c", "cd \"$1\" && exec /usr/bin/nohup \"$2\"", "sh", "{folder}", "{program}"},
     false, Where::same, nullptr, true, "nohup.out"},
    {.name = "unshare_pid", .words = unshare_pid, .pauses = true, .must_work = unshare_pid_works},
    // Behind the foreground it ends at once, and leaves the terminal and the job alone: no
    // change of the mode that would stop the job, no loop that would spin a processor.
    {.name = "unshare_pid_background", .words = unshare_pid, .pauses = false, .number_piped = true,
     .background = true, .must_work = unshare_pid_works},
    {.name = "bwrap_pid", .words = bwrap_pid, .pauses = true, .needs = {bwrap}, .must_work = bwrap_pid_works},
    {.name = "bwrap_pid_background", .words = bwrap_pid, .pauses = false, .number_piped = true,
     .needs = {bwrap}, .background = true, .must_work = bwrap_pid_works},
    // The terminal left non-blocking by a program before (the open file that standard output
    // shares with it): the pause waits for the key all the same.
    {.name = "nonblocking_terminal",
     .words = {"/usr/bin/python3", "-c",
               "import fcntl, os, sys; fcntl.fcntl(1, fcntl.F_SETFL, fcntl.fcntl(1, fcntl.F_GETFL) | os.O_NONBLOCK);"
               " os.execv(sys.argv[1], sys.argv[1:])",
               "{program}"},
     .pauses = true, .number_piped = true, .needs = {{"/usr/bin/python3", "python3"}}},
};
// clang-format on

std::string replaced(std::string word, const std::string& name, const std::string& value)
{
    for (std::size_t at = word.find(name); at != std::string::npos;
         at = word.find(name, at + value.size()))
        word.replace(at, name.size(), value);
    return word;
}

// Why command fails here, in its own words, or "" where it succeeds.
std::string refused(const std::string& command)
{
    FILE* output = popen((command + " 2>&1").c_str(), "r");
    if (output == nullptr)
        return "popen failed";
    std::string said;
    char buffer[256];
    while (std::fgets(buffer, sizeof buffer, output) != nullptr)
        said += buffer;
    if (pclose(output) == 0)
        return "";
    while (!said.empty() && said.back() == '\n')
        said.pop_back();
    return command + " fails here (are user namespaces forbidden?): " + said;
}

// Why the launcher cannot run here, or "".
std::string missing(const Launcher& launcher)
{
    for (const auto& [file, package] : launcher.needs)
        if (access(file, X_OK) != 0)
            return std::string(file) + " is missing (apt-get install " + package + ")";
#ifdef SANITIZED_PROGRAMS
    if (launcher.preloads)
        return "it preloads a library, and the sanitizers' runtime must be loaded first";
#endif
    if (launcher.as_root && geteuid() != 0)
        return "needs root's rights (su without a password, a mount namespace, a program run "
               "as root watched in /proc): run as root";
    const std::string quiet = " >/dev/null 2>&1";
    for (const auto& need : launcher.needs) {
        if (need == sudo && std::system(("/usr/bin/sudo -n true" + quiet).c_str()) != 0)
            return "sudo -n asks for a password here";
        if (need == unshare &&
            std::system(("/usr/bin/unshare -m --propagation private true" + quiet).c_str()) != 0)
            return "unshare -m cannot make a mount namespace here";
        if (need == su && std::system(("/usr/bin/su -c true root" + quiet).c_str()) != 0)
            return "su -c true root fails here";
    }
    if (launcher.must_work)
        return refused(launcher.must_work);
    return "";
}

dev_t terminal_of(pid_t pid)
{
    Process process;
    return read_process(pid, process) ? process.terminal : 0;
}

class Launchers : public testing::TestWithParam<std::tuple<Launcher, ProgramExample>> {};

// Under each launcher: where the program's output is the controlling terminal, in the
// foreground, the pause holds, past whatever the launcher starts or ends meanwhile, until a key
// ends it with status 0 and the terminal as it was; elsewhere the program ends at once.
TEST_P(Launchers, PauseWhereTheRulesSay)
{
    const auto& [launcher, example] = GetParam();
    if (const std::string reason = missing(launcher); !reason.empty())
        GTEST_SKIP() << reason;
    const std::string path = programs.command(example.program).back();
    ASSERT_EQ(path.find('\''), std::string::npos) << "the shell words quote the path with '";
    Folder folder;
    std::ofstream(folder.path() + "/Makefile") << "all:\n\t@'" << path << "'\n";
    std::vector<std::string> argv;
    argv.reserve(launcher.words.size());
    for (const std::string& word : launcher.words)
        argv.push_back(
            replaced(replaced(replaced(word, "{program}", path), "{folder}", folder.path()),
                     "{ends}", ENDS_AT_THE_PAUSE));
    // What the program writes, as a pipe takes it, and before it reads.
    const std::string output = run(example.program, typed(example)).out;
    const std::string prompt = run(example.program, "").out;

    Start start;
    if (launcher.number_piped)
        start.input_from_pipe(typed(example));
    if (launcher.background)
        start.in_background();
    Terminal terminal(argv, start);
    const dev_t tests_terminal = terminal_of(terminal.pid());
    if (!launcher.number_piped && *example.example) {
        // Its prompt first: a launcher that relays the terminal (script, sudo) has it then.
        ASSERT_TRUE(terminal.screen_shows(prompt, 20s)) << terminal.screen();
        terminal.type(typed(example));
    }
    if (!launcher.pauses) {
        EXPECT_TRUE(exited_with(terminal.wait(20s), 0)) << terminal.screen();
        EXPECT_TRUE(same_mode(terminal.mode(), terminal.mode_before()));
        if (launcher.output_file) {
            std::ifstream file(folder.path() + "/" + launcher.output_file);
            EXPECT_EQ(std::string(std::istreambuf_iterator<char>(file), {}), output);
        }
        return;
    }
    const Paused paused = paused_program(terminal.pid(), path, 20s);
    ASSERT_NE(paused.pid, 0) << "no pause: " << paused.why_not
                             << "; the screen: " << testing::PrintToString(terminal.screen());
    if (launcher.terminal != Where::either) {
        EXPECT_EQ(paused.terminal == tests_terminal, launcher.terminal == Where::same);
    }
    if (launcher.mark) {
        ASSERT_TRUE(terminal.screen_shows(launcher.mark, 20s)) << terminal.screen();
    }
    // Past the launcher's own ends: the thread's and the child's, awaited above, or a sleep.
    std::this_thread::sleep_for(launcher.hold);
    EXPECT_TRUE(terminal.running()) << terminal.screen();
    EXPECT_EQ(paused_program(terminal.pid(), path, 0ms).pid, paused.pid);
    terminal.type("k");
    EXPECT_TRUE(exited_with(terminal.wait(20s), 0)) << terminal.screen();
    EXPECT_TRUE(same_mode(terminal.mode(), terminal.mode_before()));
    // The program has ended too, not only its launcher.
    EXPECT_NE(kill(paused.pid, 0), 0);
}

INSTANTIATE_TEST_SUITE_P(
    Table, Launchers,
    testing::Combine(testing::ValuesIn(launchers), testing::ValuesIn(every_program)),
    [](const testing::TestParamInfo<std::tuple<Launcher, ProgramExample>>& info) {
        return std::string(std::get<0>(info.param).name) + "_" + std::get<1>(info.param).program;
    });

// The process has ended: gone, or a zombie its parent has not reaped yet.
bool ended(pid_t pid)
{
    Process process;
    return !read_process(pid, process) || process.state == 'Z';
}

std::vector<std::string> in_a_pid_namespace(std::vector<std::string> command)
{
    command.insert(command.begin(), {"/usr/bin/unshare", "-U", "-r", "-p", "-f"});
    return command;
}

bool pid_namespace_possible()
{
    return std::system("/usr/bin/unshare -r -p -f true >/dev/null 2>&1") == 0;
}

// Brings celsius_to_fahrenheit, started by the command, to its pause.
Paused bring_to_pause(Terminal& terminal, const std::string& path)
{
    if (testing::AssertionResult shown =
            terminal.screen_shows(run("celsius_to_fahrenheit", "").out);
        !shown)
        return {0, 0, shown.message()};
    terminal.type("37\n");
    return paused_program(terminal.pid(), path, 20s);
}

// In a PID namespace of its own (unshare -p -f), the program is the namespace's first process,
// and its parent, outside, is process 0 to it whoever it is. A child it inherits ends while it
// waits: the pause holds.
TEST(PidNamespace, ChildEndsThePauseHolds)
{
    if (!pid_namespace_possible())
        GTEST_SKIP() << "unshare -r -p -f cannot make a PID namespace here";
    const std::string path = programs.command("celsius_to_fahrenheit").back();
    Terminal terminal(in_a_pid_namespace(
        {"/bin/sh", "-c", "\"$1\" '[child ended]' & exec \"$2\"", "sh", ENDS_AT_THE_PAUSE, path}));
    const Paused paused = bring_to_pause(terminal, path);
    ASSERT_NE(paused.pid, 0) << "no pause: " << paused.why_not
                             << "; the screen: " << testing::PrintToString(terminal.screen());
    ASSERT_TRUE(terminal.screen_shows("[child ended]", 20s));
    std::this_thread::sleep_for(500ms);
    EXPECT_TRUE(terminal.running());
    terminal.type("k");
    EXPECT_TRUE(exited_with(terminal.wait(20s), 0));
    EXPECT_TRUE(same_mode(terminal.mode(), terminal.mode_before()));
}

// Kills the parent of the paused program, and expects the pause to end at that, with the
// terminal's mode put back.
void expect_parents_end_to_end_the_pause(Terminal& terminal, const Paused& paused)
{
    ASSERT_NE(paused.pid, 0) << "no pause: " << paused.why_not
                             << "; the screen: " << testing::PrintToString(terminal.screen());
    const ProcessHandle left_over(paused.pid);  // ended below, where the pause did not end it
    Process program;
    ASSERT_TRUE(read_process(paused.pid, program));
    kill(program.parent, SIGKILL);
    EXPECT_TRUE(terminal.mode_comes_to(terminal.mode_before(), 20s));
    const auto deadline = std::chrono::steady_clock::now() + 20s;
    while (!ended(paused.pid) && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(10ms);
    EXPECT_TRUE(ended(paused.pid));
    left_over.send(SIGKILL);
}

// There too, its parent's end ends the pause, with the terminal's mode put back.
TEST(PidNamespace, ParentsEndEndsThePause)
{
    if (!pid_namespace_possible())
        GTEST_SKIP() << "unshare -r -p -f cannot make a PID namespace here";
    const std::string path = programs.command("celsius_to_fahrenheit").back();
    // Under sh, which goes on once unshare has gone, in the same foreground.
    std::vector<std::string> argv = {"/bin/sh", "-c", "\"$@\"; exec sleep 60", "sh"};
    for (const std::string& word : in_a_pid_namespace({path}))
        argv.push_back(word);
    Terminal terminal(argv);
    ASSERT_NO_FATAL_FAILURE(
        expect_parents_end_to_end_the_pause(terminal, bring_to_pause(terminal, path)));
}

// Its parent's end counts whoever takes the program on: here a subreaper that started before
// the parent and has the higher pid (pids given out past a gap, as after they wrap around).
TEST(PidNamespace, ParentsEndEndsThePauseUnderAHigherNumberedSubreaper)
{
    if (!pid_namespace_possible())
        GTEST_SKIP() << "unshare -r -p -f cannot make a PID namespace here";
    const std::string path = programs.command("profile_card").back();
    Terminal terminal({"/usr/bin/unshare", "-U", "-r", "-p", "-f", "--mount-proc", "python3",
                       HIGHER_NUMBERED_SUBREAPER, path});
    ASSERT_NO_FATAL_FAILURE(
        expect_parents_end_to_end_the_pause(terminal, paused_program(terminal.pid(), path, 20s)));
    // The subreaper, and the namespace with it, end once the program has.
    EXPECT_TRUE(exited_with(terminal.wait(10s), 0)) << terminal.screen();
}

// The children of a process, from /proc.
std::vector<pid_t> children_of(pid_t pid)
{
    std::ifstream file("/proc/" + std::to_string(pid) + "/task/" + std::to_string(pid) +
                       "/children");
    std::vector<pid_t> children;
    for (pid_t child; file >> child;)
        children.push_back(child);
    return children;
}

// There the terminal is asked whether the program is in the foreground. Another process of the
// job that waits in a read of the terminal holds its reading lock, and the terminal answers the
// question with EAGAIN, which comes after its job control: the program is in the foreground,
// and the pause holds until the other reader has gone and a key comes.
TEST(PidNamespace, AnotherReaderOfTheJobThePauseHolds)
{
    if (!pid_namespace_possible())
        GTEST_SKIP() << "unshare -r -p -f cannot make a PID namespace here";
    const std::string path = programs.command("profile_card").back();
    Terminal terminal(in_a_pid_namespace(
        {"/bin/sh", "-c", "cat </dev/tty >/dev/null & exec \"$1\"", "sh", path}));
    const Paused paused = paused_program(terminal.pid(), path, 20s);
    ASSERT_NE(paused.pid, 0) << "no pause: " << paused.why_not
                             << "; the screen: " << testing::PrintToString(terminal.screen());
    std::this_thread::sleep_for(500ms);
    ASSERT_TRUE(terminal.running()) << terminal.screen();
    const std::vector<pid_t> readers = children_of(paused.pid);
    ASSERT_EQ(readers.size(), 1u);
    kill(readers.front(), SIGKILL);
    std::this_thread::sleep_for(300ms);
    ASSERT_TRUE(terminal.running()) << terminal.screen();
    terminal.type("k");
    EXPECT_TRUE(exited_with(terminal.wait(20s), 0));
    EXPECT_TRUE(same_mode(terminal.mode(), terminal.mode_before()));
}

// fg of the stopped job, which has left the terminal's settings as they were: the pause comes
// back, and a key ends it with the settings put back.
void expect_fg_to_bring_back_the_pause(Terminal& terminal)
{
    EXPECT_TRUE(same_mode(terminal.mode(), terminal.mode_before()));
    terminal.foreground();
    ASSERT_TRUE(terminal.pausing(20s)) << terminal.screen();
    terminal.type("k");
    EXPECT_TRUE(exited_with(terminal.wait(20s), 0)) << terminal.screen();
    EXPECT_TRUE(same_mode(terminal.mode(), terminal.mode_before()));
}

#ifdef SLOW_AFTER_A_SIGNAL
// A SIGCONT that came at the same wake as a stop (kill -CONT, then kill -TSTP before the
// program has looked at what came) is over when the stop comes: the job stops, and the
// program, which the kernel does not stop there, waits for the next SIGCONT instead of going on
// at once on the old one. The preloaded library holds the program for five seconds after the
// wake that SIGCONT ends, so that the stop comes before it looks.
TEST(PidNamespace, StopJustAfterAContinueWaitsForTheNext)
{
    if (!pid_namespace_possible())
        GTEST_SKIP() << "unshare -r -p -f cannot make a PID namespace here";
    const std::string path = programs.command("profile_card").back();
    Terminal terminal(in_a_pid_namespace(
        {"/usr/bin/env", std::string("LD_PRELOAD=") + SLOW_AFTER_A_SIGNAL, path}));
    const Paused paused = paused_program(terminal.pid(), path, 20s);
    ASSERT_NE(paused.pid, 0) << "no pause: " << paused.why_not
                             << "; the screen: " << testing::PrintToString(terminal.screen());
    const ProcessHandle program(paused.pid);
    ASSERT_TRUE(program.send(SIGCONT));
    std::this_thread::sleep_for(1s);
    ASSERT_TRUE(program.send(SIGTSTP));
    ASSERT_TRUE(stopped_by(terminal.wait_stopped(20s), SIGTSTP)) << terminal.screen();
    // The stop comes after the hold: a second is many of the looks the pause takes if it goes on.
    std::this_thread::sleep_for(1s);
    ASSERT_TRUE(terminal.running()) << terminal.screen();
    ASSERT_NO_FATAL_FAILURE(expect_fg_to_bring_back_the_pause(terminal));
}
#endif

// The program, started by the terminal's job, brought to its pause: its prompt shown and its
// example typed, where it reads one.
Paused program_to_pause(Terminal& terminal, const ProgramExample& example)
{
    if (*example.example) {
        if (!terminal.screen_shows(run(example.program, "").out, 20s))
            return {};
        terminal.type(typed(example));
    }
    return paused_program(terminal.pid(), programs.command(example.program).back(), 20s);
}

// Each program as the first process of a PID namespace of its own (unshare -U -r -p -f, a
// container's entry point), where the kernel drops every signal whose action is the default,
// even from the process itself, so that it can neither stop nor end by its own raise.
class InAPidNamespace : public testing::TestWithParam<ProgramExample> {
protected:
    void SetUp() override
    {
        if (const std::string reason = refused(unshare_pid_works); !reason.empty())
            GTEST_SKIP() << reason;
    }
    static std::vector<std::string> command()
    {
        return in_a_pid_namespace({programs.command(GetParam().program).back()});
    }
};

// Ctrl-Z at the pause stops it as far as the person sees: its job stops (unshare, outside the
// namespace, which the shell waits for), the terminal has its settings back, and a command
// typed then is left for the shell. Continued behind the foreground (bg), it stops again, as a
// reader there does; fg brings the pause back, and a key ends it.
TEST_P(InAPidNamespace, StopsAtCtrlZAndPausesAgainOnFg)
{
    Terminal terminal(command());
    ASSERT_NE(program_to_pause(terminal, GetParam()).pid, 0) << terminal.screen();
    terminal.type("\x1a");
    ASSERT_TRUE(stopped_by(terminal.wait_stopped(20s), SIGTSTP)) << terminal.screen();
    EXPECT_TRUE(terminal.mode_comes_to(terminal.mode_before(), 20s));
    terminal.type("true\n");
    std::this_thread::sleep_for(300ms);
    EXPECT_EQ(terminal.unread_input(), "true\n");
    // The shell's settings again, after the test's own read of what is left.
    terminal.set_mode(terminal.mode_before());
    terminal.background();
    ASSERT_TRUE(stopped_by(terminal.wait_stopped(20s), SIGTTIN)) << terminal.screen();
    ASSERT_NO_FATAL_FAILURE(expect_fg_to_bring_back_the_pause(terminal));
}

// Under its terminal's own session leader (script -c, ssh -t, a container's terminal), in an
// orphaned process group, the kernel drops the stop of Ctrl-Z for the whole job: nobody takes
// the terminal, nobody will send SIGCONT, and the pause goes on, as it does there outside a
// namespace.
TEST_P(InAPidNamespace, HoldsWhereTheStopIsDropped)
{
    Terminal terminal(command(), Start().as(Start::Job::session_leader));
    ASSERT_NE(program_to_pause(terminal, GetParam()).pid, 0) << terminal.screen();
    terminal.type("\x1a");
    EXPECT_EQ(terminal.wait_stopped(500ms), -1);
    // Past the program's half a second, with a margin wide enough for a loaded machine; a wait
    // ten times as long would be felt.
    ASSERT_TRUE(terminal.pausing(4s)) << terminal.screen();
    std::this_thread::sleep_for(1s);
    EXPECT_TRUE(terminal.pausing(0ms));
    terminal.type("k");
    EXPECT_TRUE(exited_with(terminal.wait(20s), 0)) << terminal.screen();
}

// A SIGCHLD queued from outside the namespace (sigqueue: SI_QUEUE, from a process it cannot
// name) is nobody's end: the pause holds. Only the kernel's notice that the parent has ended
// ends it.
TEST_P(InAPidNamespace, HoldsAtASigchldQueuedFromOutside)
{
    Terminal terminal(command());
    const Paused paused = program_to_pause(terminal, GetParam());
    ASSERT_NE(paused.pid, 0) << terminal.screen();
    ASSERT_EQ(sigqueue(paused.pid, SIGCHLD, sigval{}), 0);
    std::this_thread::sleep_for(500ms);
    EXPECT_TRUE(terminal.running());
    EXPECT_TRUE(terminal.pausing(0ms));
    terminal.type("k");
    EXPECT_TRUE(exited_with(terminal.wait(20s), 0)) << terminal.screen();
    EXPECT_TRUE(same_mode(terminal.mode(), terminal.mode_before()));
}

// Stopped by Ctrl-Z, its launcher killed (unshare, which the shell waits for): the program,
// which waits for SIGCONT itself there, hears of its parent's end and ends, instead of waiting
// for a SIGCONT that nobody will send.
TEST_P(InAPidNamespace, EndsWhenItsLauncherIsKilledWhileStopped)
{
    Terminal terminal(command());
    const Paused paused = program_to_pause(terminal, GetParam());
    ASSERT_NE(paused.pid, 0) << terminal.screen();
    terminal.type("\x1a");
    ASSERT_TRUE(stopped_by(terminal.wait_stopped(20s), SIGTSTP)) << terminal.screen();
    ASSERT_NO_FATAL_FAILURE(expect_parents_end_to_end_the_pause(terminal, paused));
}

// Its launcher (unshare) killed while the program, started by a shell in the namespace, waits:
// the shell outside takes its terminal back, and the program, which reads no group's number
// there, finds it gone at its next look and ends with the settings put back.
TEST_P(InAPidNamespace, EndsWhenItsLauncherIsKilled)
{
    const std::string path = programs.command(GetParam().program).back();
    // Under sh, which goes on once unshare has gone, as a shell's script would.
    std::vector<std::string> argv = {"/bin/sh", "-c", "\"$@\"; exec sleep 60", "sh"};
    for (const std::string& word :
         in_a_pid_namespace({"/bin/sh", "-c", "\"$1\"; true", "sh", path}))
        argv.push_back(word);
    Terminal terminal(argv);
    const Paused paused = program_to_pause(terminal, GetParam());
    ASSERT_NE(paused.pid, 0) << terminal.screen();
    const ProcessHandle left_over(paused.pid);  // ended below, where the pause did not end it
    Process program, shell;
    ASSERT_TRUE(read_process(paused.pid, program) && read_process(program.parent, shell));
    ASSERT_EQ(kill(shell.parent, SIGKILL), 0);
    terminal.take_back();
    // Far more than the program's look every 100 ms takes, on a loaded machine too.
    EXPECT_TRUE(terminal.mode_comes_to(terminal.mode_before(), 5s));
    const auto deadline = std::chrono::steady_clock::now() + 5s;
    while (!ended(paused.pid) && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(10ms);
    EXPECT_TRUE(ended(paused.pid));
    left_over.send(SIGKILL);
}

INSTANTIATE_TEST_SUITE_P(Programs, InAPidNamespace, testing::ValuesIn(every_program),
                         [](const testing::TestParamInfo<ProgramExample>& info) {
                             return std::string(info.param.program);
                         });

// What ends the namespace's first process at the pause: a signal key typed, or a signal sent to
// it alone from outside.
struct Ending {
    const char* name;
    const char* key;    // typed; nullptr: signal_number is sent to the program
    int signal_number;  // sent, where no key is typed
    int status;         // the launcher's, which is the program's: 128 + the signal's number
};

void PrintTo(const Ending& ending, std::ostream* os)
{
    *os << ending.name;
}

const Ending endings[] = {
    {"ctrl_c", "\x03", 0, 128 + SIGINT},
    {"sigterm", nullptr, SIGTERM, 128 + SIGTERM},
};

class EndedInAPidNamespace : public testing::TestWithParam<std::tuple<Ending, ProgramExample>> {};

// The kernel ignores the program's own raise of the signal there, and its exit status carries
// the signal as a shell's does (130 for SIGINT, 143 for SIGTERM), with the settings put back.
TEST_P(EndedInAPidNamespace, EndsWithTheSignalsStatus)
{
    const auto& [ending, example] = GetParam();
    if (const std::string reason = refused(unshare_pid_works); !reason.empty())
        GTEST_SKIP() << reason;
    Terminal terminal(in_a_pid_namespace({programs.command(example.program).back()}));
    const Paused paused = program_to_pause(terminal, example);
    ASSERT_NE(paused.pid, 0) << terminal.screen();
    if (ending.key)
        terminal.type(ending.key);
    else
        ASSERT_EQ(kill(paused.pid, ending.signal_number), 0);
    EXPECT_TRUE(exited_with(terminal.wait(20s), ending.status)) << terminal.screen();
    EXPECT_TRUE(same_mode(terminal.mode(), terminal.mode_before()));
}

INSTANTIATE_TEST_SUITE_P(
    Table, EndedInAPidNamespace,
    testing::Combine(testing::ValuesIn(endings), testing::ValuesIn(every_program)),
    [](const testing::TestParamInfo<std::tuple<Ending, ProgramExample>>& info) {
        return std::string(std::get<0>(info.param).name) + "_" + std::get<1>(info.param).program;
    });

#ifdef SIGNALLED_DURING_THE_CHANGE
// Another process sends SIGTTOU while the program sets its pause mode, the one moment the
// signal is let through: it is acted on before the key (the program stops, as SIGTTOU's default
// action does), not after the next sleep nor never. fg brings the pause back.
TEST(ModeChange, SignalSentDuringItIsActedOnBeforeTheKey)
{
    const std::string path = programs.command("celsius_to_fahrenheit").back();
    Terminal terminal(
        {"/usr/bin/env", std::string("LD_PRELOAD=") + SIGNALLED_DURING_THE_CHANGE, path});
    ASSERT_TRUE(terminal.screen_shows(run("celsius_to_fahrenheit", "").out));
    terminal.type("37\n");
    ASSERT_TRUE(stopped_by(terminal.wait_stopped(), SIGTTOU));
    EXPECT_TRUE(same_mode(terminal.mode(), terminal.mode_before()));
    terminal.foreground();
    ASSERT_TRUE(terminal.pausing());
    terminal.type("k");
    EXPECT_TRUE(exited_with(terminal.wait(), 0));
    EXPECT_TRUE(same_mode(terminal.mode(), terminal.mode_before()));
}
#endif

#ifdef MODE_CHANGE_ALWAYS_REFUSED
// The processor time the process has used so far, from /proc: user and system.
std::chrono::milliseconds cpu_time(pid_t pid)
{
    std::ifstream stat_file("/proc/" + std::to_string(pid) + "/stat");
    std::string stat;
    std::getline(stat_file, stat);
    // After the command's name: the state and eleven fields more, then utime and stime.
    std::istringstream fields(stat.substr(stat.rfind(')') + 2));
    std::string skipped;
    for (int i = 0; i < 12; ++i)
        fields >> skipped;
    long user = 0, system = 0;
    fields >> user >> system;
    return std::chrono::milliseconds((user + system) * 1000 / sysconf(_SC_CLK_TCK));
}

// How many calls the preloaded library has counted in the file.
std::uintmax_t calls_counted_in(const std::string& file)
{
    std::error_code error;
    const std::uintmax_t size = fs::file_size(file, error);
    return error ? 0 : size;
}

// Whatever the system answers, the pause's loop rests between its turns: here every change to
// the pause mode is refused with no signal to act on, and for two seconds the program uses a
// few hundredths of a second of processor time, where a loop that spins uses half a second even
// on a core it shares with three others. It tries again after each rest of a tenth of a second,
// two turns at a time: about 40 tries in two seconds, fewer on a busy machine, where a rest of a
// millisecond would make thousands. A signal still ends it.
TEST(ModeChange, RefusedAgainAndAgainSpinsNoProcessor)
{
    const std::string path = programs.command("celsius_to_fahrenheit").back();
    Folder folder;
    const std::string counted = folder.path() + "/tries";
    Terminal terminal({"/usr/bin/env", std::string("LD_PRELOAD=") + MODE_CHANGE_ALWAYS_REFUSED,
                       "CALLS_COUNTED_IN=" + counted, path},
                      Start().input_from_pipe("37\n"));
    ASSERT_TRUE(terminal.screen_shows("98.599998", 20s)) << terminal.screen();
    std::this_thread::sleep_for(2s);
    ASSERT_TRUE(terminal.running()) << terminal.screen();
    EXPECT_LT(cpu_time(terminal.pid()), 200ms);
    const std::uintmax_t tries = calls_counted_in(counted);
    EXPECT_GE(tries, 1u) << "the preloaded library refused no change";
    EXPECT_LE(tries, 100u) << "the pause tried to set its mode " << tries << " times in 2 s";
    terminal.send_signal(SIGTERM);
    EXPECT_TRUE(ended_by(terminal.wait(20s), SIGTERM)) << terminal.screen();
    EXPECT_TRUE(same_mode(terminal.mode(), terminal.mode_before()));
}
#endif

#ifdef KEY_NEVER_READ
// A key that the wait sees ready and every read misses (EAGAIN, as when another reader takes
// each byte first) is tried again after a rest: about 20 reads in two seconds, fewer on a busy
// machine, where a loop that does not rest after it makes thousands. A signal still ends it.
TEST(KeyNeverRead, TriedAgainOnlyAfterARest)
{
    const std::string path = programs.command("profile_card").back();
    Folder folder;
    const std::string counted = folder.path() + "/reads";
    Terminal terminal({"/usr/bin/env", std::string("LD_PRELOAD=") + KEY_NEVER_READ,
                       "CALLS_COUNTED_IN=" + counted, path});
    ASSERT_TRUE(terminal.pausing(20s)) << terminal.screen();
    terminal.type("k");
    std::this_thread::sleep_for(2s);
    ASSERT_TRUE(terminal.running()) << terminal.screen();
    const std::uintmax_t reads = calls_counted_in(counted);
    EXPECT_GE(reads, 1u) << "the pause read no key";
    EXPECT_LE(reads, 100u) << "the pause read " << reads << " times in 2 s";
    terminal.send_signal(SIGTERM);
    EXPECT_TRUE(ended_by(terminal.wait(20s), SIGTERM)) << terminal.screen();
    EXPECT_TRUE(same_mode(terminal.mode(), terminal.mode_before()));
}
#endif

}  // namespace
