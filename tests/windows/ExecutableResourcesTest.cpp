// Reads the built Tessaline.exe's resources back through the Windows API, as Explorer
// and the loader read them.
#ifndef NOMINMAX
 #define NOMINMAX
#endif
#define WIN32_LEAN_AND_MEAN
#include <windows.h>
#include <shellapi.h>

#include <gtest/gtest.h>
#include <juce_core/juce_core.h>

#include <memory>
#include <vector>

namespace
{
    // Resolved from the folder of the running test program, so the working directory doesn't
    // matter.
    juce::File executable()
    {
        return juce::File::getSpecialLocation (juce::File::currentExecutableFile)
                   .getParentDirectory().getChildFile (TESSALINE_APP_RELATIVE_PATH);
    }

    /** The file's version resource, or nothing when it has none. */
    std::vector<char> readVersionInfo (const juce::File& file)
    {
        // Kept in a variable because toWideCharPointer points into the string's own storage, which
        // both calls below read.
        const auto path = file.getFullPathName();
        DWORD handle = 0;
        const auto size = GetFileVersionInfoSizeW (path.toWideCharPointer(), &handle);
        std::vector<char> info (size);

        // A size of 0 means there is no version resource. A failed read gives the same empty
        // result, so callers need only one check.
        if (size == 0 || ! GetFileVersionInfoW (path.toWideCharPointer(), 0, size, info.data()))
            return {};

        return info;
    }

    // Looks up one named string, such as \StringFileInfo\040904B0\CompanyName. The middle part is
    // the language and code page of the string table: 0409 is US English and 04B0 is Unicode
    // (1200). A string stored under another pair isn't found and comes back empty, as a missing
    // one does.
    juce::String versionString (const std::vector<char>& info, const wchar_t* name)
    {
        void* value = nullptr;
        UINT length = 0;
        const auto path = juce::String ("\\StringFileInfo\\040904B0\\") + juce::String (name);

        if (! VerQueryValueW (info.data(), path.toWideCharPointer(), &value, &length) || length == 0)
            return {};

        // The value points into info, so it is copied into a String that can outlive that buffer.
        return juce::String (static_cast<const wchar_t*> (value));
    }

    TEST (ExecutableResources, VersionNamesTheMakerAndTheProduct)
    {
        const auto path = executable().getFullPathName();
        ASSERT_TRUE (executable().existsAsFile()) << path;

        const auto info = readVersionInfo (executable());
        ASSERT_FALSE (info.empty());

        // Will point into info, so it is valid only as long as that vector and must not be freed.
        VS_FIXEDFILEINFO* fixed = nullptr;
        UINT fixedLength = 0;
        ASSERT_TRUE (VerQueryValueW (info.data(), L"\\", reinterpret_cast<void**> (&fixed), &fixedLength));
        // The version and the maker as CMakeLists.txt defines them.
        const auto parts = juce::StringArray::fromTokens (TESSALINE_EXPECTED_VERSION, ".", "");
        // The lines below index three parts, so any other count has to stop the test here.
        ASSERT_EQ (parts.size(), 3);
        // Each DWORD packs two 16-bit numbers, the more significant one in the high half. Version
        // 1.2.3 gives 0x00010002 here and 0x00030000 below, the fourth number being 0.
        EXPECT_EQ (fixed->dwFileVersionMS, (DWORD) (parts[0].getIntValue() << 16 | parts[1].getIntValue()));
        EXPECT_EQ (fixed->dwFileVersionLS, (DWORD) (parts[2].getIntValue() << 16));

        EXPECT_EQ (versionString (info, L"CompanyName"), TESSALINE_EXPECTED_COMPANY);
        EXPECT_EQ (versionString (info, L"ProductName"), "Tessaline");
        EXPECT_EQ (versionString (info, L"FileVersion"), TESSALINE_EXPECTED_VERSION);
        EXPECT_EQ (versionString (info, L"ProductVersion"), TESSALINE_EXPECTED_VERSION);
    }

    // Lets a unique_ptr own the module. It doesn't call its deleter for null, so a failed load
    // never reaches FreeLibrary.
    struct ModuleDeleter { void operator() (HMODULE m) const { FreeLibrary (m); } };
    using Module = std::unique_ptr<std::remove_pointer_t<HMODULE>, ModuleDeleter>;

    /** The program mapped as data: its resources can be read, none of its code runs. */
    Module loadForItsResources()
    {
        return Module (LoadLibraryExW (executable().getFullPathName().toWideCharPointer(), nullptr,
                                       LOAD_LIBRARY_AS_DATAFILE | LOAD_LIBRARY_AS_IMAGE_RESOURCE));
    }

    // Copies a resource out of the module, so the block stays valid after the module is freed. A
    // resource that isn't found gives an empty block, which callers detect by its size. Name and
    // type may be strings or numbers wrapped by MAKEINTRESOURCEW.
    juce::MemoryBlock resourceBytes (HMODULE module, LPCWSTR name, LPCWSTR type)
    {
        const auto found = FindResourceW (module, name, type);

        if (found == nullptr)
            return {};

        const auto loaded = LoadResource (module, found);
        return { LockResource (loaded), (size_t) SizeofResource (module, found) };
    }

   #pragma pack (push, 2)
    // One directory entry as stored in the resource: 4 + 4 + 4 + 2 = 14 bytes. Default packing
    // would pad it to 16, and each entry after the first would be read from the wrong offset.
    struct GroupIconEntry
    {
        BYTE width, height, colours, reserved;
        WORD planes, bitCount;
        DWORD bytes;
        WORD id;
    };
   #pragma pack (pop)

    // Walks from the group's 6-byte header to its entries, and from each entry's id to the image
    // itself, so directory and images are checked against each other.
    TEST (ExecutableResources, IconGroupHoldsThreeBitmapsAndA256PixelPng)
    {
        const auto module = loadForItsResources();
        ASSERT_NE (module, nullptr);

        const auto group = resourceBytes (module.get(), L"IDI_ICON1", MAKEINTRESOURCEW (14) /* RT_GROUP_ICON */);
        // The header is three WORDs, and the next lines read the second and third.
        ASSERT_GE (group.getSize(), 6u);

        const auto* words = static_cast<const WORD*> (group.getData());
        ASSERT_EQ (words[1], 1);   // icons, not cursors
        ASSERT_EQ (words[2], 4);
        // 6 + 4 * 14 = 62 bytes. The exact match also guarantees that the loop's four entries lie
        // inside the block.
        ASSERT_EQ (group.getSize(), 6u + 4u * sizeof (GroupIconEntry));

        const auto* entries = reinterpret_cast<const GroupIconEntry*> (static_cast<const char*> (group.getData()) + 6);
        const int expectedSizes[] = { 16, 32, 48, 256 };

        for (int i = 0; i < 4; ++i)
        {
            SCOPED_TRACE (expectedSizes[i]);
            const auto& entry = entries[i];
            // The width is a single byte, which can't hold 256, so the format stores 0 for it.
            EXPECT_EQ (entry.width == 0 ? 256 : entry.width, expectedSizes[i]);
            EXPECT_EQ (entry.bitCount, 32);

            const auto image = resourceBytes (module.get(), MAKEINTRESOURCEW (entry.id), MAKEINTRESOURCEW (3) /* RT_ICON */);
            ASSERT_EQ (image.getSize(), (size_t) entry.bytes);
            const auto* bytes = static_cast<const unsigned char*> (image.getData());

            if (expectedSizes[i] == 256)
            {
                ASSERT_GE (image.getSize(), 8u);
                // A PNG file starts with a non-ASCII byte, and the letters follow at offsets 1 to
                // 3.
                EXPECT_EQ (juce::String::fromUTF8 ((const char*) bytes + 1, 3), "PNG");
            }
            else
            {
                ASSERT_GE (image.getSize(), sizeof (BITMAPINFOHEADER));
                const auto* header = reinterpret_cast<const BITMAPINFOHEADER*> (bytes);
                EXPECT_EQ (header->biSize, 40u);
                EXPECT_EQ (header->biWidth, expectedSizes[i]);
                // An icon's bitmap header counts the colour image and the mask stacked on it, so
                // the 16-pixel icon says 32.
                EXPECT_EQ (header->biHeight, 2 * expectedSizes[i]);
                EXPECT_EQ (header->biBitCount, 32);
            }
        }

        // What the shell shows for the file and the window class takes.
        EXPECT_NE (ExtractIconW (nullptr, executable().getFullPathName().toWideCharPointer(), 0), nullptr);
    }

    TEST (ExecutableResources, InstallerCarriesTheVersionTheMakerAndTheIcon)
    {
        // The installer is expected beside the program: version 1.2.3 means
        // Tessaline-1.2.3-x64-Setup.exe. The first piece is a juce::String because two plain
        // literals can't be added with +.
        const auto installer = executable().getSiblingFile (juce::String ("Tessaline-") + TESSALINE_EXPECTED_VERSION + "-x64-Setup.exe");
        const auto path = installer.getFullPathName();
        ASSERT_TRUE (installer.existsAsFile()) << path;

        const auto info = readVersionInfo (installer);
        ASSERT_FALSE (info.empty());

        EXPECT_EQ (versionString (info, L"ProductName"), "Tessaline");
        EXPECT_EQ (versionString (info, L"ProductVersion"), TESSALINE_EXPECTED_VERSION);
        EXPECT_EQ (versionString (info, L"CompanyName"), TESSALINE_EXPECTED_COMPANY);
        EXPECT_NE (ExtractIconW (nullptr, path.toWideCharPointer(), 0), nullptr);
    }

    TEST (ExecutableResources, ManifestAsksForInvokerRightsAndCommonControlsSix)
    {
        const auto module = loadForItsResources();
        ASSERT_NE (module, nullptr);

        // Windows looks for an executable's own manifest under id 1.
        const auto bytes = resourceBytes (module.get(), MAKEINTRESOURCEW (1), MAKEINTRESOURCEW (24) /* RT_MANIFEST */);
        ASSERT_GT (bytes.getSize(), 0u);

        // parseXML returns null for malformed text, so the next check also covers a broken
        // manifest.
        const auto manifest = juce::parseXML (bytes.toString());
        ASSERT_NE (manifest, nullptr);

        // The program's own identity, as CMakeLists.txt defines it.
        const auto* identity = manifest->getChildByName ("assemblyIdentity");
        ASSERT_NE (identity, nullptr);
        // Manifest versions have four parts, so 1.2.3 becomes 1.2.3.0. The literals are joined at
        // compile time, which needs the macro to be a string literal.
        EXPECT_EQ (identity->getStringAttribute ("version"), TESSALINE_EXPECTED_VERSION ".0");
        EXPECT_EQ (identity->getStringAttribute ("name"), TESSALINE_EXPECTED_MAKER ".Tessaline");

        const auto* level = manifest->getChildByName ("trustInfo")->getChildByName ("security")
                                    ->getChildByName ("requestedPrivileges")->getChildByName ("requestedExecutionLevel");
        ASSERT_NE (level, nullptr);
        // With asInvoker the program runs with the rights of whoever starts it, without an
        // elevation prompt.
        EXPECT_EQ (level->getStringAttribute ("level"), "asInvoker");

        // getChildByName searches direct children only, which keeps this nested assemblyIdentity
        // apart from the program's own at the top level.
        const auto* controls = manifest->getChildByName ("dependency")->getChildByName ("dependentAssembly")
                                       ->getChildByName ("assemblyIdentity");
        ASSERT_NE (controls, nullptr);
        // Without this dependency Windows loads the older, unthemed common controls.
        EXPECT_EQ (controls->getStringAttribute ("name"), "Microsoft.Windows.Common-Controls");
        EXPECT_EQ (controls->getStringAttribute ("version"), "6.0.0.0");
    }
}
