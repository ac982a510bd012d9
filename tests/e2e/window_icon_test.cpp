// The real program's window carries the application icon: the same 64-pixel
// picture the desktop entry installs (the build's icon_64.png), read back
// from the window's _NET_WM_ICON property on an X server of its own.
#include <gtest/gtest.h>

#include <cstdlib>
#include <sstream>
#include <string>
#include <vector>

#include "platform/image_loading.h"
#include "tests/e2e/game_session.h"

TEST(WindowIcon, TheWindowShowsTheInstalledSixtyFourPixelIcon) {
    GameSession session;
    if (!session.has_display()) GTEST_SKIP() << "Xvfb could not be started";
    ASSERT_TRUE(session.start(QUILLET_EXECUTABLE, QUILLET_SOURCE_DIR)) << session.stderr_text();

    std::string icon_path = std::string(QUILLET_BINARY_DIR) + "/packaging/icons/icon_64.png";
    LoadedImage icon = load_image(icon_path.c_str());
    ASSERT_NE(icon.pixels, nullptr);
    ASSERT_EQ(icon.width, 64) << icon_path << " did not load";

    // "_NET_WM_ICON = 64, 64, ARGB, ARGB, ...": width, height, then the rows
    // top first, as 32-bit cardinals.
    std::string text = session.run("xprop -id " + session.window + " -notype 32c _NET_WM_ICON");
    size_t equals = text.find('=');
    ASSERT_NE(equals, std::string::npos) << "the window has no icon: " << text;
    std::vector<unsigned long> values;
    std::istringstream numbers(text.substr(equals + 1));
    for (std::string item; std::getline(numbers, item, ',');)
        values.push_back(strtoul(item.c_str(), nullptr, 10));
    ASSERT_EQ(values.size(), 2u + 64u * 64u);
    EXPECT_EQ(values[0], 64u);
    EXPECT_EQ(values[1], 64u);
    int differing = 0;
    for (int i = 0; i < 64 * 64; ++i) {
        const uint8_t* p = icon.pixels + i * 4;
        unsigned long expected = static_cast<unsigned long>(p[3]) << 24 |
                                 static_cast<unsigned long>(p[0]) << 16 |
                                 static_cast<unsigned long>(p[1]) << 8 | p[2];
        if (values[2 + i] != expected) ++differing;
    }
    EXPECT_EQ(differing, 0) << "of 4096 icon pixels";
    free(icon.pixels);
    session.request_close();
    EXPECT_EQ(session.wait_exit(30.0), 0);
}
