// Draws the program's images and writes them as PNG files into the folder given:
//   tessaline_resource_generator src/resources
// Everything is drawn from paths (no fonts), so the output is the same on any machine.

#include "ui/ColourSchemes.h"

#include <juce_graphics/juce_graphics.h>

#include <cstdio>
#include <vector>

namespace
{
    // The two ends of the gradient that appIcon() lays across the logo.
    const juce::Colour magenta (brandMagenta), blue (brandBlue);

    // The last argument clears the pixels to fully transparent. The drawing below counts on that:
    // whatever is not painted keeps alpha 0, which iconBitmap() later turns into mask bits.
    juce::Image blank (int w, int h)
    {
        return juce::Image (juce::Image::ARGB, w, h, true);
    }

    /** A soft dark shadow around a shape, left out where the shape itself will go, so a
        translucent shape does not show its own shadow through it.
    */
    void drawShadowOutside (juce::Image& image, const juce::Path& shape, int radius, juce::Point<int> offset)
    {
        // The shadow gets an image of its own, because the erasing below would otherwise also wipe
        // what the target already holds.
        auto shadow = blank (image.getWidth(), image.getHeight());

        {
            // The block ends this Graphics before the pixels are changed directly, so its drawing
            // is complete by then.
            juce::Graphics g (shadow);
            juce::DropShadow (juce::Colours::black.withAlpha (0.55f), radius, offset).drawForPath (g, shape);
        }

        // A pixel is judged by its centre: pixel (10, 20) is tested at (10.5, 20.5). It is cleared
        // as a whole or not at all, so the cut has no soft edge of its own.
        for (int y = 0; y < shadow.getHeight(); ++y)
            for (int x = 0; x < shadow.getWidth(); ++x)
                if (shape.contains ((float) x + 0.5f, (float) y + 0.5f))
                    shadow.setPixelAt (x, y, juce::Colours::transparentBlack);

        // Callers fill the shape after this call, into the hole left for it.
        juce::Graphics g (image);
        g.drawImageAt (shadow, 0, 0);
    }

    // The dark variant is a white disc at alpha 64 of 255, about a quarter, with a white mark; the
    // light one is an opaque white disc with a dark grey mark.
    juce::Image helpIcon (bool dark)
    {
        auto image = blank (144, 138);
        // The margins leave room for the shadow of radius 8 moved down by 2: it spans about 7 + 2
        // - 8 = 1 at the top to 127 + 2 + 8 = 137 at the bottom, within the height of 138. A
        // larger radius or offset needs a larger image.
        const juce::Rectangle<float> circleArea (12.0f, 7.0f, 120.0f, 120.0f);

        juce::Path circle;
        circle.addEllipse (circleArea);
        drawShadowOutside (image, circle, 8, { 0, 2 });

        juce::Graphics g (image);
        g.setColour (dark ? juce::Colours::white.withAlpha ((juce::uint8) 64) : juce::Colours::white);
        g.fillPath (circle);

        // The question mark: a hook, a short stem and a dot.
        const auto c = circleArea.getCentre();
        juce::Path hook;
        // Angles run clockwise from twelve o'clock, so the hook starts near nine o'clock (-76
        // degrees), passes over the top and ends at the lower right (135 degrees).
        hook.addCentredArc (c.x, c.y - 18.0f, 20.0f, 19.0f, 0.0f,
                            -juce::MathConstants<float>::pi * 0.42f, juce::MathConstants<float>::pi * 0.75f, true);
        // The control point lies straight above the end point, so the curve arrives vertically and
        // forms the stem.
        hook.quadraticTo (c.x, c.y + 2.0f, c.x, c.y + 14.0f);

        g.setColour (dark ? juce::Colours::white : juce::Colour (0xff404040));
        g.strokePath (hook, juce::PathStrokeType (11.0f, juce::PathStrokeType::curved, juce::PathStrokeType::rounded));
        // The stem ends at c.y + 14 and its round cap adds half the stroke, 5.5, so 4.5 pixels
        // stay free above the dot, which starts at c.y + 24.
        g.fillEllipse (c.x - 7.0f, c.y + 24.0f, 14.0f, 14.0f);
        return image;
    }

    juce::Image arrowIcon (bool pointsDown, bool dark)
    {
        auto image = blank (120, 120);

        juce::Path triangle;

        if (pointsDown)
            triangle.addTriangle (22.0f, 36.0f, 98.0f, 36.0f, 60.0f, 88.0f);
        else
            triangle.addTriangle (36.0f, 22.0f, 36.0f, 98.0f, 88.0f, 60.0f);

        triangle = triangle.createPathWithRoundedCorners (6.0f);
        drawShadowOutside (image, triangle, 7, { 0, 2 });

        // On the light ground a white arrow all but vanished: it takes the grey of the
        // light help icon's question mark.
        juce::Graphics g (image);
        g.setColour (dark ? juce::Colours::white.withAlpha ((juce::uint8) 64) : juce::Colour (0xff404040));
        g.fillPath (triangle);
        return image;
    }

    /** A rounded plate for a display scale of 2, whose 18-pixel corners hold the whole
        curve, so a nine-slice stretch keeps them round.
    */
    juce::Image buttonPlate (bool down)
    {
        auto image = blank (68, 70);
        juce::Graphics g (image);
        // The plate spans 2 to 66, and the extra height below takes the shadow, which ends at 68.5
        // of 70. The inset of 2 plus the radius of 14 makes 16, so the curve fits into an 18-pixel
        // corner.
        const juce::Rectangle<float> plate (2.0f, 2.0f, 64.0f, 64.0f);

        // A faint shadow below the plate.
        g.setColour (juce::Colours::black.withAlpha (0.18f));
        g.fillRoundedRectangle (plate.translated (0.0f, 2.5f), 14.0f);


        // The translucent plate is painted apart, since the shadow below it has to be removed
        // before the two are put together.
        juce::Image interior = blank (68, 70);
        {
            juce::Graphics gi (interior);
            // The pressed plate is the more opaque one: alpha 92 instead of 64.
            gi.setColour (juce::Colours::white.withAlpha ((juce::uint8) (down ? 92 : 64)));
            gi.fillRoundedRectangle (plate, 14.0f);
            gi.setColour (juce::Colours::black.withAlpha (0.45f));
            // The inset is half the line width of 1.5, so the outer edge of the line meets the
            // edge of the plate and does not spill over it.
            gi.drawRoundedRectangle (plate.reduced (0.75f), 13.5f, 1.5f);
        }

        juce::Path plateShape;
        plateShape.addRoundedRectangle (plate, 14.0f);

        // Clears the shadow where the plate will lie, by the same pixel-centre test as
        // drawShadowOutside(). Only the strip showing below the plate remains.
        for (int y = 0; y < image.getHeight(); ++y)
            for (int x = 0; x < image.getWidth(); ++x)
                if (plateShape.contains ((float) x + 0.5f, (float) y + 0.5f))
                    image.setPixelAt (x, y, juce::Colours::transparentBlack);

        // Left at the shadow's 0.18, the plate would be drawn at less than a fifth of its
        // strength.
        g.setOpacity (1.0f);   // images are drawn at the context's current opacity
        g.drawImageAt (interior, 0, 0);
        return image;
    }

    /** The logo: a hexagon tiled from six triangles with narrow gaps, in a
        magenta-to-blue gradient on a transparent background.
    */
    juce::Image appIcon()
    {
        auto image = blank (1024, 1024);
        juce::Graphics g (image);

        const juce::Point<float> centre (512.0f, 512.0f);
        const float radius = 440.0f, gap = 22.0f;
        juce::Path tiles;

        for (int i = 0; i < 6; ++i)
        {
            // Subtracting a quarter turn puts the first corner at the top. Tile 0 runs from -90 to
            // -30 degrees, and its middle direction is -60.
            const auto a0 = juce::MathConstants<float>::twoPi * (float) i / 6.0f - juce::MathConstants<float>::halfPi;
            const auto a1 = a0 + juce::MathConstants<float>::twoPi / 6.0f;
            const auto mid = (a0 + a1) * 0.5f;
            // Each tile moves outwards along its middle by gap. That direction is 30 degrees off
            // the tile's sides, so each side moves away by 22 * sin 30 = 11, and two neighbours
            // end up 22 apart.
            const juce::Point<float> shift (std::cos (mid) * gap, std::sin (mid) * gap);

            juce::Path tile;
            // The sides are shortened by gap to make up for the shift: the outer corners lie about
            // 437 from the centre, still within radius.
            tile.addTriangle (centre + shift,
                              centre + shift + juce::Point<float> (std::cos (a0), std::sin (a0)) * (radius - gap),
                              centre + shift + juce::Point<float> (std::cos (a1), std::sin (a1)) * (radius - gap));
            tiles.addPath (tile.createPathWithRoundedCorners (28.0f));
        }

        // All tiles form one path, so no tile's shadow falls on a neighbour already painted, and a
        // single gradient runs across the whole figure.
        juce::DropShadow (juce::Colours::black.withAlpha (0.35f), 24, { 0, 10 }).drawForPath (g, tiles);
        g.setGradientFill (juce::ColourGradient (magenta, 120.0f, 100.0f, blue, 900.0f, 930.0f, false));
        g.fillPath (tiles);

        // A note head and stem cut through the centre, so the figure reads as music.
        juce::Path note;
        note.addEllipse (centre.x - 118.0f, centre.y + 40.0f, 130.0f, 96.0f);
        note.addRectangle (centre.x - 6.0f, centre.y - 230.0f, 20.0f, 330.0f);
        // A negative angle turns anticlockwise, here by about 14 degrees, so the top of the stem
        // leans left.
        note.applyTransform (juce::AffineTransform::rotation (-0.25f, centre.x, centre.y));
        g.setColour (juce::Colours::white);
        g.fillPath (note);
        return image;
    }

    // Reports failure through its result, which makes the chain in main() stop.
    bool write (const juce::File& folder, const juce::String& name, const juce::Image& image)
    {
        const auto file = folder.getChildFile (name);
        // FileOutputStream appends to an existing file, so without this a second run would put the
        // new PNG behind the old one.
        file.deleteFile();
        juce::FileOutputStream out (file);
        juce::PNGImageFormat png;

        if (! out.openedOk() || ! png.writeImageToStream (image, out))
        {
            std::fprintf (stderr, "could not write %s\n", file.getFullPathName().toRawUTF8());
            return false;
        }

        std::printf ("%s  %d x %d\n", name.toRawUTF8(), image.getWidth(), image.getHeight());
        return true;
    }

    /** Halving steps keep thin strokes from breaking up the way one big jump does. */
    juce::Image downscaled (juce::Image image, int size)
    {
        // Halves only while the result is not below size. From 1024, 16 is reached exactly; for 48
        // the loop stops at 64, and the last step goes from 64 to 48.
        while (image.getWidth() / 2 >= size)
            image = image.rescaled (image.getWidth() / 2, image.getHeight() / 2, juce::Graphics::highResamplingQuality);

        return image.getWidth() == size ? image
                                        : image.rescaled (size, size, juce::Graphics::highResamplingQuality);
    }

    /** A 32-bit BMP icon image: header, colour rows bottom-up, then the 1-bit mask
        (set where the pixel is fully transparent), as older Windows parts still read it.
    */
    juce::MemoryBlock iconBitmap (const juce::Image& image)
    {
        // The image must be square, as the width serves for the height too.
        const auto size = image.getWidth();
        // Mask rows are padded to whole 32-bit units: 4 bytes for widths 16 and 32, 8 bytes for
        // 48.
        const auto maskStride = ((size + 31) / 32) * 4;
        juce::MemoryOutputStream out;

        out.writeInt (40);
        out.writeInt (size);
        // The icon format counts the colour rows and the mask rows together, hence twice the
        // height.
        out.writeInt (size * 2);
        out.writeShort (1);
        out.writeShort (32);
        out.writeInt (0);
        // Colour bytes plus mask bytes: for 16 pixels, 1024 + 64 = 1088.
        out.writeInt (size * size * 4 + maskStride * size);
        // Four unused fields bring the header to the 40 bytes announced at its start.
        for (int i = 0; i < 4; ++i)
            out.writeInt (0);

        for (int y = size; --y >= 0;)
            for (int x = 0; x < size; ++x)
            {
                // The bytes must go out as blue, green, red, alpha.
                const auto c = image.getPixelAt (x, y);
                out.writeByte ((char) c.getBlue());
                out.writeByte ((char) c.getGreen());
                out.writeByte ((char) c.getRed());
                out.writeByte ((char) c.getAlpha());
            }

        for (int y = size; --y >= 0;)
        {
            // Starts zeroed, so the padding bits and the pixels that are not fully transparent
            // stay 0.
            juce::HeapBlock<uint8_t> row ((size_t) maskStride, true);

            // The leftmost pixel takes the highest bit: x = 10 sets 0x20 in byte 1.
            for (int x = 0; x < size; ++x)
                if (image.getPixelAt (x, y).getAlpha() == 0)
                    row[x / 8] |= (uint8_t) (0x80 >> (x % 8));

            out.write (row, (size_t) maskStride);
        }

        return out.getMemoryBlock();
    }

    /** The executable's icon group: 16, 32 and 48 pixels as bitmaps, 256 as PNG. */
    bool writeWindowsIcon (const juce::File& file, const juce::Image& source)
    {
        // All images are encoded first, because the directory needs their byte sizes before any of
        // the data is written.
        std::vector<std::pair<int, juce::MemoryBlock>> images;

        for (auto size : { 16, 32, 48 })
            images.emplace_back (size, iconBitmap (downscaled (source, size)));

        juce::MemoryOutputStream png;
        juce::PNGImageFormat().writeImageToStream (downscaled (source, 256), png);
        images.emplace_back (256, png.getMemoryBlock());

        juce::MemoryOutputStream out;
        out.writeShort (0);
        out.writeShort (1);
        out.writeShort ((short) images.size());

        // Image data begins after the 6-byte header and one 16-byte entry per image: 6 + 16 * 4 =
        // 70. The first bitmap takes 40 + 1088 = 1128 bytes, so the second starts at 1198.
        auto offset = 6 + 16 * (int) images.size();

        for (const auto& [size, data] : images)
        {
            // One byte cannot hold 256; the format uses 0 for it.
            out.writeByte ((char) (size >= 256 ? 0 : size));
            out.writeByte ((char) (size >= 256 ? 0 : size));
            out.writeByte (0);
            out.writeByte (0);
            out.writeShort (1);
            out.writeShort (32);
            out.writeInt ((int) data.getSize());
            out.writeInt (offset);
            offset += (int) data.getSize();
        }

        // Must keep the order of the directory entries, or the offsets point to the wrong image.
        for (const auto& entry : images)
            out.write (entry.second.getData(), entry.second.getSize());

        // The icon goes into a subfolder that main() does not create.
        file.getParentDirectory().createDirectory();

        if (! file.replaceWithData (out.getData(), out.getDataSize()))
        {
            std::fprintf (stderr, "could not write %s\n", file.getFullPathName().toRawUTF8());
            return false;
        }

        std::printf ("%s  16, 32, 48 (bitmaps), 256 (PNG)\n", file.getFileName().toRawUTF8());
        return true;
    }
}

// Exits with 2 for wrong usage, 1 if a file could not be written and 0 on success.
int main (int argc, char** argv)
{
    if (argc != 2)
    {
        std::fprintf (stderr, "usage: %s OUTPUT_FOLDER\n", argv[0]);
        return 2;
    }

    // A relative argument is taken from the working directory; an absolute one is used as it is.
    const juce::File folder (juce::File::getCurrentWorkingDirectory().getChildFile (argv[1]));
    folder.createDirectory();

    const auto icon = appIcon();
    // The first failure skips the rest, while files already written stay in place.
    const bool ok = write (folder, "app-icon-1024.png", icon)
                 && write (folder, "button_9_slice_2x.png", buttonPlate (false))
                 && write (folder, "button_9_slice_down_2x.png", buttonPlate (true))
                 && write (folder, "icon_help_dark.png", helpIcon (true))
                 && write (folder, "icon_help_light.png", helpIcon (false))
                 && write (folder, "icon_arrow_down_dark.png", arrowIcon (true, true))
                 && write (folder, "icon_arrow_down_light.png", arrowIcon (true, false))
                 && write (folder, "icon_arrow_right_dark.png", arrowIcon (false, true))
                 && write (folder, "icon_arrow_right_light.png", arrowIcon (false, false))
                 && writeWindowsIcon (folder.getChildFile ("windows/Tessaline.ico"), icon);

    return ok ? 0 : 1;
}
