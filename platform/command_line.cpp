/*
 * Turns one Windows command line into arguments, and arguments back into one line that splits the
 * same way. SplitCommandLine reads the program name with quote-only rules, then walks each later
 * argument as runs of backslashes, each settled by the byte that follows. QuoteArgument writes
 * only quoting that those argument rules undo, and JoinCommandLine puts blanks between the quoted
 * arguments.
 */
#include "platform/command_line.h"

namespace platform {

namespace {

bool isBlank(char c) {
    return c == ' ' || c == '\t';
}

} // namespace

std::vector<std::string> SplitCommandLine(std::string_view line) {
    std::vector<std::string> args;
    std::size_t i = 0;
    while (i < line.size() && isBlank(line[i]))
        ++i;
    // A line that is empty or all blanks gives no arguments, not even an empty program name.
    if (i == line.size())
        return args;

    // The program name: quotes group, backslashes are plain characters.
    std::string program;
    bool quoted = false;
    for (; i < line.size(); ++i) {
        const char c = line[i];
        if (c == '"')
            quoted = !quoted;
        else if (isBlank(c) && !quoted)
            break;
        else
            program += c;
    }
    args.push_back(std::move(program));

    for (;;) {
        while (i < line.size() && isBlank(line[i]))
            ++i;
        if (i == line.size())
            break;
        std::string arg;
        quoted = false;
        while (i < line.size() && (quoted || !isBlank(line[i]))) {
            // The run is counted before deciding, because its meaning depends on what follows: for
            // a\\\"b the three backslashes before the quote give one backslash and a literal
            // quote, so the argument is a\"b.
            std::size_t backslashes = 0;
            while (i < line.size() && line[i] == '\\') {
                ++backslashes;
                ++i;
            }
            if (i < line.size() && line[i] == '"') {
                arg.append(backslashes / 2, '\\');
                if (backslashes % 2 == 1) {
                    arg += '"';
                    ++i;
                } else if (quoted && i + 1 < line.size() && line[i + 1] == '"') {
                    arg += '"';
                    i += 2;
                } else {
                    quoted = !quoted;
                    ++i;
                }
            } else {
                arg.append(backslashes, '\\');
                // The run may have ended at the line's end or at a blank outside quotes; then
                // nothing more is taken, and the loop condition ends the argument.
                if (i < line.size() && (quoted || !isBlank(line[i])))
                    arg += line[i++];
            }
        }
        args.push_back(std::move(arg));
    }
    return args;
}

std::string QuoteArgument(std::string_view argument) {
    // An empty argument is quoted as "" so that it survives splitting instead of vanishing between
    // blanks.
    if (!argument.empty() && argument.find_first_of(" \t\"") == std::string_view::npos)
        return std::string(argument);
    std::string quoted = "\"";
    std::size_t backslashes = 0;
    for (char c : argument) {
        if (c == '\\') {
            ++backslashes;
            continue;
        }
        // Backslashes before a quote are doubled, and one more escapes the quote itself: a\"b
        // becomes "a\\\"b".
        if (c == '"')
            quoted.append(backslashes * 2 + 1, '\\');
        else
            quoted.append(backslashes, '\\');
        backslashes = 0;
        quoted += c;
    }
    quoted.append(backslashes * 2, '\\');
    quoted += '"';
    return quoted;
}

std::string JoinCommandLine(const std::vector<std::string>& arguments) {
    std::string line;
    for (const std::string& argument : arguments) {
        if (!line.empty())
            line += ' ';
        line += QuoteArgument(argument);
    }
    return line;
}

} // namespace platform
