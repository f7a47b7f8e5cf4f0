/*
 * Checks that the images and scripts embedded through BinaryData are usable and agree with the
 * resource files in the source tree. Each table row pairs a file name with its embedded bytes and
 * size, and the parameterised test body runs once per row. Images are decoded and compared with
 * their file by length only, while scripts are compared byte for byte and then scanned for ASCII
 * and line ends.
 */
#include <BinaryData.h>
#include <juce_graphics/juce_graphics.h>

#include <gtest/gtest.h>

namespace
{
    // With the macro at /x/tests this gives /x/src/resources. The files are read when the tests
    // run, so the source tree must still be there.
    const juce::File resourceFolder = juce::File (TESSALINE_TEST_SOURCE_DIR).getSiblingFile ("src").getChildFile ("resources");

    struct ImageResource
    {
        const char* file;
        const char* data;
        int size;
        int width, height;
    };

    // GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
    // its type. Failures then show the file name instead of the struct's raw bytes.
    void PrintTo (const ImageResource& r, std::ostream* os) { *os << r.file; }

    class ImageResources : public ::testing::TestWithParam<ImageResource> {};

    TEST_P (ImageResources, DecodeToTheirSizeWithAlphaAndMatchTheirFile)
    {
        const auto& r = GetParam();
        const auto image = juce::ImageFileFormat::loadFrom (r.data, (size_t) r.size);

        ASSERT_TRUE (image.isValid());
        EXPECT_EQ (image.getWidth(), r.width);
        EXPECT_EQ (image.getHeight(), r.height);
        EXPECT_TRUE (image.hasAlphaChannel());
        // A missing file has size 0 here, so a wrong name in the table fails too.
        EXPECT_EQ ((juce::int64) r.size, resourceFolder.getChildFile (r.file).getSize());
    }

    // Test names may hold only letters, digits and underscores and must differ within the suite:
    // "app-icon-1024.png" becomes "appicon1024_png".
    INSTANTIATE_TEST_SUITE_P (Embedded, ImageResources, ::testing::Values (
        ImageResource { "app-icon-1024.png",          BinaryData::appicon1024_png,             BinaryData::appicon1024_pngSize,             1024, 1024 },
        ImageResource { "button_9_slice_2x.png",      BinaryData::button_9_slice_2x_png,       BinaryData::button_9_slice_2x_pngSize,       68, 70 },
        ImageResource { "button_9_slice_down_2x.png", BinaryData::button_9_slice_down_2x_png,  BinaryData::button_9_slice_down_2x_pngSize,  68, 70 },
        ImageResource { "icon_help_dark.png",         BinaryData::icon_help_dark_png,          BinaryData::icon_help_dark_pngSize,          144, 138 },
        ImageResource { "icon_help_light.png",        BinaryData::icon_help_light_png,         BinaryData::icon_help_light_pngSize,         144, 138 },
        ImageResource { "icon_arrow_down_dark.png",   BinaryData::icon_arrow_down_dark_png,    BinaryData::icon_arrow_down_dark_pngSize,    120, 120 },
        ImageResource { "icon_arrow_down_light.png",  BinaryData::icon_arrow_down_light_png,   BinaryData::icon_arrow_down_light_pngSize,   120, 120 },
        ImageResource { "icon_arrow_right_dark.png",  BinaryData::icon_arrow_right_dark_png,   BinaryData::icon_arrow_right_dark_pngSize,   120, 120 },
        ImageResource { "icon_arrow_right_light.png", BinaryData::icon_arrow_right_light_png,  BinaryData::icon_arrow_right_light_pngSize,  120, 120 }
    ), [] (const auto& info) { return juce::File::createLegalFileName (info.param.file).replace ("-", "").replace (".", "_").toStdString(); });

    struct ScriptResource
    {
        const char* file;
        const char* data;
        int size;
    };

    void PrintTo (const ScriptResource& r, std::ostream* os) { *os << r.file; }

    class ScriptResources : public ::testing::TestWithParam<ScriptResource> {};

    TEST_P (ScriptResources, AreTheWholeFileInAsciiWithCrLfLineEnds)
    {
        const auto& r = GetParam();
        juce::MemoryBlock onDisk;
        ASSERT_TRUE (resourceFolder.getChildFile (r.file).loadFileAsData (onDisk));

        // Fatal on a mismatch, because the comparison below reads the file's length from both
        // buffers.
        ASSERT_EQ ((size_t) r.size, onDisk.getSize());
        EXPECT_EQ (std::memcmp (r.data, onDisk.getData(), onDisk.getSize()), 0);

        int lineEnds = 0;

        for (int i = 0; i < r.size; ++i)
        {
            // Where char is signed, a byte such as 0xe9 would be negative and slip under the 0x80
            // limit without this cast.
            const auto c = (unsigned char) r.data[i];
            ASSERT_LT (c, 0x80) << "non-ASCII byte at " << i;

            if (c == '\n')
            {
                // A line feed as the very first byte has nothing before it, so this stops the read
                // at index -1.
                ASSERT_GT (i, 0);
                ASSERT_EQ (r.data[i - 1], '\r') << "bare LF at " << i;
                ++lineEnds;
            }
            else if (c == '\r')
            {
                // Likewise for a carriage return as the last byte, which has no following byte to
                // look at.
                ASSERT_LT (i + 1, r.size);
                ASSERT_EQ (r.data[i + 1], '\n') << "bare CR at " << i;
            }
        }

        EXPECT_GT (lineEnds, 1);
        // The loop has already required a carriage return before each line feed, so this means the
        // script ends in a whole CR LF pair.
        EXPECT_EQ (r.data[r.size - 1], '\n');
    }

    INSTANTIATE_TEST_SUITE_P (Embedded, ScriptResources, ::testing::Values (
        ScriptResource { "windows_mobile_hotspot_toggle_on.ps1",  BinaryData::windows_mobile_hotspot_toggle_on_ps1,  BinaryData::windows_mobile_hotspot_toggle_on_ps1Size },
        ScriptResource { "windows_mobile_hotspot_toggle_off.ps1", BinaryData::windows_mobile_hotspot_toggle_off_ps1, BinaryData::windows_mobile_hotspot_toggle_off_ps1Size },
        ScriptResource { "windows_get_mobile_hotspot_status.ps1", BinaryData::windows_get_mobile_hotspot_status_ps1, BinaryData::windows_get_mobile_hotspot_status_ps1Size },
        ScriptResource { "windows_mobile_hotspot_get_ssid.ps1",   BinaryData::windows_mobile_hotspot_get_ssid_ps1,   BinaryData::windows_mobile_hotspot_get_ssid_ps1Size }
    ), [] (const auto& info) { return juce::String (info.param.file).replace (".", "_").toStdString(); });
}
