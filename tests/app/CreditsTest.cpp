// `letterpath --credits` prints the shipped credits page and every notice and licence text.

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "app/App.h"

namespace lp {
namespace {

int RunGame(std::vector<std::string> arguments, std::string& out, std::string& err) {
    arguments.insert(arguments.begin(), "letterpath");
    std::vector<char*> argv;
    for (std::string& argument : arguments) {
        argv.push_back(argument.data());
    }
    std::ostringstream outStream, errStream;
    const int status =
        RunLetterpath(static_cast<int>(argv.size()), argv.data(), outStream, errStream);
    out = outStream.str();
    err = errStream.str();
    return status;
}

TEST(Credits, PrintsEveryLanguagesSourceWithItsNoticesAndLicences) {
    std::string out, err;
    ASSERT_EQ(RunGame({"--credits", "--content", LETTERPATH_CONTENT_DIR}, out, err), ExitOk) << err;
    for (const char* language :
         {"English", "French", "German", "Japanese", "Indonesian", "Spanish", "Portuguese", "Dutch",
          "Polish", "Swedish", "Russian", "Turkish"}) {
        EXPECT_NE(out.find("\n" + std::string(language) + "\n"), std::string::npos) << language;
    }
    // What the licences ask for: the Russian list marked as modified, the Japanese source's
    // own acknowledgement, the notices and the full licence texts.
    EXPECT_NE(out.find("MODIFIED version of the Russian hunspell dictionary"), std::string::npos);
    EXPECT_NE(out.find("This game uses the EDICT dictionary file. This file is the property of "
                       "the Electronic"),
              std::string::npos);
    EXPECT_NE(out.find("==== notices/hunspell-ru.txt ===="), std::string::npos);
    EXPECT_NE(out.find("Modified versions must be clearly marked as such."), std::string::npos);
    EXPECT_NE(out.find("==== texts/GPL-2.txt ===="), std::string::npos);
    EXPECT_NE(out.find("GNU GENERAL PUBLIC LICENSE"), std::string::npos);
}

TEST(Credits, MissingCreditsNameTheFile) {
    std::string out, err;
    EXPECT_EQ(RunGame({"--credits", "--content", "/nonexistent-content"}, out, err), ExitBadInput);
    EXPECT_NE(err.find("/nonexistent-content/licenses/credits.txt"), std::string::npos) << err;
}

}  // namespace
}  // namespace lp
