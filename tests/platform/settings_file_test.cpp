/*
 * Runs small key=value texts through the parser and checks for each the verdict, the error message
 * and, for a good text, the values taken.
 */
#include <gtest/gtest.h>

#include <map>

#include "platform/settings_file.h"

namespace {

// Accepts any key, so a "bad key" can only come from the parser's own check.
bool AnyKey(std::string_view) { return true; }

TEST(SettingsFile, ParsesKeyValueLinesAndRefusesAWholeFileForOneBadLine) {
    struct Case {
        const char* text;
        bool ok;
        const char* errorPart;  // what the message must say (it never holds a value)
    };
    const Case cases[] = {
        {"# comment\n\n a = 1 \nb=two words\r\n", true, ""},
        {"a = 1\nno equals here\n", false, "line 2: no '='"},
        {"a = 1\na = 2\n", false, "key a given twice"},
        {" = 5\n", false, "bad key"},
        {"a = secret-value\nbad = refuse-me\n", false, "line 2: refused"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        std::map<std::string, std::string> taken;
        std::string error;
        bool ok = SettingsFile::Parse(c.text, "Test settings", "test.cfg", AnyKey,
                                      [&](const SettingsFile::Entry& e) -> std::optional<std::string> {
                                          // A returned string refuses the entry and ends up in the
                                          // message after its line number; nullopt takes it.
                                          if (e.key == "bad") return "refused";
                                          taken[e.key] = std::string(e.value);
                                          return std::nullopt;
                                      },
                                      error);
        EXPECT_EQ(ok, c.ok);
        EXPECT_NE(error.find(c.errorPart), std::string::npos) << error;
        EXPECT_EQ(error.find("secret-value"), std::string::npos);
        EXPECT_EQ(error.find("refuse-me"), std::string::npos);
        // What a failed parse may already have put into `taken` is left open here.
        if (c.ok) {
            EXPECT_EQ(taken["a"], "1");
            EXPECT_EQ(taken["b"], "two words");
        }
    }
}

}  // namespace
