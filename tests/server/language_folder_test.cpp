// The language folder of a server: the one [dirs] names, else the program
// folder when it has its own English file, else the installed files.

#include <gtest/gtest.h>

#include <fstream>

#include "common/temp_folder.h"
#include "server/core/server_settings.h"

namespace quorix::server {
namespace {

namespace fs = std::filesystem;
using quorix::testing::TempFolder;

// Three folders are set up first: an empty program folder, installed data whose language subfolder
// holds the English file, and a program folder with its own English file.
TEST(LanguageFolder, InstalledFilesServeAProgramFolderWithoutItsOwn) {
    TempFolder root;
    const fs::path program = root / "program", own = root / "own", installed = root / "share";
    fs::create_directories(program);
    fs::create_directories(installed / "language");
    std::ofstream(installed / "language" / kEnglishLanguageFile) << "[options]\n";
    const fs::path programWithEnglish = root / "english-program";
    fs::create_directories(programWithEnglish);
    std::ofstream(programWithEnglish / kEnglishLanguageFile) << "[options]\n";

    // Each case pairs a program folder, a [dirs] language value and an installed data folder with
    // the folder expected; a [dirs] value with a trailing slash is expected back without it, and
    // installed data lacking the file falls back to the program folder.
    const struct {
        const char* what;
        fs::path programDir;
        std::string dirsLanguage;
        fs::path installedData;
        fs::path expected;
    } cases[] = {
        {"fresh folder, installed", program, "", installed, installed / "language"},
        {"fresh folder, build tree", program, "", {}, program},
        {"own English file", programWithEnglish, "", installed, programWithEnglish},
        {"named in [dirs]", program, own.string() + "/", installed, own},
        {"installed without files", program, "", root / "nothing", program},
    };
    // Each case starts from fresh settings, so dirs.language is the only setting that differs
    // between cases.
    for (const auto& c : cases) {
        ServerSettings settings;
        settings.dirs.language = c.dirsLanguage;
        EXPECT_EQ(settings.LanguageFolder(c.programDir, c.installedData), c.expected) << c.what;
    }
}

}  // namespace
}  // namespace quorix::server
