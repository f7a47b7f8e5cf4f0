// Stands in for PowerShell.exe in the Windows tests: writes the command line it was
// given, as Windows splits it into arguments, to the file named by
// TESSALINE_FAKE_POWERSHELL_LOG (UTF-8, one argument after another, each ended by a
// zero byte), prints "fake output" and exits with TESSALINE_FAKE_POWERSHELL_EXIT.
#include <windows.h>
#include <shellapi.h>

#include <cstdio>
#include <cstdlib>
#include <string>

namespace
{
    std::string toUtf8 (const wchar_t* text)
    {
        const auto size = WideCharToMultiByte (CP_UTF8, 0, text, -1, nullptr, 0, nullptr, nullptr);
        std::string result ((size_t) (size > 0 ? size - 1 : 0), '\0');

        if (size > 1)
            WideCharToMultiByte (CP_UTF8, 0, text, -1, result.data(), size, nullptr, nullptr);

        return result;
    }
}

int main()
{
    int argc = 0;
    auto** argv = CommandLineToArgvW (GetCommandLineW(), &argc);

    if (const auto* logPath = std::getenv ("TESSALINE_FAKE_POWERSHELL_LOG"))
    {
        if (auto* log = std::fopen (logPath, "wb"))
        {
            for (int i = 1; i < argc; ++i)
            {
                const auto argument = toUtf8 (argv[i]);
                std::fwrite (argument.data(), 1, argument.size() + 1, log);
            }

            std::fclose (log);
        }
    }

    LocalFree (argv);
    std::fputs ("fake output\r\n", stdout);

    const auto* exitCode = std::getenv ("TESSALINE_FAKE_POWERSHELL_EXIT");
    return exitCode != nullptr ? std::atoi (exitCode) : 0;
}
