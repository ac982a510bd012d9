// Quillet as a player installs it: `cmake --install` into a scratch DESTDIR
// lays out exactly the expected files, which the desktop validators accept;
// the installed launcher, started from a folder that has no data/, shows the
// title picture, starts play on z and ends with status 0 on Escape. The same
// for the Debian package that the setup test builds (and lintian checks):
// its control fields, a Depends line that names the runtime libraries, and
// the game unpacked from it with dpkg-deb -x.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "tests/e2e/game_session.h"

namespace {

const std::string APP_ID = QUILLET_APP_ID;

// The files `cmake --install` puts under the prefix, sorted.
const std::vector<std::string> INSTALLED_FILES = {
    "bin/quillet",
    "lib/quillet/quillet",
    "share/applications/" + APP_ID + ".desktop",
    "share/doc/quillet/README.md",
    "share/doc/quillet/changelog.gz",
    "share/doc/quillet/copyright",
    "share/icons/hicolor/128x128/apps/" + APP_ID + ".png",
    "share/icons/hicolor/256x256/apps/" + APP_ID + ".png",
    "share/icons/hicolor/64x64/apps/" + APP_ID + ".png",
    "share/man/man6/quillet.6.gz",
    "share/metainfo/" + APP_ID + ".metainfo.xml",
    "share/quillet/data/heart.png",
    "share/quillet/data/heart_container.png",
    "share/quillet/data/jump.wav",
    "share/quillet/data/pickup_heart.wav",
    "share/quillet/data/planet.png",
    "share/quillet/data/tile_01.png",
    "share/quillet/data/walker.png",
};

std::string shell_quoted(const std::string& path) {
    return "'" + path + "'";
}

// Runs a shell command; its exit status, with everything it printed.
int run_command(const std::string& command, std::string* output) {
    *output = command_output("(" + command + ") 2>&1; echo \"exit:$?\"");
    size_t mark = output->rfind("exit:");
    if (mark == std::string::npos) return -1;
    int status = std::stoi(output->substr(mark + 5));
    output->erase(mark);
    return status;
}

std::vector<std::string> files_under(const std::string& root) {
    std::istringstream lines(command_output("cd " + shell_quoted(root) + " && find . -type f -o -type l"));
    std::vector<std::string> files;
    std::string line;
    while (std::getline(lines, line)) files.push_back(line.substr(2));
    std::sort(files.begin(), files.end());
    return files;
}

// A temporary folder of the test's own, removed with everything in it.
struct ScratchFolder {
    std::string path;
    ScratchFolder() {
        std::string pattern = ::testing::TempDir() + "quillet-install-XXXXXX";
        std::vector<char> buf(pattern.begin(), pattern.end());
        buf.push_back('\0');
        if (mkdtemp(buf.data())) path = buf.data();
    }
    ~ScratchFolder() {
        if (!path.empty()) command_output("rm -rf " + shell_quoted(path));
    }
};

bool is_executable(const std::string& path) {
    struct stat info;
    return stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode) && (info.st_mode & S_IXOTH);
}

// Width and height from a PNG file's header; 0 x 0 if it is not a PNG.
std::pair<int, int> png_size(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    unsigned char header[24] = {};
    in.read(reinterpret_cast<char*>(header), sizeof header);
    static const unsigned char signature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    if (!in || !std::equal(signature, signature + 8, header)) return {0, 0};
    auto be32 = [&](int at) {
        return header[at] << 24 | header[at + 1] << 16 | header[at + 2] << 8 | header[at + 3];
    };
    return {be32(16), be32(20)};
}

// Installs the built tree under `prefix`, staged in `destdir`.
void install_into(const std::string& destdir, const std::string& prefix) {
    std::string output;
    int status = run_command("DESTDIR=" + shell_quoted(destdir) + " cmake --install " +
                                 shell_quoted(QUILLET_BINARY_DIR) + " --prefix " + shell_quoted(prefix),
                             &output);
    ASSERT_EQ(status, 0) << output;
}

// The Debian package built by the setup test.
std::string built_package() {
    std::string found = command_output("ls " QUILLET_PACKAGE_DIR "/quillet_*.deb 2>/dev/null");
    if (!found.empty() && found.back() == '\n') found.pop_back();
    return found.find('\n') == std::string::npos ? found : std::string();
}

// The planet's warm bands in the lower right of the title picture.
bool warm(uint32_t c) {
    int r = c >> 16 & 255, b = c & 255;
    return r > 150 && r > b + 40;
}

// Plays the installed game from a scratch folder that holds no data/: the
// title picture, z to play, Escape to quit with status 0, and not one
// complaint about a missing picture or sound.
void play_installed(GameSession& session, const std::string& launcher, const std::string& shot_prefix) {
    ASSERT_TRUE(is_executable(launcher)) << launcher;
    std::string elsewhere = session.scratch + "/elsewhere";
    ASSERT_EQ(mkdir(elsewhere.c_str(), 0755), 0);
    ASSERT_TRUE(session.start(launcher, elsewhere)) << session.stderr_text();

    Screenshot title;
    ASSERT_TRUE(eventually(10.0, [&] {
        return session.screenshot(&title) && title_text_white(title) > 0.05;
    })) << "no title text";
    session.save_png(shot_prefix + "_title");
    EXPECT_GT(fraction_where(title, 128, 104, 1152, 616, not_black), 0.8) << "no title picture";
    EXPECT_GT(fraction_where(title, 900, 450, 1100, 600, warm), 0.5) << "the planet is not in the picture";

    bool playing = false;
    for (int attempt = 0; attempt < 4 && !playing; ++attempt) {
        session.tap("z");
        playing = eventually(5.0, [&] {
            Screenshot s;
            return session.screenshot(&s) && title_text_white(s) < 0.005;
        });
    }
    ASSERT_TRUE(playing) << "z did not leave the title";
    session.save_png(shot_prefix + "_playing");

    session.tap("Escape");
    EXPECT_EQ(session.wait_exit(20.0), 0) << session.stderr_text();
    std::string err = session.stderr_text();
    EXPECT_EQ(err.find("Failed to load image"), std::string::npos) << err;
    EXPECT_EQ(err.find("Failed to load audio"), std::string::npos) << err;
}

class InstalledGame : public ::testing::Test {
   protected:
    void SetUp() override {
        if (!session.has_display()) GTEST_SKIP() << "Xvfb could not be started";
    }
    GameSession session;
};

TEST(InstallTree, LaysOutExactlyTheExpectedFilesUnderThePrefix) {
    ScratchFolder scratch;
    ASSERT_FALSE(scratch.path.empty());
    std::string destdir = scratch.path + "/destdir";
    install_into(destdir, "/opt/quillet-test");
    std::string root = destdir + "/opt/quillet-test";
    EXPECT_EQ(files_under(destdir), [] {
        std::vector<std::string> expected;
        for (const std::string& f : INSTALLED_FILES) expected.push_back("opt/quillet-test/" + f);
        return expected;
    }());
    EXPECT_TRUE(is_executable(root + "/bin/quillet"));
    EXPECT_TRUE(is_executable(root + "/lib/quillet/quillet"));
    for (int size : {64, 128, 256}) {
        std::string folder = std::to_string(size) + "x" + std::to_string(size);
        EXPECT_EQ(png_size(root + "/share/icons/hicolor/" + folder + "/apps/" + APP_ID + ".png"),
                  std::make_pair(size, size))
            << folder;
    }
    // The data is the game's own, byte for byte.
    std::string output;
    EXPECT_EQ(run_command("diff -r " + shell_quoted(QUILLET_SOURCE_DIR "/data") + " " +
                              shell_quoted(root + "/share/quillet/data"),
                          &output),
              0)
        << output;
}

// The names of the ELF sections of a file, one per line (readelf).
std::string section_names(const std::string& path) {
    return command_output("readelf -W -S " + shell_quoted(path) +
                          " | sed -n 's/^ *\\[ *[0-9]*\\] \\([^ ]*\\).*/\\1/p'");
}

// Players get a stripped program; the build tree keeps its symbols.
TEST(InstallTree, TheInstalledProgramIsStrippedAndTheBuiltOneIsNot) {
    ScratchFolder scratch;
    ASSERT_FALSE(scratch.path.empty());
    std::string destdir = scratch.path + "/destdir";
    install_into(destdir, "/usr/local");
    std::string installed = section_names(destdir + "/usr/local/lib/quillet/quillet");
    ASSERT_NE(installed.find(".text\n"), std::string::npos) << installed;
    EXPECT_EQ(installed.find(".symtab\n"), std::string::npos) << installed;
    EXPECT_EQ(installed.find(".debug_info\n"), std::string::npos) << installed;
    EXPECT_NE(section_names(QUILLET_EXECUTABLE).find(".symtab\n"), std::string::npos);
}

TEST(InstallTree, TheDesktopEntryAndTheAppStreamMetadataValidate) {
    ScratchFolder scratch;
    ASSERT_FALSE(scratch.path.empty());
    std::string destdir = scratch.path + "/destdir";
    install_into(destdir, "/usr/local");
    std::string root = destdir + "/usr/local";
    std::string output;
    EXPECT_EQ(run_command("desktop-file-validate " +
                              shell_quoted(root + "/share/applications/" + APP_ID + ".desktop"),
                          &output),
              0)
        << output;
    std::cout << "desktop-file-validate: " << (output.empty() ? "no remarks\n" : output);
    // validate-tree also checks that the metadata, the desktop entry and the
    // icon agree with each other.
    EXPECT_EQ(run_command("appstreamcli validate-tree --no-net --pedantic " + shell_quoted(root), &output), 0)
        << output;
    std::cout << "appstreamcli: " << output;
    EXPECT_NE(output.find("Validation was successful"), std::string::npos) << output;
}

TEST_F(InstalledGame, RunsFromAnUnrelatedFolder) {
    std::string destdir = session.scratch + "/destdir";
    install_into(destdir, "/usr/local");
    play_installed(session, destdir + "/usr/local/bin/quillet", "installed");
}

// The value of one control field of the package, without its newline.
std::string control_field(const std::string& deb, const std::string& field) {
    std::string value = command_output("dpkg-deb -f " + shell_quoted(deb) + " " + field);
    if (!value.empty() && value.back() == '\n') value.pop_back();
    return value;
}

TEST(DebianPackage, ControlFieldsNameTheGameAndItsRuntimeLibraries) {
    std::string deb = built_package();
    ASSERT_FALSE(deb.empty()) << "no single quillet_*.deb in " QUILLET_PACKAGE_DIR;
    std::string architecture = command_output("dpkg --print-architecture");
    architecture.erase(architecture.find_last_not_of('\n') + 1);
    EXPECT_EQ(deb,
              std::string(QUILLET_PACKAGE_DIR) + "/quillet_" QUILLET_VERSION "_" + architecture + ".deb");
    EXPECT_EQ(control_field(deb, "Package"), "quillet");
    EXPECT_EQ(control_field(deb, "Version"), QUILLET_VERSION);
    EXPECT_EQ(control_field(deb, "Architecture"), architecture);
    EXPECT_EQ(control_field(deb, "Section"), "games");
    std::string maintainer = control_field(deb, "Maintainer");
    EXPECT_NE(maintainer.find("Quillet developers <"), std::string::npos) << maintainer;
    std::string description = control_field(deb, "Description");
    EXPECT_NE(description.find('\n'), std::string::npos) << "no long description: " << description;

    // Depends comes from dpkg-shlibdeps: the libraries the game links, with
    // their packages' names.
    std::string depends = control_field(deb, "Depends");
    std::cout << "Depends: " << depends << "\n";
    EXPECT_NE(depends.find("libsdl2-2.0-0"), std::string::npos) << depends;
    EXPECT_NE(depends.find("libglew"), std::string::npos) << depends;
    EXPECT_TRUE(depends.find("libgl1") != std::string::npos ||
                depends.find("libopengl0") != std::string::npos)
        << depends;
    EXPECT_NE(depends.find("libc6 (>="), std::string::npos) << depends;
}

class DebianPackageGame : public InstalledGame {};

TEST_F(DebianPackageGame, UnpacksToTheInstallLayoutAndTheGameRuns) {
    std::string deb = built_package();
    ASSERT_FALSE(deb.empty()) << "no single quillet_*.deb in " QUILLET_PACKAGE_DIR;
    std::string root = session.scratch + "/unpacked";
    std::string output;
    ASSERT_EQ(run_command("dpkg-deb -x " + shell_quoted(deb) + " " + shell_quoted(root), &output), 0)
        << output;
    // Debian keeps games' commands in /usr/games; the rest is the install
    // layout under /usr.
    std::vector<std::string> expected;
    for (const std::string& f : INSTALLED_FILES)
        expected.push_back(f == "bin/quillet" ? "usr/games/quillet" : "usr/" + f);
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(files_under(root), expected);
    EXPECT_EQ(section_names(root + "/usr/lib/quillet/quillet").find(".symtab\n"), std::string::npos)
        << "the packaged program keeps its symbols";
    play_installed(session, root + "/usr/games/quillet", "unpacked_deb");
}

}  // namespace
