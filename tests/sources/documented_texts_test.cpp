// Every copy of what the programs print, checked against what they print: the sessions the
// README shows and each manual page's examples, as groff renders the page, run again; and the
// prompts and result labels that the README, each converter's page and the Windows README.txt
// quote. A text changed in a program and not in a page fails, naming the page and the line.

#include "child.h"
#include "every_program.h"

#include <algorithm>
#include <fstream>
#include <gtest/gtest.h>
#include <regex>
#include <sstream>

namespace {

const std::string source_dir = SOURCE_DIR;
const std::string build_dir = BUILD_DIR;
const std::string groff = GROFF;

std::string read_file(const std::string& path)
{
    std::ifstream file(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(file), {});
}

std::vector<std::string> lines_of(const std::string& text)
{
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);)
        lines.push_back(line);
    return lines;
}

// A page as groff renders it for a terminal, in plain ASCII, each paragraph on one line (so
// that no line is adjusted with blanks of groff's own); "" where groff failed.
std::string rendered(const std::string& page)
{
    Child child({groff, "-man", "-Tascii", "-P-cbu", "-rLL=5000n", page});
    const Outcome outcome = child.wait(30s);
    return outcome.exit_code == 0 ? outcome.out : "";
}

// A shown session: the command after "$ " and what the page shows after it.
struct Session {
    int line;  // of the command, from 1
    std::string command;
    std::string shown;  // its lines, "\n" between them
};

// The sessions of lines: each line that begins with "$ " (after indent blanks) and the lines
// after it, each without the same indent, up to an empty line, a line less indented, another
// command or the end.
std::vector<Session> sessions_in(const std::vector<std::string>& lines, std::size_t first,
                                 std::size_t end)
{
    std::vector<Session> sessions;
    for (std::size_t i = first; i < end; ++i) {
        const std::size_t indent = lines[i].find_first_not_of(' ');
        if (indent == std::string::npos || lines[i].compare(indent, 2, "$ ") != 0)
            continue;
        Session session{static_cast<int>(i + 1), lines[i].substr(indent + 2), ""};
        std::size_t j = i + 1;
        for (; j < end; ++j) {
            const std::string& line = lines[j];
            if (line.empty() || line.find_first_not_of(' ') < indent ||
                line.compare(indent, 2, "$ ") == 0)
                break;
            session.shown += (j == i + 1 ? "" : "\n") + line.substr(indent);
        }
        sessions.push_back(session);
        i = j - 1;
    }
    return sessions;
}

const ProgramExample* program_named(const std::string& name)
{
    for (const ProgramExample& example : every_program)
        if (name == example.program)
            return &example;
    return nullptr;
}

// What a terminal shows of the command, which runs a program from build/bin or from PATH: a
// program alone reads what the session shows typed after its prompt (its example where the
// session shows another prompt), and the terminal echoes it with the line end; a command with
// more to it runs under sh with nothing on standard input.
std::string what_it_shows(const Session& session)
{
    std::string command = session.command;
    for (std::size_t at; (at = command.find("build/bin/")) != std::string::npos;)
        command.erase(at, std::string("build/bin/").size());
    if (const ProgramExample* example = program_named(command)) {
        if (!*example->example)
            return run(example->program, "").out;
        const std::string prompt = run(example->program, "").out;
        std::string typed = example->example;
        if (session.shown.starts_with(prompt))
            typed = session.shown.substr(prompt.size(),
                                         session.shown.find('\n', prompt.size()) - prompt.size());
        const std::string out = run(example->program, typed + "\n").out;
        return prompt + typed + "\n" + (out.starts_with(prompt) ? out.substr(prompt.size()) : out);
    }
    Child child({"/bin/sh", "-c", "PATH=\"$1:$PATH\" && eval \"$2\"", "sh", programs.bin, command});
    std::string out = child.wait(30s).out;
    if (out.ends_with('\n'))
        out.pop_back();
    return out;
}

// Each line without the blanks at its end, which a rendered page does not show.
std::string without_trailing_blanks(const std::string& text)
{
    return std::regex_replace(text, std::regex(" +(\n|$)"), "$1");
}

// What the programs print that the pages quote: each converter's prompt and the label of its
// result, from its runs with nothing and with its example.
struct Texts {
    std::string program;
    std::string prompt;
    std::string label;
};

std::vector<Texts> converters_texts()
{
    std::vector<Texts> texts;
    for (const ProgramExample& example : every_program) {
        if (!*example.example)
            continue;
        Texts t{example.program, run(example.program, "").out, ""};
        std::string result = run(example.program, typed(example)).out.substr(t.prompt.size());
        t.label = std::regex_replace(result, std::regex("[-+0-9.]+$"), "");
        texts.push_back(t);
    }
    return texts;
}

std::size_t edit_distance(const std::string& a, const std::string& b)
{
    std::vector<std::size_t> row(b.size() + 1);
    for (std::size_t j = 0; j <= b.size(); ++j)
        row[j] = j;
    for (std::size_t i = 1; i <= a.size(); ++i) {
        std::size_t diagonal = row[0];
        row[0] = i;
        for (std::size_t j = 1; j <= b.size(); ++j) {
            const std::size_t above = row[j];
            row[j] = std::min({row[j] + 1, row[j - 1] + 1, diagonal + (a[i - 1] != b[j - 1])});
            diagonal = above;
        }
    }
    return row[b.size()];
}

// Whether the page, whose quotes open and close with quote, quotes text (followed by
// "..." where dots is set); where not, the quote on the page nearest to it, with its line.
testing::AssertionResult quotes(const std::string& page_name, const std::string& page, char quote,
                                const std::string& text, bool dots = false)
{
    const std::string wanted = std::string(1, quote) + text + (dots ? "..." : "") + quote;
    if (page.find(wanted) != std::string::npos)
        return testing::AssertionSuccess();
    const std::regex quoted(std::string(1, quote) + "([^" + quote + "\n]+)" + quote);
    std::string nearest;
    int nearest_line = 0;
    std::size_t distance = std::string::npos;
    const std::vector<std::string> lines = lines_of(page);
    for (std::size_t i = 0; i < lines.size(); ++i)
        for (std::sregex_iterator m(lines[i].begin(), lines[i].end(), quoted), end; m != end; ++m)
            if (const std::size_t d = edit_distance(m->str(), wanted); d < distance) {
                distance = d;
                nearest = m->str();
                nearest_line = static_cast<int>(i + 1);
            }
    testing::AssertionResult failure = testing::AssertionFailure();
    failure << page_name << " does not quote " << wanted << ", as the program prints it";
    if (distance != std::string::npos)
        failure << "; its quote nearest to it is " << nearest << ", at " << page_name << ":"
                << nearest_line;
    return failure;
}

class ManualPage : public testing::TestWithParam<ProgramExample> {
protected:
    void SetUp() override
    {
        if (groff.empty())
            GTEST_SKIP() << "groff is missing (apt-get install groff-base)";
        const std::string program = GetParam().program;
        name_ = program + "/" + program + ".1.in, as groff renders it";
        page_ = rendered(build_dir + "/" + program + "/" + program + ".1");
        ASSERT_FALSE(page_.empty()) << "groff could not render " << name_;
    }
    std::string name_;
    std::string page_;
};

// The examples of the page, each session run again: the page shows what the program prints.
TEST_P(ManualPage, ExamplesShowWhatTheProgramPrints)
{
    const std::vector<std::string> lines = lines_of(page_);
    const auto examples = std::find(lines.begin(), lines.end(), "EXAMPLES");
    ASSERT_NE(examples, lines.end()) << name_ << " has no EXAMPLES";
    // Up to the next section's heading, which stands at the margin.
    const auto end = std::find_if(examples + 1, lines.end(), [](const std::string& line) {
        return !line.empty() && line[0] != ' ';
    });
    const std::vector<Session> sessions =
        sessions_in(lines, static_cast<std::size_t>(examples - lines.begin()) + 1,
                    static_cast<std::size_t>(end - lines.begin()));
    ASSERT_FALSE(sessions.empty()) << name_ << " shows no session in its EXAMPLES";
    for (const Session& session : sessions)
        EXPECT_EQ(session.shown, without_trailing_blanks(what_it_shows(session)))
            << name_ << ", line " << session.line << ": $ " << session.command;
}

// A converter's page quotes its prompt and its result's label as the program prints them.
TEST_P(ManualPage, QuotesTheProgramsTexts)
{
    for (const Texts& t : converters_texts()) {
        if (t.program != GetParam().program)
            continue;
        EXPECT_TRUE(quotes(name_, page_, '"', t.prompt)) << "the prompt";
        EXPECT_TRUE(quotes(name_, page_, '"', t.label)) << "the result's label";
    }
}

INSTANTIATE_TEST_SUITE_P(Pages, ManualPage, testing::ValuesIn(every_program),
                         [](const testing::TestParamInfo<ProgramExample>& info) {
                             return std::string(info.param.program);
                         });

// The README's sessions, in its code blocks, each run again; the cursor (█) that one shows
// after the last text is no output.
TEST(Readme, SessionsShowWhatTheProgramsPrint)
{
    const std::vector<std::string> lines = lines_of(read_file(source_dir + "/README.md"));
    ASSERT_FALSE(lines.empty()) << "README.md cannot be read";
    int shown = 0;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        if (!lines[i].starts_with("```"))
            continue;
        std::size_t end = i + 1;
        while (end < lines.size() && !lines[end].starts_with("```"))
            ++end;
        for (Session session : sessions_in(lines, i + 1, end)) {
            const std::string cursor = "\xe2\x96\x88";
            if (session.shown.ends_with(cursor))
                session.shown.erase(session.shown.size() - cursor.size());
            EXPECT_EQ(session.shown, what_it_shows(session))
                << "README.md:" << session.line << ": $ " << session.command;
            ++shown;
        }
        i = end;
    }
    EXPECT_GT(shown, 0) << "README.md shows no session";
}

// The README quotes each converter's prompt; the Windows README.txt its prompt and its result's
// label, followed by "...".
TEST(Readme, QuotesEachPrompt)
{
    const std::string readme = read_file(source_dir + "/README.md");
    for (const Texts& t : converters_texts())
        EXPECT_TRUE(quotes("README.md", readme, '`', t.prompt)) << t.program << "'s prompt";
}

TEST(WindowsReadme, QuotesEachPromptAndLabel)
{
    const std::string name = "packaging/README-windows.txt";
    const std::string readme = read_file(source_dir + "/" + name);
    ASSERT_FALSE(readme.empty()) << name << " cannot be read";
    for (const Texts& t : converters_texts()) {
        EXPECT_TRUE(quotes(name, readme, '"', t.prompt)) << t.program << "'s prompt";
        EXPECT_TRUE(quotes(name, readme, '"', t.label, true)) << t.program << "'s result";
    }
}

}  // namespace
