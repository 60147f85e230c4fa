#include "platform/scripted_ui.h"
#include "project/cms_operations.h"

#include <gtest/gtest.h>
#include <optional>

namespace scrib {
namespace {

using platform::ScriptedUi;

// The project's name wins over the login name; only when neither is known, and
// the project lets the CMS ask, is the user asked, and then for one word.
TEST(CmsUserNameTest, ProjectThenSystemThenTheLoginBox) {
    struct Case {
        const char* configured;
        const char* system;
        bool mayAsk;
        std::optional<std::string> typed; // none: the box is cancelled
        std::string expected;
        bool asked;
    };
    const Case cases[] = {
        {"ANNE", "ROOT", true, std::nullopt, "ANNE", false},
        {"", "ROOT", true, std::nullopt, "ROOT", false},
        {"", "", false, std::nullopt, "", false},
        {"", "", true, "  bob smith", "BOB", true},
        {"", "", true, std::string(60, 'x'), std::string(49, 'X'), true},
        {"", "", true, "   ", "", true},
        {"", "", true, std::nullopt, "", true},
    };
    for (const Case& c : cases) {
        ScriptedUi ui;
        platform::ScopedUi scope(ui);
        if (c.asked) {
            if (c.typed)
                ui.answerText(*c.typed);
            else
                ui.answerCancelled();
        }
        EXPECT_EQ(ResolveCmsUserName(c.configured, c.system, c.mayAsk), c.expected)
            << c.configured << "|" << c.system << "|" << c.typed.value_or("(cancel)");
        const auto prompts = ui.texts(ScriptedUi::Kind::Prompt);
        ASSERT_EQ(prompts.size(), c.asked ? 1u : 0u) << c.typed.value_or("(cancel)");
        if (c.asked) {
            EXPECT_EQ(ui.shown().back().title, "CMS login");
            EXPECT_EQ(prompts.front(), "Your name?");
        }
    }
}

} // namespace
} // namespace scrib
