#include "platform/TrayIconCompositor.h"

#include <gtest/gtest.h>

namespace
{
    /** A size x size icon of one premultiplied ARGB colour. */
    juce::Image iconOf (juce::uint32 argb, int size = 2)
    {
        juce::Image image (juce::Image::ARGB, size, size, true);
        const juce::Image::BitmapData pixels (image, juce::Image::BitmapData::writeOnly);
        const auto byte = [argb] (int shift) { return (juce::uint8) ((argb >> shift) & 0xff); };

        for (int y = 0; y < size; ++y)
            for (int x = 0; x < size; ++x)
                *reinterpret_cast<juce::PixelARGB*> (pixels.getPixelPointer (x, y)) = juce::PixelARGB (byte (24), byte (16), byte (8), byte (0));

        return image;
    }

    constexpr TrayIconCompositor::Masks rgb24 { 0xff0000, 0x00ff00, 0x0000ff, 0 };
    constexpr TrayIconCompositor::Masks argb32 { 0xff0000, 0x00ff00, 0x0000ff, 0xff000000 };
    constexpr TrayIconCompositor::Masks rgb565 { 0xf800, 0x07e0, 0x001f, 0 };

    struct Case
    {
        const char* name;
        TrayIconCompositor::Masks masks;
        juce::uint32 icon;              // premultiplied ARGB
        unsigned long background, expected;
    };

    void PrintTo (const Case& c, std::ostream* os) { *os << c.name; }

    class TrayIconCompositing : public ::testing::TestWithParam<Case> {};

    TEST_P (TrayIconCompositing, GivesTheVisualsPixel)
    {
        const auto& c = GetParam();
        TrayIconCompositor compositor (c.masks);
        const auto drawn = compositor.compose (iconOf (c.icon), std::vector<unsigned long> (4, c.background));
        EXPECT_EQ (drawn, std::vector<unsigned long> (4, c.expected));
    }

    INSTANTIATE_TEST_SUITE_P (Cases, TrayIconCompositing, ::testing::Values (
        // With an alpha channel the tray blends: the premultiplied pixel goes as it is.
        Case { "AlphaVisualKeepsHalfCover", argb32, 0x80800000, 0x00ffffff, 0x80800000 },
        Case { "AlphaVisualClearStaysClear", argb32, 0x00000000, 0x00ffffff, 0x00000000 },
        // Without one the icon covers the background as far as its alpha says.
        Case { "OpaqueCoversTheBackground", rgb24, 0xff102030, 0xffffff, 0x102030 },
        Case { "ClearShowsTheBackground", rgb24, 0x00000000, 0x405060, 0x405060 },
        Case { "HalfCoverBlendsOverWhite", rgb24, 0x80800000, 0xffffff, 0xff7f7f },
        // Other channel layouts scale each channel to its own width.
        Case { "SixteenBitWhite", rgb565, 0xffffffff, 0x0000, 0xffff },
        Case { "SixteenBitHalfGreyOverBlack", rgb565, 0xff808080, 0x0000, (16ul << 11) | (32ul << 5) | 16ul }
    ), [] (const auto& info) { return std::string (info.param.name); });

    // A tray whose window has no background leaves the last drawing where the background
    // should be: drawing over it again gives the same pixels, never darker edges.
    TEST (TrayIconCompositor, DrawingOverItsOwnLastDrawingGivesTheSamePixels)
    {
        TrayIconCompositor compositor (rgb24);
        const auto icon = iconOf (0x80800000);
        const auto first = compositor.compose (icon, std::vector<unsigned long> (4, 0xffffff));
        const auto again = compositor.compose (icon, first);
        EXPECT_EQ (again, first);

        // A real new background is taken as it is.
        const auto overBlack = compositor.compose (icon, std::vector<unsigned long> (4, 0x000000));
        EXPECT_EQ (overBlack, std::vector<unsigned long> (4, 0x800000));
    }
}
