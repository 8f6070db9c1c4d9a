/*
 * Checks the pictures drawn for the traffic light and the window badge. Each image must have the
 * size asked for, use only colours from standard_palette at full or zero alpha, and show chosen
 * pixels in the expected colours. The parameterised test reads each lamp's centre and left rim for
 * every lit state. Another test compares the Qt image cell by cell with the PixelGrid from shell,
 * so that both windows draw the same pixels. in_palette and expect_palette_only do the palette
 * checking for all of these tests.
 */
#include "shell/lights.h"
#include "ui/pictures.h"

#include <QIcon>
#include <algorithm>
#include <gtest/gtest.h>

namespace arborin::ui {
namespace {

// Each palette colour's rgb() is opaque, so the pixel's alpha bits are forced to 0xff before
// comparing. A half-transparent pixel would still match on its colour alone, which is why
// expect_palette_only checks alpha on its own.
bool in_palette(QRgb pixel) {
    const auto& palette = standard_palette();
    return std::any_of(palette.begin(), palette.end(),
                       [pixel](const QColor& c) { return c.rgb() == (pixel | 0xff000000u); });
}

void expect_palette_only(const QImage& image) {
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            const QRgb pixel = image.pixel(x, y);
            // Fully clear pixels are skipped, since their colour bits carry no meaning. Every
            // other pixel must be fully opaque, so no blended edge colours can slip past the
            // palette check.
            if (qAlpha(pixel) == 0) {
                continue;
            }
            ASSERT_EQ(qAlpha(pixel), 255) << x << "," << y;
            // A failed ASSERT ends only this helper, at the first stray pixel, and names its
            // coordinates and hex value; the calling test carries on.
            ASSERT_TRUE(in_palette(pixel)) << x << "," << y << " " << std::hex << pixel;
        }
    }
}

QColor at(const QImage& image, int x, int y) {
    return QColor(image.pixel(x, y));
}

struct LampCase {
    Light lit;
    int lit_lamp; // 0 top, 1 middle, 2 bottom
};

class TrafficLight : public ::testing::TestWithParam<LampCase> {};

TEST_P(TrafficLight, LitLampIsBrightWithGreyRimOthersDark) {
    const QImage image = traffic_light_image(GetParam().lit, 32);
    ASSERT_EQ(image.size(), QSize(32, 32));
    expect_palette_only(image);

    // Index i of these three arrays describes lamp i counted from the top. Each dark colour is the
    // same hue as its bright one, at channel value 128.
    const QColor bright[] = {Qt::red, Qt::yellow, QColor(0, 255, 0)};
    const QColor dark[] = {QColor(128, 0, 0), QColor(128, 128, 0), QColor(0, 128, 0)};
    // In the 32-pixel image, column 16 is the middle column and rows 5, 15 and 25 are the three
    // lamp centres.
    const int centre_y[] = {5, 15, 25};
    for (int lamp = 0; lamp < 3; ++lamp) {
        const QColor expected = lamp == GetParam().lit_lamp ? bright[lamp] : dark[lamp];
        EXPECT_EQ(at(image, 16, centre_y[lamp]), expected) << "lamp " << lamp;
        // The rim, on the lamp's left edge.
        const QColor rim = at(image, 11, centre_y[lamp]);
        // Comparing the rim match with whether the lamp is lit checks both ways: the lit lamp must
        // have the grey rim, and the unlit lamps must not.
        EXPECT_EQ(rim == QColor(192, 192, 192), lamp == GetParam().lit_lamp) << "lamp " << lamp;
    }
    // The housing is black between the lamps, and the picture's corners are clear.
    EXPECT_EQ(at(image, 9, 16), Qt::black);
    EXPECT_EQ(qAlpha(image.pixel(0, 0)), 0);
    EXPECT_EQ(qAlpha(image.pixel(31, 31)), 0);
}

// Each case pairs a Light with the lamp it lights: Red the top lamp, Yellow the middle one, Green
// the bottom one.
INSTANTIATE_TEST_SUITE_P(Lamps, TrafficLight,
                         ::testing::Values(LampCase{Light::Red, 0}, LampCase{Light::Yellow, 1},
                                           LampCase{Light::Green, 2}));

TEST(TrafficLight, LitGreenLampIsDottedWithYellowAndEveryIconHasBothSizes) {
    const QImage green = traffic_light_image(Light::Green, 32);
    int yellow_dots = 0;
    // Rows 21 to 30 and columns 11 to 20 form a 10 by 10 square around the bottom lamp's centre at
    // (16,25). At least one yellow pixel must lie inside it.
    for (int y = 21; y < 31; ++y) {
        for (int x = 11; x < 21; ++x) {
            yellow_dots += at(green, x, y) == Qt::yellow ? 1 : 0;
        }
    }
    EXPECT_GT(yellow_dots, 0);

    // Both icons must offer 32 and 16 pixel sizes. The 16-pixel traffic light is then held to the
    // palette rule as well.
    for (const QIcon& icon : {traffic_light_icon(Light::Red), window_icon()}) {
        const auto sizes = icon.availableSizes();
        EXPECT_TRUE(sizes.contains(QSize(32, 32)));
        EXPECT_TRUE(sizes.contains(QSize(16, 16)));
    }
    expect_palette_only(traffic_light_image(Light::Yellow, 16));
}

// The Qt window draws the very pixels the Win32 window draws: both take the one grid.
TEST(TrafficLight, QtPixelsAreTheSharedGridsPixels) {
    // Each light is drawn at the grid's own size, so each image pixel maps to one grid cell with
    // no scaling.
    for (const Light light : shell::kLightOrder) {
        const QImage image = traffic_light_image(light, view::kPictureGrid);
        const view::PixelGrid grid = shell::traffic_light_grid(light);
        for (int y = 0; y < view::kPictureGrid; ++y) {
            for (int x = 0; x < view::kPictureGrid; ++x) {
                // The grid is stored row by row, so cell (x,y) sits at index y*kPictureGrid+x.
                const std::uint8_t index =
                    grid[static_cast<std::size_t>(y * view::kPictureGrid + x)];
                const QRgb pixel = image.pixel(x, y);
                // kClear cells must come out transparent. Any other index must give exactly that
                // palette entry's ARGB value, alpha included.
                if (index == view::kClear) {
                    ASSERT_EQ(qAlpha(pixel), 0) << x << "," << y;
                } else {
                    ASSERT_EQ(pixel, standard_palette()[index].rgba()) << x << "," << y;
                }
            }
        }
    }
}

TEST(WindowIcon, BlackBadgeWithOneSectorUpAndTwoBelow) {
    // Size and palette are checked at both sizes; the pixel checks below use size 32 only.
    for (const int size : {32, 16}) {
        SCOPED_TRACE(size);
        const QImage badge = badge_image(size);
        ASSERT_EQ(badge.size(), QSize(size, size));
        expect_palette_only(badge);
    }
    const QImage badge = badge_image(32);
    EXPECT_EQ(qAlpha(badge.pixel(0, 0)), 0);  // round: corners are clear
    EXPECT_EQ(at(badge, 16, 16), Qt::yellow); // the hub
    EXPECT_EQ(at(badge, 16, 7), Qt::yellow);  // the sector pointing up
    EXPECT_EQ(at(badge, 9, 21), Qt::yellow);  // lower left
    EXPECT_EQ(at(badge, 23, 21), Qt::yellow); // lower right
    EXPECT_EQ(at(badge, 16, 25), Qt::black);  // straight down lies between the lower two
    EXPECT_EQ(at(badge, 9, 11), Qt::black);   // upper left lies between two sectors
    EXPECT_EQ(at(badge, 16, 30), Qt::black);  // the badge's rim
}

} // namespace
} // namespace arborin::ui
