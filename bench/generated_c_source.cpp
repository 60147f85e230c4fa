/*
 * Produces a fixed, repeatable C-like text and a temporary file that holds it for as long as the
 * object lives. GenerateCSource draws words and type names from two small tables with a Mersenne
 * Twister seeded with a constant, so a given line count always yields the same text. It emits
 * whole functions (a two-line comment, a signature, braces and random statements) until the
 * requested number of lines is reached. TemporaryFile writes a text under the temporary directory
 * when it is constructed and deletes the file when destroyed, so a caller keeps it alive while the
 * path is in use.
 */
#include "bench/generated_c_source.h"

#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <unistd.h>

namespace bench_support {

std::string GenerateCSource(int lines) {
    static const char* const words[] = {"element_count", "input_buffer", "index",     "length",
                                        "node_pointer",  "list_head",    "value",     "result",
                                        "byte_offset",   "size",         "hash_table", "entry"};
    static const char* const types[] = {"int", "long", "char *", "unsigned", "double"};
    // A constant seed replays the same sequence on every call, so the output depends only on the
    // line count.
    std::mt19937 random(7);
    const auto word = [&] { return std::string(words[random() % std::size(words)]); };
    const auto type = [&] { return std::string(types[random() % std::size(types)]); };
    std::string text;
    // written counts every line emitted, because all output goes through the line lambda below.
    int written = 0;
    const auto line = [&](const std::string& content) {
        text += content;
        text += '\n';
        ++written;
    };
    // The limit is checked only between functions and between statements, so the text can run past
    // it: the return and closing brace are always written. For example, lines = 1 still gives one
    // full function of six lines (comment 2, signature, brace, return, brace), and lines <= 0
    // gives an empty string.
    for (int function = 0; written < lines; ++function) {
        line("/* " + word() + " the " + word() + " of each " + word());
        line(" * " + word() + " */");
        line("static " + type() + " " + word() + "_" + std::to_string(function) + "(" + type() +
             " " + word() + ", int " + word() + ")");
        line("{");
        // Each function gets 3 to 12 statements, 3 plus a draw of random() % 10, or fewer if the
        // line limit is reached first.
        for (int statement = 0, n = 3 + static_cast<int>(random() % 10);
             statement < n && written < lines; ++statement) {
            // Five statement shapes; the for loop writes three lines and the if writes two, so the
            // last statement can pass the limit by up to two lines.
            switch (random() % 5) {
            case 0:
                line("    " + type() + " " + word() + " = " + std::to_string(random() % 1000) +
                     ";");
                break;
            case 1:
                line("    for (" + word() + " = 0; " + word() + " < " + word() + "; " + word() +
                     "++) {");
                line("        " + word() + "_" + word() + " += " + word() + "[" + word() + "] * " +
                     word() + ";");
                line("    }");
                break;
            case 2:
                line("    printf(\"" + word() + " of " + word() + " /* %d */\\n\", " + word() + ", " +
                     word() + ");");
                break;
            case 3:
                line("    if (" + word() + " > " + word() + ") // " + word());
                line("        free(" + word() + ");");
                break;
            default:
                line("    " + word() + "->" + word() + " = " + word() + "_" + word() + "(" + word() +
                     ", " + word() + ", 1);");
                break;
            }
        }
        line("    return " + word() + ";");
        line("}");
    }
    return text;
}

// For example, a name of "a.c" becomes a_1234.c in the temporary directory, so separate processes
// each get their own file.
TemporaryFile::TemporaryFile(const std::string& name, const std::string& text) {
    // The process number goes before the extension, which chooses the language.
    const std::filesystem::path named(name);
    path_ =
        (std::filesystem::temp_directory_path() /
         (named.stem().string() + "_" + std::to_string(::getpid()) + named.extension().string()))
            .string();
    // The unnamed stream is flushed and closed at the end of this statement, so the file is
    // complete before path() is read.
    std::ofstream(path_, std::ios::binary)
        .write(text.data(), static_cast<std::streamsize>(text.size()));
}

TemporaryFile::~TemporaryFile() {
    // The error_code overload keeps removal from throwing inside a destructor, for example when
    // the file is already gone.
    std::error_code ec;
    std::filesystem::remove(path_, ec);
}

} // namespace bench_support
